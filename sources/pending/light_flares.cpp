/*
 * Takes traffic, haze and damaged street lights for a cell object and records none of them; the
 * object is neither read nor changed.
 */
#include "Game/world/light_flares.h"
#include "pending/pending.h"

PENDING_WEAK void AddTrafficLight(_OUT_CELL_OBJECT*, float, float, float, int) {
    PENDING_ONCE("AddTrafficLight");
}
PENDING_WEAK void AddHazeLight(_OUT_CELL_OBJECT*, float, float, float, int, int, int) {
    PENDING_ONCE("AddHazeLight");
}
PENDING_WEAK void AddDamageStreetLight(_OUT_CELL_OBJECT*, float, float, float, int, int) {
    PENDING_ONCE("AddDamageStreetLight");
}
