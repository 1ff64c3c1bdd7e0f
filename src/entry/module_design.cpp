// The one design state of the loaded module.
#include "entry/design_run.h"

namespace spr::forms {

SpringDesign& moduleDesign() {
    static SpringDesign design;
    return design;
}

} // namespace spr::forms
