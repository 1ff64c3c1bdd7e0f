// The spring macro object put into the drawing by the user, one round per placed copy.
#include "draw2d/drawing_operations.h"
#include "host/vapi2d5.h"

#include <cmath>

namespace spr {
namespace {

enum class PlacementKind { Detail, Assembly };

// Returns the group held when the loop ended: the last round's, placed or not.
vlRef placementLoop(SpringDesign& design, const BuildChoices& choices, PlacementKind kind) {
    static const char emptyPrompt[] = "";
    VlPlacementRequest request{};
    request.prompt = emptyPrompt;
    VlPhantom phantom{};
    phantom.type = 1;
    phantom.scale = 1.0;
    const bool withDimensions = kind == PlacementKind::Detail || choices.dimensions;
    vlRef group = 0;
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
            if (kind == PlacementKind::Detail) {
                break;
            }
        }
    }
    return group;
}

} // namespace

void placeAssemblySprings(SpringDesign& design, const BuildChoices& choices) {
    EnableTaskAccess(1);
    const vlRef group = placementLoop(design, choices, PlacementKind::Assembly);
    ResultNULL();
    if (choices.specification && EditMacroMode() == 0) {
        makeSpecificationObject(design, group);
    }
}

void placeDetailSpring(SpringDesign& design, const BuildChoices& choices) {
    placementLoop(design, choices, PlacementKind::Detail);
}

} // namespace spr
