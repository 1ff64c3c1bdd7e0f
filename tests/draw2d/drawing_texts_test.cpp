// Texts of the drawing: tolerances by accuracy group, requirement lines, title block, specification.
#include "core/loaded_data.h"
#include "draw2d/drawing_texts.h"
#include "rules/scale_window_rules.h"
#include "sample_springs.h"

#include <gtest/gtest.h>

namespace spr {
namespace {

// Checks the texts written on a drawing against tables of cases: tolerances, requirement lines,
// scale, material, mass and specification columns. Each case struct holds the input and the exact
// text expected, padding included, and its name becomes the test's name, so it may use only
// letters, digits and underscores. The parameterized tests fill a fresh design for every case, and
// the plain tests beside them cover single rules and defaults.
struct ToleranceCase {
    const char* name;
    int group;
    double t;
    const char* grade;
    const char* js;
};

class Tolerances : public ::testing::TestWithParam<ToleranceCase> {};

// The bands include their upper end: in group 1 a thickness of 3 still has empty texts, 6 gives
// IT12 and 7 already IT13. Group 3 differs in having texts for thin discs too, as 0.8 gives IT13
// and js12.
TEST_P(Tolerances, GradeAndJsTextsFollowGroupAndThickness) {
    const ToleranceCase& c = GetParam();
    const ToleranceTexts texts = toleranceTexts(c.group, c.t);
    EXPECT_EQ(texts.grade, c.grade);
    EXPECT_EQ(texts.js, c.js);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Tolerances,
    ::testing::Values(
        ToleranceCase{"g1_t2_5", 1, 2.5, "", ""}, ToleranceCase{"g1_t3", 1, 3, "", ""},
        ToleranceCase{"g1_t3_5", 1, 3.5, "IT12", "js15"}, ToleranceCase{"g1_t6", 1, 6, "IT12", "js15"},
        ToleranceCase{"g1_t7", 1, 7, "IT13", "js16"}, ToleranceCase{"g2_t3", 2, 3, "", ""},
        ToleranceCase{"g2_t5", 2, 5, "IT13", "js16"}, ToleranceCase{"g2_t10", 2, 10, "IT14", "js16"},
        ToleranceCase{"g2_t12", 2, 12, "IT15", "js16"}, ToleranceCase{"g3_t0_8", 3, 0.8, "IT13", "js12"},
        ToleranceCase{"g3_t1_2", 3, 1.2, "IT14", "js13"}, ToleranceCase{"g3_t2", 3, 2, "IT15", "js14"},
        ToleranceCase{"g3_t2_5", 3, 2.5, "IT16", "js14"}, ToleranceCase{"g3_t4", 3, 4, "IT16", "js15"},
        ToleranceCase{"g3_t8", 3, 8, "IT17", "js16"}),
    [](const auto& row) { return std::string(row.param.name); });

// A plain TEST forms a suite of its own beside the parameterized Table/Tolerances, so it can share
// the name without needing a parameter.
TEST(Tolerances, DiameterTextByGroup) {
    EXPECT_EQ(diameterToleranceText(1), "h13");
    EXPECT_EQ(diameterToleranceText(2), "h14");
    EXPECT_EQ(diameterToleranceText(3), "h15");
}

struct LineCase {
    const char* name;
    const char* line;
    // nullopt means the line is left off the drawing, which is not the same as writing an empty
    // line.
    std::optional<std::string> written;
};

class RequirementLines : public ::testing::TestWithParam<LineCase> {};

// The first placeholder settles the whole line: if it is known, its every occurrence is replaced,
// as with the modulus standing twice, and if it is unknown or absent the line is dropped.
TEST_P(RequirementLines, PlaceholderIsReplacedOrLineDropped) {
    SpringDesign d;
    d.paramBlock.elasticModulus = 206000;
    // 1234.5 is exact in a float, so the printed 1234.50 carries no rounding. It fills eight
    // characters with one leading space, hence the two spaces after the sign in the stress case.
    d.paramBlock.stressEdge3 = 1234.5F;
    // A zero series count makes the number of springs come from parallelCount, so $n$ reads as 3,
    // padded to two characters.
    d.paramBlock.seriesCount = 0;
    d.paramBlock.parallelCount = 3;
    const LineCase& c = GetParam();
    EXPECT_EQ(fillRequirementLine(c.line, d), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Template, RequirementLines,
    ::testing::Values(LineCase{"modulus_twice", "E=$E$ MPa, E'=$E$", "E=206000.00 MPa, E'=206000.00"},
                      LineCase{"hardness", "1. 42 $HRC$ HRC", "1. 42 42...50 HRC"},
                      LineCase{"count_from_parallel", "n=$n$ pcs", "n= 3 pcs"},
                      LineCase{"stress", "s3 <= $G3$", "s3 <=  1234.50"},
                      LineCase{"removable", "3. Cover$?;$ with oil", "3. Cover with oil"},
                      // Only the first "$" decides: the second placeholder stays as it is.
                      LineCase{"first_decides", "$n$ and $E$", " 3 and $E$"},
                      LineCase{"no_placeholder", "plain text", std::nullopt},
                      LineCase{"unknown", "price $X$", std::nullopt},
                      LineCase{"dollar_at_end", "cost $", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// Numbers are padded to eight characters, so 2.10 gets four spaces, while 206000.00 is already
// nine long and is written whole. With both counts set, the series count wins over the parallel
// one.
TEST(RequirementLines, SmallModulusIsRightAligned) {
    SpringDesign d;
    d.paramBlock.elasticModulus = 2.1;
    d.paramBlock.seriesCount = 5;
    d.paramBlock.parallelCount = 9;
    EXPECT_EQ(fillRequirementLine("$E$", d), "    2.10");
    EXPECT_EQ(fillRequirementLine("$n$", d), " 5");
}

struct ScaleCase {
    const char* name;
    const char* item;
    double viewScale;
    const char* titleText;
};

class ScaleChoice : public ::testing::TestWithParam<ScaleCase> {};

// The text goes to numbers and back: 1:2.5 is stored as the ratio 0.4, yet the title block must
// show 1:2.5 again, without trailing zeros.
TEST_P(ScaleChoice, OkSetsRatioAndTitleBlockText) {
    const ScaleCase& c = GetParam();
    SpringDesign d;
    applyScaleChoice(d, c.item);
    EXPECT_DOUBLE_EQ(d.paramBlock.viewScale, c.viewScale);
    EXPECT_DOUBLE_EQ(d.scaleRatio, c.viewScale);
    EXPECT_EQ(titleBlockScaleText(d), c.titleText);
}

INSTANTIATE_TEST_SUITE_P(Items, ScaleChoice,
                         ::testing::Values(ScaleCase{"one_to_2_5", "1:2.5", 0.4, "1:2.5"},
                                           ScaleCase{"two_5_to_one", "2.5:1", 2.5, "2.5:1"},
                                           ScaleCase{"one_to_one", "1:1", 1, "1:1"},
                                           ScaleCase{"one_to_100", "1:100", 0.01, "1:100"},
                                           ScaleCase{"fifteen", "15:1", 15, "15:1"},
                                           ScaleCase{"five", "5:1", 5, "5:1"}),
                         [](const auto& row) { return std::string(row.param.name); });

// The title block must cope with a design whose scale was never chosen, without the build window
// having filled in 1:1 first.
TEST(ScaleChoice, UnsetScaleReadsOneToOne) {
    const SpringDesign d;
    EXPECT_EQ(titleBlockScaleText(d), "1:1");
}

TEST(ScaleChoice, CancelResetsAnEarlierChoice) {
    SpringDesign d;
    applyScaleChoice(d, "4:1");
    resetScale(d);
    EXPECT_EQ(d.paramBlock.viewScale, 1.0);
    EXPECT_EQ(d.scaleNumerator, 1.0);
    EXPECT_EQ(d.scaleDenominator, 1.0);
    // The item the list offers first is a separate matter from the reset scale: 5:1 is
    // preselected, but cancelling gives 1:1.
    EXPECT_EQ(kScaleItems[kDefaultScaleItem], "5:1");
}

// The standard's number is added for material index 0 only among the indexes tried. With 6 and 7
// the same grade name stands alone, so the index matters as well as the name.
TEST(TitleBlock, MaterialAndMass) {
    SpringDesign d;
    setRecordText(d.paramBlock.materialName, "60С2А");
    d.paramBlock.materialIndex = 0;
    EXPECT_EQ(materialDesignation(d, Dictionary{}), "Сталь 60С2А ГОСТ 14959-79");
    d.paramBlock.materialIndex = 6; // the same grade picked in the materials module
    EXPECT_EQ(materialDesignation(d, Dictionary{}), "Сталь 60С2А");
    d.paramBlock.materialIndex = 7;
    EXPECT_EQ(materialDesignation(d, Dictionary{}), "Сталь 60С2А");
    d.paramBlock.mass = 0.01234;
    // The mass has five decimals and is padded to nine characters, so the two leading spaces
    // belong to the text.
    EXPECT_EQ(titleBlockMassText(d), "  0.01234");
}

// The two names print the same sizes differently. The specification has no padding and a line
// break before the sizes, while the attribute name is one line with each size padded to five
// characters, so 2.00 gets a space in front.
TEST(Specification, ColumnsAndAttributeName) {
    SpringDesign d;
    spring_t& r = d.paramBlock;
    samples::setSampleDisc(r);
    EXPECT_EQ(specificationNameText(d), "Пружина тарельчатая 1-1-1-\r\n40.00x20.40x2.00x0.90 ");
    EXPECT_EQ(attributeTypeName(d), "Пружина тарельчатая40.00x20.40x 2.00x 0.90");
    // One digit before the point makes the padding visible on the outer diameter as well.
    r.outerDiameter = 8;
    EXPECT_TRUE(attributeTypeName(d).starts_with("Пружина тарельчатая 8.00x")) << attributeTypeName(d);
    r.seriesCount = 5;
    EXPECT_EQ(specificationQuantityText(d), "   5");
    // As in the requirement lines, a zero series count hands over to the parallel count.
    r.seriesCount = 0;
    r.parallelCount = 3;
    EXPECT_EQ(specificationQuantityText(d), "   3");
    // With an empty dictionary the built-in Russian word is used.
    EXPECT_EQ(specificationKindText(Dictionary{}), "Пакет");
}

} // namespace
} // namespace spr
