/*
 * Starts the trail with zero spacing and not started; dividing by TrailSpacing needs a check.
 */
#include "Game/missions/mission.h"
#include "pending/pending.h"

PENDING_WEAK int32_t TrailSpacing = 0;
PENDING_WEAK int32_t TrailStarted = 0;
