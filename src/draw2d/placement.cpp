// The spring macro object put into the drawing by the user, one round per placed copy.
#include "draw2d/drawing_operations.h"
#include "host/vapi2d5.h"

#include <cmath>
#include <vector>

namespace spr {
namespace {

enum class PlacementKind { Detail, Assembly };

// Returns the macros of the copies the user placed, in the order they were placed.
std::vector<vlRef> placementLoop(SpringDesign& design, const BuildChoices& choices, PlacementKind kind) {
    static const char emptyPrompt[] = "";
    VlPlacementRequest request{};
    request.prompt = emptyPrompt;
    VlPhantom phantom{};
    phantom.type = 1;
    phantom.scale = 1.0;
    const bool withDimensions = kind == PlacementKind::Detail || choices.dimensions;
    vlRef group = 0;
    std::vector<vlRef> placed;
    int32_t result = 1;
    while (result != VL_CANCELLED) {
        if (group > 0) {
            DeleteObj(group);
        }
        group = NewGroup(1);
        phantom.group = group;
        Macro(0);
        drawSpringSection(design, choices);
        const vlRef macro = EndObj();
        if (withDimensions) {
            drawDimensions(design, choices);
        }
        EndGroup();
        if (kind == PlacementKind::Detail) {
            phantom.angle = 90;
        }
        double x = 0;
        double y = 0;
        result = Placement(&request, &x, &y, &phantom.angle, &phantom);
        if (result == VL_PLACED) {
            MoveObj(group, x, y);
            if (std::fabs(phantom.angle) > 0.001) {
                RotateObj(group, x, y, phantom.angle);
            }
            KeepReference(macro);
            SetMacroParam(macro, &design.paramBlock, static_cast<int32_t>(sizeof(spring_t)), 0, 0, -1);
            StoreTmpGroup(group);
            ClearGroup(group);
            placed.push_back(macro);
            if (kind == PlacementKind::Detail) {
                break;
            }
        }
    }
    return placed;
}

} // namespace

void placeAssemblySprings(SpringDesign& design, const Dictionary& words, const BuildChoices& choices) {
    EnableTaskAccess(1);
    const std::vector<vlRef> placed = placementLoop(design, choices, PlacementKind::Assembly);
    ResultNULL();
    // The group held after Esc is the phantom of the cancelled round, which never reaches the
    // drawing: the line is linked to the springs that did, and with none placed there is nothing to
    // list.
    if (choices.specification && EditMacroMode() == 0 && !placed.empty()) {
        makeSpecificationObject(design, words, placed);
    }
}

void placeDetailSpring(SpringDesign& design, const BuildChoices& choices) {
    placementLoop(design, choices, PlacementKind::Detail);
}

} // namespace spr
