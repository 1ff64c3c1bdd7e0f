// The rules of the build-parameters window.
#include "rules/build_window_rules.h"

#include "core/record_kinds.h"
#include "rules/scale_window_rules.h"

namespace spr {

// Keeps the state of the build-parameters window and the drawing kind in the design record in
// step. Activation reads the record into the state, the choose and turn functions follow the user,
// and buildChoicesOf copies the result out for the build.
void activateBuildWindow(SpringDesign& design, BuildWindowState& state) {
    spring_t& r = design.paramBlock;
    // A number no window writes is taken as an assembly drawing.
    state.drawingKind = drawingKindOf(r.drawingKind).value_or(DrawingKind::Assembly);
    // Writes the resolved kind back, so an unknown number in the record is replaced too.
    r.drawingKind = recordValue(state.drawingKind);
    state.page = state.drawingKind == DrawingKind::Detail ? BuildPage::Detail : BuildPage::Assembly;
    if (state.drawingKind == DrawingKind::Detail) {
        state.scaleEnabled = true;
    }
    ensureScaleChosen(design);
    state.requirements = design.entryMode != EntryMode::Edit;
    // Placing an edited spring again draws it as it was drawn: a section stays a section.
    if (design.entryMode == EntryMode::Edit) {
        state.imageKind = imageKindFromRecord(r.imageKind);
    }
}

void chooseDrawingKind(SpringDesign& design, BuildWindowState& state, DrawingKind kind) {
    state.drawingKind = kind;
    // Cleared first, so choosing the assembly drawing leaves the scale disabled.
    state.scaleEnabled = false;
    switch (kind) {
    case DrawingKind::Detail:
        state.page = BuildPage::Detail;
        state.scaleEnabled = true;
        break;
    case DrawingKind::Assembly:
        state.page = BuildPage::Assembly;
        break;
    }
    design.paramBlock.drawingKind = recordValue(kind);
}

void turnBuildPage(BuildWindowState& state, BuildPage to) {
    if (to == state.page) {
        return;
    }
    // Tests the page being left, so it must run before the assignment below: Detail to Assembly
    // disables the scale, Assembly to Model3D enables it.
    state.scaleEnabled = state.page != BuildPage::Detail;
    state.page = to;
}

BuildChoices buildChoicesOf(const BuildWindowState& state) {
    BuildChoices c;
    c.drawingKind = state.drawingKind;
    c.imageKind = state.imageKind;
    c.titleBlock = state.titleBlock;
    c.requirements = state.requirements;
    c.dimensions = state.dimensions;
    c.axialLine = state.axialLine;
    c.specification = state.specification;
    // The build gets just this yes or no about the page; `diagram` and `scaleEnabled` are not
    // passed on.
    c.detailPageActive = state.page == BuildPage::Detail;
    return c;
}

SystemCommandAction systemCommandAction(SystemCommand command) {
    switch (command) {
    case SystemCommand::Minimize:
        return SystemCommandAction::ShowMinimized;
    case SystemCommand::Maximize:
    case SystemCommand::Restore:
    case SystemCommand::Move:
    case SystemCommand::Close:
    case SystemCommand::Other:
        return SystemCommandAction::Default;
    }
    // Reached just for a value outside the named enumerators.
    return SystemCommandAction::Default;
}

} // namespace spr
