// What another program can do to a save while it runs, and what a killed save leaves behind: the
// target ends as the file this save wrote, never as a link or another file, no one else sees its
// content under looser bits, and the next save clears what dead saves left.
#include "../report/temp_dir.h"
#include "core/file_io.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace spr {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::spit;
using test::TempDir;

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Calls `seen` with the name of every entry made in `dir` while it lives, on a thread of its own,
// as another program watching the directory would.
class DirectoryWatch {
public:
    DirectoryWatch(const fs::path& dir, std::function<void(const std::string&)> seen)
        : seen_(std::move(seen)) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ::inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MOVED_TO);
        thread_ = std::thread([this] { loop(); });
    }
    ~DirectoryWatch() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

private:
    void loop() {
        alignas(inotify_event) char buffer[8192];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) {
                continue;
            }
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0) {
                    seen_(event->name);
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }
    std::function<void(const std::string&)> seen_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A large file keeps each save in flight long enough for the watcher to act between its steps.
const std::string kPayload(8 << 20, 'n');

// Every new name beside the target is attacked as soon as it appears; the save still ends with
// its own bytes at the target and the attacker's victim untouched.
TEST(FileSaveRace, WhatIsPutAtTheTemporaryNameIsNeverRenamedOverTheTarget) {
    const struct {
        const char* name;
        std::function<void(const fs::path& dir, const std::string& entry)> attack;
    } attacks[] = {
        {"a prepared link swapped onto the new name",
         [](const fs::path& dir, const std::string& entry) {
             std::error_code ec;
             fs::create_symlink(dir / "victim", dir / "prepared", ec);
             fs::rename(dir / "prepared", dir / entry, ec);
         }},
        {"the new name moved away and a directory with a link put in its place",
         [](const fs::path& dir, const std::string& entry) {
             std::error_code ec;
             fs::rename(dir / entry, dir / ("moved-" + entry), ec);
             if (!ec && fs::create_directory(dir / entry, ec)) {
                 fs::create_symlink(dir / "victim", dir / entry / "file", ec);
             }
         }},
    };
    for (const auto& a : attacks) {
        SCOPED_TRACE(a.name);
        for (int attempt = 0; attempt < 3; ++attempt) {
            TempDir dir;
            spit(dir.file("victim"), "victim");
            spit(dir.file("T.rec"), "old");
            {
                DirectoryWatch watch(dir.path(), [&](const std::string& entry) {
                    if (entry != "T.rec" && entry != "victim" && entry != "prepared" &&
                        entry.rfind("moved-", 0) != 0) {
                        a.attack(dir.path(), entry);
                    }
                });
                const FileResult result = replaceFile(dir.file("T.rec"), kPayload);
                EXPECT_TRUE(result.ok()) << result.error;
            }
            EXPECT_FALSE(fs::is_symlink(dir.file("T.rec")));
            EXPECT_TRUE(slurp(dir.file("T.rec")) == kPayload);
            EXPECT_EQ(slurp(dir.file("victim")), "victim");
        }
    }
}

// A private file being replaced: whatever appears beside it while the save runs is closed to
// other users, so its new content is never readable under the bits of a new file.
TEST(FileSaveRace, NoOtherUserCanReadTheNewContentOfAPrivateFileWhileItIsSaved) {
    const mode_t previous = ::umask(022);
    TempDir dir;
    spit(dir.file("secret"), "old");
    ASSERT_EQ(::chmod(dir.file("secret").c_str(), 0600), 0);
    std::vector<std::pair<std::string, mode_t>> seen;
    std::mutex lock;
    {
        DirectoryWatch watch(dir.path(), [&](const std::string& entry) {
            struct stat st {};
            if (entry != "secret" && ::lstat(dir.file(entry).c_str(), &st) == 0) {
                std::lock_guard<std::mutex> hold(lock);
                seen.emplace_back(entry, st.st_mode);
            }
        });
        ASSERT_TRUE(replaceFile(dir.file("secret"), kPayload).ok());
    }
    ::umask(previous);
    ASSERT_FALSE(seen.empty());
    for (const auto& [entry, mode] : seen) {
        EXPECT_EQ(mode & 077, 0U) << entry << " had mode " << std::oct << (mode & 07777);
    }
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("secret").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600U);
}

// A process id that no longer runs: a child that has exited and been reaped.
pid_t deadProcessId() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

// What saves killed before they finished leave: the next save of the same target removes it when
// its process is gone, and leaves alone what is not a save's or belongs to a running one.
TEST(FileSaveLeftovers, TheNextSaveRemovesWhatDeadSavesOfItsTargetLeft) {
    const std::string dead = std::to_string(deadProcessId());
    const std::string alive = std::to_string(::getppid());
    struct Planted {
        std::string name;
        bool directory;
        bool removed;
    };
    const std::vector<Planted> planted = {
        {".T.rec." + dead + ".3.1a2b3c.0~", false, true},    // a temporary file of an older save
        {".T.rec." + dead + ".0.99ff.0~Ab12Cd", true, true}, // an exporter's private directory
        {".T.rec." + dead + ".7f3e21~", true, true},         // a private directory of a save
        {".T.rec." + alive + ".7f3e21~", true, false},       // a save still running
        {".T.rec.9999999999.7f3e21~", false, false},         // a number no process id can be
        {".T.rec.notes", false, false},                      // not a save's at all
        {".T.recent." + dead + ".5~", false, false},         // another target's
        {"T.rec." + dead + ".5~", false, false},             // no leading dot: the user's own
    };
    TempDir dir;
    for (const auto& p : planted) {
        if (p.directory) {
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

// A save killed while its parent never waits for it stays a zombie: it runs no more all the same.
TEST(FileSaveLeftovers, ASaveWhoseProcessIsAZombieCountsAsEnded) {
    TempDir dir;
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    std::string stat;
    for (int wait = 0; wait < 200 && stat.find(") Z") == std::string::npos; ++wait) {
        ::usleep(5000);
        stat = slurp("/proc/" + std::to_string(child) + "/stat");
    }
    const std::string leftover = ".T.rec." + std::to_string(child) + ".1a~";
    fs::create_directory(dir.file(leftover));
    spit(dir.file(leftover + "/file"), "partial");
    ASSERT_TRUE(replaceFile(dir.file("T.rec"), "record").ok());
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"T.rec"});
}

// A real save killed in the middle (here while its exporter writes), then the next save.
TEST(FileSaveLeftovers, ASaveKilledWhileWritingLeavesTheOldFileAndTheNextSaveClearsItsRest) {
    TempDir dir;
    spit(dir.file("m.step"), "old model");
    const pid_t child = ::fork();
    if (child == 0) {
        replaceFileBy(dir.file("m.step"), [](const std::string& temporary) {
            spit(temporary, "half a mod");
            ::raise(SIGKILL);
            return std::string();
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(slurp(dir.file("m.step")), "old model");
    EXPECT_EQ(entries(dir.path()).size(), 2U) << "the killed save's directory is expected beside it";
    ASSERT_TRUE(replaceFile(dir.file("m.step"), "new model").ok());
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"m.step"});
    EXPECT_EQ(slurp(dir.file("m.step")), "new model");
}

// A finished and a failed save, through each writer, leave nothing but the target.
TEST(FileSaveLeftovers, FinishedAndFailedSavesLeaveNothingBeside) {
    TempDir dir;
    spit(dir.file("t"), "old");
    const struct {
        const char* name;
        std::function<FileResult()> save;
        bool ok;
    } saves[] = {
        {"replaceFile", [&] { return replaceFile(dir.file("t"), "new"); }, true},
        {"replaceFiles",
         [&] {
             return replaceFiles({{dir.file("t"), "new"}, {dir.file("t"), "again"}});
         },
         true},
        {"replaceFileBy",
         [&] {
             return replaceFileBy(dir.file("t"), [](const std::string& p) {
                 spit(p, "new");
                 return std::string();
             });
         },
         true},
        {"a refused export",
         [&] {
             return replaceFileBy(dir.file("t"), [](const std::string& p) {
                 spit(p, "part");
                 return std::string("the exporter gave up");
             });
         },
         false},
        {"an exporter that leaves a directory",
         [&] {
             return replaceFileBy(dir.file("t"), [](const std::string& p) {
                 fs::create_directory(p);
                 return std::string();
             });
         },
         false},
        {"a second file that cannot be made",
         [&] {
             return replaceFiles({{dir.file("t"), "new"}, {dir.file("none/u"), "new"}});
         },
         false},
    };
    for (const auto& s : saves) {
        spit(dir.file("t"), "old");
        const FileResult result = s.save();
        EXPECT_EQ(result.ok(), s.ok) << s.name << ": " << result.error;
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"t"}) << s.name;
        if (!s.ok) {
            EXPECT_EQ(slurp(dir.file("t")), "old") << s.name;
        }
    }
}

TEST(FileSaveLeftovers, ARunDirectoryIsPrivateAndClearsThoseOfDeadRuns) {
    TempDir dir;
    const std::string dead = std::to_string(deadProcessId());
    fs::create_directory(dir.file("spring_out_" + dead + ".1f~"));
    spit(dir.file("spring_out_" + dead + ".1f~/out.svg"), "partial");
    // A run killed while it saved in its own directory leaves that save's private directory there.
    fs::create_directory(dir.file("spring_out_" + dead + ".1f~/.out.svg." + dead + ".2~"));
    spit(dir.file("spring_out_" + dead + ".1f~/.out.svg." + dead + ".2~/file"), "partial");
    std::string made;
    ASSERT_TRUE(makeRunDirectory(dir.path().string(), "spring_out_", made).ok());
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{fs::path(made).filename().string()});
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700U);
    const FileResult refused = makeRunDirectory(dir.file("none"), "spring_out_", made);
    EXPECT_NE(refused.error.find("No such file or directory"), std::string::npos) << refused.error;
}

} // namespace
} // namespace spr
