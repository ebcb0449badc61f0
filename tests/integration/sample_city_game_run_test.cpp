// The real game run for a minute of game time: started through the front end's start function as
// the menus start a game, wired as start-up wires it, in the sample city in the rain with traffic,
// the police after the player (the always-wanted cheat), pedestrians and sound, the player's car
// driven by a recorded controller script (accelerate held, a swerve now and then, backing away
// from the edge of the map where the car would sink). The game runs
// 3,000 ticks, ten to a drawn frame as on a slow machine, then ends and the front end takes over.
// Every subsystem the run reaches must be built: the log may name as not built yet only the entry
// points of the subsystems this game does not have yet (menus and front-end screens, saved
// replays, the checkpoint manager, the mission ladder, the events, the training and interview,
// carnage and trail blazer, moveable objects and the motel scene).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "Game/hud/touch_input.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/sound/game_sound.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/pedestrians.h"
#include "Game/world/weather.h"
#include "fixtures/fixture_files.h"
#include "fixtures/flyby_writer.h"
#include "fixtures/map_bmp_writer.h"
#include "fixtures/mcd_writer.h"
#include "platform/hook_records.h"
#include "support/sample_city_sound_game.h"
#include "support/test_game_clock.h"

namespace {

constexpr int kRunMode = 5;           // the game mode of the run's script
constexpr int kTakeARide = 8;         // the game type of the run
constexpr int kTicks = 3000;
constexpr uint32_t kMsPerWait = 200;  // ten ticks of 20 ms pass between two drawn frames
constexpr int kAlwaysWantedCheat = 6;
// The sample city's road map reaches about 29000 world units from its middle each way.
constexpr int kTurnBackAt = 20000, kDriveOnAt = 10000;

// A free drive in the rain with the police on, up to four police cars.
constexpr const char* kRunScript =
    "// The game run: the city in the rain, the police on, no clock.\n"
    "RAINING\n"
    "COPS_ON\n"
    "SETMAXIMUMCOPS 4\n"
    "LABEL ride\n"
    "WAIT 60\n"
    "GOTO ride\n";

// The entry points that may log "not built yet" in a game: those of the subsystems not built yet.
const std::set<std::string> kNotBuiltSubsystems = {
    // the front-end screens not built yet (their placeholders bind the movie's clips), the story hub's
    // bridges, the motel scene and credits
    "CSwfVavavovidoTemplate_Screen", "CSwfDrivingGamesMenu_Screen", "CSwfDrivingCityMenu_Screen",
    "CSwfCutCityMenu_Screen", "CSwfDirtTrackMenu_Screen", "CSwfHighScoresMenu_Screen", "CSwfHighScoresTable_Screen",
    "CSwfCheatsMenu_Screen", "CSwfMiamiTree_Screen", "CSwfSanFranTree_Screen", "CSwfLATree_Screen", "CSwfNYTree_Screen",
    "CSwfOptionsMenu_Screen", "CSwfExtrasMenu_Screen", "CSwfProfilesMenu_Screen", "CSwfGameInfoMenu_Screen",
    "CSwfAudioSettings_Screen", "CSwfHelpMainMenu_Screen", "CSwfHelpMenu_Screen", "CSwfAboutMenu_Screen",
    "CSwfVavavovidoTemplate_SetVavavovidoState", "CSwfVavavovidoTemplate_SendGameData",
    "CSwfVavavovidoTemplate_GetDataFromRoom", "CSwfVavavovidoTemplate_SaveGame",
    "CSwfVavavovidoTemplate_GetCurrentChapter", "CSwfVavavovidoTemplate_SetCurrentChapter",
    "InitFlat", "QuitFlat", "DoMotelCarSelect", "ControlCredits", "DrawCredits",
    "HighScore_Update", "CarSelect_Update", "Cheats_Update",
    // the motel scene
    "SetMotelCamera",
};

// What the run saw, tick by tick.
struct Run {
    int last_frame = -1;
    int frames_seen = 0;
    int most_traffic = 0;
    int most_police = 0;
    int most_pedestrians = 0;
    bool raining = false;
    int sounding_frames = 0;   // drawn frames with at least one sound channel playing
    int moved = 0;            // the player's car's largest distance from its start (x + z)
    int start_x = 0, start_z = 0;
    bool started = false;
    bool backing = false;     // the brake held to back away from the edge of the map
    int sank = 0;
    std::vector<std::string> empty_slots;
} run;


void Wait(uint32_t microseconds) {
    TestGameClock::now += std::max<uint32_t>((microseconds + 999) / 1000, kMsPerWait);
    if (!gIsIngame || game_frame == run.last_frame) return;
    run.last_frame = game_frame;
    if (!run.started) {
        run.started = true;
        run.start_x = car_data[0].world_pos[0];
        run.start_z = car_data[0].world_pos[2];
        run.empty_slots = EmptyHookSlots();
    }
    ++run.frames_seen;
    // The recorded controller script: accelerate held from tick 3, a swerve left then right every
    // 200 ticks; near the edge of the road map (where the car would sink) the brake held, backing
    // towards the middle, until the car is well inside again.
    const int phase = game_frame % 200;
    const int out = std::max(std::abs(car_data[0].world_pos[0]), std::abs(car_data[0].world_pos[2]));
    if (out > kTurnBackAt) run.backing = true;
    if (out < kDriveOnAt) run.backing = false;
    KeyMap[KeySet[6]] = game_frame >= 3 && !run.backing ? 1 : 0;
    KeyMap[KeySet[7]] = run.backing ? 1 : 0;
    KeyMap[KeySet[4]] = phase >= 100 && phase < 115 ? 1 : 0;
    KeyMap[KeySet[5]] = phase >= 150 && phase < 165 ? 1 : 0;
    run.most_traffic = std::max(run.most_traffic, int(num_ai_cars_active));
    run.most_police = std::max(run.most_police, int(num_active_cops));
    run.most_pedestrians = std::max(run.most_pedestrians, int(pedestrian_count));
    run.raining = run.raining || gDoRain;
    run.sank = run.sank || gSinking;
    bool sounding = false;
    for (int c = 0; c < kSoundChannels; ++c) sounding = sounding || ChannelInUse(c);
    run.sounding_frames += sounding ? 1 : 0;
    run.moved = std::max(run.moved, std::abs(car_data[0].world_pos[0] - run.start_x) +
                                        std::abs(car_data[0].world_pos[2] - run.start_z));
    if (game_frame >= kTicks) quit = 0;   // the game ends; the front end takes over
}

// The names of the "<name>: not built yet" lines of a log.
std::set<std::string> NotBuiltNames(const std::string& log) {
    std::set<std::string> names;
    std::istringstream lines(log);
    std::string line;
    const std::string mark = ": not built yet";
    while (std::getline(lines, line)) {
        const size_t at = line.find(mark);
        if (at == std::string::npos) continue;
        const size_t tab = line.rfind('\t', at);
        names.insert(line.substr(tab == std::string::npos ? 0 : tab + 1, at - (tab == std::string::npos ? 0 : tab + 1)));
    }
    return names;
}

class SampleCityGameRun : public SampleCitySoundGame {
protected:
    void SetUp() override {
        SampleCitySoundGame::SetUp();
        ASSERT_TRUE(WriteSampleFlyBy(root.path()));
        ASSERT_TRUE(WriteSampleMaps(root.path()));
        ASSERT_TRUE(WriteSampleMcdClips(root.path()));
        ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission" + std::to_string(kRunMode) + ".zms",
                                     kRunScript));
        run = {};
        TestGameClock::now = 0;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
        std::memcpy(saved_cheats_, gCheatFlags, sizeof saved_cheats_);
        gCheatFlags[kAlwaysWantedCheat] = 1;   // the police always know where the player is
    }
    void TearDown() override {
        std::memcpy(gCheatFlags, saved_cheats_, sizeof saved_cheats_);
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        for (uint8_t& k : KeyMap) k = 0;
        DeInitSoundSystem();
        vomixDestroy();
        ShutdownDrawingSystem();   // the game ended in the front end: nothing to exit
    }
    int32_t saved_cheats_[kCheatFlagWords] = {};
};

TEST_F(SampleCityGameRun, ThreeThousandTicksReachOnlyBuiltSubsystems) {
    StartDrivingGameFromFrontend(kRunMode, kTakeARide);
    const std::string log = ReadTextFile(root.documents("debug.log"));

    ASSERT_TRUE(run.started) << log;
    EXPECT_TRUE(run.empty_slots.empty()) << run.empty_slots.size() << " empty hook slots";
    EXPECT_GE(run.last_frame, kTicks);
    EXPECT_EQ(gIsIngame, 0);             // back in the front end
    // The subsystems ran: traffic, police, pedestrians, rain, sound, and the player's car drove.
    EXPECT_GT(run.most_traffic, 0);
    EXPECT_GT(run.most_police, 0);
    EXPECT_GT(run.most_pedestrians, 0);
    EXPECT_TRUE(run.raining);
    EXPECT_GT(run.sounding_frames, run.frames_seen / 2);
    EXPECT_GT(run.moved, 20000);
    EXPECT_EQ(run.sank, 0);

    std::printf("Game run: %d drawn frames, at most %d traffic cars, %d police cars, %d pedestrians; sound in %d frames\n",
                run.frames_seen, run.most_traffic, run.most_police, run.most_pedestrians, run.sounding_frames);
    std::string unexpected;
    for (const std::string& name : NotBuiltNames(log))
        if (!kNotBuiltSubsystems.count(name)) unexpected += name + "\n";
    EXPECT_TRUE(unexpected.empty()) << "built subsystems reached entry points that are not built yet:\n" << unexpected;
}

}  // namespace
