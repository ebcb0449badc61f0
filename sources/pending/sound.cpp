/*
 * Lets the game run without music or audio context handling: the void calls log once and return,
 * while the two queries give fixed neutral answers.
 */
#include "SoundEngine/CSoundManager.h"
#include "pending/pending.h"

PENDING_WEAK void StopBackgroundMusic() { PENDING_ONCE("StopBackgroundMusic"); }

// Starts at -1, not 0; no call here counts it up or down.
PENDING_WEAK int32_t g_iResumeCounter = -1;
PENDING_WEAK void CSoundManager_DeactivateContext(int) {
    PENDING_ONCE("CSoundManager_DeactivateContext");
}
PENDING_WEAK void CSoundManager_UpdateOtherAudioStates() {
    PENDING_ONCE("CSoundManager_UpdateOtherAudioStates");
}
// Full scale: multiplying a level by 1.0 leaves it unchanged.
PENDING_WEAK float CSoundManager_GetMasterVolume() {
    PENDING_ONCE("CSoundManager_GetMasterVolume");
    return 1.0f;
}
// Returns 0, so callers that branch on it take the disabled path.
PENDING_WEAK int OpenAl_IsEnable() {
    PENDING_ONCE("OpenAl_IsEnable");
    return 0;
}
PENDING_WEAK void OpenAl_UpdateDriver(int) {
    PENDING_ONCE("OpenAl_UpdateDriver");
}
PENDING_WEAK void UpdateOpenAl(int) {
    PENDING_ONCE("UpdateOpenAl");
}
PENDING_WEAK void PlayBackgroundMusic(int) {
    PENDING_ONCE("PlayBackgroundMusic");
}
