/*
 * Starts EndofFlyBy at 0 and gives three fly-by calls, none of which raises it.
 */
#include "Game/replay/flyby.h"
#include "pending/pending.h"

PENDING_WEAK int32_t EndofFlyBy = 0;
PENDING_WEAK void InitialiseFlyBy() {
    PENDING_ONCE("InitialiseFlyBy");
}
PENDING_WEAK void RunFlyBy() {
    PENDING_ONCE("RunFlyBy");
}
PENDING_WEAK void FBEndOfFrame() {
    PENDING_ONCE("FBEndOfFrame");
}
