// The GOST and NATI methods: the worked examples, the published stress formulas and the stiffness.
#include "calc/spring_methods.h"
#include "core/design_fields.h"
#include "core/number_text.h"
#include "sample_springs.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace spr {
namespace {

// Any named member of the state, read as a number, so that expectations can be written as data.
double memberValue(const SpringDesign& design, const std::string& name) {
    // Looks first among the fields of the stored record, by byte offset, then among the members of
    // the design around it, by pointer to member.
    if (const RecordField* f = findRecordField(name)) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&design.paramBlock) + f->offset;
        switch (f->type) {
        case FieldType::F64: {
            double v = 0;
            // Copying the bytes avoids reading through a cast pointer, which would break the
            // aliasing rules and could be misaligned.
            std::memcpy(&v, bytes, sizeof v);
            return v;
        }
        case FieldType::F32: {
            float v = 0;
            std::memcpy(&v, bytes, sizeof v);
            return v;
        }
        case FieldType::I32: {
            std::int32_t v = 0;
            std::memcpy(&v, bytes, sizeof v);
            return v;
        }
        case FieldType::Text21:
            // A text field has no number, so the search goes on and normally ends in the failure
            // below.
            break;
        }
    }
    for (const auto& f : kDesignFields) {
        if (name == f.name) {
            return std::visit(
                [&](auto member) -> double {
                    // The visitor is compiled for every member type in the table, so the
                    // conversion must be discarded at compile time for those that are not
                    // arithmetic.
                    if constexpr (std::is_arithmetic_v<std::remove_cvref_t<decltype(design.*member)>>) {
                        return static_cast<double>(design.*member);
                    } else {
                        return NAN;
                    }
                },
                f.member);
        }
    }
    // Adds a failure without stopping the test. The NAN returned makes the caller's comparison
    // fail too, since it is near nothing.
    ADD_FAILURE() << "no numeric member " << name;
    return NAN;
}

// An expectation written with exactly the digits it holds to: "-1618.4" means within 0.05.
struct Expected {
    const char* member;
    // Kept as text because a double would lose trailing zeros, and with them the tolerance:
    // "1.21080" is held to five decimals, not four.
    const char* value;
};

// Half a unit of the last written decimal. "-1618.4" has one decimal and gives 0.05; "0.0145976"
// has seven and gives 5e-8; "6" has no point and gives 0.5.
double halfLastDigit(const std::string& text) {
    const auto point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    return 0.5 * std::pow(10.0, -decimals);
}

// The common starting point of the GOST cases: the sample disc with its material and 5 mm of
// travel. Cases change single fields afterwards, so call this first.
void tableSpring(SpringDesign& d) {
    spring_t& r = d.paramBlock;
    samples::setSampleDisc(r);
    r.elasticModulus = 213000;
    r.poissonRatio = 0.3;
    r.workingTravel = 5;
    r.density = 7.85e-6;
}

// Thickness and cone height are left out on purpose, as the NATI design computes both.
void natiInputs(SpringDesign& d) {
    spring_t& r = d.paramBlock;
    r.outerDiameter = 40;
    r.innerDiameter = 20;
    r.workingTravel = 3;
    d.ownVariantRatio = 0.5;
    r.potentialEnergy = 14;
    r.designStress = 1570;
    r.elasticModulus = 213000;
    r.poissonRatio = 0.3;
    r.executionType = 1;
}

// The run function sets the inputs and calls the method under test; the expectations are then
// looked up by member name, so a new case needs no new test code.
struct MethodCase {
    const char* name;
    std::function<void(SpringDesign&)> run;
    std::vector<Expected> expected;
};

class WorkedExamples : public ::testing::TestWithParam<MethodCase> {};

TEST_P(WorkedExamples, HoldToTheDigitsGiven) {
    const MethodCase& c = GetParam();
    SpringDesign design;
    c.run(design);
    for (const auto& e : c.expected) {
        EXPECT_NEAR(memberValue(design, e.member), std::stod(e.value), halfLastDigit(e.value)) << e.member;
    }
}

// The stiffness figures are those of dF/ds; everything else is the published example.
const MethodCase kMethodCases[] = {
    {"GostType1",
     [](SpringDesign& d) {
         // With h0 = 0.9 the working deflection is 0.6 · 0.9 = 0.54 and the preload 0.4 · 0.9 =
         // 0.36. The ratio is 40 / 20.4 = 1.96078, and 5 / 0.9 = 5.56 rounds to 6 springs.
         tableSpring(d);
         computeGostSpring(d);
     },
     {{"workingDeflection", "0.54"},
      {"preloadDeflection", "0.36"},
      {"outerBearingWidth", "0"},
      {"innerBearingWidth", "0"},
      {"effectiveRatio", "1.96078"},
      {"coefM", "0.68101"},
      {"coefC1", "1.21080"},
      {"coefC2", "1.36257"},
      {"stressEdge1", "-1618.4"},
      {"stressEdge2", "910.5"},
      {"stressEdge3", "419.1"},
      {"springRate", "6512.12"},
      {"coneAngle", "0.09158"},
      {"mass", "0.0145976"},
      {"seriesCount", "6"}}},
    {"GostType2",
     [](SpringDesign& d) {
         tableSpring(d);
         // Type 2 has bearing flats, the inner half as wide as the outer. They shift the effective
         // ratio to (40 − 0.65) / (20.4 + 0.325) = 1.89867, which in turn changes stresses and
         // stiffness.
         d.paramBlock.executionType = 2;
         computeGostSpring(d);
     },
     {{"outerBearingWidth", "0.325"},
      {"innerBearingWidth", "0.1625"},
      {"effectiveRatio", "1.89867"},
      {"stressEdge1", "-1678.6"},
      {"stressEdge2", "941.0"},
      {"stressEdge3", "930.2"},
      {"springRate", "6867.01"}}},
    {"GostType2ThinHasNoFlats",
     [](SpringDesign& d) {
         tableSpring(d);
         d.paramBlock.executionType = 2;
         d.paramBlock.thickness = 0.8;
         // Leftover widths of 7 must be cleared, not kept: at thickness 0.8 even type 2 has no
         // flats, so the ratio is again that of the plain diameters.
         d.paramBlock.outerBearingWidth = 7;
         d.paramBlock.innerBearingWidth = 7;
         computeGostSpring(d);
     },
     {{"outerBearingWidth", "0"}, {"innerBearingWidth", "0"}, {"effectiveRatio", "1.96078"}}},
    {"GostClass2WithoutRatios",
     [](SpringDesign& d) {
         tableSpring(d);
         d.paramBlock.springClass = 2;
         // The preset 5 must be overwritten: class 2 gives no preload and a working deflection of
         // 0.8 · 0.9 = 0.72.
         d.paramBlock.preloadDeflection = 5;
         computeGostSpring(d);
     },
     {{"preloadDeflection", "0"}, {"workingDeflection", "0.72"}}},
    {"GostRatiosBeforeClass",
     [](SpringDesign& d) {
         tableSpring(d);
         // Ratios given by the user win over those of the class: 0.25 · 0.9 = 0.225 and 0.5 · 0.9
         // = 0.45.
         d.paramBlock.preloadRatio = 0.25;
         d.paramBlock.workingRatio = 0.5;
         computeGostSpring(d);
     },
     {{"preloadDeflection", "0.225"}, {"workingDeflection", "0.45"}}},
    {"GostType4At250",
     [](SpringDesign& d) {
         tableSpring(d);
         d.paramBlock.executionType = 4;
         // An outer diameter of exactly 250 still belongs to the lower range; the next case steps
         // just over it and gets 0.95 instead of 0.825.
         d.paramBlock.outerDiameter = 250;
         d.paramBlock.innerDiameter = 127;
         computeGostSpring(d);
     },
     {{"outerBearingWidth", "0.825"}, {"innerBearingWidth", "0.4125"}}},
    {"GostType4Above250",
     [](SpringDesign& d) {
         tableSpring(d);
         d.paramBlock.executionType = 4;
         d.paramBlock.outerDiameter = 250.5;
         d.paramBlock.innerDiameter = 127;
         computeGostSpring(d);
     },
     {{"outerBearingWidth", "0.95"}, {"innerBearingWidth", "0.475"}}},
    {"GostHalfRoundsDown",
     [](SpringDesign& d) {
         tableSpring(d);
         d.paramBlock.maxTravel = 1;
         // 2.5 / 1 lies halfway and goes to the even neighbour 2; in the next case 3.5 goes to 4.
         // Plain rounding half up would give 3 here.
         d.paramBlock.workingTravel = 2.5;
         computeGostSpring(d);
     },
     {{"seriesCount", "2"}}},
    {"GostHalfRoundsUp",
     [](SpringDesign& d) {
         tableSpring(d);
         d.paramBlock.maxTravel = 1;
         d.paramBlock.workingTravel = 3.5;
         computeGostSpring(d);
     },
     {{"seriesCount", "4"}}},
    {"NatiDesign",
     [](SpringDesign& d) {
         natiInputs(d);
         // A preload the NATI design must leave alone. The rest follows in a chain: 2.9561 steps
         // up to thickness 3, h0 = 0.20893 · 3 = 0.62679, and 3 / 0.62679 = 4.79 rounds to 5
         // springs.
         d.paramBlock.preloadDeflection = 0.123;
         computeNatiSpring(d);
     },
     {{"loadParameter", "1.9441"},
      {"diameterRatio", "2"},
      {"heightRatio", "0.20893"},
      {"stressFactor", "1.4819"},
      {"requiredThickness", "2.9561"},
      {"thickness", "3"},
      {"maxTravel", "0.62679"},
      {"workingDeflection", "0.62679"},
      {"coneAngle", "0.06260"},
      {"freeHeight", "3.6209"},
      {"seriesCount", "5"},
      {"stressEdge1", "-2404.2"},
      {"stressEdge2", "1997.1"},
      {"stressEdge3", "972.2"},
      {"springRate", "22435.84"},
      {"preloadDeflection", "0.123"}}},
    // x ≈ 0.08 gives r ≈ 0.01, where no stress-factor rule applies.
    {"NatiKeepsStressFactorBetweenRules",
     [](SpringDesign& d) {
         natiInputs(d);
         d.paramBlock.potentialEnergy = 340;
         // An arbitrary value that must come through unchanged. The two bounds checked after the
         // call prove that the height ratio really fell into the gap between the rules.
         d.stressFactor = 1.2345;
         computeNatiSpring(d);
         EXPECT_GT(d.heightRatio, 0.005);
         EXPECT_LT(d.heightRatio, 0.017);
     },
     {{"stressFactor", "1.2345"}}},
    {"NatiTinyHeightRatio",
     [](SpringDesign& d) {
         natiInputs(d);
         // So much energy pushes the height ratio below 0.005, where the stress factor is a flat
         // 100 whatever the state held before.
         d.paramBlock.potentialEnergy = 1000;
         computeNatiSpring(d);
         EXPECT_LT(d.heightRatio, 0.005);
     },
     {{"stressFactor", "100"}}},
};

// The case name becomes part of the test name, so it must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Methods, WorkedExamples, ::testing::ValuesIn(kMethodCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The empirical curves of the NATI design, written out again from the method's own formulas in
// plain double arithmetic, over inputs that reach every range of x and every stress-factor rule.
TEST(NatiDesign, HeightRatioAndStressFactorFollowTheirRanges) {
    struct Case {
        const char* name;
        double ratio; // D / d with D = 40
        double energy;
        // The range and rule each input is meant to reach. They are asserted below, so a changed
        // input cannot quietly move a case to another branch and leave its own untested.
        const char* xRange;
        const char* rule;
    };
    const Case cases[] = {
        {"smallLoadCurve", 2, 40, "x<=1", "curve"},
        {"middleLoadCurve", 3, 24, "1<x<=1.3", "curve"},
        {"middleLoadFixedPoint", 1.5, 24, "1<x<=1.3", "fixed"},
        {"tallBelow2", 1.5, 5, "x>1.3", "tall"},
        {"tallBelow4", 3, 5, "x>1.3", "tall"},
        {"tallBelow5", 4.5, 5, "x>1.3", "tall"},
        {"tallBelow6", 5.5, 5, "x>1.3", "tall"},
        {"tallFrom6", 7, 5, "x>1.3", "tall"},
        {"tallNarrowKeepsPrevious", 1.05, 1, "x>1.3", "previous"},
    };
    for (const auto& c : cases) {
        SpringDesign d;
        natiInputs(d);
        d.paramBlock.innerDiameter = 40 / c.ratio;
        d.paramBlock.potentialEnergy = c.energy;
        // A marker value: if it is still there afterwards, no stress-factor rule applied.
        d.stressFactor = 0.777;
        computeNatiSpring(d);

        // Goes through the inner diameter, as the method has to, so that both sides carry the same
        // rounding; the tolerances below are only 1e-12.
        const double dn = 40 / (40 / c.ratio);
        // The load parameter, falling as energy rises: 40 gives about 0.68, 24 about 1.13 and 5
        // about 5.44, one for each range of x.
        const double x =
            (1570.0 * 1570.0 / 100 * 1600 * 3) / ((4 * 0.5 * 213000 / 10) * (c.energy / 9.8) * 1000);
        // This term is common to the two ranges above 1. For a ratio of 2 its second product
        // vanishes, leaving 0.018 · 7.01 = 0.126.
        const double g = (0.02 - 0.001 * dn) * ((9 - dn + 0.01) + (0.8 - 0.1 * dn) * (dn - 2));
        double r = 0;
        std::string xRange;
        if (x <= 1) {
            xRange = "x<=1";
            r = (std::pow(x, 2 - 0.1 * dn) * (0.8 - 0.1 * dn) * (dn - 2) + 0.01 * x * x + (9 - dn) * x) *
                (0.02 - 0.001 * dn);
        } else if (x <= 1.3) {
            xRange = "1<x<=1.3";
            r = std::pow(std::log10(x), 1.6) * (3.6 - 2 * x) + g;
        } else {
            xRange = "x>1.3";
            r = std::pow(std::log10(x), 2 - 0.1 * dn) * 0.28 * (0.1 * dn + 1) + g +
                0.02 * std::pow(x, 0.3 - 0.01 * dn) * x;
        }
        // Valid only for p above 0.017: below that, a negative base with a fractional exponent
        // gives NaN. The rule that uses it starts at the same limit.
        const auto curve = [&](double p) {
            return 0.1 *
                   (1 / (std::pow(0.005 + p, -0.04) * 2.8 * std::pow(0.005 + p, 1.798)) +
                    std::pow(10, 1 / std::pow(p - 0.017, 0.12)) * std::pow((0.01 + p) * 5, (dn - 2) / 3) +
                    (3 - dn));
        };
        double k = 0.777;
        std::string rule = "previous";
        // The tall range is tested first, so the last branch, r > 0.14, covers only values between
        // 0.14 and 0.36. Up to 0.017 nothing matches here and the marker stays.
        if (r >= 0.36) {
            // Also records the rule, so that a ratio below 1.1, which calls it in no branch, is
            // still reported as "previous".
            const auto tall = [&](double a) {
                rule = "tall";
                return a / std::pow(r, 0.7) / 2;
            };
            // The coefficient depends on the diameter ratio piece by piece: 7 gives 0.48, 5.5
            // gives 0.3975, 4.5 gives 0.64, 3 gives 0.775 and 1.5 about 0.909. The tests run
            // downwards, so each needs only its lower limit.
            if (dn >= 6) {
                k = tall(0.48);
            } else if (dn >= 5) {
                k = tall((6.6 - dn) * -0.075 + 0.48);
            } else if (dn >= 4) {
                k = tall((5 - dn) * 0.08 + 0.6);
            } else if (dn >= 2) {
                k = tall((4 - dn) * 0.095 + 0.68);
            } else if (dn >= 1.1) {
                k = tall((2 - dn) * 7 / 90 + 0.87);
            }
        } else if (r > 0.017 && r <= 0.14) {
            k = curve(r);
            rule = "curve";
        } else if (r > 0.14) {
            // Between the two rules the curve is held at its end point, 0.14, and scaled by 0.1 /
            // r instead of being evaluated at r.
            k = 0.1 * curve(0.14) / r;
            rule = "fixed";
        }
        // Fatal on purpose: comparing numbers from the wrong branch would only obscure the cause.
        ASSERT_EQ(xRange, c.xRange) << c.name << ": x = " << x;
        ASSERT_EQ(rule, c.rule) << c.name << ": r = " << r;
        EXPECT_NEAR(d.loadParameter, x, 1e-12 * x) << c.name;
        EXPECT_NEAR(d.heightRatio, r, 1e-12 * r) << c.name;
        EXPECT_NEAR(d.stressFactor, k, 1e-12 * k) << c.name;
        // The factor 20 is half the outer diameter. With the 1.4819 of the NatiDesign example this
        // gives 2.9561.
        const double required = std::sqrt(k * 1570 / (0.5 * 213000)) * 20;
        EXPECT_NEAR(d.requiredThickness, required, 1e-12 * required) << c.name;
        // Exact equality is sound because multiples of 0.5 have exact binary values. For 2.9561
        // the floor is 5, and 0.5 · 6 = 3.
        EXPECT_EQ(d.paramBlock.thickness, 0.5 * (std::floor(required / 0.5) + 1)) << c.name;
        EXPECT_NEAR(d.paramBlock.maxTravel, r * d.paramBlock.thickness, 1e-12) << c.name;
    }
}

TEST(NatiThickness, IsTheFirstHalfMillimetreStepAboveTheRequiredThickness) {
    // A thickness already on a step still moves to the next one, because the result must lie
    // strictly above the requirement; likewise 0 gives 0.5.
    EXPECT_EQ(roundUpThickness(1.0L), 1.5L);
    EXPECT_EQ(roundUpThickness(2.0L), 2.5L);
    EXPECT_EQ(roundUpThickness(2.9561L), 3.0L);
    EXPECT_EQ(roundUpThickness(0.0L), 0.5L);
    EXPECT_EQ(roundUpThickness(0.2L), 0.5L);
    EXPECT_TRUE(std::isinf(roundUpThickness(INFINITY)));
}

// The verification spring of the examples: D1 40, D2 20.4, W 5, σd 1570, Q 0.5.
void verificationSpring(SpringDesign& d, double thickness) {
    tableSpring(d);
    d.paramBlock.thickness = thickness;
    // The travel held before the box is read. The verification replaces it, but only after
    // counting the springs with it.
    d.paramBlock.maxTravel = 1.0;
    d.paramBlock.designStress = 1570;
    d.paramBlock.density = 7.85e-6;
    d.ownVariantRatio = 0.5;
}

// The case is chosen by thickness before height ratio: "thick" (0.6 / 2) and "lowRatio" (0.15 /
// 0.5) both have the ratio 0.3, yet the first gives a constant 0.5 and the second a formula.
TEST(NatiVerification, LoadParameterFollowsTheFirstCaseThatApplies) {
    struct Case {
        const char* name;
        double t;
        // The cone height as typed by the user; it goes through readNumber as in the window, and
        // the expected values are computed from the same text.
        const char* box;
        std::function<double(double r, double h0, double shape)> x;
    };
    const Case cases[] = {
        {"thick", 2, "0.6", [](double, double, double) { return 0.5; }},
        {"near1", 0.9, "0.6", [](double r, double h0, double shape) { return r * h0 / shape + 1.014; }},
        {"lowRatio", 0.5, "0.15",
         [](double r, double h0, double shape) { return std::exp(r) * (4 + r) * r + 15 * r * h0 / shape; }},
        {"midRatio", 0.5, "0.3",
         [](double r, double h0, double shape) {
             return std::exp(std::pow(r, 0.1 * 40 / 20.4)) * (1.8 + r) * r + 15 * r * h0 / shape;
         }},
        {"tallRatio", 0.5, "0.6",
         [](double r, double h0, double shape) {
             const double c = 40 / 20.4;
             // The exponent itself depends on the height ratio. For r = 1.2 it comes to about
             // −0.001, so the inner power is almost 1.
             const double k = 0.1 * ((c - 1) - r / ((3 - c) + 0.1 * c));
             return std::exp(std::pow(r, k)) * (1.8 + r) * r + 15 * r * h0 / shape;
         }},
    };
    for (const auto& c : cases) {
        SpringDesign d;
        verificationSpring(d, c.t);
        computeNatiVerification(d, readNumber(c.box));
        const double h0 = std::stod(c.box);
        const double ratio = 40 / 20.4;
        const double r = h0 / c.t;
        // A correction slightly above 1 that grows with the height ratio: about 1.015 for r = 0.3.
        const double shape = (0.01 / ratio + 0.02) * ratio * r + 1;
        EXPECT_NEAR(d.heightRatio, r, 1e-12) << c.name;
        EXPECT_NEAR(d.loadParameter, c.x(r, h0, shape), 1e-12) << c.name;
        // The height from the box replaces the 1.0 held before and serves as working deflection
        // too, so the disc is verified pressed flat.
        EXPECT_EQ(d.paramBlock.maxTravel, h0) << c.name;
        EXPECT_EQ(d.paramBlock.workingDeflection, h0) << c.name;
        EXPECT_EQ(d.requiredThickness, c.t) << c.name;
        // 19.6 is the difference of the diameters, 40 − 20.4. The cone angle slightly shortens the
        // thickness seen from the side: for t = 2 and h0 = 0.6 the height is about 2.596 rather
        // than 2.6.
        EXPECT_NEAR(d.paramBlock.freeHeight, std::cos(std::atan(2 * h0 / 19.6)) * c.t + h0, 1e-12) << c.name;
        // The load parameter formula of the design solved for the energy, with the travel of 5 and
        // a factor 1.47 / 1000. An error in the parameter would therefore show here as well.
        const double energy =
            9.8 * (1570.0 * 1570.0 / 100 * 1600 * 5 / ((4 * 0.5 * 213000 / 10) * d.loadParameter)) * 1.47 /
            1000;
        EXPECT_NEAR(d.paramBlock.potentialEnergy, energy, 1e-9 * energy) << c.name;
        // The force follows from the energy over the travel of 5, raised by five percent; the
        // tolerance is scaled up by 2000 to match.
        EXPECT_NEAR(d.paramBlock.ownMaxForce, energy * 2000 / 5 * 1.05, 1e-9 * energy * 2000) << c.name;
        // Ring area times density times thickness. At t = 2 this is 0.0145976, the mass the GOST
        // example gives for the same disc.
        EXPECT_NEAR(d.paramBlock.mass, (1600 - 20.4 * 20.4) * (std::numbers::pi * 7.85e-6 / 4) * c.t, 1e-12)
            << c.name;
    }
}

TEST(NatiVerification, CountsThePackageWithTheTravelHeldBeforeTheBox) {
    SpringDesign d;
    verificationSpring(d, 2);
    // Counting with the box's 0.7 instead would give 5 / 0.7 = 7.14, so 7 springs; the expected 2
    // tells the two orders of steps apart.
    d.paramBlock.maxTravel = 2.0; // 5 / 2 = 2.5, a half: the even neighbour
    computeNatiVerification(d, readNumber("0.7"));
    EXPECT_EQ(d.paramBlock.seriesCount, 2);
    EXPECT_EQ(d.paramBlock.maxTravel, 0.7);
}

// W / h0 below a half rounded a series package to 0 springs; a parallel package keeps its 0.
TEST(PackageCount, ASeriesPackageHasAtLeastOneSpringInEveryMethod) {
    const std::pair<const char*, std::function<void(SpringDesign&)>> methods[] = {
        {"gost",
         [](SpringDesign& d) {
             tableSpring(d);
             d.paramBlock.workingTravel = 0.3; // h0 = 0.9
             computeGostSpring(d);
         }},
        {"nati",
         [](SpringDesign& d) {
             natiInputs(d);
             d.paramBlock.workingTravel = 0.2; // h0 is about 0.63 for 3 mm of travel
             // The energy shrinks with the travel, so their quotient, the load parameter and h0
             // stay those of the 3 mm example. Only the count changes: 0.2 / 0.63 is about 0.32.
             d.paramBlock.potentialEnergy = 14 * 0.2 / 3;
             computeNatiSpring(d);
         }},
        {"nati-verify",
         [](SpringDesign& d) {
             verificationSpring(d, 2);
             d.paramBlock.workingTravel = 0.4; // h0 held before the box = 1.0
             computeNatiVerification(d, readNumber("0.6"));
         }},
    };
    for (const auto& [name, run] : methods) {
        // Each method runs with every scheme. The quotients 0.33, 0.32 and 0.4 all round to 0,
        // which schemes 0 and 1 must raise to 1 and scheme 2 must keep.
        for (const std::int32_t scheme : {0, 1, 2}) {
            SCOPED_TRACE(std::string(name) + " scheme " + std::to_string(scheme));
            SpringDesign d;
            d.paramBlock.assemblyScheme = scheme;
            run(d);
            EXPECT_EQ(d.paramBlock.seriesCount, scheme == 2 ? 0 : 1);
        }
    }
}

// The effective ratio must already contain the new flats: 39.35 / 20.725 = 1.89867. Had the
// coefficients been computed first, it would be the plain 1.96078.
TEST(NatiVerification, FlatsComeBeforeTheShapeCoefficients) {
    SpringDesign d;
    verificationSpring(d, 2);
    d.paramBlock.executionType = 2;
    computeNatiVerification(d, readNumber("0.6"));
    EXPECT_EQ(d.paramBlock.outerBearingWidth, 0.325);
    EXPECT_FLOAT_EQ(d.effectiveRatio, static_cast<float>((40 - 0.65) / (20.4 + 0.325)));
}

// The disc of the record evaluated at its s2 by the value functions, the results put into the state.
void evaluateDisc(SpringDesign& d) {
    // The steps depend on each other: flats first, then the shape coefficients, which need them,
    // then the stresses from both. The caller must have set workingDeflection. The function
    // returns void because ASSERT_TRUE requires it.
    spring_t& r = d.paramBlock;
    const DiscGeometry disc = discGeometryOf(r);
    const BearingFlats flats = bearingFlats(disc, bearingFlatsOf(r));
    const ShapeCoefficients shape = shapeCoefficients(disc, flats);
    const auto stresses =
        discStresses(disc, flats, shape, plateModulus(discMaterialOf(r)), r.workingDeflection);
    ASSERT_TRUE(stresses);
    r.outerBearingWidth = flats.outer;
    r.innerBearingWidth = flats.inner;
    d.effectiveRatio = shape.ratio;
    d.coefM = shape.m;
    d.coefC1 = shape.c1;
    d.coefC2 = shape.c2;
    r.stressEdge1 = stresses->edge1;
    r.stressEdge2 = stresses->edge2;
    r.stressEdge3 = stresses->edge3;
    r.springRate = stresses->rate;
}

// σI and σII as the standard publishes them, with M in place of K1 and K4 = 1.
TEST(StandardStresses, TypesOneAndThreeAgreeWithSigmaOneAndTwo) {
    struct Geometry {
        double d1, d2, t, h0;
        std::int32_t type;
        // The deflection as a share of h0, so 1.0 is the disc pressed flat.
        double sRatio;
    };
    const Geometry cases[] = {
        {40, 20.4, 2, 0.9, 1, 0.6}, {40, 20.4, 2, 0.9, 3, 0.3},  {100, 51, 5, 2.2, 1, 0.75},
        {125, 41, 5, 4.1, 3, 1.0},  {8, 4.2, 0.3, 0.25, 1, 0.5},
    };
    for (const auto& g : cases) {
        SpringDesign d;
        spring_t& r = d.paramBlock;
        r.outerDiameter = g.d1;
        r.innerDiameter = g.d2;
        r.thickness = g.t;
        r.maxTravel = g.h0;
        r.executionType = g.type;
        r.elasticModulus = 206000;
        r.poissonRatio = 0.3;
        r.workingDeflection = g.sRatio * g.h0;
        evaluateDisc(d);

        const double delta = d.effectiveRatio;
        // The published K2 and K3 recomputed from the ratio. For 40 / 20.4 they are 1.21080 and
        // 1.36257, the coefC1 and coefC2 of the GOST example.
        const double k2 = 6 / std::numbers::pi * ((delta - 1) / std::log(delta) - 1) / std::log(delta);
        const double k3 = 3 / std::numbers::pi * (delta - 1) / std::log(delta);
        const double s = r.workingDeflection;
        // The factor common to both edges; 0.09 is the square of Poisson's ratio 0.3. The edges
        // differ only in the sign of k3, which makes the first stress compressive and the second
        // tensile at small deflections.
        const double front =
            -4 * r.elasticModulus / (1 - 0.09) * g.t * g.t / (d.coefM * g.d1 * g.d1) * (s / g.t);
        const double sigmaI = front * (k2 * (g.h0 / g.t - s / (2 * g.t)) + k3);
        const double sigmaII = front * (k2 * (g.h0 / g.t - s / (2 * g.t)) - k3);
        EXPECT_NEAR(r.stressEdge1, sigmaI, 2e-6 * std::fabs(sigmaI)) << g.d1 << " type " << g.type;
        EXPECT_NEAR(r.stressEdge2, sigmaII, 2e-6 * std::fabs(sigmaII)) << g.d1 << " type " << g.type;
    }
}

// The stiffness is the slope of F(s) = 4E/(1−μ²)·t⁴/(M·D²)·(s/t)·((h0/t − s/t)(h0/t − s/2t) + 1).
TEST(Stiffness, IsTheSlopeOfTheForceLaw) {
    struct Case {
        std::int32_t type;
        double d1, d2, t, h0, sRatio;
    };
    const Case cases[] = {
        {1, 40, 20.4, 2, 0.9, 0.6},  {2, 40, 20.4, 2, 0.9, 0.6},    {3, 100, 51, 3.5, 2.8, 0.95},
        {4, 200, 102, 8, 4.2, 0.25}, {2, 250.5, 127, 14, 5.6, 1.0},
    };
    for (const auto& c : cases) {
        SpringDesign d;
        spring_t& r = d.paramBlock;
        r.outerDiameter = c.d1;
        r.innerDiameter = c.d2;
        r.thickness = c.t;
        r.maxTravel = c.h0;
        r.executionType = c.type;
        r.elasticModulus = 213000;
        r.poissonRatio = 0.3;
        r.workingDeflection = c.sRatio * c.h0;
        evaluateDisc(d);

        // Types 2 and 4 carry the load on flats, so the force law takes the outer diameter less
        // both outer flats; for 1 and 3 it is the full diameter.
        const bool flats = c.type == 2 || c.type == 4;
        const long double diameter = c.d1 - (flats ? 2 * r.outerBearingWidth : 0.0);
        const long double m = d.coefM;
        const long double t = c.t;
        const long double h = c.h0 / t;
        // Computed in long double because the slope comes from the difference of two nearly equal
        // forces, which would cost a double several digits.
        const auto force = [&](long double s) {
            const long double u = s / t;
            return 4.0L * 213000 / (1 - 0.09L) * t * t * t * t / (m * diameter * diameter) * u *
                   ((h - u) * (h - u / 2) + 1);
        };
        const long double s = r.workingDeflection;
        const long double step = 1e-4L * c.h0;
        // A central difference: its error shrinks with the square of the step, so a step of 1e-4 ·
        // h0 leaves room within the relative tolerance of 1e-6.
        const long double slope = (force(s + step) - force(s - step)) / (2 * step);
        EXPECT_NEAR(r.springRate, static_cast<double>(slope), 1e-6 * static_cast<double>(slope))
            << "type " << c.type << " D1 " << c.d1;
    }
}

TEST(Methods, OtherExecutionTypesKeepStressesAndStiffness) {
    SpringDesign d;
    tableSpring(d);
    // Type 5 has no stress formula here. The preset 11 and 22 must come back untouched rather than
    // be zeroed.
    d.paramBlock.executionType = 5;
    d.paramBlock.stressEdge1 = 11;
    d.paramBlock.springRate = 22;
    computeGostSpring(d);
    EXPECT_EQ(d.paramBlock.stressEdge1, 11.0F);
    EXPECT_EQ(d.paramBlock.springRate, 22.0);
}

TEST(Methods, GeometryTheWindowsNeverPassDoesNotCrash) {
    SpringDesign d;
    // A state with no inputs set goes through all three methods, the last with an empty box;
    // finishing is all that is checked.
    computeGostSpring(d);
    computeNatiSpring(d);
    computeNatiVerification(d, readNumber(""));
    tableSpring(d);
    // Equal diameters make the ratio 1, whose logarithm is 0, the divisor in the shape
    // coefficients.
    d.paramBlock.innerDiameter = 40;
    d.paramBlock.maxTravel = 1e-300;
    computeGostSpring(d);
    // 5 / 1e-300 is far beyond 32 bits, and converting it directly would be undefined; the count
    // has to stop at the largest value instead.
    EXPECT_EQ(d.paramBlock.seriesCount, std::numeric_limits<std::int32_t>::max());
}

} // namespace
} // namespace spr
