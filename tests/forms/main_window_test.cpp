// The main window driven as a user drives it: new and edit runs, the summary, the buttons, the keys,
// the workbook checks and errors inside handlers.
#include "core/paths.h"
#include "forms_fixture.h"
#include "report/state_file_host.h"
#include "springs.h"
#include "vapi2d5/standin.h"
#ifndef _WIN32
// The Windows build reaches the automation object over COM; its 3D road is the Windows test host's.
#include "vapi5_standin.h"
#endif

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace spr::forms::test {
namespace {

// Runs the main window in scripts and checks three things: what it shows, what it passes to the
// other windows through run.openers, and what stays in design and run after it has closed. An edit
// run gets its spring from a macro in the drawing or from an edit record; without either the run
// counts as a new one. A script must close the window itself, as runMainWindow returns only then.
// Replaced openers count calls and look at the state at the moment of opening, and expected
// messages are registered before the action that causes them.
QString text(QWidget* window, const char* name) {
    auto* field = control<QLineEdit>(window, name);
    return field != nullptr ? field->text() : QString();
}

// A control that is not found counts as disabled.
bool enabled(QWidget* window, const char* name) {
    auto* b = control<QWidget>(window, name);
    return b != nullptr && b->isEnabled();
}

// Records are compared as whole byte images, so a change in a field that no expectation names is
// noticed too.
std::array<std::uint8_t, kSpringRecordSize> bytesOf(const spring_t& r) {
    return recordBytes(r);
}

// A spring placed in the current drawing as the build places it: a macro holding the record.
vlRef placeMacro(const spring_t& record) {
    // A macro needs a drawing to lie in. An existing one is used, so placing two macros in one
    // test still leaves a single document.
    if (!vapi2d5::hasCurrentDocument()) {
        VlDocumentRecord doc{};
        PascalCreateDocument(&doc);
    }
    const vlRef macro = Macro(0);
    LineSeg(0, 0, 10, 0, VL_STYLE_MAIN);
    EndObj();
    // Stores the raw bytes of the record with the macro; an edit run reads the spring back from
    // there.
    SetMacroParam(macro, &record, static_cast<std::int32_t>(sizeof record), 0, 0, 0);
    return macro;
}

// The accepted spring as the results table leaves it: state file written for `record`.
void acceptSpring(const spring_t& record) {
    SpringDesign accepted;
    accepted.paramBlock = record;
    accepted.entryMode = EntryMode::Edit;
    // The angle of the cone is derived from the travel over the width of the ring: for the typical
    // spring atan(2 * 0.9 / (40 - 20.4)) = atan(0.0918), about 0.0916 rad.
    accepted.coneAngle = std::atan(2 * record.maxTravel / (record.outerDiameter - record.innerDiameter));
    ASSERT_TRUE(saveStateFile(accepted).ok());
}

class MainWindowTest : public FormsTest {};

TEST_F(MainWindowTest, NewSpringRunStartsWithNothingToShow) {
    // A value left over from a verification calculation. The run must set it to 0, which is
    // checked after the window has closed.
    design.paramBlock.calcKind = 2;
    runMainWindow([&](TFr_dial_win& w) {
        EXPECT_EQ(w.windowTitle(), "Проектирование тарельчатых пружин");
        // The layout's size, wider by what the value fields need for the workbooks' largest values.
        EXPECT_GE(w.width(), 461);
        EXPECT_EQ(w.height(), 416);
        EXPECT_FALSE(enabled(&w, "Bt_detail"));
        EXPECT_FALSE(enabled(&w, "Bt_Draw_spr"));
        EXPECT_FALSE(enabled(&w, "Bt_save"));
        // The save button is both disabled and hidden here; in an edit run it becomes enabled but
        // stays hidden.
        EXPECT_FALSE(control<QWidget>(&w, "Bt_save")->isVisible());
        EXPECT_TRUE(enabled(&w, "Bt_Design_calculation"));
        EXPECT_TRUE(enabled(&w, "Bt_Checking_calculation"));
        EXPECT_TRUE(control<QRadioButton>(&w, "rbn2D")->isChecked());
        EXPECT_FALSE(control<QRadioButton>(&w, "rbn3D")->isChecked());
        for (const char* memo :
             {"Memo1", "Memo2", "Memo3", "Memo4", "Memo5", "Memo6", "Memo8", "Memo9", "Memo10"}) {
            EXPECT_EQ(text(&w, memo), "") << memo;
        }
        // Owned by the host's window and modal to it.
        EXPECT_EQ(w.parentWidget(), &hostWindow);
        // Modal to the application, so the host's window takes no input while the module is open.
        EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
        click(&w, "bt_cancel");
    });
    EXPECT_EQ(design.entryMode, EntryMode::New);
    EXPECT_EQ(design.paramBlock.calcKind, 0);
    // Filled in by the run itself; tests that open a window without a main window run have to set
    // it by hand.
    EXPECT_EQ(run.loaded.libraryDir, run.libraryDirectory);
    EXPECT_GT(design.tableRowCount, 0);
    // The host had no drawing: showing the window made one.
    EXPECT_EQ(vapi2d5::documentCount(), 1);
    EXPECT_TRUE(platform.messages().empty());
}

TEST_F(MainWindowTest, EditRunOnPlacedMacroShowsItsRecordWithButtonsEnabled) {
    // Placing the macro creates the drawing, so the document count of 1 at the end means that the
    // run made no second one.
    const vlRef macro = placeMacro(springA());
    vapi2d5::setEditMacro(macro);
    runMainWindow([&](TFr_dial_win& w) {
        EXPECT_TRUE(enabled(&w, "Bt_detail"));
        EXPECT_TRUE(enabled(&w, "Bt_Draw_spr"));
        EXPECT_TRUE(enabled(&w, "Bt_save"));
        EXPECT_FALSE(control<QWidget>(&w, "Bt_save")->isVisible());
        // Memo2 and Memo3 belong to the scheme and Memo1 holds the number of springs. The
        // remaining numeric fields come from the record with two decimals.
        EXPECT_EQ(text(&w, "Memo2"), "1");
        EXPECT_EQ(text(&w, "Memo3"), "1");
        EXPECT_EQ(text(&w, "Memo5"), "60С2А ГОСТ 14959-79");
        EXPECT_EQ(text(&w, "Memo4"), "40.00");
        EXPECT_EQ(text(&w, "Memo6"), "20.40");
        EXPECT_EQ(text(&w, "Memo10"), "6210.00");
        EXPECT_EQ(text(&w, "Memo8"), "2000.00");
        EXPECT_EQ(text(&w, "Memo9"), "2.70"); // 3 springs in series, 0.9 each
        EXPECT_EQ(text(&w, "Memo1"), "3");
        // Numbers are centred in their fields, while the longer material text is not.
        EXPECT_EQ(control<QLineEdit>(&w, "Memo4")->alignment(), Qt::AlignCenter);
        EXPECT_NE(control<QLineEdit>(&w, "Memo5")->alignment(), Qt::AlignCenter);
        click(&w, "bt_cancel");
    });
    EXPECT_EQ(design.entryMode, EntryMode::Edit);
    EXPECT_EQ(bytesOf(design.paramBlock), bytesOf(springA()));
    // The drawing the macro lies in stays the current one.
    EXPECT_EQ(vapi2d5::documentCount(), 1);
}

// The state file holds the spring accepted last (B); the macro edited now holds A. The window must
// show and keep A, with what the state file would have set derived from A.
TEST_F(MainWindowTest, EditRunShowsTheEditedMacroNotTheSpringAcceptedLast) {
    // Written before the run, because the run reads the state file as it starts. Two springs that
    // differ in every value shown make a mix-up visible.
    acceptSpring(springB());
    const spring_t a = springA();
    vapi2d5::setEditMacro(placeMacro(a));
    runMainWindow([&](TFr_dial_win& w) {
        EXPECT_EQ(text(&w, "Memo4"), "40.00");
        EXPECT_EQ(text(&w, "Memo5"), "60С2А ГОСТ 14959-79");
        EXPECT_EQ(text(&w, "Memo1"), "3");
        click(&w, "bt_cancel");
    });
    EXPECT_EQ(bytesOf(design.paramBlock), bytesOf(a));
    // The angle is recomputed from the edited record, not taken from the state file, which was
    // written for the other spring. The same holds for the name of the scheme.
    EXPECT_NEAR(design.coneAngle, std::atan(2 * 0.9 / (40 - 20.4)), 1e-12);
    EXPECT_EQ(design.schemeText, "последовательная 1");
    // What the state file sets beside the record still comes from it.
    EXPECT_EQ(run.lastAnswer, 6);

    // And the other way round: editing B after A was accepted shows B.
    acceptSpring(a);
    const spring_t b = springB();
    vapi2d5::setEditMacro(placeMacro(b));
    runMainWindow([&](TFr_dial_win& w) {
        EXPECT_EQ(text(&w, "Memo4"), "80.00");
        EXPECT_EQ(text(&w, "Memo5"), "12Х18Н10Т"); // a material added by name: no standard
        EXPECT_EQ(text(&w, "Memo3"), "2");
        EXPECT_EQ(text(&w, "Memo9"), "1.70"); // parallel: the travel of one spring
        EXPECT_EQ(text(&w, "Memo1"), "2");
        click(&w, "bt_cancel");
    });
    EXPECT_EQ(bytesOf(design.paramBlock), bytesOf(b));
    // For this spring the argument is 3.4 / 39 = 0.0872, clearly different from the 0.0918 of the
    // other one, so a stale angle would fail.
    EXPECT_NEAR(design.coneAngle, std::atan(2 * 1.7 / (80 - 41.0)), 1e-12);
    EXPECT_EQ(design.schemeText, "параллельная");
}

TEST_F(MainWindowTest, SummaryOfAParallelPackageWithoutCountShowsOneSpring) {
    spring_t r = springB();
    // A count of zero is no usable package: the window shows 1 and also stores 1 in the design, as
    // the last expectation checks.
    r.parallelCount = 0;
    r.materialIndex = 6;
    setRecordText(r.materialName, "Другой материал");
    vapi2d5::setEditRecord(recordBytes(r));
    runMainWindow([&](TFr_dial_win& w) {
        EXPECT_EQ(text(&w, "Memo1"), "1");
        EXPECT_EQ(text(&w, "Memo5"), "Другой материал"); // no steel of the module's own: no standard
        click(&w, "bt_cancel");
    });
    EXPECT_EQ(design.paramBlock.parallelCount, 1);
}

TEST_F(MainWindowTest, SecondRunInTheSameProcessKeepsThePreviousValues) {
    vapi2d5::setEditRecord(recordBytes(springA()));
    runMainWindow([&](TFr_dial_win& w) { click(&w, "bt_cancel"); });
    // Turns the next run into a new one while the design still holds the spring of the first run.
    // The window must show empty fields and yet leave that record alone.
    vapi2d5::clearEditMode();
    runMainWindow([&](TFr_dial_win& w) {
        EXPECT_FALSE(enabled(&w, "Bt_detail"));
        EXPECT_EQ(text(&w, "Memo4"), "");
        pressKey(control(&w, "Bt_Design_calculation"), Qt::Key_Escape);
    });
    EXPECT_EQ(design.entryMode, EntryMode::New);
    EXPECT_EQ(design.paramBlock.calcKind, 0);
    // The kind of calculation is the one field a new run resets, so it is changed in the expected
    // record before the bytes are compared.
    spring_t expected = springA();
    expected.calcKind = 0;
    EXPECT_EQ(bytesOf(design.paramBlock), bytesOf(expected));
}

const char* const kMainWindowButtons[] = {"Bt_Design_calculation", "Bt_Checking_calculation", "bt_cancel",
                                          "bt_help"};

TEST_F(MainWindowTest, EscFromEveryButtonClosesTheWindow) {
    for (const char* name : kMainWindowButtons) {
        // A fresh run for each button, since Esc closes the window.
        runMainWindow([&](TFr_dial_win& w) {
            pressKey(control(&w, name), Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible()) << name;
            EXPECT_EQ(w.result(), QDialog::Rejected);
        });
    }
}

TEST_F(MainWindowTest, F1FromEveryButtonOpensTheHelp) {
    for (const char* name : kMainWindowButtons) {
        runMainWindow([&](TFr_dial_win& w) {
            pressKey(control(&w, name), Qt::Key_F1);
            EXPECT_TRUE(w.isVisible()) << name;
            click(&w, "bt_cancel");
        });
    }
    // One request for each of the four buttons in the table above.
    ASSERT_EQ(platform.helpShown().size(), 4U);
    for (const auto& shown : platform.helpShown()) {
        EXPECT_EQ(shown.topic, "Hlp_SprPlatProjekt");
        // The help file is named by its full path in the library directory.
        EXPECT_EQ(shown.file.toStdString(), libraryFile("spring.hlp"));
        EXPECT_EQ(shown.owner, "Fr_dial_win");
    }
}

TEST_F(MainWindowTest, HelpButtonOpensTheWindowsTopic) {
    runMainWindow([&](TFr_dial_win& w) {
        click(&w, "bt_help");
        click(&w, "bt_cancel");
    });
    ASSERT_EQ(platform.helpShown().size(), 1U);
    EXPECT_EQ(platform.helpShown()[0].topic, "Hlp_SprPlatProjekt");
}

// The English dictionary names the English help file; the topics are the same.
TEST_F(MainWindowTest, WithTheEnglishDictionaryHelpOpensTheEnglishHelpFile) {
    // Copied before the run, which loads the dictionary as it starts. The name of the help file is
    // then itself a translated text.
    std::filesystem::copy_file(runtimeDirectory() / "spring_en.dic", libraryFile("spring.dic"));
    runMainWindow([&](TFr_dial_win& w) {
        click(&w, "bt_help");
        click(&w, "bt_cancel");
    });
    ASSERT_EQ(platform.helpShown().size(), 1U);
    EXPECT_EQ(platform.helpShown()[0].file, QString::fromStdString(libraryFile("spring_en.hlp")));
    EXPECT_EQ(platform.helpShown()[0].topic, "Hlp_SprPlatProjekt");
}

TEST_F(MainWindowTest, AMissingHelpFileIsNamedWithoutEndingTheRun) {
    std::filesystem::remove(libraryFile("spring.hlp"));
    // The message is a warning to the user and not the end of the run: the window is still visible
    // after it and has to be cancelled.
    platform.expectMessageContaining("Справка не открыта: файл справки не прочитан.");
    runMainWindow([&](TFr_dial_win& w) {
        pressKey(control(&w, "bt_help"), Qt::Key_F1);
        EXPECT_TRUE(w.isVisible());
        click(&w, "bt_cancel");
    });
    ASSERT_EQ(platform.messages().size(), 1U);
    // The message must also name the file's full path, so the user can see where it was looked
    // for.
    EXPECT_TRUE(platform.messages()[0].text.contains(QString::fromStdString(libraryFile("spring.hlp"))));
    EXPECT_EQ(platform.messages()[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(platform.helpShown().empty());
}

TEST_F(MainWindowTest, ResultsButtonChoosesTheTemplateByKindAndMethod) {
    struct Row {
        std::int32_t calcKind;
        const char* method;
        const char* expected; // beneath the library directory; nullptr: the one chosen before stays
    };
    // The order matters: the last two rows choose no template and must find the one chosen by the
    // row before them, spr_tlv_tv.frf. A row with nullptr at the top would have nothing to fall
    // back on.
    const Row rows[] = {
        {1, "GOST", "Forms\\Report\\spr_tlv_pj.frf"},
        {1, "NATI", "Forms\\Report\\spr_tlv_tr.frf"},
        {2, "GOST", "Forms\\Report\\spr_tlv_pv.frf"},
        {2, "NATI", "Forms\\Report\\spr_tlv_tv.frf"},
        {0, "GOST", nullptr},
        {2, "XYZ", nullptr},
    };
    std::vector<std::string> opened;
    run.openers.report = [&](RunContext&, const std::string& path) { opened.push_back(path); };
    std::string last;
    for (const Row& row : rows) {
        spring_t r = springA();
        r.calcKind = row.calcKind;
        setRecordText(r.methodName, row.method);
        vapi2d5::setEditRecord(recordBytes(r));
        // Emptied for each row so that exactly one opened report is counted, while the run's own
        // choice of template carries over to the next row.
        opened.clear();
        runMainWindow([&](TFr_dial_win& w) {
            click(&w, "Bt_detail");
            click(&w, "bt_cancel");
        });
        // For a row without a template the expectation is the path of the previous row. With kind
        // 0 and then the unknown method XYZ, last keeps the same path twice.
        const std::string expected =
            row.expected != nullptr ? libraryPath(run.libraryDirectory, row.expected) : last;
        ASSERT_EQ(opened.size(), 1U) << row.calcKind << row.method;
        EXPECT_EQ(opened[0], expected) << row.calcKind << row.method;
        last = expected;
    }
}

TEST_F(MainWindowTest, BuildWithoutADocumentOpensTheBuildWindowOnANewOne) {
    vapi2d5::setEditRecord(recordBytes(springA()));
    int builds = 0;
    // Runs in place of the build window and looks at the state at that moment: the main window is
    // out of the way and a drawing exists.
    run.openers.build = [&](RunContext& r) {
        ++builds;
        // Hidden, not minimized: a window manager iconifies the owner (the host) of a minimized one.
        EXPECT_FALSE(r.mainWindow->isVisible());
        EXPECT_FALSE(r.mainWindow->isMinimized());
        EXPECT_EQ(vapi2d5::documentCount(), 1);
    };
    runMainWindow([&](TFr_dial_win& w) {
        EXPECT_EQ(vapi2d5::documentCount(), 1); // made at showing: the host had none
        vapi2d5::resetHost();                   // the user closes it in the host
        // Makes sure that the drawing is really gone; otherwise the count of 1 in the opener would
        // show only the old one.
        ASSERT_FALSE(vapi2d5::hasCurrentDocument());
        click(&w, "Bt_Draw_spr");
        // The main window comes back once the build has returned.
        EXPECT_TRUE(w.isVisible());
        click(&w, "bt_cancel");
    });
    EXPECT_EQ(builds, 1);
    // A document that is there is used as it is.
    vapi2d5::setEditRecord(recordBytes(springA()));
    run.openers.build = [&](RunContext&) { ++builds; };
    runMainWindow([&](TFr_dial_win& w) {
        click(&w, "Bt_Draw_spr");
        click(&w, "bt_cancel");
    });
    EXPECT_EQ(builds, 2);
    // Still one document: the second build used the drawing that was there and created none.
    EXPECT_EQ(vapi2d5::documentCount(), 1);
}

#ifndef _WIN32
TEST_F(MainWindowTest, BuildOfTheThreeDimensionalModelMakesAPartOfThePackage) {
    // Clears what earlier tests left in the 3D host, so that the counts of documents and
    // references below belong to this build alone.
    vapi5::resetHost();
    vapi2d5::setEditRecord(recordBytes(springA()));
    // The 3D build must not pass through the 2D build window, so opening that window is itself a
    // failure.
    run.openers.build = [](RunContext&) { ADD_FAILURE() << "the 2D build window opened for a 3D build"; };
    runMainWindow([&](TFr_dial_win& w) {
        click(&w, "rbn3D");
        ASSERT_TRUE(control<QRadioButton>(&w, "rbn3D")->isChecked());
        click(&w, "Bt_Draw_spr");
        EXPECT_FALSE(w.isMinimized());
        click(&w, "bt_cancel");
    });
    ASSERT_EQ(vapi5::documentCount(), 1);
    EXPECT_EQ(vapi5::documentInfo(0).part.bodyCount, 3); // three springs in series
    EXPECT_GT(vapi5::documentInfo(0).part.volume, 0);
    // Every interface taken from the host during the build has been released again; a forgotten
    // release would leave this above zero.
    EXPECT_EQ(vapi5::outstandingReferences(), 0);
}
#endif

TEST_F(MainWindowTest, CalculationButtonsCheckTheWorkbooksBeforeOpening) {
    int designs = 0;
    int verifies = 0;
    run.openers.design = [&](RunContext& r) {
        ++designs;
        // The kind is set before the window opens, because the opened window works from it: 1 for
        // design, 2 for verification.
        EXPECT_EQ(r.design.paramBlock.calcKind, 1);
    };
    run.openers.verify = [&](RunContext& r) {
        ++verifies;
        EXPECT_EQ(r.design.paramBlock.calcKind, 2);
    };
    runMainWindow([&](TFr_dial_win& w) {
        // Set to values a previous calculation could have left, to show that the click clears them
        // before the next one.
        run.outerBox.listOpened = 1;
        run.calcAttempted = 1;
        click(&w, "Bt_Design_calculation");
        EXPECT_EQ(run.outerBox.listOpened, 0);
        EXPECT_EQ(run.calcAttempted, 0);
        click(&w, "Bt_Checking_calculation");

        // A leftover temporary name makes both workbooks count as in use.
        std::ofstream(libraryFile("Base/book_tmp.xls")) << "x";
        platform.expectMessage("Файл (book1_3.xls) используется другим приложением!\n"
                               "Закройте приложение, работающее с данным файлом");
        click(&w, "Bt_Design_calculation");
        // Removed again so that the following message can come only from the renamed workbook.
        std::filesystem::remove(libraryFile("Base/book_tmp.xls"));

        // A workbook that is not found under its name is reported with the same words as one in
        // use.
        std::filesystem::rename(libraryFile("Base/book2_4.xls"), libraryFile("Base/other.xls"));
        platform.expectMessage("Файл (book2_4.xls) используется другим приложением!\n"
                               "Закройте приложение, работающее с данным файлом");
        click(&w, "Bt_Checking_calculation");
        EXPECT_EQ(design.paramBlock.calcKind, 2);
        click(&w, "bt_cancel");
    });
    // Each window was opened once, by the first click. The later clicks ended with a message and
    // did not reach the openers.
    EXPECT_EQ(designs, 1);
    EXPECT_EQ(verifies, 1);
    ASSERT_EQ(platform.messages().size(), 2U);
    for (const auto& m : platform.messages()) {
        EXPECT_EQ(m.caption, "ТЕЛВОРА");
        EXPECT_EQ(m.icon, MessageIcon::Stop);
        EXPECT_EQ(m.buttons, MessageButtons::Ok);
        EXPECT_EQ(m.owner, "Fr_dial_win");
    }
}

TEST_F(MainWindowTest, AMissingWorkbookEndsTheRunWithOneMessage) {
    // Removed before the run starts, so reading the table of springs fails before a window is
    // shown.
    std::filesystem::remove(libraryFile("Base/book1_3.xls"));
    platform.expectMessageContaining("Справочная таблица пружин не прочитана.");
    // Called directly and without a script, because no window is expected to open.
    runDesignRun(run);
    ASSERT_EQ(platform.messages().size(), 1U);
    EXPECT_TRUE(
        platform.messages()[0].text.contains(QString::fromStdString(libraryFile("Base/book1_3.xls"))));
    EXPECT_EQ(platform.messages()[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(platform.windowsRun().empty());
    // Nothing is left behind by the failed start: no drawing in the host, no file among the user's
    // data and no pointers to windows in the run.
    EXPECT_EQ(vapi2d5::documentCount(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(userData.path()));
    EXPECT_EQ(run.mainWindow, nullptr);
    EXPECT_EQ(run.owner, nullptr);
}

TEST_F(MainWindowTest, AnErrorInAHandlerEndsTheRunWithItsMessage) {
    // The exception is thrown inside a button's handler. The run has to catch it, show its text
    // and close its windows, since it must not pass through Qt's event handling.
    run.openers.design = [](RunContext&) { throw std::runtime_error("Сбой при открытии окна"); };
    platform.expectMessage("Сбой при открытии окна");
    runMainWindow([&](TFr_dial_win& w) {
        click(&w, "Bt_Design_calculation");
        // Already closed when the click returns, so the script must not click bt_cancel as well.
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(run.aborted);
    EXPECT_TRUE(run.openWindows.empty());
    EXPECT_EQ(run.mainWindow, nullptr);
    // The next run starts afresh.
    runMainWindow([&](TFr_dial_win& w) { click(&w, "bt_cancel"); });
    // The mark of the aborted run is cleared when the next one starts; otherwise a single error
    // would block the module for the rest of the process.
    EXPECT_FALSE(run.aborted);
}

TEST_F(MainWindowTest, AnUnreadableStateFileIsNamedWhileTheEditedSpringIsShown) {
    // The third line holds words where a number is expected, so reading stops there with an error
    // that names the file.
    std::ofstream(userData.file("spr_tlv.tas"), std::ios::binary) << "60С2А\r\n  1\r\nnot a number\r\n";
    vapi2d5::setEditRecord(recordBytes(springA()));
    platform.expectMessageContaining("spr_tlv.tas");
    runMainWindow([&](TFr_dial_win& w) {
        EXPECT_EQ(text(&w, "Memo4"), "40.00");
        click(&w, "bt_cancel");
    });
    // The edited spring is unchanged byte for byte: the values read before the error did not get
    // into its record.
    EXPECT_EQ(bytesOf(design.paramBlock), bytesOf(springA()));
}

TEST_F(MainWindowTest, ShowingClearsTheMaterialsExchangeRecord) {
    // One value in each part of the record, the name, the values and the flags, so that clearing
    // only some of them would be noticed.
    design.sMateril.name = "Сталь 45";
    design.sMateril.values[2] = 5;
    design.sMateril.flags[0] = 1;
    runMainWindow([&](TFr_dial_win& w) { click(&w, "bt_cancel"); });
    EXPECT_EQ(design.sMateril.name, "");
    EXPECT_EQ(design.sMateril.values[2], 0);
    EXPECT_EQ(design.sMateril.flags[0], 0);
}

} // namespace
} // namespace spr::forms::test
