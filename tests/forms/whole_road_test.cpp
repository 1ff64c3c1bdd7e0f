// The whole road through the module's own calculation windows: their "OK" opens the results window,
// whose accepted row lands in the main window and the state file.
#include "results_fixture.h"

namespace spr::forms::test {
namespace {

// The whole road through the module's own calculation windows: their "OK" opens the results window.
class WholeRoadTest : public ResultsWindowTest {
protected:
    // Looks for a plain edit box with findChild first, because control() would record a failure
    // for the diameter boxes, which are combo boxes. Only the second lookup reports a missing
    // control.
    void retype(QDialog& w, const char* name, const QString& text) {
        auto* box = w.findChild<QLineEdit*>(QString::fromLatin1(name));
        if (box == nullptr) {
            // The diameter boxes are editable lists.
            auto* list = control<QComboBox>(&w, name);
            ASSERT_NE(list, nullptr);
            box = list->lineEdit();
        }
        ASSERT_NE(box, nullptr) << name;
        replaceText(box, text);
    }

    // Nests three windows: the main window's script opens the calculation window, whose OK opens
    // the results window. Each inner window is queued just before the click that opens it, as that
    // click returns only after the inner script has finished. What the tests compare later is kept
    // in the members, since the windows are gone by then.
    void road(const char* window, const char* button, const std::function<void(QDialog&)>& inputs,
              const ResultsScript& script) {
        runMainWindow([&](TFr_dial_win& w) {
            platform.expectWindow(QString::fromLatin1(window), [&](QDialog& calc) {
                inputs(calc);
                platform.expectWindow(QStringLiteral("Fr_tab_gost"), [&](QDialog& d) { script(results(d)); });
                click(&calc, "ButtonOk");
                // Noted before the fallback below closes the window; otherwise a calculation
                // window that wrongly stayed open would look closed to the test.
                windowClosed = !calc.isVisible();
                if (calc.isVisible()) {
                    click(&calc, "Btn_Cancel");
                }
            });
            click(&w, button);
            // Read after the calculation window has returned and before the main window closes, so
            // it shows what the accepted row put there.
            summaryOuter = control<QLineEdit>(&w, "Memo4")->text();
            drawEnabled = control(&w, "Bt_Draw_spr")->isEnabled();
            click(&w, "bt_cancel");
        });
    }

    bool windowClosed = false;
    bool drawEnabled = false;
    QString summaryOuter;
};

TEST_F(WholeRoadTest, DesignWindowOkLeadsToAnAcceptedRow) {
    // Filled inside the results script, where the table exists, and compared after the road has
    // ended and the state file has been written.
    std::string expectedFile;
    road(
        "Fr_proj_sch", "Bt_Design_calculation",
        [&](QDialog& w) {
            retype(w, "cmb_External_diam", "40");
            retype(w, "cmb_Internal_diam", "25");
            retype(w, "Power_p_compressions", "900");
            retype(w, "Power_r_compressions", "1500");
            retype(w, "Working_move_spr1", "3");
        },
        [&](TFr_tab_gost& w) {
            EXPECT_EQ(listed(w), kDesignRows);
            clickRow(w, 1);
            // The expected state is worked out on a copy taken before the click, by applying the
            // same row to it. The real design changes only through the window, so the two can be
            // compared.
            SpringDesign expected = design;
            acceptRow(expected, Dictionary{}, w.table().rows[1], 0.0);
            expectedFile = stateFileOf(expected);
            // The question has to be queued before the click that raises it, and it needs an
            // explicit Yes because the default answer is Ok.
            platform.expectMessage(confirmation(expected.paramBlock.maxForce, expected), MessageAnswer::Yes);
            click(&w, "btn_Da");
        });
    EXPECT_TRUE(windowClosed);
    EXPECT_TRUE(drawEnabled);
    EXPECT_EQ(summaryOuter, fixed2(design.paramBlock.outerDiameter));
    // The accepted row's own number, not its position: the row clicked has index 1 in the table.
    EXPECT_EQ(design.paramBlock.selectedRowNumber, 14);
    EXPECT_EQ(design.entryMode, EntryMode::Edit);
    EXPECT_EQ(stateFileOnDisk(), expectedFile);
}

TEST_F(WholeRoadTest, VerificationWindowOkLeadsToAnAcceptedOwnVariant) {
    std::string expectedFile;
    road(
        "Fr_prov_sch", "Bt_Checking_calculation",
        [&](QDialog& w) {
            retype(w, "cmb_External_diam", "40");
            retype(w, "cmb_Internal_diam", "25");
            retype(w, "Working_move_spr1", "2.7");
            // The same 0.9 is passed to acceptRow below as its last argument, where the design
            // road passes 0.0; the two must be changed together.
            retype(w, "Max_move_spr1", "0.9");
        },
        [&](TFr_tab_gost& w) {
            ASSERT_FALSE(w.table().rows.empty());
            platform.expectWindow(QStringLiteral("Fr_dial_sv"), [&](QDialog& d) {
                // The travel typed into the calculation window must already be filled in here, so
                // only the thickness is typed anew.
                EXPECT_EQ(control<QLineEdit>(&d, "Working_move_spr")->text(), QStringLiteral("2.7"));
                replaceText(control<QLineEdit>(&d, "Thick_of_spr"), QStringLiteral("2"));
                click(&d, "btn_Da");
            });
            click(&w, "RxSdBtn");
            // The new variant is appended, so it is the last row. It is copied so that later
            // changes to the table do not affect it, and the check below stops the script if the
            // last row is not such a variant.
            const ResultsRow row = w.table().rows.back();
            ASSERT_EQ(row.Da_No, "NATI");
            SpringDesign expected = design;
            acceptRow(expected, Dictionary{}, row, 0.9);
            expectedFile = stateFileOf(expected);
            // For an own variant the question names ownMaxForce, while the design road above
            // expects maxForce.
            platform.expectMessage(confirmation(expected.paramBlock.ownMaxForce, expected),
                                   MessageAnswer::Yes);
            click(&w, "btn_Da");
        });
    EXPECT_TRUE(windowClosed);
    EXPECT_TRUE(drawEnabled);
    EXPECT_EQ(recordText(design.paramBlock.methodName), "NATI");
    EXPECT_EQ(design.entryMode, EntryMode::Edit);
    EXPECT_EQ(stateFileOnDisk(), expectedFile);
}

} // namespace
} // namespace spr::forms::test
