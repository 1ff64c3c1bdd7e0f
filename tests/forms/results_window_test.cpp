// The results window and the own-variant dialog as the user works them: the listing of the
// standard table, a click, OK and the confirmation, the own variant in both kinds of run, No,
// "Отмена", Esc, the details, help, and every message of both windows.
#include "calc/calc_inputs.h"
#include "calc/own_variant.h"
#include "calc/results_table.h"
#include "core/file_io.h"
#include "core/number_text.h"
#include "forms/own_variant_window.h"
#include "forms/report_view.h"
#include "forms/results_window.h"
#include "forms/translator.h"
#include "forms_fixture.h"
#include "report/state_file.h"
#include "report/state_file_host.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>

namespace spr::forms::test {
namespace {

// The inputs of a design run: D1 ≥ 40, D2 ≤ 25, F3 ≥ 1500 / 0.6; the standard table lists rows 13,
// 14, 42 and 43 for it.
CalcInputs designInputs() {
    CalcInputs in;
    in.springClass = 1;
    in.executionType = 1;
    in.accuracyGroup = 2;
    in.materialIndex = 0;
    in.materialText = "60С2А";
    in.outerText = "40";
    in.innerText = "25";
    in.schemeIndex = 0;
    in.schemeText = "последовательная 1";
    in.preloadForceText = "900";
    in.workingForceText = "1500";
    in.preliminaryRatioText = "0.20";
    in.workingRatio1Text = "0.50";
    in.workingRatio2Text = "0.80";
    in.workingTravelText = "3";
    return in;
}

// A verification of D1 ≥ 40, D2 ≤ 25 with a maximum travel of 0.9.
CalcInputs verifyInputs() {
    CalcInputs in = designInputs();
    in.maxTravelText = "0.9";
    in.workingTravelText = "2.7";
    return in;
}

const QStringList kDesignRows = {"13", "14", "42", "43"};

TFr_tab_gost& results(QDialog& d) {
    return dynamic_cast<TFr_tab_gost&>(d);
}

QTableView* grid(QDialog& d) {
    return control<QTableView>(&d, "DBGridEh1");
}

QStringList listed(QDialog& d, int column = 0) {
    QStringList out;
    QAbstractItemModel* m = grid(d)->model();
    for (int row = 0; row < m->rowCount(); ++row) {
        out << m->data(m->index(row, column)).toString();
    }
    return out;
}

// A click on the row's F3 cell, as the user gives it.
void clickRow(QDialog& d, int row) {
    QTableView* view = grid(d);
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

void doubleClickGrid(QDialog& d, QPoint at) {
    QTest::mouseDClick(grid(d)->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void leave(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

void replaceText(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    typeText(box, text);
}

// The energy page: the first change of tab enables its box, the way back leaves it enabled.
void typeEnergy(QDialog& d, const QString& text) {
    auto* tabs = control<QTabBar>(&d, "PageControl2");
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    auto* energy = control<QLineEdit>(&d, "Energ_poten");
    replaceText(energy, text);
    leave(energy);
}

QString fixed2(double v) {
    return QString::fromStdString(formatFixed(v, 0, 2));
}

// The confirmation as shown for the state's spring.
QString confirmation(double force, const spring_t& r) {
    const int n = r.seriesCount != 0 ? r.seriesCount : r.parallelCount;
    return QStringLiteral("Максимальная нагрузка F3=") + fixed2(force) +
           QStringLiteral(" H;\nнаружный диаметр D1=") + fixed2(r.outerDiameter) +
           QStringLiteral(" мм;\nвнутренний диаметр D2=") + fixed2(r.innerDiameter) +
           QStringLiteral(" мм;\nчисло пружин n=") + QString::number(n) +
           QStringLiteral("\n\nЗакончить расчет?");
}

// The entry mode of a run on a new spring; only an acceptance makes it 1.
constexpr int kNewSpringRun = 2;

const QString kNothingChosen = QStringLiteral("Не выбрана пружина из списка!");
const QString kNothingListed =
    QStringLiteral("Невозможно произвести расчет\n    с заданными параметрами.\nИзмените исходные данные.");

class ResultsWindowTest : public FormsTest {
protected:
    using ResultsScript = std::function<void(TFr_tab_gost&)>;

    // A calculation window as "OK" leaves things: its boxes that the results window and the
    // own-variant dialog read, the inputs stored, the results window opened on them.
    void calcWindow(int kind, const CalcInputs& in, const ResultsScript& script) {
        auto open = [this, kind, in](RunContext& r) {
            QDialog window(activeWindow(r));
            window.setObjectName(kind == 1 ? QStringLiteral("Fr_proj_sch") : QStringLiteral("Fr_prov_sch"));
            auto* travel = new QLineEdit(toQt(in.workingTravelText), &window);
            travel->setObjectName(QStringLiteral("Working_move_spr1"));
            auto* material = new QComboBox(&window);
            material->setObjectName(QStringLiteral("Material"));
            for (const auto item : kMaterialItems) {
                material->addItem(toQt(item));
            }
            material->setCurrentIndex(in.materialIndex);
            auto* scheme = new QComboBox(&window);
            scheme->setObjectName(QStringLiteral("Cmb_sxema"));
            for (const auto item : kSchemeItems) {
                scheme->addItem(toQt(item));
            }
            scheme->setCurrentIndex(in.schemeIndex);
            auto* maxTravel = new QLineEdit(toQt(in.maxTravelText), &window);
            maxTravel->setObjectName(QStringLiteral("Max_move_spr1"));
            (kind == 1 ? r.designForm : r.verifyForm) = &window;
            runWindow(r, window);
            (kind == 1 ? r.designForm : r.verifyForm) = nullptr;
        };
        (kind == 1 ? run.openers.design : run.openers.verify) = open;
        platform.expectWindow(kind == 1 ? QStringLiteral("Fr_proj_sch") : QStringLiteral("Fr_prov_sch"),
                              [this, kind, in, script](QDialog& window) {
                                  const CalcStart start = kind == 1 ? startDesignCalculation(design, in)
                                                                    : startVerification(design, in);
                                  ASSERT_TRUE(start.openResults) << start.message;
                                  afterStart(design);
                                  platform.expectWindow(QStringLiteral("Fr_tab_gost"),
                                                        [&](QDialog& d) { script(results(d)); });
                                  accepted = run.openers.results(run);
                                  if (window.isVisible()) {
                                      window.reject();
                                  }
                              });
    }

    // A whole run from the main window: the calculation button, then the results window's script.
    void calculationRun(int kind, const CalcInputs& in, const ResultsScript& script,
                        const std::function<void(TFr_dial_win&)>& after = {}) {
        runMainWindow([&](TFr_dial_win& w) {
            calcWindow(kind, in, script);
            click(&w, kind == 1 ? "Bt_Design_calculation" : "Bt_Checking_calculation");
            if (after) {
                after(w);
            }
            click(&w, "bt_cancel");
        });
    }

    std::string stateFileOnDisk() const {
        std::string bytes;
        readWholeFile(userData.file("spr_tlv.tas"), bytes);
        return bytes;
    }

    // What the engine writes for the spring the state holds now.
    std::string stateFileOf(const SpringDesign& d) const {
        const std::string path = library.file("expected.tas");
        EXPECT_TRUE(saveStateFile(d, path).ok());
        std::string bytes;
        readWholeFile(path, bytes);
        return bytes;
    }

    std::function<void(SpringDesign&)> afterStart = [](SpringDesign&) {};
    bool accepted = false;
};

TEST_F(ResultsWindowTest, DesignRunListsTheTableAcceptsTheClickedRowAndShowsItInTheMainWindow) {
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
            EXPECT_TRUE(grid(w)->isColumnHidden(0));
            EXPECT_TRUE(grid(w)->isColumnHidden(7));
            EXPECT_EQ(grid(w)->model()->headerData(1, Qt::Horizontal).toString(),
                      QStringLiteral("Максимальная сила F3, Н"));
            EXPECT_TRUE(control<QPushButton>(&w, "btn_Da")->isEnabled());
            EXPECT_TRUE(control<QPushButton>(&w, "btn_detal")->isEnabled());
            EXPECT_TRUE(control<QPushButton>(&w, "Bt_detail")->isEnabled());
            EXPECT_TRUE(control<QToolButton>(&w, "RxSdBtn")->isEnabled());

            clickRow(w, 0);
            EXPECT_EQ(design.paramBlock.selectedRowNumber, 13);
            EXPECT_EQ(grid(w)->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
            const ResultsRow row = w.table().rows[0];
            EXPECT_EQ(design.paramBlock.maxForce, readNumber(row.F3));

            // What the engine makes of that row, on a state of its own.
            SpringDesign expected = design;
            acceptRow(expected, row, "");
            expectedFile = stateFileOf(expected);
            platform.expectMessage(confirmation(expected.paramBlock.maxForce, expected.paramBlock),
                                   MessageAnswer::Yes);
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
    EXPECT_EQ(design.entryMode, 1);
    EXPECT_EQ(design.lastAnswer, 6);
    EXPECT_EQ(recordText(design.paramBlock.methodName), "GOST");
    EXPECT_EQ(design.paramBlock.selectedRowNumber, 13);
    EXPECT_FALSE(expectedFile.empty());
    EXPECT_EQ(stateFileOnDisk(), expectedFile);
    EXPECT_EQ(platform.windowsRun(), (std::vector<QString>{"Fr_dial_win", "Fr_proj_sch", "Fr_tab_gost"}));
}

TEST_F(ResultsWindowTest, VerificationRunAcceptsTheLastRowWithoutAClick) {
    std::string expectedFile;
    calculationRun(2, verifyInputs(), [&](TFr_tab_gost& w) {
        ASSERT_FALSE(w.table().rows.empty());
        const std::size_t last = w.table().rows.size() - 1;
        EXPECT_EQ(static_cast<std::size_t>(grid(w)->currentIndex().row()), last);
        for (const ResultsRow& row : w.table().rows) {
            EXPECT_GE(readNumber(row.S3), 0.9);
        }
        SpringDesign expected = design;
        acceptRow(expected, w.table().rows[last], "0.9");
        expectedFile = stateFileOf(expected);
        EXPECT_EQ(expected.paramBlock.workingForce, expected.paramBlock.maxForce * 0.5);
        platform.expectMessage(confirmation(expected.paramBlock.maxForce, expected.paramBlock),
                               MessageAnswer::Yes);
        click(&w, "btn_Da");
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(design.entryMode, 1);
    EXPECT_EQ(design.paramBlock.calcKind, 2);
    EXPECT_EQ(stateFileOnDisk(), expectedFile);
}

TEST_F(ResultsWindowTest, NoKeepsTheWindowOpenThenCancelLeavesWithoutASpring) {
    calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
        platform.expectMessageContaining(QStringLiteral("Закончить расчет?"), MessageAnswer::No);
        click(&w, "btn_Da");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(design.lastAnswer, 7);
        EXPECT_EQ(design.entryMode, kNewSpringRun);
        EXPECT_NE(design.paramBlock.maxForce, 0);
        click(&w, "Btn_refusal");
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(design.paramBlock.maxForce, 0);
    EXPECT_EQ(design.calcAttempted, 1);
    EXPECT_EQ(design.entryMode, kNewSpringRun);
    EXPECT_FALSE(std::filesystem::exists(userData.file("spr_tlv.tas")));
}

TEST_F(ResultsWindowTest, EscOnAButtonLeavesWithoutTheChangesOfCancel) {
    double force = 0;
    int attempted = 0;
    calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
        force = design.paramBlock.maxForce;
        attempted = design.calcAttempted;
        pressKey(control(&w, "btn_Da"), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_FALSE(accepted);
    EXPECT_NE(force, 0);
    EXPECT_EQ(design.paramBlock.maxForce, force);
    EXPECT_EQ(design.calcAttempted, attempted);
}

TEST_F(ResultsWindowTest, NothingQualifiesThenADoubleClickWhileOkIsDisabledFindsNoSpring) {
    CalcInputs in = designInputs();
    in.workingForceText = "1000000";
    platform.expectMessage(kNothingListed);
    calculationRun(1, in, [&](TFr_tab_gost& w) {
        EXPECT_TRUE(listed(w).isEmpty());
        EXPECT_FALSE(control(&w, "btn_Da")->isEnabled());
        EXPECT_FALSE(control(&w, "btn_detal")->isEnabled());
        EXPECT_FALSE(control(&w, "Bt_detail")->isEnabled());
        EXPECT_EQ(design.paramBlock.freeHeight, 0);
        platform.expectMessage(kNothingChosen);
        doubleClickGrid(w, QPoint(50, 50));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(design.paramBlock.maxForce, 0);
        EXPECT_EQ(design.paramBlock.ownMaxForce, 0);
        click(&w, "Btn_refusal");
    });
    ASSERT_GE(platform.messages().size(), 2U);
    const auto& first = platform.messages()[0];
    EXPECT_EQ(first.text, kNothingListed);
    EXPECT_EQ(first.icon, MessageIcon::Information);
    EXPECT_EQ(first.caption, QStringLiteral("TELVORA"));
    EXPECT_EQ(platform.messages()[1].icon, MessageIcon::Information);
}

TEST_F(ResultsWindowTest, ADoubleClickOnARowAcceptsIt) {
    calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
        platform.expectMessageContaining(QStringLiteral("Закончить расчет?"), MessageAnswer::Yes);
        const QRect cell = grid(w)->visualRect(grid(w)->model()->index(1, 2));
        QTest::mouseClick(grid(w)->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        doubleClickGrid(w, cell.center());
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(design.paramBlock.selectedRowNumber, 14);
}

TEST_F(ResultsWindowTest, ARowWithoutAFreeHeightCannotBeAccepted) {
    // The reference table as the workbook would give it with row 43's l0 cell empty.
    afterStart = [](SpringDesign& d) {
        for (int row = 1; !d.referenceTable.get(TableColumn::number, row).empty(); ++row) {
            if (d.referenceTable.get(TableColumn::number, row) == "43") {
                d.referenceTable.set(static_cast<int>(TableColumn::height), row, "");
            }
        }
    };
    calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
        ASSERT_EQ(listed(w).back(), QStringLiteral("43"));
        platform.expectMessage(kNothingChosen);
        click(&w, "btn_Da");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(design.paramBlock.selectedRowNumber, 43);
        EXPECT_EQ(design.paramBlock.outerDiameter, readNumber(w.table().rows[3].D1));
        click(&w, "Btn_refusal");
    });
    EXPECT_EQ(design.entryMode, kNewSpringRun);
}

TEST_F(ResultsWindowTest, AStateFileThatCannotBeWrittenIsNamedAndNothingIsAccepted) {
    // The host's data directory is a file: nothing can be created below it.
    const std::string blocked = userData.file("blocked");
    std::ofstream(blocked) << "x";
    ::setenv("SPR_TLV_DATA_DIR", blocked.c_str(), 1);
    calculationRun(
        1, designInputs(),
        [&](TFr_tab_gost& w) {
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

TEST_F(ResultsWindowTest, HelpAndTheDetailsOfTheChosenRow) {
    std::vector<std::string> templates;
    run.openers.report = [&](RunContext&, const std::string& path) { templates.push_back(path); };
    calculationRun(1, designInputs(), [&](TFr_tab_gost& w) {
        click(&w, "Btn_help");
        pressKey(control(&w, "btn_detal"), Qt::Key_F1);
        pressKey(grid(w), Qt::Key_F1);
        clickRow(w, 1);
        click(&w, "btn_detal");
        click(&w, "Bt_detail");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(design.paramBlock.selectedRowNumber, 14);
        click(&w, "Btn_refusal");
    });
    ASSERT_EQ(platform.helpShown().size(), 3U);
    for (const auto& h : platform.helpShown()) {
        EXPECT_EQ(h.topic, QStringLiteral("Hlp_SpringPlat_Select"));
    }
    const std::string pj = libraryFile("Forms/Report/spr_tlv_pj.frf");
    EXPECT_EQ(templates, (std::vector<std::string>{pj, pj}));
}

TEST_F(ResultsWindowTest, TheDetailsButtonOpensTheReportOfTheRow) {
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

// The own-variant dialog opened from a results window of `kind`; `script` works it.
class OwnVariantTest : public ResultsWindowTest {
protected:
    void ownVariant(int kind, const CalcInputs& in, const std::function<void(QDialog&)>& script,
                    const ResultsScript& then = {}) {
        calculationRun(kind, in, [&](TFr_tab_gost& w) {
            rowsBefore = w.table().rows.size();
            platform.expectWindow(QStringLiteral("Fr_dial_sv"), [&](QDialog& d) { script(d); });
            click(&w, "RxSdBtn");
            if (then) {
                then(w);
            }
            if (w.isVisible()) {
                click(&w, "Btn_refusal");
            }
        });
    }
    std::size_t rowsBefore = 0;
};

TEST_F(OwnVariantTest, DesignRunDefaultsTabsAndTheEnergyForceBoxes) {
    CalcInputs in = designInputs();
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
            EXPECT_EQ(energy->text(), QStringLiteral("0.15"));

            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
            EXPECT_EQ(tabs->currentIndex(), 1);
            EXPECT_TRUE(force->isEnabled());
            EXPECT_FALSE(energy->isEnabled());
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
            EXPECT_TRUE(energy->isEnabled());
            EXPECT_FALSE(force->isEnabled());
            replaceText(energy, QStringLiteral("0.1"));
            leave(energy);
            EXPECT_EQ(force->text(), QStringLiteral("200.00"));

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

TEST_F(OwnVariantTest, DesignRunOwnVariantIsAppendedAndAccepted) {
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
            ASSERT_EQ(w.table().rows.size(), rowsBefore + 1);
            const ResultsRow row = w.table().rows.back();
            EXPECT_EQ(row.numer, "");
            EXPECT_EQ(row.Da_No, "NATI");
            EXPECT_EQ(row.F3, "9333.33");
            EXPECT_EQ(row.D1, "40.00");
            EXPECT_EQ(row.D2, "25.00");
            EXPECT_EQ(static_cast<std::size_t>(grid(w)->currentIndex().row()), rowsBefore);
            EXPECT_EQ(listed(w, 1).back(), QStringLiteral("9333.33"));
            EXPECT_EQ(design.paramBlock.selectedRowNumber, kOwnVariantRowNumber);
            SpringDesign expected = design;
            acceptRow(expected, row, "");
            expectedFile = stateFileOf(expected);
            platform.expectMessage(confirmation(expected.paramBlock.ownMaxForce, expected.paramBlock),
                                   MessageAnswer::Yes);
            click(&w, "btn_Da");
            EXPECT_FALSE(w.isVisible());
        });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(recordText(design.paramBlock.methodName), "NATI");
    EXPECT_EQ(design.paramBlock.selectedRowNumber, 0);
    EXPECT_EQ(design.entryMode, 1);
    EXPECT_EQ(stateFileOnDisk(), expectedFile);
}

TEST_F(OwnVariantTest, VerificationRunOwnVariantIsAppendedAndAccepted) {
    std::string expectedFile;
    ownVariant(
        2, verifyInputs(),
        [&](QDialog& d) {
            EXPECT_FALSE(control(&d, "pnl_proj")->isVisible());
            EXPECT_TRUE(control(&d, "pnl_prov")->isVisible());
            EXPECT_EQ(control<QLineEdit>(&d, "Thick_of_spr")->text(), QStringLiteral("0.4"));
            EXPECT_EQ(control<QLineEdit>(&d, "Working_move_spr")->text(), QStringLiteral("2.7"));
            EXPECT_EQ(control<QComboBox>(&d, "Ot_pred_max_deform2")->currentText(), QStringLiteral("0.73"));
            click(&d, "Btn_help");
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
            acceptRow(expected, row, "0.9");
            expectedFile = stateFileOf(expected);
            platform.expectMessage(confirmation(expected.paramBlock.ownMaxForce, expected.paramBlock),
                                   MessageAnswer::Yes);
            click(&w, "btn_Da");
        });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(recordText(design.paramBlock.methodName), "NATI");
    EXPECT_EQ(design.paramBlock.selectedRowNumber, 0);
    EXPECT_EQ(stateFileOnDisk(), expectedFile);
    ASSERT_FALSE(platform.helpShown().empty());
    EXPECT_EQ(platform.helpShown()[0].topic, QStringLiteral("Hlp_SpringPlatVerify_MyVersion"));
}

struct MessageCase {
    const char* name;
    int kind;
    void (*inputs)(CalcInputs&);
    void (*dialog)(SpringDesign&, QDialog&);
    const char* text;
    MessageIcon icon;
    const char* caption;
};

const MessageCase kMessageCases[] = {
    // The design window's working-travel box emptied while the results window is open.
    {"DesignNoWorkingTravel", 1, [](CalcInputs&) {},
     [](SpringDesign&, QDialog& d) {
         typeEnergy(d, QStringLiteral("14"));
         control<QLineEdit>(d.parentWidget()->parentWidget(), "Working_move_spr1")->clear();
     },
     "Не введен рабочий ход пружины.", MessageIcon::Stop, "TELVORA"},
    // Ten times the size of the worked example at its load parameter: a thickness of 30.
    {"DesignTooThick", 1, [](CalcInputs&) {},
     [](SpringDesign& s, QDialog& d) {
         s.outerDiameterLimit = 400;
         s.innerDiameterLimit = 200;
         chooseItem(control<QComboBox>(&d, "Ot_pred_max_deform1"), QStringLiteral("0.50"));
         typeEnergy(d, QStringLiteral("1400"));
     },
     "Толщина диска пружины превышает допустимые значения.\nИзмените прикладываемую нагрузку или",
     MessageIcon::Warning, "TELVORA"},
    {"DesignCone", 1, [](CalcInputs&) {},
     [](SpringDesign& s, QDialog& d) {
         s.innerDiameterLimit = 36;
         typeEnergy(d, QStringLiteral("14"));
     },
     "Угол конусности не входит в интервал 2...6 градусов.\nИзмените отношение предварительной деформации",
     MessageIcon::Warning, "TELVORA"},
    {"DesignCount", 1, [](CalcInputs&) {},
     [](SpringDesign& s, QDialog& d) {
         s.innerDiameterLimit = 3.3;
         typeEnergy(d, QStringLiteral("50"));
     },
     "Невозможно определить количество пружин.\nХод пружины меньше 0,01 мм.\nИзмените исходные данные.",
     MessageIcon::Warning, "TELVORA"},
    // Outside what the NATI formulas are defined on.
    {"DesignInnerNotBelowOuter", 1, [](CalcInputs&) {},
     [](SpringDesign& s, QDialog& d) {
         s.innerDiameterLimit = 40;
         typeEnergy(d, QStringLiteral("14"));
     },
     "Невозможно произвести расчет\n    с заданными параметрами.\nИзмените исходные данные.",
     MessageIcon::Warning, "TELVORA"},
    {"VerifyNoThickness", 2, [](CalcInputs&) {},
     [](SpringDesign&, QDialog& d) {
         replaceText(control<QLineEdit>(&d, "Thick_of_spr"), QStringLiteral("0"));
     },
     "Не задана толщина диска пружины.", MessageIcon::Warning, "Предупреждение"},
    {"VerifyThickness25", 2, [](CalcInputs&) {},
     [](SpringDesign&, QDialog& d) {
         replaceText(control<QLineEdit>(&d, "Thick_of_spr"), QStringLiteral("25"));
     },
     "Толщина диска пружины превышает допустимые значения.\nИзмените прикладываемую нагрузку или",
     MessageIcon::Warning, "TELVORA"},
    {"VerifyNoWorkingTravel", 2, [](CalcInputs&) {},
     [](SpringDesign&, QDialog& d) { control<QLineEdit>(&d, "Working_move_spr")->clear(); },
     "Не введено значение\nмаксимального хода пружины.", MessageIcon::Warning, "TELVORA"},
    {"VerifyCone", 2, [](CalcInputs&) {},
     [](SpringDesign&, QDialog& d) {
         // The verification window's maximum travel, beyond the cone's 6 degrees.
         control<QLineEdit>(d.parentWidget()->parentWidget(), "Max_move_spr1")->setText(QStringLiteral("2"));
         replaceText(control<QLineEdit>(&d, "Thick_of_spr"), QStringLiteral("1"));
     },
     "Угол конусности не входит в интервал 2...6 градусов.\nИзмените отношение предварительной "
     "деформации\nк максимальной деформации",
     MessageIcon::Warning, "TELVORA"},
    {"VerifyCount", 2, [](CalcInputs& in) { in.maxTravelText = "0.01"; },
     [](SpringDesign&, QDialog& d) {
         replaceText(control<QLineEdit>(&d, "Thick_of_spr"), QStringLiteral("1"));
     },
     "Невозможно определить количество пружин.\nХод пружины меньше 0,01 мм.\nИзмените исходные данные.",
     MessageIcon::Warning, "TELVORA"},
};

TEST_F(OwnVariantTest, EveryCheckSaysWhyAndLeavesTheDialogOpenWithNoRowAdded) {
    for (const MessageCase& c : kMessageCases) {
        SCOPED_TRACE(c.name);
        CalcInputs in = c.kind == 1 ? designInputs() : verifyInputs();
        c.inputs(in);
        const std::size_t shownBefore = platform.messages().size();
        bool stayedOpen = false;
        ownVariant(
            c.kind, in,
            [&](QDialog& d) {
                c.dialog(design, d);
                platform.expectMessage(QString::fromUtf8(c.text));
                click(&d, "btn_Da");
                stayedOpen = d.isVisible();
                click(&d, "Btn_cancel");
            },
            [&](TFr_tab_gost& w) { EXPECT_EQ(w.table().rows.size(), rowsBefore); });
        EXPECT_TRUE(stayedOpen);
        ASSERT_GT(platform.messages().size(), shownBefore);
        const auto& shown = platform.messages().back();
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(shown.owner, QStringLiteral("Fr_dial_sv"));
    }
}

TEST_F(OwnVariantTest, AnEnglishDictionaryTranslatesTheGridAndTheDialog) {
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
            EXPECT_EQ(control<QLabel>(&w, "lbl")->text(), QStringLiteral("Own design"));
        });
}

// Every text of both windows that a user sees, with the shipped English dictionary.
QStringList cyrillicTexts(QWidget& window) {
    static const QRegularExpression cyrillic(QStringLiteral("[\u0400-\u04FF]"));
    QStringList found;
    QStringList texts{window.windowTitle()};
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
    return found;
}

TEST_F(OwnVariantTest, TheShippedEnglishDictionaryCoversBothWindows) {
    std::filesystem::copy_file(std::filesystem::path(SPR_SOURCE_DIR) / "data/spring_en.dic",
                               library.file("spring.dic"));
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

// The whole road through the module's own calculation windows: their "OK" opens the results window.
class WholeRoadTest : public ResultsWindowTest {
protected:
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

    void road(const char* window, const char* button, const std::function<void(QDialog&)>& inputs,
              const ResultsScript& script) {
        runMainWindow([&](TFr_dial_win& w) {
            platform.expectWindow(QString::fromLatin1(window), [&](QDialog& calc) {
                inputs(calc);
                platform.expectWindow(QStringLiteral("Fr_tab_gost"), [&](QDialog& d) { script(results(d)); });
                click(&calc, "ButtonOk");
                windowClosed = !calc.isVisible();
                if (calc.isVisible()) {
                    click(&calc, "Btn_Cancel");
                }
            });
            click(&w, button);
            summaryOuter = control<QLineEdit>(&w, "Memo4")->text();
            drawEnabled = control(&w, "Bt_Draw_spr")->isEnabled();
            click(&w, "bt_cancel");
        });
    }

    bool windowClosed = false;
    bool drawEnabled = false;
    QString summaryOuter;
};

TEST_F(WholeRoadTest, DesignWindowOkListsTheWorkbookAndTheClickedRowIsAccepted) {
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
            SpringDesign expected = design;
            acceptRow(expected, w.table().rows[1], "");
            expectedFile = stateFileOf(expected);
            platform.expectMessage(confirmation(expected.paramBlock.maxForce, expected.paramBlock),
                                   MessageAnswer::Yes);
            click(&w, "btn_Da");
        });
    EXPECT_TRUE(windowClosed);
    EXPECT_TRUE(drawEnabled);
    EXPECT_EQ(summaryOuter, fixed2(design.paramBlock.outerDiameter));
    EXPECT_EQ(design.paramBlock.selectedRowNumber, 14);
    EXPECT_EQ(design.entryMode, 1);
    EXPECT_EQ(stateFileOnDisk(), expectedFile);
}

TEST_F(WholeRoadTest, VerificationWindowOkAndAnOwnVariantAccepted) {
    std::string expectedFile;
    road(
        "Fr_prov_sch", "Bt_Checking_calculation",
        [&](QDialog& w) {
            retype(w, "cmb_External_diam", "40");
            retype(w, "cmb_Internal_diam", "25");
            retype(w, "Working_move_spr1", "2.7");
            retype(w, "Max_move_spr1", "0.9");
        },
        [&](TFr_tab_gost& w) {
            ASSERT_FALSE(w.table().rows.empty());
            platform.expectWindow(QStringLiteral("Fr_dial_sv"), [&](QDialog& d) {
                EXPECT_EQ(control<QLineEdit>(&d, "Working_move_spr")->text(), QStringLiteral("2.7"));
                replaceText(control<QLineEdit>(&d, "Thick_of_spr"), QStringLiteral("2"));
                click(&d, "btn_Da");
            });
            click(&w, "RxSdBtn");
            const ResultsRow row = w.table().rows.back();
            ASSERT_EQ(row.Da_No, "NATI");
            SpringDesign expected = design;
            acceptRow(expected, row, "0.9");
            expectedFile = stateFileOf(expected);
            platform.expectMessage(confirmation(expected.paramBlock.ownMaxForce, expected.paramBlock),
                                   MessageAnswer::Yes);
            click(&w, "btn_Da");
        });
    EXPECT_TRUE(windowClosed);
    EXPECT_TRUE(drawEnabled);
    EXPECT_EQ(recordText(design.paramBlock.methodName), "NATI");
    EXPECT_EQ(design.entryMode, 1);
    EXPECT_EQ(stateFileOnDisk(), expectedFile);
}

} // namespace
} // namespace spr::forms::test
