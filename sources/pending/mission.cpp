/*
 * Defines the shared gSkipInterview value, which starts at 0.
 */
#include "Game/missions/mission.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gSkipInterview = 0;
