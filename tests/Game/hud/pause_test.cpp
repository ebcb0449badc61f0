// The pause and end-of-game flow over a recording stand-in of the bridge it drives.
#include "Game/hud/pause_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/mission_record.h"
#include "Core/shared/mission_timer.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/overlays.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/director.h"
#include "Game/replay/flyby.h"
#include "Game/shell/frontend_loop.h"

namespace {
std::vector<std::string> calls;
// Holds the tables handed to init_in_game_menu, so its size counts how often a movie was opened.
// It is kept apart from curmenu because the flow can choose a table without opening a movie, as it
// does under the full-screen map.
std::vector<const PMENU*> shown;
// These answers sit at namespace scope so that the captureless lambdas in Recorder can read them
// when called. A test may therefore change one after the bridge is installed, as the checkpoint
// test does between two presses of the same button.
int demo_flag = 0;
int difficult = 0;
int record_table_best_lap = 0;
int checkpoint_exists = 0;
int map_loaded = 1;

PauseBridge Recorder() {
    PauseBridge b{};
    b.click_wait = [] { calls.push_back("click"); };
    b.init_in_game_menu = [](const char* movie, const PMENU* t) {
        calls.push_back(std::string("init ") + movie);
        shown.push_back(t);
    };
    b.release_menus = [](int go_on) { calls.push_back("release " + std::to_string(go_on)); };
    b.async_release = [] { calls.push_back("async_release"); };
    b.render_menu = [] { calls.push_back("render"); };
    b.reset_all_touches = [] { calls.push_back("touch17"); };
    b.reset_pause_button = [] { calls.push_back("reset_pause"); };
    b.set_director_mode = [](int m, int a, int v) {
        calls.push_back("director " + std::to_string(m) + "," + std::to_string(a) + "," + std::to_string(v));
        return 0;
    };
    b.destroy_director = [] { calls.push_back("destroy_director"); };
    b.director_demo = [] { return demo_flag; };
    // ContinueEntries relies on this 0: with it, continuing during a replay ends the pause as well
    // as switching the director.
    b.director_mode_param = [] { return 0; };
    b.mission_difficult = [] { return difficult; };
    // The best_lap argument is recorded so that the two queries can be told apart as "record 1"
    // and "record 0". With record_table_best_lap at 0, as SetUp leaves it, both get a null answer,
    // and the flow is still expected to add and save the score.
    b.check_for_record = [](int*, int best_lap) -> void* {
        calls.push_back("record " + std::to_string(best_lap));
        return best_lap && record_table_best_lap ? &record_table_best_lap : nullptr;
    };
    b.add_score = [](int t) { calls.push_back("add_score " + std::to_string(t)); };
    b.save_scores = [] { calls.push_back("save_scores"); };
    b.checkpoint_exists = [](int) { return checkpoint_exists; };
    b.enable_checkpoint_next_restart = [] { calls.push_back("enable_checkpoint"); };
    b.save_options = [] { calls.push_back("save_options"); };
    b.show_loading_bar = [] { calls.push_back("loading_bar"); };
    b.sound_pause = [] { calls.push_back("sound_pause"); };
    b.sound_resume = [] { calls.push_back("sound_resume"); };
    // No key is down by default, so the PauseKeyControl call inside Choose acts on the menu choice
    // alone. The map key test replaces this entry with one of its own.
    b.check_key = [](int) { return 0; };
    // The touch tests are built on this rectangle: (94, 95) is its far corner and still counts as
    // inside, (100, 50) misses because 100 is beyond 94, and (46, 47) is the exact middle.
    b.overlay_map_rect = [](int r[4]) { r[0] = -2; r[1] = -1; r[2] = 94; r[3] = 95; };
    b.overhead_map_loaded = [] { return map_loaded; };
    b.draw_fullscreen_map = [] { calls.push_back("fullscreen_map"); };
    b.swap_palette = [](int p) { calls.push_back("palette " + std::to_string(p)); };
    b.depth_mask = [](int on) { calls.push_back("depth_mask " + std::to_string(on)); return 1; };
    b.depth_mode = [](int m) { calls.push_back("depth_mode " + std::to_string(m)); };
    b.depth_function = [](int f) { calls.push_back("depth_function " + std::to_string(f)); };
    return b;
}

// Compares whole strings, so the argument counts too: "release 0" does not satisfy a check for
// "release 1". It says nothing about order or repeats; tests that need those compare the full
// list.
bool Has(const std::string& call) {
    for (const auto& c : calls)
        if (c == call) return true;
    return false;
}

// Chooses the button with the given text id in the table on show, as the in-game menu does.
void Choose(int32_t text_id) {
    // A failed ASSERT leaves this function but not the test that called it, so later checks in
    // that test still run and may fail as a consequence.
    ASSERT_NE(curmenu, nullptr);
    for (const PMENU* item = curmenu; item->kind != PMENU_END; ++item) {
        // The kind check matters because a caption can carry a handler too, as the one in
        // new_endm1_menu does. The walk depends on the end mark that closes each table.
        if (item->kind == PMENU_BUTTON && item->text_id == text_id) {
            // The button with text id 347 has no handler in the tables, so choosing it here is
            // reported as a failure instead of calling through null.
            ASSERT_NE(item->handler, nullptr);
            item->handler();
            // Handlers can leave work for the next key pass: a cursel of -1 makes PauseKeyControl
            // go back to lastmenu. Without this call, choosing No would not be followed through.
            // The handler may replace curmenu, but item is a local pointer and the loop ends here.
            PauseKeyControl();
            return;
        }
    }
    FAIL() << "no button " << text_id;
}

// The pause flow keeps its state in globals, so each test has to start from a known set of them.
// Tests that play several games in a row call SetUp again between them, which also discards
// everything the previous game left behind. WantedGameMode and gInPresentation are not reset here.
class PauseFlow : public ::testing::Test {
protected:
    void SetUp() override {
        gPauseBridge = Recorder();
        calls.clear();
        shown.clear();
        demo_flag = difficult = record_table_best_lap = checkpoint_exists = 0;
        map_loaded = 1;
        GamePaused = bWantPauseGame = bForcePause = 0;
        curmenu = lastmenu = nullptr;
        cursel = lastsel = disable_escape = gbFullscreenMap = bGrayShowMap = 0;
        gPauseExitClearsResult = gPauseBackupTaken = 0;
        Director = DIRECTOR_DATA{};
        mission = MISSION_DATA{};
        global_score = GAME_SCORE{};
        // Type 2 is the plain default: with no objective reached it pauses into new_pause1_menu,
        // and with objective 0x8000 it ends in new_gameover2_menu and enters a score.
        global_score.type = 2;
        GameMode = 5;
        GameLevel = 1;
        exit_flag = 0;
        // Starts nonzero so that cancelling, which writes 0, leaves a visible change.
        wanted_exit_flag = 1;
        // The sense is inverted: quit is 1 while the game runs, and a confirmed exit sets it to 0.
        quit = 1;
        gbGameDemo = gDoInterview = gDoFrontend = 0;
        FlyBy = 0;
        // Script numbers use -1 for none. With giNextScript at -1, a completed demonstration gets
        // a table without the Next button.
        giNextScript = giTryItScript = giDemoScript = -1;
        MNext = PLAYER_CAR_STATE{};
        MLast = PLAYER_CAR_STATE{};
    }
    // PauseGame just records the request; CheckPause carries it out and picks the table from the
    // globals at that moment. Type, objective, mode and level must therefore be set before this
    // call, and flags meant to affect a later button press after it.
    void Pause() {
        PauseGame(1);
        CheckPause();
    }
};

TEST_F(PauseFlow, PauseOpensThePauseTableAndResumeReleasesIt) {
    PauseGame(1);
    // Nonzero while the requested state differs from the actual one. It falls back to 0 once
    // CheckPause has caught up, which the last check of this block confirms.
    EXPECT_NE(CheckWantChangePause(), 0);
    EXPECT_EQ(CheckPause(), 0);
    EXPECT_EQ(GamePaused, 1);
    EXPECT_EQ(gInPresentation, 1);
    EXPECT_EQ(curmenu, new_pause1_menu);
    EXPECT_EQ(disable_escape, 0);
    // Item 0 of the table is its caption, so index 1 is the first button, Continue.
    EXPECT_EQ(cursel, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], new_pause1_menu);
    EXPECT_TRUE(Has("init IngameMenu.swf"));
    EXPECT_EQ(CheckWantChangePause(), 0);

    calls.clear();
    Choose(160);   // PS_CONTINUE
    // The Continue handler only asks for the resume. The table is dropped and GamePaused cleared
    // in this call, so the checks below would fail without it.
    CheckPause();
    EXPECT_EQ(GamePaused, 0);
    EXPECT_EQ(gInPresentation, 0);
    EXPECT_EQ(curmenu, nullptr);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(wanted_exit_flag, 1);
    EXPECT_TRUE(Has("release 1"));
    EXPECT_TRUE(Has("reset_pause"));
}

TEST_F(PauseFlow, RepeatedPauseRequestOpensTheMenuAgain) {
    Pause();
    // The game is already paused, so wanted and actual state agree and nothing would happen by
    // comparison alone. bForcePause makes the next CheckPause run the opening steps again, giving
    // a second entry in shown, and is then cleared.
    PauseGame(1);
    EXPECT_EQ(bForcePause, 1);
    CheckPause();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(bForcePause, 0);
}

TEST_F(PauseFlow, QuitConfirmedFromPauseEndsTheGameWithoutAResult) {
    // Set by hand so that the clearing can be seen. Leaving through a pause table discards the
    // result, but not before Yes is chosen.
    global_score.valid = 1;
    Pause();
    Choose(402);   // MM_EXIT
    EXPECT_EQ(curmenu, areyousure_menu);
    EXPECT_EQ(lastmenu, new_pause1_menu);
    // The confirmation opens on index 2, which is No in areyousure_menu: caption 0, Yes 1, No 2.
    EXPECT_EQ(cursel, 2);
    EXPECT_EQ(wanted_exit_flag, 1);
    EXPECT_EQ(global_score.valid, 1) << "the result stays until the exit is confirmed";
    EXPECT_EQ(quit, 1);
    Choose(170);   // PS_YES
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(wanted_exit_flag, 1);
    EXPECT_EQ(global_score.valid, 0);
    EXPECT_TRUE(Has("loading_bar"));
    CheckPause();
    EXPECT_EQ(GamePaused, 0);
    // The argument tells leaving from resuming: 0 here because the game ends, 1 when play goes on.
    EXPECT_TRUE(Has("release 0"));
}

TEST_F(PauseFlow, QuitCancelledKeepsTheResultAndShowsThePauseTableAgain) {
    global_score.valid = 1;
    Pause();
    Choose(402);
    Choose(171);   // PS_NO
    EXPECT_EQ(curmenu, new_pause1_menu);
    EXPECT_EQ(cursel, 1);
    EXPECT_EQ(lastmenu, nullptr);
    // Cancelling wipes the pending kind of exit. The tests see 1 for leaving, 2 for the next
    // mission, 3 for a restart or checkpoint and 6 for another script.
    EXPECT_EQ(wanted_exit_flag, 0);
    EXPECT_EQ(global_score.valid, 1);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(GamePaused, 1);
    EXPECT_EQ(bWantPauseGame, 1);
    // A later confirmed exit of a different kind does not clear the result either.
    Choose(161);   // PS_RESTART
    // The cancelled exit had armed the clearing of the result. If cancelling did not disarm it,
    // this Yes would wipe global_score.valid although a restart was asked for.
    Choose(170);
    EXPECT_EQ(wanted_exit_flag, 3);
    EXPECT_EQ(global_score.valid, 1);
}

// Leaving from an end table differs from leaving a paused game: the result belongs to a finished
// game and must survive the confirmed exit. Type 4 adds no score, so valid keeps the value set
// here and shows any clearing.
TEST_F(PauseFlow, ExitFromAnEndTableKeepsTheResult) {
    mission.objective = 0x8000;
    global_score.type = 4;   // pursuit: no high score entered
    global_score.valid = 1;
    Pause();
    EXPECT_EQ(curmenu, new_gameover2_menu);
    EXPECT_EQ(disable_escape, 1);
    EXPECT_FALSE(Has("add_score 4"));
    Choose(402);
    Choose(170);
    EXPECT_EQ(global_score.valid, 1);
    EXPECT_EQ(quit, 0);
}

TEST_F(PauseFlow, FailedSurvivalIsScoredWithTheMissionTime) {
    MISSION_TIMER timer{};
    timer.minutes = 2;
    timer.seconds = 7;
    mission.timer = &timer;
    mission.objective = 0xFF0;
    global_score.type = 3;
    Pause();
    // Failing this type still counts as a finished run, so 0xFF0 is rewritten to 0x8000 before
    // scoring. That is why the table is the one for a completed game and why the 2 minutes 7
    // seconds of the mission timer end up in race_time.
    EXPECT_EQ(mission.objective, 0x8000);
    EXPECT_EQ(global_score.valid, 1);
    EXPECT_EQ(global_score.race_time.minutes, 2);
    EXPECT_EQ(global_score.race_time.seconds, 7);
    EXPECT_EQ(curmenu, new_gameover2_menu);
    EXPECT_TRUE(Has("record 1"));
    EXPECT_TRUE(Has("record 0"));
    EXPECT_TRUE(Has("add_score 3"));
    EXPECT_TRUE(Has("save_scores"));
}

struct TableCase {
    int type;
    int objective;
    int can_be_failed;
    const PMENU* table;
};

TEST_F(PauseFlow, TableByTypeAndObjective) {
    // Type 5 shows the usual order, where 0xFF0 leads to new_gameover1_menu; type 6 swaps the two
    // tables. For a failed type 9, can_be_failed decides: 1 gives new_endm3_menu with a Continue
    // button, 0 gives new_endm2_menu with checkpoint and restart instead.
    const TableCase cases[] = {
        {6, 0xFF0, 0, new_gameover2_menu},   // dirt track: reversed
        {6, 0x8000, 0, new_gameover1_menu},
        {9, 0xFF0, 1, new_endm3_menu},
        {9, 0xFF0, 0, new_endm2_menu},
        {9, 0x8000, 0, new_endm1_menu},
        {5, 0xFF0, 0, new_gameover1_menu},
        {8, 0x8000, 0, new_gameover1_menu},   // invalid for a result
        {11, 0, 0, new_pause2_menu},
        {6, 0, 0, new_pause2_menu},
        {8, 0, 0, new_pause1_menu},
        {12, 0, 0, new_pause1_menu},
        {10, 0, 0, new_pause3_menu},
    };
    for (const auto& c : cases) {
        // Needed for each row: it ends the previous pause, so that Pause starts a new one, and
        // drops the objective and score that the previous row may have changed. The row's values
        // go in afterwards, or they would be wiped.
        SetUp();
        global_score.type = c.type;
        mission.objective = c.objective;
        mission.can_be_failed = c.can_be_failed;
        Pause();
        EXPECT_EQ(curmenu, c.table) << "type " << c.type << " objective " << c.objective;
    }
}

TEST_F(PauseFlow, CompletedStoryMissionCarriesThePlayerStateOnlyOnAnOrdinaryStart) {
    mission.objective = 0x8000;
    global_score.type = 9;
    MLast.total_damage = 77;
    Pause();
    EXPECT_EQ(MNext.total_damage, 77);
    SetUp();
    mission.objective = 0x8000;
    global_score.type = 9;
    MLast.total_damage = 77;
    // Must follow SetUp, which zeroes it. With a nonzero start kind the 77 in MLast stays where it
    // is and MNext keeps the 0 from SetUp; in the first half, with 0, it is copied.
    exit_flag = 3;
    Pause();
    EXPECT_EQ(MNext.total_damage, 0);
}

TEST_F(PauseFlow, NextTrainingScriptThroughConfirmation) {
    mission.objective = 0x8000;
    global_score.type = 10;
    GameMode = 201;
    giDemoScript = 201;
    giNextScript = 205;
    Pause();
    EXPECT_EQ(curmenu, new_gameover5_menu);
    Choose(26);   // FE_HIGH_NEXT
    // The wanted script and exit kind 6 are already in place before the confirmation. Yes then
    // only has to end the game and must leave the 6 alone.
    EXPECT_EQ(WantedGameMode, 205);
    EXPECT_EQ(wanted_exit_flag, 6);
    Choose(170);
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(wanted_exit_flag, 6);
}

TEST_F(PauseFlow, DemonstrationPlaybackEndsTheGameInsteadOfPausing) {
    demo_flag = 1;
    Pause();
    EXPECT_EQ(GamePaused, 0);
    EXPECT_EQ(wanted_exit_flag, 1);
    EXPECT_EQ(quit, 0);
    EXPECT_TRUE(Has("destroy_director"));
    EXPECT_TRUE(shown.empty());
}

TEST_F(PauseFlow, RestartOfCarriedOverGamesClearsTheDamageWords) {
    // In this mode MNext carries damage from one game to the next, so a restart has to zero the
    // zone and total damage. Felony is deliberately checked to stay at 3, which shows that the
    // structure is not cleared as a whole.
    GameMode = 13;
    for (int& d : MNext.zone_damage) d = 9;
    MNext.total_damage = 54;
    MNext.felony = 3;
    Pause();
    Choose(161);
    Choose(170);
    EXPECT_EQ(wanted_exit_flag, 3);
    for (int d : MNext.zone_damage) EXPECT_EQ(d, 0);
    EXPECT_EQ(MNext.total_damage, 0);
    EXPECT_EQ(MNext.felony, 3);
}

TEST_F(PauseFlow, CheckpointWithoutSaveLeavesTheConfirmationUp) {
    Pause();
    Choose(298);   // PS_LAST_CHECKPOINT
    EXPECT_EQ(curmenu, checkpoint_or_not_menu);
    Choose(170);
    // With no saved checkpoint, Yes changes neither the table nor quit, so the player can still
    // choose No. No exit is pending either: wanted_exit_flag has gone from the 1 of SetUp to 0.
    EXPECT_EQ(curmenu, checkpoint_or_not_menu);
    EXPECT_EQ(quit, 1);
    EXPECT_EQ(wanted_exit_flag, 0);
    // The bridge is asked again on each press, so the same button now succeeds without reopening
    // the menu.
    checkpoint_exists = 1;
    Choose(170);
    EXPECT_TRUE(Has("enable_checkpoint"));
    EXPECT_EQ(wanted_exit_flag, 3);
    EXPECT_EQ(quit, 0);
}

TEST_F(PauseFlow, ReplayViewWithoutAMenuChoosesOneAndRestoresNoUntakenBackup) {
    // The end of a replay normally puts back the mission and score saved when the game ended. No
    // game has ended here and gPauseBackupTaken is 0, so restoring would copy in an empty record
    // over the live values.
    exit_flag = 4;
    Director.replay_over = 1;
    mission.objective = 0x8000;
    global_score.type = 2;
    global_score.valid = 1;
    Pause();
    EXPECT_EQ(mission.objective, 0x8000) << "an untaken backup must not zero the mission";
    EXPECT_EQ(global_score.type, 2);
    EXPECT_EQ(global_score.valid, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0], nullptr);
}

TEST_F(PauseFlow, ReplayEndRestoresATakenBackup) {
    mission.objective = 0x8000;
    global_score.type = 4;
    global_score.score = 1234;
    Pause();   // the end of the game takes the backup
    // Resume first, so that the later Pause is a real change of state and not a repeated request.
    // The values are then zeroed to make the restore visible: 0x8000 and 1234 can come back only
    // from the backup.
    PauseGame(0);
    CheckPause();
    mission.objective = 0;
    global_score.score = 0;
    exit_flag = 4;
    Director.replay_over = 1;
    Pause();
    EXPECT_EQ(mission.objective, 0x8000);
    EXPECT_EQ(global_score.score, 1234);
}

TEST_F(PauseFlow, MinimapTouchOpensTheFullScreenMapAndAnyTouchClosesIt) {
    EXPECT_EQ(MinimapKeyControlTouch(100, 50), 0);   // outside the square
    EXPECT_EQ(MinimapKeyControlTouch(94, 95), 1);    // on the corner
    EXPECT_EQ(gbFullscreenMap, 1);
    EXPECT_TRUE(Has("sound_pause"));
    CheckPause();
    EXPECT_EQ(GamePaused, 1);
    EXPECT_EQ(curmenu, new_pause1_menu);
    EXPECT_TRUE(shown.empty()) << "no movie while the map is up";
    calls.clear();
    PauseMenu();
    // Depth writes and depth testing go off before the map is drawn and come back afterwards. The
    // palette switch follows the map, while the ordinary menu in the device test further down is
    // drawn with palette 24 already set.
    EXPECT_EQ(calls, (std::vector<std::string>{"depth_mask 0", "depth_mode 0", "fullscreen_map", "palette 24",
                                               "depth_mode 2", "depth_mask 1", "depth_function 3"}));
    // The point is the middle of the square, so the refusal comes from the pause and not from a
    // miss.
    EXPECT_EQ(MinimapKeyControlTouch(46, 47), 0) << "paused";
    // Far outside the map square on purpose: while the map is up, a touch anywhere closes it.
    EXPECT_EQ(PauseKeyControlTouch(300, 200), 1);
    EXPECT_EQ(gbFullscreenMap, 0);
    EXPECT_TRUE(Has("sound_resume"));
    CheckPause();
    EXPECT_EQ(GamePaused, 0);
    EXPECT_EQ(curmenu, nullptr);
}

TEST_F(PauseFlow, MinimapTouchRefusedWithoutMapOrInGrayLevel) {
    map_loaded = 0;
    EXPECT_EQ(MinimapKeyControlTouch(46, 47), 0);
    map_loaded = 1;
    GameLevel = 6;
    // One full pause and resume on level 6 leaves bGrayShowMap set. The game is running again
    // afterwards, so the refusal below is due to that flag and not to being paused, and it must
    // leave no pause request behind.
    Pause();
    PauseGame(0);
    CheckPause();
    EXPECT_EQ(bGrayShowMap, 1);
    EXPECT_EQ(MinimapKeyControlTouch(46, 47), 0);
    EXPECT_EQ(bWantPauseGame, 0);
}
}  // namespace

namespace {
std::vector<std::string> device_calls;

// The real bridge hands the menu's depth and palette settings to the device.
TEST_F(PauseFlow, TheMenuSwitchesTheDeviceDepthAndPaletteAroundItsDrawing) {
    // This replaces the recording bridge, so calls stays out of it and the device entry points
    // below do the recording. The next SetUp installs the recorder again.
    gPauseBridge = DefaultPauseBridge();
    gPauseBridge.render_menu = [] { device_calls.push_back("render in palette " + std::to_string(LastPaletteNo)); };
    // The device entry points are global function pointers, so they are kept here and put back at
    // the end. The checks in between are EXPECTs because an ASSERT would leave the test before the
    // restore.
    const auto keep_mode = grDepthBufferMode;
    const auto keep_function = grDepthBufferFunction;
    grDepthBufferMode = [](int m) { device_calls.push_back("depth_mode " + std::to_string(m)); };
    grDepthBufferFunction = [](int f) { device_calls.push_back("depth_function " + std::to_string(f)); };
    const int keep_palette = LastPaletteNo;
    // Starting from a palette other than 24 means the 24 seen while rendering must have been set
    // by PauseMenu.
    LastPaletteNo = 0;
    device_calls.clear();
    bDepthBufferStatus = 1;
    curmenu = new_pause1_menu;
    PauseMenu();
    // Depth test off for the menu drawn in palette 24, then the depth test back on with compare 3.
    EXPECT_EQ(device_calls, (std::vector<std::string>{"depth_mode 0", "render in palette 24", "depth_mode 2",
                                                      "depth_function 3"}));
    EXPECT_EQ(bDepthBufferStatus, 1) << "depth writes restored";
    grDepthBufferMode = keep_mode;
    grDepthBufferFunction = keep_function;
    LastPaletteNo = keep_palette;
}
}  // namespace

#include "Core/runtime/log.h"
#include "support/temp_root.h"

namespace {
// One item as the tables list it: kind, position, text id and handler.
struct Item {
    int kind, x, y, text_id;
    void (*handler)();
};

// Checks the listed items in order, then requires the entry right after them to be the end mark,
// so a table with an extra item fails. The end mark's text id is a parameter because the three
// confirmation tables use 0 and the others -1.
void ExpectTable(const char* name, const PMENU* table, std::vector<Item> items, int32_t end_text_id) {
    SCOPED_TRACE(name);
    // Declared outside the loop because its final value is the index of the end mark.
    size_t i = 0;
    for (; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const PMENU& got = table[i];
        EXPECT_EQ(got.kind, items[i].kind);
        EXPECT_EQ(got.x, items[i].x);
        EXPECT_EQ(got.y, items[i].y);
        EXPECT_EQ(got.active, 1);
        EXPECT_EQ(got.text_id, items[i].text_id);
        EXPECT_EQ(got.handler, items[i].handler);
    }
    const PMENU& end = table[i];
    EXPECT_EQ(end.kind, 16);
    EXPECT_EQ(end.x, -1);
    EXPECT_EQ(end.y, -1);
    EXPECT_EQ(end.active, 0);
    EXPECT_EQ(end.text_id, end_text_id);
    EXPECT_EQ(end.handler, nullptr);
}

constexpr int C = 1, B = 5;   // caption, button

TEST(PauseTables, EveryTableHoldsItsCaptionButtonsAndEndMark) {
    ExpectTable("new_pause1_menu", new_pause1_menu,
                {{C, -150, 10, 149, nullptr}, {B, 320, 10, 160, continue_func},
                 {B, 320, 150, 298, checkpoint_or_not_func}, {B, 320, 80, 161, restart_or_not_func},
                 {B, 320, 220, 144, graphic_func}, {B, 320, 290, 347, nullptr}, {B, 320, 360, 402, exit_func}},
                -1);
    ExpectTable("new_pause2_menu", new_pause2_menu,
                {{C, 320, 90, 149, nullptr}, {B, 320, 160, 160, continue_func},
                 {B, 320, 230, 161, restart_or_not_func}, {B, 320, 300, 144, graphic_func},
                 {B, 320, 290, 347, nullptr}, {B, 320, 360, 402, exit_func}},
                -1);
    ExpectTable("new_pause3_menu", new_pause3_menu,
                {{C, 320, 90, 149, nullptr}, {B, 320, 160, 160, continue_func}, {B, 320, 230, 144, graphic_func},
                 {B, 320, 300, 173, tryit_func}, {B, 320, 230, 347, nullptr}, {B, 320, 370, 402, exit_func}},
                -1);
    ExpectTable("new_pause3_menu_easy", new_pause3_menu_easy,
                {{C, 320, 90, 149, nullptr}, {B, 320, 160, 160, continue_func}, {B, 320, 300, 161, tryit_func},
                 {B, 320, 230, 144, graphic_func}, {B, 320, 230, 347, nullptr}, {B, 320, 370, 402, exit_func}},
                -1);
    ExpectTable("new_pause4_menu", new_pause4_menu,
                {{C, 320, 90, 149, nullptr}, {B, 320, 160, 160, continue_func},
                 {B, 320, 300, 161, restart_or_not_func}, {B, 320, 230, 144, graphic_func},
                 {B, 320, 230, 347, nullptr}, {B, 320, 440, 402, exit_func}},
                -1);
    // This table and new_gameover2_menu have the same two buttons and differ in the caption, 151
    // against 150. The mission-end tables split the same way: 150 for the completed mission, 151
    // for the failed ones.
    ExpectTable("new_gameover1_menu", new_gameover1_menu,
                {{C, 320, 90, 151, nullptr}, {B, 320, 300, 161, restart_or_not_func}, {B, 320, 370, 402, exit_func}},
                -1);
    ExpectTable("new_gameover2_menu", new_gameover2_menu,
                {{C, 320, 90, 150, nullptr}, {B, 320, 300, 161, restart_or_not_func}, {B, 320, 370, 402, exit_func}},
                -1);
    ExpectTable("new_gameover3_menu", new_gameover3_menu,
                {{C, 320, 90, 158, nullptr}, {B, 320, 230, 172, viewagain_func}, {B, 320, 300, 173, tryit_func},
                 {B, 320, 370, 402, exit_func}},
                -1);
    // The easy tables use try-again text 161 in place of 173 but keep tryit_func. This one and
    // new_gameover4_menu_easy list identical items, so the flow tests have to compare table
    // addresses to tell them apart.
    ExpectTable("new_gameover3_menu_easy", new_gameover3_menu_easy,
                {{C, 320, 90, 159, nullptr}, {B, 320, 300, 161, tryit_func}, {B, 320, 370, 402, exit_func}}, -1);
    ExpectTable("new_gameover4_menu", new_gameover4_menu,
                {{C, 320, 90, 159, nullptr}, {B, 320, 230, 172, viewagain_func}, {B, 320, 300, 173, tryit_func},
                 {B, 320, 370, 402, exit_func}},
                -1);
    ExpectTable("new_gameover4_menu_easy", new_gameover4_menu_easy,
                {{C, 320, 90, 159, nullptr}, {B, 320, 300, 161, tryit_func}, {B, 320, 370, 402, exit_func}}, -1);
    ExpectTable("new_gameover5_menu", new_gameover5_menu,
                {{C, 320, 90, 158, nullptr}, {B, 320, 230, 172, viewagain_func}, {B, 320, 300, 173, tryit_func},
                 {B, 320, 370, 26, next_func}, {B, 320, 440, 402, exit_func}},
                -1);
    ExpectTable("new_gameover6_menu", new_gameover6_menu,
                {{C, 320, 90, 159, nullptr}, {B, 320, 230, 172, viewagain_func}, {B, 320, 300, 173, tryit_func},
                 {B, 320, 370, 26, next_func}, {B, 320, 440, 402, exit_func}},
                -1);
    // The caption shares continue2_func with the Continue button, unlike the captions of the other
    // tables, which have no handler.
    ExpectTable("new_endm1_menu", new_endm1_menu,
                {{C, 320, 20, 150, continue2_func}, {B, 320, 90, 160, continue2_func}, {B, 320, 300, 402, exit_func}},
                -1);
    ExpectTable("new_endm2_menu", new_endm2_menu,
                {{C, 320, -90, 151, nullptr}, {B, 320, 90, 298, checkpoint_or_not_func},
                 {B, 320, 20, 161, restart_or_not_func}, {B, 320, 300, 402, exit_func}},
                -1);
    ExpectTable("new_endm3_menu", new_endm3_menu,
                {{C, 320, -90, 151, nullptr}, {B, 320, 90, 160, continue2_func}, {B, 320, 300, 402, exit_func}}, -1);
    // The three confirmation tables share text ids 169, 170 and 171 and the No handler. They
    // differ in what Yes does, so what choosing 170 does depends on which table is up.
    ExpectTable("areyousure_menu", areyousure_menu,
                {{C, 320, 150, 169, nullptr}, {B, 230, 200, 170, yes_func}, {B, 430, 200, 171, no_func}}, 0);
    ExpectTable("restart_or_not_restart_menu", restart_or_not_restart_menu,
                {{C, 0, 0, 169, nullptr}, {B, 0, 0, 170, restart_func}, {B, 0, 0, 171, no_func}}, 0);
    ExpectTable("checkpoint_or_not_menu", checkpoint_or_not_menu,
                {{C, 0, 0, 169, nullptr}, {B, 0, 0, 170, checkpoint_func}, {B, 0, 0, 171, no_func}}, 0);
}

TEST_F(PauseFlow, TrainingAndInterviewTables) {
    struct Case {
        int objective, game_mode, demo_script, next_script, easy, level, interview;
        const PMENU* table;
    };
    // A game mode equal to the demo script means the demonstration itself, otherwise a lesson.
    // Mode 202 with script 201 is a lesson: next script 205 gives new_gameover6_menu, with a Next
    // button, and -1 gives new_gameover4_menu. Order matters too: completed mode 200 on easy takes
    // its own table although 205 is available.
    const Case cases[] = {
        // Failed: the demonstration itself (200 on easy, 200 otherwise, any other mode), then a lesson.
        {0xFF0, 200, 200, -1, 1, 1, 0, new_gameover3_menu_easy},
        {0xFF0, 200, 200, -1, 0, 1, 0, new_gameover3_menu},
        {0xFF0, 201, 201, -1, 1, 1, 0, new_gameover5_menu},
        {0xFF0, 202, 201, -1, 0, 1, 0, new_gameover4_menu},
        {0xFF0, 202, 201, 205, 0, 1, 0, new_gameover6_menu},
        // Completed: easy 200 first, then the demonstration with and without a next script, then a lesson.
        {0x8000, 200, 201, 205, 1, 1, 0, new_gameover4_menu_easy},
        {0x8000, 201, 201, 205, 0, 1, 0, new_gameover5_menu},
        {0x8000, 201, 201, -1, 0, 1, 0, new_gameover3_menu},
        {0x8000, 202, 201, -1, 1, 1, 0, new_gameover4_menu},
        {0x8000, 202, 201, 205, 0, 1, 0, new_gameover6_menu},
        // Paused: the easy table only on level 4; the interview (mode 0) takes its own.
        {0, 202, 201, -1, 1, 4, 0, new_pause3_menu_easy},
        {0, 202, 201, -1, 1, 3, 0, new_pause3_menu},
        {0, 202, 201, -1, 0, 4, 0, new_pause3_menu},
        {0, 0, -1, -1, 0, 4, 1, new_pause4_menu},
        {0, 5, -1, -1, 0, 4, 1, new_pause3_menu},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(testing::Message() << std::hex << c.objective << std::dec << " mode " << c.game_mode
                                        << " easy " << c.easy << " level " << c.level);
        global_score.type = 10;
        mission.objective = c.objective;
        GameMode = c.game_mode;
        giDemoScript = c.demo_script;
        giNextScript = c.next_script;
        difficult = c.easy;
        GameLevel = c.level;
        gDoInterview = c.interview;
        Pause();
        EXPECT_EQ(curmenu, c.table);
        // Escape is blocked on the tables that end a game and allowed on those of a pause, whose
        // objective is 0.
        EXPECT_EQ(disable_escape, c.objective ? 1 : 0);
    }
    gDoInterview = 0;
}

TEST_F(PauseFlow, FailuresThatCountAsResultsAndInvalidTypesAreLogged) {
    TempDataRoot root;
    const unsigned char keep_mission = gDebugLogKeyMission, keep_game = gDebugLogKeyGame;
    // Both log keys have to be on for the messages read back below; their old values are restored
    // at the end.
    gDebugLogKeyMission = gDebugLogKeyGame = 1;
    ResetLog();
    // A failed trail: scored without a time copy.
    MISSION_TIMER timer{};
    timer.minutes = 4;
    mission.timer = &timer;
    mission.objective = 0xFF0;
    global_score.type = 1;
    Pause();
    EXPECT_EQ(mission.objective, 0x8000);
    EXPECT_EQ(global_score.valid, 1);
    // The timer holds 4 minutes, so a 0 here shows that this type is scored without taking the
    // time over. Type 7 below gets the 4.
    EXPECT_EQ(global_score.race_time.minutes, 0);
    EXPECT_EQ(curmenu, new_gameover2_menu);
    EXPECT_TRUE(Has("add_score 1"));
    // A carnage failure: the time is copied.
    SetUp();
    // SetUp has replaced the whole mission record, so the timer must be attached again.
    mission.timer = &timer;
    mission.objective = 0xFF0;
    global_score.type = 7;
    Pause();
    EXPECT_EQ(global_score.race_time.minutes, 4);
    EXPECT_EQ(curmenu, new_gameover2_menu);
    // A completed take-a-ride game and a pause in a type above 11.
    SetUp();
    mission.objective = 0x8000;
    global_score.type = 8;
    Pause();
    EXPECT_EQ(curmenu, new_gameover1_menu);
    SetUp();
    global_score.type = 13;
    Pause();
    EXPECT_EQ(curmenu, new_pause1_menu);
    const std::string log = ReadTextFile(root.documents("debug.log"));
    // The failure is logged as complete because the objective has already been rewritten to 0x8000
    // by then.
    EXPECT_NE(log.find("InitPause  GAME_TRAILBLAZER OBJECTIVE_MISSION_COMPLETE"), std::string::npos) << log;
    EXPECT_NE(log.find("InitPause  GAME_SURVIVAL/GAME_CARNAGE OBJECTIVE_MISSION_COMPLETE"), std::string::npos) << log;
    size_t invalid = 0;
    for (size_t at = log.find("Pause: Invalid game type, defaulting..."); at != std::string::npos;
         at = log.find("Pause: Invalid game type, defaulting...", at + 1))
        ++invalid;
    // One from the completed type 8 and one from type 13. The two scored failures above add none.
    EXPECT_EQ(invalid, 2u) << log;
    gDebugLogKeyMission = keep_mission;
    gDebugLogKeyGame = keep_game;
    // The timer is a local of this test, so the global must not keep pointing at it.
    mission.timer = nullptr;
}

TEST_F(PauseFlow, ContinueEntries) {
    // In a training demonstration PS_CONTINUE hands back to the director's demonstration mode.
    Pause();
    gbGameDemo = 1;
    calls.clear();
    Choose(160);
    // The exact list shows that no movie is released and no pause button reset: the game stays
    // paused while the director takes over.
    EXPECT_EQ(calls, (std::vector<std::string>{"click", "director 15,0,0"}));
    EXPECT_EQ(bWantPauseGame, 1);
    gbGameDemo = 0;
    // While the replay is saved or viewed: back to the director's previous mode, the movie released
    // through the queue, and the pause ended (mode parameter 0).
    SetUp();
    Pause();
    // Set after Pause, so that the pause opens an ordinary table and just the Continue press sees
    // a replay.
    wanted_exit_flag = 4;
    Director.previous_mode = 3;
    calls.clear();
    Choose(160);
    EXPECT_EQ(calls, (std::vector<std::string>{"click", "director 3,0,0", "async_release", "reset_pause"}));
    EXPECT_EQ(bWantPauseGame, 0);
    EXPECT_EQ(bForcePause, 0);
    // The mission-end PS_CONTINUE goes on to the next mission.
    SetUp();
    mission.objective = 0x8000;
    global_score.type = 9;
    Pause();
    // Text id 160 also appears in the pause tables with a different handler, so the right table
    // has to be certain before the press.
    ASSERT_EQ(curmenu, new_endm1_menu);
    Choose(160);
    EXPECT_EQ(wanted_exit_flag, 2);
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(bWantPauseGame, 0);
}

TEST_F(PauseFlow, ViewAgainAndTryItPickTheirScripts) {
    mission.objective = 0x8000;
    global_score.type = 10;
    GameMode = 201;
    giDemoScript = 201;
    giNextScript = 205;
    giTryItScript = 207;
    Pause();
    ASSERT_EQ(curmenu, new_gameover5_menu);
    Choose(173);   // PS_TRY_IT
    EXPECT_EQ(WantedGameMode, 207);
    EXPECT_EQ(wanted_exit_flag, 6);
    EXPECT_EQ(curmenu, areyousure_menu);
    Choose(171);   // PS_NO
    // Cancelling brings back new_gameover5_menu, which the next choice needs in order to find its
    // button.
    EXPECT_EQ(wanted_exit_flag, 0);
    Choose(172);   // PS_VIEW_AGAIN
    EXPECT_EQ(WantedGameMode, 201);
    Choose(171);
    // Viewing again from a demonstration started in mode 0 asks for script 200.
    gbGameDemo = 1;
    // Changed after the table was chosen, so the same button can be tried again. The answer is now
    // 200 although giDemoScript still holds 201.
    GameMode = 0;
    Choose(172);
    EXPECT_EQ(WantedGameMode, 200);
    EXPECT_EQ(wanted_exit_flag, 6);
    gbGameDemo = 0;
}

TEST_F(PauseFlow, GoingBackAndTheMapKeys) {
    // Keys 1 (Escape) and 28 (Return) close the full-screen map as a touch does: play goes on and
    // the sound the map paused resumes (left paused, no menu would show and nothing could resume).
    static int key_down;
    for (int key : {1, 28}) {
        SCOPED_TRACE(key);
        key_down = 0;
        gPauseBridge.check_key = [](int k) { return k == key_down ? 1 : 0; };
        // The second round depends on the first having fully closed the map, since this touch is
        // refused while paused.
        ASSERT_EQ(MinimapKeyControlTouch(46, 47), 1);
        CheckPause();
        PauseKeyControl();
        EXPECT_EQ(gbFullscreenMap, 1) << "no key down: the map stays";
        calls.clear();
        key_down = key;
        PauseKeyControl();
        EXPECT_EQ(gbFullscreenMap, 0);
        EXPECT_EQ(bWantPauseGame, 0);
        EXPECT_TRUE(Has("sound_resume"));
        CheckPause();
        EXPECT_EQ(GamePaused, 0);
        EXPECT_EQ(curmenu, nullptr);
        EXPECT_TRUE(shown.empty()) << "no movie was opened";
    }
    key_down = 0;
    Pause();
    // Going back to no table leaves the menu: the pause ends, or the demonstration goes on.
    cursel = -1;
    lastmenu = nullptr;
    PauseKeyControl();
    EXPECT_EQ(curmenu, nullptr);
    EXPECT_EQ(bWantPauseGame, 0);
    SetUp();
    Pause();
    gbGameDemo = 1;
    cursel = -1;
    calls.clear();
    PauseKeyControl();
    // There is no "click" here, unlike in ContinueEntries, because PauseKeyControl runs directly
    // and not after a button handler.
    EXPECT_EQ(calls, (std::vector<std::string>{"director 15,0,0"}));
    EXPECT_EQ(bWantPauseGame, 1);
    gbGameDemo = 0;
}

TEST_F(PauseFlow, DirectorModesKeepTheirOwnMenus) {
    // No touch reset while the director is in a mode or was in one.
    Director.previous_mode = 2;
    PauseGame(1);
    EXPECT_FALSE(Has("touch17"));
    // A pause in a director mode stops the game but chooses and shows no table.
    Director.previous_mode = 0;
    Director.mode = 4;
    CheckPause();
    EXPECT_EQ(GamePaused, 1);
    EXPECT_EQ(curmenu, nullptr);
    EXPECT_TRUE(shown.empty());
    PauseMenu();
    EXPECT_FALSE(Has("render"));
    // Resuming there releases the movie but leaves the table and the pause button alone.
    curmenu = new_pause1_menu;
    PauseGame(0);
    calls.clear();
    CheckPause();
    EXPECT_EQ(GamePaused, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"release 1"}));
    EXPECT_EQ(curmenu, new_pause1_menu);
}

TEST_F(PauseFlow, ClosingInTheFrontEndSavesTheOptionsAndRepeatsOnASecondResume) {
    gDoFrontend = 1;
    Pause();
    PauseGame(0);
    CheckPause();
    EXPECT_TRUE(Has("save_options"));
    // A second resume request runs the closing steps again.
    PauseGame(0);
    EXPECT_EQ(bForcePause, 1);
    calls.clear();
    CheckPause();
    // The full closing sequence runs again although the game was already resumed: the movie is
    // released, the options saved, then the pause button reset.
    EXPECT_EQ(calls, (std::vector<std::string>{"release 1", "save_options", "reset_pause"}));
    // After a playback start (exit_flag nonzero) the options are not saved.
    exit_flag = 4;
    PauseGame(0);
    calls.clear();
    CheckPause();
    EXPECT_FALSE(Has("save_options"));
    gDoFrontend = 0;
}
}  // namespace

namespace {
// A replay that reaches its end without a table on show gets one chosen, but the game's result is
// not entered into the high-score tables a second time.
TEST_F(PauseFlow, AReplaysEndTableEntersNoResultAgain) {
    struct Case {
        const char* what;
        int exit_flag, saved_replay;
    };
    // Three separate signs of a replay, each tried alone: a start kind of 4, a start kind of 5, or
    // the director's saved_replay flag with a start kind of 0.
    const Case cases[] = {{"replay being saved", 4, 0}, {"replay in the director", 5, 0}, {"saved replay", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        mission.objective = 0x8000;
        global_score.type = 2;
        exit_flag = c.exit_flag;
        Director.saved_replay = c.saved_replay;
        Pause();
        EXPECT_EQ(curmenu, new_gameover2_menu);
        // The end table is still chosen and shown as after a played game; what must be left out is
        // the record query, the new score and the save.
        EXPECT_EQ(disable_escape, 1);
        EXPECT_FALSE(Has("record 1"));
        EXPECT_FALSE(Has("record 0"));
        EXPECT_FALSE(Has("add_score 2"));
        EXPECT_FALSE(Has("save_scores"));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], new_gameover2_menu);
    }
    // Nor does a saved replay of a story mission carry its end state over to the next mission.
    SetUp();
    mission.objective = 0x8000;
    global_score.type = 9;
    MLast.total_damage = 77;
    Director.saved_replay = 1;
    Pause();
    EXPECT_EQ(curmenu, new_endm1_menu);
    EXPECT_EQ(MNext.total_damage, 0);
    // Played, the same end enters the result.
    SetUp();
    mission.objective = 0x8000;
    global_score.type = 2;
    Pause();
    EXPECT_TRUE(Has("add_score 2"));
    EXPECT_TRUE(Has("save_scores"));
}
}  // namespace
