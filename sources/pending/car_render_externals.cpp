#include "D3DGlide/car_draw/car_render_externals.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gCopCarWipedOutDamage = 7000;

PENDING_WEAK void AddHeadLights(int) { PENDING_ONCE("AddHeadLights"); }
PENDING_WEAK void AddReverseLight(_CAR_DATA*) { PENDING_ONCE("AddReverseLight"); }
PENDING_WEAK void AddExhaustSmoke(int, int) { PENDING_ONCE("AddExhaustSmoke"); }
PENDING_WEAK void AddSmokingEngine(int, int, int) { PENDING_ONCE("AddSmokingEngine"); }
PENDING_WEAK void AddFlamingEngine(int) { PENDING_ONCE("AddFlamingEngine"); }
PENDING_WEAK int32_t CopDamage(int) {
    PENDING_ONCE("CopDamage");
    return 0;
}
