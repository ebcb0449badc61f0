// The scenery collision pass: the world boxes it builds from a model's collision boxes, the merging
// of wall boxes, and damaged cell data, on a small map built here, with the car collision and the
// dent queue replaced by recorders (linked in their place: tests/CMakeLists.txt).
#include "Game/vehicles/scenery_collision.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Game/world/level_models.h"
#include "Game/world/map_stream.h"
#include "fixtures/fsin_writer.h"
#include "support/temp_root.h"

namespace {

std::vector<SCENERY_BOX> handed;
std::vector<int> dents;

}  // namespace

// CarBuildingCollision and QueueDentCar, as the pass calls them.
extern "C" int __wrap__Z20CarBuildingCollisionP9_CAR_DATAP11SCENERY_BOXP16_OUT_CELL_OBJECT(_CAR_DATA*, SCENERY_BOX* box,
                                                                                            _OUT_CELL_OBJECT*) {
    handed.push_back(*box);
    return 1;
}
extern "C" void __wrap__Z12QueueDentCari(int car) { dents.push_back(car); }

namespace {

SCENERY_BOX Wall(int32_t x, int32_t z, int32_t half_x, int32_t half_z, int32_t y = 500, int32_t half_height = 500) {
    // Angle 1024: the half depth lies along world x.
    return SCENERY_BOX{x, y, z, 0, half_x, half_z, 1024, half_height};
}

class SceneryCollisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        FPUInit();
        ASSERT_TRUE(WriteSampleSineTable(root_.path()));
        ASSERT_TRUE(LoadSineTable());
        ASSERT_TRUE(CalcObjectRotationMatrices(1));
        std::memset(car_data, 0, sizeof car_data);
        handed.clear();
        dents.clear();
        // A map of 4 x 4 cells in 2 x 2 regions of 2 cells, every region resident.
        cell_size = 3000;
        cells_across = cells_down = 4;
        cells_across_halved = cells_down_halved = 2;
        units_across_halved = units_down_halved = 6000;
        region_size = 2;
        regions_across = regions_down = 2;
        num_straddlers = 0;
        ASSERT_TRUE(InitCellData(0));
        for (int s = 0; s < kRegionSlots; ++s) regions_unpacked[s] = (s & 1) + 2 * (s >> 1);
        // Model 0: one box 200 wide, 400 high, 1000 deep, 100 off the origin along x, turned 0.
        std::memset(&model_, 0, sizeof model_);
        table_.assign(CollisionTableBytes(1), 0);
        auto* t = reinterpret_cast<MODEL_COLLISION_TABLE*>(table_.data());
        t->count = 1;
        CollisionBoxes(t)[0] = MODEL_COLLISION_BOX{0, 100, -200, 0, 0, 0, 0, 200, 400, 1000};
        model_.collision = t;
        model_.radius = 600;
        model_pointers[0] = &model_;
        num_level_models = 1;
        ModelActive[0] = 1;
    }
    void TearDown() override {
        KillCellData();
        DestroyObjectRotationMatrices();
        model_pointers[0] = nullptr;
        num_level_models = 0;
        for (int s = 0; s < kRegionSlots; ++s) regions_unpacked[s] = -1;
        FPURestore();
    }
    // Lists object `object` (model, position, angle) in the cell of slot 3 holding (1000, 1000).
    void PutObject(int entry, int32_t object, int32_t model, float x, float z, int32_t angle, int32_t next = -1) {
        const int slot = 3;
        cells[slot * kSlotCellData + entry] = {object, next < 0 ? -1 : slot * kSlotCellData + next};
        if (object >= 0 && object < kRegionSlots * kSlotObjects)
            cell_objects[object] = {0, model, x, 0.0f, z, 0.0f, angle, 0};
        if (entry == 0) cell_ptrs[slot * 4] = slot * kSlotCellData;
    }

    TempDataRoot root_;
    MODEL model_{};
    std::vector<uint8_t> table_;
};

TEST_F(SceneryCollisionTest, BoxesAreTurnedWithTheirObjectAndHandedOver) {
    car_data[0].pos[0] = 1000;
    car_data[0].pos[2] = 1000;
    PutObject(0, 3 * kSlotObjects, 0, 1500.0f, 1200.0f, 1024);
    CheckScenaryCollisions(0);
    ASSERT_EQ(handed.size(), 1u);
    // Turned a quarter: the offset (100, 0) along the box's x becomes -100 along world z.
    EXPECT_EQ(handed[0].x, 1500);
    EXPECT_EQ(handed[0].z, 1100);
    EXPECT_EQ(handed[0].y, 200);            // -(centre y -200 + object y 0)
    EXPECT_EQ(handed[0].half_depth, 500);
    EXPECT_EQ(handed[0].half_width, 100);
    EXPECT_EQ(handed[0].half_height, 200);
    EXPECT_EQ(handed[0].angle, 1024);
    ASSERT_EQ(dents.size(), 1u);
    EXPECT_EQ(dents[0], -1);
    EXPECT_EQ(gLastModelCollisionCheck, 0);
}

TEST_F(SceneryCollisionTest, FarObjectsAndCellsOfUnloadedRegionsAreLeftOut) {
    car_data[0].pos[0] = 1000;
    car_data[0].pos[2] = 1000;
    PutObject(0, 3 * kSlotObjects, 0, 1000.0f + 1160 + 600, 1000.0f, 0);   // exactly at the reach
    CheckScenaryCollisions(0);
    EXPECT_TRUE(handed.empty());
    cell_objects[3 * kSlotObjects].x = 1000.0f + 1160 + 599;
    regions_unpacked[3] = -1;
    CheckScenaryCollisions(0);
    EXPECT_TRUE(handed.empty());
    regions_unpacked[3] = 3;
    CheckScenaryCollisions(0);
    EXPECT_EQ(handed.size(), 1u);
}

TEST_F(SceneryCollisionTest, DamagedCellDataIsSkippedWithoutACrash) {
    car_data[0].pos[0] = 1000;
    car_data[0].pos[2] = 1000;
    // A bad object number, a bad model, then a good object.
    PutObject(0, 999999, 0, 0, 0, 0, 1);
    PutObject(1, 3 * kSlotObjects + 1, 7000, 1000.0f, 1000.0f, 0, 2);
    PutObject(2, 3 * kSlotObjects + 2, 0, 1000.0f, 1000.0f, 0);
    CheckScenaryCollisions(0);
    EXPECT_EQ(handed.size(), 1u);
    // A list that loops back on itself ends (the walk is bounded by the table's size).
    cells[3 * kSlotCellData + 2].next = 3 * kSlotCellData;
    CheckScenaryCollisions(0);
    EXPECT_GT(handed.size(), 1u);
    cells[3 * kSlotCellData + 2].next = -1;
    // Coordinates that are not numbers never reach the car.
    cell_objects[3 * kSlotObjects + 2].x = std::nanf("");
    handed.clear();
    CheckScenaryCollisions(0);
    EXPECT_TRUE(handed.empty());
    CheckScenaryCollisions(70);   // no such car
}

TEST_F(SceneryCollisionTest, WallFacesWithin49MergeAnd50ApartStayTwo) {
    SCENERY_BOX a = Wall(1000, 0, 100, 1000), b = Wall(1049, 2000, 100, 1000);
    ASSERT_EQ(MergeAllBoxes(&b, &a, 0), 1);
    EXPECT_EQ(b.half_depth, 0);
    EXPECT_EQ(a.x, 1024);             // x from 900 to 1149
    EXPECT_EQ(a.half_depth, 124);
    EXPECT_EQ(a.z, 1000);             // z from -1000 to 3000
    EXPECT_EQ(a.half_width, 2000);
    EXPECT_EQ(a.y, 500);              // 250 to 750, the whole span as its half height
    EXPECT_EQ(a.half_height, 500);

    a = Wall(1000, 0, 100, 1000);
    b = Wall(1050, 2000, 100, 1000);
    EXPECT_EQ(MergeAllBoxes(&b, &a, 0), 0);
    EXPECT_EQ(b.half_depth, 100);
}

TEST_F(SceneryCollisionTest, MergingNeedsTheCarsHeightAxisAlignmentAndThePlayerOrChaseCar) {
    struct Case { const char* name; SCENERY_BOX a, b; int car; int want; };
    const SCENERY_BOX turned{1049, 500, 2000, 0, 100, 1000, 1030, 500};
    const Case cases[] = {
        {"player", Wall(1000, 0, 100, 1000), Wall(1049, 2000, 100, 1000), 0, 1},
        {"chase car", Wall(1000, 0, 100, 1000), Wall(1049, 2000, 100, 1000), 65, 1},
        {"traffic", Wall(1000, 0, 100, 1000), Wall(1049, 2000, 100, 1000), 5, 0},
        {"125 beyond the half height", Wall(1000, 0, 100, 1000), Wall(1049, 2000, 100, 1000, 625), 0, 1},
        {"126 beyond", Wall(1000, 0, 100, 1000), Wall(1049, 2000, 100, 1000, 626), 0, 0},
        {"not axis-aligned", Wall(1000, 0, 100, 1000), turned, 0, 0},
        // Angle 0 boxes hold their sizes the other way round: the same wall along z.
        {"angle 0", SCENERY_BOX{1000, 500, 0, 0, 1000, 100, 0, 500}, Wall(1049, 2000, 100, 1000), 0, 1},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MergeAllBoxes(&c.b, &c.a, c.car), c.want);
    }
}

}  // namespace
