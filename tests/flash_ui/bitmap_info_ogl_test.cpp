// Bitmaps of the Flash render handler: the power-of-two rule, nearest-neighbour resampling, what
// each kind uploads (read from the GL call log), writable bitmaps and texture ownership.
#include "flash_ui/bitmap_info_ogl.h"

#include <gtest/gtest.h>

#include <memory>

#include "flash_ui/render_handler_irrlicht.h"
#include "support/gl_fixture.h"

namespace {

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

}  // namespace
