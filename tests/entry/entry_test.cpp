// The module library loaded the way the host loads it.
#include "closer.h"
#include "vapi2d5/standin.h"

#include <array>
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

std::string capture(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), pipe) != nullptr) {
        out += buf.data();
    }
    status = ::pclose(pipe);
    return out;
}

// A scratch directory for the host's per-user files, so that no test touches the user's own.
class UserData {
public:
    UserData() {
        path_ = std::filesystem::temp_directory_path() / ("spr_entry_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
        ::setenv("SPR_TLV_DATA_DIR", path_.c_str(), 1);
    }
    ~UserData() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::filesystem::path path_;
};

TEST(ModuleLibrary, ExportsOnlyTheEntry) {
    int status = 0;
    const std::string symbols = capture("nm -D --defined-only '" + kLibrary + "'", status);
    ASSERT_EQ(status, 0) << symbols;
    std::istringstream lines(symbols);
    std::string line;
    std::vector<std::string> exported;
    while (std::getline(lines, line)) {
        exported.push_back(line.substr(line.rfind(' ') + 1));
    }
    EXPECT_EQ(exported, std::vector<std::string>{"EXP_Plane_Spring"}) << symbols;
}

TEST(ModuleLibrary, HostWithoutQtGetsAnApplicationForEachCallAndTheStateStays) {
    UserData data;
    int status = 0;
    const std::string out = capture(
        "'" + std::string(SPR_RUNTIME_DIR) + "/spr_entry_host' '" + kLibrary + "' 2>/dev/null", status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, "window Fr_dial_win Memo4=63.00 detail=on\n"
                   "after application=0\n"
                   "window Fr_dial_win Memo4=63.00 detail=on\n"
                   "after application=0\n"
                   "window Fr_dial_win Memo4= detail=off\n"
                   "after application=0\n");
}

TEST(ModuleLibrary, QtHostKeepsItsApplicationAndOwnsTheModuleWindow) {
    UserData data;
    void* library = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto* entry = reinterpret_cast<void (*)()>(dlsym(library, "EXP_Plane_Spring"));
    ASSERT_NE(entry, nullptr);

    QWidget host;
    host.setObjectName("HostWindow");
    vapi2d5::resetHost();
    vapi2d5::setHostWindow(static_cast<std::uintptr_t>(host.winId()));
    QCoreApplication* application = QCoreApplication::instance();
    std::vector<std::string> seen;
    QWidget* parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer::singleShot(0, [&] {
        closeModuleWindow([&](QWidget& w) {
            seen.push_back(describeWindow(w));
            parent = w.parentWidget();
            modality = w.windowModality();
        });
    });
    entry();
    EXPECT_EQ(QCoreApplication::instance(), application);
    EXPECT_EQ(seen, std::vector<std::string>{"window Fr_dial_win Memo4= detail=off"});
    EXPECT_EQ(parent, &host);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    // The host heard the entry's questions.
    const auto calls = vapi2d5::recordedCalls();
    ASSERT_GE(calls.size(), 2U);
    EXPECT_EQ(calls[0].name, "GetHWindow");
    EXPECT_EQ(calls[1].name, "EditMacroMode");
    dlclose(library);
}

} // namespace
} // namespace spr::test

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The Qt host's application; the test without one runs in a process of its own.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
