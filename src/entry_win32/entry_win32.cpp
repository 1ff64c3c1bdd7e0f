// EXP_Plane_Spring of the Windows build: the entry's steps on the engine (owner window, new spring
// or edited macro, the library's own folder, the dictionary and the reference table), then the
// main window through the windows layer's seam. Nothing escapes into the host.
#include "calc/reference_workbooks.h"
#include "core/paths.h"
#include "core/record_kinds.h"
#include "core/spring_design.h"
#include "entry_win32/windows_seam.h"
#include "host/vapi2d5.h"

#include <exception>

namespace {

// The one design state of the loaded module: zeroed when the library is loaded, kept for its lifetime.
spr::SpringDesign& moduleDesign() {
    static spr::SpringDesign design;
    return design;
}

// What the main window's creation does before it is shown (its reload): the folder of this
// library, its dictionary, the reference table of execution type 1. A failure is the text the
// window would show.
std::string reloadMainWindow(spr::SpringDesign& design) {
    design.libraryDir = spr::moduleDirectory();
    design.dictionary.load(spr::libraryPath(design.libraryDir, "spring.dic"));
    design.paramBlock.executionType = 1;
    if (const auto error = spr::loadReferenceTable(design)) {
        return *error;
    }
    return {};
}

void designRun() {
    spr::SpringDesign& design = moduleDesign();
    const std::uintptr_t owner = GetHWindow();
    if (EditMacroMode() != 0) {
        GetMacroParam(0, &design.paramBlock, static_cast<std::int32_t>(sizeof design.paramBlock));
        design.entryMode = spr::EntryMode::Edit;
    } else {
        design.entryMode = spr::EntryMode::New;
        spr::setCalcKind(design.paramBlock, spr::CalcKind::None);
    }
    const std::string problem = reloadMainWindow(design);
    spr::win32::runMainWindow(design, owner, problem);
    design.dictionary.release();
}

} // namespace

// The host's calling convention: __stdcall, exported undecorated through Spr_Tlv.def.
extern "C" __declspec(dllexport) void __stdcall EXP_Plane_Spring() {
    try {
        designRun();
    } catch (...) {
        // The host must never see an exception of the module; the run simply ends.
    }
}
