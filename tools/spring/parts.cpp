// Loading a part of the spring command from the command's own directory.
#include "parts.h"

#include "core/paths.h"
#include "core/shared_library.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace spr::cli {

void runPartEntry(const char* file, const char* entry, const void* request, std::size_t size) {
    const std::string path = moduleDirectory() + file;
    std::error_code ec;
    if (!std::filesystem::exists(filePath(path), ec)) {
        throw CommandError("file '" + path + "': missing; this command needs it beside the command");
    }
    auto part = std::make_unique<SharedLibrary>(path);
    if (!part->loaded()) {
        throw CommandError("file '" + path + "': the command's part cannot be loaded: " + part->error());
    }
    const auto run = part->function<PartEntry>(entry);
    if (run == nullptr) {
        throw CommandError("file '" + path + "': not a part of this command (no entry '" + entry + "')");
    }
    // A part stays loaded until the process ends: what it loads in turn (the window toolkit's
    // application, the 3D kernel) leaves objects behind whose destructors run at exit.
    static auto* kept = new std::vector<std::unique_ptr<SharedLibrary>>;
    kept->push_back(std::move(part));
    PartOutcome outcome;
    run(request, size, outcome);
    if (outcome.status == kExitUsage) {
        throw UsageError(outcome.message);
    }
    if (outcome.status != 0) {
        throw CommandError(outcome.message);
    }
}

} // namespace spr::cli
