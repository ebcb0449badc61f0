// The TrueType glyph cache on DejaVu Sans: region sizes of plain, glowing and blurred images, one
// rendering per key, the key's 8 bits of pixel size, the full atlas taking back the region filled
// first after a flush, and the pixels of the glow and blur variants.
#include "flash_ui/swf/glyph_texture_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/glyph_provider.h"
#include "flash_ui/swf/recording_render_handler.h"
#include "flash_ui/swf/text_fixture.h"

namespace {

using gameswf::glyph_provider;
using gameswf::glyph_texture_cache;
using gameswf::rect;

// A character's rendered coverage bitmap, as FreeType gives it.
struct Coverage {
    int width = 0, rows = 0, pitch = 0;
    std::vector<uint8_t> bytes;
    uint8_t at(int x, int y) const { return bytes[size_t(y * pitch + x)]; }
};
Coverage Render(unsigned code, int size) {
    Coverage c;
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library)) return c;
    if (!FT_New_Face(library, kDejaVuSansFile, 0, &face)) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        if (!FT_Load_Char(face, code, FT_LOAD_RENDER)) {
            const FT_Bitmap& b = face->glyph->bitmap;
            c.width = int(b.width);
            c.rows = int(b.rows);
            c.pitch = b.pitch;
            c.bytes.assign(b.buffer, b.buffer + size_t(c.rows * c.pitch));
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return c;
}

class GlyphCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        gameswf::set_render_handler(&handler);
        gameswf::register_fontfile_callback(text_test::FontFile);
    }
    void TearDown() override {
        gameswf::register_fontfile_callback(nullptr);
        gameswf::set_render_handler(nullptr);
    }
    // The cache's alpha at texel (x, y).
    static uint8_t Alpha(const glyph_texture_cache& cache, int x, int y) {
        const auto* b = static_cast<const RecordingBitmap*>(cache.get_bitmap());
        return b->pixels[size_t((y * cache.get_width() + x) * 4 + 3)];
    }
    RecordingRenderHandler handler;
};

TEST_F(GlyphCacheTest, RegionsHoldTheImageWithItsFilterMargins) {
    // A character of 10 x 12 pixels: plain 11 x 13 raised to 16 x 16; glow 3 adds 6 each way (17 x
    // 19 raised to 32 x 32); blur 2 x 2 adds 4 each way (15 x 17 raised to 16 x 32).
    unsigned code = 0;
    int size = 0;
    for (int s = 10; s <= 24 && !code; ++s)
        for (unsigned c = '!'; c <= '~' && !code; ++c) {
            Coverage probe = Render(c, s);
            if (probe.pitch == 10 && probe.rows == 12) {
                code = c;
                size = s;
            }
        }
    ASSERT_NE(code, 0u) << "no DejaVu Sans character of 10 x 12 pixels";
    glyph_provider provider(512, 512, false);
    auto face = provider.get_face_entity("Sans", false, false);
    glyph_texture_cache& cache = *provider.get_texture_cache();
    struct Case {
        const char* name;
        glyph_texture_cache::filter_info filter;
        float w, h;
    };
    const Case cases[] = {{"plain", {0, 0, 0}, 16, 16}, {"glow 3", {3, 0, 0}, 32, 32}, {"blur 2 x 2", {0, 2, 2}, 16, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rect r{-1, -1, -1, -1};
        cache.get_glyph_region(uint16_t(code), face.get(), size, c.filter, r);
        EXPECT_EQ(r.x_max - r.x_min, c.w);
        EXPECT_EQ(r.y_max - r.y_min, c.h);
    }
    EXPECT_EQ(cache.renders(), 3);   // each variant once
}

TEST_F(GlyphCacheTest, AGlyphAskedTwiceIsRenderedAndUploadedOnce) {
    glyph_provider provider(512, 512, false);
    auto face = provider.get_face_entity("Sans", false, false);
    glyph_texture_cache& cache = *provider.get_texture_cache();
    auto* bitmap = static_cast<RecordingBitmap*>(cache.get_bitmap());
    rect first, second;
    cache.get_glyph_region('Q', face.get(), 20, {}, first);
    cache.get_glyph_region('Q', face.get(), 20, {}, second);
    EXPECT_EQ(cache.renders(), 1);
    EXPECT_EQ(first.x_min, second.x_min);
    EXPECT_EQ(first.y_min, second.y_min);
    cache.unlock();
    EXPECT_EQ(bitmap->uploads, 1);
    cache.get_glyph_region('Q', face.get(), 20, {}, second);   // known: nothing to upload
    cache.unlock();
    EXPECT_EQ(bitmap->uploads, 1);
    // The image is white with the coverage as alpha, in the region's top-left corner.
    const Coverage q = Render('Q', 20);
    for (int y = 0; y < q.rows; ++y)
        for (int x = 0; x < q.width; ++x)
            ASSERT_EQ(Alpha(cache, int(first.x_min) + x, int(first.y_min) + y), q.at(x, y));
    EXPECT_EQ(bitmap->pixels[size_t((int(first.y_min) * cache.get_width() + int(first.x_min)) * 4)], 255);
}

TEST_F(GlyphCacheTest, TheKeyKeepsEightBitsOfThePixelSize) {
    glyph_provider provider(512, 512, false);
    auto face = provider.get_face_entity("Sans", false, false);
    glyph_texture_cache& cache = *provider.get_texture_cache();
    struct Case {
        int a, b;
        bool same;
    };
    const Case cases[] = {{10, 266, true}, {10, 16, false}, {255, 511, true}, {0, 256, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
        EXPECT_EQ(glyph_texture_cache::make_key('A', face.get(), c.a, {}) ==
                      glyph_texture_cache::make_key('A', face.get(), c.b, {}),
                  c.same);
    }
    // The filter and the face are part of the key too.
    EXPECT_FALSE(glyph_texture_cache::make_key('A', face.get(), 10, {}) ==
                 glyph_texture_cache::make_key('A', face.get(), 10, {0, 1, 0}));
    EXPECT_FALSE(glyph_texture_cache::make_key('A', face.get(), 10, {}) ==
                 glyph_texture_cache::make_key('A', nullptr, 10, {}));
    const auto k = glyph_texture_cache::make_key(0x1234, face.get(), 0x1FF, {0x11, 0x22, 0x33});
    EXPECT_EQ(k.code, 0x00FF1234u);
    EXPECT_EQ(k.word2, 0x00223311u);
    EXPECT_EQ(k.word3, 0u);
    // Size 266 after size 10 finds the region of size 10: nothing is rendered.
    rect r10, r266;
    cache.get_glyph_region('A', face.get(), 10, {}, r10);
    cache.get_glyph_region('A', face.get(), 266, {}, r266);
    EXPECT_EQ(cache.renders(), 1);
    EXPECT_EQ(r10.x_min, r266.x_min);
    EXPECT_EQ(r10.y_max, r266.y_max);
}

TEST_F(GlyphCacheTest, AFullAtlasFlushesThenTakesBackTheRegionFilledFirst) {
    // A 64 x 64 cache holds sixteen 16 x 16 regions: sixteen small characters fill it.
    glyph_provider provider(64, 64, false);
    auto face = provider.get_face_entity("Sans", false, false);
    glyph_texture_cache& cache = *provider.get_texture_cache();
    const char* letters = "abcdeghmnopqrsuv";
    rect first;
    for (int i = 0; i < 16; ++i) {
        rect r{-1, -1, -1, -1};
        cache.get_glyph_region(uint16_t(letters[i]), face.get(), 10, {}, r);
        ASSERT_GE(r.x_min, 0) << letters[i];
        if (i == 0) first = r;
    }
    EXPECT_EQ(handler.flushes, 0);
    EXPECT_TRUE(cache.available().empty());
    rect r{-1, -1, -1, -1};
    cache.get_glyph_region('w', face.get(), 10, {}, r);
    EXPECT_EQ(handler.flushes, 1);   // batched quads drawn before a region changes
    EXPECT_EQ(r.x_min, first.x_min);
    EXPECT_EQ(r.y_min, first.y_min);
    EXPECT_EQ(cache.renders(), 17);
    // Only that region was taken back: every other letter is still cached, where it was.
    for (int i = 1; i < 16; ++i) {
        rect kept{-1, -1, -1, -1};
        cache.get_glyph_region(uint16_t(letters[i]), face.get(), 10, {}, kept);
        ASSERT_GE(kept.x_min, 0) << letters[i];
    }
    EXPECT_EQ(cache.renders(), 17);
    EXPECT_EQ(handler.flushes, 1);
    // The character that lived there is rendered again when next asked for.
    rect again{-1, -1, -1, -1};
    cache.get_glyph_region('a', face.get(), 10, {}, again);
    EXPECT_EQ(cache.renders(), 18);
    EXPECT_GE(again.x_min, 0);
    EXPECT_TRUE(cache.verify_integrity());
}

TEST_F(GlyphCacheTest, AGlyphLargerThanTheAtlasEmptiesItAndStaysOut) {
    glyph_provider provider(32, 32, false);
    auto face = provider.get_face_entity("Sans", false, false);
    glyph_texture_cache& cache = *provider.get_texture_cache();
    rect small;
    cache.get_glyph_region('i', face.get(), 10, {}, small);
    ASSERT_EQ(cache.used_count(), 1u);
    rect big{-1, -1, -1, -1};
    cache.get_glyph_region('W', face.get(), 60, {}, big);
    EXPECT_EQ(big.x_min, -1);   // left as it was
    EXPECT_EQ(handler.flushes, 1);
    EXPECT_EQ(cache.used_count(), 0u);   // reset on the way
}

TEST_F(GlyphCacheTest, AGlowFadesWithTheManhattanDistance) {
    constexpr int g = 3;
    glyph_provider provider(512, 512, false);
    auto face = provider.get_face_entity("Sans", false, false);
    glyph_texture_cache& cache = *provider.get_texture_cache();
    rect r;
    cache.get_glyph_region('I', face.get(), 16, {g, 0, 0}, r);
    const Coverage c = Render('I', 16);
    ASSERT_GT(c.width, 0);
    const int x0 = int(r.x_min), y0 = int(r.y_min);
    int lit = 0;
    for (int y = 0; y < int(r.y_max - r.y_min); ++y)
        for (int x = 0; x < int(r.x_max - r.x_min); ++x) {
            const uint8_t a = Alpha(cache, x0 + x, y0 + y);
            // The glyph's own pixels sit at offset (g, g) at full weight.
            const int gx = x - g, gy = y - g;
            if (gx >= 0 && gy >= 0 && gx < c.width && gy < c.rows) {
                ASSERT_GE(a, c.at(gx, gy)) << x << ", " << y;
            }
            if (a == 0) continue;
            ++lit;
            // A lit pixel lies nearer than 2g (Manhattan) to a covered pixel of the glyph.
            bool near = false;
            for (int cy = 0; cy < c.rows && !near; ++cy)
                for (int cx = 0; cx < c.width && !near; ++cx)
                    near = c.at(cx, cy) > 0 && std::abs(x - g - cx) + std::abs(y - g - cy) < 2 * g;
            ASSERT_TRUE(near) << x << ", " << y;
        }
    // The glow spreads beyond the glyph: more pixels are lit than the glyph covers.
    int covered = 0;
    for (uint8_t v : c.bytes) covered += v > 0;
    EXPECT_GT(lit, covered);
}

// The glow image worked from its definition: every offset (ox, oy) from 0 to 2g + 1 spreads the
// coverage at weight S[S[t]], t = 255 ((2g - |dx|) - |dy|) / (2g), dx = ox - g, dy = oy - g; from a
// glow of 2 the offsets of g + 1 below reach the bottom rows of the image, every pixel exact.
TEST_F(GlyphCacheTest, AGlowImageHoldsEveryRowAndColumnOfItsSpread) {
    // S[i]: the integer square root of 255 i.
    int S[256];
    for (int i = 0; i < 256; ++i) {
        int r = 0;
        while ((r + 1) * (r + 1) <= 255 * i) ++r;
        S[i] = r;
    }
    glyph_provider provider(512, 512, false);
    auto face = provider.get_face_entity("Sans", false, false);
    glyph_texture_cache& cache = *provider.get_texture_cache();
    for (int g : {1, 2, 3, 5}) {
        SCOPED_TRACE(testing::Message() << "glow " << g);
        const Coverage c = Render('o', 14);
        ASSERT_GT(c.rows, 0);
        const int w = c.pitch + 1 + 2 * g, h = c.rows + 1 + 2 * g;
        std::vector<int> want(size_t(w * h), 0);
        for (int oy = 0; oy <= 2 * g + 1; ++oy)
            for (int ox = 0; ox <= 2 * g + 1; ++ox) {
                const int dx = ox - g, dy = oy - g;
                const int t = std::clamp(255 * ((2 * g - std::abs(dx)) - std::abs(dy)) / (2 * g), 0, 255);
                const int weight = S[S[t]];
                for (int r = 0; r < c.rows; ++r)
                    for (int x = 0; x < c.width; ++x) {
                        int& at = want[size_t((oy + r) * w + ox + x)];
                        at = std::max(at, std::min(255, c.at(x, r) * weight / 255));
                    }
            }
        rect region;
        cache.get_glyph_region('o', face.get(), 14, {uint8_t(g), 0, 0}, region);
        const int x0 = int(region.x_min), y0 = int(region.y_min);
        int bottom_lit = 0;
        for (int y = 0; y < h - 1; ++y)
            for (int x = 0; x < w - 1; ++x) {
                ASSERT_EQ(Alpha(cache, x0 + x, y0 + y), want[size_t(y * w + x)]) << x << ", " << y;
                if (y == h - 2) bottom_lit += Alpha(cache, x0 + x, y0 + y) > 0;
            }
        // From a glow of 2 on the last row kept is lit: the offsets of 2g + 1 reach it.
        if (g >= 2) {
            EXPECT_GT(bottom_lit, 0);
        }
        // The pixel straight below the glyph's middle column, one row under its last row.
        const int mid = c.width / 2;
        EXPECT_EQ(Alpha(cache, x0 + g + mid, y0 + g + c.rows), want[size_t((g + c.rows) * w + g + mid)]);
        EXPECT_GT(Alpha(cache, x0 + g + mid, y0 + g + c.rows), 0);
    }
}

TEST_F(GlyphCacheTest, ABlurredVariantSpreadsTheCoverageIntoItsMargins) {
    glyph_provider provider(512, 512, false);
    auto face = provider.get_face_entity("Sans", false, false);
    glyph_texture_cache& cache = *provider.get_texture_cache();
    rect plain, blurred;
    cache.get_glyph_region('I', face.get(), 16, {}, plain);
    cache.get_glyph_region('I', face.get(), 16, {0, 3, 0}, blurred);
    const Coverage c = Render('I', 16);
    // The stem's middle row: plain it is solid; blurred, the stem's coverage (moved 3 right by the
    // margin) is lower at its centre and reaches the margin, and the margin's far side stays clear.
    const int row = c.rows / 2;
    const int stem = c.width / 2;
    EXPECT_EQ(Alpha(cache, int(plain.x_min) + stem, int(plain.y_min) + row), c.at(stem, row));
    EXPECT_LT(Alpha(cache, int(blurred.x_min) + 3 + stem, int(blurred.y_min) + row), 255);
    EXPECT_GT(Alpha(cache, int(blurred.x_min) + 1, int(blurred.y_min) + row), 0);
    EXPECT_EQ(Alpha(cache, int(blurred.x_min) + c.width + 6, int(blurred.y_min) + row), 0);
    // Blurred across only: the rows above and below the glyph stay clear.
    EXPECT_EQ(Alpha(cache, int(blurred.x_min) + 3 + stem, int(blurred.y_min) + c.rows), 0);
}

}  // namespace
