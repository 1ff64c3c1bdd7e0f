// Formula texts of a workbook: the stored token list turned back into the usual A1 notation.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace spr::xls {

// What the tokens may refer to outside the cell: sheets and defined names of the workbook.
struct FormulaNames {
    struct SheetRange {
        bool internal = false; // the workbook itself, not an external one
        int first = -1;        // sheet indexes into sheetNames
        int last = -1;
    };
    std::vector<std::string> sheetNames;  // in workbook order
    std::vector<SheetRange> externSheets; // the workbook's sheet-reference table
    std::vector<std::string> definedNames;
};

// "=" and the formula of the cell at (row, column): references of shared formulas are relative to
// that cell. Tokens the renderer does not know give a text that says the formula cannot be shown.
std::string renderFormula(std::span<const std::uint8_t> tokens, int row, int column,
                          const FormulaNames& names);

// The text of a formula that cannot be shown, with the reason.
std::string unreadableFormula(std::string_view why);

// Column letters of a 0-based column (0 -> A, 26 -> AA).
std::string columnLetters(int column);

// The text of an error code ("#DIV/0!", ...).
std::string errorText(std::uint8_t code);

// UTF-8 of 8-bit (compressed, Latin-1) or 16-bit little-endian characters.
void appendChars(std::string& out, const std::uint8_t* data, std::size_t count, bool wide);

} // namespace spr::xls
