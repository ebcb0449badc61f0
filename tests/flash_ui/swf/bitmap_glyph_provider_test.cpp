// The bitmap-font glyph provider: font lookup by case-free keys with the style letters, entities
// shared by file, names without a bitmap font remembered, the file's header and offset table, the
// run-length packets, the glyph placement of the worked example, and damaged files that decode
// nothing outside their buffers.
#include "flash_ui/swf/bitmap_glyph_provider.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/bitmap_font_writer.h"
#include "flash_ui/swf/bitmap_glyph_texture_cache.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/recording_render_handler.h"
#include "flash_ui/swf/text_fixture.h"

namespace {

using gameswf::bitmap_glyph_data;
using gameswf::bitmap_glyph_metrics;
using gameswf::default_bitmap_font_entity;
using gameswf::default_bitmap_glyph_provider;

std::string WriteFont(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = text_test::ScratchDir() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// The worked example's font: 12 x 16 cells, baseline 13, letter spacing 1; glyph 'A' (the first)
// with origin column 2 and right column 9, then an empty record for 'B', then 'C'.
BitmapFontFile ExampleFont() {
    BitmapFontFile f;
    f.cell_width = 12;
    f.cell_height = 16;
    f.baseline = 13;
    f.nominal_size = 16;
    f.letter_spacing = 1;
    f.first_code = 'A';
    BitmapFontGlyph a;
    a.origin = 2;
    a.right = 9;
    a.pixels.assign(12 * 16, BitmapFontPixel(10, 20, 30, 40));
    BitmapFontGlyph b;
    b.present = false;
    BitmapFontGlyph c = a;
    c.pixels[0] = BitmapFontPixel(1, 2, 3, 4);
    f.glyphs = {a, b, c};
    return f;
}

class BitmapFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        gameswf::set_render_handler(&handler);
        gameswf::register_fontfile_callback(text_test::FontFile);
        text_test::Files() = {};
        text_test::Files().bitmap_font = WriteFont("example.fnt", WriteBitmapFont(ExampleFont()));
        provider.set_texture_cache(std::make_unique<gameswf::bitmap_glyph_texture_cache>(512, 512));
    }
    void TearDown() override {
        gameswf::register_fontfile_callback(nullptr);
        gameswf::set_render_handler(nullptr);
    }
    RecordingRenderHandler handler;
    default_bitmap_glyph_provider provider{false};
};

TEST_F(BitmapFontTest, KeysIgnoreCaseAndCarryTheStyleLetters) {
    // A bold italic "Arial.fnt" is kept under "Arial.fntBI"; the same in upper case finds it.
    gameswf::bitmap_font_entity* a = provider.get_font_entity("Arial.fnt", true, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(text_test::Files().lookups, 1);
    EXPECT_EQ(provider.get_font_entity("ARIAL.FNT", true, true), a);
    EXPECT_EQ(text_test::Files().lookups, 1);
    // Another style of the same name is another key; the lookup gives the same file, so the entity
    // (and its open file) is shared.
    EXPECT_EQ(provider.get_font_entity("Arial.fnt", false, false), a);
    EXPECT_EQ(text_test::Files().lookups, 2);
    EXPECT_EQ(a->get_file_name(), text_test::Files().bitmap_font);
}

TEST_F(BitmapFontTest, ANameWithoutABitmapFontIsRememberedAsNone) {
    EXPECT_EQ(provider.get_font_entity("Sans", false, false), nullptr);   // a ".ttf" file
    EXPECT_EQ(provider.get_font_entity("Sans", false, false), nullptr);
    EXPECT_EQ(provider.get_font_entity("sans", false, false), nullptr);
    EXPECT_EQ(text_test::Files().lookups, 1);
    provider.clear_fonts();
    EXPECT_EQ(provider.get_font_entity("Sans", false, false), nullptr);
    EXPECT_EQ(text_test::Files().lookups, 2);
}

TEST_F(BitmapFontTest, TheWorkedExample) {
    gameswf::bitmap_font_entity* e = provider.get_font_entity("x.fnt", false, false);
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(e->get_height(), 51.2f, 1e-4f);
    gameswf::rect b;
    float advance = 0;
    gameswf::bitmap_info* t = e->get_char_image('A', 16, &b, &advance);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, provider.get_texture_cache()->get_bitmap());
    EXPECT_FLOAT_EQ(b.x_max, 0.75f);
    EXPECT_FLOAT_EQ(b.y_max, 0.5f);
    EXPECT_FLOAT_EQ(b.x_min, 0.125f);
    EXPECT_FLOAT_EQ(b.y_min, 0.40625f);
    EXPECT_FLOAT_EQ(advance, 560.0f);   // 9 pixels: (1 + 1 + 9 - 2) x 1024 / 320 = 28.8, cut to 28, x 20
    bitmap_glyph_metrics m;
    ASSERT_TRUE(e->get_char_image(nullptr, 'A', 16, &m));
    EXPECT_EQ(m.advance, 28);
    EXPECT_EQ(m.origin, 2);
    EXPECT_EQ(m.baseline, 13);
    // The same code at size 24: the same bounds, another advance (9 x 1024 / 480 = 19.2 -> 19).
    gameswf::rect b24;
    float advance24 = 0;
    ASSERT_NE(e->get_char_image('A', 24, &b24, &advance24), nullptr);
    EXPECT_EQ(b24.x_min, b.x_min);
    EXPECT_EQ(b24.y_max, b.y_max);
    EXPECT_FLOAT_EQ(advance24, 380.0f);
}

TEST_F(BitmapFontTest, CodesOutsideTheFontAndEmptyRecordsHaveNoGlyph) {
    gameswf::bitmap_font_entity* e = provider.get_font_entity("x.fnt", false, false);
    ASSERT_NE(e, nullptr);
    struct Case {
        uint16_t code;
        bool has;
    };
    const Case cases[] = {{'A' - 1, false}, {'A', true}, {'B', false}, {'C', true}, {'A' + 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        gameswf::rect b;
        float advance = 0;
        EXPECT_EQ(e->get_char_image(c.code, 16, &b, &advance) != nullptr, c.has);
        bitmap_glyph_metrics m;
        EXPECT_EQ(e->get_char_image(nullptr, c.code, 16, &m), c.has);
    }
}

TEST_F(BitmapFontTest, PacketsAreRunsOrLiteralStretches) {
    const uint32_t p = BitmapFontPixel(1, 2, 3, 4), q = BitmapFontPixel(5, 6, 7, 8);
    auto word = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> packets;
        std::vector<uint32_t> want;   // the first pixels of the cell
    };
    std::vector<uint8_t> run = {0x85};
    for (uint8_t b : word(p)) run.push_back(b);
    std::vector<uint8_t> one = {0x00};
    for (uint8_t b : word(q)) one.push_back(b);
    std::vector<uint8_t> literal = {0x7F};
    for (int i = 0; i < 128; ++i)
        for (uint8_t b : word(i % 2 ? p : q)) literal.push_back(b);
    std::vector<uint8_t> both = run;
    both.insert(both.end(), one.begin(), one.end());
    const Case cases[] = {
        {"0x85: six equal pixels", run, {p, p, p, p, p, p, 0}},
        {"0x00: one pixel", one, {q, 0}},
        {"run then one", both, {p, p, p, p, p, p, q, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapFontFile f = ExampleFont();
        f.glyphs[0].use_raw = true;
        f.glyphs[0].raw = c.packets;
        const std::string path = WriteFont("packets.fnt", WriteBitmapFont(f));
        default_bitmap_font_entity e(&provider, path);
        bitmap_glyph_data image;
        ASSERT_TRUE(e.get_char_image(&image, 'A', 16, nullptr));
        ASSERT_EQ(image.width, 12);
        ASSERT_EQ(image.pitch, 48);
        for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(image.pixels[i], c.want[i]) << i;
    }
    // 0x7F is followed by 128 pixels.
    BitmapFontFile f = ExampleFont();
    f.glyphs[0].use_raw = true;
    f.glyphs[0].raw = literal;
    default_bitmap_font_entity e(&provider, WriteFont("literal.fnt", WriteBitmapFont(f)));
    bitmap_glyph_data image;
    ASSERT_TRUE(e.get_char_image(&image, 'A', 16, nullptr));
    EXPECT_EQ(image.pixels[0], q);
    EXPECT_EQ(image.pixels[127], p);
    EXPECT_EQ(image.pixels[128], 0u);
}

TEST_F(BitmapFontTest, PacketsPastTheCellOrTheRecordStopThere) {
    // A cell of 2 x 2 pixels: a run of 128 fills it and no more; a literal stretch that claims more
    // pixels than the record holds stops at the record's end.
    BitmapFontFile f;
    f.cell_width = f.cell_height = 2;
    f.baseline = 2;
    f.first_code = 'a';
    BitmapFontGlyph long_run;
    long_run.use_raw = true;
    long_run.raw = {0xFF, 0x11, 0x22, 0x33, 0x44};
    BitmapFontGlyph short_literal;
    short_literal.use_raw = true;
    short_literal.raw = {0x03, 0x11, 0x22, 0x33, 0x44, 0x55};   // four claimed, one and a bit given
    f.glyphs = {long_run, short_literal};
    default_bitmap_font_entity e(&provider, WriteFont("overrun.fnt", WriteBitmapFont(f)));
    ASSERT_TRUE(e.is_usable());
    bitmap_glyph_data image;
    ASSERT_TRUE(e.get_char_image(&image, 'a', 16, nullptr));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(image.pixels[i], 0x11223344u);
    ASSERT_TRUE(e.get_char_image(&image, 'b', 16, nullptr));
    EXPECT_EQ(image.pixels[0], 0x11223344u);
    EXPECT_EQ(image.pixels[1], 0u);   // cleared, not the previous glyph's
}

TEST_F(BitmapFontTest, DamagedFilesHaveNoGlyphs) {
    text_test::KitLog log;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    BitmapFontFile huge_count = ExampleFont();
    huge_count.glyph_count = 0xFFFFFFFFu;
    BitmapFontFile zero_cell = ExampleFont();
    zero_cell.cell_width = 0;
    BitmapFontFile huge_cell = ExampleFont();
    huge_cell.cell_height = 1u << 20;
    std::vector<uint8_t> short_table = WriteBitmapFont(ExampleFont());
    short_table.resize(44);   // the header and one offset of four
    std::vector<uint8_t> offsets_past_end = WriteBitmapFont(ExampleFont());
    offsets_past_end.resize(offsets_past_end.size() - 10);
    const Case cases[] = {
        {"shorter than the header", {1, 2, 3}},
        {"glyph count past the file", WriteBitmapFont(huge_count)},
        {"zero cell width", WriteBitmapFont(zero_cell)},
        {"cell too high", WriteBitmapFont(huge_cell)},
        {"offset table cut", short_table},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        default_bitmap_font_entity e(&provider, WriteFont("damaged.fnt", c.bytes));
        EXPECT_FALSE(e.is_usable());
        EXPECT_EQ(log.lines().size(), 1u);
        bitmap_glyph_data image;
        bitmap_glyph_metrics m;
        EXPECT_FALSE(e.get_char_image(&image, 'A', 16, &m));
    }
    // A record past the file's end has no glyph; the ones before it stay.
    default_bitmap_font_entity cut(&provider, WriteFont("cut.fnt", offsets_past_end));
    ASSERT_TRUE(cut.is_usable());
    bitmap_glyph_data image;
    EXPECT_TRUE(cut.get_char_image(&image, 'A', 16, nullptr));
    EXPECT_FALSE(cut.get_char_image(&image, 'C', 16, nullptr));
    // A missing file: an entity without glyphs, height 1.
    log.clear();
    default_bitmap_font_entity missing(&provider, "/nonexistent/font.fnt");
    EXPECT_FALSE(missing.is_usable());
    EXPECT_FLOAT_EQ(missing.get_height(), 1.0f);
    EXPECT_EQ(log.count("cannot be opened"), 1);
    // A nominal size of 0 still gives the em height; a pixel size of 0 gives no glyph.
    BitmapFontFile zero_size = ExampleFont();
    zero_size.nominal_size = 0;
    default_bitmap_font_entity z(&provider, WriteFont("zero.fnt", WriteBitmapFont(zero_size)));
    EXPECT_FLOAT_EQ(z.get_height(), 51.2f);
    bitmap_glyph_metrics m;
    EXPECT_FALSE(z.get_char_image(nullptr, 'A', 0, &m));
}

TEST_F(BitmapFontTest, APreloadedFontAnswersAsAnOpenOne) {
    default_bitmap_glyph_provider preloading(true);
    preloading.set_texture_cache(std::make_unique<gameswf::bitmap_glyph_texture_cache>(64, 64));
    default_bitmap_font_entity open(&provider, text_test::Files().bitmap_font);
    default_bitmap_font_entity loaded(&preloading, text_test::Files().bitmap_font);
    for (uint16_t code : {uint16_t('A'), uint16_t('C')}) {
        bitmap_glyph_data a, b;
        ASSERT_TRUE(open.get_char_image(&a, code, 16, nullptr));
        const std::vector<uint32_t> first(a.pixels, a.pixels + 12 * 16);
        ASSERT_TRUE(loaded.get_char_image(&b, code, 16, nullptr));
        EXPECT_EQ(std::vector<uint32_t>(b.pixels, b.pixels + 12 * 16), first);
    }
}

TEST_F(BitmapFontTest, WithoutACacheEveryNewGlyphIsLogged) {
    text_test::KitLog log;
    default_bitmap_glyph_provider bare(false);
    gameswf::bitmap_font_entity* e = bare.get_font_entity("x.fnt", false, false);
    ASSERT_NE(e, nullptr);
    gameswf::rect b;
    float advance = 0;
    EXPECT_EQ(e->get_char_image('A', 16, &b, &advance), nullptr);
    EXPECT_EQ(e->get_char_image('A', 16, &b, &advance), nullptr);
    EXPECT_EQ(log.count("bitmap texture cache not initialized"), 2);
}

TEST_F(BitmapFontTest, CopyArgbCopiesRowsOfAWindow) {
    std::vector<uint8_t> source(4 * 4 * 4);
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i);
    std::vector<uint8_t> out(2 * 2 * 4);
    gameswf::bitmap_font_entity::copy_argb(source.data(), 1, 2, 16, out.data(), 8, 2);
    // Row 2 from pixel 1 (byte 2 * 16 + 4 = 36), then row 3 (byte 52).
    EXPECT_EQ(out[0], 36);
    EXPECT_EQ(out[7], 43);
    EXPECT_EQ(out[8], 52);
}

}  // namespace
