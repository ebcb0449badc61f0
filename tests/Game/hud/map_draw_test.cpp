// The mini map and the full-screen map drawn on the headless screen from a loaded overhead map.
#include "Game/hud/map_draw.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/overhead_map.h"
#include "Game/missions/mission_script.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/felony.h"
#include "fixtures/city_writer.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/map_bmp_writer.h"
#include "support/gl_fixture.h"
#include "support/hud_screen.h"
#include "support/pictures_read.h"
#include "support/quadrant_pages.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {
// A side x side map in four parts split at `split` across and down: red, green (top right), blue
// (bottom left), white.
MapBitmap QuadrantMap(int side = 256, int split = 128) {
    MapBitmap m;
    m.width = m.height = side;
    m.palette[1] = {255, 0, 0};
    m.palette[2] = {0, 255, 0};
    m.palette[3] = {0, 0, 255};
    m.palette[4] = {255, 255, 255};
    m.pixels.resize(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            m.pixels[size_t(y) * size_t(side) + size_t(x)] = uint8_t(1 + (x >= split) + 2 * (y >= split));
    return m;
}

class MapDraw : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenHudScreen(screen, root));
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

TEST_F(MapDraw, ABitmapWiderThanAPageIsDrawnTileByTile) {
    // 300 x 300 pixels: four tiles, 256 and 44 pixels across and down. Columns from 256 and rows
    // from 256 take other colours, so each tile shows its own part: over 480 x 320 the tile edges
    // lie at 256 / 300 x 480 = 409.6 across and 256 / 300 x 320 = 273.1 down.
    const MapBitmap m = QuadrantMap(300, 256);
    ASSERT_TRUE(WriteMapBitmap(root.path(), InstallFileName("LEVEL4.MAP"), m));
    LoadLevelMap();
    ASSERT_EQ(map_bmp_width, 300);
    DrawFullscreenMap();
    Shows(400, 260, {255, 0, 0, 255});
    Shows(420, 260, {0, 255, 0, 255});
    Shows(470, 100, {0, 255, 0, 255});
    Shows(400, 290, {0, 0, 255, 255});
    Shows(100, 310, {0, 0, 255, 255});
    Shows(420, 290, {255, 255, 255, 255});
}

TEST_F(MapDraw, WithoutMapOrPageTheFullscreenMapDrawsNothing) {
    ResetLog();
    gFullscreenMapTexture = nullptr;
    DrawFullscreenMap();
    Shows(120, 80, {0, 0, 0, 255});
    std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(log.find("DrawFullscreenMap: No target texture set for map data.  Procedure aborted."), std::string::npos)
        << log;
    gFullscreenMapTexture = &window;
    GameLevel = 5;   // no file: the map is released
    LoadLevelMap();
    DrawFullscreenMap();
    Shows(120, 80, {0, 0, 0, 255});
    log = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(log.find("DrawFullscreenMap: No source map data to display.  Procedure aborted."), std::string::npos)
        << log;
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

TEST_F(MapDraw, ThePoliceFlashRunsRedThenBlueAndHoldsWhilePaused) {
    // The white quadrant (bottom right) shows the tint itself. Up to t = 64 the tint is
    // (f B, f B, B) with f = ((t >> 1) + 32) / 64, above it (B, f B, f B) with f = (((t - 64) >> 1) + 32) / 64.
    struct Case {
        int timer, paused;
        Rgba bottom_right;
        int timer_after;
    };
    const Case cases[] = {
        {4, 0, {135, 135, 255, 255}, 124},    // f = 34 / 64; (4 - 8) mod 128
        {64, 0, {255, 255, 255, 255}, 56},    // f = 64 / 64: still the first half
        {66, 0, {255, 131, 131, 255}, 58},    // f = 33 / 64
        {96, 1, {255, 191, 191, 255}, 96},    // f = 48 / 64; paused: the timer holds
    };
    FelonyRating = 682;
    player_position_known = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        grBufferClear(0, 0, 0xFFFF);
        map_flash_timer = c.timer;
        GamePaused = c.paused;
        DrawOverlayMap();
        Shows(70, 70, c.bottom_right);
        EXPECT_EQ(map_flash_timer, c.timer_after);
    }
    GamePaused = 0;
}

TEST_F(MapDraw, TheMiniMapTurnsWithTheCarUnlessSeenFromOverhead) {
    // Yaw 1024: the turn is (-2048 - 1024) mod 4096 = 1024, sin 1 and cos 0, so s = R = 48 and k = 0.
    // P0 = (cx + 48, cy - 48) takes the window's bottom-right texel (white), P3 = (cx - 48, cy - 48)
    // its top-right (green), P1 = (cx + 48, cy + 48) its bottom-left (blue). With the overhead
    // camera the turn is 2048 whatever the yaw: north stays up, red top left and white bottom right.
    struct Case {
        int cheat;
        Rgba top_left, bottom_right;
    };
    const Case cases[] = {
        {0, {0, 255, 0, 255}, {0, 0, 255, 255}},
        {1, {255, 0, 0, 255}, {255, 255, 255, 255}},
    };
    car_data[0].angles[1] = 1024;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cheat);
        grBufferClear(0, 0, 0xFFFF);
        gCheatFlags[5] = c.cheat;
        DrawOverlayMap();
        Shows(25, 25, c.top_left);
        Shows(70, 70, c.bottom_right);
    }
    gCheatFlags[5] = 0;
}

TEST_F(MapDraw, TheWindowIsCutOnlyWhenThePlayerMoves) {
    GrabMapGlide(0);
    EXPECT_EQ(overlay_last_x, 128);
    EXPECT_EQ(modulo, 128);
    EXPECT_EQ(src_modulo, 256 - 128);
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
TEST_F(MapDraw, TheWindowCentreRoundsHalfAwayAndFollowsTheRecordedChaseCar) {
    // The player's pixel: whole road units (truncated) times the scale, rounded half away from zero.
    // With scale 0.5: x 3750 gives 4500 / 1500 = 3, 1.5, rounded 2; x -5250 gives -4500 / 1500 = -3,
    // -1.5, rounded -2. z -3750: (750 + 3750) / 1500 = 3 -> 2; z 5250: -3 -> -2.
    map_xscale = map_yscale = 0.5f;
    struct Case {
        int32_t x, z;
        int column, row;
    };
    const Case player_cases[] = {{3750, -3750, 130, 130}, {-5250, 5250, 126, 126}};
    for (const Case& c : player_cases) {
        SCOPED_TRACE(c.x);
        car_data[0].world_pos[0] = c.x;
        car_data[0].world_pos[2] = c.z;
        GrabMapGlide(1);
        EXPECT_EQ(overlay_last_x, c.column);
        EXPECT_EQ(overlay_last_y, c.row);
    }
    // While a chase is recorded car 65 sets the centre, in floating point and truncated, with no
    // lower limit. Scale 1: x -1000 gives -250 / 1500 + 128 = 127.83 -> 127, and z 1000 the same row
    // (the player's own rule would give 128); x -300000 gives -299250 / 1500 + 128 = -71.5 -> -71.
    map_xscale = map_yscale = 1.0f;
    gMissionRecording = 1;
    const Case chase_cases[] = {{-1000, 1000, 127, 127}, {-300000, 300000, -71, -71}};
    for (const Case& c : chase_cases) {
        SCOPED_TRACE(c.x);
        car_data[65].world_pos[0] = c.x;
        car_data[65].world_pos[2] = c.z;
        GrabMapGlide(1);
        EXPECT_EQ(overlay_last_x, c.column);
        EXPECT_EQ(overlay_last_y, c.row);
    }
    gMissionRecording = 0;
}

// Near the right edge the window is not filled from the following row's first pixels.
TEST_F(MapDraw, TheWindowStaysInsideTheBitmapAtTheRightEdge) {
    // 180000 + 750 = 120 road units east: column 128 + 120 = 248, row 128. The window starts at
    // column 184, row 64: its first 72 columns are map columns 184 to 255 of the green quadrant
    // (0, 255, 0), RGBA5551 31 << 6 = 0x07C0; the rest lies right of the bitmap and stays black,
    // though the next row's first pixels (red, 0xF800) follow in memory.
    car_data[0].world_pos[0] = 180000;
    GrabMapGlide(1);
    ASSERT_EQ(overlay_last_x, 248);
    ASSERT_EQ(overlay_last_y, 128);
    EXPECT_EQ(TempTPage[0], 0x07C0);
    EXPECT_EQ(TempTPage[71], 0x07C0);
    EXPECT_EQ(TempTPage[72], 0x0000);
    EXPECT_EQ(TempTPage[127], 0x0000);
    // Row 63 of the window is map row 127, still green; row 64 is map row 128, the white quadrant
    // (0xFFFE) up to the edge.
    EXPECT_EQ(TempTPage[63 * 256 + 10], 0x07C0);
    EXPECT_EQ(TempTPage[64 * 256 + 10], 0xFFFE);
    EXPECT_EQ(TempTPage[64 * 256 + 100], 0x0000);
}

TEST_F(MapDraw, ThePaletteOfTheMapIsSelectedForTheMapAlone) {
    LastPaletteNo = 0;
    gMapTexture = nullptr;
    DrawOverlayMap();
    EXPECT_EQ(LastPaletteNo, kMapPalette);   // selected, then nothing to draw
    gMapTexture = &window;
    DrawOverlayMap();
    EXPECT_EQ(LastPaletteNo, 0);             // back to 0 for the route and the markers
    LastPaletteNo = 5;
    DrawFullscreenMap();
    EXPECT_EQ(LastPaletteNo, 0);
}

// ---- the arrow and the pointer toward the nearest target ----

class MapTargets : public MapDraw {
protected:
    void SetUp() override {
        MapDraw::SetUp();
        for (MISSION_TARGET& t : MissionTargets) t = {};
        map_factor = 0.72f;
    }
    void TearDown() override {
        for (MISSION_TARGET& t : MissionTargets) t = {};
        MapDraw::TearDown();
    }
    static void Target(int i, int32_t x, int32_t z, uint32_t flags = 0x1) {
        MissionTargets[i].pos[0] = x;
        MissionTargets[i].pos[2] = z;
        MissionTargets[i].flags = flags;
    }
};

TEST_F(MapTargets, TheNearestTargetOnTheRouteIsChosenLowerIndexFirst) {
    EXPECT_EQ(NearestMapTarget(), -1);
    Target(0, 100, 0, 0);        // not enabled
    Target(1, 200, 0, 0x41);     // left out of the route
    EXPECT_EQ(NearestMapTarget(), -1);
    Target(4, 10000, 0);
    Target(3, -4000, 3000);      // 5000 away
    Target(2, 3000, 4000);       // 5000 away too: the lower index wins
    EXPECT_EQ(NearestMapTarget(), 2);
    car_data[0].world_pos[0] = 9000;   // now target 4 is 1000 away
    EXPECT_EQ(NearestMapTarget(), 4);
}

TEST_F(MapTargets, TheMiniMapArrowPointsAtTheTarget) {
    // Centre (46, 47), 0.72 pixels per road unit, the player at the origin facing north.
    struct Case {
        int32_t x, z;
        int heading, cheat;
        MAP_ARROW want;
    };
    const Case cases[] = {
        // dx 6000, dz 3000: P = (2 - 6000) >> 2 = -1500, Q = 3002 >> 2 = 750 (n = 1875 / 1500 = 1).
        // A = map(750, -1500) = (46, int(47 + 0.72)) = (46, 47); B = map(-750, 1500) = (46, 46);
        // T = map(6000, 3000) = (int(46 + 2.88), int(47 - 1.44)) = (48, 45). D = 7500: one triangle.
        {6000, 3000, 0, 0, {1, {46, 46, 48}, {47, 46, 45}}},
        // dx 300000: P = -75000, Q = 0; n = 50 > 15 gives P = -22500. A = map(0, -22500) =
        // (46, int(47 + 10.8)) = (46, 57); B = (46, int(47 - 10.8)) = (46, 36); T = (46 + 144, 47).
        // D = 300000, m = 200: A2 = A + (144, -10) x 116 / 200 = (46 + 83, 57 - 5) and
        // B2 = B + (144, 11) x 116 / 200 = (46 + 83, 36 + 6): the triangles (A, B, A2), (B2, B, A2).
        {300000, 0, 0, 0, {2, {46, 46, 129, 129, 46, 129}, {57, 36, 52, 42, 36, 52}}},
        // The same target with the player facing east (sin -1, cos 0 of the heading taken
        // negatively): map(u, v) = (int(46 - 0.72 v'), int(47 - 0.72 u')) and the arrow points up.
        // A = (int(46 + 10.8), 47) = (56, 47), B = (35, 47), T = (46, -97); A2 = A + (-10, -144) x
        // 116 / 200 = (56 - 5, 47 - 83), B2 = B + (11, -144) x 116 / 200 = (35 + 6, 47 - 83).
        {300000, 0, 1024, 0, {2, {56, 35, 51, 41, 35, 51}, {47, 47, -36, -36, 47, -36}}},
        // The overhead-camera cheat keeps north up.
        {300000, 0, 1024, 1, {2, {46, 46, 129, 129, 46, 129}, {57, 36, 52, 42, 36, 52}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.heading << " " << c.cheat);
        Target(0, c.x, c.z);
        car_data[0].heading = c.heading;
        gCheatFlags[5] = c.cheat;
        const MAP_ARROW got = OverlayMapArrow(0);
        ASSERT_EQ(got.triangles, c.want.triangles);
        for (int k = 0; k < 3 * got.triangles; ++k) {
            EXPECT_EQ(got.x[k], c.want.x[k]) << k;
            EXPECT_EQ(got.y[k], c.want.y[k]) << k;
        }
    }
    EXPECT_EQ(OverlayMapArrow(-1).triangles, 0);
}

TEST_F(MapTargets, TheFullscreenPointerReachesFromThePlayerToTheTarget) {
    // The 256 x 256 map of level 4 over the whole screen: map pixel (u, v) is screen
    // (u / 256 x 480, v / 256 x 320); the player at the origin is pixel (128, 128), screen (240, 160).
    // Drawn on level 2, whose map is not turned either, the angle takes the quarter-turn correction
    // of levels 0 to 3, so the tip points at the target.
    struct Case {
        int32_t x, z;
        MAP_POINTER want;
    };
    const Case cases[] = {
        // x 30000: pixel 148, screen 277.5; dx 37, angle Arc_Tan(0, 37) = 0, less a quarter turn;
        // half-width int(15 x 37 / 50) = 11, length 37: the tip at (240 + 37, 160).
        {30000, 0, {{240, 240, 277}, {171, 149, 160}}},
        // z -45000: row 158, screen 197.5; dy 37, angle 1024 less a quarter turn = 0.
        {0, -45000, {{229, 251, 240}, {160, 160, 197}}},
        // x 75000: pixel 178, screen 333.75; dx 93 is past 50: half-width 15.
        {75000, 0, {{240, 240, 333}, {175, 145, 160}}},
    };
    GameLevel = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.z);
        Target(1, c.x, c.z);
        const MAP_POINTER got = FullscreenMapPointer(1);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(got.x[k], c.want.x[k]) << k;
            EXPECT_EQ(got.y[k], c.want.y[k]) << k;
        }
    }
}

// Outside levels 0 to 3 the angle takes no correction: level 7, whose city map is shown unturned,
// and the other levels keep Arc_Tan as it is, so the pointer stands a quarter turn from the target.
TEST_F(MapTargets, TheFullscreenPointerOfLevelSevenTakesNoCorrection) {
    // The target of x 30000 again: dx 37, dy 0, angle 0: sine 0, cosine 1. Base (240 - 11, 160) and
    // (240 + 11, 160), tip (240 - 37 x 0, 160 + 37 x 1) = (240, 197): below the player, not right.
    const MAP_POINTER want{{229, 251, 240}, {160, 160, 197}};
    Target(1, 30000, 0);
    for (int level : {7, 4, 5, 6}) {
        SCOPED_TRACE(level);
        GameLevel = level;
        const MAP_POINTER got = FullscreenMapPointer(1);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(got.x[k], want.x[k]) << k;
            EXPECT_EQ(got.y[k], want.y[k]) << k;
        }
    }
}
}  // namespace
