// The calculation windows' rules without the windows: the checks of "OK" in their order, the state
// a refused "OK" leaves, the opening fill, the material and scheme choices and the number filters.
#include "calc/reference_workbooks.h"
#include "calc/results_table.h"
#include "core/cp1251.h"
#include "core/number_text.h"
#include "rules/calc_window_rules.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace spr {
namespace {

// Inputs that pass the checks of both windows: 40 / 20 is a ratio of 2, the preload 1500 lies
// below the working force 2500, and both travels are given. Each case changes only what it is
// about, so a refusal can be traced to that change.
CalcInputs designInputs() {
    CalcInputs in;
    in.materialIndex = 0;
    in.materialText = "60С2А";
    in.outerText = "40";
    in.innerText = "20";
    in.schemeIndex = 0;
    in.schemeText = "последовательная 1";
    in.preloadForceText = "1500";
    in.workingForceText = "2500";
    in.preliminaryRatioText = "0.20";
    in.workingRatio1Text = "0.50";
    in.workingRatio2Text = "0.80";
    in.workingTravelText = "3";
    in.maxTravelText = "1.1";
    return in;
}

// One row of the check table. An empty message with opens false is a silent refusal, which only
// moves the focus. The icon is compared only when there is a message, and the focus only when "OK"
// is refused.
struct CheckCase {
    const char* name;
    CalcWindow window;
    std::function<void(CalcInputs&)> change;
    bool opens;
    std::string message; // lines joined by CR LF
    MessageIcon icon;
    CalcFocus focus;
};

// Holds no state of its own; it exists because TEST_P needs a fixture class that carries the
// parameter type.
class CalcChecks : public testing::TestWithParam<CheckCase> {};

// Every check in the windows' order; a refused "OK" keeps the state as it was, apart from the
// window's own bookkeeping.
TEST_P(CalcChecks, OkOpensTheResultsOrRefusesSayingWhy) {
    const CheckCase& c = GetParam();
    CalcInputs in = designInputs();
    c.change(in);
    SpringDesign d;
    LoadedData data;
    setDesignDefaults(d);
    // The record tells the two windows apart by calcKind: 1 is the design calculation and 2 the
    // verification.
    d.paramBlock.calcKind = c.window == CalcWindow::Design ? 1 : 2;
    // An accepted verification sets the height and thickness to zero, so values other than zero
    // here let the comparison below catch a refusal that had already begun to clear the record.
    d.paramBlock.freeHeight = 2.2; // an accepted spring's
    d.paramBlock.thickness = 1.5;
    d.paramBlock.maxTravel = 0.9;
    // Taken after the set-up and just before the call, so any difference found later was made by
    // the call itself.
    const auto before = recordBytes(d.paramBlock);
    // The dictionary is empty, so the expected messages are the untranslated Russian texts.
    const CalcStart out = c.window == CalcWindow::Design ? startDesignCalculation(d, data.dictionary, in)
                                                         : startVerification(d, data.dictionary, in);
    EXPECT_EQ(out.openResults, c.opens);
    EXPECT_EQ(out.message, c.message);
    if (!c.message.empty()) {
        EXPECT_EQ(out.icon, c.icon);
    }
    if (!c.opens) {
        EXPECT_EQ(out.focus, c.focus);
        EXPECT_EQ(recordBytes(d.paramBlock), before) << "a refused OK stores nothing";
        // The diameter limits lie outside the record, so the comparison of its bytes does not
        // cover them and they need a check of their own.
        EXPECT_EQ(d.outerDiameterLimit, 0.0);
    } else {
        EXPECT_EQ(d.outerDiameterLimit, readNumber(in.outerText));
        EXPECT_EQ(d.innerDiameterLimit, readNumber(in.innerText));
    }
}

// The leading blanks belong to the text: they are part of the message and of the key under which
// each line is looked up in the dictionary.
const char* const kInnerLarger =
    "               Внимание!\r\nВнутренний диаметр больше\r\n   наружного диаметра.";
const char* const kRatio =
    "Отношение диаметров не входит в интервал 2,0...5,0.\r\n     Измените значение одного из диаметров.";
const char* const kTooLarge = "Значение наружного диаметра превышает\r\nпредельно допустимое";
const char* const kNoTravels =
    "Не введено значение рабочего хода пружины\r\n    или максимального хода одной пружины!";
constexpr auto D = CalcWindow::Design;
constexpr auto V = CalcWindow::Verify;
// Also fills the icon column of the rows without a message, where it is not compared.
constexpr auto W = MessageIcon::Warning;

// The ratio cases come from the outer diameter 40: 40 / 25 = 1.6 opens, while 40 / 28 = 1.43 and
// 40 / 7.9 = 5.06 are refused with the focus on the outer diameter. For the forces, a preload
// equal to the working force opens, and 2500.01 against 2500 is refused. Row names become part of
// the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Both, CalcChecks,
    testing::Values(CheckCase{"design_ratio_2", D, [](CalcInputs&) {}, true, "", W, CalcFocus::None},
                    CheckCase{"design_ratio_1_6", D, [](CalcInputs& i) { i.innerText = "25"; }, true, "", W,
                              CalcFocus::None},
                    CheckCase{"design_ratio_1_43", D, [](CalcInputs& i) { i.innerText = "28"; }, false,
                              kRatio, W, CalcFocus::OuterDiameter},
                    CheckCase{"design_ratio_above_5", D, [](CalcInputs& i) { i.innerText = "7.9"; }, false,
                              kRatio, W, CalcFocus::OuterDiameter},
                    CheckCase{"design_inner_larger", D,
                              [](CalcInputs& i) {
                                  // 20 / 40 = 0.5 would fail the ratio check as well; the expected
                                  // message shows that the larger inner diameter is looked at
                                  // first.
                                  i.outerText = "20";
                                  i.innerText = "40";
                              },
                              false, kInnerLarger, W, CalcFocus::InnerDiameter},
                    CheckCase{"design_outer_above_300", D,
                              [](CalcInputs& i) {
                                  // 320 / 100 = 3.2 is an accepted ratio, so only the limit on the
                                  // outer diameter can refuse this pair.
                                  i.outerText = "320";
                                  i.innerText = "100";
                              },
                              false, kTooLarge, W, CalcFocus::OuterDiameter},
                    CheckCase{"design_empty_outer_silent", D, [](CalcInputs& i) { i.outerText = ""; }, false,
                              "", W, CalcFocus::OuterDiameter},
                    CheckCase{"design_point_inner_silent", D, [](CalcInputs& i) { i.innerText = "."; }, false,
                              "", W, CalcFocus::InnerDiameter},
                    CheckCase{"design_empty_force", D, [](CalcInputs& i) { i.workingForceText = ""; }, false,
                              "Не введено значение рабочей силы сжатия.", W, CalcFocus::WorkingForce},
                    CheckCase{"design_zero_force_silent", D, [](CalcInputs& i) { i.workingForceText = "0"; },
                              false, "", W, CalcFocus::WorkingForce},
                    CheckCase{"design_working_below_preload", D,
                              [](CalcInputs& i) { i.preloadForceText = "2500.01"; }, false,
                              "Сила рабочей деформации F2 меньше\r\nсилы предварительной деформации F1.", W,
                              CalcFocus::WorkingForce},
                    CheckCase{"design_working_equal_preload", D,
                              [](CalcInputs& i) { i.preloadForceText = "2500"; }, true, "", W,
                              CalcFocus::None},
                    CheckCase{"design_no_travel", D, [](CalcInputs& i) { i.workingTravelText = ""; }, false,
                              "Не введен рабочий ход пружины.", MessageIcon::Stop, CalcFocus::WorkingTravel},
                    CheckCase{"design_parallel_without_travel", D,
                              [](CalcInputs& i) {
                                  i.workingTravelText = "";
                                  // Scheme 2, the parallel one, needs no working travel. The same
                                  // empty box is refused in the row above, where the scheme is 0.
                                  i.schemeIndex = 2;
                                  i.schemeText = "параллельная";
                              },
                              true, "", W, CalcFocus::None},
                    CheckCase{"design_hundreds_of_digits", D,
                              [](CalcInputs& i) { i.workingForceText = std::string(400, '9'); }, false,
                              "Слишком большое число.", W, CalcFocus::WorkingForce},
                    CheckCase{"verify_equal_diameters", V, [](CalcInputs& i) { i.innerText = "40"; }, true,
                              "", W, CalcFocus::None},
                    CheckCase{"verify_no_upper_limit", V,
                              [](CalcInputs& i) {
                                  // The same pair of diameters that the design window refuses as
                                  // too large; verification has no such limit.
                                  i.outerText = "320";
                                  i.innerText = "100";
                              },
                              true, "", W, CalcFocus::None},
                    CheckCase{"verify_inner_larger", V,
                              [](CalcInputs& i) {
                                  i.outerText = "20";
                                  i.innerText = "40";
                              },
                              false, kInnerLarger, W, CalcFocus::InnerDiameter},
                    CheckCase{"verify_zero_inner_silent", V, [](CalcInputs& i) { i.innerText = "0"; }, false,
                              "", W, CalcFocus::InnerDiameter},
                    CheckCase{"verify_no_working_travel", V,
                              [](CalcInputs& i) {
                                  // A zero travel counts as missing, just as an empty box does.
                                  // The message covers both travels, so the focus is what tells
                                  // the user which one to fill: here the working travel, in the
                                  // next row the maximum one.
                                  i.workingTravelText = "0";
                                  i.maxTravelText = "0.5";
                              },
                              false, kNoTravels, W, CalcFocus::WorkingTravel},
                    CheckCase{"verify_no_max_travel", V, [](CalcInputs& i) { i.maxTravelText = ""; }, false,
                              kNoTravels, W, CalcFocus::MaxTravel},
                    CheckCase{"verify_parallel_without_travels", V,
                              [](CalcInputs& i) {
                                  // The same two travels that were refused above; the parallel
                                  // scheme alone makes them pass.
                                  i.workingTravelText = "0";
                                  i.maxTravelText = "0.5";
                                  i.schemeIndex = 2;
                                  i.schemeText = "параллельная";
                              },
                              true, "", W, CalcFocus::None},
                    CheckCase{"verify_hundreds_of_digits", V,
                              [](CalcInputs& i) { i.maxTravelText = "1" + std::string(400, '0'); }, false,
                              "Слишком большое число.", W, CalcFocus::MaxTravel}),
    [](const testing::TestParamInfo<CheckCase>& row) { return std::string(row.param.name); });

// A message is translated line by line, not as a whole: each line is looked up under its own key,
// blanks included, and the results are joined again with CR LF. Changing a blank in the code's
// text would therefore lose its translation without any error.
TEST(CalcChecksText, EveryLineGoesThroughTheDictionary) {
    SpringDesign d;
    LoadedData data;
    // The dictionary is read as code page 1251 with its entries parted by CR, so the UTF-8
    // literals are converted first.
    data.dictionary.loadFromBytes(
        utf8ToCp1251("\"               Внимание!\"=\"Attention!\"\r"
                     "\"Внутренний диаметр больше\"=\"The inner diameter exceeds\"\r"
                     "\"   наружного диаметра.\"=\"the outer one.\""));
    CalcInputs in = designInputs();
    in.outerText = "20";
    in.innerText = "40";
    EXPECT_EQ(startDesignCalculation(d, data.dictionary, in).message,
              "Attention!\r\nThe inner diameter exceeds\r\nthe outer one.");
}

TEST(CalcStore, DesignOkStoresTheInputsAsTheWindowHoldsThem) {
    SpringDesign d;
    LoadedData data;
    d.paramBlock.calcKind = 1;
    CalcInputs in = designInputs();
    in.springClass = 2;
    in.executionType = 3;
    in.accuracyGroup = 2;
    in.schemeIndex = 1;
    in.schemeText = "последовательная 2";
    // The two ratio lists get different values, so the one stored tells which list was read.
    in.workingRatio1Text = "0.30";
    in.workingRatio2Text = "0.75";
    ASSERT_TRUE(startDesignCalculation(d, data.dictionary, in).openResults);
    const spring_t& r = d.paramBlock;
    EXPECT_EQ(r.springClass, 2);
    EXPECT_EQ(r.executionType, 3);
    EXPECT_EQ(r.accuracyGroup, 2);
    EXPECT_EQ(r.assemblyScheme, 1);
    EXPECT_EQ(d.schemeText, "последовательная 2");
    EXPECT_EQ(recordText(r.methodName), "NATI");
    EXPECT_EQ(r.inputFlag, 1);
    EXPECT_EQ(r.calcKind, 1);
    EXPECT_EQ(r.preloadForce, 1500);
    EXPECT_EQ(r.workingForce, 2500);
    EXPECT_EQ(r.maxForce, 0);
    EXPECT_DOUBLE_EQ(r.preloadRatio, 0.2);
    EXPECT_DOUBLE_EQ(r.workingRatio, 0.75) << "class 2 reads the second working list";
    EXPECT_EQ(r.workingTravel, 3);
    // The test enters no modulus; it follows from the material at index 0.
    EXPECT_EQ(r.elasticModulus, 213000);
    EXPECT_EQ(recordText(r.materialName), "60С2А");
}

// "OK" of the verification window over the state a former spring left.
void verifyOverAFormerSpring(SpringDesign& d) {
    // The values of the former spring are all different from zero, so a field that was cleared can
    // be told from one that was left alone.
    d.paramBlock.calcKind = 2;
    d.paramBlock.freeHeight = 3;
    d.paramBlock.thickness = 2;
    d.paramBlock.workingForce = 99;
    d.paramBlock.parallelCount = 3;
    CalcInputs in = designInputs();
    in.paceValue = 4; // hidden: not read
    // A failed ASSERT only leaves this helper, and the calling test runs on; the helper returns
    // void because the macro demands it.
    ASSERT_TRUE(startVerification(d, Dictionary{}, in).openResults);
}

TEST(CalcStore, VerificationOkClearsTheFormerSpring) {
    SpringDesign d;
    verifyOverAFormerSpring(d);
    const spring_t& r = d.paramBlock;
    EXPECT_EQ(r.freeHeight, 0);
    EXPECT_EQ(r.thickness, 0);
    // Zero although the inputs hold a working force of 2500: the verification drops the former 99
    // and does not take the entered force either.
    EXPECT_EQ(r.workingForce, 0);
    // Neither cleared nor overwritten: the scheme is a series one, so the 4 of the hidden box must
    // not reach the record.
    EXPECT_EQ(r.parallelCount, 3);
}

TEST(CalcStore, VerificationOkStoresTheTravels) {
    SpringDesign d;
    verifyOverAFormerSpring(d);
    const spring_t& r = d.paramBlock;
    EXPECT_DOUBLE_EQ(r.maxTravel, 1.1);
    EXPECT_EQ(r.workingTravel, 3);
    EXPECT_EQ(recordText(r.methodName), "GOST");
    EXPECT_EQ(r.calcKind, 2);
    EXPECT_FALSE(mainButtonsEnabled(d));
}

// A design run on the standard workbook: what "OK" stores is what the listing finds.
TEST(CalcStore, DesignOkOnTheStandardWorkbookLeadsToTheListing) {
    SpringDesign d;
    LoadedData data;
    data.libraryDir = SPR_SOURCE_DIR "/data/";
    d.paramBlock.calcKind = 1;
    d.paramBlock.executionType = 1;
    // The table has to be loaded before the listing is filled. The function returns a value only
    // when loading fails.
    ASSERT_FALSE(loadReferenceTable(d, data).has_value());
    CalcInputs in = designInputs();
    // 40 / 22 = 1.82 still passes the ratio check, and 22 becomes the upper limit for the inner
    // diameters listed below.
    in.innerText = "22";
    in.schemeIndex = 1;
    in.schemeText = "последовательная 2";
    in.accuracyGroup = 2;
    ASSERT_TRUE(startDesignCalculation(d, data.dictionary, in).openResults);
    ResultsTable table;
    const FillOutcome listed = fillResultsTable(d, data, table);
    EXPECT_EQ(listed.message, "");
    // Without this check an empty listing would pass, since the loop below would have nothing to
    // compare.
    ASSERT_FALSE(table.rows.empty());
    for (const ResultsRow& row : table.rows) {
        // The listing's own terms: at least the entered outer and at most the entered inner diameter,
        // and the force the class asks for the entered working force.
        EXPECT_GE(readNumber(row.D1), 40.0) << row.numer;
        EXPECT_LE(readNumber(row.D2), 22.0) << row.numer;
        // 2500 / 0.6 is about 4166.7, the least F3 a listed row may have.
        EXPECT_GE(readNumber(row.F3), 2500 / 0.6) << row.numer;
    }
}

// The second argument tells whether a spring was accepted and decides only about the method. The
// result follows the free height instead: with 1.2 it is true for both arguments, with 0 it is
// false.
TEST(CalcFinish, MethodBackToGostOnlyWhenNoSpringWasAccepted) {
    SpringDesign d;
    setRecordText(d.paramBlock.methodName, "NATI");
    d.paramBlock.freeHeight = 1.2;
    EXPECT_TRUE(finishVerificationRun(d, true));
    EXPECT_EQ(recordText(d.paramBlock.methodName), "NATI") << "the accepted own variant stays NATI";
    EXPECT_TRUE(finishVerificationRun(d, false));
    EXPECT_EQ(recordText(d.paramBlock.methodName), "GOST");
    d.paramBlock.freeHeight = 0;
    EXPECT_FALSE(finishVerificationRun(d, false));
}

TEST(CalcOpen, DesignWindowStartsFromTheDefaultsOrThePreviousRun) {
    SpringDesign d;
    d.paramBlock.calcKind = 1;
    // Opening a window is not just reading: on a fresh design it also writes the material and its
    // modulus into the record, as the checks below show.
    CalcWindowFill f = initDesignWindow(d);
    EXPECT_EQ(f.outerText, "10");
    EXPECT_EQ(f.innerText, "4");
    EXPECT_EQ(f.preloadForceText, "100");
    EXPECT_EQ(f.workingForceText, "120");
    EXPECT_EQ(f.workingTravelText, "1");
    // The fill carries positions in the ratio lists, not texts, so the test looks the text up at
    // that position.
    EXPECT_EQ(preliminaryRatioItems()[static_cast<std::size_t>(f.preliminaryIndex)], "0.40");
    EXPECT_EQ(workingRatioItems1()[static_cast<std::size_t>(f.working1Index)], "0.60");
    EXPECT_EQ(f.materialIndex, 0);
    EXPECT_EQ(d.paramBlock.elasticModulus, 213000);
    EXPECT_EQ(recordText(d.paramBlock.materialName), "60С2А");

    // A reference into the design, so everything set through it is what the next initDesignWindow
    // sees.
    spring_t& r = d.paramBlock;
    r.outerDiameter = 40;
    r.innerDiameter = 20.4;
    r.workingForce = 2500.5;
    r.preloadForce = 10.05;
    // The list starts at 0.20 and rises by 0.01, which puts 0.27 at position 7.
    r.preloadRatio = 0.27;
    r.springClass = 2;
    // Found only in the second working list, which runs from 0.60 to 0.80; the first one ends at
    // 0.60. Class 2 makes the second list the visible one.
    r.workingRatio = 0.66;
    r.assemblyScheme = 2;
    r.parallelCount = 3;
    r.workingTravel = 3.14159;
    // A name the fixed list lacks: the window must append it, and position 7 is the first one
    // after the "Другой материал" item at 6.
    setRecordText(r.materialName, "CuBe2");
    r.materialIndex = 7;
    f = initDesignWindow(d);
    EXPECT_EQ(r.outerDiameter, 40) << "a previous spring is kept";
    EXPECT_EQ(f.innerText, "20.4");
    EXPECT_EQ(f.workingForceText, "2500.5");
    EXPECT_EQ(f.preloadForceText, "10.05");
    EXPECT_EQ(preliminaryRatioItems()[static_cast<std::size_t>(f.preliminaryIndex)], "0.27");
    EXPECT_EQ(f.visibleWorking, 2);
    EXPECT_EQ(workingRatioItems2()[static_cast<std::size_t>(f.working2Index)], "0.66");
    EXPECT_EQ(f.scheme.picture, 2);
    EXPECT_FALSE(f.scheme.travelEnabled);
    EXPECT_TRUE(f.scheme.paceVisible);
    EXPECT_EQ(f.scheme.paceValue, 3);
    EXPECT_FALSE(f.workingTravelText.has_value()) << "the parallel scheme empties the travel box";
    EXPECT_EQ(f.materialToAppend, "CuBe2");
    EXPECT_EQ(f.materialIndex, 7);

    r.preloadRatio = 0.123; // no such item: the last
    // Position 20 is the last of the list's 21 items, 0.40.
    EXPECT_EQ(initDesignWindow(d).preliminaryIndex, 20);
}

TEST(CalcOpen, VerificationWindowDefaultsAndThePreviousVerification) {
    SpringDesign d;
    d.paramBlock.calcKind = 2;
    d.paramBlock.workingForce = 5; // not looked at here
    CalcWindowFill f = initVerifyWindow(d);
    EXPECT_EQ(f.outerText, "10");
    EXPECT_EQ(f.innerText, "4");
    EXPECT_EQ(f.maxTravelText, "0.2");
    EXPECT_EQ(f.workingTravelText, "1");
    EXPECT_EQ(preliminaryRatioItems()[static_cast<std::size_t>(f.preliminaryIndex)], "0.40");
    EXPECT_EQ(workingRatioItems1()[static_cast<std::size_t>(f.working1Index)], "0.60");
    // The defaults land in the record as well as in the boxes; the thickness has no box text
    // checked here at all.
    EXPECT_EQ(d.paramBlock.thickness, 0.4);
    EXPECT_EQ(recordText(d.paramBlock.methodName), "GOST");

    // With a maximum travel in the record the window shows the recorded 1.4 and 80 instead of the
    // defaults 0.2 and 10.
    d.paramBlock.maxTravel = 1.4;
    d.paramBlock.outerDiameter = 80;
    f = initVerifyWindow(d);
    EXPECT_EQ(f.maxTravelText, "1.4");
    EXPECT_EQ(f.outerText, "80");
}

// The steps build on one another: every choice leaves its name and index in the same design, and
// the next check relies on them.
TEST(CalcMaterial, ChoicesSetTheSteelsValuesAndTheButtons) {
    SpringDesign d;
    MaterialButtons b = chooseMaterial(d, CalcWindow::Design, 4, "65С2ВА");
    EXPECT_EQ(d.paramBlock.elasticModulus, 210000);
    EXPECT_EQ(d.paramBlock.materialFigure, 190);
    EXPECT_EQ(d.paramBlock.density, 7.85e-6);
    EXPECT_EQ(d.paramBlock.poissonRatio, 0.3);
    EXPECT_EQ(recordText(d.paramBlock.materialName), "65С2ВА");
    EXPECT_FALSE(b.otherVisible);
    EXPECT_TRUE(b.okEnabled);

    b = chooseMaterial(d, CalcWindow::Design, 6, "Другой материал");
    EXPECT_TRUE(b.otherVisible);
    EXPECT_FALSE(b.okEnabled) << "no seventh value from the materials module yet";
    EXPECT_EQ(recordText(d.paramBlock.materialName), "65С2ВА") << "the design window keeps the name";
    EXPECT_EQ(d.paramBlock.materialIndex, 6);

    // The item stands for the picked grade, whose name the pick wrote: neither window takes the
    // item's text for a name, so a verification does not rename the spring "Другой материал".
    b = chooseMaterial(d, CalcWindow::Verify, 6, "Другой материал");
    EXPECT_EQ(recordText(d.paramBlock.materialName), "65С2ВА");
    // Positions after 6 are appended names, which are real grades, so here the item's text is
    // taken as the material name.
    b = chooseMaterial(d, CalcWindow::Verify, 7, "51CrV4");
    EXPECT_EQ(recordText(d.paramBlock.materialName), "51CrV4") << "an appended name is stored";
    setRecordText(d.paramBlock.materialName, "65С2ВА");
    EXPECT_EQ(pickedMaterialItem(d), std::nullopt) << "nothing picked yet";

    // The flag alone enables "OK" for the item, but okEnabledAfterPick still answers no. It
    // answers yes once values[6] and the record's design stress both hold 1200.
    d.sMateril.flags[6] = 1;
    EXPECT_TRUE(chooseMaterial(d, CalcWindow::Design, 6, "Другой материал").okEnabled);
    EXPECT_FALSE(okEnabledAfterPick(d));
    d.sMateril.values[6] = 1200;
    d.paramBlock.designStress = 1200;
    EXPECT_TRUE(okEnabledAfterPick(d));
    EXPECT_EQ(pickedMaterialItem(d), std::optional<std::string>("65С2ВА"));
}

// A grade picked in the materials module opens again under its own name, also one that the
// catalogue spells as one of the module's steels; the module's steels open as their items.
TEST(CalcMaterial, APickedGradeOpensUnderItsOwnName) {
    // At index 6 the name decides: a grade's name is appended and opens as item 7, even when it
    // reads like the steel at index 0, while the item's own text opens as item 6 with nothing
    // appended. A null in the last column means that no name is appended.
    const struct {
        int index;
        const char* name;
        int item;
        const char* appended;
    } rows[] = {
        {6, "60С2А", 7, "60С2А"}, // picked: the catalogue's 60С2А, not the module's
        {6, "51CrV4", 7, "51CrV4"},       {0, "60С2А", 0, nullptr},           // the module's own steel
        {7, "12Х18Н10Т", 7, "12Х18Н10Т"}, {6, "Другой материал", 6, nullptr}, // chosen, never picked
    };
    for (const auto& row : rows) {
        SpringDesign d;
        setDesignDefaults(d);
        d.paramBlock.calcKind = 2;
        // A maximum travel marks a previous verification, so the window opens from the record and
        // not from the defaults, which would hide the material set here.
        d.paramBlock.maxTravel = 0.9;
        d.paramBlock.materialIndex = row.index;
        setRecordText(d.paramBlock.materialName, row.name);
        const CalcWindowFill fill = initVerifyWindow(d);
        EXPECT_EQ(fill.materialIndex, row.item) << row.name;
        // A missing name and a null expectation both become the empty text, so they compare as
        // equal.
        EXPECT_EQ(fill.materialToAppend.value_or(""), row.appended != nullptr ? row.appended : "")
            << row.name;
    }
}

TEST(CalcScheme, SchemeAndPaceChooseThePictureAndTheTravelBox) {
    SpringDesign d;
    SchemeView v = changeScheme(d, 2, "параллельная");
    EXPECT_EQ(d.paramBlock.assemblyScheme, 2);
    EXPECT_EQ(d.schemeText, "параллельная");
    EXPECT_EQ(v.picture, 2);
    EXPECT_FALSE(v.travelEnabled);
    EXPECT_TRUE(v.paceVisible);
    EXPECT_EQ(v.paceValue, 1);
    // In the parallel scheme the picture number is the count plus one: one spring shows picture 2,
    // three show 4 and four show 5.
    EXPECT_EQ(pacePicture(4), 5);
    v = changeScheme(d, 1, "последовательная 2");
    EXPECT_TRUE(v.travelEnabled);
    EXPECT_FALSE(v.paceVisible);
    // -1 is a list without a selection; the scheme falls back to the first item, and its caption
    // is stored although the text passed in was empty.
    v = changeScheme(d, -1, "");
    EXPECT_EQ(v.schemeIndex, 0);
    EXPECT_EQ(d.schemeText, "последовательная 1");
}

TEST(CalcScheme, ALoadedParallelPackageKeepsItsCountAfterTheSchemeChange) {
    // A loaded count of 3 gives picture 4. A missing count is treated as one spring and gives
    // picture 2. In a series scheme the loaded 3 is ignored: the box is hidden and has no value.
    const struct {
        const char* name;
        int index;
        const char* text;
        std::optional<int> loadedCount;
        int picture;
        std::optional<int> paceValue;
    } rows[] = {
        {"parallel, three springs loaded", 2, "параллельная", 3, 4, 3},
        {"parallel, one spring loaded", 2, "параллельная", 1, 2, 1},
        {"parallel, no count in the file", 2, "параллельная", std::nullopt, 2, 1},
        {"series: the count is not shown", 1, "последовательная 2", 3, 1, std::nullopt},
    };
    for (const auto& row : rows) {
        SpringDesign d;
        const SchemeView v = schemeAfterLoad(d, row.index, row.text, row.loadedCount);
        EXPECT_EQ(d.paramBlock.assemblyScheme, row.index) << row.name;
        EXPECT_EQ(v.picture, row.picture) << row.name;
        EXPECT_EQ(v.paceValue, row.paceValue) << row.name;
        EXPECT_EQ(v.paceVisible, row.index == 2) << row.name;
    }
}

TEST(CalcTable, LeavingTheExecutionTypeTakesTheFirstRowsDiameters) {
    SpringDesign d;
    LoadedData data;
    // The table's texts have a decimal comma, while the window's boxes take a point, so the
    // function must convert them on the way.
    data.referenceTable.set(2, 1, "12,5");
    data.referenceTable.set(3, 1, "6,2");
    const DiameterTexts t = firstRowDiameters(data);
    EXPECT_EQ(t.outer, "12.5");
    EXPECT_EQ(t.inner, "6.2");
}

TEST(CalcTable, OnlyMovingOnWithinTheWindowFromAChangedTypeTakesItsDiameters) {
    const struct {
        FocusLeave how;
        int type;
        bool applies;
    } rows[] = {
        {FocusLeave::Tab, 2, true},           {FocusLeave::Backtab, 2, true},
        {FocusLeave::ClickInWindow, 2, true}, {FocusLeave::Other, 2, false}, // deactivated, hidden, covered
        {FocusLeave::Tab, 1, false},          {FocusLeave::ClickInWindow, 1, false}, // the type is unchanged
    };
    // The last argument is the type to compare with: 2 against 1 is a change and 1 against 1 is
    // none. A change still does not apply when the focus is lost for another reason, or switching
    // away from the window would overwrite the diameters.
    for (const auto& row : rows) {
        EXPECT_EQ(executionTypeLeaveApplies(row.how, row.type, 1), row.applies)
            << static_cast<int>(row.how) << " " << row.type;
    }
}

TEST(CalcFilter, TypedCharactersInTheNumberBoxes) {
    // A result without a value means that the key is swallowed; otherwise it is the character to
    // insert, which may differ from the one typed.
    struct Key {
        std::string_view text;
        char32_t key;
        NumberBox kind;
        std::optional<char> result;
    };
    // A comma is turned into a point, but a second separator of either kind is refused. The travel
    // box stops at three decimals: "1.23" takes a 4, "1.234" takes no 5, while a plain box goes on
    // to "1.23456". Backspace passes even at that limit, or a full box could not be corrected.
    const Key keys[] = {
        {"1", ',', NumberBox::Plain, '.'},
        {"1.5", '.', NumberBox::Plain, std::nullopt},
        {"1.5", ',', NumberBox::Plain, std::nullopt},
        {"", '7', NumberBox::Plain, '7'},
        {"12", 'a', NumberBox::Plain, std::nullopt},
        {"12", '-', NumberBox::Plain, std::nullopt},
        {"12", U'ю', NumberBox::Plain, std::nullopt},
        {"1.5", kBackspace, NumberBox::Plain, '\b'},
        {"1.2345", '6', NumberBox::Plain, '6'},
        {"1.23", '4', NumberBox::Travel, '4'},
        {"1.234", '5', NumberBox::Travel, std::nullopt},
        {"1.234", kBackspace, NumberBox::Travel, '\b'},
        {"1", 'e', NumberBox::Travel, std::nullopt},
    };
    for (const Key& k : keys) {
        // The key is printed as a number because a char32_t cannot be written to the stream as a
        // character.
        EXPECT_EQ(filterNumberKey(k.text, k.key, k.kind), k.result)
            << '"' << k.text << "\" + " << static_cast<std::uint32_t>(k.key);
    }
    // A whole text follows the same rules as typed keys and is taken or refused entirely: "12 N"
    // is not cut down to 12. An empty text is accepted, so a box can be cleared.
    EXPECT_EQ(numberBoxText("1,5", NumberBox::Plain), "1.5");
    EXPECT_EQ(numberBoxText("1.5.2", NumberBox::Plain), std::nullopt);
    EXPECT_EQ(numberBoxText("12 N", NumberBox::Plain), std::nullopt);
    EXPECT_EQ(numberBoxText("0.1234", NumberBox::Travel), std::nullopt);
    EXPECT_EQ(numberBoxText("0.123", NumberBox::Travel), "0.123");
    EXPECT_EQ(numberBoxText("", NumberBox::Travel), "");
}

TEST(CalcLists, TheFixedRatioLists) {
    const auto p = preliminaryRatioItems();
    const auto w1 = workingRatioItems1();
    const auto w2 = workingRatioItems2();
    ASSERT_EQ(p.size(), 21U);
    ASSERT_EQ(w1.size(), 31U);
    ASSERT_EQ(w2.size(), 21U);
    EXPECT_EQ(p.front(), "0.20");
    EXPECT_EQ(p.back(), "0.40");
    EXPECT_EQ(w1.front(), "0.30");
    EXPECT_EQ(w1[9], "0.39");
    EXPECT_EQ(w1.back(), "0.60");
    EXPECT_EQ(w2.front(), "0.60");
    EXPECT_EQ(w2.back(), "0.80");
}

} // namespace
} // namespace spr
