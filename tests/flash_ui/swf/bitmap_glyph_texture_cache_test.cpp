// The bitmap-font glyph cache: region sizes from the cell size, one decoding per key, the key's 8
// bits of size, the full atlas flushed and started over, a missing glyph, and the pixel bytes.
#include "flash_ui/swf/bitmap_glyph_texture_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/bitmap_font_writer.h"
#include "flash_ui/swf/bitmap_glyph_provider.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/recording_render_handler.h"
#include "flash_ui/swf/text_fixture.h"

namespace {

using gameswf::bitmap_glyph_texture_cache;
using gameswf::default_bitmap_font_entity;
using gameswf::rect;

std::string WriteFont(const std::string& name, const BitmapFontFile& font) {
    const std::vector<uint8_t> bytes = WriteBitmapFont(font);
    const std::string path = text_test::ScratchDir() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

// A font of `count` glyphs from 'a' in w x h cells, glyph i filled with the pixel (i, 2i, 3i, 255).
BitmapFontFile Cells(int w, int h, int count) {
    BitmapFontFile f;
    f.cell_width = uint32_t(w);
    f.cell_height = uint32_t(h);
    f.baseline = uint32_t(h);
    f.first_code = 'a';
    for (int i = 0; i < count; ++i) {
        BitmapFontGlyph g;
        g.right = uint16_t(w - 1);
        g.pixels.assign(size_t(w * h), BitmapFontPixel(uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 255));
        f.glyphs.push_back(g);
    }
    return f;
}

class BitmapCacheTest : public ::testing::Test {
protected:
    void SetUp() override { gameswf::set_render_handler(&handler); }
    void TearDown() override { gameswf::set_render_handler(nullptr); }
    RecordingRenderHandler handler;
    gameswf::default_bitmap_glyph_provider provider{false};
};

TEST_F(BitmapCacheTest, RegionsAreTheCellAndOneMoreRowAndColumnInWholeBlocks) {
    struct Case {
        int w, h;
        float region_w, region_h;
    };
    const Case cases[] = {{12, 16, 16, 32}, {15, 15, 16, 16}, {16, 16, 32, 32}, {1, 1, 16, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        bitmap_glyph_texture_cache cache(256, 256);
        default_bitmap_font_entity font(&provider, WriteFont("cells.fnt", Cells(c.w, c.h, 1)));
        rect r{-1, -1, -1, -1};
        cache.get_glyph_region('a', &font, 16, r);
        EXPECT_EQ(r.x_max - r.x_min, c.region_w);
        EXPECT_EQ(r.y_max - r.y_min, c.region_h);
    }
}

TEST_F(BitmapCacheTest, AGlyphIsDecodedOncePerKey) {
    bitmap_glyph_texture_cache cache(256, 256);
    default_bitmap_font_entity font(&provider, WriteFont("three.fnt", Cells(12, 16, 3)));
    rect first, second;
    cache.get_glyph_region('b', &font, 16, first);
    cache.get_glyph_region('b', &font, 16, second);
    EXPECT_EQ(cache.renders(), 1);
    EXPECT_EQ(first.x_min, second.x_min);
    EXPECT_EQ(first.y_min, second.y_min);
    // Sizes 10 and 266 share a key and a region; 10 and 16 are two regions of the same image.
    rect r10, r266, r16;
    cache.get_glyph_region('c', &font, 10, r10);
    cache.get_glyph_region('c', &font, 266, r266);
    EXPECT_EQ(cache.renders(), 2);
    EXPECT_EQ(r10.x_min, r266.x_min);
    EXPECT_EQ(r10.y_min, r266.y_min);
    cache.get_glyph_region('c', &font, 16, r16);
    EXPECT_EQ(cache.renders(), 3);
    EXPECT_FALSE(r16.x_min == r10.x_min && r16.y_min == r10.y_min);
    const auto& pixels = static_cast<RecordingBitmap*>(cache.get_bitmap())->pixels;
    auto pixel = [&](const rect& r, int x, int y) {
        return std::vector<uint8_t>(pixels.begin() + (ptrdiff_t(r.y_min + float(y)) * 256 + ptrdiff_t(r.x_min + float(x))) * 4,
                                    pixels.begin() + (ptrdiff_t(r.y_min + float(y)) * 256 + ptrdiff_t(r.x_min + float(x))) * 4 + 4);
    };
    EXPECT_EQ(pixel(r10, 3, 3), pixel(r16, 3, 3));
    // Red, green, blue, alpha from the word's low byte up: glyph 2 is (2, 4, 6, 255).
    EXPECT_EQ(pixel(r10, 0, 0), (std::vector<uint8_t>{2, 4, 6, 255}));
    // The region's spare column and row are transparent black.
    EXPECT_EQ(pixel(r10, 12, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(r10, 0, 16), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(BitmapCacheTest, AFullAtlasIsFlushedAndStartedOver) {
    // 12 x 16 cells take 16 x 32 regions: a 64 x 64 atlas holds eight.
    bitmap_glyph_texture_cache cache(64, 64);
    default_bitmap_font_entity font(&provider, WriteFont("nine.fnt", Cells(12, 16, 9)));
    for (int i = 0; i < 8; ++i) {
        rect r{-1, -1, -1, -1};
        cache.get_glyph_region(uint16_t('a' + i), &font, 16, r);
        ASSERT_GE(r.x_min, 0);
    }
    EXPECT_EQ(handler.flushes, 0);
    rect ninth{-1, -1, -1, -1};
    cache.get_glyph_region('i', &font, 16, ninth);
    EXPECT_EQ(handler.flushes, 1);
    EXPECT_EQ(ninth.x_min, 0);   // placed in the emptied atlas
    EXPECT_EQ(ninth.y_min, 0);
    EXPECT_EQ(cache.used_count(), 1u);
    // The glyphs placed before are gone: asked again, they are decoded again.
    rect again;
    cache.get_glyph_region('a', &font, 16, again);
    EXPECT_EQ(cache.renders(), 10);
}

TEST_F(BitmapCacheTest, AMissingGlyphResetsTheAtlasAndLeavesTheRectangle) {
    bitmap_glyph_texture_cache cache(64, 64);
    default_bitmap_font_entity font(&provider, WriteFont("two.fnt", Cells(12, 16, 2)));
    rect placed;
    cache.get_glyph_region('a', &font, 16, placed);
    ASSERT_EQ(cache.used_count(), 1u);
    rect r{-1, -2, -3, -4};
    cache.get_glyph_region('z', &font, 16, r);
    EXPECT_EQ(r.x_min, -1);
    EXPECT_EQ(r.x_max, -2);
    EXPECT_EQ(r.y_min, -3);
    EXPECT_EQ(r.y_max, -4);
    EXPECT_EQ(handler.flushes, 1);
    EXPECT_EQ(cache.used_count(), 0u);   // every glyph placed so far is gone
    // A cell larger than the whole atlas is refused the same way.
    default_bitmap_font_entity big(&provider, WriteFont("big.fnt", Cells(100, 10, 1)));
    rect b{-1, -1, -1, -1};
    cache.get_glyph_region('a', &big, 16, b);
    EXPECT_EQ(b.x_min, -1);
}

}  // namespace
