// The platform service of the windows: message boxes, file dialogs, running a window modally and
// the help viewer. Every window reaches the platform only through it, so that a test can put a
// scripted service in its place (tests/forms/support/scripted_platform.h).
//
// How a window uses it: the window holds the RunContext it was created with and calls
//   showMessage(run, "text", MessageIcon::Warning);            // translated, caption "ТЕЛВОРА",
//                                                              // answer stored in lastAnswer
//   run.platform.runModal(dialog);                              // a child window, modal
//   run.platform.openFileName({...}) / saveFileName({...});     // file dialogs
//   run.platform.printDialog(owner, printer);                   // the print dialog
//   showHelpTopic(run, "Hlp_...");                              // forms/help.h
// and never QMessageBox, QFileDialog or QDialog::exec directly.
// How a test drives a window: it queues the messages it expects with their answers and the windows
// it expects with a function that works them (typing, pressing); an unexpected message or window
// fails the test. See tests/forms/support/forms_fixture.h.
#pragma once

#include "core/message_icon.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QDialog;
class QPrinter;
class QWidget;

namespace spr {
struct HelpFile;
struct StateFileLoad;
} // namespace spr

namespace spr::forms {

struct RunContext;

// Result codes of a message box as the module stores them in lastAnswer (6 = Yes).
enum class MessageAnswer : std::int16_t { Ok = 1, Cancel = 2, Yes = 6, No = 7 };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

// The texts of a message box's buttons, as shown (through the interface dictionary).
struct MessageButtonTexts {
    QString ok = QStringLiteral("OK");
    QString cancel = QStringLiteral("Отмена");
    QString yes = QStringLiteral("Да");
    QString no = QStringLiteral("Нет");
};

struct MessageRequest {
    QString caption;
    QString text; // as shown: translated, lines joined by "\n"
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    MessageButtonTexts buttonTexts = {};
};

struct FileRequest {
    QString caption;
    QString directory;
    QString filter; // Qt form: "Исходные данные (*.tlv)", several joined by ";;"
    QString defaultSuffix;
};

// The file a save dialog chose and the filter the user chose it under (empty when not known).
struct SavedFile {
    QString name;
    QString filter;
};

// What the help viewer is asked to show: the whole file (for its links) and the topic to open.
struct HelpRequest {
    QString file;
    QString topic;
    QString viewerTitle;  // translated "Справка"
    QString seeAlsoTitle; // translated "См. также:"
};

class PlatformService {
public:
    virtual ~PlatformService() = default;

    // Shows a message box owned by `owner` and returns the button pressed.
    virtual MessageAnswer message(QWidget* owner, const MessageRequest& request) = 0;
    // The chosen file name, nothing when cancelled.
    virtual std::optional<QString> openFileName(QWidget* owner, const FileRequest& request) = 0;
    virtual std::optional<SavedFile> saveFileName(QWidget* owner, const FileRequest& request) = 0;
    // Runs the dialog modally (its owner is its parent widget) and returns its result code.
    virtual int runModal(QDialog& dialog) = 0;
    // The print dialog on `printer`: true when the user chose to print (the printer is then set up
    // as chosen), false when cancelled.
    virtual bool printDialog(QWidget* owner, QPrinter& printer) = 0;
    // Opens a topic of a help file that has been read; `owner` is the window that asked.
    virtual void showHelp(QWidget* owner, const HelpRequest& request, const HelpFile& file) = 0;
};

// The one extension of a filter in Qt form ("PDF (*.pdf)" gives "pdf"); empty for a filter of
// several or of none.
QString filterSuffix(const QString& filter);

// The module's message caption: the program's name as the calculation windows' titles write it. It
// goes through the translator as every other text does.
inline constexpr std::string_view kMessageCaption = "ТЕЛВОРА";

// A state file read in full counts as answered "Yes", as accepting the spring it holds once was.
void noteStateFileRead(RunContext& run, const StateFileLoad& load);

// The message box of the module: `text` (module text, lines joined by CR LF) and `caption` go through
// the translator, the answer is stored in the run's lastAnswer and returned.
MessageAnswer showMessage(RunContext& run, std::string_view text, MessageIcon icon,
                          MessageButtons buttons = MessageButtons::Ok,
                          std::string_view caption = kMessageCaption);
// The same for a text the engine has already translated (its messages come ready to show).
MessageAnswer showTranslatedMessage(RunContext& run, std::string_view text, MessageIcon icon,
                                    MessageButtons buttons = MessageButtons::Ok,
                                    std::string_view caption = kMessageCaption);

// A failure the user is told of with the Stop icon: the module's `headline` (translated) over the
// engine's `cause` (ready to show) on the next line.
void showFailure(RunContext& run, std::string_view headline, std::string_view cause);

// The Qt implementation: QMessageBox, QFileDialog, QDialog::exec and the help viewer window.
class QtPlatformService final : public PlatformService {
public:
    MessageAnswer message(QWidget* owner, const MessageRequest& request) override;
    std::optional<QString> openFileName(QWidget* owner, const FileRequest& request) override;
    std::optional<SavedFile> saveFileName(QWidget* owner, const FileRequest& request) override;
    int runModal(QDialog& dialog) override;
    bool printDialog(QWidget* owner, QPrinter& printer) override;
    void showHelp(QWidget* owner, const HelpRequest& request, const HelpFile& file) override;
};

} // namespace spr::forms
