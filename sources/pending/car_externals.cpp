#include "Game/vehicles/car_externals.h"
#include "pending/pending.h"

PENDING_WEAK int32_t gDifficulty = 0;
PENDING_WEAK int32_t gDodgySpeedFactor = 4096;
PENDING_WEAK int32_t gDodgyBrakeFactor = 4096;
PENDING_WEAK int32_t ghost_mode = 0;
PENDING_WEAK int32_t JoyAnalogue = 0;
PENDING_WEAK int32_t JoyAnalogueX = 0;
PENDING_WEAK int32_t ReplayAnalogue = 0;
PENDING_WEAK int32_t ExplosionJustHappened = 0;
PENDING_WEAK float ex_centre[3] = {};
PENDING_WEAK int32_t FelonyRating = 0;

PENDING_WEAK void QueueDentCar(int) { PENDING_ONCE("QueueDentCar"); }
PENDING_WEAK int Play3DSound(int, int, float, float, float) {
    PENDING_ONCE("Play3DSound");
    return -1;
}
PENDING_WEAK void SetChannelVolume(int, int) { PENDING_ONCE("SetChannelVolume"); }
PENDING_WEAK void Setup_Sparks(VECTOR*, VECTOR*, int, int) { PENDING_ONCE("Setup_Sparks"); }
PENDING_WEAK void Setup_Debris(VECTOR*, VECTOR*, int, int, int) { PENDING_ONCE("Setup_Debris"); }
PENDING_WEAK void CheckHornReaction(_CAR_DATA*) { PENDING_ONCE("CheckHornReaction"); }
PENDING_WEAK void ControlBitchingSounds(int) { PENDING_ONCE("ControlBitchingSounds"); }
PENDING_WEAK void DoTrainingMode(int) { PENDING_ONCE("DoTrainingMode"); }
PENDING_WEAK int TouchControlScheme() {
    PENDING_ONCE("TouchControlScheme");
    return 1;   // the default scheme: the hand brake lets go with its bit
}
PENDING_WEAK void CopSetWrecked(int) { PENDING_ONCE("CopSetWrecked"); }
PENDING_WEAK void CarBoxPass() { PENDING_ONCE("CarBoxPass"); }
PENDING_WEAK void ResolveCarContacts(int, int, const int32_t*, int32_t*) { PENDING_ONCE("ResolveCarContacts"); }
