// The mini map and the full-screen map drawn on the headless screen from a loaded overhead map.
#include "Game/hud/map_draw.h"

#include <gtest/gtest.h>

#include <cstring>

#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/overhead_map.h"
#include "Game/shell/app.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/maths.h"
#include "Game/vehicles/car_data.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/felony.h"
#include "Game/world/daylight.h"
#include "Game/world/texture_details_types.h"
#include "fixtures/city_writer.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/map_bmp_writer.h"
#include "support/gl_fixture.h"
#include "support/quadrant_pages.h"
#include "support/temp_root.h"

namespace {
// A 256 x 256 map in four quadrants: red, green (top right), blue (bottom left), white.
MapBitmap QuadrantMap() {
    MapBitmap m;
    m.width = m.height = 256;
    m.palette[1] = {255, 0, 0};
    m.palette[2] = {0, 255, 0};
    m.palette[3] = {0, 0, 255};
    m.palette[4] = {255, 255, 255};
    m.pixels.resize(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) m.pixels[size_t(y) * 256 + size_t(x)] = uint8_t(1 + (x >= 128) + 2 * (y >= 128));
    return m;
}

class MapDraw : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSampleSineTable(root.path()));
        ASSERT_TRUE(LoadSineTable());
        ASSERT_TRUE(screen.open());
        display_width = 480;
        display_height = 320;
        screen_scale = 1.0f;
        grClipWindow(0, 0, 480, 320);
        grBufferClear(0, 0, 0xFFFF);
        clipxmin = clipymin = 0;
        clipxmax = 480;
        clipymax = 320;
        // The map page starts black.
        const PvrRgba black{0, 0, 0, 255};
        ASSERT_TRUE(LoadQuadrantPages(root.path(), {QuadrantColours{black, black, black, black}}));
        ASSERT_TRUE(WriteMapBitmap(root.path(), InstallFileName("LEVEL4.MAP"), QuadrantMap()));
        overhead_map[0] = 0;
        GameLevel = 4;   // no reference size, no crop, not turned
        LoadLevelMap();
        ASSERT_EQ(display_map, 1);
        window = {};
        window.width = 127;   // 128 texels
        window.height = 127;
        gMapTexture = gFullscreenMapTexture = &window;
        overlay_last_x = overlay_last_y = -1;
        std::memset(car_data, 0, sizeof car_data);
        gCheatFlags[5] = 0;
        gNight = 0;
        FelonyRating = 0;
        player_position_known = 0;
        overlay_map_x_centre = 46;
        overlay_map_y_centre = 47;
    }
    void TearDown() override {
        gMapTexture = gFullscreenMapTexture = nullptr;
        GameLevel = 5;
        LoadLevelMap();
        GameLevel = 0;
        ReleaseQuadrantPages();
    }
    bool Shows(int x, int y, Rgba want, int tolerance = 6) {
        Rgba got = SurfaceSnapshot().Landscape(x, y, GetGameOrientation());
        want.a = got.a;
        const bool ok = NearColour(got, want, tolerance);
        if (!ok) ADD_FAILURE() << "at (" << x << ", " << y << "): " << ToString(got) << ", want " << ToString(want);
        return ok;
    }
    TEXTURE_DETAILS window{};
    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(MapDraw, TheFullscreenMapCoversTheScreen) {
    // The whole 256 x 256 map over 480 x 320: each quadrant a quarter of the screen.
    DrawFullscreenMap();
    Shows(120, 80, {255, 0, 0, 255});
    Shows(360, 80, {0, 255, 0, 255});
    Shows(120, 240, {0, 0, 255, 255});
    Shows(360, 240, {255, 255, 255, 255});
    // Afterwards the mini-map window is cut again (the player's pixel, 128, 128).
    EXPECT_EQ(overlay_last_x, 128);
    EXPECT_EQ(overlay_last_y, 128);
}

TEST_F(MapDraw, WithoutMapOrPageTheFullscreenMapDrawsNothing) {
    gFullscreenMapTexture = nullptr;
    DrawFullscreenMap();
    Shows(120, 80, {0, 0, 0, 255});
    gFullscreenMapTexture = &window;
    GameLevel = 5;   // no file: the map is released
    LoadLevelMap();
    DrawFullscreenMap();
    Shows(120, 80, {0, 0, 0, 255});
}

TEST_F(MapDraw, TheMiniMapShowsTheWindowAroundThePlayer) {
    // The player at the origin: map pixel (128, 128); the window (64, 64)-(192, 192) puts the
    // four quadrants around the mini map's centre (46, 47), 48 pixels each way, facing north.
    struct Case {
        int night, felony, known;
        Rgba top_left, bottom_right;
    };
    const Case cases[] = {
        {0, 0, 0, {255, 0, 0, 255}, {255, 255, 255, 255}},
        {1, 0, 0, {155, 0, 0, 255}, {155, 155, 155, 255}},
        // The police flash at timer 0: (0.5 B, 0.5 B, B).
        {0, 700, 1, {128, 0, 0, 255}, {128, 128, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.night << " " << c.felony);
        grBufferClear(0, 0, 0xFFFF);
        gNight = c.night;
        FelonyRating = c.felony;
        player_position_known = c.known;
        map_flash_timer = 0;
        overlay_last_x = -1;
        DrawOverlayMap();
        Shows(25, 25, c.top_left);
        Shows(70, 70, c.bottom_right);
        Shows(100, 47, {0, 0, 0, 255});   // outside the mini map's scissor
    }
    EXPECT_EQ(map_flash_timer, 120);   // (0 - 8) mod 128
}

TEST_F(MapDraw, TheWindowIsCutOnlyWhenThePlayerMoves) {
    GrabMapGlide(0);
    EXPECT_EQ(overlay_last_x, 128);
    car_data[0].world_pos[0] = 1500 * 10;   // ten map pixels east
    car_data[0].world_pos[2] = 1500 * 3;    // three north
    GrabMapGlide(0);
    // (15000 + 750) / 1500 = 10 and (750 - 4500) / 1500 = -2, both truncated toward zero.
    EXPECT_EQ(overlay_last_x, 138);
    EXPECT_EQ(overlay_last_y, 126);
    // The same pixel again: nothing is uploaded; forced, the window is.
    GlCallRecorder calls;
    GrabMapGlide(0);
    EXPECT_EQ(calls.Count("glTexSubImage2D"), 0);
    GrabMapGlide(1);
    EXPECT_EQ(calls.Count("glTexSubImage2D"), 1);
    // Near the corner the centre is held to 64.
    car_data[0].world_pos[0] = -1500 * 100;
    car_data[0].world_pos[2] = 1500 * 100;
    GrabMapGlide(0);
    EXPECT_EQ(overlay_last_x, 64);
    EXPECT_EQ(overlay_last_y, 64);
    // Far past the bottom-right corner nothing is read beyond the bitmap.
    car_data[0].world_pos[0] = 1500 * 120;
    car_data[0].world_pos[2] = -1500 * 120;
    GrabMapGlide(0);
    EXPECT_EQ(overlay_last_x, 248);
    EXPECT_EQ(overlay_last_y, 248);
}
}  // namespace
