/*
 * Tests the road data of a level from the written file to the tables the game reads. The fixture
 * writes the sample city as a level file and loads it, which fills the global road, junction,
 * bounds, grid and surface tables. The tests then compare these with the city plan, expand the
 * packed grids through Unpack, and check that the parts of the network agree with each other. Two
 * tests at the end do without the file: one asks a plan directly, the other feeds a shortened
 * surface lump to the lookup.
 */
#include "Game/world/level_roads.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Game/world/city_test_files.h"
#include "Game/world/level_file.h"
#include "Game/world/level_map.h"

namespace {

class LevelRoadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectFirstCity();
        ASSERT_TRUE(WriteLevelBytes(root_, CityLevelWithoutTextures(SmallCity()).Build()));
        ASSERT_EQ(ReadLevelFile(), 1);
    }

    TempDataRoot root_;
};

// A packed grid expanded as the road streaming does, back into one whole-map grid.
template <typename T>
std::vector<T> Unpack(const uint8_t* block, size_t bytes, T none) {
    const int size = road_region_size;
    std::vector<T> grid(size_t(RoadMapWidth) * size_t(RoadMapHeight), none);
    ByteReader head(block, bytes);
    // Eight bytes come before the table of region offsets. The table has one signed 32-bit entry
    // per region, row by row, and each offset counts from the start of the block.
    head.skip(8);
    for (int region = 0; region < regions_across * regions_down; ++region) {
        const int32_t offset = head.s32le();
        // A negative offset means the region has no runs, so its units keep the value `none`.
        if (offset < 0) continue;
        ByteReader runs(block + offset, bytes - size_t(offset));
        int produced = 0;
        while (produced < size * size && runs.ok()) {
            // A run is a count followed by a value, both as wide as the grid's element: two 16-bit
            // numbers for int16_t, two 32-bit numbers for uint32_t.
            const uint32_t count = sizeof(T) == 2 ? runs.u16le() : runs.u32le();
            const T value = T(sizeof(T) == 2 ? runs.u16le() : runs.u32le());
            for (uint32_t k = 0; k < count && produced < size * size; ++k, ++produced) {
                const int ux = (region % regions_across) * size + produced % size;
                const int uz = (region / regions_across) * size + produced / size;
                // Regions on the right and bottom edges can reach past the map. Their runs still
                // cover the full square, so the extra units are counted in `produced` but not
                // stored.
                if (ux < RoadMapWidth && uz < RoadMapHeight) grid[size_t(uz) * size_t(RoadMapWidth) + size_t(ux)] = value;
            }
        }
        // A region whose data ends early leaves the loop through runs.ok() and is caught here by
        // its short count.
        EXPECT_EQ(produced, size * size) << "region " << region;
    }
    return grid;
}

TEST_F(LevelRoadsTest, RecordsRoundTrip) {
    const CityPlan& plan = SmallCity();
    ASSERT_EQ(NumRoads, int32_t(plan.roads.size()));
    for (int32_t i = 0; i < NumRoads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Roads[i].junction[0], plan.roads[size_t(i)].junction[0]);
        EXPECT_EQ(Roads[i].junction[1], plan.roads[size_t(i)].junction[1]);
        EXPECT_EQ(Roads[i].lanes, plan.roads[size_t(i)].lanes);
        EXPECT_EQ(Roads[i].lane_bits, plan.roads[size_t(i)].lane_bits);
        EXPECT_EQ(Roads[i].length, plan.roads[size_t(i)].length);
        EXPECT_EQ(RoadBounds[i].x0, plan.road_bounds[size_t(i)].x0);
        EXPECT_EQ(RoadBounds[i].z1, plan.road_bounds[size_t(i)].z1);
        EXPECT_EQ(RoadBounds[i].axis, plan.road_bounds[size_t(i)].axis);
    }
    ASSERT_EQ(NumJunctions, int32_t(plan.junctions.size()));
    for (int32_t j = 0; j < NumJunctions; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(Junctions[j].kind, plan.junctions[size_t(j)].kind);
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(Junctions[j].exits[d].road, plan.junctions[size_t(j)].exits[d].road);
            EXPECT_EQ(Junctions[j].exits[d].flags, plan.junctions[size_t(j)].exits[d].flags);
            EXPECT_EQ(Junctions[j].exits[d].junction, plan.junctions[size_t(j)].exits[d].junction);
        }
        EXPECT_EQ(JunctionPositions[j].x, plan.junction_positions[size_t(j)].x);
        // The game's z has the opposite sign to the world's, so it is compared with the plan's
        // negated value.
        EXPECT_EQ(JunctionPositions[j].z, plan.junction_positions[size_t(j)].z_negated);
    }
    // The first middle is in world units, 1500 to a road unit, and the second is in whole road
    // units.
    EXPECT_EQ(RoadMapUnitXMid, RoadMapWidth * 1500 / 2);
    EXPECT_EQ(RoadMapZMid, RoadMapHeight / 2);
}

TEST_F(LevelRoadsTest, PackedGridsExpandToTheCityGrids) {
    const CityPlan& plan = SmallCity();
    EXPECT_EQ(Unpack<int16_t>(MapData, MapDataBytes, -1), plan.road_map);
    EXPECT_EQ(Unpack<uint32_t>(MapInfo, MapInfoBytes, 0), plan.info_map);
}

TEST_F(LevelRoadsTest, SurfacesAreFoundByNumber) {
    for (int s : {kCitySurfaceRoad, kCitySurfacePath, kCitySurfaceGrass}) {
        SCOPED_TRACE(s);
        ASSERT_NE(SurfacePtrs[s], nullptr);
        int16_t number;
        uint16_t polygons;
        // The number is read from byte 0 of the record and the polygon count from byte 6. Copying
        // the bytes avoids reading a 16-bit value through a pointer that may not be aligned for
        // it.
        std::memcpy(&number, SurfacePtrs[s], 2);
        std::memcpy(&polygons, SurfacePtrs[s] + 6, 2);
        EXPECT_EQ(number, s);
        EXPECT_EQ(polygons, 1);
    }
    EXPECT_EQ(SurfacePtrs[0], nullptr);
    EXPECT_EQ(SurfacePtrs[4], nullptr);
}

// The written road network agrees with itself: every road unit lies in its road's bounds, roads
// run between the junctions they name, lanes and headings point the way the bounds say, the
// junction positions lie on their junctions, and the pavement and surfaces are in place.
TEST_F(LevelRoadsTest, CityRoadNetworkIsConsistent) {
    const std::vector<int16_t> grid = Unpack<int16_t>(MapData, MapDataBytes, -1);
    const std::vector<uint32_t> info = Unpack<uint32_t>(MapInfo, MapInfoBytes, 0);
    auto at = [&](int ux, int uz) -> int16_t {
        if (ux < 0 || uz < 0 || ux >= RoadMapWidth || uz >= RoadMapHeight) return -1;
        return grid[size_t(uz) * size_t(RoadMapWidth) + size_t(ux)];
    };
    std::vector<int> units(size_t(NumRoads), 0);
    int paths = 0;
    for (int uz = 0; uz < RoadMapHeight; ++uz)
        for (int ux = 0; ux < RoadMapWidth; ++ux) {
            const int16_t v = at(ux, uz);
            const uint32_t word = info[size_t(uz) * size_t(RoadMapWidth) + size_t(ux)];
            // Zero is also what Unpack leaves in units it never filled, so this catches missing
            // regions too.
            ASSERT_NE(word, 0u) << ux << "," << uz;
            // The word holds the surface number in bits 16 to 25, the solid bits in 26 to 29 and
            // the heading in the top two.
            ASSERT_NE(SurfacePtrs[(word >> 16) & 0x3FF], nullptr);
            const bool solid = (word >> 26) & 0xF;
            if (v == -32768) ++paths;
            // Both values must be gone before the tests below. -1 has bit 0x4000 set and would
            // pass for a junction, while -32768 would pass the check against NumRoads and then
            // index `units` with a negative number.
            if (v == -1 || v == -32768) continue;
            EXPECT_FALSE(solid);
            // Bit 0x4000 marks a junction, with its number in the low 14 bits. Without that bit
            // the value is a road number.
            if (v & 0x4000) {
                EXPECT_LT(v & 0x3FFF, NumJunctions);
                continue;
            }
            ASSERT_LT(v, NumRoads);
            ++units[size_t(v)];
            const ROAD_BOUNDS& b = RoadBounds[v];
            EXPECT_GE(ux - RoadMapXMid, b.x0);
            EXPECT_LE(ux - RoadMapXMid, b.x1);
            EXPECT_GE(uz - RoadMapZMid, b.z0);
            EXPECT_LE(uz - RoadMapZMid, b.z1);
            EXPECT_EQ(word >> 30, b.axis) << "heading quadrant of road " << v;
        }
    EXPECT_GT(paths, 0);

    for (int32_t r = 0; r < NumRoads; ++r) {
        SCOPED_TRACE(r);
        const ROAD& road = Roads[r];
        const ROAD_BOUNDS& b = RoadBounds[r];
        // Every unit of the road's rectangle must carry its number: a road 10 units long with 2
        // lanes covers 20.
        EXPECT_EQ(units[size_t(r)], road.length * road.lanes);
        // Along z the first junction is at the high-z end (smaller rows): the road leaves it by exit 2.
        const int exit = b.axis == 0 ? 2 : 1;
        // The two ends use opposite exits: 2 and 0 for a road along z, 1 and 3 for a road along x.
        EXPECT_EQ(Junctions[road.junction[0]].exits[exit].road, r);
        EXPECT_EQ(Junctions[road.junction[1]].exits[(exit + 2) & 3].road, r);
        // The bounds count from the middle of the map, the grid from its corner.
        const int x0 = b.x0 + RoadMapXMid, z0 = b.z0 + RoadMapZMid, x1 = b.x1 + RoadMapXMid, z1 = b.z1 + RoadMapZMid;
        if (b.axis == 0) {
            EXPECT_EQ(at(x0, z0 - 1), 0x4000 | road.junction[0]);
            EXPECT_EQ(at(x0, z1 + 1), 0x4000 | road.junction[1]);
            EXPECT_EQ(z1 - z0 + 1, road.length);
            // Driving +z from the far end, the junction ahead is the whole road length away.
            const int z = -(b.z1 * 1500) - 749;
            // The sum comes to 1500 * (z1 - z0) + 1499, one less than the full length. A road of 4
            // units gives 5999.
            EXPECT_EQ(750 - 1500 * b.z0 - z, road.length * 1500 - 1);
        } else {
            EXPECT_EQ(at(x0 - 1, z0), 0x4000 | road.junction[0]);
            EXPECT_EQ(at(x1 + 1, z0), 0x4000 | road.junction[1]);
            EXPECT_EQ(x1 - x0 + 1, road.length);
        }
        // Right-hand traffic: the lane on the right of the road's positive way (+z: +x; +x: -z,
        // the larger rows) carries it, the other lane the opposite way.
        EXPECT_EQ(road.lanes, 2);
        EXPECT_EQ(road.lane_bits, 0b10);
    }

    for (int32_t j = 0; j < NumJunctions; ++j) {
        // Adding 750, half a unit, before the division picks the nearest unit: 2000 gives 1 and
        // 2300 gives 2.
        const int ux = (JunctionPositions[j].x + RoadMapUnitXMid + 750) / 1500;
        const int uz = (RoadMapUnitZMid + JunctionPositions[j].z + 750) / 1500;
        EXPECT_EQ(at(ux, uz), 0x4000 | j) << "junction " << j;
        int exits = 0;
        for (const JUNCTION_EXIT& e : Junctions[j].exits) exits += e.road >= 0;
        // Kind 1 belongs to junctions with a road on all four exits; with fewer, the kind is 0.
        EXPECT_EQ(Junctions[j].kind, exits == 4 ? 1 : 0);
    }
}

// A car placed at the world origin heading +x (the start without a mission) stands on the middle
// junction of the sample city, with a road running on along +x.
TEST(SampleCityRoads, TheMapMiddleIsAJunctionWithRoadsAlongX) {
    const std::optional<CityPlan> plan = PlanCity(CityLayout{});
    ASSERT_TRUE(plan);
    auto unit = [&](int x, int z) {
        // World z is subtracted because grid rows grow towards lower z. The junction positions
        // above are added instead, as their z is already negated.
        return plan->RoadAt((x + plan->grid.width * 1500 / 2 + 750) / 1500, (plan->grid.height * 1500 / 2 - z + 750) / 1500);
    };
    // Masking both top bits tells a junction from -1, which gives 0xC000, and from -32768, which
    // gives 0x8000. A result of 0 below means a plain road number.
    EXPECT_EQ(unit(0, 0) & 0xC000, 0x4000);
    const int16_t road = unit(3000, 0);
    ASSERT_GE(road, 0);
    EXPECT_EQ(plan->road_bounds[size_t(road)].axis, 1);
    EXPECT_EQ(unit(-3000, 0) & 0xC000, 0);
    EXPECT_GE(unit(-3000, 0), 0);
}

TEST(LevelRoadsSurfaces, DamagedRecordEndsTheLookup) {
    // Record 7 fits; the next claims more polygons than are left.
    std::vector<uint8_t> lump = RoadSurfacesLump({{7, {FlatTilePolygon()}}, {9, {FlatTilePolygon(), FlatTilePolygon()}}});
    lump.resize(lump.size() - 52);
    static std::vector<uint8_t> block;
    block = lump;
    OrigSurfaceData = block.data();
    SurfaceDataBytes = block.size();
    ROADS_InitSurfaceLookup();
    // The first record starts four bytes into the lump.
    EXPECT_EQ(SurfacePtrs[7], block.data() + 4);
    EXPECT_EQ(SurfacePtrs[9], nullptr);
    OrigSurfaceData = nullptr;
    SurfaceDataBytes = 0;
    // Running the lookup again without data must clear the old entries, which would otherwise go
    // on pointing into `block`.
    ROADS_InitSurfaceLookup();
    EXPECT_EQ(SurfacePtrs[7], nullptr);
}

}  // namespace
