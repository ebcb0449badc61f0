// PNG files: decoding to RGBA and the 32-bit and 16-bit uploads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "D3DGlide/gl_calls.h"
#include "Engine/images_support/image_loaders.h"
#include "fixtures/fixture_files.h"
#include "fixtures/png_writer.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"
#include "support/texture_probe.h"

TEST_FILE_READS_PICTURES();

namespace {
// A `w` x `h` image of `channels` whose left half is `left` and right half `right` (first
// `channels` bytes of each).
std::vector<uint8_t> Halves(int w, int h, int channels, std::vector<uint8_t> left, std::vector<uint8_t> right) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) px.push_back(x < w / 2 ? left[size_t(c)] : right[size_t(c)]);
    return px;
}

class PngFiles : public testing::Test {
protected:
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(WriteFixtureFile(root.path(), relative, bytes));
    }
    std::string DebugLog() const { return ReadTextFile(root.documents("debug.log")); }
    TempDataRoot root;
};

class PngTextures : public PngFiles {
protected:
    void SetUp() override { ASSERT_TRUE(screen.open()); }
    HeadlessGlesScreen screen;
};

GLint Parameter(GLuint texture, GLenum name) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint v = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
    glBindTexture(GL_TEXTURE_2D, 0);
    return v;
}
}  // namespace

TEST_F(PngFiles, FewerChannelsAreExpandedToRgba) {
    struct Case {
        int channels;
        std::vector<uint8_t> left, right;
        std::vector<uint8_t> want_left, want_right;
    };
    const Case cases[] = {
        {1, {30}, {200}, {30, 30, 30, 255}, {200, 200, 200, 255}},
        {2, {30, 90}, {200, 0}, {30, 30, 30, 90}, {200, 200, 200, 0}},
        {3, {1, 2, 3}, {250, 128, 7}, {1, 2, 3, 255}, {250, 128, 7, 255}},
        {4, {1, 2, 3, 4}, {250, 128, 7, 99}, {1, 2, 3, 4}, {250, 128, 7, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channels);
        Write("hud/atlas.png", PngBytes(6, 3, c.channels, Halves(6, 3, c.channels, c.left, c.right)));
        DECODED_IMAGE image;
        ASSERT_EQ(Image_LoadPNG("HUD\\atlas.png", &image), 1);
        EXPECT_EQ(image.width, 6);
        EXPECT_EQ(image.height, 3);
        EXPECT_EQ(image.bitsPerPixel, 8 * c.channels);
        ASSERT_NE(image.pixels, nullptr);
        const std::vector<uint8_t> first(image.pixels, image.pixels + 4);
        const std::vector<uint8_t> last(image.pixels + (6 * 3 - 1) * 4, image.pixels + 6 * 3 * 4);
        EXPECT_EQ(first, c.want_left);
        EXPECT_EQ(last, c.want_right);
        std::free(image.pixels);
    }
}

TEST_F(PngFiles, FailuresLeaveTheImageUntouched) {
    Write("hud/empty.png", {});
    Write("hud/garbage.png", std::vector<uint8_t>(100, 0x5A));
    const std::vector<uint8_t> wide = PngBytes(5000, 1, 1, std::vector<uint8_t>(5000, 9));
    ASSERT_FALSE(wide.empty());
    Write("hud/wide.png", wide);
    Write("hud/ok.png", PngBytes(2, 2, 3, std::vector<uint8_t>(12, 1)));
    for (const char* path : {"hud/none.png", "hud/empty.png", "hud/garbage.png", "hud/wide.png", "", (const char*)nullptr}) {
        SCOPED_TRACE(path ? path : "(null)");
        DECODED_IMAGE image{11, 12, 13, nullptr};
        EXPECT_EQ(Image_LoadPNG(path, &image), 0);
        EXPECT_EQ(image.width, 11);
        EXPECT_EQ(image.pixels, nullptr);
        if (path && *path) {
            EXPECT_NE(DebugLog().find(path), std::string::npos);
        }
    }
    EXPECT_EQ(Image_LoadPNG("hud/ok.png", nullptr), 0);
}

// A chunk whose stated length runs past the file is refused before the decoder sizes a buffer by it;
// chunks after the image end are not looked at.
TEST_F(PngFiles, ChunkLongerThanTheFileIsRefusedBeforeDecoding) {
    const std::vector<uint8_t> good = PngBytes(2, 2, 3, std::vector<uint8_t>(12, 1));
    // Chunks from byte 8: IHDR (13 bytes of data) ends at 33, where the image data chunk begins.
    ASSERT_EQ(std::string(good.begin() + 37, good.begin() + 41), "IDAT");
    std::vector<uint8_t> long_data = good;
    long_data[33] = 0x7F;   // its length: 0x7F000000 and more
    Write("hud/long.png", long_data);
    std::vector<uint8_t> trailing = good;
    trailing.insert(trailing.end(), {0x7F, 0xFF, 0xFF, 0xFF, 't', 'E', 'X', 't'});
    Write("hud/trailing.png", trailing);

    DECODED_IMAGE image;
    EXPECT_EQ(Image_LoadPNG("hud/long.png", &image), 0);
    EXPECT_NE(DebugLog().find("PNG hud/long.png: the chunk at byte 33 runs past the end of the file"), std::string::npos)
        << DebugLog();
    ASSERT_EQ(Image_LoadPNG("hud/trailing.png", &image), 1);
    EXPECT_EQ(image.width, 2);
    std::free(image.pixels);
}

TEST_F(PngFiles, FoldersAndFilesLongerThanAnyPictureAreRefusedByName) {
    Write("hud/inner/x.png", PngBytes(2, 2, 3, std::vector<uint8_t>(12, 1)));
    // A valid picture followed by a hole up to 2^31 bytes (sparse: nothing is stored for it).
    Write("hud/huge.png", PngBytes(2, 2, 3, std::vector<uint8_t>(12, 1)));
    ASSERT_EQ(truncate(root.install("hud/huge.png").c_str(), off_t(1) << 31), 0);
    struct Case {
        const char* path;
        const char* log;
    };
    // Past the longest file the largest picture needs (a 4096-pixel square of 16-bit RGBA is 128 MB
    // of pixels; with as much again for its filter bytes, blocks and other chunks, 256 MB): a valid
    // picture with a hole after it up to 256 MB and one byte is refused before it is read.
    Write("hud/long.png", PngBytes(2, 2, 3, std::vector<uint8_t>(12, 1)));
    ASSERT_EQ(truncate(root.install("hud/long.png").c_str(), (off_t(256) << 20) + 1), 0);
    const Case cases[] = {{"hud\\inner", "PNG hud\\inner: not a regular file"},
                          {".", "PNG .: not a regular file"},
                          {"hud/huge.png", "PNG hud/huge.png: 2147483648 bytes, longer than any PNG file (268435456)"},
                          {"hud/long.png", "PNG hud/long.png: 268435457 bytes, longer than any PNG file (268435456)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DECODED_IMAGE image{11, 12, 13, nullptr};
        EXPECT_EQ(Image_LoadPNG(c.path, &image), 0);
        EXPECT_EQ(image.width, 11);
        EXPECT_NE(DebugLog().find(c.log), std::string::npos) << DebugLog();
    }
    EXPECT_EQ(DebugLog().find("empty file"), std::string::npos);
}

TEST(PngMode1, TexelsKeepTheTopBitsAndAlphaFromItsTopBit) {
    struct Case {
        uint8_t r, g, b, a;
        uint16_t want;
    };
    const Case cases[] = {
        {255, 0, 0, 255, 0xF801},
        {255, 255, 255, 128, 0xFFFF},   // alpha 128 is opaque: the alpha bit is alpha's top bit
        {255, 255, 255, 127, 0xFFFE},
        {255, 255, 255, 1, 0xFFFE},     // an odd but small alpha is transparent
        {8, 16, 24, 0, 0x0886},
    };
    for (const Case& c : cases) EXPECT_EQ(PackRgba5551(c.r, c.g, c.b, c.a), c.want) << int(c.a);
}

TEST_F(PngTextures, RgbPngUploadsAs32BitRgbaWithOpaqueAlpha) {
    Write("hud/atlas.png", PngBytes(32, 16, 3, Halves(32, 16, 3, {220, 30, 30}, {30, 30, 220})));
    GlCallRecorder calls;
    _tag_ImageTexture_GL info;
    ASSERT_EQ(Image_LoadPNG_To_GL_Texture("hud/atlas.png", &info, 0), 1);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 16);
    EXPECT_EQ(info.bitsPerPixel, 24);
    ASSERT_TRUE(glIsTexture(info.texture));
    const int upload = calls.Find("glTexImage2D");
    ASSERT_GE(upload, 0);
    EXPECT_EQ(calls.calls()[size_t(upload)].args,
              (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, 32, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, 1}));
    EXPECT_EQ(calls.Count("glTexImage2D"), 1);
    EXPECT_EQ(Parameter(info.texture, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(Parameter(info.texture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(Parameter(info.texture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    DrawTextureFullScreen(info.texture);
    const SurfaceSnapshot surface;
    EXPECT_TRUE(ShowsColour(surface, 100, 160, {220, 30, 30, 255}));
    EXPECT_TRUE(ShowsColour(surface, 380, 160, {30, 30, 220, 255}));
    Image_Unload_GL_Texture(&info);
}

TEST_F(PngTextures, Mode1UploadsRgba5551) {
    // Left: alpha 128, opaque in 5551; right: alpha 100, transparent.
    Write("hud/atlas.png", PngBytes(16, 8, 4, Halves(16, 8, 4, {255, 255, 255, 128}, {255, 0, 0, 100})));
    GlCallRecorder calls;
    _tag_ImageTexture_GL info;
    ASSERT_EQ(Image_LoadPNG_To_GL_Texture("hud/atlas.png", &info, 1), 1);
    EXPECT_EQ(info.bitsPerPixel, 32);
    const int upload = calls.Find("glTexImage2D");
    ASSERT_GE(upload, 0);
    EXPECT_EQ(calls.calls()[size_t(upload)].args,
              (std::vector<double>{GL_TEXTURE_2D, 0, GL_RGBA, 16, 8, 0, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 1}));
    DrawTextureFullScreen(info.texture);
    const SurfaceSnapshot surface;
    EXPECT_TRUE(ShowsColour(surface, 100, 160, {255, 255, 255, 255}));
    EXPECT_TRUE(ShowsColour(surface, 380, 160, {0, 0, 0, 255}));
    Image_Unload_GL_Texture(&info);
}

TEST_F(PngTextures, NullRecordOrUndecodableFileMakesNoTexture) {
    Write("hud/atlas.png", PngBytes(2, 2, 4, std::vector<uint8_t>(16, 200)));
    Write("hud/bad.png", std::vector<uint8_t>(64, 1));
    GlCallRecorder calls;
    EXPECT_EQ(Image_LoadPNG_To_GL_Texture("hud/atlas.png", nullptr, 0), 0);
    _tag_ImageTexture_GL info{3, 4, 5, 6};
    EXPECT_EQ(Image_LoadPNG_To_GL_Texture("hud/bad.png", &info, 0), 0);
    EXPECT_EQ(info.texture, 6u);
    EXPECT_EQ(calls.Count("glGenTextures"), 0);
}
