// The own-variant dialog's engine side: the energy and force boxes, "OK" of a design run and of a
// verification run with every check, and the "NATI" row it appends.
#include "core/cp1251.h"
#include "core/number_text.h"
#include "rules/own_variant_rules.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

namespace spr {
namespace {

using Message = OwnVariantOutcome::Message;

// The state a design window leaves for D1 ≥ 40, D2 ≤ 20 of 60С2А, with one GOST row listed.
SpringDesign designState() {
    SpringDesign d;
    spring_t& r = d.paramBlock;
    r.calcKind = 1;
    r.executionType = 1;
    r.elasticModulus = 213000;
    r.poissonRatio = 0.3;
    r.density = 7.85e-6;
    // A design run takes its diameters from these limits; the record's own diameters are left at
    // zero here, and the appended row still shows 40.00 and 20.00.
    d.outerDiameterLimit = 40;
    d.innerDiameterLimit = 20;
    return d;
}

// The worked example of the NATI design: W 3, q 0.5, U 14 N·m.
OwnDesignInputs designInputs() {
    OwnDesignInputs in;
    in.workingTravelText = "3";
    in.materialIndex = 0;
    in.schemeIndex = 0;
    // Page 0 is the energy page, where energyText is the given value; page 1 takes the force
    // instead.
    in.page = 0;
    in.energyText = "14";
    // This agrees with the energy and travel above: 2000 · 14 / 3 = 9333.33. The box has to hold a
    // force even on the energy page, since an empty one stops the run.
    in.forceText = "9333.33";
    in.ratioText = "0.50";
    return in;
}

// A verification run reads the ring from the record, not from the limits inherited from
// designState. That is why the verification cases below spoil paramBlock.innerDiameter while the
// design cases spoil innerDiameterLimit.
SpringDesign verifyState() {
    SpringDesign d = designState();
    d.paramBlock.calcKind = 2;
    d.paramBlock.outerDiameter = 40;
    d.paramBlock.innerDiameter = 20;
    d.paramBlock.maxTravel = 0.9;
    return d;
}

OwnVerifyInputs verifyInputs() {
    OwnVerifyInputs in;
    // These values pass every check of the verification: the cone is atan(0.9 / 10), about 5.1
    // degrees, and the travel of 2.7 over 0.9 per spring needs three springs.
    in.thicknessText = "2";
    in.workingTravelText = "2.7";
    in.ratioText = "0.73";
    in.schemeIndex = 1;
    in.maxTravelText = "0.9";
    return in;
}

// A row that is already current lets the tests tell the two outcomes apart: an appended variant
// moves current from 0 to 1, while a refused one must leave both the size and the selection as
// they were.
ResultsTable oneGostRow() {
    ResultsTable t;
    t.rows.appendGost({"12", "6210", "40", "20,4", "2", "0,9", "2,9"});
    t.current = 0;
    return t;
}

TEST(OwnVariantLists, RatiosFromTwentyToEightyHundredthsWithTheDefaultAt073) {
    const auto items = ownVariantRatioItems();
    // Both ends are included, so 0.20 to 0.80 in steps of 0.01 makes 60 + 1 items. Item n is 0.20
    // + n / 100, which puts the default 0.73 at index 53.
    ASSERT_EQ(items.size(), 61U);
    EXPECT_EQ(items.front(), "0.20");
    EXPECT_EQ(items[1], "0.21");
    EXPECT_EQ(items[kOwnVariantRatioDefault], "0.73");
    EXPECT_EQ(items.back(), "0.80");
}

TEST(OwnVariantLists, DesignStressOfTheBuiltInMaterials) {
    const std::pair<int, double> table[] = {{0, 1570}, {1, 1570}, {2, 1960}, {3, 1920}, {4, 2110}, {5, 1960}};
    for (const auto& [index, stress] : table) {
        EXPECT_EQ(builtInDesignStress(index), stress) << index;
    }
    // Outside 0 to 5 the lookup returns no value rather than a zero stress, so a caller can keep
    // the stress the record already has.
    EXPECT_FALSE(builtInDesignStress(6));
    EXPECT_FALSE(builtInDesignStress(7));
    EXPECT_FALSE(builtInDesignStress(-1));
}

TEST(OwnVariantBoxes, EnergyAndForceConvertThroughTheWorkingTravel) {
    SpringDesign d;
    // Force is 2000 · U / W, here 2000 · 0.1 / 1 = 200. The call also stores the energy, travel
    // and force in the record, not just the text it returns.
    EXPECT_EQ(forceTextFromEnergy(d, "0.1", "1"), "200.00");
    EXPECT_DOUBLE_EQ(d.paramBlock.ownMaxForce, 200);
    EXPECT_DOUBLE_EQ(d.paramBlock.potentialEnergy, 0.1);
    EXPECT_DOUBLE_EQ(d.paramBlock.workingTravel, 1);

    // The reverse conversion is F · W / 2000, here 300 · 2 / 2000 = 0.3. The two functions must
    // stay exact inverses, or the boxes would drift apart as the user edits one after the other.
    EXPECT_EQ(energyTextFromForce(d, "300", "2"), "0.30");
    EXPECT_DOUBLE_EQ(d.paramBlock.potentialEnergy, 0.3);
    EXPECT_DOUBLE_EQ(d.paramBlock.ownMaxForce, 300);
}

TEST(OwnVariantBoxes, WithoutWorkingTravelTheOtherBoxKeepsItsText) {
    SpringDesign d;
    d.paramBlock.ownMaxForce = 123;
    // An empty travel and a typed 0 are treated alike: no text is returned, so the caller has
    // nothing to put in the other box. For the force this also avoids dividing by zero, and the
    // earlier 123 stays in the record.
    EXPECT_FALSE(forceTextFromEnergy(d, "0.1", ""));
    EXPECT_EQ(d.paramBlock.ownMaxForce, 123); // no infinite force
    EXPECT_FALSE(energyTextFromForce(d, "300", "0"));
}

TEST(OwnDesign, TheWorkedExampleIsAppendedAsTheCurrentNatiRow) {
    SpringDesign d = designState();
    LoadedData data;
    ResultsTable table = oneGostRow();
    const OwnVariantOutcome out = designOwnVariant(d, data.dictionary, table, designInputs());

    // The outcome's text is printed on failure, so a refused run shows which message stopped it.
    // The assertion also guards the read of row 1 below.
    ASSERT_TRUE(out.appended) << out.text;
    EXPECT_EQ(out.kind, Message::None);
    ASSERT_EQ(table.rows.size(), 2U);
    EXPECT_EQ(table.current, 1U);
    const ResultsRow row = table.rows[1];
    EXPECT_EQ(row.numer, "");
    EXPECT_EQ(row.F3, "9333.33");
    EXPECT_EQ(row.D1, "40.00");
    EXPECT_EQ(row.D2, "20.00");
    EXPECT_EQ(row.t, "3.00");
    EXPECT_EQ(row.S3, "0.63");
    // The cells are rounded separately from unrounded values, so 3.00 and 0.63 above need not add
    // up to the 3.62 shown here.
    EXPECT_EQ(row.lo, "3.62");
    EXPECT_EQ(row.Da_No, "NATI");

    const spring_t& r = d.paramBlock;
    EXPECT_EQ(r.selectedRowNumber, kOwnVariantRowNumber);
    EXPECT_EQ(r.designStress, 1570);
    // The working travel of 3 divided by about 0.63 per spring is roughly 4.8, which takes five
    // whole springs.
    EXPECT_EQ(r.seriesCount, 5);
    EXPECT_DOUBLE_EQ(r.potentialEnergy, 14);
    EXPECT_DOUBLE_EQ(r.workingTravel, 3);
    EXPECT_DOUBLE_EQ(d.ownVariantRatio, 0.5);
    EXPECT_NEAR(r.stressEdge1, -2404.2, 0.5);
}

TEST(OwnDesign, OnTheForcePageTheEnergyComesFromTheForce) {
    SpringDesign d = designState();
    LoadedData data;
    ResultsTable table;
    OwnDesignInputs in = designInputs();
    in.page = 1;
    in.energyText = "999"; // not read on the force page
    // The extra digits are needed for the tolerance below. With 9333.33 the energy would be
    // 9333.33 · 3 / 2000 = 13.999995, which misses 14 by 5e-6, more than the 1e-6 allowed.
    in.forceText = "9333.3333333";
    in.materialIndex = 4;
    in.schemeIndex = 1;
    ASSERT_TRUE(designOwnVariant(d, data.dictionary, table, in).appended);
    EXPECT_NEAR(d.paramBlock.potentialEnergy, 14, 1e-6);
    EXPECT_EQ(d.paramBlock.designStress, 2110);
    EXPECT_EQ(d.paramBlock.materialIndex, 4);
    EXPECT_EQ(d.paramBlock.assemblyScheme, 1);
    EXPECT_EQ(table.rows[0].F3, "9333.33");
}

TEST(OwnDesign, AMaterialOfTheMaterialsModuleKeepsItsDesignStress) {
    SpringDesign d = designState();
    LoadedData data;
    // Index 7 has no built-in stress, so the run must calculate with this value and leave it in
    // place. An index from 0 to 5 would overwrite it, as material 4 does with 2110 in the test
    // above.
    d.paramBlock.designStress = 1400;
    ResultsTable table;
    OwnDesignInputs in = designInputs();
    in.materialIndex = 7;
    designOwnVariant(d, data.dictionary, table, in);
    EXPECT_EQ(d.paramBlock.designStress, 1400);
}

// Each case spoils a valid starting state through change, so the expected message belongs to that
// one fault. The member is a plain function pointer, which means the lambdas in the table cannot
// capture anything. Message::None with an empty text stands for a run that stops without telling
// the user.
struct DesignCase {
    const char* name;
    void (*change)(SpringDesign&, OwnDesignInputs&);
    Message kind;
    const char* text;
};

const DesignCase kDesignCases[] = {
    {"NoEnergy", [](SpringDesign&, OwnDesignInputs& in) { in.energyText = "0"; }, Message::None, ""},
    {"NoForce", [](SpringDesign&, OwnDesignInputs& in) { in.forceText = ""; }, Message::None, ""},
    // On the energy page the energy is given, so the missing travel is named.
    {"NoWorkingTravelEnergyPage", [](SpringDesign&, OwnDesignInputs& in) { in.workingTravelText = ""; },
     Message::Stop, "Не введен рабочий ход пружины."},
    // On the force page the energy F·W/2000 is 0 without a travel: nothing is said.
    {"NoWorkingTravelForcePage",
     [](SpringDesign&, OwnDesignInputs& in) {
         // The force box still holds 9333.33, but 9333.33 · 0 / 2000 is 0, so this ends like the
         // NoEnergy case instead of reaching the message about the missing travel.
         in.workingTravelText = "0";
         in.page = 1;
     },
     Message::None, ""},
    {"NoDesignStress",
     [](SpringDesign& d, OwnDesignInputs& in) {
         // Both changes are needed: material 0 would put 1570 back into the record, while index 7
         // leaves the zero set on the next line.
         in.materialIndex = 7;
         d.paramBlock.designStress = 0;
     },
     Message::None, ""},
    {"NoInnerDiameter", [](SpringDesign& d, OwnDesignInputs&) { d.innerDiameterLimit = 0; }, Message::None,
     ""},
    {"InnerNotBelowOuter", [](SpringDesign& d, OwnDesignInputs&) { d.innerDiameterLimit = 40; },
     Message::Warning,
     "Невозможно произвести расчет\r\n    с заданными параметрами.\r\nИзмените исходные данные."},
    {"RatioZero", [](SpringDesign&, OwnDesignInputs& in) { in.ratioText = "0"; }, Message::Warning,
     "Невозможно произвести расчет\r\n    с заданными параметрами.\r\nИзмените исходные данные."},
    // δn between 9 and 20 with a load parameter below 1 turns the height ratio negative, and with
    // it the travel.
    {"NegativeTravel",
     [](SpringDesign& d, OwnDesignInputs& in) {
         // The diameters now stand at 40 / 3.3, a ratio of about 12.1, which falls inside the
         // range of 9 to 20 named above.
         d.innerDiameterLimit = 3.3;
         in.energyText = "50";
     },
     Message::Warning,
     "Невозможно определить количество пружин.\r\nХод пружины меньше 0,01 мм.\r\nИзмените исходные данные."},
    // Ten times the size at the same load parameter: a thickness of 30.
    {"TooThick",
     [](SpringDesign& d, OwnDesignInputs& in) {
         // With the travel still 3, a hundredfold energy gives a hundredfold force, which matches
         // the hundredfold square of the diameter. The load parameter is therefore unchanged, and
         // the thickness of 3 scales to 30.
         d.outerDiameterLimit = 400;
         d.innerDiameterLimit = 200;
         in.energyText = "1400";
     },
     Message::Warning,
     "Толщина диска пружины превышает допустимые значения.\r\nИзмените прикладываемую нагрузку или"},
    // A narrow ring: the same cone height over a short span.
    {"ConeTooSteep", [](SpringDesign& d, OwnDesignInputs&) { d.innerDiameterLimit = 36; }, Message::Warning,
     "Угол конусности не входит в интервал 2...6 градусов.\r\nИзмените отношение предварительной "
     "деформации"},
};

TEST(OwnDesign, ChecksStopBeforeAnythingIsAppended) {
    for (const DesignCase& c : kDesignCases) {
        SCOPED_TRACE(c.name);
        SpringDesign d = designState();
        LoadedData data;
        OwnDesignInputs in = designInputs();
        // The change runs after the state and inputs are built and before the run, so it overrides
        // the valid defaults. Everything is created anew in each pass, and no case sees what an
        // earlier one left behind.
        c.change(d, in);
        ResultsTable table = oneGostRow();
        const OwnVariantOutcome out = designOwnVariant(d, data.dictionary, table, in);
        EXPECT_FALSE(out.appended);
        EXPECT_EQ(out.kind, c.kind);
        EXPECT_EQ(out.text, c.text);
        EXPECT_EQ(table.rows.size(), 1U);
        EXPECT_EQ(table.current, 0U);
        // The record's row number is set even when the run is refused, so it cannot be used to
        // tell whether a row was appended; out.appended says that.
        EXPECT_EQ(d.paramBlock.selectedRowNumber, kOwnVariantRowNumber);
    }
}

TEST(OwnDesign, MessagesGoThroughTheDictionary) {
    SpringDesign d = designState();
    LoadedData data;
    // The dictionary is loaded from CP1251 bytes, hence the conversion of this UTF-8 literal. The
    // key has to equal the whole Russian message, because the message itself is what gets looked
    // up.
    data.dictionary.loadFromBytes(
        utf8ToCp1251("\"Не введен рабочий ход пружины.\"=\"No working travel.\"\r"));
    OwnDesignInputs in = designInputs();
    in.workingTravelText = "";
    ResultsTable table;
    EXPECT_EQ(designOwnVariant(d, data.dictionary, table, in).text, "No working travel.");
}

TEST(OwnVerify, ASpringOfGivenThicknessIsAppendedWithItsForce) {
    SpringDesign d = verifyState();
    LoadedData data;
    ResultsTable table = oneGostRow();
    const OwnVariantOutcome out = verifyOwnVariant(d, data.dictionary, table, verifyInputs());
    ASSERT_TRUE(out.appended) << out.text;
    ASSERT_EQ(table.rows.size(), 2U);
    EXPECT_EQ(table.current, 1U);
    const ResultsRow row = table.rows[1];
    const spring_t& r = d.paramBlock;
    // Here the force is a result, not an input, so the cell is compared with the record's own
    // value formatted to two decimals. The check for a positive force below keeps a pair of
    // matching zeros from passing.
    EXPECT_EQ(row.F3, formatFixed(r.ownMaxForce, 0, 2));
    EXPECT_GT(r.ownMaxForce, 0);
    EXPECT_EQ(row.D1, "40.00");
    EXPECT_EQ(row.D2, "20.00");
    EXPECT_EQ(row.t, "2.00");
    EXPECT_EQ(row.S3, "0.90");
    EXPECT_EQ(row.lo, formatFixed(r.freeHeight, 0, 2));
    EXPECT_EQ(row.Da_No, "NATI");
    EXPECT_EQ(r.selectedRowNumber, kOwnVariantRowNumber);
    EXPECT_EQ(r.assemblyScheme, 1);
    EXPECT_EQ(r.designStress, 1570);
    EXPECT_DOUBLE_EQ(r.workingTravel, 2.7);
    EXPECT_DOUBLE_EQ(d.ownVariantRatio, 0.73);
    EXPECT_EQ(r.seriesCount, 3);
}

TEST(OwnVerify, AHeightRatioOfNineIsAppendedFiftyOneIsNot) {
    SpringDesign d = verifyState();
    LoadedData data;
    d.paramBlock.outerDiameter = 200;
    d.paramBlock.innerDiameter = 100;
    OwnVerifyInputs in = verifyInputs();
    in.thicknessText = "0.5";
    in.maxTravelText = "4.5";
    in.workingTravelText = "9";
    ResultsTable table;
    EXPECT_TRUE(verifyOwnVariant(d, data.dictionary, table, in).appended);
    // The height ratio is the spring's travel over its thickness, 4.5 / 0.5 = 9. The cone stays at
    // atan(4.5 / 50), about 5.1 degrees, so the angle check does not interfere.
    EXPECT_DOUBLE_EQ(d.heightRatio, 9);

    d.paramBlock.outerDiameter = 300;
    in.thicknessText = "0.1";
    in.maxTravelText = "5.1";
    // Now the ratio is 5.1 / 0.1 = 51, and the wider ring keeps the cone near 2.9 degrees. The
    // refusal thus comes from the height ratio, and it is silent, unlike those in the table below.
    const OwnVariantOutcome out = verifyOwnVariant(d, data.dictionary, table, in);
    EXPECT_FALSE(out.appended);
    EXPECT_EQ(out.kind, Message::None);
    EXPECT_NEAR(d.heightRatio, 51, 1e-9);
    // The one row left is from the first run; the refused run must not add to it or remove it.
    EXPECT_EQ(table.rows.size(), 1U);
}

struct VerifyCase {
    const char* name;
    void (*change)(SpringDesign&, OwnVerifyInputs&);
    Message kind;
    const char* text;
};

// Only the missing thickness is reported as WarningDialog; the other refusals here use Warning.
// Kind and text are both compared, so changing how a message is presented breaks a case just as
// rewording it does.
const VerifyCase kVerifyCases[] = {
    {"NoThickness", [](SpringDesign&, OwnVerifyInputs& in) { in.thicknessText = "0"; },
     Message::WarningDialog, "Не задана толщина диска пружины."},
    {"Thickness25", [](SpringDesign&, OwnVerifyInputs& in) { in.thicknessText = "25"; }, Message::Warning,
     "Толщина диска пружины превышает допустимые значения.\r\nИзмените прикладываемую нагрузку или"},
    {"NoWorkingTravel", [](SpringDesign&, OwnVerifyInputs& in) { in.workingTravelText = ""; },
     Message::Warning, "Не введено значение\r\nмаксимального хода пружины."},
    {"InnerNotBelowOuter", [](SpringDesign& d, OwnVerifyInputs&) { d.paramBlock.innerDiameter = 40; },
     Message::Warning,
     "Невозможно произвести расчет\r\n    с заданными параметрами.\r\nИзмените исходные данные."},
    {"RatioZero", [](SpringDesign&, OwnVerifyInputs& in) { in.ratioText = ""; }, Message::Warning,
     "Невозможно произвести расчет\r\n    с заданными параметрами.\r\nИзмените исходные данные."},
    // The verification wants more than 0.01 mm of travel.
    {"TravelOfOneHundredth", [](SpringDesign&, OwnVerifyInputs& in) { in.maxTravelText = "0.01"; },
     Message::Warning,
     "Невозможно определить количество пружин.\r\nХод пружины меньше 0,01 мм.\r\nИзмените исходные данные."},
    // tan 6.5° · 10 mm: a cone of 6.5 degrees.
    {"Cone65Degrees", [](SpringDesign&, OwnVerifyInputs& in) { in.maxTravelText = "1.1394"; },
     Message::Warning,
     "Угол конусности не входит в интервал 2...6 градусов.\r\nИзмените отношение предварительной "
     "деформации\r\nк максимальной деформации"},
};

TEST(OwnVerify, ChecksStopBeforeAnythingIsAppended) {
    for (const VerifyCase& c : kVerifyCases) {
        SCOPED_TRACE(c.name);
        SpringDesign d = verifyState();
        LoadedData data;
        OwnVerifyInputs in = verifyInputs();
        c.change(d, in);
        ResultsTable table = oneGostRow();
        const OwnVariantOutcome out = verifyOwnVariant(d, data.dictionary, table, in);
        EXPECT_FALSE(out.appended);
        EXPECT_EQ(out.kind, c.kind);
        EXPECT_EQ(out.text, c.text);
        EXPECT_EQ(table.rows.size(), 1U);
        EXPECT_EQ(table.current, 0U);
    }
}

TEST(OwnVerify, TheConeMayNotExceedSixDegrees) {
    SpringDesign d = verifyState();
    LoadedData data;
    OwnVerifyInputs in = verifyInputs();
    // Half the ring's width is (40 − 20) / 2 = 10 mm, so the tangent times 10 gives the travel for
    // a wanted angle, about 1.139 mm for 6.5 degrees. Six decimals keep the rounding far below the
    // tolerance used next.
    in.maxTravelText = formatFixed(std::tan(6.5 * std::numbers::pi / 180) * 10, 0, 6);
    ResultsTable table;
    EXPECT_FALSE(verifyOwnVariant(d, data.dictionary, table, in).appended);
    // The angle is stored in radians, and it is stored even though the run was refused.
    EXPECT_NEAR(d.coneAngle * 180 / std::numbers::pi, 6.5, 1e-4);
    in.maxTravelText = formatFixed(std::tan(5.99 * std::numbers::pi / 180) * 10, 0, 6);
    EXPECT_TRUE(verifyOwnVariant(d, data.dictionary, table, in).appended);
}

TEST(OwnVariantRow, AValueThatIsNoNumberOrDoesNotFitAFieldAppendsNothing) {
    SpringDesign d = designState();
    spring_t& r = d.paramBlock;
    r.ownMaxForce = 1234.567;
    r.outerDiameter = 40;
    r.innerDiameter = 20;
    r.thickness = 3;
    r.maxTravel = 0.6;
    r.freeHeight = 3.6;
    ResultsTable table;
    // The row is built from the record alone, so the fields set above are all it needs. In an
    // empty table the new row gets index 0 and becomes current.
    ASSERT_TRUE(appendOwnVariantRow(d, table));
    EXPECT_EQ(table.rows[0].F3, "1234.57");

    r.ownMaxForce = 1e30; // 34 characters with two decimals
    EXPECT_FALSE(appendOwnVariantRow(d, table));
    r.ownMaxForce = std::nan("");
    EXPECT_FALSE(appendOwnVariantRow(d, table));
    // The force is made valid again first; otherwise the NaN would cause the refusal and the
    // infinite height would go untested.
    r.ownMaxForce = 100;
    r.freeHeight = INFINITY;
    EXPECT_FALSE(appendOwnVariantRow(d, table));
    // After three refusals only the first row remains and it is still current, so a value that
    // cannot be written leaves no partly filled row behind.
    EXPECT_EQ(table.rows.size(), 1U);
    EXPECT_EQ(table.current, 0U);
}

} // namespace
} // namespace spr
