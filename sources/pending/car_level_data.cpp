/*
 * Defines the cosmetics table of kCarCosmeticsRows rows, all zero at the start.
 */
#include "Game/shared/car_level_data.h"
#include "pending/pending.h"

PENDING_WEAK CAR_COSMETICS car_cosmetics[kCarCosmeticsRows] = {};
