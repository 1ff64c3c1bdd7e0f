// What the design window and the verification window have in common: their controls, the scheme
// pictures, the diameter pick lists, the number filters, the material buttons, loading a data file
// and the menu. Each handler reads its controls, calls an operation of rules/calc_window_rules.h (or of
// the reference tables, the data file or the materials bridge) and shows what comes back.
#pragma once

#include "forms/module_window.h"
#include "forms/platform_service.h"
#include "report/source_data_file.h"
#include "rules/calc_window_rules.h"

#include <QPixmap>
#include <QSpinBox>
#include <vector>

class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QToolButton;

namespace spr::forms {

// A spin box changed by its arrows (buttons, keys, wheel) only: typed characters do nothing.
class ArrowSpinBox : public QSpinBox {
    Q_OBJECT
public:
    ArrowSpinBox(const char* name, int minimum, int maximum, QWidget* parent);
    QLineEdit* editor() const { return lineEdit(); }
};

// The pictures of the scheme list, cut from "Forms\Plus\spr_tlv.bmp" beside the module: 0 series 1,
// 1 series 2, 2 to 5 parallel packages of 1 to 4 springs, the strip's bottom-left colour made
// transparent. A missing or unreadable strip gives no pictures.
std::vector<QPixmap> loadSchemePictures(const std::string& libraryDir);

class CalcInputWindow : public ModuleWindow {
    Q_OBJECT
public:
    // The handlers, named after their controls and events.
    void Cmb_sxemaChange();
    void Pace_sprChange();
    void Class_of_sprClick();
    void type_of_performances_of_sprExit();
    void MaterialChange();
    void BitBtnOth_MatClick();
    void cmb_External_diamEnter();
    void cmb_External_diamClick();
    void cmb_External_diamChange();
    void mnm_LoadClick();
    void aboutClick();
    void Btn_HelpClick();
    virtual void ButtonOkClick() = 0;

protected:
    CalcInputWindow(RunContext& run, spr::CalcWindow kind, std::string helpTopic, QWidget* owner);

    // The window's client area below its menu, made larger where its texts need more room in this
    // platform's font or in a translation.
    void fitWindow(QSize clientArea);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    spr::FocusLeave focusLeave(Qt::FocusReason reason) const;

    // The main window's reload after the execution type was set; false when the table could not be
    // read (the main window has said so).
    bool reloadMain();
    CalcInputs readInputs() const;
    // What "OK" decided: the material buttons, the message, the focus. True when the results table
    // is to open.
    bool showStart(const CalcStart& start);
    // The results window for the inputs just stored; true when a spring was accepted there.
    // The results window on the inputs of an accepted "OK"; whether a spring was accepted there.
    bool openResults(const CalcInputs& inputs);

    const spr::CalcWindow kind_;
    QMenuBar* menu_ = nullptr;
    QAction* mnm_Load_ = nullptr;
    QAction* about_ = nullptr;
    ArrowSpinBox* Class_of_spr_ = nullptr;
    ArrowSpinBox* type_of_performances_of_spr_ = nullptr;
    ArrowSpinBox* Me_Ac_fab_spr_ = nullptr;
    ArrowSpinBox* Pace_spr_ = nullptr;
    QLabel* lbl_Kol_spr_ = nullptr;
    QComboBox* Material_ = nullptr;
    QToolButton* BitBtnOth_Mat_ = nullptr;
    QToolButton* BitBtnInputOth_Mat_ = nullptr;
    QComboBox* cmb_External_diam_ = nullptr;
    QComboBox* cmb_Internal_diam_ = nullptr;
    QComboBox* Cmb_sxema_ = nullptr;
    QLabel* Image_ = nullptr;
    QLineEdit* Power_p_compressions_ = nullptr; // design window
    QLineEdit* Power_r_compressions_ = nullptr; // design window
    QComboBox* Value_preliminary_deform_ = nullptr;
    QComboBox* Value_working_deform1_ = nullptr;
    QComboBox* Value_working_deform2_ = nullptr;
    QLabel* Label28_ = nullptr;
    QLineEdit* Working_move_spr1_ = nullptr;
    QLineEdit* Max_move_spr1_ = nullptr; // verification window
    QPushButton* ButtonOk_ = nullptr;
    QPushButton* Btn_Cancel_ = nullptr;
    QPushButton* Btn_Help_ = nullptr;

private:
    void buildControls();
    void FormActivate();
    void applyFill(const CalcWindowFill& fill);
    void applyScheme(const SchemeView& view);
    // The scheme list's choice shown, the list kept on an item.
    void showSchemeChoice(const SchemeView& view);
    void applyMaterialButtons(const MaterialButtons& buttons);
    void applyLoaded(const SourceDataForm& form);
    void selectMaterial(int index, const std::optional<std::string>& toAppend);
    void showWorkingList(int list);
    void setTextQuietly(QComboBox* box, const std::string& text);
    void showPicture(int index);
    bool filterNumberKey(QLineEdit* box, QKeyEvent* event, NumberBox kind);
    void focusFor(CalcFocus focus);

    std::vector<QPixmap> pictures_;
    QSize clientArea_;
    bool shown_ = false;
    // The execution type whose workbook and diameters the window holds now.
    int typeOfTheDiameters_ = 0;
};

} // namespace spr::forms
