// What tests need of the system beyond the standard library, on POSIX and on Windows alike.
#pragma once

#include <string>

#ifdef _WIN32
#include "core/win32_text.h"

#include <process.h>
#include <stdlib.h>
#include <windows.h>
#else
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace spr::test {

// A device where a file is expected, and the ending of a program's file name.
#ifdef _WIN32
inline constexpr const char* kDeviceFile = "NUL";
inline constexpr const char* kProgramSuffix = ".exe";
#else
inline constexpr const char* kDeviceFile = "/dev/zero";
inline constexpr const char* kProgramSuffix = "";
#endif

inline int processId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

inline void setEnv(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value);
#else
    ::setenv(name, value, 1);
#endif
}

inline void unsetEnv(const char* name) {
#ifdef _WIN32
    _putenv_s(name, ""); // an empty value removes the variable there
#else
    ::unsetenv(name);
#endif
}

// Whether the library at `path` is still loaded in this process.
inline bool libraryLoaded(const std::string& path) {
#ifdef _WIN32
    std::wstring wide;
    return win32::widen(path, wide) && GetModuleHandleW(wide.c_str()) != nullptr;
#else
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h != nullptr) {
        dlclose(h);
    }
    return h != nullptr;
#endif
}

} // namespace spr::test
