// EXP_Plane_Spring: the module's one export. The owner window is the host's when it is a widget of
// this process (a host program on Qt).
#include "entry/design_run.h"

// The library's one visible symbol (the rest is hidden and kept out by exports.map); the Windows
// build has its own export in entry_win32.
extern "C" __attribute__((visibility("default"))) void EXP_Plane_Spring() {
    spr::forms::WidgetOwner owner;
    spr::forms::runModuleCall(owner);
}
