// Bitmaps of the Flash render handler: the power-of-two rule, nearest-neighbour resampling, what
// each kind uploads (read from the GL call log), writable bitmaps and texture ownership; and the
// small GL helpers beside them (texture creation, look-at, cross product, normalising).
#include "flash_ui/bitmap_info_ogl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "flash_ui/render_handler_irrlicht.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"

TEST_FILE_READS_PICTURES();

namespace {

using flash_gl::cross;
using flash_gl::gluLookAt;
using flash_gl::gluPerspective;
using flash_gl::normalize;

TEST(BitmapInfoOgl, PowerOfTwoSides) {
    struct Case { int n, want; };
    const Case cases[] = {{300, 256}, {320, 512}, {600, 512}, {620, 1024}, {256, 256}, {100, 128}, {1, 1}, {0, 1}};
    for (const Case& c : cases) EXPECT_EQ(bitmap_info_ogl::p2(c.n), c.want) << c.n;
}

TEST(BitmapInfoOgl, NearestNeighbourResampling) {
    // 4 x 2 one-byte pixels, rows of 6 bytes (2 of padding): halving takes columns 0, 2 of row 0.
    const uint8_t pixels[12] = {1, 2, 3, 4, 99, 99, 5, 6, 7, 8, 99, 99};
    EXPECT_EQ(software_resample(1, 4, 2, 6, pixels, 2, 1), (std::vector<uint8_t>{1, 3}));
    // Doubling 2 x 1 into 4 x 2 repeats each pixel.
    const uint8_t two[2] = {10, 20};
    EXPECT_EQ(software_resample(1, 2, 1, 2, two, 4, 2), (std::vector<uint8_t>{10, 10, 20, 20, 10, 10, 20, 20}));
}

class BitmapUpload : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(screen.open()); }
    HeadlessGlesScreen screen;
    render_handler_irrlicht handler;
};

// Width and height of the one glTexImage2D recorded.
std::pair<int, int> Uploaded(const GlCallRecorder& log) {
    int at = log.Find("glTexImage2D");
    if (at < 0 || log.Count("glTexImage2D") != 1) return {-1, -1};
    const GlCall& c = log.calls()[size_t(at)];
    return {int(c.args[3]), int(c.args[4])};
}

TEST_F(BitmapUpload, TextureSizesByKind) {
    struct Case { const char* name; int kind; int w, h; std::pair<int, int> want; };   // kind: 0 rgba, 1 rgb, 2 alpha
    const Case cases[] = {
        {"power-of-two RGBA as it is", 0, 256, 256, {256, 256}},
        {"RGB resampled", 1, 300, 200, {256, 256}},
        {"RGBA, the smaller side kept above 60 %", 0, 600, 100, {512, 128}},
        {"alpha at its own size", 2, 100, 30, {100, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<gameswf::bitmap_info> b;
        if (c.kind == 0) {
            gameswf::image_rgba image(c.w, c.h);
            b.reset(handler.create_bitmap_info_rgba(&image));
        } else if (c.kind == 1) {
            gameswf::image_rgb image(c.w, c.h);
            b.reset(handler.create_bitmap_info_rgb(&image));
        } else {
            std::vector<uint8_t> bytes(size_t(c.w) * size_t(c.h), 7);
            b.reset(handler.create_bitmap_info_alpha(c.w, c.h, bytes.data()));
        }
        GlCallRecorder log;
        b->layout();
        EXPECT_EQ(Uploaded(log), c.want);
        EXPECT_EQ(b->get_width(), c.w);   // the picture's size, not the texture's
        EXPECT_EQ(b->get_height(), c.h);
        log.Clear();
        b->layout();   // the second time only binds
        EXPECT_EQ(log.Count("glTexImage2D"), 0);
        EXPECT_EQ(log.Count("glBindTexture"), 1);
    }
}

TEST_F(BitmapUpload, WritableBitmapKeepsItsPixelsAndUploadsThemAgain) {
    gameswf::image_rgba image(16, 16);
    std::unique_ptr<gameswf::bitmap_info> b(handler.create_bitmap_info_rgba(&image));
    b->set_writable();
    uint8_t* before = b->lock();
    ASSERT_NE(before, nullptr);
    b->layout();
    EXPECT_EQ(b->lock(), before);
    GlCallRecorder log;
    b->unlock();
    EXPECT_EQ(log.Count("glTexSubImage2D"), 1);
    // A bitmap that is not writable drops its pixels once uploaded.
    std::unique_ptr<gameswf::bitmap_info> plain(handler.create_bitmap_info_rgba(&image));
    plain->layout();
    EXPECT_EQ(plain->lock(), nullptr);
}

TEST_F(BitmapUpload, OwnTexturesAreDeletedAdoptedOnesAreLeftToTheirLoader) {
    gameswf::image_rgba image(4, 4);
    GlCallRecorder log;
    {
        std::unique_ptr<gameswf::bitmap_info> own(handler.create_bitmap_info_rgba(&image));
        own->layout();
    }
    EXPECT_EQ(log.Count("glDeleteTextures"), 1);
    log.Clear();
    {
        std::unique_ptr<gameswf::bitmap_info> adopted(handler.create_bitmap_info_rgba(&image));
        gameswf::video_texture t{1234, 64, 32};
        adopted->set_texture(&t);
        EXPECT_EQ(adopted->get_texture_id(), 1234u);
        EXPECT_EQ(adopted->get_width(), 64);
        GlCallRecorder draw;
        adopted->layout();
        EXPECT_EQ(draw.Count("glTexImage2D"), 0);   // the movie's own pixels never go up
        adopted->set_texture(nullptr);
        EXPECT_EQ(adopted->get_width(), 0);
        adopted->set_texture(&t);
    }
    EXPECT_EQ(log.Count("glDeleteTextures"), 0);
}

TEST_F(BitmapUpload, NativeImagesAreRgbaOfTheirSize) {
    std::vector<uint8_t> pixels(8 * 4 * 4, 200);
    std::unique_ptr<gameswf::bitmap_info> b(handler.create_bitmap_info_native(8, 4, &pixels));
    EXPECT_EQ(b->get_width(), 8);
    GlCallRecorder log;
    b->layout();
    EXPECT_EQ(Uploaded(log), (std::pair<int, int>{8, 4}));
    std::vector<uint8_t> short_block(10);
    std::unique_ptr<gameswf::bitmap_info> empty(handler.create_bitmap_info_native(8, 4, &short_block));
    EXPECT_EQ(empty->get_width(), 8);
    log.Clear();
    empty->layout();   // nothing to upload: drawn untextured
    EXPECT_EQ(log.Count("glTexImage2D"), 0);
}

TEST(GlHelpers, CrossProducts) {
    struct Case { const char* what; float a[3], b[3], want[3]; };
    const Case cases[] = {
        {"x cross y is z", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"y cross x is -z", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {"y cross z is x", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"(1, 2, 3) x (4, 5, 6) = (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4)", {1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        {"parallel vectors give zero", {1, 2, 3}, {-2, -4, -6}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float out[3] = {99, 99, 99};
        cross(c.a, c.b, out);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(out[i], c.want[i]) << i;
        // The result may be written over either input.
        float a[3] = {c.a[0], c.a[1], c.a[2]};
        cross(a, c.b, a);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(a[i], c.want[i]) << i;
    }
}

TEST(GlHelpers, NormalisingToUnitLength) {
    struct Case { const char* what; float v[3], want[3]; };
    const float third = 1.0f / std::sqrt(3.0f);
    const Case cases[] = {
        {"3-4-5", {3, 4, 0}, {0.6f, 0.8f, 0}},
        {"a negative axis", {0, 0, -2}, {0, 0, -1}},
        {"already unit", {0, 1, 0}, {0, 1, 0}},
        {"the diagonal", {5, 5, 5}, {third, third, third}},
        {"a zero vector stays zero", {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float v[3] = {c.v[0], c.v[1], c.v[2]};
        normalize(v);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], c.want[i], 1e-6f) << i;
    }
}

class GlHelpersOnScreen : public BitmapUpload {};

// The look-at transform multiplied onto the current model-view matrix, read back with glGet. Each
// matrix is worked by hand (column-major): f = unit(centre - eye), s = unit(f x up), u = s x f, the
// rotation's rows s, u, -f, then the translation by -eye.
TEST_F(GlHelpersOnScreen, LookAtMatricesAgainstHandWorkedOnes) {
    struct Case { const char* what; float before_scale; float eye[3], centre[3], up[3]; float want[16]; };
    const Case cases[] = {
        {"down -z from 5 away: no turn, moved back 5", 1, {0, 0, 5}, {0, 0, 0}, {0, 1, 0},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}},
        // f = (-1, 0, 0), s = (0, 0, -1), u = (0, 1, 0); the origin lands 3 ahead.
        {"from +x toward the origin", 1, {3, 0, 0}, {0, 0, 0}, {0, 1, 0},
         {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -3, 1}},
        // f = (0, -1, 0), s = (1, 0, 0), u = (0, 0, -1): world -z shows upward.
        {"from above looking down", 1, {0, 10, 0}, {0, 0, 0}, {0, 0, -1},
         {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, -10, 1}},
        // up (0, 1, 1) leans toward the view: s = f x unit(up) = (0.7071, 0, 0), made unit length.
        {"an up vector leaning into the view", 1, {0, 0, 5}, {0, 0, 0}, {0, 1, 1},
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1}},
        // Multiplied onto a scale by 2 that was there first.
        {"onto the matrix already there", 2, {0, 0, 5}, {0, 0, 0}, {0, 1, 0},
         {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, -10, 1}},
    };
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glLoadIdentity();
        glScalef(c.before_scale, c.before_scale, c.before_scale);
        gluLookAt(c.eye[0], c.eye[1], c.eye[2], c.centre[0], c.centre[1], c.centre[2], c.up[0], c.up[1], c.up[2]);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], c.want[i], 1e-5f) << "element " << i;
    }
    glPopMatrix();
    // The perspective helper leaves the matrix alone.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(60.0f, 1.5f, 1.0f, 100.0f);
    GLfloat p[16];
    glGetFloatv(GL_PROJECTION_MATRIX, p);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(p[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// A 2 x 2 texture made with create_texture (red, green / blue, yellow), adopted by a bitmap and
// drawn over the whole surface by the render handler for two frames: one quadrant per texel.
TEST_F(GlHelpersOnScreen, CreateTextureUploadsOneLevelThatDraws) {
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    GlCallRecorder log;
    bitmap_info_ogl::create_texture(GL_RGBA, 2, 2, texels, 0);
    ASSERT_EQ(log.Count("glTexImage2D"), 1) << log.Describe();
    EXPECT_EQ(log.calls()[0].args, (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA,
                                                        GL_UNSIGNED_BYTE, 1}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The loader's part: sampling without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    std::unique_ptr<gameswf::bitmap_info> b(handler.create_bitmap_info_texture(nullptr));
    const gameswf::video_texture t{name, 2, 2};
    b->set_texture(&t);
    glDisable(GL_SCISSOR_TEST);
    for (int frame = 0; frame < 2; ++frame) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        handler.begin_display({}, 0, 0, 320, 480, 0, 6400, 0, 9600);
        handler.draw_bitmap(gameswf::matrix(), b.get(), {0, 6400, 0, 9600}, {0, 1, 0, 1}, {255, 255, 255, 255});
        handler.end_display();
    }
    const SurfaceSnapshot snap;
    ASSERT_TRUE(snap.ok());
    struct Probe { int x, y; Rgba want; };
    const Probe probes[] = {{80, 120, {255, 0, 0, 255}}, {240, 120, {0, 255, 0, 255}},
                            {80, 360, {0, 0, 255, 255}}, {240, 360, {255, 255, 0, 255}}};
    for (const Probe& p : probes)
        EXPECT_TRUE(NearColour(snap.Portrait(p.x, p.y), p.want, 3))
            << "at (" << p.x << ", " << p.y << ") " << ToString(snap.Portrait(p.x, p.y));
    b.reset();
    glDeleteTextures(1, &name);
}

}  // namespace
