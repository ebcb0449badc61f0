// The sound layer's fakes (fakes.h): the mixer's start and end, the music, the sound manager's
// bridges, an empty back-end table (the game skips a back end whose entries are null) and the
// game sound API. Calls that carry the wall clock are recorded by name alone; the installers of
// the game's hooks record nothing, and the wiring of the faked layers (WireSound) installs nothing.
#include "fakes/fakes.h"

#include <string>

#include "D3DGlide/car_draw/overlay_primitives.h"
#include "Engine/3dfx/engine_wiring.h"
#include "Game/glesDev/glesDev.h"
#include "Game/sound/game_sound.h"
#include "Game/sound/sound_tasks.h"
#include "Game/sound/sound_wiring.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/vomix.h"

SOUND_CALLS SoundCalls = {};

// The wiring of the faked layers: of what they fill, only what the real engine and device below
// them ask (the device's textures from the real engine, its 2-D quads from the fake overlay
// renderer, which records them).
void WireSound() {
    WireEngine();
    SetGlesQuadHooks({Draw2DTexturedQuadTC_NEW});
}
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
void CSoundManager_Pause() { FakeRecorder("CSoundManager_Pause"); }
void CSoundManager_Resume(bool no_restart) { FakeRecorder(std::string("CSoundManager_Resume(") + (no_restart ? "1" : "0") + ")"); }
void OpenAl_UpdateDriver(int) { FakeRecorder("OpenAl_UpdateDriver"); }
void UpdateOpenAl(int) { FakeRecorder("UpdateOpenAl"); }

namespace {
std::string N(int v) { return std::to_string(v); }
}  // namespace

// The game sound API.
int InitSoundSystem(int hardware, int compatibility, int eax) {
    FakeRecorder("InitSoundSystem(" + N(hardware) + "," + N(compatibility) + "," + N(eax) + ")");
    return 1;
}
void DeInitSoundSystem() { FakeRecorder("DeInitSoundSystem"); }
int IsSoundSystemInitialized() { return fake_results.sound_initialized; }
void EnumerateSoundCards() { FakeRecorder("EnumerateSoundCards"); }
void SoundInterruptHack(int) { FakeRecorder("SoundInterruptHack"); }
void SetSoundEnvironment(int environment) { FakeRecorder("SetSoundEnvironment(" + N(environment) + ")"); }
int LoadSounds(const char* list, int bank) {
    FakeRecorder(std::string("LoadSounds(") + list + "," + N(bank) + ")");
    return 0;
}
void ReleaseSounds() { FakeRecorder("ReleaseSounds"); }
int SimplePlaySound(int sample, int channel, int) {
    FakeRecorder("SimplePlaySound(" + N(sample) + "," + N(channel) + ")");
    return channel;
}
void StopSound(int channel) { FakeRecorder("StopSound(" + N(channel) + ")"); }
void SetSoundVol(int channel, int volume) { FakeRecorder("SetSoundVol(" + N(channel) + "," + N(volume) + ")"); }
int GetChannelSample(int channel) {
    FakeRecorder("GetChannelSample(" + N(channel) + ")");
    return 65535;
}
void UpdateSound(int mode) { FakeRecorder("UpdateSound(" + N(mode) + ")"); }
void ReallyUpdateSound() { FakeRecorder("ReallyUpdateSound"); }
void SetListenerPosition(float x, float y, float z) {
    FakeRecorder("SetListenerPosition(" + N(int(x)) + "," + N(int(y)) + "," + N(int(z)) + ")");
}
void PauseSounds() { FakeRecorder("PauseSounds"); }
void UnPauseSounds() { FakeRecorder("UnPauseSounds"); }
void StartGameSounds() { FakeRecorder("StartGameSounds"); }
void StopGameSounds() { FakeRecorder("StopGameSounds"); }
void RestartGameSoundsAfterPause() { FakeRecorder("RestartGameSoundsAfterPause"); }
int GetSampleNumberToSplitted(int id) { return id; }
int GetSampleNumberFromSplitted(int index) { return index; }
void ReleaseGameSounds() { FakeRecorder("ReleaseGameSounds"); }
void SoundTasks(int force) { FakeRecorder("SoundTasks(" + N(force) + ")"); }
int IsSpeechPlaying() { return fake_results.speech_playing; }
void SetGameSoundHooks(const GAME_SOUND_HOOKS&) {}   // a hook installer: nothing to observe
void SwitchRadioStation(int step) { FakeRecorder("SwitchRadioStation(" + N(step) + ")"); }

int32_t gCurrentPlaylist = -1;
