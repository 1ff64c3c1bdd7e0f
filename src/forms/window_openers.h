// The seam between the main window and the windows it opens: one function per window, each
// creating its window anew, running it modally (runWindow) and releasing it. Each window's function
// lives in that window's own file; tests may put their own function in the run's WindowOpeners to
// see what the main window asked for. A window's function looks like this:
//   void openDesignWindow(RunContext& run) {
//       TFr_proj_sch window(run, activeWindow(run)); // owned by the window that opens it
//       run.designForm = &window;
//       runWindow(run, window);                      // modal, through the platform service
//       run.designForm = nullptr;
//   }
#pragma once

#include <functional>
#include <string>

namespace spr::check {
struct CheckResult;
} // namespace spr::check

namespace spr::forms {

struct RunContext;

void openDesignWindow(RunContext& run);                                  // TFr_proj_sch
void openVerifyWindow(RunContext& run);                                  // TFr_prov_sch
void openReportWindow(RunContext& run, const std::string& templatePath); // TfrReportView
void openBuildWindow(RunContext& run);                                   // Tfr_dialogs
void runModelBuild(RunContext& run);                                     // the 3D road (model_build.h)
bool is3DModulePresent();
void openCheckWindow(RunContext& run); // TFr_din_check, the current spring by DIN EN 16984
// The report window on the page of a check (the fifth template), filled from the check shown.
void openCheckReportWindow(RunContext& run, const check::CheckResult& result);
// The results table of the calculation the state holds (TFr_tab_gost), opened by "OK" of a
// calculation window; true when a spring was accepted there.
bool openResultsWindow(RunContext& run);

struct WindowOpeners {
    std::function<void(RunContext&)> design = openDesignWindow;
    std::function<void(RunContext&)> verify = openVerifyWindow;
    std::function<void(RunContext&, const std::string&)> report = openReportWindow;
    std::function<void(RunContext&)> check = openCheckWindow;
    std::function<void(RunContext&, const check::CheckResult&)> checkReport = openCheckReportWindow;
    std::function<void(RunContext&)> build = openBuildWindow;
    std::function<void(RunContext&)> model3D = runModelBuild;
    // Whether the host's 3D module lies beside the host program; tests may say it does not.
    std::function<bool()> model3DAvailable = is3DModulePresent;
    std::function<bool(RunContext&)> results = openResultsWindow;
};

} // namespace spr::forms
