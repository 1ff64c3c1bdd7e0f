// Storage of the reference table: the eight columns the module uses are dense, others sparse.
#include "core/reference_table.h"

namespace spr {
namespace {
const std::string kEmpty;
}

void ReferenceTable::clear() {
    rows_.clear();
    extra_.clear();
}

void ReferenceTable::set(int column, int row, std::string text) {
    if (column < 0 || row < 0) {
        return;
    }
    if (column < kDenseColumns) {
        if (static_cast<std::size_t>(row) >= rows_.size()) {
            rows_.resize(static_cast<std::size_t>(row) + 1);
        }
        rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
    } else {
        extra_[{column, row}] = std::move(text);
    }
}

const std::string& ReferenceTable::get(int column, int row) const {
    if (column < 0 || row < 0) {
        return kEmpty;
    }
    if (column < kDenseColumns) {
        if (static_cast<std::size_t>(row) < rows_.size()) {
            return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
        }
        return kEmpty;
    }
    const auto it = extra_.find({column, row});
    return it == extra_.end() ? kEmpty : it->second;
}

} // namespace spr
