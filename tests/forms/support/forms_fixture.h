// The fixture of window tests: a zeroed design state, the scripted platform service, the stand-in
// 2D host with a host window of its own, and the module's files copied into a fresh directory.
//
// How a test drives a window:
//   TEST_F(FormsTest, Something) {
//       platform.expectMessage("...");                       // what the window will say
//       runMainWindow([&](TFr_dial_win& w) {                 // the entry runs the main window;
//           click(&w, "Bt_Design_calculation");              // the script works it as a user
//           pressKey(control(&w, "bt_help"), Qt::Key_F1);
//           click(&w, "bt_cancel");                          // and closes it
//       });
//       EXPECT_EQ(design.paramBlock.calcKind, 1);            // then the state, the messages,
//   }                                                        // the host's calls are checked
// A window opened from another is answered the same way, before the click that opens it:
//   platform.expectWindow("Fr_proj_sch", [&](QDialog& d) { typeText(control(&d, "..."), "40"); ... });
// Everything runs synchronously: a click that opens a modal window returns when its script has
// closed it.
#pragma once

#include "entry/design_run.h"
#include "forms/main_window.h"
#include "scripted_platform.h"

#include <QWidget>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

class QComboBox;

namespace spr::forms::test {

// A directory removed at the end of the test.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // With the platform's separators throughout, as the module writes the names it shows.
    std::string file(const std::string& relative) const {
        return (path_ / relative).make_preferred().string();
    }

private:
    std::filesystem::path path_;
};

// The built module's directory, where data/ lies beside the library.
std::filesystem::path runtimeDirectory();

class FormsTest : public ::testing::Test {
protected:
    FormsTest();
    void TearDown() override;

    // Runs a whole design run through the entry; `script` works the main window.
    void runMainWindow(const std::function<void(TFr_dial_win&)>& script);

    // The library directory of the run (a copy of the module's files).
    std::string libraryFile(const std::string& relative) const { return library.file(relative); }
    // A dictionary in the library directory, from UTF-8 lines "key"="value" (written in code page
    // 1251 with CR line ends, as the module reads it).
    void writeDictionary(const std::vector<std::string>& lines) const;

    ScratchDir library;
    ScratchDir userData; // the host's per-user directory (state file)
    ScratchDir settings; // where the windows keep what they keep between openings (QSettings)
    SpringDesign design;
    ScriptedPlatform platform;
    RunContext run{design, platform};
    QWidget hostWindow; // the stand-in host's main window, owner of the module's windows
};

// A control of a window by its object name; fails the test when it is missing.
template <class W = QWidget> W* control(QWidget* window, const char* name) {
    W* w = window->findChild<W*>(QString::fromLatin1(name));
    if (w == nullptr) {
        ADD_FAILURE() << "no control " << name << " in " << window->objectName().toStdString();
    }
    return w;
}

// A left click in the middle of a control, as a user gives it: nothing happens on a disabled or
// hidden one.
void click(QWidget* control);
void click(QWidget* window, const char* name);
// A key pressed while the control has the focus.
void pressKey(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types the text key by key (Cyrillic too) into the control.
void typeText(QWidget* control, const QString& text);
// Opens the combo box's list and chooses the item with this text.
void chooseItem(QComboBox* box, const QString& text);

} // namespace spr::forms::test
