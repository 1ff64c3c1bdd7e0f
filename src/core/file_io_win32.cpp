// The file helpers of file_io.h on the Windows API: wide file names (the engine's UTF-8 names turned
// into UTF-16, so Cyrillic folders work whatever the system's language), a new temporary file created
// with CREATE_NEW beside the target, flushed with FlushFileBuffers and moved over it with
// MoveFileExW (replace, write through); what killed saves left beside a target is cleared by its
// next save. The same promises and messages as the POSIX branch.
#include "core/file_io.h"
#include "core/save_leftovers.h"
#include "core/win32_text.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>
#include <windows.h>

namespace spr {
namespace {

// The system's error as the POSIX branch words it, so that a message reads the same on both systems;
// an error without a counterpart keeps the system's own text.
std::string reason(DWORD err) {
    int posix = 0;
    switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        posix = ENOENT;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        posix = EACCES;
        break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return "the file is in use by another program";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        posix = ENOSPC;
        break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        posix = EEXIST;
        break;
    case ERROR_FILENAME_EXCED_RANGE:
        posix = ENAMETOOLONG;
        break;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
        posix = EINVAL;
        break;
    default:
        break;
    }
    if (posix != 0) {
        return std::generic_category().message(posix);
    }
    std::string text = std::system_category().message(static_cast<int>(err));
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
        text.pop_back();
    }
    return text.empty() ? "system error " + std::to_string(err) : text;
}

FileResult failure(const std::string& path, const char* what, DWORD err) {
    return FileResult{"file '" + path + "': " + what + ": " + reason(err)};
}

FileResult notUtf8(const std::string& path) {
    return FileResult{"file '" + path + "': the name is not UTF-8 text"};
}

// Closes a handle on every road out.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }
    HANDLE get() const { return h_; }
    bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
    DWORD close() {
        DWORD err = 0;
        if (h_ != INVALID_HANDLE_VALUE && !CloseHandle(h_)) {
            err = GetLastError();
        }
        h_ = INVALID_HANDLE_VALUE;
        return err;
    }

private:
    HANDLE h_;
};

std::size_t lastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = lastSeparator(path);
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// A name that no other save picks: the process, a counter and the clock, tried until one is new.
std::string temporaryName(const std::string& path, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = lastSeparator(path);
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%lu.%u.%llx.%u~",
                  static_cast<unsigned long>(GetCurrentProcessId()), counter.fetch_add(1),
                  static_cast<unsigned long long>(GetTickCount64()), attempt);
    return dir + "." + base + suffix;
}

// Whether process `pid` has ended: no process of that number any more, or one that has exited and
// is only kept by someone's handle. A process this one may not look at counts as running.
bool processEnded(std::uint64_t pid) {
    HANDLE process =
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        return GetLastError() == ERROR_INVALID_PARAMETER;
    }
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// Whether a save's folder holds nothing but the file an exporter writes there: such a folder is not
// guarded against others as a POSIX one is, so anything else in it is not the save's to remove.
bool holdsOnlyTheExportersFile(const std::string& folder) {
    std::wstring pattern;
    win32::widen(folder + "\\*", pattern);
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool only = true;
    do {
        const std::wstring_view name(found.cFileName);
        if (name != L"." && name != L".." &&
            (name != L"file" || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)) {
            only = false;
        }
    } while (only && FindNextFileW(search, &found));
    FindClose(search);
    return only;
}

// Removes what saves of `path` by processes no longer running left beside it: their temporary
// files, and their private folders with the one file an exporter writes in them. Never one of a
// running save (this process's among them).
void removeDeadLeftovers(const std::string& path) {
    const std::size_t slash = lastSeparator(path);
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::wstring pattern;
    if (base.empty() || !win32::widen(dir + "." + base + ".*~*", pattern)) {
        return;
    }
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    std::vector<std::pair<std::string, bool>> dead;
    const std::uint64_t self = GetCurrentProcessId();
    do {
        const std::string name = win32::narrow(found.cFileName);
        const std::uint64_t owner = saveLeftoverOwner(name, "." + base + ".");
        if (owner == 0 || owner > 0xFFFFFFFFULL || owner == self ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !processEnded(owner)) {
            continue;
        }
        dead.emplace_back(dir + name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const auto& [leftover, isFolder] : dead) {
        std::wstring wide;
        win32::widen(leftover, wide);
        if (!isFolder) {
            DeleteFileW(wide.c_str());
        } else if (holdsOnlyTheExportersFile(leftover)) {
            std::wstring inner;
            win32::widen(leftover + "\\file", inner);
            DeleteFileW(inner.c_str());
            RemoveDirectoryW(wide.c_str());
        }
    }
}

bool writeAll(HANDLE h, std::string_view bytes, DWORD& err) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > (1U << 30) ? (1U << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(h, bytes.data(), chunk, &written, nullptr)) {
            err = GetLastError();
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

// The checks of the target before anything is written: a name, UTF-8, and not a directory.
std::optional<FileResult> checkTarget(const std::string& path, std::wstring& wide) {
    if (path.empty()) {
        return FileResult{"file '': no file name"};
    }
    if (!win32::widen(path, wide)) {
        return notUtf8(path);
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return FileResult{"file '" + path + "': cannot be replaced: is a directory"};
    }
    return std::nullopt;
}

// Moves the flushed temporary file over the target; the move is on disk when it returns.
FileResult commit(const std::wstring& tmp, const std::string& path, const std::wstring& target) {
    // Another save's move over the same target, or a reader's moment with it open, refuses the
    // move for a while: tried again for about half a second before the failure is reported.
    DWORD err = 0;
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return {};
        }
        err = GetLastError();
        if (err != ERROR_ACCESS_DENIED && err != ERROR_SHARING_VIOLATION && err != ERROR_LOCK_VIOLATION) {
            break;
        }
        Sleep(10);
    }
    DeleteFileW(tmp.c_str());
    return failure(path, "cannot be replaced", err);
}

// Writes `bytes` to a new temporary file beside `path` and flushes it; `tmp` names it on success.
FileResult stage(const std::string& path, std::string_view bytes, std::wstring& target, std::wstring& tmp) {
    if (auto refused = checkTarget(path, target)) {
        return *refused;
    }
    removeDeadLeftovers(path);
    // Created new in the target's folder (so the move stays on one volume): a file planted at the
    // name, or another save's temporary file, is never opened.
    HANDLE created = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
        win32::widen(temporaryName(path, attempt), tmp);
        created =
            CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created == INVALID_HANDLE_VALUE) {
            const DWORD err = GetLastError();
            if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) {
                return FileResult{"file '" + path + "': cannot be created in '" + directoryOf(path) +
                                  "': " + reason(err)};
            }
        }
    }
    if (created == INVALID_HANDLE_VALUE) {
        return failure(path, "cannot be created", ERROR_FILE_EXISTS);
    }
    Handle file(created);
    DWORD err = 0;
    bool ok = writeAll(file.get(), bytes, err);
    // Flushed before the move, so that a crash never leaves the target replaced by an empty file.
    if (ok && !FlushFileBuffers(file.get())) {
        err = GetLastError();
        ok = false;
    }
    if (const DWORD closeErr = file.close(); ok && closeErr != 0) {
        err = closeErr;
        ok = false;
    }
    if (!ok) {
        DeleteFileW(tmp.c_str());
        return failure(path, "cannot be written", err != 0 ? err : ERROR_WRITE_FAULT);
    }
    return {};
}

const char* kindOf(DWORD type) {
    switch (type) {
    case FILE_TYPE_PIPE:
        return "is a named pipe, not a file";
    case FILE_TYPE_CHAR:
        return "is a device, not a file";
    default:
        return "is not a regular file";
    }
}

} // namespace

bool renameNoReplace(const std::string& from, const std::string& to) {
    std::wstring wideFrom;
    std::wstring wideTo;
    return win32::widen(from, wideFrom) && win32::widen(to, wideTo) &&
           MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

FileResult readWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::wstring wide;
    if (!win32::widen(path, wide)) {
        return notUtf8(path);
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return FileResult{"file '" + path + "': is a directory, not a file"};
    }
    // Others may go on reading and writing it; the module only takes what is there now.
    Handle file(CreateFileW(wide.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        return failure(path, "cannot be opened", GetLastError());
    }
    if (const DWORD type = GetFileType(file.get()); type != FILE_TYPE_DISK) {
        return FileResult{"file '" + path + "': " + kindOf(type)};
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) {
        return failure(path, "cannot be read", GetLastError());
    }
    if (static_cast<unsigned long long>(size.QuadPart) > kMaxFileBytes) {
        return FileResult{"file '" + path + "': is " + std::to_string(size.QuadPart) +
                          " bytes, more than the " + std::to_string(kMaxFileBytes) + " a file may have"};
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(size.QuadPart));
    char buf[16384];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file.get(), buf, sizeof buf, &n, nullptr)) {
            return failure(path, "cannot be read", GetLastError());
        }
        if (n == 0) {
            break;
        }
        out.append(buf, n);
        if (out.size() > kMaxFileBytes) {
            return FileResult{"file '" + path + "': has more than the " + std::to_string(kMaxFileBytes) +
                              " bytes a file may have"};
        }
    }
    bytes = std::move(out);
    return {};
}

FileResult replaceFile(const std::string& path, std::string_view bytes) {
    std::wstring target;
    std::wstring tmp;
    if (FileResult staged = stage(path, bytes, target, tmp); !staged.ok()) {
        return staged;
    }
    return commit(tmp, path, target);
}

FileResult replaceFiles(const std::vector<std::pair<std::string, std::string_view>>& files) {
    std::vector<std::pair<std::wstring, std::wstring>> staged;
    for (const auto& [path, bytes] : files) {
        std::wstring target;
        std::wstring tmp;
        if (FileResult result = stage(path, bytes, target, tmp); !result.ok()) {
            for (const auto& done : staged) {
                DeleteFileW(done.second.c_str());
            }
            return result;
        }
        staged.emplace_back(std::move(target), std::move(tmp));
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (FileResult result = commit(staged[i].second, files[i].first, staged[i].first); !result.ok()) {
            for (std::size_t k = i + 1; k < staged.size(); ++k) {
                DeleteFileW(staged[k].second.c_str());
            }
            return result;
        }
    }
    return {};
}

FileResult replaceFileBy(const std::string& path,
                         const std::function<std::string(const std::string& temporary)>& write) {
    std::wstring target;
    if (auto refused = checkTarget(path, target)) {
        return *refused;
    }
    removeDeadLeftovers(path);
    // A folder of this save's own: CreateDirectoryW fails on a name that is taken, so nothing planted
    // beforehand is ever used.
    std::string privateDir;
    std::wstring wideDir;
    DWORD err = ERROR_ALREADY_EXISTS;
    for (unsigned attempt = 0; attempt < 100 && err == ERROR_ALREADY_EXISTS; ++attempt) {
        privateDir = temporaryName(path, attempt);
        win32::widen(privateDir, wideDir);
        err = CreateDirectoryW(wideDir.c_str(), nullptr) ? 0 : GetLastError();
    }
    if (err != 0) {
        return FileResult{"file '" + path + "': cannot be created in '" + directoryOf(path) +
                          "': " + reason(err)};
    }
    const std::string tmp = privateDir + "\\file";
    std::wstring wideTmp;
    win32::widen(tmp, wideTmp);
    auto cleanUp = [&] {
        DeleteFileW(wideTmp.c_str());
        RemoveDirectoryW(wideDir.c_str());
    };
    if (const std::string why = write(tmp); !why.empty()) {
        cleanUp();
        return FileResult{"file '" + path + "': cannot be written: " + why};
    }
    // Only a regular file the exporter made itself is taken; then it is flushed like any save.
    const DWORD attributes = GetFileAttributesW(wideTmp.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        err = GetLastError();
    } else if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        err = ERROR_INVALID_NAME;
    } else {
        Handle file(CreateFileW(wideTmp.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid() || !FlushFileBuffers(file.get())) {
            err = GetLastError();
        }
    }
    if (err != 0) {
        cleanUp();
        return failure(path, "cannot be written", err);
    }
    FileResult result = commit(wideTmp, path, target);
    cleanUp();
    return result;
}

} // namespace spr
