// What the traffic AI calls and reads of the police records and their pursuit (cop_ai.cpp,
// felony.cpp), and a mission setting (mission_script.cpp). Game thread only.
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

// ---- Mission settings
extern int32_t gChaseRamMode;

