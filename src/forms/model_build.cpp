// The 3D road: the engine's build with the build window as its progress display.
#include "forms/model_build.h"

#include "forms/build_window.h"
#include "forms/platform_service.h"
#include "forms/run_context.h"
#include "forms/window_openers.h"
#include "model3d/model3d.h"

namespace spr::forms {

bool is3DModulePresent() {
    return is3DAvailable();
}

void runModelBuild(RunContext& run) {
    if (!run.openers.model3DAvailable()) {
        return;
    }
    std::optional<std::string> error;
    {
        Tfr_dialogs progress(run, activeWindow(run));
        progress.showModelProgress();
        error = buildSpringModel3D(run.design, run.loaded.dictionary,
                                   [&](int position) { progress.setModelProgress(position); });
    }
    if (error) {
        // The host's own text, as the toolkit's error handler shows an error.
        showTranslatedMessage(run, *error, MessageIcon::Stop);
    }
}

} // namespace spr::forms
