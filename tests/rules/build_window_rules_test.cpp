// The rules of the build-parameters window and the checks of the scale window, without a toolkit.
#include "core/cp1251.h"
#include "rules/build_window_rules.h"
#include "rules/scale_window_rules.h"

#include <gtest/gtest.h>

namespace {

using spr::BuildPage;
using spr::BuildWindowState;
using spr::DrawingKind;
using spr::EntryMode;
using spr::ImageKind;
using spr::SpringDesign;

// Activation reads the kind from the record, corrects it there and derives the page, the scale
// button and the requirements box from the kind and the entry mode.
TEST(BuildWindowActivation, RecordKindChoosesItemPageAndScaleButton) {
    struct Row {
        const char* name;
        int recordKind;
        EntryMode entryMode;
        bool scaleStored; // bt_scale as the stored properties brought it back
        // Expected both in the record and in the window state, since activation has to keep the
        // two equal.
        int kindAfter;
        BuildPage page;
        bool scaleEnabled;
        bool requirements;
    };
    // Kind 0 opens the detail page and turns the scale button on even when it was stored off. Kind
    // 1 leaves the button as stored, which is why it has a row for each value. Both -1 and 7 end
    // as 1.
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
        // Starting from the opposite of the expected value makes a row pass only if activation
        // really sets the box.
        s.requirements = !row.requirements; // the stored check box is overruled
        spr::activateBuildWindow(d, s);
        EXPECT_EQ(d.paramBlock.drawingKind, row.kindAfter);
        // The cast works because the enumeration's numbers are those of the record: Detail is 0
        // and Assembly is 1.
        EXPECT_EQ(static_cast<int>(s.drawingKind), row.kindAfter);
        EXPECT_EQ(s.page, row.page);
        EXPECT_EQ(s.scaleEnabled, row.scaleEnabled);
        EXPECT_EQ(s.requirements, row.requirements);
    }
}

TEST(BuildWindowActivation, AnEditRunOpensWithThePlacedSpringsImageKind) {
    const struct {
        EntryMode mode;
        std::int32_t recorded;
        ImageKind shown;
    } rows[] = {
        {EntryMode::Edit, 1, ImageKind::Section},
        {EntryMode::Edit, 2, ImageKind::CrossSection},
        {EntryMode::Edit, 0, ImageKind::View},
        {EntryMode::New, 1, ImageKind::View}, // a new spring keeps the window's own choice
    };
    for (const auto& row : rows) {
        SpringDesign d;
        d.entryMode = row.mode;
        d.paramBlock.imageKind = row.recorded;
        BuildWindowState s;
        // The window starts on View, so Section and CrossSection can come only from the record. In
        // the New row the recorded 1 must not turn View into Section.
        s.imageKind = ImageKind::View;
        spr::activateBuildWindow(d, s);
        EXPECT_EQ(s.imageKind, row.shown) << row.recorded;
    }
}

TEST(BuildWindowActivation, ScaleNeverChosenBecomesOneToOne) {
    SpringDesign d;
    BuildWindowState s;
    spr::activateBuildWindow(d, s);
    EXPECT_EQ(d.scaleRatio, 1);
    EXPECT_EQ(d.scaleNumerator, 1);
    EXPECT_EQ(d.scaleDenominator, 1);
}

TEST(BuildWindowActivation, AChosenScaleStays) {
    SpringDesign d;
    BuildWindowState s;
    spr::activateBuildWindow(d, s);
    // "1:2.5" gives the ratio 1 / 2.5 = 0.4 and the denominator 2.5. The second activation must
    // find this choice and not put 1:1 back over it.
    spr::applyScaleChoice(d, "1:2.5");
    spr::activateBuildWindow(d, s);
    EXPECT_DOUBLE_EQ(d.scaleRatio, 0.4);
    EXPECT_EQ(d.scaleDenominator, 2.5);
}

// One choice in the list has to change the page, the scale button and the record together; a
// change that missed one of them would let the window and the record disagree.
TEST(BuildWindowControls, DrawingKindListTurnsPageScaleButtonAndRecord) {
    SpringDesign d;
    BuildWindowState s;
    // Switched on beforehand, so that choosing the assembly has to switch it off.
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

TEST(BuildWindowControls, LeavingAPageSetsTheScaleButton) {
    struct Row {
        BuildPage from;
        BuildPage to;
        bool before;
        bool after;
    };
    // The page being left decides, not the one arrived at: leaving Detail switches the button off,
    // leaving Assembly or Model3D switches it on, even from Assembly to Model3D. Turning to the
    // page already shown changes nothing, as the last two rows check with the button on and off.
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
        // The two pages become one number, with the page left in the tens and the page arrived at
        // in the units.
        SCOPED_TRACE(static_cast<int>(row.from) * 10 + static_cast<int>(row.to));
        BuildWindowState s;
        s.page = row.from;
        s.scaleEnabled = row.before;
        spr::turnBuildPage(s, row.to);
        EXPECT_EQ(s.page, row.to);
        EXPECT_EQ(s.scaleEnabled, row.after);
    }
}

TEST(BuildWindowControls, OkHandsTheCheckBoxesAndTheActivePageToTheBuild) {
    BuildWindowState s;
    s.drawingKind = DrawingKind::Assembly;
    s.page = BuildPage::Model3D;
    s.imageKind = spr::ImageKind::CrossSection;
    s.titleBlock = false;
    s.requirements = false;
    // The only box left on among four that are off, so a mix-up of dimensions with another box
    // would show.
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
    EXPECT_FALSE(c.detailPageActive);
    s.page = BuildPage::Detail;
    // The drawing kind is still Assembly here, so detailPageActive follows the page alone and not
    // the kind.
    EXPECT_TRUE(spr::buildChoicesOf(s).detailPageActive);
}

TEST(BuildWindowControls, OnlyMinimizeIsTakenOverFromTheSystemMenu) {
    using spr::SystemCommand;
    using spr::SystemCommandAction;
    EXPECT_EQ(spr::systemCommandAction(SystemCommand::Minimize), SystemCommandAction::ShowMinimized);
    // The other commands, Close among them, must stay with the system's own handling.
    for (SystemCommand c : {SystemCommand::Maximize, SystemCommand::Restore, SystemCommand::Move,
                            SystemCommand::Close, SystemCommand::Other}) {
        EXPECT_EQ(spr::systemCommandAction(c), SystemCommandAction::Default);
    }
}

} // namespace
