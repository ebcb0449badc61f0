/*
 * Keeps the one copy of the installed hook record and answers the engine through it, testing the
 * slot on each call; the in-game, map and volume readings bypass the record and come straight from
 * the runtime's flags.
 */
#include "SoundEngine/sound_engine_links.h"

#include "Core/runtime/game_flags.h"
#include "platform/hook_records.h"

namespace {
SOUND_ENGINE_HOOKS links;
// The names follow the declaration order of the record's slots.
constexpr const char* kSlots[] = {"sample_index", "sample_id", "stop_game_sounds", "restart_game_sounds"};
}  // namespace

void SetSoundEngineHooks(const SOUND_ENGINE_HOOKS& hooks) {
    links = hooks;
    InstallHookRecord("SOUND_ENGINE_HOOKS", links, kSlots);
}

const SOUND_ENGINE_HOOKS& SoundEngineHooks() { return links; }

bool SoundEngineInGame() { return gInGameSounds != 0; }
bool SoundEngineFullscreenMap() { return gbFullscreenMap != 0; }
float SoundEngineMusicVolume() { return gMusicVolume; }
int SoundEngineSampleIndex(int id) { return links.sample_index ? links.sample_index(id) : id; }
int SoundEngineSampleId(int index) { return links.sample_id ? links.sample_id(index) : index; }
void SoundEngineStopGameSounds() {
    if (links.stop_game_sounds) links.stop_game_sounds();
}
void SoundEngineRestartGameSounds() {
    if (links.restart_game_sounds) links.restart_game_sounds();
}
