// The map tiles, the police view cones and the overlay bars drawn on the headless screen.
#include "Game/hud/overlay_draw.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/overhead_map.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/traffic_ai.h"
#include "fixtures/fsin_writer.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/quadrant_pages.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {
bool Shows(const SurfaceSnapshot& shot, int x, int y, Rgba want, int tolerance = 4) {
    Rgba got = shot.Landscape(x, y, GetGameOrientation());
    want.a = got.a;
    const bool ok = NearColour(got, want, tolerance);
    if (!ok) ADD_FAILURE() << "at (" << x << ", " << y << "): " << ToString(got) << ", want " << ToString(want);
    return ok;
}

// A one-pixel line: `want` at (x, y) or a pixel beside it (the surface's turn may round a pixel over).
bool LineNear(const SurfaceSnapshot& shot, int x, int y, Rgba want) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            Rgba got = shot.Landscape(x + dx, y + dy, GetGameOrientation());
            want.a = got.a;
            if (NearColour(got, want, 4)) return true;
        }
    ADD_FAILURE() << "no " << ToString(want) << " around (" << x << ", " << y << ")";
    return false;
}

class OverlayDraw : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        display_width = 480;
        display_height = 320;
        screen_scale = 1.0f;
        grClipWindow(0, 0, 480, 320);
        grBufferClear(0, 0, 0xFFFF);
        last_state = -1;
        last_trans_on = 255;
        last_tset = -1;
    }
    void Clear() { grBufferClear(0, 0, 0xFFFF); }

    TempDataRoot root;
    HeadlessGlesScreen screen;
};

// ---- full-screen map tiles ----

class MapTiles : public OverlayDraw {
protected:
    void SetUp() override {
        OverlayDraw::SetUp();
        // Red, green, blue and white quadrants.
        ASSERT_TRUE(LoadQuadrantPages(root.path(), {QuadrantColours{PvrRgba{200, 0, 0, 255}, PvrRgba{0, 200, 0, 255},
                                                                    PvrRgba{0, 0, 200, 255},
                                                                    PvrRgba{200, 200, 200, 255}}}));
        // A 480 x 320 map shown whole: map pixels are screen pixels.
        map_bmp_width = 480;
        map_bmp_height = 320;
        fs_map_xstart = fs_map_ystart = 0;
        fs_map_width = 480;
        fs_map_height = 320;
    }
    void TearDown() override {
        map_bmp_width = map_bmp_height = 0;
        fs_map_width = fs_map_height = 0;
        GameLevel = 0;
        ReleaseQuadrantPages();
    }
};

TEST_F(MapTiles, ATileIsPlacedThroughTheFullscreenTransform) {
    struct Case {
        int level;
        float tu1, tv1;      // beyond 256 is held to 256
        int red_x, red_y;    // a point in the red quadrant
        int white_x, white_y;
    };
    // The tile covers map pixels (100, 50)-(300, 150). Level 2 shows the map as it is; level 1
    // turns it half round: screen (480 - x, 320 - y), so the tile covers (180, 170)-(380, 270).
    const Case cases[] = {{2, 256, 256, 150, 75, 250, 125},
                          {2, 512, 300, 150, 75, 250, 125},
                          {1, 256, 256, 330, 245, 230, 195}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SCOPED_TRACE(c.tu1);
        Clear();
        GameLevel = c.level;
        last_tset = -1;
        DrawMapTPage_NEW(100, 50, 200, 100, 0, 0, c.tu1, c.tv1, 0);
        const SurfaceSnapshot shot;
        Shows(shot, c.red_x, c.red_y, {200, 0, 0, 255});
        Shows(shot, c.white_x, c.white_y, {200, 200, 200, 255});
        EXPECT_EQ(last_tset, 0);
        EXPECT_EQ(last_state, 4);
        EXPECT_EQ(last_trans_on, 0);
    }
    // Outside the tile (level 1): nothing.
    Shows(SurfaceSnapshot(), 150, 75, {0, 0, 0, 255});
}

// ---- police view cones ----

class CopCones : public OverlayDraw {
protected:
    void SetUp() override {
        OverlayDraw::SetUp();
        ASSERT_TRUE(WriteSampleSineTable(root.path()));
        ASSERT_TRUE(LoadSineTable());
        std::memset(car_data, 0, sizeof car_data);   // the player at the origin, facing 0
        gCheatFlags[5] = 0;
        overlay_map_x_centre = 240;
        overlay_map_y_centre = 160;
        map_factor = 1.5f;   // one screen pixel per 1000 world units
        car_data[1].heading = 1024;   // the cone points along +x
        civilian_ai_data[0].slot = 0;   // traffic slot 0 drives car 1
        FelonyRating = 0;
        ManageCopSightData(&CopSightData);   // the narrow sight
    }
    void TearDown() override {
        FelonyRating = 0;
        CopsCanSeePlayer = 0;
        player_position_known = 0;
        ManageCopSightData(&CopSightData);
    }
};

TEST_F(CopCones, TheConeGrowsAndReddensWithTheFelony) {
    struct Case {
        int felony, seen, known;
        Rgba near_apex;   // at screen (259, 160), 9 pixels past the apex
        Rgba far_probe;   // at (265, 160): past the short cone's base (261.5), inside the long one (267.7)
    };
    // Apex 10000 ahead: screen (250, 160). Below 682 the police see 12500 far over 512 units, so the
    // cone is 12500 long and 256 units (22.5 degrees) either side: its base 12500 cos 22.5 = 11548
    // further on. From 682 they see 25000 over 1024: 45 degrees either side, base 25000 cos 45 = 17678 on.
    const Case cases[] = {
        {300, 1, 1, {80, 80, 80, 255}, {0, 0, 0, 255}},
        {700, 0, 0, {80, 80, 80, 255}, {80, 80, 80, 255}},
        {700, 1, 0, {80, 0, 0, 255}, {80, 0, 0, 255}},
        {700, 0, 1, {80, 0, 0, 255}, {80, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.felony << " " << c.seen << " " << c.known);
        Clear();
        FelonyRating = c.felony;
        CopsCanSeePlayer = c.seen;
        player_position_known = c.known;
        ManageCopSightData(&CopSightData);
        DrawCopFrustrumOnOverlayMap_NEW(0, 0, 0);
        const SurfaceSnapshot shot;
        Shows(shot, 259, 160, c.near_apex);
        Shows(shot, 265, 160, c.far_probe);
        Shows(shot, 245, 160, {0, 0, 0, 255});   // behind the apex
        EXPECT_EQ(last_trans_on, 3);
        EXPECT_EQ(last_state, 0);
    }
    // The cone turns with the car: heading 0 points it along world +z, up the screen.
    Clear();
    FelonyRating = 0;
    ManageCopSightData(&CopSightData);
    car_data[1].heading = 0;
    DrawCopFrustrumOnOverlayMap_NEW(0, 0, 0);
    const SurfaceSnapshot turned;
    Shows(turned, 240, 141, {80, 80, 80, 255});
    Shows(turned, 259, 160, {0, 0, 0, 255});
}

TEST_F(CopCones, TheConeSpreadsHalfTheSightAngleEitherSide) {
    // Two screen pixels per 1000 world units: the apex 10000 ahead is at (260, 160).
    map_factor = 3.0f;
    struct Case {
        COP_SIGHT_DATA sight;
        int inside_x, inside_y;     // inside the cone only when it spreads half the view angle
        int outside_x, outside_y;   // beyond its edge
        int beyond_x;               // on the axis past its base
    };
    // Narrow sight {4000, 12500, 512}: corners 12500 (cos, sin) 22.5 degrees from the apex, screen
    // (283.1, 160 -/+ 9.6); 20 pixels on, the cone is 8.3 pixels either side of the axis.
    // Wide sight {8000, 25000, 1024}: corners at 45 degrees, screen (295.4, 160 -/+ 35.4); 30 pixels
    // on, it is 30 pixels either side.
    const Case cases[] = {
        {{4000, 12500, 512, 0}, 280, 167, 280, 171, 287},
        {{8000, 25000, 1024, 0}, 290, 135, 270, 135, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sight.far_range);
        Clear();
        CopSightData = c.sight;
        DrawCopFrustrumOnOverlayMap_NEW(0, 0, 0);
        const SurfaceSnapshot shot;
        Shows(shot, c.inside_x, c.inside_y, {80, 80, 80, 255});
        Shows(shot, c.outside_x, c.outside_y, {0, 0, 0, 255});
        Shows(shot, c.beyond_x, 160, {0, 0, 0, 255});
    }
}

TEST_F(CopCones, TheConeTurnsWithTheCarItsRecordDrives) {
    // Record 2 drives car 6 (its slot field 5), which faces world +z: the cone points up the
    // screen from the apex (240, 150). Car 3, the record's own number plus one, faces +x and must
    // not be the one that turns it.
    civilian_ai_data[2].slot = 5;
    car_data[6].heading = 0;
    car_data[3].heading = 1024;
    DrawCopFrustrumOnOverlayMap_NEW(0, 0, 2);
    const SurfaceSnapshot shot;
    Shows(shot, 240, 141, {80, 80, 80, 255});
    Shows(shot, 259, 160, {0, 0, 0, 255});
    civilian_ai_data[2].slot = 0;
}

TEST_F(CopCones, AnUnknownRecordDrawsNothing) {
    for (int slot : {-1, kAiRecords}) {
        DrawCopFrustrumOnOverlayMap_NEW(0, 0, slot);
        Shows(SurfaceSnapshot(), 259, 160, {0, 0, 0, 255});
    }
}

// ---- overlay bars ----

OVERLAY_BAR Bar(float x, float value, int flags) {
    OVERLAY_BAR b{};
    b.x = x;
    b.y = 120;
    b.width = 200;
    b.height = 60;
    b.value = value;
    b.maximum = 100;
    b.red = 200;
    b.green = 100;
    b.blue = 0;
    b.label = nullptr;
    b.flags = flags;
    b.active = 1;
    return b;
}

TEST_F(OverlayDraw, ABarShowsItsFillBackgroundAndFrame) {
    // In the 640 x 480 layout (100, 120, 200 x 60) is screen (75, 80, 150 x 40). The fill is the
    // bar colour along its top and a quarter of it along its bottom; at the middle row (100.5)
    // that is about (123, 62, 0). The background is grey 48 added over black.
    const Rgba fill_mid = {123, 62, 0, 255}, back = {48, 48, 48, 255}, frame = {128, 128, 128, 255};
    struct Case {
        float x, value;
        int flags;
        int fill_x, fill_y;   // inside the fill
        int back_x, back_y;   // inside the bar, outside the fill
    };
    const Case cases[] = {
        {100, 50, 0, 100, 100, 200, 100},   // from the left edge to x 150
        {300, 50, 2, 200, 100, 100, 100},   // x is the right edge; fills from 150 to 225
        {100, 25, 0, 90, 100, 150, 100},    // a quarter: to x 112.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.value);
        Clear();
        OVERLAY_BAR bar = Bar(c.x, c.value, c.flags);
        DrawPercentageBar_NEW(&bar);
        const SurfaceSnapshot shot;
        Shows(shot, c.fill_x, c.fill_y, fill_mid, 6);
        Shows(shot, c.back_x, c.back_y, back);
        LineNear(shot, 74, 100, frame);    // left frame line
        LineNear(shot, 225, 100, frame);   // right frame line
        LineNear(shot, 150, 79, frame);    // top
        LineNear(shot, 150, 120, frame);   // bottom
        Shows(shot, 150, 60, {0, 0, 0, 255});
        EXPECT_EQ(last_state, 4);   // left ready for the label's text
    }
}

TEST_F(OverlayDraw, AnUpwardBarFillsFromTheBottom) {
    OVERLAY_BAR bar = Bar(100, 50, 1);
    DrawPercentageBar_NEW(&bar);
    SurfaceSnapshot shot;
    // Fill from row 100 to 120: at row 110.5 the colour is about (121, 60, 0).
    Shows(shot, 150, 110, {121, 60, 0, 255}, 6);
    Shows(shot, 150, 90, {48, 48, 48, 255});

    // Empty: only the background.
    Clear();
    bar = Bar(100, 0, 1);
    DrawPercentageBar_NEW(&bar);
    shot = SurfaceSnapshot();
    Shows(shot, 150, 110, {48, 48, 48, 255});
    Shows(shot, 150, 82, {48, 48, 48, 255});
}

TEST_F(OverlayDraw, AnOverfullBarIsHeldToItsMaximum) {
    OVERLAY_BAR bar = Bar(100, 150, 0);
    DrawPercentageBar_NEW(&bar);
    EXPECT_EQ(bar.value, 100.0f);
    const SurfaceSnapshot shot;
    Shows(shot, 220, 100, {123, 62, 0, 255}, 6);
}

TEST_F(OverlayDraw, AnInactiveBarDrawsNothing) {
    OVERLAY_BAR bar = Bar(100, 50, 0);
    bar.active = 0;
    DrawPercentageBar_NEW(&bar);
    DrawPercentageBar_NEW(nullptr);
    const SurfaceSnapshot shot;
    Shows(shot, 100, 100, {0, 0, 0, 255});
    Shows(shot, 74, 100, {0, 0, 0, 255});
}
}  // namespace
