// The rules of the build-parameters window: which drawing kind and page it shows, which of its
// items are enabled, and what its OK hands to the build. The window only mirrors this state into
// its widgets, so the rules can be checked without a toolkit.
#pragma once

#include "core/spring_design.h"
#include "draw2d/build_choices.h"

namespace spr {

// Pages of the page control, in tab order.
enum class BuildPage { Detail = 0, Assembly = 1, Model3D = 2 };

// Everything of the window that its rules read or set. The defaults are the window's initial
// state before the stored properties come back.
struct BuildWindowState {
    DrawingKind drawingKind = DrawingKind::Detail; // cmb_param_postr
    BuildPage page = BuildPage::Detail;            // pgc_postr
    bool scaleEnabled = false;                     // bt_scale
    bool titleBlock = true;                        // chb_schtamp
    bool requirements = true;                      // chb_tex_tr
    bool diagram = false;                          // chb_diagramm: hidden and disabled, only stored
    ImageKind imageKind = ImageKind::View;         // rdg_izo
    bool dimensions = false;                       // chb_obj_sizes
    bool axialLine = true;                         // chb_axial_line
    bool specification = true;                     // chb_object_specif
};

// The window is shown: the drawing kind of the record selects the list item and the page (a kind
// the list does not hold becomes the assembly drawing), a scale never chosen becomes 1:1, and the
// requirements are offered for a new spring but not for an edited one.
void activateBuildWindow(SpringDesign& design, BuildWindowState& state);

// The user picks a drawing kind in the list; the record follows.
void chooseDrawingKind(SpringDesign& design, BuildWindowState& state, DrawingKind kind);

// The user turns to another page: the scale can be set everywhere but on the page being left when
// that is the detail page. A change to the same page changes nothing.
void turnBuildPage(BuildWindowState& state, BuildPage to);

// What OK hands to the build.
BuildChoices buildChoicesOf(const BuildWindowState& state);

// System commands of the window's own menu. Minimizing shows this window minimized instead of
// hiding the whole module; the others take their normal course.
enum class SystemCommand { Minimize, Maximize, Restore, Move, Close, Other };
enum class SystemCommandAction { ShowMinimized, Default };
SystemCommandAction systemCommandAction(SystemCommand command);

} // namespace spr
