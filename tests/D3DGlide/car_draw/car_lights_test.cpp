/*
 * Checks which lamps a car shows, where they sit and how damage, night, facing and the player's
 * switch affect them. The functions under test append to two lists, the brake lights and the light
 * flares, and StartOfEffectsFrame empties both, so a test calls it whenever it wants to count
 * afresh. Camera and body matrices are identities, so a lamp's position can be worked out by
 * adding its model point to the car's position. List entries reuse general effect fields: life
 * holds a flare's kind or an indicator's level, end_size tells the lamp groups apart, and size
 * holds the car's number.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Core/shared/car_level_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/car_draw/CCarRender.h"
#include "D3DGlide/car_draw/car_lights.h"
#include "D3DGlide/car_draw/car_render_externals.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/effects.h"
#include "Game/world/light_flares.h"

namespace {

// Left empty: the tests only need lightflare_texture to point at something.
TEXTURE_DETAILS texture{};

// Car 3 stands 1000 ahead of a camera at the origin that looks along +z.
class CarLightsTest : public testing::Test {
protected:
    void SetUp() override {
        saved_car = car_data[3];
        saved_row = car_cosmetics[2];
        StartOfEffectsFrame();
        camera_position = {0, 0, 0, 0};
        camera_angle = {};
        std::memset(&inv_camera_matrix, 0, sizeof(MATRIX));
        std::memset(&float_body_mat[3], 0, sizeof(MATRIX));
        for (int i = 0; i < 3; ++i) inv_camera_matrix.m[i][i] = float_body_mat[3].m[i][i] = 1.0f;
        car_data[3] = {};
        car_data[3].id = 3;
        car_data[3].model = 2;
        car_data[3].world_pos[2] = 1000;
        // 4096 stands for 1.0 here, an upright car; the roof lights depend on this element.
        car_data[3].mat[4] = 4096;
        std::memset(car_cosmetics[2].bytes, 0, kCarCosmeticsBytes);
        const float lamp[3] = {40, 0, 0};
        // Nine lamp points, 16 bytes apart, all get the same place, so tests tell groups apart by
        // end_size and not by position.
        for (size_t offset : {0u, 16u, 32u, 48u, 64u, 80u, 96u, 112u, 128u})
            std::memcpy(car_cosmetics[2].bytes + offset, lamp, sizeof(lamp));
        lightflare_texture = &texture;
        gDoLightFlare = 1;
        gNight = 1;
        GamePaused = 0;
        for (int32_t& e : EffectsInfo) e = 1;
        // The indicator phase outlasts a frame, so it is set back for each test.
        gLightTableNo[3] = 0;
    }
    void TearDown() override {
        car_data[3] = saved_car;
        car_cosmetics[2] = saved_row;
        lightflare_texture = nullptr;
        gNight = 0;
    }
    static std::vector<int> FlareKinds() {
        std::vector<int> out;
        for (int i = 0; i < num_light_flares; ++i) out.push_back(light_flares_array[i].life);
        return out;
    }
    _CAR_DATA saved_car{};
    CAR_COSMETICS saved_row{};
};

TEST_F(CarLightsTest, HeadlightsShowAtNightTowardTheCameraUntilTheirDamageLimit) {
    // Headings run to 4096 for a full turn, so 2048 is half a turn. Only the facing test sees it:
    // the body matrix stays an identity and the lamps do not move.
    car_data[3].heading = 2048;  // facing the camera
    // 999 is the last damage at which the lamp still shows, moved from 1000 to 1015; at 1000 below
    // it is gone. Zone 0 affects group B only, so group A (end_size 2) stays lit both times.
    car_data[3].zone_damage[0] = 999;
    AddHeadLights(3);
    ASSERT_EQ(num_light_flares, 2);
    EXPECT_FLOAT_EQ(light_flares_array[0].view.z, 1015.0f);  // group B, 999 >> 6 = 15 along z
    EXPECT_EQ(light_flares_array[0].end_size, 0);
    EXPECT_EQ(light_flares_array[1].end_size, 2);
    EXPECT_EQ(light_flares_array[0].life, 4 + 0x80);
    StartOfEffectsFrame();
    car_data[3].zone_damage[0] = 1000;
    AddHeadLights(3);
    ASSERT_EQ(num_light_flares, 1);
    EXPECT_EQ(light_flares_array[0].end_size, 2);
}

TEST_F(CarLightsTest, NoHeadlightsByDayOrFromBehind) {
    car_data[3].heading = 2048;
    // Each of the two calls lacks just one condition, first night and then facing, and the list is
    // not emptied between them, so one check at the end covers both.
    gNight = 0;
    AddHeadLights(3);
    gNight = 1;
    car_data[3].heading = 0;  // seen from behind
    AddHeadLights(3);
    EXPECT_EQ(num_light_flares, 0);
}

TEST_F(CarLightsTest, BrakeLightsMoveInWithRearDamageAndGoAtFiveHundred) {
    car_data[3].heading = 0;  // rear toward the camera
    car_data[3].zone_damage[4] = 256;
    // At 500 the lamp tied to zone 3 goes out, which leaves the group B lamp (end_size 4), moved
    // by 256 >> 7 = 2.
    car_data[3].zone_damage[3] = 500;
    AddBrakeLight(3);
    ASSERT_EQ(num_brake_lights, 1);
    EXPECT_EQ(brake_lights_array[0].flags, 0x20);
    EXPECT_FLOAT_EQ(brake_lights_array[0].position.z, 998.0f);  // 256 >> 7
    EXPECT_EQ(brake_lights_array[0].end_size, 4);
    // A brake lamp goes into both lists, so the one that is left also has one flare.
    EXPECT_EQ(FlareKinds(), (std::vector<int>{5 + 0x80}));
}

TEST_F(CarLightsTest, IndicatorsFlashWithAPeriodOfSixteenCalls) {
    car_data[3].heading = 0;
    std::vector<int> levels;
    for (int i = 0; i < 18; ++i) {
        // Emptying the lists keeps the newest lamp at index 0, while the phase in gLightTableNo
        // carries on from call to call.
        StartOfEffectsFrame();
        AddIndicatorLight(3, 0);
        ASSERT_EQ(num_brake_lights, 1);
        levels.push_back(brake_lights_array[0].life);
    }
    // Each level lasts two calls because the table is read at half the phase: eight entries make
    // sixteen calls, and the last two values begin the next round.
    EXPECT_EQ(levels, (std::vector<int>{0, 0, 63, 63, 127, 127, 191, 191, 255, 255, 191, 191, 127, 127, 63, 63, 0, 0}));
}

TEST_F(CarLightsTest, TheRoofBarLightsThreeLampsThatTravelAlongIt) {
    short clock = 2560;  // (2560 + 512 * 3) >> 9 = 8: phase 0
    // The roof lamps must appear even with the flare switch off, and the switch must still read 0
    // afterwards.
    gDoLightFlare = 0;
    AddCopCarLight(3, &clock, 1.0f);
    EXPECT_EQ(gDoLightFlare, 0);
    // At phase 0 the first three lamps of side +1 count 0, 1 and 2, which light small, large and
    // small; the large one in the middle is at x = 90.
    EXPECT_EQ(FlareKinds(), (std::vector<int>{9, 11, 9}));
    EXPECT_FLOAT_EQ(light_flares_array[1].position.x, 90.0f);
    StartOfEffectsFrame();
    // (1024 + 512 * 3) >> 9 = 5, and the light has moved to the side with negative x.
    clock = 1024;  // phase 5
    AddCopCarLight(3, &clock, 1.0f);
    EXPECT_EQ(FlareKinds(), (std::vector<int>{12, 10}));
    EXPECT_FLOAT_EQ(light_flares_array[0].position.x, -112.0f);
}

TEST_F(CarLightsTest, ANegativeClockStillLightsOneGroupOfThree) {
    // (-2048 + 512 * 3) >> 9 = -1, which is phase 7: the lamps count 7, 8, 1, 2, 3 ... so only the
    // third (68, large) and fourth (48, small) of side +1 are lit.
    short clock = -2048;
    AddCopCarLight(3, &clock, 1.0f);
    // Two flares and not three: the second lamp counts 8 where 0 would have lit it small.
    EXPECT_EQ(FlareKinds(), (std::vector<int>{11, 9}));
    EXPECT_FLOAT_EQ(light_flares_array[0].position.x, 68.0f);
}

TEST_F(CarLightsTest, APoliceCarOnItsSideShowsNoRoofLights) {
    // The clock that lights three lamps in the test above, so an empty list comes from the tilt or
    // from the last argument.
    short clock = 2560;
    car_data[3].mat[4] = 99;
    AddCopCarLight(3, &clock, 1.0f);
    car_data[3].mat[4] = 4096;
    // The car is upright again, so here the small last argument alone keeps the lamps off.
    AddCopCarLight(3, &clock, 0.005f);
    EXPECT_EQ(num_light_flares, 0);
}

TEST_F(CarLightsTest, ReversingLightsSitAtTheLampAndItsMirrorEachWithItsOwnDamage) {
    car_data[3].heading = 2048;  // no facing test: the car may face the camera
    car_data[3].zone_damage[4] = 128;  // +x lamp moves 128 >> 7 = 1 along -z
    car_data[3].zone_damage[3] = 500;  // the -x mirror is gone
    AddReverseLight(3);
    ASSERT_EQ(num_brake_lights, 1);
    EXPECT_EQ(brake_lights_array[0].flags, 0x100);
    EXPECT_FLOAT_EQ(brake_lights_array[0].position.x, 40.0f);
    EXPECT_FLOAT_EQ(brake_lights_array[0].position.z, 999.0f);
    // The camera is at the origin and unturned, so view and world depth agree.
    EXPECT_FLOAT_EQ(brake_lights_array[0].view.z, 999.0f);
    EXPECT_EQ(num_light_flares, 0);

    StartOfEffectsFrame();
    // One below the limit, so the mirror lamp is back, at 1000 - 3 = 997.
    car_data[3].zone_damage[3] = 499;  // 499 >> 7 = 3
    AddReverseLight(3);
    ASSERT_EQ(num_brake_lights, 2);
    EXPECT_FLOAT_EQ(brake_lights_array[1].position.x, -40.0f);
    EXPECT_FLOAT_EQ(brake_lights_array[1].position.z, 997.0f);
}

TEST_F(CarLightsTest, AReversingLightNearerThanFiftyIsLeftOut) {
    // The lamp point has z = 0, so the car's own z is the lamp's depth: 49 is left out and 50 is
    // the first kept.
    car_data[3].world_pos[2] = 49;
    AddReverseLight(3);
    EXPECT_EQ(num_brake_lights, 0);
    car_data[3].world_pos[2] = 50;
    AddReverseLight(3);
    EXPECT_EQ(num_brake_lights, 2);
}

TEST_F(CarLightsTest, TailLightsShowAtNightWithoutFlaresButNotOnAParkedCar) {
    car_data[3].heading = 2048;  // no facing test for tail lights
    // Car 3 belongs to traffic slot 2, one less than its number, and a state of 1 there means
    // parked.
    const uint8_t saved_state = civilian_ai_data[2].state;
    civilian_ai_data[2].state = 0;
    AddSideLights(3);
    ASSERT_EQ(num_brake_lights, 2);
    EXPECT_EQ(brake_lights_array[0].flags, 0x20);
    EXPECT_EQ(brake_lights_array[0].end_size, 4);  // group B first
    EXPECT_EQ(brake_lights_array[1].end_size, 6);  // then group A
    EXPECT_EQ(brake_lights_array[0].size, 3);
    EXPECT_EQ(num_light_flares, 0);

    StartOfEffectsFrame();
    civilian_ai_data[2].state = 1;  // car 3 drives traffic slot 2: parked
    AddSideLights(3);
    AddHeadLights(3);
    EXPECT_EQ(num_brake_lights, 0);
    EXPECT_EQ(num_light_flares, 0);

    // Driving again, so only daylight can keep the lamps off.
    civilian_ai_data[2].state = 0;
    gNight = 0;
    AddSideLights(3);
    EXPECT_EQ(num_brake_lights, 0);
    civilian_ai_data[2].state = saved_state;
}

TEST_F(CarLightsTest, TheBrakeLightListStopsAtTwoHundred) {
    car_data[3].heading = 0;
    // An undamaged car adds two lamps a call, so a hundred calls fill the list exactly.
    for (int i = 0; i < 100; ++i) AddBrakeLight(3);
    ASSERT_EQ(num_brake_lights, 200);
    // All four functions append to this one list, so each has to respect the limit itself.
    AddBrakeLight(3);
    AddSideLights(3);
    AddReverseLight(3);
    AddIndicatorLight(3, 2);
    EXPECT_EQ(num_brake_lights, 200);
}

TEST_F(CarLightsTest, ThePlayersCarShowsHeadAndTailLightsOnlyWithItsHeadlightsOn) {
    const _CAR_DATA saved_player = car_data[0];
    const MATRIX saved_body = float_body_mat[0];
    const int32_t saved_switch = gDoPlayerHeadlight;
    car_data[0] = car_data[3];
    // The copied record still carries number 3, so it is given the player's.
    car_data[0].id = 0;
    float_body_mat[0] = float_body_mat[3];
    car_data[0].heading = 2048;  // facing the camera for the headlights
    // It is night and the car faces the camera, so the switch alone decides; the first two calls
    // add nothing, and the later counts need no new frame.
    gDoPlayerHeadlight = 0;
    AddHeadLights(0);
    AddSideLights(0);
    EXPECT_EQ(num_light_flares, 0);
    EXPECT_EQ(num_brake_lights, 0);
    gDoPlayerHeadlight = 1;
    AddHeadLights(0);
    AddSideLights(0);
    EXPECT_EQ(num_light_flares, 2);  // groups B and A
    EXPECT_EQ(light_flares_array[0].size, 0);
    EXPECT_EQ(num_brake_lights, 2);
    car_data[0] = saved_player;
    float_body_mat[0] = saved_body;
    gDoPlayerHeadlight = saved_switch;
}

TEST_F(CarLightsTest, TheLastTrafficSlotsCarShowsItsLampsWithAnIndicatorPhaseOfItsOwn) {
    // Record 65 is driven by the last traffic slot (64); it brakes and turns like any other.
    const _CAR_DATA saved_last = car_data[65];
    const MATRIX saved_body = float_body_mat[65];
    const uint8_t saved_state = civilian_ai_data[64].state;
    const uint8_t saved_phases[2] = {gLightTableNo[64], gLightTableNo[65]};
    car_data[65] = car_data[3];
    car_data[65].id = 65;
    car_data[65].heading = 0;  // rear toward the camera: (2048 - 0 - 0) mod 4096 = 2048
    float_body_mat[65] = float_body_mat[3];
    civilian_ai_data[64].state = 0;
    AddBrakeLight(65);
    ASSERT_EQ(num_brake_lights, 2);
    EXPECT_EQ(brake_lights_array[0].size, 65);
    EXPECT_EQ(brake_lights_array[0].end_size, 4);
    EXPECT_EQ(brake_lights_array[1].end_size, 6);
    EXPECT_EQ(FlareKinds(), (std::vector<int>{5 + 0x80, 5 + 0x80}));

    // Side 0: the back lamp (yaw 0, facing 2048) shows, the front one (yaw 2048, facing 0) not.
    StartOfEffectsFrame();
    // The neighbouring records get different phases, so the level shows which was read: 64's phase
    // would give 0, 65's gives 127. Only 65's may then step on, from 4 to 5.
    gLightTableNo[64] = 0;
    gLightTableNo[65] = 4;  // level gIndicatorLookup[2] = 127
    AddIndicatorLight(65, 0);
    ASSERT_EQ(num_brake_lights, 1);
    EXPECT_EQ(brake_lights_array[0].flags, 128);
    EXPECT_EQ(brake_lights_array[0].life, 127);
    EXPECT_EQ(gLightTableNo[65], 5);
    EXPECT_EQ(gLightTableNo[64], 0);

    car_data[65] = saved_last;
    float_body_mat[65] = saved_body;
    civilian_ai_data[64].state = saved_state;
    gLightTableNo[64] = saved_phases[0];
    gLightTableNo[65] = saved_phases[1];
}

}  // namespace
