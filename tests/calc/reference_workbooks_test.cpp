// Loading the reference workbooks into the table, the row count, the in-use test and the pick lists.
#include "calc/reference_workbooks.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace spr {
namespace {

namespace fs = std::filesystem;

// Both paths are built from the SPR_SOURCE_DIR macro, so the real workbooks under data/ and the
// fixtures are read from the source tree, whatever directory the tests are run from.
const std::string kSource = SPR_SOURCE_DIR;
const std::string kFixtures = kSource + "/tests/workbook/fixtures/";

// Gives a test a library directory of its own with an empty Base folder in it, where the workbooks
// are expected, and deletes the whole tree when it goes out of scope. Tests can therefore
// withhold, truncate or invent workbooks without touching data/.
class TempDir {
public:
    // The process id keeps test processes running side by side apart, and the counter keeps
    // instances within one process apart: process 4711 gets spr_tables_4711_0, then
    // spr_tables_4711_1.
    TempDir()
        : path_(fs::temp_directory_path() /
                ("spr_tables_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++))) {
        fs::create_directories(path_ / "Base");
    }
    ~TempDir() { fs::remove_all(path_); }
    // Ends in a slash like the data/ path used elsewhere for libraryDir.
    std::string dir() const { return path_.string() + "/"; }
    fs::path base(const std::string& name) const { return path_ / "Base" / name; }

private:
    static inline int counter_ = 0;
    fs::path path_;
};

// One design and one data object go through all four cases, so each load has to replace what the
// previous one left.
TEST(ReferenceWorkbooks, EachExecutionTypeLoadsItsWorkbookInPlaceOfThePreviousTable) {
    SpringDesign design;
    LoadedData data;
    data.libraryDir = kSource + "/data/";
    struct Case {
        int executionType;
        int rows;
        const char* outerOfRow1;
        const char* innerOfRow1;
    };
    // Type 2 after type 1: the second workbook has fewer rows, none of the first may remain.
    const Case cases[] = {
        {1, 87, "8", "4,2"}, {2, 61, "18", "9,2"}, {3, 87, "8", "4,2"}, {4, 61, "18", "9,2"}};
    for (const auto& c : cases) {
        design.paramBlock.executionType = c.executionType;
        const auto error = loadReferenceTable(design, data);
        ASSERT_FALSE(error) << *error;
        EXPECT_EQ(design.tableRowCount, c.rows) << c.executionType;
        EXPECT_EQ(data.referenceTable.get(2, 1), c.outerOfRow1) << c.executionType;
        EXPECT_EQ(data.referenceTable.get(3, 1), c.innerOfRow1) << c.executionType;
        // Column 0 numbers the rows, so the last counted row must carry the count itself, for
        // example "87" in row 87.
        EXPECT_EQ(data.referenceTable.get(0, c.rows), std::to_string(c.rows));
        // The header in row 0 is held but not counted: 61 rows give 62 held. Rows left over from
        // the 87-row workbook would show up here as 88.
        EXPECT_EQ(data.referenceTable.rowsHeld(), c.rows + 1) << c.executionType;
        EXPECT_EQ(data.referenceTable.get(2, 0), "D1, мм");
    }
}

// In the fixture, column 2 is empty in row 40, so the count ends at 39 although later rows hold
// values.
TEST(ReferenceWorkbooks, CountStopsAtTheFirstEmptyOuterDiameter) {
    SpringDesign design;
    LoadedData data;
    ASSERT_FALSE(loadReferenceTableFrom(design, data, kFixtures + "gap.xls"));
    EXPECT_EQ(design.tableRowCount, 39);
    EXPECT_EQ(data.referenceTable.get(2, 41), "51"); // rows after the gap are loaded all the same
    // Closing the gap lets the recount run on through row 40 to the next end, at 50. Setting a
    // cell does not update the count, hence the explicit call.
    data.referenceTable.set(2, 40, "50");
    countTableRows(design, data);
    EXPECT_EQ(design.tableRowCount, 50);
}

TEST(ReferenceWorkbooks, FormulasAreStoredAsTheirText) {
    SpringDesign design;
    LoadedData data;
    std::vector<std::string> stored;
    // The callback collects the texts reported during the load, so the loop below can look for a
    // wrong value without knowing its cell.
    ASSERT_FALSE(loadReferenceTableFrom(design, data, kFixtures + "cells.xls",
                                        [&](int, int, const std::string& text) { stored.push_back(text); }));
    EXPECT_EQ(data.referenceTable.get(1, 2), "=ROUND(SQRT(ABS(-2));3)");
    EXPECT_EQ(data.referenceTable.get(0, 3), "=\"x\"&A2");
    EXPECT_EQ(data.referenceTable.get(0, 1), "12,5");
    EXPECT_EQ(data.referenceTable.get(4, 1), "0,333333333333333");
    EXPECT_EQ(data.referenceTable.get(10, 7), "строка 7");
    // The square root of 2 rounded to three places is 1,414, the result a spreadsheet would cache
    // for the formula in column 1, row 2.
    for (const auto& text : stored) {
        EXPECT_NE(text, "1,414") << "a cached formula value was stored";
    }
}

// Starts with a load that succeeds, so that the zero counts after each failure prove the old table
// was dropped rather than never filled.
TEST(ReferenceWorkbooks, AnUnreadableWorkbookLeavesAnEmptyTableWithItsError) {
    SpringDesign design;
    LoadedData data;
    data.libraryDir = kSource + "/data/";
    design.paramBlock.executionType = 1;
    ASSERT_FALSE(loadReferenceTable(design, data));
    TempDir tmp;
    data.libraryDir = tmp.dir();
    auto error = loadReferenceTable(design, data);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("book1_3.xls"), std::string::npos) << *error;
    EXPECT_EQ(design.tableRowCount, 0);
    EXPECT_EQ(data.referenceTable.rowsHeld(), 0);

    // A workbook cut short after its cells have started to arrive: nothing of it stays.
    std::ifstream in(kSource + "/data/Base/book1_3.xls", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Drops the last 2048 bytes. The workbook must be longer than that, or the subtraction wraps
    // and substr copies it whole. The unnamed stream closes at the end of this statement, so the
    // file is complete on disk before the load.
    std::ofstream(tmp.base("book1_3.xls"), std::ios::binary) << bytes.substr(0, bytes.size() - 2048);
    error = loadReferenceTable(design, data);
    ASSERT_TRUE(error);
    EXPECT_EQ(design.tableRowCount, 0);
    EXPECT_EQ(data.referenceTable.rowsHeld(), 0);
}

// A state and the loaded table whose column 2 holds `outer` and column 3 `inner` from row 1 on.
struct Loaded {
    SpringDesign design;
    LoadedData data;
};
// Pair i goes to table row i + 1, leaving row 0 for the header. Counting at the end matters
// because the list builders depend on tableRowCount.
Loaded tableOf(const std::vector<std::pair<std::string, std::string>>& rows) {
    Loaded loaded;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        loaded.data.referenceTable.set(2, static_cast<int>(i) + 1, rows[i].first);
        loaded.data.referenceTable.set(3, static_cast<int>(i) + 1, rows[i].second);
    }
    countTableRows(loaded.design, loaded.data);
    return loaded;
}

using Texts = std::vector<std::string>;

TEST(ReferenceWorkbooks, OuterListHoldsEachValueOnceInAscendingOrder) {
    struct Case {
        const char* what;
        Texts column2;
        Texts list;
    };
    // Order goes by numeric value, but repeats are judged by the text after commas become points.
    // So 12.50 and 12.5 both stay, while 12,5 and 12.5 merge. "abc" sorts as 0 and "5x" as 5.
    const Case cases[] = {
        {"comma texts, a repeat", {"16", "8", "12,5", "8"}, {"8", "12.5", "16"}},
        {"equal values, different texts", {"12,50", "14", "12,5"}, {"12.50", "12.5", "14"}},
        {"comma and point texts are the same entry", {"12.5", "12,5"}, {"12.5"}},
        {"not a number counts as its leading part", {"20", "abc", "5x"}, {"abc", "5x", "20"}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> rows;
        for (const auto& t : c.column2) {
            rows.emplace_back(t, "1");
        }
        const Loaded loaded = tableOf(rows);
        EXPECT_EQ(buildOuterList(loaded.design, loaded.data), c.list) << c.what;
    }
}

TEST(ReferenceWorkbooks, OuterListLooksAtTheCountedRowsOnly) {
    std::vector<std::pair<std::string, std::string>> rows(3005, {"10", "5"});
    // Index 3002 is table row 3003, because table rows start at 1.
    rows[3002].first = "7"; // beyond the 3000 rows the list looks at
    auto [design, data] = tableOf(rows);
    EXPECT_EQ(buildOuterList(design, data), Texts{"10"});
    // The count is lowered by hand and not recomputed, so row 2 is still examined and row 5 is
    // not, though both hold values.
    design.tableRowCount = 2;
    data.referenceTable.set(2, 2, "9");
    data.referenceTable.set(2, 5, "1"); // counted out
    // Also shows numeric ordering: compared as text, "10" would come before "9".
    EXPECT_EQ(buildOuterList(design, data), (Texts{"9", "10"}));
}

TEST(ReferenceWorkbooks, InnerListOnlyAfterAChoiceFromTheOuterList) {
    const auto [design, data] =
        tableOf({{"12,5", "6,3"}, {"16", "8,2"}, {"12,5", "6,2"}, {"12,50", "9"}, {"12,5", "6,3"}});
    struct Case {
        const char* what;
        int chosen;
        const char* outer;
        Texts items;
        const char* text;
    };
    // Rows 1, 3 and 5 match 12.5 and hold 6,3, 6,2 and 6,3, which become 6.2 and 6.3. The text is
    // the first item of the list, or empty when there is none.
    const Case cases[] = {
        {"chosen: the rows whose text is 12,5", 1, "12.5", {"6.2", "6.3"}, "6.2"},
        {"not chosen", 0, "12.5", {}, ""},
        {"chosen, empty outer text", 1, "", {}, ""},
        {"chosen, no matching row", 1, "13", {}, ""},
        {"chosen, the text compares exactly", 1, "12.50", {"9"}, "9"},
    };
    for (const auto& c : cases) {
        const InnerList list = buildInnerList(design, data, c.outer, c.chosen != 0);
        EXPECT_EQ(list.items, c.items) << c.what;
        EXPECT_EQ(list.text, c.text) << c.what;
    }
}

TEST(ReferenceWorkbooks, InUseTestNamesTheWorkbookThatFailedLeavingEveryFileInPlace) {
    struct Case {
        const char* what;
        bool book13, book24, leftover;
        // An empty name stands for a check that is expected to succeed.
        const char* failed;
    };
    const Case cases[] = {
        {"both free", true, true, false, ""},
        {"book2_4 missing", true, false, false, "book2_4.xls"},
        {"book1_3 missing", false, true, false, "book1_3.xls"},
        {"leftover temporary name", true, true, true, "book1_3.xls"},
    };
    for (const auto& c : cases) {
        TempDir tmp;
        if (c.book13) {
            // The content need not be a real workbook: the check reports these few bytes as free.
            std::ofstream(tmp.base("book1_3.xls")) << "13";
        }
        if (c.book24) {
            std::ofstream(tmp.base("book2_4.xls")) << "24";
        }
        if (c.leftover) {
            std::ofstream(tmp.base("book_tmp.xls")) << "keep";
        }
        SpringDesign design;
        LoadedData data;
        data.libraryDir = tmp.dir();
        const WorkbookCheck check = checkWorkbooksFree(data);
        EXPECT_EQ(check.free, *c.failed == '\0') << c.what;
        EXPECT_EQ(check.workbook, c.failed) << c.what;
        if (!check.free) {
            EXPECT_EQ(check.message,
                      "Файл (" + check.workbook +
                          ") используется другим приложением!\r\nЗакройте приложение, работающее "
                          "с данным файлом")
                << c.what;
        }
        // Nothing is lost or left renamed.
        EXPECT_EQ(fs::exists(tmp.base("book1_3.xls")), c.book13) << c.what;
        // Comparing with the flag works both ways: a present file must survive, and a missing one
        // must not have been created.
        EXPECT_EQ(fs::exists(tmp.base("book2_4.xls")), c.book24) << c.what;
        EXPECT_EQ(fs::exists(tmp.base("book_tmp.xls")), c.leftover) << c.what;
        if (c.leftover) {
            // Existence alone would not reveal a leftover file overwritten by another workbook, so
            // its content is read back too.
            std::ifstream in(tmp.base("book_tmp.xls"));
            std::string kept;
            in >> kept;
            EXPECT_EQ(kept, "keep");
        }
    }
}

} // namespace
} // namespace spr
