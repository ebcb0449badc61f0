/*
 * Gives three chair calls that share no state, so their order does not matter here.
 */
#include "Game/world/chairs.h"
#include "pending/pending.h"

PENDING_WEAK void InitialiseChairs() {
    PENDING_ONCE("InitialiseChairs");
}
PENDING_WEAK void ShutdownChairs() {
    PENDING_ONCE("ShutdownChairs");
}
PENDING_WEAK void HandleChairs() {
    PENDING_ONCE("HandleChairs");
}
