// The conversions of win32_text.h through the system's own code page functions.
#include "core/win32_text.h"

#ifdef _WIN32

#include <windows.h>

namespace spr::win32 {

// Converts in two calls each way: the first measures, the second fills a string of that size.
// Lengths are passed explicitly, so no closing zero is counted. widen reports bad input as false,
// while narrow returns an empty text on failure.
bool widen(std::string_view utf8, std::wstring& wide) {
    wide.clear();
    // The system call returns 0 for a zero length, which would read as a failure below.
    if (utf8.empty()) {
        return true;
    }
    const int size = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (n <= 0) {
        return false;
    }
    wide.resize(static_cast<std::size_t>(n));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), n) == n;
}

std::string narrow(std::wstring_view wide) {
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
    }
    return out;
}

} // namespace spr::win32

#endif
