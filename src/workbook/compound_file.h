// Streams of a compound document (the container of Excel 97-2003 workbooks), read in place from the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace spr::xls {

// A damaged or unsupported file; the text says what is wrong, the caller adds the file name.
struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One stream of the document as runs of contiguous file bytes, so that a reader can walk it without
// assembling a copy: a read that stays inside one run points into the file.
class StreamView {
public:
    struct Extent {
        std::uint64_t streamPos;
        std::uint64_t filePos;
        std::uint64_t length;
    };

    StreamView() = default;
    StreamView(std::span<const std::uint8_t> file, std::vector<Extent> extents, std::uint64_t size);

    std::uint64_t size() const { return size_; }
    // `length` bytes at `pos`; throws FormatError past the end. The result stays valid until the
    // next read with the same scratch buffer.
    std::span<const std::uint8_t> read(std::uint64_t pos, std::size_t length,
                                       std::vector<std::uint8_t>& scratch);
    // The bytes from `pos` to the end of the run of file bytes that holds it; empty at the end of
    // the stream. A reader walking in order takes its records from there while they fit.
    std::span<const std::uint8_t> runFrom(std::uint64_t pos);

private:
    std::size_t extentAt(std::uint64_t pos);

    std::span<const std::uint8_t> file_;
    std::vector<Extent> extents_;
    std::uint64_t size_ = 0;
    std::size_t hint_ = 0; // records are read in order, so the next read usually hits the same run
};

class CompoundFile {
public:
    // Checks the header and the allocation table; throws FormatError.
    explicit CompoundFile(std::span<const std::uint8_t> bytes);

    // The stream of that name (compared without letter case) directly under the root storage.
    std::optional<StreamView> openStream(std::string_view name) const;

private:
    struct Entry {
        std::string name; // ASCII-folded, other characters as '?'
        std::uint8_t type = 0;
        std::uint32_t left = 0, right = 0, child = 0, start = 0;
        std::uint64_t size = 0;
    };

    std::uint32_t fatNext(std::uint32_t sector) const;
    std::uint32_t miniFatNext(std::uint32_t sector) const;
    // Follows a chain until its end mark (needed == 0) or for `needed` sectors.
    std::vector<std::uint32_t> chain(std::uint32_t start, std::uint64_t needed,
                                     const std::string& what) const;
    std::vector<std::uint32_t> miniChain(std::uint32_t start, std::uint64_t needed,
                                         const std::string& what) const;
    std::uint64_t sectorOffset(std::uint32_t sector) const;
    Entry entry(std::uint32_t index) const;
    StreamView regularStream(std::uint32_t start, std::uint64_t size, const std::string& what) const;

    std::span<const std::uint8_t> bytes_;
    std::uint32_t sectorSize_ = 512;
    std::uint32_t sectorCount_ = 0; // whole or partial sectors after the header
    std::uint32_t miniCutoff_ = 4096;
    std::vector<std::uint64_t> fatSectors_;     // file offsets of the allocation table's sectors
    std::vector<std::uint64_t> miniFatSectors_; // file offsets of the mini allocation table's sectors
    std::vector<std::uint64_t> dirSectors_;     // file offsets of the directory's sectors
    mutable StreamView miniStream_;             // the root entry's stream holding the small streams
    std::uint64_t miniSectorCount_ = 0;
    bool version4_ = false;
};

} // namespace spr::xls
