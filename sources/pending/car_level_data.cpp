#include "Game/vehicles/car_level_data.h"
#include "pending/pending.h"

PENDING_WEAK CAR_COSMETICS car_cosmetics[kCarCosmeticsRows] = {};
PENDING_WEAK uint8_t gCarShinyPolyLookup[kCarDentLookupBytes] = {};
PENDING_WEAK uint8_t gCarPolyDentRegionLookup[kCarDentLookupBytes] = {};
PENDING_WEAK void InitialiseDenting() { PENDING_ONCE("InitialiseDenting"); }
