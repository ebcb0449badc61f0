/*
 * Keeps the horizon angle at 0 and draws neither horizon nor water; InitHorizon does not alter the
 * angle.
 */
#include "D3DGlide/car_draw/sky.h"
#include "pending/pending.h"

PENDING_WEAK int32_t horizon_angle = 0;
PENDING_WEAK void InitHorizon() {
    PENDING_ONCE("InitHorizon");
}
PENDING_WEAK void DrawHorizon() {
    PENDING_ONCE("DrawHorizon");
}
PENDING_WEAK void DrawWater() {
    PENDING_ONCE("DrawWater");
}
