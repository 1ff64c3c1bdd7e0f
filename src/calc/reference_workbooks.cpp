// Reference-table operations on the loaded data; windows show what these return.
#include "calc/reference_workbooks.h"

#include "core/file_io.h"
#include "core/number_text.h"
#include "core/paths.h"
#include "core/record_kinds.h"
#include "core/scaled_integer_text.h"
#include "workbook/xls_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <unordered_set>

namespace spr {
namespace {

// The pick lists look at no more data rows than this.
constexpr int kListRowLimit = 3000;

// These paths are relative to the library directory. The third is the name a workbook bears for a
// moment during the in-use test.
constexpr std::string_view kBook13 = "Base\\book1_3.xls";
constexpr std::string_view kBook24 = "Base\\book2_4.xls";
constexpr std::string_view kBookTmp = "Base\\book_tmp.xls";

// Stores cells as loading wants them: values of formulas are left out, formulas kept as text.
class TableFiller final : public XlsCellEvents {
public:
    // Both arguments are kept by reference and must outlive the filler.
    TableFiller(ReferenceTable& table, const StoredCell& stored) : table_(table), stored_(stored) {}

    void onNumberCell(int column, int row, double value, bool formulaResult) override {
        // The formula's own text arrives through onFormulaCell, so its result is dropped rather
        // than stored in the same cell. Numbers are written with a decimal comma, the form
        // buildInnerList compares against.
        if (!formulaResult) {
            storeWritten(column, row, [value](char* out) { return writeGeneral(value, ',', out); });
        }
    }
    void onScaledIntegerCell(int column, int row, std::int32_t integer, int decimals) override {
        storeWritten(column, row, [=](char* out) { return writeScaledInteger(integer, decimals, ',', out); });
    }
    void onNumberRun(int column, int row, std::span<const XlsNumber> numbers) override {
        // A row of numbers goes into the table in one piece when nobody watches the cells go by.
        const auto count = static_cast<int>(numbers.size());
        // Room is requested for the longest possible text of each number. A null pointer, from a
        // watcher being present or the table declining, leads to the fallback below.
        if (char* at = stored_ ? nullptr : table_.beginRun(column, count, row, kGeneralTextCapacity)) {
            std::array<std::uint8_t, ReferenceTable::kDenseColumns> lengths{};
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                const XlsNumber& n = numbers[i];
                // A negative decimals count marks a number held as a plain double; the others are
                // written from their integer.
                const std::size_t length = n.decimals >= 0
                                               ? writeScaledIntegerInline(n.integer, n.decimals, ',', at)
                                               : writeGeneral(n.value, ',', at);
                lengths[i] = static_cast<std::uint8_t>(length);
                // The texts lie end to end without separators, so the lengths are what tells
                // commitRun where each cell stops.
                at += length;
            }
            table_.commitRun(column, row, lengths.data(), count);
            return;
        }
        XlsCellEvents::onNumberRun(column, row, numbers);
    }
    void onTextCell(int column, int row, std::string_view text, bool formulaResult) override {
        if (!formulaResult) {
            store(column, row, text);
        }
    }
    void onFormulaCell(int column, int row, std::string_view formulaText) override {
        store(column, row, formulaText);
    }
    void onDimensions(int rows, int /*columns*/) override { table_.reserveRows(rows); }

private:
    // A number's text, from `write(out)` that fills at most kGeneralTextCapacity bytes: straight
    // into the table when nobody watches the cells go by.
    template <class Write> void storeWritten(int column, int row, const Write& write) {
        // With a watcher the text has to exist as a string of its own, so the direct write is
        // skipped. The local buffer also serves when the table gives no room.
        if (!stored_) {
            if (char* at = table_.beginAppend(column, row, kGeneralTextCapacity)) {
                table_.commitAppend(column, row, write(at));
                return;
            }
        }
        char text[kGeneralTextCapacity];
        store(column, row, std::string_view(text, write(text)));
    }

    // The watcher is called before the table holds the cell, and a string is built just for it.
    void store(int column, int row, std::string_view text) {
        if (stored_) {
            stored_(column, row, std::string(text));
        }
        table_.set(column, row, text);
    }

    ReferenceTable& table_;
    const StoredCell& stored_;
};

// Distinct texts (first kept) in ascending order of their value; equal values keep their order.
std::vector<std::string> distinctByValue(std::vector<std::string> texts) {
    // The set and the pointers in keyed refer to the strings in texts, which must therefore stay
    // unchanged until the result is copied out.
    std::unordered_set<std::string_view> seen;
    seen.reserve(texts.size());
    std::vector<std::pair<double, const std::string*>> keyed;
    keyed.reserve(texts.size());
    for (const auto& t : texts) {
        // Equality is by text, not value: "10" and "10.0" would both stay, side by side in their
        // original order thanks to the stable sort.
        if (seen.insert(t).second) {
            keyed.emplace_back(readNumber(t), &t);
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed) {
        out.push_back(*k.second);
    }
    return out;
}

int listRows(const SpringDesign& design) {
    return std::min(design.tableRowCount, kListRowLimit);
}

} // namespace

std::string_view referenceWorkbook(std::int32_t executionType) {
    return hasBearingFlats(executionType) ? kBook24 : kBook13;
}

// The old table and count go first, so a failed read cannot leave the previous workbook's sizes on
// offer. The rows are counted once reading has succeeded.
std::optional<std::string> loadReferenceTableFrom(SpringDesign& design, LoadedData& data,
                                                  const std::string& path, const StoredCell& stored) {
    data.referenceTable.clear();
    design.tableRowCount = 0;
    TableFiller filler(data.referenceTable, stored);
    if (auto error = readXlsFile(path, filler)) {
        // Half a table would offer sizes of a workbook that could not be read.
        data.referenceTable.clear();
        return error;
    }
    countTableRows(design, data);
    return std::nullopt;
}

// Passes no watcher, which lets TableFiller write numbers straight into the table.
std::optional<std::string> loadReferenceTable(SpringDesign& design, LoadedData& data) {
    return loadReferenceTableFrom(
        design, data, libraryPath(data.libraryDir, referenceWorkbook(design.paramBlock.executionType)));
}

// Row 0 is not counted, and a gap ends the count: with rows 1 to 5 filled and row 6 empty the
// result is 5, whatever follows. The results listing stops by the number column instead.
void countTableRows(SpringDesign& design, const LoadedData& data) {
    int row = 1;
    while (!data.referenceTable.get(TableColumn::outer, row).empty()) {
        ++row;
    }
    design.tableRowCount = row - 1;
}

WorkbookCheck checkWorkbooksFree(const LoadedData& data) {
    const std::string tmp = libraryPath(data.libraryDir, kBookTmp);
    const struct {
        std::string_view path;
        const char* name;
        const char* firstLine;
    } books[] = {
        {kBook13, "book1_3.xls", "Файл (book1_3.xls) используется другим приложением!"},
        {kBook24, "book2_4.xls", "Файл (book2_4.xls) используется другим приложением!"},
    };
    for (const auto& book : books) {
        const std::string path = libraryPath(data.libraryDir, book.path);
        // A workbook counts as free when it can be renamed away and back; a failure of either step
        // reports it. Both workbooks borrow the same temporary name, so the first must be back
        // before the second is tried.
        if (!renameNoReplace(path, tmp) || !renameNoReplace(tmp, path)) {
            WorkbookCheck check;
            check.free = false;
            check.workbook = book.name;
            // The two lines are translated separately, so each needs its own dictionary entry.
            check.message = data.translate(book.firstLine) + "\r\n" +
                            data.translate("Закройте приложение, работающее с данным файлом");
            return check;
        }
    }
    return {};
}

std::vector<std::string> buildOuterList(const SpringDesign& design, const LoadedData& data) {
    std::vector<std::string> texts;
    const int rows = listRows(design);
    // The clamp keeps a negative row count from turning into an enormous unsigned size.
    texts.reserve(static_cast<std::size_t>(std::max(rows, 0)));
    for (int row = 1; row <= rows; ++row) {
        texts.push_back(commasToPoints(data.referenceTable.get(TableColumn::outer, row)));
    }
    return distinctByValue(std::move(texts));
}

// Works on the text the outer list shows, not on a number, and returns an empty list when no row
// matches.
InnerList buildInnerList(const SpringDesign& design, const LoadedData& data, std::string_view outerText,
                         bool outerListOpened) {
    InnerList list;
    if (!outerListOpened || outerText.empty()) {
        return list;
    }
    std::string key(outerText);
    // The list shows points where the table holds commas, so "12.5" must become "12,5" to be
    // found. The comparison is exact: "12.50" would not match that row.
    std::replace(key.begin(), key.end(), '.', ',');
    std::vector<std::string> texts;
    const int rows = listRows(design);
    for (int row = 1; row <= rows; ++row) {
        if (data.referenceTable.get(TableColumn::outer, row) == key) {
            texts.push_back(commasToPoints(data.referenceTable.get(TableColumn::inner, row)));
        }
    }
    list.items = distinctByValue(std::move(texts));
    // The items are in ascending order, so the front one is the smallest diameter.
    if (!list.items.empty()) {
        list.text = list.items.front();
    }
    return list;
}

} // namespace spr
