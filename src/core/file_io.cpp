// File helpers on the system's own calls: a read that only takes regular files and stops at a bound,
// and a save through a temporary file of its own that is flushed and renamed over the target.
#include "core/file_io.h"

#include "core/save_leftovers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <signal.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace spr {
namespace {

std::string reason(int err) {
    return std::generic_category().message(err);
}

FileResult failure(const std::string& path, const char* what, int err) {
    return FileResult{"file '" + path + "': " + what + ": " + reason(err)};
}

// Closes a descriptor on every road out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // The close of a written file reports late write errors (a full disk on some file systems).
    int close() {
        int err = 0;
        if (fd_ >= 0 && ::close(fd_) != 0) {
            err = errno;
        }
        fd_ = -1;
        return err;
    }

private:
    int fd_;
};

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "is a directory, not a file";
    }
    if (S_ISFIFO(mode)) {
        return "is a named pipe, not a file";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "is a device, not a file";
    }
    if (S_ISSOCK(mode)) {
        return "is a socket, not a file";
    }
    return "is not a regular file";
}

bool writeAll(int fd, std::string_view bytes, int& err) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            err = errno;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef __linux__
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Network and FUSE file systems may not know the flag; they would report every workbook in use.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return false;
    }
#endif
    std::error_code ec;
    if (std::filesystem::exists(to, ec) || ec) {
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

FileResult readWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    // Not blocking, so that a named pipe with no writer is refused instead of waited on.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        return failure(path, "cannot be opened", errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return failure(path, "cannot be read", errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return FileResult{"file '" + path + "': " + kindOf(st.st_mode)};
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileBytes) {
        return FileResult{"file '" + path + "': is " + std::to_string(st.st_size) + " bytes, more than the " +
                          std::to_string(kMaxFileBytes) + " a file may have"};
    }
    // A file that grows while it is read still stops one byte past the bound.
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return failure(path, "cannot be read", errno);
        }
        if (n == 0) {
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > kMaxFileBytes) {
            return FileResult{"file '" + path + "': has more than the " + std::to_string(kMaxFileBytes) +
                              " bytes a file may have"};
        }
    }
    bytes = std::move(out);
    return {};
}

namespace {

// The checks of the target before anything is written: a name, and not a directory. An existing
// regular target gives its permission bits for the new file to keep.
std::optional<FileResult> checkTarget(const std::string& path, std::optional<mode_t>& mode) {
    if (path.empty()) {
        return FileResult{"file '': no file name"};
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) {
        if (S_ISDIR(target.st_mode)) {
            return FileResult{"file '" + path + "': cannot be replaced: is a directory"};
        }
        if (S_ISREG(target.st_mode)) {
            mode = target.st_mode & 07777;
        }
    }
    return std::nullopt;
}

// The last name of a path and the directory it is in.
std::pair<std::string, std::string> splitPath(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// What a save's own names beside a target begin with. A long target name is cut so that the
// whole name stays within what a directory entry may hold.
std::string leftoverPrefix(const std::string& base) {
    return "." + base.substr(0, std::min<std::size_t>(base.size(), 180)) + ".";
}

// The names in a directory, "." and ".." left out; none when it cannot be listed.
std::vector<std::string> namesIn(int dirFd) {
    std::vector<std::string> names;
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) {
        return names;
    }
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    ::closedir(dir);
    return names;
}

// Removes `name` in `dirFd` with whatever it holds, never following a link: a run's directory may
// hold the private directory of a save made in it. Deeper than a few levels is no leftover of ours.
void removeTree(int dirFd, const std::string& name, int depth) {
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return;
    }
    if (!S_ISDIR(st.st_mode)) {
        ::unlinkat(dirFd, name.c_str(), 0);
        return;
    }
    if (depth < 4) {
        Descriptor inner(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (inner.valid()) {
            for (const std::string& entry : namesIn(inner.get())) {
                removeTree(inner.get(), entry, depth + 1);
            }
        }
    }
    ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
}

// Whether process `pid` has ended: none of that number, or one that is only waiting for its
// parent to collect it (a killed save whose parent never waits stays such a zombie).
bool processEnded(long pid) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0) {
        return errno == ESRCH;
    }
    std::string stat;
    if (!readWholeFile("/proc/" + std::to_string(pid) + "/stat", stat).ok()) {
        return false;
    }
    // "pid (name) S ...": the state follows the name's closing parenthesis.
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// Removes what saves of processes that no longer run left in `dirFd` under `prefix`: their
// temporary files and their private directories with the files in them. Only this user's own
// leftovers are touched, never those of a process still running (this one among them).
void removeDeadLeftovers(int dirFd, const std::string& prefix) {
    const uid_t me = ::geteuid();
    const pid_t self = ::getpid();
    for (const std::string& name : namesIn(dirFd)) {
        const std::uint64_t owner = saveLeftoverOwner(name, prefix);
        // A number no process id can be is no save's of ours (and must not reach kill() cut short).
        if (owner == 0 || owner > 0x7FFFFFFFULL || owner == static_cast<std::uint64_t>(self) ||
            !processEnded(static_cast<long>(owner))) {
            continue;
        }
        struct stat st {};
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != me) {
            continue;
        }
        removeTree(dirFd, name, 0);
    }
}

// Makes a new directory of mode 0700 in `dirFd`, named prefix, process id and a unique part.
// Returns its name, or nothing with `err` set.
std::optional<std::string> makeOwnDirectory(int dirFd, const std::string& prefix, int& err) {
    static std::atomic<unsigned> counter{0};
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const auto ticks =
            static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        char unique[64];
        std::snprintf(unique, sizeof unique, "%ld.%x%llx~", static_cast<long>(::getpid()),
                      counter.fetch_add(1), ticks & 0xffffffffffULL);
        std::string name = prefix + unique;
        if (::mkdirat(dirFd, name.c_str(), 0700) == 0) {
            return name;
        }
        if (errno != EEXIST) {
            err = errno;
            return std::nullopt;
        }
    }
    err = EEXIST;
    return std::nullopt;
}

constexpr const char* kStagedName = "file";

// Whether the directory open at `fd` is one a save has just made: empty, its user's, and closed to
// everyone else.
bool isOwnFreshDirectory(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0 && namesIn(fd).empty();
}

// One save in flight: a private directory of mode 0700 beside the target, made by this save, that
// no other user can rename anything into or out of, and the file written in it. Both are reached
// through descriptors, so what is renamed over the target is the file this save wrote, whatever
// happens to names meanwhile. Whatever is left when it ends is removed.
class Staged {
public:
    explicit Staged(std::string path) : path_(std::move(path)) {}
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;
    ~Staged() { close(); }

    // Opens the target's directory, removes what dead saves of this target left there and makes
    // the private directory. `mode` gets the bits the new file is to have, if the target has any.
    std::optional<FileResult> open(std::optional<mode_t>& mode) {
        if (auto refused = checkTarget(path_, mode)) {
            return refused;
        }
        auto [dir, base] = splitPath(path_);
        if (base.empty() || base == "." || base == "..") {
            return FileResult{"file '" + path_ + "': cannot be replaced: is a directory"};
        }
        base_ = std::move(base);
        dirFd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dirFd_ < 0) {
            return createFailure(dir, errno);
        }
        const std::string prefix = leftoverPrefix(base_);
        removeDeadLeftovers(dirFd_, prefix);
        dir_ = dir;
        return makePrivateDirectory();
    }

    // Writes `bytes` to the new file, which has its final mode before the first byte, and flushes it.
    FileResult write(std::string_view bytes, const std::optional<mode_t>& mode) {
        // A new file gets what the user's umask leaves of 0666; a replaced one keeps its bits.
        // The private directory can still be taken away by its own user's other programs: renamed
        // over by an empty directory, it is gone. The save then starts again in a new one.
        int opened = -1;
        for (int attempt = 1;; ++attempt) {
            opened = ::openat(privateFd_, kStagedName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              mode ? 0600 : 0666);
            if (opened >= 0) {
                break;
            }
            const int err = errno;
            if ((err != ENOENT && err != EEXIST) || attempt == kAttempts) {
                return createFailure(dir_, err);
            }
            abandonPrivateDirectory();
            if (auto refused = makePrivateDirectory()) {
                return *refused;
            }
        }
        Descriptor fd(opened);
        int err = 0;
        bool ok = !mode || ::fchmod(fd.get(), *mode) == 0;
        if (!ok) {
            err = errno;
        }
        ok = ok && writeAll(fd.get(), bytes, err);
        return finish(fd, ok, err, std::nullopt);
    }

    // Takes the file an exporter wrote by name into the private directory, if it is a regular
    // file, gives it the target's bits and flushes it.
    FileResult adopt(const std::optional<mode_t>& mode) {
        Descriptor fd(::openat(privateFd_, kStagedName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.valid()) {
            return failure(path_, "cannot be written", errno);
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) {
            return failure(path_, "cannot be written", errno);
        }
        if (!S_ISREG(st.st_mode)) {
            return failure(path_, "cannot be written", EINVAL);
        }
        return finish(fd, true, 0, mode);
    }

    // Renames exactly the file written over the target and makes the new name last.
    FileResult commit() {
        struct stat st {};
        if (::fstatat(privateFd_, kStagedName, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_dev != device_ ||
            st.st_ino != inode_) {
            return FileResult{"file '" + path_ + "': cannot be replaced: its temporary file in '" +
                              privatePath_ + "' was changed by another program"};
        }
        if (::renameat(privateFd_, kStagedName, dirFd_, base_.c_str()) != 0) {
            return failure(path_, "cannot be replaced", errno);
        }
        discard();
        // The new name lasts once the directory is on disk too; a directory that cannot be synced
        // (some file systems refuse) leaves the file written all the same.
        ::fsync(dirFd_);
        return {};
    }

    // The path an exporter that opens files by name writes to.
    std::string temporaryPath() const { return privatePath_ + "/" + kStagedName; }

    void discard() {
        if (privateFd_ >= 0) {
            // An exporter may have left more than its file, or a directory at its name.
            for (const std::string& name : namesIn(privateFd_)) {
                removeTree(privateFd_, name, 1);
            }
            ::close(privateFd_);
            privateFd_ = -1;
        }
        if (!privateName_.empty()) {
            ::unlinkat(dirFd_, privateName_.c_str(), AT_REMOVEDIR);
            privateName_.clear();
        }
    }

    void close() {
        discard();
        if (dirFd_ >= 0) {
            ::close(dirFd_);
            dirFd_ = -1;
        }
    }

private:
    // How often a save makes its private directory again when another program takes it away.
    static constexpr int kAttempts = 16;

    // Makes the private directory beside the target and opens it. A directory cannot be made and
    // opened in one step: another program may rename it away or put its own in its place in
    // between. What is opened is taken only when it is what this save made (an empty directory of
    // its user, closed to others); else a new one is made, and what was moved or put there is left
    // to whoever did it.
    std::optional<FileResult> makePrivateDirectory() {
        const std::string prefix = leftoverPrefix(base_);
        for (int attempt = 1;; ++attempt) {
            int err = 0;
            const std::optional<std::string> made = makeOwnDirectory(dirFd_, prefix, err);
            if (!made) {
                return createFailure(dir_, err);
            }
            const int fd = ::openat(dirFd_, made->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0 && isOwnFreshDirectory(fd)) {
                privateName_ = *made;
                privateFd_ = fd;
                privatePath_ = dir_ + "/" + privateName_;
                return std::nullopt;
            }
            err = fd >= 0 ? EEXIST : errno;
            if (fd >= 0) {
                ::close(fd);
            }
            const bool taken = err == EEXIST || err == ENOENT || err == ENOTDIR || err == ELOOP;
            if (!taken || attempt == kAttempts) {
                return createFailure(dir_, err);
            }
        }
    }

    // Lets go of a private directory another program took: what is at its name now is not this
    // save's to remove.
    void abandonPrivateDirectory() {
        if (privateFd_ >= 0) {
            ::close(privateFd_);
            privateFd_ = -1;
        }
        privateName_.clear();
    }

    FileResult createFailure(const std::string& dir, int err) const {
        return FileResult{"file '" + path_ + "': cannot be created in '" + dir + "': " + reason(err)};
    }

    // Sets the bits when asked, flushes and closes the file, remembering which file it is.
    FileResult finish(Descriptor& fd, bool ok, int err, const std::optional<mode_t>& mode) {
        if (ok && mode && ::fchmod(fd.get(), *mode) != 0) {
            err = errno;
            ok = false;
        }
        // Flushed before the rename, so that a crash never leaves the target renamed to an empty file.
        if (ok && ::fsync(fd.get()) != 0) {
            err = errno;
            ok = false;
        }
        struct stat st {};
        if (ok && ::fstat(fd.get(), &st) != 0) {
            err = errno;
            ok = false;
        }
        device_ = st.st_dev;
        inode_ = st.st_ino;
        if (const int closeErr = fd.close(); ok && closeErr != 0) {
            err = closeErr;
            ok = false;
        }
        if (!ok) {
            return failure(path_, "cannot be written", err != 0 ? err : EIO);
        }
        return {};
    }

    std::string path_;
    std::string base_;
    std::string dir_; // the target's directory, as the messages name it
    int dirFd_ = -1;
    std::string privateName_;
    std::string privatePath_;
    int privateFd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// Opens and writes one save; on failure nothing of it is left.
FileResult stage(Staged& staged, std::string_view bytes) {
    std::optional<mode_t> mode;
    if (auto refused = staged.open(mode)) {
        return *refused;
    }
    return staged.write(bytes, mode);
}

} // namespace

FileResult replaceFile(const std::string& path, std::string_view bytes) {
    Staged staged(path);
    if (FileResult result = stage(staged, bytes); !result.ok()) {
        return result;
    }
    return staged.commit();
}

FileResult replaceFiles(const std::vector<std::pair<std::string, std::string_view>>& files) {
    std::vector<std::unique_ptr<Staged>> staged;
    staged.reserve(files.size());
    for (const auto& [path, bytes] : files) {
        staged.push_back(std::make_unique<Staged>(path));
        if (FileResult result = stage(*staged.back(), bytes); !result.ok()) {
            return result;
        }
    }
    for (auto& one : staged) {
        if (FileResult result = one->commit(); !result.ok()) {
            return result;
        }
    }
    return {};
}

FileResult replaceFileBy(const std::string& path,
                         const std::function<std::string(const std::string& temporary)>& write) {
    Staged staged(path);
    std::optional<mode_t> mode;
    if (auto refused = staged.open(mode)) {
        return *refused;
    }
    if (const std::string why = write(staged.temporaryPath()); !why.empty()) {
        return FileResult{"file '" + path + "': cannot be written: " + why};
    }
    if (FileResult result = staged.adopt(mode); !result.ok()) {
        return result;
    }
    return staged.commit();
}

FileResult makeRunDirectory(const std::string& parent, const std::string& prefix, std::string& made) {
    made.clear();
    Descriptor dir(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        return failure(parent, "cannot hold a temporary directory", errno);
    }
    removeDeadLeftovers(dir.get(), prefix);
    int err = 0;
    const std::optional<std::string> name = makeOwnDirectory(dir.get(), prefix, err);
    if (!name) {
        return failure(parent, "cannot hold a temporary directory", err);
    }
    made = (parent == "/" ? std::string() : parent) + "/" + *name;
    return {};
}

} // namespace spr
