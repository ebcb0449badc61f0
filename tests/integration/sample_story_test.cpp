// A test program of its own: it stands in for the story hub's bridges, which other tests link.
// The sample story played through the front end's story start (StartMissionFromFrontend): the
// ladder of the sample data set ("DATA\MLADDER.ZML", ladder_writer.h) compiled and run, the driving
// test played on the test ground through the game loop with the player's keys, the story hub's room
// (its screen is not built yet: this test stands in for it, recording what the ladder hands it
// through the GUI state machine, saving the autosave slot through the profile manager as the screen
// does, and choosing an option), the chosen mission played on the sample city, the branch on its
// trigger bit and the end.
// The game's own end of a mission (the in-game menu) is not built either: when a finished game's
// closing ticks run out the test ends it as that menu would, completed or left.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/mission_record.h"
#include "Game/hud/overhead_map.h"
#include "Game/missions/interview.h"
#include "Game/missions/interview_display.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_ladder.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/world/roads.h"
#include "fixtures/ladder_writer.h"
#include "fixtures/mission_script_writer.h"
#include "fixtures/test_ground_writer.h"
#include "menus/story_hub.h"
#include "sample_replays.h"
#include "saves/game_data.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "saves/saved_games.h"
#include "support/courier_driver.h"
#include "support/game_player.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"
#include "support/test_pictures.h"

// ---- The story hub screen, as this test stands in for it (the GUI state machine and the saved
// games are the game's own)
namespace {
struct Hub {
    std::vector<GAME_DATA> sent;                               // the records handed to each room
    std::vector<std::array<ROOM_CHUNK, kRoomOptions>> rooms;   // and the room's options
    std::vector<GAME_DATA> autosaved;                          // game_data at each save of slot 0
    std::vector<GAME_DATA> on_disk;                            // slot 0 as read back after each save
    std::vector<int> states;                                   // the screen's layers shown
    int chapters = 0;
    int choice = -1;      // the option the player picks, after a few frames of the room
    int frames = 0;       // choice asks since the room was shown
} hub;
}  // namespace

void CSwfVavavovidoTemplate_SetVavavovidoState(int state) { hub.states.push_back(state); }
void CSwfVavavovidoTemplate_SendGameData(const GAME_DATA& data, ROOM_CHUNK* rooms) {
    hub.sent.push_back(data);
    std::array<ROOM_CHUNK, kRoomOptions> options{};
    for (int i = 0; i < kRoomOptions; ++i) options[size_t(i)] = rooms[i];
    hub.rooms.push_back(options);
    hub.frames = 0;
}
void CSwfVavavovidoTemplate_SetCurrentChapter(int) { ++hub.chapters; }
int CSwfVavavovidoTemplate_GetCurrentChapter() { return 0; }
// The screen's save: through the profile manager, as the hub saves a slot.
void CSwfVavavovidoTemplate_SaveGame(int slot) {
    hub.autosaved.push_back(game_data);
    CProfileManager_saveGame(slot, "Story autosave");
    // What the slot's file now holds (reading it replaces game_data, which the story keeps using).
    const GAME_DATA kept = game_data;
    char caption[kSlotCaptionBytes] = {};
    if (CheckSaveGame(slot, caption)) hub.on_disk.push_back(game_data);
    game_data = kept;
}
int CSwfVavavovidoTemplate_GetDataFromRoom() {
    // The player looks at the room for a few frames, then picks.
    return ++hub.frames < 4 ? -1 : hub.choice;
}

namespace {

int g_last_frame = -1;
std::function<void()> g_each_tick;

// The game's sleep between ticks: the test's clock moves on and, once per game tick, the player
// acts. A finished game's closing ticks running out end it as the in-game menu would (completed,
// or left after a failure).
void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    if (!gIsIngame) return;
    if (PlayersTick(g_last_frame, g_each_tick)) {
        EndFinishedGame();
        if (game_frame > 6000) quit = 0;   // a game the test forgot to end
    }
    // A game that failed without closing ticks (a sunk car) waits on its end screen: the player
    // quits there.
    if (GamePaused && mission.objective == kObjectiveFailed && mission.end_ticks == 0) {
        wanted_exit_flag = 1;
        quit = 0;
    }
}

class SampleStory : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        ASSERT_TRUE(WriteSampleCourierChase(root.path()));
        // The touch layout the missions' drivers steer by with a thumb on the D-pad.
        StartInputAsTheProgramDoes();
        hub = {};
        TestGameClock::now = 0;
        g_last_frame = -1;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        gDoFrontend = 1;
        LoadSavedOptions();   // as start-up does: none saved yet, the defaults (and their file)
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
        gUserCheatsEnabled = 0;
        gSkipInterview = 0;
        g_each_tick = [this] {
            if (played.empty() || game_frame < last_frame) played.push_back({GameLevel, GameMode, game_frame, 0});
            last_frame = game_frame;
            played.back().objective = mission.objective;
            played.back().fail_reason = mission.fail_reason;
            played.back().sank = played.back().sank || gSinking;
            played.back().off_map =
                played.back().off_map || ROADS_IsOffRoadMap(car_data[0].world_pos[0], car_data[0].world_pos[2]) != 0;
            played.back().x = car_data[0].world_pos[0];
            played.back().z = car_data[0].world_pos[2];
            played.back().speed = car_data[0].forward_speed;
            if (GameLevel == 4)
                Hold(drive_off ? 0x2 : easy ? EasyTest() : 0);
            else
                Hold(SampleStoryMissionKeys());   // the courier rammed, the run east straight on
        };
    }
    void TearDown() override {
        g_each_tick = nullptr;
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        for (uint8_t& k : KeyMap) k = 0;
        CProfileManager_setMissionDifficult(0);
        gUserCheatsEnabled = 0;
        gDoFrontend = 0;
        SampleCityGame::TearDown();
    }
    // Plays the story from the front end's start with the given difficulty and room choice.
    void PlayStory(int difficulty, int choice) {
        CProfileManager_setMissionDifficult(difficulty);
        easy = difficulty == 1;
        hub.choice = choice;
        StartMissionFromFrontend(0);
    }
    struct Game {
        int level, mode, first_frame;
        int32_t objective;   // as the game's last tick left it
        int32_t fail_reason = 0;
        bool sank = false;
        bool off_map = false;          // the player's car ever past the edge of the road map
        int32_t x = 0, z = 0, speed = 0;   // the player's car on the last tick
    };
    std::vector<Game> played;   // the games the story ran, in order
    int last_frame = 0;
    bool easy = false;
    bool drive_off = false;   // the driving test: the accelerator held, straight to the ground's edge
};

// The easy test passed by the keys, the room offers its two missions and the car select, the
// player picks the courier (its mission's option sets bit 1, and the branch on bit 1 takes its
// first arm, which sets the north ending's bit) or the run east (bit 2, the other arm and its
// ending's bit); the end of the story opens every city, enables the cheats (both saved with the
// options) and leaves it.
TEST_F(SampleStory, TheStoryRunsFromTheTestThroughTheRoomsChoiceToItsEnd) {
    struct Case {
        int choice;
        int mode;         // the mission the choice plays
        uint32_t mask;    // the trigger bits at the end
    };
    const Case cases[] = {{0, kSampleStoryCourierMode, 1u << 1 | 1u << kSampleStoryNorthEnding},
                          {1, kSampleStoryEastMode, 1u << 2 | 1u << kSampleStoryEastEnding}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        hub = {};
        played.clear();
        last_frame = 0;
        gUserCheatsEnabled = 0;
        gNumCitiesOpen = 2;   // the first two cities, as a new player's options hold
        UpdateSavedOptions();
        PlayStory(1, c.choice);
        // The driving test on the test ground, then the chosen mission on the city, both finished.
        ASSERT_EQ(played.size(), 2u) << ReadTextFile(root.documents("debug.log"));
        EXPECT_EQ(played[0].level, 4);
        EXPECT_EQ(played[0].objective, 0x8000);
        EXPECT_EQ(played[1].level, 0);
        EXPECT_EQ(played[1].mode, c.mode);
        EXPECT_EQ(played[1].objective & 0x8000, 0x8000);
        // One room: the record handed to it and autosaved stands at the room's command, no bits yet.
        ASSERT_EQ(hub.sent.size(), 1u);
        ASSERT_EQ(hub.autosaved.size(), 1u);
        for (const GAME_DATA& d : {hub.sent[0], hub.autosaved[0]}) {
            EXPECT_EQ(d.ladder_position, kSampleStoryRoomCommand);
            EXPECT_EQ(d.trigger_bits, 0);
            EXPECT_EQ(d.city, 0);
            EXPECT_EQ(d.cities_open, 2);   // the options reloaded after the test: two cities by default
        }
        EXPECT_EQ(hub.autosaved[0].checkpoint_mark, 0);   // a room's save is no checkpoint
        // The autosave slot's file, read back: the story where the room stood. (Slot 0 is then
        // the mission's checkpoint, which the game saves at the mission's start.)
        ASSERT_EQ(hub.on_disk.size(), 1u);
        const GAME_DATA& saved = hub.on_disk[0];
        EXPECT_EQ(saved.ladder_position, kSampleStoryRoomCommand);
        EXPECT_EQ(saved.trigger_bits, 0);
        EXPECT_EQ(saved.city, 0);
        EXPECT_EQ(saved.cities_open, 2);
        EXPECT_EQ(saved.checkpoint_mark, 0);
        EXPECT_EQ(saved.difficulty, 1);
        EXPECT_STREQ(saved.name, "Story autosave");
        const std::array<ROOM_CHUNK, kRoomOptions>& options = hub.rooms[0];
        EXPECT_EQ(options[0].flags, 2);
        EXPECT_EQ(options[0].number, kSampleStoryCourierMode);
        EXPECT_EQ(options[1].flags, 2);
        EXPECT_EQ(options[1].number, kSampleStoryEastMode);
        EXPECT_EQ(options[2].flags, 8);
        EXPECT_EQ(options[2].command, nullptr);
        EXPECT_EQ(options[3].flags, 1);
        // The hub shown in its room view (layer 3); each city told it the chapter: Miami's, and
        // New York's at the end.
        EXPECT_EQ(hub.states, std::vector<int>{3});
        EXPECT_EQ(hub.chapters, 2);
        // The branch and the end, which opens every city (Los Angeles and New York were shut).
        EXPECT_EQ(mladder.trigger_mask, c.mask);
        EXPECT_EQ(gUserCheatsEnabled, 1);
        EXPECT_EQ(gNumCitiesOpen, 4);
        EXPECT_EQ(exit_flag, 1);
        gUserCheatsEnabled = 0;
        gNumCitiesOpen = 2;
        LoadSavedOptions();
        EXPECT_EQ(gUserCheatsEnabled, 1);
        EXPECT_EQ(gNumCitiesOpen, 4);
    }
}

// On the normal difficulty the test asks for the harder tasks; a player who drives none of them is
// out of time when the stopwatch has gone round (90 seconds) and the story stops there: no room.
TEST_F(SampleStory, AFailedTestEndsTheStoryBeforeTheRoom) {
    PlayStory(0, 0);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].level, 4);
    EXPECT_EQ(played[0].objective, kObjectiveFailed);
    EXPECT_EQ(giInterviewState, kInterviewFailed);
    EXPECT_TRUE(hub.sent.empty());
    EXPECT_TRUE(hub.autosaved.empty());
    EXPECT_EQ(gUserCheatsEnabled, 0);
}

// The driving test with the accelerator held from the start: the car runs straight into the quay
// wall at the edge of the test ground and stops there, on the road map and never sinking; the
// test then fails as the stopwatch goes round, not as a sunk car, and the story ends before the
// room, as after any failed test.
TEST_F(SampleStory, ADrivingTestDrivenToTheGroundsEdgeStopsAtItsWall) {
    drive_off = true;
    PlayStory(0, 0);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].level, 4);
    EXPECT_FALSE(played[0].sank);
    EXPECT_FALSE(played[0].off_map);
    EXPECT_EQ(played[0].objective, kObjectiveFailed);
    EXPECT_NE(played[0].fail_reason, 5);
    EXPECT_NE(exit_code, 100);
    EXPECT_TRUE(hub.sent.empty());
    // At rest against one of the walls: its centre within a car's length of the wall's inner face.
    const CityPlan ground = PlanTestGround();
    float nearest = 1e9f;
    int walls = 0;
    for (const CityObject& o : ground.objects) {
        const std::string& name = ground.models[o.model].name;
        if (name == "QUAYWALLZ") nearest = std::min(nearest, std::fabs(float(played[0].z) - o.z) - o.half_z);
        else if (name == "QUAYWALLX") nearest = std::min(nearest, std::fabs(float(played[0].x) - o.x) - o.half_x);
        else continue;
        ++walls;
    }
    EXPECT_GE(walls, 4);
    EXPECT_GT(nearest, 0.0f);
    EXPECT_LT(nearest, 1200.0f) << "at (" << played[0].x << ", " << played[0].z << ")";
    EXPECT_LT(std::abs(played[0].speed), 30 * 8192);
    const std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_EQ(log.find("The player's car sinks"), std::string::npos) << log;
}

// The player leaves the story in the room (the hub answers -2): the story stops with its cursor
// cleared and no mission played after the test.
TEST_F(SampleStory, LeavingTheRoomStopsTheStory) {
    PlayStory(1, -2);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].level, 4);
    EXPECT_EQ(hub.sent.size(), 1u);
    EXPECT_EQ(mladder.current, nullptr);
    EXPECT_EQ(gUserCheatsEnabled, 0);
}

// Choosing the car select, an option without commands, ends the run.
TEST_F(SampleStory, AnOptionWithoutCommandsEndsTheRun) {
    PlayStory(1, 2);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(hub.sent.size(), 1u);
    EXPECT_EQ(mladder.current, nullptr);
    EXPECT_EQ(mladder.trigger_mask, 0u);
}

// The driving test as the story starts it, drawn by the game's own frames: its task sheet takes the
// screen's top-left corner, where the yard has no mini map, and ends left of the stopwatch, which
// shows whole beside it. The picture of the sixth second is build/driving_test_sheet.png.
TEST_READS_PICTURES(SampleStory, TheDrivingTestsSheetStandsAloneInItsCornerLeftOfTheWholeStopwatch);
TEST_F(SampleStory, TheDrivingTestsSheetStandsAloneInItsCornerLeftOfTheWholeStopwatch) {
    int shot_frame = -1, map_shown = -1, paper = 0, paper_right = 0, clock_pixels = 0, clock_first_digit = 0;
    const auto drive = g_each_tick;
    g_each_tick = [&] {
        drive();
        if (GameLevel != 4 || game_frame != 300 || shot_frame >= 0) return;
        shot_frame = game_frame;
        map_shown = display_map;
        const SurfaceSnapshot shot;
        const int o = GetGameOrientation();
        SaveLandscapeFrame(shot, o, TestPictureDir(), "driving_test_sheet.png",
                           "the driving test in its sixth second: the task sheet's paper in the top-left corner with "
                           "no mini map over it, the stopwatch (01:24) whole right of it");
        auto count = [&](int x0, int y0, int x1, int y1, auto near) {
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) n += near(shot.Landscape(x, y, o));
            return n;
        };
        const auto is_paper = [](Rgba c) { return c.r >= 240 && c.g >= 240 && c.b >= 230 && c.b <= 252; };
        const auto is_text = [](Rgba c) { return c.r >= 235 && c.g >= 235 && c.b >= 235; };
        paper = count(8, 8, 90, 100, is_paper);
        // Right of the paper and below the stopwatch: the ride shows, not the sheet.
        paper_right = count(106, 28, 120, 110, is_paper);
        clock_pixels = count(112, 6, 170, 26, is_text);
        clock_first_digit = count(112, 6, 124, 26, is_text);
        // Seen: the player leaves the story for the front end (rather than wait out the test).
        wanted_exit_flag = 1;
        quit = 0;
    };
    PlayStory(0, 0);
    ASSERT_EQ(shot_frame, 300);
    EXPECT_EQ(map_shown, 0) << "the yard has no mini map";
    EXPECT_GT(paper, 4000) << "the sheet's paper";
    EXPECT_EQ(paper_right, 0) << "paper right of the task lines";
    EXPECT_GT(clock_pixels, 60) << "the stopwatch";
    EXPECT_GT(clock_first_digit, 6) << "the stopwatch's first digit";
}

// The easy test's sheet lists its five tasks, each written on its row, and strikes each through
// once the player has done it, the stroke growing along the row: while only the accelerator's
// task ("Floor it", the first) is done, the cruise control's row has no stroke; once all five are
// done and their strokes full, every row is struck right across (96 texels, 72 pixels). The rows
// lie where the game strikes them, at three quarters of their design places (x from 31, 25, 21,
// 17 and 31; tops 43, 56, 69, 82 and 97; 10 high). The pictures are build/driving_test_sheet_*.png.
TEST_READS_PICTURES(SampleStory, TheEasyTestsSheetListsItsTasksAndStrikesEachThroughOnceDone);
TEST_F(SampleStory, TheEasyTestsSheetListsItsTasksAndStrikesEachThroughOnceDone) {
    struct Row {
        int task, x, y;
    };
    const Row rows[] = {{kTaskAccelerator, 31, 43}, {kTaskBrake, 25, 56}, {kTaskBurnout, 21, 69}, {kTaskHandBrake, 17, 82},
                        {kTaskCruise, 31, 97}};
    struct Look {
        int frame = -1;
        int words[5] = {}, longest_run[5] = {};   // per row: ink pixels, longest run of dark ones
    } first, all;
    const auto look = [&](Look& l, const char* name, const char* shows) {
        l.frame = game_frame;
        const SurfaceSnapshot shot;
        const int o = GetGameOrientation();
        SaveLandscapeFrame(shot, o, TestPictureDir(), name, shows);
        const auto ink = [](Rgba c) { return c.b > c.r + 20 && c.r < 150; };
        const auto dark = [](Rgba c) { return c.r < 120 && c.g < 120 && c.b < 140; };
        for (int i = 0; i < 5; ++i)
            for (int y = rows[i].y * 3 / 4; y <= (rows[i].y + 10) * 3 / 4; ++y) {
                int run = 0;
                for (int x = rows[i].x * 3 / 4; x < 101; ++x) {
                    const Rgba c = shot.Landscape(x, y, o);
                    l.words[i] += ink(c);
                    run = dark(c) ? run + 1 : 0;
                    l.longest_run[i] = std::max(l.longest_run[i], run);
                }
            }
    };
    int waited = 0;
    const auto drive = g_each_tick;
    g_each_tick = [&] {
        drive();
        if (GameLevel != 4) return;
        if (first.frame < 0 && TaskStatus[kTaskAccelerator] && !TaskStatus[kTaskCruise] && CrossoutTimers[kTaskAccelerator] >= 24)
            look(first, "driving_test_sheet_first_task.png",
                 "the easy driving test: its sheet lists Floor it, Quick stop, Burnout, Hand brake turn and Cruise "
                 "control; Floor it, done, is being struck through");
        bool full = true;
        for (const Row& r : rows) full = full && TaskStatus[r.task] && CrossoutTimers[r.task] >= 95;
        // The full strokes a few frames on, so that the frame shown has drawn them.
        if (all.frame < 0 && full && ++waited == 3) {
            look(all, "driving_test_sheet_all_tasks.png", "the easy driving test passed: all five tasks struck through");
            // Seen: the player leaves the story for the front end.
            wanted_exit_flag = 1;
            quit = 0;
        }
    };
    PlayStory(1, 0);
    ASSERT_GE(first.frame, 0) << "the accelerator's task alone done, its stroke begun";
    ASSERT_GE(all.frame, 0) << "all five tasks done with full strokes on the driving test";
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(rows[i].task);
        EXPECT_GE(first.words[i], 15) << "the task's words on its row";
        EXPECT_GE(all.longest_run[i], 60) << "struck right across once done";
    }
    EXPECT_GE(first.longest_run[0], 15) << "the first task's stroke begun";
    EXPECT_LT(first.longest_run[4], 12) << "the cruise control struck through before it is done";
}
}  // namespace
