// The verification-calculation window: the size of the springs to check and their travels, stored
// by "OK", which then opens the results table. Esc reads the last accepted spring back.
#pragma once

#include "forms/calc_window.h"

namespace spr::forms {

inline constexpr const char* kVerifyWindowHelpTopic = "Hlp_SpringPlat_verify";

class TFr_prov_sch : public CalcInputWindow {
    Q_OBJECT
public:
    TFr_prov_sch(RunContext& run, QWidget* owner);

    void ButtonOkClick() override;
    void Btn_CancelClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace spr::forms
