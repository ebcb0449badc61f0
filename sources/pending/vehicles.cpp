#include "Game/vehicles/car_data.h"
#include "Game/vehicles/denting.h"
#include "pending/pending.h"

PENDING_WEAK _CAR_DATA car_data[kCarDataRecords] = {};
PENDING_WEAK int16_t gDamageZoneVerts[kDamageZoneVertsEntries] = {};
