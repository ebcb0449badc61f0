// What the sound engine needs of the game's sound layer above it, one hook record the sound
// layer's wiring installs at start-up: four of its operations. The engine includes no game header
// but the runtime's; the three values it reads (in a game, the full-screen map, the music volume)
// are flags of the runtime (Core/runtime/game_flags.h). Until the record is installed, and for any
// slot left empty, sample numbers are used as they are and nothing is stopped or restarted on a
// pause. Game thread only.
#pragma once
#include <cstdint>

struct SOUND_ENGINE_HOOKS {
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

// The engine's readings of the game: the runtime's flags, and the record with the neutral answer
// for an empty slot.
bool SoundEngineInGame();                  // in a game (gInGameSounds)
bool SoundEngineFullscreenMap();           // the full-screen map is shown (gbFullscreenMap)
float SoundEngineMusicVolume();            // the options' music volume, 0 to 1 (gMusicVolume)
int SoundEngineSampleIndex(int id);        // id itself without the link
int SoundEngineSampleId(int index);        // index itself without the link
void SoundEngineStopGameSounds();          // nothing without the link
void SoundEngineRestartGameSounds();       // nothing without the link
