// The check against published figures: the forces of the standard sizes, the life equations' own
// table, friction worked by hand, and the properties any characteristic must have (the band holds
// the nominal curve, the inverse gives back its deflection, work and rate agree with the force).
#include "check/disc_check.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace spr::check {
namespace {

// A row of tests/check/standard_sizes.csv: the standard sizes with the forces published for them
// (E = 206000 MPa, μ = 0.3).
struct Size {
    std::string series;
    // The order here is the CSV's column order, since each row is brace-initialised straight from
    // its cells. tReduced is 0 where the table leaves the cell empty, which inputsOf takes as no
    // reduced thickness.
    double De, Di, t, tReduced, h0, l0, Fh0, F075;
};

// Reads the table afresh on each call and keeps the file's row order. Tests pick sizes by index
// (22 is A 125 × 8, 26 is A 200 × 12), so new rows belong at the end, and the expected count of 87
// has to follow. A file that cannot be opened yields an empty vector, not an error.
std::vector<Size> standardSizes() {
    std::ifstream in(SPR_SOURCE_DIR "/tests/check/standard_sizes.csv");
    std::vector<Size> rows;
    std::string line;
    std::getline(in, line); // headings
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ',')) {
            cells.push_back(cell);
        }
        // Blank lines are dropped here. So is a row whose last cell is empty: getline yields no
        // cell after a trailing comma, which leaves 8. Only cells in the middle of a row may be
        // empty.
        if (cells.size() != 9) {
            continue;
        }
        // An empty cell counts as 0. A cell that doesn't start with a number makes std::stod
        // throw, which fails the test instead of loading a wrong size.
        auto num = [&](int i) { return cells[i].empty() ? 0.0 : std::stod(cells[i]); };
        rows.push_back({cells[0], num(1), num(2), num(3), num(4), num(5), num(6), num(7), num(8)});
    }
    return rows;
}

// Turns a table row into inputs under the conditions the forces were published for. The working
// points at 20 % and 60 % of h0 are merely valid ones; the comparison uses the fixed points at
// 0.75·h0 and h0, which follow them as points[2] and points[3].
CheckInputs inputsOf(const Size& z) {
    CheckInputs in;
    in.De = z.De;
    in.Di = z.Di;
    in.t = z.t;
    in.l0 = z.l0;
    in.E = 206000;
    in.mu = 0.3;
    // Left unset for the other sizes, because the field is optional and a stored 0 would be a
    // value, not an absence.
    if (z.tReduced > 0) {
        in.reducedThickness = z.tReduced;
    }
    in.s1 = 0.2 * z.h0;
    in.s2 = 0.6 * z.h0;
    return in;
}

// Uses EXPECT because ASSERT can only return from a void function. A failed run is reported with
// its error text, and the caller goes on with a default CheckResult, so further failures in the
// same test may just be consequences of the first.
CheckResult mustRun(const CheckInputs& in) {
    CheckOutcome out = runCheck(in);
    EXPECT_TRUE(out.result) << out.error;
    return out.result ? *out.result : CheckResult{};
}

TEST(StandardSizes, EveryPublishedForceWithinOneAndAHalfPercent) {
    const auto sizes = standardSizes();
    ASSERT_EQ(sizes.size(), 87U) << "tests/check/standard_sizes.csv unreadable";
    double worst = 0;
    for (const Size& z : sizes) {
        SCOPED_TRACE(z.series + " " + std::to_string(z.De) + " × " + std::to_string(z.t));
        const CheckResult r = mustRun(inputsOf(z));
        // The sizes with a reduced thickness are exactly those of group 3.
        EXPECT_EQ(r.group == 3, z.tReduced > 0);
        // seriesLetter gives a single character, and the one-character string makes it comparable
        // with the CSV cell. The series is not passed in, so this checks the one derived from the
        // shape.
        EXPECT_EQ(std::string(1, seriesLetter(r.series)), z.series);
        EXPECT_NEAR(r.h0, z.h0, 1e-9);
        ASSERT_EQ(r.points[2].label, "0.75h0");
        ASSERT_EQ(r.points[3].label, "h0");
        for (auto [computed, published] :
             {std::pair{r.points[2].F, z.F075}, std::pair{r.points[3].F, z.Fh0}}) {
            // Relative to the published force: for 1000 N anything strictly between 985 and 1015 N
            // passes.
            const double deviation = std::abs(computed - published) / published;
            worst = std::max(worst, deviation);
            EXPECT_LT(deviation, 0.015) << computed << " N against " << published << " N";
        }
    }
    // Stored in the test report even when all sizes pass, so a change that eats into the 1.5 %
    // margin can be seen before it fails.
    RecordProperty("worstDeviationPercent", std::to_string(worst * 100));
}

TEST(StandardSizes, BandHoldsTheNominalCurveAndEveryFigureIsFinite) {
    for (const Size& z : standardSizes()) {
        SCOPED_TRACE(z.series + " " + std::to_string(z.De));
        CheckInputs in = inputsOf(z);
        // Three in series and two in parallel, so that the package's travel differs from one
        // disc's: the curve has to end at 3·h0, not at h0.
        in.seriesCount = 3;
        in.parallelCount = 2;
        const CheckResult r = mustRun(in);
        EXPECT_LE(r.band.Flow, r.band.F);
        EXPECT_GE(r.band.Fhigh, r.band.F);
        const auto curve = packageCurve(r, 41);
        ASSERT_EQ(curve.size(), 41U);
        EXPECT_EQ(curve.front().s, 0.0);
        EXPECT_NEAR(curve.back().s, 3 * z.h0, 1e-9);
        for (const CurvePoint& c : curve) {
            // The 1e-9 absorbs rounding where band and nominal curve meet. The friction branches
            // below need none: F is divided by a factor above 1 for unloading and below 1 for
            // loading, and at zero force all three are equal.
            EXPECT_LE(c.Flow, c.F + 1e-9);
            EXPECT_GE(c.Fhigh, c.F - 1e-9);
            EXPECT_LE(c.Funloading, c.F);
            EXPECT_GE(c.Floading, c.F);
        }
        for (const DiscPoint& p : r.points) {
            for (double v : {p.s, p.F, p.R, p.W, p.sigmaOM, p.sigmaI, p.sigmaII, p.sigmaIII, p.sigmaIV}) {
                EXPECT_TRUE(std::isfinite(v)) << p.label;
            }
        }
    }
}

// Hand values for the size A 40 × 20.4 × 2.25, l0 3.15, at s2 = 0.75·h0: one disc carries 6500.19 N.
TEST(Friction, PackageForcesAgainstHandValues) {
    struct Case {
        int n;
        std::optional<Friction> friction;
        std::optional<Series> series;
        double loading, unloading;
    };
    // Loading is n·F / (1 − (n−1)·wM − wR), unloading the same with plus signs. For the third row:
    // 2·6500.19 = 13000.38, divided by 1 − 0.0085 − 0.02 = 0.9715 gives 13381.76, and by 1.0285
    // gives 12640.13.
    const Case cases[] = {
        {3, Friction{0.02, 0.04}, std::nullopt, 21196.26, 18056.08}, // 3F/(1−2·0.02−0.04), 3F/(1+0.08)
        {1, Friction{0.02, 0.04}, std::nullopt, 6771.03, 6250.18},   // wM has no seat in a single disc
        {2, std::nullopt, Series::C, 13381.76, 12640.13},            // the middle of series C: 0.0085, 0.02
    };
    for (const Case& c : cases) {
        CheckInputs in;
        in.De = 40;
        in.Di = 20.4;
        in.t = 2.25;
        in.l0 = 3.15;
        in.s1 = 0.2;
        in.s2 = 0.75 * 0.9;
        in.parallelCount = c.n;
        in.friction = c.friction;
        in.series = c.series;
        const CheckResult r = mustRun(in);
        EXPECT_NEAR(r.package.loadingForce, c.loading, 0.01);
        EXPECT_NEAR(r.package.unloadingForce, c.unloading, 0.01);
        // Four points put the last one, curve[3], at the flat position. The friction factor
        // doesn't depend on travel, so the loading force there is the hand value scaled by
        // F(h0)/F(0.75·h0); points[2] may stand for the working point because s2 is 0.75·h0.
        const auto curve = packageCurve(r, 4);
        EXPECT_NEAR(curve[3].Floading, c.loading / r.points[2].F * r.points[3].F, 0.01);
    }
}

// The ends of series A's range for three discs in parallel: wM 0.005…0.030, wR 0.03…0.05.
TEST(Friction, RangeEndsMakeTheHysteresisBand) {
    CheckInputs in;
    in.De = 40;
    in.Di = 20.4;
    in.t = 2.25;
    in.l0 = 3.15;
    in.s1 = 0.2;
    in.s2 = 0.75 * 0.9;
    in.parallelCount = 3;
    in.friction = Friction{0.02, 0.04}; // the coefficients used leave the range's ends alone
    const CheckResult r = mustRun(in);
    // Three discs carry 19500.57 N without friction. Loading runs from that over 0.96 to that over
    // 0.89, about 20313 to 21911 N; unloading from that over 1.11 to that over 1.04, about 17568
    // to 18751 N. The largest coefficients thus give the highest loading force but the lowest
    // unloading one. The 0.05 N covers the rounding of 6500.19, which is tripled here.
    const double nF = 3 * 6500.19;
    EXPECT_NEAR(r.package.loadingForceLow, nF / (1 - 2 * 0.005 - 0.03), 0.05);
    EXPECT_NEAR(r.package.loadingForceHigh, nF / (1 - 2 * 0.03 - 0.05), 0.05);
    EXPECT_NEAR(r.package.unloadingForceLow, nF / (1 + 2 * 0.03 + 0.05), 0.05);
    EXPECT_NEAR(r.package.unloadingForceHigh, nF / (1 + 2 * 0.005 + 0.03), 0.05);
}

// The arithmetic mean of each range's ends: for series A, wM is (0.005 + 0.030)/2 = 0.0175 and wR
// is (0.03 + 0.05)/2 = 0.04.
TEST(Friction, MiddleOfEachSeriesRange) {
    const std::pair<Series, Friction> middles[] = {
        {Series::A, {0.0175, 0.04}}, {Series::B, {0.0115, 0.03}}, {Series::C, {0.0085, 0.02}}};
    for (const auto& [series, w] : middles) {
        EXPECT_NEAR(middleFriction(series).wM, w.wM, 1e-12) << seriesLetter(series);
        EXPECT_NEAR(middleFriction(series).wR, w.wR, 1e-12) << seriesLetter(series);
    }
}

// The published table of the group-2 equation: the upper stress from σU = 0 for 10⁵, 5·10⁵ and
// 2·10⁶ cycles.
TEST(Life, GroupTwoEquationGivesItsOwnTableBack) {
    const auto law = lifeLaw(2);
    ASSERT_TRUE(law);
    const std::pair<double, double> table[] = {{1e5, 950}, {5e5, 820}, {2e6, 708}};
    for (const auto& [cycles, upper] : table) {
        EXPECT_NEAR(permissibleUpperStress(*law, cycles, 0), upper, 0.5) << cycles;
        // The cycles react far more strongly than the stress: 1 % in cycles is only about 0.8 in
        // stress, so this is a close check despite its looser-looking tolerance.
        EXPECT_NEAR(lifeCycles(*law, 0, upper) / cycles, 1.0, 0.01) << cycles;
        // From a lower stress the upper one may rise by half of it.
        EXPECT_NEAR(lifeCycles(*law, 300, upper + 150) / cycles, 1.0, 0.01) << cycles;
    }
    EXPECT_FALSE(lifeLaw(3));
}

TEST(Life, VerdictsFollowTheCycles) {
    // B 40 × 20.4 × 1.5, l0 2.65 (group 2).
    CheckInputs in;
    in.De = 40;
    in.Di = 20.4;
    in.t = 1.5;
    in.l0 = 2.65;
    // The factor 1.15 is h0 = 2.65 − 1.5, so the disc works between 20 % and 75 % of its height.
    in.s1 = 0.2 * 1.15;
    in.s2 = 0.75 * 1.15;
    CheckResult r = mustRun(in);
    ASSERT_TRUE(r.life.cycles);
    const double life = *r.life.cycles;
    // The stroke must land strictly inside the equation's range; otherwise the formula and the ±10
    // % demands below would have no finite life to be compared with.
    EXPECT_GT(life, kLifeMinCycles);
    EXPECT_LT(life, kLifeMaxCycles);
    // The group-2 equation written out independently of lifeLaw. Half the lower stress is taken
    // off the upper one: with σU = 0 and σO = 950 the exponent is 10.1073 − 5.1074 = 5.0, that is
    // 10⁵ cycles.
    EXPECT_NEAR(std::log10(life), 10.10734911 - 0.00537616 * (r.life.sigmaO - 0.5 * r.life.sigmaU), 1e-9);
    // Returns a default Verdict when there is no fatigue entry and reports nothing itself, so the
    // caller's expectation has to catch a missing one.
    auto fatigue = [](const CheckResult& res) {
        for (const Verdict& v : res.verdicts) {
            if (v.check == "fatigue") {
                return v;
            }
        }
        return Verdict{};
    };
    in.cycles = life * 0.9;
    EXPECT_TRUE(fatigue(mustRun(in)).ok);
    in.cycles = life * 1.1;
    const Verdict short_ = fatigue(mustRun(in));
    EXPECT_FALSE(short_.ok);
    // The text must actually carry the verdict's figures, not just its wording.
    EXPECT_NE(verdictText(short_).find(short_.figures.front()), std::string::npos);
    // A small stroke near the free height lasts beyond the data.
    in.s1 = 0.2;
    // The demand of 1.1 times the former life is still set in these inputs; only the stroke
    // shrinks, to 0.05.
    in.s2 = 0.25;
    r = mustRun(in);
    EXPECT_TRUE(r.life.unlimited);
    // Group 3 has no equation: no number, a note instead.
    const CheckResult g3 = mustRun(inputsOf(standardSizes()[22])); // A 125 × 8
    ASSERT_EQ(g3.group, 3);
    EXPECT_FALSE(g3.life.cycles);
    EXPECT_EQ(fatigue(g3).kind, VerdictKind::Note);
}

TEST(Inverse, ForceGivesBackItsDeflection) {
    struct Disc_ {
        double De, Di, t, l0;
    };
    // Series A, C, a group-3 size, and a tall disc whose force falls after a maximum (h0/t 1.6).
    const Disc_ discs[] = {
        {40, 20.4, 2.25, 3.15}, {40, 20.4, 1, 2.3}, {200, 102, 12, 16.2}, {40, 20.4, 1, 2.6}};
    for (const Disc_& g : discs) {
        CheckInputs in;
        in.De = g.De;
        in.Di = g.Di;
        in.t = g.t;
        in.l0 = g.l0;
        in.s1 = 0;
        in.s2 = 0;
        const CheckResult r = mustRun(in);
        // The highest force so far, used to tell whether the curve is still rising at s. At s = 0
        // the force is 0 and not above it, so there only the force is compared, not the
        // deflection.
        double peak = 0;
        for (int j = 0; j <= 40; ++j) {
            const double s = r.h0 * j / 40;
            const double f = discForce(r.disc, r.k, s);
            const auto back = deflectionForForce(r.disc, r.k, f);
            ASSERT_TRUE(back) << s;
            // On a rising curve the deflection itself; past a maximum the first one with that force.
            EXPECT_NEAR(discForce(r.disc, r.k, *back), f, 1e-9 * (1 + f)) << s;
            if (f > peak) {
                EXPECT_NEAR(*back, s, 1e-9) << s;
            }
            peak = std::max(peak, f);
        }
        // The 41 samples can miss the true maximum slightly; 1 % above the sampled peak is clear
        // of it, so no deflection may be found. A negative force has none either.
        EXPECT_FALSE(deflectionForForce(r.disc, r.k, peak * 1.01));
        EXPECT_FALSE(deflectionForForce(r.disc, r.k, -1));
    }
}

TEST(Inverse, WorkingPointsFromPackageForces) {
    CheckInputs in;
    in.De = 40;
    in.Di = 20.4;
    in.t = 2.25;
    in.l0 = 3.15;
    in.parallelCount = 2;
    // F1 and F2 are forces on the whole package. Two discs in parallel share them, so each disc's
    // points show half, while package.nominalForce keeps the full 12000 N.
    in.F1 = 2 * 3000.0;
    in.F2 = 2 * 6000.0;
    const CheckResult r = mustRun(in);
    EXPECT_NEAR(r.points[0].F, 3000, 1e-6);
    EXPECT_NEAR(r.points[1].F, 6000, 1e-6);
    EXPECT_NEAR(r.package.nominalForce, 12000, 1e-6);
}

// Work is the integral of the force and the rate its derivative: checked numerically, so that a
// wrong power or factor in either formula shows.
TEST(DiscFormulas, WorkAndRateAgreeWithTheForce) {
    for (const Size& z :
         {standardSizes()[8], standardSizes()[40], standardSizes()[86], standardSizes()[26]}) {
        const CheckResult r = mustRun(inputsOf(z));
        // Trapezoids over 2000 steps leave an error far below the 1e-5 allowed, so a failure
        // points to the formula, not to the integration.
        const int steps = 2000;
        double work = 0;
        for (int j = 0; j < steps; ++j) {
            const double a = z.h0 * j / steps;
            const double b = z.h0 * (j + 1) / steps;
            work += 0.5 * (discForce(r.disc, r.k, a) + discForce(r.disc, r.k, b)) * (b - a);
        }
        const DiscPoint end = discPoint(r.disc, r.k, z.h0);
        EXPECT_NEAR(end.W, work, 1e-5 * work);
        const double s = 0.4 * z.h0;
        // A central difference cancels the first-order error. The step is tied to h0 so that it
        // suits every size: much smaller and rounding would spoil the slope.
        const double ds = 1e-6 * z.h0;
        const double slope = (discForce(r.disc, r.k, s + ds) - discForce(r.disc, r.k, s - ds)) / (2 * ds);
        EXPECT_NEAR(discPoint(r.disc, r.k, s).R, slope, 1e-6 * slope);
    }
}

TEST(DiscFormulas, StressSignsAndCoefficients) {
    // δ = 2: the coefficients of the standard's tables.
    Disc d;
    d.De = 40;
    d.Di = 20;
    // coefficients and discPoint are called directly, without runCheck, so the effective thickness
    // must be set by hand; equal to t, it means no reduction. K4 is then exactly 1. With h0 = 1,
    // the deflection of 0.75 below is 0.75·h0.
    d.t = d.tEff = 2;
    d.l0 = 3;
    const Coefficients k = coefficients(d);
    EXPECT_NEAR(k.K1, 0.694, 0.001);
    EXPECT_NEAR(k.K2, 1.220, 0.001);
    EXPECT_NEAR(k.K3, 1.378, 0.001);
    EXPECT_EQ(k.K4, 1.0);
    const DiscPoint p = discPoint(d, k, 0.75);
    EXPECT_LT(p.sigmaOM, 0);
    EXPECT_LT(p.sigmaI, 0);
    EXPECT_GT(p.sigmaII, 0);
    EXPECT_GT(p.sigmaIII, 0);
    EXPECT_LT(p.sigmaI, p.sigmaOM); // the inner upper edge carries the largest compression
    // Group 3: contact flats stiffen the disc against one of thickness t′ without them.
    Disc g3 = d;
    g3.t = 8;
    g3.tEff = 7.5;
    g3.l0 = 10.6;
    g3.flats = true;
    const Coefficients k3 = coefficients(g3);
    EXPECT_GT(k3.K4, 1.0);
    EXPECT_LT(k3.K4, 1.1);
}

TEST(Classification, GroupSeriesReducedThickness) {
    // The limits are tested from both sides: 1.25 already belongs to group 2, and 6.0 still does.
    const std::pair<double, int> groups[] = {{0.2, 1}, {1.2499, 1}, {1.25, 2}, {6.0, 2}, {6.01, 3}, {14, 3}};
    for (const auto& [t, group] : groups) {
        EXPECT_EQ(groupOf(t), group) << t;
    }
    const std::pair<double, Series> ratios[] = {{0.3, Series::A},  {0.57, Series::A}, {0.58, Series::B},
                                                {1.02, Series::B}, {1.03, Series::C}, {2, Series::C}};
    for (const auto& [ratio, series] : ratios) {
        EXPECT_EQ(seriesFromHeightRatio(ratio), series) << ratio;
    }
    EXPECT_DOUBLE_EQ(defaultReducedThickness(10, Series::A), 9.4);
    EXPECT_DOUBLE_EQ(defaultReducedThickness(10, Series::B), 9.4);
    EXPECT_DOUBLE_EQ(defaultReducedThickness(10, Series::C), 9.6);
    // A series chosen by hand changes t′ of a group-3 disc and the friction taken.
    CheckInputs in = inputsOf(standardSizes()[26]); // A 200 × 12
    // Without this, the table's reduced thickness would win over the default. Series C then gives
    // 0.96·12 = 11.52, where A would give 0.94·12 = 11.28, while seriesFromShape still reports
    // what the proportions say.
    in.reducedThickness.reset();
    in.series = Series::C;
    const CheckResult r = mustRun(in);
    EXPECT_EQ(r.seriesFromShape, Series::A);
    EXPECT_DOUBLE_EQ(r.disc.tEff, 11.52);
    EXPECT_DOUBLE_EQ(r.friction.wR, 0.02);
}

TEST(Tables, TolerancesDeviationsClearances) {
    struct Case {
        int group;
        double t;
        Tolerance thickness, height, force;
    };
    // Neighbouring rows straddle the steps: from 0.6 to 0.7 only the thickness tolerance changes,
    // from 2.0 to 3.0 only the height, from 3.0 to 4.0 all three.
    const Case cases[] = {
        {1, 0.6, {0.06, 0.02}, {0.05, 0.10}, {0.075, 0.25}},
        {1, 0.7, {0.09, 0.03}, {0.05, 0.10}, {0.075, 0.25}},
        {2, 2.0, {0.12, 0.04}, {0.08, 0.15}, {0.075, 0.15}},
        {2, 3.0, {0.12, 0.04}, {0.10, 0.20}, {0.075, 0.15}},
        {2, 4.0, {0.15, 0.05}, {0.15, 0.30}, {0.05, 0.10}},
        {3, 9.4, {0.10, 0.10}, {0.30, 0.30}, {0.05, 0.05}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_DOUBLE_EQ(thicknessTolerance(c.group, c.t).minus, c.thickness.minus);
        EXPECT_DOUBLE_EQ(thicknessTolerance(c.group, c.t).plus, c.thickness.plus);
        EXPECT_DOUBLE_EQ(freeHeightTolerance(c.group, c.t).minus, c.height.minus);
        EXPECT_DOUBLE_EQ(freeHeightTolerance(c.group, c.t).plus, c.height.plus);
        EXPECT_DOUBLE_EQ(forceDeviation(c.group, c.t).minus, c.force.minus);
        EXPECT_DOUBLE_EQ(forceDeviation(c.group, c.t).plus, c.force.plus);
    }
    // Upper limits are inclusive: 16 still gets 0.2 while 16.3 gets 0.3, and 250 is the last
    // diameter tested with a value, 251 having none.
    const std::pair<double, double> clearances[] = {
        {16, 0.2}, {16.3, 0.3}, {31.5, 0.5}, {82, 1.0}, {250, 1.6}};
    for (const auto& [Di, clearance] : clearances) {
        EXPECT_EQ(guideClearance(Di), clearance) << Di;
    }
    EXPECT_FALSE(guideClearance(251));
}

TEST(Verdicts, WarningsAndNotesOnTheirLimits) {
    // A missing verdict fails the test by name here, so a renamed or dropped check can't pass as a
    // default value.
    auto find = [](const CheckResult& r, const std::string& check) {
        for (const Verdict& v : r.verdicts) {
            if (v.check == check) {
                return v;
            }
        }
        ADD_FAILURE() << "no verdict " << check;
        return Verdict{};
    };
    CheckInputs in;
    in.De = 40;
    in.Di = 20.4;
    in.t = 2.25;
    in.l0 = 3.2; // h0 0.95, δ 1.96, h0/t 0.42, De/t 17.8
    in.s1 = 0.15;
    in.s2 = 0.5;
    CheckResult r = mustRun(in);
    for (const char* check : {"static", "preload", "seriesCount", "diameterRatio", "heightRatio",
                              "slenderness", "fallingCurve", "guideClearance", "fatigue"}) {
        EXPECT_TRUE(find(r, check).ok) << check;
    }
    EXPECT_EQ(verdictText(find(r, "guideClearance")), "Зазор по направляющей (на диаметр): 0.4 мм.");
    // Series A lies on the lower limit of h0/t: 0.9 / 2.25 is 0.4 only up to the division's last bit.
    in.l0 = 3.15;
    EXPECT_TRUE(find(mustRun(in), "heightRatio").ok);
    // Preload is now 0.1 of 0.9, about 11 % of h0; the 0.15 of 0.95 above was about 16 % and
    // passed.
    in.s1 = 0.1;
    in.seriesCount = 11;
    in.Rm = 500;
    r = mustRun(in);
    EXPECT_FALSE(find(r, "static").ok);
    EXPECT_FALSE(find(r, "preload").ok);
    EXPECT_EQ(find(r, "preload").kind, VerdictKind::Warning);
    EXPECT_FALSE(find(r, "seriesCount").ok);
    // A tall, narrow, thin disc: every proportion outside, and the force falls after a maximum.
    in = CheckInputs{};
    // The inputs were reset first, so the low Rm and the 11 discs don't carry over. The
    // proportions are δ = 3, h0/t = 1.6 and De/t = 60.
    in.De = 60;
    in.Di = 20;
    in.t = 1;
    in.l0 = 2.6;
    in.s1 = 0.3;
    in.s2 = 1;
    r = mustRun(in);
    for (const char* check : {"diameterRatio", "heightRatio", "slenderness", "fallingCurve"}) {
        EXPECT_FALSE(find(r, check).ok) << check;
        EXPECT_EQ(find(r, check).kind, VerdictKind::Note) << check;
    }
}

TEST(BadInput, NamedClearlyNeverANumberOfNothing) {
    struct Case {
        const char* name;
        void (*spoil)(CheckInputs&);
        const char* named;
    };
    // Each case spoils an otherwise valid disc with h0 = 0.9, and the last text is what the
    // message must contain: the symbol and, where it can be printed, the offending value.
    const Case cases[] = {
        {"inner over outer", [](CheckInputs& in) { in.Di = 45; }, "Di = 45.000"},
        {"no cone", [](CheckInputs& in) { in.l0 = 2.25; }, "l0 = 2.250"},
        {"thickness NaN", [](CheckInputs& in) { in.t = std::nan(""); }, "t "},
        {"modulus infinite", [](CheckInputs& in) { in.E = INFINITY; }, "E "},
        {"negative outer", [](CheckInputs& in) { in.De = -40; }, "De = -40.000"},
        {"Poisson", [](CheckInputs& in) { in.mu = 0.5; }, "μ = 0.500"},
        {"no parallel disc", [](CheckInputs& in) { in.parallelCount = 0; }, "n = 0"},
        {"no series disc", [](CheckInputs& in) { in.seriesCount = -2; }, "i = -2"},
        {"beyond flat", [](CheckInputs& in) { in.s2 = 0.95; }, "s2 = 0.950"},
        {"negative preload", [](CheckInputs& in) { in.s1 = -0.1; }, "s1 = -0.100"},
        {"preload over working", [](CheckInputs& in) { in.s1 = 0.7; }, "s1 = 0.700"},
        {"force above the curve",
         [](CheckInputs& in) {
             // The deflection has to go, so that the working point is given by the force alone.
             in.s2.reset();
             in.F2 = 1e6;
         },
         "F2 = 1000000.0"},
        {"no working point", [](CheckInputs& in) { in.s2.reset(); }, "s2"},
        {"extra beyond flat",
         [](CheckInputs& in) {
             // The first value is valid, so the message has to name the second one, not merely the
             // list.
             in.extraDeflections = {0.5, 1.2};
         },
         "s = 1.200"},
        {"friction eats the force",
         [](CheckInputs& in) {
             // A single disc's loading divisor is 1 − wR, here exactly 0; wM plays no part with n
             // = 1.
             in.friction = Friction{0.5, 1.0};
         },
         "wR = 1.0000"},
        {"negative friction",
         [](CheckInputs& in) {
             in.friction = Friction{-0.01, 0.02};
         },
         "wM = -0.0100"},
        {"reduced above nominal", [](CheckInputs& in) { in.reducedThickness = 3; }, "t′ = 3.000"},
        {"cycles zero", [](CheckInputs& in) { in.cycles = 0; }, "N "},
    };
    for (const Case& c : cases) {
        CheckInputs in;
        in.De = 40;
        in.Di = 20.4;
        in.t = 2.25;
        in.l0 = 3.15;
        in.s1 = 0.2;
        in.s2 = 0.6;
        c.spoil(in);
        const CheckOutcome out = runCheck(in);
        EXPECT_FALSE(out.result) << c.name;
        EXPECT_NE(out.error.find(c.named), std::string::npos) << c.name << ": " << out.error;
        EXPECT_EQ(out.error.find("nan"), std::string::npos) << c.name;
        // The finished message must be reproducible from its pattern and figures, so the parts
        // returned beside it can't drift from the text.
        EXPECT_EQ(out.error, fillPattern(out.errorPattern, out.errorFigures)) << c.name;
    }
}

TEST(Curves, RowCountsAndEnds) {
    CheckInputs in;
    in.De = 40;
    in.Di = 20.4;
    in.t = 2.25;
    in.l0 = 3.15;
    in.s1 = 0.2;
    in.s2 = 0.6;
    in.seriesCount = 4;
    const CheckResult r = mustRun(in);
    // A curve needs at least its two ends, and anything above kMaxCurvePoints is refused with an
    // empty result, not shortened to the limit.
    for (int bad : {-1, 0, 1, kMaxCurvePoints + 1}) {
        EXPECT_TRUE(packageCurve(r, bad).empty()) << bad;
    }
    const auto curve = packageCurve(r, 2);
    ASSERT_EQ(curve.size(), 2U);
    EXPECT_EQ(curve[0].F, 0.0);
    // Four discs of h0 = 0.9 in series travel 3.6, which is also the difference between the free
    // length 12.6 and the flat length 9.0 checked below.
    EXPECT_NEAR(curve[1].s, 3.6, 1e-12);
    EXPECT_NEAR(curve[1].F, r.points[3].F, 1e-9); // series discs share the force
    const auto stresses = stressCurve(r, 11);
    ASSERT_EQ(stresses.size(), 11U);
    EXPECT_NEAR(stresses[10].sigmaII, r.points[3].sigmaII, 1e-9);
    EXPECT_NEAR(r.package.L0, 4 * 3.15, 1e-12);
    EXPECT_NEAR(r.package.Lc, 4 * 2.25, 1e-12);
}

} // namespace
} // namespace spr::check
