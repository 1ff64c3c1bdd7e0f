// spring model3d: the 3D model of a state, built through the stand-in host and saved as STEP or STL.
// The options are checked here; the build and the file are the 3D part's (part_model3d.cpp).
#include "cli_support.h"
// The leak checker's settings are read at the start of the process, so the command carries them
// for the kernel its 3D part loads.
#include "kernel_leak_checks.h"
#include "parts.h"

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
        LoadedData data = commandData();
        loadDictionary(data, dictFile);
        runPart(kModel3dPart, "spring_part_model3d",
                Model3dRequest{&design, &data, stateFile, outFile, format});
    });
});

} // namespace
} // namespace spr::cli
