/*
 * Checks how a map position is derived from cell coordinates, and how a distance from the map edge
 * becomes a cell coordinate. The fixture writes a level file holding only a map header and reads
 * it back, so the first test's expected numbers follow from that header's sizes.
 */
#include "Game/world/map_position.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Game/world/streamed_city.h"
#include "fixtures/region_writer.h"

namespace {

// A map of 120 x 80 cells in regions of 40 (three across, two down).
class MapPositionTest : public StreamedCityTest {
protected:
    void SetUp() override {
        StreamedCityTest::SetUp();
        SelectFirstCity();
        MapHeaderRecord h;
        h.cells_across = 120;
        h.cells_down = 80;
        h.region_size = 40;
        h.num_regions = 6;
        // A failed assertion here makes gtest skip the test body, so no case runs against other
        // map dimensions.
        ASSERT_TRUE(WriteLevelBytes(root_, LevelFileWriter().Add(kLumpMap, EmptyMapLump(h)).Build()));
        ASSERT_EQ(ReadLevelFile(), 1);
    }
};

TEST_F(MapPositionTest, RegionsSlotsAndParitiesOfACell) {
    struct Case {
        int cell_x, cell_z;
        int cell, region, region_x, region_z, in_x, in_z, slot;
    };
    // For cell (85, 45), 85 / 40 = 2 and 45 / 40 = 1 give region 2 + 3 * 1 = 5, with remainders 5
    // and 5. The slot is x parity plus twice z parity: 0 + 2 = 2.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {39, 40, 39 + 120 * 40, 3, 0, 1, 39, 0, 2},
        {40, 39, 40 + 120 * 39, 1, 1, 0, 0, 39, 1},
        {119, 79, 119 + 120 * 79, 5, 2, 1, 39, 39, 2},
        {85, 45, 85 + 120 * 45, 5, 2, 1, 5, 5, 2},
    };
    MAP_POSITION p = {};
    // No region of this map has number 77, so the first case shows that previous_region takes the
    // old value.
    p.region = 77;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell_x << ", " << c.cell_z);
        const int before = p.region;
        SetMapPosition(p, c.cell_x, c.cell_z);
        EXPECT_EQ(p.cell, c.cell);
        EXPECT_EQ(p.region, c.region);
        EXPECT_EQ(p.region_x, c.region_x);
        EXPECT_EQ(p.region_z, c.region_z);
        EXPECT_EQ(p.cell_in_region_x, c.in_x);
        EXPECT_EQ(p.cell_in_region_z, c.in_z);
        EXPECT_EQ(p.x_parity, c.region_x & 1);
        EXPECT_EQ(p.z_parity, c.region_z & 1);
        EXPECT_EQ(p.slot, c.slot);
        EXPECT_EQ(p.previous_region, before);
    }
}

TEST_F(MapPositionTest, CellCoordinatesTruncateTheDistanceFromTheMapEdge) {
    struct Case {
        float from_edge;
        int want;
    };
    // The factor is a little under 1/3000: a point on a cell boundary still lies in the cell before.
    const Case cases[] = {{0.0f, 0},         {2999.0f, 0}, {3000.0f, 0},   {3001.0f, 1},  {4500.0f, 1},
                          {-1.0f, 0},        {-3001.0f, -1}, {360000.0f, 119},
                          {1.0e30f, 2000000000}, {-1.0e30f, -2000000000}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    // Truncation goes toward zero, so -1 still gives cell 0; huge distances stop at 2000000000
    // either way, and NaN gives 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from_edge);
        EXPECT_EQ(MapCellCoord(c.from_edge), c.want);
    }
}

}  // namespace
