// The scale window Tfr_scale: the view scale of the drawing, chosen from the list or typed.
#pragma once

#include "forms/module_window.h"

class QComboBox;
class QPushButton;

namespace spr::forms {

struct RunContext;

class Tfr_scale : public ModuleWindow {
    Q_OBJECT
public:
    Tfr_scale(RunContext& run, QWidget* parent);

    void FormShow();
    void FormActivate();
    void Bt_okClick();
    void Bt_cancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override; // Esc and the close box: as "Отмена"

private:
    bool shownOnce_ = false;
    QComboBox* cmb_scale_;
    QPushButton* Bt_ok_;
    QPushButton* Bt_cancel_;
};

} // namespace spr::forms
