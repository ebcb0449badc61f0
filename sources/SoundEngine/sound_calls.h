// The table of the 24 sound back-end operations through which the game's sound layer reaches the
// sound engine. One instance, SoundCalls; every slot is null until the back end fills the table.
#pragma once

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
