// The sound manager: music, streams and the audio context.
#pragma once
#include <cstdint>

// Stops the streamed background music.
void StopBackgroundMusic();

// Resume counter: -1 when no resume is in progress; the event pump's interruption protocol sets it
// to 0 when an interruption ends, and the sound engine counts from there before restoring audio.
extern int32_t g_iResumeCounter;

// 4 when an interruption begins: pauses the music and releases the audio objects until restored.
void CSoundManager_DeactivateContext(int reason);
// While a resume is in progress, restores the released audio after a few calls.
void CSoundManager_UpdateOtherAudioStates();
// The master volume of effects, 0 to 1.
float CSoundManager_GetMasterVolume();
// Whether sound output is on.
int OpenAl_IsEnable();
// The sound engine's per-frame update with the wall-clock milliseconds.
void OpenAl_UpdateDriver(int milliseconds);
void UpdateOpenAl(int milliseconds);
// Starts the streamed music of a playlist (4 in a game).
void PlayBackgroundMusic(int playlist);
