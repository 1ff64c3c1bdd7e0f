// The window "Проверка по DIN EN 16984": the current spring checked by the standard's formulas, with
// the inputs the engineer may change (series, friction, t′, Rm, load cycles), the figures at the
// working points, the verdicts and three diagrams. Thin: "Пересчитать" reads the boxes, runs the
// check and shows what comes back.
#pragma once

#include "check/disc_check.h"
#include "forms/module_window.h"
#include "report/check_figures.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace spr::forms {

inline constexpr const char* kCheckHelpTopic = "Hlp_SpringPlat_Din";

// A diagram of the check drawn by the module's report painter, its texts through the dictionary.
class CheckDiagram : public QWidget {
    Q_OBJECT
public:
    CheckDiagram(const Dictionary& dictionary, QWidget* parent);
    void setChart(report::Chart chart);
    const report::Chart& chart() const { return chart_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Dictionary& dictionary_;
    report::Chart chart_;
};

class TFr_din_check : public ModuleWindow {
    Q_OBJECT
public:
    TFr_din_check(RunContext& run, QWidget* owner);

    void Bt_calcClick();
    void Bt_reportClick();
    void cmb_seriesChange();

    // The check now shown; none when the spring could not be checked.
    const std::optional<check::CheckResult>& result() const { return result_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The check's inputs from the spring and the boxes.
    check::CheckInputs readInputs() const;
    void showResult(const check::CheckResult& r);
    QLineEdit* field(const char* name, bool editable);

    std::optional<check::CheckResult> result_;
    bool shown_ = false;
    QLineEdit* edt_De_ = nullptr;
    QLineEdit* edt_Di_ = nullptr;
    QLineEdit* edt_t_ = nullptr;
    QLineEdit* edt_l0_ = nullptr;
    QLineEdit* edt_E_ = nullptr;
    QLineEdit* edt_package_ = nullptr;
    QLineEdit* edt_s_ = nullptr;
    QLineEdit* edt_group_ = nullptr;
    QComboBox* cmb_series_ = nullptr;
    QLineEdit* edt_wM_ = nullptr;
    QLineEdit* edt_wR_ = nullptr;
    QLineEdit* edt_tr_ = nullptr;
    QLineEdit* edt_Rm_ = nullptr;
    QLineEdit* edt_cycles_ = nullptr;
    QTableWidget* grd_points_ = nullptr;
    QPlainTextEdit* mem_figures_ = nullptr;
    QListWidget* lst_verdicts_ = nullptr;
    CheckDiagram* img_characteristic_ = nullptr;
    CheckDiagram* img_stresses_ = nullptr;
    CheckDiagram* img_life_ = nullptr;
    QPushButton* Bt_calc_ = nullptr;
    QPushButton* Bt_report_ = nullptr;
    QPushButton* Bt_close_ = nullptr;
    QPushButton* Bt_help_ = nullptr;
};

} // namespace spr::forms
