// What the sound engine needs of the game above it, one hook record the game's wiring installs at
// start-up: three values it reads and four operations of the game's sound layer. The engine
// includes no game header; it reaches the game only through these slots. Until the record is
// installed, and for any slot left empty, the engine behaves as outside a game: no full-screen map,
// music at volume 1.0, sample numbers used as they are, nothing to stop or restart on a pause.
// Game thread only.
#pragma once
#include <cstdint>

struct SOUND_ENGINE_HOOKS {
    // 1 from a game's initialisation to its exit (gInGameSounds): the counted pause then stops
    // the game's sounds and its resume restarts them.
    const int32_t* in_game_sounds = nullptr;
    // Nonzero while the full-screen map is shown (gbFullscreenMap): the music keeps playing
    // through a pause and a resume starts it when it stopped.
    const int32_t* fullscreen_map = nullptr;
    // The options' music volume, 0 to 1 (gMusicVolume): the gain a new music track starts with.
    const float* music_volume = nullptr;
    // A sample id (bank ids (bank << 12) | n from 4096 up) to its index in the game's sample
    // table, -1 for a bank out of range (GetSampleNumberToSplitted). Keys the engine's sounds.
    int (*sample_index)(int id) = nullptr;
    // A sample-table index back to the id the engine keeps per channel (GetSampleNumberFromSplitted).
    int (*sample_id)(int index) = nullptr;
    // Stops the game's sounds for a pause taken in a game (StopGameSounds).
    void (*stop_game_sounds)() = nullptr;
    // Starts the game's sounds again when the last pause taken in a game ends
    // (RestartGameSoundsAfterPause); the game's records are left as they were before it.
    void (*restart_game_sounds)() = nullptr;
};

// Copies the record in (it stays until the next install); reports each empty slot and registers
// the record (platform/hook_records.h).
void SetSoundEngineHooks(const SOUND_ENGINE_HOOKS& hooks);
// The record in use (all empty before the first install).
const SOUND_ENGINE_HOOKS& SoundEngineHooks();

// The engine's readings through the record, with the neutral answer for an empty slot.
bool SoundEngineInGame();                  // in a game
bool SoundEngineFullscreenMap();           // the full-screen map is shown
float SoundEngineMusicVolume();            // 1.0 without the link
int SoundEngineSampleIndex(int id);        // id itself without the link
int SoundEngineSampleId(int index);        // index itself without the link
void SoundEngineStopGameSounds();          // nothing without the link
void SoundEngineRestartGameSounds();       // nothing without the link
