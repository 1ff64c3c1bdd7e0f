// Whole-file reads and replace-by-rename writes for the module's files, with errors naming the file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spr {

// The outcome of a file operation: empty `error` on success, otherwise a text naming the file and
// the reason, for the caller to show.
struct FileResult {
    std::string error;
    bool ok() const { return error.empty(); }
};

// Far above any file of the module (a few kilobytes); a longer file is refused rather than read.
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

// Reads the whole file into `bytes`; on failure `bytes` is left empty. Only a regular file is read
// (a directory, a named pipe or a device is refused without waiting on it), and none longer than
// kMaxFileBytes.
FileResult readWholeFile(const std::string& path, std::string& bytes);

// Renames `from` to `to` unless `to` exists, as renaming does on Windows (where a file another
// program holds open cannot be renamed either): replacing a file of that name would lose it.
bool renameNoReplace(const std::string& from, const std::string& to);

// Writes `bytes` to a new file in a directory of this save's own beside `path` (mode 0700, so no
// other user can put anything at its name), flushes it to disk and renames exactly that file over
// `path`: a failed or killed save leaves the previous file exactly as it was. A link at `path`
// itself is replaced, not followed. An existing target keeps its permission bits, which the new
// file has before its first byte. A finished or failed save leaves nothing beside the target, and
// each save removes what saves of the same target by processes no longer running left there.
FileResult replaceFile(const std::string& path, std::string_view bytes);

// Saves that belong together: every file is written and flushed beside its target first, and only
// when all of them are does any target get replaced, so a failure (a full disk, a missing
// directory) replaces none. Only a rename failing after the first one could still part them.
FileResult replaceFiles(const std::vector<std::pair<std::string, std::string_view>>& files);

// The same save for an exporter that can only write to a file it opens by name: `write` gets a path
// inside a new directory of this save's own beside `path` (so nothing can be planted there) and
// returns an empty text on success or the reason it failed. The file it leaves is flushed and
// renamed over `path`, and the directory removed, whatever the outcome.
FileResult replaceFileBy(const std::string& path,
                         const std::function<std::string(const std::string& temporary)>& write);

#ifndef _WIN32
// Makes a new directory of mode 0700 in `parent` for one run's own files, named `prefix`, the
// process id and a unique part, into `made`; first removes what runs of processes no longer
// running left there under the same prefix. The caller removes it when done.
FileResult makeRunDirectory(const std::string& parent, const std::string& prefix, std::string& made);
#endif

} // namespace spr
