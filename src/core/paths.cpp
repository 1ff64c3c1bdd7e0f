// Module location through the platform loader: dladdr here, GetModuleFileName on Windows.
#include "core/paths.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <filesystem>

namespace spr {

std::string moduleDirectory() {
    std::string file;
#ifdef _WIN32
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&moduleDirectory), &self);
    char buf[MAX_PATH] = {};
    GetModuleFileNameA(self, buf, MAX_PATH);
    file = buf;
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&moduleDirectory), &info) != 0 && info.dli_fname != nullptr) {
        file = info.dli_fname;
    }
#endif
    std::error_code ec;
    std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::path(file), ec);
    if (ec || path.empty()) {
        path = std::filesystem::path(file);
    }
    std::string dir = path.parent_path().string();
    if (dir.empty() || dir.back() != kPathSeparator) {
        dir.push_back(kPathSeparator);
    }
    return dir;
}

std::string libraryPath(std::string_view libraryDir, std::string_view relative) {
    std::string out(libraryDir);
    if (!out.empty() && out.back() != '/' && out.back() != '\\') {
        out.push_back(kPathSeparator);
    }
    for (const char c : relative) {
        out.push_back(c == '\\' ? kPathSeparator : c);
    }
    return out;
}

} // namespace spr
