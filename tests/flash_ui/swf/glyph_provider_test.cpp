// The TrueType glyph provider on Debian's DejaVu fonts: faces shared between the keys of one file,
// per-face metrics measured once, the placement of a character in its cache region, the fallback
// answers for a missing font file (one log line) and for FreeType failing to start (no exit), the
// alpha images of a provider without cache, and the outline callbacks.
#include "flash_ui/swf/glyph_provider.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/glyph_texture_cache.h"
#include "flash_ui/swf/recording_render_handler.h"
#include "flash_ui/swf/text_fixture.h"

// FreeType's start, made to fail on request (the test program is linked with --wrap for it).
namespace {
bool s_fail_freetype = false;
}
extern "C" FT_Error __real_FT_Init_FreeType(FT_Library* library);
extern "C" FT_Error __wrap_FT_Init_FreeType(FT_Library* library) {
    if (s_fail_freetype) return FT_Err_Out_Of_Memory;
    return __real_FT_Init_FreeType(library);
}

namespace {

using gameswf::glyph_provider;
using gameswf::rect;

class GlyphProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        gameswf::set_render_handler(&handler);
        gameswf::register_fontfile_callback(text_test::FontFile);
        text_test::Files() = {};
    }
    void TearDown() override {
        gameswf::register_fontfile_callback(nullptr);
        gameswf::set_render_handler(nullptr);
        s_fail_freetype = false;
    }
    RecordingRenderHandler handler;
};

// FreeType's own hinted metrics of a character, to find characters of a given size.
struct Metrics {
    long width = 0, height = 0, bearing_x = 0, bearing_y = 0, advance = 0;
};
Metrics Measure(const char* file, unsigned code, int size) {
    FT_Library library;
    FT_Face face;
    Metrics m;
    if (__real_FT_Init_FreeType(&library)) return m;
    if (!FT_New_Face(library, file, 0, &face)) {
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        if (!FT_Load_Char(face, code, FT_LOAD_NO_BITMAP)) {
            const FT_Glyph_Metrics& g = face->glyph->metrics;
            m = {g.width, g.height, g.horiBearingX, g.horiBearingY, g.horiAdvance};
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return m;
}

TEST_F(GlyphProviderTest, KeysOfOneFileShareOneFace) {
    glyph_provider provider(512, 512, false);
    ASSERT_TRUE(provider.has_freetype());
    auto bold = provider.get_face_entity("Komatuna", true, false);
    auto regular = provider.get_face_entity("Komatuna", false, false);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold, regular);
    EXPECT_EQ(bold->file_name, kDejaVuSansFile);
    // The lookup ran once per key; a third ask of a known key asks nothing.
    EXPECT_EQ(text_test::Files().lookups, 2);
    EXPECT_EQ(provider.get_face_entity("Komatuna", false, false), regular);
    EXPECT_EQ(text_test::Files().lookups, 2);
    // Keys compare case-sensitively and add the style letters: another key, same file.
    EXPECT_EQ(provider.get_face_entity("Komatuna", true, true), regular);
    EXPECT_EQ(gameswf::font_key("Komatuna", true, true), "KomatunaBI");
    EXPECT_NE(provider.get_face_entity("Serif", false, false), regular);
}

TEST_F(GlyphProviderTest, FacesOpenFromMemoryAsFromTheirFile) {
    glyph_provider by_path(512, 512, false), in_memory(512, 512, true);
    auto a = by_path.get_face_entity("Sans", false, false);
    auto b = in_memory.get_face_entity("Sans", false, false);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->file_data.empty());
    EXPECT_FALSE(b->file_data.empty());
    rect ra, rb;
    float aa = 0, ab = 0;
    ASSERT_NE(by_path.get_char_image('g', "Sans", false, false, 16, &ra, &aa), nullptr);
    ASSERT_NE(in_memory.get_char_image('g', "Sans", false, false, 16, &rb, &ab), nullptr);
    EXPECT_EQ(aa, ab);
    EXPECT_EQ(ra.x_max, rb.x_max);
    EXPECT_EQ(ra.y_min, rb.y_min);
}

TEST_F(GlyphProviderTest, ACharacterIsMeasuredOncePerSize) {
    glyph_provider provider(512, 512, false);
    rect first, second;
    float a1 = 0, a2 = 0;
    gameswf::bitmap_info* t1 = provider.get_char_image('A', "Sans", false, false, 16, &first, &a1);
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(t1, provider.get_texture_cache()->get_bitmap());
    EXPECT_EQ(provider.measure_loads(), 1);
    gameswf::bitmap_info* t2 = provider.get_char_image('A', "Sans", false, false, 16, &second, &a2);
    EXPECT_EQ(t2, t1);
    EXPECT_EQ(provider.measure_loads(), 1);   // answered from the face's table
    EXPECT_EQ(first.x_max, second.x_max);
    EXPECT_EQ(first.y_min, second.y_min);
    EXPECT_EQ(a1, a2);
    provider.get_char_image('A', "Sans", false, false, 24, &second, &a2);
    EXPECT_EQ(provider.measure_loads(), 2);   // another size is measured anew
}

TEST_F(GlyphProviderTest, ThePlacementFollowsTheCharactersMetrics) {
    // Find a character 20 pixels wide: in a 512 x 512 cache its region is 32 wide (21 raised to two
    // blocks) and it fills 20 / 32 of it.
    unsigned code = 0;
    int size = 0;
    Metrics m;
    for (int s = 14; s <= 40 && !code; ++s)
        for (unsigned c = 'A'; c <= 'z' && !code; ++c) {
            Metrics probe = Measure(kDejaVuSansFile, c, s);
            if (probe.width / 64 == 20) {
                code = c;
                size = s;
                m = probe;
            }
        }
    ASSERT_NE(code, 0u) << "no DejaVu Sans character is 20 pixels wide";
    glyph_provider provider(512, 512, false);
    rect b;
    float advance = 0;
    ASSERT_NE(provider.get_char_image(uint16_t(code), "Sans", false, false, size, &b, &advance), nullptr);
    EXPECT_FLOAT_EQ(b.x_max, 20.0f / 32.0f);
    int w = 21, h = int(m.height / 64) + 1;
    gameswf::texture_cache::get_region_size_requirement(w, h);
    EXPECT_EQ(w, 32);
    EXPECT_FLOAT_EQ(b.y_max, float(m.height / 64) / float(h));
    EXPECT_FLOAT_EQ(b.x_min, -b.x_max * float(m.bearing_x) / float(m.width));
    EXPECT_FLOAT_EQ(b.y_min, b.y_max * float(m.bearing_y) / float(m.height));
    // The advance in units of 1024 to the em: pixels * 1024 / size.
    EXPECT_FLOAT_EQ(advance, float(m.advance) * (16.0f / float(size)));
}

TEST_F(GlyphProviderTest, ASpaceHasNoExtentButAnAdvance) {
    glyph_provider provider(512, 512, false);
    rect b{1, 1, 1, 1};
    float advance = 0;
    ASSERT_NE(provider.get_char_image(' ', "Sans", false, false, 16, &b, &advance), nullptr);
    EXPECT_EQ(b.x_min, 0);
    EXPECT_EQ(b.x_max, 0);
    EXPECT_GT(advance, 0);
    // A pixel size below 1 has no image (its advance would divide by zero).
    EXPECT_EQ(provider.get_char_image('A', "Sans", false, false, 0, &b, &advance), nullptr);
}

TEST_F(GlyphProviderTest, AMissingFontFileIsReportedOnceAndGivesNoFace) {
    text_test::KitLog log;
    glyph_provider provider(512, 512, false);
    rect b;
    float advance = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(provider.get_face_entity("Nowhere", false, false), nullptr);
        EXPECT_EQ(provider.get_char_image('A', "Nowhere", false, false, 16, &b, &advance), nullptr);
    }
    EXPECT_EQ(log.count("some error opening font '/nonexistent/fonts/Nowhere.ttf'"), 1);
    EXPECT_EQ(log.lines().size(), 1u);
    // After the fonts are cleared (a change of language) the file is tried again.
    provider.clear_fonts();
    EXPECT_EQ(provider.get_face_entity("Nowhere", false, false), nullptr);
    EXPECT_EQ(log.count("some error opening font"), 2);
    // A name the lookup has no file for is reported as not found, once.
    gameswf::register_fontfile_callback(nullptr);
    log.clear();
    EXPECT_EQ(provider.get_face_entity("Unnamed", false, false), nullptr);
    EXPECT_EQ(provider.get_face_entity("Unnamed", false, false), nullptr);
    EXPECT_EQ(log.count("can't find font file 'Unnamed'"), 1);
}

bool LongPath(const char*, bool, bool, char* buffer, int size) {
    std::memset(buffer, 'x', size_t(size));   // fills every byte: no end fits
    return true;
}

TEST_F(GlyphProviderTest, APathThatDoesNotFitItsBufferNamesNoFile) {
    text_test::KitLog log;
    gameswf::register_fontfile_callback(LongPath);
    std::string path = "unchanged";
    EXPECT_FALSE(gameswf::get_fontfile("Sans", path, false, false));
    EXPECT_EQ(path, "unchanged");
    EXPECT_EQ(log.count("does not fit 256 bytes"), 1);
    EXPECT_FALSE(gameswf::get_fontfile(nullptr, path, false, false));
}

TEST_F(GlyphProviderTest, WhenFreeTypeCannotStartTheProgramGoesOnWithoutFaces) {
    s_fail_freetype = true;
    testing::internal::CaptureStderr();
    glyph_provider provider(512, 512, false);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "can't init FreeType!  error = " + std::to_string(FT_Err_Out_Of_Memory) + "\n");
    EXPECT_FALSE(provider.has_freetype());
    rect b;
    float advance = 0;
    text_test::KitLog log;
    EXPECT_EQ(provider.get_face_entity("Sans", false, false), nullptr);
    EXPECT_EQ(provider.get_char_image('A', "Sans", false, false, 16, &b, &advance), nullptr);
    EXPECT_TRUE(log.lines().empty());   // said once, at the start
    EXPECT_NE(provider.get_texture_cache(), nullptr);   // the cache is still made
}

TEST_F(GlyphProviderTest, WithoutACacheEachCharacterHasItsOwnAlphaTexture) {
    glyph_provider provider(0, 0, false);
    EXPECT_EQ(provider.get_texture_cache(), nullptr);
    rect b;
    float advance = 0;
    gameswf::bitmap_info* t = provider.get_char_image('A', "Sans", false, false, 16, &b, &advance);
    ASSERT_NE(t, nullptr);
    // 'A' at 16 pixels: its bitmap in a power-of-two image.
    FT_Library library;
    FT_Face face;
    ASSERT_EQ(__real_FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, kDejaVuSansFile, 0, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, 16);
    FT_Load_Char(face, 'A', FT_LOAD_RENDER);
    const int bw = int(face->glyph->bitmap.width), rows = int(face->glyph->bitmap.rows);
    std::vector<uint8_t> coverage(face->glyph->bitmap.buffer, face->glyph->bitmap.buffer + rows * face->glyph->bitmap.pitch);
    const int pitch = face->glyph->bitmap.pitch;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    auto p2 = [](int n) {
        int p = 1;
        while (p < n) p <<= 1;
        return p;
    };
    EXPECT_EQ(t->get_width(), p2(std::max(bw, 4)));
    EXPECT_EQ(t->get_height(), p2(rows));
    EXPECT_FLOAT_EQ(b.x_max, float(bw) / float(t->get_width()));
    EXPECT_FLOAT_EQ(b.y_max, float(rows) / float(t->get_height()));
    const auto& pixels = static_cast<RecordingBitmap*>(t)->pixels;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < bw; ++x)
            ASSERT_EQ(pixels[size_t(y * t->get_width() + x)], coverage[size_t(y * pitch + x)]) << x << ", " << y;
}

TEST_F(GlyphProviderTest, AlphaImagesArePowersOfTwo) {
    struct Case {
        int width, rows, pitch, want_w, want_h;
    };
    const Case cases[] = {{5, 3, 5, 8, 4}, {1, 1, 1, 4, 1}, {0, 0, 0, 4, 1}, {9, 17, 12, 16, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.rows);
        std::vector<uint8_t> data(size_t(c.rows * c.pitch), 200);
        auto image = glyph_provider::draw_bitmap(data.empty() ? nullptr : data.data(), c.width, c.rows, c.pitch);
        EXPECT_EQ(image->width, c.want_w);
        EXPECT_EQ(image->height, c.want_h);
        if (c.rows > 0) {
            EXPECT_EQ(image->data()[0], 200);
            EXPECT_EQ(image->data()[size_t(c.width)], 0);   // right of the bitmap: cleared
        }
    }
}

struct CanvasLog : gameswf::outline_canvas {
    std::vector<std::array<float, 4>> calls;   // {kind, x, y, ...}
    void move_to(float x, float y) override { calls.push_back({0, x, y, 0}); }
    void line_to(float x, float y) override { calls.push_back({1, x, y, 0}); }
    void curve_to(float cx, float cy, float ax, float ay) override { calls.push_back({cx, cy, ax, ay}); }
};

TEST_F(GlyphProviderTest, OutlineCallbacksFlipAndScaleOntoTheCanvas) {
    glyph_provider provider(0, 0, false);
    auto canvas = std::make_shared<CanvasLog>();
    provider.set_outline_canvas(canvas, 0.5f);
    FT_Vector a{10, 20}, c1{0, 0}, c2{8, 4}, to{6, 2};
    EXPECT_EQ(glyph_provider::move_to_callback(&a, &provider), 0);
    EXPECT_EQ(glyph_provider::line_to_callback(&a, &provider), 0);
    EXPECT_EQ(glyph_provider::conic_to_callback(&c2, &to, &provider), 0);
    EXPECT_EQ(glyph_provider::cubic_to_callback(&c1, &c2, &to, &provider), 0);
    ASSERT_EQ(canvas->calls.size(), 4u);
    EXPECT_EQ(canvas->calls[0], (std::array<float, 4>{0, 5, -10, 0}));
    EXPECT_EQ(canvas->calls[1], (std::array<float, 4>{1, 5, -10, 0}));
    EXPECT_EQ(canvas->calls[2], (std::array<float, 4>{4, -2, 3, -1}));
    // A cubic: one quadratic through the midpoint (4, 2) of its control points.
    EXPECT_EQ(canvas->calls[3], (std::array<float, 4>{2, -1, 3, -1}));
    EXPECT_EQ(provider.get_char_def('A', "Sans", false, false, 16, nullptr, nullptr), nullptr);
}

}  // namespace
