// Every file the menus can lead the game to ask for is in the generated sample data. The games are
// listed from the program's own tables: the driving games' per-city table behind the game and
// route screens, the take-a-ride and training choices, the story's ladder (its missions and their
// opening flights, the interview, the motel room and the answering machine's messages) and the
// radio's station list;
// each mission's script is compiled by the game's own compiler, and the files its level needs
// (the level and its companions, texture folder, cosmetics, denting, overhead map, event script)
// are named by the game's own naming functions, then opened through the game's file layer.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "Game/hud/overhead_map.h"
#include "Game/missions/interview_display.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_ladder.h"
#include "Game/missions/mission_script.h"
#include "Game/missions/trail_blazer.h"
#include "Game/replay/flyby.h"
#include "Game/shell/camera_links.h"
#include "Game/shell/frontend_loop.h"
#include "Game/world/level_cosmetics.h"
#include "Game/world/level_names.h"
#include "SoundEngine/RadioStationController.h"
#include "fixtures/menu_fonts.h"
#include "fixtures/sample_data_set.h"
#include "fixtures/speech_writer.h"
#include "fixtures/video_writer.h"
#include "frontend/answerphone.h"
#include "menu_movies/menu_movies.h"
#include "support/temp_root.h"

namespace {

// The take-a-ride choices: game mode 46 + city by day, 146 + city by night; the training
// screen's two courses.
constexpr int kDayRides = 46, kNightRides = 146, kCities = 4;
constexpr int kInterviewLevel = 4;   // the test ground the interview is driven on
constexpr int kTrainingCourses[] = {200, 250};
constexpr int kTrailBlazer = 1;   // the trail blazer's row of the driving games' table
constexpr const char* kUnnamedBar = "Not set";   // a HUD bar's label when no script named it

bool Opens(const std::string& game_path) {
    FILE* f = InternalFOpen(game_path.c_str(), 1, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

class SampleDataFiles : public testing::Test {
protected:
    void SetUp() override {
        // What make_sample_data writes, but the recordings (made by the game's own recorder).
        ASSERT_EQ(WriteSampleDataSet(root.path()), nullptr);
        ASSERT_TRUE(WriteSampleSpeech(root.path()));
        ASSERT_TRUE(WriteSampleVideo(root.path()));
        ASSERT_TRUE(WriteSampleLogos(root.path()));
        ASSERT_TRUE(WriteSampleMenuFonts(root.path()));
        ASSERT_TRUE(WriteMenuMovies(root.path()));
        GameLevel = 0;
        gDoInterview = gDoMotelRoom = 0;
    }
    void TearDown() override {
        DestroyMissionScript();
        GameLevel = GameMode = 0;
        gDoInterview = gDoMotelRoom = 0;
    }

    // The files the level now chosen (GameLevel, the mission's map) needs.
    void ExpectLevelFiles(const std::string& what) {
        const std::string level = GetLumpFileName();
        for (const std::string& file : {level, level + ".rgn", level + ".pvs",
                                        "levels/" + std::string(GetLevelName()) + "/info.txt",
                                        std::string(CosmeticsFileName(GameLevel)), std::string(DentingFileName(GameLevel))})
            Expect(file, what);
        // The driving test's yard has no mini map (its task sheet stands where the map would).
        if (const char* map = LevelMapFile(GameLevel); map && GameLevel != kInterviewLevel) Expect(map, what);
        const char* events = GetStringMissionVariable(GetVariableIndex("EVENTSCRIPT"));
        Expect(std::string("Scripts\\Events\\") + (events ? events : ""), what);
    }

    // A game started under `mode`: its script compiles, and its level's files are there. A game
    // in a city also names the HUD's two bars by its first tick (else they read "Not set").
    void ExpectGame(int mode, const std::string& what, bool in_a_city = true) {
        GameLevel = 0;
        const std::string name = what + " (game mode " + std::to_string(mode) + ")";
        if (LoadMission(mode) != 1) {
            missing.push_back(name + ": Scripts\\Missions\\Mission" + std::to_string(mode) + ".zms");
            return;
        }
        ExpectLevelFiles(name);
        if (in_a_city) ExpectBarsNamed(name);
    }

    void ExpectBarsNamed(const std::string& name) {
        car_data[0].world_pos[0] = car_data[0].world_pos[2] = 0;
        MissionHandler();
        for (const char* bar : {"DAMAGEBAR", "FELONYBAR"}) {
            const char* label = GetStringMissionVariable(GetVariableIndex(bar));
            if (!label || std::string(label) == kUnnamedBar) missing.push_back(name + ": its " + bar + " label");
        }
    }

    void Expect(const std::string& file, const std::string& what) {
        if (!Opens(file)) missing.push_back(what + ": " + file);
    }

    TempDataRoot root;
    std::vector<std::string> missing;
};

TEST_F(SampleDataFiles, EveryDrivingGameOfTheMenusHasItsScriptAndCity) {
    for (int type = 0; type < kGameTypes; ++type)
        for (int index = 0; index < kGameIndices; ++index)
            if (const int mode = mission_lookup[type][index]) {
                const std::string name = "driving game " + std::to_string(type) + " route " + std::to_string(index);
                ExpectGame(mode, name);
                if (type != kTrailBlazer) continue;
                // The trail blazer's first tick loads its cone file (the script's LOADTRAIL).
                car_data[0].world_pos[0] = car_data[0].world_pos[2] = 0;
                MissionHandler();
                if (!pTrailData) missing.push_back(name + ": its cone file");
                FreeTrailData();
            }
    EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST_F(SampleDataFiles, EveryRideAndTrainingCourseHasItsScriptAndCity) {
    for (int city = 0; city < kCities; ++city) {
        ExpectGame(kDayRides + city, "ride by day in city " + std::to_string(city));
        ExpectGame(kNightRides + city, "ride by night in city " + std::to_string(city));
    }
    for (int course : kTrainingCourses) ExpectGame(course, "training", false);
    EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST_F(SampleDataFiles, EveryRideOpensItsOwnCity) {
    // San Francisco by night must not open Miami by day: each city's rides load its own level.
    std::set<std::string> levels;
    for (int city = 0; city < kCities; ++city) {
        for (int mode : {kDayRides + city, kNightRides + city}) {
            GameLevel = 0;
            ASSERT_EQ(LoadMission(mode), 1) << mode;
            EXPECT_EQ(GameLevel, city) << mode;
            levels.insert(GetLumpFileName());
        }
    }
    EXPECT_EQ(levels.size(), size_t(kCities));
}

TEST_F(SampleDataFiles, TheStoryFindsEveryMissionRoomMessageAndItsInterview) {
    ASSERT_EQ(InitMissionLadder(), 1);
    std::vector<int> missions;
    bool interview = false, rooms = false;
    for (int i = 0; i < NumLadderCommands(); ++i) {
        const LADDER_COMMAND& c = mladder.commands[i];
        if (c.op == kLadderMission) missions.push_back(c.param);
        if (c.op == kLadderInterview) interview = true;
        if (c.op == kLadderRoom) rooms = true;
    }
    std::vector<ROOM_CHUNK> options;
    for (int i = 0; i < kMaxLadderRooms * kRoomOptions; ++i)
        if (mladder.rooms[i].command || (mladder.rooms[i].flags & (2 | 4 | 8))) options.push_back(mladder.rooms[i]);
    const int city = mladder.city;
    FreeMissionLadder();
    ASSERT_FALSE(missions.empty());
    for (int mode : missions) {
        GameLevel = city;
        const std::string name = "story mission (game mode " + std::to_string(mode) + ")";
        if (LoadMission(mode) != 1) {
            missing.push_back(name + ": its script");
        } else {
            ExpectLevelFiles(name);
            ExpectBarsNamed(name);
        }
        // Its opening flight, by the name the game builds for it.
        GameMode = mode;
        char flyby[kFlyByNameBytes] = "";
        FlyByMissionFileName(flyby);
        Expect(flyby, name + "'s fly-by");
    }
    // Each option of a room speaks its message on the answering machine.
    for (const ROOM_CHUNK& option : options) Expect(RoomMessageFile(option), "answering machine");
    if (rooms) {
        gDoMotelRoom = 1;
        ExpectLevelFiles("motel room");
        gDoMotelRoom = 0;
    }
    if (interview) {
        // The interview is a level of its own, played without a script.
        GameLevel = kInterviewLevel;
        gDoInterview = 1;
        ASSERT_EQ(LoadMission(0), 1);
        ExpectLevelFiles("interview");
        gDoInterview = 0;
        // Its task sheet in every language, on both difficulties.
        for (int language = 0; language < 6; ++language)
            for (int difficulty : {0, 1}) Expect(IviewTaskTextureName(language, difficulty), "interview's task sheet");
    }
    // The opening video and its subtitles (the story's videos and the intro are video 0).
    Expect("videos/render00.mp4", "video");
    Expect("videos/render00.srt", "video");
    EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST_F(SampleDataFiles, EverySongOfTheStationsIsThere) {
    RadioStationController radio;
    ASSERT_GT(radio.station_count(), 1);
    for (const std::string& song : radio.song_names()) Expect("audio/radio/" + song + ".wav", "radio");
    EXPECT_EQ(missing, std::vector<std::string>{});
}

}  // namespace
