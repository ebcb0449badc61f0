// The director's modes and per-tick step: what each mode switch sets, pauses and plays, the
// redirects at the end of the replay, the illegal mode, the per-tick step of the playing modes
// (the menu at the start, fast forward, the demonstrations and the end of a viewed replay), the
// overlay key, the caption's blink, the change-under-way protocol and what a game's start removes.
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Game/replay/director_test_support.h"

namespace {

using Calls = std::vector<std::string>;

struct ModeCase {
    const char* name;
    int mode, arg;
    Calls calls;                      // pause and sound requests, in order
    REPLAY_MENU_ITEM* menu;           // expected menu table
    int menu_item;                    // expected selection (-2: unchanged)
    int smooth_follow, caption_on, caption_place;   // caption_place -1: unchanged
    int debounce;
};

TEST_F(DirectorTest, EachModeSetsItsMenuPauseSoundsAndCaption) {
    REPLAY_MENU_ITEM* main = DirectorMainMenu;
    REPLAY_MENU_ITEM* pause = DirectorPauseMenu;
    const ModeCase cases[] = {
        {"soft switch-off", 0, 1, {}, nullptr, -2, 1, 0, -1, 1},
        {"full switch-off", 0, 0, {"PauseGame(0)", "UnPauseSounds"}, nullptr, -2, 1, 0, -1, 1},
        {"menu", 1, 5, {"PauseSounds", "PauseGame(1)"}, main, 5, 0, 0, -1, 1},
        {"menu, item -1", 1, -1, {"PauseSounds", "PauseGame(1)"}, main, 1, 0, 0, -1, 1},
        {"menu paused", 12, 3, {"PauseGame(1)"}, main, 3, 0, 0, -1, 1},
        {"editor", 2, 0, {"PauseGame(1)"}, nullptr, -2, 0, 0, -1, 1},
        {"auto director", 3, 0, {"PauseGame(0)", "UnPauseSounds"}, pause, 27, 1, 0, -1, 1},
        {"playback", 4, 0, {"PauseGame(0)", "UnPauseSounds"}, pause, 27, 1, 0, -1, 1},
        {"single step", 5, 0, {"PauseGame(0)"}, main, -2, 0, 0, -1, 1},
        {"fast forward", 6, 500, {"PauseGame(0)"}, pause, 27, 1, 0, -1, 1},
        {"attract demo", 7, 0, {"PauseGame(0)", "UnPauseSounds"}, nullptr, -2, 1, 1, 0, 1},
        {"move the camera", 8, 0, {"PauseGame(1)"}, main, -2, 0, 0, -1, 0},
        {"move its start", 9, 0, {"PauseGame(1)"}, main, -2, 0, 0, -1, 0},
        {"aim it", 10, 0, {"PauseGame(1)"}, main, -2, 0, 0, -1, 0},
        {"viewed after a game", 11, 0, {"PauseGame(0)", "UnPauseSounds"}, nullptr, 0, 1, 0, -1, 1},
        {"saved replay", 13, 0, {"PauseGame(0)", "UnPauseSounds"}, nullptr, 0, 1, 0, -1, 1},
        {"credits demo", 14, 0, {"PauseGame(0)", "UnPauseSounds"}, nullptr, -2, 1, 0, 4, 1},
        {"training demonstration", 15, 0, {"PauseGame(0)", "UnPauseSounds"}, nullptr, -2, 1, 1, 2, 1},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDirector();
        SetWaypoints(3);
        Director.replay_length = 3000;
        Director.frame = 100;
        Director.mode = 4;                    // playing the list
        Director.menu = DirectorMainMenu;     // what a dash in the table keeps
        Director.menu_item = 6;
        Director.caption_place = 3;
        Director.caption_on = 1;
        Director.smooth_follow = 7;
        bOverlaysDisabled = 1;
        Director.ff_target = 99;
        AddCameras({2, 400});
        ClearCallLog();
        EXPECT_EQ(SetDirectorMode(c.mode, c.arg, 0), 4);
        EXPECT_EQ(Director.mode, c.mode);
        EXPECT_EQ(Director.previous_mode, 4);
        EXPECT_EQ(CallLog(), c.calls);
        EXPECT_EQ(Director.menu, c.menu);
        EXPECT_EQ(Director.menu_item, c.menu_item == -2 ? 6 : c.menu_item);
        EXPECT_EQ(Director.smooth_follow, c.smooth_follow);
        EXPECT_EQ(Director.caption_on, c.caption_on);
        EXPECT_EQ(Director.caption_place, c.caption_place == -1 ? 3 : c.caption_place);
        EXPECT_EQ(Director.debounce, c.debounce);
        EXPECT_EQ(bOverlaysDisabled, 0);
        EXPECT_EQ(Director.ff_target, c.mode == 6 ? 500 : 0);
        if (c.debounce == 0) { EXPECT_EQ(Director.select_latch, 1); }
        // Only the full switch-off frees the cameras and ends the replay.
        const bool full = c.mode == 0 && c.arg != 1;
        EXPECT_EQ(Director.camera_count, full ? 0 : 2);
        EXPECT_EQ(Director.replay_over, full ? 1 : 0);
    }
}

TEST_F(DirectorTest, AnIllegalModeIsLoggedAndOnlyTheCommonStepRuns) {
    gDebugLogKeyDirector = 1;
    Director.mode = 4;
    Director.previous_mode = 12;
    bOverlaysDisabled = 1;
    Director.ff_target = 77;
    Director.debounce = 0;
    EXPECT_EQ(SetDirectorMode(16, 3, 0), 4);
    gDebugLogKeyDirector = 0;
    EXPECT_EQ(Director.mode, 4);
    EXPECT_EQ(Director.previous_mode, 4);
    EXPECT_EQ(bOverlaysDisabled, 0);
    EXPECT_EQ(Director.ff_target, 0);
    EXPECT_EQ(Director.debounce, 1);
    EXPECT_TRUE(CallLog().empty()) << DescribeCalls();
    const std::string log = ReadTextFile(root_.documents("debug.log"));
    EXPECT_NE(log.find("SetDirectorMode: Illegal mode identifier provided, function failed."), std::string::npos)
        << log;
}

// Mode switches that make no sense at the end of the replay are redirected.
TEST_F(DirectorTest, AtTheEndTheModesThatPlayFallBackToTheMenu) {
    struct Case {
        const char* name;
        int mode, arg, frame;
        int want_mode, want_item;
    };
    const int end = 2999;   // replay_length - 1
    const Case cases[] = {{"auto director at the last tick", 3, 0, end, 1, 2},
                          {"auto director a tick before", 3, 0, end - 1, 3, 27},
                          {"playback", 4, 0, end, 1, 1},
                          {"single step", 5, 0, 3000, 1, 4},
                          {"viewed replay", 11, 0, end, 0, -1},
                          {"saved replay", 13, 0, 4000, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDirector();
        SetWaypoints(3);
        Director.replay_length = 3000;
        Director.frame = c.frame;
        Director.mode = 12;
        Director.menu_item = -1;
        ClearCallLog();
        EXPECT_EQ(SetDirectorMode(c.mode, c.arg, 0), 12);
        EXPECT_EQ(Director.mode, c.want_mode);
        EXPECT_EQ(Director.previous_mode, 12);   // the mode before the first call
        if (c.want_item >= 0) { EXPECT_EQ(Director.menu_item, c.want_item); }
        if (c.want_mode == 0) {
            // Switched off completely, then paused (the pause menu opens).
            EXPECT_EQ(Director.replay_over, 1);
            EXPECT_EQ(CallLog().back(), "PauseGame(1)") << DescribeCalls();
        }
    }
}

TEST_F(DirectorTest, FastForwardTargets) {
    Director.replay_length = 3000;
    Director.mode = 12;
    // At the last tick with no target (or one past the end) nothing changes but the common step.
    for (int arg : {0, 2999, 5000}) {
        SCOPED_TRACE(arg);
        Director.frame = 2999;
        Director.ff_target = 5;
        ClearCallLog();
        EXPECT_EQ(SetDirectorMode(6, arg, 0), 12);
        EXPECT_EQ(Director.mode, 12);
        EXPECT_EQ(Director.ff_target, 0);
        EXPECT_TRUE(CallLog().empty());
    }
    // A target equal to the current tick means the next one.
    Director.frame = 400;
    SetDirectorMode(6, 400, 0);
    EXPECT_EQ(Director.mode, 6);
    EXPECT_EQ(Director.ff_target, 401);
    SetDirectorMode(6, 900, 0);
    EXPECT_EQ(Director.ff_target, 900);
}

TEST_F(DirectorTest, ModesThreeElevenAndThirteenLoadTheWaypointFileWhenThereAreNone) {
    for (int mode : {3, 11, 13, 4}) {
        SCOPED_TRACE(mode);
        ResetDirector();
        Director.replay_length = 3000;
        // Four waypoints in the profile's waypoint file (the user-data folder without a profile).
        std::vector<uint8_t> file(48, 0);
        ASSERT_EQ(FileSave("Scripts\\Waypoint.tmp", 0, file.data(), file.size()), 1);
        SetDirectorMode(mode, 0, 0);
        EXPECT_EQ(Director.waypoint_count, mode == 4 ? 0 : 4);
        EXPECT_EQ(FileExists(root_.documents("scripts_waypoint.tmp")), mode == 4);
        InternalRemove("Scripts\\Waypoint.tmp", 0);
    }
}

TEST_F(DirectorTest, TheMenuAtTheStartPlaysTicksZeroAndOneThenPauses) {
    AddCameras({0});
    SetDirectorMode(1, 1, 0);
    std::vector<int> modes;
    for (int t = 0; t < 4; ++t) {
        TickAt(t);
        modes.push_back(Director.mode);
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 1, 12, 12}));
    EXPECT_EQ(Director.menu_item, 1);
    EXPECT_EQ(Director.active_camera, Director.camera_list[0]);   // played at ticks 0 and 1
}

TEST_F(DirectorTest, FastForwardWithoutATargetStopsWhereTheNextCameraStarts) {
    AddCameras({2, 300, 600});
    Director.frame = 100;
    SetDirectorMode(6, 0, 0);
    int stopped_at = -1;
    for (int t = 100; t < 700 && stopped_at < 0; ++t) {
        TickAt(t);
        if (Director.mode != 6) stopped_at = t;
    }
    EXPECT_EQ(stopped_at, 300);
    EXPECT_EQ(Director.mode, 1);
    EXPECT_EQ(Director.menu_item, 3);
    // With a target it stops there.
    SetDirectorMode(6, 450, 0);
    stopped_at = -1;
    for (int t = 301; t < 700 && stopped_at < 0; ++t) {
        TickAt(t);
        if (Director.mode != 6) stopped_at = t;
    }
    EXPECT_EQ(stopped_at, 450);
}

TEST_F(DirectorTest, EscapeAndTheEndLeaveEachPlayingMode) {
    struct Case {
        const char* name;
        int mode;
        bool escape;            // else the replay has ended
        int want_mode, want_item;
        int want_exit;          // wanted_exit_flag set (0: not)
        int want_quit;
    };
    const Case cases[] = {{"auto director, escape", 3, true, 1, 2, 0, 1},
                          // Back to the menu with item 1, which the end of the replay turns into
                          // exit (8) on the same tick: the tables hold no rewind icon.
                          {"playback, end", 4, false, 1, 8, 0, 1},
                          {"fast forward, escape", 6, true, 1, 3, 0, 1},
                          {"attract demo, end", 7, false, 0, -1, 1, 0},
                          {"credits demo, escape", 14, true, 0, -1, 1, 0},
                          {"viewed replay, end", 11, false, 0, -1, 0, 1},
                          {"saved replay, escape", 13, true, 0, -1, 0, 1},
                          {"training demonstration, end", 15, false, 0, -1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDirector();
        director_test::WantedExit = 0;
        quit = 1;
        ReleaseAll();
        SetWaypoints(3);
        AddCameras({2});
        Director.replay_length = 3000;
        Director.frame = 100;
        SetDirectorMode(c.mode, 0, 0);
        ClearCallLog();
        if (c.escape) Press(1);
        TickAt(c.escape ? 120 : 3000);
        EXPECT_EQ(Director.mode, c.want_mode);
        if (c.want_item >= 0) { EXPECT_EQ(Director.menu_item, c.want_item); }
        EXPECT_EQ(director_test::WantedExit, c.want_exit);
        EXPECT_EQ(quit, c.want_quit);
        if (c.mode == 7 || c.mode == 14) {
            EXPECT_EQ(Director.camera_count, 0);   // freed, and the game resumes to end
            EXPECT_EQ(CallLog().back(), "PauseGame(0)") << DescribeCalls();
        }
        if (c.mode == 11 || c.mode == 13 || c.mode == 15) { EXPECT_EQ(CallLog().back(), "PauseGame(1)"); }
        // The training demonstration switches off softly: its cameras stay.
        if (c.mode == 15) { EXPECT_EQ(Director.camera_count, 1); }
    }
}

// The caption blinks 32 ticks on and 32 off, at the top left in an attract demo, bottom left in a
// training demonstration, and not at all while the credits run.
TEST_F(DirectorTest, TheDemonstrationCaptionBlinksAtItsPlace) {
    struct Case {
        int mode;
        int place, on;
    };
    for (const Case& c : {Case{7, 0, 1}, Case{15, 2, 1}, Case{14, 4, 0}}) {
        SCOPED_TRACE(c.mode);
        ResetDirector();
        Director.replay_length = 3000;
        SetDirectorMode(c.mode, 0, 0);
        EXPECT_EQ(Director.caption_place, c.place);
        EXPECT_EQ(Director.caption_on, c.on);
        std::vector<int> counts;
        for (int t = 0; t < 65; ++t) {
            TickAt(t);
            counts.push_back(Director.caption_count);
        }
        EXPECT_EQ(counts[0], 1);
        EXPECT_EQ(counts[62], 63);
        EXPECT_EQ(counts[63], 0);
        EXPECT_EQ(counts[64], 1);
    }
}

TEST_F(DirectorTest, TheOverlayKeyHidesTheInterfaceUntilTheNextModeChange) {
    SetDirectorMode(12, 1, 0);
    Press(52);
    TickAt(10);
    EXPECT_EQ(bOverlaysDisabled, 1);
    Hold(52);   // still held: no new press
    TickAt(11);
    EXPECT_EQ(bOverlaysDisabled, 1);
    Press(52);
    TickAt(12);
    EXPECT_EQ(bOverlaysDisabled, 0);
    Press(52);
    TickAt(13);
    bOverlaysDisabled = 5;   // any other value becomes 0
    Press(52);
    TickAt(14);
    EXPECT_EQ(bOverlaysDisabled, 0);
    bOverlaysDisabled = 1;
    SetDirectorMode(4, 0, 0);
    EXPECT_EQ(bOverlaysDisabled, 0);
}

// While a change is under way, every tick reads the live camera into current_camera before the step
// and writes it back after, so an edit takes effect at once; cancelling puts the camera back.
TEST_F(DirectorTest, AChangeUnderWayIsAppliedEachTickAndCancelled) {
    cameraview = 16;
    holding_camera_angle = {0, 100, 0, 0};
    holding_camera_position = {100.0f, -300.0f, 200.0f, 0.0f};
    camera_position = holding_camera_position;
    SetDirectorMode(10, 0, 0);   // aim the static camera: held keys act every tick
    StartDirectorModify();
    EXPECT_EQ(Director.modifying, 1);
    EXPECT_EQ(Director.saved_camera.type, 16);
    EXPECT_EQ(Director.saved_camera.holding_angle[1], 100);
    StartDirectorModify();   // once under way, a second start keeps the first copy
    Hold(203);               // left: the heading turns 20 per tick
    for (int t = 10; t < 13; ++t) TickAt(t);
    EXPECT_EQ(holding_camera_angle.y, 160);   // on the live camera after each tick
    EXPECT_EQ(Director.current_camera.holding_angle[1], 160);
    CancelDirectorModify();
    EXPECT_EQ(Director.modifying, 0);
    EXPECT_EQ(holding_camera_angle.y, 100);
    holding_camera_angle.y = 5;
    CancelDirectorModify();   // nothing under way: nothing happens
    EXPECT_EQ(holding_camera_angle.y, 5);
    StartDirectorModify();
    FinishDirectorModify();
    EXPECT_EQ(Director.modifying, 0);
}

// Outside a change, a camera is applied to the live camera on the tick it starts, and only then.
TEST_F(DirectorTest, ACameraIsAppliedOnTheTickItStarts) {
    AddCameras({2});
    DIRECTOR_CAMERA c = Camera(17, 50);
    c.holding_position[0] = 4000;
    c.position[0] = 4000;
    AddDirectorCamera(&c, 50);
    SetDirectorMode(4, 0, 0);
    for (int t = 2; t < 50; ++t) TickAt(t);
    EXPECT_NE(cameraview, 17);
    TickAt(50);
    EXPECT_EQ(cameraview, 17);
    EXPECT_EQ(holding_camera_position.x, 4000.0f);
    EXPECT_EQ(Director.current_camera.holding_position[0], 4000);
    holding_camera_position.x = 10.0f;   // the game camera moves the view between starts
    TickAt(51);
    EXPECT_EQ(holding_camera_position.x, 10.0f);
}

TEST_F(DirectorTest, AGameStartRemovesTheDirectorFilesUnlessItStartsAsAReplay) {
    director_test::ProfileFolder = "USERS\\ANNA";
    for (int flag : {0, 1, 4, 5, 6}) {
        SCOPED_TRACE(flag);
        for (const char* f : {"USERS\\ANNA\\Scripts\\Waypoint.tmp", "USERS\\ANNA\\REPLAYDATA\\USER\\$TEMP$.CAMS"})
            ASSERT_EQ(FileSave(f, 0, "x", 1), 1) << f;
        director_test::ExitFlag = flag;
        Director.menu_item = 9;
        Director.caption_place = 0;
        Director.frame = 77;
        Director.replay_over = 1;
        InitialiseDirector();
        const bool replay = flag == 4 || flag == 5;
        EXPECT_EQ(FileExists(root_.documents("users_anna_scripts_waypoint.tmp")), replay);
        EXPECT_EQ(FileExists(root_.documents("users_anna_replaydata_user_temp.cams")), replay);
        EXPECT_EQ(Director.menu_item, 1);
        EXPECT_EQ(Director.caption_place, 4);
        EXPECT_EQ(Director.frame, 0);
        EXPECT_EQ(Director.replay_over, 0);
        EXPECT_EQ(Director.current_camera.index, -1);
        EXPECT_EQ(Director.active_camera, nullptr);
    }
}

}  // namespace
