// spring xls cells, spring table and spring lists on the shipped workbooks, and their errors.
#include "cli_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace spr::test {
namespace {

// Reads workbooks through three subcommands and checks what each prints: raw cell events as
// tab-separated lines, the reference table as JSON, and the choice lists drawn from it. Known
// values are compared for the shipped workbook and one fixture, while the table's layout is
// checked by parsing the output and dumping it again. The last test covers input that cannot be
// read.
const std::string kBook13 = std::string(SPR_SOURCE_DIR) + "/data/Base/book1_3.xls";
const std::string kCells = std::string(SPR_SOURCE_DIR) + "/tests/workbook/fixtures/cells.xls";

// The lines are searched for separately, so their order is not checked. A formula gives two events
// at the same position, its text and then its value: ROUND(SQRT(ABS(-2));3) comes out as 1,414.
TEST(CliXls, CellsPrintsOneTabSeparatedLinePerEvent) {
    const auto r = runSpring({"xls", "cells", kCells});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line :
         {"text\t0\t0\tЗаголовок\n", "number\t0\t1\t12,5\n", "formula\t1\t2\t=ROUND(SQRT(ABS(-2));3)\n",
          "number*\t1\t2\t1,414\n", "text*\t0\t3\tx12.5\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
}

TEST(CliXls, TableAndListsOfTheFirstWorkbook) {
    const auto table = runSpring({"table", kBook13});
    ASSERT_EQ(table.status, 0) << table.err;
    const auto t = nlohmann::json::parse(table.out);
    EXPECT_EQ(t["tableRowCount"], 87);
    EXPECT_EQ(t["cells"].size(), 88U * 7U);
    // Cells run row by row, seven to a row, and each holds column, row and text. Index 7 + 3 is
    // therefore column 3 of row 1.
    EXPECT_EQ(t["cells"][7 + 3], nlohmann::json::array({3, 1, "4,2"}));

    const auto lists = runSpring({"lists", kBook13, "--outer", "12.5", "--chosen"});
    ASSERT_EQ(lists.status, 0) << lists.err;
    const auto l = nlohmann::json::parse(lists.out);
    EXPECT_EQ(l["outer"][0], "8");
    EXPECT_EQ(l["outer"][2], "12.5");
    EXPECT_EQ(l["inner"], nlohmann::json::array({"6.2"}));
    EXPECT_EQ(l["innerText"], "6.2");

    // The same diameter without --chosen leaves the inner list empty; giving the value alone does
    // not select it.
    const auto unchosen = runSpring({"lists", kBook13, "--outer", "12.5"});
    ASSERT_EQ(unchosen.status, 0) << unchosen.err;
    EXPECT_EQ(nlohmann::json::parse(unchosen.out)["inner"], nlohmann::json::array());
}

// The table is written straight from the reference table, not through a JSON tree: its text must be
// the one a two-space dump of the same JSON gives (escapes, Cyrillic, long texts, formulas).
TEST(CliXls, TableTextIsTheTwoSpaceDumpOfItsJson) {
    for (const char* name : {"cells.xls", "kinds.xls", "gap.xls"}) {
        const auto table =
            runSpring({"table", std::string(SPR_SOURCE_DIR) + "/tests/workbook/fixtures/" + name});
        ASSERT_EQ(table.status, 0) << table.err;
        // The ordered parser keeps the keys as written. A sorting one would change their order in
        // the second dump and fail on correct output.
        const auto parsed = nlohmann::ordered_json::parse(table.out);
        EXPECT_GT(parsed["cells"].size(), 5U) << name;
        EXPECT_EQ(table.out, parsed.dump(2, ' ', false) + "\n") << name;
    }
}

// Covers a missing file and one that exists but is no workbook. Both give status 1, and nothing
// may reach standard output before the failure is known.
TEST(CliXls, UnreadableWorkbookIsAFailedOperation) {
    for (const auto& args : {std::vector<std::string>{"xls", "cells", "/nonexistent/book.xls"},
                             std::vector<std::string>{"table", std::string(SPR_SOURCE_DIR) + "/README.md"},
                             std::vector<std::string>{"lists", "/nonexistent/book.xls"}}) {
        const auto r = runSpring(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("file '"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

} // namespace
} // namespace spr::test
