// The own-variant dialog opened from the results window in both kinds of run: its defaults, tabs and
// boxes, the appended row and its acceptance, every message, and its English texts.
#include "results_fixture.h"

namespace spr::forms::test {
namespace {

// The energy page: the first change of tab enables its box, the way back leaves it enabled.
void typeEnergy(QDialog& d, const QString& text) {
    auto* tabs = control<QTabBar>(&d, "PageControl2");
    // Page 0 is current when the dialog opens, so a click on its tab alone would change nothing.
    // Only the trip to page 1 and back leaves Energ_poten enabled for typing.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    auto* energy = control<QLineEdit>(&d, "Energ_poten");
    replaceText(energy, text);
    // The tests read the paired force box only after the energy box has been left, so the edit
    // must end this way before anything depends on it.
    leave(energy);
}

// The own-variant dialog opened from a results window of `kind`; `script` works it.
class OwnVariantTest : public ResultsWindowTest {
protected:
    // Runs a calculation, opens the dialog from the results window and hands it to `script`; once
    // the dialog has closed, `then` checks or works the results window. Both run inside
    // calculationRun, while the results window still exists.
    void ownVariant(int kind, const CalcInputs& in, const std::function<void(QDialog&)>& script,
                    const ResultsScript& then = {}) {
        calculationRun(kind, in, [&](TFr_tab_gost& w) {
            // Taken before the dialog opens, so that `then` can tell whether a row was appended.
            rowsBefore = w.table().rows.size();
            platform.expectWindow(QStringLiteral("Fr_dial_sv"), [&](QDialog& d) { script(d); });
            click(&w, "RxSdBtn");
            // The default argument is an empty function, and calling it would throw.
            if (then) {
                then(w);
            }
            // A script that accepted the row has already closed the window; in the other cases it
            // is still open and must be closed here for the run to end.
            if (w.isVisible()) {
                click(&w, "Btn_refusal");
            }
        });
    }
    // Also the zero-based index of the appended row: with n rows before, the new one sits at n.
    std::size_t rowsBefore = 0;
};

TEST_F(OwnVariantTest, DesignRunDefaultsTabsAndTheEnergyForceBoxes) {
    CalcInputs in = designInputs();
    // A travel of 1 makes the link between the boxes easy to follow: energy = force × travel /
    // 2000, so 200 gives 0.1.
    in.workingTravelText = "1";
    ownVariant(
        1, in,
        [&](QDialog& d) {
            EXPECT_TRUE(control(&d, "pnl_proj")->isVisible());
            EXPECT_FALSE(control(&d, "pnl_prov")->isVisible());
            auto* energy = control<QLineEdit>(&d, "Energ_poten");
            auto* force = control<QLineEdit>(&d, "Max_power");
            auto* tabs = control<QTabBar>(&d, "PageControl2");
            EXPECT_EQ(energy->text(), QStringLiteral("0.1"));
            // The dialog opens on the energy page with the energy box disabled, while the force
            // box on the other page is enabled.
            EXPECT_FALSE(energy->isEnabled());
            EXPECT_EQ(force->text(), QStringLiteral("200"));
            EXPECT_TRUE(force->isEnabled());
            EXPECT_EQ(tabs->currentIndex(), 0);
            EXPECT_EQ(control<QComboBox>(&d, "Ot_pred_max_deform1")->currentText(), QStringLiteral("0.73"));
            EXPECT_EQ(control<QComboBox>(&d, "Ot_pred_max_deform1")->count(), 61);

            // The filter: letters refused, a comma is a point, a second point refused.
            replaceText(force, QStringLiteral("3a0,0.5"));
            EXPECT_EQ(force->text(), QStringLiteral("30.05"));
            replaceText(force, QStringLiteral("300"));
            leave(force);
            // 300 × 1 / 2000 = 0.15, written to the energy box when the force box is left.
            EXPECT_EQ(energy->text(), QStringLiteral("0.15"));

            // The first change of tab does not swap the boxes: force stays enabled and energy
            // stays disabled. The swap comes with the return to page 0.
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
            EXPECT_EQ(tabs->currentIndex(), 1);
            EXPECT_TRUE(force->isEnabled());
            EXPECT_FALSE(energy->isEnabled());
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
            EXPECT_TRUE(energy->isEnabled());
            EXPECT_FALSE(force->isEnabled());
            replaceText(energy, QStringLiteral("0.1"));
            leave(energy);
            // A calculated force carries two decimals, unlike the default text 200.
            EXPECT_EQ(force->text(), QStringLiteral("200.00"));

            // The button and F1 each record one help call, which makes the two entries checked
            // after the run. Esc on btn_Da then closes the dialog without adding a row.
            click(&d, "Btn_help");
            pressKey(energy, Qt::Key_F1);
            pressKey(control(&d, "btn_Da"), Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
        },
        [&](TFr_tab_gost& w) { EXPECT_EQ(w.table().rows.size(), rowsBefore); });
    ASSERT_EQ(platform.helpShown().size(), 2U);
    EXPECT_EQ(platform.helpShown()[0].topic, QStringLiteral("Hlp_SpringPlatProject_MyVersion"));
    EXPECT_EQ(platform.helpShown()[1].topic, QStringLiteral("Hlp_SpringPlatProject_MyVersion"));
}

// One box on each tab page, the other page's box out of sight, in a window of fixed size.
TEST_F(OwnVariantTest, EachTabPageShowsItsOwnBoxInAWindowOfFixedSize) {
    ownVariant(1, designInputs(), [&](QDialog& d) {
        auto* energy = control(&d, "Energ_poten");
        auto* force = control(&d, "Max_power");
        auto* tabs = control<QTabBar>(&d, "PageControl2");
        const struct {
            int page;
            QWidget* shown;
            QWidget* hidden;
        } rows[] = {{0, energy, force}, {1, force, energy}, {0, energy, force}};
        // Page 0 is current at the start, so the first row checks the opening state; the third
        // checks that coming back restores it.
        for (const auto& row : rows) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(row.page).center());
            EXPECT_TRUE(row.shown->isVisible()) << row.page;
            EXPECT_FALSE(row.hidden->isVisible()) << row.page;
        }
        // Qt fixes a widget's size by making its minimum and maximum equal. The width and height
        // below are only lower bounds.
        EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "the dialog cannot be resized";
        EXPECT_GE(d.width(), 352);
        EXPECT_GE(d.height(), 158);
        click(&d, "Btn_cancel");
    });
}

TEST_F(OwnVariantTest, DesignRunOwnVariantCanBeAccepted) {
    // Filled in by the results script before acceptance and compared after the run, so it has to
    // outlive both lambdas.
    std::string expectedFile;
    ownVariant(
        1, designInputs(),
        [&](QDialog& d) {
            auto* energy = control<QLineEdit>(&d, "Energ_poten");
            auto* tabs = control<QTabBar>(&d, "PageControl2");
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
            replaceText(energy, QStringLiteral("14"));
            leave(energy);
            chooseItem(control<QComboBox>(&d, "Ot_pred_max_deform1"), QStringLiteral("0.50"));
            click(&d, "btn_Da");
            EXPECT_FALSE(d.isVisible());
        },
        [&](TFr_tab_gost& w) {
            // A failed ASSERT leaves only this lambda; ownVariant then still closes the results
            // window with Btn_refusal.
            ASSERT_EQ(w.table().rows.size(), rowsBefore + 1);
            const ResultsRow row = w.table().rows.back();
            // An own row has an empty number and carries NATI in Da_No.
            EXPECT_EQ(row.numer, "");
            EXPECT_EQ(row.Da_No, "NATI");
            // The force follows from the typed energy: 14 × 2000 / 3 = 9333.33, that is, a working
            // travel of 3.
            EXPECT_EQ(row.F3, "9333.33");
            EXPECT_EQ(row.D1, "40.00");
            EXPECT_EQ(row.D2, "25.00");
            // The appended row must also be the current one, because btn_Da below accepts it
            // without any further selection.
            EXPECT_EQ(static_cast<std::size_t>(grid(w)->currentIndex().row()), rowsBefore);
            EXPECT_EQ(listed(w, 1).back(), QStringLiteral("9333.33"));
            // The own row is marked by this constant while it is selected; acceptance resets the
            // number to 0, as checked after the run.
            EXPECT_EQ(design.paramBlock.selectedRowNumber, kOwnVariantRowNumber);
            // The expected result is built on a copy, before the click changes `design`. The same
            // row goes through acceptRow, so the file on disk can be compared as a whole.
            SpringDesign expected = design;
            acceptRow(expected, Dictionary{}, row, 0.0);
            expectedFile = stateFileOf(expected);
            // The question appears during the click on btn_Da, so its answer has to be registered
            // first. Yes completes the acceptance and closes the window.
            platform.expectMessage(confirmation(expected.paramBlock.ownMaxForce, expected),
                                   MessageAnswer::Yes);
            click(&w, "btn_Da");
            EXPECT_FALSE(w.isVisible());
        });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(recordText(design.paramBlock.methodName), "NATI");
    EXPECT_EQ(design.paramBlock.selectedRowNumber, 0);
    EXPECT_EQ(design.entryMode, EntryMode::Edit);
    EXPECT_EQ(stateFileOnDisk(), expectedFile);
}

TEST_F(OwnVariantTest, VerificationRunOwnVariantCanBeAccepted) {
    std::string expectedFile;
    ownVariant(
        2, verifyInputs(),
        [&](QDialog& d) {
            // The verification run shows the other panel, with thickness and travel boxes in place
            // of the energy and force pages.
            EXPECT_FALSE(control(&d, "pnl_proj")->isVisible());
            EXPECT_TRUE(control(&d, "pnl_prov")->isVisible());
            EXPECT_EQ(control<QLineEdit>(&d, "Thick_of_spr")->text(), QStringLiteral("0.4"));
            EXPECT_EQ(control<QLineEdit>(&d, "Working_move_spr")->text(), QStringLiteral("2.7"));
            EXPECT_EQ(control<QComboBox>(&d, "Ot_pred_max_deform2")->currentText(), QStringLiteral("0.73"));
            click(&d, "Btn_help");
            // Only the thickness changes; the travel of 2.7 and the ratio of 0.73 stay at their
            // defaults.
            replaceText(control<QLineEdit>(&d, "Thick_of_spr"), QStringLiteral("2"));
            click(&d, "btn_Da");
            EXPECT_FALSE(d.isVisible());
        },
        [&](TFr_tab_gost& w) {
            ASSERT_EQ(w.table().rows.size(), rowsBefore + 1);
            const ResultsRow row = w.table().rows.back();
            EXPECT_EQ(row.Da_No, "NATI");
            EXPECT_EQ(row.t, "2.00");
            EXPECT_EQ(row.S3, "0.90");
            SpringDesign expected = design;
            // The last argument is the row's S3 of 0.90 as a number; the design run passes 0.0
            // there.
            acceptRow(expected, Dictionary{}, row, 0.9);
            expectedFile = stateFileOf(expected);
            platform.expectMessage(confirmation(expected.paramBlock.ownMaxForce, expected),
                                   MessageAnswer::Yes);
            click(&w, "btn_Da");
        });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(recordText(design.paramBlock.methodName), "NATI");
    EXPECT_EQ(design.paramBlock.selectedRowNumber, 0);
    EXPECT_EQ(stateFileOnDisk(), expectedFile);
    ASSERT_FALSE(platform.helpShown().empty());
    // The help topic depends on the kind of run: the design dialog opens the Project topic, this
    // one the Verify topic.
    EXPECT_EQ(platform.helpShown()[0].topic, QStringLiteral("Hlp_SpringPlatVerify_MyVersion"));
}

// One refused "OK". `inputs` edits the calculation inputs before the results window opens,
// `dialog` works the open dialog just before the click. Both are plain function pointers, so their
// lambdas cannot capture and get the run as an argument.
struct MessageCase {
    const char* name;
    // 1 is a design run, 2 a verification run; it also selects the starting inputs.
    int kind;
    void (*inputs)(CalcInputs&);
    void (*dialog)(RunContext&, QDialog&);
    // May be just the beginning of the message: several of these texts stop in the middle of a
    // sentence.
    const char* text;
    MessageIcon icon;
    const char* caption;
};

const MessageCase kMessageCases[] = {
    // The working travel the design window's "OK" handed over is gone by the time of "OK" here.
    {"DesignNoWorkingTravel", 1, [](CalcInputs&) {},
     [](RunContext& r, QDialog& d) {
         // The energy goes in while the travel is still there, since its conversion to a force
         // uses the travel. Clearing the travel afterwards leaves the check at "OK" as the one
         // that meets the empty text.
         typeEnergy(d, QStringLiteral("14"));
         r.calcInputs->workingTravelText.clear();
     },
     "Не введен рабочий ход пружины.", MessageIcon::Stop, "ТЕЛВОРА"},
    // Ten times the size of the worked example at its load parameter: a thickness of 30.
    {"DesignTooThick", 1, [](CalcInputs&) {},
     [](RunContext& r, QDialog& d) {
         // The limits change while the dialog is already open, so this case relies on the check at
         // "OK" reading the design afresh.
         r.design.outerDiameterLimit = 400;
         r.design.innerDiameterLimit = 200;
         // The same ratio as in the accepted design run, which keeps this case comparable with it.
         chooseItem(control<QComboBox>(&d, "Ot_pred_max_deform1"), QStringLiteral("0.50"));
         // A hundred times the accepted energy of 14; at an unchanged travel the force grows a
         // hundredfold too.
         typeEnergy(d, QStringLiteral("1400"));
     },
     "Толщина диска пружины превышает допустимые значения.\nИзмените прикладываемую нагрузку или",
     MessageIcon::Warning, "ТЕЛВОРА"},
    {"DesignCone", 1, [](CalcInputs&) {},
     [](RunContext& r, QDialog& d) {
         // Only 4 below the outer diameter of 40, yet still below it, so the case reaches the cone
         // check and not the one for diameters out of range.
         r.design.innerDiameterLimit = 36;
         typeEnergy(d, QStringLiteral("14"));
     },
     "Угол конусности не входит в интервал 2...6 градусов.\nИзмените отношение предварительной деформации",
     MessageIcon::Warning, "ТЕЛВОРА"},
    {"DesignCount", 1, [](CalcInputs&) {},
     [](RunContext& r, QDialog& d) {
         r.design.innerDiameterLimit = 3.3;
         typeEnergy(d, QStringLiteral("50"));
     },
     "Невозможно определить количество пружин.\nХод пружины меньше 0,01 мм.\nИзмените исходные данные.",
     MessageIcon::Warning, "ТЕЛВОРА"},
    // Outside what the NATI formulas are defined on.
    {"DesignInnerNotBelowOuter", 1, [](CalcInputs&) {},
     [](RunContext& r, QDialog& d) {
         // Equal to the outer diameter of 40: equality is refused as well, not only a larger inner
         // diameter.
         r.design.innerDiameterLimit = 40;
         typeEnergy(d, QStringLiteral("14"));
     },
     "Невозможно произвести расчет\n    с заданными параметрами.\nИзмените исходные данные.",
     MessageIcon::Warning, "ТЕЛВОРА"},
    {"VerifyNoThickness", 2, [](CalcInputs&) {},
     [](RunContext&, QDialog& d) {
         // A typed zero counts as no thickness given.
         replaceText(control<QLineEdit>(&d, "Thick_of_spr"), QStringLiteral("0"));
     },
     "Не задана толщина диска пружины.", MessageIcon::Warning, "Предупреждение"},
    {"VerifyThickness25", 2, [](CalcInputs&) {},
     [](RunContext&, QDialog& d) {
         // The verification test above accepts a thickness of 2, so the limit lies above 2 and no
         // higher than 25.
         replaceText(control<QLineEdit>(&d, "Thick_of_spr"), QStringLiteral("25"));
     },
     "Толщина диска пружины превышает допустимые значения.\nИзмените прикладываемую нагрузку или",
     MessageIcon::Warning, "ТЕЛВОРА"},
    {"VerifyNoWorkingTravel", 2, [](CalcInputs&) {},
     [](RunContext&, QDialog& d) { control<QLineEdit>(&d, "Working_move_spr")->clear(); },
     "Не введено значение\nмаксимального хода пружины.", MessageIcon::Warning, "ТЕЛВОРА"},
    {"VerifyCone", 2, [](CalcInputs&) {},
     [](RunContext& r, QDialog& d) {
         // The verification window's maximum travel, beyond the cone's 6 degrees.
         r.calcInputs->maxTravelText = "2";
         replaceText(control<QLineEdit>(&d, "Thick_of_spr"), QStringLiteral("1"));
     },
     "Угол конусности не входит в интервал 2...6 градусов.\nИзмените отношение предварительной "
     "деформации\nк максимальной деформации",
     MessageIcon::Warning, "ТЕЛВОРА"},
    {"VerifyCount", 2, [](CalcInputs& in) { in.maxTravelText = "0.01"; },
     [](RunContext&, QDialog& d) {
         // The travel of 0.01 was set through `inputs`, before the results window opened;
         // VerifyCone changes its travel with the dialog already open.
         replaceText(control<QLineEdit>(&d, "Thick_of_spr"), QStringLiteral("1"));
     },
     "Невозможно определить количество пружин.\nХод пружины меньше 0,01 мм.\nИзмените исходные данные.",
     MessageIcon::Warning, "ТЕЛВОРА"},
};

TEST_F(OwnVariantTest, EveryCheckKeepsTheDialogOpenSayingWhy) {
    for (const MessageCase& c : kMessageCases) {
        SCOPED_TRACE(c.name);
        // Fresh inputs for each case, since `inputs` may edit them and the edit must not reach the
        // next case.
        CalcInputs in = c.kind == 1 ? designInputs() : verifyInputs();
        c.inputs(in);
        // Messages add up over the cases, so a new one shows as a larger count and is read from
        // the end of the list.
        const std::size_t shownBefore = platform.messages().size();
        // Kept outside the script because the dialog is closed by the time of the check. It also
        // stays false if the script never runs, which fails the case.
        bool stayedOpen = false;
        ownVariant(
            c.kind, in,
            [&](QDialog& d) {
                c.dialog(run, d);
                // Registered after the case has worked the dialog and right before "OK", the click
                // that must bring up the message.
                platform.expectMessage(QString::fromUtf8(c.text));
                click(&d, "btn_Da");
                stayedOpen = d.isVisible();
                // The refused dialog is still open and would hold up the run, so the script
                // cancels it; the results window must then have no added row.
                click(&d, "Btn_cancel");
            },
            [&](TFr_tab_gost& w) { EXPECT_EQ(w.table().rows.size(), rowsBefore); });
        EXPECT_TRUE(stayedOpen);
        ASSERT_GT(platform.messages().size(), shownBefore);
        const auto& shown = platform.messages().back();
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.caption, QString::fromUtf8(c.caption));
        // The message must belong to the dialog, not to the results window behind it.
        EXPECT_EQ(shown.owner, QStringLiteral("Fr_dial_sv"));
    }
}

TEST_F(OwnVariantTest, AnEnglishDictionaryTranslatesTheGridAndTheDialog) {
    // Each entry is a quoted Russian text, an equals sign and the quoted English one. The
    // dictionary is written before the run, so that the windows find it when they are opened.
    writeDictionary({"\"Максимальная сила F3, Н\"=\"Maximum force F3, N\"", "\"Свой вариант\"=\"Own design\"",
                     "\"Толщина диска пружины, мм\"=\"Disc thickness, mm\""});
    ownVariant(
        2, verifyInputs(),
        [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Own design"));
            EXPECT_EQ(control<QLabel>(&d, "lbl_thickness")->text(), QStringLiteral("Disc thickness, mm"));
            click(&d, "Btn_cancel");
        },
        [&](TFr_tab_gost& w) {
            EXPECT_EQ(grid(w)->model()->headerData(1, Qt::Horizontal).toString(),
                      QStringLiteral("Maximum force F3, N"));
            // The dictionary has a single entry for this text, and it serves both the label here
            // and the dialog's title.
            EXPECT_EQ(control<QLabel>(&w, "lbl")->text(), QStringLiteral("Own design"));
        });
}

// Every text of both windows that a user sees, with the shipped English dictionary.
QStringList cyrillicTexts(QWidget& window) {
    // U+0400 to U+04FF is the Unicode Cyrillic block. The expression is static, so it is built
    // once for all calls.
    static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    QStringList found;
    QStringList texts{window.windowTitle()};
    // The search goes through all levels of children and includes hidden ones, so the panel of the
    // other kind of run is checked too. The window itself is not among its children, hence the
    // separate title above.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w)) {
            texts << l->text();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            texts << b->text();
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i) {
                texts << t->tabText(i);
            }
        } else if (auto* v = qobject_cast<QTableView*>(w)) {
            // Only the column headers are collected, not the cells. The contents of edit and combo
            // boxes are not collected either.
            for (int c = 0; c < v->model()->columnCount(); ++c) {
                texts << v->model()->headerData(c, Qt::Horizontal).toString();
            }
        }
    }
    for (const QString& t : texts) {
        if (t.contains(cyrillic)) {
            found << t;
        }
    }
    // The texts themselves are returned, so a failed comparison with the empty list names what was
    // left untranslated.
    return found;
}

TEST_F(OwnVariantTest, TheShippedEnglishDictionaryCoversBothWindows) {
    // The shipped file takes the name spring.dic in the test library. copy_file throws if the
    // target exists, so the copy is made once, ahead of the loop.
    std::filesystem::copy_file(std::filesystem::path(SPR_SOURCE_DIR) / "data/spring_en.dic",
                               library.file("spring.dic"));
    // Both kinds are run because each gives the windows a different state, with its own inputs and
    // visible panel.
    for (int kind : {1, 2}) {
        ownVariant(
            kind, kind == 1 ? designInputs() : verifyInputs(),
            [&](QDialog& d) {
                EXPECT_EQ(cyrillicTexts(d), QStringList());
                click(&d, "Btn_cancel");
            },
            [&](TFr_tab_gost& w) { EXPECT_EQ(cyrillicTexts(w), QStringList()); });
    }
}

} // namespace
} // namespace spr::forms::test
