/*
 * Defines the lamp dawn scale, which starts at 255 rather than 0.
 */
#include "Game/world/dawn_lamps.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gLampDawnScale = 255;
