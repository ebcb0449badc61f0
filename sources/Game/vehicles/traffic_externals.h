// What the traffic AI calls and reads in parts that are not built yet: the police records and
// their pursuit, road blocks, felonies, chase recordings, denting,
// scenery collisions, the car light effects and a few mission settings. Neutral weak stubs live in
// sources/pending/traffic_externals.cpp until their owners take them over. Game thread only.
#pragma once
#include <cstdint>

struct _CAR_DATA;
struct CIVILIAN_AI_DATA;

// ---- Police (cop records 0..7)
extern int32_t num_active_cops;      // police records in use
extern int32_t max_active_cops;      // the police AI's limit
// A free police record, or -1.
int GetCopCarSlot();
// Clears police record `index` and starts it for `car`: snap_heading, half_power as given, active,
// light level 1.0, no route, no damage. (The fill the placing operations ask for.)
void SetUpCopData(_CAR_DATA* car, int index, int snap_heading, int half_power);
// The police record's active flag goes to 0 (its car's AI slot was freed).
void ReleaseCopRecord(int index);
// Pursuit state and detection of a police car's AI record.
void CopState_PURSUIT(CIVILIAN_AI_DATA* ai, int unused);
void ControlCopDetectModes(CIVILIAN_AI_DATA* ai);
// The police record's light level (1.0 normal); its active, close_to_player and wrecked flags.
float CopLightLevel(int index);
bool CopNearPlayer(int index);
// The police record's car, or null.
_CAR_DATA* CopCar(int index);
// Bad-guy model for placed police cars (mission variables).
extern int32_t gUseBadGuyModel, gUseCopModel;

// ---- Road blocks
extern int32_t CarsSavedForBlock, CarsNeededForBlock, RoadToBlock, AdjacentRoad;
extern int32_t BlockerSlots[32];
int SetupRoadBlock();

// ---- Felonies, effects
void NoteFelony(int offence, int amount);
void AddCopCarLight(_CAR_DATA* car, int16_t* phase, float brightness);
void AddIndicatorLight(_CAR_DATA* car, int side);   // 0 right, 1 left
void AddBrakeLight(_CAR_DATA* car);
void AddSideLights(_CAR_DATA* car);

// ---- Chase recordings and mission settings
void SaveControlledPing(int slot);
// Replays the next recorded spawn due this tick: its slot, or -1 when none is due.
int DoControlledPing();
extern int32_t gChaseRamMode;
extern float ReplayCarEndPosition[3];

// ---- Denting and scenery
void CreateDentableCar(int slot);
void CheckScenaryCollisions(_CAR_DATA* car);
