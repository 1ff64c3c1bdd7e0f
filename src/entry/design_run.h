// One design run: the steps of the entry on any platform service, so that tests run them with the
// scripted service and the export with the Qt one; and the module's call as each system's export
// makes it, with the owner window the only thing that differs between them.
#pragma once

#include "forms/run_context.h"

#include <cstdint>

namespace spr::forms {

// The design state of the module: zeroed when the library is loaded, kept for its lifetime.
SpringDesign& moduleDesign();

// How the host's main window becomes the owner of the module's windows on one system.
class OwnerSeam {
public:
    virtual ~OwnerSeam() = default;
    // The widget the module's windows are owned by for the run (none when the host gives none or
    // gives what is not a window).
    virtual QWidget* attach(std::uintptr_t hostWindow) = 0;
    // Gives the host window back, as it was before attach.
    virtual void detach() = 0;
};

// The host window as a widget of this process, when it is one (a host program on Qt).
QWidget* hostWindowWidget(std::uintptr_t handle);

// The owner on Linux: the host's window when it is a widget of this process, nothing to undo.
class WidgetOwner final : public OwnerSeam {
public:
    QWidget* attach(std::uintptr_t hostWindow) override { return hostWindowWidget(hostWindow); }
    void detach() override {}
};

// Owner window from the host, the start of the run (spr::startDesignRun), the main window created
// and run modally, released, the owner detached. An error anywhere is shown and ends the run;
// nothing leaves.
void runDesignRun(RunContext& run, OwnerSeam& owner) noexcept;
// The same with the owner looked up among this process's widgets.
void runDesignRun(RunContext& run) noexcept;

// The export's body: a Qt application for the call when the host has none (removed afterwards
// with every window the run left), the host's own when it is a widgets application, and a run on
// the Qt platform service (the scripted one when SPR_TLV_SCRIPT names a script, entry/
// script_service.h) with the module's own folder. Nothing escapes.
void runModuleCall(OwnerSeam& owner) noexcept;

} // namespace spr::forms
