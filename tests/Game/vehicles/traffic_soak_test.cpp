// Traffic in the driving city over a long run: 64 cars drive, stop at lights, give way and park
// around the player's car; nothing leaves the roads, drives through another car or stands for ever
// at a green light, the slots stay within their limits and the run repeats bit for bit.
#include <cstdlib>
#include <vector>

#include "Core/runtime/random.h"
#include "Game/vehicles/sim_state.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/roads.h"
#include "vehicle_test_env.h"

namespace {

uint64_t AiHash() {
    uint64_t h = SimStateHash();
    const auto* bytes = reinterpret_cast<const uint8_t*>(civilian_ai_data);
    for (size_t i = 0; i < sizeof civilian_ai_data; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    for (int32_t v : civilian_slots) h = (h ^ uint32_t(v)) * 1099511628211ull;
    return (h ^ uint32_t(num_civilian_ai_cars)) * 1099511628211ull;
}

class TrafficSoak : public VehicleTest {
protected:
    void StartTraffic(int density) {
        const VehicleCity& city = DrivingCity();
        RandomInit(54321, 217265);
        PlacePlayer(city.start.x, city.start.z);
        gTrafficDensity = density;
        BuildJunctionPingInfo();
        InitialiseAI();
        InitialiseCarHandling();
        ROADS_InitTrafficLights();
    }
    void TrafficTick() {
        num_active_cars = 0;
        ProcessCarPad(0, 0, 0);
        StepCarPhysics(&car_data[0], 1);
        ControlAI();
        ROADS_ControlTrafficLights();
        GlobalTimeStep();
        ++game_frame;
    }
    void Run(int ticks, bool check, std::vector<uint64_t>& hashes) {
        int green_wait[kTrafficSlots] = {};
        int max_live = 0;
        for (int t = 0; t < ticks; ++t) {
            TrafficTick();
            hashes.push_back(AiHash());
            if (!check) continue;
            int live = 0;
            for (int i = 0; i < kTrafficSlots; ++i) {
                const CIVILIAN_AI_DATA& a = civilian_ai_data[i];
                if (a.state == kAiEmpty) {
                    green_wait[i] = 0;
                    continue;
                }
                ++live;
                const _CAR_DATA& c = car_data[i + 1];
                // On a road, a junction or a car-park cell.
                const int16_t under = ROADS_GetRoadOrJunction(c.world_pos[0], c.world_pos[2]);
                ASSERT_TRUE(under >= 0 || (ROADS_GetMapInfo(c.world_pos[0], c.world_pos[2]) & 2))
                    << "tick " << t << " slot " << i << " at " << c.world_pos[0] << ", " << c.world_pos[2];
                // No car drives through another: centres never come within a footprint's width.
                for (int k = i + 1; k < kTrafficSlots; ++k) {
                    if (civilian_ai_data[k].state == kAiEmpty) continue;
                    const _CAR_DATA& o = car_data[k + 1];
                    ASSERT_GE(std::abs(o.world_pos[0] - c.world_pos[0]) + std::abs(o.world_pos[2] - c.world_pos[2]), 360)
                        << "tick " << t << " slots " << i << " and " << k;
                }
                // The first car at a green light's stop line goes within a few light cycles: it
                // chooses another way after every second light change.
                const bool lights = (a.junction_flags & 4) && !(a.junction_flags & 1) && a.turn != 1;
                const uint8_t phase = a.direction == 1 || a.direction == 3 ? JunctionLightsWE : JunctionLightsNS;
                if (a.state == kAiMoving && lights && phase == 3 && a.junction_distance <= 649 && !a.junction_go)
                    ASSERT_LT(++green_wait[i], 1500) << "slot " << i << " stands at a green light";
                else if (a.junction_go || a.junction_distance > 649)
                    green_wait[i] = 0;
            }
            ASSERT_EQ(live, num_civilian_ai_cars);
            ASSERT_LE(num_civilian_ai_cars, gTrafficDensity);
            if (live > max_live) max_live = live;
        }
        if (check) {
            EXPECT_GE(max_live, gTrafficDensity * 2 / 3);   // the traffic fills up
            EXPECT_GT(successful_pings, max_live);   // cars were removed and replaced
        }
    }
};

TEST_F(TrafficSoak, SixtyFourCarsFiveThousandTicks) {
    StartTraffic(64);
    std::vector<uint64_t> first, second;
    Run(5000, true, first);
    ASSERT_FALSE(HasFatalFailure());
    TearDown();
    SetUp();
    StartTraffic(64);
    Run(5000, false, second);
    ASSERT_EQ(first.size(), second.size());
    for (size_t t = 0; t < first.size(); ++t) ASSERT_EQ(first[t], second[t]) << "tick " << t;
}

TEST_F(TrafficSoak, DensityCapsTheSlots) {
    StartTraffic(21);
    std::vector<uint64_t> hashes;
    Run(1000, true, hashes);
    EXPECT_LE(num_civilian_ai_cars, 21);
    EXPECT_EQ(num_ai_cars_active + num_ai_cars_inactive, 64);
}

}  // namespace
