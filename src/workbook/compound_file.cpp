// Compound document reading: header, allocation tables, directory and stream chains, all bounds-checked,
// because a workbook is outside input and a damaged one must end the read with a reason, not a crash.
#include "workbook/compound_file.h"

#include <algorithm>
#include <cstring>

namespace spr::xls {
namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEU;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFFU;
constexpr std::uint32_t kNoStream = 0xFFFFFFFFU;
constexpr std::uint32_t kMiniSectorSize = 64;
constexpr std::uint32_t kEntrySize = 128;
constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// The little-endian readers put numbers together byte by byte, so neither the host's byte order
// nor the alignment of `p` matters. They check no bounds; the caller must know that the bytes
// exist.
std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t le64(const std::uint8_t* p) {
    return le32(p) | (static_cast<std::uint64_t>(le32(p + 4)) << 32);
}

// Drops leading zeros but keeps the last digit: 26 gives "0x1A" and 0 gives "0x0".
std::string hex(std::uint32_t v) {
    static const char* digits = "0123456789ABCDEF";
    std::string s = "0x";
    bool started = false;
    for (int shift = 28; shift >= 0; shift -= 4) {
        const std::uint32_t d = (v >> shift) & 0xFU;
        if (d != 0 || started || shift == 0) {
            s.push_back(digits[d]);
            started = true;
        }
    }
    return s;
}

} // namespace

// The extents must be sorted by `streamPos`, start at 0 and cover `size` bytes without gaps;
// `extentAt` and `read` rely on it. The view does not own the file bytes, which must outlive it.
StreamView::StreamView(std::span<const std::uint8_t> file, std::vector<Extent> extents, std::uint64_t size)
    : file_(file), extents_(std::move(extents)), size_(size) {}

// Needs `pos` below the stream's size, which both callers make sure of. It tries the extent used
// last and the one after it, which suits forward reading, and only then searches.
std::size_t StreamView::extentAt(std::uint64_t pos) {
    if (hint_ < extents_.size()) {
        const Extent& e = extents_[hint_];
        if (pos >= e.streamPos && pos < e.streamPos + e.length) {
            return hint_;
        }
        if (hint_ + 1 < extents_.size()) {
            const Extent& n = extents_[hint_ + 1];
            if (pos >= n.streamPos && pos < n.streamPos + n.length) {
                return ++hint_;
            }
        }
    }
    // Finds the first extent that starts after `pos`; the one before it holds `pos`. With extents
    // starting at 0 and 1024, position 600 finds index 1 and so returns 0.
    const auto it = std::upper_bound(extents_.begin(), extents_.end(), pos,
                                     [](std::uint64_t p, const Extent& e) { return p < e.streamPos; });
    hint_ = static_cast<std::size_t>(it - extents_.begin()) - 1;
    return hint_;
}

// Returns a span into the file when the range lies in one extent, else a copy in `scratch`. The
// caller must treat the span as valid only until `scratch` is used again.
std::span<const std::uint8_t> StreamView::read(std::uint64_t pos, std::size_t length,
                                               std::vector<std::uint8_t>& scratch) {
    // Written as a subtraction because `pos + length` could overflow; the first test keeps `size_
    // - pos` from wrapping.
    if (pos > size_ || length > size_ - pos) {
        throw FormatError("a record runs past the end of its stream (offset " + std::to_string(pos) + ", " +
                          std::to_string(length) + " bytes, stream of " + std::to_string(size_) + " bytes)");
    }
    // Must come before the lookup: `pos` may equal `size_` here, and no extent holds that
    // position.
    if (length == 0) {
        return {};
    }
    std::size_t i = extentAt(pos);
    const Extent& first = extents_[i];
    const std::uint64_t inFirst = pos - first.streamPos;
    if (inFirst + length <= first.length) {
        return file_.subspan(static_cast<std::size_t>(first.filePos + inFirst), length);
    }
    scratch.resize(length);
    std::size_t done = 0;
    std::uint64_t at = pos;
    // The range check at the top guarantees enough extents, so `i` stays in range while bytes are
    // still missing. From the second extent on, `off` is 0.
    while (done < length) {
        const Extent& e = extents_[i];
        const std::uint64_t off = at - e.streamPos;
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(e.length - off, length - done));
        std::memcpy(scratch.data() + done, file_.data() + e.filePos + off, n);
        done += n;
        at += n;
        ++i;
    }
    // Remembers the last extent copied from, where a read that continues from here will start.
    hint_ = i - 1;
    return {scratch.data(), length};
}

// Gives the bytes from `pos` to the end of its extent without copying. That may be less than the
// rest of the stream, so a caller who wants more asks again at the position after the run; an
// empty span means the end.
std::span<const std::uint8_t> StreamView::runFrom(std::uint64_t pos) {
    if (pos >= size_) {
        return {};
    }
    const Extent& e = extents_[extentAt(pos)];
    const std::uint64_t in = pos - e.streamPos;
    return file_.subspan(static_cast<std::size_t>(e.filePos + in), static_cast<std::size_t>(e.length - in));
}

// The order of the steps matters: the sector size comes first, then the allocation table, which
// `chain` needs, then the directory sectors, which `entry` needs, and last the mini stream, which
// the root entry describes. The object keeps only a view, so `bytes` must outlive it.
CompoundFile::CompoundFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
    // 512 bytes cover each header field read below; the last of the 109 table slots ends at 0x4C +
    // 4 * 109 = 512.
    if (bytes.size() < 512 || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0) {
        throw FormatError("not an Excel 97-2003 workbook (no compound document signature)");
    }
    const std::uint8_t* h = bytes.data();
    const std::uint16_t major = le16(h + 0x1A);
    const std::uint16_t shift = le16(h + 0x1E);
    if (le16(h + 0x1C) != 0xFFFE) {
        throw FormatError("compound document header has a wrong byte-order mark");
    }
    if (!((major == 3 && shift == 9) || (major == 4 && shift == 12))) {
        throw FormatError("compound document version " + std::to_string(major) + " with sector size 2^" +
                          std::to_string(shift) + " is not supported");
    }
    if (le16(h + 0x20) != 6) {
        throw FormatError("compound document header has a mini sector size other than 64 bytes");
    }
    version4_ = major == 4;
    sectorSize_ = 1U << shift;
    // A version 4 header fills a whole 4096-byte sector, so the 512-byte check is not enough;
    // without this test the subtraction below could wrap.
    if (bytes.size() < sectorSize_) {
        throw FormatError("compound document is shorter than its header");
    }
    const std::uint64_t body = bytes.size() - sectorSize_;
    // Rounded up, so a cut-off last sector still counts: 1300 bytes with 512-byte sectors leave a
    // body of 788 and give 2. Code that reads such a sector must therefore check its end against
    // the file size as well.
    const std::uint64_t count = (body + sectorSize_ - 1) / sectorSize_;
    // The cap lies below the special markers such as 0xFFFFFFFE, so a test against `sectorCount_`
    // rejects those too.
    sectorCount_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, 0xFFFFFFF0U));
    miniCutoff_ = le32(h + 0x38);

    // The allocation table's own sectors: 109 in the header, the rest in a chain of DIFAT sectors.
    const std::uint32_t fatCount = le32(h + 0x2C);
    if (fatCount == 0 || fatCount > sectorCount_) {
        throw FormatError("compound document header names " + std::to_string(fatCount) +
                          " allocation-table sectors, the file has " + std::to_string(sectorCount_) +
                          " sectors");
    }
    const std::uint32_t perSector = sectorSize_ / 4;
    // Stores byte offsets, not sector numbers. Each sector is checked to be complete here, so
    // `fatNext` can read any entry of it without another bounds check.
    auto addFatSector = [&](std::uint32_t sector) {
        if (sector >= sectorCount_ || sectorOffset(sector) + sectorSize_ > bytes_.size()) {
            throw FormatError("allocation-table sector " + std::to_string(sector) + " lies outside the file");
        }
        fatSectors_.push_back(sectorOffset(sector));
    };
    for (std::uint32_t i = 0; i < 109 && fatSectors_.size() < fatCount; ++i) {
        addFatSector(le32(h + 0x4C + 4 * i));
    }
    std::uint32_t difat = le32(h + 0x44);
    std::vector<bool> seen(sectorCount_, false);
    // Runs only when the header's 109 slots were not enough. For 300 table sectors of a file with
    // 512-byte sectors, 109 come from the header, 127 from the first index sector and 64 from the
    // second.
    while (fatSectors_.size() < fatCount) {
        if (difat >= sectorCount_ || sectorOffset(difat) + sectorSize_ > bytes_.size()) {
            throw FormatError("the chain of allocation-table index sectors leaves the file at sector " +
                              hex(difat));
        }
        if (seen[difat]) {
            throw FormatError("the chain of allocation-table index sectors loops at sector " +
                              std::to_string(difat));
        }
        seen[difat] = true;
        const std::uint8_t* d = bytes_.data() + sectorOffset(difat);
        // The last four bytes of an index sector are the number of the next one, hence `i + 1 <
        // perSector`.
        for (std::uint32_t i = 0; i + 1 < perSector && fatSectors_.size() < fatCount; ++i) {
            addFatSector(le32(d + 4 * i));
        }
        difat = le32(d + 4 * (perSector - 1));
    }

    // The directory and the mini allocation table are chains of whole sectors.
    for (const std::uint32_t s : chain(le32(h + 0x30), 0, "the directory")) {
        // The whole sector must be present, because `entry` reads from it without checking the
        // file size.
        if (sectorOffset(s) + sectorSize_ > bytes_.size()) {
            throw FormatError("directory sector " + std::to_string(s) + " is cut off by the end of the file");
        }
        dirSectors_.push_back(sectorOffset(s));
    }
    const std::uint32_t miniFatStart = le32(h + 0x3C);
    // Either marker means that the file has no mini allocation table, and `miniFatSectors_` stays
    // empty.
    if (miniFatStart != kEndOfChain && miniFatStart != kFreeSector) {
        for (const std::uint32_t s : chain(miniFatStart, 0, "the mini allocation table")) {
            if (sectorOffset(s) + sectorSize_ > bytes_.size()) {
                throw FormatError("mini allocation-table sector " + std::to_string(s) +
                                  " is cut off by the end of the file");
            }
            miniFatSectors_.push_back(sectorOffset(s));
        }
    }
    // Entry 0 has to be the root storage: its start and size locate the mini stream, and
    // `openStream` starts from its child.
    const Entry root = entry(0);
    if (root.type != 5) {
        throw FormatError("the first directory entry is not the root storage");
    }
    if (root.start != kEndOfChain && root.size > 0) {
        miniStream_ = regularStream(root.start, root.size, "the mini stream");
        // Only whole mini sectors count: a mini stream of 200 bytes has 3, and `miniChain` refuses
        // number 3.
        miniSectorCount_ = root.size / kMiniSectorSize;
    }
}

// The header takes the place of one sector, so sector 0 starts at byte 512 or 4096. The number is
// widened before the arithmetic, which could overflow 32 bits.
std::uint64_t CompoundFile::sectorOffset(std::uint32_t sector) const {
    return (static_cast<std::uint64_t>(sector) + 1) * sectorSize_;
}

// Returns the sector that follows `sector` in its chain, or a marker. With 512-byte sectors a
// table sector has 128 entries, so sector 300 is entry 44 of table sector 2.
std::uint32_t CompoundFile::fatNext(std::uint32_t sector) const {
    const std::uint32_t perSector = sectorSize_ / 4;
    const std::size_t index = sector / perSector;
    if (index >= fatSectors_.size()) {
        throw FormatError("sector " + std::to_string(sector) + " has no allocation-table entry");
    }
    return le32(bytes_.data() + fatSectors_[index] + 4 * (sector % perSector));
}

// The mini table is itself stored in regular sectors, so the entries per sector follow from
// `sectorSize_` and not from the 64-byte mini size.
std::uint32_t CompoundFile::miniFatNext(std::uint32_t sector) const {
    const std::uint32_t perSector = sectorSize_ / 4;
    const std::size_t index = sector / perSector;
    if (index >= miniFatSectors_.size()) {
        throw FormatError("mini sector " + std::to_string(sector) + " has no mini allocation-table entry");
    }
    return le32(bytes_.data() + miniFatSectors_[index] + 4 * (sector % perSector));
}

// Works in two ways: `needed` 0 follows the chain to its end marker, for tables whose length is
// not given, while any other value collects exactly that many sectors and ignores what the chain
// holds beyond them.
std::vector<std::uint32_t> CompoundFile::chain(std::uint32_t start, std::uint64_t needed,
                                               const std::string& what) const {
    std::vector<std::uint32_t> out;
    // One mark per sector stops a chain that returns to itself, which with `needed` 0 would never
    // end.
    std::vector<bool> seen(sectorCount_, false);
    std::uint32_t s = start;
    while (needed == 0 || out.size() < needed) {
        if (s == kEndOfChain && needed == 0) {
            break;
        }
        if (s == kEndOfChain) {
            throw FormatError(what + " needs " + std::to_string(needed) +
                              " sectors but its chain ends after " + std::to_string(out.size()));
        }
        // Also catches the free-sector marker, since `sectorCount_` is capped below it, and guards
        // the index into `seen`.
        if (s >= sectorCount_) {
            throw FormatError("the sector chain of " + what + " leaves the file at sector " + hex(s));
        }
        if (seen[s]) {
            throw FormatError("the sector chain of " + what + " loops at sector " + std::to_string(s));
        }
        seen[s] = true;
        out.push_back(s);
        // The link is read even after the last sector needed, so that sector must have a table
        // entry too.
        s = fatNext(s);
    }
    return out;
}

// Unlike `chain`, 0 needed sectors means an empty result and not "to the end", so an empty small
// stream never looks at its start sector.
std::vector<std::uint32_t> CompoundFile::miniChain(std::uint32_t start, std::uint64_t needed,
                                                   const std::string& what) const {
    std::vector<std::uint32_t> out;
    std::vector<bool> seen(static_cast<std::size_t>(miniSectorCount_), false);
    std::uint32_t s = start;
    while (out.size() < needed) {
        if (s == kEndOfChain) {
            throw FormatError(what + " needs " + std::to_string(needed) +
                              " mini sectors but its chain ends after " + std::to_string(out.size()));
        }
        if (s >= miniSectorCount_) {
            throw FormatError("the mini sector chain of " + what + " leaves the mini stream at sector " +
                              hex(s));
        }
        if (seen[s]) {
            throw FormatError("the mini sector chain of " + what + " loops at sector " + std::to_string(s));
        }
        seen[s] = true;
        out.push_back(s);
        s = miniFatNext(s);
    }
    return out;
}

// A 512-byte sector holds 4 entries, so entry 6 is found 256 bytes into the second directory
// sector. Names are stored upper-cased to match what `openStream` compares with.
CompoundFile::Entry CompoundFile::entry(std::uint32_t index) const {
    const std::uint32_t perSector = sectorSize_ / kEntrySize;
    if (index / perSector >= dirSectors_.size()) {
        throw FormatError("directory entry " + std::to_string(index) + " lies outside the directory");
    }
    const std::uint8_t* p = bytes_.data() + dirSectors_[index / perSector] + kEntrySize * (index % perSector);
    Entry e;
    const std::uint16_t nameBytes = le16(p + 64);
    // The length counts the two-byte terminator, which the loop leaves out: 10 bytes give 4
    // characters. A length outside 2 to 64 leaves the name empty, and characters beyond ASCII
    // become "?".
    if (nameBytes >= 2 && nameBytes <= 64) {
        for (std::size_t i = 0; i + 2 < nameBytes; i += 2) {
            const std::uint16_t c = le16(p + i);
            e.name.push_back(c < 0x80 ? static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c) : '?');
        }
    }
    e.type = p[66];
    e.left = le32(p + 68);
    e.right = le32(p + 72);
    e.child = le32(p + 76);
    e.start = le32(p + 116);
    // Version 3 files may leave garbage in the high half of the size.
    e.size = version4_ ? le64(p + 120) : le32(p + 120);
    return e;
}

StreamView CompoundFile::regularStream(std::uint32_t start, std::uint64_t size,
                                       const std::string& what) const {
    // Refuses an impossible size before it is turned into a number of sectors to collect.
    if (size > bytes_.size()) {
        throw FormatError(what + " claims " + std::to_string(size) + " bytes, more than the whole file");
    }
    const std::uint64_t needed = (size + sectorSize_ - 1) / sectorSize_;
    const auto sectors = chain(start, needed, what);
    std::vector<StreamView::Extent> extents;
    std::uint64_t pos = 0;
    for (const std::uint32_t s : sectors) {
        // The last sector may be used in part: 1200 bytes in 512-byte sectors give 512, 512 and
        // 176.
        const std::uint64_t len = std::min<std::uint64_t>(sectorSize_, size - pos);
        const std::uint64_t off = sectorOffset(s);
        // Asks only for the bytes the stream uses, so a file that ends inside its last sector can
        // still be read.
        if (off + len > bytes_.size()) {
            throw FormatError(what + " is cut off by the end of the file at sector " + std::to_string(s));
        }
        // Sectors that are neighbours in the file merge into one extent, which lets
        // `StreamView::read` hand out more ranges without copying.
        if (!extents.empty() && extents.back().filePos + extents.back().length == off) {
            extents.back().length += len;
        } else {
            extents.push_back({pos, off, len});
        }
        pos += len;
    }
    return StreamView(bytes_, std::move(extents), size);
}

// Looks through the siblings under the root and does not enter nested storages. It visits both
// sides of each node instead of relying on the tree's sort order. No match gives `nullopt`, a
// damaged tree a `FormatError`.
std::optional<StreamView> CompoundFile::openStream(std::string_view name) const {
    std::string wanted;
    for (const char c : name) {
        wanted.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    }
    const std::uint64_t entryCount = dirSectors_.size() * (sectorSize_ / kEntrySize);
    std::vector<bool> seen(static_cast<std::size_t>(entryCount), false);
    std::vector<std::uint32_t> pending{entry(0).child};
    while (!pending.empty()) {
        const std::uint32_t id = pending.back();
        pending.pop_back();
        // Marks an absent child or sibling, so a root without children ends the search at once.
        if (id == kNoStream) {
            continue;
        }
        if (id >= entryCount) {
            throw FormatError("the directory tree points at entry " + std::to_string(id) +
                              " outside the directory");
        }
        // Each entry may be reached once only; links that lead back would otherwise keep the loop
        // running forever.
        if (seen[id]) {
            throw FormatError("the directory tree loops at entry " + std::to_string(id));
        }
        seen[id] = true;
        const Entry e = entry(id);
        if (e.type == 2 && e.name == wanted) {
            // The cutoff from the header decides where the data lies, and with it which table
            // `e.start` refers to.
            if (e.size >= miniCutoff_) {
                return regularStream(e.start, e.size, "stream '" + std::string(name) + "'");
            }
            // Small streams live in 64-byte sectors of the root's mini stream.
            const std::string what = "stream '" + std::string(name) + "'";
            const std::uint64_t needed = (e.size + kMiniSectorSize - 1) / kMiniSectorSize;
            // Checked before the chain is followed, so an oversized claim is reported as such.
            if (needed > miniSectorCount_) {
                throw FormatError(what + " claims " + std::to_string(e.size) +
                                  " bytes, more than the mini stream");
            }
            std::vector<StreamView::Extent> extents;
            std::vector<std::uint8_t> scratch;
            std::uint64_t pos = 0;
            for (const std::uint32_t m : miniChain(e.start, needed, what)) {
                const std::uint64_t len = std::min<std::uint64_t>(kMiniSectorSize, e.size - pos);
                // A mini sector never straddles a regular sector, so it maps to one file range.
                const auto part = miniStream_.read(static_cast<std::uint64_t>(m) * kMiniSectorSize,
                                                   static_cast<std::size_t>(len), scratch);
                // The difference is a file offset only because `part` points into the file; a
                // range copied to `scratch` would make it meaningless.
                const auto off = static_cast<std::uint64_t>(part.data() - bytes_.data());
                if (!extents.empty() && extents.back().filePos + extents.back().length == off) {
                    extents.back().length += len;
                } else {
                    extents.push_back({pos, off, len});
                }
                pos += len;
            }
            // The extents are already file offsets, so small and regular streams are read in the
            // same way from here on.
            return StreamView(bytes_, std::move(extents), e.size);
        }
        pending.push_back(e.left);
        pending.push_back(e.right);
    }
    return std::nullopt;
}

} // namespace spr::xls
