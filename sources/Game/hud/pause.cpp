// The pause and end-of-game menu flow, its state, its answers to the touch input and its bridge
// over the real subsystems.
#include "Game/hud/pause.h"

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/mission_record.h"
#include "Core/shared/mission_timer.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/map_draw.h"
#include "Game/hud/overhead_map.h"
#include "Game/hud/overlays.h"
#include "Game/hud/pause_menus.h"
#include "Game/hud/touch_pad.h"
#include "Game/hud/touch_state.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/director.h"
#include "Game/replay/flyby.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "Game/shell/loadingbar.h"
#include "SoundEngine/CSoundManager.h"
#include "menus/CSwfInGameMenuManager.h"
#include "saves/checkpoints.h"
#include "saves/high_scores.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "saves/scores.h"

#include <cstring>

namespace {
// Turns pause requests into an opened or closed in-game menu and carries the player's choice back
// to the game. PauseGame only records the wish; CheckPause compares it with GamePaused and runs
// OpenMenu or CloseMenu. ChooseTable picks the menu table from the game type and
// mission.objective. The item handlers set wanted_exit_flag and quit and then withdraw the pause,
// so the choice leaves through those globals. A confirmation parks the calling table in lastmenu
// and lastsel, and PauseKeyControl brings it back after a refusal. Other subsystems are reached
// mostly through the function pointers in gPauseBridge.
constexpr PMENU End(int32_t text_id = -1) { return {-1, -1, 0, PMENU_END, text_id, nullptr}; }
// The handler is optional because new_endm1_menu gives its caption the same action as its button;
// the other captions leave it null.
constexpr PMENU Caption(int16_t x, int16_t y, int32_t id, void (*h)() = nullptr) {
    return {x, y, 1, PMENU_CAPTION, id, h};
}
constexpr PMENU Button(int16_t x, int16_t y, int32_t id, void (*h)()) { return {x, y, 1, PMENU_BUTTON, id, h}; }

// String ids of the menu texts.
constexpr int32_t PS_CAP_PAUSED = 149, PS_CONTINUE = 160, PS_LAST_CHECKPOINT = 298, PS_RESTART = 161,
                  FL_OPTIONS = 144, MM_TEXT_HELP = 347, MM_EXIT = 402, PS_TRY_IT = 173,
                  PS_CAP_MISSION_FAILED = 151, PS_CAP_MISSION_COMPLETE = 150, PS_CAP_DEMO_OVER = 158,
                  PS_VIEW_AGAIN = 172, PS_CAP_TRAINING_OVER = 159, FE_HIGH_NEXT = 26,
                  PS_ARE_YOU_SURE = 169, PS_YES = 170, PS_NO = 171;

// Compared for equality, whereas kObjectiveComplete is tested as a bit. 0xFF0 & 0x8000 is 0, so a
// failed objective cannot read as a completed one.
constexpr int32_t kObjectiveFailed = 0xFF0;
constexpr int32_t kObjectiveComplete = 0x8000;
}  // namespace

// As in each table here, entry 0 is the caption and End() closes the list, since no count is
// stored. Button indices therefore start at 1, which is the cursel OpenMenu sets.
const PMENU new_pause1_menu[] = {Caption(-150, 10, PS_CAP_PAUSED), Button(320, 10, PS_CONTINUE, continue_func),
    Button(320, 150, PS_LAST_CHECKPOINT, checkpoint_or_not_func), Button(320, 80, PS_RESTART, restart_or_not_func),
    Button(320, 220, FL_OPTIONS, graphic_func), Button(320, 290, MM_TEXT_HELP, nullptr),
    Button(320, 360, MM_EXIT, exit_func), End()};
const PMENU new_pause2_menu[] = {Caption(320, 90, PS_CAP_PAUSED), Button(320, 160, PS_CONTINUE, continue_func),
    Button(320, 230, PS_RESTART, restart_or_not_func), Button(320, 300, FL_OPTIONS, graphic_func),
    Button(320, 290, MM_TEXT_HELP, nullptr), Button(320, 360, MM_EXIT, exit_func), End()};
const PMENU new_pause3_menu[] = {Caption(320, 90, PS_CAP_PAUSED), Button(320, 160, PS_CONTINUE, continue_func),
    Button(320, 230, FL_OPTIONS, graphic_func), Button(320, 300, PS_TRY_IT, tryit_func),
    Button(320, 230, MM_TEXT_HELP, nullptr), Button(320, 370, MM_EXIT, exit_func), End()};
// The restart text runs tryit_func here, not restart_or_not_func: it starts giTryItScript through
// the exit flag 6 path instead of restarting the current game.
const PMENU new_pause3_menu_easy[] = {Caption(320, 90, PS_CAP_PAUSED), Button(320, 160, PS_CONTINUE, continue_func),
    Button(320, 300, PS_RESTART, tryit_func), Button(320, 230, FL_OPTIONS, graphic_func),
    Button(320, 230, MM_TEXT_HELP, nullptr), Button(320, 370, MM_EXIT, exit_func), End()};
const PMENU new_pause4_menu[] = {Caption(320, 90, PS_CAP_PAUSED), Button(320, 160, PS_CONTINUE, continue_func),
    Button(320, 300, PS_RESTART, restart_or_not_func), Button(320, 230, FL_OPTIONS, graphic_func),
    Button(320, 230, MM_TEXT_HELP, nullptr), Button(320, 440, MM_EXIT, exit_func), End()};
const PMENU new_gameover1_menu[] = {Caption(320, 90, PS_CAP_MISSION_FAILED),
    Button(320, 300, PS_RESTART, restart_or_not_func), Button(320, 370, MM_EXIT, exit_func), End()};
const PMENU new_gameover2_menu[] = {Caption(320, 90, PS_CAP_MISSION_COMPLETE),
    Button(320, 300, PS_RESTART, restart_or_not_func), Button(320, 370, MM_EXIT, exit_func), End()};
const PMENU new_gameover3_menu[] = {Caption(320, 90, PS_CAP_DEMO_OVER), Button(320, 230, PS_VIEW_AGAIN, viewagain_func),
    Button(320, 300, PS_TRY_IT, tryit_func), Button(320, 370, MM_EXIT, exit_func), End()};
const PMENU new_gameover3_menu_easy[] = {Caption(320, 90, PS_CAP_TRAINING_OVER),
    Button(320, 300, PS_RESTART, tryit_func), Button(320, 370, MM_EXIT, exit_func), End()};
const PMENU new_gameover4_menu[] = {Caption(320, 90, PS_CAP_TRAINING_OVER),
    Button(320, 230, PS_VIEW_AGAIN, viewagain_func), Button(320, 300, PS_TRY_IT, tryit_func),
    Button(320, 370, MM_EXIT, exit_func), End()};
const PMENU new_gameover4_menu_easy[] = {Caption(320, 90, PS_CAP_TRAINING_OVER),
    Button(320, 300, PS_RESTART, tryit_func), Button(320, 370, MM_EXIT, exit_func), End()};
const PMENU new_gameover5_menu[] = {Caption(320, 90, PS_CAP_DEMO_OVER), Button(320, 230, PS_VIEW_AGAIN, viewagain_func),
    Button(320, 300, PS_TRY_IT, tryit_func), Button(320, 370, FE_HIGH_NEXT, next_func),
    Button(320, 440, MM_EXIT, exit_func), End()};
const PMENU new_gameover6_menu[] = {Caption(320, 90, PS_CAP_TRAINING_OVER),
    Button(320, 230, PS_VIEW_AGAIN, viewagain_func), Button(320, 300, PS_TRY_IT, tryit_func),
    Button(320, 370, FE_HIGH_NEXT, next_func), Button(320, 440, MM_EXIT, exit_func), End()};
const PMENU new_endm1_menu[] = {Caption(320, 20, PS_CAP_MISSION_COMPLETE, continue2_func),
    Button(320, 90, PS_CONTINUE, continue2_func), Button(320, 300, MM_EXIT, exit_func), End()};
const PMENU new_endm2_menu[] = {Caption(320, -90, PS_CAP_MISSION_FAILED),
    Button(320, 90, PS_LAST_CHECKPOINT, checkpoint_or_not_func), Button(320, 20, PS_RESTART, restart_or_not_func),
    Button(320, 300, MM_EXIT, exit_func), End()};
const PMENU new_endm3_menu[] = {Caption(320, -90, PS_CAP_MISSION_FAILED),
    Button(320, 90, PS_CONTINUE, continue2_func), Button(320, 300, MM_EXIT, exit_func), End()};
// Shared by leaving and by the script changes: yes_func does not know which was asked and relies
// on the wanted_exit_flag its opener has set. Yes is entry 1 and No entry 2.
const PMENU areyousure_menu[] = {Caption(320, 150, PS_ARE_YOU_SURE), Button(230, 200, PS_YES, yes_func),
    Button(430, 200, PS_NO, no_func), End(0)};
// Has its own Yes handler because a restart sets its exit flag and clears carried damage only
// after the player agrees.
const PMENU restart_or_not_restart_menu[] = {Caption(0, 0, PS_ARE_YOU_SURE), Button(0, 0, PS_YES, restart_func),
    Button(0, 0, PS_NO, no_func), End(0)};
const PMENU checkpoint_or_not_menu[] = {Caption(0, 0, PS_ARE_YOU_SURE), Button(0, 0, PS_YES, checkpoint_func),
    Button(0, 0, PS_NO, no_func), End(0)};

// Mission and score as they stood when the pause table was opened; meaningful only once
// gPauseBackupTaken is set.
static MISSION_DATA backup_mission;
static GAME_SCORE backup_score;

// ---- requests ----------------------------------------------------------------------------------

void PauseGame(int pause) {
    // Must run before the assignment below. Repeating the current wish, such as PauseGame(1) when
    // 1 is already wanted, forces the next CheckPause to open the menu again although GamePaused
    // already matches.
    if (pause == bWantPauseGame) bForcePause = 1;
    bWantPauseGame = pause;
    // Touches are reset only if the director is off now and was off before, so a request made
    // around a replay leaves them alone.
    if (Director.mode == 0 && Director.previous_mode == 0) gPauseBridge.reset_all_touches();
    if (pause == 0) gPauseBridge.reset_pause_button();
}


void PauseTakeBackup() {
    backup_mission = mission;
    backup_score = global_score;
    gPauseBackupTaken = 1;
}

namespace {
// Keeps one level of return only: opening a second confirmation from the first would overwrite the
// table to go back to. Selection 2 is the No button, so Yes is never preselected.
void OpenConfirmation(const PMENU* table) {
    lastmenu = curmenu;
    lastsel = cursel;
    curmenu = table;
    cursel = 2;
}

// The end-of-game or pause table for the game's type and objective state. A completed game's
// result is entered into the high-score tables (and a story mission's end state kept for the next
// one) on the way, unless `enter_results` is false: a replay shows the end of a game whose result
// was taken when it was played.
const PMENU* ChooseTable(bool enter_results = true) {
    const int t = global_score.type;
    const int s = mission.objective;
    const bool easy = gPauseBridge.mission_difficult() == 1;
    if (s == kObjectiveFailed) {
        // Marks an end-of-game table. exit_func reads this to decide whether leaving discards the
        // result.
        disable_escape = 1;
        switch (t) {
        // For type 6 the outcome is reversed: a failed objective shows the mission-complete table,
        // and a completed one shows the mission-failed table further down.
        case 6: return new_gameover2_menu;
        // A mission with can_be_failed set offers to continue after the failure; otherwise the
        // player gets the last checkpoint or a restart.
        case 9: return mission.can_be_failed ? new_endm3_menu : new_endm2_menu;
        case 10:
            if (GameMode == giDemoScript) {
                if (GameMode == 200) return easy ? new_gameover3_menu_easy : new_gameover3_menu;
                return new_gameover5_menu;
            }
            // A giNextScript of -1 means there is no following script, so the table without the
            // Next button is chosen.
            return giNextScript == -1 ? new_gameover4_menu : new_gameover6_menu;
        default: return new_gameover1_menu;
        }
    }
    if (s & kObjectiveComplete) {
        disable_escape = 1;
        switch (t) {
        case 0:
        case 9:
            // Carries MLast over only while no exit is under way; with exit_flag set, or for a
            // replay, MNext stays untouched.
            if (exit_flag == 0 && enter_results) MNext = MLast;
            return new_endm1_menu;
        case 1: case 2: case 3: case 4: case 5: case 7: case 11: {
            if (!enter_results) return new_gameover2_menu;
            int rank = 0;
            // The second lookup, with 0 as its argument, is made only if the first returned null.
            if (gPauseBridge.check_for_record(&rank, 1) == nullptr) gPauseBridge.check_for_record(&rank, 0);
            // Types 4 and 5 get the record lookup but add no score and save no tables.
            if (t != 4 && t != 5) {
                gPauseBridge.add_score(t);
                gPauseBridge.save_scores();
            }
            return new_gameover2_menu;
        }
        case 6: return new_gameover1_menu;
        case 10:
            if (easy && GameMode == 200) return new_gameover4_menu_easy;
            if (GameMode == giDemoScript) return giNextScript != -1 ? new_gameover5_menu : new_gameover3_menu;
            return giNextScript == -1 ? new_gameover4_menu : new_gameover6_menu;
        default:
            if (gDebugLogKeyFatalError) LogTextF("Pause: Invalid game type, defaulting...");
            return new_gameover1_menu;
        }
    }
    // Neither failed nor completed, so this is an ordinary pause. Clearing the flag makes
    // exit_func mark the result for discarding.
    disable_escape = 0;
    if (gDoInterview && !gbGameDemo && GameMode == 0) return new_pause4_menu;
    // Has to come before the range test below, which would also accept type 6 and give it the
    // table with a checkpoint button.
    if (t == 6 || t == 11) return new_pause2_menu;
    if (t >= 0 && t <= 9) return new_pause1_menu;
    if (t == 10) return (easy && GameLevel == 4) ? new_pause3_menu_easy : new_pause3_menu;
    if (gDebugLogKeyGame) LogTextF("Pause: Invalid game type, defaulting...");
    return new_pause1_menu;
}

// Carries out a pause: deals with a running demonstration, marks the game paused, then chooses and
// shows a table. The early returns matter, since each skips the result entry and backup that
// follow.
void OpenMenu() {
    gPauseBridge.click_wait();
    if (gPauseBridge.director_demo()) {
        // Deliberate: a training demonstration that has come to its end shows its end table (view
        // again, try it, exit) with the director off; only a pause the player asks for ends a
        // demonstration at once, as it ends an attract demo. (Ended at once, the demonstration's
        // end dropped the player in the menus with its table never shown.)
        const bool ended = mission.objective == kObjectiveFailed || (mission.objective & kObjectiveComplete);
        if (gbGameDemo && gDoTraining && ended) {
            gPauseBridge.set_director_mode(0, 1, 0);   // off, as an interruption turns a demonstration off
        } else {
            gPauseBridge.destroy_director();
            wanted_exit_flag = 1;
            quit = 0;
            return;
        }
    }
    gInPresentation = 1;
    GamePaused = 1;
    // With the director in control the game is paused without any table, so curmenu and the backup
    // keep their values.
    if (Director.mode != 0) return;
    bGrayShowMap = 0;
    // Coming back with exit flag 4 or 5 reuses the earlier state. Returning from this branch
    // avoids entering the same result twice and overwriting the backup.
    if (!gbGameDemo && (exit_flag == 4 || exit_flag == 5)) {
        // Only a backup that was taken is restored: an untaken one would zero the mission and score.
        if (Director.replay_over && gPauseBackupTaken) {
            mission = backup_mission;
            global_score = backup_score;
        }
        // The table on show is handed on unchanged; when none has been chosen yet in this game the
        // in-game menu would get no table at all, so one is chosen as for an ordinary pause.
        if (curmenu == nullptr) curmenu = ChooseTable(false);
        gPauseBridge.init_in_game_menu("IngameMenu.swf", curmenu);
        return;
    }
    // On level 6 this makes MinimapKeyControlTouch refuse to open the full-screen map.
    bGrayShowMap = GameLevel == 6 ? 1 : 0;
    lastmenu = nullptr;
    cursel = 1;
    // In types 3 and 7 a failed objective is the regular end of the run. It is rewritten as
    // completed before ChooseTable, which would otherwise show the failure table and never enter
    // the score.
    if (mission.objective == kObjectiveFailed && (global_score.type == 3 || global_score.type == 7)) {
        if (gDebugLogKeyMission) LogTextF("InitPause  GAME_SURVIVAL/GAME_CARNAGE OBJECTIVE_MISSION_COMPLETE");
        // The timer pointer may be null; race_time then keeps the value it had.
        if (mission.timer) global_score.race_time = *mission.timer;
        global_score.valid = 1;
        mission.objective = kObjectiveComplete;
    } else if (mission.objective == kObjectiveFailed && global_score.type == 1) {
        if (gDebugLogKeyMission) LogTextF("InitPause  GAME_TRAILBLAZER OBJECTIVE_MISSION_COMPLETE");
        global_score.valid = 1;
        mission.objective = kObjectiveComplete;
    }
    // A replay started from the front end keeps the table on show, unless there is none.
    if (!Director.saved_replay) curmenu = ChooseTable();
    else if (curmenu == nullptr) curmenu = ChooseTable(false);
    // Taken after ChooseTable so that the copy holds the objective as rewritten above. A later
    // return with exit flag 4 or 5 then shows the same outcome.
    PauseTakeBackup();
    // With the full-screen map open no menu is created, because PauseMenu draws the map in its
    // place.
    if (!gbFullscreenMap) gPauseBridge.init_in_game_menu("IngameMenu.swf", curmenu);
}

// Undoes OpenMenu. It runs at the CheckPause after the request, so a handler's change to quit is
// already visible here.
void CloseMenu() {
    gInPresentation = 0;
    GamePaused = 0;
    // The argument is false once a handler has cleared quit to leave the game, and true for a
    // plain return to play.
    gPauseBridge.release_menus(quit != 0);
    // While the director runs, curmenu is kept so that the table can be handed on when the pause
    // flow returns.
    if (Director.mode != 0) return;
    curmenu = nullptr;
    // Options are saved only when play goes on; with an exit under way this is skipped.
    if (gDoFrontend && exit_flag == 0) gPauseBridge.save_options();
    gPauseBridge.reset_pause_button();
}
}  // namespace

// Acts only on a difference between wish and state, or on bForcePause. With 1 wanted and
// GamePaused at 1 nothing happens, unless a repeated request forced it, and then OpenMenu runs
// again.
int CheckPause() {
    if (bWantPauseGame && (GamePaused == 0 || bForcePause)) {
        OpenMenu();
    } else if (!bWantPauseGame && (GamePaused || bForcePause)) {
        CloseMenu();
    }
    // A forced pass counts for one check; left set, it would reopen or close the menu on each
    // call.
    bForcePause = 0;
    return 0;
}

// Handles the keys that close the full-screen map and the way back from a refused confirmation.
// Both need a table in curmenu and the director off.
void PauseKeyControl() {
    if (curmenu == nullptr || Director.mode != 0) return;
    if (gbFullscreenMap) {
        // Escape or Return closes the map as a touch does: play goes on. Left paused with the map
        // closed, the game would show no menu and no touch or key could resume it.
        if (gPauseBridge.check_key(1) || gPauseBridge.check_key(28)) {
            gbFullscreenMap = 0;
            PauseGame(0);
            gPauseBridge.sound_resume();
        }
        return;
    }
    // Only no_func sets -1, so from here on the player has refused a confirmation.
    if (cursel != -1) return;
    curmenu = lastmenu;
    cursel = lastsel;
    // No earlier table to return to: a demonstration is handed back to the director, and a game
    // simply resumes.
    if (curmenu == nullptr) {
        if (gbGameDemo) gPauseBridge.set_director_mode(kDirectorGameDemo, 0, 0);
        else PauseGame(0);
    }
    lastmenu = nullptr;
}

// Must be paired with PauseEnableZ and not nested: PauseOldZ holds a single value, so a second
// call would overwrite the mask to restore.
void PauseDisableZ() {
    PauseOldZ = gPauseBridge.depth_mask(0);
    gPauseBridge.depth_mode(0);
}

// Only the mask comes back from the saved value; mode 2 and function 3 are fixed, whatever was set
// before the menu was drawn.
void PauseEnableZ() {
    gPauseBridge.depth_mode(2);
    gPauseBridge.depth_mask(PauseOldZ);
    gPauseBridge.depth_function(3);
}

void PauseMenu() {
    if (curmenu == nullptr || Director.mode != 0) return;
    PauseDisableZ();
    if (gbFullscreenMap) {
        gPauseBridge.draw_fullscreen_map();
        gPauseBridge.swap_palette(24);
    } else {
        // Palette 24 is selected before the menu is drawn, but only after the map, which is drawn
        // with the palette already in use.
        gPauseBridge.swap_palette(24);
        gPauseBridge.render_menu();
    }
    PauseEnableZ();
}

// ---- item handlers -----------------------------------------------------------------------------

void continue_func() {
    gPauseBridge.click_wait();
    if (gbGameDemo) {
        gPauseBridge.set_director_mode(kDirectorGameDemo, 0, 0);
        return;
    }
    // Exit flags 4 and 5 hand control back to the director's previous mode instead of simply
    // ending the pause.
    if (wanted_exit_flag == 4 || wanted_exit_flag == 5) {
        gPauseBridge.set_director_mode(Director.previous_mode, gPauseBridge.director_mode_param(), 0);
        gPauseBridge.async_release();
        const int param = gPauseBridge.director_mode_param();
        // The director's parameter decides whether the game stays paused: 1 and 5 do, other values
        // let it run. With parameter 5 and a pause already wanted, want is 1 and equals
        // bWantPauseGame, so bForcePause makes CheckPause open the menu afresh.
        const int want = (param == 1 || param == 5) ? 1 : 0;
        if (want == bWantPauseGame) bForcePause = 1;
        bWantPauseGame = want;
        if (Director.mode == 0 && Director.previous_mode == 0) gPauseBridge.reset_all_touches();
        if (want == 0) gPauseBridge.reset_pause_button();
        return;
    }
    PauseGame(0);
}

// Leaves an end table without asking for confirmation: exit flag 2 is set and quit cleared before
// the pause is withdrawn.
void continue2_func() {
    gPauseBridge.click_wait();
    StartLoadingBarNormal(1);
    wanted_exit_flag = 2;
    quit = 0;
    PauseGame(0);
}

void restart_or_not_func() {
    OpenConfirmation(restart_or_not_restart_menu);
    // Stays 0 while the question is open; restart_func sets 3 only after a Yes.
    wanted_exit_flag = 0;
}

void checkpoint_or_not_func() {
    OpenConfirmation(checkpoint_or_not_menu);
    wanted_exit_flag = 0;
}

void exit_func() {
    gPauseBridge.click_wait();
    // Leaving from a pause table records no result, but only once the player confirms.
    gPauseExitClearsResult = disable_escape == 0 ? 1 : 0;
    OpenConfirmation(areyousure_menu);
    // Set before the answer is known, as yes_func leaves it unchanged; no_func takes it back to 0.
    wanted_exit_flag = 1;
}

namespace {
// Asks before switching to another script. Exit flag 6 and WantedGameMode belong together, and a
// refusal clears the flag.
void OpenScriptConfirmation(int32_t script) {
    gPauseBridge.click_wait();
    WantedGameMode = script;
    gPauseExitClearsResult = 0;
    OpenConfirmation(areyousure_menu);
    wanted_exit_flag = 6;
}
}  // namespace

void next_func() { OpenScriptConfirmation(giNextScript); }
void tryit_func() { OpenScriptConfirmation(giTryItScript); }
void viewagain_func() {
    OpenScriptConfirmation(giDemoScript);
    // Must follow OpenScriptConfirmation, which has just stored giDemoScript; in a demonstration
    // with GameMode 0 it is replaced by 200.
    if (gbGameDemo && GameMode == 0) WantedGameMode = 200;
}

// Completes whatever the opener prepared. The result is invalidated only here, so a refused exit
// leaves the score valid.
void yes_func() {
    if (gPauseExitClearsResult) global_score.valid = 0;
    gPauseExitClearsResult = 0;
    quit = 0;
    PauseGame(0);
    gPauseBridge.click_wait();
    gPauseBridge.show_loading_bar();
}

void restart_func() {
    gPauseBridge.click_wait();
    wanted_exit_flag = 3;
    if (GameMode == 13 || GameMode == 402) {
        // In these two modes the damage held for the next start is wiped, so the restart does not
        // inherit it.
        std::memset(MNext.zone_damage, 0, sizeof MNext.zone_damage);
        MNext.total_damage = 0;
    }
    quit = 0;
    PauseGame(0);
    gPauseBridge.click_wait();
    gPauseBridge.show_loading_bar();
}

// Modes 13 and 402 skip the checkpoint lookup and do a plain restart. Elsewhere a missing
// checkpoint returns at once, leaving the question on screen and the exit flag at 0.
void checkpoint_func() {
    if (GameMode != 13 && GameMode != 402) {
        if (!gPauseBridge.checkpoint_exists(GameMode)) return;
        gPauseBridge.enable_checkpoint_next_restart();
    }
    restart_func();
}

void no_func() {
    // Only marks the refusal; the next PauseKeyControl puts the earlier table and selection back.
    cursel = -1;
    wanted_exit_flag = 0;
    gPauseExitClearsResult = 0;
}

void graphic_func() {}

// ---- the flow's state -------------------------------------------------------------------------------

int32_t bWantPauseGame = 0;
int32_t bForcePause = 0;
// Null means no table is on show, and the input and drawing functions then return at once.
const PMENU* curmenu = nullptr;
const PMENU* lastmenu = nullptr;
int32_t lastsel = 0;
// Index into curmenu with the caption as 0, or -1 after a refused confirmation.
int32_t cursel = 0;
int32_t disable_escape = 0;
int32_t bGrayShowMap = 0;
int32_t PauseOldZ = 0;
// Set by exit_func, consumed by yes_func and cancelled by no_func or a script confirmation.
int32_t gPauseExitClearsResult = 0;
int32_t gPauseBackupTaken = 0;

// ---- the answers to the touch input -----------------------------------------------------------------

int CheckWantChangePause() { return GamePaused ^ bWantPauseGame; }

// The position is ignored: a touch anywhere closes the full-screen map and resumes play. Returns 1
// if the touch was used and 0 if not.
int PauseKeyControlTouch(int, int) {
    if (curmenu == nullptr || Director.mode != 0 || !gbFullscreenMap) return 0;
    gbFullscreenMap = 0;
    PauseGame(0);
    gPauseBridge.sound_resume();
    return 1;
}

int MinimapKeyControlTouch(int x, int y) {
    if (GamePaused || FlyBy || Director.mode != 0 || gbGameDemo) return 0;
    int rect[4];
    gPauseBridge.overlay_map_rect(rect);
    // The rectangle is read as left, top, right, bottom, and its edges count as inside.
    if (x < rect[0] || x > rect[2] || y < rect[1] || y > rect[3]) return 0;
    if (bGrayShowMap || !gPauseBridge.overhead_map_loaded()) return 0;
    // The request is only recorded here; gbFullscreenMap is set before the next CheckPause, so
    // OpenMenu already sees the map and creates no menu.
    if (!gbFullscreenMap) PauseGame(1);
    gbFullscreenMap = !gbFullscreenMap;
    gPauseBridge.sound_pause();
    return 1;
}

// ---- the bridge over the real subsystems ------------------------------------------------------------

namespace {
void RealResetAllTouches() {
    TouchCommand command{};
    command.command = TouchCommandResetAll;
    AcceptTouchCommand(&command, 0);
}
void RealDestroyDirector() {
    DestroyCameras();
    DestroyWaypoints();
}
// The director's demonstration flag (its caption is on: a training or attract demonstration
// plays) and its mode parameter (the item its menu selects).
int RealDirectorDemo() { return Director.caption_on; }
int RealDirectorModeParam() { return Director.menu_item; }
void* RealCheckForRecord(int* rank, int best_lap) { return CheckForRecord(rank, best_lap); }
void RealAddScore(int) { AddScore(); }   // the result's kind is global_score's
int RealCheckpointExists(int mode) { return CCheckpointManager_isCheckpointExist(mode); }
void RealEnableCheckpoint() { CCheckpointManager_enableCheckpointNextRestart(); }
void RealShowLoadingBar() {
    StartLoadingBarNormal(1);
    UpdateLoadingBar();
}
void RealSoundResume() { CSoundManager_Resume(false); }
// The bitmap height doubles as the loaded flag: 0 means there is no map to open.
int RealMapLoaded() { return map_bmp_height != 0 ? 1 : 0; }
void RealDrawFullscreenMap() { DrawFullscreenMap(); }
void RealSwapPalette(int palette) { SwapPalette(palette); }
// The device's depth entry points are set once the device is up.
void RealDepthMode(int mode) {
    if (grDepthBufferMode) grDepthBufferMode(mode);
}
void RealDepthFunction(int function) {
    if (grDepthBufferFunction) grDepthBufferFunction(function);
}
}  // namespace

// The flow calls these pointers without testing them, so a member added to PauseBridge needs an
// entry here; otherwise the value initialisation leaves it null.
PauseBridge DefaultPauseBridge() {
    PauseBridge b{};
    b.click_wait = FE_ClickSoundWait;
    b.init_in_game_menu = CSwfInGameMenuManager_InitInGameMenu;
    b.release_menus = CSwfInGameMenuManager_ReleaseMenus;
    b.async_release = CSwfInGameMenuManager_GenerateAsyncRelease;
    b.render_menu = CSwfInGameMenuManager_Render;
    b.reset_all_touches = RealResetAllTouches;
    b.reset_pause_button = TouchScreen_ResetPause;
    b.set_director_mode = SetDirectorMode;
    b.destroy_director = RealDestroyDirector;
    b.director_demo = RealDirectorDemo;
    b.director_mode_param = RealDirectorModeParam;
    b.mission_difficult = CProfileManager_getMissionDifficult;
    b.check_for_record = RealCheckForRecord;
    b.add_score = RealAddScore;
    b.save_scores = UpdateSavedScores;
    b.checkpoint_exists = RealCheckpointExists;
    b.enable_checkpoint_next_restart = RealEnableCheckpoint;
    b.save_options = UpdateSavedOptions;
    b.show_loading_bar = RealShowLoadingBar;
    b.sound_pause = CSoundManager_Pause;
    b.sound_resume = RealSoundResume;
    b.check_key = CheckKey;
    b.overlay_map_rect = GetOverlayMapCoord;
    b.overhead_map_loaded = RealMapLoaded;
    b.draw_fullscreen_map = RealDrawFullscreenMap;
    b.swap_palette = RealSwapPalette;
    b.depth_mask = EnableDepthMask;
    b.depth_mode = RealDepthMode;
    b.depth_function = RealDepthFunction;
    return b;
}
// Filled during static initialisation, so initialisers in other source files cannot count on it
// being ready.
PauseBridge gPauseBridge = DefaultPauseBridge();
