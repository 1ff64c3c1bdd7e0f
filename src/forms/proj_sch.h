// The design-calculation window: the requirements of a new spring or package, checked and stored
// by "OK", which then opens the results table.
#pragma once

#include "forms/calc_window.h"

namespace spr::forms {

inline constexpr const char* kDesignWindowHelpTopic = "Hlp_SpringPlat_projekt";

class TFr_proj_sch : public CalcInputWindow {
    Q_OBJECT
public:
    TFr_proj_sch(RunContext& run, QWidget* owner);

    void ButtonOkClick() override;
};

} // namespace spr::forms
