// The director's drawing on the headless screen: the icon rows by mode (orange squares 90 wide every
// 98 from (16, 16), dark orange when disabled, the selection framed in white), nothing while the
// interface is hidden, mode 3's fall back to the menu without waypoints, and the caption by mode.
#include "Game/hud/director_draw.h"

#include <gtest/gtest.h>

#include <string>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/memory.h"
#include "Core/runtime/string_engine.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/fonts/sprite_font.h"
#include "Game/replay/director.h"
#include "fixtures/bar_writer.h"
#include "fixtures/font_writer.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {

const Rgba kOrange{255, 139, 0, 255}, kDarkOrange{128, 69, 0, 255}, kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

class DirectorDraw : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSampleFonts(root.path()));
        ASSERT_TRUE(WriteSampleTexts(root.path()));
        ASSERT_TRUE(screen.open());
        display_width = 480;
        display_height = 320;
        screen_scale = 1.0f;
        InitStringMng();
        InitFontSprite();
        ResetDirector();
        Director.replay_length = 3000;
        Director.frame = 500;
    }
    void TearDown() override {
        ResetDirector();
        DeinitFontSprite();
        DeinitStringMng();
    }
    // One frame of the interface over a black screen.
    static SurfaceSnapshot Draw() {
        grClipWindow(0, 0, 480, 320);
        grBufferClear(0, 0, 0xFFFF);
        DrawReplayInterface();
        return SurfaceSnapshot();
    }
    static Rgba At(const SurfaceSnapshot& shot, int x, int y) { return shot.Landscape(x, y, GetGameOrientation()); }
    // The middle of the icon in `column`.
    static Rgba Icon(const SurfaceSnapshot& shot, int column) { return At(shot, 16 + 98 * column + 45, 16 + 45); }
    static void SetWaypoints() {
        auto* w = static_cast<WAYPOINT*>(DebugMalloc(sizeof(WAYPOINT) * 2));
        w[0] = {0, 0, 2};
        w[1] = {0, 1500, 152};
        Director.waypoints = w;
        Director.waypoint_count = 2;
    }

    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(DirectorDraw, TheMenuShowsItsRowOfIconsWithTheSelectionFramed) {
    Director.mode = 12;
    Director.menu = DirectorMainMenu;
    Director.menu_item = 6;
    EnableItem(2, 0);
    const SurfaceSnapshot shot = Draw();
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(NearColour(Icon(shot, 0), kOrange, 4)) << ToString(Icon(shot, 0));
    EXPECT_TRUE(NearColour(Icon(shot, 1), kDarkOrange, 4)) << ToString(Icon(shot, 1));   // disabled
    EXPECT_TRUE(NearColour(Icon(shot, 2), kOrange, 4));
    EXPECT_TRUE(NearColour(Icon(shot, 3), kOrange, 4));
    EXPECT_TRUE(NearColour(At(shot, 16 + 98 * 4 + 45, 61), kBlack, 4));   // no fifth icon
    EXPECT_TRUE(NearColour(At(shot, 16 + 98 * 2 - 2, 61), kWhite, 4));    // the frame of the selection
    EXPECT_TRUE(NearColour(At(shot, 16 + 98 * 3 - 2, 61), kBlack, 4));    // none around the next
    EXPECT_TRUE(NearColour(At(shot, 61, 16 + 90 + 20), kBlack, 4));       // one row only
}

TEST_F(DirectorDraw, EachModeDrawsItsMenuOrNone) {
    struct Case {
        const char* name;
        int mode;
        bool waypoints, hidden;
        bool icons;
        int want_mode;
    };
    const Case cases[] = {{"menu", 1, false, false, true, 1},
                          {"menu paused", 12, false, false, true, 12},
                          {"playback", 4, false, false, true, 4},
                          {"fast forward", 6, false, false, true, 6},
                          {"single step", 5, false, false, true, 5},
                          {"editing", 9, false, false, true, 9},
                          {"auto director with waypoints", 3, true, false, true, 3},
                          {"auto director without waypoints falls back to the menu", 3, false, false, false, 1},
                          {"viewed replay", 11, true, false, false, 11},
                          {"attract demo", 7, false, false, false, 7},
                          {"off", 0, false, false, false, 0},
                          {"hidden", 12, false, true, false, 12},
                          {"hidden: no fall back either", 3, false, true, false, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDirector();
        Director.replay_length = 3000;
        Director.frame = 500;
        Director.mode = c.mode;
        Director.menu = c.mode == 3 || c.mode == 4 || c.mode == 6 ? DirectorPauseMenu : DirectorMainMenu;
        Director.menu_item = 2;
        if (c.waypoints) SetWaypoints();
        bOverlaysDisabled = c.hidden ? 1 : 0;
        const SurfaceSnapshot shot = Draw();
        ASSERT_TRUE(shot.ok());
        EXPECT_EQ(NearColour(Icon(shot, 3), kOrange, 4), c.icons) << ToString(Icon(shot, 3));
        EXPECT_EQ(Director.mode, c.want_mode);
        if (c.want_mode == 1 && c.mode == 3) {
            EXPECT_EQ(Director.menu_item, 2);
        }
    }
}

// The caption blinks in red at its place: at the top left in an attract demo, at the bottom left in
// a training demonstration; not in the second half of the blink, nor without the caption.
TEST_F(DirectorDraw, TheDemonstrationCaptionIsDrawnInRedAtItsPlace) {
    struct Case {
        const char* name;
        int place, on, count;
        int x0, y0, x1, y1;   // where red must show (landscape pixels); none: nowhere
        bool shows;
    };
    const Case cases[] = {{"top left", 0, 1, 5, 0, 0, 200, 40, true},
                          {"bottom left", 2, 1, 31, 0, 280, 200, 320, true},
                          {"blinked off", 0, 1, 32, 0, 0, 480, 320, false},
                          {"caption off", 0, 0, 5, 0, 0, 480, 320, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director.mode = 7;
        Director.caption_place = c.place;
        Director.caption_on = c.on;
        Director.caption_count = c.count;
        const SurfaceSnapshot shot = Draw();
        ASSERT_TRUE(shot.ok());
        int red = 0;
        for (int y = c.y0; y < c.y1; ++y)
            for (int x = c.x0; x < c.x1; ++x) {
                const Rgba p = At(shot, x, y);
                if (p.r > 200 && p.g < 60 && p.b < 60) ++red;
            }
        EXPECT_EQ(red > 10, c.shows) << red;
    }
}

}  // namespace
