// The game's sound layer: a table of loaded samples (80 slots, filled from ".zss" sample lists) and
// 18 mixing channels with priorities, the listener that follows the camera and the effects volume
// with its fade while paused. Game code names a sample by number and either names a channel (0 to
// 17) or passes -1 to let the layer choose one by the sample's priority, uniqueness and replace
// rules. The layer records what each channel should do; UpdateSound, once per simulation tick,
// sends the changes through the back-end table SoundCalls to the sound engine.
//
// Every operation does nothing while sound is disabled (InitSoundSystem has not succeeded) unless
// its comment says otherwise; those that change a channel also do nothing while sound is not
// allowed (gAllowSounds 0) or the channel is not in use. A channel number outside 0 to 17 is
// refused with a log line and changes nothing. Game thread only.
#pragma once
#include <cstdint>

#include "SoundEngine/sound_types.h"

struct IVECTOR;

inline constexpr int kMaxSamples = 80;       // slots of the sample table
inline constexpr int kSoundChannels = 18;    // channels 0 to 17
inline constexpr int kSoundBanks = 16;       // bank ids (bank << 12) | n, banks 0 to 15

// Channel state bits; a channel is in use while it has CH_PLAYING or CH_START.
inline constexpr uint8_t CH_PLAYING = 0x01;
inline constexpr uint8_t CH_MOVED = 0x02;
inline constexpr uint8_t CH_NEW_FREQUENCY = 0x04;
inline constexpr uint8_t CH_NEW_VOLUME = 0x08;
inline constexpr uint8_t CH_START = 0x10;
inline constexpr uint8_t CH_TRACKING = 0x20;

struct SOUND_CHANNEL {
    uint8_t state = 0;              // CH_* bits
    uint8_t locked = 0;             // 1: the free-channel search never takes it
    uint16_t sample = 0xFFFF;       // sample index; 0xFFFF none
    float position[3] = {};         // camera-space x, y, z of the sound
    float old_position[3] = {};     // before the last change (for the velocity)
    const int32_t* track = nullptr; // world position (x, y, z) followed while CH_TRACKING
    int32_t loop = 0;               // 1 when the sample loops; sent as the play mode
    int32_t base_frequency = 0;     // the sample's frequency
    int32_t frequency = 0;          // Hz to send
    int16_t default_volume = 0;     // the sample's volume, clamped
    int16_t effective_volume = 0;   // sent to the engine, after the effects volume
    int16_t volume = 0;             // requested, -10000 to 0
    uint8_t sample_flags = 0;
    uint8_t priority = 0;
};

extern SAMPLE Samples[kMaxSamples];
extern int32_t NumSamples;
extern SOUND_CHANNEL Channels[kSoundChannels];
extern int32_t SoundIDFixups[kSoundBanks];   // first sample index of each bank; 0 not loaded
extern float sw_volume;                      // effects volume 0..1
extern int32_t SoundEnabled;                 // 1 after a successful InitSoundSystem
extern int32_t SoundPaused;
extern int32_t num_soundcards;               // 1

// ---- Start and end
// 1 on success; 0 when sound is not allowed, the device is not 0 or the back end fails. Runs
// DeInitSoundSystem first when already running. Works whatever SoundEnabled is.
int InitSoundSystem(int hardware, int compatibility, int eax);
// Stops every channel, releases every sample and closes the back end; clears SoundEnabled.
void DeInitSoundSystem();
int IsSoundSystemInitialized();
void EnumerateSoundCards();                  // does nothing
void SoundInterruptHack(int flag);           // does nothing
void SetSoundFormat(int bits, int frequency);
void SetSpeakerMode(int mode);
// Reverb environment: 0 front end, 1 game and outdoors, 5 motel, 6 under cover (no audible effect).
void SetSoundEnvironment(int environment);
void EnableDoppler(int on);

// ---- Samples
// Reads a ".zss" sample list into the sample table (sample_lists.cpp); always 0. `bank` is 0 or
// bank << 12 (0x8000 the police list, 0xF000 the mission list).
int LoadSounds(const char* list, int bank);
// Replaces the file of loaded sample `sample`: 1 on success or while sound is disabled, 0 on a bad
// number or a failed registration (logged; the slot is then unusable).
int ChangeSample(const char* file_name, int sample);
// Stops every channel, ends the pause, releases every sample and clears the banks.
void ReleaseSounds();
// Sample numbers: ids from 4096 up are bank ids ((bank << 12) | n); ToSplitted resolves one to its
// index in the sample table (ids below 4096 unchanged; a bank above 15 gives -1), FromSplitted
// turns an index back into the id the sound engine keeps. Both work while sound is disabled.
int GetSampleNumberToSplitted(int id);
int GetSampleNumberFromSplitted(int index);

// ---- Playing
// Starts a sample at a camera-space position on `channel`, or with -1 on a searched channel; the
// channel, or -1 when nothing was started.
int Play3DSound(int sample, int channel, float x, float y, float z);
// The same without position, then the frequency in Hz (-1 the sample's own); the channel or -1.
int SimplePlaySound(int sample, int channel, int frequency);
void StopSound(int channel);
// Stops all 18 channels (locked ones too), ends the pause and restores the effects volume.
void StopSounds();
void SetSoundPos(int channel, float x, float y, float z);
// Makes the channel follow a world position (x, y, z words; sent as x, -y, z); null stops it.
void SetTrackingSound(int channel, const int32_t* world_pos);
void SetSoundFreq(int channel, int frequency);
// -10000 (silent) to 0 (full), clamped; 0x7FFF the sample's default volume.
void SetSoundVol(int channel, int volume);
int16_t GetSoundVol(int channel);   // 0 unless the channel has CH_PLAYING
int GetSoundFreq(int channel);      // 0 unless the channel has CH_PLAYING
int ChannelInUse(int channel);      // reads the table also while disabled; 0 out of range
// -1 while disabled or out of range; 65535 for an empty channel.
int GetChannelSample(int channel);
// The three lock operations work also while sound is disabled; channels above 17 are ignored.
void LockSoundChannel(unsigned channel);
void UnlockSoundChannel(unsigned channel);
void UnlockAllSoundChannels();

// ---- Per tick, listener and volume
// Sends the tick's changes; mode 0 (the game loop) also advances the pause fade.
void UpdateSound(int mode);
// While sound is disabled or not allowed, every channel's effective volume becomes -10000.
void ReallyUpdateSound();
// Works also while disabled.
void SetListenerPosition(float x, float y, float z);
void SetEffectsVolume(float volume);
void PauseSounds();
void UnPauseSounds();
void ChangeSoundSystemState(int on);
// Steps the radio: +1 or -1 through stations 1 to 3 and off; at most one switch per 700 ms.
void SwitchRadioStation(int step);
// The wall clock SwitchRadioStation reads (milliseconds); null puts the real one back (tests).
void SetRadioSwitchClock(uint32_t (*clock)());

// ---- Game sounds (sound_tasks.cpp)
// (Re)starts the permanent sounds of a game on their locked channels and resets the speech,
// passenger and taxi state.
void StartGameSounds();
void StopGameSounds();      // StopSounds and UnlockAllSoundChannels
// The game's sounds again after the sound engine's pause ends in a game: SoundTasks(1),
// UnPauseSounds, StartGameSounds and SoundTasks(1), with car 0's record copied aside first and
// written back after (the sound engine's restart_game_sounds link).
void RestartGameSoundsAfterPause();
void ReleaseGameSounds();   // and ReleaseSounds; clears the lose-the-tail lines
// The per-tick logic: engine, police siren, speech queue, alarm, thunder. A non-zero `force` runs
// the police-car search this tick.
void SoundTasks(int force);
void ControlEngineRevs(int car);
void UpdateEngineSound(int car);
void PlaySpeech(int id);
void AddToSpeechQueue(int id);
void PlaySpeechSeq(int a, int b, int c, int d);
int IsSpeechPlaying();
void ClearSpeechQueue();
void TriggerAlarm(int car);
void ControlBitchingSounds(int pad_bits);
void InitTaxiSounds();
void PlayTaxiSound(int id);
void HandleTaxiSounds(int pad_bits);
