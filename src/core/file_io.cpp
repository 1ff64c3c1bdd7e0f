// File helpers on the system's own calls: a read that only takes regular files and stops at a bound,
// and a save through a temporary file of its own that is flushed and renamed over the target.
#include "core/file_io.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A name that no other save picks: the process, a counter and the clock, tried until one is new.
std::string temporaryName(const std::string& path, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto ticks =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.%llx.%u~", static_cast<long>(::getpid()),
                  counter.fetch_add(1), ticks, attempt);
    return dir + "." + base + suffix;
}

// The exporter's own file is made under the 0700 directory; it gets what a new file would get.
mode_t currentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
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

// Renames the flushed temporary file over the target and makes the new name last.
FileResult commit(const std::string& tmp, const std::string& path) {
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return failure(path, "cannot be replaced", err);
    }
    // The new name lasts once the directory is on disk too; a directory that cannot be synced
    // (some file systems refuse) leaves the file written all the same.
    Descriptor dir(::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) {
        ::fsync(dir.get());
    }
    return {};
}

} // namespace

namespace {

// Writes `bytes` to a new temporary file beside `path` and flushes it; `tmp` names it on success.
FileResult stage(const std::string& path, std::string_view bytes, std::string& tmp) {
    // A new file gets what the user's umask leaves of 0666; a replaced one keeps its bits.
    std::optional<mode_t> mode;
    if (auto refused = checkTarget(path, mode)) {
        return *refused;
    }
    // Created new and exclusive in the target's directory (so the rename stays on one file
    // system): a planted link or another save's temporary file is never opened.
    int fdNumber = -1;
    for (unsigned attempt = 0; attempt < 100 && fdNumber < 0; ++attempt) {
        tmp = temporaryName(path, attempt);
        fdNumber = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fdNumber < 0 && errno != EEXIST) {
            const int err = errno;
            return FileResult{"file '" + path + "': cannot be created in '" + directoryOf(path) +
                              "': " + reason(err)};
        }
    }
    if (fdNumber < 0) {
        return failure(path, "cannot be created", EEXIST);
    }
    Descriptor fd(fdNumber);
    int err = 0;
    bool ok = writeAll(fd.get(), bytes, err);
    if (ok && mode && ::fchmod(fd.get(), *mode) != 0) {
        err = errno;
        ok = false;
    }
    // Flushed before the rename, so that a crash never leaves the target renamed to an empty file.
    if (ok && ::fsync(fd.get()) != 0) {
        err = errno;
        ok = false;
    }
    if (const int closeErr = fd.close(); ok && closeErr != 0) {
        err = closeErr;
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return failure(path, "cannot be written", err != 0 ? err : EIO);
    }
    return {};
}

} // namespace

FileResult replaceFile(const std::string& path, std::string_view bytes) {
    std::string tmp;
    if (FileResult staged = stage(path, bytes, tmp); !staged.ok()) {
        return staged;
    }
    return commit(tmp, path);
}

FileResult replaceFiles(const std::vector<std::pair<std::string, std::string_view>>& files) {
    std::vector<std::string> staged;
    for (const auto& [path, bytes] : files) {
        std::string tmp;
        if (FileResult result = stage(path, bytes, tmp); !result.ok()) {
            for (const auto& done : staged) {
                ::unlink(done.c_str());
            }
            return result;
        }
        staged.push_back(std::move(tmp));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (FileResult result = commit(staged[i], files[i].first); !result.ok()) {
            for (std::size_t k = i + 1; k < staged.size(); ++k) {
                ::unlink(staged[k].c_str());
            }
            return result;
        }
    }
    return {};
}

FileResult replaceFileBy(const std::string& path,
                         const std::function<std::string(const std::string& temporary)>& write) {
    std::optional<mode_t> mode;
    if (auto refused = checkTarget(path, mode)) {
        return *refused;
    }
    std::string dirTemplate = temporaryName(path, 0) + "XXXXXX";
    if (::mkdtemp(dirTemplate.data()) == nullptr) {
        const int err = errno;
        return FileResult{"file '" + path + "': cannot be created in '" + directoryOf(path) +
                          "': " + reason(err)};
    }
    const std::string privateDir = dirTemplate;
    const std::string tmp = privateDir + "/file";
    auto cleanUp = [&] {
        ::unlink(tmp.c_str());
        ::rmdir(privateDir.c_str());
    };
    if (const std::string why = write(tmp); !why.empty()) {
        cleanUp();
        return FileResult{"file '" + path + "': cannot be written: " + why};
    }
    // Only a regular file the exporter made itself is taken; then it is flushed like any save.
    Descriptor fd(::open(tmp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    int err = 0;
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
        err = errno;
    } else if (!S_ISREG(st.st_mode)) {
        err = EINVAL;
    } else if ((mode && ::fchmod(fd.get(), *mode) != 0) ||
               (!mode && ::fchmod(fd.get(), 0666 & ~currentUmask()) != 0) || ::fsync(fd.get()) != 0) {
        err = errno;
    }
    fd.close();
    if (err != 0) {
        cleanUp();
        return failure(path, "cannot be written", err);
    }
    FileResult result = commit(tmp, path);
    cleanUp();
    return result;
}

} // namespace spr
