// The materials bridge: the request text, the rules that take or refuse an answer, and the calls
// through a module loaded for each call.
#include "../test_platform.h"
#include "core/cp1251.h"
#include "support/materials_bridge.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace spr {
namespace {

// Builds a new state on each call, so a test can change its copy and still compare with an
// untouched one.
SpringDesign steelState() {
    SpringDesign d;
    setRecordText(d.paramBlock.materialName, "60С2А");
    d.paramBlock.density = 7.85e-6;
    d.paramBlock.elasticModulus = 213000;
    d.paramBlock.poissonRatio = 0.3;
    d.paramBlock.designStress = 1570;
    return d;
}

TEST(MaterialRequest, FifteenFieldsInTenThreeFormWithTheirFlags) {
    SpringDesign d = steelState();
    // Index 2 is the third pair of value and flag, the one between modulus and Poisson's ratio.
    // Its value is sent although its flag stays 0.
    d.sMateril.values[2] = 1234.5;
    EXPECT_EQ(materialRequest(d),
              "60С2А#0.000#1#213000.000#1#1234.500#0#0.300#1#0.000#0#0.000#0#1570.000#1#");
}

TEST(MaterialRequest, AnEmptyOrBlankNameIsSentAsUnderscore) {
    for (const char* name : {"", "   "}) {
        SpringDesign d;
        setRecordText(d.paramBlock.materialName, name);
        // The first eight characters are the name, its separator and the first value, enough to
        // show that the underscore fills the name's place and does not move the fields after it.
        EXPECT_EQ(materialRequest(d).substr(0, 8), "_#0.000#") << '"' << name << '"';
    }
}

// One answer and what it must lead to. The members after `used` are compared only when the answer
// is taken, so refused rows fill them with an empty name and zeros.
struct AnswerCase {
    const char* name;
    bool chosen;
    std::string answer; // UTF-8; sent in code page 1251
    bool used;
    std::string materialName;
    double density, modulus, poisson, stress;
    std::int32_t flag7;
};

class MaterialAnswerTable : public testing::TestWithParam<AnswerCase> {};

TEST_P(MaterialAnswerTable, TakesOrRefusesTheAnswer) {
    const AnswerCase& c = GetParam();
    SpringDesign d = steelState();
    LoadedData data;
    // Left over on purpose: a refused answer must bring this 99 back to 0, which would not show if
    // it started at 0.
    d.sMateril.values[6] = 99; // an earlier answer
    const bool used = applyMaterialAnswer(d, c.chosen, utf8ToCp1251(c.answer));
    EXPECT_EQ(used, c.used);
    const SpringDesign before = steelState();
    const spring_t& r = d.paramBlock;
    if (c.used) {
        EXPECT_EQ(recordText(r.materialName), c.materialName);
        EXPECT_DOUBLE_EQ(r.density, c.density);
        EXPECT_DOUBLE_EQ(r.elasticModulus, c.modulus);
        EXPECT_DOUBLE_EQ(r.poissonRatio, c.poisson);
        EXPECT_DOUBLE_EQ(r.designStress, c.stress);
        // An accepted answer is written twice, into the parameter block used for the design and
        // into sMateril, which keeps the answer itself.
        EXPECT_EQ(d.sMateril.name, c.materialName);
        EXPECT_EQ(d.sMateril.flags[6], c.flag7);
    } else {
        EXPECT_EQ(recordText(r.materialName), "60С2А");
        // Compared exactly and not with a tolerance, since a refused answer must not write these
        // fields at all.
        EXPECT_EQ(r.density, before.paramBlock.density);
        EXPECT_EQ(r.elasticModulus, before.paramBlock.elasticModulus);
        EXPECT_EQ(r.poissonRatio, before.paramBlock.poissonRatio);
        EXPECT_EQ(r.designStress, before.paramBlock.designStress);
        EXPECT_EQ(d.sMateril.values[6], 0.0) << "a refused answer clears the last one";
        EXPECT_TRUE(d.sMateril.name.empty());
    }
}

// A complete answer of fifteen fields: the name, then seven pairs of value and flag. Density
// 0,00000785, modulus 206000, Poisson's ratio 0,3 and stress 1200 stand in pairs 1, 2, 4 and 7.
const std::string kGood = "51CrV4#0,00000785#1#206000#1#0#0#0,3#1#0#0#0#0#1200#1#";

// An underscore holds its place and reads as empty or 0, whereas an empty piece between two
// separators vanishes and shifts nothing. Missing fields at the end become zeros. Length matters
// too: "ABCDEFGHIJKLMN#" has 15 characters and is refused, while the short record with 24 is
// taken. 1e999 is beyond a double, and that one field refuses the whole answer. The long name is
// cut after "Сталь нержавеющая ау", 20 characters and not 20 UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Answers, MaterialAnswerTable,
    testing::Values(
        AnswerCase{"whole_and_comma_numbers", true, kGood, true, "51CrV4", 7.85e-6, 206000, 0.3, 1200, 1},
        AnswerCase{"point_and_exponent", true, "CuBe2#8.8E-6#1#135000#1#0#0#0.3#1#0#0#0#0#1270.5#1#", true,
                   "CuBe2", 8.8e-6, 135000, 0.3, 1270.5, 1},
        AnswerCase{"cyrillic_name", true, "70С2ХА#0,00000785#1#220000#1#0#0#0,3#1#0#0#0#0#1570#1#", true,
                   "70С2ХА", 7.85e-6, 220000, 0.3, 1570, 1},
        AnswerCase{"blanks_around", true, "   " + kGood + "  ", true, "51CrV4", 7.85e-6, 206000, 0.3, 1200,
                   1},
        AnswerCase{"underscore_fields_are_empty", true, "_#_#1#206000#1#0#0#_#0#0#0#0#0#1200#_#", true, "", 0,
                   206000, 0, 1200, 0},
        AnswerCase{"empty_pieces_dropped", true, "51CrV4##0,00000785#1##206000#1#0#0#0,3#1#0#0#0#0#1200#1#",
                   true, "51CrV4", 7.85e-6, 206000, 0.3, 1200, 1},
        AnswerCase{"fields_beyond_fifteen_ignored", true, kGood + "77#88#", true, "51CrV4", 7.85e-6, 206000,
                   0.3, 1200, 1},
        AnswerCase{"short_record_fills_zeros", true, "X5CrNi18-10#0,0000079#1#", true, "X5CrNi18-10", 7.9e-6,
                   0, 0, 0, 0},
        AnswerCase{"name_cut_to_twenty_characters", true,
                   "Сталь нержавеющая аустенитная#1#1#2#1#0#0#0,3#1#0#0#0#0#3#1#", true,
                   "Сталь нержавеющая ау", 1, 2, 0.3, 3, 1},
        AnswerCase{"not_chosen", false, kGood, false, "", 0, 0, 0, 0, 0},
        AnswerCase{"fifteen_characters", true, "ABCDEFGHIJKLMN#", false, "", 0, 0, 0, 0, 0},
        AnswerCase{"blank_only", true, "                    ", false, "", 0, 0, 0, 0, 0},
        AnswerCase{"value_beyond_double", true, "51CrV4#1e999#1#206000#1#0#0#0,3#1#0#0#0#0#1200#1#", false,
                   "", 0, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<AnswerCase>& row) { return std::string(row.param.name); });

// Calls through the small test modules, each in a directory of its own.
class MaterialsModuleCall : public testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs running at the same time out of each other's log.
        // The module only appends, so a file left from before has to go first.
        log_ = (std::filesystem::temp_directory_path() /
                ("spr_smaterial_" + std::to_string(test::processId()) + ".log"))
                   .string();
        std::filesystem::remove(log_);
        test::setEnv("SPR_TEST_SMATERIAL_LOG", log_.c_str());
        // By default the module reports a choice and answers kGood. It reads the environment
        // during each call, so a test may change these after SetUp and before its pick.
        test::setEnv("SPR_TEST_SMATERIAL_CHOSEN", "1");
        test::setEnv("SPR_TEST_SMATERIAL_ANSWER", utf8ToCp1251(kGood).c_str());
    }
    void TearDown() override {
        std::filesystem::remove(log_);
        test::unsetEnv("SPR_TEST_SMATERIAL_LOG");
        test::unsetEnv("SPR_TEST_SMATERIAL_ANSWER");
        test::unsetEnv("SPR_TEST_SMATERIAL_CHOSEN");
    }
    static std::string dir(const char* kind) { return std::string(SPR_TEST_MODULES_DIR) + "/" + kind + "/"; }
    // Gives an empty string when the file does not exist, which is how a test sees that no call
    // reached the module. The request is logged in the bytes it was sent in, hence the conversion
    // from code page 1251.
    std::string logged() const {
        std::ifstream in(log_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return cp1251ToUtf8(s.str());
    }
    // Asks the system whether the module is still in the process, to show that a call unloads what
    // it loaded.
    static bool stillLoaded(const LoadedData& data) { return test::libraryLoaded(materialsModulePath(data)); }
    std::string log_;
};

TEST_F(MaterialsModuleCall, APickIsOneRoundTripThroughTheModule) {
    SpringDesign d = steelState();
    LoadedData data;
    data.libraryDir = dir("answering");
    pickMaterial(d, data, 4242);
    // One line in the log means one call. 4242 is the window handle passed through unchanged, and
    // the 0 after it is the reserved argument.
    EXPECT_EQ(logged(),
              "pick 4242 0 60С2А#0.000#1#213000.000#1#0.000#0#0.300#1#0.000#0#0.000#0#1570.000#1#\n");
    // The answer points into memory owned by the module, which is unloaded by the time
    // pickMaterial returns, so these values are right only if the bridge took them over before
    // unloading.
    EXPECT_EQ(recordText(d.paramBlock.materialName), "51CrV4");
    EXPECT_DOUBLE_EQ(d.paramBlock.elasticModulus, 206000);
    EXPECT_DOUBLE_EQ(d.paramBlock.designStress, 1200);
    EXPECT_FALSE(stillLoaded(data));

    // The next request carries value 3 of this answer.
    d.sMateril.values[2] = 12;
    pickMaterial(d, data, 1);
    // The log now holds both requests. The first one had 0.000 in this place, so 12.000 can only
    // come from the second.
    EXPECT_NE(logged().find("#12.000#0#"), std::string::npos) << logged();
}

TEST_F(MaterialsModuleCall, PickerCancelledLeavesTheStateAsItWas) {
    // The answer text is still kGood, so only the flag tells the bridge to leave the design alone.
    test::setEnv("SPR_TEST_SMATERIAL_CHOSEN", "0");
    SpringDesign d = steelState();
    LoadedData data;
    data.libraryDir = dir("answering");
    pickMaterial(d, data, 1);
    EXPECT_EQ(recordText(d.paramBlock.materialName), "60С2А");
    EXPECT_DOUBLE_EQ(d.paramBlock.elasticModulus, 213000);
}

TEST_F(MaterialsModuleCall, AMissingModuleOrExportDoesNothing) {
    // The module in "bare" loads but lacks EXP_sMaterial; "none" covers the case where there is no
    // module to load.
    for (const std::string& where : {dir("bare"), dir("none")}) {
        SpringDesign d = steelState();
        LoadedData data;
        data.libraryDir = where;
        d.sMateril.values[6] = 5;
        pickMaterial(d, data, 1);
        showAboutBox(data, 1);
        EXPECT_EQ(recordText(d.paramBlock.materialName), "60С2А") << where;
        // Unlike a refused answer, which clears the last one, a call that never took place must
        // leave it: the bridge may reset sMateril only once it has an answer to judge.
        EXPECT_EQ(d.sMateril.values[6], 5) << "not even the last answer is touched: " << where;
        // A module that loads but lacks the export must be released as well, not only one that was
        // called.
        EXPECT_FALSE(stillLoaded(data)) << where;
    }
    EXPECT_EQ(logged(), "");
}

TEST_F(MaterialsModuleCall, AboutBoxNamesTheModuleFile) {
    SpringDesign d;
    LoadedData data;
    data.libraryDir = dir("answering");
    showAboutBox(data, 77);
    // The module is told its bare file name, without the directory it was loaded from.
    EXPECT_EQ(logged(), "about 77 0 Spr_Tlv.dll\n");
    EXPECT_FALSE(stillLoaded(data));
}

} // namespace
} // namespace spr
