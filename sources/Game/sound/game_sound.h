// The game's sound layer: sample lists, mixing channels with priorities, the listener and the
// per-tick game sounds, over the sound back end's table of operations.
#pragma once

// Starts the sound system (channels, back end) from the sound options.
void InitSoundSystem(int hardware, int compatibility, int eax);
void DeInitSoundSystem();
int IsSoundSystemInitialized();
int IsSpeechPlaying();
// Loads a ".zss" sample list; the number of samples loaded.
int LoadSounds(const char* list, int bank);
void ReleaseSounds();
void ReleaseGameSounds();
void StartGameSounds();
void PauseSounds();
void UnPauseSounds();
void SoundTasks(int mode);
void UpdateSound(int flag);
void ReallyUpdateSound();
void SetListenerPosition(float x, float y, float z);
void SetSoundEnvironment(int environment);
void SetSoundVol(int channel, int volume);
int SimplePlaySound(int sample, int channel, int frequency);
void StopSound(int channel);
int GetChannelSample(int channel);
// Sample numbers: ids from 4096 up are bank ids ((bank << 12) | n); ToSplitted resolves one to its
// index in the sample table (ids below 4096 unchanged), FromSplitted turns an index back into the id
// the sound engine keeps.
int GetSampleNumberToSplitted(int id);
int GetSampleNumberFromSplitted(int index);
// Stops the in-game sounds (engines, sirens, ambience) for a pause.
void StopGameSounds();
// Empty operations of the first edition.
void EnumerateSoundCards();
void SoundInterruptHack(int flag);
