/*
 * Starts with no current road or junction and gives the road map and traffic light calls bodies
 * that only log.
 */
#include "Game/world/roads.h"
#include "pending/pending.h"

// Both indices start at -1, not 0, so they must be checked before indexing an array.
PENDING_WEAK int16_t CurrentRoad = -1;
PENDING_WEAK int16_t CurrentJunction = -1;
PENDING_WEAK void ROADS_InitRoadMapRegions() {
    PENDING_ONCE("ROADS_InitRoadMapRegions");
}
PENDING_WEAK void ROADS_DeInitRoadMapRegions() {
    PENDING_ONCE("ROADS_DeInitRoadMapRegions");
}
PENDING_WEAK void ROADS_InitTrafficLights() {
    PENDING_ONCE("ROADS_InitTrafficLights");
}
PENDING_WEAK void ROADS_ControlTrafficLights() {
    PENDING_ONCE("ROADS_ControlTrafficLights");
}
