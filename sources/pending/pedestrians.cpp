/*
 * Supplies the pedestrian limit and three calls that log once without creating, moving or drawing
 * anyone.
 */
#include "Game/world/pedestrians.h"
#include "pending/pending.h"

// Stays at 32, since InitPedestrians leaves it alone.
PENDING_WEAK int32_t max_pedestrians = 32;
PENDING_WEAK void InitPedestrians() {
    PENDING_ONCE("InitPedestrians");
}
PENDING_WEAK void HandlePedestrians() {
    PENDING_ONCE("HandlePedestrians");
}
PENDING_WEAK void DisplayPedestrians() {
    PENDING_ONCE("DisplayPedestrians");
}
