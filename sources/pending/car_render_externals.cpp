/*
 * Answers a damage query with 0, whatever the argument.
 */
#include "D3DGlide/car_draw/car_render_externals.h"
#include "pending/pending.h"

PENDING_WEAK int32_t CopDamage(int) {
    PENDING_ONCE("CopDamage");
    return 0;
}
