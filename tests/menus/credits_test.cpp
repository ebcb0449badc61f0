// The first edition's credits roll: its layout, the entries a frame reaches as the roll scrolls,
// the picture cache slots, and frames of the roll drawn on the headless screen.
#include "menus/credits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/fonts/sprite_font.h"
#include "Game/world/level_textures.h"
#include "fixtures/bar_writer.h"
#include "fixtures/font_writer.h"
#include "support/gl_fixture.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {
TEXTURE_DETAILS Entry(const std::string& name, int page, int w, int h) {
    TEXTURE_DETAILS t{};
    std::memcpy(t.name, name.c_str(), std::min(name.size(), sizeof t.name));
    t.tpage = uint8_t(page);
    t.width = uint8_t(w - 1);
    t.height = uint8_t(h - 1);
    return t;
}

class Credits : public testing::Test {
protected:
    void SetUp() override { InitCredits(); }
    void TearDown() override {
        tinfo_block = nullptr;
        num_textures = 0;
        scrollpos = 0;
    }
    void UseTextures(std::vector<TEXTURE_DETAILS> entries) {
        textures_ = std::move(entries);
        tinfo_block = textures_.data();
        num_textures = int32_t(textures_.size());
    }
    static std::vector<std::pair<int, int>> Visible(int scroll, int font_height) {
        scrollpos = scroll;
        CreditsLine lines[kCreditEntries];
        const int n = VisibleCredits(font_height, lines, kCreditEntries);
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < n; ++i) out.emplace_back(lines[i].entry, lines[i].screen_y);
        return out;
    }
    std::vector<TEXTURE_DETAILS> textures_;
};

TEST_F(Credits, TheTableHoldsTheRollsSectionsPicturesAndLogos) {
    EXPECT_EQ(credits[kCreditEntries - 1].type, kCreditEnd);
    EXPECT_EQ(credits[0].type, kCreditLogo);
    EXPECT_NE(credits[0].sub, 1);   // the studio's logo first
    int pictures = 0, publisher = 0, headings = 0, localised = 0;
    std::set<int> picture_indices;
    for (int i = 0; i < kCreditEntries - 1; ++i) {
        const CREDIT& c = credits[i];
        ASSERT_LT(c.type, kCreditEnd) << i;
        if (c.type == kCreditPicture) {
            ++pictures;
            EXPECT_LT(c.sub, kCreditPictures);
            picture_indices.insert(c.sub);
        }
        if (c.type == kCreditLogo && c.sub == 1) ++publisher;
        if (c.type == kCreditTextMedium && c.sub == 1) ++headings;
        if (c.type == kCreditString || c.type == kCreditStringMedium || c.type == kCreditStringLarge) {
            ++localised;
            EXPECT_TRUE(c.id == 272 || c.id == 273) << c.id;   // the string table's two credit titles
        }
        const bool literal = c.type == kCreditText || c.type == kCreditTextMedium || c.type == kCreditTextLarge;
        EXPECT_TRUE(!literal || c.literal != nullptr) << i;
        EXPECT_TRUE(!literal || c.sub <= 2) << i;   // a pen
    }
    EXPECT_EQ(pictures, 27);
    EXPECT_EQ(picture_indices.size(), 27u);
    EXPECT_EQ(publisher, 1);
    EXPECT_EQ(headings, 8);
    EXPECT_EQ(localised, 2);
    for (const char* name : piccies) EXPECT_LE(std::strlen(name), 8u) << name;
}

TEST_F(Credits, TheLayoutStacksTheEntriesFromBelowTheScreen) {
    EXPECT_EQ(credits[0].y, 480);
    EXPECT_EQ(credits[1].y, 480 + 74);   // the first entry is a logo
    for (int i = 0; i + 1 < kCreditEntries - 1; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(credits[i + 1].y, credits[i].y + type_heights[credits[i].type]);
    }
    ControlCredits();
    ControlCredits();
    ControlCredits();
    EXPECT_EQ(scrollpos, 3);
    InitCredits();
    EXPECT_EQ(scrollpos, 0);
    EXPECT_EQ(current_tset, 0);
}

// The entries a frame reaches as the roll scrolls one unit per tick, worked from the layout: the
// logo at 480, the heading at 554, then a title (27), a large name (78), a medium name (54), a small
// name (27), the next title (27), a large name (78), a medium name (54) from 608 on.
TEST_F(Credits, TheLinesAndTheirPositionsOverTime) {
    using Lines = std::vector<std::pair<int, int>>;
    struct Case {
        int scroll, font_height;
        Lines want;
    };
    const Case cases[] = {
        {0, 12, {}},
        {24, 12, {}},                    // the logo at 456 stops the walk
        {25, 12, {{0, 455}}},
        {99, 12, {{0, 381}, {1, 455}}},
        {100, 12, {{0, 380}, {1, 454}}},
        {448, 12, {{0, 32}, {1, 106}, {2, 160}, {3, 187}, {4, 265}, {5, 319}, {6, 346}, {7, 373}, {8, 451}}},
        {449, 12, {{1, 105}, {2, 159}, {3, 186}, {4, 264}, {5, 318}, {6, 345}, {7, 372}, {8, 450}}},
        {470, 12, {{1, 84}, {2, 138}, {3, 165}, {4, 243}, {5, 297}, {6, 324}, {7, 351}, {8, 429}}},
        {471, 12, {{2, 137}, {3, 164}, {4, 242}, {5, 296}, {6, 323}, {7, 350}, {8, 428}}},   // 83: above the text line
        {458, 0, {{1, 96}, {2, 150}, {3, 177}, {4, 255}, {5, 309}, {6, 336}, {7, 363}, {8, 441}}},
        {459, 0, {{2, 149}, {3, 176}, {4, 254}, {5, 308}, {6, 335}, {7, 362}, {8, 440}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scroll " << c.scroll << " font " << c.font_height);
        EXPECT_EQ(Visible(c.scroll, c.font_height), c.want);
    }
    // Far down the roll: the last entries reach the screen, the end entry stops the walk.
    const int last = credits[kCreditEntries - 2].y;
    const Lines end = Visible(last - 100, 12);
    ASSERT_FALSE(end.empty());
    EXPECT_EQ(end.back(), std::make_pair(kCreditEntries - 2, 100));
    EXPECT_TRUE(Visible(last + 200, 12).empty());
}

TEST_F(Credits, PicturesTakeTheCacheSlotsInTurn) {
    std::vector<TEXTURE_DETAILS> entries = {Entry("PERSON1", 40, 64, 64), Entry("PERSON2", 41, 64, 64)};
    for (int i = 0; i < kCreditPictures; ++i) entries.push_back(Entry(piccies[i], 50 + i, 96, 128));
    UseTextures(entries);
    InitCredits();
    EXPECT_EQ(tsets[0].tset, 40);
    EXPECT_EQ(tsets[1].tset, 41);
    EXPECT_EQ(tsets[2].tset, -1);   // no "PERSON3"
    // The first four pictures follow each other; scrolled so that the first sits at -30, all four are
    // on screen and take slots 1, 2, 0 and 1 in turn.
    int first = 0;
    while (credits[first].type != kCreditPicture) ++first;
    ASSERT_EQ(credits[first + 3].type, kCreditPicture);
    scrollpos = credits[first].y + 30;
    DrawCredits();
    EXPECT_EQ(credits[first].slot, 1);
    EXPECT_EQ(credits[first + 1].slot, 2);
    EXPECT_EQ(credits[first + 2].slot, 0);
    EXPECT_EQ(credits[first + 3].slot, 1);
    EXPECT_EQ(tsets[1].picture, credits[first + 3].sub);
    EXPECT_EQ(tsets[0].picture, credits[first + 2].sub);
    EXPECT_EQ(current_tset, 1);
    // Once the first has gone above the screen the other three are held: nothing is loaded again.
    scrollpos = credits[first].y + 33;
    DrawCredits();
    EXPECT_EQ(credits[first + 1].slot, 2);
    EXPECT_EQ(credits[first + 2].slot, 0);
    EXPECT_EQ(credits[first + 3].slot, 1);
    EXPECT_EQ(current_tset, 1);
}

TEST_F(Credits, AMissingPictureIsSkippedAndTheSlotsStay) {
    UseTextures({Entry("PERSON1", 40, 64, 64)});
    InitCredits();
    int first = 0;
    while (credits[first].type != kCreditPicture) ++first;
    scrollpos = credits[first].y - 100;
    DrawCredits();
    EXPECT_EQ(current_tset, 0);
    for (const CREDIT_TSET& t : tsets) EXPECT_EQ(t.picture, -1);
}

// Frames of the roll on the headless screen: only the texts appear (the panel, bands, logos and
// pictures go through the polygon entry, which draws nothing here), on the right half of the screen.
TEST(CreditsFrames, TheRollsTextsScrollUpTheRightHalf) {
    TempDataRoot root;
    ASSERT_TRUE(WriteSampleFonts(root.path()));
    ASSERT_TRUE(WriteSampleTexts(root.path()));
    HeadlessGlesScreen screen{false};
    display_width = 480;
    display_height = 320;
    screen_scale = 1.0f;
    ASSERT_EQ(InitDrawingSystem(0, 1, 0), 1);
    InitStringMng();
    InitFontSprite();
    ASSERT_NE(g_FontSprite, nullptr);
    InitCredits();
    struct Shot {
        int scroll;
        const char* name;
    };
    // Landscape rows of the first heading (entry 1, design y 554) in each frame: y = (554 - scroll) x 2/3.
    int row_sums[3] = {};
    const Shot shots[3] = {{250, "credits_roll_1.png"}, {300, "credits_roll_2.png"}, {350, "credits_roll_3.png"}};
    for (int k = 0; k < 3; ++k) {
        while (scrollpos < shots[k].scroll) {
            ControlCredits();
            StartOfFrame();
            DrawCredits();
            EndOfFrame();
        }
        StartOfFrame();
        DrawCredits();
        const SurfaceSnapshot shot;
        ASSERT_TRUE(shot.ok());
        SaveLandscapeFrame(shot, GetGameOrientation(), CREDITS_FRAME_DIR, shots[k].name,
                           "the credits roll scrolled " + std::to_string(shots[k].scroll) +
                               " design rows: yellow headings and white names moving up the right half of the screen");
        EndOfFrame();
        int lit_left = 0, lit_right = 0, amber = 0;
        const int heading_y = (554 - shots[k].scroll) * 2 / 3;
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) {
                const Rgba c = shot.Landscape(x, y, GetGameOrientation());
                const bool lit = c.r + c.g + c.b > 60;
                if (lit && x < 240) ++lit_left;
                if (lit && x >= 240) ++lit_right;
                if (lit && std::abs(y - heading_y) < 12 && c.r > 200 && c.g > 150 && c.g < 230 && c.b < 60) {
                    ++amber;
                    row_sums[k] += y;
                }
            }
        SCOPED_TRACE(shots[k].name);
        EXPECT_EQ(lit_left, 0);         // the replay's half: nothing of the roll
        EXPECT_GT(lit_right, 200);      // names and titles
        EXPECT_GT(amber, 20);           // the heading in its amber pen, where the layout puts it
        if (amber) row_sums[k] /= amber;
    }
    // The heading moves up by 50 design units (33 pixels) between the frames.
    EXPECT_NEAR(row_sums[0] - row_sums[1], 33, 2);
    EXPECT_NEAR(row_sums[1] - row_sums[2], 33, 2);
    DeinitFontSprite();
    DeinitStringMng();
    ShutdownDrawingSystem();
}
}  // namespace
