/*
 * Starts automatic braking switched off, as a zero flag.
 */
#include "Game/vehicles/traffic.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gAutobrake = 0;
