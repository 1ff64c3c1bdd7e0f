// spring xls cells | table | lists: the workbook reader's events, the reference table and its pick lists.
#include "calc/reference_workbooks.h"
#include "cli_support.h"
#include "core/number_text.h"
#include "workbook/xls_reader.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <ostream>

namespace spr::cli {
namespace {

// Tabs and line breaks inside a cell would break the one-line-per-event form.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        // The backslash is escaped too, so the forms stay distinct: a real tab becomes \t, while a
        // cell holding a backslash followed by t becomes \\t.
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

// Turns each cell event into one line of four tab-separated fields: kind, column, row and text. An
// asterisk after the kind marks a value that is a formula's result, so a text "a" from a formula
// in column 2, row 5 gives text*, 2, 5, a. The caller must call finish() once the reader is done.
class EventPrinter final : public XlsCellEvents {
public:
    void onNumberCell(int column, int row, double value, bool formulaResult) override {
        line(formulaResult ? "number*" : "number", column, row, formatGeneral(value, ','));
    }
    void onTextCell(int column, int row, std::string_view text, bool formulaResult) override {
        line(formulaResult ? "text*" : "text", column, row, text);
    }
    void onFormulaCell(int column, int row, std::string_view formulaText) override {
        line("formula", column, row, formulaText);
    }
    void finish() { pieces_.finish("the cell events"); }

private:
    // Column and row are printed exactly as the reader reports them, with no offset added. Only
    // the text can hold tabs or line breaks, so it alone is escaped.
    void line(std::string_view kind, int column, int row, std::string_view text) {
        std::string& out = pieces_.text();
        out += kind;
        out += '\t' + std::to_string(column) + '\t' + std::to_string(row) + '\t';
        out += escaped(text);
        out += '\n';
        pieces_.written();
    }
    OutputPieces pieces_;
};

// Keys in the order the command documents them, dumped the way printJson dumps.
void printOrdered(const nlohmann::ordered_json& json) {
    std::cout << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

// {"tableRowCount", "cells": [[column, row, text], ...]} written straight from the table, in the
// layout of a two-space dump: a workbook of 65 535 rows gives 20 MB of it, which no copy needs.
void writeTableJson(const SpringDesign& design, const LoadedData& data) {
    OutputPieces pieces;
    std::string& out = pieces.text();
    out += "{\n  \"tableRowCount\": ";
    out += std::to_string(design.tableRowCount);
    out += ",\n  \"cells\": [";
    // Selects the separator: each element after the first is preceded by a comma, so none trails.
    // If it is still true after the loop, the table had no cells.
    bool first = true;
    // A 32-bit int needs at most 11 characters (-2147483648), so to_chars has room and its error
    // code is not examined.
    char number[16];
    const auto appendInt = [&](int v) {
        const auto res = std::to_chars(number, number + sizeof number, v);
        out.append(number, res.ptr);
    };
    data.referenceTable.forEachCell([&](int column, int row, std::string_view text) {
        out += first ? "\n    [\n      " : ",\n    [\n      ";
        first = false;
        appendInt(column);
        out += ",\n      ";
        appendInt(row);
        out += ",\n      ";
        appendJsonString(out, text);
        out += "\n    ]";
        // Called after the element's closing bracket, so it sees whole elements only.
        pieces.written();
    });
    // An empty table closes on the same line as "cells": []; otherwise the bracket goes on a line
    // of its own, as a two-space dump would place it.
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    pieces.finish("the table");
}

// Turns the loader's optional error text into the exception that ends the command. Both objects
// are passed because the output reads both: the row count from the design and the cells from the
// loaded data.
void loadOrThrow(SpringDesign& design, LoadedData& data, const std::string& path,
                 const StoredCell& stored = {}) {
    if (auto error = loadReferenceTableFrom(design, data, path, stored)) {
        throw CommandError(*error);
    }
}

const Registrar registrar([](CLI::App& app) {
    auto* xls = app.add_subcommand("xls", "Workbooks of the reference tables");
    xls->require_subcommand(1);
    auto* cells = xls->add_subcommand("cells", "Print every cell event of a workbook's first worksheet");
    static std::string cellsFile;
    cells->add_option("FILE", cellsFile, "Excel 97-2003 workbook")->required();
    cells->callback([] {
        EventPrinter printer;
        // An error leaves through the exception, so finish() is reached only after a complete
        // read.
        if (auto error = readXlsFile(cellsFile, printer)) {
            throw CommandError(*error);
        }
        printer.finish();
    });

    // Added to the app itself, as lists is below, so it runs as "spring table" and not "spring xls
    // table"; only cells belongs to the xls group.
    auto* table = app.add_subcommand("table", "Print the reference table a workbook loads into, as JSON");
    static std::string tableFile;
    table->add_option("FILE", tableFile, "Excel 97-2003 workbook")->required();
    table->callback([] {
        SpringDesign design;
        LoadedData data = commandData();
        loadOrThrow(design, data, tableFile);
        writeTableJson(design, data);
    });

    auto* lists = app.add_subcommand("lists", "Print the diameter pick lists of a workbook's table, as JSON");
    static std::string listsFile, outerText;
    static bool chosen = false;
    lists->add_option("FILE", listsFile, "Excel 97-2003 workbook")->required();
    lists->add_option("--outer", outerText, "text of the outer-diameter box");
    lists->add_flag("--chosen", chosen, "an entry has been chosen from the outer-diameter list");
    lists->callback([] {
        SpringDesign design;
        LoadedData data = commandData();
        loadOrThrow(design, data, listsFile);
        const InnerList inner = buildInnerList(design, data, outerText, chosen);
        // The ordered type keeps insertion order: outer, inner, innerText. Plain nlohmann::json
        // would sort the keys and put outer last.
        nlohmann::ordered_json out;
        out["outer"] = buildOuterList(design, data);
        out["inner"] = inner.items;
        out["innerText"] = inner.text;
        printOrdered(out);
    });
});

} // namespace
} // namespace spr::cli
