/*
 * Checks the ground queries on the driving city and on a variant with altered tiles. FindSurface
 * returns the grip and fills in the normal and the point, with 4096 standing for full grip and for
 * a normal component of 1. It also talks through globals: it reads gBobIndex for the water level,
 * sets or clears localOnGrass and adds to InWater, so the tests preset these before a probe and
 * read them straight after. The height-only lookups are asked about the same spots to show where
 * they differ from the probe.
 */
#include "Game/vehicles/road_surface.h"

#include <gtest/gtest.h>

#include "Core/runtime/game_clock.h"
#include "Game/vehicles/vehicle_test_env.h"

namespace {

class RoadSurfaceTest : public VehicleTest {
protected:
    // The bob index is a global that outlives the fixture; left at 3072 by the water test, it
    // would shift the water level for a later one.
    void TearDown() override {
        gBobIndex = 0;
        VehicleTest::TearDown();
    }
    struct Probe {
        int grip;
        IVECTOR normal, point;
    };
    static Probe At(int32_t x, int32_t y, int32_t z) {
        Probe p{};
        const IVECTOR at{x, y, z, 0};
        p.grip = FindSurface(&at, &p.normal, &p.point);
        return p;
    }
    // Goes in with y 0, so the result depends on x and z alone.
    static int HeightInt(int32_t x, int32_t z) {
        const IVECTOR at{x, 0, z, 0};
        return MapHeightInt(&at);
    }
};

// Off the map the queries fall back to flat road: full grip, height 0 and a normal straight up,
// with x and z passed through unchanged.
TEST_F(RoadSurfaceTest, FlatRoadAndOffTheMap) {
    const VehicleCity& city = DrivingCity();
    struct Case {
        const char* name;
        int32_t x, z;
    };
    const Case cases[] = {{"the start road", city.start.x, city.start.z},
                          {"a tile's corner", city.start.x + 749, city.start.z - 749},
                          {"far outside the map", 1000000000, -1000000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at the opposite of the expected value, so the check below proves that FindSurface
        // clears the flag rather than leaving it alone.
        localOnGrass = 1;
        const Probe p = At(c.x, 300, c.z);
        EXPECT_EQ(p.grip, 4096);
        EXPECT_EQ(p.point.x, c.x);
        EXPECT_EQ(p.point.z, c.z);
        EXPECT_EQ(p.point.y, 0);
        EXPECT_EQ(p.normal.x, 0);
        EXPECT_EQ(p.normal.y, 4096);
        EXPECT_EQ(p.normal.z, 0);
        EXPECT_EQ(localOnGrass, 0);
        EXPECT_EQ(HeightInt(c.x, c.z), 0);
        const VECTOR f{float(c.x), 0.0f, float(c.z), 0.0f};
        EXPECT_EQ(MapHeightShadow(&f), 0.0f);
    }
}

TEST_F(RoadSurfaceTest, GrassRipplesByAtMostEightUnitsAndHalvesTheGrip) {
    const VehicleCity& city = DrivingCity();
    struct Case {
        int32_t dx;      // from the tile's centre, where a = b = 0
        int32_t want;    // int_sintab[2 ((a + b) & 2047)] >> 9
    };
    // The shift rounds down, not toward zero: an eighth of a wave is 2896 / 512 = 5.66 in size,
    // giving 5 at 256 but -6 at -256.
    const Case cases[] = {{0, 0}, {256, 5}, {512, 8}, {-512, -8}, {-256, -6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        const Probe p = At(city.grass.x + c.dx, 100, city.grass.z);
        EXPECT_EQ(p.grip, 2048);
        EXPECT_EQ(p.point.y, c.want);
        EXPECT_EQ(localOnGrass, 1);
        // The ripple belongs to FindSurface alone; MapHeightInt sees the tile as flat.
        EXPECT_EQ(HeightInt(city.grass.x + c.dx, city.grass.z), 0);
    }
}

// Whether water counts depends on the probe's own y, with the limit between 19 and 20, not on the
// water level near -200. From 20 up the same tile answers as plain ground at height 0.
TEST_F(RoadSurfaceTest, WaterLowersTheProbesPointAndCountsIt) {
    const VehicleCity& city = DrivingCity();
    struct Case {
        const char* name;
        int32_t probe_y;
        int bob;
        int grip;
        int32_t want_y;
        int counted;
    };
    const Case cases[] = {
        {"at the surface, no bob", 0, 0, 2048, -200, 1},
        {"19 above", 19, 0, 2048, -200, 1},
        {"deep below", -900, 0, 2048, -200, 1},
        {"bob at its top", 10, 1024, 2048, -230, 1},
        {"bob at its bottom", 10, 3072, 2048, -170, 1},
        {"20 above: plain ground", 20, 0, 4096, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gBobIndex = c.bob;
        // A start other than 0 tells adding one from setting to one, and shows that the probe does
        // not reset the count.
        InWater = 3;
        const Probe p = At(city.water.x, c.probe_y, city.water.z);
        EXPECT_EQ(p.grip, c.grip);
        EXPECT_EQ(p.point.y, c.want_y);
        EXPECT_EQ(p.normal.y, 4096);
        EXPECT_EQ(InWater, 3 + c.counted);
        EXPECT_EQ(HeightInt(city.water.x, city.water.z), 0);
    }
}

TEST_F(RoadSurfaceTest, RampHeightsAndNormal) {
    const VehicleCity& city = DrivingCity();
    struct Case {
        int32_t dz;          // from the ramp's foot
        int32_t want;        // trunc(0.2 b + 150), b = dz - 750
    };
    // At dz 1499, b is 749 and 0.2 x 749 + 150 = 299.8, which truncates to 299; at dz 1 the height
    // 0.2 becomes 0.
    const Case cases[] = {{1, 0}, {750, 150}, {751, 150}, {1000, 200}, {1499, 299}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dz);
        const Probe p = At(city.ramp_start.x, 0, city.ramp_foot_z + c.dz);
        EXPECT_EQ(p.grip, 4096);
        EXPECT_EQ(p.point.y, c.want);
        EXPECT_EQ(p.normal.x, 0);
        EXPECT_EQ(p.normal.y, 4016);    // 0.98058068 x 4096 toward zero
        EXPECT_EQ(p.normal.z, -819);    // the ramp rises toward +z
        EXPECT_EQ(HeightInt(city.ramp_start.x, city.ramp_foot_z + c.dz), c.want);
    }
    const VECTOR mid{float(city.ramp_start.x), 0.0f, float(city.ramp_foot_z + 1000), 0.0f};
    // Asked again, and once more after a query elsewhere, the answer must stay the same, so
    // nothing kept from an earlier lookup may show through.
    EXPECT_FLOAT_EQ(MapHeightShadow(&mid), 200.0f);
    EXPECT_FLOAT_EQ(MapHeightShadow(&mid), 200.0f);
    At(city.start.x, 0, city.start.z);   // another road query between two in one tile
    EXPECT_FLOAT_EQ(MapHeightShadow(&mid), 200.0f);
    const VECTOR higher{float(city.ramp_start.x), 0.0f, float(city.ramp_foot_z + 1250), 0.0f};
    EXPECT_FLOAT_EQ(MapHeightShadow(&higher), 250.0f);
    const VECTOR off{-1.0e9f, 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(MapHeightShadow(&off), 0.0f);
}

TEST_F(RoadSurfaceTest, NearIntegerHeightsAndTilesWithoutSurface) {
    // Tiles of the start road given surfaces of their own: 100 a flat polygon 0.99999994 above
    // the tile, 101 one 0.99999994 below it, 102 no collision surface and no model, height 100.
    VehicleCity city = DrivingCity();
    // Edits go to this test's own copy of the city, and must be complete before InstallCity puts
    // the plan in place.
    CityPlan& p = city.plan;
    auto set = [&](int col, int row, uint32_t info) { p.info_map[size_t(row) * size_t(p.grid.width) + size_t(col)] = info; };
    SurfacePolygon above = FlatTilePolygon(), below = FlatTilePolygon();
    // The plane's distance has the opposite sign to its height, so a negative distance lies above
    // the tile. 0.99999994 is the largest float below 1.
    above.distance = -0.99999994f;
    below.distance = 0.99999994f;
    p.surfaces.push_back({100, {above}});
    p.surfaces.push_back({101, {below}});
    set(33, 30, InfoWord(0, 100));
    set(33, 29, InfoWord(0, 101));
    set(33, 28, InfoWord(100, 102));
    ASSERT_TRUE(InstallCity(p, DrivingCarRows()));
    const int32_t x = int32_t(p.UnitX(33));
    struct Case {
        const char* name;
        int row;
        int32_t find, height_int;
    };
    // FindSurface carries these heights over to 1 and -1, though it truncates the ramp's 299.8,
    // while MapHeightInt and MapHeight give 0. Without a surface the tile's height 100 comes back
    // negated from all three.
    const Case cases[] = {{"just short of 1", 30, 1, 0}, {"just short of -1", 29, -1, 0}, {"no surface", 28, -100, -100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t z = int32_t(p.UnitZ(c.row));
        const Probe probe = At(x, 0, z);
        EXPECT_EQ(probe.grip, 4096);
        EXPECT_EQ(probe.point.y, c.find);
        EXPECT_EQ(HeightInt(x, z), c.height_int);
        const VECTOR f{float(x), 0.0f, float(z), 0.0f};
        EXPECT_EQ(MapHeight(&f), c.height_int);
    }
}

}  // namespace
