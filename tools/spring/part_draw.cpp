// The draw part of the spring command: the 2D build in the stand-in host and its export.
#include "draw2d/drawing_operations.h"
#include "parts.h"
#include "vapi2d5/standin.h"

namespace spr::cli {
namespace {

namespace host = spr::vapi2d5;

void draw(const DrawRequest& request) {
    SpringDesign& design = *request.design;
    BuildChoices choices = request.choices;
    host::resetHost();
    for (const auto& place : request.places) {
        host::queuePlacement(host::PlacementAnswer{place.x, place.y, place.angle});
    }
    host::queuePlacementCancel();
    // The main window makes a drawing when the host has none; a build of an accepted spring (an
    // edit run) then draws into it instead of asking for a new one.
    if (vlGetCurrentDocument(VL_DOCUMENT_DRAWING) == 0) {
        createSpringDocument(design);
    }
    const BuildOutcome outcome = runBuild2D(design, *request.data, choices);
    if (!outcome.problems.empty()) {
        std::string message = "the drawing could not be completed:";
        for (const auto& problem : outcome.problems) {
            message += "\n  " + problem;
        }
        throw CommandError(message);
    }
    if (!host::hasCurrentDocument()) {
        throw CommandError("the host holds no drawing after the build");
    }
    // Both outputs are made first and then replaced together: a drawing is never left without the
    // calls that made it, nor the calls of an earlier drawing beside a new one.
    std::string drawing;
    try {
        const host::Document& document = host::currentDocument();
        // The bytes straight from the exporter: written once, by the replace below.
        if (request.format == "svg") {
            drawing = host::svgBytes(document, request.out);
        } else if (request.format == "dxf") {
            drawing = host::dxfBytes(document, request.out);
        } else {
            drawing = host::documentFileBytes(document, request.out);
        }
    } catch (const host::HostFileError& e) {
        throw CommandError(e.what());
    }
    const std::string calls = request.calls.empty() ? std::string() : host::recordedCallsJson();
    writeOutputs({{request.out, drawing}, {request.calls, calls}});
}

} // namespace
} // namespace spr::cli

SPRING_PART_ENTRY(spring_part_draw, spr::cli::DrawRequest, spr::cli::draw)
