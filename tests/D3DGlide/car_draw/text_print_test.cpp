/*
 * Checks the text printer through its globals: fonts measured from a level's texture entries,
 * design positions scaled to the display, colour fades, and the GL calls of one print. A test
 * hands made-up entries to the global texture table, loads fonts from them by name prefix and
 * character code, then reads widths, heights and print state back. The position and print tests
 * need the open headless screen and the 480 x 320 display size that the fixture sets before each
 * test.
 */
#include "D3DGlide/car_draw/text_print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/world/level_textures.h"
#include "support/gl_fixture.h"

namespace {
// Starts from an all-zero entry, so fields not named here stay 0. Position and size are cut to one
// byte, which limits a width to 255.
TEXTURE_DETAILS Entry(const char* name, int page, int u, int v, int w, int h) {
    TEXTURE_DETAILS t{};
    std::strncpy(t.name, name, sizeof t.name);
    t.tpage = uint8_t(page);
    t.x = uint8_t(u);
    t.y = uint8_t(v);
    t.width = uint8_t(w);
    t.height = uint8_t(h);
    return t;
}

// The texture table, fonts and scale are globals that outlive a test, so fonts are cleared before
// each one and the table pointer is dropped after it.
class TextPrint : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        display_width = 480;
        display_height = 320;
        screen_scale = 1.0f;
        for (FONT_DATA& f : fontdata) f = {};
        PrintReset();
    }
    void TearDown() override {
        tinfo_block = nullptr;
        num_textures = 0;
        screen_scale = 1.0f;
    }
    // The global pointer aims into the vector's own storage, so `table` must not grow or be
    // reassigned while the entries are in use.
    void UseEntries(std::vector<TEXTURE_DETAILS> entries) {
        table = std::move(entries);
        tinfo_block = table.data();
        num_textures = int32_t(table.size());
    }
    std::vector<TEXTURE_DETAILS> table;
    HeadlessGlesScreen screen;
};

TEST_F(TextPrint, FontsAreMeasuredFromTheLevelsGlyphEntries) {
    // "A" 10 texels wide on page 3, "B" with a width byte of 0 (kept as 255) on page 4, digit 7 of
    // "BIG" for the timer font.
    UseEntries({Entry("FONT65", 3, 0, 0, 10, 12), Entry("FONT66", 4, 16, 0, 0, 9), Entry("BIG7", 5, 0, 0, 6, 20)});
    EXPECT_EQ(LoadFont("FONT", 0, -1, 5, 24), 4);
    // No entry begins with NONE, so loading reports -1, yet slot 2 still takes the gap of 7 that
    // the width check below relies on.
    EXPECT_EQ(LoadFont("NONE", 2, -1, 7, 24), -1);
    EXPECT_EQ(fontdata[0].glyphs[66].w, 255);
    EXPECT_EQ(fontdata[0].glyphs[65].page, 3);
    // A: 10 - 1; B: 255 - 1; '?': the gap, 5.
    EXPECT_FLOAT_EQ(GetStringWidthByFont("AB?", 0), 9.0f + 254.0f + 5.0f);
    EXPECT_FLOAT_EQ(GetStringWidthByFont("", 0), 0.0f);
    // 3 x 7 = 21: the spacing of -1 is added to real glyphs only, not to gaps.
    EXPECT_FLOAT_EQ(GetStringWidthByFont("xyz", 2), 21.0f);   // three characters without glyphs
    PrintFont(0);
    EXPECT_FLOAT_EQ(GetStringWidth("A"), 9.0f);
    EXPECT_EQ(GetFontHeight(0), 12);   // the lowest-coded present glyph
    EXPECT_EQ(GetFontHeight(2), 0);
    // Fills slot 1 from the BIG entries without an explicit LoadFont call here.
    InitFontDrawing();
    EXPECT_EQ(fontdata[1].glyphs[size_t('7')].present, 1);
    EXPECT_EQ(fontdata[1].glyphs[size_t('7')].h, 20);
    EXPECT_EQ(fontdata[1].spacing, -1);
    EXPECT_EQ(fontdata[1].gap, 5);
}

TEST_F(TextPrint, DesignPositionsAreScaledToTheDisplay) {
    struct Case {
        float scale, x, y, want_x, want_y;
    };
    // At scale 1, x = 320 gives 320 x 480 / 640 = 240. A smaller scale shrinks towards the
    // display's centre: at 0.5, x = 0 gives (0 - 240) x 0.5 + 240 = 120 and y = 0 gives (0 - 160)
    // x 0.5 + 160 = 80.
    const Case cases[] = {{1.0f, 320, 240, 240, 160}, {1.0f, 0, 0, 0, 0}, {1.0f, 640, 480, 480, 320},
                          {0.5f, 0, 0, 120, 80},      {0.5f, 640, 240, 360, 160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.x << "," << c.y);
        screen_scale = c.scale;
        EXPECT_FLOAT_EQ(GetScaledXCoord(c.x), c.want_x);
        EXPECT_FLOAT_EQ(GetScaledYCoord(c.y), c.want_y);
        // An empty string sets the whole print state but advances over no glyph, so the start
        // position can still be read afterwards.
        WriteNonShadowString(int(c.x), int(c.y), "", 1, 0x21, 10, 20, 30);
        EXPECT_FLOAT_EQ(current_xpos, c.want_x);
        EXPECT_FLOAT_EQ(current_ypos, c.want_y);
        EXPECT_FLOAT_EQ(x_scale, 0.75f * c.scale);   // 480 / 640
        EXPECT_FLOAT_EQ(y_scale, (320.0f / 480.0f) * c.scale);
        EXPECT_EQ(current_font, 1);
        EXPECT_EQ(current_mode, 0x21);
        EXPECT_EQ(current_colour[2], 30);
    }
}

TEST_F(TextPrint, AFadeReachesItsColourOnItsLastStep) {
    SetTextColour(0, 0, 0);
    SetFade(255, 255, 255, 4);
    // Ticks run from 0: 0, then 0 + 255 / 4 = 63, 63 + 2 x 192 / 4 = 159, 159 + 3 x 96 / 4 = 231.
    // The fifth call, tick 4, adds the full remaining 24 and reports the end.
    const int want[] = {0, 63, 159, 231};   // c + tick x (255 - c) / 4 from the faded value
    for (int step : want) {
        EXPECT_EQ(FadeTextToFadeColour(), 0);
        EXPECT_EQ(gFontColour[0], step);
    }
    EXPECT_EQ(FadeTextToFadeColour(), 1);
    EXPECT_EQ(gFontColour[0], 255);
    EXPECT_EQ(gFontColour[2], 255);
    SetFade(9, 8, 7, 0);   // no length: done at the first call
    EXPECT_EQ(FadeTextToFadeColour(), 1);
    EXPECT_EQ(gFontColour[1], 8);
}

TEST_F(TextPrint, ShadowedAndPlainWritersAndTheQuadModeBitsPrintAlike) {
    struct PrintState {
        float x, y, sx, sy;
        int font, flags, r, g, b;
        bool operator==(const PrintState&) const = default;
    };
    // The mask 0x23 drops bits 0x4, 0x8 and 0x10, so a mode of 0x1D compares equal to a mode of 1.
    auto state = [] {
        return PrintState{current_xpos, current_ypos, x_scale, y_scale, current_font, current_mode & 0x23,
                          current_colour[0], current_colour[1], current_colour[2]};
    };
    WriteDropShadowedString(100, 100, "HI", 0, 1, 255, 0, 0);
    const PrintState shadowed = state();
    // Each print re-sends the text blend and leaves no blend mode recorded.
    EXPECT_EQ(last_trans_on, 255);
    GlCallRecorder calls;
    WriteNonShadowString(100, 100, "HI", 0, 1, 255, 0, 0);
    // Kept as a copy of the text, because the recorder is cleared before the second print.
    const std::string plain_calls = calls.Describe();
    EXPECT_TRUE(state() == shadowed);
    calls.Clear();
    WriteNonShadowString(100, 100, "HI", 0, 1 | 0x4 | 0x8 | 0x10, 255, 0, 0);
    EXPECT_EQ(calls.Describe(), plain_calls);
    EXPECT_TRUE(state() == shadowed);
}

TEST_F(TextPrint, ACustomScaleKeepsTheScaledPosition) {
    // k = 2 on 480 x 320 at scale 1: scales 1.5 and 4/3, position ((x x 1.5 - 240) + 240) / 2.
    WriteDropShadowedStringScale(320, 240, "", 0, 1, 255, 255, 255, 2.0f);
    EXPECT_FLOAT_EQ(x_scale, 1.5f);
    EXPECT_FLOAT_EQ(y_scale, 320.0f * 2.0f / 480.0f);
    // y works the same way: 240 x 4/3 = 320, then ((320 - 160) + 160) / 2 = 160.
    EXPECT_FLOAT_EQ(current_xpos, 240.0f);
    EXPECT_FLOAT_EQ(current_ypos, 160.0f);
}
}  // namespace
