// The 3D builder against the stand-in host: the calls it makes and the solids they give.
#include "core/cp1251.h"
#include "golden.h"
#include "kernel_leak_checks.h"
#include "model3d/model3d.h"
#include "vapi5_standin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <unistd.h>

namespace {

namespace sv = spr::vapi5;
using spr::SpringDesign;

// A consistent disc: the lower cone surface runs parallel to the upper one, so that the discs of a
// parallel package nest without touching.
constexpr double kD1 = 80.0;
constexpr double kD2 = 41.0;
constexpr double kT = 3.0;
constexpr double kAlpha = 0.117;
// The lower edge runs from radius D1/2 − t·sin α at height 0 to radius D2/2 at height kS3, so its
// rise is that run times tan α: 0.11754 · (40 − 20.5 − 0.3502) ≈ 2.2508. The upper edge has the
// same run and rise, t·cos α higher.
const double kS3 = std::tan(kAlpha) * (kD1 / 2 - kD2 / 2 - kT * std::sin(kAlpha));
// The upper inner corner lies t·cos α ≈ 2.9795 above the lower one, which gives a free height of
// about 5.2303. Both values must stay derived: a rounded literal here would break the 1e-9 and
// 1e-12 comparisons below.
const double kL0 = kS3 + kT * std::cos(kAlpha);

// Fills in the inputs of a design only. The section points are not set here; the tests read
// d.sectionPoints after the build has run on the same object.
SpringDesign spring(int type, int scheme, int series, int parallel) {
    SpringDesign d;
    spr::spring_t& r = d.paramBlock;
    r.outerDiameter = kD1;
    r.innerDiameter = kD2;
    r.thickness = kT;
    r.freeHeight = kL0;
    r.maxTravel = kS3;
    r.executionType = type;
    r.assemblyScheme = scheme;
    r.seriesCount = series;
    r.parallelCount = parallel;
    // Only these two types get bearing flats. The width of 0.5 is what the six-sided outline test
    // later measures on both horizontal edges.
    if (type == 2 || type == 4) {
        r.outerBearingWidth = 0.5;
        r.innerBearingWidth = 0.5;
    }
    d.coneAngle = kAlpha;
    return d;
}

// Writes a number as it appears in the call log, so expected and logged text can be compared as
// strings. Ten significant digits hide the rounding noise between two ways of computing one
// coordinate, but not the sign of a negative zero, which prints as "-0".
std::string f64(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "f64:%.10g", v);
    return buf;
}

// Gives the log line expected for one drawn segment. The number is the result the host returns,
// counting from 1 in each sketch, so it also pins the drawing order. Style 1 marks the outline
// edges and style 3 the line on the axis x = 0.
std::string segmentCall(double x1, double y1, double x2, double y2, int style, int number) {
    return "sketchEditor.2(" + f64(x1) + ", " + f64(y1) + ", " + f64(x2) + ", " + f64(y2) +
           ", i32:" + std::to_string(style) + ") -> i32:" + std::to_string(number);
}

// Returns the described calls that begin with the prefix, in call order; the empty default keeps
// the whole log. Comparing a filtered log with a full list therefore also proves that no further
// call of that kind was made.
std::vector<std::string> log(const std::string& prefix = "") {
    std::vector<std::string> out;
    for (const auto& call : sv::callLog()) {
        std::string line = sv::describe(call, false);
        if (line.rfind(prefix, 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

// Pappus: 2π · area · centroid radius of the outline.
double pappusVolume(const std::vector<spr::SectionPoint>& outline) {
    double area = 0.0;
    double moment = 0.0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const auto& p = outline[i];
        // The modulus joins the last point to the first, so outlines are passed without repeating
        // the starting point. The points must follow one another round the perimeter, in either
        // direction.
        const auto& q = outline[(i + 1) % outline.size()];
        const double c = p.x * q.y - q.x * p.y;
        area += c / 2.0;
        // Adds the edge's share of the first moment about the axis, which is already area times
        // centroid radius. For the rectangle (1,0), (2,0), (2,1), (1,1) the edges give 0, 4/3, 1/2
        // and −1/3, in sum 1.5, hence a volume of 3π, the same as π·(2² − 1²).
        moment += (p.x + q.x) * c / 6.0;
    }
    // The sign of the moment depends only on the direction in which the outline is walked, so the
    // absolute value lets upright and mirrored sections share this function.
    return 2.0 * std::numbers::pi * std::abs(moment);
}

// The section as the drawing knows it: four corners for types 1 and 3 (type 3 from its vertical
// outer edge), six for types 2 and 4.
std::vector<spr::SectionPoint> section(const SpringDesign& d, std::size_t set) {
    // The set number picks one spring's points in a parallel package; the other schemes are
    // checked against set 0.
    const auto& p = d.sectionPoints[set];
    switch (d.paramBlock.executionType) {
    case 1:
        // Indexes start at 0 while the points are named from P1, so this is P1, P3, P4, P6. The
        // order goes round the outline, as pappusVolume needs.
        return {p[0], p[2], p[3], p[5]};
    case 3:
        return {p[1], p[2], p[3], p[5]};
    default:
        return {p.begin(), p.end()};
    }
}

// Gives each test a freshly reset host. The host's documents and call log are shared global state,
// and the tests compare whole logs and absolute document numbers, so anything left by an earlier
// build would change their results. Tests that build several times in a loop call resetHost
// themselves between rows.
class Model3D : public ::testing::Test {
protected:
    void SetUp() override { sv::resetHost(); }
    void TearDown() override { sv::resetHost(); }

    // Builds and checks what every build must leave behind: no host reference held or misused.
    sv::PartInfo build(SpringDesign& d, std::optional<std::string> expectedError = std::nullopt,
                       const spr::Dictionary& words = {}) {
        // An empty optional means success, otherwise it holds the error text. These are EXPECT
        // checks, so the reference counts are still examined after a wrong result, which shows
        // whether an error path also leaked.
        EXPECT_EQ(spr::buildSpringModel3D(d, words), expectedError);
        EXPECT_EQ(sv::outstandingReferences(), 0);
        EXPECT_EQ(sv::misusedReferences(), 0);
        // A negative number means that no document is open. The empty PartInfo then lets callers
        // go on to compare counts and volumes with zero.
        const int doc = sv::currentDocument();
        return doc < 0 ? sv::PartInfo{} : sv::documentInfo(doc).part;
    }
};

// The whole conversation with the host is pinned in golden/one_spring_calls.txt; the outline's
// coordinates are checked here as well, from the section's formulas rather than from that file.
TEST_F(Model3D, OneSpringCallsTheHostInOrder) {
    SpringDesign d = spring(1, 1, 1, 0);
    build(d);
    std::string calls;
    for (const auto& line : log()) {
        calls += line + "\n";
    }
    spr::test::expectGolden(std::string(SPR_SOURCE_DIR) + "/tests/model3d/golden/one_spring_calls.txt",
                            calls);

    const double sinA = std::sin(kAlpha);
    const double cosA = std::cos(kAlpha);
    // The thickness is measured at right angles to the cone surface, so it moves a corner t·sin α
    // ≈ 0.3502 along the radius and t·cos α along the axis. That puts the lower outer corner at
    // 39.6498 and the upper inner one at 20.8502.
    const double x1 = kD1 / 2 - kT * sinA;
    const double x4 = kD2 / 2 + kT * sinA;
    // The fifth line is the axis; it overshoots the disc by kS3 at each end, from about −2.2508 to
    // 7.4811. Start and end points matter, since a segment drawn the other way round gives a
    // different log line.
    EXPECT_EQ(log("sketchEditor"), (std::vector<std::string>{
                                       segmentCall(kD1 / 2, kT * cosA, x4, kL0, 1, 1),
                                       segmentCall(kD1 / 2, kT * cosA, x1, 0, 1, 2),
                                       segmentCall(kD2 / 2, kS3, x1, 0, 1, 3),
                                       segmentCall(kD2 / 2, kS3, x4, kL0, 1, 4),
                                       segmentCall(0, -kS3, 0, kL0 + kS3, 3, 5),
                                   }));
}

TEST_F(Model3D, OnlyThePartNameGoesThroughTheDictionary) {
    SpringDesign d = spring(1, 1, 1, 0);
    spr::Dictionary words;
    // The dictionary takes CP1251 bytes with entries parted by a carriage return, hence the
    // conversion from this file's UTF-8. Both keys are strings the builder really writes, so the
    // second would be replaced if the document text were looked up too.
    words.loadFromBytes(spr::utf8ToCp1251("\"Пружина тарельчатая\"=\"Disc spring\"\r"
                                          "\"Торвекс. 3D пружина тарельчатая\"=\"Other\""));
    EXPECT_EQ(build(d, std::nullopt, words).name, "Disc spring");
    EXPECT_EQ(sv::documentInfo(sv::currentDocument()).texts.at(2), "Торвекс. 3D пружина тарельчатая");
}

TEST_F(Model3D, ParallelPackageHasOneBaseAndAddedRotationsOfItsOwnSets) {
    SpringDesign d = spring(1, 2, 0, 3);
    build(d);
    // Every spring gets its own plane, sketch and rotation. The first rotation is object type 27,
    // the base, and later ones are 28, which add to the part; the failure tests below rely on
    // these numbers to hit a chosen spring.
    EXPECT_EQ(log("part.17"),
              (std::vector<std::string>{
                  "part.17(i16:1) -> plane", "part.17(i16:5) -> sketch", "part.17(i16:27) -> rotation",
                  "part.17(i16:1) -> plane", "part.17(i16:5) -> sketch", "part.17(i16:28) -> rotation",
                  "part.17(i16:1) -> plane", "part.17(i16:5) -> sketch", "part.17(i16:28) -> rotation"}));
    // The wallSettings request appears for the base rotation alone. The other three calls repeat
    // unchanged for each spring, in this order.
    EXPECT_EQ(log("rotationDefinition"), (std::vector<std::string>{
                                             "rotationDefinition.10() -> wallSettings",
                                             "rotationDefinition.6(b:true, f64:360) -> b:true",
                                             "rotationDefinition.3(sketch) -> b:true",
                                             "rotationDefinition.1 := i16:0",
                                             "rotationDefinition.6(b:true, f64:360) -> b:true",
                                             "rotationDefinition.3(sketch) -> b:true",
                                             "rotationDefinition.1 := i16:0",
                                             "rotationDefinition.6(b:true, f64:360) -> b:true",
                                             "rotationDefinition.3(sketch) -> b:true",
                                         }));
    // Each spring's outline comes from its own set, as it stands: P1→P3, P3→P4, P4→P6, P1→P6.
    std::vector<std::string> segments;
    // The points are read after the build, because the expected outline is whatever set the design
    // ended up with. The counter starts again for each spring since each has its own sketch.
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& p = d.sectionPoints[k];
        int n = 0;
        // The pairs are zero-based indexes, and their direction counts: the closing edge is drawn
        // from P1 to P6, not back from P6 to P1.
        for (const auto& [a, b] : {std::pair{0, 2}, {2, 3}, {3, 5}, {0, 5}}) {
            segments.push_back(segmentCall(p[a].x, p[a].y, p[b].x, p[b].y, 1, ++n));
        }
        // The axis line stays at the same height for all three springs, although their outlines
        // climb through the package.
        segments.push_back(segmentCall(0, -kS3, 0, kL0 + kS3, 3, ++n));
    }
    EXPECT_EQ(log("sketchEditor"), segments);
    EXPECT_EQ(log("appearance.1").size(), 3U);
    EXPECT_EQ(log("part.12").size(), 3U);
}

TEST_F(Model3D, SixSidedOutlinesFollowTheirOrderInEachPlacement) {
    // Scheme 0: spring 0 is turned over about the supporting plane, spring 1 stands on it.
    SpringDesign d = spring(4, 0, 2, 0);
    build(d);
    // Both springs are expected from set 0: in this scheme the placement is made by mirroring the
    // heights, not by a set for each spring.
    const auto& p = d.sectionPoints[0];
    std::vector<std::string> expected;
    for (const double s : {-1.0, 1.0}) {
        int n = 0;
        for (const auto& [a, b] : {std::pair{2, 3}, {2, 1}, {4, 5}, {5, 0}, {0, 1}, {4, 3}}) {
            // Adding 0.0 turns a negative zero into a plain one. With s = −1 a height of 0 becomes
            // −0.0, which would print as "f64:-0" and fail to match "f64:0".
            expected.push_back(segmentCall(p[a].x, s * p[a].y + 0.0, p[b].x, s * p[b].y + 0.0, 1, ++n));
        }
        expected.push_back(segmentCall(0, -kS3, 0, kL0 + kS3, 3, ++n));
    }
    EXPECT_EQ(log("sketchEditor"), expected);
}

TEST_F(Model3D, EachBodyIsTheSectionTurnedAndStackedByTheScheme) {
    struct Row {
        const char* name;
        int type, scheme, series, parallel;
        std::vector<std::pair<double, double>> extents; // per body, in l0 unless parallel
        std::string orientation;                        // per body: + upright, - turned over
        int bodies;                                     // of the united part
        // The package step t·cos α + 0.005235 is less than the disc's axial thickness t / cos α:
        // nested discs overlap a little and unite into one body smaller than their sum.
        bool nestedOverlap = false;
    };
    // With this disc the step is about 2.9847 against an axial thickness of about 3.0207. The
    // first spring of the package already stands one step up, so three of them reach from 2.9847
    // to about 14.1845.
    const double b = kT * std::cos(kAlpha) + 0.005235;
    // The rows list bodies from bottom to top, which the checks of the whole part's lowest and
    // highest point depend on. Discs that touch only along a circle stay separate bodies, while
    // flats that share a ring of area merge into one.
    const Row rows[] = {
        {"scheme 1, one spring", 1, 1, 1, 0, {{0, 1}}, "+", 1},
        {"scheme 0, two springs meet at 0", 1, 0, 2, 0, {{-1, 0}, {0, 1}}, "-+", 2},
        {"scheme 1, three springs", 1, 1, 3, 0, {{0, 1}, {1, 2}, {2, 3}}, "+-+", 3},
        {"type 2 flats on flats make one body", 2, 1, 2, 0, {{0, 1}, {1, 2}}, "+-", 1},
        {"type 3 vertical edges", 3, 1, 1, 0, {{0, 1}}, "+", 1},
        {"type 4 scheme 0", 4, 0, 1, 0, {{-1, 0}}, "-", 1},
        {"parallel three",
         1,
         2,
         0,
         3,
         {{b, b + kL0}, {2 * b, 2 * b + kL0}, {3 * b, 3 * b + kL0}},
         "+++",
         1,
         true},
        {"parallel with a series count builds nothing", 1, 2, 1, 3, {}, "", 0},
        {"scheme 0 with the smallest count builds nothing",
         1,
         0,
         std::numeric_limits<int>::min(),
         0,
         {},
         "",
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sv::resetHost();
        SpringDesign d = spring(row.type, row.scheme, row.series, row.parallel);
        const sv::PartInfo part = build(d);
        // This has to stop the test on a mismatch, because the loop indexes the row's extents and
        // orientation by rotation number.
        ASSERT_EQ(part.rotations.size(), row.extents.size());
        const double unit = row.scheme == 2 ? 1.0 : kL0;
        double total = 0.0;
        for (std::size_t i = 0; i < part.rotations.size(); ++i) {
            const auto& r = part.rotations[i];
            // The first rotation is the base of the part; the rest must be added to it.
            EXPECT_EQ(r.added, i > 0);
            EXPECT_NEAR(r.axialMin, row.extents[i].first * unit, 1e-9);
            EXPECT_NEAR(r.axialMax, row.extents[i].second * unit, 1e-9);
            // An upright disc has its outer rim low and its inner rim high; a turned-over one the reverse.
            double outer = 0.0;
            double inner = 0.0;
            // Heights are summed apart for corners outside and inside the mean radius (80 + 41) /
            // 4 = 30.25. For an upright type 1 disc at the bottom, the outer sum is 2.9795 + 0 and
            // the inner one 2.2508 + 5.2303 = 7.4811, so it reads as "+". Comparing sums works
            // because both sides have the same number of corners; otherwise the height in the
            // stack would sway the result.
            for (const auto& p : r.outline) {
                (p.x > (kD1 + kD2) / 4 ? outer : inner) += p.y;
            }
            EXPECT_EQ(outer < inner ? '+' : '-', row.orientation.at(i)) << "body " << i;
            // Shifting or mirroring a section along the axis leaves its volume unchanged, so one
            // set serves every spring except in a parallel package, where each spring has its own.
            const double pappus = pappusVolume(section(d, row.scheme == 2 ? i : 0));
            EXPECT_NEAR(r.volume, pappus, 1e-6 * pappus);
            total += pappus;
        }
        EXPECT_EQ(part.bodyCount, row.bodies);
        if (row.nestedOverlap) {
            // The overlap counts once in the united part, so the volume must fall clearly below
            // the sum, yet by less than a tenth, since only thin layers are shared.
            EXPECT_LT(part.volume, total - 1.0);
            EXPECT_GT(part.volume, 0.9 * total);
        } else {
            // The floor of 1.0 keeps a usable tolerance of 1e-6 when nothing was built and the
            // total is 0.
            EXPECT_NEAR(part.volume, total, 1e-6 * std::max(total, 1.0));
        }
        // Rows that build nothing have no front or back element to read, and no name, colour or
        // appearance is expected of them.
        if (!row.extents.empty()) {
            EXPECT_NEAR(part.axialMin, row.extents.front().first * unit, 1e-9);
            EXPECT_NEAR(part.axialMax, row.extents.back().second * unit, 1e-9);
            EXPECT_EQ(part.name, "Пружина тарельчатая");
            EXPECT_EQ(part.colour, 16744535);
            EXPECT_EQ(part.appearance.size(), 5U);
        }
    }
}

// The host unites coaxial revolutions through their profiles in the plane; the united body must be
// the one the union of the solids themselves gives: the same bodies, as many, of the same volume.
TEST_F(Model3D, UnitedPackageIsTheUnionOfItsSolids) {
    struct Row {
        const char* name;
        int type, scheme, series, parallel;
        int bodies;
    };
    const Row rows[] = {
        {"type 1 scheme 0: discs meet at their rims", 1, 0, 3, 0, 3},
        {"type 2 scheme 1: flats on flats", 2, 1, 3, 0, 1},
        {"type 3 scheme 1: vertical edges meet at corners", 3, 1, 3, 0, 3},
        {"type 4 scheme 0: flats at the vertical edges", 4, 0, 3, 0, 1},
        {"type 1 parallel: nested discs overlap", 1, 2, 0, 3, 1},
        {"type 2 parallel: nested discs stand apart", 2, 2, 0, 3, 3},
        {"type 4 parallel", 4, 2, 0, 2, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sv::resetHost();
        SpringDesign d = spring(row.type, row.scheme, row.series, row.parallel);
        const sv::PartInfo part = build(d);
        std::vector<spr::v3d::Shape> solids;
        for (const auto& r : part.rotations) {
            // These are the separate solids as revolved, before the host united them, so the
            // reference below does not depend on the host's own union.
            solids.push_back(r.solid);
        }
        ASSERT_GE(solids.size(), 2U);
        const spr::v3d::Shape united = sv::documentBody(sv::currentDocument());
        const spr::v3d::Shape reference = spr::v3d::fuseSolids(solids);
        EXPECT_EQ(united.solidCount(), row.bodies);
        EXPECT_EQ(reference.solidCount(), row.bodies);
        EXPECT_EQ(part.bodyCount, row.bodies);
        const double volume = reference.volume();
        EXPECT_NEAR(united.volume(), volume, 1e-7 * volume);
        EXPECT_NEAR(part.volume, volume, 1e-7 * volume);
        // Equal volumes and body counts could still belong to bodies in different places. Checking
        // what sticks out in both directions rules that out; one direction alone would only show
        // that one shape contains the other.
        EXPECT_LT(spr::v3d::volumeOutside(united, reference), 1e-7 * volume);
        EXPECT_LT(spr::v3d::volumeOutside(reference, united), 1e-7 * volume);
    }
}

TEST_F(Model3D, OutlinesHaveTheEdgesOfTheirExecutionType) {
    {
        SpringDesign d = spring(3, 1, 1, 0);
        // The outline is copied because build returns a temporary; a reference into it would
        // dangle. With no rotation, at(0) throws and fails the test instead of reading past the
        // end.
        const auto outline = build(d).rotations.at(0).outline;
        // Outer edge vertical at D1/2 from the supporting plane up to P3, inner one at D2/2.
        const auto has = [&](double x, double y) {
            return std::any_of(outline.begin(), outline.end(), [&](const auto& p) {
                return std::abs(p.x - x) < 1e-12 && std::abs(p.y - y) < 1e-12;
            });
        };
        EXPECT_TRUE(has(kD1 / 2, 0.0));
        EXPECT_TRUE(has(kD1 / 2, kT * std::cos(kAlpha)));
        EXPECT_TRUE(has(kD2 / 2, kL0));
        EXPECT_TRUE(has(kD2 / 2, kS3));
        // Four distinct corners were found above, so a size of four means the outline has no
        // others.
        EXPECT_EQ(outline.size(), 4U);
    }
    sv::resetHost();
    {
        SpringDesign d = spring(2, 1, 1, 0);
        const auto outline = build(d).rotations.at(0).outline;
        ASSERT_EQ(outline.size(), 6U);
        std::vector<double> flats; // horizontal edges: the two bearing flats
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const auto& p = outline[i];
            const auto& q = outline[(i + 1) % outline.size()];
            // Exactly two edges may be level: the cone surfaces slope by α and the remaining edges
            // are not horizontal, so whatever passes this test is a bearing flat.
            if (std::abs(p.y - q.y) < 1e-12) {
                flats.push_back(std::abs(p.x - q.x));
            }
        }
        ASSERT_EQ(flats.size(), 2U);
        EXPECT_NEAR(flats[0], 0.5, 1e-12);
        EXPECT_NEAR(flats[1], 0.5, 1e-12);
    }
}

TEST_F(Model3D, EachMissingObjectOrHostErrorEndsWhatNeedsIt) {
    struct Row {
        const char* name;
        std::string call; // describe() of the call without ids and result, up to its arguments
        int occurrence;
        sv::HookAction action;
        std::optional<std::string> error;
        std::vector<bool> rotationsAdded; // what was built
        std::size_t partNames;            // how many springs reached the part name
    };
    using Kind = sv::HookAction::Kind;
    // The build is three springs in scheme 1. An object that is not delivered costs only what
    // needs it: without a sketch for spring 2 two bodies remain but all three names are set,
    // whereas without a part for spring 1 its name is lost too. Springs 2 and 3 stay added
    // rotations even if the base is absent. A host error ends the build: at the second colour, two
    // rotations exist but one name has been written.
    const Row rows[] = {
        {"no application", "host.0()", 1, {Kind::GiveNothing, ""}, std::nullopt, {}, 0},
        {"document refused", "document.5(b:false, b:true)", 1, {Kind::GiveNothing, ""}, std::nullopt, {}, 0},
        {"no current document", "application.3()", 1, {Kind::GiveNothing, ""}, std::nullopt, {}, 0},
        {"no part for spring 1",
         "document.7(i32:-3)",
         1,
         {Kind::GiveNothing, ""},
         std::nullopt,
         {true, true},
         2},
        {"no sketch for spring 2",
         "part.17(i16:5)",
         2,
         {Kind::GiveNothing, ""},
         std::nullopt,
         {false, true},
         3},
        {"no rotation for spring 1",
         "part.17(i16:27)",
         1,
         {Kind::GiveNothing, ""},
         std::nullopt,
         {true, true},
         3},
        {"no appearance", "part.10()", 1, {Kind::GiveNothing, ""}, std::nullopt, {false, true, true}, 3},
        {"no editor for spring 3: its profile is empty",
         "sketchDefinition.9()",
         3,
         {Kind::GiveNothing, ""},
         "rotation#",
         {false, true},
         2},
        {"host error at the colour",
         "appearance.1 := i32:16744535",
         2,
         {Kind::RaiseError, "Нет памяти"},
         "Нет памяти",
         {false, true},
         1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        sv::resetHost();
        int seen = 0;
        std::vector<bool> added; // what was built, seen before a failed build's document is closed
        const auto builtSoFar = [&] {
            added.clear();
            if (const int doc = sv::currentDocument(); doc >= 0) {
                for (const auto& r : sv::documentInfo(doc).part.rotations) {
                    added.push_back(r.added);
                }
            }
        };
        sv::setCallHook([&](const sv::CallRecord& call) -> std::optional<sv::HookAction> {
            const std::string text = sv::describe(call, false);
            // Call document.8 closes the document, so this is the last moment at which the
            // rotations of a failed build can be read.
            if (text.rfind("document.8()", 0) == 0) {
                builtSoFar();
            }
            // The text is matched as a prefix, and the counter moves only on a match, so the order
            // of the two conditions matters. Returning nullopt lets the call run as usual.
            if (text.rfind(row.call, 0) == 0 && ++seen == row.occurrence) {
                return row.action;
            }
            return std::nullopt;
        });
        SpringDesign d = spring(1, 1, 3, 0);
        const auto error = spr::buildSpringModel3D(d, spr::Dictionary{});
        ASSERT_EQ(error.has_value(), row.error.has_value()) << error.value_or("");
        if (error) {
            // Only a part of the message is compared, as the full text may carry more, such as an
            // object's number after "rotation#".
            EXPECT_NE(error->find(*row.error), std::string::npos) << *error;
            const auto& calls = sv::callLog();
            ASSERT_GE(calls.size(), 2U);
            EXPECT_EQ(sv::describe(calls.back(), false), "document.8() -> b:true")
                << "after the host error only the document is closed";
            // The failing call must be the one directly before the closing, and its recorded error
            // must reach the caller unchanged.
            EXPECT_EQ(calls[calls.size() - 2].error, *error);
            EXPECT_EQ(sv::currentDocument(), -1) << "no half-built document stays open";
        } else {
            // After a build without an error the document stays open, so its rotations are read
            // here rather than in the hook.
            builtSoFar();
        }
        EXPECT_EQ(sv::outstandingReferences(), 0);
        EXPECT_EQ(sv::misusedReferences(), 0);
        EXPECT_EQ(added, row.rotationsAdded);
        EXPECT_EQ(log("part.1 :=").size(), row.partNames);
    }
}

TEST_F(Model3D, ProgressTellsEachPositionOnceUpToTheEnd) {
    struct Row {
        const char* name;
        SpringDesign design;
        std::vector<int> positions;
    };
    // Position 4 is left out when there is no point at which at least half, but not all, of the
    // bodies stand: with one spring or none the count goes straight to complete.
    const Row rows[] = {
        {"one spring", spring(1, 1, 1, 0), {0, 1, 2, 3, 5, 6}},
        {"parallel package of four", spring(1, 2, 0, 4), {0, 1, 2, 3, 4, 5, 6}},
        {"series package of seven", spring(2, 0, 7, 0), {0, 1, 2, 3, 4, 5, 6}},
        {"no body to build", spring(1, 2, 1, 3), {0, 1, 2, 3, 5, 6}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sv::resetHost();
        SpringDesign d = row.design;
        std::vector<int> told;
        std::vector<std::size_t> rotationsWhenTold;
        EXPECT_EQ(spr::buildSpringModel3D(d, spr::Dictionary{},
                                          [&](int position) {
                                              // The callback runs in the middle of the build, so
                                              // the rotation count is sampled at that moment.
                                              // Early positions come before any document is open
                                              // and count as 0.
                                              told.push_back(position);
                                              const int doc = sv::currentDocument();
                                              rotationsWhenTold.push_back(
                                                  doc < 0 ? 0 : sv::documentInfo(doc).part.rotations.size());
                                          }),
                  std::nullopt);
        EXPECT_EQ(told, row.positions);
        // Position 4 comes when half the package stands, 5 when all of it does.
        const std::size_t all = sv::documentInfo(sv::currentDocument()).part.rotations.size();
        for (std::size_t i = 0; i < told.size(); ++i) {
            if (told[i] == 4) {
                // For seven springs this accepts 4 to 6 standing bodies: 2 · 4 = 8 reaches 7,
                // while 2 · 3 = 6 does not.
                EXPECT_GE(2 * rotationsWhenTold[i], all);
                EXPECT_LT(rotationsWhenTold[i], all);
            }
            if (told[i] >= 5) {
                EXPECT_EQ(rotationsWhenTold[i], all);
            }
        }
    }
}

TEST_F(Model3D, ProgressStopsWhereTheBuildStops) {
    using Kind = sv::HookAction::Kind;
    struct Row {
        const char* name;
        std::string call;
        sv::HookAction action;
        std::vector<int> positions;
    };
    // Each failure comes one stage later than the one before, so one more position is told. In the
    // last row one spring of four stands when the second fails, which is less than half, so 4 is
    // never reached.
    const Row rows[] = {
        {"no application", "host.0()", {Kind::GiveNothing, ""}, {0}},
        {"document refused", "document.5(b:false, b:true)", {Kind::GiveNothing, ""}, {0, 1}},
        {"no current document", "application.3()", {Kind::GiveNothing, ""}, {0, 1, 2}},
        {"host error in the second spring", "part.17(i16:28)", {Kind::RaiseError, "Сбой ядра"}, {0, 1, 2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sv::resetHost();
        sv::setCallHook([&](const sv::CallRecord& call) -> std::optional<sv::HookAction> {
            if (sv::describe(call, false).rfind(row.call, 0) == 0) {
                return row.action;
            }
            return std::nullopt;
        });
        SpringDesign d = spring(1, 1, 4, 0);
        std::vector<int> told;
        spr::buildSpringModel3D(d, spr::Dictionary{}, [&](int position) { told.push_back(position); });
        EXPECT_EQ(told, row.positions);
    }
}

TEST_F(Model3D, HostErrorClosesOnlyTheDocumentOfTheFailedBuild) {
    // A single spring makes only a base rotation, type 27. The hook set afterwards waits for type
    // 28, so a second build needs more than one spring to fail, and it does so with a half-built
    // document open.
    SpringDesign first = spring(1, 1, 1, 0);
    build(first);
    ASSERT_EQ(sv::documentCount(), 1);
    sv::setCallHook([](const sv::CallRecord& call) -> std::optional<sv::HookAction> {
        if (sv::describe(call, false).rfind("part.17(i16:28)", 0) == 0) {
            return sv::HookAction{sv::HookAction::Kind::RaiseError, "Сбой ядра"};
        }
        return std::nullopt;
    });
    SpringDesign second = spring(1, 1, 3, 0);
    // The returned part is not used: after the failure the current document is the first one
    // again, which the next lines examine.
    build(second, "Сбой ядра");
    EXPECT_EQ(sv::documentCount(), 1) << "the half-built document is gone";
    EXPECT_EQ(sv::currentDocument(), 0) << "the earlier document is current again";
    EXPECT_EQ(sv::documentInfo(0).part.rotations.size(), 1U);

    // A host that fails the closing too still reports the build's own error.
    sv::setCallHook([](const sv::CallRecord& call) -> std::optional<sv::HookAction> {
        const std::string text = sv::describe(call, false);
        if (text.rfind("part.17(i16:28)", 0) == 0) {
            return sv::HookAction{sv::HookAction::Kind::RaiseError, "Сбой ядра"};
        }
        if (text.rfind("document.8()", 0) == 0) {
            return sv::HookAction{sv::HookAction::Kind::RaiseError, "Документ занят"};
        }
        return std::nullopt;
    });
    SpringDesign third = spring(1, 1, 3, 0);
    // The builder is called directly to compare its result with the first error; the text raised
    // by the closing must not replace it. References have to be released even though the closing
    // failed.
    EXPECT_EQ(spr::buildSpringModel3D(third, spr::Dictionary{}), "Сбой ядра");
    EXPECT_EQ(sv::outstandingReferences(), 0);
}

TEST_F(Model3D, StepFileReadsBackWithTheSameVolume) {
    SpringDesign d = spring(2, 1, 2, 0);
    const double volume = build(d).volume;
    // The process number in the name keeps test programs running at the same time from overwriting
    // each other's file.
    const auto file =
        std::filesystem::temp_directory_path() / ("model3d_" + std::to_string(::getpid()) + ".step");
    sv::saveDocument(sv::currentDocument(), file.string());
    // The volume is compared relatively, with room for the rounding of numbers written to the file
    // and read back.
    EXPECT_NEAR(spr::v3d::readStep(file.string()).volume(), volume, 1e-6 * volume);
    std::filesystem::remove(file);
}

TEST(Model3DAvailability, WantsTheLibraryAsARegularFileOfAtLeast32Bytes) {
    const auto dir = std::filesystem::temp_directory_path() / ("v3d_avail_" + std::to_string(::getpid()));
    struct Row {
        const char* name;
        int size; // -1 none, -2 a directory of that name
        bool available;
    };
    const Row rows[] = {
        {"missing", -1, false}, {"directory", -2, false}, {"31 bytes", 31, false}, {"32 bytes", 32, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Clearing the directory for every row keeps the file or directory of the row before from
        // deciding this one; a size of −1 then simply creates nothing.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (row.size == -2) {
            std::filesystem::create_directory(dir / spr::k3DLibraryFile);
        } else if (row.size >= 0) {
            // The temporary stream is destroyed at the end of the statement, which flushes and
            // closes the file, so its full size is on disk before the check. The sizes 31 and 32
            // sit on both sides of the limit.
            std::ofstream(dir / spr::k3DLibraryFile) << std::string(static_cast<std::size_t>(row.size), 'x');
        }
        EXPECT_EQ(spr::has3DLibrary(dir), row.available);
    }
    std::filesystem::remove_all(dir);
    // The test program stands where the host program would, beside the stand-in's 3D library.
    EXPECT_EQ(spr::hostProgramDirectory(), std::filesystem::path(SPR_RUNTIME_DIR));
    EXPECT_TRUE(spr::is3DAvailable());
}

} // namespace
