/*
 * Gives the lamp process and destroy calls, which hold no state, so repeating them changes
 * nothing.
 */
#include "Game/world/lamps.h"
#include "pending/pending.h"

PENDING_WEAK void DestroyLamps() {
    PENDING_ONCE("DestroyLamps");
}
PENDING_WEAK void ProcessLamps() {
    PENDING_ONCE("ProcessLamps");
}
