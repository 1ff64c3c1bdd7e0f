// The RTF export read back by an independent reader (unrtf), and its metafile pictures.
#include "accepted_springs.h"
#include "core/cp1251.h"
#include "report/rtf_export.h"
#include "report/spring_report.h"
#include "report_test_support.h"
#include "temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace spr {
namespace {

using namespace report;

#ifndef _WIN32
// Runs of blanks as one, the way HTML shows them.
std::string collapsed(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) {
            out += c;
        }
    }
    return out;
}

// unrtf's HTML with its character references decoded and the tags kept.
std::string unrtfHtml(const std::string& rtfPath, const std::string& outPath) {
    // unrtf writes the pictures it meets into its working directory: that is the test's own.
    const std::string dir = std::filesystem::path(outPath).parent_path().string();
    const std::string cmd =
        "cd '" + dir + "' && unrtf --html '" + rtfPath + "' >'" + outPath + "' 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    const std::string html = test::slurp(outPath);
    const std::pair<const char*, char32_t> named[] = {
        {"amp", U'&'},   {"lt", U'<'},    {"gt", U'>'},    {"quot", U'"'}, {"nbsp", U' '},
        {"rho", U'ρ'},   {"sigma", U'σ'}, {"alpha", U'α'}, {"sup3", U'³'}, {"middot", U'·'},
        {"mdash", U'—'}, {"ndash", U'–'}, {"deg", U'°'},
    };
    std::string out;
    for (std::size_t i = 0; i < html.size(); ++i) {
        const std::size_t semi = html[i] == '&' ? html.find(';', i) : std::string::npos;
        if (semi == std::string::npos || semi - i > 10) {
            out += html[i];
            continue;
        }
        const std::string name = html.substr(i + 1, semi - i - 1);
        if (name.starts_with("#")) {
            appendUtf8(out, static_cast<char32_t>(std::stoul(name.substr(1))));
        } else {
            const auto* it = std::find_if(std::begin(named), std::end(named),
                                          [&](const auto& n) { return name == n.first; });
            if (it == std::end(named)) {
                out += html.substr(i, semi - i + 1);
            } else {
                appendUtf8(out, it->second);
            }
        }
        i = semi;
    }
    return collapsed(out);
}
#endif

#ifndef _WIN32 // unrtf is a program of the build machine, not of the Windows build
TEST(RtfExport, ReadsBackInUnrtfWithItsTextsInTables) {
    test::TempDir dir;
    for (const bool nati : {false, true}) {
        const SpringReport made = prepareSpringReport(test::acceptedSpring(1, nati), test::moduleData(),
                                                      PrepareOptions{"24.12.2026"});
        ASSERT_TRUE(made.ok()) << made.error;
        const std::string path = dir.file("report.rtf");
        ASSERT_TRUE(saveRtf(made.report, path).ok());
        const std::string html = unrtfHtml(path, dir.file("report.html"));
        EXPECT_NE(html.find("<title>" + made.report.title), std::string::npos);

        std::size_t tableTexts = 0, figures = 0;
        for (const auto& page : made.report.pages) {
            for (const auto& band : page.bands) {
                figures += band.kind == BandKind::Figure ? 1 : 0;
                if (band.kind == BandKind::Figure || band.kind == BandKind::PageHeader ||
                    band.kind == BandKind::PageFooter) {
                    continue;
                }
                for (const auto& item : band.items) {
                    const auto* t = std::get_if<TextItem>(&item);
                    if (t == nullptr || t->text.empty()) {
                        continue;
                    }
                    // Table cells come back as cells of a table, everything else as text.
                    const std::size_t at = html.find(collapsed(t->text) + "<");
                    EXPECT_NE(at, std::string::npos) << t->text;
                    if (band.kind == BandKind::Table && at != std::string::npos) {
                        ++tableTexts;
                        const std::size_t open = html.rfind("<td>", at), close = html.rfind("</td>", at);
                        EXPECT_TRUE(open != std::string::npos && (close == std::string::npos || open > close))
                            << t->text;
                    }
                }
            }
        }
        EXPECT_GT(tableTexts, 60u);
        const std::string rtf = test::slurp(path);
        EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi\\ansicpg1251"));
        std::size_t pictures = 0;
        for (std::size_t i = 0; (i = rtf.find("\\wmetafile8", i)) != std::string::npos; ++i) {
            ++pictures;
        }
        EXPECT_EQ(pictures, figures);
        EXPECT_EQ(figures, 3u); // the sketch and the two diagrams
    }
}
#endif

TEST(RtfExport, FiguresBecomeWellFormedMetafiles) {
    const SpringReport made =
        prepareSpringReport(test::acceptedSpring(1, false), test::moduleData(), PrepareOptions{"24.12.2026"});
    ASSERT_TRUE(made.ok()) << made.error;
    int checked = 0;
    for (const auto& page : made.report.pages) {
        for (const auto& band : page.bands) {
            if (band.kind != BandKind::Figure) {
                continue;
            }
            const std::string wmf = figureMetafile(band);
            auto word = [&](std::size_t at) {
                return static_cast<unsigned>(static_cast<unsigned char>(wmf[2 * at])) |
                       static_cast<unsigned>(static_cast<unsigned char>(wmf[2 * at + 1])) << 8;
            };
            ASSERT_EQ(wmf.size() % 2, 0u);
            EXPECT_EQ(word(0), 1u);     // a metafile in memory
            EXPECT_EQ(word(1), 9u);     // header words
            EXPECT_EQ(word(2), 0x300u); // version 3
            EXPECT_EQ(word(3) | word(4) << 16, wmf.size() / 2);
            // Walk the records: each size leads to the next, and the last is the end record.
            std::size_t at = 9, records = 0, texts = 0, largest = 0;
            while (at < wmf.size() / 2) {
                const std::size_t size = word(at) | word(at + 1) << 16;
                ASSERT_GE(size, 3u);
                largest = std::max(largest, size);
                texts += word(at + 2) == 0x0521 ? 1 : 0;
                if (word(at + 2) == 0) {
                    EXPECT_EQ(at + size, wmf.size() / 2);
                }
                at += size;
                ++records;
            }
            EXPECT_EQ(at, wmf.size() / 2);
            EXPECT_EQ(word(6) | word(7) << 16, largest); // the largest record, in words
            std::size_t bandTexts = 0;
            for (const auto& item : band.items) {
                const auto* t = std::get_if<TextItem>(&item);
                bandTexts += t != nullptr && !t->text.empty() ? 1 : 0;
            }
            EXPECT_EQ(texts, bandTexts);
            EXPECT_GT(records, 20u);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3);
}

TEST(RtfExport, AnUnwritableFileIsNamedWithoutLeavingAFile) {
    test::TempDir dir;
    test::spit(dir.file("plain"), "x");
    const std::string path = dir.file("plain") + "/report.rtf";
    const FileResult saved = saveRtf(PreparedReport{}, path);
    EXPECT_FALSE(saved.ok());
    EXPECT_NE(saved.error.find("'" + path + "'"), std::string::npos) << saved.error;
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1);
}

} // namespace
} // namespace spr
