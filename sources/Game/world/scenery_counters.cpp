/*
 * Defines the tree and alley counters and an empty debris queue.
 */
#include "Game/world/scenery_counters.h"

int32_t gTreeCount = 0;
int32_t gAlleyCount = 0;
_OUT_CELL_OBJECT* ground_debris[kGroundDebrisSlots] = {};
_OUT_CELL_OBJECT** ground_debris_ptr = ground_debris;
