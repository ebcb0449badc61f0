// Weather and the day's light: the dusk and dawn ramps, lightning's thunder, the rain and snow
// list around the camera, the per-axis light and the wet-road light store.
#include "Game/world/weather.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Core/shared/dawn_lamps.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/light_levels.h"
#include "Core/shared/mission_record.h"
#include "Engine/3dfx/object.h"
#include "Game/world/world_car_hooks.h"

namespace {

struct Sky {
    int r, g, b;
};
std::vector<Sky> skies;
std::vector<int> lamp_looks;

void RecordSky(int r, int g, int b) { skies.push_back({r, g, b}); }
void RecordLamps(int lit) { lamp_looks.push_back(lit); }

MATRIX Identity() {
    MATRIX m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 1.0f;
    return m;
}

class WeatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        skies.clear();
        lamp_looks.clear();
        SndThunderTimer = -1;
        SetWeatherHooks({RecordSky, RecordLamps});
        InitEffectGlobals();
        GamePaused = 0;
        game_frame = 0;
        gDawnTimer = 0;
        gNight = 0;
        gLampDawnScale = 0;
        gLightSourceDay = {0.0f, -1.0f, 0.0f, 0.0f};
        gAmbientLightDay = 0.5f;
        gLightSourceNight = {0.0f, 0.0f, -0.5f, 0.0f};
        gAmbientLightNight = 0.1f;
        camera_position = {0.0f, -1000.0f, 0.0f, 0.0f};
        camera_matrix = inv_camera_matrix = Identity();
    }
    void TearDown() override {
        SetWeatherHooks({});
        SndThunderTimer = -1;
        gDoDawn = gDoDusk = 0;
        gRainList = nullptr;
    }
    // Runs the ramp `step` for `n` of its acting ticks (every `every` frames).
    void RampSteps(void (*step)(), int every, int n) {
        for (int i = 0; i < n * every; ++i) {
            step();
            ++game_frame;
        }
    }
};

TEST_F(WeatherTest, DuskTurnsTheLampsOnAtPhaseSeventeenAndLowersTheBlueFirst) {
    gDoDusk = 1;
    light_source = gLightSourceDay;
    ambient_light_level = gAmbientLightDay;
    RampSteps(DoDusk, 4, 30);   // phase 0: day look, no sky yet
    EXPECT_TRUE(skies.empty());
    EXPECT_EQ(lamp_looks, std::vector<int>(30, 0));
    EXPECT_EQ(gNight, 0);
    EXPECT_FLOAT_EQ(Ls_Zstep, 0.002f * -0.5f);
    EXPECT_FLOAT_EQ(Amb_step, 0.002f * (0.1f - 0.5f));

    RampSteps(DoDusk, 4, 30 * 16);   // phases 1 to 16: dusk sky, light moving from phase 2
    EXPECT_EQ(gDawnTimer, 510);
    EXPECT_EQ(skies.back().b, 255);
    EXPECT_NEAR(DawnParam, 0.002f * 450, 1e-3);
    EXPECT_EQ(gNight, 0);

    lamp_looks.clear();
    RampSteps(DoDusk, 4, 1);   // the first step of phase 17
    EXPECT_EQ(gNight, 1);
    EXPECT_EQ(gDoLightFlare, 1);
    EXPECT_EQ(lamp_looks, std::vector<int>{1});
    EXPECT_EQ(gLampDawnScale, 2);
    EXPECT_EQ(gDuskBlue, 254);
    EXPECT_EQ(gDuskGreen, 255);
    EXPECT_EQ(gDuskRed, 255);
    EXPECT_EQ(skies.back().b, 254);

    // Ticks that are not a multiple of 4 and paused ticks change nothing.
    ++game_frame;
    DoDusk();
    GamePaused = 1;
    game_frame = 4000;
    DoDusk();
    GamePaused = 0;
    EXPECT_EQ(gDawnTimer, 511);

    // Phase 17 has 29 more steps, 18 and 19 have 30: blue alone falls; green from phase 20.
    RampSteps(DoDusk, 4, 89);
    EXPECT_EQ(gDuskBlue, 255 - 90);
    EXPECT_EQ(gDuskGreen, 255);
    RampSteps(DoDusk, 4, 1);
    EXPECT_EQ(gDuskGreen, 254);
    // Long after, every colour settles at 50, lamps at 254 and the light at its night value.
    RampSteps(DoDusk, 4, 30 * 40);
    EXPECT_EQ(gDuskRed, 50);
    EXPECT_EQ(gDuskGreen, 50);
    EXPECT_EQ(gDuskBlue, 50);
    EXPECT_EQ(gLampDawnScale, 254);
    EXPECT_NEAR(light_source.z, -0.5f, 0.01f);
    EXPECT_NEAR(ambient_light_level, 0.1f, 0.01f);
}

TEST_F(WeatherTest, DuskLowersEachColourFromItsOwnPhaseAndSettlesAtFifty) {
    // After phases 0 to 16 (510 steps), step c of the night phases has p = (509 + c) / 30: blue
    // falls 1 a step from p 17 (c 1), green from p 20 (c 91), red 1 a step from p 23 (c 181) and
    // 2 a step from p 26 (c 271), none below 50. The lamps rise 2 a step while below 253.
    struct Row {
        int step;   // c
        int red, green, blue, lamps;
    };
    const Row rows[] = {
        {90, 255, 255, 165, 180},    // the last step of phase 19
        {91, 255, 254, 164, 182},    // green starts with phase 20
        {126, 255, 219, 129, 252},
        {127, 255, 218, 128, 254},   // 252 is below 253: one more rise
        {128, 255, 217, 127, 254},
        {180, 255, 165, 75, 254},    // the last step of phase 22
        {181, 254, 164, 74, 254},    // red starts with phase 23
        {205, 230, 140, 50, 254},    // blue reaches 50
        {206, 229, 139, 50, 254},    // and stays
        {270, 165, 75, 50, 254},     // the last step of phase 25
        {271, 163, 74, 50, 254},     // red falls by 2 from phase 26
        {295, 115, 50, 50, 254},     // green reaches 50
        {296, 113, 50, 50, 254},
        {327, 51, 50, 50, 254},
        {328, 50, 50, 50, 254},      // 51 - 2 is held at 50
        {400, 50, 50, 50, 254},
    };
    gDoDusk = 1;
    light_source = gLightSourceDay;
    ambient_light_level = gAmbientLightDay;
    RampSteps(DoDusk, 4, 510);
    ASSERT_EQ(gDawnTimer, 510);
    int done = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        RampSteps(DoDusk, 4, r.step - done);
        done = r.step;
        EXPECT_EQ(gDawnTimer, 510 + r.step);
        EXPECT_EQ(gDuskRed, r.red);
        EXPECT_EQ(gDuskGreen, r.green);
        EXPECT_EQ(gDuskBlue, r.blue);
        EXPECT_EQ(gLampDawnScale, r.lamps);
        ASSERT_FALSE(skies.empty());
        EXPECT_EQ(skies.back().r, r.red);
        EXPECT_EQ(skies.back().g, r.green);
        EXPECT_EQ(skies.back().b, r.blue);
        EXPECT_EQ(gNight, 1);
        EXPECT_EQ(lamp_looks.back(), 1);
    }
    // An odd lamp level (one a checkpoint brought back) stops at 253.
    gLampDawnScale = 251;
    RampSteps(DoDusk, 4, 1);
    EXPECT_EQ(gLampDawnScale, 253);
    RampSteps(DoDusk, 4, 1);
    EXPECT_EQ(gLampDawnScale, 253);
}

TEST_F(WeatherTest, DawnMovesTheLightThreeHundredAndThirtyStepsThenTurnsToDay) {
    gDoDawn = 1;
    gLampDawnScale = 255;
    light_source = gLightSourceNight;
    ambient_light_level = gAmbientLightNight;
    RampSteps(DoDawn, 8, 30);
    EXPECT_EQ(gNight, 1);
    EXPECT_EQ(lamp_looks, std::vector<int>(30, 1));
    RampSteps(DoDawn, 8, 30);   // phase 1: the dawn colour once a step
    EXPECT_EQ(skies.size(), 30u);
    EXPECT_EQ(skies.back().r, 50);
    RampSteps(DoDawn, 8, 30 * 17);   // phases 2 to 18
    EXPECT_EQ(gDawnRed, 255);
    EXPECT_EQ(gDawnGreen, 50 + 15 * 30 > 255 ? 255 : 50 + 15 * 30);
    EXPECT_EQ(gDawnBlue, 255);
    EXPECT_NEAR(DawnParam, 0.66f, 1e-3);
    // 330 of 500 steps from (0, 0, -0.5) toward (0, -1, 0).
    EXPECT_NEAR(light_source.y, -0.66f, 1e-3);
    EXPECT_NEAR(light_source.z, -0.5f + 0.33f, 1e-3);
    EXPECT_EQ(gLampDawnScale, 1);   // 2 less each step of phases 13 to 18 while above 2
    EXPECT_EQ(gNight, 1);

    RampSteps(DoDawn, 8, 1);   // phase 19: day
    EXPECT_EQ(gNight, 0);
    EXPECT_EQ(gDoLightFlare, 0);
    EXPECT_EQ(lamp_looks.back(), 0);
    EXPECT_NEAR(DawnParam, 0.66f, 1e-3);
}

TEST_F(WeatherTest, LightningStartsWithAThunderclapAndWaitsAfterItsFlashes) {
    gLightningState = 0;
    gLightningTimer = 0;
    DoLightning();
    EXPECT_EQ(SndThunderTimer, 30 + 15);   // the clap 30 ticks on, after the sound's 15
    SndThunderTimer = 7;                   // as the sound task counts it down
    EXPECT_EQ(gLightningState, 1);
    EXPECT_EQ(gLightningTimer, 30);
    for (int i = 0; i < 30; ++i) DoLightning();
    EXPECT_EQ(gLightningTimer, 0);
    DoLightning();   // the flash ends: night light, a new wait
    EXPECT_EQ(gLightningState, 0);
    EXPECT_GE(gLightningTimer, 0);
    EXPECT_LE(gLightningTimer, 511);
    EXPECT_FLOAT_EQ(light_source.z, -0.5f);
    EXPECT_FLOAT_EQ(ambient_light_level, 0.1f);
    EXPECT_EQ(SndThunderTimer, 7);   // one clap per flash

    GamePaused = 1;
    const int32_t timer = gLightningTimer;
    DoLightning();
    EXPECT_EQ(gLightningTimer, timer);
}

TEST_F(WeatherTest, RainDropsLiveInTheDepthWindowAndTheListStaysPacked) {
    gDoRain = 1;
    SetupRain(gNormalRainList);
    gRainList = gNormalRainList;
    std::srand(7);
    AddRainDrops();
    ASSERT_EQ(gRainList->count, 100);
    // Camera at y -1000 with identity axes: z (r3 & 4095) - 1024 ranges -1024 to 3071.
    int expected_kept = 0;
    for (int i = 0; i < 100; ++i) {
        const RAIN_ENTRY& e = gRainList->entries[i];
        EXPECT_EQ(e.stage, 0);
        if (e.position[2] >= 50 && e.position[2] < 1536) ++expected_kept;
    }
    HandleRainDrops();
    EXPECT_EQ(gRainList->count, expected_kept);
    std::set<int> numbers;
    for (int i = 0; i < gRainList->count; ++i) {
        const RAIN_ENTRY& e = gRainList->entries[i];
        EXPECT_GE(e.camera[2], 50.0f);
        EXPECT_LT(e.camera[2], 1536.0f);
        EXPECT_EQ(e.stage, 1);
        EXPECT_LE(e.flicker, 31);
        numbers.insert(e.number);
    }
    // The numbers in use and the free ones on the stack are each number once.
    for (int i = gRainList->count; i < 100; ++i) numbers.insert(gRainList->stack[i]);
    EXPECT_EQ(numbers.size(), 100u);

    // A drop's second move sets its stage to 2 and its previous screen point from the first.
    const float x = gRainList->entries[0].camera[0], y = gRainList->entries[0].camera[1];
    const int16_t number = gRainList->entries[0].number;
    HandleRainDrops();
    for (int i = 0; i < gRainList->count; ++i)
        if (gRainList->entries[i].number == number) {
            EXPECT_EQ(gRainList->entries[i].stage, 2);
            EXPECT_EQ(gRainList->entries[i].screen[0], int32_t(x));
            EXPECT_EQ(gRainList->entries[i].screen[1], int32_t(y));
            EXPECT_FLOAT_EQ(gRainList->entries[i].camera[1], y + 50.0f);
        }

    // A drop that falls past y 50 is released.
    const int before = gRainList->count;
    gRainList->entries[0].position[1] = 10;
    HandleRainDrops();
    EXPECT_LT(gRainList->count, before);
    for (int i = 0; i < gRainList->count; ++i) EXPECT_LE(gRainList->entries[i].position[1], 50);
    gDoRain = 0;
}

TEST_F(WeatherTest, SnowReachesFourThousandUnitsAndPauseFreezesIt) {
    gDoSnow = 1;
    SetupSnow(gNormalRainList);   // no level: no SNOW picture, so snow switches off
    EXPECT_EQ(gDoSnow, 0);
    gRainList = gNormalRainList;
    std::srand(11);
    AddSnow();
    ASSERT_EQ(gRainList->count, 100);
    snow_gust_count = 0;
    snow_gust_count_max = 255;
    snow_gust_xadd = snow_gust_zadd = 0;
    snow_gust_target_xadd = 5;
    snow_gust_target_zadd = -3;
    gRainList->entries[0].position[2] = 4000;
    gRainList->entries[0].position[1] = -1000;
    gRainList->entries[1].position[2] = 4100;
    gRainList->entries[1].position[1] = -1000;
    const int32_t x0 = gRainList->entries[0].position[0];
    HandleSnow();   // game_frame 0: the gust moves one step first
    EXPECT_EQ(snow_gust_xadd, 1);
    EXPECT_EQ(snow_gust_zadd, -1);
    bool found_near = false, found_far = false;
    for (int i = 0; i < gRainList->count; ++i) {
        const RAIN_ENTRY& e = gRainList->entries[i];
        if (e.position[0] == x0 + 1 && e.position[2] == 3999 && e.position[1] == -990) found_near = true;
        if (e.position[2] == 4099) found_far = true;
    }
    EXPECT_TRUE(found_near);
    EXPECT_FALSE(found_far);

    GamePaused = 1;
    const RAIN_ENTRY kept = gRainList->entries[0];
    const int count = gRainList->count;
    HandleSnow();
    AddSnow();
    EXPECT_EQ(gRainList->count, count);
    EXPECT_EQ(gRainList->entries[0].position[1], kept.position[1]);
}

TEST_F(WeatherTest, AxisIntensitiesLightTheSideTheSourcePointsTo) {
    light_source = {-0.6f, 0.8f, 0.0f, 0.0f};
    ambient_light_level = 0.3f;
    ChangeLightLevel();
    EXPECT_FLOAT_EQ(axis_light_intensity_left, 0.9f);
    EXPECT_FLOAT_EQ(axis_light_intensity_right, 0.3f);
    EXPECT_FLOAT_EQ(axis_light_intensity_up, 0.3f);
    EXPECT_FLOAT_EQ(axis_light_intensity_down, 1.0f);   // 0.3 + 0.8 held at 1
    EXPECT_FLOAT_EQ(axis_light_intensity_front, 0.3f);
    EXPECT_FLOAT_EQ(axis_light_intensity_back, 0.3f);
}

// After a game the front end is back to a dry day: no night, rain or snow.
TEST_F(WeatherTest, TheWeatherChoiceResetsToADryDay) {
    gNight = gDoRain = gDoSnow = 1;
    ResetWeatherChoice();
    EXPECT_EQ(gNight, 0);
    EXPECT_EQ(gDoRain, 0);
    EXPECT_EQ(gDoSnow, 0);
}

TEST_F(WeatherTest, TheWetRoadStoreHoldsAHundredLights) {
    gNumLightReflections = 0;
    const VECTOR at{1.0f, 2.0f, 3.0f, 0.0f};
    for (int i = 0; i < 105; ++i) StoreLightReflection(&at, 2, i);
    EXPECT_EQ(gNumLightReflections, 100);
    EXPECT_EQ(gStoredReflections[99].brightness, 99);
    EXPECT_EQ(gStoredReflections[0].kind, 2);
    EXPECT_FLOAT_EQ(gStoredReflections[0].position.z, 3.0f);
}

TEST_F(WeatherTest, NightLevelsSetTheLampBrightnessFromTheRamp) {
    struct Case {
        int dawn, dusk, scale;
    };
    for (const Case& c : {Case{1, 0, 255}, Case{0, 1, 0}, Case{0, 0, 128}}) {
        gDoDawn = c.dawn;
        gDoDusk = c.dusk;
        SetupLightning();
        EXPECT_EQ(gLampDawnScale, c.scale);
    }
}

// The night lamps other than the headlight: police beacons, the driving-test yard and the lamps
// queued during the tick. The camera stands at the origin unturned, so a lamp's camera-space
// position is its world position; lamps at half brightness by night come out at their own value.
std::vector<int> player_beacons, pursuit_beacons;
int ListBeacons(int pursuit, int* records, int room) {
    const std::vector<int>& v = pursuit ? pursuit_beacons : player_beacons;
    int n = 0;
    for (int r : v)
        if (n < room) records[n++] = r;
    return n;
}

class NightLampsTest : public WeatherTest {
protected:
    void SetUp() override {
        WeatherTest::SetUp();
        camera_position = {0.0f, 0.0f, 0.0f, 0.0f};
        SetLampHooks({nullptr});
        FlushLamps();
        std::memset(car_data, 0, sizeof car_data);
        player_beacons.clear();
        pursuit_beacons.clear();
        SetWorldCarHooks({nullptr, ListBeacons});
        gNight = 1;
        gLampDawnScale = 128;
        gDoLightning = 0;
        gDoPlayerHeadlight = 0;
        gRealTimeLights = 0;
        gDoInterview = 0;
        saved_far_clip_ = frustrum_far_clip;
    }
    void TearDown() override {
        SetWorldCarHooks({});
        gDoPlayerHeadlight = 1;
        gRealTimeLights = 0;
        gDoInterview = 0;
        num_pending_lamps = 0;
        frustrum_far_clip = saved_far_clip_;
        WeatherTest::TearDown();
    }
    void PlaceCar(int record, int32_t x, int32_t z, int16_t upright) {
        car_data[record].world_pos[0] = x;
        car_data[record].world_pos[1] = -300;   // y up: the lamp stands at y 300 (y down)
        car_data[record].world_pos[2] = z;
        car_data[record].mat[4] = upright;
    }
    float saved_far_clip_ = 0.0f;
};

TEST_F(NightLampsTest, ThePlayersBeaconIsRedThenBlueAsThePhaseTurns) {
    PlaceCar(3, 200, 5000, 4096);
    player_beacons = {3};
    gLightFrame = 32;
    DoNightSpecificStuff();   // phase 48: red 192 (96 by half brightness, doubled at night)
    EXPECT_EQ(gLightFrame, 48);
    ASSERT_EQ(num_lamps, 1);
    EXPECT_EQ(lamps[0].radius, 2000);
    EXPECT_FLOAT_EQ(lamps[0].x, 200.0f);
    EXPECT_FLOAT_EQ(lamps[0].y, 300.0f);
    EXPECT_FLOAT_EQ(lamps[0].z, 5000.0f);
    EXPECT_FLOAT_EQ(lamps[0].red, 192.0f);
    EXPECT_FLOAT_EQ(lamps[0].green, 0.0f);
    EXPECT_FLOAT_EQ(lamps[0].blue, 0.0f);
    FlushLamps();
    DoNightSpecificStuff();   // phase 64: blue 256, halved 128, doubled and capped at 255
    ASSERT_EQ(num_lamps, 1);
    EXPECT_EQ(lamps[0].radius, 1500);
    EXPECT_FLOAT_EQ(lamps[0].red, 0.0f);
    EXPECT_FLOAT_EQ(lamps[0].blue, 255.0f);
    FlushLamps();
    gLightFrame = 112;
    GamePaused = 1;           // paused: the phase stands at 112, still blue
    DoNightSpecificStuff();
    EXPECT_EQ(gLightFrame, 112);
    ASSERT_EQ(num_lamps, 1);
    EXPECT_EQ(lamps[0].radius, 1500);
    GamePaused = 0;
    FlushLamps();
    DoNightSpecificStuff();   // 112 + 16 wraps to phase 0: red 0
    EXPECT_EQ(gLightFrame, 0);
    ASSERT_EQ(num_lamps, 1);
    EXPECT_EQ(lamps[0].radius, 2000);
    EXPECT_FLOAT_EQ(lamps[0].red, 0.0f);
}

TEST_F(NightLampsTest, BeaconsShowOnlyOnUprightCarsAndPursuersOnlyWithRealTimeLights) {
    struct Case {
        bool pursuit;
        int16_t upright;
        int real_time;
        int lamps;
    } cases[] = {
        {false, 100, 0, 0}, {false, 101, 0, 1}, {false, 101, 1, 1},
        {true, 99, 1, 0},   {true, 100, 1, 1},  {true, 4096, 0, 0},
    };
    for (const Case& c : cases) {
        FlushLamps();
        PlaceCar(7, 0, 5000, c.upright);
        player_beacons.clear();
        pursuit_beacons.clear();
        (c.pursuit ? pursuit_beacons : player_beacons) = {7};
        gRealTimeLights = c.real_time;
        DoNightSpecificStuff();
        EXPECT_EQ(num_lamps, c.lamps) << c.pursuit << " " << c.upright << " " << c.real_time;
    }
}

TEST_F(NightLampsTest, ABeaconBeyondTheFarClipByTheOctagonalDistanceIsLeftOut) {
    frustrum_far_clip = 20000.0f;
    player_beacons = {1};
    // (12000, 14000): 14000 + 12000 / 2 = 20000, not below the clip (straight-line 18439 would be).
    PlaceCar(1, 12000, 14000, 4096);
    DoNightSpecificStuff();
    EXPECT_EQ(num_lamps, 0);
    // (11998, 14000): 14000 + 5999 = 19999.
    PlaceCar(1, 11998, 14000, 4096);
    DoNightSpecificStuff();
    EXPECT_EQ(num_lamps, 1);
}

TEST_F(NightLampsTest, QueuedLampsAreLitWithRealTimeLightsAndTheQueueEmptied) {
    const VECTOR a{100.0f, 0.0f, 3000.0f, 0.0f}, b{-100.0f, 50.0f, 4000.0f, 0.0f};
    AddPendingLamp(&a, 700, 200, 100, 50);
    AddPendingLamp(&b, 900, 10, 20, 30);
    DoNightSpecificStuff();   // without real-time lights they wait
    EXPECT_EQ(num_lamps, 0);
    EXPECT_EQ(num_pending_lamps, 2);
    gRealTimeLights = 1;
    DoNightSpecificStuff();
    EXPECT_EQ(num_pending_lamps, 0);
    ASSERT_EQ(num_lamps, 2);
    EXPECT_EQ(lamps[0].radius, 700);
    EXPECT_FLOAT_EQ(lamps[0].z, 3000.0f);
    EXPECT_FLOAT_EQ(lamps[0].red, 200.0f);
    EXPECT_FLOAT_EQ(lamps[0].green, 100.0f);
    EXPECT_FLOAT_EQ(lamps[0].blue, 50.0f);
    EXPECT_EQ(lamps[1].radius, 900);
    EXPECT_FLOAT_EQ(lamps[1].y, 50.0f);
    EXPECT_FLOAT_EQ(lamps[1].blue, 30.0f);
}

TEST_F(NightLampsTest, StartingAGameEmptiesTheLampQueue) {
    const VECTOR a{0.0f, 0.0f, 3000.0f, 0.0f};
    AddPendingLamp(&a, 700, 200, 100, 50);
    ASSERT_EQ(num_pending_lamps, 1);
    InitEffectGlobals();
    EXPECT_EQ(num_pending_lamps, 0);
}

TEST_F(NightLampsTest, TheDrivingTestYardHasSixLampsTheFirstFlickering) {
    gRealTimeLights = 1;
    gDoInterview = 1;
    int with_first = 0, without_first = 0;
    for (int frame = 0; frame < 64; ++frame) {
        FlushLamps();
        DoNightSpecificStuff();
        // Yard colour 255, 220, 15: halved and doubled 254, 220, 14.
        std::set<std::pair<int, int>> at;
        for (int i = 0; i < num_lamps; ++i) {
            EXPECT_FLOAT_EQ(lamps[i].y, -700.0f);
            EXPECT_FLOAT_EQ(lamps[i].red, 254.0f);
            EXPECT_FLOAT_EQ(lamps[i].green, 220.0f);
            EXPECT_FLOAT_EQ(lamps[i].blue, 14.0f);
            at.insert({int(lamps[i].x), int(lamps[i].z)});
            if (int(lamps[i].x) == -15360 && int(lamps[i].z) == -8192) {
                EXPECT_GE(lamps[i].radius, 3000);
                EXPECT_LE(lamps[i].radius, 3511);
            } else {
                EXPECT_EQ(lamps[i].radius, 3000);
            }
        }
        const std::set<std::pair<int, int>> steady = {
            {-15360, -15360}, {-15360, -21504}, {-6144, -8192}, {-6144, -15360}, {-6144, -21504}};
        for (const auto& p : steady) EXPECT_TRUE(at.count(p)) << p.first << "," << p.second;
        if (num_lamps == 6) ++with_first;
        else if (num_lamps == 5) ++without_first;
        else ADD_FAILURE() << num_lamps << " yard lamps";
    }
    // One frame in four on average: over 64 frames both cases turn up.
    EXPECT_GT(with_first, 0);
    EXPECT_GT(without_first, with_first);
}

}  // namespace
