// UTF-8 texts of the engine and the UTF-16 of the Windows API, both ways: the engine's file names are
// UTF-8 everywhere, and only the wide calls reach every file name (the narrow ones go through the
// ANSI code page, which cannot spell a Cyrillic folder on a machine set up for another language).
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

namespace spr::win32 {

// False when `utf8` is not UTF-8 text: no name is made up for it.
bool widen(std::string_view utf8, std::wstring& wide);

// A UTF-16 text as UTF-8; a lone surrogate becomes U+FFFD.
std::string narrow(std::wstring_view wide);

} // namespace spr::win32

#endif
