// The Flash render handler on a headless GL surface: movies from the SWF writer drawn by the kit,
// checked by pixel probes of the read-back (each frame also written as a PNG beside the test's
// temporary files), and the handler's batching, line widths and GL state checked through the GL
// call log and glGet.
#include "flash_ui/render_handler_irrlicht.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/menu_movie_writer.h"
#include "fixtures/png_writer.h"
#include "fixtures/swf_writer.h"
#include "platform/display/display.h"
#include "flash_ui/swf/gameswf.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/test_pictures.h"

TEST_FILE_READS_PICTURES();

namespace {

using swf_fixture::SwfWriter;

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kYellow{255, 255, 0, 255};

int Px(int pixels) { return pixels * 20; }

class FlashRender : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        handler.reset(static_cast<render_handler_irrlicht*>(gameswf::create_render_handler_irrlicht(nullptr)));
        gameswf::set_render_handler(handler.get());
    }
    void TearDown() override { gameswf::set_render_handler(nullptr); }

    // Loads the movie, clears the surface to white and draws the movie's current frame over the
    // whole 320 x 480 surface; writes the frame as flash_<name>.png in the build folder.
    std::shared_ptr<gameswf::root> Load(const SwfWriter& w) {
        gameswf::player p;
        auto root = p.load_memory(w.Bytes());
        EXPECT_TRUE(root);
        if (root) root->set_display_viewport(0, 0, 320, 480);
        return root;
    }
    // What each picture is meant to show, for the gallery.
    static std::string Shows(const std::string& name) {
        const std::pair<const char*, const char*> shows[] = {
            {"curve", "a filled shape with a curved edge"},
            {"bitmap_fill", "a bitmap fill, its edge pixels stretched past the bitmap"},
            {"nested_off", "a nested sprite at its first frame"},
            {"nested_on", "the nested sprite moved to its label"},
            {"mask", "a masked sprite: its lines kept inside the mask"},
            {"nested_mask", "two nested masks: only their intersection shows"},
            {"cxform", "colour transforms: shapes tinted and faded"},
            {"sample_menu", "the sample menu's buttons at rest"},
            {"sample_menu_pressed", "the sample menu with a button pressed"},
            {"orientation", "a frame turned a quarter as the window shows it"},
            {"state", "a masked, multiply-blended bitmap sprite (the GL state is put back afterwards)"},
        };
        for (const auto& [picture, what] : shows)
            if (name == picture) return what;
        return name;
    }
    SurfaceSnapshot Draw(gameswf::root& root, const char* name) {
        // The device leaves a landscape scissor box and alpha writes off; the whole surface is cleared.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        root.display();
        SurfaceSnapshot snap;
        std::vector<uint8_t> rgba(size_t(320) * 480 * 4);
        if (Display_ReadSurfaceRGBA(rgba.data())) {
            const std::string path = TestPicturePath(std::string("flash_") + name + ".png");
            EXPECT_TRUE(WriteTestPicture(path, PngBytes(320, 480, 4, rgba),
                                         std::string("a Flash movie frame over white, on the portrait surface: ") + Shows(name)))
                << path;
        }
        return snap;
    }

    HeadlessGlesScreen screen;
    std::unique_ptr<render_handler_irrlicht> handler;
};

#define EXPECT_PIXEL(snap, x, y, want)                                                                \
    EXPECT_TRUE(NearColour((snap).Portrait(x, y), want, 3))                                           \
        << "at (" << (x) << ", " << (y) << ") " << ToString((snap).Portrait(x, y)) << " want " << ToString(want)

TEST_F(FlashRender, FilledShapeWithACurve) {
    // A red outline: top edge and sides straight, the bottom a curve from (300, 200) over the
    // control point (160, 400) to (20, 200). The curve is x = 300 - 280 t, y = 200 + 400 t (1 - t):
    // it reaches y = 300 at x = 160 and only y = 226.5 at x = 40, where a straight chord would be at 200.
    SwfWriter w(320, 480);
    swf_fixture::ShapeBuilder s;
    int red = s.Solid({255, 0, 0, 255});
    s.Move(Px(20), Px(20), 0, red, 0);
    s.LineTo(Px(300), Px(20));
    s.LineTo(Px(300), Px(200));
    s.CurveTo(Px(160), Px(400), Px(20), Px(200));
    s.LineTo(Px(20), Px(20));
    int shape = w.DefineShape(s);
    w.Root().PlaceAt(shape, 1).ShowFrame();
    auto root = Load(w);
    ASSERT_TRUE(root);
    SurfaceSnapshot snap = Draw(*root, "curve");
    ASSERT_TRUE(snap.ok());
    EXPECT_PIXEL(snap, 160, 100, kRed);
    EXPECT_PIXEL(snap, 160, 290, kRed);
    EXPECT_PIXEL(snap, 160, 310, kWhite);
    EXPECT_PIXEL(snap, 40, 215, kRed);
    EXPECT_PIXEL(snap, 40, 240, kWhite);
    EXPECT_PIXEL(snap, 10, 100, kWhite);
}

TEST_F(FlashRender, BitmapFillClampedAtItsEdges) {
    // A 2 x 2 picture (red green / blue white) stretched to 40 pixels a texel from (40, 40); the
    // filled rectangle reaches x = 160, past the picture's right edge, which repeats its edge texels.
    SwfWriter w(320, 480);
    int bitmap = w.DefineBitmapRgba(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    swf_fixture::ShapeBuilder s;
    int fill = s.BitmapFill(bitmap, swf_fixture::Matrix::Scale(Px(40), Px(40), Px(40), Px(40)), true);
    s.Rectangle(Px(40), Px(40), Px(160), Px(120), fill);
    int shape = w.DefineShape(s);
    w.Root().PlaceAt(shape, 1).ShowFrame();
    auto root = Load(w);
    ASSERT_TRUE(root);
    SurfaceSnapshot snap = Draw(*root, "bitmap_fill");
    ASSERT_TRUE(snap.ok());
    EXPECT_PIXEL(snap, 60, 60, kRed);
    EXPECT_PIXEL(snap, 100, 60, kGreen);
    EXPECT_PIXEL(snap, 60, 100, kBlue);
    EXPECT_PIXEL(snap, 100, 100, kWhite);
    EXPECT_PIXEL(snap, 140, 60, kGreen);   // clamped, not wrapped back to red
    EXPECT_PIXEL(snap, 140, 100, kWhite);
    EXPECT_PIXEL(snap, 60, 140, kWhite);   // below the rectangle: background
}

TEST_F(FlashRender, NestedSpriteAtALabel) {
    // The root holds "outer" at (100, 100), which holds "lamp" at (20, 20); the lamp shows a blue
    // square at frame "off" and a yellow one at frame "on".
    SwfWriter w(320, 480);
    int blue = w.DefineRectangle(0, 0, Px(40), Px(40), {0, 0, 255, 255});
    int yellow = w.DefineRectangle(0, 0, Px(40), Px(40), {255, 255, 0, 255});
    swf_fixture::Timeline lamp;
    lamp.FrameLabel("off").PlaceAt(blue, 1).DoAction(swf_fixture::Actions().Stop()).ShowFrame();
    lamp.FrameLabel("on").RemoveObject(1).PlaceAt(yellow, 1).DoAction(swf_fixture::Actions().Stop()).ShowFrame();
    int lamp_id = w.DefineSprite(lamp);
    swf_fixture::Timeline outer;
    outer.PlaceAt(lamp_id, 1, swf_fixture::Matrix::Translate(Px(20), Px(20)), "lamp").ShowFrame();
    int outer_id = w.DefineSprite(outer);
    w.Root().PlaceAt(outer_id, 1, swf_fixture::Matrix::Translate(Px(100), Px(100)), "outer").ShowFrame();
    auto root = Load(w);
    ASSERT_TRUE(root);
    SurfaceSnapshot before = Draw(*root, "nested_off");
    EXPECT_PIXEL(before, 140, 140, kBlue);
    auto* outer_sprite = root->get_root_movie()->get_child_by_name("outer")->to_sprite();
    ASSERT_TRUE(outer_sprite);
    auto* lamp_sprite = outer_sprite->get_child_by_name("lamp")->to_sprite();
    ASSERT_TRUE(lamp_sprite);
    ASSERT_TRUE(lamp_sprite->goto_labeled_frame("on"));
    SurfaceSnapshot after = Draw(*root, "nested_on");
    EXPECT_PIXEL(after, 140, 140, kYellow);
    EXPECT_PIXEL(after, 125, 125, kYellow);
    EXPECT_PIXEL(after, 115, 140, kWhite);   // the outer sprite itself draws nothing
    EXPECT_PIXEL(after, 165, 140, kWhite);
}

// A green band with a black 8-pixel line through it, masked by the left half of the screen.
SwfWriter MaskedMovie(bool nested) {
    SwfWriter w(320, 480);
    swf_fixture::ShapeBuilder band;
    int green = band.Solid({0, 255, 0, 255});
    int line = band.Line(Px(8), {0, 0, 0, 255});
    band.Rectangle(0, Px(200), Px(320), Px(280), green);
    band.Move(Px(10), Px(265), 0, 0, line);
    band.LineTo(Px(310), Px(265));
    int band_id = w.DefineShape(band);
    int left = w.DefineRectangle(0, 0, Px(160), Px(480), {255, 0, 0, 255});
    int top = w.DefineRectangle(0, 0, Px(320), Px(240), {255, 0, 0, 255});
    swf_fixture::Timeline content;
    if (nested) {
        swf_fixture::Place inner;
        inner.character = top;
        inner.depth = 1;
        inner.clip_depth = 2;
        content.PlaceObject(inner);
    }
    content.PlaceAt(band_id, 2).ShowFrame();
    int sprite = w.DefineSprite(content);
    swf_fixture::Place mask;
    mask.character = left;
    mask.depth = 1;
    mask.clip_depth = 3;
    w.Root().PlaceObject(mask).PlaceAt(sprite, 2).PlaceAt(w.DefineRectangle(0, 0, Px(20), Px(20), {0, 0, 255, 255}), 4,
                                                          swf_fixture::Matrix::Translate(Px(250), Px(400)));
    w.Root().ShowFrame();
    return w;
}

TEST_F(FlashRender, MaskedSpriteKeepsItsLinesInsideTheMask) {
    auto root = Load(MaskedMovie(false));
    ASSERT_TRUE(root);
    SurfaceSnapshot snap = Draw(*root, "mask");
    EXPECT_PIXEL(snap, 80, 230, kGreen);
    EXPECT_PIXEL(snap, 240, 230, kWhite);     // outside the mask
    EXPECT_PIXEL(snap, 80, 265, (Rgba{0, 0, 0, 255}));   // the line, inside the mask
    EXPECT_PIXEL(snap, 240, 265, kWhite);
    EXPECT_PIXEL(snap, 80, 100, kWhite);      // the mask itself is never drawn
    EXPECT_PIXEL(snap, 260, 410, kBlue);      // drawn after the mask is taken away
}

TEST_F(FlashRender, NestedMasksIntersect) {
    auto root = Load(MaskedMovie(true));
    ASSERT_TRUE(root);
    SurfaceSnapshot snap = Draw(*root, "nested_mask");
    EXPECT_PIXEL(snap, 80, 220, kGreen);      // inside both masks
    EXPECT_PIXEL(snap, 80, 260, kWhite);      // inside the outer mask only
    EXPECT_PIXEL(snap, 240, 220, kWhite);     // inside the inner mask only
    EXPECT_PIXEL(snap, 260, 410, kBlue);
}

TEST_F(FlashRender, ColourTransforms) {
    SwfWriter w(320, 480);
    int red = w.DefineRectangle(0, 0, Px(60), Px(60), {255, 0, 0, 255});
    int black = w.DefineRectangle(0, 0, Px(60), Px(60), {0, 0, 0, 255});
    swf_fixture::Place to_blue;
    to_blue.character = red;
    to_blue.depth = 1;
    to_blue.has_matrix = true;
    to_blue.m = swf_fixture::Matrix::Translate(Px(20), Px(20));
    to_blue.has_cxform = true;
    to_blue.cx.mult[0] = 0;
    to_blue.cx.add[2] = 255;
    swf_fixture::Place half;
    half.character = black;
    half.depth = 2;
    half.has_matrix = true;
    half.m = swf_fixture::Matrix::Translate(Px(120), Px(20));
    half.has_cxform = true;
    half.cx.mult[3] = 0.5;
    w.Root().PlaceObject(to_blue).PlaceObject(half).PlaceAt(red, 3, swf_fixture::Matrix::Translate(Px(220), Px(20)));
    w.Root().ShowFrame();
    auto root = Load(w);
    ASSERT_TRUE(root);
    SurfaceSnapshot snap = Draw(*root, "cxform");
    EXPECT_PIXEL(snap, 50, 50, kBlue);
    // Half black over white; the surface's alpha blends the same way: 0.5 x 0.5 + 1 x 0.5.
    EXPECT_PIXEL(snap, 150, 50, (Rgba{128, 128, 128, 191}));
    EXPECT_PIXEL(snap, 250, 50, kRed);
}

TEST_F(FlashRender, SampleMenuButtonsShowTheirStates) {
    gameswf::player p;
    auto root = p.load_memory(InGameMenuMovie());
    ASSERT_TRUE(root);
    root->set_display_viewport(0, 0, 320, 480);
    SurfaceSnapshot idle = Draw(*root, "sample_menu");
    EXPECT_PIXEL(idle, 60, 100, (Rgba{40, 40, 60, 255}));    // Button1 at (40, 90), idle panel
    auto* screen = root->get_root_movie()->get_child_by_name("InGameMenuMain")->to_sprite();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(screen->get_child_by_name("Button1")->to_sprite()->goto_labeled_frame("pressed"));
    SurfaceSnapshot pressed = Draw(*root, "sample_menu_pressed");
    EXPECT_PIXEL(pressed, 60, 100, (Rgba{200, 160, 40, 255}));
    EXPECT_PIXEL(pressed, 60, 156, (Rgba{40, 40, 60, 255}));  // Button2 unchanged
}

TEST_F(FlashRender, QuarterTurnAgreesWithTheWindowMapping) {
    // A landscape 480 x 320 movie turned onto the portrait surface (orientation 1): the display
    // layer shows portrait (x, y) at window (y, 320 - x), so movie point (lx, ly) must land on
    // portrait (320 - ly, lx) for a touch at window (lx, ly) to find it.
    SwfWriter w(480, 320);
    int red = w.DefineRectangle(0, 0, Px(40), Px(40), {255, 0, 0, 255});
    w.Root().PlaceAt(red, 1, swf_fixture::Matrix::Translate(Px(20), Px(20))).ShowFrame();
    gameswf::player p;
    auto root = p.load_memory(w.Bytes());
    ASSERT_TRUE(root);
    root->set_display_viewport(0, 0, 320, 480);
    handler->set_orientation(gameswf::ORIENTATION_90);
    SurfaceSnapshot snap = Draw(*root, "orientation");
    EXPECT_PIXEL(snap, 320 - 40, 40, kRed);   // movie (40, 40)
    EXPECT_PIXEL(snap, 40, 40, kWhite);
    EXPECT_PIXEL(snap, 320 - 40, 440, kWhite);
}

// ---- the handler's own behaviour ----

int DrawCount(const GlCallRecorder& r) { return r.Count("glDrawArrays"); }

TEST_F(FlashRender, ConsecutiveStripsJoinIntoOneDraw) {
    handler->begin_display({}, 0, 0, 320, 480, 0, 6400, 0, 9600);
    handler->fill_style_color(0, {255, 0, 0, 255});
    const float strip[8] = {0, 0, 100, 0, 0, 100, 100, 100};
    GlCallRecorder log;
    handler->draw_mesh_strip(strip, 4);
    handler->draw_mesh_strip(strip, 4);
    // First strip, its last vertex again, the second's first again, the second strip, its last again.
    EXPECT_EQ(handler->batched_vertices(), 4 + 1 + 1 + 4 + 1);
    EXPECT_EQ(DrawCount(log), 0);
    handler->draw_triangle_list(strip, 3);   // another primitive: the strips go first
    EXPECT_EQ(DrawCount(log), 1);
    int at = log.Find("glDrawArrays");
    ASSERT_GE(at, 0);
    EXPECT_EQ(log.calls()[size_t(at)].args[0], GL_TRIANGLE_STRIP);
    EXPECT_EQ(log.calls()[size_t(at)].args[2], 11);
    handler->set_blend_mode(0);   // the mode already asked for: no flush
    EXPECT_EQ(handler->batched_vertices(), 3);
    handler->end_display();
    EXPECT_EQ(DrawCount(log), 2);
}

TEST_F(FlashRender, ABatchTooSmallIsDrawnThenGrown) {
    handler->begin_display({}, 0, 0, 320, 480, 0, 6400, 0, 9600);
    handler->fill_style_color(0, {255, 0, 0, 255});
    std::vector<float> big(300 * 2, 10.0f);
    const float small[6] = {0, 0, 100, 0, 0, 100};
    GlCallRecorder log;
    handler->draw_triangle_list(small, 3);
    handler->draw_triangle_list(big.data(), 300);   // 3 + 300 + 2 past the 256 the arrays hold
    EXPECT_EQ(DrawCount(log), 1);
    EXPECT_EQ(handler->batched_vertices(), 300);
    handler->end_display();
}

TEST_F(FlashRender, BitmapCornersSnapToWholePixels) {
    handler->begin_display({}, 0, 0, 320, 480, 0, 6400, 0, 9600);
    gameswf::image_rgba image(1, 1);
    std::unique_ptr<gameswf::bitmap_info> b(handler->create_bitmap_info_rgba(&image));
    // Corners at x 29 and 31, y -15 and 45 twips: 29 -> 20, 31 -> 40, -15 -> 0, 45 -> 40.
    handler->draw_bitmap(gameswf::matrix(), b.get(), {29, 31, -15, 45}, {0, 1, 0, 1}, {255, 255, 255, 255});
    ASSERT_EQ(handler->batched_vertices(), 5);   // a strip of four, its last vertex again
    const float* p = handler->batched_positions();
    const float want[4][2] = {{20, 0}, {40, 0}, {20, 40}, {40, 40}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(p[i * 3], want[i][0]) << i;
        EXPECT_FLOAT_EQ(p[i * 3 + 1], want[i][1]) << i;
    }
    handler->end_display();
}

// A glyph four texels wide whose pen stands at a half pixel, as centred texts put it, placed by the
// matrix the text drawer makes (16 texels of region at 1024 / 12 units each, a 12-pixel text's
// 240 / 1024) with the game's rounding toward zero: its right edge comes out a hair short of 3710
// twips. Both edges round alike, 3630 -> 182 and 3710 -> 186 pixels: four pixels for its four
// texels. A corner a clear fraction short of a whole twip still truncates.
TEST_F(FlashRender, ACornerAHairShortOfAWholeTwipSnapsAsThatTwip) {
    const int rounding = std::fegetround();
    std::fesetround(FE_TOWARDZERO);
    volatile float size = 12.0f, region = 16.0f, text_scale = 240.0f / 1024.0f;
    const float scale = region * (1024.0f / size) * text_scale;
    gameswf::matrix m;
    m.m[0][0] = m.m[1][1] = scale;
    m.m[0][2] = 3650;
    m.m[1][2] = 200;
    handler->begin_display({}, 0, 0, 320, 480, 0, 6400, 0, 9600);
    gameswf::image_rgba image(4, 1);
    std::unique_ptr<gameswf::bitmap_info> b(handler->create_bitmap_info_rgba(&image));
    handler->draw_bitmap(m, b.get(), {-0.0625f, 0.1875f, 0, 0.0625f}, {0, 1, 0, 1}, {255, 255, 255, 255});
    handler->draw_bitmap(gameswf::matrix(), b.get(), {3629.5f, 3709.5f, 0, 20}, {0, 1, 0, 1}, {255, 255, 255, 255});
    const float right = m.transform({0.1875f, 0}).x;
    std::fesetround(rounding);
    EXPECT_LT(right, 3710.0f);   // the case is the one meant
    ASSERT_EQ(handler->batched_vertices(), 5 + 1 + 5);
    const float* p = handler->batched_positions();
    EXPECT_FLOAT_EQ(p[0], 3640);
    EXPECT_FLOAT_EQ(p[3], 3720);
    EXPECT_FLOAT_EQ(p[6 * 3], 3620);   // 3629.5 -> 3629 -> 3620
    EXPECT_FLOAT_EQ(p[7 * 3], 3700);   // 3709.5 -> 3709 -> 3700
    handler->end_display();
}

TEST_F(FlashRender, LineWidthFromTheStrokeAndTheMatrix) {
    struct Case { float width_twips; gameswf::matrix m; float want_pixels; };
    gameswf::matrix doubled;
    doubled.m[0][0] = doubled.m[1][1] = 2;
    const Case cases[] = {{40, {}, 2}, {20, {}, 1}, {10, {}, 1}, {40, doubled, 4}};
    handler->begin_display({}, 0, 0, 320, 480, 0, 6400, 0, 9600);
    const float line[4] = {0, 0, 1000, 1000};
    for (const Case& c : cases) {
        GlCallRecorder log;
        handler->set_matrix(c.m);
        handler->line_style_color({0, 0, 0, 255});
        handler->line_style_width(c.width_twips);
        handler->draw_line_strip(line, 2);
        int at = log.Find("glLineWidth");
        ASSERT_GE(at, 0);
        EXPECT_FLOAT_EQ(float(log.calls()[size_t(at)].args[0]), c.want_pixels) << c.width_twips;
    }
    handler->end_display();
}

// Render targets and video inside movies are not offered; the cursor, target, buffer, smoothing,
// open and reset calls change nothing: a batch waiting in the handler stays unflushed and no GL
// call is made.
TEST_F(FlashRender, TheOperationsNotOfferedGiveNullAndTheHintsLeaveTheBatchAlone) {
    gameswf::render_handler* h = handler.get();
    EXPECT_EQ(h->create_video_handler(), nullptr);
    EXPECT_EQ(h->create_bitmap_info_target(64, 64), nullptr);
    h->begin_display({}, 0, 0, 320, 480, 0, 6400, 0, 9600);
    h->fill_style_color(0, {255, 0, 0, 255});
    const float triangle[6] = {0, 0, 100, 0, 0, 100};
    h->draw_triangle_list(triangle, 3);
    ASSERT_EQ(handler->batched_vertices(), 3);
    GlCallRecorder log;
    h->set_cursor(gameswf::render_handler::ACTIVE_CURSOR);
    h->set_target(nullptr);
    h->set_buffer_capacity(0, 4096);
    h->set_antialiased(true);
    h->open();
    h->reset();
    EXPECT_TRUE(log.calls().empty()) << log.Describe();
    EXPECT_EQ(handler->batched_vertices(), 3);
    h->end_display();
    EXPECT_EQ(DrawCount(log), 1);
}

TEST_F(FlashRender, VisibilityOfRectanglesAgainstTheFrame) {
    handler->begin_display({}, 0, 0, 320, 480, 0, 6400, 0, 9600);
    EXPECT_FALSE(handler->is_visible({-500, -10, 100, 200}));
    EXPECT_TRUE(handler->is_visible({-500, 10, 100, 200}));
    EXPECT_FALSE(handler->is_visible({100, 200, 9700, 9800}));
    handler->end_display();
}

TEST_F(FlashRender, GlStateIsPutBackAfterTheFrame) {
    // The game's 3-D state before the menus draw.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glActiveTexture(GL_TEXTURE1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glActiveTexture(GL_TEXTURE0);
    GLint viewport_before[4];
    glGetIntegerv(GL_VIEWPORT, viewport_before);

    // A masked frame with a multiply-blended bitmap sprite: masks, blend modes and texture unit 1.
    SwfWriter w(320, 480);
    int bitmap = w.DefineBitmapRgba(1, 1, {10, 20, 30, 255});
    swf_fixture::ShapeBuilder s;
    s.Rectangle(0, 0, Px(100), Px(100), s.BitmapFill(bitmap, swf_fixture::Matrix::Scale(Px(100), Px(100))));
    int shape = w.DefineShape(s);
    swf_fixture::Timeline t;
    t.PlaceAt(shape, 1).ShowFrame();
    int sprite = w.DefineSprite(t);
    swf_fixture::Place mask;
    mask.character = w.DefineRectangle(0, 0, Px(50), Px(50), {1, 1, 1, 255});
    mask.depth = 1;
    mask.clip_depth = 2;
    swf_fixture::Place multiply;
    multiply.character = sprite;
    multiply.depth = 2;
    multiply.blend_mode = 3;
    w.Root().PlaceObject(mask).PlaceObject(multiply).ShowFrame();
    auto root = Load(w);
    ASSERT_TRUE(root);
    Draw(*root, "state");

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    GLboolean mask_on = GL_FALSE, colour[4] = {};
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask_on);
    EXPECT_TRUE(mask_on);
    glGetBooleanv(GL_COLOR_WRITEMASK, colour);
    EXPECT_TRUE(colour[0] && colour[1] && colour[2] && colour[3]);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_ONE);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE1);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_REPLACE);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE0);
    GLint viewport_after[4];
    glGetIntegerv(GL_VIEWPORT, viewport_after);
    EXPECT_EQ(std::vector<GLint>(viewport_after, viewport_after + 4), std::vector<GLint>(viewport_before, viewport_before + 4));
    EXPECT_EQ(handler->mask_level(), 0);
}

// Drawn over the game's 2-D projection (the pause menu over the HUD), a masked frame writes and
// tests depth for its masks and still leaves depth writes and the depth test off as it found
// them, so that the device's record of them stays true.
TEST_F(FlashRender, TheDepthStateOfTheTwoDimensionalProjectionIsPutBack) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    auto root = Load(MaskedMovie(true));
    ASSERT_TRUE(root);
    GlCallRecorder log;
    root->display();
    EXPECT_GE(log.Count("glDepthMask"), 2) << log.Describe();   // the masks did write depth
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean writes = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes, GL_FALSE);
    GLint function = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &function);
    EXPECT_EQ(function, GL_LEQUAL);
}

}  // namespace
