// spring model3d: the 3D model of a state, built through the stand-in host and saved as STEP or STL.
#include "cli_support.h"
#include "core/paths.h"
#include "kernel_leak_checks.h"
#include "model3d/model3d.h"
#include "vapi5_standin.h"

#include <algorithm>
#include <filesystem>

namespace spr::cli {
namespace {

bool knownModelFile(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".step" || ext == ".stp" || ext == ".stl";
}

const Registrar registrar([](CLI::App& app) {
    auto* cmd =
        app.add_subcommand("model3d", "Build the 3D model of a state and save it as STEP or binary STL");
    static std::string stateFile, outFile;
    cmd->add_option("--state", stateFile, "state JSON ('-' for standard input)")->required();
    cmd->add_option("--out", outFile, "model file: .step or .stp (STEP), .stl (binary STL)")->required();
    cmd->callback([] {
        if (!knownModelFile(outFile)) {
            throw CommandError("file '" + outFile + "': the extension must be .step, .stp or .stl");
        }
        SpringDesign design;
        loadStateArgument(design, stateFile);
        // The part name goes through the interface dictionary when one lies beside the module.
        design.dictionary.load(libraryPath(design.libraryDir, "spring.dic"));
        if (!is3DAvailable()) {
            throw CommandError("the host's 3D module is not available: '" +
                               (hostProgramDirectory() / k3DLibraryFile).string() +
                               "' is missing or shorter than 32 bytes");
        }
        if (const auto error = buildSpringModel3D(design)) {
            throw CommandError("the host reported an error: " + *error);
        }
        const int doc = vapi5::currentDocument();
        const vapi5::PartInfo part = doc >= 0 ? vapi5::documentInfo(doc).part : vapi5::PartInfo{};
        if (part.rotations.empty()) {
            const spring_t& r = design.paramBlock;
            throw CommandError("the state describes no body to build (assemblyScheme " +
                               std::to_string(r.assemblyScheme) + ", seriesCount " +
                               std::to_string(r.seriesCount) + ", parallelCount " +
                               std::to_string(r.parallelCount) + ")");
        }
        try {
            vapi5::saveDocument(doc, outFile);
        } catch (const v3d::GeometryError& e) {
            throw CommandError(e.what());
        }
        printJson({{"file", outFile},
                   {"bodies", part.bodyCount},
                   {"rotations", part.rotations.size()},
                   {"volume", part.volume},
                   {"axialExtent", {part.axialMin, part.axialMax}}});
    });
});

} // namespace
} // namespace spr::cli
