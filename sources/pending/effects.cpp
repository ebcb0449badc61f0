/*
 * Gives the draw calls for effects, car pools and pedestrian shadows, which draw nothing and keep
 * no state.
 */
#include "Game/world/effects.h"
#include "pending/pending.h"

PENDING_WEAK void DisplayEffects() {
    PENDING_ONCE("DisplayEffects");
}
PENDING_WEAK void DrawCarPools() {
    PENDING_ONCE("DrawCarPools");
}
PENDING_WEAK void DrawAllPedShadows() {
    PENDING_ONCE("DrawAllPedShadows");
}
