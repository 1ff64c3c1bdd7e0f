// The results window as the user works it: the listing of the standard table, a click, OK and the
// confirmation, No, "Отмена", Esc, the details, help, and its messages.
#include "results_fixture.h"

namespace spr::forms::test {
namespace {

// The scripts nest: calculationRun queues the calculation window's script, that one queues the
// results window's script, and each runs while its window is open. The second lambda runs
// afterwards, with only the main window left. What the results script computes for later, such as
// expectedFile, therefore has to live outside the lambdas, and the checks on the finished run come
// after calculationRun returns.
TEST_F(ResultsWindowTest, DesignRunAcceptsTheClickedRowIntoTheMainWindow) {
    std::string expectedFile;
    calculationRun(
        1, designInputs(),
        [&](TFr_tab_gost& w) {
            EXPECT_EQ(listed(w), kDesignRows);
            EXPECT_EQ(listed(w, 7), QStringList(4, QStringLiteral("GOST")));
            // The last listed row is current and marked in the indicator column.
            EXPECT_EQ(grid(w)->currentIndex().row(), 3);
            EXPECT_EQ(grid(w)->model()->headerData(3, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
            EXPECT_TRUE(grid(w)->model()->headerData(0, Qt::Vertical).toString().isEmpty());
            // Columns 0 and 7 are hidden from the user but stay in the model, which is why
            // listed() can still read the row numbers and the method name from them.
            EXPECT_TRUE(grid(w)->isColumnHidden(0));
            EXPECT_TRUE(grid(w)->isColumnHidden(7));
            EXPECT_EQ(grid(w)->model()->headerData(1, Qt::Horizontal).toString(),
                      QStringLiteral("Максимальная сила F3, Н"));
            EXPECT_TRUE(control<QPushButton>(&w, "btn_Da")->isEnabled());
            EXPECT_TRUE(control<QPushButton>(&w, "btn_detal")->isEnabled());
            EXPECT_TRUE(control<QPushButton>(&w, "Bt_detail")->isEnabled());
            EXPECT_TRUE(control<QToolButton>(&w, "RxSdBtn")->isEnabled());

            clickRow(w, 0);
            // The click alone already writes the row into the shared state, before any OK: index 0
            // of the listing is row 13.
            EXPECT_EQ(design.paramBlock.selectedRowNumber, 13);
            EXPECT_EQ(grid(w)->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
            const ResultsRow row = w.table().rows[0];
            EXPECT_EQ(design.paramBlock.maxForce, readNumber(row.F3));

            // What the engine makes of that row, on a state of its own.
            SpringDesign expected = design;
            // acceptRow works on the copy, so the window's own state is untouched until OK. The
            // last argument is 0.0 here because a design run has no maximum travel; the
            // verification test passes its 0.9.
            acceptRow(expected, Dictionary{}, row, 0.0);
            expectedFile = stateFileOf(expected);
            // The answer has to be queued before the click, because the question is asked and
            // answered while btn_Da is still being handled.
            platform.expectMessage(confirmation(expected.paramBlock.maxForce, expected), MessageAnswer::Yes);
            click(&w, "btn_Da");
            EXPECT_FALSE(w.isVisible());
        },
        [&](TFr_dial_win& w) {
            EXPECT_EQ(control<QLineEdit>(&w, "Memo4")->text(), QStringLiteral("40.00"));
            EXPECT_EQ(control<QLineEdit>(&w, "Memo6")->text(), fixed2(design.paramBlock.innerDiameter));
            EXPECT_EQ(control<QLineEdit>(&w, "Memo10")->text(), fixed2(design.paramBlock.maxForce));
            EXPECT_TRUE(control(&w, "Bt_detail")->isEnabled());
            EXPECT_TRUE(control(&w, "Bt_Draw_spr")->isEnabled());
            EXPECT_TRUE(control(&w, "Bt_save")->isEnabled());
        });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(design.entryMode, EntryMode::Edit);
    // 6 is the Windows code for Yes; the test that answers No finds 7 in the same field.
    EXPECT_EQ(run.lastAnswer, 6);
    EXPECT_EQ(recordText(design.paramBlock.methodName), "GOST");
    EXPECT_EQ(design.paramBlock.selectedRowNumber, 13);
    // The helpers that read the files ignore a failed read and return an empty string, so two
    // missing files would compare equal. This check rules that out before the bytes are compared.
    EXPECT_FALSE(expectedFile.empty());
    EXPECT_EQ(stateFileOnDisk(), expectedFile);
    EXPECT_EQ(platform.windowsRun(), (std::vector<QString>{"Fr_dial_win", "Fr_proj_sch", "Fr_tab_gost"}));
}

TEST_F(ResultsWindowTest, VerificationRunAcceptsTheLastRowWithoutAClick) {
    std::string expectedFile;
    calculationRun(2, verifyInputs(), [&](TFr_tab_gost& w) {
        // An empty list would make size() - 1 wrap round to a huge index, so the script stops here
        // instead of going on to rows[last].
        ASSERT_FALSE(w.table().rows.empty());
        const std::size_t last = w.table().rows.size() - 1;
        EXPECT_EQ(static_cast<std::size_t>(grid(w)->currentIndex().row()), last);
        // Each listed row has to reach the travel asked for in verifyInputs, 0.9, and not just the
        // row that gets accepted.
        for (const ResultsRow& row : w.table().rows) {
            EXPECT_GE(readNumber(row.S3), 0.9);
        }
        SpringDesign expected = design;
        acceptRow(expected, Dictionary{}, w.table().rows[last], 0.9);
        expectedFile = stateFileOf(expected);
        EXPECT_EQ(expected.paramBlock.workingForce, expected.paramBlock.maxForce * 0.5);
        platform.expectMessage(confirmation(expected.paramBlock.maxForce, expected), MessageAnswer::Yes);
        click(&w, "btn_Da");
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(design.entryMode, EntryMode::Edit);
    EXPECT_EQ(design.paramBlock.calcKind, 2);
    EXPECT_EQ(stateFileOnDisk(), expectedFile);
}

// Follows the state through a refusal in two stages. After No the row's values are still in the
// state and only the entry mode shows that nothing was accepted; Btn_refusal then sets the force
// back to 0, and no state file has been written at any point.
TEST_F(ResultsWindowTest, NoKeepsTheWindowOpenThenCancelLeavesWithoutASpring) {
    calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
        platform.expectMessageContaining(QStringLiteral("Закончить расчет?"), MessageAnswer::No);
        click(&w, "btn_Da");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(run.lastAnswer, 7);
        EXPECT_EQ(design.entryMode, kNewSpringRun);
        // The current row's force is in the state although the answer was No, so a nonzero force
        // is no sign of an accepted spring.
        EXPECT_NE(design.paramBlock.maxForce, 0);
        click(&w, "Btn_refusal");
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(design.paramBlock.maxForce, 0);
    EXPECT_EQ(run.calcAttempted, 1);
    EXPECT_EQ(design.entryMode, kNewSpringRun);
    EXPECT_FALSE(std::filesystem::exists(userData.file("spr_tlv.tas")));
}

TEST_F(ResultsWindowTest, EscOnAButtonLeavesWithoutTheChangesOfCancel) {
    double force = 0;
    int attempted = 0;
    // Force and attempt count are taken inside the script, once the results window has filled the
    // state, so that they can be compared with what Esc leaves behind. Btn_refusal would have set
    // the force to 0.
    calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
        force = design.paramBlock.maxForce;
        attempted = run.calcAttempted;
        pressKey(control(&w, "btn_Da"), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_FALSE(accepted);
    // Without this the next comparison would also hold for 0 against 0 and prove nothing.
    EXPECT_NE(force, 0);
    EXPECT_EQ(design.paramBlock.maxForce, force);
    EXPECT_EQ(run.calcAttempted, attempted);
}

// The message tells the engineer to change the inputs: an empty results window in front of the
// calculation window would only stand in the way of that.
TEST_F(ResultsWindowTest, NothingQualifiesIsSaidOverTheCalculationWindowAndNoResultsWindowOpens) {
    for (const int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        // Both passes share one platform, whose message list keeps growing, so each pass looks
        // only at the message added after this count.
        const std::size_t before = platform.messages().size();
        CalcInputs in = kind == 1 ? designInputs() : verifyInputs();
        if (kind == 1) {
            // By the fixture's rule of force / 0.6, the row would need F3 of about 1666667 instead
            // of 2500, more than the table offers. The verification pass does the same with a
            // travel of 100 instead of 0.9.
            in.workingForceText = "1000000";
        } else {
            in.maxTravelText = "100";
        }
        // With this false, calcWindow queues no script for Fr_tab_gost. That is also why the empty
        // script passed below is harmless: it is never called, and calling an empty std::function
        // would throw.
        expectResults = false;
        platform.expectMessage(kNothingListed);
        calculationRun(kind, in, {});
        ASSERT_EQ(platform.messages().size(), before + 1);
        const auto& shown = platform.messages()[before];
        EXPECT_EQ(shown.icon, MessageIcon::Information);
        // The owner shows that the calculation window was still there when the message came up, so
        // the user returns straight to the inputs.
        EXPECT_EQ(shown.owner, kind == 1 ? QStringLiteral("Fr_proj_sch") : QStringLiteral("Fr_prov_sch"));
        const auto& windows = platform.windowsRun();
        EXPECT_EQ(std::count(windows.begin(), windows.end(), QStringLiteral("Fr_tab_gost")), 0);
        EXPECT_FALSE(accepted);
        EXPECT_EQ(design.paramBlock.freeHeight, 0);
    }
}

TEST_F(ResultsWindowTest, ADoubleClickOnARowAcceptsIt) {
    calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
        platform.expectMessageContaining(QStringLiteral("Закончить расчет?"), MessageAnswer::Yes);
        // Model index 1 is the second listed row, 14. The click selects it and the double click on
        // the same spot accepts it; btn_Da is never pressed.
        const QRect cell = grid(w)->visualRect(grid(w)->model()->index(1, 2));
        QTest::mouseClick(grid(w)->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        doubleClickGrid(w, cell.center());
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(design.paramBlock.selectedRowNumber, 14);
}

TEST_F(ResultsWindowTest, ARowWithoutAFreeHeightCannotBeAccepted) {
    // The reference table as the workbook would give it with row 43's l0 cell empty.
    afterStart = [](SpringDesign&, LoadedData& data) {
        for (int row = 1; !data.referenceTable.get(TableColumn::number, row).empty(); ++row) {
            if (data.referenceTable.get(TableColumn::number, row) == "43") {
                data.referenceTable.set(static_cast<int>(TableColumn::height), row, "");
            }
        }
    };
    // Row 43 is the last of the four listed and so is current without a click; OK meets the
    // missing height at once.
    calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
        ASSERT_EQ(listed(w).back(), QStringLiteral("43"));
        platform.expectMessage(kNothingChosen);
        click(&w, "btn_Da");
        EXPECT_TRUE(w.isVisible());
        // The refusal concerns acceptance only: the row number and its diameters are in the state
        // all the same.
        EXPECT_EQ(design.paramBlock.selectedRowNumber, 43);
        EXPECT_EQ(design.paramBlock.outerDiameter, readNumber(w.table().rows[3].D1));
        click(&w, "Btn_refusal");
    });
    EXPECT_EQ(design.entryMode, kNewSpringRun);
}

TEST_F(ResultsWindowTest, AStateFileThatCannotBeWrittenLeavesTheSpringUnaccepted) {
    // The host's data directory is a file: nothing can be created below it.
    const std::string blocked = userData.file("blocked");
    // The temporary stream closes at the end of this statement, so the file exists before the run
    // tries to use its path as a directory.
    std::ofstream(blocked) << "x";
    qputenv("SPR_TLV_DATA_DIR", QByteArray::fromStdString(blocked));
    calculationRun(
        1, designInputs(),
        [&](TFr_tab_gost& w) {
            // Two messages come from one click, in this order: the question answered Yes, then the
            // failure that names the file. The entry mode must still be that of a new spring after
            // both.
            platform.expectMessageContaining(QStringLiteral("Закончить расчет?"), MessageAnswer::Yes);
            platform.expectMessageContaining(QStringLiteral("spr_tlv.tas"));
            click(&w, "btn_Da");
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(design.entryMode, kNewSpringRun);
            click(&w, "Btn_refusal");
        },
        [&](TFr_dial_win& w) { EXPECT_FALSE(control(&w, "Bt_Draw_spr")->isEnabled()); });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(platform.messages().back().icon, MessageIcon::Stop);
}

TEST_F(ResultsWindowTest, AParallelPackageOffersNoOwnVariant) {
    // A parallel package is built from the design inputs by changing the scheme, giving a visible
    // pace of 2 and leaving the working travel blank. The start must still succeed, as calcWindow
    // asserts it.
    CalcInputs in = designInputs();
    in.schemeIndex = kParallelScheme;
    in.schemeText = "параллельная";
    in.paceVisible = true;
    in.paceValue = 2;
    in.workingTravelText = "";
    calculationRun(1, in, [&](TFr_tab_gost& w) {
        EXPECT_FALSE(control(&w, "RxSdBtn")->isEnabled());
        EXPECT_FALSE(control(&w, "lbl")->isEnabled());
        click(&w, "RxSdBtn"); // nothing opens
        click(&w, "Btn_refusal");
    });
}

TEST_F(ResultsWindowTest, HelpShowsTheTopicOfTheChoice) {
    // An opener that does nothing stands in for the report, so that no report window can open
    // while F1 is pressed on the details button.
    run.openers.report = [&](RunContext&, const std::string&) {};
    calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
        click(&w, "Btn_help");
        pressKey(control(&w, "btn_detal"), Qt::Key_F1);
        pressKey(grid(w), Qt::Key_F1);
        EXPECT_TRUE(w.isVisible());
        click(&w, "Btn_refusal");
    });
    // One entry for each way in: the help button, F1 on a button and F1 on the grid.
    ASSERT_EQ(platform.helpShown().size(), 3U);
    for (const auto& h : platform.helpShown()) {
        EXPECT_EQ(h.topic, QStringLiteral("Hlp_SpringPlat_Select"));
    }
}

TEST_F(ResultsWindowTest, TheDetailsOfTheChosenRowOpenItsReport) {
    std::vector<std::string> templates;
    // The opener only records the template path, so the test sees which report each of the two
    // buttons asks for without building it.
    run.openers.report = [&](RunContext&, const std::string& path) { templates.push_back(path); };
    calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
        clickRow(w, 1);
        click(&w, "btn_detal");
        click(&w, "Bt_detail");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(design.paramBlock.selectedRowNumber, 14);
        click(&w, "Btn_refusal");
    });
    const std::string pj = libraryFile("Forms/Report/spr_tlv_pj.frf");
    EXPECT_EQ(templates, (std::vector<std::string>{pj, pj}));
}

TEST_F(ResultsWindowTest, TheDetailsButtonOpensTheReportOfTheRow) {
    // Here the report opener is left as it is, so a real report is built for the row that is
    // current on opening. It must have at least one page, and the script closes it by rejecting
    // it.
    calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
        platform.expectWindow(QStringLiteral("frReportView"), [&](QDialog& d) {
            EXPECT_GT(dynamic_cast<TfrReportView&>(d).pageCount(), 0);
            d.reject();
        });
        click(&w, "btn_detal");
        EXPECT_TRUE(w.isVisible());
        click(&w, "Btn_refusal");
    });
}

} // namespace
} // namespace spr::forms::test
