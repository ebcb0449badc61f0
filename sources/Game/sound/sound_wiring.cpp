#include "Game/sound/sound_wiring.h"

#include <cstdio>

#include "D3DGlide/car_draw/renderer_wiring.h"
#include "Game/sound/game_sound.h"
#include "Game/sound/sound_tasks.h"
#include "Game/vehicles/car_sound.h"
#include "SoundEngine/sound_engine_links.h"
#include "SoundEngine/sound_engine_wiring.h"

namespace {
constexpr int kMissionSoundBank = 0xF000;

// LOADSOUNDBANK: the sample list "bank%d.zss" with sample numbers from 0xF000.
void LoadSoundBank(int bank) {
    char list[32];
    std::snprintf(list, sizeof list, "bank%d.zss", bank);
    LoadSounds(list, kMissionSoundBank);
}
}  // namespace

void WireSound() {
    WireSoundEngine();
    WireRenderers();

    // What the simulation plays: the cars, the police radio, the missions and the replays.
    SIMULATION_SOUND_HOOKS sim{};
    sim.Play3DSound = Play3DSound;
    sim.SetSoundVol = SetSoundVol;
    sim.SetSoundPos = SetSoundPos;
    sim.SetSoundFreq = SetSoundFreq;
    sim.SetTrackingSound = SetTrackingSound;
    sim.TriggerAlarm = TriggerAlarm;
    sim.ControlBitchingSounds = ControlBitchingSounds;
    sim.PlaySpeech = PlaySpeech;
    sim.PlaySpeechSeq = PlaySpeechSeq;
    sim.TicksSinceSpeech = [] { return int(TimeSinceLastSpeech); };
    sim.PlaySound = [](int sample, int channel, int frequency) { SimplePlaySound(sample, channel, frequency); };
    sim.LoadSoundBank = LoadSoundBank;
    sim.QueueSpeech = AddToSpeechQueue;
    sim.SpeechPlaying = IsSpeechPlaying;
    sim.PauseSounds = PauseSounds;
    sim.UnPauseSounds = UnPauseSounds;
    sim.SetListenerPosition = SetListenerPosition;
    SetSimulationSoundHooks(sim);

    // What the sound engine asks of the game's sound layer.
    SOUND_ENGINE_HOOKS engine{};
    engine.sample_index = GetSampleNumberToSplitted;
    engine.sample_id = GetSampleNumberFromSplitted;
    engine.stop_game_sounds = StopGameSounds;
    engine.restart_game_sounds = RestartGameSoundsAfterPause;
    SetSoundEngineHooks(engine);
}
