#include "SoundEngine/sound_engine_links.h"

#include "platform/hook_records.h"

namespace {
SOUND_ENGINE_HOOKS links;
constexpr const char* kSlots[] = {"in_game_sounds", "fullscreen_map",   "music_volume",       "sample_index",
                                  "sample_id",      "stop_game_sounds", "restart_game_sounds"};
}  // namespace

void SetSoundEngineHooks(const SOUND_ENGINE_HOOKS& hooks) {
    links = hooks;
    InstallHookRecord("SOUND_ENGINE_HOOKS", links, kSlots);
}

const SOUND_ENGINE_HOOKS& SoundEngineHooks() { return links; }

bool SoundEngineInGame() { return links.in_game_sounds && *links.in_game_sounds; }
bool SoundEngineFullscreenMap() { return links.fullscreen_map && *links.fullscreen_map; }
float SoundEngineMusicVolume() { return links.music_volume ? *links.music_volume : 1.0f; }
int SoundEngineSampleIndex(int id) { return links.sample_index ? links.sample_index(id) : id; }
int SoundEngineSampleId(int index) { return links.sample_id ? links.sample_id(index) : index; }
void SoundEngineStopGameSounds() {
    if (links.stop_game_sounds) links.stop_game_sounds();
}
void SoundEngineRestartGameSounds() {
    if (links.restart_game_sounds) links.restart_game_sounds();
}
