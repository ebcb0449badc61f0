// The traffic AI block of the snapshot and the player's start position file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Core/shared/mission_record.h"
#include "Game/missions/mission.h"
#include "Game/replay/replay_setup.h"
#include "Game/vehicles/ai_snapshot.h"
#include "Game/vehicles/car_record.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cop_externals.h"
#include "Game/vehicles/road_block.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/level_roads.h"
#include "Game/world/roads.h"
#include "fixtures/fsin_writer.h"
#include "support/temp_root.h"

namespace {

// Checks two ways that stored bytes become game globals. The AI tests fill the traffic and road
// block globals, save them into a byte block and check its layout, its round trip and the refusal
// of blocks with a bad field. The start position tests call InitPlayerCarPosition and look at car
// 0, which takes the record from the file named in rposname or falls back to the origin. Both
// halves work on shared globals, so each fixture sets its starting values before every test.
int32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24);
}

class AiSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_roads_ = NumRoads;
        // Twenty roads make 19 the highest number: the 9 and 11 stored below load, while the
        // damage cases use 20 to be just past the end.
        NumRoads = 20;
        std::memset(road_ping_points, 0, sizeof road_ping_points);
        std::memset(path_ping_points, 0, sizeof path_ping_points);
        std::memset(ApproachCars, 0, sizeof ApproachCars);
        ResetRoadBlock();
        num_road_ping_points = 3;
        road_ping_points[0] = {7, 2, 0, 15000, -3000};
        // Entry 1 rather than 0, so the offset check also proves the 12-byte record size: its x is
        // at 2880 + 12 + 4.
        path_ping_points[1] = {0, 0, 0, -1500, 4500};
        num_path_ping_points = 2;
        BlockerSlots[0] = 12, BlockerSlots[1] = 13;
        CarsSavedForBlock = 2, CarsNeededForBlock = 5, CarsNeededInitially = 2, LastCarsNeeded = 5, ExtraBlockCars = 3;
        RoadToBlock = 9, AdjacentRoad = -1, RoadBlockTimer = 300, DirectionToBlock = 3;
        RoadBlockGap = 255;
        // The last element checked, at 5948 + 1023 x 32 + 28 = 38712, which pins the row size at
        // eight 4-byte values.
        pre_rotated_boxes[1023][7] = -451;
        // A slot number with the 0x80 bit set, stored as 0x85; this must load, whereas 0x40 is
        // refused.
        ApproachCars[3] = 5 | 0x80;
        PlayerLastRoad = 11;
        max_traffic_density = 21;
        ClosestCar = 4;
        RequestCopCar = 1;
    }
    void TearDown() override { NumRoads = saved_roads_; }
    std::vector<uint8_t> Save() {
        // Filled with 0xEE so that a byte AiStateSave skips cannot pass for a written zero; the
        // checks on bytes 5929 to 5931 rely on this.
        std::vector<uint8_t> b(kAiStateBytes, 0xEE);
        AiStateSave(b.data());
        return b;
    }
    int32_t saved_roads_ = 0;
};

TEST_F(AiSnapshotTest, FieldsLandAtTheirOffsets) {
    const std::vector<uint8_t> b = Save();
    EXPECT_EQ(b[0], 7);           // first road ping point's road
    EXPECT_EQ(b[2], 2);           // its quadrant
    EXPECT_EQ(Le32(b, 4), 15000);
    EXPECT_EQ(Le32(b, 2880 + 12 + 4), -1500);   // path ping point 1's x
    EXPECT_EQ(Le32(b, 5760), 12);
    EXPECT_EQ(Le32(b, 5888), 3);
    EXPECT_EQ(Le32(b, 5900), 9);
    EXPECT_EQ(Le32(b, 5904), -1);
    EXPECT_EQ(Le32(b, 5908), 300);
    EXPECT_EQ(Le32(b, 5924), 1);
    EXPECT_EQ(b[5928], 255);
    EXPECT_EQ(b[5929] | b[5930] | b[5931], 0);
    EXPECT_EQ(Le32(b, 5932), 5);
    EXPECT_EQ(Le32(b, 5936), 2);
    EXPECT_EQ(Le32(b, 5948 + 1023 * 32 + 28), -451);
    EXPECT_EQ(Le32(b, 42812 + 12), 0x85);
    EXPECT_EQ(Le32(b, 43084), 3);
    EXPECT_EQ(Le32(b, 43100), 4);
    EXPECT_EQ(Le32(b, 43112), 21);
    EXPECT_EQ(b[43116], 3);
    EXPECT_EQ(b[43117], 0);
    EXPECT_EQ(b[43118] | b[43119] << 8, 11);
}

TEST_F(AiSnapshotTest, RoundTripsByteForByte) {
    const std::vector<uint8_t> first = Save();
    ResetRoadBlock();
    num_road_ping_points = 0;
    std::memset(road_ping_points, 0, sizeof road_ping_points);
    // Overwritten so that the 11 expected after the load can only come from the saved bytes.
    PlayerLastRoad = -1;
    ASSERT_TRUE(AiStateLoad(first.data()));
    EXPECT_EQ(RoadToBlock, 9);
    EXPECT_EQ(CarsSavedForBlock, 2);
    EXPECT_EQ(PlayerLastRoad, 11);
    EXPECT_EQ(Save(), first);
}

// Each row spoils one field of an otherwise good block, often by a single step past its limit,
// such as a count of 241 against 240. The load must reject the block before it stores anything.
TEST_F(AiSnapshotTest, DamagedBlocksAreRefusedWhole) {
    struct Damage {
        const char* what;
        size_t at;
        int32_t value;
        int bytes;
    } cases[] = {
        {"road ping count past 240", 5888, 241, 4},
        {"path ping count below 0", 5892, -1, 4},
        {"held slot outside the traffic", 5760, 64, 4},
        {"held count past the table", 5936, 33, 4},
        {"road to block past the roads", 5900, 20, 4},
        {"adjacent road below -1", 5904, -2, 4},
        {"road block gap", 5928, 2, 1},
        {"direction past 3", 43116, 4, 1},
        {"approach car slot", 42812, 0x40, 4},
        {"player's last road", 43118, 20, 2},
        {"ping point road", 0, 300, 2},
        {"spare cars past 8", 5896, 9, 4},
    };
    const std::vector<uint8_t> good = Save();
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> bad = good;
        // Writes the value low byte first, so 300 in two bytes becomes 0x2C, 0x01, and -1 in four
        // becomes all 0xFF.
        for (int i = 0; i < d.bytes; ++i) bad[d.at + i] = uint8_t(uint32_t(d.value) >> (8 * i));
        // Differs from the 9 held in the good block, so a load that stored this field before
        // finding a bad one would show.
        RoadToBlock = 4;
        EXPECT_FALSE(AiStateLoad(bad.data()));
        EXPECT_EQ(RoadToBlock, 4);   // nothing changed
    }
}

class StartPositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        FPUInit();
        ASSERT_TRUE(WriteSampleSineTable(root_.path()));
        ASSERT_TRUE(LoadSineTable());
        std::memset(car_data, 0, sizeof car_data);
        std::memset(&mission, 0, sizeof mission);
        PlayerCar = 0;
        gDoMotelRoom = gDoInterview = gMissionRecording = gMissionReplaying = gDoTraining = 0;
        rposname[0] = 0;
    }
    void TearDown() override {
        rposname[0] = 0;
        FPURestore();
    }
    TempDataRoot root_;
};

TEST_F(StartPositionTest, WithoutStartOrFileAtTheOriginUndamaged) {
    car_data[0].zone_damage[3] = 900;
    // Old damage is put in first so that the zeros below prove a reset and not just the fixture's
    // memset.
    car_data[0].total_damage = 50;
    InitPlayerCarPosition();
    EXPECT_EQ(car_data[0].world_pos[0], 0);
    EXPECT_EQ(car_data[0].world_pos[2], 0);
    EXPECT_EQ(car_data[0].heading, 1024);
    EXPECT_EQ(car_data[0].zone_damage[3], 0);
    EXPECT_EQ(car_data[0].total_damage, 0);
}

TEST_F(StartPositionTest, StartFileIsReadWholeAndRoundTrips) {
    _CAR_DATA stored{};
    stored.id = 0;
    stored.model = 1;
    stored.world_pos[0] = 12345;
    stored.world_pos[2] = -6789;
    stored.heading = 2000;
    stored.vel[1] = -77;
    uint8_t bytes[kCarDataBytes];
    WriteCarData(stored, bytes);
    FILE* f = std::fopen(root_.documents("replaydata_startpos.1").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    // The backslash and capitals map to replaydata_startpos.1 in the documents folder, the name
    // the file was written under above.
    std::snprintf(rposname, sizeof rposname, "ReplayData\\StartPos.1");
    InitPlayerCarPosition();
    EXPECT_EQ(car_data[0].world_pos[0], 12345);
    EXPECT_EQ(car_data[0].heading, 2000);
    // The stored model 1 is not kept: the car gets model 0, and the expected copy below is changed
    // to match.
    EXPECT_EQ(car_data[0].model, 0);
    uint8_t again[kCarDataBytes];
    _CAR_DATA expect = stored;
    expect.model = 0;
    WriteCarData(car_data[0], again);
    WriteCarData(expect, bytes);
    EXPECT_EQ(std::memcmp(again, bytes, kCarDataBytes), 0);
}

TEST_F(StartPositionTest, DamagedStartFileFallsBackToTheOrigin) {
    _CAR_DATA stored{};
    stored.id = 200;   // not a car record number
    stored.world_pos[0] = 12345;
    uint8_t bytes[kCarDataBytes];
    WriteCarData(stored, bytes);
    FILE* f = std::fopen(root_.documents("replaydata_startpos.2").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes, 1, 100, f);   // short as well
    std::fclose(f);
    std::snprintf(rposname, sizeof rposname, "ReplayData\\StartPos.2");
    InitPlayerCarPosition();
    // The stored 12345 must not reach the car, which gets the same start as with no file at all.
    EXPECT_EQ(car_data[0].world_pos[0], 0);
    EXPECT_EQ(car_data[0].heading, 1024);
}

}  // namespace
