// The driving games, the high scores and a city mission reached from the front end's main menu as
// a player reaches them: the program's front-end loop on the sample data with its generated menu
// movie, and window clicks through the display layer and the event pump. Each choice waits on the
// menu request queue until the loop's next menu update, which starts its game:
//   survival in Miami (cut-city screen), played until the car is wrecked, which ends the game and
//   enters its time in the survival table; the high-score menu then shows it on survival's table
//   (build/menu_games_high_score.png, probed);
//   pursuit (the getaway car driving its recorded chase ahead of the player), getaway, the
//   checkpoint race and trail blazer on their routes, carnage in Miami (with the freight-train
//   cheat on for that game only), the dirt track in practice and as a time trial; the training car
//   park and the desert, which play their demonstration recordings on the training ground; the
//   dirt track again, back in Miami;
//   the story's first mission (the courier, mission 6) from Miami's mission tree, reached through the cheats screen's mission button (shown
//   by six taps in its top corners), played from the sample story's ladder.
// After each game the front end comes back on its main menu.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/startup.h"
#include "fixtures/ladder_writer.h"
#include "fixtures/menu_fonts.h"
#include "flash_ui/pradix_menu.h"
#include "menu_movies/menu_movies.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfMenuManager.h"
#include "menus/cheats.h"
#include "menus/choice_screens.h"
#include "menus/driving_games.h"
#include "menus/high_score_screens.h"
#include "menus/high_scores.h"
#include "sample_replays.h"
#include "saves/game_data.h"
#include "saves/high_scores.h"
#include "saves/profiles.h"
#include "support/landscape_png.h"
#include "support/menu_movie_probe.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"
#include "support/test_pictures.h"

TEST_FILE_READS_PICTURES();

namespace {

constexpr int kGameTicks = 30;               // ticks each game runs before the player leaves it
constexpr int kTrainingTicks = 150;          // the training demonstrations: long enough to drive off
constexpr int kWreckTick = 60;               // survival: the car is wrecked from this tick on
constexpr int kMaxFrontEndWaits = 20000;
constexpr int kPassesAfterClick = 12;


// A press the player makes when `screen` is on top, on `button` or, without one, at (x, y) in
// window pixels; `before` runs first when given.
struct Step {
    const char* screen;
    const char* button;
    std::function<void()> before;
    int x = 0, y = 0;
};

// What the player saw of one game.
struct Game {
    int mode = -1, type = -1, index = -1;
    int script_running = -1;        // mission.running on the first tick: the game's script loaded
    int freight_train = -1;         // gCheatFlags[4] and gCheatsAllowed[3] during the game
    int freight_allowed = -1;
    int last_tick = -1;
    int level = -1;                 // GameLevel on the first tick
    int demo = -1;                  // gbGameDemo and ReplayMode on the first tick
    int replay_mode = -1;
    int chase_replaying = -1;       // gMissionReplaying on the first tick: a recorded chase plays
    int chase_moved = 0;            // how far the chase car (car 65) went from its start, in x and z
    int first_chase_x = 0, first_chase_z = 0;
    int car_moved = 0;              // how far the player's car (car 0) went from its start, in x and z
    int first_car_x = 0, first_car_z = 0;
    bool paused_at_end = false;     // the game ended into its end-of-game menu
    MISSION_TIMER race_time{};      // the result's time at that end
    std::string screen_after;       // the front end's top screen after the game
};

struct Player {
    std::vector<Step> steps;
    size_t next = 0;
    std::vector<std::string> clicked;   // "screen:button" in order
    int waits = 0;
    int pause = 0;
    bool release_pending = false;
    int release_x = 0, release_y = 0;
    bool in_game = false;
    std::vector<Game> games;
    unsigned load_before_mission = 0, load_after_mission = 0;
    std::string screen_after_mission;
    bool table_shot = false;
    std::vector<std::string> table;     // the survival table's caption, first row, second row's time
    int table_name_pixels = -1, table_time_pixels = -1;
} player;

CSwfMenuManager& Manager() { return CSwfMenuManager::GetInstance(); }

std::string Top() {
    PradixMenu* menu = Manager().GetMenu();
    PradixMenu::State* s = menu ? menu->GetCurrentState() : nullptr;
    return s ? s->GetName() : "";
}

gameswf::character* OnTop(const char* path) {
    PradixMenu* menu = Manager().GetMenu();
    PradixMenu::State* s = menu ? menu->GetCurrentState() : nullptr;
    return s && s->GetClip() ? menu->Find(path, s->GetClip()) : nullptr;
}

std::string TextOnTop(const char* path) {
    const char* t = Manager().GetMenu() ? Manager().GetMenu()->GetText(OnTop(path)) : nullptr;
    return t ? t : "<none>";
}

void PushMouse(int x, int y, bool down) {
    QueueMouseButton(x, y, down);
}

void PressAt(int x, int y) {
    player.release_x = x;
    player.release_y = y;
    PushMouse(x, y, true);
    player.release_pending = true;
    player.clicked.push_back(Top() + ":" + std::to_string(x) + "," + std::to_string(y));
}

bool Press(const char* path) {
    gameswf::character* c = OnTop(path);
    if (!CentreOf(c, player.release_x, player.release_y)) return false;
    PushMouse(player.release_x, player.release_y, true);
    player.release_pending = true;
    player.clicked.push_back(Top() + ":" + path);
    return true;
}

// The survival table as the player sees it after the game: its texts, and a picture.
void LookAtTheTable() {
    player.table = {TextOnTop("GameAndCityText"), TextOnTop("txtname2"), TextOnTop("time1"), TextOnTop("time2")};
    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    SaveLandscapeFrame(shot, 0, TestPictureDir(), "menu_games_high_score.png",
                       "survival's high-score table after a survival game in Miami: \"Survival: Miami\", the "
                       "profile's name on the first row with the time the car held out, four empty rows");
    int name = 0, time = 0;
    for (int y = 108; y < 130; ++y) {
        for (int x = 40; x < 140; ++x) name += NearColour(shot.Landscape(x, y, 0), {255, 255, 255, 255}, 40);
        for (int x = 360; x < 440; ++x) time += NearColour(shot.Landscape(x, y, 0), {255, 255, 255, 255}, 40);
    }
    player.table_name_pixels = name;
    player.table_time_pixels = time;
    player.table_shot = true;
}

void FrontEndStep() {
    if (++player.waits > kMaxFrontEndWaits) {
        g_bAppExit = 1;
        return;
    }
    if (player.release_pending) {
        PushMouse(player.release_x, player.release_y, false);
        player.release_pending = false;
        player.pause = kPassesAfterClick;
        return;
    }
    if (player.pause > 0) {
        --player.pause;
        return;
    }
    const std::string top = Top();
    if (!player.games.empty() && player.games.back().screen_after.empty()) player.games.back().screen_after = top;
    if (player.next >= player.steps.size()) {
        g_bAppExit = 1;
        return;
    }
    Step& step = player.steps[player.next];
    if (top != step.screen) {
        player.pause = 1;   // the screen is still coming, or a game is about to start
        return;
    }
    if (step.before) {
        step.before();
        step.before = nullptr;
    }
    if (!step.button) {
        PressAt(step.x, step.y);
        ++player.next;
    } else if (Press(step.button)) {
        ++player.next;
    } else {
        player.pause = 1;
    }
}

void GameTick() {
    if (!player.in_game) {
        player.in_game = true;
        Game g;
        g.mode = GameMode;
        g.type = global_score.type;
        g.index = global_score.index;
        g.script_running = mission.running;
        g.freight_train = gCheatFlags[4];
        g.freight_allowed = gCheatsAllowed[3];
        g.level = GameLevel;
        g.demo = gbGameDemo;
        g.replay_mode = ReplayMode;
        g.chase_replaying = gMissionReplaying;
        g.first_chase_x = car_data[65].world_pos[0];
        g.first_chase_z = car_data[65].world_pos[2];
        g.first_car_x = car_data[0].world_pos[0];
        g.first_car_z = car_data[0].world_pos[2];
        player.games.push_back(g);
    }
    gDoLensFlare = 0;
    Game& g = player.games.back();
    g.last_tick = game_frame;
    g.chase_moved = std::abs(car_data[65].world_pos[0] - g.first_chase_x) + std::abs(car_data[65].world_pos[2] - g.first_chase_z);
    g.car_moved = std::max(g.car_moved, std::abs(car_data[0].world_pos[0] - g.first_car_x) +
                                            std::abs(car_data[0].world_pos[2] - g.first_car_z));
    if (g.type == 3) {
        // Survival: wrecked (as by a crash) until the game ends into its end-of-game menu.
        if (game_frame >= kWreckTick) car_data[0].total_damage = MaxPlayerDamage + 1;
        if (GamePaused && !g.paused_at_end) {
            g.paused_at_end = true;
            g.race_time = global_score.race_time;
            quit = 0;   // the end menu's way back to the front end
        }
        if (game_frame > kWreckTick + 1000) quit = 0;
        return;
    }
    if (game_frame >= (g.type == 10 ? kTrainingTicks : kGameTicks)) quit = 0;
}

void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    if (gIsIngame) {
        GameTick();
        return;
    }
    player.in_game = false;
    FrontEndStep();
}

class SampleCityMenuGames : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        std::snprintf(gAppPath, sizeof gAppPath, "%s", root.path().c_str());
        ASSERT_TRUE(WriteSampleMenuFonts(root.path()));
        ASSERT_TRUE(WriteMenuMovies(root.path()));
        // The recordings the sample data generator adds: the pursuit's chase and the training
        // demonstrations.
        ASSERT_TRUE(WriteSamplePursuitChase(root.path()));
        ASSERT_TRUE(WriteSampleTrainingDemos(root.path()));
        TestGameClock::now = 0;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        ResetTickTimer();
        player = Player{};
        g_bAppExit = 0;
        gDoFrontend = 1;   // as the program's start-up leaves it: the options and scores are saved
        gNumCitiesOpen = 2;
        gCheatFlags[4] = 0;
        gCheatsAllowed[3] = 0;
        Manager().Reset();
        CSwfSelectCity::Instance().Reset();
        CSwfHighScoresMenu::Instance().Reset();
        CSwfDrivingGamesMenu::Instance().Reset();
        CSwfDrivingCityMenu::Instance().Reset();
        CSwfDirtTrackMenu::Instance().Reset();
        CAsyncRq::GetInstance().Clear();
        ResetHighScores();
        ResetHighScoreTexts();
        InitStringMng();
    }
    void TearDown() override {
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        Manager().Reset();
        CAsyncRq::GetInstance().Clear();
        CSwfSelectCity::Instance().Reset();
        ResetHighScores();
        DeinitStringMng();
        g_bAppExit = 0;
        gDoFrontend = 0;
        ShutdownDrawingSystem();
    }
};

TEST_F(SampleCityMenuGames, TheMainMenusChoicesStartTheirGamesAndTheScoreOfOneShowsInItsTable) {
    auto drive = [](std::vector<Step> path) {
        std::vector<Step> steps = {{"MenuMain", "buttonDrivingGames", nullptr}};
        steps.insert(steps.end(), path.begin(), path.end());
        return steps;
    };
    std::vector<Step>& s = player.steps;
    s = {{"splash", "btnSplash", nullptr}};
    auto add = [&](std::vector<Step> more) { s.insert(s.end(), more.begin(), more.end()); };
    add(drive({{"DrivingGamesMenu", "SVVInst", nullptr}, {"CutCityMenu", "miami", nullptr}}));
    add({{"MenuMain", "buttonHighScores", nullptr},
         {"HighScoresMenu", "Button3", nullptr},
         {"HighScoresTable", "backBtn", LookAtTheTable},
         {"HighScoresMenu", "backBtn", nullptr}});
    add(drive({{"DrivingGamesMenu", "PursuitInst", nullptr}, {"DrivingCityMenu", "Miami1", nullptr}}));
    add(drive({{"DrivingGamesMenu", "GAinst", nullptr}, {"DrivingCityMenu", "Miami2", nullptr}}));
    add(drive({{"DrivingGamesMenu", "CSCinst", nullptr}, {"DrivingCityMenu", "Miami1", nullptr}}));
    add(drive({{"DrivingGamesMenu", "TBInst", nullptr}, {"DrivingCityMenu", "Miami1", nullptr}}));
    add(drive({{"DrivingGamesMenu", "CGinst", nullptr}, {"CutCityMenu", "miami", nullptr}}));
    add(drive({{"DrivingGamesMenu", "DTInst", nullptr}, {"DirtTrackMenu", "track1", nullptr}}));
    add(drive({{"DrivingGamesMenu", "DTInst", nullptr},
               {"DirtTrackMenu", "ToTraining", nullptr},
               {"DirtTrackMenu", "track2", nullptr}}));
    // The car park plays its demonstration on the normal mission difficulty (on easy it is the
    // player's own training run, with no recording).
    add({{"MenuMain", "buttonTraining", nullptr},
         {"TrainingMenu", "TainingCarPark", [] { CProfileManager_setMissionDifficult(0); }}});
    add({{"MenuMain", "buttonTraining", nullptr}, {"TrainingMenu", "TrainingDesert", nullptr}});
    // A game in Miami right after the training ground's: it plays in Miami again.
    add(drive({{"DrivingGamesMenu", "DTInst", nullptr}, {"DirtTrackMenu", "track1", nullptr}}));
    // The mission select: six taps in the cheats screen's top corners (left, right, left, right,
    // left, right) show its mission button, which opens the city screen for the mission trees.
    add({{"MenuMain", "buttonExtras", nullptr}, {"ExtrasMenu", "CheatsButton", nullptr}});
    for (int tap = 0; tap < 6; ++tap) add({{"CheatsMenu", nullptr, nullptr, tap % 2 ? 420 : 60, 40}});
    add({{"CheatsMenu", "SelectMissionButton", nullptr},
         {"SelectCityMenu", "miami", nullptr},
         {"MiamiTreeMenu", "Mission6",
          [] { player.load_before_mission = Manager().GetLoadNumber(); }},
         {"MenuMain", "buttonInfo",
          [] {
              player.load_after_mission = Manager().GetLoadNumber();
              player.screen_after_mission = Top();
          }}});

    DoFrontend();
    const std::string log = ReadTextFile(root.documents("debug.log"));
    ASSERT_EQ(player.next, s.size()) << "stopped before " << (player.next < s.size() && s[player.next].button ? s[player.next].button : "a tap")
                                     << "\n" << log;

    // The games, in order: {mode, score type, variant}.
    struct Want {
        const char* what;
        int mode, type, index;
        bool sample_script;   // the sample data holds its script on this branch
    };
    const Want want[] = {
        {"survival, Miami", 45, 3, 0, true},
        {"pursuit, Miami 1", 95, 4, 0, true},
        {"getaway, Miami 2", 87, 5, 1, true},
        {"checkpoint race, Miami 1", 71, 2, 0, true},
        {"trail blazer, Miami 1", 59, 1, 0, true},
        {"carnage, Miami", 111, 7, 0, true},
        {"dirt track practice, track 1", 253, 6, 0, true},
        {"dirt track time trial, track 2", 258, 11, 1, true},
        {"training car park", 200, 10, -1, true},
        {"desert training", 250, 10, -1, true},
        {"dirt track practice after the training", 253, 6, 0, true},
    };
    std::string seen;
    for (const Game& g : player.games)
        seen += std::to_string(g.mode) + "/" + std::to_string(g.type) + " after: " + g.screen_after + "\n";
    std::string clicks;
    for (const std::string& c : player.clicked) clicks += c + "\n";
    ASSERT_GE(player.games.size(), std::size(want)) << seen << clicks << log;
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(want[i].what);
        const Game& g = player.games[i];
        EXPECT_EQ(g.mode, want[i].mode);
        EXPECT_EQ(g.type, want[i].type);
        if (want[i].index >= 0) {
            EXPECT_EQ(g.index, want[i].index);
        }
        if (want[i].sample_script) {
            EXPECT_EQ(g.script_running, 1);
        }
        // The freight train runs with carnage alone.
        EXPECT_EQ(g.freight_train, want[i].type == 7 ? 1 : 0);
        EXPECT_EQ(g.freight_allowed, want[i].type == 7 ? 1 : 0);
        EXPECT_GE(g.last_tick, want[i].type == 3 ? kWreckTick : kGameTicks);
        EXPECT_EQ(g.screen_after, "MenuMain");
        // The trainings on the training ground (level 5), every other game in Miami (level 0).
        EXPECT_EQ(g.level, want[i].type == 10 ? 5 : 0);
    }
    EXPECT_EQ(gCheatFlags[4], 0);
    EXPECT_EQ(gCheatsAllowed[3], 0);

    // The pursuit plays its recorded chase: the getaway car drives away from its start ahead of the
    // player, in Miami.
    const Game& pursuit = player.games[1];
    EXPECT_EQ(pursuit.chase_replaying, 1);
    EXPECT_EQ(pursuit.replay_mode, 3);
    EXPECT_EQ(pursuit.level, 0);
    EXPECT_GT(pursuit.chase_moved, 100);
    // The training car park and the desert play their demonstrations on the training ground
    // (level 5): the player's car is driven from the recording's stream.
    for (size_t i : {8u, 9u}) {
        SCOPED_TRACE(want[i].what);
        const Game& training = player.games[i];
        EXPECT_EQ(training.demo, 1);
        EXPECT_EQ(training.replay_mode, 2);
        EXPECT_EQ(training.level, 5);
        // The recording drives the car away from where the script put it.
        EXPECT_GE(training.last_tick, kTrainingTicks);
        EXPECT_GT(training.car_moved, 500) << "mode " << training.mode;
    }
    EXPECT_EQ(log.find("is missing"), std::string::npos) << log;
    EXPECT_EQ(log.find("Mission script error"), std::string::npos) << log;

    // Survival ended into its end menu when the car was wrecked, and its time is on survival's
    // table for Miami under the player's name ("default_user" cut to 11 characters).
    const Game& survival = player.games[0];
    EXPECT_TRUE(survival.paused_at_end) << log;
    EXPECT_GT(survival.race_time.seconds + 60 * survival.race_time.minutes, 0);
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", int(survival.race_time.minutes), int(survival.race_time.seconds),
                  int(survival.race_time.hundredths));
    ASSERT_TRUE(player.table_shot);
    EXPECT_EQ(player.table, (std::vector<std::string>{"Survival: Miami", "default_use", time, "--:--:--"}));
    EXPECT_GT(player.table_name_pixels, 30);
    EXPECT_GT(player.table_time_pixels, 30);
    // "SCORES.HI" in the user-data folder, where the file layer keeps names in lower case.
    EXPECT_TRUE(std::filesystem::exists(root.documents("scores.hi")));

    // The mission from the tree: the request closed the front end, found mission 6 in the sample
    // story's ladder and played it (its game mode, its script running), then brought the front end
    // back on the main menu.
    EXPECT_GT(player.load_after_mission, player.load_before_mission);
    EXPECT_EQ(player.screen_after_mission, "MenuMain");
    ASSERT_EQ(player.games.size(), std::size(want) + 1) << seen << log;
    const Game& mission = player.games.back();
    EXPECT_EQ(mission.mode, kSampleStoryCourierMode) << "type " << mission.type;
    EXPECT_EQ(mission.script_running, 1);
    EXPECT_GE(mission.last_tick, kGameTicks);
    EXPECT_EQ(mission.screen_after, "MenuMain");
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
}

}  // namespace
