/*
 * Gives the navigator's start, reset and route calls, which work out no route and keep no state,
 * and a query that answers 0 whether or not CGPSNavigator_Init ran.
 */
#include "Game/hud/navigator.h"
#include "pending/pending.h"

PENDING_WEAK void CGPSNavigator_calculateWay(int) {
    PENDING_ONCE("CGPSNavigator_calculateWay");
}
PENDING_WEAK void CGPSNavigator_Init() {
    PENDING_ONCE("CGPSNavigator_Init");
}
PENDING_WEAK void CGPSNavigator_resetNavigator() {
    PENDING_ONCE("CGPSNavigator_resetNavigator");
}
PENDING_WEAK int CGPSNavigator_IsUnpackRoadsOnly() {
    PENDING_ONCE("CGPSNavigator_IsUnpackRoadsOnly");
    return 0;
}
