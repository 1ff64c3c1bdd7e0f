// The PDF and the printed pages of a prepared report, read back by an independent reader.
#include "../report/accepted_springs.h"
#include "../report/temp_dir.h"
#include "process_output.h"
#include "report/spring_report.h"
#include "report_paint/report_paint.h"
#include "report_paint/report_pdf.h"

#include <QPainter>
#include <QPrinter>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace spr {
namespace {

// The texts a reader must find: every filled text of the pages, blanks squeezed out, since
// pdftotext places words by their positions.
std::vector<std::string> pageTexts(const report::PreparedReport& r) {
    std::vector<std::string> texts;
    for (const auto& page : r.pages) {
        for (const auto& band : page.bands) {
            for (const auto& item : band.items) {
                // get_if gives null for items of another kind, so only texts are collected. An
                // empty text is left out because a search for it succeeds in any string and would
                // prove nothing.
                if (const auto* t = std::get_if<report::TextItem>(&item); t != nullptr && !t->text.empty()) {
                    std::string squeezed;
                    for (const char c : t->text) {
                        if (c != ' ') {
                            squeezed += c;
                        }
                    }
                    texts.push_back(squeezed);
                }
            }
        }
    }
    return texts;
}

std::string squeezedPdfText(const std::string& path) {
    // The final "-" sends the text to standard output instead of a file beside the PDF.
    std::string text = test::runCommand("pdftotext -raw " + test::shellQuote(path) + " -").out;
    std::string out;
    for (const char c : text) {
        // pdftotext breaks lines and ends each page with a form feed. Both go along with the
        // blanks, so a text can be found even where it was split over lines.
        if (c != ' ' && c != '\n' && c != '\f') {
            out += c;
        }
    }
    return out;
}

TEST(ReportPdf, ReadsBackWithEveryTextOnItsPages) {
    test::TempDir dir;
    for (const int kind : {1, 2}) {
        for (const bool nati : {false, true}) {
            const SpringReport made = prepareSpringReport(
                test::acceptedSpring(kind, nati), test::moduleData(), report::PrepareOptions{"24.12.2026"});
            ASSERT_TRUE(made.ok()) << made.error;
            // Each of the four rounds saves under the same name, so from the second round on
            // savePdf must replace the former PDF.
            const std::string path = dir.file("report.pdf");
            ASSERT_TRUE(report::savePdf(made.report, path).ok());
            // The line end closes the number: without it an expected 2 would also match 20 or 21
            // pages.
            EXPECT_NE(test::runCommand("pdfinfo " + test::shellQuote(path))
                          .out.find("Pages:           " + std::to_string(made.report.pages.size()) + "\n"),
                      std::string::npos);
            const std::string text = squeezedPdfText(path);
            for (const std::string& expected : pageTexts(made.report)) {
                EXPECT_NE(text.find(expected), std::string::npos) << expected;
            }
        }
    }
}

TEST(ReportPdf, AnUnwritableFileIsNamedWithoutLeavingAFile) {
    test::TempDir dir;
    test::spit(dir.file("plain"), "x");
    // "plain" is a regular file used here as a directory, so the path cannot be opened, not even
    // by root, whom a permission bit would not stop.
    const std::string path = dir.file("plain") + "/report.pdf";
    const FileResult saved = report::savePdf(report::PreparedReport{{}, {report::ReportPage{}}}, path);
    EXPECT_FALSE(saved.ok());
    EXPECT_NE(saved.error.find("'" + path + "'"), std::string::npos) << saved.error;
    // The one entry left is "plain" itself; a second one would be a remnant of the failed save.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1);
}

TEST(ReportPrint, EveryPageGoesToThePrinter) {
    test::TempDir dir;
    const SpringReport made = prepareSpringReport(test::acceptedSpring(1, false), test::moduleData(),
                                                  report::PrepareOptions{"24.12.2026"});
    ASSERT_TRUE(made.ok()) << made.error;
    // Qt needs its application object before a QPrinter is made, so this call has to stay ahead of
    // the next line.
    report::ensureGuiApplication();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat); // a printer whose paper is a file
    printer.setOutputFileName(QString::fromStdString(dir.file("printed.pdf")));
    EXPECT_EQ(report::printReport(made.report, printer), "");
    EXPECT_NE(test::runCommand("pdfinfo " + test::shellQuote(dir.file("printed.pdf")))
                  .out.find("Pages:           2\n"),
              std::string::npos);
    // The title is written here without its blanks because squeezedPdfText has removed them from
    // the text searched.
    EXPECT_NE(squeezedPdfText(dir.file("printed.pdf")).find("РАСЧЕТТАРЕЛЬЧАТОЙПРУЖИНЫ"), std::string::npos);

    // printReport answers with a message, where an empty one means success; a report without pages
    // is refused.
    EXPECT_EQ(report::printReport(report::PreparedReport{}, printer), "the report has no pages");
}

} // namespace
} // namespace spr
