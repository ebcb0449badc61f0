/*
 * Gives the front end's start and quit calls and the motel car choice, which returns at once.
 */
#include "menus/front_end.h"
#include "pending/pending.h"

PENDING_WEAK void InitFlat() {
    PENDING_ONCE("InitFlat");
}
PENDING_WEAK void QuitFlat() {
    PENDING_ONCE("QuitFlat");
}
PENDING_WEAK void DoMotelCarSelect(int) {
    PENDING_ONCE("DoMotelCarSelect");
}
