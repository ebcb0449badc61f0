// The sound manager: the single object of the sound engine. It owns one sound object per pair of
// sample and channel the game has played, the music source and buffer that play playlist tracks,
// the radio station controller, the listener position and the master volume. The back-end table
// reaches it for every channel operation; the pause flow, front end, options and event pump reach
// it through the plain functions below. What it needs of the game (whether a game is on, the
// full-screen map, the music volume, the sample numbering and the game's sounds around a pause)
// comes through the links the game installs (sound_engine_links.h). A platform interruption tears
// it down and a countdown of event-pump polls builds it again. Game thread only; the mixing
// happens in the mixer.
#pragma once
#include <cstdint>
#include <memory>

#include "SoundEngine/RadioStationController.h"
#include "SoundEngine/sound_mutex.h"

class CSoundBase;

// Kinds of interruption: 3 a sound-unload request, 4 an application interruption, 5 the
// re-activation after a sound unload.
enum SNDINT : int { SNDINT_UNLOAD = 3, SNDINT_APP = 4, SNDINT_REACTIVATE = 5 };

class CSoundManager {
public:
    struct Options {
        uint8_t three_d = 1;                 // distance attenuation and listener updates
        uint8_t velocity = 0;                // velocities reach the mixer (with three_d)
        float velocity_divisor = 500.0f;
        float velocity_multiplier = 1.0f;
        float max_distance = 20000.0f;
        float reference_distance = 1000.0f;
        float rolloff = 1.0f;
    };
    static constexpr int kLists = 128;
    static constexpr int kPerList = 128;

    explicit CSoundManager(const Options& options);
    virtual ~CSoundManager();

    static CSoundManager* GetInstance() { return m_instance; }
    static void CreateSoundManager();
    static void DestroySoundManager();
    // The options of the engine that exists, else the defaults.
    static const Options& ActiveOptions();
    static uint32_t GetSoundEngineTime();

    void EnableSound();
    void DisableSound();
    bool enabled() const { return enabled_ != 0; }

    CSoundBase* GetOrCreateSound(int sample, int channel);
    CSoundBase* CreateSound(int sample, int channel);
    CSoundBase* GetIfExistSound(int sample, int channel) const;
    void DeleteSound(int sample);

    void SetListenerPosition(float x, float y, float z);
    void SetListenerVelocity(float x, float y, float z);
    void SetListenerOrientation(const float* six);
    float CalcDistanceFromSource(float x, float y, float z) const;
    float CalcAttenuation(float distance) const;
    static void SetMasterVolume(float volume);
    static float GetMasterVolume() { return m_masterVolume; }

    void ChangeMusicVolume(float volume);
    // True when the track plays (false: its file is missing or damaged, or no mixer source).
    bool PlayMusic(const char* file, bool loop);
    void PlayMusic(int playlist, bool loop);
    void StopMusic();
    void PauseMusic() { StopMusic(); }
    uint8_t IsMusicPlaying() const { return music_playing_; }
    uint32_t music_source() const { return music_source_; }
    RadioStationController& radio() { return *radio_; }

    void Update(unsigned int time_ms);
    static void Pause();
    void DirectPause();
    static void Resume(bool no_restart);
    void DirectResume();
    void PauseAll();
    void UnPauseAll();
    static void DeactivateContext(SNDINT kind);
    static void ActivateContext(SNDINT kind);
    static void UpdateOtherAudioStates();
    bool IsNeedFading() const { return false; }
    bool IsOtherAudioPlaying() { return false; }
    void MutexLock() {}
    void MutexUnlock() {}

    static CSoundManager* m_instance;
    static float m_masterVolume;
    static int32_t s_musicPauseCount;

private:
    struct SSampleSoundList {
        CSoundBase* sounds[kPerList] = {};
        int32_t count = 0;
    };
    void DeleteAllSounds();
    void StartPlaylist(int playlist);

    uint8_t enabled_ = 0;
    mutex mutex_;
    float listener_position_[3] = {0, 0, 0};
    float listener_velocity_[3] = {0, 0, 0};
    uint32_t music_source_ = 0;
    uint32_t music_buffer_ = 0;
    uint8_t music_playing_ = 0;
    Options options_;
    std::unique_ptr<SSampleSoundList[]> lists_;
    std::unique_ptr<RadioStationController> radio_;
};

// Effects volume copy by which every effect gain is multiplied.
extern float g_SfxVolume;
extern uint8_t s_trackEnded;
extern uint32_t playCounterMax;
// Playlist the music follows: -1 none, 0 the menu music, 1 to 3 the radio; 4 stands for gOldPlaylist.
extern int32_t gCurrentPlaylist;
extern int32_t gOldPlaylist;
// Resume counter: -1 when no resume is in progress; the event pump sets it to 0 when an
// interruption ends, and the sound engine counts polls from there before restoring audio.
extern int32_t g_iResumeCounter;
extern uint8_t g_bSoundInterrupt;
extern uint8_t g_bSoundsWasUnloaded;

// Plain functions for the procedural modules (each does nothing without an engine unless stated).
float CSoundManager_GetMasterVolume();            // also without an engine
void CSoundManager_SetMasterVolume(float volume); // also without an engine
float ChangeBackgroundMusicVolume(float volume);  // returns the volume
int IsBackgroundMusicPlaying();
// Starts a playlist (4 in a game: the last radio station); gCurrentPlaylist takes it regardless.
void PlayBackgroundMusic(int playlist);
// Stops the music; gCurrentPlaylist = -1 regardless.
void StopBackgroundMusic();
void CSoundManager_Pause();
void CSoundManager_Resume(bool no_restart);
// 4 when an interruption begins: pauses the music and releases the engine until restored.
void CSoundManager_DeactivateContext(int reason);
// Polled by the event pump while not interrupted: counts polls and restores the engine.
void CSoundManager_UpdateOtherAudioStates();
void CSoundManager_CreateSoundManager();
void CSoundManager_DestroySoundManager();
void CSoundManager_ActivateContext();
// Whether sound output is on (the engine exists and is enabled).
int OpenAl_IsEnable();
// The sound engine's per-frame update with the wall-clock milliseconds.
void OpenAl_UpdateDriver(int milliseconds);
void UpdateOpenAl(int milliseconds);
