// The workbook reader: the first worksheet of an Excel 97-2003 file, reported cell by cell as events.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace spr {

// A number cell as a record of several numbers holds it: `decimals` 0 or 2 when the file holds an
// integer or an integer in hundredths (`integer` / 10^decimals), -1 when `value` (set only then)
// holds it. No defaults: the reader fills every field, and a row brings hundreds of thousands.
struct XlsNumber {
    double value;
    std::int32_t integer;
    int decimals;
};

// Receives the cells in the order they stand in the file; column and row count from 0. A formula
// cell comes first as its formula text, then its cached value (if the file holds one) as a value
// event flagged as a formula result. Texts are UTF-8; booleans are "TRUE" and "FALSE", errors
// their usual texts ("#DIV/0!", ...).
class XlsCellEvents {
public:
    virtual ~XlsCellEvents() = default;
    virtual void onNumberCell(int column, int row, double value, bool formulaResult) = 0;
    virtual void onTextCell(int column, int row, std::string_view text, bool formulaResult) = 0;
    virtual void onFormulaCell(int column, int row, std::string_view formulaText) = 0;
    // A number cell that the file holds as an integer, or as an integer in hundredths (`decimals`
    // 0 or 2); its value is integer / 10^decimals. Taken as that number cell unless overridden.
    virtual void onScaledIntegerCell(int column, int row, std::int32_t integer, int decimals) {
        const auto value = static_cast<double>(integer);
        onNumberCell(column, row, decimals == 2 ? value / 100.0 : value, false);
    }
    // Number cells of one row side by side, the first in `column`, as one record holds them.
    // Taken cell by cell unless overridden.
    virtual void onNumberRun(int column, int row, std::span<const XlsNumber> numbers) {
        for (const XlsNumber& n : numbers) {
            if (n.decimals >= 0) {
                onScaledIntegerCell(column, row, n.integer, n.decimals);
            } else {
                onNumberCell(column, row, n.value, false);
            }
            ++column;
        }
    }
    // The worksheet's own claim of its extent (one past its last row and column), before its cells;
    // a hint for sizing, which a damaged file may get wrong.
    virtual void onDimensions(int rows, int columns) {
        (void)rows;
        (void)columns;
    }
};

// Reads the workbook file. On failure returns the error ("file '<path>': <what is wrong>"); cells
// reported before the failure have already gone to `events`.
std::optional<std::string> readXlsFile(const std::string& path, XlsCellEvents& events);

// The same on bytes already in memory; `name` stands for the file in the error.
std::optional<std::string> readXlsBytes(std::span<const std::uint8_t> bytes, std::string_view name,
                                        XlsCellEvents& events);

} // namespace spr
