// The build-parameters window Tfr_dialogs: the drawing kind, what goes with it, the view scale,
// and OK running the whole 2D build. Its rules are the engine's (rules/build_window_rules.h); the window
// mirrors them into its widgets and keeps its stored properties with QSettings.
#pragma once

#include "forms/module_window.h"
#include "rules/build_window_rules.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;

namespace spr::forms {

struct RunContext;
class RadioGroup;

// Where the module keeps its stored window states: the registry on Windows, an ini file here.
inline constexpr const char* kSettingsOrganisation = "Telvora";
inline constexpr const char* kSettingsApplication = "Spr_Tlv";

class Tfr_dialogs : public ModuleWindow {
    Q_OBJECT
public:
    explicit Tfr_dialogs(RunContext& run, QWidget* parent);
    ~Tfr_dialogs() override;

    // The page "3D" showing the progress of a 3D build; the rest of the window is not offered.
    void showModelProgress();
    void setModelProgress(int position);

    void FormShow();
    void FormActivate();
    void Bt_okClick();
    void Bt_cancelClick();
    void bt_scaleClick();
    void Bt_HelpClick();
    void cmb_param_postrClick(int item);
    void pgc_postrChanging(int to);

    // The window's system menu: a minimize command shows this window minimized, and this window
    // alone. The window's real minimise and restore come here (changeEvent).
    void systemCommand(SystemCommand command);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override; // Esc and the close box cancel the window as "Отмена" does

private:
    void mirror();       // the rules' state into the widgets
    void readControls(); // the widgets into the rules' state
    void restoreStored();
    void store();
    void restoreMainWindow();
    void placementPhase(bool placing);

    QPointer<QWidget> mainWindow_; // minimized while this window is open
    BuildWindowState state_;
    bool modelMode_ = false;
    bool positionStored_ = false;
    bool placing_ = false;
    bool shownOnce_ = false;
    bool mirroring_ = false;
    bool building_ = false;
    bool ownerWasEnabled_ = true;
    QString storedActiveControl_;

    QComboBox* cmb_param_postr_;
    QTabWidget* pgc_postr_;
    QWidget* tbs_detal_;
    QWidget* tbs_paket_;
    QWidget* TabSheet1_;
    QCheckBox* chb_schtamp_;
    QCheckBox* chb_tex_tr_;
    QCheckBox* chb_diagramm_;
    RadioGroup* rdg_izo_;
    QCheckBox* chb_obj_sizes_;
    QCheckBox* chb_axial_line_;
    QCheckBox* chb_object_specif_;
    QFrame* pnl_3D_;
    QLabel* Label1_;
    QProgressBar* agProgress1_;
    QPushButton* btn_diagr_;
    QPushButton* bt_scale_;
    QPushButton* Bt_ok_;
    QPushButton* Bt_cancel_;
    QPushButton* Bt_Help_;
};

} // namespace spr::forms
