/*
 * Puts the save callback between the user's "Yes" and the storing of it, so a failed save returns
 * its error before `answerAcceptance` runs.
 */
#include "rules/results_window_rules.h"

#include "calc/results_table.h"

namespace spr {

Acceptance answerAcceptanceQuestion(SpringDesign& design, std::int16_t answer,
                                    const std::function<FileResult(const SpringDesign&)>& saveState) {
    Acceptance out;
    if (answer != kAnswerYes) {
        answerAcceptance(design, answer);
        return out;
    }
    if (const FileResult saved = saveState(design); !saved.ok()) {
        out.error = saved.error;
        return out;
    }
    out.accepted = answerAcceptance(design, answer);
    return out;
}

} // namespace spr
