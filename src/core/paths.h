// Where the module's files are: the directory of the module's own file, and paths beneath it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace spr {

// The directory of the binary that holds this code (the module library, or the program it is
// linked into), with a trailing separator.
std::string moduleDirectory();

// Joins `libraryDir` with a relative path written with backslashes ("Base\book1_3.xls"),
// turning each backslash into this platform's separator.
std::string libraryPath(std::string_view libraryDir, std::string_view relative);

// The engine's file names are UTF-8 texts on every system; these meet std::filesystem with them.
// (A narrow text given to std::filesystem::path on Windows is read in the ANSI code page.)
std::filesystem::path filePath(std::string_view utf8);
std::string pathText(const std::filesystem::path& path);

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

} // namespace spr
