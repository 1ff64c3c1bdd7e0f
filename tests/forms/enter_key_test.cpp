// Enter in the module's windows, the platform's convention: it presses the focused button, and where
// no button has the focus, the window's default button.
#include "results_fixture.h"

#include <QPushButton>
#include <QTest>

namespace spr::forms::test {
namespace {

// Presses Enter on a control that has the focus and observes what the window does: open the help,
// close, calculate, or nothing. inWindow reaches the named window by the route a user takes, runs
// the script in it and then closes whatever the script left open, so the enclosing runs can end.
// enterOn sets the focus and sends the key. What a script sees while its window is open is stored
// in variables of the test and checked after inWindow has returned; rowsBefore and rowsAfter carry
// the length of the results list around the own-variant dialog in the same way.
class EnterKeyTest : public ResultsWindowTest {
protected:
    // Gives `button` of `window` the focus as Tab does and presses Enter (or the keypad's Enter).
    static void enterOn(QDialog& window, const char* button, Qt::Key key = Qt::Key_Return) {
        QWidget* b = control(&window, button);
        ASSERT_NE(b, nullptr) << button;
        b->setFocus(Qt::TabFocusReason);
        // keyClick delivers the key straight to the widget it is given, focused or not. Without
        // this check a button that refuses the focus could still react, and the test would prove
        // nothing about focus.
        ASSERT_EQ(window.focusWidget(), b) << button;
        // The Enter of the keypad arrives from a real keyboard with the keypad modifier set, so it
        // is sent that way.
        QTest::keyClick(b, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }

    // Works `script` on the window `name`, reached as a user reaches it from the main window.
    void inWindow(const char* name, const std::function<void(QDialog&)>& script) {
        const QString window = QString::fromLatin1(name);
        if (window == QLatin1String("Fr_dial_win")) {
            runMainWindow([&](TFr_dial_win& w) {
                script(w);
                // A script that pressed Enter on a cancel button has already closed the window.
                // Otherwise it is closed here, since runMainWindow returns only after that.
                if (w.isVisible()) {
                    click(&w, "bt_cancel");
                }
            });
        } else if (window == QLatin1String("Fr_proj_sch") || window == QLatin1String("Fr_prov_sch")) {
            runMainWindow([&](TFr_dial_win& w) {
                // Registered before the click below that opens the window. That click returns when
                // the inner window is gone, and then the main window is cancelled.
                platform.expectWindow(window, [&](QDialog& d) {
                    script(d);
                    if (d.isVisible()) {
                        d.reject();
                    }
                });
                click(&w, window == QLatin1String("Fr_proj_sch") ? "Bt_Design_calculation"
                                                                 : "Bt_Checking_calculation");
                click(&w, "bt_cancel");
            });
        } else if (window == QLatin1String("Fr_tab_gost")) {
            calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
                script(w);
                if (w.isVisible()) {
                    click(&w, "Btn_refusal");
                }
            });
        } else if (window == QLatin1String("Fr_dial_sv")) {
            calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
                // Counted on either side of the click that opens the dialog, so the difference is
                // what the dialog added to the list.
                rowsBefore = w.table().rows.size();
                platform.expectWindow(window, [&](QDialog& d) {
                    script(d);
                    if (d.isVisible()) {
                        d.reject();
                    }
                });
                click(&w, "RxSdBtn");
                rowsAfter = w.table().rows.size();
                click(&w, "Btn_refusal");
            });
        } else {
            // A misspelt window name fails the test instead of skipping the script unnoticed.
            FAIL() << name;
        }
    }

    std::size_t rowsBefore = 0;
    std::size_t rowsAfter = 0;
};

TEST_F(EnterKeyTest, EnterPressesTheFocusedButtonInEveryWindow) {
    struct Row {
        const char* window;
        const char* help; // its "Справка"
        Qt::Key key;
    };
    // Both Enter keys are used across the table, Return in three windows and the keypad's in two.
    const Row rows[] = {
        {"Fr_dial_win", "bt_help", Qt::Key_Return}, {"Fr_proj_sch", "Btn_Help", Qt::Key_Return},
        {"Fr_prov_sch", "Btn_Help", Qt::Key_Enter}, {"Fr_tab_gost", "Btn_help", Qt::Key_Return},
        {"Fr_dial_sv", "Btn_help", Qt::Key_Enter},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window);
        const std::size_t helpBefore = platform.helpShown().size();
        // Starts as false so that a script which never ran fails the expectation. It is set inside
        // the script because inWindow closes the window afterwards in any case.
        bool stayedOpen = false;
        inWindow(row.window, [&](QDialog& d) {
            enterOn(d, row.help, row.key);
            stayedOpen = d.isVisible();
        });
        // Compared with the count taken before this row, because the list of shown help grows over
        // the whole loop.
        ASSERT_EQ(platform.helpShown().size(), helpBefore + 1) << "Enter on \"Справка\" opens the help";
        EXPECT_EQ(platform.helpShown().back().owner, QString::fromLatin1(row.window));
        EXPECT_TRUE(stayedOpen);
    }
}

TEST_F(EnterKeyTest, EnterOnAFocusedCancelClosesTheWindowAndRunsNothing) {
    for (const char* window : {"Fr_proj_sch", "Fr_prov_sch"}) {
        SCOPED_TRACE(window);
        bool closed = false;
        inWindow(window, [&](QDialog& d) {
            enterOn(d, "Btn_Cancel");
            closed = !d.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_TRUE(platform.messages().empty()) << "no calculation ran";
        // The counter would have risen had Enter reached the window's default button instead of
        // the focused one.
        EXPECT_EQ(run.calcAttempted, 0);
    }
    bool closed = false;
    inWindow("Fr_dial_sv", [&](QDialog& d) {
        enterOn(d, "Btn_cancel");
        closed = !d.isVisible();
    });
    EXPECT_TRUE(closed);
    // An equal count shows that the dialog was left by its cancel and did not take over a row.
    EXPECT_EQ(rowsAfter, rowsBefore) << "no own variant was added";
}

TEST_F(EnterKeyTest, EnterInABoxPressesTheDefaultButtonAndAWindowWithoutOneIgnoresIt) {
    // The design window's default is OK: the calculation runs and lists the springs.
    inWindow("Fr_proj_sch", [&](QDialog& d) {
        const std::pair<const char*, const char*> inputs[] = {{"cmb_External_diam", "40"},
                                                              {"cmb_Internal_diam", "22"},
                                                              {"Power_p_compressions", "1500"},
                                                              {"Power_r_compressions", "2500"},
                                                              {"Working_move_spr1", "3"}};
        for (const auto& [name, text] : inputs) {
            auto* box = qobject_cast<QLineEdit*>(control(&d, name));
            // The same table covers plain boxes and editable combo boxes; for a combo box the text
            // goes into its inner line edit.
            if (box == nullptr) {
                box = control<QComboBox>(&d, name)->lineEdit();
            }
            replaceText(box, QString::fromLatin1(text));
        }
        auto* travel = control<QLineEdit>(&d, "Working_move_spr1");
        // The focus rests in a text box, not on a button, so Enter has to find the default button
        // by itself.
        travel->setFocus(Qt::TabFocusReason);
        bool listed = false;
        // The results window opens during the key press below, so its script must be in place by
        // then. It sets listed, which is still false if Enter did nothing.
        platform.expectWindow(QStringLiteral("Fr_tab_gost"), [&](QDialog& results) {
            listed = true;
            click(&results, "Btn_refusal");
        });
        QTest::keyClick(travel, Qt::Key_Return);
        EXPECT_TRUE(listed);
    });
    EXPECT_EQ(run.calcAttempted, 1);
    // The own-variant dialog has none: Enter in its box neither adds a row nor closes it.
    bool open = false;
    inWindow("Fr_dial_sv", [&](QDialog& d) {
        auto* ratio = control(&d, "Ot_pred_max_deform1");
        ratio->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ratio, Qt::Key_Return);
        // Read inside the script, before inWindow rejects the dialog. Together with the unchanged
        // row count it shows that Enter neither accepted nor cancelled.
        open = d.isVisible();
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(rowsAfter, rowsBefore);
}

} // namespace
} // namespace spr::forms::test
