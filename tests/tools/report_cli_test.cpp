// spring report: the calculation report of an accepted spring in each of its file kinds, and its
// refusals.
#include "cli_run.h"
#include "report/prepared_file.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

namespace spr::test {
namespace {

namespace fs = std::filesystem;

// Accepts the first row offered for the example input, saves the resulting spring, and asks for
// its report in different file kinds. The fixture repeats this for each test in a folder of its
// own, so report() can rely on spring.json being there. Written reports are then opened by a
// reader suited to the kind: the library's own loader for the prepared report, external PDF tools
// for the PDF, and a look at the opening bytes for the RTF. The refusal test also counts what is
// left in the folder.
class ReportCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("spr_report_cli_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left; the refusal test
        // counts the folder's entries and would trip over old files.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const RunResult accepted =
            runSpring({"accept", "--state", std::string(SPR_SOURCE_DIR) + "/data/examples/design_input.json",
                       "--table", std::string(SPR_RUNTIME_DIR) + "/Base/book1_3.xls", "--row", "1"});
        ASSERT_EQ(accepted.status, 0) << accepted.err;
        state_ = nlohmann::json::parse(accepted.out)["state"];
        writeState(state_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void writeState(const nlohmann::json& state) { std::ofstream(dir_ / "spring.json") << state.dump(); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    // The date is fixed so that the PDF test can look for it in the report's text.
    RunResult report(const std::string& out) {
        return runSpring({"report", "--state", path("spring.json"), "--out", out, "--date", "24.12.2026"});
    }

    fs::path dir_;
    nlohmann::json state_;
};

TEST_F(ReportCommand, WritesThePreparedReportAndTheRtf) {
    const RunResult frp = report(path("spring.frp"));
    ASSERT_EQ(frp.status, 0) << frp.err;
    const auto printed = nlohmann::json::parse(frp.out);
    // Only the end of the path is compared, because its beginning depends on where the program was
    // built.
    EXPECT_TRUE(printed["template"].get<std::string>().ends_with("Forms/Report/spr_tlv_pj.frf"));
    // The page count is taken from the reopened file, so it confirms the printed number instead of
    // repeating it.
    const report::PreparedLoad reopened = report::openPreparedReport(path("spring.frp"));
    ASSERT_TRUE(reopened.ok()) << reopened.error;
    EXPECT_EQ(reopened.report.pages.size(), printed["pages"].get<std::size_t>());
    EXPECT_GE(reopened.report.pages.size(), 2u);

    const RunResult rtf = report(path("spring.rtf"));
    ASSERT_EQ(rtf.status, 0) << rtf.err;
    EXPECT_TRUE(slurp(path("spring.rtf")).starts_with("{\\rtf1\\ansi\\ansicpg1251"));
}

#ifdef SPR_REPORT_PDF
TEST_F(ReportCommand, WritesAPdfThatReadsBackWithItsRussianTextsAndPages) {
    const RunResult pdf = report(path("spring.pdf"));
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    const std::string info = runCommand("pdfinfo " + shellQuote(path("spring.pdf"))).out;
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    const std::string fonts = runCommand("pdffonts " + shellQuote(path("spring.pdf"))).out;
    // The space after the name keeps a variant such as DejaVuSans-Bold from satisfying the check.
    EXPECT_NE(fonts.find("DejaVuSans "), std::string::npos) << fonts;
    // Every font embedded: the emb column, fifth from the end of each row under the two header lines.
    std::istringstream rows(fonts);
    std::string row;
    int line = 0, embedded = 0;
    while (std::getline(rows, row)) {
        if (++line <= 2) {
            continue;
        }
        std::istringstream words(row);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        // Columns are counted from the end because a font type can be several words, such as "CID
        // TrueType". A row ending "yes yes yes 12 0" has its embedding flag at size - 5. The size
        // is unsigned, so a shorter row would wrap round to a huge index.
        ASSERT_GE(w.size(), 6u) << row;
        EXPECT_EQ(w[w.size() - 5], "yes") << row;
        ++embedded;
    }
    // Without this an empty font table would pass, as the loop would have checked nothing.
    EXPECT_GE(embedded, 2);
    const std::string text = runCommand("pdftotext -layout " + shellQuote(path("spring.pdf")) + " -").out;
    for (const char* expected :
         {"РАСЧЕТ ТАРЕЛЬЧАТОЙ ПРУЖИНЫ", "Наружный диаметр", "40.00", "Сталь 60С2А ГОСТ 14959-79",
          "Лист 2 из 2", "Дата расчета: 24.12.2026", "Эскиз сечения пружины"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
}
#endif

TEST_F(ReportCommand, RefusesWhatItCannotMakeNamingTheFile) {
    const RunResult wrong = report(path("spring.doc"));
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("spring.doc': the extension must be .frp, .rtf or .pdf"), std::string::npos)
        << wrong.err;

    // A plain file stands where the output's folder should be, so the write fails whatever rights
    // the user running the test has.
    std::ofstream(dir_ / "plain") << "x";
    const std::string unwritable = path("plain") + "/spring.rtf";
    const RunResult cannot = report(unwritable);
    EXPECT_EQ(cannot.status, 1);
    EXPECT_NE(cannot.err.find("'" + unwritable + "'"), std::string::npos) << cannot.err;

    // Nothing but the state and the blocking file: no half report anywhere.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

} // namespace
} // namespace spr::test
