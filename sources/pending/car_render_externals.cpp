#include "D3DGlide/car_draw/car_render_externals.h"
#include "pending/pending.h"

PENDING_WEAK TEXTURE_DETAILS* gShadowTexture = nullptr;
PENDING_WEAK float shadow0_u = 0, shadow0_v = 0, shadow1_u = 0, shadow1_v = 0, shadow2_u = 0, shadow2_v = 0,
                   shadow3_u = 0, shadow3_v = 0;
PENDING_WEAK float shadow_w = 0, shadow_h = 0;
PENDING_WEAK int32_t gCopCarWipedOutDamage = 7000;



PENDING_WEAK int32_t CopDamage(int) {
    PENDING_ONCE("CopDamage");
    return 0;
}
