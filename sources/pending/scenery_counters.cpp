/*
 * Zeroes the scenery counters and sets up a table of debris pointers with a cursor into it.
 */
#include "Game/world/scenery_counters.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gTreeCount = 0;
PENDING_WEAK int32_t gAlleyCount = 0;
PENDING_WEAK _OUT_CELL_OBJECT* ground_debris[kGroundDebrisSlots] = {};
// Starts at slot 0; code that advances it must stay below kGroundDebrisSlots.
PENDING_WEAK _OUT_CELL_OBJECT** ground_debris_ptr = ground_debris;
