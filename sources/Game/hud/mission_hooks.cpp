#include "Game/hud/mission_hooks.h"

#include "D3DGlide/car_draw/map_markers.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/navigator_class.h"
#include "Game/hud/text_print.h"
#include "Game/missions/mission_record.h"
#include "Game/missions/mission_script.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/sound/game_sound.h"
#include "Game/world/weather.h"
#include "menus/front_end.h"
#include "saves/checkpoints.h"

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
// SETCHECKPOINT: not for a mission started from the mission select.
void SaveCheckpoint(int mission_number) {
    if (!gbUseMissionCheat) CCheckpointManager_saveCheckpoint(mission_number);
}
void DrawCountdownWord(int word) { DrawWord_NEW(unsigned(word)); }
}  // namespace

void InstallMissionHooks() {
    MISSION_HOOKS h{};
    h.play_sample = PlaySample;
    h.play_speech = PlaySpeechSample;
    h.draw_text = DrawText;
    h.set_stop_pad_reads = StopPadReads;
    h.score_valid = ScoreValid;
    h.save_checkpoint = SaveCheckpoint;
    h.draw_checkpoint_text = CCheckpointManager_drawCheckpointText;
    h.enable_navigator = CGPSNavigator_enableNavigator;
    h.play_render = PlayRender;
    h.is_restart = IsRestart;
    h.update_best_lap = UpdateBestLap;
    SetMissionHooks(h);
    // The countdown's sound, its GO and its words.
    COUNTDOWN_HOOKS c = CountdownHooks();
    c.PlaySound = PlayCountdownSound;
    c.ObjectiveComplete = CountdownReachedGo;
    c.DrawWord = DrawCountdownWord;
    SetCountdownHooks(c);
}
