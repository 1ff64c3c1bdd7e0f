// EXP_Plane_Spring: the module's one export. It brings a Qt application for the call when the host
// has none (and removes it afterwards), uses the host's own when it is a Qt program, and lets
// nothing escape into the host.
#include "core/paths.h"
#include "entry/design_run.h"
#include "forms/platform_service.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

void designRun() {
    spr::forms::QtPlatformService platform;
    spr::forms::RunContext run(spr::forms::moduleDesign(), platform);
    run.libraryDirectory = spr::moduleDirectory();
    spr::forms::runDesignRun(run);
}

} // namespace

// The library's one visible symbol (the rest is hidden and kept out by exports.map); the Windows
// build has its own export in entry_win32.
extern "C" __attribute__((visibility("default"))) void EXP_Plane_Spring() {
    try {
        QCoreApplication* existing = QCoreApplication::instance();
        if (existing == nullptr) {
            int argc = 1;
            char name[] = "Spr_Tlv";
            char* argv[] = {name, nullptr};
            QApplication application(argc, argv);
            designRun();
            // Windows the run left open (a help viewer) go with the application made for it.
            QList<QPointer<QWidget>> left;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                left.append(window);
            }
            for (const QPointer<QWidget>& window : left) {
                delete window.data();
            }
        } else if (qobject_cast<QApplication*>(existing) != nullptr) {
            designRun();
        }
        // A host whose application has no widgets cannot show the module's windows: nothing runs.
    } catch (...) {
        // Errors of the run are shown inside it; this keeps out what even that could not handle.
    }
}
