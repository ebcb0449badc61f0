// Which cars the car simulation names as showing a police beacon at night.
#include "Game/vehicles/night_beacons.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Core/shared/player_car_model.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/traffic_ai.h"

namespace {

class NightBeaconsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
        for (COP_DATA& c : cop_data) c.light_level = 0.0f;
        gPlayerCarModelType = 0;
        gPlayerSirenOn = 0;
    }
    void TearDown() override { SetUp(); }
    // AI record 5 (car record 6), a police car of police record 2 (cop_slot 2) in pursuit.
    void Pursuer(uint8_t state, uint8_t cop_slot, uint8_t model, float light) {
        CIVILIAN_AI_DATA& ai = civilian_ai_data[5];
        ai.slot = 5;
        ai.state = state;
        ai.cop_slot = cop_slot;
        ai.model = model;
        cop_data[1].light_level = light;
    }
};

TEST_F(NightBeaconsTest, ThePlayersCarShowsItsBeaconOnlyAsAPoliceCarWithTheSirenOn) {
    struct Case {
        int model_type, siren, count;
    } cases[] = {{10, 1, 1}, {10, 0, 0}, {9, 1, 0}, {11, 1, 0}};
    for (const Case& c : cases) {
        gPlayerCarModelType = c.model_type;
        gPlayerSirenOn = c.siren;
        int records[4] = {-1, -1, -1, -1};
        ASSERT_EQ(NightBeaconCars(0, records, 4), c.count) << c.model_type << " " << c.siren;
        if (c.count) { EXPECT_EQ(records[0], 0); }
    }
}

TEST_F(NightBeaconsTest, PursuingPoliceCarsWithALitBeaconAreNamedByTheirCarRecord) {
    struct Case {
        uint8_t state, cop_slot, model;
        float light;
        int count;
    } cases[] = {
        {4, 2, 1, 0.01f, 1},    // pursuing, beacon just lit
        {4, 2, 1, 0.009f, 0},   // beacon too dim
        {2, 2, 1, 1.0f, 0},     // ordinary driving
        {4, 0, 1, 1.0f, 0},     // no police record
        {4, 2, 3, 1.0f, 0},     // a civilian model
        {4, 9, 1, 1.0f, 0},     // a police record beyond the eight
    };
    for (const Case& c : cases) {
        Pursuer(c.state, c.cop_slot, c.model, c.light);
        int records[4] = {-1, -1, -1, -1};
        ASSERT_EQ(NightBeaconCars(1, records, 4), c.count) << int(c.state) << " " << int(c.cop_slot);
        if (c.count) { EXPECT_EQ(records[0], 6); }
    }
    // The player's car is not among the pursuers, nor are pursuers named for the player.
    Pursuer(4, 2, 1, 1.0f);
    int records[4];
    EXPECT_EQ(NightBeaconCars(0, records, 4), 0);
    EXPECT_EQ(NightBeaconCars(1, records, 0), 0);
}

}  // namespace
