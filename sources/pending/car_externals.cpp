#include "Game/vehicles/car_externals.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gDifficulty = 0;
PENDING_WEAK int32_t gDodgySpeedFactor = 4096;
PENDING_WEAK int32_t gDodgyBrakeFactor = 4096;
PENDING_WEAK int32_t ghost_mode = 0;
PENDING_WEAK int32_t JoyAnalogue = 0;
PENDING_WEAK int32_t JoyAnalogueX = 0;
PENDING_WEAK int32_t ReplayAnalogue = 0;

PENDING_WEAK void DoTrainingMode(int) { PENDING_ONCE("DoTrainingMode"); }

PENDING_WEAK int32_t giCurrentMissionNumber = 0;
PENDING_WEAK int32_t carnage_flags = 0;
PENDING_WEAK int32_t new_damage = 0;
PENDING_WEAK void ReportCarnage(int) { PENDING_ONCE("ReportCarnage"); }
PENDING_WEAK bool CarAiInUse(int) { return false; }
