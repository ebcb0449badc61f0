// The overhead map's loader and transforms.
#include "Game/hud/overhead_map.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/vehicles/car_externals.h"
#include "fixtures/city_writer.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/map_bmp_writer.h"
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

TEST_F(OverheadMap, PixelsAreTakenInFileOrderThroughThePalette) {
    // A 3 x 2 map: index 1 red, 2 green, 0 (written grey) forced to black.
    MapBitmap m;
    m.width = 3;
    m.height = 2;
    m.palette[0] = {200, 200, 200};
    m.palette[1] = {255, 0, 0};
    m.palette[2] = {0, 255, 0};
    m.pixels = {1, 2, 0, 2, 0, 1};
    ASSERT_TRUE(WriteMapBitmap(root_.path(), InstallFileName("LEVEL4.MAP"), m));
    GameLevel = 4;
    LoadLevelMap();
    ASSERT_EQ(display_map, 1);
    ASSERT_NE(map_data, nullptr);
    // RGBA5551: red 31 << 11 = 0xF800, green 31 << 6 = 0x07C0; rows as stored, no flip.
    const uint16_t want[6] = {0xF800, 0x07C0, 0x0000, 0x07C0, 0x0000, 0xF800};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(map_data[i], want[i]) << i;
}

TEST_F(OverheadMap, MissingOrDamagedFilesLeaveNoMap) {
    GameLevel = 2;
    ResetLog();
    LoadLevelMap();
    EXPECT_EQ(display_map, 0);
    EXPECT_EQ(map_bmp_height, 0);
    EXPECT_EQ(map_xscale, 0.0f);
    // The missing file is named in the log.
    const std::string log = ReadTextFile(root_.documents("debug.log"));
    EXPECT_NE(log.find("LoadLevelMap: LA_00.MAP not found"), std::string::npos) << log;
    // A 24-bit file, an oversized one and a short one are all refused.
    MapBitmap deep = SampleCityMap(64, 64);
    deep.bits = 24;
    deep.palette[7] = {10, 20, 30};
    gPalettePresent[kMapPalette] = 0;
    ASSERT_TRUE(WriteMapBitmap(root_.path(), InstallFileName("LA_00.MAP"), deep));
    LoadLevelMap();
    EXPECT_EQ(display_map, 0);
    EXPECT_EQ(map_bmp_width, 0);
    EXPECT_EQ(map_yscale, 0.0f);
    // The palette is read before the bit count is looked at: it is taken all the same.
    EXPECT_EQ(gPalettePresent[kMapPalette], 1);
    EXPECT_EQ(gPalette[kMapPalette][7][0], 10);
    EXPECT_EQ(gPalette[kMapPalette][7][1], 20);
    EXPECT_EQ(gPalette[kMapPalette][7][2], 30);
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

TEST_F(OverheadMap, TheTrainingLevelsReadTheirOwnNumberedMaps) {
    // Level 5 reads "LEVEL5.MAP"; with only that file present level 6 ("LEVEL6.MAP") shows no map.
    ASSERT_TRUE(WriteMapBitmap(root_.path(), InstallFileName("LEVEL5.MAP"), SampleCityMap(100, 60)));
    GameLevel = 5;
    LoadLevelMap();
    EXPECT_EQ(display_map, 1);
    EXPECT_EQ(map_bmp_width, 100);
    EXPECT_EQ(map_bmp_height, 60);
    // No crop for these levels: the whole bitmap.
    EXPECT_EQ(fs_map_xstart, 0);
    EXPECT_EQ(fs_map_ystart, 0);
    EXPECT_EQ(fs_map_width, 100);
    EXPECT_EQ(fs_map_height, 60);
    GameLevel = 6;
    ResetLog();
    LoadLevelMap();
    EXPECT_EQ(display_map, 0);
    EXPECT_EQ(map_bmp_height, 0);
    EXPECT_EQ(map_data, nullptr);
    // A yard level without its map is not a fault: nothing is logged (a city's missing map is, see
    // above, and so is a map a mission names).
    EXPECT_EQ(ReadTextFile(root_.documents("debug.log")).find("not found"), std::string::npos);
    GameLevel = 4;
    LoadLevelMap();
    EXPECT_EQ(display_map, 0);
    EXPECT_EQ(ReadTextFile(root_.documents("debug.log")).find("not found"), std::string::npos);
    std::strcpy(overhead_map, "GONE.MAP");
    LoadLevelMap();
    EXPECT_EQ(display_map, 0);
    EXPECT_NE(ReadTextFile(root_.documents("debug.log")).find("LoadLevelMap: GONE.MAP not found"), std::string::npos);
    overhead_map[0] = 0;
}

TEST_F(OverheadMap, TheSampleDataGiveTheDrivingTestsYardNoMapAndTheOtherLevelsTheirs) {
    ASSERT_TRUE(WriteSampleMaps(root_.path()));
    ResetLog();
    for (int level : {0, 1, 2, 3, 4, 5, 6, 7}) {
        GameLevel = level;
        LoadLevelMap();
        EXPECT_EQ(display_map, level == 4 ? 0 : 1) << level;
    }
    EXPECT_EQ(ReadTextFile(root_.documents("debug.log")).find("not found"), std::string::npos);
}

TEST_F(OverheadMap, AFileShorterThanItsHeaderIsLoggedAndLeavesNoMap) {
    ResetLog();
    ASSERT_TRUE(WriteFixtureText(root_.path(), InstallFileName("NY_00.MAP"), "BM too short"));
    GameLevel = 3;
    LoadLevelMap();
    EXPECT_EQ(display_map, 0);
    EXPECT_EQ(map_bmp_width, 0);
    const std::string log = ReadTextFile(root_.documents("debug.log"));
    EXPECT_NE(log.find("NY_00.MAP ends before its header and palette"), std::string::npos) << log;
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
