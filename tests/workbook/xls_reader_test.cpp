// The workbook reader on files written by real spreadsheet software, and on damaged copies of them.
#include "core/number_text.h"
#include "workbook/xls_formula.h"
#include "workbook/xls_reader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace spr {
namespace {

// Runs the workbook reader over fixture files and byte buffers and compares what it reports with
// expected text. A Recorder turns the reader's callbacks into a list of events in arrival order,
// which the tests search by cell or walk to check the order. The damage tests patch copies of a
// good file in memory, with helpers that follow the container's header, allocation table and
// directory to the field to break. The last test needs no file: it hands token lists straight to
// the formula renderer.
const std::string kFixtures = std::string(SPR_SOURCE_DIR) + "/tests/workbook/fixtures/";

struct Event {
    // The star marks the stored result of a formula, so a formula cell can give two events that
    // at() tells apart by kind.
    std::string kind; // number, number*, text, text*, formula
    // Column and row count from zero: the 12.5 at column 0, row 1 is the A2 in "=A2*2", whose
    // cached result is 25.
    int column;
    int row;
    std::string text; // numbers as their general text with the point
};

class Recorder final : public XlsCellEvents {
public:
    void onNumberCell(int column, int row, double value, bool formulaResult) override {
        // Numbers are kept as text so that they compare exactly, without a tolerance: a third
        // becomes 0.333333333333333.
        events.push_back({formulaResult ? "number*" : "number", column, row, formatGeneral(value, '.')});
    }
    void onTextCell(int column, int row, std::string_view text, bool formulaResult) override {
        events.push_back({formulaResult ? "text*" : "text", column, row, std::string(text)});
    }
    void onFormulaCell(int column, int row, std::string_view text) override {
        events.push_back({"formula", column, row, std::string(text)});
    }
    // The text of the one event of that kind at that cell; "<none>" or "<twice>" otherwise.
    std::string at(const std::string& kind, int column, int row) const {
        std::string found = "<none>";
        for (const auto& e : events) {
            if (e.kind == kind && e.column == column && e.row == row) {
                found = found == "<none>" ? e.text : "<twice>";
            }
        }
        return found;
    }
    std::vector<Event> events;
};

// A file that cannot be opened gives an empty vector, not an error. The stream buffer iterators
// take the bytes raw, without skipping white space.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Recorder readFixture(const std::string& name) {
    Recorder r;
    const auto error = readXlsFile(kFixtures + name, r);
    // EXPECT, because the ASSERT macros return without a value and this function must return one.
    // After a failed read the caller goes on with the events gathered so far.
    EXPECT_FALSE(error) << *error;
    return r;
}

TEST(XlsReader, ReportsCellsAsTheSpreadsheetProgramWroteThem) {
    const Recorder r = readFixture("cells.xls");
    std::string cyrillic;
    for (int i = 0; i < 4000; ++i) {
        cyrillic += "Ж";
    }
    // The total is 4005 characters, or 8010 bytes at two bytes each. The different ending shows
    // that the text after the split was read through to its last letter.
    cyrillic += "конец";
    struct Case {
        const char* what;
        const char* kind;
        int column, row;
        std::string text;
    };
    // Formula text has semicolons between arguments and a decimal comma, as in INT(5,7), while
    // cell values have a point. In shared formulas the relative part follows the cell: row 7 gives
    // =A8*2 and row 16 gives =A17*2, but $A$8 stays. A formula that cannot be rendered still gives
    // an event, with the reason as its text.
    const Case cases[] = {
        {"shared string, 16-bit", "text", 0, 0, "Заголовок"},
        {"shared string, 8-bit", "text", 1, 0, "plain"},
        {"shared string with rich-text runs", "text", 2, 0, "plain bold text"},
        {"RK number divided by 100", "number", 0, 1, "12.5"},
        {"MULRK numbers", "number", 2, 1, "4"},
        {"NUMBER", "number", 4, 1, "0.333333333333333"},
        {"negative RK integer", "number", 6, 1, "-7"},
        {"large NUMBER", "number", 7, 1, "1E20"},
        {"reference", "formula", 0, 2, "=A2*2"},
        {"cached number", "number*", 0, 2, "25"},
        {"nested functions", "formula", 1, 2, "=ROUND(SQRT(ABS(-2));3)"},
        {"cached rounded number", "number*", 1, 2, "1.414"},
        {"area", "formula", 2, 2, "=SUM(B2:D2)"},
        {"two calls", "formula", 4, 2, "=MIN(B2:D2)+MAX(B2:D2)"},
        {"function without arguments", "formula", 5, 2, "=PI()*2"},
        {"decimal number in a formula", "formula", 6, 2, "=POWER(2;3)-INT(5,7)"},
        {"absolute parts, parentheses, minus", "formula", 7, 2, "=($B$2+B$2+$B2)*-C2"},
        {"percent", "formula", 8, 2, "=B2%"},
        {"logic", "formula", 9, 2, "=IF(AND(B2>1;OR(C2<0;NOT(D2=1)));1;0)"},
        {"concatenation", "formula", 0, 3, "=\"x\"&A2"},
        {"cached string", "text*", 0, 3, "x12.5"},
        {"cached Cyrillic string", "text*", 1, 3, "да"},
        {"comparison", "formula", 2, 3, "=B2>1"},
        {"cached boolean", "text*", 2, 3, "TRUE"},
        {"not equal", "formula", 3, 3, "=B2<>C2"},
        {"cached error", "text*", 4, 3, "#DIV/0!"},
        {"cached empty string", "text*", 5, 3, ""},
        {"number after blank cells", "number", 5, 4, "1"},
        {"reference to another sheet", "formula", 0, 5, "=Второй!A1*2"},
        {"cached value from another sheet", "number*", 0, 5, "198"},
        {"defined name", "formula", 1, 5, "=Размер*2"},
        {"array formula", "formula", 2, 5, "{=SUM(B2:D2*2)}"},
        {"add-in function", "formula", 3, 5, "<formula not readable: token 0x39>"},
        {"first cell of a shared formula", "formula", 1, 7, "=A8*2"},
        {"shared formula further down", "formula", 1, 16, "=A17*2"},
        {"shared formula with an absolute part", "formula", 2, 12, "=$A$8+A13"},
        {"cached result of a shared formula", "number*", 2, 16, "11"},
        {"string after many shared strings", "text", 10, 150, "строка 150"},
        {"16-bit string split across CONTINUE", "text", 10, 300, cyrillic},
        {"8-bit string split across CONTINUE", "text", 10, 301, std::string(9000, 'z') + "end"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.at(c.kind, c.column, c.row), c.text) << c.what;
    }
    // Blank cells (BLANK, MULBLANK) and the second sheet give no events.
    for (const auto& e : r.events) {
        EXPECT_FALSE(e.row == 4 && e.column < 5) << "event for a blank cell at column " << e.column;
        // The second sheet's A1 holds 99, as the cached 198 of "=Второй!A1*2" shows, so this text
        // would mean that its cells leaked into the events.
        EXPECT_NE(e.text, "99") << "a cell of the second sheet";
    }
}

TEST(XlsReader, FormulaEventComesBeforeItsCachedValue) {
    const Recorder r = readFixture("cells.xls");
    int formulas = 0;
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        const auto& e = r.events[i];
        if (e.kind.ends_with("*")) {
            // Must stop the test here, since the next lines read the event at i - 1.
            ASSERT_GT(i, 0U);
            EXPECT_EQ(r.events[i - 1].kind, "formula");
            EXPECT_EQ(std::tie(r.events[i - 1].column, r.events[i - 1].row), std::tie(e.column, e.row));
        }
        formulas += e.kind == "formula" ? 1 : 0;
    }
    // The loop looks only at cached values, so a dropped formula without one would go unnoticed
    // there; the exact count catches it.
    EXPECT_EQ(formulas, 40);
}

TEST(XlsReader, BooleansErrorsAndBlankRuns) {
    const Recorder r = readFixture("kinds.xls");
    // The same workbook stream kept in the mini stream of its container reads the same.
    const Recorder small = readFixture("small_stream.xls");
    // The loop indexes both lists by i, so unequal lengths must end the test first.
    ASSERT_EQ(small.events.size(), r.events.size());
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        EXPECT_EQ(
            std::tie(small.events[i].kind, small.events[i].column, small.events[i].row, small.events[i].text),
            std::tie(r.events[i].kind, r.events[i].column, r.events[i].row, r.events[i].text));
    }
    // Booleans and errors typed in as constants arrive as plain "text"; as formula results they
    // are "text*".
    EXPECT_EQ(r.at("text", 0, 0), "TRUE");
    EXPECT_EQ(r.at("text", 1, 0), "FALSE");
    EXPECT_EQ(r.at("text", 2, 0), "#DIV/0!");
    EXPECT_EQ(r.at("text", 3, 0), "#N/A");
    EXPECT_EQ(r.at("text", 8, 0), "после пустых");
    // Columns 4 to 7 are blank. The text found at column 8 shows that the column count runs on
    // across them.
    for (int col = 4; col < 8; ++col) {
        EXPECT_EQ(r.at("text", col, 0), "<none>");
        EXPECT_EQ(r.at("number", col, 0), "<none>");
    }
}

// The four bytes from "at" must lie inside the buffer. memcpy allows any alignment and takes the
// machine's byte order, which on a little-endian machine is the file's.
std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

// File offsets in a version-3 compound document with 512-byte sectors, as both writers make them.
std::size_t sectorAt(std::uint32_t sector) {
    // The header fills the first 512 bytes, so sector 0 starts at 512 and sector 3 at 2048.
    return (sector + 1U) * 512U;
}
std::size_t fatEntry(const std::vector<std::uint8_t>& b, std::uint32_t sector) {
    // The header lists the allocation table's sectors from 0x4C on, and each holds 128 four-byte
    // entries. Sector 130 is therefore entry 2 of the second listed sector. The entry's value is
    // the next sector of the chain.
    return sectorAt(le32(b, 0x4C + 4 * (sector / 128))) + 4 * (sector % 128);
}
// The directory entry of the workbook stream (the first one after the root in these files).
std::size_t workbookEntry(const std::vector<std::uint8_t>& b) {
    // Header offset 0x30 holds the first directory sector, and an entry takes 128 bytes, so this
    // steps over the root. Inside an entry the damage cases use offset 116, the start sector, and
    // 120, the stream size.
    return sectorAt(le32(b, 0x30)) + 128;
}

TEST(XlsReader, DamagedFilesEndTheReadWithAnErrorNamingTheFile) {
    const auto good = fileBytes(kFixtures + "cells.xls");
    // A missing fixture gives an empty buffer, and the damage functions index into it unchecked,
    // so the test must stop here.
    ASSERT_GT(good.size(), 4096U);
    struct Case {
        const char* what;
        void (*damage)(std::vector<std::uint8_t>&);
        // A part of the expected message; the empty string is found in any message, so that case
        // accepts whatever reason is given.
        const char* reason;
    };
    const Case cases[] = {
        {"wrong signature", [](auto& b) { b[3] = 0; }, "no compound document signature"},
        {"empty file", [](auto& b) { b.clear(); }, "no compound document signature"},
        {"truncated to half", [](auto& b) { b.resize(b.size() / 2); }, ""},
        {"truncated inside the header", [](auto& b) { b.resize(300); }, "no compound document signature"},
        {"directory chain loops", [](auto& b) { put32(b, fatEntry(b, le32(b, 0x30)), le32(b, 0x30)); },
         "loops"},
        {"workbook chain loops",
         [](auto& b) {
             // The second sector's entry is pointed back at the first: with a chain 5, 6, 7 the
             // reader would go 5, 6, 5. The directory case above makes a sector follow itself.
             const std::uint32_t start = le32(b, workbookEntry(b) + 116);
             put32(b, fatEntry(b, le32(b, fatEntry(b, start))), start);
         },
         "loops at sector"},
        {"workbook chain leaves the file",
         [](auto& b) { put32(b, fatEntry(b, le32(b, workbookEntry(b) + 116)), 0x00FFFFFF); },
         "leaves the file"},
        {"workbook size larger than the file", [](auto& b) { put32(b, workbookEntry(b) + 120, 0x7FFFFFFF); },
         "more than the whole file"},
        {"allocation table count beyond the file", [](auto& b) { put32(b, 0x2C, 100000); },
         "allocation-table"},
        {"no workbook stream", [](auto& b) { b[workbookEntry(b)] = 'X'; }, "no workbook stream"},
        {"record length past the stream",
         [](auto& b) {
             // A record starts with two bytes of type and two of length, so the first record now
             // claims 65535 bytes.
             const std::size_t bof = sectorAt(le32(b, workbookEntry(b) + 116));
             b[bof + 2] = 0xFF;
             b[bof + 3] = 0xFF;
         },
         "past the end of the workbook stream"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the damages from adding up.
        auto bytes = good;
        c.damage(bytes);
        Recorder r;
        const auto error = readXlsBytes(bytes, "broken.xls", r);
        ASSERT_TRUE(error) << c.what;
        EXPECT_TRUE(error->starts_with("file 'broken.xls': ")) << c.what << ": " << *error;
        EXPECT_NE(error->find(c.reason), std::string::npos) << c.what << ": " << *error;
    }
}

// Inputs the fuzz target once crashed on: each must end in an error, cleanly.
TEST(XlsReader, FuzzFindingsEndWithAnError) {
    const std::filesystem::path dir = std::string(SPR_SOURCE_DIR) + "/fuzz/regressions";
    // A file put into this folder becomes a case without a change here.
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        Recorder r;
        const auto error = readXlsBytes(fileBytes(file.path().string()), "found.xls", r);
        EXPECT_TRUE(error) << file.path().filename();
    }
}

TEST(XlsReader, MissingFileIsAnError) {
    Recorder r;
    const auto error = readXlsFile(kFixtures + "no_such.xls", r);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("no_such.xls': cannot be opened"), std::string::npos) << *error;
}

#ifndef _WIN32 // named pipes and devices of POSIX
// A named pipe blocked the open for ever; a device or a huge file is not a workbook either.
TEST(XlsReader, OnlyARegularFileOfBoundedSizeIsRead) {
    // The process number keeps test runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("spr_xls_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string pipe = (dir / "pipe.xls").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string big = (dir / "big.xls").string();
    std::filesystem::copy_file(kFixtures + "cells.xls", big);
    // 16 << 20 is 16777216, and one more gives the 16777217 expected in the message. The file
    // still begins as a good workbook, so only its size can be the reason to refuse it.
    std::filesystem::resize_file(big, (16U << 20) + 1);
    for (const auto& [path, says] : std::vector<std::pair<std::string, std::string>>{
             {pipe, "is a named pipe"}, {"/dev/zero", "is a device"}, {big, "16777217 bytes"}}) {
        Recorder r;
        const auto error = readXlsFile(path, r);
        ASSERT_TRUE(error) << path;
        EXPECT_NE(error->find(says), std::string::npos) << *error;
    }
    std::filesystem::remove_all(dir);
}
#endif

TEST(XlsFormula, TokensOtherWritersUse) {
    // Sheet references index the second list from zero: entry 0 leads to sheet 1, "Two words", and
    // entry 1 is the external workbook. Defined names count from one, so number 1 is "Размеры".
    const xls::FormulaNames names{{"Лист1", "Two words"}, {{true, 1, 1}, {false, 0, 0}}, {"Размеры"}};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> tokens;
        std::string text;
    };
    // Numbers are stored low byte first: 0xE7, 0x03 is function 999. In the SUM case rows 0 and 4
    // with column 1 become B1:B5.
    const Case cases[] = {
        {"SUM as an attribute", {0x25, 0, 0, 4, 0, 1, 0xC0, 1, 0xC0, 0x19, 0x10, 0, 0}, "=SUM(B1:B5)"},
        {"string with a quote", {0x17, 3, 0, 'a', '"', 'b'}, "=\"a\"\"b\""},
        {"boolean and missing argument", {0x1D, 1, 0x16, 0x22, 2, 1, 0}, "=IF(TRUE;)"},
        {"sheet reference", {0x3A, 0, 0, 2, 0, 3, 0xC0}, "='Two words'!D3"},
        {"defined name", {0x23, 1, 0, 0, 0}, "=Размеры"},
        {"relative reference of a shared formula", {0x2C, 0xFF, 0xFF, 0x01, 0xC0}, "=F10"},
        {"spaces are dropped", {0x1E, 1, 0, 0x19, 0x40, 0, 1, 0x1E, 2, 0, 0x03}, "=1+2"},
        {"unknown token", {0x1E, 1, 0, 0xFF}, "<formula not readable: token 0xFF>"},
        {"unknown function", {0x21, 0xE7, 0x03}, "<formula not readable: function number 999>"},
        {"external workbook",
         {0x3A, 1, 0, 0, 0, 0, 0xC0},
         "<formula not readable: reference to another workbook>"},
        {"token cut off", {0x1F, 0, 0}, "<formula not readable: the token list ends inside a token>"},
        {"operator without operands", {0x03}, "<formula not readable: an operator lacks its operand>"},
    };
    for (const auto& c : cases) {
        // The formula sits at row 10, column 4, which matters for the shared reference: offsets of
        // -1 row and +1 column give row 9, column 5, written F10.
        EXPECT_EQ(xls::renderFormula(c.tokens, 10, 4, names), c.text) << c.what;
    }
}

} // namespace
} // namespace spr
