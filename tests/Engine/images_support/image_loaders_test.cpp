// Loading PVR files from the install directory into texture-info records, and unloading them.
#include "Engine/images_support/image_loaders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "D3DGlide/gl_calls.h"
#include "Engine/images_support/pvr_format.h"
#include "fixtures/fixture_files.h"
#include "fixtures/pvr_writer.h"
#include "fixtures/pvrtc_writer.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"
#include "support/texture_probe.h"

// Builds PVR files in memory, writes them under a temporary data root and runs the PVR loader and
// the unload call on them with a headless GLES screen open. Good files are judged by the filled
// record and, in some tests, by GL state and a colour read back from a full-screen draw. Refused
// files must return 0, keep the record's preset values and generate no texture name, and the
// reason is looked for in debug.log. A GlCallRecorder has to exist before the calls it is meant to
// count.
TEST_FILE_READS_PICTURES();

namespace {
class PvrFiles : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without a screen.
    void SetUp() override { ASSERT_TRUE(screen.open()); }
    std::string DebugLog() const { return ReadTextFile(root.documents("debug.log")); }
    // ASSERT_TRUE needs a void function and returns only from this helper: after a failed write
    // the test is marked failed but its body carries on.
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(WriteFixtureFile(root.path(), relative, bytes));
    }

    // Declared before the screen, so it is constructed first and destroyed last. gtest makes a new
    // fixture object for each test, so files do not carry over between tests.
    TempDataRoot root;
    HeadlessGlesScreen screen;
};

// Gives all four quadrants the same colour, so the spot a test samples does not matter. The file
// has a single level.
std::vector<uint8_t> Solid(uint32_t type, uint32_t w, uint32_t h, PvrRgba c) {
    const PvrRgba q[4] = {c, c, c, c};
    PvrWriter pvr(type, w, h);
    pvr.AddLevel(PvrQuadrantLevel(type, w, h, q));
    return pvr.Build();
}

// Leaves texture 0 bound instead of restoring the earlier binding, so a test that checks the
// loader's binding must do so before calling this. The -1 survives a failed query and matches no
// wrap mode.
GLint Parameter(GLuint texture, GLenum name) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint v = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &v);
    glBindTexture(GL_TEXTURE_2D, 0);
    return v;
}
}  // namespace

TEST_F(PvrFiles, LoadFillsTheRecordAndLeavesNoTextureBound) {
    // Written in lower case with forward slashes but loaded with capitals and backslashes, so the
    // load succeeds only if the loader maps the name.
    Write("data/tex/sign.pvr", Solid(kPvrType4444, 32, 16, {240, 160, 0, 255}));
    _tag_ImageTexture_GL info;
    ASSERT_EQ(Image_LoadPVR_To_GL_Texture("Data\\Tex\\Sign.pvr", &info), 1);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 16);
    EXPECT_EQ(info.bitsPerPixel, 16);
    ASSERT_NE(info.texture, 0u);
    EXPECT_TRUE(glIsTexture(info.texture));
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(Parameter(info.texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(Parameter(info.texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, GL_MODULATE);
    DrawTextureFullScreen(info.texture);
    // Four bits a channel expand to multiples of 17, and neither 240 nor 160 is one, so the drawn
    // colour cannot be compared with the input directly.
    const PvrRgba t = PvrTexelShown(kPvrType4444, {240, 160, 0, 255});
    EXPECT_TRUE(ShowsColour(SurfaceSnapshot(), 240, 160, ShownOverBlack(t.r, t.g, t.b, 255)));
    Image_Unload_GL_Texture(&info);
}

TEST_F(PvrFiles, PvrtcFileLoadsThroughTheSoftwareDecoder) {
    PvrWriter pvr(kPvrTypePvrtc2, 32, 32);
    pvr.SetAlpha(true);
    const PvrtcColour green{20, 200, 60, 255};
    // Both base colours of the block are the same green, so blending between them gives that green
    // whatever the modulation bits say.
    pvr.AddLevel(PvrtcUniformLevel(32, 32, 2, {0, PvrtcColourWord(green, green, false)}));
    Write("levels/city/tex_004.pvr", pvr.Build());
    _tag_ImageTexture_GL info;
    ASSERT_EQ(Image_LoadPVR_To_GL_Texture("levels\\city\\tex_004.pvr", &info), 1);
    EXPECT_EQ(info.bitsPerPixel, 2);
    DrawTextureFullScreen(info.texture);
    const PvrtcColour shown = PvrtcShownA(green);
    EXPECT_TRUE(ShowsColour(SurfaceSnapshot(), 240, 160, ShownOverBlack(shown.r, shown.g, shown.b, 255)));
    Image_Unload_GL_Texture(&info);
}

TEST_F(PvrFiles, MissingFileOrRecordLoadsNothing) {
    GlCallRecorder calls;
    // Non-zero presets, in the order width, height, bits per pixel, texture, show up any write to
    // the record by a failed load.
    _tag_ImageTexture_GL info{7, 8, 9, 10};
    EXPECT_EQ(Image_LoadPVR_To_GL_Texture("data/tex/none.pvr", &info), 0);
    EXPECT_EQ(info.texture, 10u);
    EXPECT_EQ(info.width, 7);
    Write("data/tex/real.pvr", Solid(kPvrType565, 4, 4, {1, 2, 3}));
    // The file is present and valid, so the null record is the only ground for the 0.
    EXPECT_EQ(Image_LoadPVR_To_GL_Texture("data/tex/real.pvr", nullptr), 0);
    EXPECT_EQ(Image_LoadPVR_To_GL_Texture(nullptr, &info), 0);
    EXPECT_EQ(calls.Count("glGenTextures"), 0);
    EXPECT_NE(DebugLog().find("data/tex/none.pvr"), std::string::npos);
}

// A texture-list line or a font image name can name a folder ("", "."): it opens like a file, and
// on the disk's file system its size reads as the largest a file can have.
TEST_F(PvrFiles, FolderLoadsNothing) {
    // Writing this file also creates the folders that the loop tries to load.
    Write("levels/city/tex_000.pvr", Solid(kPvrType565, 4, 4, {1, 2, 3}));
    GlCallRecorder calls;
    _tag_ImageTexture_GL info{7, 8, 9, 10};
    for (const char* folder : {"levels/city", "levels", "levels/city/."}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(Image_LoadPVR_To_GL_Texture(folder, &info), 0);
        EXPECT_EQ(info.texture, 10u);
    }
    EXPECT_EQ(calls.Count("glGenTextures"), 0);
    // The colon straight after the name ties this to the first folder; the message for
    // "levels/city/." would not match.
    EXPECT_NE(DebugLog().find("image levels/city: not a regular file"), std::string::npos) << DebugLog();
}

TEST_F(PvrFiles, DamagedFilesAreRejectedWithoutLeavingATextureName) {
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> bytes;
    };
    auto edited = [](std::function<void(PvrHeaderFields&)> edit, uint32_t levels = 1) {
        // Captures by copy because the maker runs after edited has returned, when its parameters
        // are gone.
        return [=] {
            PvrWriter pvr(kPvrType8888, 16, 16);
            for (uint32_t i = 0; i < levels; ++i) pvr.AddLevel(std::vector<uint8_t>(pvr.LevelBytes(i), 0x33));
            // Runs after the levels are added, so the data is sized for 16 by 16 whatever the edit
            // puts in the header.
            edit(pvr.header());
            return pvr.Build();
        };
    };
    // The huge case claims 65536 x 65536 = 2^32 texels, which wraps to 0 in 32-bit arithmetic, so
    // a size check done in 32 bits would pass it. The mip case claims four levels over data for
    // two.
    const Case cases[] = {
        {"empty file", [] { return std::vector<uint8_t>(); }},
        {"short data", [] {
             std::vector<uint8_t> f = Solid(kPvrType8888, 16, 16, {});
             // Drops one 4-byte texel: 1020 of the 1024 bytes that 16 x 16 texels need are left.
             f.resize(f.size() - 4);
             return f;
         }},
        {"header size 51", edited([](PvrHeaderFields& h) { h.header_size = 51; })},
        {"no magic", edited([](PvrHeaderFields& h) { h.magic = 0; })},
        {"type 0x14", edited([](PvrHeaderFields& h) { h.flags = 0x14; })},
        {"type 0x02", edited([](PvrHeaderFields& h) { h.flags = 0x02; })},
        {"huge dimensions", edited([](PvrHeaderFields& h) { h.width = 65536; h.height = 65536; })},
        {"mip chain longer than the data", edited([](PvrHeaderFields& h) { h.mip_count = 4; }, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("data/tex/broken.pvr", c.bytes());
        GlCallRecorder calls;
        _tag_ImageTexture_GL info{1, 2, 3, 0};
        EXPECT_EQ(Image_LoadPVR_To_GL_Texture("data/tex/broken.pvr", &info), 0);
        EXPECT_EQ(info.width, 1);
        EXPECT_EQ(info.texture, 0u);
        // No name was ever handed out, so none can be left behind.
        EXPECT_EQ(calls.Count("glGenTextures"), 0) << calls.Describe();
        EXPECT_NE(DebugLog().find("data/tex/broken.pvr"), std::string::npos);
    }
}

// Names from texture lists and font files that map to a folder (the empty name is the data root
// itself), and files longer than the format can hold, are refused before anything is allocated.
TEST_F(PvrFiles, FoldersAndOverlongFilesAreRefused) {
    Write("data/tex/inner/a.pvr", Solid(kPvrType8888, 4, 4, {}));
    // A valid header in front of more bytes than any PVR file has (a sparse file: nothing is
    // stored for the hole).
    Write("data/tex/huge.pvr", Solid(kPvrType8888, 4, 4, {}));
    // One byte over the limit is the shortest length that must be refused.
    ASSERT_EQ(truncate(root.install("data/tex/huge.pvr").c_str(), off_t(kPvrMaxFileBytes + 1)), 0);
    struct Case {
        const char* path;
        const char* log;
    };
    // The messages quote the path as it was passed, backslashes included, so the empty name leaves
    // nothing between "image " and the colon.
    const Case cases[] = {{"", "image : not a regular file"},
                          {".", "image .: not a regular file"},
                          {"data\\tex\\inner", "image data\\tex\\inner: not a regular file"},
                          {"data/tex/huge.pvr", "longer than any PVR file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GlCallRecorder calls;
        _tag_ImageTexture_GL info{1, 2, 3, 0};
        EXPECT_EQ(Image_LoadPVR_To_GL_Texture(c.path, &info), 0);
        EXPECT_EQ(info.width, 1);
        EXPECT_EQ(calls.Count("glGenTextures"), 0);
        EXPECT_NE(DebugLog().find(c.log), std::string::npos) << DebugLog();
    }
}

TEST_F(PvrFiles, BytesAfterTheLevelsAreAccepted) {
    std::vector<uint8_t> file = Solid(kPvrType8888, 4, 4, {10, 20, 30, 255});
    // The level needs 4 x 4 x 4 = 64 bytes; the 4096 after it show that the data size is a
    // minimum, not an exact match.
    file.resize(file.size() + 4096, 0xEE);
    Write("data/tex/tail.pvr", file);
    _tag_ImageTexture_GL info;
    ASSERT_EQ(Image_LoadPVR_To_GL_Texture("data/tex/tail.pvr", &info), 1);
    EXPECT_EQ(info.width, 4);
    Image_Unload_GL_Texture(&info);
}

TEST_F(PvrFiles, UnloadDeletesTheTextureAndClearsTheRecord) {
    Write("data/tex/a.pvr", Solid(kPvrTypeLuminance, 8, 8, {100, 0, 0}));
    _tag_ImageTexture_GL info;
    ASSERT_EQ(Image_LoadPVR_To_GL_Texture("data/tex/a.pvr", &info), 1);
    // Kept aside because unloading sets the record's own copy to 0.
    const GLuint name = info.texture;
    Image_Unload_GL_Texture(&info);
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(info.width, 0);
    EXPECT_EQ(info.height, 0);
    EXPECT_EQ(info.bitsPerPixel, 0);
    EXPECT_EQ(info.texture, 0u);

    // A record without a texture is left as it is; a null record is ignored.
    GlCallRecorder calls;
    // Only the texture field is 0, so the other values show whether unload stops there or clears
    // the record anyway.
    _tag_ImageTexture_GL empty{5, 6, 7, 0};
    Image_Unload_GL_Texture(&empty);
    EXPECT_EQ(empty.width, 5);
    EXPECT_EQ(empty.bitsPerPixel, 7);
    Image_Unload_GL_Texture(nullptr);
    // The recorder was made after the first unload, so that deletion is not in it; these two calls
    // must not reach GL at all.
    EXPECT_TRUE(calls.calls().empty());
}
