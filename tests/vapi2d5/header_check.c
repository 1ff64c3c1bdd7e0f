/* Compiles the host's 2D interface as C, so that its records stay valid C and keep their layout there. */
#include "host/vapi2d5.h"

int vapi2d5HeaderCheckC(void);
int vapi2d5HeaderCheckC(void) {
    VlPhantom phantom = {0};
    phantom.type = 1;
    return (int)sizeof(phantom) + (int)offsetof(VlDimensionRecord, dy);
}
