/*
 * Defines two shared car values, speed and steeringTorque, both starting at 0.
 */
#include "Game/vehicles/cars.h"
#include "pending/pending.h"

PENDING_WEAK int32_t speed = 0;
PENDING_WEAK int32_t steeringTorque = 0;
