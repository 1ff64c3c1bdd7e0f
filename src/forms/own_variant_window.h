// The own-variant dialog TFr_dial_sv: the few values the NATI method needs beyond the calculation
// window's inputs; "OK" computes the spring and appends it to the results table.
#pragma once

#include "calc/results_table.h"
#include "forms/module_window.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QWidget;

namespace spr::forms {

inline constexpr const char* kOwnDesignHelpTopic = "Hlp_SpringPlatProject_MyVersion";
inline constexpr const char* kOwnVerifyHelpTopic = "Hlp_SpringPlatVerify_MyVersion";

class TFr_dial_sv : public ModuleWindow {
    Q_OBJECT
public:
    // `table` is the results window's, which the dialog appends to.
    TFr_dial_sv(RunContext& run, ResultsTable& table, QWidget* owner);
    ~TFr_dial_sv() override;

    void FormActivate();
    void PageControl2Change(int page);
    void Energ_potenExit();
    void Max_powerExit();
    void btn_DaClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool designRun() const;
    // The calculation window's working-travel box.
    QString calcWorkingTravel() const;
    // The character filter of the energy and force boxes; true when the key was taken care of.
    bool filterKey(QLineEdit* box, QKeyEvent* event);

    ResultsTable& table_;
    QWidget* pnl_proj_ = nullptr;
    QTabBar* PageControl2_ = nullptr;
    QLineEdit* Energ_poten_ = nullptr;
    QLineEdit* Max_power_ = nullptr;
    QComboBox* Ot_pred_max_deform1_ = nullptr;
    QWidget* pnl_prov_ = nullptr;
    QLineEdit* Thick_of_spr_ = nullptr;
    QLineEdit* Working_move_spr_ = nullptr;
    QComboBox* Ot_pred_max_deform2_ = nullptr;
    QPushButton* btn_Da_ = nullptr;
    QPushButton* Btn_cancel_ = nullptr;
    QPushButton* Btn_help_ = nullptr;
    bool shown_ = false;
};

} // namespace spr::forms
