/*
 * Works the module's windows from a list of steps read from a text file, and logs what happened.
 * Steps are consumed from two sides that share `next_`: a repeating timer tick carries out those
 * aimed at a widget of the active modal window, while message, file and print calls take theirs
 * when the module makes them. Both go strictly in script order, so a dialog that meets a step of
 * another kind fails the script. The first failure sets `failed_`, after which ticks close windows
 * and dialog calls return their cancelling or default answers. finish must be called after the run
 * to write the closing result.
 */
#include "entry/script_service.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QTimer>
#include <map>

namespace spr::forms {
namespace {

// The time limit is per step: `waiting_` restarts whenever a step is taken, so a long script may
// run far beyond 30 seconds in total.
constexpr int kStepTimeoutMs = 30000;
constexpr int kTickMs = 20;

// Each step with the number of words after it.
const std::map<QString, int>& grammar() {
    static const std::map<QString, int> g = {{"press", 1},  {"set", 2},  {"choose-row", 2},
                                             {"answer", 1}, {"file", 1}, {"print", 1}};
    return g;
}

// These steps have no widget to look for: their second word is an answer or a path, and they wait
// for the matching platform call.
bool isDialogStep(const ScriptStep& step) {
    const QString& w = step.words[0];
    return w == QLatin1String("answer") || w == QLatin1String("file") || w == QLatin1String("print");
}

// A visible, enabled widget by its object name in the window that takes input now.
QWidget* findTarget(const QString& name) {
    // Only the active modal window is searched, so widgets of the windows beneath it cannot be
    // reached. The window itself may also be named.
    QWidget* window = QApplication::activeModalWidget();
    if (window == nullptr) {
        return nullptr;
    }
    if (window->objectName() == name) {
        return window;
    }
    // Several widgets may share a name, for instance on different pages; hidden and disabled ones
    // are passed over.
    for (QWidget* w : window->findChildren<QWidget*>(name)) {
        if (w->isVisible() && w->isEnabled()) {
            return w;
        }
    }
    return nullptr;
}

// Typing as from the keyboard, one key event with its text per character, so that the window's
// own key handling sees what it would see.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus(Qt::OtherFocusReason);
    // With the old text selected, the first character typed replaces it. Empty text sends no
    // character, so a Delete key clears the box instead.
    edit->selectAll();
    if (text.isEmpty()) {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(edit, &del);
    }
    for (const QChar c : text) {
        // Qt's key codes for letters are those of the capitals: 'a' (97) is sent as 65, Qt::Key_A.
        // Characters beyond ASCII go as Key_unknown and reach the box through the event's text.
        const int key =
            c.unicode() < 128 ? static_cast<int>(c.toUpper().unicode()) : static_cast<int>(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &release);
    }
}

QString oneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1String(" / "));
}

} // namespace

// Stops at the first bad line and leaves the steps before it in the result, so callers must look
// at `error` before using `steps`.
ParsedScript parseRunScript(const QString& text) {
    ParsedScript parsed;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // Line numbers count from 1 and include blank and comment lines, so they match the file as
        // an editor shows it. splitCommand keeps words in double quotes together, so a value or
        // path may contain spaces.
        ScriptStep step{i + 1, QProcess::splitCommand(line)};
        const auto rule = grammar().find(step.words.value(0));
        if (rule == grammar().end()) {
            parsed.error = QStringLiteral("line %1: unknown step '%2'").arg(i + 1).arg(step.words.value(0));
            return parsed;
        }
        // The step's own name is not counted: "set NAME VALUE" has 3 words, and 3 - 1 = 2 matches
        // the grammar.
        if (step.words.size() - 1 != rule->second) {
            parsed.error = QStringLiteral("line %1: '%2' takes %3 words")
                               .arg(i + 1)
                               .arg(step.words[0])
                               .arg(rule->second);
            return parsed;
        }
        parsed.steps.push_back(std::move(step));
    }
    return parsed;
}

ScriptedRunService::ScriptedRunService(std::vector<ScriptStep> steps, const QString& logPath)
    : steps_(std::move(steps)), log_(logPath) {
    log_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    waiting_.start();
    // The tick needs a running event loop, so nothing happens until a window is run. With `this`
    // as the context, a pending tick is dropped when the service is destroyed.
    QTimer::singleShot(kTickMs, this, &ScriptedRunService::tick);
}

ScriptedRunService::~ScriptedRunService() = default;

// Null has two meanings that `refused` tells apart: false when no script is named and the normal
// service should be used, true when the script is unusable and the run must not start.
std::unique_ptr<ScriptedRunService> ScriptedRunService::fromEnvironment(bool& refused) {
    refused = false;
    const QString script = qEnvironmentVariable("SPR_TLV_SCRIPT");
    if (script.isEmpty()) {
        return nullptr;
    }
    QString logPath = qEnvironmentVariable("SPR_TLV_SCRIPT_LOG");
    if (logPath.isEmpty()) {
        logPath = script + QStringLiteral(".log");
    }
    QFile file(script);
    ParsedScript parsed;
    if (!file.open(QIODevice::ReadOnly)) {
        parsed.error = QStringLiteral("the script %1 cannot be read").arg(script);
    } else {
        parsed = parseRunScript(QString::fromUtf8(file.readAll()));
    }
    if (!parsed.error.isEmpty()) {
        // No service exists yet to own the log, so the parse or read error is written here
        // directly.
        QFile log(logPath);
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            log.write(QStringLiteral("FAILED %1\n").arg(parsed.error).toUtf8());
        }
        refused = true;
        return nullptr;
    }
    return std::make_unique<ScriptedRunService>(std::move(parsed.steps), logPath);
}

void ScriptedRunService::log(const QString& line) {
    log_.write((line + QLatin1Char('\n')).toUtf8());
    // Flushed line by line, so the log shows how far the script got even if the process ends
    // abruptly.
    log_.flush();
}

void ScriptedRunService::fail(const ScriptStep* step, const QString& why) {
    // Only the first failure is logged; those that follow while windows are being closed are
    // consequences of it.
    if (!failed_) {
        failed_ = true;
        // The step's words and the reason go in through one arg call, so a percent sign in the
        // script's text is not taken for a placeholder.
        log(step != nullptr ? QStringLiteral("FAILED line %1 (%2): %3")
                                  .arg(step->line)
                                  .arg(step->words.join(QLatin1Char(' ')), why)
                            : QStringLiteral("FAILED: %1").arg(why));
    }
}

void ScriptedRunService::finish() {
    // Steps left over when the run ends count as a failure, so "done" means that `next_` reached
    // the end of the script.
    if (!failed_ && next_ < steps_.size()) {
        fail(&steps_[next_], QStringLiteral("the run ended before this step"));
    }
    if (!failed_) {
        log(QStringLiteral("done"));
    }
}

void ScriptedRunService::tick() {
    if (failed_) {
        // Whatever is still open is closed, innermost first, until the call returns.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
        }
        QTimer::singleShot(kTickMs, this, &ScriptedRunService::tick);
        return;
    }
    if (next_ >= steps_.size()) {
        return;
    }
    // The reference stays valid through nested event loops because `steps_` does not change after
    // construction.
    const ScriptStep& step = steps_[next_];
    // A missing, hidden or disabled target is not an error yet: the step is tried again each tick
    // until the limit. A dialog step is only timed here; takeDialogStep is what moves past it.
    if (isDialogStep(step) || findTarget(step.words[1]) == nullptr) {
        if (waiting_.elapsed() > kStepTimeoutMs) {
            QWidget* window = QApplication::activeModalWidget();
            fail(&step,
                 window != nullptr
                     ? QStringLiteral("cannot be carried out in the window %1").arg(window->objectName())
                     : QStringLiteral("cannot be carried out: no window takes input"));
        }
        QTimer::singleShot(kTickMs, this, &ScriptedRunService::tick);
        return;
    }
    // Advanced before acting, because a click can run a nested window whose ticks come before
    // actOnWidget returns. They must find the next step, not repeat this one.
    ++next_;
    waiting_.restart();
    // The next step is due before this one runs: this one may open a window that waits for the
    // user, and the next step is that user.
    QTimer::singleShot(kTickMs, this, &ScriptedRunService::tick);
    if (!actOnWidget(step)) {
        QTimer::singleShot(kTickMs, this, &ScriptedRunService::tick);
    }
}

bool ScriptedRunService::actOnWidget(const ScriptStep& step) {
    QWidget* w = findTarget(step.words[1]);
    const QString& command = step.words[0];
    const QString value = step.words.value(2);
    // Put together before the action, since a click may close the window and leave another one, or
    // none, active.
    const QString where =
        QStringLiteral("%1 in %2").arg(step.words[1], QApplication::activeModalWidget()->objectName());
    if (command == QLatin1String("press")) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (button == nullptr) {
            fail(&step, QStringLiteral("%1 is no button").arg(where));
            return false;
        }
        // Logged before the click, which may not return until the windows it opens are closed;
        // otherwise their lines would come first.
        log(QStringLiteral("%1: pressed %2").arg(step.line).arg(where));
        button->click();
        return true;
    }
    if (command == QLatin1String("choose-row")) {
        auto* view = qobject_cast<QAbstractItemView*>(w);
        const int rows = view != nullptr && view->model() != nullptr ? view->model()->rowCount() : 0;
        bool numeric = false;
        // toInt gives 0 for a word that is no number, so `numeric` keeps such a word from choosing
        // row 0. With 5 rows "last" is row 4; with none it is -1 and is refused below.
        const int row = value == QLatin1String("last") ? rows - 1 : value.toInt(&numeric);
        if (view == nullptr || row < 0 || row >= rows || (value != QLatin1String("last") && !numeric)) {
            fail(&step, QStringLiteral("%1 has no row %2").arg(where, value));
            return false;
        }
        view->setCurrentIndex(view->model()->index(row, 0));
        log(QStringLiteral("%1: chose row %2 of %3").arg(step.line).arg(row).arg(where));
        return true;
    }
    // set
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Item text is tried before index: in a list of 10, 20, 30 the value 20 picks the second
        // item by its text, while 2 matches no text and picks the third by index. An editable list
        // gets unmatched text typed in and never tries an index.
        int index = combo->findText(value);
        if (index < 0 && combo->isEditable()) {
            typeInto(combo->lineEdit(), value);
            log(QStringLiteral("%1: typed «%2» into %3").arg(step.line).arg(value, where));
            return true;
        }
        bool numeric = false;
        if (index < 0) {
            index = value.toInt(&numeric);
        }
        if (index < 0 || index >= combo->count()) {
            fail(&step, QStringLiteral("the list %1 has no item «%2»").arg(where, value));
            return false;
        }
        combo->setCurrentIndex(index);
        // Qt emits these signals only for a user's choice, not for setCurrentIndex, so they are
        // sent by hand to run the handlers attached to them.
        emit combo->activated(index);
        emit combo->textActivated(combo->itemText(index));
        log(QStringLiteral("%1: chose «%2» in %3").arg(step.line).arg(combo->itemText(index), where));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        typeInto(edit, value);
        // The box's own text is logged beside the value, because a validator or key handler may
        // have refused some of the characters.
        log(QStringLiteral("%1: typed «%2» into %3, it shows «%4»")
                .arg(step.line)
                .arg(value, where, edit->text()));
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        spin->setValue(value.toInt());
        // The value is read back from the box, as Qt limits it to the box's range.
        log(QStringLiteral("%1: set %2 to %3").arg(step.line).arg(where).arg(spin->value()));
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
        dspin->setValue(value.toDouble());
        log(QStringLiteral("%1: set %2 to %3").arg(step.line).arg(where).arg(dspin->value()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button != nullptr && button->isCheckable()) {
        const bool on = value == QLatin1String("1");
        // Clicked only when the state differs, since a click toggles; using click rather than
        // setChecked also runs the clicked handlers.
        if (button->isChecked() != on) {
            button->click();
        }
        log(QStringLiteral("%1: %2 %3").arg(step.line).arg(on ? "checked" : "cleared", where));
    } else {
        fail(&step, QStringLiteral("%1 takes no value").arg(where));
        return false;
    }
    return true;
}

// Hands out the next step if it is of the wanted kind and moves past it. Null means the script has
// failed, now or earlier, and the caller must then answer without it. `what` describes the dialog
// for the log.
const ScriptStep* ScriptedRunService::takeDialogStep(const char* kind, const QString& what) {
    if (failed_) {
        return nullptr;
    }
    if (next_ >= steps_.size() || steps_[next_].words[0] != QLatin1String(kind)) {
        fail(next_ < steps_.size() ? &steps_[next_] : nullptr, QStringLiteral("came instead: %1").arg(what));
        return nullptr;
    }
    waiting_.restart();
    return &steps_[next_++];
}

MessageAnswer ScriptedRunService::message(QWidget* /*owner*/, const MessageRequest& request) {
    const QString what = QStringLiteral("message «%1» (%2)").arg(oneLine(request.text), request.caption);
    // Logged before a step is looked for, so a message that the script did not expect still
    // appears with its text.
    log(what);
    const ScriptStep* step = takeDialogStep("answer", what);
    const bool choice = request.buttons != MessageButtons::Ok;
    // The answer given when the script offers no usable one: No for a yes/no question, Ok where
    // that is the only button, Cancel for the rest.
    const MessageAnswer fallback = request.buttons == MessageButtons::YesNo ? MessageAnswer::No
                                   : choice                                 ? MessageAnswer::Cancel
                                                                            : MessageAnswer::Ok;
    if (step == nullptr) {
        return fallback;
    }
    static const std::map<QString, MessageAnswer> answers = {
        {"OK", MessageAnswer::Ok},        {"Yes", MessageAnswer::Yes}, {"Да", MessageAnswer::Yes},
        {"No", MessageAnswer::No},        {"Нет", MessageAnswer::No},  {"Cancel", MessageAnswer::Cancel},
        {"Отмена", MessageAnswer::Cancel}};
    const auto answer = answers.find(step->words[1]);
    // The word must name a button that the message has: Cancel on a yes/no message fails the step
    // and returns No. The last branch, for the remaining button set, takes Yes, No and Cancel.
    const bool allowed = answer != answers.end() &&
                         (request.buttons == MessageButtons::Ok ? answer->second == MessageAnswer::Ok
                          : request.buttons == MessageButtons::OkCancel
                              ? answer->second == MessageAnswer::Ok || answer->second == MessageAnswer::Cancel
                          : request.buttons == MessageButtons::YesNo
                              ? answer->second == MessageAnswer::Yes || answer->second == MessageAnswer::No
                              : answer->second != MessageAnswer::Ok);
    if (!allowed) {
        fail(step, QStringLiteral("the message has no button %1").arg(step->words[1]));
        return fallback;
    }
    log(QStringLiteral("%1: answered %2").arg(step->line).arg(step->words[1]));
    return answer->second;
}

std::optional<QString> ScriptedRunService::openFileName(QWidget* /*owner*/, const FileRequest& request) {
    const ScriptStep* step = takeDialogStep("file", QStringLiteral("file dialog «%1»").arg(request.caption));
    // A failed script looks to the module like a cancelled dialog, so it gets no file name.
    if (step == nullptr || step->words[1] == QLatin1String("cancel")) {
        return std::nullopt;
    }
    log(QStringLiteral("%1: opened %2").arg(step->line).arg(step->words[1]));
    return step->words[1];
}

std::optional<SavedFile> ScriptedRunService::saveFileName(QWidget* /*owner*/, const FileRequest& request) {
    const ScriptStep* step = takeDialogStep("file", QStringLiteral("file dialog «%1»").arg(request.caption));
    if (step == nullptr || step->words[1] == QLatin1String("cancel")) {
        return std::nullopt;
    }
    // The user picks the filter of the kind of file they name, as they would in the dialog.
    SavedFile saved{step->words[1], {}};
    // For "part.dxf" this gives "(*.dxf)", and a filter must end with exactly that, letter case
    // aside. One listing several patterns in its brackets does not match; if none matches, the
    // filter stays empty, and if several do, the last is kept.
    const QString suffix = QStringLiteral("(*.") + QFileInfo(saved.name).suffix() + QLatin1Char(')');
    for (const QString& filter : request.filter.split(QStringLiteral(";;"))) {
        if (filter.endsWith(suffix, Qt::CaseInsensitive)) {
            saved.filter = filter;
        }
    }
    log(QStringLiteral("%1: saved as %2").arg(step->line).arg(saved.name));
    return saved;
}

int ScriptedRunService::runModal(QDialog& dialog) {
    // Windows are run by the Qt service just as for a person; only the input comes from the
    // script.
    QtPlatformService qt;
    return qt.runModal(dialog);
}

bool ScriptedRunService::printDialog(QWidget* /*owner*/, QPrinter& printer) {
    const ScriptStep* step = takeDialogStep("print", QStringLiteral("print dialog"));
    if (step == nullptr || step->words[1] == QLatin1String("cancel")) {
        return false;
    }
    // Output is turned to a PDF file at the step's path, so a script run needs no printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(step->words[1]);
    log(QStringLiteral("%1: printed to %2").arg(step->line).arg(step->words[1]));
    return true;
}

void ScriptedRunService::showHelp(QWidget* /*owner*/, const HelpRequest& request, const HelpFile& /*file*/) {
    // Help takes no step and opens no window; the topic is only logged.
    log(QStringLiteral("help topic %1").arg(request.topic));
}

} // namespace spr::forms
