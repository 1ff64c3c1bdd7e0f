// What a host test does while the module's window runs: it waits for the module's modal window,
// reports what it shows on standard output or to a callback, and closes it as a user would.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>

namespace spr::test {

using WindowSeen = std::function<void(QWidget&)>;

inline std::string describeWindow(QWidget& w) {
    if (auto* box = qobject_cast<QMessageBox*>(&w)) {
        return "message " + box->text().toStdString();
    }
    std::string line = "window " + w.objectName().toStdString();
    if (auto* memo = w.findChild<QLineEdit*>("Memo4")) {
        line += " Memo4=" + memo->text().toStdString();
    }
    if (auto* detail = w.findChild<QPushButton*>("Bt_detail")) {
        line += detail->isEnabled() ? " detail=on" : " detail=off";
    }
    return line;
}

// Polls for the module's modal window; gives up (and ends the process) after about ten seconds.
inline void closeModuleWindow(WindowSeen seen, int tries = 0) {
    QWidget* w = QApplication::activeModalWidget();
    if (w == nullptr || !w->isVisible()) {
        if (tries > 1000) {
            std::fputs("no module window appeared\n", stderr);
            std::_Exit(3);
        }
        QTimer::singleShot(10, [seen, tries] { closeModuleWindow(seen, tries + 1); });
        return;
    }
    seen(*w);
    const bool message = qobject_cast<QMessageBox*>(w) != nullptr;
    w->close();
    if (message) {
        // A message may be followed by the window itself.
        QTimer::singleShot(10, [seen] { closeModuleWindow(seen); });
    }
}

} // namespace spr::test
