// Every kind of game the front end starts, played through the game loop on the sample data until
// its end table shows, once for each way it can end: its clock running out, won, lost (the getaway
// car gone, the driving test failed) or wrecked. A case fails when its end table never shows within
// its time limit (a game that freezes: the car stopped, no table). The player then takes the end
// table's first button through the in-game menu, which must bring the front end back. A game lost
// shows the message its script names for the way it was lost, never the game's own stand-in. All
// along, every 40 ticks, the game's snapshot (what a checkpoint stores) must read back as sound.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <functional>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/mission_record.h"
#include "Game/hud/pause_menus.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_ladder.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/replay.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/shell/startup.h"
#include "Game/snapshot/game_snapshot.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/traffic_ai.h"
#include "fixtures/ladder_writer.h"
#include "fixtures/menu_fonts.h"
#include "fixtures/menu_games_writer.h"
#include "flash_ui/pradix_menu.h"
#include "flash_ui/swf/glyph_provider.h"
#include "menu_movies/menu_movies.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfInGameMenu.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/CSwfMenuManager.h"
#include "menus/in_game_screens.h"
#include "sample_replays.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "support/course_driver.h"
#include "support/courier_driver.h"
#include "support/game_player.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"

namespace {

enum class End { kCompleted, kFailed };

struct Case {
    const char* name;
    std::function<void()> start;          // the front end's start of the game
    std::function<uint32_t(int)> drive;   // the controller bits the player holds at a tick
    std::function<void(int)> event;       // what happens to the game at a tick (nullptr: nothing)
    End end;
    const char* message;                  // the message shown when the game is lost (nullptr: none)
    int limit;                            // ticks by which the end table must show
    int difficulty = 0;                   // the profile's mission difficulty
    std::vector<std::string> buttons = {};   // the end table's buttons, when the case checks them
};

// Named in the test's output by its case name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

int g_last_frame = -1;
int g_waits = 0, g_wait_limit = 0;
std::function<void()> g_each_tick;    // once per game tick
std::function<void()> g_each_pause;   // once per wait while the game is paused
void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    // A game that never ends (nor lets the test end it) stops the program at last.
    if (++g_waits > g_wait_limit) g_bAppExit = 1;
    if (!gIsIngame) return;
    if (GamePaused && g_each_pause) g_each_pause();
    PlayersTick(g_last_frame, g_each_tick);
}

// The in-game menu's button showing string `id` ("" when none does), pressed as the movie's
// button sends its command; false when there is none.
bool PressButton(int id) {
    CSwfInGameMenuManager& m = CSwfInGameMenuManager::GetInstance();
    PradixMenu* menu = m.IsLoaded() ? m.GetMenu() : nullptr;
    PradixMenu::State* s = menu ? menu->GetState("InGameMenuMain") : nullptr;
    if (!s || !s->GetClip()) return false;
    for (int i = 1; i <= 5; ++i) {
        const std::string button = "Button" + std::to_string(i);
        gameswf::character* c = menu->Find(button.c_str(), s->GetClip());
        const char* text = menu->GetText(menu->Find((button + ".Lit").c_str(), s->GetClip()));
        if (c && c->get_visible() && text && std::string(text).find(GetStringByID(id)) != std::string::npos) {
            CSwfInGameMenuPause_Screen().OnFSCommand(button.c_str(), "");
            return true;
        }
    }
    return false;
}
constexpr int kContinueText = 160, kExitText = 402, kYesText = 170;

// The labels of the in-game menu's visible buttons, top to bottom.
std::vector<std::string> Buttons() {
    std::vector<std::string> labels;
    CSwfInGameMenuManager& m = CSwfInGameMenuManager::GetInstance();
    PradixMenu* menu = m.IsLoaded() ? m.GetMenu() : nullptr;
    PradixMenu::State* s = menu ? menu->GetState("InGameMenuMain") : nullptr;
    if (!s || !s->GetClip()) return labels;
    for (int i = 1; i <= 5; ++i) {
        const std::string button = "Button" + std::to_string(i);
        gameswf::character* c = menu->Find(button.c_str(), s->GetClip());
        const char* text = menu->GetText(menu->Find((button + ".Lit").c_str(), s->GetClip()));
        if (c && c->get_visible() && text) labels.push_back(text);
    }
    return labels;
}

bool EndTable(const PMENU* t) {
    for (const PMENU* end : {new_gameover1_menu, new_gameover2_menu, new_gameover3_menu, new_gameover3_menu_easy,
                             new_gameover4_menu, new_gameover4_menu_easy, new_gameover5_menu, new_gameover6_menu,
                             new_endm1_menu, new_endm2_menu, new_endm3_menu})
        if (t == end) return true;
    return false;
}

uint32_t Nothing(int) { return 0; }
uint32_t Accelerate(int tick) { return tick >= 2 ? 0x2 : 0; }
// Round the course's turns: through the trail's cones, or the checkpoints.
uint32_t FollowTheTrail(int tick) { return tick >= 2 ? DriveTheTrail() : 0; }
uint32_t RaceTheCheckpoints(int) { return DriveTheCheckpointRace(); }
// The foot down and a thumb steering at the story's courier.
uint32_t RamTheCourier(int) {
    static CourierRammer rammer;
    return rammer.Step();
}
// The clock of a counted-down game jumps to its last second.
void ClockRunsOut(int tick) {
    if (tick == 100) zms_countdown.ticks = 50;
}
// A crash that wrecks the player's car.
void Wrecked(int tick) {
    if (tick >= 60) car_data[0].total_damage = MaxPlayerDamage + 1;
}

std::string Caption(const PMENU* t) { return t && GetStringByID(t[0].text_id) ? GetStringByID(t[0].text_id) : "?"; }

class GameEndings : public SampleCityGame, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        std::snprintf(gAppPath, sizeof gAppPath, "%s", root.path().c_str());
        SetFSRootPath(root.path().c_str());
        ASSERT_TRUE(WriteSampleMenuFonts(root.path()));
        ASSERT_TRUE(WriteMenuMovies(root.path()));
        ASSERT_TRUE(WriteSamplePursuitChase(root.path()));
        ASSERT_TRUE(WriteSampleCourierChase(root.path()));
        ASSERT_TRUE(WriteSampleTrainingDemos(root.path()));
        StartInputAsTheProgramDoes();
        TestGameClock::now = 0;
        g_last_frame = -1;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        gDoFrontend = 1;
        InitStringMng();
        SetCurrentStringMngPack(0);
        gameswf::register_fontfile_callback(get_fontfile);
        LoadSavedOptions();
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
        gSkipInterview = 0;
        CProfileManager::GetInstance().Reset();
        CProfileManager::GetInstance().Init();
        CAsyncRq::GetInstance().Clear();
        CSwfMenuManager::GetInstance().Reset();
        CSwfMenuManager_InitWithFile("MenuMainT1.swf");
        CSwfMenuManager_SwitchMenu("MenuMain");
    }
    void TearDown() override {
        g_each_tick = nullptr;
        g_each_pause = nullptr;
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        for (uint8_t& k : KeyMap) k = 0;
        CAsyncRq::GetInstance().Clear();
        CSwfMenuManager::GetInstance().Reset();
        CProfileManager::GetInstance().setMissionDifficult(0);
        CProfileManager::GetInstance().Reset();
        gameswf::register_fontfile_callback(nullptr);
        DeinitStringMng();
        gDoFrontend = 0;
        g_bAppExit = 0;
        SampleCityGame::TearDown();
    }
};

TEST_P(GameEndings, ReachesItsEndTableAndItsButtonLeavesTheGame) {
    const Case& c = GetParam();
    CProfileManager::GetInstance().setMissionDifficult(c.difficulty);
    int ticks = 0, games = 0, table_at = -1, snapshots = 0;
    const PMENU* table = nullptr;
    std::vector<std::string> buttons;
    int32_t objective = 0;
    std::string message;
    std::vector<std::string> refused;
    std::vector<uint8_t> image(kSnapshotBytes);
    int last_frame = 1 << 30;
    g_each_tick = [&] {
        if (game_frame < last_frame) ++games;   // a new game (or a restart) began
        last_frame = game_frame;
        if (games > 1) {   // a game the table's button led to: leave it
            wanted_exit_flag = 1;
            quit = 0;
            return;
        }
        ++ticks;
        // The message the mission draws for the way it was lost, by the script's variable.
        static const char* const kMessages[] = {"FAILEDMESSAGE", "SMASHEDMESSAGE", "OUTOFRANGEMESSAGE",
                                                "CARGOTAWAYMESSAGE"};
        if (message.empty() && mission.objective == kObjectiveFailed && mission.fail_reason >= 1 &&
            mission.fail_reason <= 4) {
            const char* text = GetStringMissionVariable(GetVariableIndex(kMessages[mission.fail_reason - 1]));
            message = text ? text : "(no text)";
        }
        if (!GamePaused) {
            Hold(c.drive(game_frame));
            if (c.event) c.event(game_frame);
            if (game_frame % 40 == 20) {
                BuildGameSnapshot(SnapshotUpperState{}, image.data());
                GameSnapshot parsed;
                std::string why;
                ++snapshots;
                if (!ParseGameSnapshot(image, parsed, &why))
                    refused.push_back("tick " + std::to_string(game_frame) + ": " + why);
            }
        }
        if (ticks > c.limit + 400) {   // frozen: the test gives up on the game
            wanted_exit_flag = 1;
            quit = 0;
        }
    };
    // The end table: the player takes its "Continue", else its "Exit" (and confirms that).
    int presses = 0;
    g_each_pause = [&] {
        if (table_at < 0 && EndTable(curmenu)) {
            table_at = game_frame;
            table = curmenu;
            objective = mission.objective;
            buttons = Buttons();
        }
        if (table_at < 0 || presses > 3) return;
        if (curmenu == areyousure_menu) {
            presses += PressButton(kYesText);
        } else if (curmenu == table) {
            presses += PressButton(kContinueText) || PressButton(kExitText);
        }
    };
    g_waits = 0;
    g_wait_limit = (c.limit + 1000) * 4;
    c.start();
    g_each_pause = nullptr;
    const std::string log = ReadTextFile(root.documents("debug.log"));
    ASSERT_GE(table_at, 0) << c.name << ": no end table within " << c.limit << " ticks (objective "
                           << std::hex << mission.objective << std::dec << ", ticks " << ticks << ")\n" << log;
    EXPECT_LE(table_at, c.limit) << Caption(table);
    if (c.end == End::kCompleted)
        EXPECT_TRUE(objective & 0x8000 || objective == 0x7FFF) << std::hex << objective << " " << Caption(table);
    else
        EXPECT_EQ(objective, kObjectiveFailed) << std::hex << objective << " " << Caption(table);
    // The button led out of the game (no other game was started, the program was not stopped).
    EXPECT_EQ(gIsIngame, 0);
    EXPECT_EQ(games, 1);
    EXPECT_EQ(g_bAppExit, 0);
    if (!c.buttons.empty()) {
        EXPECT_EQ(buttons, c.buttons);
    }
    EXPECT_EQ(message, c.message ? c.message : "");
    EXPECT_GT(snapshots, 0);
    EXPECT_TRUE(refused.empty()) << refused.front();
    std::printf("%s: table \"%s\" at tick %d, %d snapshots\n", c.name, Caption(table).c_str(), table_at, snapshots);
}

const Case kCases[] = {
    {"TrailBlazerWon", [] { StartDrivingGameFromFrontendNew(1, 0); }, FollowTheTrail, nullptr, End::kCompleted, nullptr,
     3000},
    {"TrailBlazerClock", [] { StartDrivingGameFromFrontendNew(1, 0); }, Nothing, ClockRunsOut, End::kCompleted,
     "Out of time!", 400},
    {"CheckpointRaceWon", [] { StartDrivingGameFromFrontendNew(2, 0); }, RaceTheCheckpoints, nullptr, End::kCompleted,
     nullptr, 3000},
    {"CheckpointRaceClock", [] { StartDrivingGameFromFrontendNew(2, 0); }, Nothing,
     [](int t) { if (t == 200) Checkpoint.race_timer.ticks = 60 * 3000 - 50; }, End::kFailed, "Out of time!", 500},
    {"SurvivalWrecked", [] { StartDrivingGameFromFrontendNew(3, 0); }, Accelerate, Wrecked, End::kCompleted,
     "Wrecked!", 400},
    {"PursuitWon", [] { StartDrivingGameFromFrontendNew(4, 0); }, Nothing,
     [](int t) { if (t == 100) gChaseModeHits = gChaseModeHitsRequired; }, End::kCompleted, nullptr, 400},
    // Left alone, the getaway car goes round its blocks and parks; its run's end loses the game.
    {"PursuitLost", [] { StartDrivingGameFromFrontendNew(4, 0); }, Nothing, nullptr, End::kFailed, "It got away!",
     kSamplePursuitSeconds * 50 + 300},
    {"PursuitClock", [] { StartDrivingGameFromFrontendNew(4, 0); }, Nothing,
     [](int t) { if (t == 100) LeadCarFinished = 1; }, End::kFailed, "It got away!", 400},
    {"GetawayClock", [] { StartDrivingGameFromFrontendNew(5, 1); }, Nothing, ClockRunsOut, End::kFailed, "Too slow!",
     400},
    {"GetawayWrecked", [] { StartDrivingGameFromFrontendNew(5, 1); }, Accelerate, Wrecked, End::kFailed, "Wrecked!",
     400},
    {"CarnageClock", [] { StartDrivingGameFromFrontendNew(7, 0); }, Accelerate, ClockRunsOut, End::kCompleted,
     "Out of time!", 400},
    // The demonstrations: each names itself to view again and the stage to try.
    {"TrainingCarPark", [] { StartTrainingFromFrontend(200); }, Nothing, nullptr, End::kCompleted, nullptr, 3000, 0,
     {"View again", "Try it", "Quit"}},
    {"TrainingDesert", [] { StartTrainingFromFrontend(250); }, Nothing, nullptr, End::kCompleted, nullptr, 3000, 0,
     {"View again", "Try it", "Quit"}},
    // The story's missions: the courier tailed, then rammed, or got away at his run's end (after the
    // order to ram him); the delivery late, or its car wrecked.
    {"CourierWon", [] { StartSpecificMissionFromFrontend(kSampleStoryCourierMode); }, RamTheCourier, nullptr,
     End::kCompleted, nullptr, kSampleCourierTicks},
    {"CourierGotAway", [] { StartSpecificMissionFromFrontend(kSampleStoryCourierMode); }, Nothing,
     [](int t) { if (t == kSampleCourierTailSeconds * 50 + 100) LeadCarFinished = 1; }, End::kFailed,
     "The courier got away.", kSampleCourierTailSeconds * 50 + 500},
    {"DeliveryClock", [] { StartSpecificMissionFromFrontend(kSampleStoryEastMode); }, Nothing, ClockRunsOut,
     End::kFailed, "Too late: the client has gone.", 400},
    {"DeliveryWrecked", [] { StartSpecificMissionFromFrontend(kSampleStoryEastMode); }, Accelerate, Wrecked,
     End::kFailed, "The car is wrecked. No delivery.", 400},
    {"DrivingTestPassed", [] { StartInterviewFromFrontend(); }, [](int) { return EasyTest(); }, nullptr,
     End::kCompleted, nullptr, 4000, 1},
    // The stopwatch a few seconds before it has gone round (90 seconds): the test's own messages,
    // none of a mission's failures.
    {"DrivingTestClock", [] { StartInterviewFromFrontend(); }, Nothing,
     [](int t) { if (t == 100 && giInterviewState == kInterviewRunning) gStopwatchAngle = 3900.0f; }, End::kFailed,
     nullptr, 1000},
};

INSTANTIATE_TEST_SUITE_P(EveryGame, GameEndings, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
