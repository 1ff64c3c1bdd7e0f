// Module location through the platform loader: dladdr here, GetModuleFileName on Windows.
#include "core/paths.h"

#ifdef _WIN32
#include "core/win32_text.h"

#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <filesystem>

namespace spr {

// Finds the folder of the binary that holds this code and converts between UTF-8 names and
// std::filesystem paths. moduleDirectory gives the loader its own address to learn the binary's
// name, resolves that name through filePath and returns the parent folder through pathText.
// Nothing is remembered, so each call asks the loader again. libraryPath works on text alone and
// does not look at the disk.
std::string moduleDirectory() {
    std::string file;
#ifdef _WIN32
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&moduleDirectory), &self);
    // The wide name, so that a folder named in any language comes back whole; a long one is grown.
    std::wstring wide(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(self, wide.data(), static_cast<DWORD>(wide.size()));
        // A length equal to the buffer's size means the name was cut, so the loop ends only on a
        // smaller one; otherwise the buffer doubles, 260 to 520 and so on.
        if (n < wide.size()) {
            wide.resize(n);
            break;
        }
        wide.resize(wide.size() * 2);
    }
    file = win32::narrow(wide);
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&moduleDirectory), &info) != 0 && info.dli_fname != nullptr) {
        file = info.dli_fname;
    }
#endif
    std::error_code ec;
    std::filesystem::path path = std::filesystem::weakly_canonical(filePath(file), ec);
    // The error_code form reports a failed resolution instead of throwing; the loader's name is
    // then used as it came.
    if (ec || path.empty()) {
        path = filePath(file);
    }
    std::string dir = pathText(path.parent_path());
    // The parent of a file in the root already ends with the separator, so it is not doubled.
    if (dir.empty() || dir.back() != kPathSeparator) {
        dir.push_back(kPathSeparator);
    }
    return dir;
}

std::filesystem::path filePath(std::string_view utf8) {
#ifdef _WIN32
    std::wstring wide;
    if (win32::widen(utf8, wide)) {
        return std::filesystem::path(wide);
    }
#endif
    return std::filesystem::path(std::string(utf8));
}

std::string pathText(const std::filesystem::path& path) {
#ifdef _WIN32
    return win32::narrow(path.native());
#else
    return path.string();
#endif
}

std::string libraryPath(std::string_view libraryDir, std::string_view relative) {
    std::string out(libraryDir);
    // Either slash counts as an ending separator, and an empty folder gets none, which keeps the
    // result relative.
    if (!out.empty() && out.back() != '/' && out.back() != '\\') {
        out.push_back(kPathSeparator);
    }
    for (const char c : relative) {
        out.push_back(c == '\\' ? kPathSeparator : c);
    }
    return out;
}

} // namespace spr
