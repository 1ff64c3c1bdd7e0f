// spring model3d: the 3D model of a state, built through the stand-in host and saved as STEP or STL.
#include "cli_support.h"
#include "core/drawing_range.h"
#include "core/paths.h"
#include "kernel_leak_checks.h"
#include "model3d/model3d.h"
#include "vapi5_standin.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace spr::cli {
namespace {

// A file's format follows its extension; standard output has none, so there --format says it.
std::string modelFormat(const std::string& out, const std::string& format) {
    if (out == "-") {
        if (format.empty()) {
            throw UsageError("option --out '-': give --format step or stl");
        }
        return format;
    }
    std::string ext = std::filesystem::path(out).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string named = ext == ".step" || ext == ".stp" ? "step" : ext == ".stl" ? "stl" : "";
    if (named.empty()) {
        throw UsageError("file '" + out + "': the extension must be .step, .stp or .stl");
    }
    if (!format.empty() && format != named) {
        throw UsageError("option --format '" + format + "': the file '" + out + "' is named as " + named);
    }
    return named;
}

const Registrar registrar([](CLI::App& app) {
    auto* cmd =
        app.add_subcommand("model3d", "Build the 3D model of a state and save it as STEP or binary STL");
    static std::string stateFile, outFile, formatName, dictFile;
    cmd->add_option("--state", stateFile, "state JSON ('-' for standard input)")->required();
    addOutOption(*cmd, outFile, "model file: .step or .stp (STEP), .stl (binary STL)");
    cmd->add_option("--format", formatName, "step or stl; needed when --out is '-'")
        ->check(CLI::IsMember({"step", "stl"}));
    addDictOption(*cmd, dictFile);
    cmd->callback([] {
        const std::string format = modelFormat(outFile, formatName);
        SpringDesign design;
        loadStateArgument(design, stateFile);
        // The part name goes through the interface dictionary.
        loadDictionary(design, dictFile);
        if (!is3DAvailable()) {
            throw CommandError("the host's 3D module is not available: '" +
                               (hostProgramDirectory() / k3DLibraryFile).string() +
                               "' is missing or shorter than 32 bytes");
        }
        if (const auto why = geometryOutOfRange(design)) {
            throw CommandError("state '" + stateFile + "': " + *why);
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
            writeOutputThrough(outFile, "." + format,
                               [&](const std::string& path) { vapi5::saveDocument(doc, path); });
        } catch (const v3d::GeometryError& e) {
            throw CommandError(e.what());
        }
        const nlohmann::json summary = {{"file", outFile},
                                        {"bodies", part.bodyCount},
                                        {"rotations", part.rotations.size()},
                                        {"volume", part.volume},
                                        {"axialExtent", {part.axialMin, part.axialMax}}};
        // With the model on standard output, its summary goes to standard error.
        if (outFile == "-") {
            std::cerr << summary.dump(2) << '\n';
        } else {
            printJson(summary);
        }
    });
});

} // namespace
} // namespace spr::cli
