// The sound layer's fakes (fakes.h): the mixer's start and end, the music, the sound manager's
// bridges and an empty back-end table (the game skips a back end whose entries are null). Calls
// that carry the wall clock are recorded by name alone.
#include "fakes/fakes.h"

#include <string>

#include "Game/sound/game_sound.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/vomix.h"

SOUND_CALLS SoundCalls = {};
int32_t g_iResumeCounter = -1;

int vomixInitialize() {
    FakeRecorder("vomixInitialize");
    return 1;
}
void vomixDestroy() { FakeRecorder("vomixDestroy"); }

void PlayBackgroundMusic(int playlist) { FakeRecorder("PlayBackgroundMusic(" + std::to_string(playlist) + ")"); }
void StopBackgroundMusic() { FakeRecorder("StopBackgroundMusic"); }

int OpenAl_IsEnable() { return 1; }
float CSoundManager_GetMasterVolume() { return 1.0f; }
void CSoundManager_DeactivateContext(int reason) {
    FakeRecorder("CSoundManager_DeactivateContext(" + std::to_string(reason) + ")");
}
void CSoundManager_UpdateOtherAudioStates() { FakeRecorder("CSoundManager_UpdateOtherAudioStates"); }
void OpenAl_UpdateDriver(int) { FakeRecorder("OpenAl_UpdateDriver"); }
void UpdateOpenAl(int) { FakeRecorder("UpdateOpenAl"); }
