// The verification-calculation window and its opening from the main window.
#include "forms/prov_sch.h"

#include "forms/main_window.h"
#include "forms/window_openers.h"
#include "report/state_file_host.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>

namespace spr::forms {

// Runs the verification calculation from its input window. OK stores the execution type, reads the
// inputs and starts the check; an accepted start opens the results table, and its outcome decides
// whether the main window's result buttons are enabled. Cancel works those buttons out from the
// design as it stands, while Esc can first read the design back from the state file.
// openVerifyWindow publishes the window in run.verifyForm while it runs.
TFr_prov_sch::TFr_prov_sch(RunContext& run, QWidget* owner)
    : CalcInputWindow(run, spr::CalcWindow::Verify, kVerifyWindowHelpTopic, owner) {
    setObjectName(QStringLiteral("Fr_prov_sch"));
    setWindowTitle(QStringLiteral("ТЕЛВОРА. Проверочный расчет тарельчатых пружин"));
    fitWindow(QSize(539, 384));
    onClick(Btn_Cancel_, [this] { Btn_CancelClick(); });
    QWidget* order[] = {Cmb_sxema_,
                        Pace_spr_,
                        Class_of_spr_,
                        type_of_performances_of_spr_,
                        Me_Ac_fab_spr_,
                        Material_,
                        cmb_External_diam_,
                        cmb_Internal_diam_,
                        Working_move_spr1_,
                        Max_move_spr1_,
                        Value_preliminary_deform_,
                        Value_working_deform1_,
                        Value_working_deform2_,
                        ButtonOk_,
                        Btn_Cancel_,
                        Btn_Help_};
    // setTabOrder links two widgets at a time, so the 16 entries are chained by 15 calls; each
    // call relies on the link made before it.
    for (std::size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

void TFr_prov_sch::ButtonOkClick() {
    SpringDesign& design = run().design;
    design.paramBlock.executionType = type_of_performances_of_spr_->value();
    if (!reloadMain()) {
        return;
    }
    const CalcInputs inputs = readInputs();
    const CalcStart start = startVerification(design, run().loaded.dictionary, inputs);
    run().calcAttempted = 1; // accepted or not, the window keeps what was typed
    // A refused start ends here, so the main window's buttons stay as they were.
    if (!showStart(start)) {
        return;
    }
    const bool accepted = openResults(inputs);
    // Called whether or not the results were accepted, as it needs that answer to finish the run.
    const bool enabled = finishVerificationRun(design, accepted);
    if (run().mainWindow != nullptr) {
        run().mainWindow->setResultButtonsEnabled(enabled);
    }
}

void TFr_prov_sch::Btn_CancelClick() {
    if (run().mainWindow != nullptr) {
        run().mainWindow->setResultButtonsEnabled(mainButtonsEnabled(run().design));
    }
    reject();
}

// Esc gives the last accepted spring back from the state file, except in the accuracy-group box.
void TFr_prov_sch::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // The window's own focus child: the one that had the key, also when the window is not active.
        const QWidget* focus = focusWidget();
        // isAncestorOf is false for the widget itself, so the box and its inner editor need
        // separate tests.
        const bool inAccuracy =
            focus != nullptr && (focus == Me_Ac_fab_spr_ || Me_Ac_fab_spr_->isAncestorOf(focus));
        if (!inAccuracy) {
            guarded(run(), [this] {
                const StateFileLoad load = loadStateFile(run().design, run().loaded.dictionary);
                noteStateFileRead(run(), load);
                // The message does not keep the window open; the reject() below follows it.
                if (!load.result.ok()) {
                    showTranslatedMessage(run(), load.result.error, MessageIcon::Stop);
                }
            });
        }
        reject();
        return;
    }
    CalcInputWindow::keyPressEvent(event);
}

void openVerifyWindow(RunContext& run) {
    TFr_prov_sch window(run, activeWindow(run));
    run.verifyForm = &window;
    runWindow(run, window);
    run.verifyForm = nullptr;
}

} // namespace spr::forms
