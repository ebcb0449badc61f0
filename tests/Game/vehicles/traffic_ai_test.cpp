// The traffic AI's slot stack, ping points and junction decisions on the driving city.
#include <cmath>
#include <cstring>

#include "Core/runtime/random.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/roads.h"
#include "vehicle_test_env.h"

namespace {

class TrafficAi : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        RandomInit(54321, 217265);
        PlacePlayer(DrivingCity().start.x, DrivingCity().start.z);
        gTrafficDensity = 64;
        BuildJunctionPingInfo();
        InitialiseAI();
        ROADS_InitTrafficLights();
    }
};

TEST_F(TrafficAi, SlotFetchStopsAtTheDensityAndAtSixtyFour) {
    struct Case { int density, expected; };
    for (const Case c : {Case{2, 2}, Case{64, 64}, Case{100, 64}}) {
        InitialiseAI();
        gTrafficDensity = c.density;
        int taken = 0;
        while (FetchAISlot() >= 0 && taken < 200) ++taken;
        EXPECT_EQ(taken, c.expected) << "density " << c.density;
        EXPECT_EQ(num_civilian_ai_cars, c.expected);
    }
}

TEST_F(TrafficAi, FreedSlotIsReusedFirstAndNotFreedTwice) {
    const int a = FetchAISlot(), b = FetchAISlot();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    FreeAISlot(a);
    FreeAISlot(a);   // refused: already free
    EXPECT_EQ(num_civilian_ai_cars, 1);
    EXPECT_EQ(FetchAISlot(), 0);
    EXPECT_EQ(FetchAISlot(), 2);
}

TEST_F(TrafficAi, PingPointsLieOnTheRingAroundThePlayer) {
    GetPingPoints();
    ASSERT_GT(num_road_ping_points, 0);
    const double px = car_data[0].world_pos[0], pz = car_data[0].world_pos[2];
    for (int k = 0; k < num_road_ping_points; ++k) {
        const PING_POINT& p = road_ping_points[k];
        const double units = std::hypot(p.x - px, p.z - pz) / 1500.0;
        EXPECT_GT(units, 21.5) << k;   // 23 road units, give or take a cell
        EXPECT_LT(units, 24.5) << k;
        if (p.road >= 0) { EXPECT_GE(Roads[p.road].length, 4); }
    }
}

TEST_F(TrafficAi, PingPointRoadsEndBeforeTheRoadCount) {
    GetPingPoints();
    ASSERT_GT(num_road_ping_points, 0);
    int highest = -1;
    for (int k = 0; k < num_road_ping_points; ++k) highest = std::max(highest, int(road_ping_points[k].road));
    ASSERT_GE(highest, 0);
    const int saved = NumRoads;
    NumRoads = highest;   // the highest road seen is now one past the last road
    GetPingPoints();
    for (int k = 0; k < num_road_ping_points; ++k) EXPECT_LT(road_ping_points[k].road, NumRoads);
    NumRoads = saved;
}

TEST_F(TrafficAi, PlacedCarsStartOutOnTheRing) {
    int placed = 0;
    for (int t = 0; t < 200; ++t) {
        bool was_empty[64];
        for (int i = 0; i < 64; ++i) was_empty[i] = civilian_ai_data[i].state == kAiEmpty;
        num_active_cars = 0;
        ControlAI();
        for (int i = 0; i < 64; ++i) {
            if (!was_empty[i] || civilian_ai_data[i].state == kAiEmpty) continue;
            ++placed;
            const double d = std::hypot(car_data[i + 1].world_pos[0] - car_data[0].world_pos[0],
                                        car_data[i + 1].world_pos[2] - car_data[0].world_pos[2]);
            EXPECT_GT(d, 21 * 1500.0) << "slot " << i;
        }
        GlobalTimeStep();
        ++game_frame;
    }
    EXPECT_GE(placed, 5);
}

// The player's car driven into the back of a moving traffic car that the traffic placed: the pair
// meets in the car-to-car contacts (the AI slot is in use), so the traffic car is hit (collided,
// damaged, shoved forward) and the player's car never passes through it.
TEST_F(TrafficAi, PlayerCarRunsIntoATrafficCarAndDoesNotPassThrough) {
    int slot = -1;
    for (int t = 0; t < 400 && slot < 0; ++t) {
        num_active_cars = 0;
        ControlAI();
        GlobalTimeStep();
        ++game_frame;
        for (int i = 0; i < kTrafficSlots && t > 100; ++i)
            if (civilian_ai_data[i].state == kAiMoving && car_data[i + 1].wheels_on_ground == 4 &&
                std::hypot(car_data[i + 1].vel[0], car_data[i + 1].vel[2]) > 5 * 8192)
                slot = i;
    }
    ASSERT_GE(slot, 0) << "no traffic car drives";
    _CAR_DATA& traffic = car_data[slot + 1];
    ASSERT_TRUE(CarAiInUse(slot + 1));
    EXPECT_FALSE(CarAiInUse(0));
    EXPECT_FALSE(CarAiInUse(66));
    // The traffic car's heading (0 to 4095 a full turn, 0 along +z, 1024 along +x), which its
    // velocity follows.
    const double angle = traffic.heading * 2 * M_PI / 4096;
    const double dx = std::sin(angle), dz = std::cos(angle);
    ASSERT_GT(traffic.vel[0] * dx + traffic.vel[2] * dz, 0.0);
    // The player's car 2400 units behind it on the same heading, closing at 60 units a tick.
    const IVECTOR behind{traffic.pos[0] - int32_t(2400 * dx), 0, traffic.pos[2] - int32_t(2400 * dz), 0};
    InitCarPhysics(&car_data[0], &behind);
    car_data[0].heading = traffic.heading;
    TempBuildHandlingMatrix(&car_data[0], 1);
    car_data[0].vel[0] = traffic.vel[0] + int32_t(60 * 8192 * dx);
    car_data[0].vel[2] = traffic.vel[2] + int32_t(60 * 8192 * dz);
    const double traffic_speed_before = (traffic.vel[0] * dx + traffic.vel[2] * dz) / 8192;
    bool hit = false;
    double closest = 1e9;
    for (int t = 0; t < 60; ++t) {
        num_active_cars = 0;
        StepCarPhysics(&car_data[0], 0);
        ControlAI();
        GlobalTimeStep();
        ++game_frame;
        hit = hit || (traffic.collided && car_data[0].collided);
        // The player's centre stays behind the traffic car's along the road.
        const double along = (traffic.pos[0] - car_data[0].pos[0]) * dx + (traffic.pos[2] - car_data[0].pos[2]) * dz;
        closest = std::min(closest, along);
        ASSERT_GT(along, 0.0) << "the player's car passed through the traffic car at tick " << t;
    }
    EXPECT_TRUE(hit);
    EXPECT_LT(closest, 1400.0);   // they met: the two cars' half lengths add up to about a car length
    EXPECT_GT(traffic.total_damage, 0);
    EXPECT_TRUE(traffic.zone_damage[0] + traffic.zone_damage[1] + traffic.zone_damage[2] + traffic.zone_damage[3] +
                    traffic.zone_damage[4] + traffic.zone_damage[5] > 0);
    EXPECT_GT(traffic.vel[0] * dx + traffic.vel[2] * dz, traffic_speed_before * 8192 + 8192) << "not shoved forward";
}

// A car 600 units before a junction, with or without a crossing car from its left.
TEST_F(TrafficAi, JunctionDecisions) {
    int j = -1;
    for (int k = 0; k < NumJunctions && j < 0; ++k)
        if (Junctions[k].kind == 1) j = k;
    ASSERT_GE(j, 0);
    const JUNCTION& J = Junctions[j];
    const int32_t jx = JunctionPositions[j].x, jz = -JunctionPositions[j].z;
    struct Case {
        const char* name;
        uint16_t flags;
        uint8_t ns_phase;
        int crossing_speed;   // a car from the left driving straight across; 0 standing, -1 none
        int want_go, want_target;
    };
    const Case cases[] = {
        {"red light: stop at the line", 4, 1, -1, 0, 0},
        {"amber before green: stop", 4, 4, -1, 0, 0},
        {"green light: go", 4, 3, -1, 1, 130},
        {"give way, road clear: go", 1, 3, -1, 1, 130},
        {"give way, car crossing from the left: wait", 1, 3, 50, 0, 0},
        {"give way, crossing car standing: go", 1, 3, 0, 1, 130},
    };
    for (const Case& c : cases) {
        InitialiseAI();
        std::memset(&car_data[1], 0, sizeof(_CAR_DATA) * 64);
        car_data[0].world_pos[0] = jx + 40000;
        JunctionLightsNS = c.ns_phase;
        CIVILIAN_AI_DATA& a = civilian_ai_data[0];
        a.state = kAiMoving;
        a.in_traffic = 1;
        a.road = J.exits[2].road;
        a.direction = 0;
        a.junction = j;
        a.junction_flags = c.flags;
        a.junction_distance = 600;
        a.junction_distance_back = 20000;
        a.turn = 0;
        a.next_road = J.exits[0].road;
        a.next_direction = 0;
        a.target_x = a.target_z = kNoTarget;
        a.target_speed = 130;
        car_data[1].world_pos[0] = jx + 750;
        car_data[1].world_pos[2] = jz - 1350;
        car_data[1].wheels_on_ground = 4;
        if (c.crossing_speed >= 0) {
            CIVILIAN_AI_DATA& o = civilian_ai_data[1];
            o.state = kAiMoving;
            o.in_traffic = 1;
            o.road = J.exits[3].road;
            o.direction = 1;
            o.speed = c.crossing_speed;
            o.junction = j;
            o.junction_distance = 3000;
            o.next_road = J.exits[1].road;
            o.next_direction = 1;
            car_data[2].world_pos[0] = jx - 4500;
            car_data[2].world_pos[2] = jz + 750;
            car_data[2].heading = 1024;
        }
        game_frame = 4;   // plain-junction tests run when game_frame & 3 is the direction
        ControlSpeed(&a, &car_data[1]);
        EXPECT_EQ(a.junction_go, c.want_go) << c.name;
        EXPECT_EQ(a.target_speed, c.want_target) << c.name;
    }
}

TEST_F(TrafficAi, TargetSpeedByDistanceAndLane) {
    struct Case { int32_t distance; int8_t lane; int32_t want; };
    const Case cases[] = {{2400, 0, 100}, {3500, 0, 130}, {3499, 0, 145}, {3599, 1, 149}, {3600, 1, 162},
                          {700, 0, 29},   {649, 0, 0}};
    for (const Case& c : cases) {
        CIVILIAN_AI_DATA& a = civilian_ai_data[0];
        a.state = kAiMoving;
        a.road = -1;
        a.light_flags = 0;
        a.lane = c.lane;
        a.junction_distance = c.distance;
        EXPECT_EQ(DetermineMaxSpeed(&a), c.want) << c.distance << " lane " << int(c.lane);
    }
}

}  // namespace
