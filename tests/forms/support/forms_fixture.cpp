// The window-test fixture and the helpers that act as the user.
#include "forms_fixture.h"

#include "core/cp1251.h"
#include "forms/build_window.h"
#include "vapi2d5/standin.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QSettings>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace spr::forms::test {

// The process id keeps test processes running side by side apart, and the counter keeps apart the
// directories of one process. The first fixture of a process takes 0, 1 and 2 for its three
// directories.
ScratchDir::ScratchDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("spr_forms_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Process ids get reused, so a directory left by an earlier run that ended abruptly may have
    // this very name. It is cleared so that the test starts empty.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // A test may have taken the write permission from the directory, and then its entries could
    // not be deleted. The error_code overloads matter too, as an exception leaving a destructor
    // would end the whole test binary.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path runtimeDirectory() {
    return SPR_RUNTIME_DIR;
}

FormsTest::FormsTest() {
    namespace fs = std::filesystem;
    const fs::path from = runtimeDirectory();
    // A piece that was not built is skipped without a word. A dictionary is not among the pieces,
    // so a run has a spring.dic only after writeDictionary.
    for (const char* piece : {"Base", "Forms", "spring.hlp", "spring_en.hlp", "qtbase_ru.qm"}) {
        if (fs::exists(from / piece)) {
            fs::copy(from / piece, library.path() / piece, fs::copy_options::recursive);
        }
    }
    // Joining an empty name leaves the path with a trailing separator, so a file name can be
    // appended to the string directly.
    run.libraryDirectory = (library.path() / "").make_preferred().string();
    // The variable belongs to the process and outlives the test. Each new fixture overwrites it
    // with its own directory.
    qputenv("SPR_TLV_DATA_DIR", QByteArray::fromStdString(userData.path().string()));
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(settings.path().string()));
    }
#ifdef _WIN32
    // Windows keeps the native settings in the registry, which setPath does not move: each test
    // starts from none there too.
    QSettings(QString::fromLatin1(kSettingsOrganisation), QString::fromLatin1(kSettingsApplication)).clear();
#endif
    vapi2d5::resetHost();
    hostWindow.setObjectName(QStringLiteral("HostWindow"));
    hostWindow.resize(800, 600);
    // winId() creates the native window if there is none yet, so the host gets a real handle
    // without the window being shown.
    vapi2d5::setHostWindow(static_cast<std::uintptr_t>(hostWindow.winId()));
}

void FormsTest::TearDown() {
    platform.checkAllUsed();
}

// The script is queued before the run starts, because the run opens the window and returns only
// after it is closed. The failed assertion leaves only the lambda; runModal then reports the open
// window and rejects it.
void FormsTest::runMainWindow(const std::function<void(TFr_dial_win&)>& script) {
    platform.expectWindow(QStringLiteral("Fr_dial_win"), [&](QDialog& window) {
        auto* main = dynamic_cast<TFr_dial_win*>(&window);
        ASSERT_NE(main, nullptr);
        script(*main);
    });
    runDesignRun(run);
}

void FormsTest::writeDictionary(const std::vector<std::string>& lines) const {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += utf8ToCp1251(line);
        bytes += '\r';
    }
    // The stream is a temporary, closed at the end of the statement, so the file is complete when
    // the method returns. An earlier dictionary is replaced.
    std::ofstream(library.file("spring.dic"), std::ios::binary) << bytes;
}

void click(QWidget* control) {
    ASSERT_NE(control, nullptr);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

void click(QWidget* window, const char* name) {
    click(control(window, name));
}

void pressKey(QWidget* control, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    ASSERT_NE(control, nullptr);
    control->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(control, key, modifiers);
}

void typeText(QWidget* control, const QString& text) {
    ASSERT_NE(control, nullptr);
    for (const QChar c : text) {
        // QTest::keyClicks knows only Latin keys; a key event that carries the text works for all.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(control, &release);
    }
}

// Choosing through the open list makes the box emit the signals of a user's choice, which a plain
// setCurrentIndex on the box would not do in full. The text must match exactly, letter case
// included.
void chooseItem(QComboBox* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << "no item " << text.toStdString();
    box->showPopup();
    QAbstractItemView* view = box->view();
    // The view works with model indexes, so the row must be paired with the column the box
    // displays.
    view->setCurrentIndex(box->model()->index(index, box->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
    box->hidePopup();
}

} // namespace spr::forms::test
