// The prepared-report file: a saved report reopens as the same pages; a damaged one is refused
// with its reason, and a failed save leaves nothing behind.
#include "accepted_springs.h"
#include "report/prepared_file.h"
#include "report/spring_report.h"
#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace spr {
namespace {

using namespace report;

PreparedReport realReport() {
    // A parallel verification sheet from real calculations, so the round trip also covers pages
    // with tables and diagrams as the engine lays them out. The date is fixed to keep the report
    // the same on each run.
    const SpringReport made = prepareSpringReport(test::acceptedSpring(2, false, 2, 3), test::moduleData(),
                                                  PrepareOptions{"01.02.2027"});
    EXPECT_TRUE(made.ok()) << made.error;
    return made.report;
}

// Texts and bytes that a careless format would lose.
PreparedReport awkwardReport() {
    PreparedReport r;
    r.title = "Кавычки \" и \\ обратная черта";
    ReportPage page{148.5, 210.0, {}};
    PreparedBand band{BandKind::Figure, 10.1, 20.2, 30.3, 40.4, {}};
    TextItem t;
    t.x = 0.1 + 0.2; // not exactly 0.3: the shortest exact text is kept
    t.text = "две\nстроки, = и # и \"кавычки\"";
    t.font = Font{"DejaVu Serif", 7.25, true, true};
    t.align = Align::Right;
    t.row = 3;
    t.column = 2;
    band.items.emplace_back(t);
    band.items.emplace_back(LineItem{{1.0 / 3.0, 2}, {3, 4}, 0.35, true});
    // One third has no finite decimal form, so it comes back equal only if the writer keeps enough
    // digits.
    band.items.emplace_back(RectItem{1, 2, 3, 4, 0.5});
    band.items.emplace_back(PolylineItem{{{0, 0}, {1e-7, -2.5}, {3, 1}}, 0.18, true, Fill::Black});
    // The length is passed explicitly. Together with the loop below, the picture holds all 256
    // byte values, zero and line breaks included, which would end or split a text stored as it is.
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<char>(i));
    }
    band.items.emplace_back(ImageItem{5, 6, 7, 8, "png", bytes});
    page.bands.push_back(band);
    // A band without items and, below, a page without bands must survive as well. The text of this
    // band is also what the itemOutsideBand case replaces.
    page.bands.push_back(PreparedBand{BandKind::PageFooter, 0, 0, 0, 0, {}});
    r.pages.push_back(page);
    r.pages.push_back(ReportPage{});
    return r;
}

TEST(PreparedReportFile, ReopeningGivesTheSavedPages) {
    test::TempDir dir;
    // The last report has no pages at all, the smallest file that must still reopen. The three
    // share one path, so each save after the first replaces an existing file.
    for (const PreparedReport& original : {realReport(), awkwardReport(), PreparedReport{}}) {
        const std::string path = dir.file("report.frp");
        ASSERT_TRUE(savePreparedReport(original, path).ok());
        const PreparedLoad reopened = openPreparedReport(path);
        ASSERT_TRUE(reopened.ok()) << reopened.error;
        EXPECT_TRUE(reopened.report == original);
        // Writing the reopened report again must give the bytes on disk, so repeated saving does
        // not alter a file.
        EXPECT_EQ(writePreparedReport(reopened.report), test::slurp(path));
    }
}

TEST(PreparedReportFile, ADamagedFileIsRefusedWithItsReason) {
    const std::string good = writePreparedReport(awkwardReport());
    // Damages one place of a good file, the first match only. The expectation guards the cases
    // themselves: if the writer's format changes and the text is no longer there, the test says
    // so.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const std::size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"empty", "", "not a saved report"},
        {"cutShort", good.substr(0, good.size() / 2), "cut short"},
        {"otherFile", replaced("spr-prepared-report 1", "spr-report-template 1"), "not a saved report"},
        {"newer", replaced("spr-prepared-report 1", "spr-prepared-report 7"), "version 7 is newer"},
        {"badNumber", replaced("w=30.3", "w=3O.3"), "line 4: w=3O.3 is not a number"},
        {"missingKey", replaced(" h=40.4", ""), "line 4: 'h' is missing"},
        {"unknownItem", replaced("rect x=1", "oval x=1"), "line 7: unknown item 'oval'"},
        {"badPicture", replaced("data=iVBOR", "data=*VBOR"), "the picture's data is damaged"},
        {"badFill", replaced("fill=black", "fill=pink"), "fill=pink is not none, grey or black"},
        {"oddPoints", replaced("points=0,0,", "points=0,"), "points is not a list of x,y pairs"},
        // An exporter lays out every column up to the largest: a huge one must not get that far.
        {"hugeColumn", replaced("col=2", "col=99999999"), "col is not a whole number"},
        {"itemOutsideBand",
         replaced("band kind=pagefooter x=0 y=0 w=0 h=0\nend\n", "rect x=1 y=1 w=1 h=1 width=1\n"),
         "'rect' does not belong here"},
    };
    for (const Case& c : cases) {
        const PreparedLoad load = readPreparedReport(c.text, "/x/saved.frp");
        EXPECT_FALSE(load.ok()) << c.name;
        EXPECT_TRUE(load.error.starts_with("report '/x/saved.frp': ")) << c.name << ": " << load.error;
        EXPECT_NE(load.error.find(c.reason), std::string::npos) << c.name << ": " << load.error;
        // A refused file hands back no pages, so a caller cannot show half a report.
        EXPECT_TRUE(load.report.pages.empty()) << c.name;
    }
    EXPECT_NE(openPreparedReport("/nonexistent/saved.frp").error.find("'/nonexistent/saved.frp'"),
              std::string::npos);
}

TEST(PreparedReportFile, AFailedSaveIsNamedWithoutLeavingAFile) {
    test::TempDir dir;
    test::spit(dir.file("plain"), "x");
    // A regular file stands where the folder should be, so the save fails whatever rights the user
    // has.
    const std::string path = dir.file("plain") + "/report.frp"; // a directory that is a file
    const FileResult saved = savePreparedReport(realReport(), path);
    EXPECT_FALSE(saved.ok());
    EXPECT_NE(saved.error.find("'" + path + "'"), std::string::npos) << saved.error;
    // The one entry allowed is "plain" itself. A partial or temporary file left by the save would
    // raise the count.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1);
}

TEST(Base64, RoundTripsEveryLength) {
    std::string bytes;
    // The byte is appended after the check, so lengths 0 to 9 are tried, and with them each
    // remainder by three, which decides the padding.
    for (int n = 0; n < 10; ++n) {
        const auto back = base64Decode(base64Encode(bytes));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, bytes);
        bytes.push_back(static_cast<char>(0xF0 + n));
    }
    EXPECT_EQ(base64Encode("Man"), "TWFu");
    EXPECT_EQ(base64Encode("Ma"), "TWE=");
}

TEST(Base64, RefusesDamagedText) {
    // In turn: a length that is no multiple of four, data after padding, one character that cannot
    // make up a byte, padding after a full group, and a character outside the alphabet.
    for (const char* bad : {"TWF", "TW=u", "T===", "TWFu=", "TW!u"}) {
        EXPECT_FALSE(base64Decode(bad)) << bad;
    }
}

} // namespace
} // namespace spr
