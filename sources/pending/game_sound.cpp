/*
 * Answers the game's sound calls without playing anything. The void calls change no state, so
 * start, pause and stop have no order to respect here, and most queries return a fixed value. The
 * two sample-number functions differ: they work their result out from the argument.
 */
#include "Game/sound/game_sound.h"
#include "pending/pending.h"

PENDING_WEAK void InitSoundSystem(int, int, int) {
    PENDING_ONCE("InitSoundSystem");
}
PENDING_WEAK void DeInitSoundSystem() {
    PENDING_ONCE("DeInitSoundSystem");
}
// Still 0 after InitSoundSystem, since the two calls share no state.
PENDING_WEAK int IsSoundSystemInitialized() {
    PENDING_ONCE("IsSoundSystemInitialized");
    return 0;
}
// A caller that waits while this is nonzero goes on at once.
PENDING_WEAK int IsSpeechPlaying() {
    PENDING_ONCE("IsSpeechPlaying");
    return 0;
}
PENDING_WEAK int LoadSounds(const char*, int) {
    PENDING_ONCE("LoadSounds");
    return 0;
}
PENDING_WEAK void ReleaseSounds() {
    PENDING_ONCE("ReleaseSounds");
}
PENDING_WEAK void ReleaseGameSounds() {
    PENDING_ONCE("ReleaseGameSounds");
}
PENDING_WEAK void StartGameSounds() {
    PENDING_ONCE("StartGameSounds");
}
PENDING_WEAK void PauseSounds() {
    PENDING_ONCE("PauseSounds");
}
PENDING_WEAK void UnPauseSounds() {
    PENDING_ONCE("UnPauseSounds");
}
PENDING_WEAK void SoundTasks(int) {
    PENDING_ONCE("SoundTasks");
}
PENDING_WEAK void UpdateSound(int) {
    PENDING_ONCE("UpdateSound");
}
PENDING_WEAK void ReallyUpdateSound() {
    PENDING_ONCE("ReallyUpdateSound");
}
PENDING_WEAK void SetListenerPosition(float, float, float) {
    PENDING_ONCE("SetListenerPosition");
}
PENDING_WEAK void SetSoundEnvironment(int) {
    PENDING_ONCE("SetSoundEnvironment");
}
PENDING_WEAK void SetSoundVol(int, int) {
    PENDING_ONCE("SetSoundVol");
}
// Returns 0 without taking up a channel, so StopSound has nothing to look up.
PENDING_WEAK int SimplePlaySound(int, int, int) {
    PENDING_ONCE("SimplePlaySound");
    return 0;
}
PENDING_WEAK void StopSound(int) {
    PENDING_ONCE("StopSound");
}
// The -1 stands apart from 0, which is a number GetSampleNumberToSplitted can return.
PENDING_WEAK int GetChannelSample(int) {
    PENDING_ONCE("GetChannelSample");
    return -1;
}
PENDING_WEAK void EnumerateSoundCards() {
    PENDING_ONCE("EnumerateSoundCards");
}
PENDING_WEAK void SoundInterruptHack(int) {
    PENDING_ONCE("SoundInterruptHack");
}
// With no bank loaded a bank id resolves to its number within the bank, and an index is its own id.
PENDING_WEAK int GetSampleNumberToSplitted(int id) {
    // Ids below 4096, negative ones included, pass through unchanged; from 4096 up, just the low
    // byte remains. So 4095 gives 4095, 4099 (0x1003) gives 3 and 4352 (0x1100) gives 0.
    PENDING_ONCE("GetSampleNumberToSplitted");
    return id < 4096 ? id : (id & 0xFF);
}
// Does not undo the function above: 4099 becomes 3 there, and 3 stays 3 here.
PENDING_WEAK int GetSampleNumberFromSplitted(int index) {
    PENDING_ONCE("GetSampleNumberFromSplitted");
    return index;
}
PENDING_WEAK void StopGameSounds() {
    PENDING_ONCE("StopGameSounds");
}
