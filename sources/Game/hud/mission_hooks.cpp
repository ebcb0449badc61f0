#include "Game/hud/mission_hooks.h"

#include <cstdio>

#include "D3DGlide/car_draw/map_markers.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/navigator_class.h"
#include "Game/hud/text_print.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission_record.h"
#include "Game/missions/mission_script.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/sound/game_sound.h"
#include "Game/replay/pad_streams.h"
#include "Game/world/weather.h"
#include "menus/front_end.h"

namespace {
void PlaySample(int sample, int channel) { SimplePlaySound(sample, channel, 0); }
void PlaySpeechSample(int sample) { SimplePlaySound(sample, 15, 0); }
// A mission text in white through the drop-shadowed printer, in the font and justification given,
// at the scale given (the mission timer prints at half size).
void DrawText(const char* text, int x, int y, int font, int mode, float scale) {
    if (scale == 1.0f) WriteDropShadowedString(x, y, text, font, mode, 255, 255, 255);
    else WriteDropShadowedStringScale(x, y, text, font, mode, 255, 255, 255, scale);
}
void StopPadReads(int on) { gStopPadReads = on; }
void ScoreValid() { global_score.valid = 1; }
int IsRestart() { return exit_flag != 0; }
void PlayCountdownSound(int sample, int channel, int frequency) { SimplePlaySound(sample, channel, frequency); }
void CountdownReachedGo() { mission.objective = 0x7FFF; }
void DrawCountdownWord(int word) { DrawWord_NEW(unsigned(word)); }
int GameType() { return global_score.type; }
void SetScore(int32_t score) { global_score.score = score; }
void SetRaceTime(const MISSION_TIMER* time) { global_score.race_time = time ? *time : MISSION_TIMER{}; }
int KeyHeld(int code) { return code >= 0 && code < kKeyMapBytes && KeyMap[code] != 0; }
void LoadSoundBank(int bank) {
    char name[32];
    std::snprintf(name, sizeof name, "bank%d.zss", bank);
    LoadSounds(name, 0xF000);
}
void QueueSpeech(int sample) { AddToSpeechQueue(sample); }
}  // namespace

void InstallMissionHooks() {
    MISSION_HOOKS h{};
    h.play_sample = PlaySample;
    h.play_speech = PlaySpeechSample;
    h.draw_text = DrawText;
    h.set_stop_pad_reads = StopPadReads;
    h.score_valid = ScoreValid;
    // The checkpoint manager's save is not built yet: its hook stays empty and SETCHECKPOINT only
    // ends the tick.
    h.enable_navigator = CGPSNavigator_enableNavigator;
    h.play_render = PlayRender;
    h.is_restart = IsRestart;
    h.update_best_lap = UpdateBestLap;
    h.game_type = GameType;
    h.set_score = SetScore;
    h.set_race_time = SetRaceTime;
    h.key_held = KeyHeld;
    h.load_sound_bank = LoadSoundBank;
    h.queue_speech = QueueSpeech;
    h.speech_playing = IsSpeechPlaying;
    SetMissionHooks(h);
    // The end of a training run's recorded stream passes the stage. (The pad streams' other slots,
    // the touch and HUD state, are not installed by the game yet.)
    PadStreamHooks pads{};
    pads.end_of_training_replay = EndOfTrainingReplay;
    InstallPadStreamHooks(pads);
    // The countdown's sound, its GO and its words.
    COUNTDOWN_HOOKS c = CountdownHooks();
    c.PlaySound = PlayCountdownSound;
    c.ObjectiveComplete = CountdownReachedGo;
    c.DrawWord = DrawCountdownWord;
    SetCountdownHooks(c);
}
