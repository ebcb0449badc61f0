// Weather in the sample city: the game brought up as the cars test does, then frames drawn
// (Game_Draw) in rain, in snow, in a lightning flash, in the light of a late dusk and with skid
// marks behind a braking player's car. Each is compared with the plain frame it changes and written
// as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "Core/shared/dawn_lamps.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/light_levels.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/missions/mission.h"
#include "Game/replay/camera_control.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/tyre_tracks.h"
#include "Game/world/effects.h"
#include "Game/world/weather.h"
#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/mesh_writer.h"
#include "fixtures/png_writer.h"
#include "support/city_frame.h"
#include "support/gl_fixture.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

#ifndef WEATHER_FRAME_DIR
#define WEATHER_FRAME_DIR "."
#endif

namespace {

struct Frame {
    std::vector<uint8_t> rgb;   // 480 x 320, landscape
    // The pixel of world point (x, y, z) (y down) seen by the current camera; black off screen.
    Rgba At(float x, float y, float z) const {
        float sx = 0, sy = 0;
        if (!Project(CameraSpace(x, y, z), &sx, &sy)) return {0, 0, 0, 255};
        const size_t i = size_t(3 * (int(sy) * 480 + int(sx)));
        return {rgb[i], rgb[i + 1], rgb[i + 2], 255};
    }
    int Sum(int x0, int y0, int x1, int y1) const {
        int sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c) sum += rgb[size_t(3 * (y * 480 + x) + c)];
        return sum;
    }
    int Total() const { return Sum(0, 0, 480, 320); }
    // Pixels whose red + green + blue is at least `by` below the other frame's.
    int DarkerPixels(const Frame& other, int by) const {
        int n = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            if (rgb[i] + rgb[i + 1] + rgb[i + 2] + by <= other.rgb[i] + other.rgb[i + 1] + other.rgb[i + 2]) ++n;
        return n;
    }
    int DifferentPixels(const Frame& other) const {
        int n = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            if (std::abs(rgb[i] - other.rgb[i]) + std::abs(rgb[i + 1] - other.rgb[i + 1]) +
                    std::abs(rgb[i + 2] - other.rgb[i + 2]) > 24)
                ++n;
        return n;
    }
};

class SampleCityWeather : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
        // The scene without the overlays (their detail option off): these frames do not load the
        // HUD's layout, so the speedometer's reading would sit on its unplaced dial, in the corner.
        gDrawMap = 0;
        const std::optional<CityPlan> plan = PlanCity(CityLayout{});
        ASSERT_TRUE(plan);
        MiddleJunction(*plan, &jx, &jz);
        gDoRain = gDoSnow = gDoLightning = gDoDawn = gDoDusk = 0;
        gNight = 0;
        gRainList = nullptr;
        gDoLensFlare = 0;   // the sun ahead would wash its flare over the sky and the probed colours
        std::memset(car_data, 0, sizeof car_data);
        PlaceCamera();
    }
    void TearDown() override {
        gDoRain = gDoSnow = gDoLightning = gDoDawn = gDoDusk = 0;
        gRainList = nullptr;
        SampleCityGame::TearDown();
    }
    void PlaceCamera() {
        camera_position = {jx, -kEyeHeight, jz, 0.0f};
        camera_angle = {0, 0, 0, 0};
        BuildWorldMatrix();
        cameraview = 3;   // a view that places nothing: the frame keeps this camera
        DIST = 384.0f;
        FlyBy = 0;
        SetupFrustrum();
        DrawMap(0);
    }
    Frame Draw(const char* name) {
        PlaceCamera();
        DrawFramesFromOtherCameras();
        viewport_reset = 0;
        Game_Draw();
        const SurfaceSnapshot shot;
        EXPECT_TRUE(shot.ok());
        Frame f;
        f.rgb = SaveLandscapeFrame(shot, GetGameOrientation(), WEATHER_FRAME_DIR, name, PictureShows(name));
        if (name) ExpectCityFrame(f.rgb, SkyAndRoadAreas(0.1f, 0.4f), name);
        return f;
    }
    // What each picture is meant to show, for the gallery.
    static std::string PictureShows(const char* name) {
        const std::pair<const char*, const char*> shows[] = {
            {"weather_rain.png", "rain over the street: streaks, splashes on the road, the wet sky"},
            {"weather_snow.png", "snow falling over the street"},
            {"weather_night.png", "the street at night: darker light, the night sky"},
            {"weather_lightning.png", "a lightning flash brightening the street"},
            {"weather_day.png", "the street by day, to compare with the dusk frame"},
            {"weather_dusk.png", "the street at dusk: dimmer, warmer light and the dusk sky"},
            {"weather_skid_marks.png", "skid marks left on the road by a car's tyres"},
        };
        for (const auto& [picture, what] : shows)
            if (name && std::string(name) == picture) return what;
        return "";
    }
    // Ticks of the weather's simulation steps with the camera in place.
    void WeatherTicks(int n) {
        for (int i = 0; i < n; ++i) {
            PlaceCamera();
            if (gDoSnow) {
                AddSnow();
                HandleSnow();
            }
            if (gDoRain) {
                AddRainDrops();
                HandleRainDrops();
            }
            ++game_frame;
        }
    }

    float jx = 0, jz = 0;
};

TEST_F(SampleCityWeather, RainBrightensStreaksAndSplashesOverTheCity) {
    std::srand(3);
    gDoRain = 1;
    SetupRain(gNormalRainList);
    gRainList = gNormalRainList;
    // Rainy weather with no drops yet (no splashes either: they come with the drops).
    const Frame dry = Draw(nullptr);
    ASSERT_NE(gLightReflectTexture, nullptr);
    ASSERT_NE(gSplashTexture, nullptr);
    WeatherTicks(6);
    int drawn = 0;
    for (int i = 0; i < gRainList->count; ++i) drawn += gRainList->entries[i].stage == 2;
    EXPECT_GT(drawn, 10);
    const Frame wet = Draw("weather_rain.png");
    // Additive drawing only brightens.
    EXPECT_GT(wet.Total(), dry.Total());
    EXPECT_GT(wet.DifferentPixels(dry), 50);
}

TEST_F(SampleCityWeather, SnowFlakesFillTheView) {
    std::srand(5);
    gDoSnow = 1;
    SetupSnow(gNormalRainList);
    ASSERT_EQ(gDoSnow, 1) << "the sample city has a SNOW picture";
    gRainList = gNormalRainList;
    const Frame clear = Draw(nullptr);
    WeatherTicks(4);
    EXPECT_GT(gRainList->count, 50);
    const Frame snowy = Draw("weather_snow.png");
    EXPECT_GT(snowy.Total(), clear.Total());
    EXPECT_GT(snowy.DifferentPixels(clear), 20);
}

TEST_F(SampleCityWeather, ALightningFlashBrightensTheNightSky) {
    gNight = 1;
    // The frames do not run the lightning themselves: the test makes the one flash.
    gDoLightning = 0;
    light_source = gLightSourceNight;
    ambient_light_level = gAmbientLightNight;
    ChangeSkyRGB(gNightRed, gNightGreen, gNightBlue);
    const Frame night = Draw("weather_night.png");
    // Under the night's lamps (kCityLampColour, doubled at night, over kCityLampRadius): the bench
    // on the corner of the next block ahead (2250 right, 9750 ahead), 2100 from the head of the
    // next junction's lamp, takes about a third of its light, and the right-hand wall (3100 right)
    // far from any lamp stays dark; the lamp's head glows (yellowish white).
    const Rgba bench = night.At(jx + 2250.0f, -200.0f, jz + 9750.0f);
    EXPECT_TRUE(bench.r < 160 && bench.g < 160 && bench.b < 160) << "bench " << ToString(bench);
    const Rgba wall = night.At(jx + 3100.0f, -500.0f, jz + 7000.0f);
    EXPECT_TRUE(wall.r < 140 && wall.g < 140 && wall.b < 140) << "wall " << ToString(wall);
    const Rgba lamp = night.At(jx + 1500.0f + 300.0f + kCityLampHead[0], kCityLampHead[1], jz + 12000.0f - 1800.0f);
    EXPECT_TRUE(lamp.r > 180 && lamp.g > 180 && lamp.b < lamp.r) << "lamp " << ToString(lamp);
    // A seed whose first draw flashes (one in eight) and whose fifth brings the day's light (one in
    // two): the flash's sky colour is hidden by the night fog, its light is not.
    unsigned seed = 1;
    for (;; ++seed) {
        std::srand(seed);
        const int flash = std::rand() & 7;
        std::rand();
        std::rand();
        std::rand();
        if (flash == 1 && (std::rand() & 1)) break;
    }
    std::srand(seed);
    gLightningState = 1;
    gLightningTimer = 30;
    DoLightning();
    const Frame flash = Draw("weather_lightning.png");
    EXPECT_FLOAT_EQ(light_source.y, gLightSourceDay.y);
    // The buildings either side of the street are lit by the flash.
    EXPECT_GT(flash.Sum(0, 40, 90, 240), night.Sum(0, 40, 90, 240) + 90 * 200 * 30);
    gNight = 0;
}

TEST_F(SampleCityWeather, LateDuskDarkensTheSkyAndTheStreets) {
    const Frame day = Draw("weather_day.png");
    gDoDusk = 1;
    gDawnTimer = 0;
    light_source = gLightSourceDay;
    ambient_light_level = gAmbientLightDay;
    gLightSourceNight = {gLightSourceDay.x * 0.3f, gLightSourceDay.y * 0.3f, gLightSourceDay.z * 0.3f, 0.0f};
    gAmbientLightNight = 0.1f;
    // Phases 0 to 27: the light has reached night and the sky has sunk toward its darkest.
    for (game_frame = 0; gDawnTimer < 30 * 28; ++game_frame) DoDusk();
    EXPECT_EQ(gNight, 1);
    EXPECT_LT(gDuskBlue, 255);
    const Frame dusk = Draw("weather_dusk.png");
    EXPECT_LT(dusk.Sum(0, 200, 480, 320), day.Sum(0, 200, 480, 320));
    EXPECT_NE(dusk.Sum(0, 0, 480, 40), day.Sum(0, 0, 480, 40));
    gNight = 0;
}

TEST_F(SampleCityWeather, ABrakingCarLeavesSkidMarksBehindIt) {
    // The game start prepared the tracks and their SKID picture (once: preparing moves the
    // picture's corners in place).
    gDoTyreTracks = 1;
    _CAR_DATA& car = car_data[0];
    car.mat[0] = car.mat[4] = car.mat[8] = 4096;
    car.world_pos[2] = int32_t(jz) + 5000;
    car.world_pos[0] = int32_t(jx);
    car.wheels_on_ground = 4;
    for (_CAR_WHEEL& w : car.wheel) w.susp = 30;
    // Sliding forward with locked wheels, slower every tick, from 5000 to about 7500 ahead.
    int speed = 120;
    for (int tick = 0; tick < 40; ++tick) {
        car.front_slip = tick == 0 ? 0 : 20000;   // the first tick only keeps the wheels' points
        CheckCarEffects(0);
        car.world_pos[2] += speed;
        speed -= 3;
        ++game_frame;
    }
    EXPECT_EQ(num_tyre_tracks[0], 39);
    EXPECT_EQ(num_tyre_tracks[1], 39);
    // The slide's tyre smoke would hide parts of the marks: the frames show the marks alone.
    InitialiseSmoke();
    // The marks lie on the street between the camera and the car, which has stopped beyond them.
    const Frame marked = Draw("weather_skid_marks.png");
    int32_t kept[4];
    for (int w = 0; w < 4; ++w) kept[w] = num_tyre_tracks[w], num_tyre_tracks[w] = 0;
    const Frame clean = Draw(nullptr);
    for (int w = 0; w < 4; ++w) num_tyre_tracks[w] = kept[w];
    // The marks darken the road 600 units past where the slide began.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(Project(CameraSpace(jx - 1000.0f, 0.0f, jz + 5600.0f), &x0, &y0));
    ASSERT_TRUE(Project(CameraSpace(jx + 1000.0f, 0.0f, jz + 5600.0f), &x1, &y1));
    const int top = int(y0) - 20, bottom = std::min(int(y0) + 20, 320);
    EXPECT_LT(marked.Sum(int(x0), top, int(x1), bottom), clean.Sum(int(x0), top, int(x1), bottom));
    EXPECT_LE(marked.Total(), clean.Total());
    // The darkening blend multiplies the road by 1 - 25/255: a tenth darker where a mark lies.
    EXPECT_GT(marked.DarkerPixels(clean, 6), 300);
    EXPECT_EQ(clean.DarkerPixels(marked, 1), 0);
}

}  // namespace
