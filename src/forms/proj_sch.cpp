// The design-calculation window and its opening from the main window.
#include "forms/proj_sch.h"

#include "forms/window_openers.h"

#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>

namespace spr::forms {

// Builds the design-calculation window, whose OK handler takes the typed inputs into the run's
// design and opens the results table once the start is accepted. openDesignWindow publishes the
// window in run.designForm while it runs.
TFr_proj_sch::TFr_proj_sch(RunContext& run, QWidget* owner)
    : CalcInputWindow(run, spr::CalcWindow::Design, kDesignWindowHelpTopic, owner) {
    setObjectName(QStringLiteral("Fr_proj_sch"));
    setWindowTitle(QStringLiteral("ТЕЛВОРА. Проектный расчет тарельчатых пружин"));
    fitWindow(QSize(544, 400));
    onClick(Btn_Cancel_, [this] { reject(); });
}

void TFr_proj_sch::ButtonOkClick() {
    // Stored before reloadMain(), so the chosen type stays in the design even when the handler
    // ends there.
    run().design.paramBlock.executionType = type_of_performances_of_spr_->value();
    if (!reloadMain()) {
        return;
    }
    const CalcInputs inputs = readInputs();
    const CalcStart start = startDesignCalculation(run().design, run().loaded.dictionary, inputs);
    run().calcAttempted = 1; // accepted or not, the window keeps what was typed
    if (showStart(start)) {
        openResults(inputs);
    }
}

void openDesignWindow(RunContext& run) {
    TFr_proj_sch window(run, activeWindow(run));
    run.designForm = &window;
    runWindow(run, window);
    // The window is a local object, so the pointer is cleared before it would dangle.
    run.designForm = nullptr;
}

} // namespace spr::forms
