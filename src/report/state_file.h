// The state file "spr_tlv.tas": the last accepted spring as 35 unlabelled lines, read back as a stream
// of numbers.
#pragma once

#include "core/file_io.h"
#include "core/spring_design.h"

#include <optional>
#include <string>
#include <string_view>

namespace spr {

inline constexpr std::string_view kStateFileName = "spr_tlv.tas";

// The 35 lines for the current state: code page 1251, CR LF.
std::string stateFileText(const SpringDesign& design);

// Why the file of `design` cannot be written to `path`: a member, or a value the file carries scaled
// or multiplied, that is not finite. Every writer of the file asks here first.
std::optional<std::string> refusedStateFile(const SpringDesign& design, const std::string& path);

// Writes the state file at `path`; the design state is never changed.
FileResult saveStateFile(const SpringDesign& design, const std::string& path);

struct StateFileLoad {
    FileResult result;
    bool found = false; // a file was there and was read
};

// Reads the state file at `path` into the design state. No file there: nothing happens. A file that
// cannot be opened or read leaves the state as it was; a value that is not a number ends the reading
// with an error, the values before it keeping their new values. The scheme's text is put in the
// words of `words`.
StateFileLoad loadStateFile(SpringDesign& design, const Dictionary& words, const std::string& path);

// The reading itself, from the bytes of a file; `source` names the file in an error.
FileResult readStateFile(SpringDesign& design, const Dictionary& words, std::string_view bytes,
                         const std::string& source);

} // namespace spr
