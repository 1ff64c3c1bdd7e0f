// File helpers on C stdio: one open, one read or write, one rename, and errno for the reason.
#include "core/file_io.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace spr {
namespace {

std::string reason(int err) {
    return std::generic_category().message(err);
}

FileResult failure(const std::string& path, const char* what, int err) {
    return FileResult{"file '" + path + "': " + what + ": " + reason(err)};
}

} // namespace

FileResult readWholeFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return failure(path, "cannot be opened", errno);
    }
    char buf[16384];
    for (;;) {
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        bytes.append(buf, n);
        if (n < sizeof buf || bytes.size() > kMaxFileBytes) {
            break;
        }
    }
    int err = std::ferror(f) != 0 ? errno : 0;
    if (err == 0 && bytes.size() > kMaxFileBytes) {
        err = EFBIG; // a device or pipe that never ends would otherwise take all memory
    }
    std::fclose(f);
    if (err != 0) {
        bytes.clear();
        return failure(path, "cannot be read", err);
    }
    return {};
}

FileResult replaceFile(const std::string& path, std::string_view bytes) {
    // Same directory as the target, so that the rename never crosses file systems.
    const std::string tmp = path + ".tmp~";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (f == nullptr) {
        return failure(path, "cannot be created", errno);
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    int err = written ? 0 : errno;
    if (std::fclose(f) != 0 && err == 0) {
        err = errno;
    }
    if (!written || err != 0) {
        std::remove(tmp.c_str());
        return failure(path, "cannot be written", err != 0 ? err : EIO);
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        return FileResult{"file '" + path + "': cannot be replaced: " + ec.message()};
    }
    return {};
}

} // namespace spr
