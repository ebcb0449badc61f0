/*
 * Checks that a lamp request made with a car record pointer reaches the installed hook as that
 * record's index in car_data, and that requests which cannot be served are dropped. The fixture's
 * hooks append text to calls, so the tests see order as well as content. TearDown installs empty
 * hooks because the installed set outlives a test.
 */
#include "Game/vehicles/car_light_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/shared/car_data.h"
#include "Game/vehicles/traffic_externals.h"

namespace {

// Lives at namespace scope because the recording lambdas capture nothing; SetUp clears it so no
// test sees another's entries.
std::vector<std::string> calls;

class CarLightHooks : public testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        CAR_LIGHT_HOOKS h{};
        h.AddBrakeLight = [](int car) { calls.push_back("brake " + std::to_string(car)); };
        h.AddSideLights = [](int car) { calls.push_back("side " + std::to_string(car)); };
        h.AddIndicatorLight = [](int car, int side) {
            calls.push_back("indicator " + std::to_string(car) + " " + std::to_string(side));
        };
        h.AddCopCarLight = [](int car, short* clock, float) {
            calls.push_back("cop " + std::to_string(car) + " " + std::to_string(*clock));
        };
        SetCarLightHooks(h);
    }
    void TearDown() override { SetCarLightHooks({}); }
};

TEST_F(CarLightHooks, ACarRecordReachesTheLampsAsItsIndexInTheCarTable) {
    int16_t clock = 700;
    QueueBrakeLight(&car_data[5]);
    QueueSideLights(&car_data[0]);
    QueueIndicatorLight(&car_data[65], 1);
    QueueCopCarLight(&car_data[12], &clock, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"brake 5", "side 0", "indicator 65 1", "cop 12 700"}));
}

TEST_F(CarLightHooks, ARecordOutsideTheTableOrNoClockIsDropped) {
    // A real record, but on the stack, so it has no index in car_data.
    _CAR_DATA stray{};
    QueueBrakeLight(&stray);
    QueueSideLights(nullptr);
    QueueCopCarLight(&car_data[3], nullptr, 1.0f);
    EXPECT_TRUE(calls.empty());
}

TEST_F(CarLightHooks, WithoutTheRendererALampRequestIsDropped) {
    // Replaces the fixture's recorders; the records used below are valid, leaving the empty hooks
    // as the only reason to drop.
    SetCarLightHooks({});
    QueueBrakeLight(&car_data[1]);
    QueueIndicatorLight(&car_data[1], 0);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
