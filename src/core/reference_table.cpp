// Storage of the reference table: the eight columns the module uses are dense, others sparse.
#include "core/reference_table.h"

#include "core/number_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace spr {
namespace {

// Cell texts are mostly a few bytes; a call to memcpy for each costs more than the copy.
void copyText(char* to, const char* from, std::size_t n) {
    // Two fixed copies that may overlap cover the whole range without a loop: for n = 11 they
    // write bytes 0 to 7 and 3 to 10. Sizes 4 to 7 work the same way with two copies of four.
    if (n >= 8 && n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) {
            to[i] = from[i];
        }
    } else {
        std::memcpy(to, from, n);
    }
}

} // namespace

// Blocks are copied whole and in the same order, so each row's start, a block index and an offset,
// holds in the copy as well. The slack after each block stays zeroed by make_unique.
ReferenceTable::ReferenceTable(const ReferenceTable& other)
    : rows_(other.rows_), used_(other.used_), openRow_(other.openRow_), liveBytes_(other.liveBytes_),
      deadBytes_(other.deadBytes_), long_(other.long_), extra_(other.extra_) {
    blocks_.reserve(other.blocks_.size());
    for (const auto& block : other.blocks_) {
        blocks_.push_back(std::make_unique<char[]>(kBlockSize + kReadSlack));
        std::memcpy(blocks_.back().get(), block.get(), kBlockSize);
    }
}

ReferenceTable& ReferenceTable::operator=(const ReferenceTable& other) {
    if (this != &other) {
        // The copy is built aside and then moved in, so an allocation that throws leaves this
        // table as it was.
        ReferenceTable copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void ReferenceTable::clear() {
    rows_.clear();
    blocks_.clear();
    // With no block yet, the last one counts as full, so a request for room above zero goes to
    // reserveBytes, which makes the first.
    used_ = kBlockSize;
    openRow_ = SIZE_MAX;
    liveBytes_ = 0;
    deadBytes_ = 0;
    long_.clear();
    extra_.clear();
}

// Besides saving reallocations, this opens the inline path of beginRun, which adds a row only
// while rows_ has spare capacity.
void ReferenceTable::reserveRows(int rows) {
    // A row index of a worksheet has 16 bits; a larger claim is not worth believing.
    rows_.reserve(static_cast<std::size_t>(std::clamp(rows, 0, 1 << 16)));
}

std::size_t ReferenceTable::rowBytes(const Row& r) const {
    std::size_t n = 0;
    for (const std::uint8_t len : r.length) {
        // kLong and kAbsent are marks, not sizes, and take no bytes in a block.
        n += len < kLong ? len : 0;
    }
    return n;
}

char* ReferenceTable::reserveBytes(std::size_t n) {
    // Also a first text that is empty needs a block to point into.
    if (blocks_.empty() || kBlockSize - used_ < n) {
        // Zeroed, slack included, so that cellValue may read eight bytes from any text.
        blocks_.push_back(std::make_unique<char[]>(kBlockSize + kReadSlack));
        used_ = 0;
        // No row ends in the new block yet. A row left open here would have its next text appended
        // to a block other than the one its start names.
        openRow_ = SIZE_MAX;
    }
    char* at = blocks_.back().get() + used_;
    used_ += n;
    return at;
}

// Gathers the row's short texts in scratch, with the new one in its place, and only then writes
// them out: the target may be the row's own old bytes, which a direct copy would overwrite while
// still reading them. With lengths 3, 2, 4, a five-byte text in column 1 makes a row of 12 bytes.
void ReferenceTable::rewriteRow(std::size_t row, int column, std::string_view text, bool shortText) {
    Row& r = rows_[row];
    const auto col = static_cast<std::size_t>(column);
    // At most eight texts of at most 253 bytes.
    char scratch[kDenseColumns * (kLong - 1)];
    std::size_t n = 0;
    std::array<std::uint8_t, kDenseColumns> length = r.length;
    const char* p = r.start == kNoText ? nullptr : rowText(r);
    for (std::size_t c = 0; c < kDenseColumns; ++c) {
        const std::uint8_t len = r.length[c];
        const bool stored = len < kLong;
        if (c == col) {
            if (shortText) {
                std::memcpy(scratch + n, text.data(), text.size());
                n += text.size();
                length[c] = static_cast<std::uint8_t>(text.size());
            } else {
                length[c] = kLong;
            }
        } else if (stored) {
            std::memcpy(scratch + n, p, len);
            n += len;
        }
        // The old text of the replaced column is stepped over too, though it was not copied;
        // otherwise the later columns would be read from the wrong place.
        if (stored) {
            p += len;
        }
    }
    const std::size_t old = rowBytes(r);
    liveBytes_ -= old;
    if (openRow_ == row) {
        used_ -= old; // the row ends the last block: write it again in place
    } else {
        deadBytes_ += old;
    }
    char* at = reserveBytes(n);
    std::memcpy(at, scratch, n);
    // Block index in the high 16 bits, offset in the low 16: block 2, offset 300 is 131372.
    r.start = static_cast<std::uint32_t>(((blocks_.size() - 1) << 16) |
                                         static_cast<std::size_t>(at - blocks_.back().get()));
    r.length = length;
    liveBytes_ += n;
    openRow_ = row;
    // A workbook that writes the same cells again and again must not grow the table without end.
    if (deadBytes_ > liveBytes_ + kBlockSize) {
        compact();
    }
}

// Copies each row that has a start into new blocks, in row order. The old blocks must live until
// the loop ends, as the starts still point into them. liveBytes_ stays as it is because the short
// texts do not change, but views handed out earlier no longer hold.
void ReferenceTable::compact() {
    std::vector<std::unique_ptr<char[]>> old = std::move(blocks_);
    blocks_.clear();
    used_ = kBlockSize;
    openRow_ = SIZE_MAX;
    deadBytes_ = 0;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        Row& r = rows_[row];
        const std::size_t n = rowBytes(r);
        if (r.start == kNoText) {
            continue;
        }
        const char* from = old[r.start >> 16].get() + (r.start & 0xFFFFU);
        char* at = reserveBytes(n);
        std::memcpy(at, from, n);
        r.start = static_cast<std::uint32_t>(((blocks_.size() - 1) << 16) |
                                             static_cast<std::size_t>(at - blocks_.back().get()));
        openRow_ = row;
    }
}

// Chooses among three stores: extra_ for columns from 8 on, long_ for texts of 254 bytes or more,
// the blocks for the rest. For the dense columns the row's length array says which store holds the
// text, so the mark must change whenever the store does.
void ReferenceTable::set(int column, int row, std::string_view text) {
    if (column < 0 || row < 0) {
        return;
    }
    if (column >= kDenseColumns) {
        // The row comes first in the key so that the map runs in row order, which forEachCell
        // relies on to merge these cells with the dense rows.
        extra_[{row, column}] = std::string(text);
        return;
    }
    const auto at = static_cast<std::size_t>(row);
    if (at >= rows_.size()) {
        // Rows skipped over are created with every cell absent.
        rows_.resize(at + 1);
    }
    Row& r = rows_[at];
    const auto col = static_cast<std::size_t>(column);
    const bool shortText = text.size() < kLong;
    if (!shortText) {
        // Copied before the old text goes: `text` may be a view of it.
        std::string copy(text);
        long_.insert_or_assign(longKey(at, column), std::move(copy));
        if (r.length[col] >= kLong) {
            r.length[col] = kLong; // nothing of the row's short texts moves
            return;
        }
    } else if (r.length[col] == kLong) {
        long_.erase(longKey(at, column));
        r.length[col] = kAbsent;
    }
    // The usual case: cells arrive row by row, left to right, so the text goes on the row's end.
    const bool laterColumnsEmpty = laterColumnsFree(r, column);
    const bool appendable = laterColumnsEmpty && (r.start == kNoText || openRow_ == at);
    // A row's short texts never span two blocks. A row without text may start in a new block, but
    // one that has text can grow only if the last block has room; otherwise rewriteRow moves all
    // of it.
    if (appendable && shortText && (r.start == kNoText || kBlockSize - used_ >= text.size())) {
        char* dest = reserveBytes(text.size());
        if (r.start == kNoText) {
            r.start = static_cast<std::uint32_t>(((blocks_.size() - 1) << 16) |
                                                 static_cast<std::size_t>(dest - blocks_.back().get()));
        }
        copyText(dest, text.data(), text.size());
        r.length[col] = static_cast<std::uint8_t>(text.size());
        liveBytes_ += text.size();
        openRow_ = at;
        return;
    }
    rewriteRow(at, column, text, shortText);
}

// Handles what the inline test turns down, such as the first text of a row or a full block. On
// null no text has been placed, though rows_ may already have grown to include the row.
char* ReferenceTable::beginAppendSlow(int column, int row, std::size_t capacity) {
    if (column < 0 || row < 0 || column >= kDenseColumns || capacity >= kLong) {
        return nullptr;
    }
    const auto at = static_cast<std::size_t>(row);
    if (at >= rows_.size()) {
        rows_.resize(at + 1);
    }
    const Row& r = rows_[at];
    if (!laterColumnsFree(r, column)) {
        return nullptr;
    }
    if (r.start != kNoText && (openRow_ != at || kBlockSize - used_ < capacity)) {
        return nullptr;
    }
    if (kBlockSize - used_ < capacity) {
        reserveBytes(capacity);
        // The call was made only for its new block. commitAppend adds the real length, which may
        // be below the capacity, so the count starts again from 0.
        used_ = 0;
    }
    return blocks_.back().get() + used_;
}

char* ReferenceTable::beginRunSlow(int column, int count, int row, std::size_t capacity) {
    if (column < 0 || row < 0 || count <= 0 || count > kDenseColumns - column || capacity >= kLong) {
        return nullptr;
    }
    const auto at = static_cast<std::size_t>(row);
    if (at >= rows_.size()) {
        rows_.resize(at + 1);
    }
    const Row& r = rows_[at];
    // Every cell of the run absent, and nothing but long texts after it.
    for (int c = column; c < column + count; ++c) {
        if (r.length[static_cast<std::size_t>(c)] != kAbsent) {
            return nullptr;
        }
    }
    if (!laterColumnsFree(r, column + count - 1)) {
        return nullptr;
    }
    // The worst case is asked for at once, since the texts follow each other with no further
    // check: 7 cells of at most 20 bytes need 140. commitRun counts only what was written.
    const std::size_t room = capacity * static_cast<std::size_t>(count);
    if (r.start != kNoText && (openRow_ != at || kBlockSize - used_ < room)) {
        return nullptr;
    }
    if (kBlockSize - used_ < room) {
        reserveBytes(room);
        used_ = 0;
    }
    return blocks_.back().get() + used_;
}

std::string_view ReferenceTable::get(int column, int row) const {
    if (column < 0 || row < 0) {
        return {};
    }
    if (column >= kDenseColumns) {
        const auto it = extra_.find({row, column});
        return it == extra_.end() ? std::string_view() : std::string_view(it->second);
    }
    const auto at = static_cast<std::size_t>(row);
    if (at >= rows_.size()) {
        return {};
    }
    const Row& r = rows_[at];
    const auto col = static_cast<std::size_t>(column);
    const std::uint8_t len = r.length[col];
    if (len == kLong) {
        // set stores the long text before the mark is written, so at() finds its entry.
        return long_.at(longKey(at, column));
    }
    if (len == kAbsent) {
        return {};
    }
    std::size_t offset = 0;
    // The cell begins after the short texts before it: with lengths 2, long, 3, column 3 starts at
    // offset 5.
    for (std::size_t c = 0; c < col; ++c) {
        offset += r.length[c] < kLong ? r.length[c] : 0;
    }
    return {rowText(r) + offset, len};
}

std::array<std::string_view, ReferenceTable::kDenseColumns> ReferenceTable::rowCellsSlow(int row) const {
    std::array<std::string_view, kDenseColumns> cells{};
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
        return cells;
    }
    const auto at = static_cast<std::size_t>(row);
    const Row& r = rows_[at];
    // Null only for a row without short texts, where the loop never uses it.
    const char* p = r.start == kNoText ? nullptr : rowText(r);
    for (std::size_t c = 0; c < kDenseColumns; ++c) {
        const std::uint8_t len = r.length[c];
        if (len == kLong) {
            cells[c] = long_.at(longKey(at, static_cast<int>(c)));
        } else if (len != kAbsent) {
            cells[c] = std::string_view(p, len);
            p += len;
        }
    }
    return cells;
}

// Keeps number_text.h out of the header while the inline cellValue can still hand over cells it
// does not read itself, such as empty ones, those above eight bytes or those with a sign.
double ReferenceTable::cellValueSlow(std::string_view cell) {
    return readCellNumber(cell);
}

bool ReferenceTable::holds(int column, int row) const {
    if (column < 0 || row < 0) {
        return false;
    }
    if (column >= kDenseColumns) {
        return extra_.contains({row, column});
    }
    const auto at = static_cast<std::size_t>(row);
    // Length 0 and the long mark both count as held; a row created only to fill a gap holds
    // nothing, though rowsHeld counts it.
    return at < rows_.size() && rows_[at].length[static_cast<std::size_t>(column)] != kAbsent;
}

} // namespace spr
