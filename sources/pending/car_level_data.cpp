#include "Game/vehicles/car_level_data.h"
#include "pending/pending.h"

PENDING_WEAK CAR_COSMETICS car_cosmetics[kCarCosmeticsRows] = {};
// The denting set-up is built (Game/vehicles/denting.cpp); the level loader below the car code
// still reaches it by name, so the layers that load levels without the car code link this.
PENDING_WEAK void InitialiseDenting() {}
