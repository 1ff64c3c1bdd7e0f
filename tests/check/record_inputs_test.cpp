// The check's inputs from a spring record: the package by the scheme, the record's empty counts and
// material figures.
#include "check/record_inputs.h"
#include "core/record_kinds.h"
#include "sample_springs.h"

#include <gtest/gtest.h>

namespace spr::check {
namespace {

TEST(RecordInputs, PackageByScheme) {
    struct Case {
        AssemblyScheme scheme;
        int seriesCount, parallelCount;
        int i, n;
    };
    const Case cases[] = {
        {AssemblyScheme::Series1, 3, 5, 3, 1},   {AssemblyScheme::Series2, 0, 0, 1, 1},
        {AssemblyScheme::Parallel, 3, 4, 1, 4},  {AssemblyScheme::Parallel, 2, 0, 1, 1},
        {AssemblyScheme::Series1, -1, 0, -1, 1}, // passed on, so that the check names it
    };
    for (const Case& c : cases) {
        spring_t r{};
        samples::setSampleDisc(r);
        r.assemblyScheme = recordValue(c.scheme);
        r.seriesCount = c.seriesCount;
        r.parallelCount = c.parallelCount;
        const CheckInputs in = checkInputsFromRecord(r);
        EXPECT_EQ(in.seriesCount, c.i) << c.seriesCount << " " << c.parallelCount;
        EXPECT_EQ(in.parallelCount, c.n) << c.seriesCount << " " << c.parallelCount;
    }
}

TEST(RecordInputs, ShapeWorkingPointsAndMaterial) {
    spring_t r{};
    samples::setSampleDisc(r);
    r.preloadDeflection = 0.18;
    r.workingDeflection = 0.45;
    const CheckInputs steel = checkInputsFromRecord(r);
    EXPECT_EQ(steel.De, 40);
    EXPECT_EQ(steel.Di, 20.4);
    EXPECT_EQ(steel.t, 2);
    EXPECT_EQ(steel.l0, 2.9);
    EXPECT_EQ(steel.E, 206000);
    EXPECT_EQ(steel.mu, 0.3);
    EXPECT_EQ(steel.Rm, kDefaultTensileStrength);
    EXPECT_DOUBLE_EQ(*steel.s1, 0.18);
    EXPECT_DOUBLE_EQ(*steel.s2, 0.45);
    r.elasticModulus = 213000;
    r.poissonRatio = 0.28;
    const CheckInputs own = checkInputsFromRecord(r, 1800);
    EXPECT_EQ(own.E, 213000);
    EXPECT_EQ(own.mu, 0.28);
    EXPECT_EQ(own.Rm, 1800);
    EXPECT_TRUE(runCheck(own).result);
}

TEST(RecordInputs, DeflectionsAsPartsOfTheTravel) {
    // A NATI spring: l0 = cos α·t + h0 leaves l0 − t below the travel; its s2 = h0 is the disc at flat.
    spring_t r{};
    samples::setSampleDisc(r);
    r.maxTravel = 0.95;
    r.preloadDeflection = 0.19;
    r.workingDeflection = 0.95;
    const CheckInputs in = checkInputsFromRecord(r);
    EXPECT_DOUBLE_EQ(*in.s2, 0.9);
    EXPECT_DOUBLE_EQ(*in.s1, 0.18);
    const CheckOutcome out = runCheck(in);
    ASSERT_TRUE(out.result) << out.error;
    EXPECT_DOUBLE_EQ(out.result->points[1].s, out.result->h0);
    // No working deflection at all: the check says which point is missing.
    r.workingDeflection = 0;
    const CheckOutcome none = runCheck(checkInputsFromRecord(r));
    EXPECT_FALSE(none.result);
    EXPECT_NE(none.error.find("s2"), std::string::npos);
}

} // namespace
} // namespace spr::check
