// What saves killed before they finished leave beside their target on Windows, and how the next
// save of the same target clears it: only what a save of a process no longer running left.
#include "../report/temp_dir.h"
#include "core/file_io.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace spr {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::spit;
using test::TempDir;

// A process of this test program that never runs a line: made suspended, and either ended at
// once (its number then belongs to no process) or kept until the test is over.
class Child {
public:
    explicit Child(bool ended) {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring commandLine = L"child --gtest_list_tests";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                            nullptr, &startup, &info_)) {
            return;
        }
        CloseHandle(info_.hThread);
        info_.hThread = nullptr;
        if (ended) {
            TerminateProcess(info_.hProcess, 0);
            WaitForSingleObject(info_.hProcess, INFINITE);
            CloseHandle(info_.hProcess);
            info_.hProcess = nullptr;
        }
    }
    ~Child() {
        if (info_.hProcess != nullptr) {
            TerminateProcess(info_.hProcess, 0);
            WaitForSingleObject(info_.hProcess, INFINITE);
            CloseHandle(info_.hProcess);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    std::string id() const { return std::to_string(info_.dwProcessId); }

private:
    PROCESS_INFORMATION info_{};
};

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileSaveLeftovers, TheNextSaveRemovesWhatDeadSavesOfItsTargetLeft) {
    const Child dead(true);
    const Child alive(false);
    ASSERT_NE(dead.id(), "0");
    ASSERT_NE(alive.id(), "0");
    struct Planted {
        std::string name;
        bool folder;
        bool removed;
    };
    const std::vector<Planted> planted = {
        {".T.rec." + dead.id() + ".3.1a2b3c.0~", false, true}, // a temporary file of an older save
        {".T.rec." + dead.id() + ".0.99ff.0~", true, true},    // an exporter's private folder
        {".T.rec." + alive.id() + ".1.77aa.0~", false, false}, // a save still running
        {".T.rec." + alive.id() + ".2.77ab.0~", true, false},  // an exporter still writing
        {".T.rec.9999999999.1.77ac.0~", false, false},         // a number no process id can be
        {".T.rec.notes~", false, false},                       // not a save's at all
        {".T.recent." + dead.id() + ".5.1.0~", false, false},  // another target's
        {"T.rec." + dead.id() + ".5.1.0~", false, false},      // no leading dot: the user's own
    };
    TempDir dir;
    for (const auto& p : planted) {
        if (p.folder) {
            fs::create_directory(dir.file(p.name));
            spit(dir.file(p.name + "/file"), "partial");
        } else {
            spit(dir.file(p.name), "partial");
        }
    }
    ASSERT_TRUE(replaceFile(dir.file("T.rec"), "record").ok());
    const std::vector<std::string> left = entries(dir.path());
    for (const auto& p : planted) {
        EXPECT_EQ(std::find(left.begin(), left.end(), p.name) == left.end(), p.removed) << p.name;
    }
    EXPECT_EQ(slurp(dir.file("T.rec")), "record");
}

// An exporter's save clears them too, and a dead save's folder holding more than the one file it
// writes is not its own doing: it stays.
TEST(FileSaveLeftovers, AnExporterSaveClearsThemAndLeavesAFolderWithMoreInIt) {
    const Child dead(true);
    TempDir dir;
    const std::string stale = ".m.step." + dead.id() + ".4.1b.0~";
    const std::string crowded = ".m.step." + dead.id() + ".5.1c.0~";
    fs::create_directory(dir.file(stale));
    spit(dir.file(stale + "/file"), "half a mod");
    fs::create_directory(dir.file(crowded));
    spit(dir.file(crowded + "/file"), "half");
    spit(dir.file(crowded + "/notes.txt"), "the user's");
    ASSERT_TRUE(replaceFileBy(dir.file("m.step"), [](const std::string& temporary) {
                    spit(temporary, "model");
                    return std::string();
                }).ok());
    EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{crowded, "m.step"}));
    EXPECT_EQ(slurp(dir.file(crowded + "/notes.txt")), "the user's");
    EXPECT_EQ(slurp(dir.file(crowded + "/file")), "half");
    EXPECT_EQ(slurp(dir.file("m.step")), "model");
}

} // namespace
} // namespace spr
