// The entry's steps: the host decides between a new spring and an edited macro (the engine asks
// it); the main window does the rest.
#include "entry/design_run.h"

#include "calc/design_start.h"
#include "core/paths.h"
#include "entry/script_service.h"
#include "forms/main_window.h"
#include "forms/platform_service.h"
#include "host/vapi2d5.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace spr::forms {
namespace {

void designRun(OwnerSeam& owner) {
    bool refused = false;
    const std::unique_ptr<ScriptedRunService> script = ScriptedRunService::fromEnvironment(refused);
    if (refused) {
        return;
    }
    QtPlatformService qt;
    PlatformService& platform = script != nullptr ? static_cast<PlatformService&>(*script) : qt;
    RunContext run(moduleDesign(), platform);
    run.libraryDirectory = moduleDirectory();
    runDesignRun(run, owner);
    if (script != nullptr) {
        script->finish();
    }
}

} // namespace

QWidget* hostWindowWidget(std::uintptr_t handle) {
    if (handle == 0) {
        return nullptr;
    }
    return QWidget::find(static_cast<WId>(handle));
}

void runDesignRun(RunContext& run, OwnerSeam& owner) noexcept {
    SpringDesign& design = run.design;
    run.aborted = false;
    bool attached = false;
    try {
        run.owner = owner.attach(GetHWindow());
        attached = true;
        const DesignStart start = startDesignRun(design, run.loaded, libraryDirectory(run));
        run.editedRecord = start.editedRecord;
        run.calcAttempted = 0;
        if (start.tableError) {
            showFailure(run, kTableNotRead, *start.tableError);
        } else {
            TFr_dial_win window(run, run.owner);
            runWindow(run, window);
        }
    } catch (const std::exception& e) {
        guarded(run, [&] { showTranslatedMessage(run, e.what(), MessageIcon::Stop); });
    } catch (...) {
        guarded(run, [&] { showMessage(run, "Непредвиденная ошибка", MessageIcon::Stop); });
    }
    // The dictionary goes with the run, also when the main window never opened.
    run.loaded.dictionary.release();
    run.openWindows.clear();
    run.owner = nullptr;
    if (attached) {
        try {
            owner.detach();
        } catch (...) {
            // Nothing of the module may reach the host; the owner is given back as far as it can be.
        }
    }
}

void runDesignRun(RunContext& run) noexcept {
    WidgetOwner owner;
    runDesignRun(run, owner);
}

void runModuleCall(OwnerSeam& owner) noexcept {
    try {
        QCoreApplication* existing = QCoreApplication::instance();
        if (existing == nullptr) {
            int argc = 1;
            char name[] = "Spr_Tlv";
            char* argv[] = {name, nullptr};
            QApplication application(argc, argv);
            designRun(owner);
            // Windows the run left open (a help viewer) go with the application made for it.
            QList<QPointer<QWidget>> left;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                left.append(window);
            }
            for (const QPointer<QWidget>& window : left) {
                delete window.data();
            }
        } else if (qobject_cast<QApplication*>(existing) != nullptr) {
            designRun(owner);
        }
        // A host whose application has no widgets cannot show the module's windows: nothing runs.
    } catch (...) {
        // Errors of the run are shown inside it; this keeps out what even that could not handle.
    }
}

} // namespace spr::forms
