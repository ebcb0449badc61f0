// Car-to-building collision on the driving city's own buildings and street furniture: cars driven
// into walls at several angles, a long scrape, smashable objects knocked flying, and the scenery
// pass's box merging as the player's car meets it.
#include "Game/vehicles/bcoll3d.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Game/vehicles/simulation_wiring.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/scenery_collision.h"
#include "Game/world/scenery.h"
#include "Game/world/smashables.h"
#include "vehicle_test_env.h"

namespace {

struct Building {
    float x = 0, z = 0, half = 0;
};

class BuildingTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        ASSERT_TRUE(InstallCityScenery(DrivingCity().plan));
        WireSimulation();
        InitialiseSmashableObjects();
        FindSmashableModels();
        for (int32_t& w : gCheatFlags) w = 0;
        player_damage_factor = 100;
    }
    void TearDown() override {
        UninstallCityScenery();
        VehicleTest::TearDown();
    }
    // The building nearest the map's middle.
    Building AnyBuilding() {
        const CityPlan& plan = DrivingCity().plan;
        Building best;
        float best_d = 1e30f;
        for (const CityObject& o : plan.objects) {
            const std::string& name = plan.models[o.model].name;
            if (name.rfind("BUILDING", 0) != 0) continue;
            const float d = std::fabs(o.x) + std::fabs(o.z);
            if (d < best_d) {
                best_d = d;
                best = {o.x, o.z, o.half_x};
            }
        }
        return best;
    }
    // The building's collision half size: its boxes lie side by side across its width.
    float WallHalf(const Building& b) {
        const CityPlan& plan = DrivingCity().plan;
        for (const CityObject& o : plan.objects)
            if (o.x == b.x && o.z == b.z) {
                const MODEL_COLLISION_TABLE* t = model_pointers[o.model]->collision;
                float reach = 0;
                for (int i = 0; i < t->count; ++i) {
                    const MODEL_COLLISION_BOX& box = CollisionBoxes(t)[i];
                    reach = std::max(reach, float(std::abs(box.x) + box.width / 2));
                }
                return reach;
            }
        return 0;
    }
    void DriveTick(uint32_t bits) {
        DoScenaryCollisions();
        Tick(bits);
        MoveSmashable_object();
    }
};

TEST_F(BuildingTest, CarsDrivenIntoAWallStopOrSlideAndNeverEndInside) {
    const Building b = AnyBuilding();
    const float half = WallHalf(b);
    ASSERT_GT(half, 1000.0f);
    const int32_t face = int32_t(b.z - half);   // the south wall, facing -z
    for (int32_t heading : {0, 200, 500, 800, 3500}) {
        SCOPED_TRACE(heading);
        PlacePlayer(int32_t(b.x), face - 2500, heading);
        bool touched = false;
        for (int tick = 0; tick < 200; ++tick) {
            DriveTick(kPadAccelerate);
            const _CAR_DATA& c = car_data[0];
            // The car is 960 long: its centre stays outside, its nose comes within 220 of the wall.
            ASSERT_LT(c.pos[2], face - 150) << "tick " << tick;
            touched = touched || c.pos[2] > face - 700;
        }
        EXPECT_TRUE(touched);
        const _CAR_DATA& c = car_data[0];
        if (heading == 0) { EXPECT_LT(std::abs(c.vel[2]), 30 * 8192); }   // stopped against the wall
        if (heading == 500) { EXPECT_GT(c.pos[0], int32_t(b.x) + 2000); } // slid along the wall (+x)
        if (heading == 3500) { EXPECT_LT(c.pos[0], int32_t(b.x) - 2000); }
    }
}

TEST_F(BuildingTest, AHardHitDentsTheFrontAndAGentleLeanDoesNothing) {
    const Building b = AnyBuilding();
    const int32_t face = int32_t(b.z - WallHalf(b));
    PlacePlayer(int32_t(b.x), face - 510, 0);   // nose 30 from the wall, at rest
    for (int tick = 0; tick < 20; ++tick) DriveTick(0);
    EXPECT_EQ(car_data[0].total_damage, 0);
    PlacePlayer(int32_t(b.x), face - 6000, 0);
    for (int tick = 0; tick < 200 && car_data[0].total_damage == 0; ++tick) DriveTick(kPadAccelerate);
    const _CAR_DATA& c = car_data[0];
    EXPECT_GT(c.zone_damage[0] + c.zone_damage[1], 0);
    EXPECT_EQ(c.zone_damage[3] + c.zone_damage[4], 0);
}

TEST_F(BuildingTest, ScrapingAlongAWallFor500TicksStaysOutside) {
    const Building b = AnyBuilding();
    const float half = WallHalf(b);
    const int32_t face = int32_t(b.z - half);
    // Heading a little toward the wall while driving along it (+x).
    PlacePlayer(int32_t(b.x - half + 1000), face - 460, 1000);   // its side 250 from the wall
    for (int tick = 0; tick < 500; ++tick) {
        DriveTick(kPadAccelerate | (tick % 20 < 2 ? kPadSteerUp : 0));
        const _CAR_DATA& c = car_data[0];
        const bool beside = std::abs(float(c.pos[0]) - b.x) < half;
        if (beside) { ASSERT_LT(c.pos[2], face - 150) << "tick " << tick; }
    }
}

TEST_F(BuildingTest, SmashableObjectsFlyAndStayKnockedOverUntilTheirRegionComesBack) {
    const CityPlan& plan = DrivingCity().plan;
    const int cone_model = plan.ModelIndex("CONE");
    ASSERT_GE(cone_model, 0);
    _OUT_CELL_OBJECT* cone = nullptr;
    float cone_x = 0, cone_z = 0;
    for (int i = 0; i < kRegionSlots * kSlotObjects && !cone; ++i)
        if (cell_objects[i].model == cone_model && std::fabs(cell_objects[i].x) < 20000) {
            cone = &cell_objects[i];
            cone_x = cone->x;
            cone_z = cone->z;
        }
    ASSERT_NE(cone, nullptr);
    PlacePlayer(int32_t(cone_x) - 1400, int32_t(cone_z), 1024);   // facing +x, past the bench behind
    int32_t speed_before = 0;
    int tick = 0;
    for (; tick < 300 && cone->x != kSmashedObjectX; ++tick) {
        speed_before = car_data[0].vel[0];
        DriveTick(kPadAccelerate);
    }
    ASSERT_EQ(cone->x, kSmashedObjectX) << "never reached the cone";
    EXPECT_GT(car_data[0].vel[0], speed_before / 2);   // a cone is no wall
    EXPECT_EQ(giSmashablesHit, 1);
    for (int t = 0; t < 300; ++t) MoveSmashable_object();
    EXPECT_EQ(cone->x, kSmashedObjectX);   // still knocked over while the region stays
    for (const DAMAGED_OBJECT& d : damaged_object) EXPECT_EQ(d.object, nullptr);   // come to rest

    // The region streams out and in again: its objects are read afresh.
    ASSERT_TRUE(InstallCityScenery(plan));
    bool back = false;
    for (int i = 0; i < kRegionSlots * kSlotObjects; ++i)
        back = back || (cell_objects[i].model == cone_model && cell_objects[i].x == cone_x && cell_objects[i].z == cone_z);
    EXPECT_TRUE(back);
}

// Traffic cars leave the scenery pass to the traffic AI: a car knocked out of traffic by a crash, or
// a police car, is collided with the buildings by the traffic's own scenery step each tick. Driven
// straight at a wall, such a car must stop against it; its centre never gets inside.
TEST_F(BuildingTest, KnockedAndPoliceTrafficCarsStopAtTheWall) {
    const Building b = AnyBuilding();
    const float half = WallHalf(b);
    ASSERT_GT(half, 1000.0f);
    const int32_t face = int32_t(b.z - half);   // the south wall, facing -z
    struct Row {
        const char* name;
        uint8_t knocked, cop_slot;
    };
    for (const Row& row : {Row{"knocked", 1, 0}, Row{"police", 0, 1}}) {
        SCOPED_TRACE(row.name);
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
        PlacePlayer(int32_t(b.x) + 60000, face - 60000, 0);   // far away, standing still
        _CAR_DATA& car = car_data[1];
        const IVECTOR at{int32_t(b.x), 0, face - 2500, 0};
        InitCarPhysics(&car, &at);
        car.id = 1;
        car.model = 3;
        CIVILIAN_AI_DATA& ai = civilian_ai_data[0];
        ai.state = row.cop_slot ? kAiPursuit : kAiMoving;
        ai.knocked = row.knocked;
        ai.cop_slot = row.cop_slot;
        InitPingedCar(&car, nullptr);
        TempBuildHandlingMatrix(&car, 1);
        bool touched = false;
        for (int tick = 0; tick < 200; ++tick) {
            car.drive_torque = 3000;
            car.wheel_angle = 0;
            DoScenaryCollisions();
            num_active_cars = 0;
            StepCarPhysics(&car, 0);
            GlobalTimeStep();
            ++game_frame;
            ASSERT_LT(car.pos[2], face - 300) << "tick " << tick;   // the centre stays outside
            touched = touched || car.pos[2] > face - 1200;
        }
        EXPECT_TRUE(touched);
        EXPECT_LT(std::abs(car.vel[2]), 30 * 8192);   // stopped against the wall
    }
    std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
}

}  // namespace
