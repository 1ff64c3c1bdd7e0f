// A design run worked from a script instead of a person, on any system: the platform service the
// export takes when SPR_TLV_SCRIPT names a script file. Each line is one step; the steps act on the
// window that takes input at that moment, through its widgets, and answer the module's messages,
// file dialogs and print dialogs in turn:
//
//   press NAME            clicks the button NAME
//   set NAME VALUE        chooses VALUE in a list (by text, else by index), types it into a box,
//                         sets a number box, or checks (1) or clears (0) a check or radio button
//   choose-row NAME N     makes row N (from 0, or "last") of the table NAME current
//   answer BUTTON         the next message: OK, Yes (Да), No (Нет) or Cancel (Отмена)
//   file PATH|cancel      the next file dialog (a save dialog's filter is the one of PATH's suffix)
//   print PATH|cancel     the next print dialog (PATH: the printer's PDF file)
//
// What happened goes to the log file (SPR_TLV_SCRIPT_LOG, else the script's name with ".log"): one
// line a step and a message, then "done" or "FAILED line N: why". A step that cannot be carried out
// within 30 seconds fails the script, and every window still open is closed so that the call returns.
#pragma once

#include "forms/platform_service.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace spr::forms {

struct ScriptStep {
    int line = 0;
    QStringList words;
};

// The script's steps, or the reason it cannot be run (an unknown step, a step with too few words).
struct ParsedScript {
    std::vector<ScriptStep> steps;
    QString error;
};
ParsedScript parseRunScript(const QString& text);

class ScriptedRunService final : public QObject, public PlatformService {
public:
    ScriptedRunService(std::vector<ScriptStep> steps, const QString& logPath);
    ~ScriptedRunService() override;

    // The script's service when SPR_TLV_SCRIPT names one; a script that cannot be read or parsed is
    // logged as failed and no run starts (nullptr, with `refused` set).
    static std::unique_ptr<ScriptedRunService> fromEnvironment(bool& refused);

    MessageAnswer message(QWidget* owner, const MessageRequest& request) override;
    std::optional<QString> openFileName(QWidget* owner, const FileRequest& request) override;
    std::optional<SavedFile> saveFileName(QWidget* owner, const FileRequest& request) override;
    int runModal(QDialog& dialog) override;
    bool printDialog(QWidget* owner, QPrinter& printer) override;
    void showHelp(QWidget* owner, const HelpRequest& request, const HelpFile& file) override;

    // Writes "done" (every step carried out) or leaves the failure as the last line.
    void finish();

private:
    void tick();
    // A step for a dialog of the platform (message, file, print), taken when that dialog comes.
    const ScriptStep* takeDialogStep(const char* kind, const QString& what);
    bool actOnWidget(const ScriptStep& step);
    void fail(const ScriptStep* step, const QString& why);
    void log(const QString& line);

    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    QFile log_;
    QElapsedTimer waiting_;
    bool failed_ = false;
};

} // namespace spr::forms
