// EXP_Plane_Spring of the Windows build: the module's call as on Linux, with the host's main
// window (a window of another toolkit) made the owner of the module's windows. The Qt here is
// linked statically, with its Windows platform and styles inside this library.
#include "entry/design_run.h"
#include "entry_win32/windows_seam.h"

// The host's calling convention: __stdcall, exported undecorated through Spr_Tlv.def.
extern "C" __declspec(dllexport) void __stdcall EXP_Plane_Spring() {
    try {
        spr::win32::HostWindowOwner owner;
        spr::forms::runModuleCall(owner);
    } catch (...) {
        // The host must never see an exception of the module.
    }
}
