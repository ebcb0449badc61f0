#include "D3DGlide/car_draw/overlay_primitives.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/glide2x.h"
#include "Game/glesDev/glesDev.h"
#include "fixtures/fixture_files.h"
#include "fixtures/pvr_writer.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/quadrant_pages.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {
bool NearRgb(Rgba got, Rgba want, int tolerance = 3) {
    want.a = got.a;
    return NearColour(got, want, tolerance);
}

class OverlayPrimitives : public testing::Test {
protected:
    void SetUp() override {
        display_width = 480;
        display_height = 320;
        ASSERT_TRUE(screen.open());
        grClipWindow(0, 0, 480, 320);
        grBufferClear(0, 0, 0xFFFF);
        SetGlesQuadHooks({Draw2DTexturedQuadTC_NEW});
    }
    void TearDown() override {
        KillLoadingBarImages();
        SetLoadingScreenHooks({nullptr, nullptr});
        SetGlesQuadHooks({nullptr});
    }
    Rgba At(const SurfaceSnapshot& shot, int x, int y) const { return shot.Landscape(x, y, GetGameOrientation()); }

    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(OverlayPrimitives, AFlatQuadSetsItsStateOnceAndDrawsItsColour) {
    last_state = 4;   // as after a textured primitive
    last_trans_on = 3;
    GlCallRecorder calls;
    DrawQuad_NEW(100, 100, 50, 40, 0xFF8000);
    EXPECT_EQ(last_state, 0);
    EXPECT_EQ(last_trans_on, 0);
    const size_t first = calls.calls().size();
    calls.Clear();
    DrawQuad_NEW(200, 100, 50, 40, 0x0000FF);
    // The second quad changes no cached state: only the texture binding, the arrays and the draw.
    const std::set<std::string> plain = {"glBindTexture", "glVertexPointer", "glColorPointer", "glTexCoordPointer",
                                         "glDrawArrays"};
    for (const GlCall& c : calls.calls()) EXPECT_TRUE(plain.count(c.name)) << c.name;
    EXPECT_LT(calls.calls().size(), first);
    const SurfaceSnapshot shot;
    EXPECT_TRUE(NearRgb(At(shot, 120, 120), {255, 128, 0, 255})) << ToString(At(shot, 120, 120));
    EXPECT_TRUE(NearRgb(At(shot, 240, 130), {0, 0, 255, 255}));
    EXPECT_TRUE(NearRgb(At(shot, 170, 120), {0, 0, 0, 255}));   // between the two quads
}

TEST_F(OverlayPrimitives, AGouraudQuadTakesOneColourPerCorner) {
    // Triple 1 at (x, y), 2 at (x + w, y + h), 3 at (x, y + h), 4 at (x + w, y).
    DrawGouraudQuad_NEW(100, 100, 200, 100, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255);
    const SurfaceSnapshot shot;
    EXPECT_TRUE(NearRgb(At(shot, 102, 102), {255, 0, 0, 255}, 12)) << ToString(At(shot, 102, 102));
    EXPECT_TRUE(NearRgb(At(shot, 297, 197), {0, 255, 0, 255}, 12)) << ToString(At(shot, 297, 197));
    EXPECT_TRUE(NearRgb(At(shot, 102, 197), {0, 0, 255, 255}, 12)) << ToString(At(shot, 102, 197));
    EXPECT_TRUE(NearRgb(At(shot, 297, 102), {255, 255, 255, 255}, 12)) << ToString(At(shot, 297, 102));
}

TEST_F(OverlayPrimitives, TheTexturedScreenQuadBlendsByAlphaAndLeavesNoBlendRecorded) {
    for (int cached : {0, 3}) {
        SCOPED_TRACE(cached);
        last_trans_on = uint8_t(cached);
        Draw2DTexturedQuadTC_NEW(0, 0, 10, 10, 0, 0, 1, 1, nullptr);
        EXPECT_EQ(last_trans_on, 255);
        GLint src = 0, dst = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_EQ(src, GL_SRC_ALPHA);
        EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
        // The next cached primitive sets its own (opaque) blend again.
        DrawQuad_NEW(0, 0, 1, 1, 0);
        EXPECT_EQ(last_trans_on, 0);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
    }
}

TEST_F(OverlayPrimitives, TheCopIndicatorStandsOnTheBottomEdge) {
    struct Case {
        int position, intensity;
        int probe_x;    // inside the triangle near its base
        int red;        // the intensity held to 255
    };
    // Tip at x (position + 256) x 480 / 512, 45 x 320 / 480 = 30 rows above the bottom; half-width
    // 22.5 x 480 / 640 = 16 (truncated).
    const Case cases[] = {{0, 436, 240, 255}, {-256, 100, 3, 100}, {256, 200, 477, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        grBufferClear(0, 0, 0xFFFF);
        CopIndicator_NEW(c.position, c.intensity);
        const SurfaceSnapshot shot;
        EXPECT_TRUE(NearRgb(At(shot, c.probe_x, 315), {c.red, 0, 0, 255})) << ToString(At(shot, c.probe_x, 315));
        EXPECT_TRUE(NearRgb(At(shot, c.probe_x, 280), {0, 0, 0, 255}));   // above the tip (row 290)
    }
    EXPECT_EQ(last_trans_on, 3);
}

TEST_F(OverlayPrimitives, WithoutItsImagesTheLoadingScreenIsThePlainBar) {
    // The loading bar's own call: black edges, a light blue middle line.
    DrawGouraudBar_NEW(48, 286, 382, 20, 0, 0, 0, 64, 192, 255, 64, 192, 255, 0, 0, 0);
    const SurfaceSnapshot shot;
    EXPECT_TRUE(NearRgb(At(shot, 240, 296), {64, 192, 255, 255}, 16)) << ToString(At(shot, 240, 296));
    const Rgba edge = At(shot, 240, 287);
    EXPECT_LT(edge.b, 60) << ToString(edge);
    EXPECT_TRUE(NearRgb(At(shot, 20, 296), {0, 0, 0, 255}));   // left of the bar
}

// Without its images every frame of a load draws the plain bar, but the missing files are logged
// on the first frame only; images that appear later are still taken up.
TEST_F(OverlayPrimitives, MissingLoadingScreenImagesAreLoggedOnceAndLoadedWhenTheyAppear) {
    auto lines = [&] {
        const std::string log = ReadTextFile(root.documents("debug.log"));
        size_t count = 0;
        for (size_t at = log.find("LoadingBarScreen.pvr"); at != std::string::npos; at = log.find("LoadingBarScreen.pvr", at + 1))
            ++count;
        return count;
    };
    for (int frame = 0; frame < 5; ++frame)
        DrawGouraudBar_NEW(48, 286, 382, 20, 0, 0, 0, 64, 192, 255, 64, 192, 255, 0, 0, 0);
    EXPECT_EQ(lines(), 1u);
    EXPECT_TRUE(NearRgb(At(SurfaceSnapshot(), 240, 296), {64, 192, 255, 255}, 16));

    const PvrRgba red[4] = {{200, 0, 0, 255}, {200, 0, 0, 255}, {200, 0, 0, 255}, {200, 0, 0, 255}};
    for (const char* name : {"data/tex/loadingbarscreen.pvr", "data/tex/loadingbarprogressbar.pvr"})
        ASSERT_TRUE(WriteFixtureFile(root.path(), name,
                                     PvrWriter(kPvrType8888, 64, 64).AddLevel(PvrQuadrantLevel(kPvrType8888, 64, 64, red)).Build()));
    DrawGouraudBar_NEW(48, 286, 382, 20, 0, 0, 0, 64, 192, 255, 64, 192, 255, 0, 0, 0);
    EXPECT_TRUE(NearRgb(At(SurfaceSnapshot(), 240, 100), {200, 0, 0, 255}));
    EXPECT_EQ(lines(), 1u);
}

TEST_F(OverlayPrimitives, TheLoadingScreenImagesShowTheProgress) {
    const PvrRgba red[4] = {{200, 0, 0, 255}, {200, 0, 0, 255}, {200, 0, 0, 255}, {200, 0, 0, 255}};
    const PvrRgba green[4] = {{0, 200, 0, 255}, {0, 200, 0, 255}, {0, 200, 0, 255}, {0, 200, 0, 255}};
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/tex/loadingbarscreen.pvr",
                                 PvrWriter(kPvrType8888, 64, 64).AddLevel(PvrQuadrantLevel(kPvrType8888, 64, 64, red)).Build()));
    ASSERT_TRUE(WriteFixtureFile(
        root.path(), "data/tex/loadingbarprogressbar.pvr",
        PvrWriter(kPvrType8888, 64, 64).AddLevel(PvrQuadrantLevel(kPvrType8888, 64, 64, green)).Build()));
    float percentage = 0.5f;
    int taps = 0;
    static int* tap_count = nullptr;
    tap_count = &taps;
    SetLoadingScreenHooks({&percentage, [] { ++*tap_count; return 1; }});
    DrawGouraudBar_NEW(48, 286, 382, 20, 0, 0, 0, 64, 192, 255, 64, 192, 255, 0, 0, 0);
    const SurfaceSnapshot shot;
    // The progress image from x 133 to 135 + 0.5 x 230 = 250, rows 270 to 285; the screen elsewhere.
    EXPECT_TRUE(NearRgb(At(shot, 200, 277), {0, 200, 0, 255})) << ToString(At(shot, 200, 277));
    EXPECT_TRUE(NearRgb(At(shot, 260, 277), {200, 0, 0, 255})) << ToString(At(shot, 260, 277));
    EXPECT_TRUE(NearRgb(At(shot, 240, 100), {200, 0, 0, 255}));
    EXPECT_EQ(taps, 0);
    // At 100 % the tap screen takes over.
    percentage = 1.0f;
    DrawGouraudBar_NEW(48, 286, 382, 20, 0, 0, 0, 64, 192, 255, 64, 192, 255, 0, 0, 0);
    EXPECT_EQ(taps, 1);
}
}  // namespace

namespace {
// Page 0: red, green, blue and white quadrants.
const QuadrantColours kPage0 = {PvrRgba{200, 0, 0, 255}, PvrRgba{0, 200, 0, 255}, PvrRgba{0, 0, 200, 255},
                                PvrRgba{200, 200, 200, 255}};

TEXTURE_DETAILS WholePage(int page) {
    TEXTURE_DETAILS t{};
    t.tpage = uint8_t(page);
    t.width = 255;   // stored one less: 256 texels
    t.height = 255;
    return t;
}

class PagePrimitives : public OverlayPrimitives {
protected:
    void SetUp() override {
        OverlayPrimitives::SetUp();
        ASSERT_TRUE(LoadQuadrantPages(root.path(), {kPage0}));
        last_state = -1;
        last_trans_on = 255;
        last_tset = -1;
    }
    void TearDown() override {
        motel_xscale = motel_yscale = gMotelFadeIntensity = 1.0f;
        ReleaseQuadrantPages();
        OverlayPrimitives::TearDown();
    }
};

TEST_F(PagePrimitives, AnIconIsPlacedInTheMotelLayoutAndFaded) {
    // Layout (100, 60) at half scale: screen (50, 30), 128 x 128 pixels; half fade halves the
    // colour (255, 255, 255) to 127 before the texture multiplies it.
    motel_xscale = motel_yscale = 0.5f;
    gMotelFadeIntensity = 0.5f;
    const TEXTURE_DETAILS icon = WholePage(0);
    MyDrawIcon_NEW(100, 60, &icon, 255, 255, 255, 0, 0);
    SurfaceSnapshot shot;
    EXPECT_TRUE(NearRgb(At(shot, 70, 50), {100, 0, 0, 255}, 4)) << ToString(At(shot, 70, 50));
    EXPECT_TRUE(NearRgb(At(shot, 160, 50), {0, 100, 0, 255}, 4)) << ToString(At(shot, 160, 50));
    EXPECT_TRUE(NearRgb(At(shot, 70, 140), {0, 0, 100, 255}, 4)) << ToString(At(shot, 70, 140));
    EXPECT_TRUE(NearRgb(At(shot, 40, 50), {0, 0, 0, 255}));   // left of the icon
    EXPECT_TRUE(NearRgb(At(shot, 185, 50), {0, 0, 0, 255}));  // right of it (ends at 178)
    EXPECT_EQ(last_state, 4);
    EXPECT_EQ(last_trans_on, 0);

    // Mirrored, full fade, green only: the right half of the page shows on the left.
    grBufferClear(0, 0, 0xFFFF);
    gMotelFadeIntensity = 1.0f;
    MyDrawIcon_NEW(100, 60, &icon, 0, 255, 0, 1, 0);
    shot = SurfaceSnapshot();
    EXPECT_TRUE(NearRgb(At(shot, 70, 50), {0, 200, 0, 255}, 4)) << ToString(At(shot, 70, 50));
    EXPECT_TRUE(NearRgb(At(shot, 160, 50), {0, 0, 0, 255}, 4)) << ToString(At(shot, 160, 50));
    EXPECT_TRUE(NearRgb(At(shot, 160, 140), {0, 0, 0, 255}, 4)) << ToString(At(shot, 160, 140));
    EXPECT_TRUE(NearRgb(At(shot, 70, 140), {0, 200, 0, 255}, 4)) << ToString(At(shot, 70, 140));
}

// Texels of a page cut out by (u, v, w, h): the page's green quadrant (u 128 to 256, v 0 to 128)
// drawn at (300, 20) at half scale, 64 x 64 pixels, tinted; the page becomes the current set.
TEST_F(PagePrimitives, ATexturedPolyDrawsTheTexelsItNames) {
    const uint8_t half[3] = {255, 128, 255};
    DrawTexturedPoly_NEW(300, 20, 0.5f, 0.5f, 128, 0, 128, 128, 0, half);
    EXPECT_EQ(last_tset, 0);
    EXPECT_EQ(last_state, 4);
    EXPECT_EQ(last_trans_on, 0);
    SurfaceSnapshot shot;
    EXPECT_TRUE(NearRgb(At(shot, 330, 50), {0, 100, 0, 255}, 4)) << ToString(At(shot, 330, 50));
    EXPECT_TRUE(NearRgb(At(shot, 367, 50), {0, 0, 0, 255})) << "right of it (ends at 364)";
    EXPECT_TRUE(NearRgb(At(shot, 330, 86), {0, 0, 0, 255})) << "below it (ends at 84)";
    // The red quadrant at full size, whole colour; a null colour draws nothing.
    grBufferClear(0, 0, 0xFFFF);
    const uint8_t white[3] = {255, 255, 255};
    DrawTexturedPoly_NEW(0, 0, 1.0f, 1.0f, 0, 0, 128, 128, 0, white);
    DrawTexturedPoly_NEW(200, 200, 1.0f, 1.0f, 0, 0, 128, 128, 0, nullptr);
    shot = SurfaceSnapshot();
    EXPECT_TRUE(NearRgb(At(shot, 60, 60), {200, 0, 0, 255}, 4)) << ToString(At(shot, 60, 60));
    EXPECT_TRUE(NearRgb(At(shot, 130, 60), {0, 0, 0, 255}));
    EXPECT_TRUE(NearRgb(At(shot, 250, 250), {0, 0, 0, 255}));
}

TEST_F(PagePrimitives, TheMiniMapIsTintedAndClippedToItsSquare) {
    // An upright quad from (0, 0) to (120, 120): P0 takes the page's far corner, P2 its origin.
    const float corners[4][2] = {{120, 120}, {0, 120}, {0, 0}, {120, 0}};
    const int square[4] = {0, 0, 120, 120};
    const TEXTURE_DETAILS window = WholePage(0);
    last_state = 4;
    DrawMiniMap_NEW(corners, 255, 128, 255, &window, square);
    const SurfaceSnapshot shot;
    // Red quadrant at the top left; the white one at the bottom right, its green halved.
    EXPECT_TRUE(NearRgb(At(shot, 20, 20), {200, 0, 0, 255}, 4)) << ToString(At(shot, 20, 20));
    EXPECT_TRUE(NearRgb(At(shot, 80, 80), {200, 100, 200, 255}, 4)) << ToString(At(shot, 80, 80));
    EXPECT_TRUE(NearRgb(At(shot, 80, 20), {0, 100, 0, 255}, 4)) << ToString(At(shot, 80, 20));
    // Outside the fixed scissor (5, 6)-(86, 87) though inside the quad: nothing.
    EXPECT_TRUE(NearRgb(At(shot, 2, 20), {0, 0, 0, 255})) << ToString(At(shot, 2, 20));
    EXPECT_TRUE(NearRgb(At(shot, 100, 100), {0, 0, 0, 255})) << ToString(At(shot, 100, 100));
    EXPECT_TRUE(NearRgb(At(shot, 20, 3), {0, 0, 0, 255})) << ToString(At(shot, 20, 3));
    EXPECT_EQ(last_trans_on, 255);   // its own blend call is not a cached mode
    EXPECT_EQ(last_state, 4);        // combine mode untouched
}
}  // namespace
namespace {
TEST_F(OverlayPrimitives, OnePixelLinesAreReadWhereTheyWereDrawn) {
    // The 2-D projection moves everything by (-1, 1) before the quarter turn: landscape (x, y) covers
    // the window square from (320 - y, 480 - x) to (321 - y, 481 - x), y counted up from the bottom
    // of the 320 x 480 surface. A line at landscape x = 100 is thus surface row 99 from the top, and
    // a line at y = 200 surface column 120.
    DrawQuad_NEW(100, 0, 1, 320, 0xFFFFFF);
    DrawQuad_NEW(0, 200, 480, 1, 0xFF0000);
    const SurfaceSnapshot shot;
    EXPECT_TRUE(NearRgb(shot.Portrait(40, 99), {255, 255, 255, 255}));
    EXPECT_TRUE(NearRgb(shot.Portrait(40, 100), {0, 0, 0, 255}));
    EXPECT_TRUE(NearRgb(shot.Portrait(120, 300), {255, 0, 0, 255}));
    EXPECT_TRUE(NearRgb(shot.Portrait(119, 300), {0, 0, 0, 255}));
    // The landscape probe follows the same turn: each line is found at the coordinate it was drawn
    // at and at neither neighbour.
    for (int x : {99, 100, 101})
        EXPECT_EQ(At(shot, x, 50).g > 128, x == 100) << x;
    for (int y : {199, 200, 201})
        EXPECT_EQ(At(shot, 50, y).r > 128, y == 200) << y;
}
}  // namespace
