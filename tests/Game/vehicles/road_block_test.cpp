// Road blocks on a city with long roads: the request, the slots the top-up holds, the cars placed
// 30000 units ahead of the player, and the refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "Core/runtime/fpu.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/random.h"
#include "Core/shared/car_data.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/road_block.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/level_roads.h"
#include "Game/world/roads.h"
#include "fixtures/city_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/vehicle_city_writer.h"
#include "support/driving_city.h"
#include "support/temp_root.h"

namespace {

// Two by two blocks of 48 road units: the roads between junctions are 46 units long.
CityPlan LongRoadCity() {
    CityLayout l;
    l.blocks_across = l.blocks_down = 2;
    l.block_units = 48;
    l.road_lanes = 2;
    l.region_cells = 26;   // the map (98 units with its edge roads) in 2 x 2 regions
    l.regions_across = l.regions_down = 2;
    l.player_car_types = 2;
    l.visible_cells = 4;
    return *PlanCity(l);
}

class RoadBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        FPUInit();
        ASSERT_TRUE(WriteSampleSineTable(root_.path()));
        ASSERT_TRUE(LoadSineTable());
        plan_ = LongRoadCity();
        ASSERT_TRUE(InstallCity(plan_, DrivingCarRows()));
        std::memset(car_data, 0, sizeof car_data);
        RandomInit(1234, 5678);
        game_frame = 0;
        gDifficulty = 0;
        gTrafficDensity = 21;
        BuildJunctionPingInfo();
        InitialiseAI();
        RoadblockTimer = 450;
        // A road along z: the first column whose cells run a road of 46 units along z.
        for (int col = 0; col < plan_.grid.width && road_ < 0; ++col)
            for (int row = 0; row < plan_.grid.height; ++row) {
                const int r = plan_.RoadAt(col, row);
                if (r >= 0 && r < 0x4000 && r < NumRoads && RoadBounds[r].axis == 0 && Roads[r].length >= 40) {
                    road_ = r, col_ = col;
                    break;
                }
            }
        ASSERT_GE(road_, 0);
        // Its rows, low (high z) to high (low z).
        for (int row = 0; row < plan_.grid.height; ++row)
            if (plan_.RoadAt(col_, row) == road_) {
                if (first_row_ < 0) first_row_ = row;
                last_row_ = row;
            }
    }
    void TearDown() override {
        UninstallCity();
        FPURestore();
    }
    // The player's car on the road at `row`, facing +z (heading 0).
    void PlacePlayer(int row) {
        const IVECTOR at{int32_t(plan_.UnitX(col_)), 0, int32_t(plan_.UnitZ(row)), 0};
        InitCarPhysics(&car_data[0], &at);
        car_data[0].heading = 0;
        TempBuildHandlingMatrix(&car_data[0], 1);
        GetPingPoints();
    }
    int Blocking() {
        int n = 0;
        for (int i = 0; i < kTrafficSlots; ++i) n += civilian_ai_data[i].state == kAiBlocking;
        return n;
    }

    TempDataRoot root_;
    CityPlan plan_;
    int road_ = -1, col_ = -1, first_row_ = -1, last_row_ = -1;
};

TEST_F(RoadBlockTest, TwoLaneRoadGetsTwoCarsThirtyThousandAhead) {
    PlacePlayer(last_row_ - 2);   // near the low-z end: the whole road lies ahead along +z
    const int32_t z = car_data[0].world_pos[2];
    ASSERT_EQ(RequestRoadBlock(0), 1);
    EXPECT_EQ(RoadToBlock, road_);
    EXPECT_EQ(AdjacentRoad, -1);
    EXPECT_EQ(CarsNeededInitially, 2);
    EXPECT_EQ(CarsNeededForBlock, 5);   // 2 x 2 lanes + 1
    EXPECT_EQ(RoadBlockTimer, 450);
    // No second request while this one stands.
    EXPECT_EQ(RequestRoadBlock(0), 0);
    // The top-up holds one slot per request, then builds.
    for (int i = 0; i < 5; ++i) AddCarRelativeToPlayer();
    EXPECT_EQ(CarsSavedForBlock, 5);
    EXPECT_EQ(num_civilian_ai_cars, 5);
    EXPECT_EQ(Blocking(), 0);
    RoadBlockTimer = 0;
    AddCarRelativeToPlayer();
    ASSERT_EQ(Blocking(), 2);
    EXPECT_EQ(RoadBlockTimer, 450);
    EXPECT_EQ(CarsNeededForBlock, 0);
    int32_t xs[2] = {}, zs[2] = {};
    int k = 0;
    for (int i = 0; i < kTrafficSlots; ++i)
        if (civilian_ai_data[i].state == kAiBlocking) {
            EXPECT_EQ(civilian_ai_data[i].road, road_);
            EXPECT_EQ(civilian_ai_data[i].model, 1);
            xs[k] = car_data[i + 1].world_pos[0], zs[k] = car_data[i + 1].world_pos[2], ++k;
        }
    // First car on the road's edge column at z + 30000, the next a lane (1500) across, z within 128
    // (the slots come off the stack in any order: sorted by x here).
    if (xs[1] < xs[0]) std::swap(xs[0], xs[1]), std::swap(zs[0], zs[1]);
    EXPECT_EQ(zs[0], z + 30000);
    EXPECT_EQ(xs[0], 1500 * RoadBounds[road_].x0);
    EXPECT_EQ(xs[1] - xs[0], 1500);
    EXPECT_LE(std::abs(zs[1] - zs[0]), 128);
    // Freeing a block car ends the block.
    for (int i = 0; i < kTrafficSlots; ++i)
        if (civilian_ai_data[i].state == kAiBlocking) {
            FreeAISlot(i);
            break;
        }
    EXPECT_EQ(RoadToBlock, -1);
}

TEST_F(RoadBlockTest, JunctionTooCloseAheadAbortsAndGivesTheSlotsBack) {
    PlacePlayer(first_row_ + 20);   // 30000 ahead is past the junction at the road's high-z end
    ASSERT_EQ(RequestRoadBlock(0), 1);
    for (int i = 0; i < 5; ++i) AddCarRelativeToPlayer();
    ASSERT_EQ(CarsSavedForBlock, 5);
    EXPECT_EQ(SetupRoadBlock(), 0);
    EXPECT_EQ(RoadToBlock, -1);
    EXPECT_EQ(RoadBlockTimer, 0);
    EXPECT_EQ(CarsSavedForBlock, 0);
    EXPECT_EQ(num_civilian_ai_cars, 0);
    EXPECT_EQ(Blocking(), 0);
}

TEST_F(RoadBlockTest, RequestsRefused) {
    PlacePlayer(last_row_ - 2);
    EXPECT_EQ(RequestRoadBlock(1), 0);   // across the road
    EXPECT_EQ(RoadToBlock, -1);
    RoadBlockTimer = 10;
    EXPECT_EQ(RequestRoadBlock(0), 0);   // the timer still runs
    ControlRoadBlock();
    EXPECT_EQ(RoadBlockTimer, 9);
    RoadBlockTimer = 0;
    // Off the road (a block corner): no road under the car.
    const IVECTOR off{int32_t(plan_.UnitX(col_ + 10)), 0, int32_t(plan_.UnitZ(first_row_ + 10)), 0};
    InitCarPhysics(&car_data[0], &off);
    EXPECT_EQ(RequestRoadBlock(0), 0);
    EXPECT_EQ(RoadToBlock, -1);
}

TEST_F(RoadBlockTest, MoreSlotsThanCanBeHeldIsRefused) {
    PlacePlayer(last_row_ - 2);
    gTrafficDensity = 4;   // 5 slots needed
    EXPECT_EQ(RequestRoadBlock(0), 0);
    EXPECT_EQ(RoadToBlock, -1);
}

}  // namespace
