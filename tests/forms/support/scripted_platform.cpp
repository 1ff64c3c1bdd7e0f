// The scripted platform service: queues of answers, a record of everything asked, and a failure for
// whatever nobody expected.
#include "scripted_platform.h"

#include <QDialog>
#include <QPrinter>
#include <gtest/gtest.h>

namespace spr::forms::test {
namespace {

QString ownerName(QWidget* owner) {
    return owner != nullptr ? owner->objectName() : QString();
}

// Gives the answer that commits to the least, so that the code under test can go on and return
// after the failure is recorded. YesNoCancel, for example, gets Cancel and not No.
MessageAnswer unexpectedAnswer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    }
    return MessageAnswer::Ok;
}

} // namespace

void ScriptedPlatform::expectMessage(const QString& text, MessageAnswer answer) {
    expectedMessages_.push_back({text, false, answer});
}

void ScriptedPlatform::expectMessageContaining(const QString& part, MessageAnswer answer) {
    expectedMessages_.push_back({part, true, answer});
}

// Windows are matched strictly in the order queued. A script may queue further windows while it
// runs, since its own entry has left the queue by then.
void ScriptedPlatform::expectWindow(const QString& name, WindowScript script) {
    expectedWindows_.push_back({name, std::move(script)});
}

void ScriptedPlatform::expectOpenFile(std::optional<QString> answer) {
    // An empty optional becomes a cancelled entry with an empty name, so nullopt is stored as
    // {false, true, "", ""}. The flag keeps Cancel distinct from an empty file name.
    expectedFiles_.push_back({false, !answer.has_value(), answer.value_or(QString()), QString()});
}

void ScriptedPlatform::expectSaveFile(std::optional<QString> answer, QString filter) {
    expectedFiles_.push_back({true, !answer.has_value(), answer.value_or(QString()), std::move(filter)});
}

void ScriptedPlatform::expectPrintDialog(std::optional<QString> answer) {
    expectedPrints_.push_back(std::move(answer));
}

// Reports what is left in the four queues, then empties them, so a second call does not report the
// same expectations again.
void ScriptedPlatform::checkAllUsed() {
    for (const ExpectedMessage& m : expectedMessages_) {
        ADD_FAILURE() << "expected message never shown: " << m.text.toStdString();
    }
    for (const ExpectedWindow& w : expectedWindows_) {
        ADD_FAILURE() << "expected window never opened: " << w.name.toStdString();
    }
    for (const ExpectedFile& f : expectedFiles_) {
        ADD_FAILURE() << "expected " << (f.save ? "save" : "open") << " dialog never shown";
    }
    if (!expectedPrints_.empty()) {
        ADD_FAILURE() << expectedPrints_.size() << " expected print dialog(s) never shown";
    }
    expectedMessages_.clear();
    expectedWindows_.clear();
    expectedFiles_.clear();
    expectedPrints_.clear();
}

MessageAnswer ScriptedPlatform::message(QWidget* owner, const MessageRequest& request) {
    // The record is made before any matching, so messages() also holds the ones that failed the
    // test.
    messages_.push_back({ownerName(owner), request.caption, request.text, request.icon, request.buttons});
    if (expectedMessages_.empty()) {
        ADD_FAILURE() << "unexpected message: " << request.text.toStdString();
        return unexpectedAnswer(request.buttons);
    }
    // Taken as a copy, because pop_front destroys the front element. The entry is used up even
    // when the text differs, so one wrong message does not shift all the later ones.
    const ExpectedMessage expected = expectedMessages_.front();
    expectedMessages_.pop_front();
    const bool matches =
        expected.containing ? request.text.contains(expected.text) : request.text == expected.text;
    if (!matches) {
        ADD_FAILURE() << "message shown: " << request.text.toStdString()
                      << "\nmessage expected: " << expected.text.toStdString();
        return unexpectedAnswer(request.buttons);
    }
    return expected.answer;
}

// Open and save dialogs share one queue, so their order relative to each other is checked as well.
// A dialog of the wrong kind leaves the entry in place, and checkAllUsed then reports it a second
// time as never shown.
std::optional<ScriptedPlatform::ExpectedFile> ScriptedPlatform::file(bool save, const FileRequest& request) {
    fileDialogs_.push_back({save, request});
    if (expectedFiles_.empty() || expectedFiles_.front().save != save) {
        ADD_FAILURE() << "unexpected " << (save ? "save" : "open")
                      << " dialog: " << request.caption.toStdString();
        return std::nullopt;
    }
    const ExpectedFile expected = expectedFiles_.front();
    expectedFiles_.pop_front();
    // The caller gets nullopt both for a scripted Cancel and for an unexpected dialog; only the
    // latter records a failure.
    if (expected.cancelled) {
        return std::nullopt;
    }
    return expected;
}

std::optional<QString> ScriptedPlatform::openFileName(QWidget*, const FileRequest& request) {
    const auto chosen = file(false, request);
    return chosen ? std::optional<QString>(chosen->answer) : std::nullopt;
}

std::optional<SavedFile> ScriptedPlatform::saveFileName(QWidget*, const FileRequest& request) {
    const auto chosen = file(true, request);
    if (!chosen) {
        return std::nullopt;
    }
    // The request lists its filters in one string joined by ";;", and the expected one must equal
    // a whole entry. A filter not on offer fails the test, but the choice is still returned so
    // that the run continues.
    if (!chosen->filter.isEmpty() && !request.filter.split(QStringLiteral(";;")).contains(chosen->filter)) {
        ADD_FAILURE() << "the save dialog offers no filter " << chosen->filter.toStdString();
    }
    return SavedFile{chosen->answer, chosen->filter};
}

// Stands in for a modal loop: the script runs synchronously between show() and the return, and the
// result is whatever the script's clicks left in the dialog. An unexpected window is never shown
// and counts as rejected; its name is recorded all the same.
int ScriptedPlatform::runModal(QDialog& dialog) {
    windows_.push_back(dialog.objectName());
    if (expectedWindows_.empty() || expectedWindows_.front().name != dialog.objectName()) {
        ADD_FAILURE() << "unexpected window: " << dialog.objectName().toStdString();
        return QDialog::Rejected;
    }
    // The script is moved out and its entry removed before it runs. Otherwise a window opened from
    // within the script would be compared with its parent's entry, still at the front.
    const WindowScript script = std::move(expectedWindows_.front().script);
    expectedWindows_.pop_front();
    // Clears the result of an earlier run of the same dialog, which show() alone would keep.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    dialog.activateWindow();
    script(dialog);
    // Also reached when an assertion ended the script early. Rejecting the window lets the code
    // that opened it carry on instead of leaving it on screen for the rest of the test.
    if (dialog.isVisible()) {
        ADD_FAILURE() << "window left open by its script: " << dialog.objectName().toStdString();
        dialog.reject();
    }
    return dialog.result();
}

bool ScriptedPlatform::printDialog(QWidget*, QPrinter& printer) {
    ++printDialogs_;
    if (expectedPrints_.empty()) {
        ADD_FAILURE() << "unexpected print dialog";
        return false;
    }
    const std::optional<QString> answer = std::move(expectedPrints_.front());
    expectedPrints_.pop_front();
    if (!answer) {
        return false;
    }
    // The format is set explicitly so that the output is a PDF even when the file name has another
    // suffix.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*answer);
    return true;
}

// Help has no queue of expectations: the call is only recorded, and a test checks it through
// helpShown().
void ScriptedPlatform::showHelp(QWidget* owner, const HelpRequest& request, const HelpFile&) {
    help_.push_back({ownerName(owner), request.file, request.topic});
}

} // namespace spr::forms::test
