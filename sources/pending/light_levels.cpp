/*
 * Starts day and night lighting alike, with ambient 0 and the light vector (0, 0, -1) of length 1;
 * ChangeLightLevel alters none of it.
 */
#include "Game/world/light_levels.h"
#include "pending/pending.h"

PENDING_WEAK float gAmbientLightDay = 0.0f;
PENDING_WEAK float gAmbientLightNight = 0.0f;
PENDING_WEAK VECTOR gLightSourceDay = {0.0f, 0.0f, -1.0f, 0.0f};
PENDING_WEAK VECTOR gLightSourceNight = {0.0f, 0.0f, -1.0f, 0.0f};
PENDING_WEAK int32_t gDawnTimer = 0;
PENDING_WEAK void ChangeLightLevel() { PENDING_ONCE("ChangeLightLevel"); }
