/*
 * Starts the shared car and input globals: the two factors at 4096, the other numbers at 0.
 */
#include "Game/vehicles/car_externals.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gDifficulty = 0;
PENDING_WEAK int32_t gDodgySpeedFactor = 4096;
PENDING_WEAK int32_t gDodgyBrakeFactor = 4096;
PENDING_WEAK int32_t ghost_mode = 0;
PENDING_WEAK int32_t JoyAnalogue = 0;
PENDING_WEAK int32_t JoyAnalogueX = 0;
PENDING_WEAK int32_t ReplayAnalogue = 0;

PENDING_WEAK int32_t giCurrentMissionNumber = 0;
// False for any argument, with no range check.
PENDING_WEAK bool CarAiInUse(int) { return false; }
