/*
 * Starts both the bad guy model flag and the ram mode at 0.
 */
#include "Game/vehicles/traffic_externals.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gUseBadGuyModel = 0;
PENDING_WEAK int32_t gChaseRamMode = 0;
