// The 3D part of the spring command: the model built through the stand-in automation host and saved.
#include "core/drawing_range.h"
#include "core/paths.h"
#include "model3d/model3d.h"
#include "parts.h"
#include "vapi5_standin.h"

#include <iostream>

namespace spr::cli {
namespace {

// Builds the solid model of a design in the automation host and saves it in the requested format.
// The host's availability and the geometry's range are checked before the build, and the built
// document must contain at least one rotation before output starts. The summary comes last, so it
// appears only after a successful save. Failures leave as exceptions, which the part's entry turns
// into an outcome for the command.
void model3d(const Model3dRequest& request) {
    SpringDesign& design = *request.design;
    if (!is3DAvailable()) {
        throw CommandError("the host's 3D module is not available: '" +
                           (hostProgramDirectory() / k3DLibraryFile).string() +
                           "' is missing or shorter than 32 bytes");
    }
    if (const auto why = geometryOutOfRange(design)) {
        throw CommandError("state '" + request.state + "': " + *why);
    }
    if (const auto error = buildSpringModel3D(design, request.data->dictionary)) {
        throw CommandError("the host reported an error: " + *error);
    }
    const int doc = vapi5::currentDocument();
    // A negative index means no current document; the empty PartInfo then sends that case into the
    // same "no body" error as a document without rotations.
    const vapi5::PartInfo part = doc >= 0 ? vapi5::documentInfo(doc).part : vapi5::PartInfo{};
    if (part.rotations.empty()) {
        const spring_t& r = design.paramBlock;
        throw CommandError("the state describes no body to build (assemblyScheme " +
                           std::to_string(r.assemblyScheme) + ", seriesCount " +
                           std::to_string(r.seriesCount) + ", parallelCount " +
                           std::to_string(r.parallelCount) + ")");
    }
    try {
        // The lambda saves to the path it is handed, which need not be request.out: that may be
        // "-", which is no file name.
        writeOutputThrough(request.out, "." + request.format,
                           [&](const std::string& path) { vapi5::saveDocument(doc, path); });
    } catch (const v3d::GeometryError& e) {
        throw CommandError(e.what());
    }
    const nlohmann::json summary = {{"file", request.out},
                                    {"bodies", part.bodyCount},
                                    {"rotations", part.rotations.size()},
                                    {"volume", part.volume},
                                    {"axialExtent", {part.axialMin, part.axialMax}}};
    // With the model on standard output, its summary goes to standard error.
    if (request.out == "-") {
        std::cerr << summary.dump(2) << '\n';
    } else {
        printJson(summary);
    }
}

} // namespace
} // namespace spr::cli

// The command finds this entry by its name as a string, so a rename must be made at the caller
// too; a mismatch shows only at run time.
SPRING_PART_ENTRY(spring_part_model3d, spr::cli::Model3dRequest, spr::cli::model3d)
