// Placeholder until the report window exists: the main window has chosen the template, and nothing
// opens.
#include "forms/window_openers.h"

namespace spr::forms {

void openReportWindow(RunContext&, const std::string&) {}

} // namespace spr::forms
