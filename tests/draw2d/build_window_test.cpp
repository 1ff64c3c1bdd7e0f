// The rules of the build-parameters window and the checks of the scale window, without a toolkit.
#include "core/cp1251.h"
#include "draw2d/build_window.h"
#include "draw2d/scale.h"

#include <gtest/gtest.h>

namespace {

using spr::BuildPage;
using spr::BuildWindowState;
using spr::DrawingKind;
using spr::EntryMode;
using spr::SpringDesign;

// Runs the window's rules on plain state, with no window open: opening it, choosing a drawing
// kind, turning a page, pressing OK, system commands and typed scales. SpringDesign holds what the
// record keeps and BuildWindowState what the controls show, and the rules must keep the two in
// step. Activation reconciles them first, the controls then change them, and buildChoicesOf turns
// the final state into choices for the build. Most tests are tables of a starting state and the
// expected outcome, with the starting values set against the expected ones where a rule has to
// overwrite them.
TEST(BuildWindowActivation, RecordKindChoosesItemPageAndScaleButton) {
    struct Row {
        const char* name;
        int recordKind;
        EntryMode entryMode;
        bool scaleStored; // bt_scale as the stored properties brought it back
        int kindAfter;
        BuildPage page;
        bool scaleEnabled;
        bool requirements;
    };
    const Row rows[] = {
        {"detail of a new spring", 0, EntryMode::New, false, 0, BuildPage::Detail, true, true},
        {"assembly keeps the stored scale button off", 1, EntryMode::New, false, 1, BuildPage::Assembly,
         false, true},
        {"assembly keeps the stored scale button on", 1, EntryMode::New, true, 1, BuildPage::Assembly, true,
         true},
        {"negative kind becomes the assembly", -1, EntryMode::New, false, 1, BuildPage::Assembly, false,
         true},
        {"a kind the list lacks becomes the assembly", 7, EntryMode::New, false, 1, BuildPage::Assembly,
         false, true},
        {"edit run leaves the requirements out", 0, EntryMode::Edit, false, 0, BuildPage::Detail, true,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SpringDesign d;
        d.paramBlock.drawingKind = row.recordKind;
        d.entryMode = row.entryMode;
        BuildWindowState s;
        s.scaleEnabled = row.scaleStored;
        // Starts from the opposite of the expected value, so the test passes only if activation
        // really writes the check box.
        s.requirements = !row.requirements; // the stored check box is overruled
        spr::activateBuildWindow(d, s);
        // A kind outside the list is corrected in the record too, not just on screen: -1 and 7
        // both end as 1.
        EXPECT_EQ(d.paramBlock.drawingKind, row.kindAfter);
        EXPECT_EQ(static_cast<int>(s.drawingKind), row.kindAfter);
        EXPECT_EQ(s.page, row.page);
        // Activation turns the button on for a detail but leaves the stored value alone for an
        // assembly, which is why the two assembly rows with kind 1 differ only in this flag.
        EXPECT_EQ(s.scaleEnabled, row.scaleEnabled);
        EXPECT_EQ(s.requirements, row.requirements);
    }
}

// Activation fills in 1:1 only where no scale has been chosen. The second activation guards the
// other half of the rule: opening the window again must not wipe 1:2.5, whose ratio is 1 / 2.5 =
// 0.4.
TEST(BuildWindowActivation, ScaleNeverChosenBecomesOneToOneAndAChosenOneStays) {
    SpringDesign d;
    BuildWindowState s;
    spr::activateBuildWindow(d, s);
    EXPECT_EQ(d.scaleRatio, 1);
    EXPECT_EQ(d.scaleNumerator, 1);
    EXPECT_EQ(d.scaleDenominator, 1);

    spr::applyScaleChoice(d, "1:2.5");
    spr::activateBuildWindow(d, s);
    EXPECT_DOUBLE_EQ(d.scaleRatio, 0.4);
    EXPECT_EQ(d.scaleDenominator, 2.5);
}

// Choosing the assembly from the list switches the scale button off, unlike activation, which
// keeps its stored state. The button starts on, so the change has to come from the choice itself.
TEST(BuildWindowControls, DrawingKindListTurnsPageScaleButtonAndRecord) {
    SpringDesign d;
    BuildWindowState s;
    s.scaleEnabled = true;
    spr::chooseDrawingKind(d, s, DrawingKind::Assembly);
    EXPECT_EQ(s.page, BuildPage::Assembly);
    EXPECT_FALSE(s.scaleEnabled);
    EXPECT_EQ(d.paramBlock.drawingKind, 1);
    spr::chooseDrawingKind(d, s, DrawingKind::Detail);
    EXPECT_EQ(s.page, BuildPage::Detail);
    EXPECT_TRUE(s.scaleEnabled);
    EXPECT_EQ(d.paramBlock.drawingKind, 0);
}

// The page being left decides the button, not the page being entered: Assembly to Model3D turns it
// on although no detail is shown. Turning to the page already open must leave the button as it
// was.
TEST(BuildWindowControls, LeavingTheDetailPageDisablesTheScaleAndLeavingAnyOtherEnablesIt) {
    struct Row {
        BuildPage from;
        BuildPage to;
        bool before;
        bool after;
    };
    const Row rows[] = {
        {BuildPage::Detail, BuildPage::Assembly, true, false},
        {BuildPage::Detail, BuildPage::Model3D, true, false},
        {BuildPage::Assembly, BuildPage::Model3D, false, true},
        {BuildPage::Model3D, BuildPage::Detail, false, true},
        {BuildPage::Assembly, BuildPage::Detail, false, true},
        {BuildPage::Detail, BuildPage::Detail, true, true},
        {BuildPage::Assembly, BuildPage::Assembly, false, false},
    };
    for (const Row& row : rows) {
        // The trace number has the page left in its tens and the page entered in its units.
        SCOPED_TRACE(static_cast<int>(row.from) * 10 + static_cast<int>(row.to));
        BuildWindowState s;
        s.page = row.from;
        s.scaleEnabled = row.before;
        spr::turnBuildPage(s, row.to);
        EXPECT_EQ(s.page, row.to);
        EXPECT_EQ(s.scaleEnabled, row.after);
    }
}

// Only dimensions is true among the check boxes, so a value copied from the wrong box into it, or
// from it into another, shows up.
TEST(BuildWindowControls, OkHandsTheCheckBoxesAndTheActivePageToTheBuild) {
    BuildWindowState s;
    s.drawingKind = DrawingKind::Assembly;
    s.page = BuildPage::Model3D;
    s.imageKind = spr::ImageKind::CrossSection;
    s.titleBlock = false;
    s.requirements = false;
    s.dimensions = true;
    s.axialLine = false;
    s.specification = false;
    const spr::BuildChoices c = spr::buildChoicesOf(s);
    EXPECT_EQ(c.drawingKind, DrawingKind::Assembly);
    EXPECT_EQ(c.imageKind, spr::ImageKind::CrossSection);
    EXPECT_FALSE(c.titleBlock);
    EXPECT_FALSE(c.requirements);
    EXPECT_TRUE(c.dimensions);
    EXPECT_FALSE(c.axialLine);
    EXPECT_FALSE(c.specification);
    // This flag follows the open page and not the drawing kind: below it becomes true while the
    // kind is still Assembly.
    EXPECT_FALSE(c.detailPageActive);
    s.page = BuildPage::Detail;
    EXPECT_TRUE(spr::buildChoicesOf(s).detailPageActive);
}

TEST(BuildWindowControls, OnlyMinimizeIsTakenOverFromTheSystemMenu) {
    using spr::SystemCommand;
    using spr::SystemCommandAction;
    EXPECT_EQ(spr::systemCommandAction(SystemCommand::Minimize), SystemCommandAction::ShowMinimized);
    for (SystemCommand c : {SystemCommand::Maximize, SystemCommand::Restore, SystemCommand::Move,
                            SystemCommand::Close, SystemCommand::Other}) {
        EXPECT_EQ(spr::systemCommandAction(c), SystemCommandAction::Default);
    }
}

// A refused text must leave the design as it was, and an accepted one must set both viewScale and
// scaleRatio. Spaces and a decimal comma are allowed, so " 1 : 2,5 " gives 0.4. The limits
// themselves are accepted: 1:100 passes and 1:101 does not.
TEST(ScaleWindowText, TypedScalesAreCheckedBeforeTheyReachTheView) {
    struct Row {
        const char* text;
        const char* problem; // part of the message; empty: accepted
        double viewScale;    // after OK; the earlier 4:1 when refused
    };
    // Fragments of the three messages, in the order of the checks: a malformed text, a number that
    // is not above zero, a ratio out of range. Thus 1:-5 is reported for its sign.
    const char* form = "в виде N:M";
    const char* positive = "больше нуля";
    const char* range = "от 1:100 до 100:1";
    const Row rows[] = {
        {"2.5:1", "", 2.5},    {" 1 : 2,5 ", "", 0.4}, {"3:1", "", 3},       {"1:100", "", 0.01},
        {"100:1", "", 100},    {"", form, 4},          {"5", form, 4},       {"abc", form, 4},
        {"1:2:3", form, 4},    {"2x:1", form, 4},      {"1:", form, 4},      {":1", form, 4},
        {"1..5:1", form, 4},   {"0:1", positive, 4},   {"1:0", positive, 4}, {"-2:1", positive, 4},
        {"1:-5", positive, 4}, {"1:100000", range, 4}, {"1:101", range, 4},  {"1000:1", range, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        SpringDesign d;
        // Gives the design a known earlier scale, so that a refusal can be told from a reset to
        // 1:1.
        spr::applyScaleChoice(d, "4:1");
        const std::string message = spr::acceptScaleText(d, row.text);
        if (*row.problem == '\0') {
            EXPECT_EQ(message, "");
        } else {
            // Only the telling part is looked for, so the rest of the sentence may be reworded
            // without breaking the test.
            EXPECT_NE(message.find(row.problem), std::string::npos) << message;
            EXPECT_EQ(d.scaleNumerator, 4);
            EXPECT_EQ(d.scaleDenominator, 1);
        }
        EXPECT_DOUBLE_EQ(d.paramBlock.viewScale, row.viewScale);
        EXPECT_DOUBLE_EQ(d.scaleRatio, row.viewScale);
    }
}

// The list and the checker are kept separately, so an item added to kScaleItems outside the
// accepted form or range fails here.
TEST(ScaleWindowText, EveryListItemIsAcceptedAndTheMessageIsTranslated) {
    for (std::string_view item : spr::kScaleItems) {
        EXPECT_EQ(spr::scaleTextProblem(item), "") << item;
    }
    SpringDesign d;
    // The dictionary is read as code page 1251 bytes, and its key has to match the program's
    // Russian message exactly for the translation to be found.
    d.dictionary.loadFromBytes(
        spr::utf8ToCp1251("\"Числа масштаба должны быть больше нуля\"=\"Above zero, please\"\r"));
    EXPECT_EQ(spr::acceptScaleText(d, "0:1"), "Above zero, please");
}

} // namespace
