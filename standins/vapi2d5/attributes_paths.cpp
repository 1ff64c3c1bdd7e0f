// Attribute types in the attribute library file, and the host's system paths.
#include "host_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace spr::vapi2d5 {

namespace {

// The first line of a library must equal this text exactly, format number included, so a file with
// any other first line is refused before its types are read.
constexpr std::string_view kLibraryHeader = "spr_vapi2d5 attribute library 1";

// One type a line: "type NUMBER RECORD-HEX", followed by "column ITEM-HEX" lines and "end".
std::vector<AttrType> parseLibrary(const std::string& path, const std::string& text) {
    std::vector<AttrType> types;
    std::istringstream in(text);
    std::string line;
    // Raised before a line is looked at, so messages count from 1. If it is still 0 after the
    // loop, not even the header was read.
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        throw HostFileError(path + ": line " + std::to_string(lineNo) + ": " + why);
    };
    // True between "type" and "end". It decides which words are accepted next, so a column outside
    // a type, or a second "type" before "end", falls through to the "unexpected" error.
    bool inType = false;
    while (std::getline(in, line)) {
        ++lineNo;
        // getline splits at "\n" only, while formatLibrary ends its lines with "\r\n". Without
        // this step the header comparison would fail on the host's own files.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (lineNo == 1) {
            if (line != kLibraryHeader) {
                fail("not an attribute library of this host");
            }
            continue;
        }
        std::istringstream words(line);
        std::string word, hex, bytes;
        words >> word;
        if (word == "type" && !inType) {
            AttrType t;
            // The size is checked before the memcpy below, because the bytes are laid straight
            // over the record. A 115-byte record is 230 hex digits; one pair more or less is
            // refused.
            if (!(words >> t.number >> hex) || !fromHex(hex, bytes) ||
                bytes.size() != sizeof(VlAttrTypeRecord)) {
                fail("a type needs its number and its 115-byte record");
            }
            std::memcpy(&t.record, bytes.data(), bytes.size());
            // The type is stored before its columns are read, so each later "column" line adds to
            // types.back() until "end".
            types.push_back(t);
            inType = true;
        } else if (word == "column" && inType) {
            if (!(words >> hex) || !fromHex(hex, bytes) || bytes.size() != sizeof(VlAttrColumnItem)) {
                fail("a column needs its 219-byte item");
            }
            VlAttrColumnItem item;
            std::memcpy(&item, bytes.data(), bytes.size());
            types.back().columns.push_back(item);
        } else if (word == "end" && inType) {
            // Only the state changes here, since the type is already in the list. A blank line
            // gives an empty word, matches no branch and is skipped.
            inType = false;
        } else if (!word.empty()) {
            fail("unexpected \"" + word + "\"");
        }
    }
    if (lineNo == 0) {
        throw HostFileError(path + ": empty file");
    }
    // A file cut off in the middle of a type ends up here, so a type that may lack some of its
    // columns is never returned.
    if (inType) {
        fail("the last type has no end");
    }
    return types;
}

// The inverse of parseLibrary: whatever is written here must be read back there. Records and
// columns go out as raw bytes, so the layout of both structs is part of the file format.
std::string formatLibrary(const std::vector<AttrType>& types) {
    std::string out(kLibraryHeader);
    out += "\r\n";
    for (const AttrType& t : types) {
        out += "type " + std::to_string(t.number) + " " + toHex(&t.record, sizeof t.record) + "\r\n";
        for (const VlAttrColumnItem& c : t.columns) {
            out += "column " + toHex(&c, sizeof c) + "\r\n";
        }
        out += "end\r\n";
    }
    return out;
}

// The name may fill its whole field with no terminating zero, so the length is bounded by the
// field size.
std::string typeName(const VlAttrTypeRecord& r) {
    return std::string(r.name, strnlen(r.name, sizeof r.name));
}

// The same type described again: the same record and columns, whatever handle the column array
// had in the session that wrote it.
bool sameDescription(const AttrType& a, const AttrType& b) {
    // Both records are copied so that the handles can be zeroed for the comparison without
    // touching the types themselves.
    VlAttrTypeRecord ra = a.record;
    VlAttrTypeRecord rb = b.record;
    ra.columns = rb.columns = 0;
    if (std::memcmp(&ra, &rb, sizeof ra) != 0 || a.columns.size() != b.columns.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.columns.size(); ++i) {
        if (std::memcmp(&a.columns[i], &b.columns[i], sizeof a.columns[i]) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

// Throws HostFileError both when the file can't be read and when its content is malformed; the
// path goes into the parser only for its messages.
std::vector<AttrType> readAttributeLibrary(const std::string& path) {
    return parseLibrary(path, readFileWhole(path));
}

// The first usable variable wins: SPR_TLV_DATA_DIR is taken as it stands, XDG_DATA_HOME only when
// absolute, then HOME. With XDG_DATA_HOME=/data the result is "/data/spr_tlv/". The directory is
// created when missing, and any failure is thrown as HostFileError.
std::string moduleDataDirectory() {
    std::filesystem::path dir;
    if (const char* own = std::getenv("SPR_TLV_DATA_DIR"); own != nullptr && *own != '\0') {
        dir = own;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        dir = std::filesystem::path(xdg) / "spr_tlv";
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        dir = std::filesystem::path(home) / ".local" / "share" / "spr_tlv";
    } else {
        throw HostFileError("the module's data directory: neither SPR_TLV_DATA_DIR nor HOME is set");
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        throw HostFileError(dir.string() + ": cannot be created (" + ec.message() + ")");
    }
    std::string s = dir.string();
    // Callers append a relative name directly to the result, so it has to end with exactly one
    // added slash, or with the one the variable already had.
    if (s.back() != '/') {
        s += '/';
    }
    return s;
}

} // namespace spr::vapi2d5

using namespace spr::vapi2d5;

extern "C" {

int32_t VAPI2D5_CALL vlCreateAttrType(const VlAttrTypeRecord* type, const char* libraryFile) {
    HostState& h = host();
    // The previous refusal is dropped and the call is logged before any check, so refused calls
    // appear in the log too and lastRefusal() speaks of the latest call.
    h.refusal.clear();
    h.log.begin("vlCreateAttrType");
    h.log.bytes(type, sizeof(VlAttrTypeRecord));
    h.log.text(libraryFile);
    if (type == nullptr || libraryFile == nullptr || *libraryFile == '\0') {
        return h.refuse("vlCreateAttrType: no record or no library file", 0);
    }
    AttrType t;
    std::memcpy(&t.record, type, sizeof t.record);
    // A zero handle means a type without columns. Any other value must name an array of the
    // attribute column kind, whose items are copied into the type, so the type does not depend on
    // that array afterwards.
    if (t.record.columns != 0) {
        const HostArray* columns = h.array(t.record.columns);
        if (columns == nullptr || columns->kind != VL_ARRAY_ATTR_COLUMNS) {
            return h.refuse("vlCreateAttrType: the column array is not an array of kind 5", 0);
        }
        for (const std::string& item : columns->items) {
            if (item.size() != sizeof(VlAttrColumnItem)) {
                return h.refuse("vlCreateAttrType: a column item is not 219 bytes", 0);
            }
            VlAttrColumnItem c;
            std::memcpy(&c, item.data(), sizeof c);
            t.columns.push_back(c);
        }
    }
    const std::string path = libraryFile;
    try {
        std::vector<AttrType> types;
        // A missing file counts as an empty library, and the write further down creates it.
        if (std::filesystem::exists(path)) {
            types = readAttributeLibrary(path);
        }
        // A type of the same name is the same type described again: it replaces the old one.
        int number = 0;
        // A new type gets the highest number plus one, starting from 1. In a library with numbers
        // 1, 2 and 5 a new name becomes 6, while a name already held by number 2 stays 2.
        for (const AttrType& old : types) {
            number = std::max(number, old.number);
        }
        t.number = number + 1;
        bool unchanged = false;
        for (AttrType& old : types) {
            if (typeName(old.record) == typeName(t.record)) {
                t.number = old.number;
                unchanged = sameDescription(old, t);
                old = t;
                // No longer a number but a flag: -1 says that an entry was replaced, so the type
                // must not be appended as well.
                number = -1;
                break;
            }
        }
        if (number >= 0) {
            types.push_back(t);
        }
        // Every build describes its spring's type again; a library that already says the same is
        // left alone rather than replaced (and flushed to the disk) on every build.
        if (!unchanged) {
            writeFileAtomically(path, formatLibrary(types));
        }
    } catch (const HostFileError& e) {
        // Leaving here keeps the session's list below as it was, so it holds no type whose library
        // could not be read or written.
        return h.refuse(std::string("vlCreateAttrType: ") + e.what(), 0);
    }
    // Types of several libraries share this list and each library numbers its own, so number and
    // name must both match before an entry is replaced.
    const auto same = std::find_if(h.attrTypes.begin(), h.attrTypes.end(), [&](const AttrType& old) {
        return old.number == t.number && typeName(old.record) == typeName(t.record);
    });
    if (same != h.attrTypes.end()) {
        *same = t;
    } else {
        h.attrTypes.push_back(t);
    }
    return t.number;
}

int32_t VAPI2D5_CALL vlGetFullPathFromSystemPath(const char* name, char* buffer, int32_t size, int32_t kind) {
    HostState& h = host();
    h.refusal.clear();
    h.log.begin("vlGetFullPathFromSystemPath");
    h.log.text(name);
    h.log.integer(size);
    h.log.integer(kind);
    // Done before the checks, so that a refused call leaves an empty string in a usable buffer
    // instead of old content.
    if (buffer != nullptr && size > 0) {
        buffer[0] = '\0';
    }
    if (name == nullptr || buffer == nullptr || size <= 0) {
        return h.refuse("vlGetFullPathFromSystemPath: no name or no buffer", 0);
    }
    if (kind != VL_PATH_MODULE_DATA) {
        return h.refuse("vlGetFullPathFromSystemPath: only path kind 3 (the module's data) is known", 0);
    }
    // The name must stay inside the data directory: no absolute path, no drive, no "..".
    const std::string_view n = name;
    if (n.empty() || n.front() == '/' || n.front() == '\\' || (n.size() > 1 && n[1] == ':')) {
        return h.refuse("vlGetFullPathFromSystemPath: \"" + std::string(n) + "\" is not a relative name", 0);
    }
    std::string relative;
    std::size_t start = 0;
    // The name is cut at both kinds of slash and joined again with "/", dropping empty and "."
    // parts: "a\b//./c" becomes "a/b/c". The loop runs while start <= size because a name ending
    // in a slash still has one empty last part, at start == size.
    while (start <= n.size()) {
        std::size_t end = n.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = n.size();
        }
        const std::string_view part = n.substr(start, end - start);
        // Only a part that is exactly ".." is refused; a file name such as "..a" passes.
        if (part == "..") {
            return h.refuse(
                "vlGetFullPathFromSystemPath: \"" + std::string(n) + "\" leaves the data directory", 0);
        }
        if (!part.empty() && part != ".") {
            if (!relative.empty()) {
                relative += '/';
            }
            relative += part;
        }
        start = end + 1;
    }
    // Reached by names made of nothing but dots and slashes, such as "./".
    if (relative.empty()) {
        return h.refuse("vlGetFullPathFromSystemPath: empty name", 0);
    }
    std::string full;
    try {
        full = moduleDataDirectory() + relative;
    } catch (const HostFileError& e) {
        return h.refuse(std::string("vlGetFullPathFromSystemPath: ") + e.what(), 0);
    }
    // A name with folders gets them, as the data directory itself is made when missing.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ec);
    if (ec) {
        return h.refuse("vlGetFullPathFromSystemPath: " + full + ": " + ec.message(), 0);
    }
    // The extra byte is the terminating zero: a path of 40 characters needs a buffer of 41. A path
    // that doesn't fit is refused, never cut short, though its folders exist by then.
    if (full.size() + 1 > static_cast<std::size_t>(size)) {
        return h.refuse("vlGetFullPathFromSystemPath: the buffer is too small for " + full, 0);
    }
    std::memcpy(buffer, full.c_str(), full.size() + 1);
    return 1;
}

} // extern "C"
