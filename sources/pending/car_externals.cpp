#include "Game/vehicles/car_externals.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gDifficulty = 0;
PENDING_WEAK int32_t gDodgySpeedFactor = 4096;
PENDING_WEAK int32_t gDodgyBrakeFactor = 4096;
PENDING_WEAK int32_t ghost_mode = 0;
PENDING_WEAK int32_t JoyAnalogue = 0;
PENDING_WEAK int32_t JoyAnalogueX = 0;
PENDING_WEAK int32_t ReplayAnalogue = 0;

PENDING_WEAK int TouchControlScheme() {
    PENDING_ONCE("TouchControlScheme");
    return 1;   // the default scheme: the hand brake lets go with its bit
}

PENDING_WEAK int32_t GameMode = 0;
PENDING_WEAK int32_t giCurrentMissionNumber = 0;
PENDING_WEAK bool CarAiInUse(int) { return false; }
PENDING_WEAK void NotifyAIRunAFewFrames(int) { PENDING_ONCE("NotifyAIRunAFewFrames"); }
PENDING_WEAK void NotifyAIOfCarCollision(int, int, int) { PENDING_ONCE("NotifyAIOfCarCollision"); }
PENDING_WEAK void CheckCivilianScenaryCollisions() { PENDING_ONCE("CheckCivilianScenaryCollisions"); }
