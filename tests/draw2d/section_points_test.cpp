// Section points: each execution type's corners, the parallel package steps, the build origin.
#include "draw2d/section_points.h"

#include <cmath>
#include <gtest/gtest.h>

namespace spr {
namespace {

// sin α = 0.6, cos α = 0.8, so t·sin α = 1.2 and t·cos α = 1.6 for t = 2.
void setDisc(SpringDesign& d, int type) {
    // The sizes are chosen for hand calculation: the radii are 20 and 10, and the thickness moves
    // a corner by 1.2 across and 1.6 up. coneAngle is set on its own, not derived from freeHeight
    // and maxTravel, so a test may change the heights afterwards and still count on the 0.6 and
    // 0.8.
    spring_t& r = d.paramBlock;
    r.outerDiameter = 40;
    r.innerDiameter = 20;
    r.thickness = 2;
    r.outerBearingWidth = 1;
    r.innerBearingWidth = 0.5;
    r.freeHeight = 3;
    r.maxTravel = 1;
    r.executionType = type;
    d.coneAngle = std::asin(0.6);
}

struct TypeCase {
    const char* name;
    int type;
    // Only the x values depend on the type; the heights are the same for all four and stand in the
    // test body.
    double x[6]; // P1..P6
};

class SectionPointsByType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(SectionPointsByType, CornersFollowTheExecutionType) {
    const TypeCase& c = GetParam();
    SpringDesign d;
    setDisc(d, c.type);
    computeSectionPoints(d);
    // P1 and P2 lie on the base, P3 at t·cos α = 1.6, P4 and P5 at freeHeight = 3, and P6 at
    // maxTravel = 1.
    const double y[6] = {0, 0, 1.6, 3, 3, 1};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(d.sectionPoints[0][i].x, c.x[i], 1e-12) << "P" << i + 1;
        EXPECT_NEAR(d.sectionPoints[0][i].y, y[i], 1e-12) << "P" << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, SectionPointsByType,
                         ::testing::Values(TypeCase{"type1", 1, {17.8, 18.8, 20, 11.7, 11.2, 10}},
                                           TypeCase{"type2", 2, {17.8, 18.8, 20, 11.7, 11.2, 10}},
                                           TypeCase{"type3", 3, {17.8, 20, 20, 10, 11.2, 10}},
                                           TypeCase{"type4", 4, {17.8, 20, 20, 11.7, 10, 10}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SectionPoints, TypeOneWithoutFlatsIsAParallelogram) {
    SpringDesign d;
    setDisc(d, 1);
    d.paramBlock.outerBearingWidth = 0;
    d.paramBlock.innerBearingWidth = 0;
    // A free height and travel that make the upper and lower cone surfaces parallel.
    d.paramBlock.freeHeight = 1.6 + (20 - 1.2 - 10) * 0.75;
    // The heights come to 8.2 and 6.6. The lower surface then runs from P1 (18.8, 0) to P6 (10,
    // 6.6) and the upper one from P3 (20, 1.6) to P4 (11.2, 8.2); both rise 6.6 over 8.8, which is
    // tan α = 0.75.
    d.paramBlock.maxTravel = d.paramBlock.freeHeight - 1.6;
    computeSectionPoints(d);
    const auto& p = d.sectionPoints[0];
    EXPECT_DOUBLE_EQ(p[P1].x, p[P2].x);
    EXPECT_DOUBLE_EQ(p[P4].x, p[P5].x);
    // Opposite edges equal: P3 - P1 == P4 - P6 and P4 - P3 == P6 - P1.
    EXPECT_NEAR(p[P3].x - p[P1].x, p[P4].x - p[P6].x, 1e-12);
    EXPECT_NEAR(p[P3].y - p[P1].y, p[P4].y - p[P6].y, 1e-12);
    // The edge P1-P3 is perpendicular to the cone surface P3-P4.
    const double dot = (p[P3].x - p[P1].x) * (p[P4].x - p[P3].x) + (p[P3].y - p[P1].y) * (p[P4].y - p[P3].y);
    // With these numbers the sum is 1.2 · (-8.8) + 1.6 · 6.6 = -10.56 + 10.56.
    EXPECT_NEAR(dot, 0.0, 1e-12);
}

struct StepCase {
    const char* name;
    int type;
    double step;
};

class ParallelPackage : public ::testing::TestWithParam<StepCase> {};

TEST_P(ParallelPackage, SetsStepByThePackageStep) {
    const StepCase& c = GetParam();
    SpringDesign d;
    setDisc(d, c.type);
    d.paramBlock.assemblyScheme = 2;
    d.paramBlock.parallelCount = 3;
    d.sectionPoints[3][P1] = {99, 99}; // beyond the package: must stay
    computeSectionPoints(d);
    EXPECT_NEAR(packageStep(d), c.step, 1e-12);
    // Set k stands k + 1 steps up, so even the first set is raised by one step. For type 2 the P1
    // heights are 2, 4 and 6 and the P4 heights 5, 7 and 9, while x stays the same in each set.
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(d.sectionPoints[k][P1].y, static_cast<double>(k + 1) * c.step, 1e-12) << "set " << k;
        EXPECT_NEAR(d.sectionPoints[k][P4].y, static_cast<double>(k + 1) * c.step + 3, 1e-12) << "set " << k;
        EXPECT_DOUBLE_EQ(d.sectionPoints[k][P3].x, 20);
    }
    EXPECT_EQ(d.sectionPoints[3][P1].x, 99);
}

INSTANTIATE_TEST_SUITE_P(Steps, ParallelPackage,
                         ::testing::Values(StepCase{"type1", 1, 1.6 + 0.005235}, StepCase{"type2", 2, 2.0},
                                           StepCase{"type3", 3, 1.6 + 0.005235}, StepCase{"type4", 4, 2.3}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SectionPoints, SeriesPackageAndEmptyParallelUseOneSetAtZero) {
    for (int scheme : {0, 1, 2}) {
        SpringDesign d;
        setDisc(d, 1);
        d.paramBlock.assemblyScheme = scheme;
        // Schemes 0 and 1 must ignore the parallel count of 4, and scheme 2 with a count of 0 must
        // still give one set, placed at height 0 and not one step up.
        d.paramBlock.parallelCount = scheme == 2 ? 0 : 4;
        // A marker in the second set: it survives only if the computation writes no more than the
        // first.
        d.sectionPoints[1][P1] = {7, 7};
        computeSectionPoints(d);
        EXPECT_EQ(filledSectionSets(d), 1) << "scheme " << scheme;
        EXPECT_EQ(d.sectionPoints[0][P1].y, 0.0) << "scheme " << scheme;
        EXPECT_EQ(d.sectionPoints[1][P1].x, 7.0) << "scheme " << scheme;
    }
}

TEST(SectionPoints, OversizedParallelCountStaysInsideTheTable) {
    SpringDesign d;
    setDisc(d, 2);
    d.paramBlock.assemblyScheme = 2;
    d.paramBlock.parallelCount = 25;
    computeSectionPoints(d);
    EXPECT_EQ(filledSectionSets(d), kSectionPointSets);
    // The 20th set still gets its regular height, 20 steps of 2.0 = 40, so the count of 25 is cut
    // off at the table's end and the sets inside it are not squeezed.
    EXPECT_NEAR(d.sectionPoints[19][P1].y, 20 * 2.0, 1e-12);
}

// A disc of type 4 computed about the build origin (5, -7).
SpringDesign discAtOrigin() {
    SpringDesign d;
    setDisc(d, 4);
    // The origin has to be in place before the points are computed, since it is added during that
    // computation.
    d.buildOriginX = 5;
    d.buildOriginY = -7;
    computeSectionPoints(d);
    return d;
}

TEST(SectionPoints, BuildOriginShiftsEveryPoint) {
    const SpringDesign d = discAtOrigin();
    // The unshifted P1 (17.8, 0) becomes (22.8, -7), and P4 goes from height 3 to 3 - 7 = -4.
    EXPECT_NEAR(d.sectionPoints[0][P1].x, 22.8, 1e-12);
    EXPECT_NEAR(d.sectionPoints[0][P1].y, -7, 1e-12);
    EXPECT_NEAR(d.sectionPoints[0][P4].y, -4, 1e-12);
}

// The helper sets only the design's own origin fields, so the values found in paramBlock were
// copied there by computeSectionPoints.
TEST(SectionPoints, BuildOriginGoesIntoTheRecord) {
    const SpringDesign d = discAtOrigin();
    EXPECT_EQ(d.paramBlock.originX, 5.0);
    EXPECT_EQ(d.paramBlock.originY, -7.0);
}

} // namespace
} // namespace spr
