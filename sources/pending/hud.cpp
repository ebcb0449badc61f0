#include "D3DGlide/car_draw/overlay_primitives.h"
#include "pending/pending.h"

PENDING_WEAK void DrawGouraudBar_NEW(float, float, float, float, unsigned char, unsigned char, unsigned char,
                                     unsigned char, unsigned char, unsigned char, unsigned char, unsigned char,
                                     unsigned char, unsigned char, unsigned char, unsigned char) {
    PENDING_ONCE("DrawGouraudBar_NEW");
}
