// The design and verification windows driven as a user drives them, from the main window: what
// they show when they open, typing and choosing, the checks of "OK" with their messages, the
// listing "OK" asks for, the pick lists, loading a data file, the materials module, keys and help.
#include "calc/results_table.h"
#include "core/number_text.h"
#include "forms/proj_sch.h"
#include "forms/prov_sch.h"
#include "forms/translator.h"
#include "forms_fixture.h"
#include "report/source_data_file.h"
#include "report/state_file_host.h"
#include "smaterial/standin.h"
#include "springs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>

namespace spr::forms::test {
namespace {

// Some number boxes are editable combo boxes and others plain line edits. This gives the line edit
// inside either, so that callers can type without knowing which one they have. The combo box is
// looked for first, and what is not one is taken for a line edit.
QLineEdit* edit(QWidget* w, const char* name) {
    if (auto* box = w->findChild<QComboBox*>(QString::fromLatin1(name))) {
        return box->lineEdit();
    }
    return control<QLineEdit>(w, name);
}

// Reads a box of either kind by its name. A combo box answers with the text it shows, which need
// not be one of its items; a line edit that is not found gives an empty string.
QString textOf(QWidget* w, const char* name) {
    if (auto* box = w->findChild<QComboBox*>(QString::fromLatin1(name))) {
        return box->currentText();
    }
    auto* e = control<QLineEdit>(w, name);
    return e != nullptr ? e->text() : QString();
}

// Focus moves as a click or Tab would move it; offscreen a window may not take the focus itself,
// so the event is sent when the platform did not.
void focusInto(QWidget* w) {
    // Qt hands keyboard focus only to a widget of the active window, so the window is activated
    // before setFocus is called.
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::TabFocusReason);
    // Sent by hand only when the real focus did not arrive; otherwise the box would handle
    // focus-in twice, and a list filled at that moment would be filled again.
    if (!w->hasFocus()) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(w, &in);
    }
}

// Sends the focus-out event alone and leaves the real focus where it is, so the reaction of the
// box to being left can be tested without a second control. The Tab reason makes it a move within
// the window.
void leave(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Empties the box the way a user does (select all, Backspace) and types `text`.
void retype(QWidget* w, const char* name, const QString& text) {
    // The text goes in by key presses, so the filters and signals of the box work as they do for a
    // user: "2,7" ends up as 2.7. A missing box ends this helper only, not the test that called
    // it.
    QLineEdit* e = edit(w, name);
    ASSERT_NE(e, nullptr) << name;
    e->selectAll();
    pressKey(e, Qt::Key_Backspace);
    typeText(e, text);
}

// The window notes the number of the scheme picture in a dynamic property of the label. The tests
// expect 0 and 1 for one and two springs in series, and for a parallel package the count plus one:
// 2 for one spring, 4 for three.
int pictureShown(QWidget* w) {
    return control<QLabel>(w, "Image")->property("picture").toInt();
}

// Up presses are used because the spin boxes of these windows do not accept typed digits.
void spinUp(QWidget* w, const char* name, int times = 1) {
    for (int i = 0; i < times; ++i) {
        pressKey(control<QSpinBox>(w, name), Qt::Key_Up);
    }
}

// The fixture puts a function of its own in the place of the results window, so "OK" ends in a
// listing that the tests can read. inWindow opens a calculation window from the main window, lets
// the script work it, and notes what the main window shows afterwards. The design outlives each
// window, so one test can open several and follow the spring from one to the next.
class CalcWindowsTest : public FormsTest {
protected:
    CalcWindowsTest() {
        // The results window is not here yet: "OK" is answered with the listing it would show.
        run.openers.results = [this](RunContext& r) {
            // The table exists only during this call, so its rows are copied to the fixture, where
            // the test finds them after the window has closed.
            ResultsTable table;
            listing = fillResultsTable(r.design, r.loaded, table);
            listed = table.rows;
            ++resultsOpened;
            // The result says whether the user accepted a spring. Calling an empty std::function
            // throws, so a test that sets no answer gets false: the list was looked at and nothing
            // taken.
            return acceptInResults ? acceptInResults(r.design) : false;
        };
    }

    // Opens the design (verification) window from the main window; `script` works it and closes it.
    void inDesignWindow(const std::function<void(QDialog&)>& script) {
        inWindow("Fr_proj_sch", "Bt_Design_calculation", script);
    }
    void inVerifyWindow(const std::function<void(QDialog&)>& script) {
        inWindow("Fr_prov_sch", "Bt_Checking_calculation", script);
    }
    // The script is registered before the click because the click returns only when the
    // calculation window has closed. The main button and the height are read right then, before
    // "bt_cancel" ends the main window and the control can no longer be asked.
    void inWindow(const char* name, const char* button, const std::function<void(QDialog&)>& script) {
        runMainWindow([&](TFr_dial_win& w) {
            platform.expectWindow(QString::fromLatin1(name), script);
            click(&w, button);
            mainButtonsAfter = control<QWidget>(&w, "Bt_Draw_spr")->isEnabled();
            heightAfterWindow = design.paramBlock.freeHeight;
            click(&w, "bt_cancel");
        });
    }

    // The materials module and its catalogue beside the module, as the host installs them.
    void installMaterialsModule() {
        // The library and its catalogue have to lie side by side in the library directory. Copying
        // over existing files keeps the helper usable where the directory already has them.
        for (const char* file : {SMATERIAL_LIBRARY_FILE, "sMaterial.csv"}) {
            std::filesystem::copy_file(runtimeDirectory() / file, library.path() / file,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    // What fillResultsTable returned for the last "OK"; an empty message means there was nothing
    // to complain of.
    FillOutcome listing;
    ResultsRows listed;
    int resultsOpened = 0;
    // Set by a test that wants the results window to accept a spring. It may change the design, as
    // an accepted row does, and its return value goes back to "OK".
    std::function<bool(SpringDesign&)> acceptInResults;
    bool mainButtonsAfter = false;
    // The start value is no possible height, so a 0 read later means that the height was cleared
    // and not that no window was opened.
    double heightAfterWindow = -1;
};

// Records what an untouched design shows, values the later tests build on: 10 and 4 for the
// diameters, a working travel of 1, the first working list in front and seven materials.
TEST_F(CalcWindowsTest, DesignWindowOpensOnTheDefaults) {
    inDesignWindow([&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), "ТЕЛВОРА. Проектный расчет тарельчатых пружин");
        // A lower bound and not an exact width, since the window may grow where the font needs
        // more room.
        EXPECT_GE(w.width(), 544);
        EXPECT_EQ(textOf(&w, "cmb_External_diam"), "10");
        EXPECT_EQ(textOf(&w, "cmb_Internal_diam"), "4");
        EXPECT_EQ(textOf(&w, "Power_p_compressions"), "100");
        EXPECT_EQ(textOf(&w, "Power_r_compressions"), "120");
        EXPECT_EQ(textOf(&w, "Working_move_spr1"), "1");
        EXPECT_EQ(textOf(&w, "Value_preliminary_deform"), "0.40");
        EXPECT_EQ(textOf(&w, "Value_working_deform1"), "0.60");
        // The two working lists belong to different spring classes and only one is shown at a
        // time; class 1 shows the first.
        EXPECT_TRUE(control<QWidget>(&w, "Value_working_deform1")->isVisible());
        EXPECT_FALSE(control<QWidget>(&w, "Value_working_deform2")->isVisible());
        EXPECT_EQ(textOf(&w, "Material"), "60С2А");
        EXPECT_EQ(control<QComboBox>(&w, "Material")->count(), 7);
        EXPECT_EQ(textOf(&w, "Cmb_sxema"), "последовательная 1");
        EXPECT_EQ(pictureShown(&w), 0);
        EXPECT_FALSE(control<QLabel>(&w, "Image")->pixmap().isNull())
            << "the scheme pictures beside the module";
        EXPECT_FALSE(control<QWidget>(&w, "Pace_spr")->isVisible());
        EXPECT_FALSE(control<QWidget>(&w, "BitBtnOth_Mat")->isVisible());
        EXPECT_EQ(control<QAction>(&w, "mnm_Load")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        click(&w, "Btn_Cancel");
    });
}

// Follows the typed values through "OK" into the record and then into the listed rows. The
// diameters 40 and 22 give a ratio of about 1.82, yet the run is listed without a message.
TEST_F(CalcWindowsTest, DesignRunListsTheStandardWorkbook) {
    inDesignWindow([&](QDialog& w) {
        retype(&w, "cmb_External_diam", "40");
        retype(&w, "cmb_Internal_diam", "22");
        retype(&w, "Power_p_compressions", "1500");
        retype(&w, "Power_r_compressions", "2500");
        retype(&w, "Working_move_spr1", "3");
        chooseItem(control<QComboBox>(&w, "Cmb_sxema"), "последовательная 2");
        EXPECT_EQ(pictureShown(&w), 1);
        chooseItem(control<QComboBox>(&w, "Value_preliminary_deform"), "0.20");
        chooseItem(control<QComboBox>(&w, "Value_working_deform1"), "0.50");
        // One press takes the accuracy group from 1 to the 2 that the record is checked for.
        spinUp(&w, "Me_Ac_fab_spr");
        click(&w, "ButtonOk");
        EXPECT_TRUE(platform.messages().empty());
        ASSERT_EQ(resultsOpened, 1);
        click(&w, "Btn_Cancel");
    });
    const spring_t& r = design.paramBlock;
    EXPECT_EQ(r.calcKind, 1);
    // The typed diameters are limits for the search and are kept apart from the diameters of the
    // spring record, which belong to a chosen spring.
    EXPECT_EQ(design.outerDiameterLimit, 40);
    EXPECT_EQ(design.innerDiameterLimit, 22);
    EXPECT_EQ(r.preloadForce, 1500);
    EXPECT_EQ(r.workingForce, 2500);
    EXPECT_DOUBLE_EQ(r.preloadRatio, 0.2);
    EXPECT_DOUBLE_EQ(r.workingRatio, 0.5);
    EXPECT_EQ(r.workingTravel, 3);
    EXPECT_EQ(r.assemblyScheme, 1);
    EXPECT_EQ(r.accuracyGroup, 2);
    EXPECT_EQ(recordText(r.methodName), "NATI");
    EXPECT_EQ(listing.message, "");
    ASSERT_FALSE(listed.empty());
    // The limits work in opposite directions: 40 is the least D1 and 22 the greatest D2 a row may
    // have. For F3 the bound is 2500 / 0.6, about 4167, well above the typed force itself. The
    // cells are text, hence readNumber.
    for (const ResultsRow row : listed) {
        EXPECT_GE(readNumber(row.D1), 40.0) << row.numer;
        EXPECT_LE(readNumber(row.D2), 22.0) << row.numer;
        EXPECT_GE(readNumber(row.F3), 2500 / 0.6) << row.numer;
    }
}

// A verification of D1 ≥ 40, D2 ≤ 20.4, travels typed with a comma.
void verify40By20(QDialog& w) {
    retype(&w, "cmb_External_diam", "40");
    retype(&w, "cmb_Internal_diam", "20.4");
    retype(&w, "Working_move_spr1", "2,7");
    retype(&w, "Max_move_spr1", "0,9");
    // The box turns the comma into a point while it is typed, before "OK" reads it.
    EXPECT_EQ(textOf(&w, "Max_move_spr1"), "0.9");
    click(&w, "ButtonOk");
}

// The same path as the design run, but with calcKind 2 and a box for the greatest travel of one
// spring. verify40By20 checks the typing and presses "OK"; the rows are then held against the
// typed 40 and 20.4.
TEST_F(CalcWindowsTest, VerificationRunListsTheStandardWorkbook) {
    inVerifyWindow([&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), "ТЕЛВОРА. Проверочный расчет тарельчатых пружин");
        EXPECT_GE(w.width(), 539);
        EXPECT_EQ(textOf(&w, "cmb_External_diam"), "10");
        EXPECT_EQ(textOf(&w, "cmb_Internal_diam"), "4");
        EXPECT_EQ(textOf(&w, "Max_move_spr1"), "0.2");
        EXPECT_EQ(textOf(&w, "Working_move_spr1"), "1");
        EXPECT_EQ(textOf(&w, "Value_preliminary_deform"), "0.40");
        EXPECT_EQ(textOf(&w, "Value_working_deform1"), "0.60");
        verify40By20(w);
        ASSERT_EQ(resultsOpened, 1);
        click(&w, "Btn_Cancel");
    });
    EXPECT_EQ(design.paramBlock.calcKind, 2);
    EXPECT_EQ(listing.message, "");
    ASSERT_FALSE(listed.empty());
    for (const ResultsRow row : listed) {
        EXPECT_GE(readNumber(row.D1), 40.0) << row.numer;
        EXPECT_LE(readNumber(row.D2), 20.4) << row.numer;
    }
}

TEST_F(CalcWindowsTest, WithoutTheMainWindowOkReloadsAsTheMainWindowDoes) {
    // A calculation window opened on its own (the pictures' tool does so) reloads the run's data
    // as the main window does: from the run's folder, with its dictionary, and a workbook that
    // cannot be read is named under the same headline; nothing is listed.
    writeDictionary({"\"Проектный расчет\"=\"Design calculation\""});
    // With the workbook gone the reload inside "OK" has to fail, which brings the message and
    // keeps the results from opening.
    std::filesystem::remove(libraryFile("Base/book1_3.xls"));
    platform.expectMessageContaining("Справочная таблица пружин не прочитана.");
    // The window is shown and not run as a modal dialog, so the test itself goes on and the click
    // returns once the message has been answered.
    TFr_proj_sch w(run, nullptr);
    w.show();
    click(&w, "ButtonOk");
    ASSERT_EQ(platform.messages().size(), 1U);
    EXPECT_TRUE(
        platform.messages()[0].text.contains(QString::fromStdString(libraryFile("Base/book1_3.xls"))));
    EXPECT_EQ(resultsOpened, 0);
    // The folder and the dictionary are in place although the workbook failed, so a missing table
    // does not undo the rest of the reload.
    EXPECT_EQ(run.loaded.libraryDir, run.libraryDirectory);
    EXPECT_EQ(run.loaded.translate("Проектный расчет"), "Design calculation");
}

// The first run leaves its inputs in the design. One of them is then changed from outside, which
// tells a window that reads the design from one that remembers its old boxes.
TEST_F(CalcWindowsTest, TheNextRunShowsTheLastInputs) {
    inVerifyWindow([&](QDialog& w) {
        verify40By20(w);
        ASSERT_EQ(resultsOpened, 1);
        click(&w, "Btn_Cancel");
    });
    // The design state outlives the run: the next run's window shows these inputs.
    design.paramBlock.maxTravel = 1.4;
    // 1.4 is the value set between the runs, 2.7 the one typed in the first, so both come from the
    // record.
    inVerifyWindow([&](QDialog& w) {
        EXPECT_EQ(textOf(&w, "Max_move_spr1"), "1.4");
        EXPECT_EQ(textOf(&w, "Working_move_spr1"), "2.7");
        click(&w, "Btn_Cancel");
    });
}

// One refused input: the boxes to fill, the message expected word for word, and the box that must
// have the focus afterwards. `name` also becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct MessageCase {
    const char* name;
    bool verify;
    // Typed in this order, on top of the defaults; a box not listed keeps its default value.
    std::vector<std::pair<const char*, const char*>> typed; // box, text
    QString message;
    MessageIcon icon;
    const char* focus;
};

// Joins the fixture with the table of cases, so each case runs as a test with a fresh fixture.
class CalcMessages : public CalcWindowsTest, public ::testing::WithParamInterface<MessageCase> {};

// A refusal must change nothing: no results, the record the same byte for byte, the typed texts
// still in their boxes, and the focus on the box to correct. The same script serves both windows
// and the case says which one to open.
TEST_P(CalcMessages, OkRefusesWrongInputSayingWhy) {
    const MessageCase& c = GetParam();
    const auto script = [&](QDialog& w) {
        for (const auto& [box, text] : c.typed) {
            retype(&w, box, QString::fromUtf8(text));
        }
        // Taken after the typing and just before "OK", so the comparison covers what "OK" does and
        // not what the boxes did while they were filled.
        const auto before = recordBytes(design.paramBlock);
        platform.expectMessage(c.message);
        click(&w, "ButtonOk");
        ASSERT_EQ(platform.messages().size(), 1U);
        EXPECT_EQ(platform.messages()[0].icon, c.icon);
        EXPECT_EQ(platform.messages()[0].caption, "ТЕЛВОРА");
        EXPECT_EQ(resultsOpened, 0);
        EXPECT_EQ(recordBytes(design.paramBlock), before);
        for (const auto& [box, text] : c.typed) {
            // The boxes hold points, so the comma in a typed "40,5" is replaced before the two
            // texts are compared.
            EXPECT_EQ(textOf(&w, box), QString::fromUtf8(text).replace(',', '.')) << box;
        }
        // An editable combo box can pass its focus on to the line edit inside it. The check
        // therefore accepts the named box itself or a widget within it.
        QWidget* focused = w.focusWidget();
        QWidget* expected = w.findChild<QWidget*>(QString::fromLatin1(c.focus));
        EXPECT_TRUE(focused == expected || (expected != nullptr && expected->isAncestorOf(focused)))
            << "focus on " << (focused ? focused->objectName().toStdString() : "nothing");
        click(&w, "Btn_Cancel");
    };
    if (c.verify) {
        inVerifyWindow(script);
    } else {
        inDesignWindow(script);
    }
}

// The numbers are chosen so that one check at a time refuses. 40 / 28 is about 1.43 and falls
// below the interval from 2.0 to 5.0. 320 / 100 is 3.2, which is inside it, so only the outer
// limit is left to complain. The cases without force or travel use 40 / 20, exactly 2.0, which
// still passes. The last case keeps the default diameters.
INSTANTIATE_TEST_SUITE_P(
    Both, CalcMessages,
    ::testing::Values(
        MessageCase{"design_inner_larger",
                    false,
                    {{"cmb_External_diam", "20"}, {"cmb_Internal_diam", "40"}},
                    "               Внимание!\nВнутренний диаметр больше\n   наружного диаметра.",
                    MessageIcon::Warning,
                    "cmb_Internal_diam"},
        MessageCase{"design_ratio",
                    false,
                    {{"cmb_External_diam", "40"}, {"cmb_Internal_diam", "28"}},
                    "Отношение диаметров не входит в интервал 2,0...5,0.\n     Измените значение одного из "
                    "диаметров.",
                    MessageIcon::Warning,
                    "cmb_External_diam"},
        MessageCase{"design_outer_limit",
                    false,
                    {{"cmb_External_diam", "320"}, {"cmb_Internal_diam", "100"}},
                    "Значение наружного диаметра превышает\nпредельно допустимое",
                    MessageIcon::Warning,
                    "cmb_External_diam"},
        MessageCase{"design_no_force",
                    false,
                    {{"cmb_External_diam", "40"}, {"cmb_Internal_diam", "20"}, {"Power_r_compressions", ""}},
                    "Не введено значение рабочей силы сжатия.",
                    MessageIcon::Warning,
                    "Power_r_compressions"},
        MessageCase{"design_no_travel",
                    false,
                    {{"cmb_External_diam", "40"}, {"cmb_Internal_diam", "20"}, {"Working_move_spr1", ""}},
                    "Не введен рабочий ход пружины.",
                    MessageIcon::Stop,
                    "Working_move_spr1"},
        MessageCase{"verify_inner_larger",
                    true,
                    {{"cmb_External_diam", "20"}, {"cmb_Internal_diam", "40,5"}},
                    "               Внимание!\nВнутренний диаметр больше\n   наружного диаметра.",
                    MessageIcon::Warning,
                    "cmb_Internal_diam"},
        MessageCase{"verify_no_travels",
                    true,
                    {{"Working_move_spr1", "0"}, {"Max_move_spr1", "0.5"}},
                    "Не введено значение рабочего хода пружины\n    или максимального хода одной пружины!",
                    MessageIcon::Warning,
                    "Working_move_spr1"}),
    [](const ::testing::TestParamInfo<MessageCase>& row) { return std::string(row.param.name); });

// Not every stop has a message: an empty outer diameter or a force of 0 ends "OK" quietly, while
// an empty force box is refused aloud in the table of messages above. The second half shows that a
// parallel package needs no working travel.
TEST_F(CalcWindowsTest, SilentStopsAndTheParallelSchemeWithoutTravel) {
    inDesignWindow([&](QDialog& w) {
        retype(&w, "cmb_External_diam", "");
        click(&w, "ButtonOk");
        retype(&w, "cmb_External_diam", "40");
        retype(&w, "cmb_Internal_diam", "20");
        retype(&w, "Power_r_compressions", "0");
        click(&w, "ButtonOk");
        EXPECT_TRUE(platform.messages().empty());
        EXPECT_EQ(resultsOpened, 0);
        retype(&w, "Power_r_compressions", "2500");
        // The scheme empties and disables the travel box, so the check that refuses a missing
        // travel in a series scheme must let this one pass.
        chooseItem(control<QComboBox>(&w, "Cmb_sxema"), "параллельная");
        EXPECT_FALSE(control<QWidget>(&w, "Working_move_spr1")->isEnabled());
        EXPECT_EQ(textOf(&w, "Working_move_spr1"), "");
        EXPECT_FALSE(control<QWidget>(&w, "Label28")->isEnabled());
        EXPECT_TRUE(control<QWidget>(&w, "Pace_spr")->isVisible());
        EXPECT_EQ(pictureShown(&w), 2);
        // Two presses take the package from one spring to three, and the picture from 2 to 4.
        spinUp(&w, "Pace_spr", 2);
        EXPECT_EQ(pictureShown(&w), 4) << "three springs";
        click(&w, "ButtonOk");
        EXPECT_EQ(resultsOpened, 1);
        click(&w, "Btn_Cancel");
    });
    EXPECT_EQ(design.paramBlock.parallelCount, 3);
    EXPECT_EQ(design.paramBlock.assemblyScheme, 2);
}

// Typing is filtered key by key and pasted text is judged as a whole. The number of decimals
// differs between boxes, so both windows are tried.
TEST_F(CalcWindowsTest, NumberBoxesTakeDigitsAndOnePointOnly) {
    inDesignWindow([&](QDialog& w) {
        retype(&w, "Power_r_compressions", "1,5");
        EXPECT_EQ(textOf(&w, "Power_r_compressions"), "1.5");
        // Typed after 1.5: the second point and the comma are dropped because there is a point
        // already, the 7 is taken, and letters, minus and space are dropped, which leaves 1.57.
        typeText(edit(&w, "Power_r_compressions"), ".,7a-Ж e");
        EXPECT_EQ(textOf(&w, "Power_r_compressions"), "1.57");
        retype(&w, "cmb_Internal_diam", "12,25");
        EXPECT_EQ(textOf(&w, "cmb_Internal_diam"), "12.25");
        // Pasted text that a user could not type is refused whole.
        edit(&w, "Working_move_spr1")->selectAll();
        // insert() replaces the selection as a paste would. The refused text must also bring the
        // old content back, so the box still shows 1.
        edit(&w, "Working_move_spr1")->insert("12 mm");
        EXPECT_EQ(textOf(&w, "Working_move_spr1"), "1");
        // The spin boxes move by their arrows only.
        typeText(control<QSpinBox>(&w, "Class_of_spr"), "2");
        EXPECT_EQ(control<QSpinBox>(&w, "Class_of_spr")->value(), 1);
        click(&w, "Btn_Cancel");
    });
    inVerifyWindow([&](QDialog& w) {
        retype(&w, "Max_move_spr1", "0,1234");
        EXPECT_EQ(textOf(&w, "Max_move_spr1"), "0.123") << "three decimals at most";
        retype(&w, "Working_move_spr1", "1.25");
        // 1.25 has room for a third decimal, so the 9 is taken; the fourth digit of 0,1234 above
        // was not.
        typeText(edit(&w, "Working_move_spr1"), "9");
        EXPECT_EQ(textOf(&w, "Working_move_spr1"), "1.259");
        click(&w, "Btn_Cancel");
    });
}

// The class decides which of the two working lists is shown, but the switch happens on a mouse
// click and not when the value changes. "OK" then has to read the list that is in front.
TEST_F(CalcWindowsTest, TheClassChoosesTheWorkingListOkReads) {
    inDesignWindow([&](QDialog& w) {
        auto* cls = control<QSpinBox>(&w, "Class_of_spr");
        spinUp(&w, "Class_of_spr");
        EXPECT_EQ(cls->value(), 2);
        EXPECT_TRUE(control<QWidget>(&w, "Value_working_deform1")->isVisible()) << "arrows do not switch";
        // The click goes to the middle of the box, away from its arrows, so the class stays 2 and
        // only the switch of the lists follows.
        QTest::mouseClick(cls, Qt::LeftButton, {}, cls->rect().center());
        EXPECT_FALSE(control<QWidget>(&w, "Value_working_deform1")->isVisible());
        EXPECT_TRUE(control<QWidget>(&w, "Value_working_deform2")->isVisible());
        chooseItem(control<QComboBox>(&w, "Value_working_deform2"), "0.70");
        retype(&w, "cmb_External_diam", "40");
        retype(&w, "cmb_Internal_diam", "20");
        click(&w, "ButtonOk");
        click(&w, "Btn_Cancel");
    });
    EXPECT_EQ(design.paramBlock.springClass, 2);
    // 0.7 was chosen in the second list; the hidden first one still stands at its default of 0.60,
    // so reading the wrong list would show.
    EXPECT_DOUBLE_EQ(design.paramBlock.workingRatio, 0.7);
}

// The outer box fills its list on focus, and a choice from it fills the inner list with matching
// diameters. A key in the outer box makes that inner list out of date, so it is emptied while the
// inner text stays.
TEST_F(CalcWindowsTest, PickListsOfTheDiameterBoxes) {
    inVerifyWindow([&](QDialog& w) {
        auto* outer = control<QComboBox>(&w, "cmb_External_diam");
        auto* inner = control<QComboBox>(&w, "cmb_Internal_diam");
        focusInto(outer);
        ASSERT_GT(outer->count(), 5);
        EXPECT_EQ(outer->currentText(), "10") << "the box keeps its text";
        // Neighbours may be equal, but the list must not go down. The items are compared as
        // numbers, since as text "100" would come before "20".
        for (int i = 1; i < outer->count(); ++i) {
            EXPECT_LE(readNumber(fromQt(outer->itemText(i - 1))), readNumber(fromQt(outer->itemText(i))));
        }
        chooseItem(outer, "40");
        EXPECT_EQ(run.outerBox.listOpened, 1);
        ASSERT_GE(inner->count(), 1);
        EXPECT_EQ(inner->currentText(), inner->itemText(0)) << "the smallest inner diameter";
        const QString innerText = inner->currentText();
        // End changes no text, which shows that the key press alone takes the inner list away.
        pressKey(outer->lineEdit(), Qt::Key_End);
        EXPECT_EQ(inner->count(), 0) << "a key in the outer box takes the inner list away";
        EXPECT_EQ(inner->currentText(), innerText);
        click(&w, "Btn_Cancel");
    });
    inDesignWindow([&](QDialog& w) {
        auto* outer = control<QComboBox>(&w, "cmb_External_diam");
        auto* inner = control<QComboBox>(&w, "cmb_Internal_diam");
        focusInto(outer);
        chooseItem(outer, "40");
        ASSERT_GE(inner->count(), 1);
        const QString innerText = inner->currentText();
        // In the design window a typed character empties the inner list and leaves the inner text.
        // In the verification window typing in the outer box clears that text as well, as the test
        // of Esc below relies on.
        typeText(outer->lineEdit(), "3");
        EXPECT_EQ(run.outerBox.typed, 1);
        EXPECT_EQ(inner->count(), 0);
        EXPECT_EQ(inner->currentText(), innerText) << "typing does not rebuild the inner list";
        click(&w, "Btn_Cancel");
    });
}

// Leaving the type box loads the workbook of the new type and puts its first diameters into the
// boxes. Columns 2 and 3 of row 1 supply them, with decimal commas turned into points as the boxes
// show them.
TEST_F(CalcWindowsTest, LeavingTheExecutionTypeLoadsItsWorkbookAndItsFirstDiameters) {
    inDesignWindow([&](QDialog& w) {
        auto* type = control<QSpinBox>(&w, "type_of_performances_of_spr");
        spinUp(&w, "type_of_performances_of_spr");
        // Pressing Up does not move the focus, so the event that applies the type is sent
        // separately.
        leave(type);
        EXPECT_EQ(design.paramBlock.executionType, 2);
        EXPECT_EQ(textOf(&w, "cmb_External_diam"), toQt(commasToPoints(run.loaded.referenceTable.get(2, 1))));
        EXPECT_EQ(textOf(&w, "cmb_Internal_diam"), toQt(commasToPoints(run.loaded.referenceTable.get(3, 1))));
        EXPECT_FALSE(textOf(&w, "cmb_External_diam").isEmpty());
        click(&w, "Btn_Cancel");
    });
}

// A keyboard user tabs through the type box on the way to the accuracy group: the typed diameters
// stay unless the type was changed, and nothing but moving on within the window applies the type.
TEST_F(CalcWindowsTest, LeavingTheTypeBoxKeepsTheTypedDiametersUnlessTheUserChangedItAndMovedOn) {
    // A row gives what the user did and how the focus went. The type applies only when it was
    // changed and the focus stayed within the window. Both click rows have the same reason and
    // differ only in where the focus went.
    const struct {
        const char* name;
        bool change;
        Qt::FocusReason reason;
        bool intoOwnControl; // for a click: the focus went to a control of the window
        bool applies;
    } rows[] = {
        {"tab from a changed type", true, Qt::TabFocusReason, true, true},
        {"shift+tab from a changed type", true, Qt::BacktabFocusReason, true, true},
        {"click into the window from a changed type", true, Qt::MouseFocusReason, true, true},
        {"tab through an unchanged type", false, Qt::TabFocusReason, true, false},
        {"window deactivated", true, Qt::ActiveWindowFocusReason, false, false},
        {"a window opened on top", true, Qt::PopupFocusReason, false, false},
        {"window hidden", true, Qt::OtherFocusReason, false, false},
        {"click into another window", true, Qt::MouseFocusReason, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        inDesignWindow([&](QDialog& w) {
            auto* type = control<QSpinBox>(&w, "type_of_performances_of_spr");
            retype(&w, "cmb_External_diam", "40");
            retype(&w, "cmb_Internal_diam", "20");
            focusInto(type);
            if (row.change) {
                spinUp(&w, "type_of_performances_of_spr");
            }
            // A top-level widget of its own that plays the other window. It has to live until the
            // focus-out event below has been handled, hence its place outside the branch.
            QLineEdit other;
            if (row.intoOwnControl) {
                focusInto(control<QWidget>(&w, "Me_Ac_fab_spr"));
            } else {
                other.show();
                QApplication::setActiveWindow(&other);
                other.setFocus(Qt::MouseFocusReason);
            }
            // Carries the reason of the row, whatever reason the focus move above had.
            QFocusEvent out(QEvent::FocusOut, row.reason);
            QApplication::sendEvent(type, &out);
            if (row.applies) {
                EXPECT_EQ(design.paramBlock.executionType, 2);
                // The typed 40 has given way to the first diameter of the new type; in the other
                // branch both typed values must still be there.
                EXPECT_EQ(textOf(&w, "cmb_External_diam"),
                          toQt(commasToPoints(run.loaded.referenceTable.get(2, 1))));
            } else {
                EXPECT_EQ(textOf(&w, "cmb_External_diam"), "40");
                EXPECT_EQ(textOf(&w, "cmb_Internal_diam"), "20");
            }
            click(&w, "Btn_Cancel");
        });
    }
}

// Esc in the verification window's type box gives the accepted spring back; the box losing the
// focus as the window closes writes nothing over it.
TEST_F(CalcWindowsTest, EscInTheVerificationTypeBoxLeavesTheRestoredSpringAlone) {
    // The state file holds the accepted spring that Esc reads back, so it has to be written before
    // the window opens.
    SpringDesign accepted;
    accepted.paramBlock = springA();
    ASSERT_TRUE(saveStateFile(accepted).ok());
    inVerifyWindow([&](QDialog& w) {
        auto* type = control<QSpinBox>(&w, "type_of_performances_of_spr");
        focusInto(type);
        // The value must differ from the accepted type and also from 1. Otherwise a late write
        // from the box could put the same number in the record and go unnoticed.
        while (type->value() == accepted.paramBlock.executionType || type->value() == 1) {
            pressKey(type, Qt::Key_Up);
        }
        pressKey(type, Qt::Key_Escape);
    });
    // Read after the window has closed, when the box has lost the focus and had its chance to
    // write.
    EXPECT_EQ(design.paramBlock.executionType, accepted.paramBlock.executionType);
    EXPECT_EQ(design.paramBlock.outerDiameter, accepted.paramBlock.outerDiameter);
}

// One file is loaded into both windows. In between, a damaged file and a cancelled dialog must
// leave the record and the boxes as the good file set them.
TEST_F(CalcWindowsTest, DataFileLoadsIntoEitherWindowUnlessDamaged) {
    SpringDesign written;
    written.paramBlock = springA();
    // Makes a parallel package of three out of the sample, so that loading has to switch the
    // scheme, show the count box and restore its value together.
    written.paramBlock.assemblyScheme = 2;
    written.paramBlock.seriesCount = 3;
    written.paramBlock.parallelCount = 3;
    written.paramBlock.preloadDeflection = 0.27;
    written.paramBlock.workingDeflection = 0.45;
    // A material outside the seven the window starts with, so the loaded name has to be added to
    // the list, which then counts eight.
    setRecordText(written.paramBlock.materialName, "CuBe2");
    written.paramBlock.materialIndex = 6;
    const std::string file = userData.file("spring.tlv");
    ASSERT_TRUE(saveSourceDataFile(written, file).ok());

    inDesignWindow([&](QDialog& w) {
        platform.expectOpenFile(QString::fromStdString(file));
        // A shortcut works only in the active window, and an offscreen one may not be active by
        // itself.
        QApplication::setActiveWindow(&w);
        pressKey(control<QWidget>(&w, "Material"), Qt::Key_L, Qt::ControlModifier);
        ASSERT_EQ(platform.fileDialogs().size(), 1U);
        EXPECT_EQ(platform.fileDialogs()[0].request.filter, "Загрузить исходные данные (*.tlv)");
        EXPECT_EQ(platform.fileDialogs()[0].request.directory, QString::fromStdString(run.loaded.libraryDir));
        EXPECT_EQ(textOf(&w, "cmb_External_diam"), "40.00");
        EXPECT_EQ(textOf(&w, "cmb_Internal_diam"), "20.40");
        EXPECT_EQ(textOf(&w, "Power_r_compressions"), "2000.00");
        EXPECT_EQ(textOf(&w, "Cmb_sxema"), "параллельная");
        EXPECT_TRUE(control<QWidget>(&w, "Pace_spr")->isVisible());
        EXPECT_EQ(control<QSpinBox>(&w, "Pace_spr")->value(), 3) << "the loaded package keeps its count";
        EXPECT_EQ(pictureShown(&w), 4);
        EXPECT_EQ(textOf(&w, "Material"), "CuBe2");
        EXPECT_EQ(control<QComboBox>(&w, "Material")->count(), 8);
        EXPECT_EQ(control<QSpinBox>(&w, "Me_Ac_fab_spr")->value(), 2);

        // A damaged file: the message names it, the window and the state stay as they were.
        const std::string damaged = userData.file("damaged.tlv");
        // A directory under the file's name: the path exists, but no data can be read from it as
        // from a file.
        std::filesystem::create_directory(damaged);
        const auto before = recordBytes(design.paramBlock);
        platform.expectOpenFile(QString::fromStdString(damaged));
        platform.expectMessageContaining(QStringLiteral("damaged.tlv"));
        control<QAction>(&w, "mnm_Load")->trigger();
        EXPECT_EQ(platform.messages().back().icon, MessageIcon::Stop);
        EXPECT_EQ(recordBytes(design.paramBlock), before);
        EXPECT_EQ(textOf(&w, "cmb_External_diam"), "40.00");

        // An empty answer means that the user closed the file dialog without choosing.
        platform.expectOpenFile(std::nullopt);
        control<QAction>(&w, "mnm_Load")->trigger();
        EXPECT_EQ(recordBytes(design.paramBlock), before);
        click(&w, "Btn_Cancel");
    });
    EXPECT_EQ(design.paramBlock.parallelCount, 3);

    // The file is loaded again because the two windows have different boxes; the greatest travel
    // appears only here.
    inVerifyWindow([&](QDialog& w) {
        platform.expectOpenFile(QString::fromStdString(file));
        control<QAction>(&w, "mnm_Load")->trigger();
        EXPECT_EQ(textOf(&w, "Max_move_spr1"), "0.90");
        EXPECT_EQ(textOf(&w, "cmb_External_diam"), "40.00");
        EXPECT_EQ(textOf(&w, "Material"), "CuBe2");
        click(&w, "Btn_Cancel");
    });
}

// Works the picker of the materials module as a user when it opens.
void whenPickerOpens(std::function<void(QWidget&)> user) {
    // The timer of 0 fires when events are next processed, and that is inside the picker's own
    // loop. This must therefore be called before the click that opens the picker, since the click
    // returns only after it has closed. The picker belongs to the materials module and is found
    // among the top-level windows by name; if none is visible, the test fails with a message.
    QTimer::singleShot(0, [user = std::move(user)] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == smaterial::kPickerName && top->isVisible()) {
                user(*top);
                return;
            }
        }
        ADD_FAILURE() << "the materials picker did not open";
    });
}

// "OK" is disabled as soon as "Другой материал" is chosen and stays so until a grade is picked.
// Cancelling the picker changes neither the button nor the record; a pick brings name, index and
// properties into the record together.
TEST_F(CalcWindowsTest, OtherMaterialThroughTheMaterialsModule) {
    installMaterialsModule();
    inDesignWindow([&](QDialog& w) {
        chooseItem(control<QComboBox>(&w, "Material"), "Другой материал");
        auto* other = control<QToolButton>(&w, "BitBtnOth_Mat");
        EXPECT_TRUE(other->isVisible());
        EXPECT_FALSE(control<QWidget>(&w, "ButtonOk")->isEnabled()) << "no material chosen yet";

        whenPickerOpens(
            [](QWidget& picker) { click(picker.findChild<QPushButton*>(smaterial::kCancelName)); });
        click(other);
        EXPECT_FALSE(control<QWidget>(&w, "ButtonOk")->isEnabled());
        EXPECT_EQ(recordText(design.paramBlock.materialName), "60С2А");

        // The search takes part of a name in small letters, and Return accepts the row it found:
        // "51crv" gives 51CrV4.
        whenPickerOpens([](QWidget& picker) {
            auto* search = picker.findChild<QLineEdit*>(smaterial::kSearchName);
            typeText(search, "51crv");
            QTest::keyClick(search, Qt::Key_Return);
        });
        click(other);
        EXPECT_TRUE(control<QWidget>(&w, "ButtonOk")->isEnabled());
        EXPECT_EQ(control<QComboBox>(&w, "Material")->currentText(), "51CrV4") << "the window names the pick";
        EXPECT_FALSE(control<QWidget>(&w, "BitBtnInputOth_Mat")->isVisible());
        retype(&w, "cmb_External_diam", "40");
        retype(&w, "cmb_Internal_diam", "20");
        click(&w, "ButtonOk");
        EXPECT_EQ(resultsOpened, 1);
        click(&w, "Btn_Cancel");
    });
    // Name, index and properties must all come from the picked row. A name without its modulus,
    // density and stress would have the spring calculated with another steel.
    const spring_t& r = design.paramBlock;
    EXPECT_EQ(recordText(r.materialName), "51CrV4");
    EXPECT_EQ(r.materialIndex, 6);
    EXPECT_DOUBLE_EQ(r.elasticModulus, 206000);
    EXPECT_DOUBLE_EQ(r.density, 7.85e-6);
    EXPECT_DOUBLE_EQ(r.designStress, 1200);
}

// The catalogue's 60С2А picked under "Другой материал" in a design, then a verification: the spring
// keeps the picked name, and neither window puts "Другой материал" or the module's steel in its place.
TEST_F(CalcWindowsTest, AVerificationAfterAPickKeepsThePickedMaterialsName) {
    installMaterialsModule();
    inDesignWindow([&](QDialog& w) {
        chooseItem(control<QComboBox>(&w, "Material"), "Другой материал");
        whenPickerOpens([](QWidget& picker) {
            auto* search = picker.findChild<QLineEdit*>(smaterial::kSearchName);
            typeText(search, "60C2A"); // Latin letters
            QTest::keyClick(search, Qt::Key_Return);
        });
        click(control<QWidget>(&w, "BitBtnOth_Mat"));
        EXPECT_EQ(control<QComboBox>(&w, "Material")->currentText(), "60С2А");
        // The picked grade has the same name as the default steel, so the name alone cannot tell
        // them apart. The index does: 6 here, and 7 in the list of the verification window.
        EXPECT_EQ(control<QComboBox>(&w, "Material")->currentIndex(), 6);
        retype(&w, "cmb_External_diam", "40");
        retype(&w, "cmb_Internal_diam", "20");
        click(&w, "ButtonOk");
        click(&w, "Btn_Cancel");
    });
    ASSERT_EQ(resultsOpened, 1);
    EXPECT_EQ(recordText(design.paramBlock.materialName), "60С2А");
    EXPECT_EQ(design.paramBlock.materialIndex, 6);
    design.paramBlock.maxTravel = 0.9; // as the accepted row leaves it
    inVerifyWindow([&](QDialog& w) {
        auto* material = control<QComboBox>(&w, "Material");
        EXPECT_EQ(material->currentText(), "60С2А");
        EXPECT_EQ(material->currentIndex(), 7) << "the picked grade, not the module's own 60С2А";
        retype(&w, "cmb_External_diam", "40");
        retype(&w, "cmb_Internal_diam", "20.4");
        // The verification runs through "OK" so that the name is written to the record a second
        // time, which is where the other steel could replace it.
        retype(&w, "Working_move_spr1", "2.7");
        retype(&w, "Max_move_spr1", "0.9");
        click(&w, "ButtonOk");
        click(&w, "Btn_Cancel");
    });
    ASSERT_EQ(resultsOpened, 2);
    EXPECT_EQ(recordText(design.paramBlock.materialName), "60С2А");
    // The record must count as a catalogue grade although its name equals that of a built-in
    // steel, so the test cannot be made by name.
    EXPECT_FALSE(isBuiltInSteel(design.paramBlock)) << "no standard suffix for the catalogue's grade";
    EXPECT_EQ(materialGrade(design, run.loaded.dictionary), "60С2А");
}

// The about box belongs to the materials module and runs its own loop. The timer is therefore set
// before the menu item is triggered, and its function closes the box so that trigger() can return.
TEST_F(CalcWindowsTest, AboutBoxOfTheMaterialsModuleNamesTheModule) {
    installMaterialsModule();
    inVerifyWindow([&](QDialog& w) {
        QTimer::singleShot(0, [] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() == smaterial::kAboutName && top->isVisible()) {
                    EXPECT_EQ(top->findChild<QLabel*>("lblModule")->text(), "<b>Spr_Tlv</b>");
                    click(top->findChild<QPushButton*>(smaterial::kOkName));
                    return;
                }
            }
            ADD_FAILURE() << "no about box";
        });
        control<QAction>(&w, "N3")->trigger();
        click(&w, "Btn_Cancel");
    });
}

// The two runs differ only in the answer of the results window. An accepted NATI row keeps its
// method and enables the build; without an accepted row the method is GOST and the build stays
// disabled.
TEST_F(CalcWindowsTest, VerificationKeepsAnAcceptedOwnVariantsMethod) {
    // The results window accepts a NATI row: the method stays, the main window offers the build.
    acceptInResults = [](SpringDesign& d) {
        setRecordText(d.paramBlock.methodName, "NATI");
        d.paramBlock.freeHeight = 3.1;
        return true;
    };
    inVerifyWindow([&](QDialog& w) {
        click(&w, "ButtonOk");
        click(&w, "Btn_Cancel");
    });
    EXPECT_EQ(recordText(design.paramBlock.methodName), "NATI");
    EXPECT_TRUE(mainButtonsAfter);

    // Nothing accepted: back to GOST; no height, no build.
    acceptInResults = nullptr;
    // Without a function the fixture answers false, as if the user had closed the results without
    // a choice.
    inVerifyWindow([&](QDialog& w) {
        click(&w, "ButtonOk");
        click(&w, "Btn_Cancel");
    });
    EXPECT_EQ(recordText(design.paramBlock.methodName), "GOST");
    EXPECT_FALSE(mainButtonsAfter);
}

// "OK" clears the free height before the results open, so a refused listing leaves a design that
// cannot be built. Esc then reads the accepted spring from the state file. Where the focus is
// decides: from the material box the spring comes back, from the accuracy box it does not.
TEST_F(CalcWindowsTest, EscInTheVerificationWindowReadsTheAcceptedSpringBack) {
    SpringDesign accepted;
    accepted.paramBlock = springA();
    ASSERT_TRUE(saveStateFile(accepted).ok());
    inVerifyWindow([&](QDialog& w) {
        retype(&w, "cmb_External_diam", "55");
        EXPECT_EQ(textOf(&w, "cmb_Internal_diam"), "") << "typing rebuilds the inner box here";
        // Typed anew because the change of the outer diameter has just emptied this box.
        retype(&w, "cmb_Internal_diam", "20");
        click(&w, "ButtonOk");
        EXPECT_EQ(resultsOpened, 1);
        EXPECT_EQ(design.paramBlock.freeHeight, 0) << "the verification cleared the height";
        pressKey(control<QWidget>(&w, "Material"), Qt::Key_Escape);
    });
    // 2.9 is the height of the saved spring, and the outer diameter is its 40, not the typed 55.
    EXPECT_DOUBLE_EQ(heightAfterWindow, 2.9);
    EXPECT_DOUBLE_EQ(design.paramBlock.outerDiameter, 40);

    inVerifyWindow([&](QDialog& w) {
        // 400 / 20 is 20, far outside the interval that the design window enforces, and 400 is
        // above the outer diameter that it refuses. The verification still opens the results.
        retype(&w, "cmb_External_diam", "400");
        retype(&w, "cmb_Internal_diam", "20");
        click(&w, "ButtonOk");
        EXPECT_EQ(design.paramBlock.freeHeight, 0);
        EXPECT_EQ(resultsOpened, 2);
        // The focus is checked before Esc is pressed, since the test is about the control that has
        // it.
        focusInto(control<QWidget>(&w, "Me_Ac_fab_spr"));
        ASSERT_NE(w.focusWidget(), nullptr);
        EXPECT_EQ(w.focusWidget()->objectName().toStdString(), "Me_Ac_fab_spr");
        pressKey(control<QWidget>(&w, "Me_Ac_fab_spr"), Qt::Key_Escape);
    });
    EXPECT_EQ(heightAfterWindow, 0) << "Esc in the accuracy box reads nothing back";
}

// The first four boxes have topics of their own; the force box and the help button share the
// general topic of the design window. Seven requests in order give seven topics.
TEST_F(CalcWindowsTest, F1OpensTheTopicOfTheControl) {
    inDesignWindow([&](QDialog& w) {
        for (const char* name : {"Class_of_spr", "type_of_performances_of_spr", "Me_Ac_fab_spr", "Material",
                                 "Power_r_compressions"}) {
            focusInto(control<QWidget>(&w, name));
            pressKey(control<QWidget>(&w, name), Qt::Key_F1);
        }
        click(&w, "Btn_Help");
        click(&w, "Btn_Cancel");
    });
    inVerifyWindow([&](QDialog& w) {
        focusInto(control<QWidget>(&w, "Max_move_spr1"));
        pressKey(control<QWidget>(&w, "Max_move_spr1"), Qt::Key_F1);
        click(&w, "Btn_Cancel");
    });
    QStringList topics;
    for (const auto& shown : platform.helpShown()) {
        topics << shown.topic;
    }
    // Joined into one string, so a missing, additional or misplaced topic fails the same
    // comparison.
    EXPECT_EQ(topics.join(' ').toStdString(),
              "Hlp_SpringPlat_Klass Hlp_SpringPlat_Typ Hlp_SpringPlat_Group Hlp_SpringPlat_Mater "
              "Hlp_SpringPlat_projekt Hlp_SpringPlat_projekt Hlp_SpringPlat_verify");
}

// Covers the captions, a button and a message. The dictionary file is written first because the
// main window loads it when it opens.
TEST_F(CalcWindowsTest, TheDesignWindowsTextsGoThroughTheDictionary) {
    writeDictionary({"\"Схема сборки\"=\"Assembly scheme\"", "\"Отмена\"=\"Cancel\"",
                     "\"Не введен рабочий ход пружины.\"=\"No working travel entered.\""});
    inDesignWindow([&](QDialog& w) {
        EXPECT_EQ(control<QLabel>(&w, "Label7")->text(), "Assembly scheme");
        EXPECT_EQ(control<QPushButton>(&w, "Btn_Cancel")->text(), "Cancel");
        retype(&w, "cmb_External_diam", "40");
        retype(&w, "cmb_Internal_diam", "20");
        retype(&w, "Working_move_spr1", "");
        platform.expectMessage("No working travel entered.");
        click(&w, "ButtonOk");
        EXPECT_TRUE(w.isVisible());
        // Closes the window directly, without going through a button.
        w.reject();
    });
}

// Esc is pressed in a line edit, which must let the key through to the window. The two windows run
// are the main window and the design window.
TEST_F(CalcWindowsTest, EscClosesTheDesignWindow) {
    inDesignWindow([&](QDialog& w) {
        pressKey(edit(&w, "Working_move_spr1"), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(platform.windowsRun().size(), 2U);
}

// The Unicode block from U+0400 to U+04FF. Latin letters that look the same lie outside it, so
// only real Russian letters are found.
const QRegularExpression kCyrillic(QStringLiteral("[\u0400-\u04FF]"));

// The window's own texts (title, captions, frames, menu items, list items other than the steel
// grades) that are still Russian, and the controls whose text does not fit them.
QStringList untranslated(QWidget& window) {
    // Gathers the findings as "name: text", so an empty list means that the window is fully
    // translated and a failure names the controls. The material list is skipped because grades
    // such as 60С2А are spelled with Russian letters in every language.
    QStringList left;
    auto check = [&](const QString& where, const QString& text) {
        if (text.contains(kCyrillic)) {
            left << where + ": " + text;
        }
    };
    check(window.objectName(), window.windowTitle());
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(w)) {
            check(w->objectName(), label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            check(w->objectName(), button->text());
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            check(w->objectName(), frame->title());
        } else if (auto* box = qobject_cast<QComboBox*>(w);
                   box != nullptr && box->objectName() != "Material") {
            for (int i = 0; i < box->count(); ++i) {
                check(w->objectName(), box->itemText(i));
            }
        }
    }
    // Menu items are actions and not widgets, so the loop above does not meet them.
    for (QAction* a : window.findChildren<QAction*>()) {
        check(a->objectName(), a->text());
    }
    return left;
}

QStringList clipped(QWidget& window) {
    // Looks at visible labels and push buttons and returns those whose text does not fit. Hidden
    // controls are passed over, since their place in the layout need not be settled. A text with
    // line breaks is measured by its widest line and by the number of its lines.
    QStringList out;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible()) {
            continue;
        }
        QString text;
        int room = 0;
        if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->wordWrap()) {
            // A wrapped caption fits when its lines take no more height than the label has.
            if (label->heightForWidth(label->contentsRect().width()) > label->contentsRect().height()) {
                out << w->objectName() + ": " + label->text();
            }
            continue;
        } else if (label != nullptr && !label->text().isEmpty()) {
            // `label` comes from the first condition and is still in scope here; at this point it
            // is a label without word wrap.
            text = label->text();
            room = label->contentsRect().width();
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            text = button->text();
            // 8 pixels of the width are held back from the text, so a button 75 wide has room for
            // 67.
            room = button->width() - 8;
        } else {
            continue;
        }
        const QFontMetrics fm = w->fontMetrics();
        int widest = 0;
        const QStringList lines = text.split('\n');
        for (const QString& line : lines) {
            widest = std::max(widest, fm.horizontalAdvance(line));
        }
        // Either direction is enough to report the control: with a line spacing of 15, two lines
        // need 30 and do not fit a height of 28.
        if (widest > room || fm.lineSpacing() * static_cast<int>(lines.size()) > w->height()) {
            out << w->objectName() + ": " + text;
        }
    }
    return out;
}

// Both windows are opened on their defaults. The joined list is compared with an empty string, so
// a failure prints which controls are too small.
TEST_F(CalcWindowsTest, TextsFitTheirControlsInTheWindowsSize) {
    for (const bool verify : {false, true}) {
        const auto script = [&](QDialog& w) {
            EXPECT_EQ(clipped(w).join(" | ").toStdString(), "");
            // At least the client area of the window's layout; wider where this platform's font needs it.
            const int menu = w.findChild<QMenuBar*>()->sizeHint().height();
            EXPECT_GE(w.width(), verify ? 539 : 544);
            // 384 and 400 are heights without the menu bar, so its own height is added before
            // comparing.
            EXPECT_GE(w.height(), (verify ? 384 : 400) + menu);
            click(&w, "Btn_Cancel");
        };
        if (verify) {
            inVerifyWindow(script);
        } else {
            inDesignWindow(script);
        }
    }
}

// Goes from the windows to the picker and then to the messages, which do not come up here and are
// translated directly at the end.
TEST_F(CalcWindowsTest, EnglishDictionaryCoversBothWindowsThePickerAndTheMessages) {
    std::filesystem::copy_file(runtimeDirectory() / "spring_en.dic", libraryFile("spring.dic"));
    installMaterialsModule();
    for (const bool verify : {false, true}) {
        const auto script = [&](QDialog& w) {
            EXPECT_EQ(untranslated(w).join(" | ").toStdString(), "");
            EXPECT_EQ(clipped(w).join(" | ").toStdString(), "");
            // The item is chosen by its English name, so the choice itself already needs the
            // dictionary.
            chooseItem(control<QComboBox>(&w, "Material"), "Other material");
            whenPickerOpens([](QWidget& picker) {
                EXPECT_FALSE(picker.windowTitle().contains(kCyrillic)) << picker.windowTitle().toStdString();
                auto* table = picker.findChild<QTableWidget*>(smaterial::kTableName);
                // The column headings are items of the table and not labels, so untranslated()
                // would not see them.
                for (int c = 0; c < table->columnCount(); ++c) {
                    EXPECT_FALSE(table->horizontalHeaderItem(c)->text().contains(kCyrillic));
                }
                EXPECT_EQ(untranslated(picker).join(" | ").toStdString(), "");
                click(picker.findChild<QPushButton*>(smaterial::kCancelName));
            });
            click(control<QWidget>(&w, "BitBtnOth_Mat"));
            click(&w, "Btn_Cancel");
        };
        if (verify) {
            inVerifyWindow(script);
        } else {
            inDesignWindow(script);
        }
    }
    // Loaded once more for the direct calls below, so that they do not depend on what the closed
    // windows left behind.
    run.loaded.dictionary.load(libraryFile("spring.dic"));
    // Messages of several lines are listed line by line with their leading spaces, which are part
    // of the text looked up. The warning about a larger inner diameter, for example, is made of
    // the first three entries.
    for (const char* text :
         {"               Внимание!", "Внутренний диаметр больше", "   наружного диаметра.",
          "Отношение диаметров не входит в интервал 2,0...5,0.",
          "     Измените значение одного из диаметров.", "Значение наружного диаметра превышает",
          "предельно допустимое", "Не введено значение рабочей силы сжатия.",
          "Не введен рабочий ход пружины.", "Не введено значение рабочего хода пружины",
          "    или максимального хода одной пружины!", "Слишком большое число.", "Загрузить исходные данные",
          "Загрузить данные"}) {
        EXPECT_FALSE(translateText(run.loaded, text).contains(kCyrillic)) << text;
    }
}

} // namespace
} // namespace spr::forms::test
