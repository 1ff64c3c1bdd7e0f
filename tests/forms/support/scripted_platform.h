// The platform service of window tests: it records every message, file dialog, window and help
// topic, answers from queues the test fills, and fails the test on anything nobody expected.
//
//   platform.expectMessage("Файл (book1_3.xls) используется другим приложением!\n...");  // OK
//   platform.expectMessage("Создать новый документ?", MessageAnswer::No);
//   platform.expectWindow("fr_scale", [](QDialog& w) { click(&w, "Bt_ok"); });
//   platform.expectOpenFile(QString("/tmp/a.tlv"));      // or std::nullopt for Cancel
// A window script works the window as a user does (forms_fixture.h has the helpers) and must
// close it; a window left open fails the test. Everything still queued at the end fails it too
// (checkAllUsed, called by the fixture).
#pragma once

#include "forms/platform_service.h"

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace spr::forms::test {

class ScriptedPlatform final : public PlatformService {
public:
    struct Message {
        QString owner; // object name of the window it belongs to
        QString caption;
        QString text;
        MessageIcon icon = MessageIcon::None;
        MessageButtons buttons = MessageButtons::Ok;
    };
    struct FileDialog {
        bool save = false;
        FileRequest request;
    };
    struct HelpShown {
        QString owner;
        QString file;
        QString topic;
    };
    using WindowScript = std::function<void(QDialog&)>;

    // The next message must show exactly `text` (lines joined by "\n"); it is answered `answer`.
    void expectMessage(const QString& text, MessageAnswer answer = MessageAnswer::Ok);
    // The next message must hold `part` somewhere in its text.
    void expectMessageContaining(const QString& part, MessageAnswer answer = MessageAnswer::Ok);
    // The next window run modally must have the object name `name`; `script` works it.
    void expectWindow(const QString& name, WindowScript script);
    void expectOpenFile(std::optional<QString> answer);
    // The next save dialog chooses `answer` (nothing: Cancel) under the filter `filter` (empty:
    // none said).
    void expectSaveFile(std::optional<QString> answer, QString filter = {});
    // The next print dialog prints into the PDF file `answer` (a printer whose paper is a file), or
    // is cancelled for std::nullopt.
    void expectPrintDialog(std::optional<QString> answer);

    const std::vector<Message>& messages() const { return messages_; }
    const std::vector<FileDialog>& fileDialogs() const { return fileDialogs_; }
    const std::vector<HelpShown>& helpShown() const { return help_; }
    const std::vector<QString>& windowsRun() const { return windows_; }
    int printDialogsShown() const { return printDialogs_; }

    // Fails the test for every expectation not used up.
    void checkAllUsed();

    MessageAnswer message(QWidget* owner, const MessageRequest& request) override;
    std::optional<QString> openFileName(QWidget* owner, const FileRequest& request) override;
    std::optional<SavedFile> saveFileName(QWidget* owner, const FileRequest& request) override;
    int runModal(QDialog& dialog) override;
    bool printDialog(QWidget* owner, QPrinter& printer) override;
    void showHelp(QWidget* owner, const HelpRequest& request, const HelpFile& file) override;

private:
    struct ExpectedMessage {
        QString text;
        bool containing = false;
        MessageAnswer answer = MessageAnswer::Ok;
    };
    struct ExpectedWindow {
        QString name;
        WindowScript script;
    };
    struct ExpectedFile {
        bool save = false;
        bool cancelled = false;
        QString answer;
        QString filter;
    };
    std::optional<ExpectedFile> file(bool save, const FileRequest& request);

    std::deque<ExpectedMessage> expectedMessages_;
    std::deque<ExpectedWindow> expectedWindows_;
    std::deque<ExpectedFile> expectedFiles_;
    std::deque<std::optional<QString>> expectedPrints_;
    int printDialogs_ = 0;
    std::vector<Message> messages_;
    std::vector<FileDialog> fileDialogs_;
    std::vector<HelpShown> help_;
    std::vector<QString> windows_;
};

} // namespace spr::forms::test
