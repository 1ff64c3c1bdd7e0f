// Whole-file reads and replace-by-rename writes for the module's files, with errors naming the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace spr {

// The outcome of a file operation: empty `error` on success, otherwise a text naming the file and
// the reason, for the caller to show.
struct FileResult {
    std::string error;
    bool ok() const { return error.empty(); }
};

// Far above any file of the module (a few kilobytes); a longer file is refused rather than read.
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

// Reads the whole file into `bytes`; on failure `bytes` is left empty.
FileResult readWholeFile(const std::string& path, std::string& bytes);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so that a failed
// save leaves the previous file exactly as it was and never a half-written one.
FileResult replaceFile(const std::string& path, std::string_view bytes);

} // namespace spr
