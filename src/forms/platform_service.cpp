// The module's message box on any platform service, and the Qt service itself.
#include "forms/platform_service.h"

#include "core/paths.h"
#include "forms/help.h"
#include "forms/run_context.h"
#include "forms/translator.h"
#include "report/state_file.h"

#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>

namespace spr::forms {

// Carries the windows' messages, file choices, modal runs and help requests to Qt. Module texts
// enter through showMessage or showFailure, are translated there and go on to
// showTranslatedMessage, which builds the request, passes it to run.platform and records the
// answer in run.lastAnswer. QtPlatformService stands at the end of that path and turns Qt's
// results back into the module's own types. The save dialog uses filterSuffix to keep its default
// suffix in step with the chosen filter.
QString filterSuffix(const QString& filter) {
    const qsizetype open = filter.lastIndexOf(QLatin1String("(*."));
    // Without a "(*." group open is -1 and this search starts at the last character; whatever it
    // finds, the test below rejects the filter.
    const qsizetype close = filter.indexOf(QLatin1Char(')'), open);
    if (open < 0 || close < 0) {
        return {};
    }
    // For "PDF (*.pdf)" open is 4 and close is 10, so three characters from position 7 are taken:
    // "pdf".
    const QString suffix = filter.mid(open + 3, close - open - 3);
    // A space means several patterns and an asterisk means a pattern such as "*.*"; neither can
    // serve as a suffix to append.
    return suffix.contains(QLatin1Char(' ')) || suffix.contains(QLatin1Char('*')) ? QString() : suffix;
}

// A folder set in the run wins over the module's own folder.
std::string libraryDirectory(const RunContext& run) {
    return run.libraryDirectory.empty() ? moduleDirectory() : run.libraryDirectory;
}

// Walks the list from its end, so the last entry whose window still exists becomes the parent.
// Entries whose window is gone read as null and are skipped.
QWidget* activeWindow(const RunContext& run) {
    for (auto it = run.openWindows.rbegin(); it != run.openWindows.rend(); ++it) {
        if (!it->isNull()) {
            return it->data();
        }
    }
    return run.owner;
}

// The text must be ready to show: only the caption and the button labels are looked up here.
MessageAnswer showTranslatedMessage(RunContext& run, std::string_view text, MessageIcon icon,
                                    MessageButtons buttons, std::string_view caption) {
    const LoadedData& data = run.loaded;
    const MessageButtonTexts texts{toQt(data.translate("OK")), toQt(data.translate("Отмена")),
                                   toQt(data.translate("Да")), toQt(data.translate("Нет"))};
    const MessageRequest request{toQt(data.translate(caption)), toQt(text), icon, buttons, texts};
    const MessageAnswer answer = run.platform.message(activeWindow(run), request);
    // Stored for each box, also when the caller drops the result: after showFailure with the Qt
    // service lastAnswer is 1, the value of Ok.
    run.lastAnswer = static_cast<std::int16_t>(answer);
    return answer;
}

// Both conditions count: a file that was not found, or one that failed to read, leaves the
// previous answer standing.
void noteStateFileRead(RunContext& run, const StateFileLoad& load) {
    if (load.found && load.result.ok()) {
        run.lastAnswer = static_cast<std::int16_t>(MessageAnswer::Yes);
    }
}

MessageAnswer showMessage(RunContext& run, std::string_view text, MessageIcon icon, MessageButtons buttons,
                          std::string_view caption) {
    return showTranslatedMessage(run, run.loaded.translate(text), icon, buttons, caption);
}

// The headline is looked up by itself before the cause is joined to it, since the joined text
// would not match a dictionary entry.
void showFailure(RunContext& run, std::string_view headline, std::string_view cause) {
    showTranslatedMessage(run, run.loaded.translate(headline) + "\r\n" + std::string(cause),
                          MessageIcon::Stop);
}

// The answer is found through two parallel lists: made[i] is the Qt button for buttons[i], so both
// must keep the same order.
MessageAnswer QtPlatformService::message(QWidget* owner, const MessageRequest& request) {
    QMessageBox box(owner);
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    switch (request.icon) {
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Stop:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    // The buttons speak the module's language, as its windows do.
    struct Button {
        QMessageBox::ButtonRole role;
        QString text;
        MessageAnswer answer;
    };
    const MessageButtonTexts& t = request.buttonTexts;
    std::vector<Button> buttons;
    switch (request.buttons) {
    case MessageButtons::Ok:
        buttons = {{QMessageBox::AcceptRole, t.ok, MessageAnswer::Ok}};
        break;
    case MessageButtons::OkCancel:
        buttons = {{QMessageBox::AcceptRole, t.ok, MessageAnswer::Ok},
                   {QMessageBox::RejectRole, t.cancel, MessageAnswer::Cancel}};
        break;
    case MessageButtons::YesNo:
        buttons = {{QMessageBox::YesRole, t.yes, MessageAnswer::Yes},
                   {QMessageBox::NoRole, t.no, MessageAnswer::No}};
        break;
    case MessageButtons::YesNoCancel:
        buttons = {{QMessageBox::YesRole, t.yes, MessageAnswer::Yes},
                   {QMessageBox::NoRole, t.no, MessageAnswer::No},
                   {QMessageBox::RejectRole, t.cancel, MessageAnswer::Cancel}};
        break;
    }
    std::vector<QPushButton*> made;
    for (const Button& b : buttons) {
        made.push_back(box.addButton(b.text, b.role));
    }
    // front() needs a non-empty list, which each case above provides; a new button set must do so
    // too. The first button becomes the one Enter presses.
    box.setDefaultButton(made.front());
    // With buttons of its own the box returns an opaque value from exec(), so the answer is taken
    // from clickedButton() below.
    box.exec();
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (box.clickedButton() == made[i]) {
            return buttons[i].answer;
        }
    }
    // Closed by Esc or the close box: the last button's answer, as Cancel or No.
    return buttons.size() == 1 ? MessageAnswer::Ok : buttons.back().answer;
}

std::optional<QString> QtPlatformService::openFileName(QWidget* owner, const FileRequest& request) {
    const QString name =
        QFileDialog::getOpenFileName(owner, request.caption, request.directory, request.filter);
    // Qt reports a cancelled dialog as an empty name.
    if (name.isEmpty()) {
        return std::nullopt;
    }
    return name;
}

std::optional<SavedFile> QtPlatformService::saveFileName(QWidget* owner, const FileRequest& request) {
    QFileDialog dialog(owner, request.caption, request.directory, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // filterSelected comes only when the user changes the filter, so the starting suffix is set
    // here.
    dialog.setDefaultSuffix(request.defaultSuffix);
    // A name typed without an extension gets the one of the filter chosen, not always the first's.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &request](const QString& filter) {
                         const QString suffix = filterSuffix(filter);
                         // "RTF (*.rtf)" sets "rtf"; a filter without a single suffix falls back
                         // on the request's own.
                         dialog.setDefaultSuffix(suffix.isEmpty() ? request.defaultSuffix : suffix);
                     });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return SavedFile{dialog.selectedFiles().front(), dialog.selectedNameFilter()};
}

int QtPlatformService::runModal(QDialog& dialog) {
    // A loop of its own instead of QDialog::exec, which ends when the window is hidden: a window
    // may step aside (hidden, then shown again) while the host places the spring, and its run goes
    // on until it is accepted, rejected or destroyed.
    QPointer<QDialog> window(&dialog);
    QEventLoop loop;
    bool finished = false;
    // The local loop is the context of both connections, so they end with this call and the
    // captured references are not used after it. The finished flag covers a dialog that closes
    // during show(): quitting a loop that is not yet running has no effect.
    QObject::connect(&dialog, &QDialog::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // Deleting the dialog need not emit finished, and without this connection the loop would go on
    // waiting.
    QObject::connect(&dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    // A dialog run a second time still holds its last result. The reset comes before show(), so it
    // cannot overwrite a result set while showing.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (!finished && window != nullptr) {
        loop.exec(QEventLoop::DialogExec);
    }
    // The dialog may be gone by now, so it is read only while the guarded pointer is still set.
    return window != nullptr ? dialog.result() : QDialog::Rejected;
}

bool QtPlatformService::printDialog(QWidget* owner, QPrinter& printer) {
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

void QtPlatformService::showHelp(QWidget* owner, const HelpRequest& request, const HelpFile& file) {
    // One viewer per window; it is a child of the window that asked so that the modal window does
    // not block it, and it goes with that window.
    HelpViewer* viewer =
        owner != nullptr ? owner->findChild<HelpViewer*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (viewer == nullptr) {
        // Closing deletes the viewer, so a later request finds no child and makes a new one; an
        // open viewer is reused.
        viewer = new HelpViewer(owner);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
    }
    viewer->setFile(file, request.viewerTitle, request.seeAlsoTitle);
    viewer->openTopic(request.topic);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

} // namespace spr::forms
