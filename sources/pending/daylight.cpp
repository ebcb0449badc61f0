/*
 * Starts gNight at 0 and the ambient light level at 0.5.
 */
#include "Game/world/daylight.h"
#include "pending/pending.h"

PENDING_WEAK int gNight = 0;
PENDING_WEAK float ambient_light_level = 0.5f;
