// The calculation report with the English dictionary in use: its own set of templates, the
// diagrams' texts, the layout of the Russian set, and no Russian word left on any sheet.
#include "accepted_springs.h"
#include "report/report_variables.h"
#include "report/spring_report.h"
#include "report_test_support.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sstream>

namespace spr {
namespace {

const char* const kDate = "26.12.2026";

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Cyrillic letters are two-byte UTF-8 sequences that start with 0xD0 to 0xD3.
bool hasCyrillic(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0xD0 && static_cast<unsigned char>(c) <= 0xD3;
    });
}

// The steel grades are names and stay as they are written.
std::string withoutGrades(std::string text) {
    for (const char* grade : {"60С2А", "51ХФА", "60С2ХА", "60С2Н2А", "65С2ВА", "70С2ХА"}) {
        for (std::size_t at; (at = text.find(grade)) != std::string::npos;) {
            text.erase(at, std::string_view(grade).size());
        }
    }
    return text;
}

// The English dictionary beside the module, as a run in English loads it.
LoadedData englishData() {
    LoadedData data = test::moduleData();
    data.dictionary.load(std::string(SPR_RUNTIME_DIR) + "/spring_en.dic");
    return data;
}

SpringDesign inEnglish(SpringDesign d, const LoadedData& data) {
    d.schemeText = data.translate(d.schemeText); // as the window's translated scheme list gives it
    return d;
}

// A file name with the platform's separators (the module joins its folder with backslash names).
std::string inPlatformForm(const std::optional<std::string>& path) {
    return path ? std::filesystem::path(*path).make_preferred().string() : std::string("(none)");
}

TEST(EnglishReport, EveryCalculationFillsItsEnglishTemplateAndNoSheetHoldsARussianWord) {
    const struct {
        int kind;
        bool nati;
        int scheme;
        const char* file;
    } rows[] = {
        {1, false, 1, "spr_tlv_pj.frf"},
        {1, true, 1, "spr_tlv_tr.frf"},
        {2, false, 2, "spr_tlv_pv.frf"},
        {2, true, 1, "spr_tlv_tv.frf"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        const LoadedData data = englishData();
        const SpringDesign d = inEnglish(test::acceptedSpring(row.kind, row.nati, row.scheme, 2), data);
        ASSERT_TRUE(data.dictionary.loaded());
        EXPECT_EQ(inPlatformForm(chooseReportTemplate(d, data)),
                  inPlatformForm(std::string(SPR_RUNTIME_DIR) + "/Forms/Report/en/" + row.file));
        report::PrepareOptions options;
        options.date = kDate;
        const SpringReport made = prepareSpringReport(d, data, options);
        ASSERT_TRUE(made.ok()) << made.error;
        EXPECT_EQ(made.templatePath, *chooseReportTemplate(d, data));
        for (const auto& found : test::allTexts(made.report)) {
            EXPECT_FALSE(hasCyrillic(withoutGrades(found.item->text))) << found.item->text;
        }
        // Without the dictionary the Russian template is the one chosen.
        const SpringDesign& russian = d;
        LoadedData russianData = englishData();
        russianData.dictionary.release();
        EXPECT_EQ(inPlatformForm(chooseReportTemplate(russian, russianData)),
                  inPlatformForm(std::string(SPR_RUNTIME_DIR) + "/Forms/Report/" + row.file));
    }
}

// A template is kept in two languages; they may differ in their quoted texts and comments only, so
// that a change of layout or of a report variable in one cannot be forgotten in the other.
TEST(EnglishReport, TheEnglishTemplatesHaveTheRussianOnesLayoutLineForLine) {
    const std::regex quoted("\"[^\"]*\"");
    for (const char* file : {"spr_tlv_pj.frf", "spr_tlv_tr.frf", "spr_tlv_pv.frf", "spr_tlv_tv.frf"}) {
        SCOPED_TRACE(file);
        std::istringstream ru(fileText(std::string(SPR_SOURCE_DIR) + "/data/Forms/Report/" + file));
        std::istringstream en(fileText(std::string(SPR_SOURCE_DIR) + "/data/Forms/Report/en/" + file));
        std::string a, b;
        int line = 0;
        while (std::getline(ru, a)) {
            ++line;
            ASSERT_TRUE(static_cast<bool>(std::getline(en, b)))
                << "the English template ends at line " << line;
            if (a.starts_with('#')) {
                EXPECT_TRUE(b.starts_with('#')) << line;
                continue;
            }
            EXPECT_EQ(std::regex_replace(a, quoted, "\"\""), std::regex_replace(b, quoted, "\"\"")) << line;
            EXPECT_EQ(test::fieldNames(a), test::fieldNames(b)) << line;
        }
        EXPECT_FALSE(static_cast<bool>(std::getline(en, b))) << "the English template is longer";
    }
}

} // namespace
} // namespace spr
