// The table of the 24 sound back-end operations through which the game's sound layer reaches the
// sound engine. One instance, SoundCalls; every slot is null until InitOpenAlSound fills it.
// Channels are 0 to 31 (the game uses 0 to 17); any other channel number is ignored. Volumes run
// from -10000 (silent) to 0 (full), becoming the gain (v + 10000) / 10000. Game thread only.
#pragma once
#include <cstdint>

struct SAMPLE;

struct SOUND_CALLS {
    void (*CloseAudio)();
    void (*EnableDoppler)(int);
    void (*StartFrame)();
    void (*EndFrame)();
    void (*SetMasterVolume)(int);
    void (*SetSoundFormat)(int, int);
    void (*SetSpeakerMode)(int);
    void (*SetWorldStats)(float, float, float, float, float);
    void (*SetEnvironment)(int);
    int (*LoadSoundBuffer)(int sample, const char* file_name, const SAMPLE* record);
    int (*DuplicateSample)(int sample, int channel);
    void (*ReleaseSample)(int sample);
    void (*SetListenerPosition)(float x, float y, float z);
    void (*SetListenerOrientation)(float fx, float fy, float fz, float ux, float uy, float uz);
    void (*SetListenerVelocity)(float, float, float);
    int (*PlayChannel)(int channel, int mode);
    void (*StopChannel)(int channel);
    void (*RestartChannel)(int channel);
    void (*SetChannelVolume)(int channel, int volume);
    void (*SetChannelFrequency)(int channel, int frequency);
    void (*SetChannelPosition)(int channel, float, float, float);
    void (*SetChannelVelocity)(int channel, float, float, float);
    void (*SetChannelMode)(int channel, unsigned long mode);
    // Writes 1 playing, 5 playing and looping, 32 stopped or no sample.
    void (*GetChannelStatus)(int channel, unsigned long* status);
};

extern SOUND_CALLS SoundCalls;

// Creates the sound manager and fills SoundCalls with the back end's operations; 1.
int InitOpenAlSound();
// Fills a given table as InitOpenAlSound does / creates the manager without filling the table.
void OpenAl_InitFunctionPointers(SOUND_CALLS* table);
int OpenAl_Init();
// Does nothing (only looks the manager up).
void OpenAl_PingSample(int sample);
// Pause and resume every sound object (and the music unless the full-screen map is shown).
void OpenAl_PauseAll();
void OpenAl_UnPauseAll();
// Mute all sound by the master volume (keeping the volume it had) / restore it.
void OpenAl_FakeDisableSound();
void OpenAl_FakeEnableSound();
// Do nothing.
void OpenAl_DisableSound();
void OpenAl_EnableSound();
void OpenAl_MutexLock();
void OpenAl_MutexUnlock();
// The back end's view of one channel, for tests and diagnostics: false for a channel out of range.
struct SChannelEntry {
    int32_t sample = -1;   // bound sample id (GetSampleNumberFromSplitted form); -1 none
    float gain = 0.0f;     // last gain, 0..1
    int32_t mode = 0;      // last play mode; bit 0 loop
    uint8_t silent = 0;    // counts as playing although stopped because its gain was 0
};
bool OpenAl_GetChannelEntry(int channel, SChannelEntry* entry);
// Clears the channel table to its start state (tests; the game keeps it for the whole run).
void OpenAl_ResetChannels();

// Logs "Audio Trace Error: ..." under gDebugLogKeySoundEngine when code is not 0; returns null.
const char* AudioTraceError(int code, const char* file, int line, const char* function);
// Uploads samples into a mixer buffer (vomixSetBufferData); 0.
int alBufferDataWrapper(int buffer, int format, void* data, int size, int frequency);
