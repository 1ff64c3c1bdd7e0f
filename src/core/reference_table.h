// The reference table: texts of a standard-size workbook addressed by (column, row), both from 0.
#pragma once

#include <array>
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
    // The cell's text, empty for a cell never stored. The view lasts until the table next changes.
    std::string_view get(int column, int row) const;
    std::string_view get(TableColumn column, int row) const { return get(static_cast<int>(column), row); }
    // The texts of a row's dense columns at once, empty where nothing is stored; same lifetime.
    std::array<std::string_view, kDenseColumns> rowCells(int row) const;
    // A text of the dense columns of a table (from get or rowCells) read as readCellNumber reads
    // it, faster for the usual short cells: the store keeps eight readable bytes after each text.
    static double cellValue(std::string_view cell);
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
