// The device's texture slots over a loaded texture list: slot choice, binding, release,
// replacement of a texture set's pixels and the device palette.
#include "Game/glesDev/glesDev_textures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/batcher/CGameDrawFuncs.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "fixtures/fixture_files.h"
#include "fixtures/pvr_writer.h"
#include "fixtures/texture_set_writer.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"
#include "support/texture_probe.h"

TEST_FILE_READS_PICTURES();

// Fake of the batcher's bucket test: true marks a bucket holding geometry.
namespace {
// Static, so marks outlast a test; SetUp clears them before the next one.
bool g_busy[kTextureSlots] = {};
// Answers with the opposite of the mark: 1 for an empty bucket, 0 for a busy one.
int FakeSlotIsFree(int slot) { return g_busy[slot] ? 0 : 1; }
}  // namespace

namespace {
// Builds a one-level page from four quadrants of the same colour, so whichever texel is sampled
// gives `c`.
std::vector<uint8_t> SolidPage(uint32_t side, PvrRgba c) {
    const PvrRgba q[4] = {c, c, c, c};
    PvrWriter pvr(kPvrType8888, side, side);
    pvr.AddLevel(PvrQuadrantLevel(kPvrType8888, side, side, q));
    return pvr.Build();
}

class TextureSlots : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        // Texture lookup goes to the real loader and only the bucket test is faked. The palette
        // hook reads LastPaletteNo at each call, so a test can switch palettes after SetUp.
        SetGlesTextureHooks({CTexturesLoader_GetGLTextureByTSet, CTexturesLoader_IsOld8bitTexture,
                                    [] { return LastPaletteNo; }, FakeSlotIsFree});
        for (bool& b : g_busy) b = false;
        LastPaletteNo = 0;
        const std::vector<std::pair<std::string, PvrRgba>> pages = {
            {"s0.pvr", {200, 0, 0}}, {"s1_pal0.pvr", {0, 200, 0}}, {"s1_pal1.pvr", {0, 0, 200}},
            {"s2.pvr", {200, 200, 0}}, {"s3.pvr", {0, 200, 200}}};
        for (const auto& [name, colour] : pages) ASSERT_TRUE(WriteFixtureFile(root.path(), "levels/slots/" + name, SolidPage(8, colour)));
        // This page is 256 by 256 because the replacement test uploads that many pixels to set 4.
        // It starts black, so red on the screen can only come from the replacement.
        ASSERT_TRUE(WriteFixtureFile(root.path(), "levels/slots/s4.pvr", SolidPage(256, {0, 0, 0})));
        // Six rows describe five sets: set 1 is listed twice, once for each palette variant.
        ASSERT_TRUE(WriteFixtureText(root.path(), "levels/slots/info.txt",
                                     TextureListText(5, {{0, "\\slots\\s0.pvr"},
                                                         {1, "\\slots\\s1_pal0.pvr"},
                                                         {1, "\\slots\\s1_pal1.pvr"},
                                                         {2, "\\slots\\s2.pvr"},
                                                         {3, "\\slots\\s3.pvr"},
                                                         {4, "\\slots\\s4.pvr"}})));
        ASSERT_EQ(CTexturesLoader_LoadTextures("Levels\\Slots_01.lev"), 1);
    }
    // Runs before the fixture's members are destroyed, so the GL screen still exists while the
    // textures are freed.
    void TearDown() override { CTexturesLoader_FreeTextures(); }

    // Marks both ends of the range: Busy(0, 4) fills five buckets and leaves 5 as the first empty
    // one.
    static void Busy(int first, int last) {
        for (int i = first; i <= last; ++i) g_busy[i] = true;
    }
    static uint32_t Name(int set) { return CTexturesLoader_GetGLTextureByTSet(set); }
    std::string DebugLog() const { return ReadTextFile(root.documents("debug.log")); }

    TempDataRoot root;
    HeadlessGlesScreen screen;
};
}  // namespace

// An empty bucket has no geometry waiting on its slot, so set 2 may replace set 0 in slot 0
// instead of moving on to slot 1.
TEST_F(TextureSlots, WithAllBucketsEmptySlot0IsTakenOver) {
    ASSERT_EQ(GetSurfFromTSet_T16(0), 0);
    ASSERT_NE(Name(2), 0u);
    EXPECT_EQ(GetSurfFromTSet_T16(2), 0);
    EXPECT_EQ(ogles_GetTextureSlot(0)->texture_set, 2);
    EXPECT_EQ(ogles_GetTextureSlot(0)->gl_name, Name(2));
    EXPECT_EQ(ogles_GetCurrentSlot(), 0);
    EXPECT_EQ(ogl_GetCurGlesDevTexture(), Name(2));
}

// Filling buckets 0 to 4 pushes set 2 into slot 5. Once bucket 5 is busy too, the slot is still
// returned, because more geometry with the same texture can join it.
TEST_F(TextureSlots, ASlotShowingTheTextureIsKeptWhileItsBucketHoldsGeometry) {
    Busy(0, 4);
    ASSERT_EQ(GetSurfFromTSet_T16(2), 5);
    Busy(5, 5);
    EXPECT_EQ(GetSurfFromTSet_T16(2), 5);
}

TEST_F(TextureSlots, AMatchAnywhereWinsOverTheFirstEmptySlot) {
    Busy(0, 8);
    ASSERT_EQ(GetSurfFromTSet_T16(2), 9);
    // Bucket 3 now comes before the match in slot 9, so a search that stopped at the first empty
    // bucket would answer 3.
    g_busy[3] = false;
    EXPECT_EQ(GetSurfFromTSet_T16(2), 9);
    EXPECT_EQ(GetSurfFromTSet_T16(3), 3);   // no match: the first empty bucket
}

TEST_F(TextureSlots, AllBucketsFullAndNoMatchDrawsUntextured) {
    ASSERT_EQ(GetSurfFromTSet_T16(0), 0);
    Busy(0, kTextureSlots - 1);
    // A copy, not a pointer, so the later check compares with the state before the failed request.
    const TextureSlot before = *ogles_GetTextureSlot(0);
    EXPECT_EQ(GetSurfFromTSet_T16(3), kUntexturedSlot);
    EXPECT_EQ(ogles_GetCurrentSlot(), 0);
    EXPECT_EQ(ogl_GetCurGlesDevTexture(), Name(0));
    EXPECT_EQ(ogles_GetTextureSlot(0)->texture_set, before.texture_set);

    // Binds a real texture first; otherwise the 0 read after the untextured bind could be just the
    // initial state.
    ogl_BindSurfTextureToGL(0);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), Name(0));
    // Created after the first bind, so the count of one covers the untextured bind alone.
    GlCallRecorder calls;
    ogl_BindSurfTextureToGL(kUntexturedSlot);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    ASSERT_EQ(calls.Count("glBindTexture"), 1);
    EXPECT_EQ(calls.calls()[0].args, (std::vector<double>{GL_TEXTURE_2D, 0}));
}

TEST_F(TextureSlots, TextureSourceChoosesForLastTsetOnlyWhileTheWindowIsOpen) {
    last_tset = 3;
    grTexSource(0, 0, 0, nullptr);
    EXPECT_EQ(ogles_GetCurrentSlot(), 0);
    EXPECT_EQ(ogles_GetTextureSlot(0)->texture_set, 3);
    EXPECT_EQ(ogles_GetTextureSlot(0)->gl_name, Name(3));

    // With bucket 0 busy, a choice for set 2 would land in slot 1. That slot still showing set 0
    // therefore proves the closed window made no choice.
    Busy(0, 0);
    grSstWinClose();
    last_tset = 2;
    ogles_TexSource(0, 0, 0, nullptr);
    EXPECT_EQ(ogles_GetCurrentSlot(), 0);
    EXPECT_EQ(ogles_GetTextureSlot(1)->texture_set, 0);
}

TEST_F(TextureSlots, ReleaseDeletesTheSlotsTextureOnce) {
    ASSERT_EQ(GetSurfFromTSet_T16(2), 0);
    // Kept before the release, since the slot's own gl_name is 0 afterwards and the deleted name
    // is still needed for glIsTexture.
    const uint32_t name = Name(2);
    GlCallRecorder calls;
    ReleaseTexture(0);
    EXPECT_FALSE(glIsTexture(name));
    const TextureSlot* slot = ogles_GetTextureSlot(0);
    EXPECT_EQ(slot->gl_name, 0u);
    EXPECT_EQ(slot->format, -1);
    EXPECT_EQ(slot->palette, -1);
    EXPECT_EQ(slot->texture_set, 0);
    EXPECT_EQ(ogl_GetCurGlesDevTexture(), 0u);
    EXPECT_EQ(calls.Count("glDeleteTextures"), 1);
    // The slot is already empty, and -1 and kTextureSlots lie just outside the valid range 0 to
    // kTextureSlots - 1. None of the three calls may add to the delete count.
    ReleaseTexture(0);
    ReleaseTexture(-1);
    ReleaseTexture(kTextureSlots);
    EXPECT_EQ(calls.Count("glDeleteTextures"), 1);
}

TEST_F(TextureSlots, WindowCloseReleasesEverySlot) {
    // Moves set 3 to slot 1, so closing the window has to release more than slot 0.
    Busy(0, 0);
    ASSERT_EQ(GetSurfFromTSet_T16(3), 1);
    const uint32_t name = Name(3);
    grSstWinClose();
    EXPECT_FALSE(glIsTexture(name));
    for (int i = 0; i < kTextureSlots; ++i) EXPECT_EQ(ogles_GetTextureSlot(i)->format, -1) << i;
    EXPECT_EQ(ogles_GetCurrentPalette(), -1);
}

TEST_F(TextureSlots, ReplacingATextureSetsPixels) {
    // In 5-5-5-1 layout, 31 << 11 fills the five red bits and the 1 sets alpha, which reads back
    // as opaque red (255, 0, 0, 255).
    std::vector<uint16_t> red(256 * 256, uint16_t(31 << 11 | 1));
    GlCallRecorder calls;
    ReplaceEmulatedTexture16(4, red.data());
    const int sub = calls.Find("glTexSubImage2D");
    // Stops the test here if the upload is absent, because `sub` indexes the call list below.
    ASSERT_GE(sub, 0) << calls.Describe();
    EXPECT_EQ(calls.calls()[size_t(sub)].args,
              (std::vector<double>{GL_TEXTURE_2D, 0, 0, 0, 256, 256, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 1}));
    // The set's texture must be bound directly before the upload, as glTexSubImage2D writes to
    // whatever is bound; the last call then unbinds it.
    EXPECT_EQ(calls.calls()[size_t(sub) - 1].args, (std::vector<double>{GL_TEXTURE_2D, double(Name(4))}));
    EXPECT_EQ(calls.calls().back().args, (std::vector<double>{GL_TEXTURE_2D, 0}));
    DrawTextureFullScreen(Name(4));
    EXPECT_TRUE(ShowsColour(SurfaceSnapshot(), 240, 160, {255, 0, 0, 255}));

    // A set without a texture has nothing to replace; the map draws ask for every tile of every
    // frame, so it is logged the first time only.
    calls.Clear();
    ReplaceTexture16(77, red.data());
    ReplaceTexture16(77, red.data());
    ReplaceTexture16(4, nullptr);
    EXPECT_TRUE(calls.calls().empty()) << calls.Describe();
    const std::string log = DebugLog();
    const size_t first = log.find("ReplaceTexture16: texture set 77");
    ASSERT_NE(first, std::string::npos);
    // Searching for the bare prefix past the first hit also shows that the call with null pixels
    // logged nothing.
    EXPECT_EQ(log.find("ReplaceTexture16:", first + 1), std::string::npos) << log;
}

TEST_F(TextureSlots, PaletteOfTheDevice) {
    grTexDownloadTable2(0, 2, nullptr, 12);
    EXPECT_EQ(ogles_GetCurrentPalette(), 12);
    grReleaseEmulatedTextures();
    EXPECT_EQ(ogles_GetCurrentPalette(), -1);
}

// The busy marks put set 1 in slot 1 and set 2 in slot 2, so slot and set numbers agree
// throughout.
TEST_F(TextureSlots, SetEmulatedTexture16FollowsTheSelectedPalette) {
    Busy(0, 0);
    ASSERT_EQ(GetSurfFromTSet_T16(1), 1);   // palette 0 variant
    Busy(1, 1);
    ASSERT_EQ(GetSurfFromTSet_T16(2), 2);
    // Slot 1 was filled under palette 0 and keeps that variant's name until SetEmulatedTexture16
    // swaps it. `night` is read after the switch to get the palette 1 name.
    LastPaletteNo = 1;
    const uint32_t night = Name(1);
    EXPECT_EQ(SetEmulatedTexture16(1), night);
    EXPECT_EQ(ogles_GetTextureSlot(1)->gl_name, night);
    EXPECT_EQ(ogles_GetCurrentPalette(), 1);
    EXPECT_EQ(SetEmulatedTexture16(2), 0u);   // one variant only
    EXPECT_EQ(SetEmulatedTexture16(40), 0u);
}
