// The exports read back by independent readers: DXF through ezdxf with its audit, SVG through an XML
// parser, both holding what the document holds.
#include "process_output.h"
#include "sample_drawing.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

nlohmann::json runReader(const char* script, const std::string& path) {
    const std::string command = std::string("/usr/bin/python3 ") + SPR_SOURCE_DIR + "/tests/vapi2d5/" +
                                script + " " + spr::test::shellQuote(path) + " 2>&1";
    const spr::test::CommandOutput run = spr::test::runCommand(command);
    if (run.status != 0) {
        ADD_FAILURE() << command << " failed:\n" << run.out;
        return {};
    }
    return nlohmann::json::parse(run.out);
}

// The drawn lines of the current document in sheet coordinates, each from its lower end, in order.
std::vector<std::vector<double>> sheetSegments(double unit) {
    auto round = [unit](double value) { return std::round(value / unit) * unit; };
    std::vector<std::vector<double>> out;
    const host::Document& doc = host::currentDocument();
    for (const host::Object& o : doc.objects) {
        if (o.deleted || o.temporary || o.parent != 0 ||
            (o.kind != host::ObjectKind::Segment && o.kind != host::ObjectKind::Macro)) {
            continue;
        }
        for (const host::Segment& seg : doc.segmentsOf(o.ref)) {
            const host::Point a = doc.toSheet(o.view, {seg.x1, seg.y1});
            const host::Point b = doc.toSheet(o.view, {seg.x2, seg.y2});
            std::vector<double> pa{round(a.x), round(a.y)};
            std::vector<double> pb{round(b.x), round(b.y)};
            if (pb < pa) {
                std::swap(pa, pb);
            }
            out.push_back({pa[0], pa[1], pb[0], pb[1]});
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// `unit`: what the reader rounds to.
void expectSheetSegments(const nlohmann::json& read, double unit) {
    const auto expected = sheetSegments(unit);
    const auto actual = read.get<std::vector<std::vector<double>>>();
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(actual[i][k], expected[i][k], 2 * unit) << "segment " << i;
        }
    }
}

// The DXF and SVG exports of a document.
class DrawingExports : public HostTest {};

TEST_F(DrawingExports, DxfReadsBackCleanWithTheDocumentsObjects) {
    buildSampleDrawing();
    // A dimension inside a macro and one in a rotated view go through blocks and transforms too.
    VlViewRecord v{};
    v.originX = 300;
    v.originY = 100;
    v.scale = 0.5;
    v.angle = 15;
    std::int32_t mark = 0;
    CreateSheetView(&v, &mark);
    Macro(0);
    LineSeg(0, 0, 10, 0, VL_STYLE_THIN);
    outerDiameterDimension();
    EndObj();
    outerDiameterDimension();

    const std::string path = file("drawing.dxf");
    const host::DrawingCounts counts = host::exportDxf(host::currentDocument(), path);
    EXPECT_EQ(counts.lines, 10);
    EXPECT_EQ(counts.dimensions, 4);
    const nlohmann::json r = runReader("read_dxf.py", path);
    ASSERT_FALSE(r.is_null());
    EXPECT_EQ(r["version"], "AC1015");
    EXPECT_TRUE(r["errors"].empty()) << r["errors"].dump();
    EXPECT_TRUE(r["fixes"].empty()) << r["fixes"].dump();
    EXPECT_EQ(r["lines"], counts.lines);
    EXPECT_EQ(r["hatches"], counts.hatches);
    EXPECT_EQ(r["dimensions"], counts.dimensions);
    EXPECT_EQ(r["texts"], counts.texts);
    EXPECT_EQ(r["geometry_blocks_missing"], 0);
    EXPECT_EQ(r["inserts"], counts.macros + 2) << "one insert per macro, the frame and the roughness sign";
    const auto texts = r["text_values"].get<std::vector<std::string>>();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Пружина тарельчатая"), texts.end())
        << "Cyrillic comes back from its escapes";
    // The value is the one measured in the view, whatever the view's scale (2, then 0.5).
    EXPECT_EQ(r["dimension_texts"].get<std::vector<std::string>>(),
              (std::vector<std::string>{"%%c20h13", "%%c20h13", "%%c20h13"}));
    // Every line lands where the document puts it on the sheet, through views, inserts and turns.
    expectSheetSegments(r["segments"], 1e-6);
    const auto layers = r["line_layers"].get<std::vector<std::string>>();
    EXPECT_EQ(layers, (std::vector<std::string>{"AXIS"}));
    // The dimension style's text style is the one text style written, not whatever lay in memory.
    EXPECT_EQ(r["dimstyle_text_styles"], r["style_handles"]);
    EXPECT_EQ(r["style_handles"].size(), 1U);
}

TEST_F(DrawingExports, SvgReadsBackWithWhatTheDocumentHolds) {
    buildSampleDrawing();
    const std::string path = file("drawing.svg");
    const host::DrawingCounts counts = host::exportSvg(host::currentDocument(), path);
    const nlohmann::json r = runReader("read_svg.py", path);
    ASSERT_FALSE(r.is_null());
    EXPECT_EQ(r["root"], "{http://www.w3.org/2000/svg}svg");
    EXPECT_EQ(r["width"], "420mm");
    EXPECT_EQ(r["lines"]["line"], counts.lines);
    expectSheetSegments(r["segments"], 1e-3);
    EXPECT_GT(r["hatches"]["line"].get<int>(), 4 * 3) << "each hatch is drawn as several lines";
    EXPECT_EQ(r["dimensions"]["polygon"], 2 * counts.dimensions) << "two arrows a dimension";
    const auto dimTexts = r["dimensions"]["text"].get<std::vector<std::string>>();
    EXPECT_EQ(dimTexts, (std::vector<std::string>{"⌀20h13", "⌀20h13"}));
    const auto texts = r["texts"]["text"].get<std::vector<std::string>>();
    EXPECT_EQ(static_cast<int>(texts.size()), counts.texts);
    EXPECT_EQ(texts.at(1), "2. Модуль упругости 206000.00 МПа.");
}

// How many lines the SVG reader finds in a horizontal hatch of step 1 through (0, `originY`),
// bounded by a 10 x 4 rectangle at the origin and exported to `path`.
int hatchLinesInTenByFour(double originY, const std::string& path) {
    const VlDocumentRecord rec = documentRecord();
    PascalCreateDocument(&rec);
    Hatch(0, 0.0, 1.0, 0, 0, originY);
    LineSeg(0, 0, 10, 0, 1);
    LineSeg(10, 0, 10, 4, 1);
    LineSeg(10, 4, 0, 4, 1);
    LineSeg(0, 4, 0, 0, 1);
    EndObj();
    host::exportSvg(host::currentDocument(), path);
    const nlohmann::json r = runReader("read_svg.py", path);
    return r.is_null() ? -1 : r["hatches"]["line"].get<int>();
}

TEST_F(DrawingExports, HatchLinesStayInsideTheirBoundary) {
    EXPECT_EQ(hatchLinesInTenByFour(0.5, file("hatch.svg")), 4)
        << "horizontal lines at y = 0.5, 1.5, 2.5, 3.5";
}

TEST_F(DrawingExports, AFarHatchOriginStillGivesTheLinesOfItsBoundary) {
    // So far away that one step no longer changes the line's place in a double: the lines must
    // still be found next to the boundary, and their count must stay bounded.
    const int lines = hatchLinesInTenByFour(1e17, file("far_hatch.svg"));
    EXPECT_GE(lines, 3);
    EXPECT_LE(lines, 5);
}

} // namespace
