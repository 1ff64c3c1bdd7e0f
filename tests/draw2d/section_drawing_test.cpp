// The section drawn into the stand-in document: outlines and hatches by execution type, package
// layouts, hatch steps and angles, the axis.
#include "drawing_fixture.h"

#include <algorithm>
#include <optional>

namespace spr::testing {
namespace {

struct TypeCase {
    const char* name;
    int type;
    // Indices into the section points in drawing order. The last point joins the first again, and
    // the left half is the mirror image.
    std::vector<std::size_t> outline; // closed, right half
    std::vector<std::size_t> across;  // lines across of the single spring's section
};

class SectionByType : public DrawingTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(SectionByType, OutlineHatchesAndLinesAcross) {
    const TypeCase& c = GetParam();
    spring_t& r = design.paramBlock;
    r.executionType = c.type;
    // Type 1 gets no bearing widths. The check at the end of the test relies on it: P1 and P2 must
    // then share one x, and so must P4 and P5.
    r.outerBearingWidth = c.type == 1 ? 0 : 1;
    r.innerBearingWidth = c.type == 1 ? 0 : 0.5;
    r.assemblyScheme = 2; // the detail drawing's single spring
    r.seriesCount = 0;
    r.parallelCount = 1;
    const MacroContents m = contentsOf(doc(), drawInMacro());
    // Taken after the drawing, because it is the drawing that settles the points for the chosen
    // type.
    const SectionPointSet& p = design.sectionPoints[0];

    ASSERT_EQ(m.hatches.size(), 2U);
    for (std::size_t half = 0; half < 2; ++half) {
        const host::Object& hatch = *m.hatches[half];
        EXPECT_DOUBLE_EQ(hatch.hatchAngle, -45.0);
        // A quarter of the inner diameter 20.4 would be 5.1, so the upper limit of 3 at scale 1
        // applies.
        EXPECT_DOUBLE_EQ(hatch.hatchStep, 3.0);
        // Equal sizes together with every edge being found mean that the boundary has no
        // additional segments.
        ASSERT_EQ(hatch.boundary.size(), c.outline.size()) << "half " << half;
        for (std::size_t i = 0; i < c.outline.size(); ++i) {
            SectionPoint a = p[c.outline[i]];
            // The remainder closes the outline: with four points, the edge from index 3 leads back
            // to index 0.
            SectionPoint b = p[c.outline[(i + 1) % c.outline.size()]];
            if (half == 1) {
                a = mirrored(a);
                b = mirrored(b);
            }
            EXPECT_TRUE(hasSegment(hatch.boundary, a, b)) << "half " << half << " edge " << i;
        }
    }
    // The hatch boundary and the visible lines are separate objects, so the same edges are looked
    // for again among the lines, on both halves.
    for (std::size_t i = 0; i < c.outline.size(); ++i) {
        const SectionPoint a = p[c.outline[i]];
        const SectionPoint b = p[c.outline[(i + 1) % c.outline.size()]];
        EXPECT_TRUE(hasSegment(m.lines, a, b)) << "outline edge " << i;
        EXPECT_TRUE(hasSegment(m.lines, mirrored(a), mirrored(b))) << "mirrored outline edge " << i;
    }
    for (std::size_t i : c.across) {
        EXPECT_TRUE(hasSegment(m.lines, mirrored(p[i]), p[i])) << "line across at P" << i + 1;
    }
    if (c.type == 4) {
        EXPECT_DOUBLE_EQ(p[P2].x, p[P3].x);
        EXPECT_DOUBLE_EQ(p[P5].x, p[P6].x);
    }
    if (c.type == 1) {
        EXPECT_DOUBLE_EQ(p[P1].x, p[P2].x);
        EXPECT_DOUBLE_EQ(p[P4].x, p[P5].x);
    }
}

// Types 1 and 3 have four corners and types 2 and 4 have six. Type 1 leaves out P2 and P5, while
// type 3 starts from P2 and leaves out P1 and P5.
INSTANTIATE_TEST_SUITE_P(
    Types, SectionByType,
    ::testing::Values(TypeCase{"type1_parallelogram", 1, {P1, P3, P4, P6}, {P4, P1, P6}},
                      TypeCase{"type2_six_sided", 2, {P1, P2, P3, P4, P5, P6}, {P2, P4, P6}},
                      TypeCase{"type3_four_sided_from_P2", 3, {P2, P3, P4, P6}, {P4, P2, P6}},
                      TypeCase{"type4_vertical_edges", 4, {P1, P2, P3, P4, P5, P6}, {P2, P4, P6}}),
    [](const auto& row) { return std::string(row.param.name); });

struct LayoutCase {
    const char* name;
    int scheme;
    int series;
    int parallel;
    // The record's number for the image: 0 is a view, 1 a section and 2 a cross-section.
    int image;
    // The test multiplies yMin by the free height but compares yMax as it stands, so a row gives
    // -1 for the bottom and 2 * 2.9 for the top.
    double yMin, yMax;                             // of the main lines, in free heights (NAN: nothing drawn)
    std::vector<double> angles;                    // of the hatches, in drawing order
    std::optional<std::pair<double, double>> axis; // in free heights plus/minus s3 as below
};

class PackageLayout : public DrawingTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PackageLayout, SpringsLieWhereThePackagePutsThem) {
    const LayoutCase& c = GetParam();
    spring_t& r = design.paramBlock;
    r.assemblyScheme = c.scheme;
    r.seriesCount = c.series;
    r.parallelCount = c.parallel;
    r.imageKind = c.image;
    const MacroContents m = contentsOf(doc(), drawInMacro());
    const double l0 = r.freeHeight;

    // The axis reaches beyond the springs at both ends, so it is kept apart; otherwise it would
    // set the lowest and highest y of the package.
    std::vector<host::Segment> main;
    std::vector<host::Segment> axis;
    for (const auto& s : m.lines) {
        (s.style == VL_STYLE_AXIS ? axis : main).push_back(s);
    }
    // NaN is unequal even to itself, so it has to be recognised with isnan and not by a
    // comparison.
    if (std::isnan(c.yMin)) {
        EXPECT_TRUE(main.empty());
    } else {
        ASSERT_FALSE(main.empty());
        double lo = 1e9;
        double hi = -1e9;
        for (const auto& s : main) {
            EXPECT_EQ(s.style, VL_STYLE_MAIN);
            lo = std::min({lo, s.y1, s.y2});
            hi = std::max({hi, s.y1, s.y2});
        }
        // A parallel package starts one step above zero. Its rows give 0 for yMin, and the step of
        // about 2.0 is added here.
        EXPECT_NEAR(lo, c.yMin * l0 + (c.scheme == 2 ? packageStep(design) : 0.0), 1e-9);
        EXPECT_NEAR(hi, c.yMax, 1e-9);
    }
    std::vector<double> angles;
    for (const auto* h : m.hatches) {
        angles.push_back(h->hatchAngle);
    }
    // Compares order as well as values, since neighbouring springs must be hatched in opposite
    // directions.
    EXPECT_EQ(angles, c.angles);
    if (c.axis) {
        ASSERT_EQ(axis.size(), 1U);
        EXPECT_DOUBLE_EQ(axis[0].x1, 0.0);
        EXPECT_DOUBLE_EQ(axis[0].x2, 0.0);
        // The axis may be drawn upwards or downwards, so its ends are sorted first.
        EXPECT_NEAR(std::min(axis[0].y1, axis[0].y2), c.axis->first, 1e-9);
        EXPECT_NEAR(std::max(axis[0].y1, axis[0].y2), c.axis->second, 1e-9);
    } else {
        EXPECT_TRUE(axis.empty());
    }
}

// l0 = 2.9, s3 = 0.9; the parallel package's step b = 2·cos α + 0.005235.
const double kB = 2 * std::cos(0.0785398) + 0.005235;

// The axis extends 0.9 beyond the package: scheme 0 with three springs covers -2.9 to 5.8, and its
// axis runs from -3.8 to 6.7. Each spring adds two equal hatch angles, and the sign changes from
// one spring to the next. A parallel package whose series count is not zero draws nothing at all
// in section, not even the axis.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PackageLayout,
    ::testing::Values(
        LayoutCase{"scheme0_three",
                   0,
                   3,
                   1,
                   1,
                   -1,
                   2 * 2.9,
                   {-45, -45, 45, 45, -45, -45},
                   {{-0.9 - 2.9, 2 * 2.9 + 0.9}}},
        LayoutCase{"scheme0_three_view", 0, 3, 1, 0, -1, 2 * 2.9, {}, {{-0.9 - 2.9, 2 * 2.9 + 0.9}}},
        LayoutCase{"scheme1_two", 1, 2, 1, 1, 0, 2 * 2.9, {45, 45, -45, -45}, {{-0.9, 2 * 2.9 + 0.9}}},
        LayoutCase{
            "scheme1_two_cross_section", 1, 2, 1, 2, 0, 2 * 2.9, {45, 45, -45, -45}, {{-0.9, 2 * 2.9 + 0.9}}},
        LayoutCase{"parallel_three",
                   2,
                   0,
                   3,
                   1,
                   0,
                   3 * kB + 2.9,
                   {-45, -45, 45, 45, -45, -45},
                   {{kB - 0.9, 3 * 2.9 + kB + 0.9}}},
        LayoutCase{"parallel_three_view", 2, 0, 3, 0, 0, 3 * kB + 2.9, {}, {{kB - 0.9, 3 * 2.9 + kB + 0.9}}},
        LayoutCase{"parallel_with_series_section", 2, 1, 3, 1, NAN, 0, {}, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

struct CutCase {
    const char* name;
    int scheme, series, parallel, type, image;
    bool linesAcross; // a section shows the edges of the circles behind the cut, a cross-section does not
};

class SectionOrCrossSection : public DrawingTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(SectionOrCrossSection, LinesAcrossOnlyInASectionFlatsOutlinedInACrossSection) {
    const CutCase& c = GetParam();
    spring_t& r = design.paramBlock;
    r.assemblyScheme = c.scheme;
    r.seriesCount = c.series;
    r.parallelCount = c.parallel;
    r.executionType = c.type;
    r.outerBearingWidth = 1;
    r.innerBearingWidth = 0.5;
    r.imageKind = c.image;
    // Leaves only the main lines in the macro, so the count below deals with edges of the springs
    // alone.
    choices.axialLine = false;
    const MacroContents m = contentsOf(doc(), drawInMacro());
    int across = 0;
    for (const auto& s : m.lines) {
        // Counts horizontal lines that reach equally far to both sides of the axis. The test for
        // zero keeps out a line shrunk to a point on the axis. Exact comparison works as long as
        // one end is the plain negative of the other.
        across += s.y1 == s.y2 && s.x1 == -s.x2 && s.x1 != 0 ? 1 : 0;
    }
    EXPECT_EQ(across > 0, c.linesAcross) << across << " lines across";
    if (!c.linesAcross) {
        // The first spring of these layouts is drawn as its points are.
        const SectionPointSet& p = design.sectionPoints[0];
        EXPECT_TRUE(hasSegment(m.lines, p[P1], p[P2]));
        EXPECT_TRUE(hasSegment(m.lines, p[P4], p[P5]));
    }
}

// The first four rows form two pairs that differ only in the image kind, so a difference within a
// pair comes from the kind of cut.
INSTANTIATE_TEST_SUITE_P(Cuts, SectionOrCrossSection,
                         ::testing::Values(CutCase{"series_section_type2", 1, 2, 1, 2, 1, true},
                                           CutCase{"series_cross_section_type2", 1, 2, 1, 2, 2, false},
                                           CutCase{"parallel_section_type4", 2, 0, 2, 4, 1, true},
                                           CutCase{"parallel_cross_section_type4", 2, 0, 2, 4, 2, false},
                                           CutCase{"parallel_section_type1", 2, 0, 2, 1, 1, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// The section, view and axis drawn into the host.
class SectionDrawing : public DrawingTest {};

TEST_F(SectionDrawing, ParallelViewWithSeriesCountDrawsOnlyTheLastSpring) {
    spring_t& r = design.paramBlock;
    r.assemblyScheme = 2;
    r.seriesCount = 1;
    r.parallelCount = 3;
    r.imageKind = recordValue(ImageKind::View);
    const MacroContents m = contentsOf(doc(), drawInMacro());
    ASSERT_FALSE(m.lines.empty());
    // Three parallel springs use the sets 0 to 2, so index 2 is the last one.
    const SectionPointSet& last = design.sectionPoints[2];
    EXPECT_TRUE(hasSegment(m.lines, last[P1], last[P3]));
    EXPECT_TRUE(hasSegment(m.lines, last[P3], last[P4]));
    EXPECT_FALSE(hasSegment(m.lines, design.sectionPoints[0][P1], design.sectionPoints[0][P3]));
    // The same parallel view without a series count does get an axis, as the row
    // parallel_three_view shows.
    for (const auto& s : m.lines) {
        EXPECT_NE(s.style, VL_STYLE_AXIS);
    }
}

TEST_F(SectionDrawing, SeriesSectionOfTypeThreeMovesP1ToTheOuterCorner) {
    design.paramBlock.executionType = 3;
    design.paramBlock.outerBearingWidth = 1;
    drawInMacro();
    // The outer bearing width is 1, yet both points share one x after the drawing. Anything that
    // reads P1 later, such as the dimensions, sees the moved point.
    EXPECT_DOUBLE_EQ(design.sectionPoints[0][P1].x, design.sectionPoints[0][P2].x);
}

TEST_F(SectionDrawing, NoAxisWithoutTheCheckBox) {
    choices.axialLine = false;
    const MacroContents m = contentsOf(doc(), drawInMacro());
    for (const auto& s : m.lines) {
        EXPECT_EQ(s.style, VL_STYLE_MAIN);
    }
}

struct StepCase {
    const char* name;
    double innerDiameter;
    double scale;
    double step;
};

class HatchSteps : public DrawingTest, public ::testing::WithParamInterface<StepCase> {};

// The step is the smaller of inner diameter * scale / 4 and 3 * scale. For a diameter of 20 at
// scale 2 that is 10 against 6, so 6; for 8 at scale 2 it is 4 against 6, so 4.
TEST_P(HatchSteps, QuarterOfTheInnerDiameterAtMostThreeTimesTheScale) {
    const StepCase& c = GetParam();
    design.paramBlock.innerDiameter = c.innerDiameter;
    design.paramBlock.viewScale = c.scale;
    const MacroContents m = contentsOf(doc(), drawInMacro());
    ASSERT_FALSE(m.hatches.empty());
    for (const auto* h : m.hatches) {
        EXPECT_DOUBLE_EQ(h->hatchStep, c.step);
    }
}

// The rows with diameter 12 sit exactly on the limit, where both values agree. At scale 0.4 the
// limit shrinks to 1.2, and 10 * 0.4 / 4 = 1 stays just below it.
INSTANTIATE_TEST_SUITE_P(Steps, HatchSteps,
                         ::testing::Values(StepCase{"d20_scale2", 20, 2, 6}, StepCase{"d8_scale2", 8, 2, 4},
                                           StepCase{"d12_scale2", 12, 2, 6}, StepCase{"d12_scale1", 12, 1, 3},
                                           StepCase{"d10_scale_0_4", 10, 0.4, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace spr::testing
