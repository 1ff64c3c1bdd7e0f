// A materials module without the picker's export, for the bridge tests.
#include "host/smaterial.h"

extern "C" SMATERIAL_API int spr_test_nothing_here() {
    return 0;
}
