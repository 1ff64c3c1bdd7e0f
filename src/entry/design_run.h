// One design run: the steps of the entry on any platform service, so that tests run them with the
// scripted service and the export with the Qt one.
#pragma once

#include "forms/run_context.h"

namespace spr::forms {

// The design state of the module: zeroed when the library is loaded, kept for its lifetime.
SpringDesign& moduleDesign();

// The host window as a widget of this process, when it is one (a host program on Qt).
QWidget* hostWindowWidget(std::uintptr_t handle);

// Owner window from the host, new spring or edited macro, the main window created and run modally,
// released, the owner detached. An error anywhere is shown and ends the run; nothing leaves.
void runDesignRun(RunContext& run) noexcept;

} // namespace spr::forms
