// The world's effects in the sample city: the game brought up as the weather test does, then
// frames drawn (Game_Draw) of a burning car with its smoke, sparks from a scrape, car lamps and
// street lamps at night and the sun's lens flare. Each is compared with the same frame without the
// effect and written as a PNG; the probes' expectations come from the effects' colours and sizes.
// Last, the same scripted ticks run with the effects drawn and exercised and with them off give the
// same simulation state hashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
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
#include "Core/shared/car_level_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/light_levels.h"
#include "Core/shared/shiny_texture.h"
#include "D3DGlide/car_draw/CEffectsDraw.h"
#include "D3DGlide/car_draw/renderer_wiring.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/hud/overhead_map.h"
#include "Game/replay/camera_control.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/vehicles/sim_state.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/effects.h"
#include "Game/world/level_map.h"
#include "Game/world/light_flares.h"
#include "Game/world/weather.h"
#include "fixtures/city_writer.h"
#include "fixtures/fixture_files.h"
#include "fixtures/png_writer.h"
#include "support/city_frame.h"
#include "support/gl_fixture.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

#ifndef EFFECTS_FRAME_DIR
#define EFFECTS_FRAME_DIR "."
#endif

namespace {

struct Frame {
    std::vector<uint8_t> rgb;   // 480 x 320, landscape
    Rgba At(int x, int y) const {
        x = std::clamp(x, 0, 479);
        y = std::clamp(y, 0, 319);
        const size_t i = size_t(3 * (y * 480 + x));
        return {rgb[i], rgb[i + 1], rgb[i + 2], 255};
    }
    // The largest rise of each channel over `other` within `r` pixels of (x, y).
    Rgba RiseNear(const Frame& other, int x, int y, int r = 1) const {
        Rgba best{-255, -255, -255, 255};
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const Rgba a = At(x + dx, y + dy), b = other.At(x + dx, y + dy);
                best.r = std::max(best.r, a.r - b.r);
                best.g = std::max(best.g, a.g - b.g);
                best.b = std::max(best.b, a.b - b.b);
            }
        return best;
    }
    // Pixels meeting `test`(this pixel, the other frame's pixel).
    template <typename Test>
    int Count(const Frame& other, Test test) const {
        int n = 0;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x)
                if (test(At(x, y), other.At(x, y))) ++n;
        return n;
    }
};

int Live(int32_t bits) {
    int n = 0;
    for (const _SMOKE& s : smoke)
        if ((s.flags & kEffectLive) && (s.flags & bits) == bits) ++n;
    return n;
}

// A car standing level on the road at (x, z), facing +z, or -z when `toward` is set, as the game
// stands a car on the road: its origin at the ride height (the wheel points' 150 below it), the
// wheels' suspension at 16.
constexpr int kRideHeight = 150;
void PlaceCar(int record, int x, int z, bool toward) {
    _CAR_DATA& c = car_data[record];
    std::memset(&c, 0, sizeof c);
    c.id = uint8_t(record);
    c.mat[0] = c.mat[8] = toward ? -4096 : 4096;
    c.mat[4] = 4096;
    c.heading = toward ? 2048 : 0;
    c.world_pos[0] = x;
    c.world_pos[1] = kRideHeight;
    c.world_pos[2] = z;
    for (_CAR_WHEEL& w : c.wheel) w.susp = 16;
    const int corner[4][2] = {{-210, -480}, {210, -480}, {-210, 480}, {210, 480}};   // the saloon's outline
    for (int i = 0; i < 4; ++i) {
        c.ground_point[i][0] = x + corner[i][0];
        c.ground_point[i][2] = z + corner[i][1];
    }
}

class SampleCityEffects : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        StartGame();
    }
    void TearDown() override {
        gDoRain = gDoSnow = gDoLightning = gDoDawn = gDoDusk = 0;
        gNight = 0;
        gDoPlayerHeadlight = 0;
        gRealTimeLights = 1;
        gRainList = nullptr;
        SampleCityGame::TearDown();
    }
    void StartGame() {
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
        gDoLensFlare = 0;   // only the lens-flare frame shows it
        gShinyTexture = nullptr;   // the shine layer would lighten the car bodies
        gDrawShadows = 0;
        std::memset(car_data, 0, sizeof car_data);
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
        ResetAllDebris();
        game_frame = 0;
    }
    void PlaceCamera() {
        camera_position = {jx, -eye, jz, 0.0f};
        camera_angle = {int16_t(pitch), 0, 0, 0};
        BuildWorldMatrix();
        cameraview = 3;   // a view that places nothing: the frame keeps this camera
        DIST = 384.0f;
        FlyBy = 0;
        SetupFrustrum();
        DrawMap(0);
    }
    // Frames from other cameras, then `before` (lamps the scenery would add while drawing), then
    // the frame; written as a PNG when named.
    template <typename Before>
    Frame Draw(const char* name, Before before) {
        PlaceCamera();
        DrawFramesFromOtherCameras();   // which leaves the frame's light lists empty
        before();
        viewport_reset = 0;
        Game_Draw();
        const SurfaceSnapshot shot;
        EXPECT_TRUE(shot.ok());
        Frame f;
        f.rgb = SaveLandscapeFrame(shot, GetGameOrientation(), EFFECTS_FRAME_DIR, name, PictureShows(name));
        if (name) {
            std::vector<ExpectedArea> areas = SkyAndRoadAreas(0.1f, 0.4f);
            // The player's car: its paint; under the engine's smoke, paint or smoke-darkened; at
            // night, in the night's own light, too dim to stand out from the road's greys, its
            // green over red.
            const std::pair<const char*, std::function<bool(const Rgba&)>> with_car[] = {
                {"effects_burning_car_flames.png", IsThingColour},
                {"effects_burning_car.png", [](const Rgba& c) { return IsThingColour(c) || c.r + c.g + c.b < 150; }},
                {"effects_night_lights.png", [](const Rgba& c) { return c.g > c.r + 8 && !IsNightSkyColour(c); }},
            };
            for (const auto& [picture, is_car] : with_car)
                if (std::string(name) == picture) {
                    areas.push_back(CarArea(0, kCarBodyMiddle, 0.5f, "the player's car"));
                    areas.back().is = is_car;
                }
            ExpectCityFrame(f.rgb, areas, name);
        }
        return f;
    }
    // What each picture is meant to show, for the gallery.
    static std::string PictureShows(const char* name) {
        const std::pair<const char*, const char*> shows[] = {
            {"effects_burning_car_flames.png", "the player's car burning with its engine smoke off: flames over the bonnet"},
            {"effects_burning_car.png", "the player's car burning: dark engine smoke rising over the flames"},
            {"effects_scrape_sparks.png", "a car scraping a wall ahead: grey-white sparks"},
            {"effects_night_lights.png", "at night: the player's car's headlights, a traffic car's brake lights, two street lamps' glows"},
            {"effects_lens_flare.png", "the sun ahead: its lens flare's discs and wash across the view"},
            {"effects_wet_road_streaks.png", "rain at night: a braking traffic car's red streaks along the wet road"},
            {"effects_standing_exhaust.png", "the player's car standing, seen from behind: its exhaust a faint grey vapour at the pipe"},
            {"effects_day_brake_lights.png", "by day: a braking traffic car going away, its brake lights' red glows on its rear lamps"},
        };
        for (const auto& [picture, what] : shows)
            if (name && std::string(name) == picture) return what;
        return "";
    }
    Frame Draw(const char* name) {
        return Draw(name, [] {});
    }
    // One effect step (an even tick) and a frame, as the game loop runs them.
    void TickAndDraw() {
        PlaceCamera();
        StartOfEffectsFrame();
        game_frame &= ~1;
        HandleEffects();
        viewport_reset = 0;
        Game_Draw();
        game_frame += 2;
    }
    // The landscape pixel of a world point (y down); false off the screen.
    bool Pixel(float x, float y, float z, int* px, int* py) const {
        float sx = 0, sy = 0;
        if (!Project(CameraSpace(x, y, z), &sx, &sy)) return false;
        *px = int(sx);
        *py = int(sy);
        return true;
    }
    // The two rear lamps of a saloon going away (facing +z) from (x, z), before its lamp faces (165
    // either side of its middle, 14 above its origin, 496 behind it), each far redder in `lit`
    // than in `dark`.
    void ExpectBrakeLightsRed(const Frame& lit, const Frame& dark, float x, float z) const {
        for (float side : {-164.85f, 164.85f}) {
            int px = 0, py = 0;
            ASSERT_TRUE(Pixel(x + side, -(kRideHeight + 14), z - 496, &px, &py));
            const Rgba rise = lit.RiseNear(dark, px, py);
            EXPECT_TRUE(rise.r >= 60 && rise.r >= 3 * std::max(rise.g, 1)) << "brake light at " << px << "," << py << ": "
                                                                            << ToString(rise);
        }
    }
    void Night() {
        gNight = 1;
        light_source = gLightSourceNight;
        ambient_light_level = gAmbientLightNight;
        ChangeSkyRGB(gNightRed, gNightGreen, gNightBlue);
    }

    float jx = 0, jz = 0;
    float eye = 700.0f;
    int pitch = 0;   // positive looks down
};

// The game started over the sample city with one of the effects' inputs missing: it starts (a
// missing cosmetics file is named in the log; a missing effect picture is no error).
class SampleCityEffectsStart : public SampleCityGame {};

TEST_F(SampleCityEffectsStart, ALevelWithoutTheSparkPictureStartsWithoutSparks) {
    const std::string level = InstallFileName("Levels\\Miami_01.lev");
    std::vector<unsigned char> bytes = ReadWholeFile(root.install(level));
    const char spark[8] = {'S', 'P', 'A', 'R', 'K', 0, 0, 0};
    const auto at = std::search(bytes.begin(), bytes.end(), spark, spark + 8);
    ASSERT_NE(at, bytes.end());
    at[4] = 'X';   // the entry is "SPARX" now
    ASSERT_TRUE(WriteFixtureFile(root.path(), level, bytes));
    ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
    EXPECT_EQ(spark_texture, nullptr);
    EXPECT_NE(smoke_texture, nullptr);
    IVECTOR pos{0, 0, 0, 0}, vel{0, 0, 0, 0};
    Setup_Sparks(&pos, &vel, 5, 1);
    EXPECT_EQ(Live(kEffectSpark), 0);
}

TEST_F(SampleCityEffectsStart, ALevelWithoutItsCosmeticsFileStartsAndSaysSo) {
    ASSERT_EQ(std::remove(root.install(InstallFileName("LEVELS\\MIAMI_01.COS")).c_str()), 0);
    ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
    const std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(log.find("Cosmetics: \"LEVELS\\MIAMI_01.COS\" could not be opened"), std::string::npos) << log;
}

// The cars' lamps, engine and flame points are the sample data's own cosmetics: the saloon's
// lamps on its ends 130 (front) and 162 (rear) above its origin (the ride height) and 315 to
// either side, its engine smoking and burning from the bonnet, 600 toward its front.

TEST_F(SampleCityEffects, ABurningCarSmokesAndFlames) {
    std::srand(11);
    // Looking down onto the bonnet from near by, where the flames burn: the car faces the camera
    // (seen from behind, its cabin would hide them).
    eye = 1200.0f;
    pitch = 300;
    PlaceCar(0, int(jx), int(jz) + 2200, true);
    const Frame plain = Draw(nullptr);
    ASSERT_EQ(Live(kEffectFlame) + Live(kEffectSinkingPuff), 0) << "an undamaged car neither smokes nor burns";
    const int32_t kept_smoke = gDoSmoke;

    // The flames first, with the smoke switched off (flames burn on without it): the engine
    // smoke rises from the same place and, drawn after them with the darkening blend, hides them.
    car_data[0].zone_damage[0] = 5000;   // past 4000: dark smoke and, standing still, flames
    gDoSmoke = 0;
    for (int i = 0; i < 8; ++i) TickAndDraw();
    EXPECT_GE(Live(kEffectFlame), 4);
    EXPECT_EQ(Live(kEffectPuff | kEffectSinkingPuff), 0) << "no engine smoke while the smoke is off";
    const Frame flames = Draw("effects_burning_car_flames.png");
    // Flames add their colours (reds and yellows, red strongest): above the bonnet, pixels turn
    // redder over a patch, not a few pixels: two columns of flames 50 to 62 wide, 64 apart at
    // most and rising 30, some 120 x 90 units about 2500 away (about 20 x 15 pixels).
    const int redder = flames.Count(plain, [](const Rgba& a, const Rgba& b) {
        return a.r - b.r >= 15 && a.r - b.r >= a.b - b.b + 10;
    });
    EXPECT_GT(redder, 150);
    // Each live flame shows at its anchor: its camera-space point, half its size up.
    int shown = 0, seen = 0;
    for (const _SMOKE& s : smoke) {
        if (!((s.flags & kEffectLive) && (s.flags & kEffectFlame))) continue;
        int x = 0, y = 0;
        if (!Pixel(s.position.x, s.position.y - float(s.size) / 2, s.position.z, &x, &y)) continue;
        ++seen;
        const Rgba rise = flames.RiseNear(plain, x, y, 2);
        shown += rise.r >= 15;
    }
    ASSERT_GT(seen, 0);
    EXPECT_GE(shown * 2, seen) << shown << " of " << seen << " flames show";

    // Then with the smoke: it is drawn with the darkening blend, so pixels turn darker.
    gDoSmoke = 1;
    for (int i = 0; i < 8; ++i) TickAndDraw();
    EXPECT_GE(Live(kEffectPuff | kEffectSinkingPuff), 2);
    const Frame burning = Draw("effects_burning_car.png");
    const int darker = burning.Count(plain, [](const Rgba& a, const Rgba& b) {
        return a.r + a.g + a.b + 60 <= b.r + b.g + b.b;
    });
    EXPECT_GT(darker, 200);
    // The smoke is soft: along the row through its darkest pixel the darkening falls off over
    // many pixels, with no step of more than a quarter of the darkest.
    int darkest = 0, dx = 0, dy = 0;
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            const Rgba a = burning.At(x, y), b = plain.At(x, y);
            const int by = b.r + b.g + b.b - (a.r + a.g + a.b);
            if (by > darkest) darkest = by, dx = x, dy = y;
        }
    int step = 0;
    for (int x = std::max(dx - 80, 0); x < std::min(dx + 80, 479); ++x) {
        const Rgba a0 = burning.At(x, dy), b0 = plain.At(x, dy), a1 = burning.At(x + 1, dy), b1 = plain.At(x + 1, dy);
        const int d0 = b0.r + b0.g + b0.b - (a0.r + a0.g + a0.b), d1 = b1.r + b1.g + b1.b - (a1.r + a1.g + a1.b);
        step = std::max(step, std::abs(d1 - d0));
    }
    EXPECT_GT(darkest, 150);
    EXPECT_LT(step * 4, darkest) << "a step of " << step << " in a darkening of " << darkest;
    gDoSmoke = kept_smoke;
}

TEST_F(SampleCityEffects, AScrapeThrowsSparks) {
    std::srand(5);
    eye = 400.0f;
    const Frame plain = Draw(nullptr);
    // A car scraping along a wall 1200 ahead, as the car physics starts them: a long burst.
    IVECTOR at{int32_t(jx) + 300, -100, int32_t(jz) + 1200, 0};
    IVECTOR vel{0, 0, 40960, 0};
    Setup_Sparks(&at, &vel, 20, 1);
    ASSERT_EQ(Live(kEffectSpark), 20);
    for (int i = 0; i < 2; ++i) TickAndDraw();
    const Frame sparks = Draw("effects_scrape_sparks.png");
    // Long-burst sparks are grey-white (120 less 5 a step): each brightens the picture where it is.
    int shown = 0, seen = 0;
    for (const _SMOKE& s : smoke) {
        if (!((s.flags & kEffectLive) && (s.flags & kEffectSpark))) continue;
        int x = 0, y = 0;
        if (!Pixel(s.position.x, s.position.y, s.position.z, &x, &y)) continue;
        ++seen;
        const Rgba rise = sparks.RiseNear(plain, x, y, 2);
        shown += rise.r >= 30 && rise.g >= 30 && rise.b >= 30;
    }
    ASSERT_GE(seen, 10);
    EXPECT_GE(shown * 10, seen * 7) << shown << " of " << seen << " sparks show";
}

TEST_F(SampleCityEffects, CarLampsAndStreetLampsGlowAtNight) {
    Night();
    gDoPlayerHeadlight = 1;
    // The frame's dynamic lamps would light the car bodies to white right where the glows are
    // probed: the bodies are left in the night's own light.
    gRealTimeLights = 0;
    // The mini map in the top left corner would cover the left street lamp's glow.
    display_map = 0;
    // The player's car coming toward the camera on the left, a traffic car going away on the right
    // with its brakes on, and two street lamps 1200 up beside the road.
    PlaceCar(0, int(jx) - 500, int(jz) + 4000, true);
    PlaceCar(1, int(jx) + 500, int(jz) + 7000, false);
    civilian_ai_data[0].state = kAiMoving;
    civilian_ai_data[0].model = 2;
    civilian_ai_data[0].brake_ticks = 10;
    car_data[1].model = 2;
    _OUT_CELL_OBJECT lamps[2] = {};
    lamps[0].x = jx - 1400;
    lamps[0].z = jz + 2500;
    lamps[1].x = jx + 1400;
    lamps[1].z = jz + 5500;
    const auto street_lamps = [&] {
        for (_OUT_CELL_OBJECT& o : lamps) AddDamageStreetLight(&o, 0, -1200, 0, 7, 60);
    };
    // Without the effects list drawn, then with it.
    SetEffectsDrawHooks({});
    const Frame dark = Draw(nullptr, street_lamps);
    WireRenderers();
    const Frame lit = Draw("effects_night_lights.png", street_lamps);
    // Flares: two headlights and the two brake lamps' flares (at night); hazes: the two street
    // lamps placed here (size 60) and the city's own lamps in view, whose heads glow (the first
    // city's animated "LAMP": haze kind 7, size 96). The brake-light list: the two brake lamps and
    // the two tail lamps of the player's car (no facing test).
    int headlights = 0, brake_flares = 0, placed_hazes = 0, city_hazes = 0;
    for (int i = 0; i < num_light_flares; ++i) {
        const _SMOKE& f = light_flares_array[i];
        if (f.flags & 0x40000) {
            EXPECT_EQ(f.life, 7);
            placed_hazes += f.phase == 60;
            city_hazes += f.phase == 96;
        } else {
            headlights += (f.life & 0x7F) == 4;
            brake_flares += (f.life & 0x7F) == 5;
        }
    }
    EXPECT_EQ(headlights, 2);
    EXPECT_EQ(brake_flares, 2);
    EXPECT_EQ(placed_hazes, 2);
    EXPECT_GE(city_hazes, 1);
    EXPECT_EQ(num_light_flares, 6 + city_hazes);
    EXPECT_EQ(num_brake_lights, 4);

    // Headlights: white flares (kind 4) where the cosmetics put them, before the lamp faces of the
    // saloon's front (165 either side of its middle, 4 above its origin, 496 ahead of it), seen
    // nearly head on at depth 3504.
    for (float side : {-164.85f, 164.85f}) {
        int x = 0, y = 0;
        ASSERT_TRUE(Pixel(jx - 500 + side, -(kRideHeight + 4), jz + 3504, &x, &y));
        const Rgba rise = lit.RiseNear(dark, x, y);
        EXPECT_TRUE(rise.r >= 60 && rise.g >= 60 && rise.b >= 60) << "headlight at " << x << "," << y << ": "
                                                                   << ToString(rise);
        // A glow, not a square: along its row the light fades over several pixels, with no step
        // of more than two fifths of its brightest.
        int peak = 0, step = 0;
        for (int dx = -20; dx < 20; ++dx) {
            const Rgba a = lit.RiseNear(dark, x + dx, y, 0), b = lit.RiseNear(dark, x + dx + 1, y, 0);
            peak = std::max(peak, a.g);
            step = std::max(step, std::abs(a.g - b.g));
        }
        EXPECT_LT(step * 5, peak * 2) << "headlight at " << x << "," << y << ": a step of " << step << " in " << peak;
    }
    // Brake lights of the car going away: red glows and red flares (kind 5).
    ExpectBrakeLightsRed(lit, dark, jx + 500, jz + 7000);
    // Street lamps: a haze of kind 7 (128, 128, 80), half size 240: yellowish, less blue.
    for (const _OUT_CELL_OBJECT& o : lamps) {
        int x = 0, y = 0;
        ASSERT_TRUE(Pixel(o.x, -1200, o.z, &x, &y));
        const Rgba rise = lit.RiseNear(dark, x, y);
        EXPECT_TRUE(rise.r >= 40 && rise.g >= 40 && rise.b < rise.r) << "street lamp at " << x << "," << y << ": "
                                                                      << ToString(rise);
    }
}

// By day a braking car has no flares: its brake lights are the two red glows alone, pictures
// facing the camera before its rear lamps, drawn over the lamp faces rather than hidden by them.
TEST_F(SampleCityEffects, ByDayABrakingCarsRearLampsGlowRed) {
    display_map = 0;
    PlaceCar(1, int(jx) + 300, int(jz) + 3000, false);
    civilian_ai_data[0].state = kAiMoving;
    civilian_ai_data[0].model = 2;
    civilian_ai_data[0].brake_ticks = 10;
    car_data[1].model = 2;
    SetEffectsDrawHooks({});
    const Frame plain = Draw(nullptr);
    WireRenderers();
    const Frame braking = Draw("effects_day_brake_lights.png");
    EXPECT_EQ(num_brake_lights, 2);
    ExpectBrakeLightsRed(braking, plain, jx + 300, jz + 3000);
}

// A standing car's exhaust is a faint vapour: its puffs pile up at the pipe, some twenty at a
// time, and brighten the pixels there without turning any of them white.
TEST_F(SampleCityEffects, AStandingCarsExhaustPilesUpFaintNotWhite) {
    display_map = 0;
    PlaceCar(0, int(jx) + 200, int(jz) + 3000, false);
    SetEffectsDrawHooks({});
    const Frame plain = Draw(nullptr);
    WireRenderers();
    for (int i = 0; i < 60; ++i) TickAndDraw();
    EXPECT_GE(Live(kEffectPuff | kEffectLightExhaust), 15);
    const Frame smoky = Draw("effects_standing_exhaust.png");
    const auto white = [](const Rgba& c) { return c.r >= 250 && c.g >= 250 && c.b >= 250; };
    const int brightened = smoky.Count(plain, [](const Rgba& a, const Rgba& b) {
        return a.r >= b.r + 12 && a.g >= b.g + 12 && a.b >= b.b + 12;
    });
    const int turned_white = smoky.Count(plain, [&](const Rgba& a, const Rgba& b) { return white(a) && !white(b); });
    EXPECT_GE(brightened, 30) << "the exhaust is seen";
    EXPECT_EQ(turned_white, 0) << "the exhaust is a glare";
}

TEST_F(SampleCityEffects, TheSunAheadThrowsALensFlareAcrossTheView) {
    const Frame plain = Draw(nullptr);
    gDoLensFlare = 1;
    const Frame flare = Draw("effects_lens_flare.png");
    // The sun 0.3125 above the view's axis: h = 384 x 0.3125 = 120 of a radius of 480, so the
    // discs are at intensity 0.375 on the centre column and a wash of 140 - 140 x 120 / 240 = 70
    // covers the view.
    EXPECT_FLOAT_EQ(flares[0].intensity, 0.375f);
    EXPECT_FLOAT_EQ(flares[0].x, 240.0f);
    const Rgba wash = flare.RiseNear(plain, 20, 300, 0);   // the road in the lower left corner
    EXPECT_TRUE(NearColour({wash.r, wash.g, wash.b, 255}, {70, 70, 70, 255}, 3)) << ToString(wash);
    // Disc 0 (blue, 0 0 207 x 0.375, half size 18) lies farthest across the centre from the sun,
    // over the road, where discs 1 and 2 (orange and red) overlap it: the road there rises by the
    // wash and more, in blue by about 207 x 0.375 x 0.7 (the picture's grey) = 54 over the wash.
    EXPECT_FLOAT_EQ(flares[0].y, 216.25f);
    const Rgba disc = flare.RiseNear(plain, 240, 216, 0);
    EXPECT_GT(disc.b, 70 + 30) << ToString(disc);
    EXPECT_GT(disc.r, 70 + 30) << ToString(disc);
    // The discs are soft and round: along the row 200 over the road, which discs 4 (half size
    // 72, at y 166), 1 and 2 (54, at 204 and 191) cross, their light rises toward the centre
    // column and fades out without an edge (where a channel reached 255 the road's own edges
    // show through the clamp, so those are left out); 100 pixels off the centre only the wash is
    // left.
    int steepest = 0;
    for (int x = 140; x < 340; ++x) {
        const Rgba a = flare.RiseNear(plain, x, 200, 0), b = flare.RiseNear(plain, x + 1, 200, 0);
        const Rgba fa = flare.At(x, 200), fb = flare.At(x + 1, 200);
        const int rises[3][2] = {{a.r, b.r}, {a.g, b.g}, {a.b, b.b}};
        const int shown[3][2] = {{fa.r, fb.r}, {fa.g, fb.g}, {fa.b, fb.b}};
        for (int c = 0; c < 3; ++c)
            if (shown[c][0] < 255 && shown[c][1] < 255)
                steepest = std::max(steepest, std::abs(rises[c][0] - rises[c][1]));
    }
    EXPECT_LT(steepest, 16);
    for (int x : {140, 340}) {
        const Rgba wash_only = flare.RiseNear(plain, x, 200, 0);
        EXPECT_TRUE(NearColour({wash_only.r, wash_only.g, wash_only.b, 255}, {70, 70, 70, 255}, 3))
            << x << ": " << ToString(wash_only);
    }
}

TEST_F(SampleCityEffects, InTheRainAtNightBrakeLightsThrowStreaksAlongTheWetRoad) {
    Night();
    gRealTimeLights = 0;
    gDoRain = 1;
    SetupRain(gNormalRainList);
    gRainList = gNormalRainList;   // no drops yet: only the streaks change the road
    ASSERT_NE(gLightReflectTexture, nullptr);
    // A traffic car going away with its brakes on, 5000 ahead.
    PlaceCar(1, int(jx) + 300, int(jz) + 5000, false);
    civilian_ai_data[0].state = kAiMoving;
    civilian_ai_data[0].model = 2;
    civilian_ai_data[0].brake_ticks = 10;
    car_data[1].model = 2;
    TEXTURE_DETAILS* const streak = gLightReflectTexture;
    gLightReflectTexture = nullptr;   // the same frame without the streaks
    const Frame dry = Draw(nullptr);
    gLightReflectTexture = streak;
    const Frame wet = Draw("effects_wet_road_streaks.png");
    // The two brake lamps, facing the camera, each stored a streak (kind 5) while the frame was
    // drawn; the city's street lamps in view stored theirs (kind 7).
    int brake_streaks = 0, lamp_streaks = 0;
    for (int i = 0; i < gNumLightReflections; ++i) {
        brake_streaks += gStoredReflections[i].kind == 5;
        lamp_streaks += gStoredReflections[i].kind == 7;
    }
    EXPECT_EQ(brake_streaks, 2);
    EXPECT_GE(lamp_streaks, 1);
    EXPECT_EQ(gNumLightReflections, brake_streaks + lamp_streaks);

    // A brake lamp (kind 5, added) at depth 4520 throws its red streak from the road under it
    // toward the camera, to the point 30 % of the way from the camera (0.7 - 4520 / 8000 is below
    // 0.3): half way along it, the road is redder.
    for (float side : {-164.85f, 164.85f}) {
        const float lx = jx + 300 + side, lz = jz + 4520;
        const float mx = jx + (lx - jx) * 0.65f, mz = jz + (lz - jz) * 0.65f;
        int x = 0, y = 0;
        ASSERT_TRUE(Pixel(mx, 0, mz, &x, &y));
        const Rgba rise = wet.RiseNear(dry, x, y, 2);
        EXPECT_TRUE(rise.r >= 10 && rise.r > rise.b) << "streak at " << x << "," << y << ": " << ToString(rise);
    }
    // Beside the streaks the road is as it was, and nowhere is darker.
    int x = 0, y = 0;
    ASSERT_TRUE(Pixel(jx - 1000, 0, jz + 2600, &x, &y));
    const Rgba beside = wet.RiseNear(dry, x, y, 0);
    EXPECT_TRUE(NearColour({beside.r, beside.g, beside.b, 255}, {0, 0, 0, 255}, 2)) << ToString(beside);
    EXPECT_EQ(wet.Count(dry, [](const Rgba& a, const Rgba& b) { return a.r + a.g + a.b + 6 < b.r + b.g + b.b; }), 0);
}

// The same scripted ticks and frames, once with the effects drawn and their pools busy (a burning
// car, sparks every tick, lamps at night) and once with the effects switched off and not drawn:
// the simulation state hash after every tick is the same.
TEST_F(SampleCityEffects, TheVisualEffectsNeverChangeTheSimulationState) {
    int live_effects = 0;
    const auto run = [&](bool effects) {
        StartGame();
        gNight = 1;
        gDoPlayerHeadlight = 1;
        gDoSmoke = gDoDebris = effects ? 1 : 0;
        if (effects)
            WireRenderers();
        else
            SetEffectsDrawHooks({});
        std::srand(effects ? 1 : 99);   // the effects' own random numbers must not matter either
        PlaceCar(0, int(jx), int(jz) + 3000, false);
        car_data[0].zone_damage[0] = 5000;   // smoking and burning
        car_data[0].vel[2] = 20000;
        std::vector<uint64_t> hashes;
        for (int t = 0; t < 24; ++t) {
            PlaceCamera();
            StartOfEffectsFrame();
            if (effects) {
                IVECTOR at{int32_t(jx) + 300, -100, int32_t(jz) + 1500, 0}, vel{0, 0, 8192, 0};
                Setup_Sparks(&at, &vel, 4, t & 1);
                IVECTOR up{int32_t(jx), 300, int32_t(jz) + 2000, 0};
                Setup_Debris(&up, &vel, 2, t % 6, 0);
            }
            Game_Control();
            viewport_reset = 0;
            Game_Draw();
            hashes.push_back(SimStateHash());
        }
        if (effects) live_effects = Live(kEffectLive) + next_debris;
        GameExit();
        ResetGameInitState();
        ResetFrontendState();
        ResetGameLoop();
        return hashes;
    };
    GameExit();
    ResetGameInitState();
    ResetFrontendState();
    ResetGameLoop();
    const std::vector<uint64_t> with = run(true);
    const std::vector<uint64_t> without = run(false);
    ASSERT_EQ(with.size(), without.size());
    for (size_t t = 0; t < with.size(); ++t) EXPECT_EQ(with[t], without[t]) << "tick " << t;
    EXPECT_GT(live_effects, 0) << "the effects ran";
    StartGame();   // the fixture ends a running game
}

}  // namespace
