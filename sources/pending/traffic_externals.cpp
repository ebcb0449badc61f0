#include "Game/vehicles/traffic_externals.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gUseBadGuyModel = 0;
PENDING_WEAK int32_t gChaseRamMode = 0;
PENDING_WEAK float ReplayCarEndPosition[3] = {};

PENDING_WEAK void CreateDentableCar(int) { PENDING_ONCE("CreateDentableCar"); }
PENDING_WEAK void CheckScenaryCollisions(_CAR_DATA*) { PENDING_ONCE("CheckScenaryCollisions"); }
