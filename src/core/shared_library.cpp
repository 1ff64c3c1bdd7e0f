// The platform's library loader behind SharedLibrary.
#include "core/shared_library.h"

#ifdef _WIN32
#include "core/win32_text.h"

#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace spr {

SharedLibrary::SharedLibrary(const std::string& path) {
#ifdef _WIN32
    // The wide call: a library in a folder named in Russian loads on any system language. The loader
    // takes only backslashes, and the module's paths may carry slashes.
    std::wstring wide;
    if (win32::widen(path, wide)) {
        for (wchar_t& c : wide) {
            if (c == L'/') {
                c = L'\\';
            }
        }
        handle_ = reinterpret_cast<void*>(LoadLibraryW(wide.c_str()));
    }
    if (handle_ == nullptr) {
        error_ = "the system error " + std::to_string(GetLastError());
    }
#else
    // Local symbols: the library's own names must not answer for the module's, nor the other way.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        error_ = reason != nullptr ? reason : "";
    }
#endif
}

SharedLibrary::~SharedLibrary() {
    if (handle_ == nullptr) {
        return;
    }
#ifdef _WIN32
    FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
}

SharedLibrary::Address SharedLibrary::address(const char* name) const {
    if (handle_ == nullptr) {
        return nullptr;
    }
#ifdef _WIN32
    return reinterpret_cast<Address>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
#else
    return reinterpret_cast<Address>(dlsym(handle_, name));
#endif
}

} // namespace spr
