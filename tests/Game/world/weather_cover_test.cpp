// The cover test of the weather: whether a point of a small map built here lies under a cover box
// of a scenery object, with the object and the box turned, at the edges of the box and of the
// model's reach, and without a map.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/maths.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/map_stream.h"
#include "Game/world/weather.h"
#include "fixtures/fsin_writer.h"
#include "support/temp_root.h"

namespace {

constexpr uint16_t kCover = 0x100;

class WeatherCoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        FPUInit();
        ASSERT_TRUE(WriteSampleSineTable(root_.path()));
        ASSERT_TRUE(LoadSineTable());
        ASSERT_TRUE(CalcObjectRotationMatrices(1));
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
        std::memset(&model_, 0, sizeof model_);
        model_.flags = kCover;
        model_.radius = 2000;
        SetBox(MODEL_COLLISION_BOX{4, 300, 0, 0, 0, 0, 0, 400, 100, 1000});
        model_pointers[0] = &model_;
        num_level_models = 1;
    }
    void TearDown() override {
        KillCellData();
        DestroyObjectRotationMatrices();
        model_pointers[0] = nullptr;
        num_level_models = 0;
        for (int s = 0; s < kRegionSlots; ++s) regions_unpacked[s] = -1;
        FPURestore();
    }
    void SetBox(const MODEL_COLLISION_BOX& box) {
        table_.assign(CollisionTableBytes(1), 0);
        auto* t = reinterpret_cast<MODEL_COLLISION_TABLE*>(table_.data());
        t->count = 1;
        CollisionBoxes(t)[0] = box;
        model_.collision = t;
    }
    // Lists one object of model 0 in the cell holding (1000..2999, 1000..2999): the cell of slot 3.
    void PutObject(float x, float z, int32_t angle) {
        const int slot = 3;
        cells[slot * kSlotCellData] = {3 * kSlotObjects, -1};
        cell_objects[3 * kSlotObjects] = {0, 0, x, 0.0f, z, 0.0f, angle, 0};
        cell_ptrs[slot * 4] = slot * kSlotCellData;
    }

    TempDataRoot root_;
    MODEL model_{};
    std::vector<uint8_t> table_;
};

TEST_F(WeatherCoverTest, APointInsideTheBoxIsCoveredAndHeightPlaysNoPart) {
    PutObject(1500.0f, 1500.0f, 0);
    // Offset (200, -300) less the box centre (300, 0): (-100, -300), inside +-200 by +-500.
    EXPECT_EQ(CheckForVavavOvido(1700, 0, 1200), 1);
    EXPECT_EQ(CheckForVavavOvido(1700, -90000, 1200), 1);
    // Offset (-500, -500) less the centre: (-800, -500), outside.
    EXPECT_EQ(CheckForVavavOvido(1000, 0, 1000), 0);
}

TEST_F(WeatherCoverTest, TheBoxEdgesAreOutside) {
    PutObject(1500.0f, 1500.0f, 0);
    struct Case {
        int x, z, covered;
    } cases[] = {
        {1999, 1500, 1},   // 199 across the box
        {2000, 1500, 0},   // exactly half the width
        {1600, 1500, 0},   // -200: the other edge
        {1601, 1500, 1},
        {1800, 1999, 1},   // 499 along the box
        {1800, 2000, 0},   // exactly half the depth
    };
    for (const Case& c : cases) EXPECT_EQ(CheckForVavavOvido(c.x, 0, c.z), c.covered) << c.x << "," << c.z;
}

TEST_F(WeatherCoverTest, OnlyCoverModelsWithinTheirRadiusAndCoverBoxesCount) {
    PutObject(1500.0f, 1500.0f, 0);
    // (1700, 1200) lies sqrt(130000) from the object: a radius of 361 reaches it, 360 does not.
    model_.radius = 361;
    EXPECT_EQ(CheckForVavavOvido(1700, 0, 1200), 1);
    model_.radius = 360;
    EXPECT_EQ(CheckForVavavOvido(1700, 0, 1200), 0);
    model_.radius = 2000;
    model_.flags = 0;
    EXPECT_EQ(CheckForVavavOvido(1700, 0, 1200), 0);
    model_.flags = kCover;
    SetBox(MODEL_COLLISION_BOX{0, 300, 0, 0, 0, 0, 0, 400, 100, 1000});   // a wall box, not cover
    EXPECT_EQ(CheckForVavavOvido(1700, 0, 1200), 0);
}

TEST_F(WeatherCoverTest, TheObjectsAngleAndTheBoxsYawTurnTheBox) {
    // A centred box 200 across and 1000 along: unturned it covers (x +-100, z +-500) around the
    // object; a quarter turn of either the object or the box makes it (x +-500, z +-100).
    SetBox(MODEL_COLLISION_BOX{4, 0, 0, 0, 0, 0, 0, 200, 100, 1000});
    struct Case {
        int32_t angle;
        int16_t yaw;
        int along_x, along_z;   // (offset 400 along x) covered, (offset 400 along z) covered
    } cases[] = {
        {0, 0, 0, 1},
        {1024, 0, 1, 0},
        {0, 1024, 1, 0},
        {1024, 1024, 0, 1},
        {2048, 0, 0, 1},
    };
    for (const Case& c : cases) {
        PutObject(1500.0f, 1500.0f, c.angle);
        SetBox(MODEL_COLLISION_BOX{4, 0, 0, 0, 0, c.yaw, 0, 200, 100, 1000});
        EXPECT_EQ(CheckForVavavOvido(1900, 0, 1500), c.along_x) << c.angle << " " << c.yaw;
        EXPECT_EQ(CheckForVavavOvido(1500, 0, 1900), c.along_z) << c.angle << " " << c.yaw;
    }
}

TEST_F(WeatherCoverTest, WithoutTheMapOrItsRegionNothingIsCovered) {
    PutObject(1500.0f, 1500.0f, 0);
    regions_unpacked[3] = -1;
    EXPECT_EQ(CheckForVavavOvido(1700, 0, 1200), 0);
    regions_unpacked[3] = 3;
    EXPECT_EQ(CheckForVavavOvido(90000, 0, 1200), 0);   // off the map
    KillCellData();
    EXPECT_EQ(CheckForVavavOvido(1700, 0, 1200), 0);
}

}  // namespace
