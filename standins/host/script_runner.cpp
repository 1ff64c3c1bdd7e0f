// The script runner: steps carried out through the widgets, as a user would, from timers of the
// event loop, so that a step can act inside the modal windows and the placement a previous step
// opened.
#include "script_runner.h"

#include "host_window.h"
#include "model_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QSpinBox>
#include <QTimer>
#include <map>
#include <stdexcept>

namespace spr::host {

namespace {

// Each command with the number of its words after it (min, max).
const std::map<QString, std::pair<int, int>>& grammar() {
    // The parser checks a script against this table before any step runs, so prepare() can read
    // words[0] and the required arguments without testing the count again. A new step needs an
    // entry here and a branch in prepare(): with the entry alone it parses, then fails as unknown
    // when its turn comes.
    static const std::map<QString, std::pair<int, int>> g = {
        {"new", {1, 2}},          {"open", {1, 1}},  {"save", {1, 1}},       {"export", {1, 1}},
        {"command", {0, 0}},      {"edit", {2, 2}},  {"select", {2, 2}},     {"delete", {0, 0}},
        {"undo", {0, 0}},         {"set", {2, 2}},   {"press", {1, 1}},      {"answer", {1, 1}},
        {"choose-row", {2, 2}},   {"place", {2, 3}}, {"move", {2, 2}},       {"turn", {1, 1}},
        {"cancel", {0, 0}},       {"esc", {0, 0}},   {"wait-idle", {0, 0}},  {"expect", {2, 2}},
        {"model-save", {1, 1}},   {"grab", {1, 1}},  {"grab-model", {1, 1}}, {"grab-window", {2, 2}},
        {"close-models", {0, 0}},
    };
    return g;
}

bool toNumber(const QString& text, double& out) {
    bool ok = false;
    out = text.toDouble(&ok);
    return ok && std::isfinite(out);
}

// Drops the mark of a keyboard mnemonic, so a script can name a button "OK" when its caption is
// stored as "&OK".
QString plain(QString text) {
    return text.remove(QLatin1Char('&'));
}

// findChildren looks only below the root, hence the separate test of the root itself. Hidden
// widgets of the same name are passed over, including those whose parent is hidden, because
// isVisible() is false for them too. Null means nothing of that name can be used at the moment.
QWidget* findIn(QWidget* root, const QString& name) {
    if (root->objectName() == name && root->isVisible()) {
        return root;
    }
    for (QWidget* w : root->findChildren<QWidget*>(name)) {
        if (w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

// A visible widget by its object name: in the window that takes input now when there is one.
QWidget* findWidget(const QString& name) {
    // With a modal window up, the search ends there even if it finds nothing. A widget of the same
    // name in a blocked window is thus not touched, and the step waits for its own window instead.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return findIn(modal, name);
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) {
            if (QWidget* w = findIn(top, name)) {
                return w;
            }
        }
    }
    return nullptr;
}

// The active modal window comes first, as it is the one the user would have to answer. The search
// over all top-level windows catches a message box that is visible without being the active modal
// one. Null means no message is shown.
QMessageBox* shownMessage() {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        return box;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// Keeps a message of several lines on one line of the report: "A\nB" is told as "A / B".
QString messageText(const QMessageBox* box) {
    return box->text().replace(QLatin1Char('\n'), QLatin1String(" / "));
}

// Typing as from the keyboard, one key event with its text per character, so that the window's
// own key handling (digits only, the comma turned into a point) sees what it would see.
void typeInto(QWidget* target, const QString& text) {
    // Key events are sent straight to the target, but focus is still set first, since a widget may
    // act on gaining it or on losing it to another. In a line edit the old text is selected, so
    // the first typed character replaces it. Empty text has no such character, so a Delete key
    // press clears the selection.
    target->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(target)) {
        edit->selectAll();
        if (text.isEmpty()) {
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(target, &del);
        }
    }
    for (const QChar c : text) {
        const ushort u = c.unicode();
        int key = Qt::Key_unknown;
        // Qt's key codes for printable ASCII equal the upper-case character codes: "a" becomes
        // 0x41, Key_A, and "," becomes 0x2C, Key_Comma. Other characters, Cyrillic for one, go as
        // Key_unknown and are carried by the event's text alone.
        if (u < 128) {
            key = QChar(u).toUpper().unicode();
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// `at` is in the widget's own coordinates; the global position is derived from it. `button` is the
// one that caused the event, so a move passes Qt::NoButton.
void sendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button) {
    // Qt's set of held buttons describes the state after the event: a press or double click
    // includes its button, a release no longer does. The moves sent here are made with nothing
    // held.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Sends a key without text, for keys such as Esc that act by their code. Characters to be entered
// go through typeInto().
void sendKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

// Turns the text into steps, skipping blank lines and lines that start with "#". The first unknown
// step or wrong argument count throws, so a script with such a mistake is not run in part.
std::vector<ScriptStep> parseScript(const QString& text) {
    std::vector<ScriptStep> steps;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // Line numbers count from 1 and include the skipped lines, so they match what a text
        // editor shows. splitCommand keeps a double-quoted part as one word, which lets file names
        // and button captions contain spaces.
        ScriptStep step{i + 1, QProcess::splitCommand(line)};
        // value(0) gives an empty string when the line splits into no words, where words[0] would
        // be out of range; such a line is then reported as an unknown step.
        const auto it = grammar().find(step.words.value(0));
        if (it == grammar().end()) {
            throw std::runtime_error("line " + std::to_string(i + 1) + ": unknown step '" +
                                     step.words.value(0).toStdString() + "'");
        }
        // The step's own name is not counted: "place 100 50 90" has four words and three
        // arguments, within the 2 to 3 that "place" takes.
        const int args = static_cast<int>(step.words.size()) - 1;
        if (args < it->second.first || args > it->second.second) {
            throw std::runtime_error(
                "line " + std::to_string(i + 1) + ": '" + step.words[0].toStdString() + "' takes " +
                std::to_string(it->second.first) +
                (it->second.second != it->second.first ? " to " + std::to_string(it->second.second) : "") +
                " arguments, not " + std::to_string(args));
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// The window and the output stream are held by reference, so both must outlive the runner.
// `directory` is the base for relative file names in the script.
ScriptRunner::ScriptRunner(HostWindow& window, std::vector<ScriptStep> steps, QString directory,
                           QTextStream& out)
    : window_(window), steps_(std::move(steps)), directory_(std::move(directory)), out_(out) {}

// The clock starts before the first tick because tick() measures the waiting time against it. The
// zero timer puts the first step into the event loop, so nothing is carried out inside start()
// itself.
void ScriptRunner::start() {
    waiting_.start();
    QTimer::singleShot(0, this, &ScriptRunner::tick);
}

// Absolute names are taken as they are; relative ones are resolved against the runner's directory
// and not the process's current one.
QString ScriptRunner::file(const QString& name) const {
    return QFileInfo(name).isAbsolute() ? name : QDir(directory_).filePath(name);
}

// The line number is padded to three places so that the report lines up. Qt::endl also flushes, so
// lines already told are written out even if a later step hangs or ends the process.
void ScriptRunner::say(const ScriptStep& step, const QString& what) {
    out_ << QStringLiteral("%1  %2").arg(step.line, 3).arg(what) << Qt::endl;
}

// Describes the obstacle for a failure text, the most specific one first. A placement runs while
// the module's windows are still open, so it is tested before the active modal window, which would
// otherwise be named in its place.
QString ScriptRunner::waitingFor() const {
    if (const QMessageBox* box = shownMessage()) {
        return QStringLiteral("a message is shown: «%1»").arg(messageText(box));
    }
    if (window_.placing()) {
        return QStringLiteral("the module waits for a placement");
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        return QStringLiteral("the window «%1» (%2) is open").arg(modal->windowTitle(), modal->objectName());
    }
    return window_.commandRunning() ? QStringLiteral("the module's command is running")
                                    : QStringLiteral("nothing");
}

// The first failure is the one kept and printed. Closing the open windows can make an earlier
// step's call return unsuccessfully as well, and that later failure must not replace the cause.
// wrapUp() follows in either case, so a caller only has to return after fail().
void ScriptRunner::fail(const ScriptStep& step, const QString& why) {
    if (failure_.isEmpty()) {
        failure_ =
            QStringLiteral("line %1 (%2): %3").arg(step.line).arg(step.words.join(QLatin1Char(' ')), why);
        out_ << QStringLiteral("FAILED ") << failure_ << Qt::endl;
    }
    wrapUp();
}

// Takes one step further, or polls until the current one can be done. It can run nested: when a
// step opens a modal window, the timer fires in that window's event loop while the tick that
// opened it is still on the stack.
void ScriptRunner::tick() {
    // A tick may already be scheduled when a step fails; this keeps it from going on with the
    // script while windows are being closed.
    if (stopping_) {
        return;
    }
    if (next_ >= steps_.size()) {
        wrapUp();
        return;
    }
    const ScriptStep& step = steps_[next_];
    std::optional<Action> action = prepare(step);
    // prepare() may have called fail(), which has already started the closing, so the empty action
    // must not be taken for "not yet".
    if (!failure_.isEmpty()) {
        return;
    }
    if (!action) {
        // A shown message that the step cannot deal with will not go away by waiting, so the step
        // fails at once instead of using up the timeout. "answer" is meant for it, and the "grab"
        // steps may take a picture around it.
        const bool unanswered = shownMessage() != nullptr && step.words[0] != QLatin1String("answer") &&
                                !step.words[0].startsWith(QLatin1String("grab"));
        if (unanswered || waiting_.elapsed() > timeoutMs_) {
            fail(step, QStringLiteral("cannot be carried out: %1").arg(waitingFor()));
            return;
        }
        QTimer::singleShot(20, this, &ScriptRunner::tick);
        return;
    }
    // The count moves on before the action runs, because a nested tick reads it: otherwise that
    // tick would carry out the same step again. The clock restarts here too, so the next step's
    // waiting time runs from this moment and not from the action's return.
    ++next_;
    waiting_.restart();
    // The next step is due before this one runs: this one may open a window or a placement that
    // waits for the user, and the next step is that user.
    QTimer::singleShot(delayMs_, this, &ScriptRunner::tick);
    (*action)();
}

// Ends the run, whether the steps are used up or one has failed. It calls itself by timer until
// everything is closed; the report part is done on the first pass only.
void ScriptRunner::wrapUp() {
    if (!stopping_) {
        // A message still shown after the last step is what that step came to (a save or an
        // export refused, say): it is closed below, so it is told here, as a failure.
        if (const QMessageBox* box = shownMessage(); box != nullptr && failure_.isEmpty() && next_ > 0) {
            // next_ already points past the step last carried out, hence the step before it.
            const ScriptStep& last = steps_[next_ - 1];
            failure_ = QStringLiteral("line %1 (%2): the script ends with a message shown: «%3»")
                           .arg(last.line)
                           .arg(last.words.join(QLatin1Char(' ')), messageText(box));
            out_ << QStringLiteral("FAILED ") << failure_ << Qt::endl;
        }
        // Set before anything is closed, because closing lets the waiting calls return and pending
        // ticks fire, and those must find the run already stopping.
        stopping_ = true;
        if (failure_.isEmpty()) {
            out_ << QStringLiteral("done: %1 steps").arg(steps_.size()) << Qt::endl;
        }
    }
    // Whatever is still open is closed, innermost first, until the module has returned.
    if (window_.placing()) {
        // The placement's loop is the innermost one, running inside the module call that holds the
        // windows open, so it has to end before they can.
        window_.sheet()->cancelPlacement();
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
        // reject() ends a dialog's exec() with the answer of a cancel, so the code that opened it
        // takes its cancel path. A modal window that is no dialog has only close().
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }
    // The request above does not unwind the waiting calls at once: their loops return only after
    // this handler has. The module may also open a further window on its way out, so the state is
    // looked at again after 10 ms.
    if (window_.commandRunning() || QApplication::activeModalWidget() != nullptr) {
        QTimer::singleShot(10, this, &ScriptRunner::wrapUp);
        return;
    }
    finished_ = true;
    emit done(failure_.isEmpty());
}

// Decides whether a step can be carried out now. An action means yes; nullopt means not yet, or,
// if fail() was called, not at all. It is called again on every poll, so it must change nothing in
// the program. Arguments are checked before readiness where possible, so a bad one fails at once
// and not after the timeout. tick() runs the action straight after this returns, which is why
// actions may hold plain widget pointers.
std::optional<ScriptRunner::Action> ScriptRunner::prepare(const ScriptStep& step) {
    const QString& cmd = step.words[0];
    const QString a1 = step.words.value(1);
    const QString a2 = step.words.value(2);
    // Both tests are needed: a modal window can be open without a module command, and a command
    // can run without a modal window.
    const bool idle = !window_.commandRunning() && QApplication::activeModalWidget() == nullptr;
    // Reports a bad point itself, so the caller only returns nullopt.
    auto point = [&](const QString& x, const QString& y, vapi2d5::Point& p) {
        if (!toNumber(x, p.x) || !toNumber(y, p.y)) {
            fail(step, QStringLiteral("'%1 %2' is not a point of the sheet in mm").arg(x, y));
            return false;
        }
        return true;
    };
    SheetView* sheet = window_.sheet();

    if (cmd == "new") {
        // The position in this list is the format number handed to newDrawing, so the order
        // matters: "a3" is raised to "A3" and gives 3. A name not in the list gives -1.
        static const QStringList formats = {"A0", "A1", "A2", "A3", "A4"};
        const int format = static_cast<int>(formats.indexOf(a1.toUpper()));
        if (format < 0 || (!a2.isEmpty() && a2 != "landscape" && a2 != "portrait")) {
            fail(step, QStringLiteral("expected a format A0..A4 and landscape or portrait"));
            return std::nullopt;
        }
        if (!idle) {
            return std::nullopt;
        }
        // Landscape holds unless "portrait" was written, so leaving the word out gives landscape.
        return [this, step, format, landscape = a2 != "portrait"] {
            window_.newDrawing(format, landscape);
            say(step, QStringLiteral("new drawing, sheet %1 %2")
                          .arg(step.words[1].toUpper(), landscape ? "landscape" : "portrait"));
        };
    }
    if (cmd == "open" || cmd == "save" || cmd == "export") {
        if (!idle) {
            return std::nullopt;
        }
        return [this, step, cmd, path = file(a1)] {
            const bool ok = cmd == "open"   ? window_.openFile(path)
                            : cmd == "save" ? window_.saveTo(path)
                                            : window_.exportTo(path);
            if (!ok) {
                fail(step, QStringLiteral("the program refused it"));
                return;
            }
            // The size is read from the disk after the call, so for a save or export it tells what
            // was really written.
            say(step, QStringLiteral("%1 %2 (%3 bytes)")
                          .arg(cmd == "open"   ? "opened"
                               : cmd == "save" ? "saved"
                                               : "exported",
                               path)
                          .arg(QFileInfo(path).size()));
        };
    }
    if (cmd == "command") {
        if (!idle) {
            return std::nullopt;
        }
        return [this, step] {
            const vlRef edited = window_.sheet()->selectedMacro();
            // Told before the command runs, since the call lasts as long as the module does and
            // later steps report meanwhile; afterwards the line would stand below theirs. The
            // selected macro decides between editing and a new spring, with 0 meaning none.
            say(step,
                edited != 0
                    ? QStringLiteral("disc-spring command on the selected spring (macro %1)").arg(edited)
                    : QStringLiteral("disc-spring command, new spring"));
            if (!window_.runSpringCommand(edited)) {
                fail(step, QStringLiteral("the module could not be run"));
            }
        };
    }
    if (cmd == "edit" || cmd == "select") {
        vapi2d5::Point p;
        if (!point(a1, a2, p)) {
            return std::nullopt;
        }
        if (!idle) {
            return std::nullopt;
        }
        return [this, step, cmd, p, sheet] {
            // The point is in sheet millimetres and is turned into widget coordinates only now, so
            // it follows the view as it stands when the click is made.
            const QPointF at = sheet->toWidget(p);
            sendMouse(sheet, QEvent::MouseMove, at, Qt::NoButton);
            sendMouse(sheet, QEvent::MouseButtonPress, at, Qt::LeftButton);
            sendMouse(sheet, QEvent::MouseButtonRelease, at, Qt::LeftButton);
            // The click's effect is read back from the sheet: 0 means it hit no spring.
            const vlRef macro = sheet->selectedMacro();
            if (macro == 0) {
                fail(step, QStringLiteral("no spring at %1, %2").arg(p.x).arg(p.y));
                return;
            }
            say(step,
                QStringLiteral("selected the spring at %1, %2 (macro %3)").arg(p.x).arg(p.y).arg(macro));
            if (cmd == "edit") {
                // Qt delivers a double click as press, release, double click, release. The first
                // pair was the selecting click above, so only the second pair is left to send.
                say(step, QStringLiteral("double click: disc-spring command on it"));
                sendMouse(sheet, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
                sendMouse(sheet, QEvent::MouseButtonRelease, at, Qt::LeftButton);
            }
        };
    }
    if (cmd == "delete" || cmd == "undo") {
        if (!idle) {
            return std::nullopt;
        }
        return [this, step, cmd] {
            const bool ok = cmd == "delete" ? window_.deleteSelected() : window_.undo();
            if (!ok) {
                fail(step, cmd == "delete" ? QStringLiteral("no spring is selected")
                                           : QStringLiteral("nothing to undo"));
                return;
            }
            say(step, cmd == "delete" ? QStringLiteral("deleted the selected spring")
                                      : QStringLiteral("undid the last change"));
        };
    }
    if (cmd == "set") {
        // A widget that is absent, hidden or disabled is waited for, so this step can directly
        // follow the one that opens its window or enables it.
        QWidget* w = findWidget(a1);
        if (w == nullptr || !w->isEnabled()) {
            return std::nullopt;
        }
        return [this, step, w, value = a2] {
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                // An item with exactly this text is preferred. An editable list also takes text it
                // does not contain, which is typed into its line edit key by key.
                int index = combo->findText(value);
                if (index < 0 && combo->isEditable()) {
                    typeInto(combo->lineEdit(), value);
                    say(step, QStringLiteral("typed «%1» into %2").arg(value, step.words[1]));
                    return;
                }
                bool numeric = false;
                if (index < 0) {
                    index = value.toInt(&numeric);
                }
                if (index < 0 || index >= combo->count()) {
                    fail(step, QStringLiteral("the list has no item «%1»").arg(value));
                    return;
                }
                combo->setCurrentIndex(index);
                // setCurrentIndex() alone does not emit these two signals; Qt sends them when a
                // user picks an item. They are emitted by hand so that code connected to them runs
                // here too, even if the item was already the current one.
                emit combo->activated(index);
                emit combo->textActivated(combo->itemText(index));
                say(step, QStringLiteral("chose «%1» in %2").arg(combo->itemText(index), step.words[1]));
            } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                typeInto(edit, value);
                // What the field shows is told beside what was typed, as the window's key handling
                // may have dropped or changed characters.
                say(step, QStringLiteral("typed «%1» into %2, it shows «%3»")
                              .arg(value, step.words[1], edit->text()));
            } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
                spin->setValue(value.toInt());
                say(step, QStringLiteral("set %1 to %2").arg(step.words[1]).arg(spin->value()));
            } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
                dspin->setValue(value.toDouble());
                say(step, QStringLiteral("set %1 to %2").arg(step.words[1]).arg(dspin->value()));
            } else if (auto* button = qobject_cast<QAbstractButton*>(w);
                       button != nullptr && button->isCheckable()) {
                const bool on = value == "1" || value == "on" || value == "true";
                // click() toggles, so it is used only when the state differs. Unlike setChecked()
                // it also emits clicked(), which the window may be listening to.
                if (button->isChecked() != on) {
                    button->click();
                }
                say(step, QStringLiteral("%1 %2").arg(on ? "checked" : "unchecked", step.words[1]));
            } else {
                fail(step, QStringLiteral("%1 is a %2, which takes no value")
                               .arg(step.words[1], w->metaObject()->className()));
            }
        };
    }
    if (cmd == "choose-row") {
        // An empty table counts as not ready, which gives a window time to fill it.
        auto* view = qobject_cast<QAbstractItemView*>(findWidget(a1));
        if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0) {
            return std::nullopt;
        }
        return [this, step, view, which = a2] {
            const int rows = view->model()->rowCount();
            bool ok = false;
            // Scripts count rows from 1: of 5 rows, "2" is index 1 and "last" is index 4, while
            // "0" gives -1 and "6" gives 5, both refused below.
            const int row = which == "last" ? rows - 1 : which.toInt(&ok) - 1;
            if ((which != "last" && !ok) || row < 0 || row >= rows) {
                fail(step, QStringLiteral("the table has %1 rows, no row %2").arg(rows).arg(which));
                return;
            }
            view->setFocus(Qt::OtherFocusReason);
            view->setCurrentIndex(view->model()->index(row, 0));
            say(step, QStringLiteral("chose row %1 of %2 in %3").arg(row + 1).arg(rows).arg(step.words[1]));
        };
    }
    if (cmd == "press") {
        QWidget* w = findWidget(a1);
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (button == nullptr || !button->isEnabled()) {
            return std::nullopt;
        }
        return [this, step, button] {
            // Told before the click, which may open a window and return only when that closes, or
            // may do away with the button and the window whose texts are read here.
            say(step, QStringLiteral("pressed «%1» (%2) in «%3»")
                          .arg(plain(button->text()), step.words[1], button->window()->windowTitle()));
            button->click();
        };
    }
    if (cmd == "answer") {
        QMessageBox* box = shownMessage();
        if (box == nullptr) {
            return std::nullopt;
        }
        QAbstractButton* chosen = nullptr;
        QStringList offered;
        // All captions are gathered even after a match, for the failure text. A caption must match
        // in full and in case, apart from the mnemonic mark.
        for (QAbstractButton* b : box->buttons()) {
            offered << plain(b->text());
            if (plain(b->text()) == a1) {
                chosen = b;
            }
        }
        // Waiting would not give the message another button, so a wrong caption fails at once and
        // lists the ones it offers.
        if (chosen == nullptr) {
            fail(step,
                 QStringLiteral("the message «%1» offers %2").arg(messageText(box), offered.join(", ")));
            return std::nullopt;
        }
        return [this, step, chosen, text = messageText(box)] {
            say(step, QStringLiteral("message «%1»: answered «%2»").arg(text, step.words[1]));
            chosen->click();
        };
    }
    if (cmd == "place" || cmd == "move") {
        vapi2d5::Point p;
        double angle = 0.0;
        if (!point(a1, a2, p)) {
            return std::nullopt;
        }
        if (step.words.size() > 3 && !toNumber(step.words[3], angle)) {
            fail(step, QStringLiteral("'%1' is not an angle in degrees").arg(step.words[3]));
            return std::nullopt;
        }
        // The arguments have been checked by now, so all that is left to wait for is the module
        // asking for a placement.
        if (!sheet->placing()) {
            return std::nullopt;
        }
        return [this, step, cmd, p, angle, sheet, turned = step.words.size() > 3] {
            // turnPhantom() takes a difference, while the script gives the angle to end at: with
            // the phantom at 30 and 90 wanted, it is turned by 60. Without a third argument the
            // phantom keeps its angle.
            if (turned) {
                sheet->turnPhantom(angle - sheet->phantomAngle());
            }
            const QPointF at = sheet->toWidget(p);
            // The move goes first, as with a real mouse, so that the sheet has the pointer at the
            // point before the button goes down.
            sendMouse(sheet, QEvent::MouseMove, at, Qt::NoButton);
            if (cmd == "move") {
                say(step, QStringLiteral("phantom at %1, %2, angle %3°")
                              .arg(p.x)
                              .arg(p.y)
                              .arg(sheet->phantomAngle()));
                return;
            }
            // The angle is read and told before the click, because the click can end the placement
            // and let the module continue.
            const double shown = sheet->phantomAngle();
            say(step, QStringLiteral("placed at %1, %2, angle %3°").arg(p.x).arg(p.y).arg(shown));
            sendMouse(sheet, QEvent::MouseButtonPress, at, Qt::LeftButton);
            sendMouse(sheet, QEvent::MouseButtonRelease, at, Qt::LeftButton);
        };
    }
    if (cmd == "turn") {
        double angle = 0.0;
        if (!toNumber(a1, angle)) {
            fail(step, QStringLiteral("'%1' is not an angle in degrees").arg(a1));
            return std::nullopt;
        }
        if (!sheet->placing()) {
            return std::nullopt;
        }
        return [this, step, angle, sheet] {
            // Here the number is the turn itself and not the final angle: "turn 15" adds 15 to the
            // present angle, unlike the third argument of "place".
            sheet->turnPhantom(angle);
            say(step, QStringLiteral("phantom turned to %1°").arg(sheet->phantomAngle()));
        };
    }
    if (cmd == "cancel") {
        if (!sheet->placing()) {
            return std::nullopt;
        }
        return [this, step, sheet] {
            say(step, QStringLiteral("Esc: placement ended"));
            sendKey(sheet, Qt::Key_Escape);
        };
    }
    if (cmd == "esc") {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return std::nullopt;
        }
        return [this, step, modal] {
            // The key goes to the focused widget, as from a keyboard, so that widget can use it
            // first. If it does not accept the key, Qt passes it on to its parents up to the
            // window, where a dialog treats Esc as a cancel.
            QWidget* target = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
            say(step, QStringLiteral("Esc in «%1»").arg(modal->windowTitle()));
            sendKey(target, Qt::Key_Escape);
        };
    }
    if (cmd == "wait-idle") {
        if (!idle) {
            return std::nullopt;
        }
        // The waiting was the whole step: once idle, there is only the line to report. The usual
        // timeout applies to it too.
        return [this, step] { say(step, QStringLiteral("the module has returned")); };
    }
    if (cmd == "expect") {
        bool ok = false;
        const int wanted = a2.toInt(&ok);
        if (!ok || (a1 != "macros" && a1 != "models")) {
            fail(step, QStringLiteral("expected 'expect macros N' or 'expect models N'"));
            return std::nullopt;
        }
        // Counts are taken only when idle, so that a command still at work cannot change them
        // halfway.
        if (!idle) {
            return std::nullopt;
        }
        return [this, step, what = a1, wanted] {
            // Without a current document the number of macros stays 0, so "expect macros 0" passes
            // then.
            int have = 0;
            if (what == "models") {
                have = static_cast<int>(window_.modelWindows().size());
            } else if (vapi2d5::hasCurrentDocument()) {
                have = static_cast<int>(vapi2d5::macroBoxes(vapi2d5::currentDocument()).size());
            }
            if (have != wanted) {
                fail(step, QStringLiteral("%1 %2, not %3").arg(have).arg(what).arg(wanted));
                return;
            }
            say(step, QStringLiteral("%1 %2, as expected").arg(have).arg(what));
        };
    }
    if (cmd == "model-save" || cmd == "grab-model" || cmd == "close-models") {
        // With no 3D window open the step waits for one, "close-models" included, and fails at the
        // timeout. A running command is no obstacle, but a modal window is.
        const auto models = window_.modelWindows();
        if (models.empty() || QApplication::activeModalWidget() != nullptr) {
            return std::nullopt;
        }
        // Saving and taking a picture use the last window of the list; closing applies to all of
        // them.
        return [this, step, cmd, model = models.back(), path = file(a1)] {
            if (cmd == "close-models") {
                for (ModelWindow* m : window_.modelWindows()) {
                    m->close();
                }
                say(step, QStringLiteral("closed the 3D windows"));
            } else if (cmd == "model-save") {
                if (!model->saveAs(path)) {
                    fail(step, QStringLiteral("the model was not written"));
                    return;
                }
                say(step, QStringLiteral("saved the 3D model as %1 (%2 bytes)")
                              .arg(path)
                              .arg(QFileInfo(path).size()));
            } else if (!model->grab().save(path)) {
                fail(step, QStringLiteral("the picture was not written"));
            } else {
                say(step, QStringLiteral("picture of the 3D window: %1").arg(path));
            }
        };
    }
    if (cmd == "grab" || cmd == "grab-window") {
        // Neither step needs the program to be idle, so a picture can be taken with a dialog open
        // or a placement under way.
        QWidget* target = &window_;
        if (cmd == "grab-window") {
            target = nullptr;
            // The loop does not stop at a match, so of several visible windows with this name the
            // last one listed is taken.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->isVisible() && top->objectName() == a1) {
                    target = top;
                }
            }
            if (target == nullptr) {
                return std::nullopt;
            }
        }
        // The file is the last word in both forms: the first argument of "grab" and the second of
        // "grab-window". The picture's format follows from the file's suffix.
        return [this, step, target, path = file(step.words.back())] {
            if (!target->grab().save(path)) {
                fail(step, QStringLiteral("the picture was not written"));
                return;
            }
            // "[*]" is Qt's placeholder for the mark of unsaved changes; windowTitle() returns it
            // as written, so it is taken out of the report.
            say(step, QStringLiteral("picture of «%1»: %2")
                          .arg(target->windowTitle().remove(QStringLiteral("[*]")), path));
        };
    }
    fail(step, QStringLiteral("unknown step"));
    return std::nullopt;
}

} // namespace spr::host
