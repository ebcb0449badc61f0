// A test program of its own: it stands in for the menus' unknown-language call, which other tests link.
#include "Engine/fonts/sprite_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/CFile.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Engine/images_support/image_loaders.h"
#include "fixtures/bar_writer.h"
#include "fixtures/code_points.h"
#include "fixtures/fixture_files.h"
#include "fixtures/font_writer.h"
#include "fixtures/menu_fonts.h"
#include "fixtures/sans_face.h"
#include "fixtures/pvr_writer.h"
#include "menus/CSwfMenuManager.h"
#include "saves/options.h"
#include "support/gl_fixture.h"
#include "support/temp_root.h"

// The font images go through the real PVR loader on a headless GL screen; the GL call log shows
// the textures it makes (glGenTextures) and deletes (glDeleteTextures). The menus' entry point that
// the string engine calls does nothing here.
void CSwfMenuManager_SetUnknownLanguage() {}

namespace {
constexpr const char* kSpriteName = "fonts/bin/font_test.bsprite";
constexpr const char* kMapName = "fonts/map_font_test.array";

// A font of four glyphs. Frame-module 0: module 0 (4 x 9, the space), x offset 1 (the letter
// spacing); 1: module 1, 5 wide (characters missing from the map); 2: module 2, 7 wide ('A',
// U+3042); 3: module 3, 3 wide, x offset 2 ('i', U+00E9). Module 4 is not drawable.
BSpriteFile TestFont() {
    BSpriteFile s;
    s.flags = 0x21;
    s.modules = {{0, 0, 0, 0, 4, 9}, {0, 0, 8, 0, 5, 9}, {0, 0, 16, 0, 7, 9}, {0, 1, 24, 0, 3, 9}, {253, 7, 0, 0, 1, 1}};
    s.frame_modules = {{0, 1, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 2, -1, 3}};
    FontFrameRec all, last;
    all.frame_module_count = 4;
    all.rect_count = 2;
    last.frame_module_count = 1;
    last.first_frame_module = 3;
    last.rect_count = 1;
    s.frames = {all, last};
    s.rects = {{{1, 2, 3, 4}}, {{5, 6, 7, 8}}, {{-1, -2, -3, -4}}};
    s.anim_frames = {{{10, 2, 0, 0, 0}}, {{11, 0, 0, 0, 0}}, {{12, 1, 0, 0, 0}}};
    s.animations = {{3, 0}, {1, 2}};
    s.image_names = {"glyphs.pvr", "missing.pvr"};
    return s;
}

std::vector<int16_t> TestMap() {
    return CharMapValues(4, {{'A', 2}, {'i', 3}, {0xE9, 3}, {0x3042, 2}});
}

std::vector<uint8_t> TestImage() {
    PvrWriter pvr(kPvrType4444, 32, 16);
    pvr.AddLevel(std::vector<uint8_t>(pvr.LevelBytes(0), 0xFF));
    return pvr.Build();
}

class SpriteFont : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen_.open());
        ASSERT_TRUE(WriteFixtureFile(root_.path(), "fonts/glyphs.pvr", TestImage()));
        gl_.Clear();
    }
    void TearDown() override {
        DeinitFontSprite();
        DeinitStringMng();
    }
    bool WriteFont(const std::vector<uint8_t>& sprite, const std::optional<std::vector<int16_t>>& map) {
        bool ok = WriteFixtureFile(root_.path(), kSpriteName, sprite);
        if (map) ok = WriteFixtureFile(root_.path(), kMapName, WriteCharMap(*map)) && ok;
        return ok;
    }
    Sprite* LoadTestFont() {
        if (!WriteFont(WriteBSprite(TestFont()), TestMap())) return nullptr;
        return InitSprite(kSpriteName, kMapName);
    }
    std::string DebugLog() const { return ReadTextFile(root_.documents("debug.log")); }

    TempDataRoot root_;
    HeadlessGlesScreen screen_;
    GlCallRecorder gl_;
};

struct Size {
    int width, height;
};
Size Measure(const Sprite& s, const char* text, int first = 0, int last = 1000) {
    Size size{-1, -1};
    s.GetStringSize(text, &size.width, &size.height, first, last);
    return size;
}
}  // namespace

TEST_F(SpriteFont, LoadsEveryTable) {
    Sprite* s = LoadTestFont();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_flags, 0x21);
    EXPECT_EQ(s->m_lineSpacing, 5);
    EXPECT_EQ(s->m_color, 0xFFFFFFFFu);
    EXPECT_EQ(s->m_scaleX, 1.0f);
    ASSERT_EQ(s->m_modules.size(), 5u);
    EXPECT_EQ(s->m_modules[2].x, 16);
    EXPECT_EQ(s->m_modules[2].width, 7);
    EXPECT_EQ(s->m_modules[3].image, 1);
    ASSERT_EQ(s->m_frameModules.size(), 4u);
    EXPECT_EQ(s->m_frameModules[3].x, 2);
    EXPECT_EQ(s->m_frameModules[3].y, -1);
    EXPECT_EQ(s->m_frameModules[3].flags, 3);
    ASSERT_EQ(s->m_frames.size(), 2u);
    EXPECT_EQ(s->m_frames[1].firstFrameModule, 3);
    EXPECT_EQ(s->m_frames[0].firstRect, 0u);
    EXPECT_EQ(s->m_frames[1].firstRect, 2u);
    ASSERT_EQ(s->m_rects.size(), 3u);
    EXPECT_EQ(s->m_rects[2].values[3], -4);

    // Repeated animation frames expanded: 2 x frame 10, frame 11 dropped, frame 12; then frame 12
    // again for the second animation.
    ASSERT_EQ(s->m_animFrames.size(), 4u);
    const uint16_t want_first_values[] = {10, 10, 12, 12};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s->m_animFrames[i].values[0], want_first_values[i]) << i;
        EXPECT_EQ(s->m_animFrames[i].values[1], 1) << i;
    }
    ASSERT_EQ(s->m_animations.size(), 2u);
    EXPECT_EQ(s->m_animations[0].firstFrame, 0);
    EXPECT_EQ(s->m_animations[0].frameCount, 3);
    EXPECT_EQ(s->m_animations[1].firstFrame, 3);
    EXPECT_EQ(s->m_animations[1].frameCount, 1);

    // Images from "fonts/"; the one that does not load leaves its slot empty.
    EXPECT_EQ(s->m_imageCount, 2);
    EXPECT_EQ(gl_.Count("glGenTextures"), 1);   // "fonts/glyphs.pvr": only there does it exist
    ASSERT_NE(s->m_images[0], nullptr);
    EXPECT_EQ(s->m_images[0]->width, 32);
    EXPECT_EQ(s->m_images[0]->height, 16);
    EXPECT_EQ(s->m_images[0]->bitsPerPixel, 16);
    EXPECT_EQ(s->m_images[1], nullptr);
    EXPECT_NE(DebugLog().find("fonts/missing.pvr"), std::string::npos);
    EXPECT_EQ(s->m_filePosition, int(WriteBSprite(TestFont()).size()));

    DeinitSprite(s);
    EXPECT_EQ(gl_.Count("glDeleteTextures"), 1);
    DeinitSprite(nullptr);
}

// Frame 0 holds frame-modules 0 to 3, frame 1 frame-module 3 alone (module 3, 3 x 9 at (2, -1)).
TEST_F(SpriteFont, FrameModulesAndFrameBoxes) {
    Sprite* s = LoadTestFont();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Sprite::GetTransformFromFlags(3), 3);
    EXPECT_EQ(Sprite::GetTransformFromFlags(0x1E), 2);
    EXPECT_EQ(Sprite::GetTransformFromFlags(4), 0);

    struct Case {
        int frame, fmodule, x, y, width, height;
    };
    const Case cases[] = {
        {0, 3, 2, -1, 3, 9}, {1, 0, 2, -1, 3, 9}, {0, 2, 0, 0, 7, 9}, {0, 0, 1, 0, 4, 9},
        {1, 1, 0, 0, 0, 0},      // outside frame 1
        {2, 0, 0, 0, 0, 0},      // no frame 2
        {0, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " frame-module " << c.fmodule);
        EXPECT_EQ(s->GetFrameModuleX(c.frame, c.fmodule), c.x);
        EXPECT_EQ(s->GetFrameModuleY(c.frame, c.fmodule), c.y);
        EXPECT_EQ(s->GetFrameModuleWidth(c.frame, c.fmodule), c.width);
        EXPECT_EQ(s->GetFrameModuleHeight(c.frame, c.fmodule), c.height);
    }
    int rect[4] = {7, 7, 7, 7};
    EXPECT_TRUE(s->GetFModuleRect(0, 3, 10, 20, rect));
    EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{12, 19, 15, 28}));
    EXPECT_FALSE(s->GetFModuleRect(1, 1, 10, 20, rect));
    EXPECT_EQ(rect[0], 12);   // untouched

    // Frame 0's modules span x 0 to 7 and y -1 to 9; frame 1's only module 3 x 9.
    int w = -1, h = -1;
    s->ComputeFrameWH(0, &w, &h);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 10);
    s->ComputeFrameWH(1, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 9);
    s->ComputeFrameWH(5, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    struct Placement {
        int flags;
        std::vector<int> rect;
    };
    const Placement placements[] = {
        {0, {100, 50, 107, 60}},
        {kFontRight | kFontBottom, {93, 40, 100, 50}},
        {kFontCentreX | kFontCentreY, {97, 45, 104, 55}},   // 7 >> 1 = 3, 10 >> 1 = 5
        {kFontRight | kFontCentreX, {93, 50, 100, 60}},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.flags);
        s->ComputeFrameRect(0, 100, 50, p.flags, rect);
        EXPECT_EQ(std::vector<int>(rect, rect + 4), p.rect);
    }

    // The whole text measured.
    w = h = -1;
    s->GetStringSize("AiA", &w, &h);   // 8 + 6 + 8, less the spacing after the last glyph
    EXPECT_EQ(w, 21);
    EXPECT_EQ(h, 9);
    s->GetStringSize("AZ\nA", &w, &h);
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 23);
    DeinitSprite(s);
}

// A module of type 253 is left out of a frame's box.
TEST_F(SpriteFont, FrameBoxesSkipModulesOfType253) {
    BSpriteFile f = TestFont();
    f.modules[4] = {253, 0, 0, 0, 50, 50};
    f.frame_modules.push_back({4, -10, -10, 0});
    f.frames[1].frame_module_count = 2;   // frame-modules 3 and 4
    ASSERT_TRUE(WriteFont(WriteBSprite(f), TestMap()));
    Sprite* s = InitSprite(kSpriteName, kMapName);
    ASSERT_NE(s, nullptr);
    int w = -1, h = -1;
    s->ComputeFrameWH(1, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 9);
    EXPECT_EQ(s->GetFrameModuleWidth(1, 1), 50);   // it is still a frame-module of the frame
    DeinitSprite(s);
}

TEST_F(SpriteFont, LoadingFromAnOpenStreamClearingAndTheModulesAlone) {
    ASSERT_TRUE(WriteFont(WriteBSprite(TestFont()), TestMap()));
    CFile file;
    ASSERT_TRUE(file.Open(kSpriteName, 6));
    Sprite s(&file);
    file.Close();
    EXPECT_EQ(s.m_modules.size(), 5u);
    EXPECT_EQ(s.m_frames.size(), 2u);
    EXPECT_NE(s.m_images[0], nullptr);

    ASSERT_TRUE(s.SetCharMap(TestMap().data(), int(TestMap().size())));
    s.m_lineSpacing = 5;
    s.SetColor(0x123456);
    s.m_firstModule = 2;
    const int deleted = gl_.Count("glDeleteTextures");
    s.InitSprite();
    EXPECT_EQ(gl_.Count("glDeleteTextures") - deleted, 1);   // its one image unloaded
    EXPECT_TRUE(s.m_modules.empty());
    EXPECT_TRUE(s.m_frames.empty());
    EXPECT_TRUE(s.m_images.empty());
    EXPECT_TRUE(s.m_charMap.empty());
    EXPECT_EQ(s.m_lineSpacing, 0);
    EXPECT_EQ(s.m_firstModule, -1);
    EXPECT_EQ(s.m_color, Sprite::kWhite);

    // The flags and the modules only.
    ASSERT_TRUE(file.Open(kSpriteName, 6));
    EXPECT_TRUE(s.loadSprite_0(&file));
    file.Close();
    EXPECT_EQ(s.m_flags, 0x21);
    ASSERT_EQ(s.m_modules.size(), 5u);
    EXPECT_EQ(s.m_modules[2].width, 7);
    EXPECT_EQ(s.m_modules[3].image, 1);
    EXPECT_TRUE(s.m_frameModules.empty());
    EXPECT_TRUE(s.m_frames.empty());
    EXPECT_EQ(s.m_filePosition, 2 + 2 + 5 * 12);

    // Modules cut short: nothing kept.
    std::vector<uint8_t> cut = WriteBSprite(TestFont());
    cut.resize(2 + 2 + 4 * 12 + 5);
    ASSERT_TRUE(WriteFont(cut, std::nullopt));
    ASSERT_TRUE(file.Open(kSpriteName, 6));
    EXPECT_FALSE(s.loadSprite_0(&file));
    file.Close();
    EXPECT_TRUE(s.m_modules.empty());
    EXPECT_EQ(s.m_flags, 0);
}

TEST_F(SpriteFont, CharMapLookups) {
    Sprite s;
    EXPECT_EQ(s.GetCharFrame('A'), 1);   // no map
    // Two buckets; bucket 1 gets a group, then a second group that replaces it.
    const std::vector<int16_t> values = {2,  'B', 7, 'A', 5,           // first pairs: 'B' (66) bucket 0, 'A' (65) bucket 1
                                         1,  2,   'C', 8, 'E', 9,      // group for bucket 1
                                         1,  1,   'G', 10,             // replaces it
                                         0,  1,   int16_t(0x8000), 11};   // a code above 32767, stored negative
    ASSERT_TRUE(s.SetCharMap(values.data(), int(values.size())));
    EXPECT_EQ(s.GetCharFrame('B'), 7);
    EXPECT_EQ(s.GetCharFrame('A'), 5);
    EXPECT_EQ(s.GetCharFrame('G'), 10);
    EXPECT_EQ(s.GetCharFrame('C'), 1);
    EXPECT_EQ(s.GetCharFrame('E'), 1);
    EXPECT_EQ(s.GetCharFrame(0x8000), 11);
    EXPECT_EQ(s.GetCharFrame('Z'), 1);
    EXPECT_EQ(s.GetCharFrame(0xFFFF), 1);
}

TEST_F(SpriteFont, Measuring) {
    Sprite* s = LoadTestFont();
    ASSERT_NE(s, nullptr);
    struct Case {
        const char* text;
        int width, height;
    };
    const Case cases[] = {
        {"A", 7, 9},               // 0 + 7 + 1, less the spacing after the last glyph
        {"A\n", 7, 23},            // a trailing line feed: two lines and the line spacing
        {"A\n\nA", 7, 37},
        {"AA", 15, 9},
        {"", 0, 9},
        {" ", 4, 9},               // spacing + module 0's width, less the spacing
        {"|", 0, 9},
        {"Z", 5, 9},               // not in the map: frame-module 1
        {"i", 5, 9},               // x offset 2 + 3 + 1, less 1
        {"^1A", 7, 9},             // a marker and its character count nothing
        {"^^", 5, 9},              // "^^" is one "^", not in the map
        {"A^", 7, 9},              // a lone marker at the end
        {"\x02", 7, 9},            // control characters are frame-modules themselves
        {"\x03\x03", 11, 9},
        {"\\", 5, 9},              // frame-module 92 does not exist: frame-module 0 (1 + 4 + 1, less 1)
        {"\x1F", 5, 9},
        {"A\r", 7, 9},
        {"AZ\nA", 13, 23},         // the widest line
        {"\xC3\xA9", 5, 9},        // U+00E9
        {"\xE3\x81\x82", 7, 9},    // U+3042
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        const Size size = Measure(*s, c.text);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
    DeinitSprite(s);
}

TEST_F(SpriteFont, MeasuringARange) {
    Sprite* s = LoadTestFont();
    ASSERT_NE(s, nullptr);
    struct Case {
        const char* text;
        int first, last, width;
    };
    const Case cases[] = {
        {"AAZ", 0, 0, 7},    {"AAZ", 2, 2, 5},   {"AAZ", 2, 0, 21},   // reversed: swapped
        {"AAZ", -5, 100, 21}, {"\xC3\xA9" "A", 1, 1, 7},              // indexes count characters
        {"\xC3\xA9" "A", 1, 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)) + " " + std::to_string(c.first) + ".." +
                     std::to_string(c.last));
        EXPECT_EQ(Measure(*s, c.text, c.first, c.last).width, c.width);
    }
    int height = -1;
    s->GetStringSize("A", nullptr, &height, 0, 0);   // each out may be null
    EXPECT_EQ(height, 9);
    EXPECT_EQ(Measure(*s, nullptr).width, 0);
    EXPECT_EQ(Measure(*s, nullptr).height, 0);
    DeinitSprite(s);
}

TEST_F(SpriteFont, DecodingStopsAtTheEndOfTheText) {
    Sprite* s = LoadTestFont();
    ASSERT_NE(s, nullptr);
    // Cut-off sequences: each byte is a character of its own and nothing after the NUL is read.
    const char cut_three[] = "\xE3\x81\0AAAA";
    EXPECT_EQ(Measure(*s, cut_three).width, 11);   // two unmapped characters: 2 x 6, less 1
    const char cut_four[] = "\xF0\0AAAA";
    EXPECT_EQ(Measure(*s, cut_four).width, 5);
    const char marker[] = "^\0AAAA";
    EXPECT_EQ(Measure(*s, marker).width, 0);
    DeinitSprite(s);
}

TEST_F(SpriteFont, DamagedFontsGiveANullFont) {
    struct Case {
        const char* name;
        std::function<void(BSpriteFile&)> sprite;          // damage to the sprite
        std::function<void(std::vector<uint8_t>&)> bytes;  // then to its file
        std::function<void(std::vector<int16_t>&)> map;    // damage to the char map
    };
    auto cut_to = [](size_t n) { return [n](std::vector<uint8_t>& b) { b.resize(std::min(b.size(), n)); }; };
    const Case cases[] = {
        {"empty sprite file", nullptr, cut_to(0), nullptr},
        {"cut in the modules", nullptr, cut_to(2 + 2 + 12 + 5), nullptr},
        {"cut in half", nullptr, [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }, nullptr},
        {"cut before the image names", nullptr, [](std::vector<uint8_t>& b) { b.resize(b.size() - 23); }, nullptr},
        {"negative frame-module count", [](BSpriteFile& s) { s.frame_module_count = -1; }, nullptr, nullptr},
        {"no frame-modules",
         [](BSpriteFile& s) {
             s.frame_modules.clear();
             s.frames.clear();
             s.rects.clear();
         },
         nullptr, nullptr},
        {"no modules", [](BSpriteFile& s) { s.modules.clear(); }, nullptr, nullptr},
        {"frame-module 0 on a missing module", [](BSpriteFile& s) { s.frame_modules[0].module = 5; }, nullptr, nullptr},
        {"drawable module on a missing image", [](BSpriteFile& s) { s.modules[3].image = 2; }, nullptr, nullptr},
        {"module 0 on a missing image",
         [](BSpriteFile& s) {
             s.modules[0].type = 1;
             s.modules[0].image = 9;
         },
         nullptr, nullptr},
        {"frame outside the frame-modules", [](BSpriteFile& s) { s.frames[1].frame_module_count = 2; }, nullptr,
         nullptr},
        {"rectangles cut short", [](BSpriteFile& s) { s.frames[0].rect_count = 500; }, nullptr, nullptr},
        {"negative animation-frame count", [](BSpriteFile& s) { s.anim_frame_count = -2; }, nullptr, nullptr},
        {"animation outside the animation frames", [](BSpriteFile& s) { s.animations[1].first_frame = 3; }, nullptr,
         nullptr},
        {"negative animation count", [](BSpriteFile& s) { s.animation_count = -1; }, nullptr, nullptr},
        {"negative image count", [](BSpriteFile& s) { s.image_count = -1; }, nullptr, nullptr},
        {"image names cut short", [](BSpriteFile& s) { s.image_count = 3; }, nullptr, nullptr},
        {"too many expanded animation frames",
         [](BSpriteFile& s) {
             s.anim_frames = {{{0, 20000, 0, 0, 0}}};
             s.animations = {{1, 0}, {1, 0}};
         },
         nullptr, nullptr},
        {"map without buckets", nullptr, nullptr, [](std::vector<int16_t>& m) { m[0] = 0; }},
        {"map with negative buckets", nullptr, nullptr, [](std::vector<int16_t>& m) { m[0] = -3; }},
        {"empty map", nullptr, nullptr, [](std::vector<int16_t>& m) { m.clear(); }},
        {"first pairs cut short", nullptr, nullptr, [](std::vector<int16_t>& m) { m = {4, 'A', 2, 'B', 1}; }},
        {"group on a missing bucket", nullptr, nullptr,
         [](std::vector<int16_t>& m) { m.insert(m.end(), {4, 1, 'A', 2}); }},
        {"group with a negative count", nullptr, nullptr, [](std::vector<int16_t>& m) { m.insert(m.end(), {1, -1}); }},
        {"group past the end", nullptr, nullptr,
         [](std::vector<int16_t>& m) { m.insert(m.end(), {1, 3, 'A', 2}); }},
        {"group cut short", nullptr, nullptr, [](std::vector<int16_t>& m) { m.push_back(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataRoot root;
        BSpriteFile sprite = TestFont();
        if (c.sprite) c.sprite(sprite);
        std::vector<uint8_t> bytes = WriteBSprite(sprite);
        if (c.bytes) c.bytes(bytes);
        std::vector<int16_t> map = TestMap();
        if (c.map) c.map(map);
        ASSERT_TRUE(WriteFixtureFile(root.path(), kSpriteName, bytes));
        ASSERT_TRUE(WriteFixtureFile(root.path(), kMapName, WriteCharMap(map)));
        ASSERT_TRUE(WriteFixtureFile(root.path(), "fonts/glyphs.pvr", TestImage()));
        gl_.Clear();

        EXPECT_EQ(InitSprite(kSpriteName, kMapName), nullptr);
        const std::string log = ReadTextFile(root.documents("debug.log"));
        EXPECT_NE(log.find(c.map ? kMapName : kSpriteName), std::string::npos) << log;
        // Images a damaged font had loaded before its char map was read are unloaded again.
        EXPECT_EQ(gl_.Count("glDeleteTextures"), c.map ? 1 : 0);
    }
}

TEST_F(SpriteFont, MissingFiles) {
    EXPECT_EQ(InitSprite("fonts/bin/none.bsprite", kMapName), nullptr);
    EXPECT_NE(DebugLog().find("fonts/bin/none.bsprite"), std::string::npos);

    // Without its char map a font loads; every character that needs the map is frame-module 1.
    ASSERT_TRUE(WriteFont(WriteBSprite(TestFont()), std::nullopt));
    Sprite* s = InitSprite(kSpriteName, kMapName);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetCharFrame('A'), 1);
    EXPECT_EQ(Measure(*s, "A").width, 5);
    EXPECT_EQ(Measure(*s, "\x02").width, 7);
    EXPECT_NE(DebugLog().find(kMapName), std::string::npos);
    DeinitSprite(s);
}

TEST_F(SpriteFont, SampleFontsOfTheCurrentLanguage) {
    ASSERT_TRUE(WriteSampleFonts(root_.path()));
    ASSERT_TRUE(WriteSampleTexts(root_.path()));
    InitStringMng();
    SetCurrentStringMngPack(kLanguageFrench);
    // Only the French main font is missing: the main font must be the French one.
    ASSERT_EQ(std::remove(root_.install("fonts/bin/font_fr.bsprite").c_str()), 0);
    InitFontSprite();
    EXPECT_EQ(g_FontSprite, nullptr);
    ASSERT_NE(g_FontRadioSprite, nullptr);
    ASSERT_NE(g_FontDGSprite, nullptr);
    SetFontColor(0x123456);   // nothing without the main font

    SetCurrentStringMngPack(kLanguageSpanish);
    InitFontSprite();
    ASSERT_NE(g_FontSprite, nullptr);
    EXPECT_EQ(gl_.Count("glDeleteTextures"), 2);   // the first load's two fonts
    ASSERT_NE(g_FontSprite->m_images[0], nullptr);
    EXPECT_EQ(g_FontSprite->m_images[0]->width, 128);
    EXPECT_EQ(g_FontSprite->m_images[0]->height, 128);
    EXPECT_EQ(g_FontSprite->m_images[0]->bitsPerPixel, 32);
    // Glyphs 6 wide with 2 between; lower case maps to the upper-case glyphs.
    EXPECT_EQ(Measure(*g_FontSprite, "Hello").width, 38);
    EXPECT_EQ(Measure(*g_FontSprite, "[sp 12]").width, 54);
    EXPECT_EQ(Measure(*g_FontSprite, "Hello").height, 10);
    EXPECT_EQ(g_FontSprite->GetCharFrame('h'), g_FontSprite->GetCharFrame('H'));
    // French, German, Italian and Spanish letters with a mark: each its plain letter (the same
    // pixels, the same width) with two glyph rows of its mark above it, drawn 4 pixels higher so
    // that it stands on the line, or the cedilla below; lower case as upper case. The sharp s and
    // the opening marks have glyphs of their own. A character the font has not: the box.
    const std::string file = ReadTextFile(root_.install("fonts/sample_font.pvr"));
    const std::vector<uint8_t> pvr(file.begin(), file.end());
    ASSERT_GT(pvr.size(), size_t(52));
    ByteReader header(pvr);
    const uint32_t header_size = header.u32le(), height = header.u32le(), width = header.u32le();
    ASSERT_EQ(pvr.size(), size_t(header_size) + size_t(width) * height * 4);
    auto ink = [&](const SpriteModule& m, int x, int y) { return pvr[header_size + (size_t(m.y + y) * width + size_t(m.x + x)) * 4 + 3] > 128; };
    auto glyph = [&](uint16_t code) -> const SpriteFrameModule& {
        return g_FontSprite->m_frameModules[size_t(g_FontSprite->GetCharFrame(code))];
    };
    auto module = [&](uint16_t code) -> const SpriteModule& { return g_FontSprite->m_modules[glyph(code).module]; };
    enum Where { kAbove, kBelow };
    for (const auto& [marked, plain, where] :
         {std::tuple{0xC9, 'E', kAbove}, {0xC8, 'E', kAbove}, {0xCA, 'E', kAbove}, {0xCB, 'E', kAbove}, {0xC0, 'A', kAbove},
          {0xC2, 'A', kAbove}, {0xC4, 'A', kAbove}, {0xCE, 'I', kAbove}, {0xD4, 'O', kAbove}, {0xD6, 'O', kAbove},
          {0xD9, 'U', kAbove}, {0xDC, 'U', kAbove}, {0xD1, 'N', kAbove}, {0xCD, 'I', kAbove}, {0xD3, 'O', kAbove},
          {0xDA, 'U', kAbove}, {0xC7, 'C', kBelow}}) {
        SCOPED_TRACE(marked);
        const uint16_t code = uint16_t(marked);
        ASSERT_GT(g_FontSprite->GetCharFrame(code), 1);
        ASSERT_NE(g_FontSprite->GetCharFrame(code), g_FontSprite->GetCharFrame(plain));
        EXPECT_EQ(g_FontSprite->GetCharFrame(uint16_t(code + 0x20)), g_FontSprite->GetCharFrame(code));   // lower case
        const SpriteModule& m = module(code);
        const SpriteModule& p = module(uint16_t(plain));
        ASSERT_EQ(m.width, 6);
        ASSERT_EQ(m.height, 14);
        EXPECT_EQ(glyph(code).x, 0);
        EXPECT_EQ(glyph(code).y, where == kAbove ? -4 : 0);
        const int letter_top = where == kAbove ? 4 : 0, mark_top = where == kAbove ? 0 : 10;
        int differ = 0, mark = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 6; ++x) differ += ink(m, x, letter_top + y) != ink(p, x, y);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) mark += ink(m, x, mark_top + y);
        EXPECT_EQ(differ, 0);
        EXPECT_GE(mark, 4);   // at least one glyph pixel of 2 x 2
    }
    // A diaeresis stands apart from its letter: two dots on the mark's top row, the row next to
    // the letter blank (touching it, the dots of U with a diaeresis would read as a taller U).
    for (const uint16_t code : {0xC4, 0xCB, 0xCF, 0xD6, 0xDC}) {
        SCOPED_TRACE(code);
        const SpriteModule& m = module(code);
        int top = 0, next_to_letter = 0;
        for (int x = 0; x < 6; ++x) {
            top += ink(m, x, 0) + ink(m, x, 1);
            next_to_letter += ink(m, x, 2) + ink(m, x, 3);
        }
        EXPECT_EQ(top, 8);   // two dots of 2 x 2
        EXPECT_EQ(next_to_letter, 0);
        EXPECT_FALSE(ink(m, 2, 0)) << "a gap between the dots";
    }
    // Two marks on one letter differ: the acute, grave, circumflex and diaeresis of E.
    std::set<std::vector<bool>> marks;
    for (uint16_t code : {0xC9, 0xC8, 0xCA, 0xCB}) {
        std::vector<bool> pixels;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) pixels.push_back(ink(module(code), x, y));
        marks.insert(pixels);
    }
    EXPECT_EQ(marks.size(), size_t(4));
    for (const auto& [own, like] : {std::pair{0xDF, 'S'}, {0xA1, '!'}, {0xBF, '?'}}) {
        EXPECT_GT(g_FontSprite->GetCharFrame(uint16_t(own)), 1) << own;
        EXPECT_NE(g_FontSprite->GetCharFrame(uint16_t(own)), g_FontSprite->GetCharFrame(like)) << own;
        EXPECT_EQ(module(uint16_t(own)).height, 10) << own;
    }
    EXPECT_EQ(g_FontSprite->GetCharFrame(0x3042), 1);
    EXPECT_EQ(Measure(*g_FontSprite, "D\xC3\xA9g\xC3\xA2ts").width, Measure(*g_FontSprite, "DEGATS").width);
    EXPECT_EQ(Measure(*g_FontSprite, "D\xC3\xA9g\xC3\xA2ts").height, 10);

    SetFontColor(0x123456);
    SetFontScale(1.5f, 2.0f);
    EXPECT_EQ(g_FontSprite->m_color, 0x123456u);
    EXPECT_EQ(g_FontSprite->m_scaleX, 1.5f);
    EXPECT_EQ(g_FontSprite->m_scaleY, 2.0f);
    EXPECT_EQ(g_FontDGSprite->m_color, 0xFFFFFFFFu);

    DeinitFontSprite();
    EXPECT_EQ(g_FontSprite, nullptr);
    EXPECT_EQ(g_FontRadioSprite, nullptr);
    EXPECT_EQ(g_FontDGSprite, nullptr);
    EXPECT_EQ(gl_.Count("glDeleteTextures"), 5);
}

// In Japanese the game's texts are drawn in the Japanese sample font: the Latin glyphs as in the
// other languages on a line 12 pixels high, and a drawn glyph (no box, not blank) on the second
// image for every character of the Japanese texts as the string engine gives them.
TEST_F(SpriteFont, TheJapaneseSampleFontDrawsEveryCharacterOfTheJapaneseTexts) {
    ASSERT_TRUE(WriteSampleFonts(root_.path()));
    ASSERT_TRUE(WriteSampleTexts(root_.path()));
    InitStringMng();
    SetCurrentStringMngPack(kLanguageJapanese);
    InitFontSprite();
    ASSERT_NE(g_FontSprite, nullptr);
    ASSERT_NE(g_FontDGSprite, nullptr);
    ASSERT_EQ(g_FontSprite->m_images.size(), size_t(2));
    ASSERT_NE(g_FontSprite->m_images[1], nullptr);
    EXPECT_EQ(g_FontSprite->m_images[1]->width, 256);
    EXPECT_EQ(Measure(*g_FontSprite, "Hello").width, 38);
    EXPECT_EQ(Measure(*g_FontSprite, "Hello").height, 12);

    // The glyph image as written, to see that each glyph has ink.
    const std::string file = ReadTextFile(root_.install(std::string("fonts/") + kSampleJapaneseFontImage));
    const std::vector<uint8_t> pvr(file.begin(), file.end());
    ASSERT_GT(pvr.size(), size_t(52));
    ByteReader header(pvr);
    const uint32_t header_size = header.u32le(), height = header.u32le(), width = header.u32le();
    ASSERT_EQ(pvr.size(), size_t(header_size) + size_t(width) * height * 4);
    auto inked = [&](const SpriteModule& m) {
        for (int y = m.y; y < m.y + m.height; ++y)
            for (int x = m.x; x < m.x + m.width; ++x)
                if (pvr[header_size + (size_t(y) * width + size_t(x)) * 4 + 3] > 128) return true;
        return false;
    };

    // Each glyph is as wide as the Japanese font's advance for its character at 12 pixels.
    SansFace face("the Japanese font", "the test fails", kJapaneseFontFile);
    ASSERT_NE(face.face(), nullptr);
    FT_Set_Pixel_Sizes(face.face(), 0, 12);
    int japanese = 0;
    std::vector<std::string> bad;
    for (int id : {14, 16, 17, 23, 160, 241, 1015, 1016, 1485, 1533}) {
        for (uint32_t c : CodePoints(GetStringByID(id))) {
            if (c < 0x80) continue;
            ++japanese;
            const int g = g_FontSprite->GetCharFrame(uint16_t(c));
            const std::string which = std::to_string(id) + " U+" + std::to_string(c);
            if (g <= 1) {
                bad.push_back(which + " has no glyph");
                continue;
            }
            if (g >= int(g_FontSprite->m_frameModules.size()) ||
                g_FontSprite->m_frameModules[size_t(g)].module >= g_FontSprite->m_modules.size()) {
                bad.push_back(which + " has a glyph outside the font");
                continue;
            }
            const SpriteModule& m = g_FontSprite->m_modules[g_FontSprite->m_frameModules[size_t(g)].module];
            if (m.image != 1 || m.height != 12 || !inked(m)) bad.push_back(which + " is blank");
            // Its 12 x 12 cell holds the character as the Japanese font draws it at 12 pixels, the
            // baseline 10 pixels down: the same pixels inked (coverage over a quarter).
            ASSERT_EQ(FT_Load_Char(face.face(), c, FT_LOAD_RENDER), 0);
            const FT_GlyphSlot drawn = face.face()->glyph;
            const int advance = int((drawn->advance.x + 32) >> 6);
            if (m.width != std::min(advance, 12)) bad.push_back(which + " is " + std::to_string(m.width) + " wide");
            int differ = 0;
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x) {
                    const int col = x - drawn->bitmap_left, row = y - 10 + drawn->bitmap_top;
                    const bool ink = col >= 0 && row >= 0 && col < int(drawn->bitmap.width) && row < int(drawn->bitmap.rows) &&
                                     drawn->bitmap.buffer[row * drawn->bitmap.pitch + col] > 64;
                    const bool image_ink = pvr[header_size + (size_t(m.y + y) * width + size_t(m.x + x)) * 4 + 3] > 128;
                    differ += ink != image_ink;
                }
            if (differ > 0) bad.push_back(which + " differs from the font's drawing in " + std::to_string(differ) + " pixels");
        }
    }
    EXPECT_GT(japanese, 100);
    EXPECT_EQ(bad, std::vector<std::string>{});
    DeinitFontSprite();
}

// The font images are written by the PVR writer: its header and levels as the image loader reads them.
TEST(PvrWriter, HeaderAndLevels) {
    PvrWriter pvr(kPvrType8888, 8, 4);
    for (uint32_t level = 0; level < 4; ++level) pvr.AddLevel(std::vector<uint8_t>(pvr.LevelBytes(level), uint8_t(level)));
    const std::vector<uint8_t> file = pvr.Build();
    ByteReader r(file);
    EXPECT_EQ(r.u32le(), 52u);
    EXPECT_EQ(r.u32le(), 4u);   // height
    EXPECT_EQ(r.u32le(), 8u);   // width
    EXPECT_EQ(r.u32le(), 3u);   // levels below the top
    EXPECT_EQ(r.u32le(), kPvrType8888 | kPvrAlphaFlag);
    EXPECT_EQ(r.u32le(), 128u + 32u + 8u + 4u);
    EXPECT_EQ(r.u32le(), 32u);
    r.skip(16);
    EXPECT_EQ(r.u32le(), 0x21525650u);
    EXPECT_EQ(r.u32le(), 1u);
    ASSERT_EQ(file.size(), 52u + 172u);
    // Levels back to back, largest first: 8 x 4, 4 x 2, 2 x 1, 1 x 1.
    EXPECT_EQ(file[52 + 127], 0);
    EXPECT_EQ(file[52 + 128], 1);
    EXPECT_EQ(file[52 + 160], 2);
    EXPECT_EQ(file[52 + 168], 3);

    struct TypeCase {
        uint32_t type, bits;
        bool alpha;
    };
    for (const TypeCase& c : {TypeCase{kPvrType4444, 16, true}, TypeCase{kPvrType565, 16, false},
                              TypeCase{kPvrType888, 24, false}, TypeCase{kPvrTypeLuminance, 8, false},
                              TypeCase{kPvrTypeLuminanceAlpha, 16, true}}) {
        SCOPED_TRACE(c.type);
        PvrWriter w(c.type, 16, 16);
        EXPECT_EQ(w.header().bits_per_pixel, c.bits);
        EXPECT_EQ(w.header().flags, c.type | (c.alpha ? kPvrAlphaFlag : 0));
        EXPECT_EQ(w.LevelBytes(0), 16u * 16u * c.bits / 8);
    }
}

// Every character of the sample texts in English, French, German, Italian and Spanish has a glyph
// of the sample font: none falls to the box (the German task names' degree sign and the German
// briefing's dash among them).
TEST_F(SpriteFont, EveryCharacterOfTheSampleTextsOutsideJapaneseHasAGlyph) {
    ASSERT_TRUE(WriteSampleFonts(root_.path()));
    ASSERT_TRUE(WriteSampleTexts(root_.path()));
    InitStringMng();
    for (int language : {kLanguageEnglish, kLanguageFrench, kLanguageGerman, kLanguageItalian, kLanguageSpanish}) {
        SetCurrentStringMngPack(language);
        InitFontSprite();
        ASSERT_NE(g_FontSprite, nullptr);
        std::set<uint32_t> boxed;
        for (const std::string& text : SampleTexts(language))
            for (uint32_t c : CodePoints(text))
                if (c != ' ' && c != '\n' && c != '\r' && g_FontSprite->GetCharFrame(uint16_t(c)) == 1) boxed.insert(c);
        EXPECT_TRUE(boxed.empty()) << "language " << language << ": " << boxed.size() << " characters drawn as the box, first U+"
                                   << std::hex << (boxed.empty() ? 0u : *boxed.begin());
    }
    EXPECT_NE(g_FontSprite->GetCharFrame(0xB0), g_FontSprite->GetCharFrame('O'));   // the degree sign is no letter O
    DeinitFontSprite();
}
