// The reference table: texts of a standard-size workbook addressed by (column, row), both from 0.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace spr {

// What the columns of a standard-size workbook hold; data rows start at row 1.
enum class TableColumn : int {
    number = 0,    // row designation
    force = 1,     // F3, force at maximum deflection, N
    outer = 2,     // D1, outer diameter, mm
    inner = 3,     // D2, inner diameter, mm
    thickness = 4, // t, mm
    travel = 5,    // s3 = h0, maximum travel of one spring, mm
    height = 6,    // l0, free height of one spring, mm
};

class ReferenceTable {
public:
    static constexpr int kDenseColumns = 8;

    ReferenceTable() = default;
    ReferenceTable(const ReferenceTable& other);
    ReferenceTable& operator=(const ReferenceTable& other);
    ReferenceTable(ReferenceTable&&) noexcept = default;
    ReferenceTable& operator=(ReferenceTable&&) noexcept = default;

    void clear();
    // Room for `rows` rows, as the workbook announces them; a hint only, never a limit.
    void reserveRows(int rows);
    // Stores any cell the reader delivers; negative addresses are ignored.
    void set(int column, int row, std::string_view text);
    // Room for a text of at most `capacity` (below 254) bytes where the cell's text would go
    // without moving anything, as it does for cells that come row by row, left to right; null when
    // the cell must go through set(). The writer puts the text there and then calls commitAppend
    // with its length, touching the table in between in no other way.
    char* beginAppend(int column, int row, std::size_t capacity) {
        // The next cell of the row being filled, inline: a workbook brings hundreds of thousands.
        const auto at = static_cast<std::size_t>(row);
        if (at == openRow_ && column >= 0 && column < kDenseColumns && kBlockSize - used_ >= capacity &&
            capacity < kLong && laterColumnsFree(rows_[at], column)) {
            return blocks_.back().get() + used_;
        }
        return beginAppendSlow(column, row, capacity);
    }
    void commitAppend(int column, int row, std::size_t length) {
        const auto at = static_cast<std::size_t>(row);
        Row& r = rows_[at];
        if (r.start == kNoText) {
            r.start = static_cast<std::uint32_t>(((blocks_.size() - 1) << 16) | used_);
        }
        used_ += length;
        r.length[static_cast<std::size_t>(column)] = static_cast<std::uint8_t>(length);
        liveBytes_ += length;
        openRow_ = at;
    }
    // The same for the cells of `row` from `column` on, `count` of them, as one record of a row
    // brings them: room for `count` texts of at most `capacity` bytes each, written one after the
    // other; then commitRun with their lengths. Null when the cells must go one by one.
    char* beginRun(int column, int count, int row, std::size_t capacity) {
        // A new row at the end of the table, inline: a workbook brings tens of thousands.
        const auto at = static_cast<std::size_t>(row);
        if (at == rows_.size() && at < rows_.capacity() && column >= 0 && count > 0 &&
            count <= kDenseColumns - column && capacity < kLong &&
            kBlockSize - used_ >= capacity * static_cast<std::size_t>(count)) {
            rows_.emplace_back();
            return blocks_.back().get() + used_;
        }
        return beginRunSlow(column, count, row, capacity);
    }
    void commitRun(int column, int row, const std::uint8_t* lengths, int count) {
        const auto at = static_cast<std::size_t>(row);
        Row& r = rows_[at];
        if (r.start == kNoText) {
            r.start = static_cast<std::uint32_t>(((blocks_.size() - 1) << 16) | used_);
        }
        std::size_t total = 0;
        for (int i = 0; i < count; ++i) {
            r.length[static_cast<std::size_t>(column + i)] = lengths[i];
            total += lengths[i];
        }
        used_ += total;
        liveBytes_ += total;
        openRow_ = at;
    }
    // The cell's text, empty for a cell never stored. The view lasts until the table next changes.
    std::string_view get(int column, int row) const;
    std::string_view get(TableColumn column, int row) const { return get(static_cast<int>(column), row); }
    // The texts of a row's dense columns at once, empty where nothing is stored; same lifetime.
    // Inline, as the listings read every row so: a row without long texts needs no lookup.
    std::array<std::string_view, kDenseColumns> rowCells(int row) const {
        std::array<std::string_view, kDenseColumns> cells{};
        if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
            return cells;
        }
        const Row& r = rows_[static_cast<std::size_t>(row)];
        if (r.start == kNoText) {
            return rowCellsSlow(row);
        }
        const char* p = rowText(r);
        for (std::size_t c = 0; c < kDenseColumns; ++c) {
            const std::uint8_t len = r.length[c];
            if (len >= kLong) {
                if (len == kLong) {
                    return rowCellsSlow(row);
                }
                continue;
            }
            cells[c] = std::string_view(p, len);
            p += len;
        }
        return cells;
    }
    // A text of the dense columns of a table (from get or rowCells) read as readCellNumber reads
    // it, faster for the usual short cells: the store keeps eight readable bytes after each text.
    // Inline, so that the reads of one row overlap.
    static double cellValue(std::string_view cell) {
        const std::size_t n = cell.size();
        if (n == 0 || n > 8) {
            return cellValueSlow(cell);
        }
        std::uint64_t w = 0;
        std::memcpy(&w, cell.data(), 8); // the store's slack makes the eight bytes readable
        const unsigned bits = 8U * static_cast<unsigned>(n);
        const std::uint64_t used = n == 8 ? ~0ULL : (1ULL << bits) - 1;
        w &= used;
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
        const auto zeroBytes = [&](std::uint64_t x) { return (x - kOnes) & ~x & kHigh; };
        // The separator, comma or point, if any: at most one is a plain cell.
        const std::uint64_t separators =
            (zeroBytes(w ^ (kOnes * ',')) | zeroBytes(w ^ (kOnes * '.'))) & (used & kHigh);
        std::uint64_t digits = w;
        std::size_t count = n;
        int decimals = 0;
        if (separators != 0) {
            const unsigned at = static_cast<unsigned>(std::countr_zero(separators)) / 8U;
            if ((separators & (separators - 1)) != 0) {
                return cellValueSlow(cell);
            }
            const std::uint64_t below = at == 0 ? 0 : (1ULL << (8U * at)) - 1;
            digits = (w & below) | ((w >> 8) & ~below);
            count = n - 1;
            decimals = static_cast<int>(count - at);
            if (count == 0) {
                return 0.0; // "," reads as no number
            }
        }
        // Every remaining byte a digit, or the cell is not plain (a sign, blanks, an exponent, a unit).
        const std::uint64_t mask = count == 8 ? ~0ULL : (1ULL << (8U * count)) - 1;
        const std::uint64_t v = (digits - kOnes * '0') & mask;
        const std::uint64_t notDigit = ((v + kOnes * 0x76) | v) & kHigh & mask; // a byte above 9 or wrapped
        if (notDigit != 0 || ((digits & mask & kHigh) != 0)) {
            return cellValueSlow(cell);
        }
        // Eight digits at once, the first character the most significant: leading zeros fill the rest.
        std::uint64_t d = v << (8U * (8 - count));
        d = d * 10 + (d >> 8);
        d = (((d & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
             (((d >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
            32;
        constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
        const auto whole = static_cast<double>(d);
        return decimals == 0 ? whole : whole / kPowers[decimals];
    }
    // Whether the cell was stored at all, even as an empty text.
    bool holds(int column, int row) const;
    // One past the highest row that holds a cell of the dense columns.
    int rowsHeld() const { return static_cast<int>(rows_.size()); }

    // Every stored cell by row, and by column within a row.
    template <typename Visit> void forEachCell(Visit&& visit) const;

private:
    // A row's short texts lie side by side in column order in one block; their lengths say where
    // each begins. Eight lengths and an offset are 12 bytes a row instead of eight strings.
    static constexpr std::uint8_t kAbsent = 0xFF;
    static constexpr std::uint8_t kLong = 0xFE; // the text is in long_
    static constexpr std::size_t kBlockSize = 1U << 16;
    static constexpr std::size_t kReadSlack = 8;
    static constexpr std::uint32_t kNoText = 0xFFFFFFFFU;
    struct Row {
        std::uint32_t start = kNoText; // block << 16 | offset in the block
        std::array<std::uint8_t, kDenseColumns> length{kAbsent, kAbsent, kAbsent, kAbsent,
                                                       kAbsent, kAbsent, kAbsent, kAbsent};
    };

    // The cell itself is absent and every later column absent or long, so its text can follow the
    // row's last one.
    static bool laterColumnsFree(const Row& r, int column) {
        std::uint64_t lengths = 0;
        std::memcpy(&lengths, r.length.data(), sizeof lengths);
        const unsigned shift = 8U * static_cast<unsigned>(column);
        const std::uint64_t mine = (lengths >> shift) & 0xFFU;
        const std::uint64_t later = column + 1 >= kDenseColumns ? 0 : ~0ULL << (shift + 8U);
        constexpr std::uint64_t kTop7 = 0xFEFEFEFEFEFEFEFEULL; // kAbsent and kLong share these bits
        return mine == kAbsent && (lengths & later & kTop7) == (later & kTop7);
    }
    char* beginAppendSlow(int column, int row, std::size_t capacity);
    char* beginRunSlow(int column, int count, int row, std::size_t capacity);
    std::array<std::string_view, kDenseColumns> rowCellsSlow(int row) const;
    static double cellValueSlow(std::string_view cell);
    const char* rowText(const Row& r) const { return blocks_[r.start >> 16].get() + (r.start & 0xFFFFU); }
    std::size_t rowBytes(const Row& r) const;
    // Writes the row's texts anew at the end, `column` replaced by `text` (or left out if long).
    void rewriteRow(std::size_t row, int column, std::string_view text, bool shortText);
    char* reserveBytes(std::size_t n);
    void compact();
    static std::uint32_t longKey(std::size_t row, int column) {
        return static_cast<std::uint32_t>(row) * kDenseColumns + static_cast<std::uint32_t>(column);
    }

    std::vector<Row> rows_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = kBlockSize;  // bytes used in the last block; a full block makes the next one
    std::size_t openRow_ = SIZE_MAX; // the row whose texts end where the last block's bytes end
    std::size_t liveBytes_ = 0;
    std::size_t deadBytes_ = 0; // texts left behind by rewritten rows, reclaimed by compact()
    std::unordered_map<std::uint32_t, std::string> long_;
    std::map<std::pair<int, int>, std::string> extra_; // (row, column) beyond the dense columns
};

template <typename Visit> void ReferenceTable::forEachCell(Visit&& visit) const {
    auto extra = extra_.begin();
    for (std::size_t row = 0; row <= rows_.size(); ++row) {
        if (row < rows_.size()) {
            const Row& r = rows_[row];
            const char* p = r.start == kNoText ? nullptr : rowText(r);
            for (int c = 0; c < kDenseColumns; ++c) {
                const std::uint8_t n = r.length[static_cast<std::size_t>(c)];
                if (n == kLong) {
                    visit(c, static_cast<int>(row), std::string_view(long_.at(longKey(row, c))));
                } else if (n != kAbsent) {
                    visit(c, static_cast<int>(row), std::string_view(p, n));
                    p += n;
                }
            }
        }
        const bool last = row == rows_.size();
        while (extra != extra_.end() && (last || extra->first.first == static_cast<int>(row))) {
            visit(extra->first.second, extra->first.first, std::string_view(extra->second));
            ++extra;
        }
    }
}

} // namespace spr
