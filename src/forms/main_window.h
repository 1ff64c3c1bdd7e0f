// The main window of a design run: the summary of the current spring, the calculation, report and
// build buttons, help and cancel.
#pragma once

#include "forms/module_window.h"
#include "forms/translator.h"

#include <array>
#include <memory>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace spr::forms {

inline constexpr const char* kMainWindowHelpTopic = "Hlp_SprPlatProjekt";

class TFr_dial_win : public ModuleWindow {
    Q_OBJECT
public:
    TFr_dial_win(RunContext& run, QWidget* owner);
    ~TFr_dial_win() override;

    // The run's reload, as below.
    bool reloadMainWindow();
    // Fills the frame "Параметры пружины" from the design state.
    void showSummary();
    // "Результаты расчета", "Построение" and the hidden "Сохранить данные".
    void setResultButtonsEnabled(bool enabled);

    void Bt_Design_calculationClick();
    void Bt_Checking_calculationClick();
    void Bt_detailClick();
    void Bt_Draw_sprClick();
    void bt_helpClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    QLineEdit* summaryField(const char* name, const char* caption, bool twoRows, QGridLayout* grid, int row);

    bool shown_ = false;
    std::unique_ptr<QtTextsLanguage> qtTexts_; // Qt's own texts in the module's language, for the run
    QGroupBox* GroupBox2_ = nullptr;
    QLabel* Image1_ = nullptr;
    QPushButton* Bt_Design_calculation_ = nullptr;
    QPushButton* Bt_Checking_calculation_ = nullptr;
    QPushButton* Bt_detail_ = nullptr;
    QPushButton* Bt_din_check_ = nullptr; // "Проверка по DIN EN 16984", enabled with Bt_detail
    QPushButton* Bt_save_ = nullptr;
    QGroupBox* rdg_type_ = nullptr;
    QRadioButton* rbn2D_ = nullptr;
    QRadioButton* rbn3D_ = nullptr;
    QPushButton* Bt_Draw_spr_ = nullptr;
    QPushButton* bt_cancel_ = nullptr;
    QPushButton* bt_help_ = nullptr;
    QLineEdit* Memo1_ = nullptr;
    QLineEdit* Memo2_ = nullptr;
    QLineEdit* Memo3_ = nullptr;
    QLineEdit* Memo4_ = nullptr;
    QLineEdit* Memo5_ = nullptr;
    QLineEdit* Memo6_ = nullptr;
    QLineEdit* Memo8_ = nullptr;
    QLineEdit* Memo9_ = nullptr;
    QLineEdit* Memo10_ = nullptr;
};

// The library's reload (spr::reloadLibrary) for the input windows after they set executionType, with
// the windows' flag of a tried "OK" cleared. False with a message when the workbook could not be
// read.
bool reloadMainWindow(RunContext& run);

// The picture of the main window: a typical disc spring seen at a slant above its axial section,
// both drawn from the section points of that spring.
QPixmap paintSpringPicture(QSize size);

} // namespace spr::forms
