// Placeholder until the design-calculation window exists: the main window's check has run, and
// nothing opens.
#include "forms/window_openers.h"

namespace spr::forms {

void openDesignWindow(RunContext&) {}

} // namespace spr::forms
