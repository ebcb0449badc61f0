#include "SoundEngine/sound_engine_links.h"

#include "Game/shell/log.h"

namespace {
SOUND_ENGINE_LINKS links;
}  // namespace

void InstallSoundEngineLinks(const SOUND_ENGINE_LINKS& given) {
    links = given;
    const struct {
        const char* name;
        bool empty;
    } slots[] = {
        {"in_game_sounds", !links.in_game_sounds},   {"fullscreen_map", !links.fullscreen_map},
        {"music_volume", !links.music_volume},       {"sample_index", !links.sample_index},
        {"sample_id", !links.sample_id},             {"stop_game_sounds", !links.stop_game_sounds},
        {"restart_game_sounds", !links.restart_game_sounds},
    };
    for (const auto& slot : slots)
        if (slot.empty) LogTextF("Sound engine links: the slot %s is empty; the engine does without it", slot.name);
}

const SOUND_ENGINE_LINKS& SoundEngineLinks() { return links; }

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
