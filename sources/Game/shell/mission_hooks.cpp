/*
 * Builds the table of function pointers through which the mission script reaches the game layer.
 * Some slots take an existing function directly; the others take small local wrappers that turn a
 * global variable into a call or add a condition. The wrappers read their globals when called, so
 * the script sees current values even though the table is filled once.
 */
#include "Game/shell/mission_hooks.h"

#include "Game/hud/lap_times.h"
#include "Game/hud/navigator_class.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "menus/front_end.h"
#include "saves/checkpoints.h"
#include "saves/game_data.h"
#include "saves/profiles.h"

namespace {
void StopPadReads(int on) { gStopPadReads = on; }
// Any non-zero exit_flag counts, and the result is exactly 0 or 1.
int IsRestart() { return exit_flag != 0; }
int StoredCarType() { return gStoredPlayerCarType; }
// The range is tested before KeyMap is indexed, so a code outside the map reads as not held.
int KeyHeld(int code) { return code >= 0 && code < kKeyMapBytes && KeyMap[code] != 0; }
// SETCHECKPOINT: not for a mission started from the mission select.
void SaveCheckpoint(int mission_number) {
    if (!gbUseMissionCheat) CCheckpointManager_saveCheckpoint(mission_number);
}
// The opponent bar as the mission objectives arm it: on the right of the top row.
int OpponentBarActive() { return OpponentBar.active; }
void InitOpponentBar(float maximum, uint32_t colour, const char* label) {
    InitPercentageBar(&OpponentBar, maximum, colour, label, 1, 0);
}
void ResetOpponentBar() { ResetPercentageBar(&OpponentBar); }
float OpponentBarValue() { return OpponentBar.value; }
float OpponentBarMaximum() { return OpponentBar.maximum; }
void SetOpponentBarValue(float value) { OpponentBar.value = value; }
}  // namespace

MISSION_HOOKS GameMissionHooks() {
    // Value-initialised, so a slot added to the record later starts out null until it is assigned
    // here.
    MISSION_HOOKS h{};
    h.set_stop_pad_reads = StopPadReads;
    h.save_checkpoint = SaveCheckpoint;
    h.draw_checkpoint_text = CCheckpointManager_drawCheckpointText;
    h.enable_navigator = CGPSNavigator_enableNavigator;
    h.play_render = PlayRender;
    h.is_restart = IsRestart;
    h.stored_car_type = StoredCarType;
    h.key_held = KeyHeld;
    h.mission_difficulty = CProfileManager_getMissionDifficult;
    h.opponent_bar_active = OpponentBarActive;
    h.init_opponent_bar = InitOpponentBar;
    h.reset_opponent_bar = ResetOpponentBar;
    h.opponent_bar_value = OpponentBarValue;
    h.opponent_bar_maximum = OpponentBarMaximum;
    h.set_opponent_bar_value = SetOpponentBarValue;
    return h;
}
