// The reference table: texts of a standard-size workbook addressed by (column, row), both from 0.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace spr {

class ReferenceTable {
public:
    static constexpr int kDenseColumns = 8;

    void clear();
    // Stores any cell the reader delivers; negative addresses are ignored.
    void set(int column, int row, std::string text);
    // The cell's text, empty for a cell never stored.
    const std::string& get(int column, int row) const;
    // One past the highest row that holds a cell of the dense columns.
    int rowsHeld() const { return static_cast<int>(rows_.size()); }

private:
    std::vector<std::array<std::string, kDenseColumns>> rows_;
    std::map<std::pair<int, int>, std::string> extra_;
};

} // namespace spr
