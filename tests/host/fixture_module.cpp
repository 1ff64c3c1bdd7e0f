// A module library for the host program's tests: it exports EXP_Plane_Spring like the design
// module and, without windows, does what the environment asks through the real engine: a detail
// or assembly build placed interactively, a 3D build, or a failure.
#include "core/spring_design.h"
#include "draw2d/drawing_operations.h"
#include "host/vapi2d5.h"
#include "model3d/model3d.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

spr::SpringDesign& design() {
    static spr::SpringDesign state;
    return state;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void EXP_Plane_Spring() {
    spr::SpringDesign& d = design();
    if (EditMacroMode() != 0) {
        GetMacroParam(0, &d.paramBlock, sizeof d.paramBlock);
        d.entryMode = spr::EntryMode::Edit;
    } else {
        std::ifstream in(env("SPR_FIXTURE_RECORD"), std::ios::binary);
        in.read(reinterpret_cast<char*>(&d.paramBlock), sizeof d.paramBlock);
        d.entryMode = spr::EntryMode::New;
    }
    // The attribute library the build records goes where the test keeps its files.
    spr::LoadedData data;
    data.libraryDir = env("SPR_FIXTURE_LIBRARY_DIR");
    const spr::spring_t& r = d.paramBlock;
    d.coneAngle = std::atan(2.0 * r.maxTravel / (r.outerDiameter - r.innerDiameter));
    const std::string action = env("SPR_FIXTURE_ACTION");
    if (action == "throw") {
        // Half a placement round is left open, as a module failing inside its build would leave it.
        NewGroup(1);
        Macro(0);
        LineSeg(0, 0, 10, 10, VL_STYLE_MAIN);
        throw std::runtime_error("the fixture module failed on purpose");
    }
    if (action == "model") {
        spr::buildSpringModel3D(d, data.dictionary);
        return;
    }
    spr::BuildChoices choices;
    choices.drawingKind = action == "assembly" ? spr::DrawingKind::Assembly : spr::DrawingKind::Detail;
    choices.imageKind = spr::ImageKind::Section;
    // "detail-sheet": the detail with the sheet's own parts, the requirements and the title block.
    const bool sheetParts = action == "detail-sheet";
    choices.requirements = sheetParts;
    choices.titleBlock = sheetParts;
    choices.specification = false;
    choices.dimensions = true;
    spr::runBuild2D(d, data, choices);
}
