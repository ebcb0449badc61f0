// The markers of the two maps drawn on the headless screen, and pictures of the sample city's
// maps with the player and two other cars.
#include "Game/hud/map_dots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/math_types.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/map_draw.h"
#include "Game/hud/overhead_map.h"
#include "Game/hud/overlays.h"
#include "Game/missions/mission_script.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/traffic_ai.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/map_bmp_writer.h"
#include "fixtures/png_writer.h"
#include "fixtures/pvr_writer.h"
#include "support/gl_fixture.h"
#include "support/hud_screen.h"
#include "support/pictures_read.h"
#include "support/quadrant_pages.h"
#include "support/temp_root.h"
#include "support/test_pictures.h"

TEST_FILE_READS_PICTURES();

namespace {
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kYellow{255, 255, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kMagenta{255, 0, 255, 255};

// A 64 x 64 opaque texture whose texel column x has the colour column(x).
bool WriteMarker(const std::string& root, const std::string& name, const std::function<PvrRgba(int)>& column) {
    std::vector<uint8_t> level;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::vector<uint8_t> texel = PvrPackTexel(kPvrType8888, column(x));
            level.insert(level.end(), texel.begin(), texel.end());
        }
    PvrWriter pvr(kPvrType8888, 64, 64);
    pvr.AddLevel(level);
    return WriteFixtureFile(root, "data/tex/" + name, pvr.Build());
}

// The police arrows' atlas: columns 0-14 green, 15-29 blue, 30-44 magenta (the three arrows of
// the unflashed and the two flashing looks), the rest black.
PvrRgba AtlasColumn(int x) {
    if (x < 15) return {0, 255, 0, 255};
    if (x < 30) return {0, 0, 255, 255};
    if (x < 45) return {255, 0, 255, 255};
    return {0, 0, 0, 255};
}

class MapDots : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenHudScreen(screen, root));
        ReleaseMapDotTextures();
        std::memset(car_data, 0, sizeof car_data);
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
        for (MISSION_TARGET& t : MissionTargets) t = {};
        gCheatFlags[5] = 0;
        FelonyRating = 0;
        player_position_known = 0;
        map_flash_timer = 0;
        overlay_map_x_centre = 240;
        overlay_map_y_centre = 160;
        map_factor = 1.5f;   // 1.5 pixels per road unit of 1500 world units
        display_map = 1;
    }
    void TearDown() override {
        ReleaseMapDotTextures();
        display_map = 0;
        map_factor = 0.72f;
    }
    bool WriteTargetDot() { return WriteMarker(root.path(), "target_dot.pvr", [](int) { return PvrRgba{255, 0, 0, 255}; }); }
    bool WriteCentreDot() { return WriteMarker(root.path(), "centre_dot.pvr", [](int) { return PvrRgba{255, 255, 0, 255}; }); }
    bool WriteAtlas() { return WriteMarker(root.path(), "arrows_atlas.pvr", AtlasColumn); }
    void Clear() { grBufferClear(0, 0, 0xFFFF); }
    bool Shows(const SurfaceSnapshot& shot, int x, int y, Rgba want, int tolerance = 8) {
        Rgba got = shot.Landscape(x, y, GetGameOrientation());
        want.a = got.a;
        const bool ok = NearColour(got, want, tolerance);
        if (!ok) ADD_FAILURE() << "at (" << x << ", " << y << "): " << ToString(got) << ", want " << ToString(want);
        return ok;
    }
    void DrawDotAt(int32_t x, int32_t z) {
        const IVECTOR at{x, 0, z, 0};
        DrawMapDot_NEW(&at, 0, 255, 0, 0, 1.0f);
    }
    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(MapDots, AMapDotSitsWhereTheMapShowsItsPlace) {
    ASSERT_TRUE(WriteTargetDot());
    // The target (15000, 30000) from the player at the origin: (15750 / 1500) - (750 / 1500) = 10
    // road units east and (750 - 30000) / 1500 - 750 / 1500 = -19 (truncated) rows, north.
    struct Case {
        int yaw, cheat;
        int x, y;             // the dot's centre, worked by hand
        int empty_x, empty_y; // where another case puts it
    };
    const Case cases[] = {
        // Facing north: 10 x 1.5 = 15 right, int(-19 x 1.5) = -28 up.
        {0, 0, 255, 132, 212, 145},
        // Facing east: east is up and north left. p = int(10 cos + (-19) sin) = -19 and
        // q = int(-19 cos - 10 sin) = -10 give int(-28.5) = -28 and -15.
        {1024, 0, 212, 145, 255, 132},
        // The overhead-camera cheat keeps north up whatever the heading.
        {1024, 1, 255, 132, 212, 145},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.yaw << " " << c.cheat);
        Clear();
        car_data[0].angles[1] = int16_t(c.yaw);
        gCheatFlags[5] = c.cheat;
        DrawDotAt(15000, 30000);
        const SurfaceSnapshot shot;
        Shows(shot, c.x, c.y, kRed);
        Shows(shot, c.x + 6, c.y - 6, kRed);      // size 1: 8 pixels each way
        Shows(shot, c.x + 10, c.y, kBlack);
        Shows(shot, c.empty_x, c.empty_y, kBlack);
    }
    // The dot is blended by its texture's alpha and leaves blending off.
    EXPECT_EQ(last_trans_on, 0);
}

TEST_F(MapDots, DotsReachSixtyOneRoadUnits) {
    ASSERT_TRUE(WriteTargetDot());
    // 91500 + 750 = 61.5 road units: 61, drawn at int(61 x 1.5) = 91 right of the centre.
    DrawDotAt(91500, 0);
    // 93750 / 1500 = 62.5: 62, not drawn (it would be at 240 + 93 = 333).
    DrawDotAt(93000, 0);
    DrawDotAt(0, -93000);
    const SurfaceSnapshot shot;
    Shows(shot, 331, 160, kRed);
    Shows(shot, 339, 160, kBlack);
    Shows(shot, 240, 253, kBlack);
}

TEST_F(MapDots, TheCentreDotIsTwentyPixelsSquare) {
    ASSERT_TRUE(WriteCentreDot());
    DrawCentreMapDot_NEW();
    const SurfaceSnapshot shot;
    Shows(shot, 240, 160, kYellow);
    Shows(shot, 248, 152, kYellow);
    Shows(shot, 253, 160, kBlack);
    Shows(shot, 240, 147, kBlack);
}

TEST_F(MapDots, WithoutItsTextureADotIsPlainWhite) {
    // No file: the drawer binds no texture and the quad shows its own white.
    ResetLog();
    DrawCentreMapDot_NEW();
    Shows(SurfaceSnapshot(), 240, 160, {255, 255, 255, 255});
    // The missing file is logged once, not again on each of the following frames.
    DrawCentreMapDot_NEW();
    DrawCentreMapDot_NEW();
    const std::string log = ReadTextFile(root.documents("debug.log"));
    const size_t first = log.find("centre_dot.pvr");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("centre_dot.pvr", first + 1), std::string::npos) << log;
    // Once the file is there the next draw loads it.
    ASSERT_TRUE(WriteCentreDot());
    Clear();
    DrawCentreMapDot_NEW();
    Shows(SurfaceSnapshot(), 240, 160, kYellow);
}

TEST_F(MapDots, TheFullscreenPlayerMarkerTurnsWithTheCar) {
    // Left half of the texture red, right half blue.
    ASSERT_TRUE(WriteMarker(root.path(), "centre_dot.pvr",
                            [](int x) { return x < 32 ? PvrRgba{255, 0, 0, 255} : PvrRgba{0, 0, 255, 255}; }));
    // A 256 x 256 map over the whole screen (level 4: no turn, no angle added): world (0, 0) is
    // screen (240, 160).
    GameLevel = 4;
    map_bmp_width = map_bmp_height = 256;
    fs_map_xstart = fs_map_ystart = 0;
    fs_map_width = fs_map_height = 256;
    // Heading 0: the corners lie at 1023, 2046, 3069 and 4092, about (-10, 10), (-10, -10),
    // (10, -10), (10, 10); the strip gives the second of them texture (0, 1), the third (0, 0),
    // the fourth (1, 0): the texture's u runs down the screen, so its red half is on top.
    // Heading 2048 turns it half round.
    struct Case {
        int heading;
        Rgba top, bottom;
    };
    const Case cases[] = {{0, kRed, kBlue}, {2048, kBlue, kRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        Clear();
        car_data[0].heading = c.heading;
        DrawFullscreenCentreDot(0, 0);
        const SurfaceSnapshot shot;
        Shows(shot, 240, 154, c.top);
        Shows(shot, 240, 166, c.bottom);
        Shows(shot, 240, 173, kBlack);
    }
    EXPECT_EQ(last_trans_on, 0);
    map_bmp_width = map_bmp_height = 0;
    GameLevel = 0;
}

TEST_F(MapDots, AFullscreenTargetDotIsCentredOnItsPlace) {
    ASSERT_TRUE(WriteTargetDot());
    GameLevel = 4;
    map_bmp_width = map_bmp_height = 256;
    fs_map_xstart = fs_map_ystart = 0;
    fs_map_width = fs_map_height = 256;
    // World (48000, -24000): map pixel (32 + 128, 16 + 128), screen (300, 180). Size 0.5: 4 each way.
    DrawFullscreenTargetDot(48000, -24000, 0.5f);
    const SurfaceSnapshot shot;
    Shows(shot, 300, 180, kRed);
    Shows(shot, 303, 177, kRed);
    Shows(shot, 306, 180, kBlack);
    Shows(shot, 300, 186, kBlack);
    map_bmp_width = map_bmp_height = 0;
    GameLevel = 0;
}

class CopArrows : public MapDots {
protected:
    void SetUp() override {
        MapDots::SetUp();
        // Traffic slot 2 drives car 3, a police car in pursuit, facing east.
        civilian_ai_data[2].slot = 2;
        civilian_ai_data[2].state = 4;
        civilian_ai_data[2].cop_slot = 1;
        car_data[3].heading = 1024;
    }
};

TEST_F(CopArrows, APoliceCarWithinReachGetsAnArrow) {
    ASSERT_TRUE(WriteAtlas());
    // Straight ahead (north) at 44999: the arrow's centre is x int(240 - 0.75) = 239 and
    // y 160 - 1.5 x 44999 / 1500 - 0.75 = 114.25 (h = 480 x 0.003125 x 0.5 = 0.75).
    struct Case {
        int32_t z;
        int state, cop;
        Rgba at_centre;
    };
    const Case cases[] = {
        {44999, 4, 1, kGreen},
        {45000, 4, 1, kBlack},   // 45000 is past the reach
        {44999, 1, 1, kBlack},   // state 1: not marked
        {44999, 4, 0, kBlack},   // not a police car
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        Clear();
        car_data[3].world_pos[2] = c.z;
        civilian_ai_data[2].state = uint8_t(c.state);
        civilian_ai_data[2].cop_slot = uint8_t(c.cop);
        DrawCopsOnOverlayMap_NEW();
        const SurfaceSnapshot shot;
        Shows(shot, 239, 114, c.at_centre);
        Shows(shot, 239, 124, kBlack);   // 7 pixels is the arrow's half side
    }
}

TEST_F(CopArrows, TheArrowFlashesWhileThePoliceKnowWhereThePlayerIs) {
    ASSERT_TRUE(WriteAtlas());
    car_data[3].world_pos[2] = 30000;   // y 160 - 30 - 0.75 = 129.25
    struct Case {
        int felony, known, timer;
        Rgba colour;
    };
    const Case cases[] = {
        {681, 1, 10, kGreen},     // below 682: the plain arrow
        {700, 0, 10, kGreen},     // the police do not know where the player is
        {700, 1, 63, kMagenta},   // timer 63 or less: the third column
        {700, 1, 64, kBlue},      // after: the second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.felony << " " << c.known << " " << c.timer);
        Clear();
        FelonyRating = c.felony;
        player_position_known = c.known;
        map_flash_timer = c.timer;
        DrawCopsOnOverlayMap_NEW();
        Shows(SurfaceSnapshot(), 239, 129, c.colour);
    }
    // The arrows leave the blending on for the next marker to set.
    EXPECT_EQ(last_trans_on, 255);
}

TEST_F(CopArrows, NothingUntilTheAtlasLoadsOrWithoutAMap) {
    car_data[3].world_pos[2] = 30000;
    DrawCopsOnOverlayMap_NEW();
    Shows(SurfaceSnapshot(), 239, 129, kBlack);
    ASSERT_TRUE(WriteAtlas());
    display_map = 0;
    DrawCopsOnOverlayMap_NEW();
    Shows(SurfaceSnapshot(), 239, 129, kBlack);
    display_map = 1;
    DrawCopsOnOverlayMap_NEW();   // the load is tried again and now succeeds
    Shows(SurfaceSnapshot(), 239, 129, kGreen);
}
}  // namespace

// The sample city's mini map and full-screen map as the game draws them, with the player (the
// yellow centre dot) and two other cars followed by mission targets (red dots); a third target is
// hidden from the maps. Written beside the build as mini_map.png and fullscreen_map.png.
namespace {
// The sample data's markers: a red disc (255, 40, 40), a yellow disc (255, 240, 60) and white
// police arrows (230, 230, 230).
constexpr Rgba kDotRed{255, 40, 40, 255};
constexpr Rgba kMarkerYellow{255, 240, 60, 255};
constexpr Rgba kArrowWhite{230, 230, 230, 255};

class SampleCityMaps : public MapDots {
protected:
    void SetUp() override {
        MapDots::SetUp();
        ASSERT_TRUE(WriteSampleMapMarkers(root.path()));
        ASSERT_TRUE(WriteSampleMaps(root.path()));
        const PvrRgba black{0, 0, 0, 255};
        ASSERT_TRUE(LoadQuadrantPages(root.path(), {QuadrantColours{black, black, black, black}}));
        overhead_map[0] = 0;
        GameLevel = 0;   // 840 x 1080 at its reference size, the quarter turn on the full-screen map
        LoadLevelMap();
        ASSERT_EQ(display_map, 1);
        window.width = window.height = 127;   // "MAP_X": 128 texels square at (0, 0) of page 0
        gMapTexture = gFullscreenMapTexture = &window;
        overlay_last_x = overlay_last_y = -1;
        gNight = 0;
        clipxmin = clipymin = 0;   // the 3-D view's window, restored after the mini map
        clipxmax = 480;
        clipymax = 320;
        map_factor = 0.72f;
        overlay_map_x_centre = 46.0f;     // the centre DisplayOverlays puts at 480 x 320
        overlay_map_y_centre = 47.333f;
        // The player at (30000, -45000) facing east; car 1 at +(45000, 30000), car 2 at
        // +(-30000, -45000); target 2 at +(-60000, 60000) is hidden from the maps (flag 0x10).
        car_data[0].world_pos[0] = 30000;
        car_data[0].world_pos[2] = -45000;
        car_data[0].angles[1] = 1024;
        car_data[0].heading = 1024;
        car_data[1].world_pos[0] = 75000;
        car_data[1].world_pos[2] = -15000;
        car_data[2].world_pos[0] = 0;
        car_data[2].world_pos[2] = -90000;
        Target(0, car_data[1].world_pos[0], car_data[1].world_pos[2], 0x1);
        Target(1, car_data[2].world_pos[0], car_data[2].world_pos[2], 0x1);
        Target(2, -30000, 15000, 0x11);
    }
    void TearDown() override {
        gMapTexture = gFullscreenMapTexture = nullptr;
        gbFullscreenMap = 0;
        GameLevel = 5;   // no file in the temporary root: the map is released
        LoadLevelMap();
        GameLevel = 0;
        ReleaseQuadrantPages();
        MapDots::TearDown();
    }
    static void Target(int i, int32_t x, int32_t z, uint32_t flags) {
        MissionTargets[i].pos[0] = x;
        MissionTargets[i].pos[2] = z;
        MissionTargets[i].flags = flags;
    }
    static bool IsRed(const SurfaceSnapshot& shot, int x, int y) {
        const Rgba c = shot.Landscape(x, y, GetGameOrientation());
        return c.r > 200 && c.g < 60 && c.b < 60;
    }
    static void Save(const SurfaceSnapshot& shot, const char* name, const std::string& what) {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) {
                const Rgba c = shot.Landscape(x, y, GetGameOrientation());
                rgb.insert(rgb.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
            }
        const std::string path = TestPicturePath(name);
        EXPECT_TRUE(WriteTestPicture(path, PngBytes(480, 320, 3, rgb), what)) << path;
    }
    TEXTURE_DETAILS window{};
};

TEST_F(SampleCityMaps, TheMiniMapShowsTheCarsWhereTheirRoadUnitsPutThem) {
    gMapDotScale = 0.75f;   // dots 12 pixels square
    DrawOverlayMap();
    const SurfaceSnapshot shot;
    Save(shot, "mini_map.png", "the mini map alone on black: the player's yellow dot at its centre, the red dots of two cars followed as mission targets (a third target hidden)");
    // Facing east (sin 1, cos 0): east is up, north is left.
    // Car 1: (75750 / 1500) - (30750 / 1500) = 50 - 20 = 30 east and (15750 / 1500) - (45750 / 1500)
    // = 10 - 30 = -20 rows; p = -20, q = -30: (int(-14.4) + 46, int(-21.6) + 47) = (32, 26).
    Shows(shot, 32, 26, kDotRed);
    // Car 2: 0 - 20 = -20 east, (90750 / 1500) - 30 = 60 - 30 = 30 rows; p = 30, q = 20:
    // (int(21.6) + 46, int(14.4) + 47) = (67, 61).
    Shows(shot, 67, 61, kDotRed);
    // The hidden target would be at -39, -39: (18, 75).
    EXPECT_FALSE(IsRed(shot, 18, 75));
    // The player's marker covers the centre.
    Shows(shot, 46, 47, kMarkerYellow);
    // The map itself fills the rest of the scissor square, and nothing lies outside it.
    const Rgba map_pixel = shot.Landscape(80, 10, GetGameOrientation());
    EXPECT_TRUE(NearColour(map_pixel, {40, 136, 40, map_pixel.a}, 8) || NearColour(map_pixel, {160, 160, 160, map_pixel.a}, 8) ||
                NearColour(map_pixel, {24, 56, 200, map_pixel.a}, 8))
        << ToString(map_pixel);
    Shows(shot, 100, 47, kBlack);
}

TEST_F(SampleCityMaps, ThePoliceCarsGetTheirArrowsOnTheMiniMap) {
    // Traffic slot 0 drives car 3, a police car at the player + (25000, -25000) (37500 away by the
    // octagonal measure): dx 25000 and dz = -45000 - (-70000) = 25000. Turned by minus the
    // player's heading (sin -1, cos 0): x = int(46 + 0.72 x 25000 / 1500 - 0.75) = int(57.25) = 57,
    // y = 47.333 - 12 - 0.75 = 34.6, clear of the centre dot.
    civilian_ai_data[0].slot = 2;
    civilian_ai_data[0].state = 4;
    civilian_ai_data[0].cop_slot = 1;
    car_data[3].world_pos[0] = 55000;
    car_data[3].world_pos[2] = -70000;
    gMapDotScale = 0.75f;
    DrawOverlayMap();
    const SurfaceSnapshot shot;
    Shows(shot, 57, 35, kArrowWhite);
}

TEST_F(SampleCityMaps, WhileAChaseIsReplayedTheChaseCarIsMarked) {
    // The chase car (car 65) at the player + (-30000, 30000): -20 east and (15750 / 1500) - 30 =
    // -20 rows; facing east p = -20, q = 20: mini map (32, 61). On the mini map it replaces the
    // targets' dots; on the full-screen map it comes before them, at
    // ((377 - 10) / 794 x 480, 248 / 489 x 320) = (221.9, 162.3).
    car_data[65].world_pos[0] = 0;
    car_data[65].world_pos[2] = -15000;
    gMissionReplaying = 1;
    gMapDotScale = 0.75f;
    DrawOverlayMap();
    const SurfaceSnapshot mini;
    Shows(mini, 32, 61, kDotRed);
    EXPECT_FALSE(IsRed(mini, 32, 26));
    EXPECT_FALSE(IsRed(mini, 67, 61));
    Clear();
    gbFullscreenMap = 1;
    gFSMDotScale = 0.5f;
    DrawFullscreenMap();
    const SurfaceSnapshot full;
    Shows(full, 222, 162, kDotRed);
    Shows(full, 222, 195, kDotRed);
    gMissionReplaying = 0;
}

TEST_F(SampleCityMaps, TheFullscreenMapShowsTheCarsThroughItsQuarterTurn) {
    gbFullscreenMap = 1;
    gFSMDotScale = -0.5f;   // the size is its magnitude: 8 pixels square
    DrawFullscreenMap();
    const SurfaceSnapshot shot;
    Save(shot, "fullscreen_map.png", "the full-screen map: the player's yellow dot and the red dots of two cars followed as mission targets (a third target hidden)");
    // World (x, z) is map pixel (x / 1500 + 420, -z / 1500 + 540), turned to (1080 - row, column)
    // and stretched from the crop (163, 172) + (794, 489) over 480 x 320:
    // screen ((377 + z / 1500) / 794 x 480, (248 + x / 1500) / 489 x 320).
    // The player: ((377 - 30) / 794 x 480, (248 + 20) / 489 x 320) = (209.8, 175.4).
    Shows(shot, 210, 175, kMarkerYellow);
    // Car 1: ((377 - 10) / 794 x 480, (248 + 50) / 489 x 320) = (221.9, 195.0).
    Shows(shot, 222, 195, kDotRed);
    // Car 2: ((377 - 60) / 794 x 480, 248 / 489 x 320) = (191.6, 162.3).
    Shows(shot, 192, 162, kDotRed);
    // The hidden target: ((377 + 10) / 794 x 480, (248 - 20) / 489 x 320) = (234.0, 149.2).
    EXPECT_FALSE(IsRed(shot, 234, 149));
    // Four pixels is the dots' half size.
    EXPECT_FALSE(IsRed(shot, 222, 201));
}

TEST_F(SampleCityMaps, ThePointerOfTheTurnedMapPointsAtTheNearestTarget) {
    // Cars 1 and 2 are equally far (45000^2 + 30000^2 = 30000^2 + 45000^2): the lower index wins.
    EXPECT_EQ(NearestMapTarget(), 0);
    // From the player (209.77, 175.38) to car 1 (221.86, 195.01): dx 12, dy 19, d = 22.47.
    // Arc_Tan(19, 12) is about 657 (57.7 degrees); less a quarter turn, -367: sin -0.535,
    // cos 0.845. Half-width int(15 x 22.47 / 50) = 6, length 22: base (209.77 - 5, 175.38 + 3) and
    // (209.77 + 5, 175.38 - 3), tip (209.77 + 11, 175.38 + 18), each truncated.
    const MAP_POINTER p = FullscreenMapPointer(0);
    const float want_x[3] = {204, 214, 220}, want_y[3] = {178, 172, 193};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(p.x[k], want_x[k]) << k;
        EXPECT_EQ(p.y[k], want_y[k]) << k;
    }
}
}  // namespace
