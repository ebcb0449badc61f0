#include "Game/vehicles/traffic_externals.h"
#include "pending/pending.h"

PENDING_WEAK int32_t num_active_cops = 0;
PENDING_WEAK int32_t max_active_cops = 0;
PENDING_WEAK int32_t gUseBadGuyModel = 0;
PENDING_WEAK int32_t gUseCopModel = 0;
PENDING_WEAK int32_t CarsSavedForBlock = 0;
PENDING_WEAK int32_t CarsNeededForBlock = 0;
PENDING_WEAK int32_t RoadToBlock = -1;
PENDING_WEAK int32_t AdjacentRoad = -1;
PENDING_WEAK int32_t BlockerSlots[32] = {};
PENDING_WEAK int32_t gChaseRamMode = 0;
PENDING_WEAK float ReplayCarEndPosition[3] = {};

PENDING_WEAK int GetCopCarSlot() {
    PENDING_ONCE("GetCopCarSlot");
    return -1;
}
PENDING_WEAK void SetUpCopData(_CAR_DATA*, int, int, int) { PENDING_ONCE("SetUpCopData"); }
PENDING_WEAK void ReleaseCopRecord(int) { PENDING_ONCE("ReleaseCopRecord"); }
PENDING_WEAK void CopState_PURSUIT(CIVILIAN_AI_DATA*, int) { PENDING_ONCE("CopState_PURSUIT"); }
PENDING_WEAK void ControlCopDetectModes(CIVILIAN_AI_DATA*) { PENDING_ONCE("ControlCopDetectModes"); }
PENDING_WEAK float CopLightLevel(int) { return 1.0f; }
PENDING_WEAK bool CopNearPlayer(int) { return false; }
PENDING_WEAK _CAR_DATA* CopCar(int) { return nullptr; }
PENDING_WEAK void SetupRoadBlock() { PENDING_ONCE("SetupRoadBlock"); }
PENDING_WEAK void NoteFelony(int, int) { PENDING_ONCE("NoteFelony"); }
PENDING_WEAK void TriggerAlarm(int) { PENDING_ONCE("TriggerAlarm"); }
PENDING_WEAK void SetTrackingSound(int, const int32_t*) { PENDING_ONCE("SetTrackingSound"); }
PENDING_WEAK void AddCopCarLight(_CAR_DATA*, int16_t*, float) { PENDING_ONCE("AddCopCarLight"); }
PENDING_WEAK void AddIndicatorLight(_CAR_DATA*, int) { PENDING_ONCE("AddIndicatorLight"); }
PENDING_WEAK void AddBrakeLight(_CAR_DATA*) { PENDING_ONCE("AddBrakeLight"); }
PENDING_WEAK void AddSideLights(_CAR_DATA*) { PENDING_ONCE("AddSideLights"); }
PENDING_WEAK void CreateDentableCar(int) { PENDING_ONCE("CreateDentableCar"); }
PENDING_WEAK void CheckScenaryCollisions(_CAR_DATA*) { PENDING_ONCE("CheckScenaryCollisions"); }
