// Keys, errors and the modal run shared by every window of the module.
#include "forms/module_window.h"

#include "forms/help.h"
#include "forms/platform_service.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>

namespace spr::forms {

// Supplies what the module's windows have in common: how they run, how they end on an error and
// how they answer keys. runWindow lists each dialog in run.openWindows while it runs; when a
// guarded handler throws, abortRun sets run.aborted, shows the text and rejects the listed
// windows, after which runWindow opens nothing more. Keys that the focused control leaves
// unhandled reach keyPressEvent, which turns them into help, cancel or a click on the button found
// by enterButton.
QPushButton* namedButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The flag goes up before the message, so nothing can open another window through runWindow while
// the message is on screen. The windows are then rejected from the last opened to the first, inner
// modal runs before the ones that wait for them.
void abortRun(RunContext& run, std::string_view text) {
    run.aborted = true;
    try {
        showTranslatedMessage(run, text, MessageIcon::Stop);
    } catch (...) {
        // Nothing more can be said; the windows still close below.
    }
    for (auto it = run.openWindows.rbegin(); it != run.openWindows.rend(); ++it) {
        if (!it->isNull()) {
            (*it)->reject();
        }
    }
}

int runWindow(RunContext& run, QDialog& dialog) {
    if (run.aborted) {
        return QDialog::Rejected;
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    run.openWindows.emplace_back(&dialog);
    // The destructor takes the entry off when runModal returns and also when it throws. Modal runs
    // nest, so the last entry is this dialog's own.
    struct Pop {
        RunContext& run;
        ~Pop() { run.openWindows.pop_back(); }
    } pop{run};
    return run.platform.runModal(dialog);
}

ModuleWindow::ModuleWindow(RunContext& run, std::string helpTopic, QWidget* parent)
    : QDialog(parent), run_(run), helpTopic_(std::move(helpTopic)) {
    setModal(true);
}

void ModuleWindow::setHelpTopic(QWidget* control, std::string topic) {
    controlTopics_[control] = std::move(topic);
}

// Climbs from the focused widget towards the window, so the nearest registered parent wins. With
// no focus, or no registered control on the way, the window's own topic is used.
std::string ModuleWindow::currentHelpTopic() const {
    // The window's own focus widget: the control that receives the keys, active window or not.
    for (const QWidget* w = focusWidget(); w != nullptr && w != this; w = w->parentWidget()) {
        if (const auto it = controlTopics_.find(w); it != controlTopics_.end()) {
            return it->second;
        }
    }
    return helpTopic_;
}

void ModuleWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        guarded(run_, [this] { showHelpTopic(run_, currentHelpTopic()); });
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        reject();
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is masked out; Shift+Enter and the like go
    // on to QDialog. The event is accepted even when no button is usable, which keeps QDialog's
    // own Enter handling out.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (QPushButton* button = enterButton()) {
            button->click();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QPushButton* ModuleWindow::enterButton() const {
    const auto usable = [this](QPushButton* b) {
        return b != nullptr && b->window() == this && b->isVisible() && b->isEnabled();
    };
    // The platform's convention: the focused button, else the window's default button.
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); usable(focused)) {
        return focused;
    }
    // The search is recursive and also finds buttons of dialogs owned by this window; the window()
    // test in usable drops them.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->isDefault() && usable(b)) {
            return b;
        }
    }
    return nullptr;
}

void ModuleWindow::connectClicked(QAbstractButton* button, std::function<void()> handler) {
    connect(button, &QAbstractButton::clicked, this, std::move(handler));
}

} // namespace spr::forms
