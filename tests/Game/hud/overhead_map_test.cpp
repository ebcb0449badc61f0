// The overhead map's loader and transforms.
#include "Game/hud/overhead_map.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/shell/app.h"
#include "Game/shell/game_flags.h"
#include "Game/vehicles/car_data.h"
#include "Game/vehicles/car_externals.h"
#include "fixtures/city_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/map_bmp_writer.h"
#include "Game/shell/maths.h"
#include "support/temp_root.h"

namespace {
class OverheadMap : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSampleSineTable(root_.path()));
        ASSERT_TRUE(LoadSineTable());
        display_width = 480;
        display_height = 320;
        screen_scale = 1.0f;
        overhead_map[0] = 0;
        std::memset(car_data, 0, sizeof car_data);
        gCheatFlags[5] = 0;
    }
    void TearDown() override {
        GameLevel = 5;   // no file in a fresh root: the map is released
        LoadLevelMap();
    }
    TempDataRoot root_;
};

TEST_F(OverheadMap, SampleCityMapLoadsAtItsReferenceSize) {
    ASSERT_TRUE(WriteSampleMaps(root_.path()));
    GameLevel = 0;
    LoadLevelMap();
    EXPECT_EQ(display_map, 1);
    EXPECT_EQ(map_bmp_width, 840);
    EXPECT_EQ(map_bmp_height, 1080);
    EXPECT_EQ(map_xscale, 1.0f);
    EXPECT_EQ(map_yscale, 1.0f);
    EXPECT_EQ(fs_map_xstart, 163);
    EXPECT_EQ(fs_map_ystart, 172);
    EXPECT_EQ(fs_map_width, 794);
    EXPECT_EQ(fs_map_height, 489);
    EXPECT_EQ(gPalettePresent[kMapPalette], 1);
    ASSERT_NE(map_data, nullptr);
    // Pixel (16, 20) is a road (grey 160): RGBA5551 (20 << 11) | (20 << 6) | (20 << 1); pixel
    // (20, 10) a block (40, 140, 40): (5 << 11) | (17 << 6) | (5 << 1).
    EXPECT_EQ(map_data[20 * 840 + 16], (20 << 11) | (20 << 6) | (20 << 1));
    EXPECT_EQ(map_data[10 * 840 + 20], (5 << 11) | (17 << 6) | (5 << 1));
    // Index 0 is forced to black, whatever the file says.
    EXPECT_EQ(gPalette[kMapPalette][0][0], 0);
}

TEST_F(OverheadMap, MissingOrDamagedFilesLeaveNoMap) {
    GameLevel = 2;
    LoadLevelMap();
    EXPECT_EQ(display_map, 0);
    EXPECT_EQ(map_bmp_height, 0);
    EXPECT_EQ(map_xscale, 0.0f);
    // A 24-bit file, an oversized one and a short one are all refused.
    MapBitmap deep = SampleCityMap(64, 64);
    deep.bits = 24;
    ASSERT_TRUE(WriteMapBitmap(root_.path(), InstallFileName("LA_00.MAP"), deep));
    LoadLevelMap();
    EXPECT_EQ(display_map, 0);
    MapBitmap huge = SampleCityMap(8, 8);
    huge.width = 100000;
    huge.height = 100000;
    ASSERT_TRUE(WriteMapBitmap(root_.path(), InstallFileName("LA_00.MAP"), huge));
    LoadLevelMap();
    EXPECT_EQ(display_map, 0);
    EXPECT_EQ(map_data, nullptr);
    MapBitmap shortfile = SampleCityMap(64, 64);
    shortfile.pixels.resize(100);
    ASSERT_TRUE(WriteMapBitmap(root_.path(), InstallFileName("LA_00.MAP"), shortfile));
    LoadLevelMap();
    EXPECT_EQ(display_map, 0);
    EXPECT_EQ(map_bmp_width, 0);
}

TEST_F(OverheadMap, MissionMapReplacesTheLevelsOwn) {
    ASSERT_TRUE(WriteMapBitmap(root_.path(), InstallFileName("OTHER.MAP"), SampleCityMap(540, 540)));
    std::strcpy(overhead_map, "OTHER.MAP");
    GameLevel = 1;
    LoadLevelMap();
    EXPECT_EQ(display_map, 1);
    EXPECT_EQ(map_xscale, 0.5f);
    EXPECT_EQ(fs_map_xstart, 67);    // 134 x 0.5
    EXPECT_EQ(fs_map_width, 466);    // 932 x 0.5
}

TEST_F(OverheadMap, MiniMapSquareAndWorldPositions) {
    overlay_map_x_centre = 46.0f;
    overlay_map_y_centre = 47.333f;
    int rect[4];
    GetOverlayMapCoord(rect);
    EXPECT_EQ(rect[0], -2);
    EXPECT_EQ(rect[1], 0);
    EXPECT_EQ(rect[2], 94);
    EXPECT_EQ(rect[3], 95);
    // Heading 0: 1500 units ahead (+z) is 0.72 pixels up, 1500 to the right 0.72 pixels right.
    float x, y;
    ConvertWorldToMap(0.0f, 15000.0f, &x, &y);
    EXPECT_NEAR(x, 46.0f, 1e-3);
    EXPECT_NEAR(y, 47.333f - 7.2f, 1e-3);
    ConvertWorldToMap(15000.0f, 0.0f, &x, &y);
    EXPECT_NEAR(x, 46.0f + 7.2f, 1e-3);
    // A quarter turn of the car (yaw 1024) turns the map with it: ahead is +x now.
    car_data[0].angles[1] = 1024;
    ConvertWorldToMap(15000.0f, 0.0f, &x, &y);
    EXPECT_NEAR(x, 46.0f, 1e-2);
    EXPECT_NEAR(y, 47.333f - 7.2f, 1e-2);
    // With the overhead camera the map does not turn.
    gCheatFlags[5] = 1;
    ConvertWorldToMap(15000.0f, 0.0f, &x, &y);
    EXPECT_NEAR(x, 46.0f + 7.2f, 1e-3);
}

TEST_F(OverheadMap, FullScreenMapTurnsTheMiamiMap) {
    ASSERT_TRUE(WriteSampleMaps(root_.path()));
    GameLevel = 0;
    LoadLevelMap();
    // Map pixel (x, y) becomes (1080 - y, x) before the crop: pixel (172, 917) is the crop's corner
    // (163, 172), the screen's top-left.
    float x = 172.0f, y = 1080.0f - 163.0f;
    MapToFullscreen(&x, &y);
    EXPECT_NEAR(x, 0.0f, 1e-3);
    EXPECT_NEAR(y, 0.0f, 1e-3);
    // World origin: map pixel (420, 540) -> turned (540, 420) -> screen.
    float wx = 0.0f, wz = 0.0f;
    WorldToFullscreen(&wx, &wz);
    EXPECT_NEAR(wx, (540.0f - 163.0f) / 794.0f * 480.0f, 1e-2);
    EXPECT_NEAR(wz, (420.0f - 172.0f) / 489.0f * 320.0f, 1e-2);
    // Level 7 shows the same bitmap without the turn.
    GameLevel = 7;
    x = 163.0f;
    y = 172.0f;
    MapToFullscreen(&x, &y);
    EXPECT_NEAR(x, 0.0f, 1e-3);
    EXPECT_NEAR(y, 0.0f, 1e-3);
}
}  // namespace

// Pictures of the sample city's two maps with the player (white) and two other cars (red, blue) as
// dots, composed on the CPU from the loaded bitmap through the map transforms (the mini-map window
// turned with the car and clipped to its scissor square), written beside the build.
#ifdef MAP_FRAME_DIR
#include <cmath>
#include <fstream>

#include "fixtures/png_writer.h"

namespace {
struct Frame {
    std::vector<uint8_t> rgb = std::vector<uint8_t>(480 * 320 * 3, 0);
    void Put(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        if (x < 0 || y < 0 || x >= 480 || y >= 320) return;
        uint8_t* p = &rgb[size_t(y * 480 + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    void Dot(float x, float y, uint8_t r, uint8_t g, uint8_t b, int half = 2) {
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx) Put(int(x) + dx, int(y) + dy, r, g, b);
    }
    void MapPixel(int x, int y, int col, int row) {
        if (col < 0 || row < 0 || col >= map_bmp_width || row >= map_bmp_height) return;
        const uint16_t v = map_data[size_t(row) * size_t(map_bmp_width) + size_t(col)];
        Put(x, y, uint8_t((v >> 11 & 31) << 3), uint8_t((v >> 6 & 31) << 3), uint8_t((v >> 1 & 31) << 3));
    }
    bool Save(const std::string& path) const {
        const std::vector<uint8_t> png = PngBytes(480, 320, 3, rgb);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return bool(out);
    }
};

TEST_F(OverheadMap, PicturesOfTheSampleCityMaps) {
    ASSERT_TRUE(WriteSampleMaps(root_.path()));
    GameLevel = 0;
    LoadLevelMap();
    ASSERT_EQ(display_map, 1);
    overlay_map_x_centre = 46.0f;
    overlay_map_y_centre = 47.333f;
    car_data[0].world_pos[0] = 30000;
    car_data[0].world_pos[2] = -45000;
    car_data[0].angles[1] = 300;
    const float cars[2][2] = {{30000 + 24000, -45000 + 18000}, {30000 - 30000, -45000 - 12000}};

    // Full-screen map: each screen pixel back to its map pixel (the quarter turn undone).
    Frame fs;
    for (int sy = 0; sy < 320; ++sy)
        for (int sx = 0; sx < 480; ++sx) {
            const float u = fs_map_xstart + ((sx + 0.5f) / 480.0f - 0.5f) / screen_scale * fs_map_width + 0.5f * fs_map_width;
            const float v = fs_map_ystart + ((sy + 0.5f) / 320.0f - 0.5f) / screen_scale * fs_map_height + 0.5f * fs_map_height;
            fs.MapPixel(sx, sy, int(v), int(map_bmp_height - u));
        }
    auto fs_dot = [&](float x, float z, uint8_t r, uint8_t g, uint8_t b) {
        float px = (x + 750) * map_xscale - 750, pz = (z + 750) * map_yscale - 750;
        WorldToFullscreen(&px, &pz);
        fs.Dot(px, pz, r, g, b, 3);
    };
    fs_dot(float(car_data[0].world_pos[0]), float(car_data[0].world_pos[2]), 255, 255, 255);
    fs_dot(cars[0][0], cars[0][1], 255, 0, 0);
    fs_dot(cars[1][0], cars[1][1], 0, 0, 255);
    EXPECT_TRUE(fs.Save(std::string(MAP_FRAME_DIR) + "/fullscreen_map.png"));

    // Mini map: the 128-pixel window around the player on the square of half-side R turned by
    // (-2048 - yaw), clipped to the scissor square (5, 6)-(86, 87).
    Frame mini;
    const float r = display_width * 0.1f * screen_scale;
    const int a = (-2048 - car_data[0].angles[1]) & 4095;
    const float s = fsintab[a], c = fsintab[a + 1024];
    const float col0 = std::round((car_data[0].world_pos[0] + 750) / 1500 * map_xscale) + map_bmp_width / 2;
    const float row0 = std::round((750 - car_data[0].world_pos[2]) / 1500 * map_yscale) + map_bmp_height / 2;
    for (int sy = 6; sy < 87; ++sy)
        for (int sx = 5; sx < 86; ++sx) {
            const float dx = sx + 0.5f - overlay_map_x_centre, dy = sy + 0.5f - overlay_map_y_centre;
            // Undo the turn; the window's 128 pixels span 2r screen pixels, mirrored like the quad's
            // texture corners.
            const float tu = -(dx * c + dy * s) / (2 * r) * 128, tv = -(dy * c - dx * s) / (2 * r) * 128;
            if (std::fabs(tu) > 64 || std::fabs(tv) > 64) continue;
            mini.MapPixel(sx, sy, int(col0 + tu), int(row0 + tv));
        }
    auto mini_dot = [&](float x, float z, uint8_t rr, uint8_t g, uint8_t b) {
        float mx, my;
        ConvertWorldToMap(x, z, &mx, &my);
        if (mx >= 5 && mx < 86 && my >= 6 && my < 87) mini.Dot(mx, my, rr, g, b);
    };
    mini_dot(float(car_data[0].world_pos[0]), float(car_data[0].world_pos[2]), 255, 255, 255);
    mini_dot(cars[0][0], cars[0][1], 255, 0, 0);
    mini_dot(cars[1][0], cars[1][1], 0, 0, 255);
    EXPECT_TRUE(mini.Save(std::string(MAP_FRAME_DIR) + "/mini_map.png"));
}
}  // namespace
#endif
