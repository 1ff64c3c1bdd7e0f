// Registration table and file helpers of the spring command.
#include "cli_support.h"

#include "core/file_io.h"
#include "core/paths.h"

#include <filesystem>
#include <iostream>
#include <iterator>
#include <system_error>

namespace spr::cli {
namespace {
std::vector<Registration>& table() {
    static std::vector<Registration> t;
    return t;
}
} // namespace

Registrar::Registrar(Registration registration) {
    table().push_back(std::move(registration));
}
const std::vector<Registration>& registrations() {
    return table();
}

std::string readFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw CommandError("file '" + path + "': is a directory");
    }
    std::string bytes;
    if (const FileResult result = readWholeFile(path, bytes); !result.ok()) {
        throw CommandError(result.error);
    }
    return bytes;
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    if (const FileResult result = replaceFile(path, bytes); !result.ok()) {
        throw CommandError(result.error);
    }
}

nlohmann::json readJsonFile(const std::string& path) {
    std::string text;
    if (path == "-") {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    } else {
        text = readFile(path);
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw CommandError("file '" + (path == "-" ? std::string("standard input") : path) +
                           "': not valid JSON: " + e.what());
    }
}

void loadStateArgument(SpringDesign& design, const std::string& path) {
    design = SpringDesign{};
    if (!path.empty()) {
        const auto json = readJsonFile(path);
        applyStateJson(design, json, path == "-" ? std::string("standard input") : path);
    }
    // The module's files lie beside the program unless the state names another directory.
    if (design.libraryDir.empty()) {
        design.libraryDir = moduleDirectory();
    }
}

void printJson(const nlohmann::json& json) {
    std::cout << json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

} // namespace spr::cli
