// The bounded reader and the replace-by-rename writer that every file of the module goes through.
#include "../report/temp_dir.h"
#include "core/file_io.h"
#include "core/paths.h"
#ifdef _WIN32
#include "core/win32_text.h"

#include <windows.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <thread>
#include <vector>

namespace spr {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::spit;
using test::TempDir;

// Lists the bare names in `dir`, sorted because directory iteration has no defined order.
// Comparing the whole list with a single expected name also proves that a save left no temporary
// file behind.
std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(pathText(e.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileRead, ReadsARegularFileWhole) {
    TempDir dir;
    // The length is given because the text holds a NUL, at which a plain literal would be cut to
    // "a". The NUL and the CR LF must both come back unchanged, which a text-mode or C-string
    // reader would not manage.
    const std::string bytes("a\0b\r\nc", 6);
    spit(dir.file("f"), bytes);
    std::string read;
    ASSERT_TRUE(readWholeFile(dir.file("f"), read).ok());
    EXPECT_EQ(read, bytes);
}

#ifndef _WIN32 // named pipes, modes and links of POSIX
// A named pipe without a writer would block the reader for ever; a device never ends.
TEST(FileRead, RefusesWhatIsNotARegularFileWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string says;
    } cases[] = {{dir.file("pipe"), "is a named pipe"},
                 {"/dev/zero", "is a device"},
                 {dir.path().string(), "is a directory"},
                 {dir.file("missing"), "cannot be opened"}};
    for (const auto& c : cases) {
        // Filled beforehand, so that the emptiness check below shows that a refused read clears
        // the caller's string instead of leaving old content in it.
        std::string read = "left over";
        const FileResult result = readWholeFile(c.path, read);
        EXPECT_NE(result.error.find(c.says), std::string::npos) << c.path << ": " << result.error;
        EXPECT_NE(result.error.find(c.path), std::string::npos) << result.error;
        EXPECT_TRUE(read.empty()) << c.path;
    }
}
#endif

// The bound is inclusive: a file of exactly kMaxFileBytes is read, one byte more is refused.
TEST(FileRead, RefusesAFileBeyondTheBound) {
    TempDir dir;
    {
        std::ofstream out(dir.file("big"), std::ios::binary);
        // Seeking to the bound and writing one byte there makes a file of kMaxFileBytes + 1 =
        // 16777217 bytes without producing the content. The inner block closes the stream, so the
        // file has its full size before it is read.
        out.seekp(static_cast<std::streamoff>(kMaxFileBytes));
        out.put('x');
    }
    std::string read;
    const FileResult result = readWholeFile(dir.file("big"), read);
    EXPECT_NE(result.error.find("16777217 bytes"), std::string::npos) << result.error;
    EXPECT_TRUE(read.empty());
    // Cuts off just the last byte, which brings the same file down to the largest accepted size.
    fs::resize_file(dir.file("big"), kMaxFileBytes);
    EXPECT_TRUE(readWholeFile(dir.file("big"), read).ok());
    EXPECT_EQ(read.size(), kMaxFileBytes);
}

#ifndef _WIN32 // modes and links of POSIX
TEST(FileReplace, EachSaveLeavesOnlyTheTargetWithItsMode) {
    TempDir dir;
    ASSERT_TRUE(replaceFile(dir.file("f"), "first").ok());
    EXPECT_EQ(slurp(dir.file("f")), "first");
    ::chmod(dir.file("f").c_str(), 0640);
    // The target now has mode 0640. A file that takes its place by renaming brings its own mode
    // along, so the writer has to carry the old one over for the check below to hold.
    ASSERT_TRUE(replaceFile(dir.file("f"), "second").ok());
    EXPECT_EQ(slurp(dir.file("f")), "second");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"f"});
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("f").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode holds beside the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0640U);
}

// The names a save of the old writer used: planted as links, they must lead nowhere.
TEST(FileReplace, PlantedLinksAtTemporaryNamesAreNeverFollowed) {
    TempDir dir;
    spit(dir.file("victim.txt"), "victim");
    // Every link leads to victim.txt, so a writer that opened one of these names and followed it
    // would overwrite that file, which the check after the save would show.
    for (const char* suffix : {".tmp~", ".part", ".part~", ".tmp"}) {
        fs::create_symlink(dir.file("victim.txt"), dir.file(std::string("T.rec") + suffix));
    }
    ASSERT_TRUE(replaceFile(dir.file("T.rec"), "record").ok());
    EXPECT_EQ(slurp(dir.file("victim.txt")), "victim");
    EXPECT_EQ(slurp(dir.file("T.rec")), "record");
}

// A link at the target itself is replaced by the file: the save never writes where it points.
TEST(FileReplace, ALinkAtTheTargetIsReplacedNotFollowed) {
    TempDir dir;
    spit(dir.file("victim.txt"), "victim");
    fs::create_symlink(dir.file("victim.txt"), dir.file("T.rec"));
    ASSERT_TRUE(replaceFile(dir.file("T.rec"), "record").ok());
    // is_symlink looks at the name itself, while slurp follows links. Without this check, a save
    // written through the link would still read back as "record" here.
    EXPECT_FALSE(fs::is_symlink(dir.file("T.rec")));
    EXPECT_EQ(slurp(dir.file("T.rec")), "record");
    EXPECT_EQ(slurp(dir.file("victim.txt")), "victim");
}
#endif

// Eight threads make 20 saves each, 160 in all, half of them with one content and half with the
// other. Whichever save lands last, the target must hold one content whole, and no temporary file
// may remain.
TEST(FileReplace, SavesToOnePathAtOnceNeverMixTheirBytes) {
    TempDir dir;
    const std::string a(200000, 'a');
    const std::string b(200000, 'b');
    std::vector<std::thread> savers;
    for (int i = 0; i < 8; ++i) {
        // `i` is captured by value because the loop goes on changing it while the threads run. The
        // rest is captured by reference, which holds because all threads are joined before those
        // locals go away.
        savers.emplace_back([&, i] {
            for (int k = 0; k < 20; ++k) {
                EXPECT_TRUE(replaceFile(dir.file("f"), i % 2 == 0 ? a : b).ok());
            }
        });
    }
    for (auto& t : savers) {
        t.join();
    }
    const std::string result = slurp(dir.file("f"));
    EXPECT_TRUE(result == a || result == b);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"f"});
}

#ifndef _WIN32 // modes of POSIX
// Each failure says why: the reason of the system, not "Success".
TEST(FileReplace, AFailedSaveIsExplainedWithoutTouchingTheTarget) {
    TempDir dir;
    fs::create_directories(dir.file("sub"));
    fs::create_directories(dir.file("ro"));
    spit(dir.file("ro/kept"), "kept");
    // Without write permission, the directory can still be listed and entered, but no entry can be
    // created or renamed in it. A save that replaces by renaming therefore fails there, even
    // though the file itself is writable.
    fs::permissions(dir.file("ro"), fs::perms::owner_read | fs::perms::owner_exec);
    const bool root = ::geteuid() == 0;
    struct Case {
        std::string path;
        std::string says;
    };
    std::vector<Case> cases = {{dir.file("sub"), "is a directory"},
                               {dir.file("none/f"), "No such file or directory"},
                               {"", "no file name"}};
    // Root is not bound by directory permissions, so for root the save into "ro" would succeed and
    // the case is left out.
    if (!root) {
        cases.push_back({dir.file("ro/kept"), "Permission denied"});
    }
    for (const auto& c : cases) {
        const FileResult result = replaceFile(c.path, "bytes");
        EXPECT_NE(result.error.find(c.says), std::string::npos) << c.path << ": " << result.error;
        EXPECT_EQ(result.error.find("Success"), std::string::npos) << result.error;
    }
    // Write permission comes back before the checks, since without it the contents of "ro" could
    // not be deleted either.
    fs::permissions(dir.file("ro"), fs::perms::owner_all);
    EXPECT_EQ(slurp(dir.file("ro/kept")), "kept");
    EXPECT_EQ(entries(dir.file("ro")), std::vector<std::string>{"kept"});
    EXPECT_TRUE(fs::is_directory(dir.file("sub")));
}
#endif

#ifdef _WIN32
// The Windows branch: UTF-8 names reach folders named in Russian, a save replaces an existing
// file leaving nothing beside it, and a file another program holds without sharing stays as it was.
TEST(FileWindows, CyrillicFoldersWorkThroughTheirUtf8Names) {
    TempDir dir;
    const std::string folder = dir.file("Модуль пружин");
    ASSERT_TRUE(fs::create_directory(filePath(folder)));
    const std::string path = folder + "\\Данные.tlv";
    ASSERT_TRUE(replaceFile(path, "first").ok());
    // The second save meets an existing target, and its CR LF must be read back as the same two
    // bytes, with no line-end translation either way.
    ASSERT_TRUE(replaceFile(path, "second\r\n").ok());
    std::string read;
    ASSERT_TRUE(readWholeFile(path, read).ok());
    EXPECT_EQ(read, "second\r\n");
    EXPECT_EQ(entries(filePath(folder)), std::vector<std::string>{"Данные.tlv"});
    // This rename moves the file away, so the next save creates `path` afresh. The second rename
    // then finds its target taken and must refuse: the copy still holds "second\r\n", not "again".
    EXPECT_TRUE(renameNoReplace(path, folder + "/Копия.tlv"));
    ASSERT_TRUE(replaceFile(path, "again").ok());
    EXPECT_FALSE(renameNoReplace(path, folder + "/Копия.tlv")) << "an existing target is kept";
    ASSERT_TRUE(readWholeFile(folder + "/Копия.tlv", read).ok());
    EXPECT_EQ(read, "second\r\n");
}

TEST(FileWindows, AFileHeldOpenWithoutSharingIsKeptWithTheReasonNamed) {
    TempDir dir;
    const std::string path = dir.file("held.tas");
    ASSERT_TRUE(replaceFile(path, "kept").ok());
    std::wstring wide;
    ASSERT_TRUE(win32::widen(path, wide));
    // A share mode of 0 makes every other attempt to open the file fail until this handle is
    // closed, even one that only reads.
    const HANDLE held = CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // Both attempts run while the handle is held, and their results are only checked after it is
    // closed. No failed check can then leave the file locked, and the final read can open it.
    const FileResult result = replaceFile(path, "new bytes");
    std::string read;
    const FileResult reading = readWholeFile(path, read);
    CloseHandle(held);
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
    EXPECT_FALSE(reading.ok());
    EXPECT_NE(reading.error.find("in use"), std::string::npos) << reading.error;
    ASSERT_TRUE(readWholeFile(path, read).ok());
    EXPECT_EQ(read, "kept");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"held.tas"});
}

TEST(FileWindows, FailuresSayWhy) {
    TempDir dir;
    fs::create_directories(dir.file("sub"));
    const struct {
        std::string path;
        std::string says;
    } cases[] = {{dir.file("sub"), "is a directory"},
                 {dir.file("none\\f"), "No such file or directory"},
                 {"", "no file name"},
                 {std::string("bad\xff\xfename"), "not UTF-8"}};
    for (const auto& c : cases) {
        const FileResult result = replaceFile(c.path, "bytes");
        EXPECT_NE(result.error.find(c.says), std::string::npos) << c.path << ": " << result.error;
        std::string read;
        // None of these paths can be read either: a directory, a file in a missing folder, an
        // empty name and a malformed one. For reading, only the failure is checked, not its
        // wording.
        const FileResult reading = readWholeFile(c.path, read);
        EXPECT_FALSE(reading.ok()) << c.path;
    }
}
#endif

} // namespace
} // namespace spr
