// The report page of the DIN EN 16984 check: its variables, its template beside the module and the
// three diagrams it draws.
#include "core/number_text.h"
#include "report/check_figures.h"
#include "report/check_report.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace spr::report {
namespace {

check::CheckResult sample(double t = 2.25, double De = 40, double Di = 20.4, double l0 = 3.15) {
    check::CheckInputs in;
    in.De = De;
    in.Di = Di;
    in.t = t;
    in.l0 = l0;
    // Both travels are shares of the cone height l0 - t, so they stay within the disc's range
    // whatever sizes are passed. With the defaults the height is 3.15 - 2.25 = 0.9, which gives s1
    // = 0.18 and s2 = 0.675, the text expected of DIN_S_2.
    in.s1 = 0.2 * (l0 - t);
    in.s2 = 0.75 * (l0 - t);
    in.parallelCount = 2;
    in.cycles = 1e5;
    const check::CheckOutcome out = check::runCheck(in);
    EXPECT_TRUE(out.result) << out.error;
    return *out.result;
}

// The string is filled beforehand because getValue may leave it alone. "untouched" coming back
// means the name was not answered, which an empty result could not show, since DIN_V_99 is
// answered with empty text. The material is set in the record, as the check result is built
// without it.
std::string value(const check::CheckResult& r, std::string_view name) {
    spring_t record{};
    setRecordText(record.materialName, "51ХФА");
    CheckReportData data(record, r);
    std::string v = "untouched";
    data.getValue(name, v);
    return v;
}

TEST(CheckReportVariables, AnswersFromTheResult) {
    const check::CheckResult r = sample();
    // Numbers that depend on the calculation are formatted here from the same result, so these
    // rows test the choice of field and the rounding, not the arithmetic. The suffix counts from
    // one: DIN_F_3 is points[2] and DIN_II_4 is points[3].
    const std::pair<const char*, std::string> cases[] = {
        {"DIN_DE", "40.00"},
        {"DIN_MAT", "51ХФА"},
        {"DIN_TR", "—"},
        {"DIN_GROUP", "2"},
        {"DIN_SERIES", "A"},
        {"DIN_COUNT_N", "2"},
        {"DIN_CYCLES", "100000"},
        {"DIN_S_2", "0.675"},
        {"DIN_F_3", formatFixed(r.points[2].F, 0, 1)},
        {"DIN_II_4", formatFixed(r.points[3].sigmaII, 0, 0)},
        {"DIN_PFL", formatFixed(r.package.loadingForce, 0, 1)},
        {"DIN_BDEV", "+15 / −7.5 %"},
        {"DIN_LPOINT", r.life.governingPoint},
        {"DIN_GUIDE", "0.4"},
        {"DIN_V_1", "✓ " + check::verdictText(r.verdicts[0])},
        {"DIN_V_99", ""},
        // Not the check's: the slot keeps what it held.
        {"DIN_F_5", "untouched"},
        {"HDP", "untouched"},
        {"DIN_", "untouched"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(value(r, name), expected) << name;
    }
    // The thicker disc takes the other branch of two fields: DIN_TR holds a number where the
    // default disc shows a dash, and DIN_LN gives the reason why no life is estimated.
    EXPECT_EQ(value(sample(8, 125, 64, 10.6), "DIN_TR"), "7.520");
    EXPECT_EQ(value(sample(8, 125, 64, 10.6), "DIN_LN"), "не оценивается (группа 3)");
}

// Every field the template names is answered: a misspelt name would print as an empty cell.
TEST(CheckReportTemplate, EveryFieldAnsweredAndEveryDiagramDrawn) {
    const check::CheckResult r = sample();
    spring_t record{};
    // The empty string selects the Russian template in the report folder itself, "en/" the English
    // one in the folder below it. Both must name only fields that are answered and must hold the
    // same diagrams.
    for (const char* language : {"", "en/"}) {
        const TemplateLoad load = loadReportTemplate(std::string(SPR_SOURCE_DIR "/data/Forms/Report/") +
                                                     language + "spr_tlv_din.frf");
        ASSERT_TRUE(load.ok()) << load.error;
        std::set<std::string> diagrams;
        // Collects each bracketed name of a text and asks the report for it. In "[DIN_DE]" open is
        // 0 and close is 7, so substr(1, 6) gives DIN_DE. PAGE, PAGES and DATE are left out
        // because they are not values of the check.
        auto fields = [&](const std::string& text) {
            for (std::size_t open = text.find('['); open != std::string::npos;
                 open = text.find('[', open + 1)) {
                const std::size_t close = text.find(']', open);
                const std::string name = text.substr(open + 1, close - open - 1);
                if (name != "PAGE" && name != "PAGES" && name != "DATE") {
                    EXPECT_TRUE(checkReportValue(record, r, name)) << name;
                }
            }
        };
        for (const TemplateBand& band : load.report.bands) {
            for (const TemplateItem& item : band.items) {
                fields(item.text);
                if (item.kind == TemplateItemKind::Diagram) {
                    diagrams.insert(item.figure);
                }
            }
            for (const auto& row : band.rows) {
                for (const auto& cell : row) {
                    fields(cell);
                }
            }
        }
        // Comparing whole sets fails on a missing diagram as well as on one with an unexpected
        // name. A diagram placed twice would not show here, but the count of figures below would
        // change.
        EXPECT_EQ(diagrams, (std::set<std::string>{"characteristic", "stresses", "life"}));
    }
    // An empty design is enough, because the check's values come from the result. No dictionary is
    // loaded, hence the Russian title expected below.
    SpringDesign design;
    LoadedData data;
    data.libraryDir = SPR_SOURCE_DIR "/data/";
    const SpringReport made = prepareCheckReport(design, data, r, PrepareOptions{"26.12.2026"});
    ASSERT_TRUE(made.ok()) << made.error;
    EXPECT_EQ(made.report.title, "Проверка по DIN EN 16984");
    int figures = 0;
    for (const auto& page : made.report.pages) {
        for (const auto& band : page.bands) {
            // The item count is part of the condition so that a figure band with nothing but a
            // frame or a caption is not taken for a drawn diagram.
            figures += band.kind == BandKind::Figure && band.items.size() > 20 ? 1 : 0;
        }
    }
    EXPECT_EQ(figures, 3);
    // The folder does not exist, so the template cannot be read. The report must fail with an
    // error that names the file it looked for.
    data.libraryDir = "/nonexistent/";
    const SpringReport missing = prepareCheckReport(design, data, r);
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error.find("spr_tlv_din.frf"), std::string::npos) << missing.error;
}

// With the English dictionary the page comes from the English template and every word on it is
// English: labels, verdicts, the life text and the diagrams.
TEST(CheckReportTemplate, EnglishPageHasNoRussianWord) {
    // The group 2 disc brings the calculated life onto the page and the group 3 disc the text that
    // refuses one, so both wordings are searched for Russian.
    for (const check::CheckResult& r : {sample(), sample(8, 125, 64, 10.6)}) {
        SpringDesign design;
        LoadedData data;
        data.libraryDir = SPR_SOURCE_DIR "/data/";
        data.dictionary.load(SPR_SOURCE_DIR "/data/spring_en.dic");
        ASSERT_TRUE(data.dictionary.loaded());
        const SpringReport made = prepareCheckReport(design, data, r, PrepareOptions{"26.12.2026"});
        ASSERT_TRUE(made.ok()) << made.error;
        // The folder and the file name may be joined with either separator, depending on the
        // platform, so both forms are accepted.
        EXPECT_TRUE(made.templatePath.ends_with("en\\spr_tlv_din.frf") ||
                    made.templatePath.ends_with("en/spr_tlv_din.frf"))
            << made.templatePath;
        EXPECT_EQ(made.report.title, "Check by DIN EN 16984");
        for (const auto& page : made.report.pages) {
            for (const auto& band : page.bands) {
                for (const Item& item : band.items) {
                    if (const auto* t = std::get_if<TextItem>(&item)) {
                        // Russian letters start with byte 0xD0 or 0xD1 in UTF-8. Continuation
                        // bytes run from 0x80 to 0xBF and cannot be mistaken for them, and σ,
                        // which starts with 0xCF, passes. The cast is needed where char is signed,
                        // as 0xD0 would then compare as -48.
                        const bool russian = t->text.find_first_of("\xD0\xD1") != std::string::npos &&
                                             std::any_of(t->text.begin(), t->text.end(), [](char c) {
                                                 return static_cast<unsigned char>(c) == 0xD0 ||
                                                        static_cast<unsigned char>(c) == 0xD1;
                                             });
                        EXPECT_FALSE(russian) << t->text;
                    }
                }
            }
        }
    }
}

TEST(CheckCharts, CurvesAndMarksFollowTheResult) {
    const check::CheckResult r = sample();
    const Chart characteristic = checkCharacteristicChart(r);
    // Fatal on purpose: the lines below index the curves, and going on with too few would read
    // past the end.
    ASSERT_GE(characteristic.curves.size(), 5u);
    // The nominal curve ends at the package's travel with the package's force at flat.
    const Point end = characteristic.curves[0].points.back();
    EXPECT_NEAR(end.x, r.package.travel, 1e-12);
    // The sample stacks two discs in parallel, so the package's force at flat is twice that of one
    // disc, points[3].F.
    EXPECT_NEAR(end.y, 2 * r.points[3].F, 1e-6);
    ASSERT_EQ(characteristic.marks.size(), 2u);
    EXPECT_NEAR(characteristic.marks[1].at.y, r.package.nominalForce, 1e-6);
    // The life lines pass through the equation's own table at σU = 0.
    const Chart life = checkLifeChart(r);
    ASSERT_GE(life.curves.size(), 3u);
    // The first and third curves must start at 950 and 708. The half unit of tolerance allows for
    // table values that are rounded to whole numbers.
    EXPECT_NEAR(life.curves[0].points.front().y, 950, 0.5);
    EXPECT_NEAR(life.curves[2].points.front().y, 708, 0.5);
    EXPECT_NEAR(life.marks[0].at.y, r.life.sigmaO, 1e-9);
    // Group 3: no lines, the chart says why.
    const check::CheckResult g3 = sample(8, 125, 64, 10.6);
    const auto items = chartItems(checkLifeChart(g3), Box{0, 0, 88, 84});
    bool said = false;
    for (const Item& item : items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            said = said || t->text == "Для группы 3 уравнение долговечности не дано";
        }
    }
    EXPECT_TRUE(said);
    // Every item stays inside its box.
    for (const Item& item : chartItems(checkStressChart(r), Box{10, 20, 88, 84})) {
        // The box starts at (10, 20), not at the origin, so a line drawn without the box's offset
        // is caught. Its far edges are 10 + 88 = 98 and 20 + 84 = 104, and 1e-9 forgives rounding
        // at the edge.
        if (const auto* l = std::get_if<LineItem>(&item)) {
            for (const Point& p : {l->from, l->to}) {
                EXPECT_GE(p.x, 10 - 1e-9);
                EXPECT_LE(p.x, 98 + 1e-9);
                EXPECT_GE(p.y, 20 - 1e-9);
                EXPECT_LE(p.y, 104 + 1e-9);
            }
        }
    }
}

} // namespace
} // namespace spr::report
