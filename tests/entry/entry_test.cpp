// The module library loaded the way the host loads it.
#include "closer.h"
#include "process_output.h"
#include "vapi2d5/standin.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace spr::test {
namespace {

const std::string kLibrary = std::string(SPR_RUNTIME_DIR) + "/libSpr_Tlv.so";

// A scratch directory for the host's per-user files, so that no test touches the user's own.
class UserData {
public:
    // The variable is set in this process, so a host started through runCommand inherits it and a
    // module loaded here sees it too. Create the object before either one starts. The process id
    // in the name keeps parallel test runs apart.
    UserData() {
        path_ = std::filesystem::temp_directory_path() / ("spr_entry_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
        ::setenv("SPR_TLV_DATA_DIR", path_.c_str(), 1);
    }
    ~UserData() {
        // The overload with an error code does not throw, so a failed removal cannot end the
        // process from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::filesystem::path path_;
};

TEST(ModuleLibrary, ExportsOnlyTheEntry) {
    const CommandOutput nm = runCommand("nm -D --defined-only " + shellQuote(kLibrary));
    ASSERT_EQ(nm.status, 0) << nm.out;
    const std::string& symbols = nm.out;
    std::istringstream lines(symbols);
    std::string line;
    std::vector<std::string> exported;
    while (std::getline(lines, line)) {
        // The symbol name is the last word of each nm line: "0000 T name" gives "name". A line
        // without a space is kept whole, because npos + 1 wraps to 0.
        exported.push_back(line.substr(line.rfind(' ') + 1));
    }
    EXPECT_EQ(exported, std::vector<std::string>{"EXP_Plane_Spring"}) << symbols;
}

TEST(ModuleLibrary, HostWithoutQtGetsAFreshApplicationButTheSameStateEachCall) {
    UserData data;
    const CommandOutput host = runCommand(shellQuote(std::string(SPR_RUNTIME_DIR) + "/spr_entry_host") + " " +
                                          shellQuote(kLibrary) + " 2>/dev/null");
    ASSERT_EQ(host.status, 0) << host.out;
    const std::string& out = host.out;
    // The first call shows the record's diameter 63, the second gets an empty record and still
    // shows 63.00, and the third, outside edit mode, starts with an empty field and the detail
    // button off. Each "application=0" means that the module removed the application it had made.
    EXPECT_EQ(out, "window Fr_dial_win Memo4=63.00 detail=on\n"
                   "after application=0\n"
                   "window Fr_dial_win Memo4=63.00 detail=on\n"
                   "after application=0\n"
                   "window Fr_dial_win Memo4= detail=off\n"
                   "after application=0\n");
}

TEST(ModuleLibrary, AQtHostsApplicationRunsTheModuleWindow) {
    UserData data;
    void* library = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto* entry = reinterpret_cast<void (*)()>(dlsym(library, "EXP_Plane_Spring"));
    ASSERT_NE(entry, nullptr);

    QWidget host;
    host.setObjectName("HostWindow");
    vapi2d5::resetHost();
    // Asking for winId() makes Qt create the native window, which gives the module a real handle
    // to find its parent by.
    vapi2d5::setHostWindow(static_cast<std::uintptr_t>(host.winId()));
    QCoreApplication* application = QCoreApplication::instance();
    std::vector<std::string> seen;
    QWidget* parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    // The closer must be queued before entry(), which does not return until the modal window is
    // closed. Parent and modality are read in the callback, while the window still exists.
    QTimer::singleShot(0, [&] {
        closeModuleWindow([&](QWidget& w) {
            seen.push_back(describeWindow(w));
            parent = w.parentWidget();
            modality = w.windowModality();
        });
    });
    entry();
    // The same pointer before and after shows that the module used the host's application and
    // neither replaced nor deleted it.
    EXPECT_EQ(QCoreApplication::instance(), application);
    EXPECT_EQ(seen, std::vector<std::string>{"window Fr_dial_win Memo4= detail=off"});
    EXPECT_EQ(parent, &host);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    // The host heard the entry's questions.
    const auto calls = vapi2d5::recordedCalls();
    // The size is asserted first so that the two index accesses below stay in range.
    ASSERT_GE(calls.size(), 2U);
    EXPECT_EQ(calls[0].name, "GetHWindow");
    EXPECT_EQ(calls[1].name, "EditMacroMode");
    dlclose(library);
}

} // namespace
} // namespace spr::test

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the application is constructed, so the default has to be
    // set before that; a value given from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The Qt host's application; the test without one runs in a process of its own.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
