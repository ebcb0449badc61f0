// The level texture loader: texture lists, palette variants, car paint, atlases and palettes.
#include "Engine/3dfx/TexturesLoader.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/player_car_model.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Game/glesDev/glesDev_textures.h"
#include "fixtures/fixture_files.h"
#include "fixtures/pvr_writer.h"
#include "fixtures/texture_set_writer.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"
#include "support/texture_probe.h"

TEST_FILE_READS_PICTURES();

namespace {
// All four quadrants get the same colour and there is only one level, so whatever point of the
// page is sampled, the result is that colour. A test can then tell which file was drawn from one
// pixel.
std::vector<uint8_t> SolidPage(PvrRgba c) {
    const PvrRgba q[4] = {c, c, c, c};
    PvrWriter pvr(kPvrType8888, 8, 8);
    pvr.AddLevel(PvrQuadrantLevel(kPvrType8888, 8, 8, q));
    return pvr.Build();
}

// The folder is the level's file name without its extension and without the part from the
// underscore on: a test below has "Levels\Nowhere_01.lev" looked up as "Levels\Nowhere\info.txt",
// and "Levels\Other.lev" reads levels/other.
constexpr const char* kLevel = "Levels\\Test_02.lev";   // its lists live in levels/test/

// Gives each test its own data root, an open GL screen, reset globals and four plain texture
// files. A test then writes a list with List(), loads the level and checks the loader through
// texture names, pixels read by Shows() or the log.
class TextureSets : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        // These globals outlive a test, and tests below change them, so they are put back before
        // each one. The level, car model and car park flag decide which sets a load keeps.
        GameLevel = 0;
        gPlayerCarModelType = 0;
        gDoMotelRoom = 0;
        LastPaletteNo = 0;
        for (const auto& [name, c] : std::vector<std::pair<std::string, PvrRgba>>{
                 {"red.pvr", {220, 0, 0}}, {"green.pvr", {0, 220, 0}}, {"blue.pvr", {0, 0, 220}},
                 {"grey.pvr", {128, 128, 128}}})
            ASSERT_TRUE(WriteFixtureFile(root.path(), "levels/test/" + name, SolidPage(c)));
    }
    // Runs before the members are destroyed, so the textures are deleted while the GL screen still
    // exists.
    void TearDown() override { CTexturesLoader_FreeTextures(); }

    // `count` becomes the set count at the head of info.txt and is independent of the number of
    // lines, so a test can declare sets that have no line or write lines beyond the count. Nothing
    // is loaded until the test calls CTexturesLoader_LoadTextures.
    void List(int count, const std::vector<TextureListLine>& lines, const std::string& line_end = "\r\n") {
        ASSERT_TRUE(WriteFixtureText(root.path(), "levels/test/info.txt", TextureListText(count, lines, line_end)));
    }
    // The colour the texture of `set` shows at a landscape point (the centre by default).
    static Rgba Shows(int set, int x = 240, int y = 160) {
        // The loader picks the variant for the palette in force at this moment, so SwapPalette has
        // to be called before Shows(), not after it.
        DrawTextureFullScreen(CTexturesLoader_GetGLTextureByTSet(set));
        return SurfaceSnapshot().Landscape(x, y, GetGameOrientation());
    }
    // The file is read anew on each call, so call this after the load whose messages are checked.
    std::string DebugLog() const { return ReadTextFile(root.documents("debug.log")); }

    // Declared before the screen, so it is built first and destroyed last.
    TempDataRoot root;
    HeadlessGlesScreen screen;
};

// Alpha is taken from the pixel itself and so cannot fail the comparison; red, green and blue may
// each be off by 3.
bool IsColour(const Rgba& got, int r, int g, int b) { return NearColour(got, {r, g, b, got.a}, 3); }
}  // namespace

// Set 1 has only a "_pal3" variant, yet palettes -1, 0 and 49 must draw it too: a lone variant is
// used whatever palette its name gives.
TEST_F(TextureSets, ASetWithOneVariantDrawsItUnderEveryPalette) {
    List(2, {{0, "\\test\\red.pvr"}, {1, "\\test\\green_pal3.pvr"}});
    ASSERT_TRUE(WriteFixtureFile(root.path(), "levels/test/green_pal3.pvr", SolidPage({0, 220, 0})));
    ASSERT_EQ(CTexturesLoader_LoadTextures(kLevel), 1);
    EXPECT_EQ(CTexturesLoader_Instance().GetSetCount(), 2);
    const uint32_t red = CTexturesLoader_GetGLTextureByTSet(0);
    ASSERT_NE(red, 0u);
    // -1 and 49 are the ends of the range SwapPalette takes; 50 is refused in a test below.
    for (int palette : {-1, 0, 3, 49}) {
        SwapPalette(palette);
        EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(0), red) << palette;
        EXPECT_NE(CTexturesLoader_GetGLTextureByTSet(1), 0u) << palette;
    }
    EXPECT_TRUE(IsColour(Shows(0), 220, 0, 0));
    EXPECT_TRUE(IsColour(Shows(1), 0, 220, 0));
    // One variant gives 0 here, while the set with three palette variants in the next test gives
    // 1.
    EXPECT_EQ(CTexturesLoader_IsOld8bitTexture(0), 0);
}

TEST_F(TextureSets, PaletteVariantsAndThePaletteOfAPathWithoutPal) {
    // Character 9 of "brick_pal0.pvr" is the palette digit, so palette 0 is written red and
    // palette 1 blue.
    for (const char* name : {"brick_pal0.pvr", "brick_pal1.pvr"})
        ASSERT_TRUE(WriteFixtureFile(root.path(), std::string("levels/test/") + name,
                                     SolidPage(name[9] == '0' ? PvrRgba{220, 0, 0} : PvrRgba{0, 0, 220})));
    // This list ends its lines with a bare line feed, where the default of List() is a carriage
    // return and line feed; both must parse.
    List(1, {{0, "\\test\\brick_pal0.pvr"}, {0, "\\test\\brick_pal1.pvr"}, {0, "\\test\\grey.pvr"}}, "\n");
    ASSERT_EQ(CTexturesLoader_LoadTextures(kLevel), 1);
    EXPECT_EQ(CTexturesLoader_IsOld8bitTexture(0), 1);
    SwapPalette(0);
    EXPECT_TRUE(IsColour(Shows(0), 220, 0, 0));
    SwapPalette(1);
    EXPECT_TRUE(IsColour(Shows(0), 0, 0, 220));
    SwapPalette(-1);   // the variant without "_pal" is palette -1
    EXPECT_TRUE(IsColour(Shows(0), 128, 128, 128));
    // A palette the level does not provide draws untextured, and asking again changes nothing.
    SwapPalette(7);
    EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(0), 0u);
    EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(0), 0u);
    // Three variants come from the list, and the first lookup under palette 7 adds an entry
    // without a texture. The second lookup finds that entry; adding another would make the count
    // 5.
    EXPECT_EQ(CTexturesLoader_Instance().GetElement(0)->count, 4);
}

TEST_F(TextureSets, TheLaterOfTwoLinesForOneSetAndPaletteIsDrawnAndTheEarlierDeleted) {
    List(1, {{0, "\\test\\red.pvr"}, {0, "\\test\\blue.pvr"}});
    GlCallRecorder calls;
    ASSERT_EQ(CTexturesLoader_LoadTextures(kLevel), 1);
    // Both files become textures, and the earlier one is deleted once the later line takes its
    // palette, which leaves one live texture.
    EXPECT_EQ(calls.Count("glGenTextures"), 2);
    EXPECT_EQ(calls.Count("glDeleteTextures"), 1);
    calls.Clear();
    EXPECT_TRUE(IsColour(Shows(0), 0, 0, 220));
    // The later line takes over the existing entry instead of adding one, so the set still counts
    // as having a single variant.
    EXPECT_EQ(CTexturesLoader_Instance().GetElement(0)->count, 1);
}

TEST_F(TextureSets, LookupsOutsideTheLevelGiveNoTexture) {
    // Valid sets are 0 to 2. The file missing.pvr is never written, and the load must still return
    // 1: a texture that cannot be read costs only its own set.
    List(3, {{0, "\\test\\red.pvr"}, {2, "\\test\\missing.pvr"}});
    ASSERT_EQ(CTexturesLoader_LoadTextures(kLevel), 1);
    EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(-1), 0u);
    EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(3), 0u);
    EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(2047), 0u);
    EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(2), 0u);   // the file did not load
    EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(1), 0u);   // no line at all
    EXPECT_EQ(CTexturesLoader_IsOld8bitTexture(5000), 0);
}

TEST_F(TextureSets, OtherCarsPaintIsLeftOutOutsideTheCarPark) {
    // Level 0: car model 0 paints with sets 134 and 135, car model 1 with 66 and 81.
    std::vector<TextureListLine> lines = {{66, "\\test\\red.pvr"}, {81, "\\test\\red.pvr"},
                                          {134, "\\test\\green.pvr"}, {135, "\\test\\green.pvr"},
                                          {10, "\\test\\grey.pvr"}};
    // A count of 140 keeps set 135, the highest one listed, in range.
    List(140, lines);
    // The last two fields say whether sets 66 and 81, and set 134, are expected to have a texture
    // after the load.
    struct Case {
        const char* name;
        int level, model, motel;
        bool model1_paint, model0_paint;
    };
    const Case cases[] = {
        {"level 0, driving car model 1", 0, 1, 0, true, false},
        {"level 0, driving car model 0", 0, 0, 0, false, true},
        {"car park: every paint", 0, 5, 1, true, true},
        {"level 7 has no car paint pairs: every set", 7, 0, 0, true, true},
        {"level 1: 66 and 81 are other models' paint there too", 1, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The choice of paint is made while loading, so the three globals must be set before the
        // load. Each case loads the level again, which releases the sets of the case before.
        GameLevel = c.level;
        gPlayerCarModelType = c.model;
        gDoMotelRoom = c.motel;
        ASSERT_EQ(CTexturesLoader_LoadTextures(kLevel), 1);
        EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(66) != 0, c.model1_paint);
        EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(81) != 0, c.model1_paint);
        EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(134) != 0, c.model0_paint);
        // Set 10 is not car paint in any of the cases, so it must always be loaded.
        EXPECT_NE(CTexturesLoader_GetGLTextureByTSet(10), 0u);
    }
}

// The arguments are level and car model. Both fields are -1 where there is no pair: for a level or
// model outside the table, such as level 7, level -1 or model 18, and for a model without paint on
// a valid level, such as model 1 on level 6.
TEST_F(TextureSets, CarPaintPairs) {
    EXPECT_EQ(GetCarTexSetsPair(0, 0).clean, 134);
    EXPECT_EQ(GetCarTexSetsPair(0, 17).damaged, 133);
    EXPECT_EQ(GetCarTexSetsPair(5, 12).damaged, 40);
    EXPECT_EQ(GetCarTexSetsPair(6, 15).clean, 8);
    EXPECT_EQ(GetCarTexSetsPair(6, 1).clean, -1);
    EXPECT_EQ(GetCarTexSetsPair(7, 0).clean, -1);
    EXPECT_EQ(GetCarTexSetsPair(-1, 0).damaged, -1);
    EXPECT_EQ(GetCarTexSetsPair(0, 18).clean, -1);
}

TEST_F(TextureSets, TheAtlasDrawsItsLinkedSetEvenOverAVariantFromTheList) {
    // Set 2 gets a red variant from the list as well as the blue atlas linked to it, so the colour
    // drawn shows which one wins. Set 3 checks that other sets keep their own texture.
    List(4, {{2, "\\test\\red.pvr"}, {3, "\\test\\green.pvr"}});
    ASSERT_TRUE(WriteFixtureFile(root.path(), "levels/test/atlas.pvr", SolidPage({0, 0, 220})));
    ASSERT_TRUE(WriteFixtureText(root.path(), "levels/test/atlas.txt",
                                 AtlasText(2, {{0, 0.0f, 0.0f}, {1, 0.25f, 0.5f}, {1, 0.75f, 0.5f}}) + "\r\n"));
    ASSERT_EQ(CTexturesLoader_LoadTextures(kLevel), 1);
    CAtlas* atlas = CTexturesLoader_Instance().GetAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(CTexturesLoader_Instance().GetAtlas2(), nullptr);
    EXPECT_EQ(atlas->GetLinkedTSet(), 2);
    EXPECT_NE(atlas->GetOpenGLTexture(), 0u);
    EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(2), atlas->GetOpenGLTexture());
    EXPECT_TRUE(IsColour(Shows(2), 0, 0, 220));
    EXPECT_TRUE(IsColour(Shows(3), 0, 220, 0));
    // Cells: a later line replaces an earlier one; a palette without a cell gets (0, 0, 0).
    float u = 0.5f, v = 1.0f;
    // Changes u and v in place: a cell is a quarter of the atlas wide and high, so u = 0.75 + 0.5
    // * 0.25 = 0.875 and v = 0.5 + 1.0 * 0.25 = 0.75. The replaced line for palette 1 would have
    // given u = 0.375.
    atlas->FixupUV(u, v, 1);
    EXPECT_FLOAT_EQ(u, 0.75f + 0.125f);
    EXPECT_FLOAT_EQ(v, 0.5f + 0.25f);
    const vec3* missing = atlas->GetOffsetByPalette(9);
    EXPECT_EQ(missing->x, 0.0f);
    EXPECT_EQ(missing->y, 0.0f);
    EXPECT_EQ(missing->z, 0.0f);
    // The same address on the second call shows that the zero offset is kept and not made anew for
    // each lookup.
    EXPECT_EQ(atlas->GetOffsetByPalette(9), missing);

    // Without "atlas.txt" the next level has no atlas, and the old atlas texture is gone.
    const uint32_t old_atlas = atlas->GetOpenGLTexture();
    // A list with a set count of 0 and no lines is valid, so this load succeeds. The atlas
    // texture's name was read beforehand, because `atlas` must not be used after the load.
    ASSERT_TRUE(WriteFixtureText(root.path(), "levels/other/info.txt", TextureListText(0, {})));
    ASSERT_EQ(CTexturesLoader_LoadTextures("Levels\\Other.lev"), 1);
    EXPECT_EQ(CTexturesLoader_Instance().GetAtlas(), nullptr);
    EXPECT_FALSE(glIsTexture(old_atlas));
}

TEST_F(TextureSets, AMissingOrDamagedListFailsTheLoadWithALogLine) {
    // A level is loaded successfully first, so that the failing load has sets to release.
    List(2, {{0, "\\test\\red.pvr"}});
    ASSERT_EQ(CTexturesLoader_LoadTextures(kLevel), 1);
    const uint32_t first = CTexturesLoader_GetGLTextureByTSet(0);
    EXPECT_EQ(CTexturesLoader_LoadTextures("Levels\\Nowhere_01.lev"), 0);
    EXPECT_NE(DebugLog().find("Levels\\Nowhere\\info.txt not found"), std::string::npos) << DebugLog();
    EXPECT_EQ(CTexturesLoader_Instance().GetSetCount(), 0);
    EXPECT_FALSE(glIsTexture(first));   // the previous level's sets were released

    // The count is not a number, too large or negative. Each rejects the whole list, although the
    // line after it is good.
    for (const char* count : {"abc", "3000", "-1"}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(WriteFixtureText(root.path(), "levels/test/info.txt", std::string(count) + "\r\n0,a,\\test\\red.pvr\r\n"));
        EXPECT_EQ(CTexturesLoader_LoadTextures(kLevel), 0);
        EXPECT_EQ(CTexturesLoader_Instance().GetSetCount(), 0);
        // The log quotes the count as it stands in the file.
        EXPECT_NE(DebugLog().find(std::string("set count \"") + count), std::string::npos);
    }
    EXPECT_EQ(CTexturesLoader_LoadTextures(nullptr), 0);
}

TEST_F(TextureSets, LinesOutOfRangeAreSkippedAndLogged) {
    // The path alone has 6 + 300 + 4 = 310 characters, well over the limit of 259.
    const std::string long_path = "\\test\\" + std::string(300, 'x') + ".pvr";
    List(3, {{0, "\\test\\red.pvr"},
             {3, "\\test\\green.pvr"},           // set outside the count
             {-2, "\\test\\green.pvr"},
             {1, "\\test\\blue_pal50.pvr"},     // palette outside 0 to 49
             {2, long_path},                    // longer than 259 characters
             {2, "\\test\\grey.pvr"}});
    // The file does exist, so only its palette number can be the reason for skipping the line.
    ASSERT_TRUE(WriteFixtureFile(root.path(), "levels/test/blue_pal50.pvr", SolidPage({0, 0, 220})));
    std::string text = ReadTextFile(root.install("levels/test/info.txt"));
    // Appended by hand because List() takes set numbers, not words. The empty line at the end must
    // not fail the load either.
    ASSERT_TRUE(WriteFixtureText(root.path(), "levels/test/info.txt", text + "garbage,x,\\test\\red.pvr\r\n\r\n"));
    GlCallRecorder calls;
    ASSERT_EQ(CTexturesLoader_LoadTextures(kLevel), 1);
    // A skipped line is dropped before a texture is made for it, not made and then deleted.
    EXPECT_EQ(calls.Count("glGenTextures"), 2);   // red and grey only
    EXPECT_NE(CTexturesLoader_GetGLTextureByTSet(0), 0u);
    EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(1), 0u);
    // The overlong line for set 2 does not keep the later grey line from filling that set.
    EXPECT_TRUE(IsColour(Shows(2), 128, 128, 128));
    const std::string log = DebugLog();
    EXPECT_NE(log.find("line 3: texture set of \"3,tex,"), std::string::npos) << log;
    EXPECT_NE(log.find("line 4: texture set of \"-2,tex,"), std::string::npos);
    EXPECT_NE(log.find("line 5: palette 50"), std::string::npos);
    EXPECT_NE(log.find("line 6 longer than 259 characters"), std::string::npos);
    EXPECT_NE(log.find("line 8: texture set of \"garbage"), std::string::npos);
}

TEST_F(TextureSets, LoadingBarAdvancesPerLine) {
    List(1, {{0, "\\test\\red.pvr"}, {0, "\\test\\green.pvr"}, {0, "\\test\\blue.pvr"}, {0, "\\test\\grey.pvr"}});
    // Static, so that the lambda can reach it without a capture; it is set on a separate line so
    // that every run starts from 0.5.
    static float reported;
    reported = 0.5f;
    SetLoadProgressHooks({nullptr, [](float part) { reported += part; }});
    ASSERT_EQ(CTexturesLoader_LoadTextures(kLevel), 1);
    SetLoadProgressHooks({});
    // The four lines together report 0.02 on top of the starting 0.5.
    EXPECT_NEAR(reported, 0.52f, 1e-5);
}

TEST_F(TextureSets, FreeTexturesDeletesEveryTexture) {
    List(3, {{0, "\\test\\red.pvr"}, {1, "\\test\\green_pal1.pvr"}, {1, "\\test\\blue_pal2.pvr"}});
    ASSERT_TRUE(WriteFixtureFile(root.path(), "levels/test/green_pal1.pvr", SolidPage({0, 220, 0})));
    ASSERT_TRUE(WriteFixtureFile(root.path(), "levels/test/blue_pal2.pvr", SolidPage({0, 0, 220})));
    ASSERT_TRUE(WriteFixtureText(root.path(), "levels/test/atlas.txt", AtlasText(2, {{0, 0, 0}})));
    ASSERT_TRUE(WriteFixtureFile(root.path(), "levels/test/atlas.pvr", SolidPage({9, 9, 9})));
    // Must exist before the load, because the texture names are gathered from its recorded calls.
    GlCallRecorder calls;
    ASSERT_EQ(CTexturesLoader_LoadTextures(kLevel), 1);
    std::set<GLuint> names;   // every texture handed out: each load binds its new name
    for (const GlCall& c : calls.calls())
        if (std::string(c.name) == "glBindTexture" && c.args[1] != 0) names.insert(GLuint(c.args[1]));
    // Red, green, blue and the atlas. Binding name 0 only unbinds, so it is not collected.
    ASSERT_EQ(names.size(), 4u);
    // TearDown calls this again, so it must also work with nothing loaded.
    CTexturesLoader_FreeTextures();
    for (GLuint name : names) EXPECT_FALSE(glIsTexture(name)) << name;
    EXPECT_EQ(CTexturesLoader_Instance().GetSetCount(), 0);
    EXPECT_EQ(CTexturesLoader_Instance().GetAtlas(), nullptr);
    EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(0), 0u);
}

TEST_F(TextureSets, SwapPaletteReachesTheDeviceOnlyForANewPalette) {
    LastPaletteNo = 0;
    // The return value is the palette that was in force before the call.
    EXPECT_EQ(SwapPalette(3), 0);
    EXPECT_EQ(LastPaletteNo, 3);
    EXPECT_EQ(ogles_GetCurrentPalette(), 3);
    grTexDownloadTable2(0, 2, nullptr, 20);   // the device's palette moved by someone else
    EXPECT_EQ(SwapPalette(3), 3);
    EXPECT_EQ(ogles_GetCurrentPalette(), 20) << "the same palette again does not reach the device";
    // -1 is recorded in LastPaletteNo but not passed on, so the device stays at 20.
    EXPECT_EQ(SwapPalette(-1), 3);
    EXPECT_EQ(LastPaletteNo, -1);
    EXPECT_EQ(ogles_GetCurrentPalette(), 20);
    // The -1 returned here is the palette still in force, not an error code; the refusal shows in
    // the unchanged LastPaletteNo and the log line.
    EXPECT_EQ(SwapPalette(50), -1);   // no such palette: refused
    EXPECT_EQ(LastPaletteNo, -1);
    EXPECT_NE(DebugLog().find("SwapPalette: palette 50"), std::string::npos);
    EXPECT_EQ(SwapPalette(1), -1);
    EXPECT_EQ(ogles_GetCurrentPalette(), 1);
}

TEST_F(TextureSets, TheSampleTextureSetLoads) {
    ASSERT_TRUE(WriteSampleTextureSet(root.path()));
    // Going through -1 first makes palette 1 a change whatever was set before, so it is sure to
    // reach the device.
    SwapPalette(-1);
    SwapPalette(1);
    GlCallRecorder calls;
    ASSERT_EQ(CTexturesLoader_LoadTextures("Levels\\City_01.lev"), 1);
    // With 136 sets, the paint sets 134 and 135 are the last two.
    EXPECT_EQ(CTexturesLoader_Instance().GetSetCount(), 136);
    for (int set = 0; set < 8; ++set) EXPECT_NE(CTexturesLoader_GetGLTextureByTSet(set), 0u) << set;
    // The player's car paint (the first car type on the first city), clean and damaged.
    EXPECT_NE(CTexturesLoader_GetGLTextureByTSet(134), 0u);
    EXPECT_NE(CTexturesLoader_GetGLTextureByTSet(135), 0u);
    ASSERT_NE(CTexturesLoader_Instance().GetAtlas(), nullptr);
    EXPECT_EQ(CTexturesLoader_Instance().GetAtlas()->GetLinkedTSet(), 7);
    EXPECT_EQ(CTexturesLoader_GetGLTextureByTSet(7), CTexturesLoader_Instance().GetAtlas()->GetOpenGLTexture());
    EXPECT_EQ(DebugLog().find("PVR"), std::string::npos) << DebugLog();
    // The night variant of set 1 under palette 1.
    EXPECT_TRUE(IsColour(Shows(1, 120, 80), 60, 30, 40));
}
