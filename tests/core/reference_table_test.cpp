// The reference table's store against a plain map of strings: cells in any order, written again,
// long and empty texts, columns beyond the dense ones, copies, and a text set from a view of itself.
#include "core/number_text.h"
#include "core/reference_table.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace spr {
namespace {

using Model = std::map<std::pair<int, int>, std::string>; // (row, column)

void expectSame(const ReferenceTable& table, const Model& model, const char* when) {
    std::vector<std::tuple<int, int, std::string>> seen;
    table.forEachCell(
        [&](int column, int row, std::string_view text) { seen.emplace_back(row, column, text); });
    std::vector<std::tuple<int, int, std::string>> expected;
    int highestDense = -1;
    for (const auto& [at, text] : model) {
        expected.emplace_back(at.first, at.second, text);
        if (at.second < ReferenceTable::kDenseColumns) {
            highestDense = std::max(highestDense, at.first);
        }
    }
    ASSERT_EQ(seen, expected) << when;
    EXPECT_EQ(table.rowsHeld(), highestDense + 1) << when;
    for (int row = 0; row <= highestDense + 1; ++row) {
        const auto cells = table.rowCells(row);
        for (int column = 0; column < 12; ++column) {
            const auto it = model.find({row, column});
            const std::string expectedText = it == model.end() ? "" : it->second;
            ASSERT_EQ(table.get(column, row), expectedText) << when << " at " << column << ", " << row;
            ASSERT_EQ(table.holds(column, row), it != model.end()) << when;
            if (column < ReferenceTable::kDenseColumns) {
                ASSERT_EQ(cells[static_cast<std::size_t>(column)], expectedText) << when;
            }
        }
    }
}

// In place is the loader's road where the store allows it: the text written, then committed.
void write(ReferenceTable& table, Model& model, int column, int row, const std::string& text, bool inPlace) {
    char* at = inPlace ? table.beginAppend(column, row, 32) : nullptr;
    if (at != nullptr) {
        std::memcpy(at, text.data(), text.size());
        table.commitAppend(column, row, text.size());
    } else {
        table.set(column, row, text);
    }
    model[{row, column}] = text;
}

// A record of several cells of a row, in one piece where the store allows it, else cell by cell.
void writeRun(ReferenceTable& table, Model& model, int column, int row,
              const std::vector<std::string>& texts) {
    const auto count = static_cast<int>(texts.size());
    if (char* at = table.beginRun(column, count, row, 32)) {
        std::vector<std::uint8_t> lengths;
        for (const auto& text : texts) {
            std::memcpy(at, text.data(), text.size());
            std::memset(at + text.size(), '?', 32 - text.size()); // a writer may scribble past its text
            at += text.size();
            lengths.push_back(static_cast<std::uint8_t>(text.size()));
        }
        table.commitRun(column, row, lengths.data(), count);
    } else {
        for (int i = 0; i < count; ++i) {
            table.set(column + i, row, texts[static_cast<std::size_t>(i)]);
        }
    }
    for (int i = 0; i < count; ++i) {
        model[{row, column + i}] = texts[static_cast<std::size_t>(i)];
    }
}

// Row by row and left to right as a workbook writes, cell by cell and in runs, then every order,
// length and run at random: the store moves rows, keeps long texts apart and compacts itself, and
// must never lose or mix a text.
TEST(ReferenceTable, HoldsWhatAPlainMapHolds) {
    ReferenceTable table;
    Model model;
    table.reserveRows(2000);
    for (int row = 0; row < 3000; ++row) {
        if (row % 3 == 1) {
            std::vector<std::string> texts;
            for (int column = 0; column < 7; ++column) {
                texts.push_back(std::to_string(row * 10 + column) + (column == 3 ? ",25" : ""));
            }
            writeRun(table, model, row % 2, row, texts); // from the first column or the second
            continue;
        }
        for (int column = 0; column < 7; ++column) {
            const std::string text = std::to_string(row * 10 + column) + (column == 3 ? ",5" : "");
            write(table, model, column, row, text, column % 2 == 0);
        }
    }
    expectSame(table, model, "in workbook order");

    std::mt19937 rnd(1251);
    const std::string longText(300, 'L');
    for (int step = 0; step < 20000; ++step) {
        const int row = static_cast<int>(rnd() % 40);
        const int column = static_cast<int>(rnd() % 11);
        std::string text;
        switch (rnd() % 6) {
        case 0:
            text = "";
            break;
        case 1:
            text = longText + std::to_string(step);
            break;
        case 2:
            text = std::string(253, static_cast<char>('a' + step % 26)); // the longest kept in a row
            break;
        default:
            text = "т" + std::to_string(step);
        }
        if (rnd() % 8 == 0 && text.size() < 32) {
            // Runs that fit the dense columns, cross their end, or meet cells already stored.
            const int first = static_cast<int>(rnd() % 9);
            const std::size_t count = 1 + rnd() % 4;
            std::vector<std::string> texts(count, text);
            texts.back() = std::to_string(step);
            writeRun(table, model, first, static_cast<int>(rnd() % 48), texts);
        } else {
            write(table, model, column, row, text, rnd() % 2 == 0 && text.size() < 32);
        }
        if (step % 5000 == 4999) {
            expectSame(table, model, "after random writes");
        }
    }

    const ReferenceTable copy = table;
    ReferenceTable assigned;
    assigned.set(0, 500, "left over");
    assigned = table;
    table.set(2, 1, "changed after the copy");
    expectSame(copy, model, "the copy");
    expectSame(assigned, model, "the assigned table");
    model[{1, 2}] = "changed after the copy";
    expectSame(table, model, "the original");

    table.clear();
    expectSame(table, {}, "cleared");
}

TEST(ReferenceTable, TakesATextFromAViewOfItsOwnCells) {
    ReferenceTable table;
    table.set(3, 0, ""); // an empty text first of all, as a workbook may begin
    EXPECT_TRUE(table.holds(3, 0));
    table.set(0, 1, "12,5");
    table.set(1, 1, std::string(400, 'x'));
    table.set(2, 1, table.get(0, 1));
    table.set(1, 1, table.get(1, 1));
    table.set(0, 1, table.get(2, 1).substr(0, 2));
    EXPECT_EQ(table.get(0, 1), "12");
    EXPECT_EQ(table.get(1, 1), std::string(400, 'x'));
    EXPECT_EQ(table.get(2, 1), "12,5");
    table.set(-1, 1, "ignored");
    table.set(1, -1, "ignored");
    EXPECT_EQ(table.get(-1, 1), "");
    EXPECT_FALSE(table.holds(1, -1));
}

// The short road for cells of the table reads every text as the general reader does, bit for bit.
TEST(ReferenceTable, CellValuesReadAsTheCellReaderReads) {
    std::vector<std::string> texts = {
        "",          "0",      "-0",       "20,4",  "20.4",      " 7,25",     "+3,5",    "-2940", "5,",
        ",5",        ",",      "-",        "1,5,3", "1.5,3",     "5e3",       "2,9 mm",  "x1",    "12345678",
        "1234567,8", "0,0001", "99999999", "1,2.3", "12,34567",  "00000005",  "7/8",     "3:4",   "Ж1",
        "1Ж",        ".",      "..",       "1..2",  "12345,678", "123456789", "0,000000"};
    std::mt19937 rnd(7);
    for (int i = 0; i < 20000; ++i) {
        std::string t;
        const auto length = 1 + rnd() % 9;
        for (unsigned k = 0; k < length; ++k) {
            const char pool[] = "0123456789,.-+ e/:";
            t.push_back(rnd() % 4 == 0 ? pool[rnd() % (sizeof pool - 1)]
                                       : static_cast<char>('0' + rnd() % 10));
        }
        texts.push_back(t);
    }
    ReferenceTable table;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        table.set(static_cast<int>(i % 7), static_cast<int>(i / 7), texts[i]);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string_view cell = table.get(static_cast<int>(i % 7), static_cast<int>(i / 7));
        const double expected = readCellNumber(texts[i]);
        const double actual = ReferenceTable::cellValue(cell);
        ASSERT_TRUE(std::memcmp(&expected, &actual, sizeof expected) == 0)
            << "'" << texts[i] << "': " << actual << " instead of " << expected;
    }
}

} // namespace
} // namespace spr
