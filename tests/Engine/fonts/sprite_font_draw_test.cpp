// The sprite-font drawing on the headless GL screen, with font images loaded by the real PVR loader.
#include "Engine/fonts/sprite_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/images_support/image_loaders.h"
#include "fixtures/fixture_files.h"
#include "fixtures/font_writer.h"
#include "fixtures/pvr_writer.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {
constexpr const char* kSpriteName = "fonts/bin/font_draw.bsprite";
constexpr const char* kMapName = "fonts/map_font_draw.array";

const Rgba kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kYellow{255, 255, 0, 255};

// Image 0 ("quads.pvr", 64 x 32): quadrants red (top left), green (top right), blue (bottom left),
// white (bottom right). Image 1 ("yellow.pvr", 16 x 16): yellow.
std::vector<uint8_t> QuadsImage() {
    const PvrRgba q[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    PvrWriter pvr(kPvrType8888, 64, 32);
    pvr.AddLevel(PvrQuadrantLevel(kPvrType8888, 64, 32, q));
    return pvr.Build();
}
std::vector<uint8_t> YellowImage() {
    const PvrRgba y{255, 255, 0, 255};
    const PvrRgba q[4] = {y, y, y, y};
    PvrWriter pvr(kPvrType8888, 16, 16);
    pvr.AddLevel(PvrQuadrantLevel(kPvrType8888, 16, 16, q));
    return pvr.Build();
}

// Modules: 0 the space (8 x 16, on the white quadrant: line height 16), 1 red, 2 green, 4 blue and
// 5 white (32 x 16 quadrants of image 0), 3 yellow (16 x 16, image 1), 6 not drawable, 7 the red
// and green quadrants together (64 x 16). Frame-modules: 0 the space with the letter spacing 2;
// 1 to 5 modules 1 to 5; 6 module 2 placed at (+3, +4); 7 module 6; 8 module 7.
BSpriteFile DrawFont() {
    BSpriteFile s;
    s.modules = {{0, 0, 32, 16, 8, 16}, {0, 0, 0, 0, 32, 16},   {0, 0, 32, 0, 32, 16}, {0, 1, 0, 0, 16, 16},
                 {0, 0, 0, 16, 32, 16}, {0, 0, 32, 16, 32, 16}, {253, 0, 0, 0, 4, 4},  {0, 0, 0, 0, 64, 16}};
    s.frame_modules = {{0, 2, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0},
                       {5, 0, 0, 0}, {2, 3, 4, 0}, {6, 0, 0, 0}, {7, 0, 0, 0}};
    FontFrameRec all;
    all.frame_module_count = 9;
    s.frames = {all};
    s.image_names = {"quads.pvr", "yellow.pvr"};
    return s;
}
std::vector<int16_t> DrawFontMap() {
    return CharMapValues(8, {{'G', 2}, {'Y', 3}, {'B', 4}, {'W', 5}, {'O', 6}, {'N', 7}, {'L', 8}});
}

// A rectangle of landscape pixels, right and bottom exclusive; empty when x0 == x1.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
std::string ToString(const Box& b) {
    return "(" + std::to_string(b.x0) + ", " + std::to_string(b.y0) + ") to (" + std::to_string(b.x1) + ", " +
           std::to_string(b.y1) + ")";
}

class SpriteFontDrawing : public testing::Test {
protected:
    void SetUp() override {
        display_width = 480;
        display_height = 320;
        ASSERT_TRUE(screen_.open());
        ASSERT_TRUE(WriteFixtureFile(root_.path(), "fonts/quads.pvr", QuadsImage()));
        ASSERT_TRUE(WriteFixtureFile(root_.path(), "fonts/yellow.pvr", YellowImage()));
        ASSERT_TRUE(WriteFixtureFile(root_.path(), kSpriteName, WriteBSprite(DrawFont())));
        ASSERT_TRUE(WriteFixtureFile(root_.path(), kMapName, WriteCharMap(DrawFontMap())));
        g_FontSprite = InitSprite(kSpriteName, kMapName);
        ASSERT_NE(g_FontSprite, nullptr);
        ASSERT_NE(g_FontSprite->m_images[0], nullptr);
        ASSERT_NE(g_FontSprite->m_images[1], nullptr);
        StartFrame();
    }
    void TearDown() override {
        End2DProjection();
        DeinitFontSprite();
    }

    // Black screen, then the state the overlay text printing sets before it draws a string.
    void StartFrame() {
        End2DProjection();
        grClipWindow(0, 0, 480, 320);
        grBufferClear(0, 0, 0xFFFF);
        grAlphaBlendFunction(1, 5, 0, 0);
        last_trans_on = 255;
        Begin2DProjection();
    }
    uint32_t Texture(int image) const { return g_FontSprite->m_images[size_t(image)]->texture; }

    // The box of the landscape pixels showing `colour` (within a small tolerance) between rows
    // y_from and y_to; with `colour` null, of every pixel that is not black.
    static Box Find(const SurfaceSnapshot& s, const Rgba* colour, int y_from = 0, int y_to = 320) {
        Box b{480, 320, 0, 0};
        for (int y = y_from; y < y_to; ++y)
            for (int x = 0; x < 480; ++x) {
                Rgba got = s.Landscape(x, y, GetGameOrientation());
                got.a = 255;
                const bool hit = colour ? NearColour(got, *colour, 3) : !NearColour(got, kBlack, 3);
                if (!hit) continue;
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
            }
        return b.x1 == 0 ? Box{} : b;
    }
    // Expects the pixels of `colour` (null: every drawn pixel) to fill exactly `want`, each edge
    // within a pixel.
    static void ExpectBox(const SurfaceSnapshot& s, const Rgba* colour, const Box& want, int y_from = 0,
                          int y_to = 320) {
        const Box got = Find(s, colour, y_from, y_to);
        SCOPED_TRACE("found " + ToString(got) + ", want " + ToString(want));
        EXPECT_NEAR(got.x0, want.x0, 1);
        EXPECT_NEAR(got.y0, want.y0, 1);
        EXPECT_NEAR(got.x1, want.x1, 1);
        EXPECT_NEAR(got.y1, want.y1, 1);
    }
    static bool Shows(const SurfaceSnapshot& s, int x, int y, const Rgba& want) {
        Rgba got = s.Landscape(x, y, GetGameOrientation());
        got.a = want.a;
        return NearColour(got, want, 3);
    }
    // The vertex counts of the recorded glDrawArrays calls, in order.
    static std::vector<int> Draws(const GlCallRecorder& log) {
        std::vector<int> counts;
        for (const GlCall& c : log.calls())
            if (std::strcmp(c.name, "glDrawArrays") == 0) counts.push_back(int(c.args[2]));
        return counts;
    }
    // The textures bound, in order.
    static std::vector<uint32_t> Binds(const GlCallRecorder& log) {
        std::vector<uint32_t> names;
        for (const GlCall& c : log.calls())
            if (std::strcmp(c.name, "glBindTexture") == 0) names.push_back(uint32_t(c.args[1]));
        return names;
    }

    TempDataRoot root_;
    HeadlessGlesScreen screen_;
};

TEST_F(SpriteFontDrawing, OneGlyphStandsWhereItShould) {
    GlCallRecorder log;
    DrawFontString("G", 100, 50, 0, 0, 0);
    EXPECT_EQ(Draws(log), std::vector<int>{6}) << log.Describe();
    EXPECT_EQ(Binds(log), std::vector<uint32_t>{Texture(0)});
    glFinish();
    SurfaceSnapshot s;
    ASSERT_TRUE(s.ok());
    // The whole 32 x 16 green module, and nothing else on the screen.
    ExpectBox(s, &kGreen, {100, 50, 132, 66});
    ExpectBox(s, nullptr, {100, 50, 132, 66});
    EXPECT_TRUE(Shows(s, 116, 58, kGreen));
    EXPECT_TRUE(Shows(s, 96, 58, kBlack));
    EXPECT_TRUE(Shows(s, 136, 58, kBlack));
    EXPECT_TRUE(Shows(s, 116, 46, kBlack));
    EXPECT_TRUE(Shows(s, 116, 70, kBlack));
}

// Which frame-module each character draws, and where.
TEST_F(SpriteFontDrawing, GlyphOfEachCharacter) {
    struct Case {
        const char* name;
        const char* text;
        const Rgba* colour;   // null: nothing drawn
        Box box;
    };
    const Case cases[] = {
        {"mapped", "B", &kBlue, {100, 100, 132, 116}},
        {"absent from the map: frame-module 1", "Z", &kRed, {100, 100, 132, 116}},
        {"control character: frame-module c", "\x02", &kGreen, {100, 100, 132, 116}},
        {"^ is drawn as a glyph", "^", &kRed, {100, 100, 132, 116}},
        {"frame-module offsets", "O", &kGreen, {103, 104, 135, 120}},
        {"on the second image", "Y", &kYellow, {100, 100, 116, 116}},
        {"\\ past the frame-modules: frame-module 0", "\\", &kWhite, {102, 100, 110, 116}},
        {"module not drawable", "N", nullptr, {}},
        {"space, bar and carriage return draw nothing", " |\r", nullptr, {}},
        {"spacing and space advance", "| B", &kBlue, {100 + 2 + 10, 100, 100 + 12 + 32, 116}},
        {"multi-byte character absent from the map", "\xC3\xA9", &kRed, {100, 100, 132, 116}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartFrame();
        DrawFontString(c.text, 100, 100, 0, 0, 0);
        glFinish();
        SurfaceSnapshot s;
        ASSERT_TRUE(s.ok());
        if (!c.colour) {
            EXPECT_EQ(Find(s, nullptr).x1, 0) << ToString(Find(s, nullptr));
            continue;
        }
        ExpectBox(s, c.colour, c.box);
        ExpectBox(s, nullptr, c.box);
    }
}

TEST_F(SpriteFontDrawing, PlacementFlags) {
    // "G" is 32 x 16; "GG" 66 wide (32 + 2 + 32).
    struct Case {
        const char* text;
        int flags;
        Box box;
    };
    const Case cases[] = {
        {"G", 0, {200, 100, 232, 116}},
        {"G", kFontCentreX, {184, 100, 216, 116}},
        {"GG", kFontCentreX, {167, 100, 233, 116}},   // 66 >> 1 = 33
        {"G", kFontRight, {168, 100, 200, 116}},
        {"GG", kFontRight | kFontCentreX, {134, 100, 200, 116}},   // right-aligned
        {"G", kFontCentreY, {200, 92, 232, 108}},
        {"G", kFontBottom, {200, 84, 232, 100}},
        {"G", kFontBottom | kFontCentreY, {200, 84, 232, 100}},
        {"GG", kFontRight | kFontBottom, {134, 84, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " flags " << c.flags);
        StartFrame();
        DrawFontString(c.text, 200, 100, c.flags, 0, 0);
        glFinish();
        SurfaceSnapshot s;
        ASSERT_TRUE(s.ok());
        ExpectBox(s, nullptr, c.box);
    }
}

TEST_F(SpriteFontDrawing, EachLineIsPlacedByItsOwnWidth) {
    // Line 1 "G" (32 wide) centred on 240; line 2 "GGG" (100 wide) 16 + 5 lower, centred again.
    DrawFontString("G\nGGG", 240, 100, kFontCentreX, 0, 0);
    glFinish();
    SurfaceSnapshot s;
    ASSERT_TRUE(s.ok());
    ExpectBox(s, &kGreen, {224, 100, 256, 116}, 0, 118);
    ExpectBox(s, &kGreen, {190, 121, 290, 137}, 118, 320);

    // Right-aligned, a line ending in a carriage return before its line feed.
    StartFrame();
    DrawFontString("GG\r\nG", 300, 50, kFontRight, 0, 0);
    glFinish();
    SurfaceSnapshot r;
    ASSERT_TRUE(r.ok());
    ExpectBox(r, &kGreen, {234, 50, 300, 66}, 0, 68);
    ExpectBox(r, &kGreen, {268, 71, 300, 87}, 68, 320);

    // The bottom flag moves the text up by the first line measured with its line feed: two line
    // heights and the spacing, so a two-line text ends at y.
    StartFrame();
    DrawFontString("G\nG", 100, 200, kFontBottom, 0, 0);
    glFinish();
    SurfaceSnapshot b;
    ASSERT_TRUE(b.ok());
    ExpectBox(b, &kGreen, {100, 163, 132, 200});
}

TEST_F(SpriteFontDrawing, ColourWithFullAlphaAndScaleStoredOnly) {
    SetFontColor(0x00804020);   // the top byte is not alpha: glyphs are drawn opaque
    DrawFontString("W", 100, 100, 0, 0, 0);
    glFinish();
    SurfaceSnapshot s;
    ASSERT_TRUE(s.ok());
    const Rgba tinted{128, 64, 32, 255};
    ExpectBox(s, &tinted, {100, 100, 132, 116});
    EXPECT_TRUE(Shows(s, 116, 108, tinted));

    // The scale is kept in the font and does not change the drawing.
    StartFrame();
    SetFontColor(0xFFFFFF);
    SetFontScale(2.0f, 0.5f);
    EXPECT_EQ(g_FontSprite->m_scaleX, 2.0f);
    EXPECT_EQ(g_FontSprite->m_scaleY, 0.5f);
    DrawFontString("WW", 100, 100, kFontCentreX, 0, 0);
    glFinish();
    SurfaceSnapshot scaled;
    ASSERT_TRUE(scaled.ok());
    ExpectBox(scaled, &kWhite, {67, 100, 133, 116});
}

TEST_F(SpriteFontDrawing, FontNumbers) {
    // The same font file loaded three times, each in its own colour.
    g_FontRadioSprite = InitSprite(kSpriteName, kMapName);
    g_FontDGSprite = InitSprite(kSpriteName, kMapName);
    ASSERT_NE(g_FontRadioSprite, nullptr);
    ASSERT_NE(g_FontDGSprite, nullptr);
    g_FontSprite->SetColor(0xFF0000);
    g_FontRadioSprite->SetColor(0x00FF00);
    g_FontDGSprite->SetColor(0x0000FF);
    const Rgba* want[] = {&kRed, &kGreen, &kBlue};
    for (int font = 0; font < 3; ++font) {
        SCOPED_TRACE(font);
        StartFrame();
        DrawFontString("W", 100, 100, 0, 0, font);
        glFinish();
        SurfaceSnapshot s;
        ASSERT_TRUE(s.ok());
        ExpectBox(s, want[font], {100, 100, 132, 116});
    }

    // Another number, or a font that is not loaded, draws nothing.
    DeinitSprite(g_FontRadioSprite);
    g_FontRadioSprite = nullptr;
    GlCallRecorder log;
    for (int font : {-1, 3, 255, 1}) DrawFontString("W", 100, 100, 0, 0, font);
    EXPECT_EQ(log.Count("glDrawArrays"), 0) << log.Describe();
}

TEST_F(SpriteFontDrawing, NothingToDraw) {
    GlCallRecorder log;
    DrawFontString(nullptr, 10, 10, 0, 0, 0);
    DrawFontString("", 10, 10, 0, 0, 0);
    DrawString(nullptr, "G", 10, 10, 0, 0);
    DrawString(g_FontSprite, nullptr, 10, 10, 0, 0);
    g_FontSprite->DrawString(nullptr, 10, 10, 0, 0, 5, 0);
    g_FontSprite->DrawString("", 10, 10, 0, 0, 5, 0);
    EXPECT_EQ(log.calls().size(), 0u) << log.Describe();
}

// The buffer holds quads of one image: the glyphs of the second image are drawn with its own
// texture, after the first image's glyphs have been drawn with theirs.
TEST_F(SpriteFontDrawing, GlyphsOfTwoImagesDrawWithTheirOwnTextures) {
    GlCallRecorder log;
    DrawFontString("GY", 10, 10, 0, 0, 0);
    EXPECT_EQ(Binds(log), (std::vector<uint32_t>{Texture(0), Texture(1)})) << log.Describe();
    EXPECT_EQ(Draws(log), (std::vector<int>{6, 6}));
    const int first_draw = log.Find("glDrawArrays");
    const int second_bind = log.Find("glBindTexture", log.Find("glBindTexture") + 1);
    EXPECT_LT(first_draw, second_bind) << log.Describe();
    glFinish();
    SurfaceSnapshot s;
    ASSERT_TRUE(s.ok());
    ExpectBox(s, &kGreen, {10, 10, 42, 26});
    ExpectBox(s, &kYellow, {44, 10, 60, 26});

    // Back and forth: one draw per change.
    log.Clear();
    DrawFontString("GGYG", 10, 100, 0, 0, 0);
    EXPECT_EQ(Binds(log), (std::vector<uint32_t>{Texture(0), Texture(1), Texture(0)})) << log.Describe();
    EXPECT_EQ(Draws(log), (std::vector<int>{12, 6, 6}));

    // A string that starts on the second image ends with the first image's texture.
    log.Clear();
    DrawFontString("YG", 10, 200, 0, 0, 0);
    EXPECT_EQ(Binds(log), (std::vector<uint32_t>{Texture(1), Texture(0)})) << log.Describe();
}

TEST_F(SpriteFontDrawing, ModulesOnAnImageThatDidNotLoadAreSkipped) {
    DeinitFontSprite();
    ASSERT_EQ(std::remove(root_.install("fonts/yellow.pvr").c_str()), 0);
    g_FontSprite = InitSprite(kSpriteName, kMapName);
    ASSERT_NE(g_FontSprite, nullptr);
    ASSERT_EQ(g_FontSprite->m_images[1], nullptr);
    StartFrame();
    DrawFontString("YG", 10, 10, 0, 0, 0);
    glFinish();
    SurfaceSnapshot s;
    ASSERT_TRUE(s.ok());
    // The missing glyph still takes its place (16 + 2).
    ExpectBox(s, nullptr, {28, 10, 60, 26});
}

// Long strings are drawn in batches of at most 33 quads; the buffer never holds more than it can.
TEST_F(SpriteFontDrawing, LongStringsAreDrawnInBatches) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> draws;
    };
    std::string alternating;
    for (int i = 0; i < 60; ++i) alternating += (i % 20 < 19) ? 'G' : 'Y';   // 19 x G, then Y, ...
    const Case cases[] = {
        {"33 glyphs", std::string(33, 'G'), {198}},
        {"34 glyphs", std::string(34, 'G'), {198, 6}},
        {"40 glyphs", std::string(40, 'G'), {198, 42}},
        {"100 glyphs", std::string(100, 'G'), {198, 198, 198, 6}},
        {"images changing", alternating, {114, 6, 114, 6, 114, 6}},
        {"lines", std::string(30, 'G') + "\n" + std::string(30, 'B'), {198, 162}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlCallRecorder log;
        DrawFontString(c.text.c_str(), 0, 0, 0, 0, 0);
        EXPECT_EQ(Draws(log), c.draws);
        // Empty again: a flush now draws nothing.
        log.Clear();
        Sprite::FlushVertexBuffer(g_FontSprite->m_images[0].get());
        EXPECT_EQ(log.Count("glDrawArrays"), 0);
    }
}

TEST_F(SpriteFontDrawing, CharacterRange) {
    struct Case {
        int first, last;
        const char* text;
        std::vector<std::pair<const Rgba*, Box>> glyphs;
    };
    const Case cases[] = {
        {1, 1, "GBW", {{&kBlue, {10, 10, 42, 26}}}},
        {2, 1, "GBW", {{&kBlue, {10, 10, 42, 26}}, {&kWhite, {44, 10, 76, 26}}}},   // swapped
        {-4, 0, "GBW", {{&kGreen, {10, 10, 42, 26}}}},
        {2, 99, "GBW", {{&kWhite, {10, 10, 42, 26}}}},                            // clamped to the text
        {1, 1, "\xC3\xA9" "B", {{&kBlue, {10, 10, 42, 26}}}},                     // characters, not bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " " << c.first << ".." << c.last);
        StartFrame();
        g_FontSprite->DrawString(c.text, 10, 10, 0, c.first, c.last, 0);
        glFinish();
        SurfaceSnapshot s;
        ASSERT_TRUE(s.ok());
        Box all{480, 320, 0, 0};
        for (const auto& [colour, box] : c.glyphs) {
            ExpectBox(s, colour, box);
            all = {std::min(all.x0, box.x0), std::min(all.y0, box.y0), std::max(all.x1, box.x1),
                   std::max(all.y1, box.y1)};
        }
        ExpectBox(s, nullptr, all);
    }
}

TEST_F(SpriteFontDrawing, FramesAndTheirFrameModules) {
    Sprite& f = *g_FontSprite;
    // Frame-module 6 of frame 0: module 2 (green) placed at (+3, +4).
    {
        GlCallRecorder log;
        f.PaintFModule(0, 6, 100, 100);
        EXPECT_EQ(Draws(log), std::vector<int>{6});
    }
    glFinish();
    SurfaceSnapshot s;
    ASSERT_TRUE(s.ok());
    ExpectBox(s, nullptr, {103, 104, 135, 120});
    EXPECT_TRUE(Shows(s, 110, 110, kGreen));

    // The whole frame: every drawable module in frame-module order, a batch per change of image
    // (modules 0 to 2 on image 0, module 3 on image 1, the rest on image 0; module 6 not drawable).
    StartFrame();
    GlCallRecorder log;
    f.PaintFrame(0, 10, 10);
    EXPECT_EQ(Draws(log), (std::vector<int>{18, 6, 24}));
    EXPECT_EQ(Binds(log), (std::vector<uint32_t>{Texture(0), Texture(1), Texture(0)}));

    // An unknown frame or frame-module draws nothing.
    GlCallRecorder none;
    f.PaintFrame(1, 10, 10);
    f.PaintFModule(0, 9, 10, 10);
    f.PaintFModule(-1, 0, 10, 10);
    EXPECT_EQ(none.Count("glDrawArrays"), 0);
}

TEST_F(SpriteFontDrawing, PagesAreAlignedAsABlock) {
    // Two lines of line height 16 + 5: bottom-aligned, the block ends at y.
    g_FontSprite->DrawPage("G\nGG", 100, 200, kFontBottom);
    glFinish();
    SurfaceSnapshot s;
    ASSERT_TRUE(s.ok());
    ExpectBox(s, &kGreen, {100, 163, 132, 179}, 0, 181);
    ExpectBox(s, &kGreen, {100, 184, 166, 200}, 181, 320);

    // Centred vertically, and each line centred horizontally: the block is moved up by half a line.
    StartFrame();
    g_FontSprite->DrawPage("GG\nG", 240, 100, kFontCentreX | kFontCentreY);
    glFinish();
    SurfaceSnapshot c;
    ASSERT_TRUE(c.ok());
    ExpectBox(c, &kGreen, {207, 82, 273, 98}, 0, 100);    // 100 - 10, centred: 90 - 8
    ExpectBox(c, &kGreen, {224, 103, 256, 119}, 100, 320);

    // Empty lines only move down; the whole-text DrawString places by the first line only.
    StartFrame();
    g_FontSprite->DrawPage("\n\nG", 50, 50, 0);
    g_FontSprite->DrawString("Y", 300, 50, 0, 0);
    glFinish();
    SurfaceSnapshot e;
    ASSERT_TRUE(e.ok());
    ExpectBox(e, &kGreen, {50, 92, 82, 108});
    ExpectBox(e, &kYellow, {300, 50, 316, 66});
}

TEST_F(SpriteFontDrawing, PaintModule) {
    Sprite& f = *g_FontSprite;
    // A quad narrower than its module shows the whole module squeezed: red and green halves.
    f.PaintModule(7, 100, 100, 0.0f, 0, 32, 100);
    Sprite::FlushVertexBuffer(f.m_images[0].get());
    glFinish();
    SurfaceSnapshot s;
    ASSERT_TRUE(s.ok());
    ExpectBox(s, nullptr, {100, 100, 132, 116});
    EXPECT_TRUE(Shows(s, 106, 108, kRed));
    EXPECT_TRUE(Shows(s, 126, 108, kGreen));

    // What adds no quad.
    struct Case {
        const char* name;
        int module, width, height, first_limit, last_limit;
    };
    const Case cases[] = {
        {"zero width", 2, 0, 16, -1, -1},         {"zero height", 2, 32, 0, -1, -1},
        {"module past the table", 8, 32, 16, -1, -1}, {"negative module", -1, 32, 16, -1, -1},
        {"not drawable", 6, 32, 16, -1, -1},      {"below the first module", 2, 32, 16, 3, -1},
        {"above the last module", 2, 32, 16, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.m_firstModule = c.first_limit;
        f.m_lastModule = c.last_limit;
        GlCallRecorder log;
        f.PaintModule(c.module, 10, 10, 0.0f, 0, c.width, c.height);
        Sprite::FlushVertexBuffer(f.m_images[0].get());
        EXPECT_EQ(log.Count("glDrawArrays"), 0) << log.Describe();
    }
    f.m_firstModule = f.m_lastModule = -1;

    // Inside the limits a quad is added; flushing without a texture record drops it.
    f.m_firstModule = 2;
    f.m_lastModule = 2;
    GlCallRecorder log;
    f.PaintModule(2, 10, 10, 0.0f, 0, 32, 16);
    Sprite::FlushVertexBuffer(nullptr);
    Sprite::FlushVertexBuffer(f.m_images[0].get());
    EXPECT_EQ(log.Count("glDrawArrays"), 0) << log.Describe();
    f.PaintModule(2, 10, 10, 0.0f, 0, 32, 16);
    Sprite::FlushVertexBuffer(f.m_images[0].get());
    EXPECT_EQ(Draws(log), std::vector<int>{6});
}
}  // namespace
