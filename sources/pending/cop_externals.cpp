#include "Game/vehicles/cop_externals.h"
#include "pending/pending.h"

PENDING_WEAK int32_t TimeSinceLastSpeech = 0;
PENDING_WEAK char MissionName[64] = {};
PENDING_WEAK char rposname[64] = {};
PENDING_WEAK int32_t ChaseCarType = 0;
PENDING_WEAK void PlaySpeech(int) { PENDING_ONCE("PlaySpeech"); }
PENDING_WEAK void PlaySpeechSeq(int, int, int, int) { PENDING_ONCE("PlaySpeechSeq"); }
PENDING_WEAK int CurrentGameType() { return 0; }
PENDING_WEAK void SetMotelCamera(IVECTOR*) { PENDING_ONCE("SetMotelCamera"); }
