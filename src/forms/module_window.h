// The base of every window of the module: modal, owned by the window that opens it, Esc closes it
// with the cancel result in any control, Enter presses the focused button (else the default one), F1 opens
// its help topic (or the topic of the control that has the focus), and every handler runs guarded so that an
// error never leaves the module.
//
// A new window derives from ModuleWindow, names its controls with setObjectName (the names of the
// window's table, for tests and the translator), translates itself in showEvent
// (translateWindow(this, run().loaded.dictionary)), connects its buttons with onClick, and is
// opened by a function of forms/window_openers.h that creates it anew and calls runWindow.
#pragma once

#include "forms/run_context.h"

#include <QDialog>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <utility>

class QAbstractButton;
class QKeyEvent;
class QPushButton;

namespace spr::forms {

// Shows the error's text, closes every open window of the run and marks the run as ended.
void abortRun(RunContext& run, std::string_view text);

// Runs `handler`; an exception ends the run through abortRun instead of going on.
template <class Handler> void guarded(RunContext& run, Handler&& handler) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& e) {
        abortRun(run, e.what());
    } catch (...) {
        abortRun(run, run.loaded.translate("Непредвиденная ошибка"));
    }
}

// A push button named `name` for tests and the translator, with the UTF-8 `caption`. It never
// becomes the default button on focus, so Enter in a box presses the window's default button.
QPushButton* namedButton(QWidget* parent, const char* name, const char* caption);

// Runs `dialog` modally through the platform service, as one of the run's open windows.
// A run that has ended opens nothing (returns QDialog::Rejected).
int runWindow(RunContext& run, QDialog& dialog);

class ModuleWindow : public QDialog {
    Q_OBJECT
public:
    ModuleWindow(RunContext& run, std::string helpTopic, QWidget* parent);

    RunContext& run() const { return run_; }
    const std::string& helpTopic() const { return helpTopic_; }

    // F1 while `control` (or a widget inside it) has the focus opens `topic`.
    void setHelpTopic(QWidget* control, std::string topic);
    // The topic for F1 with the focus where it is now.
    std::string currentHelpTopic() const;

protected:
    // Connects a button's click to a handler that runs guarded.
    template <class Handler> void onClick(QAbstractButton* button, Handler handler);

    // Esc cancels, F1 opens the help topic, Enter presses enterButton().
    void keyPressEvent(QKeyEvent* event) override;
    // The button Enter presses: the focused one, else the default one; none when neither can.
    QPushButton* enterButton() const;

private:
    void connectClicked(QAbstractButton* button, std::function<void()> handler);

    RunContext& run_;
    std::string helpTopic_;
    std::map<const QWidget*, std::string> controlTopics_;
};

template <class Handler> void ModuleWindow::onClick(QAbstractButton* button, Handler handler) {
    connectClicked(button, [this, handler]() { guarded(run_, handler); });
}

} // namespace spr::forms
