// The reference workbooks of standard springs: loading a workbook into the reference table, the row
// count, the in-use test of the workbooks and the two diameter pick lists.
#pragma once

#include "core/loaded_data.h"
#include "core/spring_design.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spr {

// The workbook of an execution type: "Base\book2_4.xls" for 2 and 4, "Base\book1_3.xls" otherwise.
std::string_view referenceWorkbook(std::int32_t executionType);

// Clears the loaded table, reads the workbook of the state's `executionType` into it and counts its
// rows into the state's `tableRowCount`. A workbook that is missing or cannot be read leaves the
// table empty with `tableRowCount` 0 and returns the reader's error (naming the file) for the
// caller to show.
std::optional<std::string> loadReferenceTable(SpringDesign& design, LoadedData& data);

// The same from any workbook file; `stored` sees every cell as the table stores it.
using StoredCell = std::function<void(int column, int row, const std::string& text)>;
std::optional<std::string> loadReferenceTableFrom(SpringDesign& design, LoadedData& data,
                                                  const std::string& path, const StoredCell& stored = {});

// Counts the loaded table's data rows from row 1 down to the first row whose column 2 is empty.
void countTableRows(SpringDesign& design, const LoadedData& data);

// Result of the in-use test: when a workbook is not free, which one and the message to show
// (two translated lines joined by CR LF, caption "ТЕЛВОРА", stop icon).
struct WorkbookCheck {
    bool free = true;
    std::string workbook; // "book1_3.xls" or "book2_4.xls"
    std::string message;
};
WorkbookCheck checkWorkbooksFree(const LoadedData& data);

// The texts of the outer-diameter list: column 2 of the data rows with points for commas, first of
// equal texts kept, ascending by value, equal values in table order.
std::vector<std::string> buildOuterList(const SpringDesign& design, const LoadedData& data);

// What the inner-diameter box gets for an outer-diameter text: empty unless an entry has been
// chosen from the outer list (`outerListOpened`, the window's) and the text is not empty; then the inner
// diameters of the matching rows as the outer list orders them, the smallest as the box's text.
struct InnerList {
    std::vector<std::string> items;
    std::string text;
};
InnerList buildInnerList(const SpringDesign& design, const LoadedData& data, std::string_view outerText,
                         bool outerListOpened);

} // namespace spr
