// The results window's fixture: the inputs of a design and a verification run, the grid as the
// user reads and clicks it, the confirmation text, and a calculation window as its "OK" leaves
// things, so that the results window, the own-variant dialog and the whole road share one run.
#pragma once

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
#include "rules/calc_window_rules.h"
#include "rules/own_variant_rules.h"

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

// The inputs of a design run: D1 ≥ 40, D2 ≤ 25, F3 ≥ 1500 / 0.6; the standard table lists rows 13,
// 14, 42 and 43 for it.
inline CalcInputs designInputs() {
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
inline CalcInputs verifyInputs() {
    CalcInputs in = designInputs();
    in.maxTravelText = "0.9";
    in.workingTravelText = "2.7";
    return in;
}

inline const QStringList kDesignRows = {"13", "14", "42", "43"};

inline TFr_tab_gost& results(QDialog& d) {
    return dynamic_cast<TFr_tab_gost&>(d);
}

inline QTableView* grid(QDialog& d) {
    return control<QTableView>(&d, "DBGridEh1");
}

inline QStringList listed(QDialog& d, int column = 0) {
    QStringList out;
    QAbstractItemModel* m = grid(d)->model();
    for (int row = 0; row < m->rowCount(); ++row) {
        out << m->data(m->index(row, column)).toString();
    }
    return out;
}

// A click on the row's F3 cell, as the user gives it.
inline void clickRow(QDialog& d, int row) {
    QTableView* view = grid(d);
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

inline void doubleClickGrid(QDialog& d, QPoint at) {
    QTest::mouseDClick(grid(d)->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

inline void leave(QWidget* w) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

inline void replaceText(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    typeText(box, text);
}

inline QString fixed2(double v) {
    return QString::fromStdString(formatFixed(v, 0, 2));
}

// The confirmation as shown for the state's spring; a package short of its working travel says
// so on a line of its own.
inline QString confirmation(double force, const SpringDesign& d) {
    const spring_t& r = d.paramBlock;
    const auto line = travelShortfall(d, Dictionary{});
    const QString shortfall = line ? toQt(*line) + QStringLiteral("\n") : QString();
    const int n = r.seriesCount != 0 ? r.seriesCount : r.parallelCount;
    return QStringLiteral("Максимальная нагрузка F3=") + fixed2(force) +
           QStringLiteral(" Н;\nнаружный диаметр D1=") + fixed2(r.outerDiameter) +
           QStringLiteral(" мм;\nвнутренний диаметр D2=") + fixed2(r.innerDiameter) +
           QStringLiteral(" мм;\nчисло пружин n=") + QString::number(n) + QStringLiteral("\n") + shortfall +
           QStringLiteral("\nЗакончить расчет?");
}

// The entry mode of a run on a new spring; only an acceptance makes it 1.
constexpr EntryMode kNewSpringRun = EntryMode::New;

inline const QString kNothingChosen = QStringLiteral("Не выбрана пружина из списка!");
inline const QString kNothingListed =
    QStringLiteral("Невозможно произвести расчет\n    с заданными параметрами.\nИзмените исходные данные.");

class ResultsWindowTest : public FormsTest {
protected:
    using ResultsScript = std::function<void(TFr_tab_gost&)>;

    // A calculation window as "OK" leaves things: the inputs stored, the results window opened on
    // them.
    void calcWindow(int kind, const CalcInputs& in, const ResultsScript& script) {
        auto open = [this, kind, in](RunContext& r) {
            QDialog window(activeWindow(r));
            window.setObjectName(kind == 1 ? QStringLiteral("Fr_proj_sch") : QStringLiteral("Fr_prov_sch"));
            (kind == 1 ? r.designForm : r.verifyForm) = &window;
            runWindow(r, window);
            (kind == 1 ? r.designForm : r.verifyForm) = nullptr;
        };
        (kind == 1 ? run.openers.design : run.openers.verify) = open;
        platform.expectWindow(kind == 1 ? QStringLiteral("Fr_proj_sch") : QStringLiteral("Fr_prov_sch"),
                              [this, kind, in, script](QDialog& window) {
                                  const CalcStart start =
                                      kind == 1 ? startDesignCalculation(design, run.loaded.dictionary, in)
                                                : startVerification(design, run.loaded.dictionary, in);
                                  ASSERT_TRUE(start.openResults) << start.message;
                                  afterStart(design, run.loaded);
                                  if (expectResults) {
                                      platform.expectWindow(QStringLiteral("Fr_tab_gost"),
                                                            [&](QDialog& d) { script(results(d)); });
                                  }
                                  run.calcInputs = in;
                                  accepted = run.openers.results(run);
                                  run.calcInputs.reset();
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

    std::function<void(SpringDesign&, LoadedData&)> afterStart = [](SpringDesign&, LoadedData&) {};
    bool expectResults = true; // false: the results window is not to open at all
    bool accepted = false;
};

} // namespace spr::forms::test
