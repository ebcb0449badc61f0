// Trail blazer: cone files written below a fresh data root, loaded as the script's LOADTRAIL does,
// and the player's car put on or beside cones tick by tick.
#include "Game/missions/trail_blazer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "Core/shared/score_record.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/world/smashables.h"
#include "fixtures/fixture_files.h"
#include "fixtures/game_mode_writer.h"
#include "support/temp_root.h"

namespace {

// The profile's mission difficulty, as the test sets it (0 normal, 1 easy).
int g_difficulty = 0;

// A race time no trail reaches: the score record's race time before the trail sets it.
constexpr MISSION_TIMER kUnsetRaceTime{-1, 0, 0, 0, 0, 0};

struct Heard {
    std::vector<int> keys;   // key-map codes held
} heard;

class TrailBlazer : public ::testing::Test {
protected:
    void SetUp() override {
        heard = {};
        g_difficulty = 0;
        MISSION_HOOKS h{};
        h.mission_difficulty = [] { return g_difficulty; };
        h.key_held = [](int code) {
            for (int k : heard.keys)
                if (k == code) return 1;
            return 0;
        };
        SetMissionHooks(h);
        global_score = {};
        global_score.type = 1;   // trail blazer
        global_score.score = -1;
        global_score.race_time = kUnsetRaceTime;
        InitialiseSmashableObjects();
        car_data[0] = {};
        GamePaused = 0;
        TestTrail = SaveTrail = 0;
        ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission59.zms", "OBJECTIVE 7\nWAIT 100\n"));
        ASSERT_EQ(LoadMission(59), 1);
        MissionHandler();   // the objective is 7
    }
    void TearDown() override {
        DestroyMissionScript();
        SetMissionHooks({});
        global_score = {};
        TestTrail = SaveTrail = 0;
    }
    // A trail of `n` cones along x, `spacing` apart from x = 0 at z = 0, loaded.
    void Trail(int n, int spacing) {
        std::vector<TrailCone> cones;
        for (int i = 0; i < n; ++i) cones.push_back({i * spacing, -5, 0});
        ASSERT_TRUE(WriteFixtureFile(root.path(), "trail.dat", ConeFileBytes(cones)));
        ASSERT_EQ(LoadTrailData("TRAIL.DAT"), 1);
    }
    static void CarAt(int x, int z) {
        car_data[0].world_pos[0] = x;
        car_data[0].world_pos[2] = z;
    }
    std::string Log() const { return ReadTextFile(root.documents("debug.log")); }
    TempDataRoot root;
};

TEST_F(TrailBlazer, AConeFileLoadsItsConesInOrder) {
    Trail(7, 1000);
    EXPECT_EQ(mission.cone_count, 7);
    ASSERT_NE(pTrailData, nullptr);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(pTrailData[i].index, i);
        EXPECT_EQ(pTrailData[i].x, i * 1000);
        EXPECT_EQ(pTrailData[i].y, -5);
        EXPECT_EQ(pTrailData[i].z, 0);
    }
    EXPECT_EQ(next_cone, 0);
    // The score record's race time cleared.
    EXPECT_EQ(global_score.race_time.ticks, 0);
    EXPECT_EQ(global_score.race_time.flags, 0u);
}

TEST_F(TrailBlazer, MissingShortAndOddSizedFilesAreHandled) {
    struct Case {
        std::vector<uint8_t> bytes;   // empty: no file
        int loaded;
        int cones;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{1, 2, 3}, 0, 0},                                            // shorter than the end marker
        {{0xFF, 0xFF, 0xFF, 0x7F}, 1, 0},                             // the marker alone
        {std::vector<uint8_t>(4 + 12 + 7, 1), 1, 1},                  // 23 bytes: one whole cone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        std::remove((root.path() + "trail.dat").c_str());
        if (!c.bytes.empty()) {
            ASSERT_TRUE(WriteFixtureFile(root.path(), "trail.dat", c.bytes));
        }
        EXPECT_EQ(LoadTrailData("TRAIL.DAT"), c.loaded);
        EXPECT_EQ(mission.cone_count, c.cones);
    }
    EXPECT_NE(Log().find("Failed to acces Trailblazer data file."), std::string::npos);
    EXPECT_NE(Log().find("shorter than its end marker"), std::string::npos);
}

// A cone file larger than 65536 cones and the end marker is refused before it is read (a 1 GiB file
// would be 89 million cones), with a log line; the largest is read whole.
TEST_F(TrailBlazer, AConeFileLargerThanATrailHoldsIsRefusedUnread) {
    const std::string path = root.path() + "trail.dat";
    struct Case {
        uintmax_t bytes;
        int loaded, cones;
    };
    for (const Case& c : {Case{uintmax_t(1) << 30, 0, 0}, Case{kTrailMaxFileBytes + 1, 0, 0},
                          Case{kTrailMaxFileBytes, 1, 65536}}) {
        SCOPED_TRACE(c.bytes);
        FreeTrailData();
        ASSERT_TRUE(WriteFixtureFile(root.path(), "trail.dat", {}));
        std::filesystem::resize_file(path, c.bytes);
        const size_t log_before = Log().size();
        EXPECT_EQ(LoadTrailData("TRAIL.DAT"), c.loaded);
        EXPECT_EQ(mission.cone_count, c.cones);
        EXPECT_EQ(Log().substr(log_before).find("more than such a file holds") != std::string::npos, c.loaded == 0)
            << Log().substr(log_before);
    }
    FreeTrailData();
}

TEST_F(TrailBlazer, AConeIsHitWithin499ByTheMissionsDistanceRule) {
    struct Case {
        int x, z;
        bool hit;
    };
    const Case cases[] = {{499, 0, true}, {500, 0, false}, {-499, 0, true}, {0, 499, true},
                          {400, 198, true},    // 400 + 99
                          {400, 200, false}};  // 400 + 100: 447 straight, 500 by the rule
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.z));
        Trail(3, 100000);
        mission.cones_hit = 0;
        CarAt(c.x, c.z);
        HandleTrailBlazer(pTrailData);
        EXPECT_EQ(mission.cones_hit, c.hit ? 1 : 0);
        EXPECT_EQ(next_cone, c.hit ? 1 : 0);
    }
}

TEST_F(TrailBlazer, AConeMissedIsLostAndTwoHitInOneTickBothCount) {
    Trail(10, 1000);
    next_cone = 3;
    CarAt(4000, 0);   // cone 4, cone 3 left behind
    HandleTrailBlazer(pTrailData);
    EXPECT_EQ(next_cone, 5);
    EXPECT_EQ(mission.cones_hit, 1);
    CarAt(3000, 0);   // going back for cone 3: it is out of the window for good
    HandleTrailBlazer(pTrailData);
    EXPECT_EQ(next_cone, 5);
    EXPECT_EQ(mission.cones_hit, 1);
    Trail(10, 400);   // cones 400 apart
    CarAt(200, 0);    // 200 from cone 0, 200 from cone 1
    HandleTrailBlazer(pTrailData);
    EXPECT_EQ(mission.cones_hit, 2);
    EXPECT_EQ(next_cone, 2);
    EXPECT_EQ(global_score.score, 2);
}

TEST_F(TrailBlazer, EachHitTakesTheNextOfFourFlyingConesAndAddsTimeWhenTheClockShows) {
    Trail(10, 1000);
    const int expected_ring[] = {1, 2, 3, 0, 1};
    zms_countdown.ticks = 1000;
    zms_countdown.flags = 0x4 | 0x8;
    for (int i = 0; i < 5; ++i) {
        CarAt(i * 1000, 0);
        HandleTrailBlazer(pTrailData);
        EXPECT_EQ(next_flying_cone, expected_ring[i]) << i;
        EXPECT_EQ(zms_countdown.ticks, 1000 + 50 * (i + 1)) << i;   // one second a cone
    }
    EXPECT_EQ(cone_queue[0].model, mission.trail_model);
    g_difficulty = 1;   // easy: a second and a half
    CarAt(5000, 0);
    HandleTrailBlazer(pTrailData);
    EXPECT_EQ(zms_countdown.ticks, 1250 + 75);
    zms_countdown.flags = 0;   // no clock shown: no time
    CarAt(6000, 0);
    HandleTrailBlazer(pTrailData);
    EXPECT_EQ(zms_countdown.ticks, 1325);
    EXPECT_EQ(mission.cones_hit, 7);
}

TEST_F(TrailBlazer, TheHundredthConeCompletesTheTrailAndShorterTrailsNeverDo) {
    Trail(100, 1000);
    zms_countdown.ticks = 600;
    zms_countdown.flags = 0x4 | 0x8;
    next_cone = 99;
    CarAt(99000, 0);
    HandleTrailBlazer(pTrailData);
    EXPECT_EQ(mission.objective, 0x7FFF);
    // One more timer step (599 + 50 bonus) brings the digits up to date; that time is the race time.
    EXPECT_EQ(global_score.race_time.ticks, 600 + 50 - 1);
    EXPECT_EQ(global_score.race_time.seconds, 12);
    Trail(99, 1000);
    mission.objective = 7;
    next_cone = 98;
    CarAt(98000, 0);
    HandleTrailBlazer(pTrailData);
    EXPECT_EQ(next_cone, 99);
    EXPECT_EQ(mission.objective, 7);
}

TEST_F(TrailBlazer, NothingIsKnockedOutsideTheGameOrInTestMode) {
    Trail(3, 1000);
    CarAt(0, 0);
    mission.objective = 2;
    HandleTrailBlazer(pTrailData);
    EXPECT_EQ(mission.cones_hit, 0);
    TestTrail = 1;
    HandleTrailBlazer(pTrailData);
    EXPECT_EQ(mission.cones_hit, 0);
    EXPECT_EQ(next_cone, 0);
}

TEST_F(TrailBlazer, TheScriptLoadsTheTrailAndItIsFreedWithTheScript) {
    Trail(5, 1000);
    ASSERT_TRUE(WriteFixtureText(root.path(), "scripts/missions/mission59.zms", "LOADTRAIL \"TRAIL.DAT\"\nWAIT 100\n"));
    ASSERT_EQ(LoadMission(59), 1);
    EXPECT_EQ(pTrailData, nullptr);   // the last game's cones went with its script
    MissionHandler();
    EXPECT_EQ(mission.cone_count, 5);
    DestroyMissionScript();
    EXPECT_EQ(pTrailData, nullptr);
    EXPECT_EQ(mission.cone_count, 0);
}

TEST_F(TrailBlazer, TheDesignerRecordsAConeEveryFewTicksBetweenItsKeys) {
    SaveTrail = 1;
    TrailSpacing = 2;   // a cone every third tick
    InitSaveTrail();
    for (int tick = 0; tick < 20; ++tick) {
        heard.keys.clear();
        if (tick == 4) heard.keys = {kTrailRecordStartKey};
        if (tick == 14) heard.keys = {kTrailRecordStopKey};
        CarAt(tick * 100, 50);
        ControlSaveTrail();
    }
    ExitSaveTrail();
    // Recorded on ticks 4, 7, 10 and 13; stopped on 14.
    const std::vector<unsigned char> file = ReadWholeFile(root.install("trail.dat"));
    ASSERT_EQ(file.size(), 4u * 12 + 4);
    ASSERT_EQ(LoadTrailData("TRAIL.DAT"), 1);
    ASSERT_EQ(mission.cone_count, 4);
    const int xs[] = {400, 700, 1000, 1300};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pTrailData[i].x, xs[i]);
        EXPECT_EQ(pTrailData[i].z, 50);
    }
    EXPECT_EQ(file[48] | file[49] << 8 | file[50] << 16 | file[51] << 24, 0x7FFFFFFF);
}

}  // namespace
