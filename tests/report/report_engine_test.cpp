// The report engine: the four templates filled from accepted springs, fields and pages, the
// template's faults, and the force-deflection diagram against the force law.
#include "accepted_springs.h"
#include "core/paths.h"
#include "report/report_figures.h"
#include "report/report_variables.h"
#include "report/spring_report.h"
#include "report_test_support.h"
#include "temp_dir.h"

#include <cmath>
#include <gtest/gtest.h>

namespace spr {
namespace {

using report::TextItem;
using test::acceptedSpring;
using test::allTexts;

// A fixed date, so that the sheets can be compared with known text on any day.
const report::PrepareOptions kDate{"24.12.2026"};

struct SheetCase {
    const char* name;
    int calcKind;
    bool nati;
    const char* file;
};

// The four combinations of calculation kind and method, each with the template it must choose.
const SheetCase kSheets[] = {
    {"designGost", 1, false, "spr_tlv_pj.frf"},
    {"designNati", 1, true, "spr_tlv_tr.frf"},
    {"verifyGost", 2, false, "spr_tlv_pv.frf"},
    {"verifyNati", 2, true, "spr_tlv_tv.frf"},
};

// Every table row of the template whose value cell is one field: the prepared page holds the
// caption, and the variable's text in the same row of the same table.
void expectRowsFilled(const SpringDesign& d, const report::ReportTemplate& t, const report::PreparedReport& r,
                      const std::string& label) {
    // Works from the template to the page: it takes the cells that are a single field, works out
    // each value apart from the engine, and looks for it next to the row's caption.
    const auto texts = allTexts(r);
    for (const auto& band : t.bands) {
        if (band.kind != report::TemplateBandKind::Table) {
            continue;
        }
        for (const auto& cells : band.rows) {
            for (std::size_t c = 0; c < cells.size(); ++c) {
                // The size test comes first because front() needs a non-empty string, and it also
                // drops "[]", which names nothing. For "[HDP]" the name becomes HDP. Cells that
                // mix text and a field are skipped.
                if (cells[c].size() < 3 || cells[c].front() != '[' || cells[c].back() != ']') {
                    continue;
                }
                const std::string name = cells[c].substr(1, cells[c].size() - 2);
                // A name with no answer is expected as empty text, which is what the engine prints
                // for it.
                const std::string expected = reportValue(d, Dictionary{}, name).value_or("");
                bool found = false;
                for (const auto& caption : texts) {
                    // Captions sit in column 0 and are compared as the template writes them. If a
                    // caption occurs more than once, each row that matches must hold the value.
                    if (caption.item->column != 0 || caption.item->text != cells[0]) {
                        continue;
                    }
                    for (const auto& value : texts) {
                        // Band, row, column and height must all agree. The row number alone would
                        // not do, since another table can have a row with the same number.
                        if (value.band == caption.band && value.item->row == caption.item->row &&
                            value.item->column == static_cast<int>(c) && value.item->y == caption.item->y) {
                            EXPECT_EQ(value.item->text, expected) << label << ": " << name;
                            found = true;
                        }
                    }
                }
                // Reached without a match when the row was lost or its caption changed. Without
                // this check the loops above would pass on an empty report.
                EXPECT_TRUE(found) << label << ": no row '" << cells[0] << "' holding " << name;
            }
        }
    }
}

TEST(ReportSheets, EachTemplatePreparesWithEveryVariableAtItsPlace) {
    for (const SheetCase& c : kSheets) {
        // Each template is filled for series and for parallel assembly, because both share one
        // sheet and may answer different variables.
        for (const int scheme : {1, 2}) {
            const std::string label = std::string(c.name) + (scheme == 2 ? " parallel" : " series");
            const SpringDesign d = acceptedSpring(c.calcKind, c.nati, scheme, scheme == 2 ? 3 : 1);
            const LoadedData data = test::moduleData();
            const SpringReport made = prepareSpringReport(d, data, kDate);
            ASSERT_TRUE(made.ok()) << label << ": " << made.error;
            // libraryPath turns the backslash name into the platform's form. Comparing the end
            // only keeps the test independent of the folder the module runs from.
            EXPECT_TRUE(made.templatePath.ends_with(libraryPath("", std::string("Forms\\Report\\") + c.file)))
                << made.templatePath;
            const report::TemplateLoad t = report::loadReportTemplate(made.templatePath);
            ASSERT_TRUE(t.ok()) << t.error;

            // Every name this calculation answers has its place in the sheet.
            const std::set<std::string> fields = test::fieldNames(test::slurp(made.templatePath));
            // Checks the direction opposite to expectRowsFilled: a variable that the calculation
            // answers but the sheet never shows would otherwise go unnoticed.
            for (const auto name : reportVariableNames(d)) {
                EXPECT_TRUE(fields.count(std::string(name))) << label << ": the sheet lacks " << name;
            }
            expectRowsFilled(d, t.report, made.report, label);

            // Filled through and through, with the date and the sheet numbers.
            ASSERT_GE(made.report.pages.size(), 2u) << label;
            const std::string pages = std::to_string(made.report.pages.size());
            std::size_t numbered = 0;
            for (const auto& f : allTexts(made.report)) {
                for (const auto& name : fields) {
                    // A field that is still in brackets on the page was not replaced.
                    EXPECT_EQ(f.item->text.find("[" + name + "]"), std::string::npos) << label;
                }
                // f.page counts from zero, the printed sheet from one. On the first of two pages
                // the text is "Лист 1 из 2".
                if (f.item->text == "Лист " + std::to_string(f.page + 1) + " из " + pages) {
                    ++numbered;
                }
            }
            EXPECT_EQ(numbered, made.report.pages.size()) << label;
            const auto texts = allTexts(made.report);
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const auto& f) {
                return f.item->text == "Дата расчета: 24.12.2026";
            }));
        }
    }
}

class FixedValues : public report::ReportData {
public:
    void getValue(std::string_view name, std::string& value) const override {
        // Noted before the name is looked at, so unknown names are recorded too. For those the
        // value stays as the engine passed it.
        asked.push_back(std::string(name));
        if (name == "HDP") {
            value = "40.00";
        }
    }
    // No drawings are supplied, since the templates used with this class hold only texts and
    // tables.
    std::vector<report::Item> figure(report::TemplateItemKind, std::string_view,
                                     const report::Box&) const override {
        return {};
    }
    // Mutable because getValue is const in the interface, yet has to record its calls.
    mutable std::vector<std::string> asked;
};

// For templates that must parse. The file name serves only for messages, as the text is passed
// directly.
report::ReportTemplate parsed(const std::string& text) {
    const auto load = report::parseReportTemplate(text, "test.frf", ".");
    EXPECT_TRUE(load.ok()) << load.error;
    return load.report;
}

// Separates an unknown name from brackets that are no field. "<[NOPE]>" becomes "<>", while "[]",
// "[a b]" and the unclosed "[HDP" are printed as written.
TEST(ReportEngine, AnUnknownVariableIsLeftEmpty) {
    const auto t = parsed("spr-report-template 1\n"
                          "band height=20\n"
                          "  text x=0 y=0 w=100 h=5 \"D1 = [HDP] мм\"\n"
                          "  text x=0 y=5 w=100 h=5 \"<[NOPE]>\"\n"
                          "  text x=0 y=10 w=100 h=5 \"[] [a b] [HDP\"\n"
                          "end\n");
    FixedValues data;
    const auto r = report::prepareReport(t, data, kDate);
    ASSERT_EQ(r.pages.size(), 1u);
    std::vector<std::string> texts;
    for (const auto& f : allTexts(r)) {
        texts.push_back(f.item->text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"D1 = 40.00 мм", "<>", "[] [a b] [HDP"}));
    // The malformed brackets must not even be asked for, and each real field is asked once, in the
    // order of the page.
    EXPECT_EQ(data.asked, (std::vector<std::string>{"HDP", "NOPE"}));
}

TEST(ReportEngine, ALongTableRunsOnToNewPagesWithItsHeaderRepeated) {
    std::string text =
        "spr-report-template 1\npage width=100 height=100 left=10 top=10 right=10 bottom=10\n"
        "pageheader height=6\n  text x=0 y=0 w=80 h=5 \"Лист [PAGE] из [PAGES]\"\nend\n"
        "pagefooter height=6\n  text x=0 y=1 w=80 h=5 \"[DATE]\"\nend\n"
        "band height=30\n  text x=0 y=0 w=80 h=5 \"Заголовок\"\nend\n"
        "table columns=50,30 rowheight=5\n  caption \"Таблица\"\n  header \"Имя\" \"Значение\"\n";
    for (int i = 1; i <= 30; ++i) {
        // The numbered captions let the test follow the rows across pages and notice one that is
        // lost, doubled or out of place.
        text += "  row \"строка " + std::to_string(i) + "\" \"[HDP]\"\n";
    }
    text += "end\nband height=20\n  text x=0 y=0 w=80 h=5 \"После таблицы\"\nend\n";
    FixedValues data;
    const auto r = report::prepareReport(parsed(text), data, kDate);
    // Body: 100 - 10 - 10 - 6 - 6 = 68 mm; 30 + caption 5 + header 5 leaves 5 rows on page 1, then 12 a page.
    ASSERT_EQ(r.pages.size(), 4u);
    int expectedRow = 1;
    for (std::size_t p = 0; p < r.pages.size(); ++p) {
        bool headerFirst = false, sawTable = false;
        for (const auto& band : r.pages[p].bands) {
            if (band.kind != report::BandKind::PageFooter) {
                // The body must end above the footer: 100 less the margin of 10 and the footer of
                // 6 is 84 mm. The footer is exempt because it lies below that edge.
                EXPECT_LE(band.y + band.height, 100.0 - 10.0 - 6.0 + 1e-9) << "page " << p + 1;
            }
            if (band.kind == report::BandKind::PageHeader) {
                EXPECT_EQ(std::get<TextItem>(band.items[0]).text,
                          "Лист " + std::to_string(p + 1) + " из " + std::to_string(r.pages.size()));
            }
            if (band.kind != report::BandKind::Table) {
                continue;
            }
            sawTable = true;
            const auto& first = std::get<TextItem>(band.items[0]);
            // Row 0 is the column header and data rows count from 1, so a continued table that
            // starts with data fails here.
            headerFirst = first.row == 0 && first.text == "Имя";
            for (const auto& item : band.items) {
                const auto* t = std::get_if<TextItem>(&item);
                if (t != nullptr && t->row > 0 && t->column == 0) {
                    // The counter runs on from page to page, so a row repeated or skipped at a
                    // break shows as a wrong number.
                    EXPECT_EQ(t->text, "строка " + std::to_string(expectedRow++));
                }
            }
        }
        if (sawTable) {
            EXPECT_TRUE(headerFirst) << "page " << p + 1;
        }
    }
    // One past the last row: all 30 were seen. Without it, rows missing at the end would pass
    // unnoticed.
    EXPECT_EQ(expectedRow, 31);
    const auto texts = allTexts(r);
    // The footer of the last page comes last in the list, so its date proves that this page was
    // completed as well.
    EXPECT_EQ(texts.back().item->text, "24.12.2026");
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const auto& f) { return f.item->text == "После таблицы" && f.page == 3; }));
}

TEST(ReportTemplateFaults, AreRefusedNamingTheFileAndTheReason) {
    struct Case {
        const char* name;
        std::string text;
        std::string reason;
    };
    const std::string head = "spr-report-template 1\n";
    const Case cases[] = {
        {"notATemplate", "hello\n", "not a report template"},
        {"newerVersion", "spr-report-template 2\n", "version 2 is newer than this module reads (1)"},
        {"fractionVersion", "spr-report-template 1.5\n", "line 1: '1.5' is not a version number"},
        {"hugeVersion", "spr-report-template 1e300\n", "line 1: '1e300' is not a version number"},
        {"unknownKeyword", head + "\nbogus x=1\n", "line 3: unknown keyword 'bogus'"},
        {"unknownItem", head + "band height=5\n  circle x=1\nend\n", "line 3: unknown item 'circle'"},
        {"noEnd", head + "band height=5\n  text \"a\"\n", "the last band has no 'end'"},
        {"notANumber", head + "band height=five\nend\n", "line 2: height=five is not a number"},
        {"openQuote", head + "title \"Расчет\n", "line 2: a quoted text is not closed"},
        {"outsideBand", head + "band height=5\n  text x=0 y=3 w=10 h=5 \"a\"\nend\n",
         "line 4: an item of the band ending here lies outside it"},
        {"tooManyCells", head + "table columns=50,50\n  row \"a\" \"b\" \"c\"\nend\n",
         "line 3: the row has more cells than the table has columns"},
        {"tableTooWide", head + "table columns=100,100\nend\n",
         "line 3: the table's columns are wider than the page"},
        {"absurdLength", head + "page width=1e308\n", "line 2: width=1e308 is beyond 10000 mm"},
        {"absurdColumn", head + "table columns=1e300\nend\n",
         "line 2: a column width is not above 0 and at most 10000 mm"},
        {"missingPicture", head + "band height=20\n  image x=0 y=0 w=10 h=10 file=\"nowhere.png\"\nend\n",
         "nowhere.png': cannot be opened"},
    };
    for (const Case& c : cases) {
        const auto load = report::parseReportTemplate(c.text, "/data/spr_tlv_pj.frf", "/data");
        EXPECT_FALSE(load.ok()) << c.name;
        EXPECT_TRUE(load.error.starts_with("template '/data/spr_tlv_pj.frf': "))
            << c.name << ": " << load.error;
        EXPECT_NE(load.error.find(c.reason), std::string::npos) << c.name << ": " << load.error;
        // A refused template keeps none of the bands read before the fault, so a partial form
        // cannot be filled by mistake.
        EXPECT_TRUE(load.report.bands.empty()) << c.name;
    }
}

TEST(ReportEngine, AVanishingRowHeightStillEndsWithEveryRowOnce) {
    FixedValues data;
    // Adding 1e-300 to a position in millimetres changes nothing, and dividing the free height by
    // it gives a count beyond any integer type. The layout must still advance by rows and end on a
    // single page.
    const auto r = report::prepareReport(parsed("spr-report-template 1\ntable columns=50 rowheight=1e-300\n"
                                                "  row \"a\"\n  row \"b\"\nend\n"),
                                         data, kDate);
    ASSERT_EQ(r.pages.size(), 1u);
    std::vector<std::string> texts;
    for (const auto& f : allTexts(r)) {
        texts.push_back(f.item->text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b"}));
}

TEST(ReportTemplateFaults, AMissingTemplateIsNamedByTheReport) {
    test::TempDir dir;
    SpringDesign d = acceptedSpring(1, false);
    LoadedData data;
    // The folder exists but is empty, so choosing the template works and opening it fails. The
    // message must hold the full path that was tried.
    data.libraryDir = dir.path().string() + "/";
    const SpringReport made = prepareSpringReport(d, data, kDate);
    EXPECT_FALSE(made.ok());
    EXPECT_NE(made.error.find(libraryPath(data.libraryDir, "Forms\\Report\\spr_tlv_pj.frf")),
              std::string::npos)
        << made.error;
    EXPECT_NE(made.error.find("cannot be opened"), std::string::npos) << made.error;
    EXPECT_TRUE(made.report.pages.empty());

    // With a method that has no template the report stops earlier, at the choice, and names the
    // kind and method in place of a path.
    setRecordText(d.paramBlock.methodName, "OTHER");
    EXPECT_EQ(prepareSpringReport(d, data, kDate).error,
              "no report template for calculation kind 1 and method 'OTHER'");
}

// The force law of the standard written out once more, apart from the module's code.
double lawForce(const SpringDesign& d, double s) {
    // Only the coefficient m is taken from the module, so an error in its force formula cannot
    // hide in the expected value. With h0 = 0.9, t = 2.25 and s = 0.45, h0/t is 0.4 and s/t is
    // 0.2, so the last factor is 0.2 * 0.3 + 1 = 1.06. At s = h0 the product vanishes and the
    // factor is 1.
    const spring_t& r = d.paramBlock;
    const float m = shapeCoefficients(discGeometryOf(r), bearingFlatsOf(r)).m;
    // Execution types 1 and 3 take the full outer diameter. For the others the bearing width is
    // taken off on both sides, which shortens the lever and raises the force.
    const bool plain = r.executionType == 1 || r.executionType == 3;
    const double D = plain ? r.outerDiameter : r.outerDiameter - 2 * r.outerBearingWidth;
    const double t = r.thickness, h0 = r.maxTravel;
    const double k = 4 * r.elasticModulus / (1 - r.poissonRatio * r.poissonRatio);
    return k * std::pow(t, 4) / (m * D * D) * (s / t) * ((h0 / t - s / t) * (h0 / t - s / (2 * t)) + 1);
}

TEST(ForceDiagram, MarkedPointsAgreeWithTheForceLawWhoseSlopeIsTheStiffness) {
    struct Case {
        const char* name;
        bool nati;
        int scheme;
        int parallel;
    };
    // The cases cover a single spring, a series assembly whose count comes from the record, and
    // three springs in parallel.
    const Case cases[] = {
        {"gostSeries", false, 1, 1}, {"natiSeries", true, 0, 1}, {"gostParallel", false, 2, 3}};
    for (const Case& c : cases) {
        const SpringDesign d = acceptedSpring(1, c.nati, c.scheme, c.parallel);
        const spring_t& r = d.paramBlock;
        // In the order of the curve's marked points, since both are walked with the same index
        // below.
        const double s[] = {r.preloadDeflection, r.workingDeflection, r.maxTravel};

        // The stiffness of the record is the slope of the law at s2.
        const double step = 1e-5 * r.maxTravel;
        const DiscGeometry disc = discGeometryOf(r);
        const BearingFlats flats = bearingFlatsOf(r);
        const float coefM = shapeCoefficients(disc, flats).m;
        const long double modulus = plateModulus(discMaterialOf(r));
        const auto force = [&](double at) { return forceAtDeflection(disc, flats, coefM, modulus, at); };
        // A central difference: its error shrinks with the square of the step, so a step of 1e-5
        // of the travel is fine enough for the tolerance of 1e-6. The forces are subtracted before
        // the result is narrowed to double, which keeps the digits of their small difference.
        const double slope = static_cast<double>(force(s[1] + step) - force(s[1] - step)) / (2 * step);
        EXPECT_NEAR(slope, r.springRate, 1e-6 * r.springRate) << c.name;

        for (const bool package : {false, true}) {
            const auto curve = forceDeflectionCurve(d, package);
            ASSERT_TRUE(curve) << c.name;
            ASSERT_EQ(curve->marked.size(), 3u) << c.name;
            const bool parallel = c.scheme == 2;
            // A single spring counts as one. A package takes the parallel count given to the case,
            // or for series the number that acceptance left in the record.
            const int n = package ? (parallel ? c.parallel : r.seriesCount) : 1;
            EXPECT_EQ(curve->count, n) << c.name;
            for (int k = 0; k < 3; ++k) {
                const MarkedPoint& m = curve->marked[static_cast<std::size_t>(k)];
                // Springs in series add up their travel under the same force, springs in parallel
                // their force at the same travel. Three in parallel give travel 1 and load 3; for
                // a single spring n is 1 and both factors are 1.
                const double travel = parallel ? 1 : n, load = parallel ? n : 1;
                EXPECT_NEAR(m.deflection, s[k] * travel, 1e-12) << c.name << " " << m.deflectionName;
                // The tolerance is relative to the force, so it is equally strict at the small
                // preload and at flat.
                EXPECT_NEAR(m.force, lawForce(d, s[k]) * load, 1e-9 * m.force)
                    << c.name << " " << m.forceName;
            }
            EXPECT_EQ(curve->samples.front().x, 0.0);
            EXPECT_EQ(curve->samples.front().y, 0.0);
            // The curve must reach the flat position exactly, so that the last mark has a point of
            // the curve to sit on.
            EXPECT_NEAR(curve->samples.back().x, r.maxTravel * (parallel ? 1 : n), 1e-12);
        }
        EXPECT_EQ(forceDeflectionCurve(d, false)->marked[1].deflectionName, "s2");
        EXPECT_EQ(forceDeflectionCurve(d, false)->marked[2].forceName, "F(h0)");
    }
}

TEST(ForceDiagram, TheSheetLabelsEachMarkedPoint) {
    const SpringDesign d = acceptedSpring(1, false);
    const LoadedData data = test::moduleData();
    const SpringReport made = prepareSpringReport(d, data, kDate);
    ASSERT_TRUE(made.ok()) << made.error;
    const auto curve = forceDeflectionCurve(d, false);
    const auto texts = allTexts(made.report);
    for (const MarkedPoint& m : curve->marked) {
        // The expected legend comes from the same function that words it, so this loop tests its
        // presence on the sheet. The wording itself is pinned below.
        const std::string legend = markedPointText(data.dictionary, m);
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const auto& f) {
            // Only the end is compared, because the sheet may put something before the legend,
            // such as the point's number.
            return f.item->text.ends_with(legend);
        })) << legend;
    }
    // Spelled out with the separate force law: two decimals for the travel, one for the force, and
    // Russian units because no dictionary is loaded.
    EXPECT_EQ(markedPointText(data.dictionary, curve->marked[1]),
              "s2 = " + formatFixed(d.paramBlock.workingDeflection, 0, 2) +
                  " мм, F(s2) = " + formatFixed(lawForce(d, d.paramBlock.workingDeflection), 0, 1) + " Н");
}

TEST(ForceDiagram, TheMarksSitOnTheCurve) {
    const SpringDesign d = acceptedSpring(1, false);
    const LoadedData data = test::moduleData();
    const SpringReport made = prepareSpringReport(d, data, kDate);
    ASSERT_TRUE(made.ok()) << made.error;
    // In each diagram the marks (black diamonds) sit on vertices of the curve.
    int diagrams = 0;
    for (const auto& page : made.report.pages) {
        for (const auto& band : page.bands) {
            // Points into the band's items, so it is valid only while this band is being examined.
            const report::PolylineItem* line = nullptr;
            std::vector<report::Point> marks;
            for (const auto& item : band.items) {
                if (const auto* p = std::get_if<report::PolylineItem>(&item)) {
                    // The shapes are told apart by form: an open line of more than ten points is
                    // the curve, a black one of four points is a mark. Drawing either differently
                    // means adapting this test.
                    if (!p->closed && p->points.size() > 10) {
                        line = p;
                    } else if (p->fill == report::Fill::Black && p->points.size() == 4) {
                        // The centre of the diamond: corners 0 and 2 lie opposite each other at
                        // the same height, so their mean gives x and either one gives y. This
                        // relies on the order in which the corners are drawn.
                        marks.push_back({(p->points[0].x + p->points[2].x) / 2, p->points[0].y});
                    }
                }
            }
            // Bands without a curve, such as tables or the section sketch, are passed over and not
            // counted.
            if (band.kind != report::BandKind::Figure || line == nullptr) {
                continue;
            }
            ++diagrams;
            EXPECT_EQ(marks.size(), 3u);
            for (const auto& mark : marks) {
                // A mark must coincide with a vertex, not just lie near the line, so the marked
                // deflections have to be among the curve's samples.
                EXPECT_TRUE(
                    std::any_of(line->points.begin(), line->points.end(), [&](const report::Point& p) {
                        return std::abs(p.x - mark.x) < 1e-9 && std::abs(p.y - mark.y) < 1e-9;
                    }));
            }
        }
    }
    EXPECT_EQ(diagrams, 2); // the spring and the package
}

TEST(ForceDiagram, PointsThatFallTogetherShareOneLabel) {
    // A NATI spring works at its full travel: s2 is h0.
    const SpringDesign d = acceptedSpring(1, true);
    // The premise of the test, compared exactly. If the two deflections differed at all, separate
    // labels would be right and the result below would mislead.
    ASSERT_EQ(d.paramBlock.workingDeflection, d.paramBlock.maxTravel);
    std::vector<std::string> labels;
    for (const auto& item : forceDiagramItems(d, Dictionary{}, false, report::Box{0, 0, 88, 92})) {
        // The labels are known only by their font size of 7.5 and width of 10. If the diagram
        // changes either, the list comes back empty and the comparison fails.
        if (const auto* t = std::get_if<TextItem>(&item);
            t != nullptr && t->font.size == 7.5 && t->width == 10.0) {
            labels.push_back(t->text);
        }
    }
    // Points 2 and 3 coincide, so their numbers are joined instead of being printed over each
    // other.
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "2, 3"}));
}

TEST(SectionSketch, IsDrawnFromTheSectionPointsWithItsLetters) {
    SpringDesign d = acceptedSpring(1, true); // execution type 2: six corners
    // The box is set off from the origin, so that a sketch drawn without the offset is found out.
    const report::Box box{10, 20, 180, 42};
    const auto items = sectionSketchItems(d, Dictionary{}, box);
    std::vector<std::string> letters;
    std::vector<const report::PolylineItem*> sections;
    for (const auto& item : items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            letters.push_back(t->text);
        } else if (const auto* p = std::get_if<report::PolylineItem>(&item);
                   p != nullptr && p->fill == report::Fill::Grey) {
            // The two grey shapes are the cut halves of the disc. They are kept in drawing order,
            // as the right half is expected first.
            sections.push_back(p);
        }
        std::visit(
            [&](const auto& it) {
                using T = std::decay_t<decltype(it)>;
                // The lambda is compiled for each kind of item, and only a line has both ends, so
                // the check must be discarded at compile time for the rest.
                if constexpr (std::is_same_v<T, report::LineItem>) {
                    for (const auto& p : {it.from, it.to}) {
                        EXPECT_GE(p.x, box.x - 1e-9);
                        EXPECT_LE(p.x, box.x + box.width + 1e-9);
                        EXPECT_GE(p.y, box.y - 1e-9);
                        EXPECT_LE(p.y, box.y + box.height + 1e-9);
                    }
                }
            },
            item);
    }
    // The letters must also come in this order, since the whole list is compared.
    EXPECT_EQ(letters, (std::vector<std::string>{"D1", "D2", "l0", "h0", "t"}));
    ASSERT_EQ(sections.size(), 2u);
    ASSERT_EQ(sections[0]->points.size(), 6u);
    // Both halves mirror each other about the axis, and their proportions are the disc's own.
    const auto& right = sections[0]->points;
    const auto& left = sections[1]->points;
    // Vertex 0 of one half mirrors vertex 0 of the other, so the axis lies midway between them. It
    // must be the middle of the box, 10 + 180 / 2 = 100.
    const double axis = (right[0].x + left[0].x) / 2;
    EXPECT_NEAR(axis, box.x + box.width / 2, 1e-9);
    // The limits start reversed and far outside the box, so the first vertex replaces all four.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& p : right) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
        maxY = std::max(maxY, p.y);
    }
    const spring_t& r = d.paramBlock;
    // Height against half the outer diameter shows that both directions are drawn to one scale,
    // whatever that scale is.
    EXPECT_NEAR((maxY - minY) / (maxX - axis), r.freeHeight / (r.outerDiameter / 2), 1e-9);
    // The inner edge against the outer one, both measured from the axis: 20 / 40 = 0.5 for this
    // spring.
    EXPECT_NEAR((minX - axis) / (maxX - axis), r.innerDiameter / r.outerDiameter, 1e-9);
}

} // namespace
} // namespace spr
