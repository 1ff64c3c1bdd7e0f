// Placeholder until the build-parameters window exists: the main window has made sure of a drawing
// document, and nothing opens.
#include "forms/window_openers.h"

namespace spr::forms {

void openBuildWindow(RunContext&) {}

} // namespace spr::forms
