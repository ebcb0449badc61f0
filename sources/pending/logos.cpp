/*
 * Gives out a null logo and a display call that returns at once.
 */
#include "menus/logos.h"
#include "pending/pending.h"

PENDING_WEAK CLogo* CLogo_GetInstance() {
    PENDING_ONCE("CLogo_GetInstance");
    return nullptr;
}
// Copes with the null that CLogo_GetInstance returns, because the pointer is not followed.
PENDING_WEAK void CLogo_StartDisplayWait(CLogo*, const char*, float) {
    PENDING_ONCE("CLogo_StartDisplayWait");
}
