// Until the results window exists: "OK" of a calculation window runs the listing it would show,
// says so when nothing qualifies, and no spring is accepted.
#include "calc/results_table.h"
#include "forms/platform_service.h"
#include "forms/run_context.h"
#include "forms/window_openers.h"

namespace spr::forms {

bool openResultsWindow(RunContext& run) {
    ResultsTable table;
    const FillOutcome outcome = fillResultsTable(run.design, table);
    if (!outcome.message.empty()) {
        showTranslatedMessage(run, outcome.message, MessageIcon::Information);
    }
    return false;
}

} // namespace spr::forms
