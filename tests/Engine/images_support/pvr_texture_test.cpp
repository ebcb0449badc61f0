// The PVR level upload on the headless GL surface: every pixel type drawn and probed, the PVRTC
// software decode (Mesa has no PVRTC), filters, unpack alignment and the GL calls made.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "D3DGlide/gl_calls.h"
#include "Engine/images_support/image_loaders.h"
#include "fixtures/pvr_writer.h"
#include "fixtures/pvrtc_writer.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"
#include "support/texture_probe.h"

TEST_FILE_READS_PICTURES();

namespace {
// Quadrant colours: opaque, half, opaque, quarter alpha.
constexpr PvrRgba kQuadrants[4] = {{250, 40, 40, 255}, {40, 200, 40, 128}, {40, 40, 220, 255}, {200, 200, 60, 64}};
// Landscape centres of the quadrants of a texture drawn over the whole screen.
constexpr int kQuadrantCentres[4][2] = {{120, 80}, {360, 80}, {120, 240}, {360, 240}};

// A `side` x `side` file of an uncompressed type with quadrant colours and its whole mip chain.
std::vector<uint8_t> QuadrantFile(uint32_t type, uint32_t side, uint32_t levels = 0) {
    PvrWriter pvr(type, side, side);
    for (uint32_t i = 0;; ++i) {
        pvr.AddLevel(PvrQuadrantLevel(type, pvr.LevelWidth(i), pvr.LevelHeight(i), kQuadrants));
        // A level is added before the test, so a file has at least one. With `levels` at 0 the
        // loop runs until the 1 x 1 level is in; otherwise it stops after exactly that many, which
        // lets a test cut the chain short.
        if (levels ? i + 1 == levels : (pvr.LevelWidth(i) == 1 && pvr.LevelHeight(i) == 1)) break;
    }
    return pvr.Build();
}

// A uniform PVRTC file with its whole chain.
std::vector<uint8_t> UniformPvrtcFile(int bits, bool alpha, PvrtcColour c, uint32_t side = 64) {
    PvrWriter pvr(bits == 4 ? kPvrTypePvrtc4 : kPvrTypePvrtc2, side, side);
    pvr.SetAlpha(alpha);
    // Colours A and B are the same, so the modulation value has no effect and the whole level
    // decodes to one colour.
    const PvrtcWord word{0, PvrtcColourWord(c, c, false)};
    for (uint32_t i = 0;; ++i) {
        pvr.AddLevel(PvrtcUniformLevel(pvr.LevelWidth(i), pvr.LevelHeight(i), bits, word));
        if (pvr.LevelWidth(i) == 1 && pvr.LevelHeight(i) == 1) break;
    }
    return pvr.Build();
}

// Reads from whatever texture is bound to GL_TEXTURE_2D, so it depends on the loader leaving its
// texture bound. The starting -1 is no valid filter and shows up in a comparison if the query
// writes nothing.
GLint BoundParameter(GLenum name) {
    GLint v = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
    return v;
}

// glGetString returns null when no context is current, and that counts as not having the
// extension.
bool GlHasPvrtc() {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "GL_IMG_texture_compression_pvrtc");
}

// Gives each test a data root, an open headless screen and one texture slot. The slot holds a
// single name: a test that loads several textures deletes each one and sets the slot to 0 before
// it asks for the next, and TearDown deletes what is left while the screen still exists.
class PvrUpload : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a GL surface.
    void SetUp() override { ASSERT_TRUE(screen.open()); }
    void TearDown() override {
        if (texture) glDeleteTextures(1, &texture);
    }
    // Overwrites the slot without deleting the name already in it.
    GLuint NewTexture() {
        glGenTextures(1, &texture);
        return texture;
    }

    // Declared before the screen, so the root is there first and is destroyed last.
    TempDataRoot root;
    HeadlessGlesScreen screen;
    GLuint texture = 0;
};
}  // namespace

TEST_F(PvrUpload, EveryUncompressedTypeShowsItsTexels) {
    for (uint32_t type : kPvrUncompressedTypes) {
        SCOPED_TRACE("type " + std::to_string(type));
        const std::vector<uint8_t> file = QuadrantFile(type, 16);
        // The three output pointers may be null when the caller does not need the size or the bits
        // per pixel.
        ASSERT_EQ(LoadPVRTexture(file.data(), file.size(), NewTexture(), nullptr, nullptr, nullptr), 1);
        DrawTextureFullScreen(texture);
        const SurfaceSnapshot surface;
        ASSERT_TRUE(surface.ok());
        for (int q = 0; q < 4; ++q) {
            // The wanted colour goes through the pixel type first, because a type with few bits
            // per channel cannot hold the quadrant colour exactly. The result is then put over
            // black, where a lower alpha gives a darker pixel.
            const PvrRgba t = PvrTexelShown(type, kQuadrants[q]);
            const Rgba want = ShownOverBlack(t.r, t.g, t.b, t.a);
            const auto [x, y] = kQuadrantCentres[q];
            EXPECT_TRUE(ShowsColour(surface, x, y, want))
                << "quadrant " << q << ": got " << ToString(surface.Landscape(x, y, GetGameOrientation()))
                << ", want " << ToString(want);
        }
        // Frees the slot for the next type; TearDown would delete just the last texture.
        glDeleteTextures(1, &texture);
        texture = 0;
    }
}

TEST_F(PvrUpload, PvrtcIsDecodedInEveryVariantWhenTheGlLacksIt) {
    // On a GL with the extension, the counts below for a software decode would not apply, so the
    // test stops here.
    ASSERT_FALSE(GlHasPvrtc()) << "this test covers the software decode";
    struct Case {
        int bits;
        bool alpha;
        PvrtcColour colour;
    };
    // Blue is 0 or 255 throughout: colour A stores blue with one bit less than colour B, and these
    // two values come out alike in both.
    const Case cases[] = {{4, false, {200, 100, 255, 255}}, {4, true, {90, 180, 0, 100}},
                          {2, false, {30, 220, 0, 255}},    {2, true, {250, 60, 255, 160}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bpp, alpha " + std::to_string(c.alpha));
        const std::vector<uint8_t> file = UniformPvrtcFile(c.bits, c.alpha, c.colour);
        // Created anew for each case, so the counts start from zero and cover one load.
        GlCallRecorder calls;
        ASSERT_EQ(LoadPVRTexture(file.data(), file.size(), NewTexture(), nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(calls.Count("glCompressedTexImage2D"), 0);
        EXPECT_EQ(calls.Count("glTexImage2D"), 7) << calls.Describe();
        // Decoded to RGBA8, level by level from 64 x 64 down to 1 x 1.
        int at = -1;
        for (int level = 0; level < 7; ++level) {
            // Searching from the entry after the last match visits the uploads in call order, so
            // levels sent in another order fail the comparison below.
            at = calls.Find("glTexImage2D", at + 1);
            ASSERT_GE(at, 0);
            // The arguments are recorded as doubles in the order of glTexImage2D's parameters; the
            // ninth is in the place of the pixel pointer.
            const std::vector<double>& args = calls.calls()[size_t(at)].args;
            const double side = 64 >> level;
            EXPECT_EQ(args, (std::vector<double>{GL_TEXTURE_2D, double(level), GL_RGBA, side, side, 0, GL_RGBA,
                                                 GL_UNSIGNED_BYTE, 1}));
        }
        EXPECT_EQ(BoundParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
        DrawTextureFullScreen(texture);
        const PvrtcColour shown = PvrtcShownA(c.colour);
        // A file without the alpha flag must show as opaque.
        const Rgba want = ShownOverBlack(shown.r, shown.g, shown.b, c.alpha ? shown.a : 255);
        const SurfaceSnapshot surface;
        EXPECT_TRUE(ShowsColour(surface, 240, 160, want))
            << ToString(surface.Landscape(240, 160, GetGameOrientation())) << " want " << ToString(want);
        glDeleteTextures(1, &texture);
        texture = 0;
    }
}

TEST_F(PvrUpload, LevelsAreUploadedLargestFirstWithTheirSizes) {
    PvrWriter pvr(kPvrType8888, 256, 128);
    // Two levels of a picture that needs nine, each with its own fill byte.
    pvr.AddLevel(std::vector<uint8_t>(pvr.LevelBytes(0), 0x80)).AddLevel(std::vector<uint8_t>(pvr.LevelBytes(1), 0x40));
    const std::vector<uint8_t> file = pvr.Build();
    GlCallRecorder calls;
    int w = 0, h = 0, bits = 0;
    ASSERT_EQ(LoadPVRTexture(file.data(), file.size(), NewTexture(), &w, &h, &bits), 1);
    EXPECT_EQ(w, 256);
    EXPECT_EQ(h, 128);
    EXPECT_EQ(bits, 32);
    // The recorder holds other GL calls too, so the uploads are picked out in order before they
    // are counted and compared.
    std::vector<std::vector<double>> uploads;
    for (const GlCall& c : calls.calls())
        if (std::strcmp(c.name, "glTexImage2D") == 0) uploads.push_back(c.args);
    ASSERT_EQ(uploads.size(), 2u) << calls.Describe();
    const std::vector<double> level0 = {GL_TEXTURE_2D, 0, GL_RGBA, 256, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, 1};
    const std::vector<double> level1 = {GL_TEXTURE_2D, 1, GL_RGBA, 128, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, 1};
    EXPECT_EQ(uploads[0], level0);
    EXPECT_EQ(uploads[1], level1);
    // The chain stops at 128 x 64. A mipmap filter would make GL treat the texture as incomplete,
    // so the plain linear filter is expected.
    EXPECT_EQ(BoundParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(BoundParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    // The loader leaves its texture bound and texturing enabled, and BoundParameter and the
    // drawing that follows a load can build on that state.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), texture);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(PvrUpload, MipmapFilteringOnlyForCompleteChainsOfTwoOrMoreLevelsBelowTheTop) {
    struct Case {
        const char* name;
        uint32_t side, levels;
        GLint min_filter;
    };
    // Mipmap filtering needs both a chain down to 1 x 1 and a mip count of at least 2. The 64 x 64
    // file with four levels ends at 8 x 8 and fails the first condition; the 2 x 2 file reaches 1
    // x 1 with mip count 1 and fails the second; 4 x 4, 2 x 2, 1 x 1 meets both.
    const Case cases[] = {
        {"64 x 64, full chain", 64, 7, GL_LINEAR_MIPMAP_LINEAR},
        {"64 x 64, mip count 3: incomplete", 64, 4, GL_LINEAR},
        {"2 x 2, mip count 1: complete but below the threshold", 2, 2, GL_LINEAR},
        {"4 x 4, mip count 2", 4, 3, GL_LINEAR_MIPMAP_LINEAR},
        {"single level", 16, 1, GL_LINEAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = QuadrantFile(kPvrType565, c.side, c.levels);
        ASSERT_EQ(LoadPVRTexture(file.data(), file.size(), NewTexture(), nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(BoundParameter(GL_TEXTURE_MIN_FILTER), c.min_filter);
        // The texture is complete whatever the filter: it draws.
        DrawTextureFullScreen(texture);
        // One probe in the first quadrant is enough here, as the test is about the filter and not
        // the texels. The 565 type has no alpha, hence 255.
        const PvrRgba t = PvrTexelShown(kPvrType565, kQuadrants[0]);
        EXPECT_TRUE(ShowsColour(SurfaceSnapshot(), 120, 80, ShownOverBlack(t.r, t.g, t.b, 255)));
        glDeleteTextures(1, &texture);
        texture = 0;
    }
}

TEST_F(PvrUpload, UnpackAlignmentIsOneForTheUploadAndRestoredAfter) {
    // Set before the recorder exists, so the first glPixelStorei found below is the loader's own.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // 6 texels of 3 bytes: rows are not 4-byte aligned.
    const std::vector<uint8_t> file = QuadrantFile(kPvrType888, 6, 1);
    // A row is 18 bytes. At alignment 4 GL would step 20 bytes from row to row and shift each row
    // after the first.
    GlCallRecorder calls;
    ASSERT_EQ(LoadPVRTexture(file.data(), file.size(), NewTexture(), nullptr, nullptr, nullptr), 1);
    const int set_one = calls.Find("glPixelStorei");
    ASSERT_GE(set_one, 0);
    EXPECT_EQ(calls.calls()[size_t(set_one)].args, (std::vector<double>{GL_UNPACK_ALIGNMENT, 1}));
    // The alignment acts when glTexImage2D reads the data, so it has to be set before the first
    // upload.
    EXPECT_LT(set_one, calls.Find("glTexImage2D"));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
    DrawTextureFullScreen(texture);
    const SurfaceSnapshot surface;
    // The recorded calls show the order; the four quadrants show that the rows were really read
    // without padding.
    for (int q = 0; q < 4; ++q) {
        const PvrRgba t = PvrTexelShown(kPvrType888, kQuadrants[q]);
        EXPECT_TRUE(ShowsColour(surface, kQuadrantCentres[q][0], kQuadrantCentres[q][1], ShownOverBlack(t.r, t.g, t.b, 255)))
            << "quadrant " << q;
    }

    // Already 1: left alone.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Cleared after the test's own glPixelStorei, so that the count covers the load alone.
    calls.Clear();
    // Loads into the existing texture again, since NewTexture would lose its name undeleted.
    ASSERT_EQ(LoadPVRTexture(file.data(), file.size(), texture, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(calls.Count("glPixelStorei"), 0);
}

TEST_F(PvrUpload, RejectedDataMakeNoGlCall) {
    std::vector<uint8_t> file = QuadrantFile(kPvrType4444, 8, 1);
    file[16] = 0x14;   // pixel type outside the table
    // The name is made before the recorder starts, so glGenTextures does not appear among the
    // calls that must be empty.
    const GLuint name = NewTexture();
    GlCallRecorder calls;
    // No picture has this width, so it shows that a refused load leaves the outputs alone.
    int w = -1;
    EXPECT_EQ(LoadPVRTexture(file.data(), file.size(), name, &w, nullptr, nullptr), 0);
    // Null data with a non-zero size must be refused as well.
    EXPECT_EQ(LoadPVRTexture(nullptr, 100, texture, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(calls.calls().empty()) << calls.Describe();
    EXPECT_EQ(w, -1);
}
