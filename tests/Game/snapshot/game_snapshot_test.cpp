// The game snapshot's image: a pursuit in traffic (police routes, pursuing cars, pedestrians, the
// recorded pad stream) written, read back and applied; the image after a load is the image before,
// byte for byte; the run goes on from the loaded state exactly as the run that was never stopped;
// the layout sits where the format says; damaged and truncated images are refused whole and
// change nothing; the police routes' references are stored as offsets (-1 for none); the pursuing
// cars' words are read back with the traffic density they were saved with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>
#include <zlib.h>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/random.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/chase.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay_setup.h"
#include "Game/snapshot/game_snapshot.h"
#include "Game/vehicles/bcoll3d.h"
#include "Game/vehicles/car_record.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/cops.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/sim_state.h"
#include "Game/vehicles/simulation_wiring.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/vehicles/vehicle_test_env.h"
#include "Game/world/chairs.h"
#include "Game/world/level_map.h"
#include "Game/world/pedestrians.h"
#include "Game/world/roads.h"
#include "Game/world/scenery.h"
#include "Game/world/smashables.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
// Seals a changed image again (its trailer's sum), as a writer that meant those bytes would.
void Reseal(std::vector<uint8_t>& b) {
    const uint32_t covered = U32(b, kSnapshotBytes - 8);
    PutU32(b, kSnapshotBytes - 4, uint32_t(crc32(crc32(0L, Z_NULL, 0), b.data(), uInt(covered))));
}

// Whether the reader accepts `image` changed by `edit` and resealed (why not in *why).
template <typename Edit>
bool ReadAfterEdit(std::vector<uint8_t> image, Edit edit, std::string* why) {
    edit(image);
    Reseal(image);
    GameSnapshot s;
    return ParseGameSnapshot(image, s, why);
}

class GameSnapshotTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        ASSERT_TRUE(SetFSRootPath(root_.path().c_str()));
        ASSERT_TRUE(InstallCityScenery(DrivingCity().plan));
        WireSimulation();
        FindSmashableModels();
    }
    void TearDown() override {
        DeInitPadPlayRec();
        gCheatFlags[6] = 0;
        max_active_cops = 0;
        UninstallCityScenery();
        VehicleTest::TearDown();
    }
    // Traffic of `density`, four police cars with the player wanted, the player's pad stream recorded.
    void StartPursuit(int density = 21) {
        const VehicleCity& city = DrivingCity();
        RandomInit(54321, 217265);
        PlacePlayer(city.start.x, city.start.z);
        gTrafficDensity = density;
        BuildJunctionPingInfo();
        InitialiseAI();
        InitialiseCarHandling();
        InitialiseSmashableObjects();
        InitPedestrians();   // as every game's initialisation does
        InitialiseChairs();
        ROADS_InitTrafficLights();
        InitCops();
        max_active_cops = 4;
        gCopRespawnTime = 25;
        gCheatFlags[6] = 1;
        if (view_dist == 0) cell_size = 3000, view_dist = 15, pvs_square = 31, pvs_square_sq = 961;
        InitReplayGlobals();
        ReplayMode = 1;
        ASSERT_EQ(InitPadRecording(0), 1);
    }
    void PursuitTick() {
        num_active_cars = 0;
        controller_bits = int32_t(game_frame % 400 < 300 ? 0x2 : 0x1);
        ControlCars();
        ControlAI();
        ROADS_ControlTrafficLights();
        ControlCops();
        CheckPlayerMiscFelonies(&gFelonyData);
        GlobalTimeStep();
        ++game_frame;
    }
    std::vector<uint8_t> Image(const SnapshotUpperState& upper = {}) {
        std::vector<uint8_t> image(kSnapshotBytes);
        BuildGameSnapshot(upper, image.data());
        return image;
    }
    // The first byte where two images part, or -1.
    static long FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i]) return long(i);
        return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
    }
};

TEST_F(GameSnapshotTest, APursuitRoundTripsByteForByte) {
    StartPursuit();
    for (int t = 0; t < 700; ++t) PursuitTick();
    ASSERT_GT(num_active_cops, 0);
    ASSERT_GT(CountPursuingCars(gTrafficDensity), 0);
    SnapshotUpperState upper;
    upper.camera_choice = 3;
    upper.siren_car = 5;
    upper.sinking_timer = 77;
    upper.stop_pad_reads = 1;
    upper.touch_player[0] = 0x11;
    upper.touch_chase[1891] = 0x22;
    const std::vector<uint8_t> before = Image(upper);
    GameSnapshot s;
    std::string why;
    ASSERT_TRUE(ParseGameSnapshot(before, s, &why)) << why;
    EXPECT_EQ(s.upper.camera_choice, 3);
    EXPECT_EQ(s.upper.siren_car, 5);
    EXPECT_EQ(s.upper.sinking_timer, 77);
    EXPECT_EQ(s.upper.stop_pad_reads, 1);
    EXPECT_EQ(s.upper.touch_player[0], 0x11);
    EXPECT_EQ(s.upper.touch_chase[1891], 0x22);
    // Played on, then loaded as a key frame (which also takes the recording's descriptor): the
    // image of the loaded game is the image that was saved.
    for (int t = 0; t < 50; ++t) PursuitTick();
    ASSERT_NE(FirstDifference(Image(upper), before), -1);
    ASSERT_TRUE(ApplyGameSnapshot(s, SnapshotKind::kKeyFrame));
    EXPECT_EQ(FirstDifference(Image(upper), before), -1);
}

// A checkpoint load keeps the recording's own descriptor and chase-stream count (the pad file
// itself comes back from its spill file, the checkpoint manager's part); everything else is the
// saved game.
TEST_F(GameSnapshotTest, ACheckpointLoadKeepsTheRecordingDescriptor) {
    StartPursuit();
    for (int t = 0; t < 400; ++t) PursuitTick();
    const std::vector<uint8_t> before = Image();
    GameSnapshot s;
    ASSERT_TRUE(ParseGameSnapshot(before, s, nullptr));
    for (int t = 0; t < 30; ++t) PursuitTick();
    const PAD_STATE descriptor = PadStateRecord;
    ASSERT_TRUE(ApplyGameSnapshot(s, SnapshotKind::kCheckpoint));
    EXPECT_EQ(PadStateRecord.buffer_pos, descriptor.buffer_pos);
    EXPECT_EQ(PadStateRecord.file_pos, descriptor.file_pos);
    const std::vector<uint8_t> after = Image();
    const size_t kept_at = s.replay_at + kReplayBlockBytes + 8, kept_end = kept_at + 84 + 4;
    for (size_t i = 0; i < kSnapshotBytes - 12; ++i) {
        if (i >= kept_at && i < kept_end) continue;
        ASSERT_EQ(after[i], before[i]) << "byte " << i;
    }
}


// Where the format puts what: the header, the first blocks, the car table, the police routes and
// the byte count, each at the offset the format's table gives; the image is always 0x50000 bytes.
TEST_F(GameSnapshotTest, TheBlocksSitWhereTheFormatPutsThem) {
    StartPursuit();
    for (int t = 0; t < 700; ++t) PursuitTick();
    GameLevel = 2;
    GameMode = 23;
    gChaseOverridePrev = 5;
    cameraview = 2;
    execution_line = 17;
    SnapshotUpperState upper;
    upper.mission_difficulty = 1;
    upper.camera_choice = 3;
    const std::vector<uint8_t> image = Image(upper);
    ASSERT_EQ(image.size(), 0x50000u);
    EXPECT_EQ(U32(image, 0), 2u);        // level
    EXPECT_EQ(U32(image, 4), 23u);       // game
    EXPECT_EQ(U32(image, 8), 1u);        // mission difficulty
    EXPECT_EQ(image[12], 5);             // chase override
    EXPECT_EQ(image[13], 21);            // the traffic density it was saved with
    EXPECT_EQ(image[14], 0);
    EXPECT_EQ(image[15], 0);
    EXPECT_EQ(image[16], 2);             // camera view
    EXPECT_EQ(U32(image, 17), 3u);       // camera choice
    EXPECT_EQ(U32(image, 21), 17u);      // script line
    uint8_t random[8];
    RandomSave(random);
    EXPECT_EQ(std::memcmp(image.data() + 4001, random, 8), 0);
    uint8_t car[328];
    WriteCarData(car_data[0], car);
    EXPECT_EQ(std::memcmp(image.data() + 68031, car, 328), 0);
    WriteCarData(car_data[65], car);
    EXPECT_EQ(std::memcmp(image.data() + 68031 + 65 * 328, car, 328), 0);
    EXPECT_EQ(U32(image, 95999), uint32_t(num_civilian_ai_cars));
    EXPECT_EQ(U32(image, 119431 + 4), uint32_t(num_active_cops));
    EXPECT_EQ(U32(image, 119463), uint32_t(controller_bits));
    // Content: 119467, 776 per active cop, 842 of replay state to gNight, 4 per pursuing car; then
    // the count of the bytes before it.
    const size_t count_at = 119467 + 776 * size_t(num_active_cops) + 842 + 4 * size_t(CountPursuingCars(21));
    EXPECT_EQ(U32(image, count_at), count_at);
    EXPECT_EQ(U32(image, 0x50000 - 12), 0x54504E53u);   // "SNPT"
}

// With no active cop the police-route part is empty; with eight it is 6208 bytes; the image is
// 0x50000 bytes either way.
TEST_F(GameSnapshotTest, ThePoliceRoutePartGrowsWithTheActiveCops) {
    StartPursuit(0);
    size_t counts[2] = {};
    for (int k = 0; k < 2; ++k) {
        num_active_cops = k == 0 ? 0 : 8;
        const std::vector<uint8_t> image = Image();
        EXPECT_EQ(image.size(), 0x50000u);
        GameSnapshot s;
        std::string why;
        ASSERT_TRUE(ParseGameSnapshot(image, s, &why)) << why;
        EXPECT_EQ(s.active_cops, num_active_cops);
        counts[k] = s.count_at;
    }
    EXPECT_EQ(counts[0], 119467u + 842u);
    EXPECT_EQ(counts[1] - counts[0], 6208u);
    num_active_cops = 0;
}

// The references of a police record are stored as byte offsets: a route node as its offset in its
// cop's node array (28 bytes a node), none as -1, the car as its offset in the car table. Any other
// value is refused.
TEST_F(GameSnapshotTest, PoliceRoutesAreStoredAsOffsets) {
    StartPursuit();
    for (int t = 0; t < 700; ++t) PursuitTick();
    ASSERT_GT(num_active_cops, 0);
    const COP_DATA& cop = cop_data[0];
    const std::vector<uint8_t> image = Image();
    const size_t route = kSnapshotRoutesAt;
    for (int n = 0; n < kRouteNodes; ++n) {
        const int32_t next = int32_t(U32(image, route + 8 * size_t(n))), prev = int32_t(U32(image, route + 8 * size_t(n) + 4));
        EXPECT_EQ(next, cop.route[n].next < 0 ? -1 : cop.route[n].next * 28) << n;
        EXPECT_EQ(prev, cop.route[n].prev < 0 ? -1 : cop.route[n].prev * 28) << n;
    }
    EXPECT_EQ(int32_t(U32(image, route + 768)), cop.station_node < 0 ? -1 : cop.station_node * 28);
    ASSERT_NE(cop.car, nullptr);
    EXPECT_EQ(int32_t(U32(image, route + 772)), int32_t((cop.car - car_data) * 328));
    // The same references inside the police record itself (byte 96 on, 2784 and 2896).
    EXPECT_EQ(int32_t(U32(image, kSnapAtCops + 2896)), int32_t((cop.car - car_data) * 328));

    struct Case {
        const char* name;
        size_t at;
        int32_t value;
        bool accepted;
    };
    const Case cases[] = {
        {"first link none", route, -1, true},
        {"link to node 95", route, 95 * 28, true},
        {"link inside a node", route, 27, false},
        {"link past the array", route, 96 * 28, false},
        {"link -2", route + 4, -2, false},
        {"station none", route + 768, -1, true},
        {"station past the array", route + 768, 96 * 28, false},
        {"car none", route + 772, -1, true},
        {"car 65", route + 772, 65 * 328, true},
        {"car past the table", route + 772, 66 * 328, false},
        {"car inside a record", route + 772, 328 + 4, false},
        {"record's car past the table", kSnapAtCops + 2896, 66 * 328, false},
        {"record's link inside a node", kSnapAtCops + 96, 29, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(ReadAfterEdit(image, [&](std::vector<uint8_t>& b) { PutU32(b, c.at, uint32_t(c.value)); }, &why), c.accepted)
            << why;
    }
}

// The pursuing cars' sirens are as many as the traffic slots in pursuit among the density at
// saving; a game whose density has changed since (a game start sets 21, chase missions 32) reads
// them back with the density stored, and gets that density again.
TEST_F(GameSnapshotTest, PursuingCarsAreReadWithTheDensityTheyWereSavedWith) {
    StartPursuit(32);
    for (int t = 0; t < 700; ++t) PursuitTick();
    const int pursuing = CountPursuingCars(32);
    ASSERT_GT(pursuing, 0);
    // Every pursuing car's two words given values of their own.
    std::vector<std::pair<int, uint16_t>> words;
    for (int i = 0; i < 32; ++i)
        if (civilian_ai_data[i].state == kAiPursuit) {
            _CAR_DATA& car = car_data[civilian_ai_data[i].slot + 1];
            car.revs = uint16_t(1000 + i);
            car.idle_level = int16_t(-100 - i);
            words.push_back({civilian_ai_data[i].slot + 1, car.revs});
        }
    const std::vector<uint8_t> image = Image();
    GameSnapshot s;
    ASSERT_TRUE(ParseGameSnapshot(image, s, nullptr));
    EXPECT_EQ(s.pursuing, pursuing);
    EXPECT_EQ(s.header.traffic_density, 32);
    // The loading game started with 21 and its cars' words were cleared.
    gTrafficDensity = 21;
    for (auto& w : words) car_data[w.first].revs = 0, car_data[w.first].idle_level = 0;
    ASSERT_TRUE(ApplyGameSnapshot(s, SnapshotKind::kCheckpoint));
    EXPECT_EQ(gTrafficDensity, 32);
    for (auto& w : words) {
        EXPECT_EQ(car_data[w.first].revs, w.second) << "car " << w.first;
        EXPECT_EQ(car_data[w.first].idle_level, int16_t(-100 - (w.first - 1))) << "car " << w.first;
    }
}

// A run loaded from its snapshot goes on exactly as the run that was never stopped.
TEST_F(GameSnapshotTest, TheLoadedRunGoesOnAsTheRunNeverStopped) {
    StartPursuit();
    for (int t = 0; t < 600; ++t) PursuitTick();
    RecordCurrentPadUpdateBuffer();
    const std::vector<uint8_t> image = Image();
    std::vector<uint64_t> whole;
    for (int t = 0; t < 300; ++t) {
        PursuitTick();
        whole.push_back(SimStateHash());
    }
    GameSnapshot s;
    ASSERT_TRUE(ParseGameSnapshot(image, s, nullptr));
    ASSERT_TRUE(ApplyGameSnapshot(s, SnapshotKind::kKeyFrame));
    for (int t = 0; t < 300; ++t) {
        PursuitTick();
        ASSERT_EQ(SimStateHash(), whole[size_t(t)]) << "tick " << t << " after the snapshot";
    }
}

// A mission without a timer or checkpoint-race record still takes their 24 and 72 bytes (zeros);
// with them, they are stored and come back into the records the mission points at.
TEST_F(GameSnapshotTest, TheMissionTimerAndRaceRecordKeepTheirRoom) {
    StartPursuit(0);
    MISSION_DATA saved_mission = mission;
    mission.timer = nullptr;
    mission.checkpoint = nullptr;
    std::vector<uint8_t> image = Image();
    for (size_t i = 4537; i < 4537 + 24 + 72; ++i) ASSERT_EQ(image[i], 0) << i;
    MISSION_TIMER timer{};
    CHECKPOINT_DATA race{};
    timer.ticks = 1234;
    race.count = 7;
    race.race_timer.ticks = 99;
    mission.timer = &timer;
    mission.checkpoint = &race;
    image = Image();
    EXPECT_EQ(U32(image, 4537), 1234u);
    EXPECT_EQ(U32(image, 4561), 7u);
    GameSnapshot s;
    ASSERT_TRUE(ParseGameSnapshot(image, s, nullptr));
    timer = {};
    race = {};
    ASSERT_TRUE(ApplyGameSnapshot(s, SnapshotKind::kCheckpoint));
    EXPECT_EQ(timer.ticks, 1234);
    EXPECT_EQ(race.count, 7);
    EXPECT_EQ(race.race_timer.ticks, 99);
    EXPECT_EQ(mission.timer, &timer);   // the pointers are the game's own
    EXPECT_EQ(mission.checkpoint, &race);
    mission = saved_mission;
}

// Damaged and truncated images are refused whole with the reason, and nothing in the running game
// changes: the image of the game after the attempt is the one before it.
TEST_F(GameSnapshotTest, DamagedImagesAreRefusedWholeAndChangeNothing) {
    StartPursuit();
    for (int t = 0; t < 700; ++t) PursuitTick();
    RecordCurrentPadUpdateBuffer();
    const std::vector<uint8_t> good = Image();
    GameSnapshot parsed;
    ASSERT_TRUE(ParseGameSnapshot(good, parsed, nullptr));
    for (int t = 0; t < 40; ++t) PursuitTick();
    RecordCurrentPadUpdateBuffer();
    const std::vector<uint8_t> running = Image();

    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>&, const GameSnapshot&);
        bool reseal;        // the writer meant those bytes: only the values are wrong
        bool parse_refuses; // else an owner refuses its block when it is applied
    };
    const Case cases[] = {
        {"one byte short", [](std::vector<uint8_t>& b, const GameSnapshot&) { b.pop_back(); }, false, true},
        {"one byte long", [](std::vector<uint8_t>& b, const GameSnapshot&) { b.push_back(0); }, false, true},
        {"empty", [](std::vector<uint8_t>& b, const GameSnapshot&) { b.clear(); }, false, true},
        {"a flipped bit", [](std::vector<uint8_t>& b, const GameSnapshot&) { b[70000] ^= 4; }, false, true},
        {"no trailer", [](std::vector<uint8_t>& b, const GameSnapshot&) { PutU32(b, kSnapshotBytes - 12, 0); }, false, true},
        {"trailer past the end", [](std::vector<uint8_t>& b, const GameSnapshot&) { PutU32(b, kSnapshotBytes - 8, 0x50000); }, false, true},
        {"level 8", [](std::vector<uint8_t>& b, const GameSnapshot&) { PutU32(b, 0, 8); }, true, true},
        {"traffic density 65", [](std::vector<uint8_t>& b, const GameSnapshot&) { b[13] = 65; }, true, true},
        {"script line 199", [](std::vector<uint8_t>& b, const GameSnapshot&) { PutU32(b, 21, 199); }, true, true},
        {"script line -1", [](std::vector<uint8_t>& b, const GameSnapshot&) { PutU32(b, 21, 0xFFFFFFFF); }, true, true},
        {"script block line 200", [](std::vector<uint8_t>& b, const GameSnapshot&) { PutU32(b, 4633 + 624, 200); }, true, true},
        {"siren car 66", [](std::vector<uint8_t>& b, const GameSnapshot&) { PutU32(b, 68021, 66); }, true, true},
        {"car id 70", [](std::vector<uint8_t>& b, const GameSnapshot&) { b[68031 + 328] = 70; }, true, true},
        {"free traffic slot 65", [](std::vector<uint8_t>& b, const GameSnapshot&) { PutU32(b, 95739, 65); }, true, true},
        {"nine active cops", [](std::vector<uint8_t>& b, const GameSnapshot&) { PutU32(b, 119435, 9); }, true, true},
        {"byte count elsewhere", [](std::vector<uint8_t>& b, const GameSnapshot& s) { PutU32(b, s.count_at, uint32_t(s.count_at + 4)); }, true, true},
        {"a pursuing car more", [](std::vector<uint8_t>& b, const GameSnapshot&) {
             for (int i = 0; i < 21; ++i)
                 if (b[90279 + 84 * i + 1] == kAiEmpty) { b[90279 + 84 * i + 1] = kAiPursuit; b[90279 + 84 * i] = uint8_t(i); PutU32(b, 90279 + 84 * i + 32, 0xFFFFFFFF); PutU32(b, 90279 + 84 * i + 40, 0); PutU32(b, 90279 + 84 * i + 44, 0); break; }
         }, true, true},
        {"an unknown extra block", [](std::vector<uint8_t>& b, const GameSnapshot& s) { PutU32(b, s.count_at + 4, 0x12345678); }, true, true},
        {"ping buffer -1", [](std::vector<uint8_t>& b, const GameSnapshot& s) { PutU32(b, s.replay_at + 448, 0xFFFFFFFF); }, true, true},
        {"33 pedestrians", [](std::vector<uint8_t>& b, const GameSnapshot&) { PutU32(b, 15989 + 5888, 33); }, true, false},
        {"a handling queue of 67", [](std::vector<uint8_t>& b, const GameSnapshot&) { PutU32(b, 5401 + 10296, 67); }, true, false},
        {"a chair stack index of 101", [](std::vector<uint8_t>& b, const GameSnapshot&) { PutU32(b, 65025 + 2804, 101); }, true, false},
        {"a felony timer past its time", [](std::vector<uint8_t>& b, const GameSnapshot&) { PutU32(b, 67997 + 16, 0x7FFFFFFF); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = good;
        c.damage(damaged, parsed);
        if (c.reseal) Reseal(damaged);
        GameSnapshot s;
        std::string why;
        const bool read = ParseGameSnapshot(damaged, s, &why);
        EXPECT_EQ(read, !c.parse_refuses) << why;
        if (read) {
            EXPECT_FALSE(GameSnapshotApplies(s, SnapshotKind::kCheckpoint));
            EXPECT_FALSE(ApplyGameSnapshot(s, SnapshotKind::kCheckpoint));
        } else {
            EXPECT_FALSE(why.empty());
        }
        EXPECT_EQ(FirstDifference(Image(), running), -1);
    }
}

}  // namespace

// A snapshot is read where its level is not the one loaded (the story's checkpoint looked at from
// the menus of a new run, or after a game in another city): its traffic roads are then held to
// what a level can hold, not to the loaded level's counts; read with its own level loaded, a road
// past that level's roads is refused.
TEST_F(GameSnapshotTest, ASnapshotIsReadWhateverLevelIsLoadedAndHeldToItsOwnLevelsRoads) {
    StartPursuit();
    for (int t = 0; t < 200; ++t) PursuitTick();
    int used = -1;
    for (int i = 0; i < kAiRecords && used < 0; ++i)
        if (civilian_ai_data[i].state != kAiEmpty && civilian_ai_data[i].road >= 0 && !(civilian_ai_data[i].road & 0x4000))
            used = i;
    ASSERT_GE(used, 0);
    const int32_t road = civilian_ai_data[used].road;
    const std::vector<uint8_t> image = Image();
    const int level = GameLevel, roads = NumRoads, junctions = NumJunctions;
    struct Case {
        const char* name;
        int level;            // the loaded level
        int32_t roads;        // its road count
        bool accepted;
    };
    const Case cases[] = {
        {"its own level loaded", level, roads, true},
        {"no level loaded", level, 0, true},
        {"another city loaded, with fewer roads", (level + 1) % 4, road, true},
        {"its own level with fewer roads than the record's", level, road, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLevel = c.level;
        NumRoads = c.roads;
        NumJunctions = c.roads == 0 ? 0 : junctions;
        GameSnapshot s;
        std::string why;
        EXPECT_EQ(ParseGameSnapshot(image, s, &why), c.accepted) << why;
    }
    GameLevel = level;
    NumRoads = roads;
    NumJunctions = junctions;
}

// A traffic car taking a corner holds the map's value under it, which on a path or an empty unit is
// a negative value other than -1 (the game's own snapshot taken mid-corner holds it): read back
// whole; the same value on a car driving along a road is refused, as is a road past the level's.
TEST_F(GameSnapshotTest, ATurningCarOffTheRoadNetworkIsReadBack) {
    StartPursuit();
    for (int t = 0; t < 200; ++t) PursuitTick();
    int used = -1;
    for (int i = 0; i < kAiRecords && used < 0; ++i)
        if (civilian_ai_data[i].state != kAiEmpty && civilian_ai_data[i].state != kAiPursuit) used = i;
    ASSERT_GE(used, 0);
    const std::vector<uint8_t> image = Image();
    const size_t record = kSnapAtAiRecords + size_t(used) * 84;
    struct Case {
        const char* name;
        uint8_t state;
        int32_t road;
        bool accepted;
    };
    const Case cases[] = {
        {"turning on a path unit", kAiTurning, -32768, true},
        {"turning on an empty unit", kAiTurning, -2, true},
        {"turning on no road", kAiTurning, -1, true},
        {"moving on a path unit", kAiMoving, -32768, false},
        {"turning on a road past the level's", kAiTurning, NumRoads, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        const auto edit = [&](std::vector<uint8_t>& b) {
            b[record + 1] = c.state;
            PutU32(b, record + 40, uint32_t(c.road));
        };
        EXPECT_EQ(ReadAfterEdit(image, edit, &why), c.accepted) << why;
    }
}
