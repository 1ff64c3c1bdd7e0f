// The entry's steps: the host decides between a new spring and an edited macro; the main window
// does the rest.
#include "entry/design_run.h"

#include "core/record_kinds.h"
#include "forms/main_window.h"
#include "forms/platform_service.h"
#include "host/vapi2d5.h"

#include <QWidget>

namespace spr::forms {

QWidget* hostWindowWidget(std::uintptr_t handle) {
    if (handle == 0) {
        return nullptr;
    }
    return QWidget::find(static_cast<WId>(handle));
}

void runDesignRun(RunContext& run) noexcept {
    SpringDesign& design = run.design;
    run.aborted = false;
    try {
        run.owner = hostWindowWidget(GetHWindow());
        if (EditMacroMode() != 0) {
            GetMacroParam(0, &design.paramBlock, static_cast<std::int32_t>(sizeof design.paramBlock));
            run.editedRecord = design.paramBlock;
            design.entryMode = EntryMode::Edit;
        } else {
            run.editedRecord.reset();
            design.entryMode = EntryMode::New;
            setCalcKind(design.paramBlock, CalcKind::None);
        }
        {
            TFr_dial_win window(run, run.owner);
            if (window.FormCreate()) {
                runWindow(run, window);
            }
        }
    } catch (const std::exception& e) {
        guarded(run, [&] { showTranslatedMessage(run, e.what(), MessageIcon::Stop); });
    } catch (...) {
        guarded(run, [&] { showMessage(run, "Непредвиденная ошибка", MessageIcon::Stop); });
    }
    run.openWindows.clear();
    run.owner = nullptr;
}

} // namespace spr::forms
