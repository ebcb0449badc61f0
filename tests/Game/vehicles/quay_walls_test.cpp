// The edges of every level of the sample data as a car meets them: the four cities and the test
// ground (the yard the driving test and the training load), each with its roads and its scenery's
// collision boxes installed from the plan its level files are written from. From the middle of the
// map the player's car is driven flat out toward each of the four edges: it must stop against the
// quay wall there, short of the edge of the road map and out of the water, and never start to sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Game/missions/mission.h"
#include "Game/vehicles/bcoll3d.h"
#include "Game/vehicles/simulation_wiring.h"
#include "Game/world/roads.h"
#include "fixtures/city_writer.h"
#include "fixtures/test_ground_writer.h"
#include "vehicle_test_env.h"

namespace {

struct Level {
    std::string name;
    CityPlan plan;
};

std::vector<Level> SampleLevels() {
    std::vector<Level> levels;
    for (int city = 0; city < kSampleCityCount; ++city)
        if (const std::optional<CityPlan> plan = PlanCity(kSampleCities[city].layout))
            levels.push_back({kSampleCities[city].textures, *plan});
    levels.push_back({"test ground", PlanTestGround()});
    return levels;
}

// The inner faces of the quay walls standing along the map's edges, from the plan's wall objects:
// the walls along x (model "QUAYWALLZ", thin in z) at the low and high z ends, those along z at
// the low and high x ends. Zero where no wall stands.
struct Faces {
    float low_x = 0, high_x = 0, low_z = 0, high_z = 0;
    int walls = 0;
};
Faces WallFaces(const CityPlan& plan) {
    Faces f;
    for (const CityObject& o : plan.objects) {
        const std::string& name = plan.models[o.model].name;
        if (name == "QUAYWALLZ") {
            if (o.z > 0) f.high_z = o.z - o.half_z;
            else f.low_z = o.z + o.half_z;
            ++f.walls;
        } else if (name == "QUAYWALLX") {
            if (o.x > 0) f.high_x = o.x - o.half_x;
            else f.low_x = o.x + o.half_x;
            ++f.walls;
        }
    }
    return f;
}

class QuayWalls : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        WireSimulation();
        for (int32_t& w : gCheatFlags) w = 0;
        mission = {};
        gSinking = 0;
    }
    void TearDown() override {
        UninstallCityScenery();
        gSinking = 0;
        VehicleTest::TearDown();
    }
};

TEST_F(QuayWalls, ACarDrivenFlatOutAtEachEdgeOfEveryLevelStopsAtTheWall) {
    // Heading 0 drives toward +z, a quarter turn (1024) toward +x.
    struct Edge {
        const char* name;
        int32_t heading;
    };
    const Edge kEdges[] = {{"high z", 0}, {"high x", 1024}, {"low z", 2048}, {"low x", 3072}};
    const std::vector<Level> levels = SampleLevels();
    ASSERT_EQ(levels.size(), size_t(kSampleCityCount) + 1);
    for (const Level& level : levels) {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(InstallCity(level.plan, DrivingCarRows()));
        ASSERT_TRUE(InstallCityScenery(level.plan));
        const Faces faces = WallFaces(level.plan);
        ASSERT_GE(faces.walls, 4);
        ASSERT_LT(faces.low_x, 0.0f);
        ASSERT_GT(faces.high_x, 0.0f);
        ASSERT_LT(faces.low_z, 0.0f);
        ASSERT_GT(faces.high_z, 0.0f);
        float jx = 0, jz = 0;
        MiddleJunction(level.plan, &jx, &jz);
        for (const Edge& edge : kEdges) {
            SCOPED_TRACE(edge.name);
            PlacePlayer(int32_t(jx), int32_t(jz), edge.heading);
            mission = {};
            gSinking = 0;
            // How far the car's centre gets toward the edge, along the axis it drives; the tick it
            // first comes within a car's length of the wall's face (the car is 960 long).
            const bool along_x = edge.heading == 1024 || edge.heading == 3072;
            const int sign = edge.heading == 0 || edge.heading == 1024 ? 1 : -1;
            auto reach_of = [&](const _CAR_DATA& c) {
                return along_x ? (sign > 0 ? float(c.world_pos[0]) - faces.high_x : faces.low_x - float(c.world_pos[0]))
                               : (sign > 0 ? float(c.world_pos[2]) - faces.high_z : faces.low_z - float(c.world_pos[2]));
            };
            int fastest = 0, at_wall = -1;
            for (int tick = 0; tick < 2500 && (at_wall < 0 || tick < at_wall + 150); ++tick) {
                DoScenaryCollisions();
                Tick(kPadAccelerate);
                CheckPlayerSinking();
                const _CAR_DATA& c = car_data[0];
                const float x = float(c.world_pos[0]), z = float(c.world_pos[2]);
                ASSERT_EQ(gSinking, 0) << "tick " << tick << " at (" << x << ", " << z << ")";
                ASSERT_EQ(ROADS_IsOffRoadMap(c.world_pos[0], c.world_pos[2]), 0) << "tick " << tick;
                ASSERT_GT(x, faces.low_x) << "tick " << tick;
                ASSERT_LT(x, faces.high_x) << "tick " << tick;
                ASSERT_GT(z, faces.low_z) << "tick " << tick;
                ASSERT_LT(z, faces.high_z) << "tick " << tick;
                fastest = std::max(fastest, std::abs(c.forward_speed));
                if (at_wall < 0 && reach_of(c) > -1200.0f) at_wall = tick;
            }
            // Driven flat out (above 63 units a tick), it came up to the wall, and three seconds
            // later, the accelerator still held, it is held there: still at the wall, not moving
            // into it or away from it.
            EXPECT_GT(fastest, 260000);
            ASSERT_GE(at_wall, 0);
            const _CAR_DATA& c = car_data[0];
            EXPECT_GT(reach_of(c), -1200.0f) << "at (" << c.world_pos[0] << ", " << c.world_pos[2] << ")";
            EXPECT_LT(std::abs(c.vel[along_x ? 0 : 2]), 30 * 8192)
                << "at (" << c.world_pos[0] << ", " << c.world_pos[2] << ") heading " << c.heading;
        }
        UninstallCityScenery();
    }
}

}  // namespace
