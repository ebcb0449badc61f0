// Glyph preloading and font clearing of the Flash UI runtime: the contexts CreateContext makes, the
// glyphs of texts and codes rendered ahead of drawing (plainly and once per filter, at the field's
// truncated size), nothing rendered when the preloaded texts are drawn, and the caches and fonts
// emptied with every edit text cleared.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/bitmap_font_writer.h"
#include "flash_ui/pradix.h"
#include "flash_ui/pradix_movies.h"
#include "flash_ui/swf/bitmap_glyph_provider.h"
#include "flash_ui/swf/bitmap_glyph_texture_cache.h"
#include "flash_ui/swf/glyph_provider.h"
#include "flash_ui/swf/glyph_texture_cache.h"
#include "flash_ui/swf/recording_render_handler.h"
#include "flash_ui/swf/text_fixture.h"
#include "support/temp_root.h"

namespace {

using namespace pradix_test;
using gameswf::glyph_texture_cache;

// Two screens of edit texts in "Sans": "Title" (239 twips high, a glow of blur 3 x 5 on it) and
// "Body" inside the clip "Panel" (20 pixels, no filter).
std::vector<uint8_t> TextMovie() {
    SwfWriter w(320, 480, 30);
    const int font = w.DefineFont("Sans");
    SwfWriter::EditText title;
    title.font = font;
    title.height = 239;
    title.text = "Hello";
    title.x1 = Px(300);
    SwfWriter::EditText body = title;
    body.height = Px(20);
    body.text = "World";
    const int body_id = w.DefineEditText(body);
    Timeline panel;
    panel.PlaceAt(body_id, 1, {}, "Body").ShowFrame();
    swf_fixture::Place t;
    t.character = w.DefineEditText(title);
    t.depth = 1;
    t.name = "Title";
    swf_fixture::Filter glow;
    glow.kind = 2;
    glow.blur_x = 3;
    glow.blur_y = 5;
    t.filters = {glow};
    w.Root().PlaceObject(t).PlaceAt(w.DefineSprite(panel), 2, Matrix::Translate(0, Px(100)), "Panel").ShowFrame();
    return w.Bytes();
}

class PradixGlyphs : public ::testing::Test {
protected:
    void SetUp() override {
        gameswf::set_render_handler(&handler);
        gameswf::register_fontfile_callback(text_test::FontFile);
        Pradix::InitializationParameters p;
        p.glyphCacheWidth = p.glyphCacheHeight = 512;
        p.bitmapGlyphCacheWidth = p.bitmapGlyphCacheHeight = 512;
        context = Pradix::CreateContext(p);
        path = data.install("text.swf");
        ASSERT_TRUE(WriteMovie(path, TextMovie()));
        ui.Load(path.c_str(), context);
        ASSERT_NE(ui.GetRoot(), nullptr);
    }
    void TearDown() override {
        ui.Unload();
        Pradix::DestroyContext(context);
        gameswf::register_fontfile_callback(nullptr);
        gameswf::set_render_handler(nullptr);
    }
    glyph_texture_cache& Cache() { return *context->m_glyph_provider->get_texture_cache(); }
    gameswf::face_entity* Face() { return context->m_glyph_provider->get_face_entity("Sans", false, false).get(); }
    bool Cached(uint16_t code, int size, glyph_texture_cache::filter_info f = {}) {
        return Cache().find(glyph_texture_cache::make_key(code, Face(), size, f)) != nullptr;
    }

    RecordingRenderHandler handler;
    gameswf::player_context* context = nullptr;
    TempDataRoot data;
    std::string path;
    Pradix ui;
};

TEST(PradixContexts, BothProvidersWithCachesOfTheGivenSizes) {
    RecordingRenderHandler handler;
    gameswf::set_render_handler(&handler);
    struct Case {
        int glyph, bitmap;
        bool glyph_cache, bitmap_cache;
    };
    const Case cases[] = {{512, 512, true, true}, {256, 0, true, false}, {0, 64, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.glyph << " / " << c.bitmap);
        Pradix::InitializationParameters p;
        p.glyphCacheWidth = p.glyphCacheHeight = c.glyph;
        p.bitmapGlyphCacheWidth = c.bitmap;
        p.bitmapGlyphCacheHeight = c.bitmap;
        gameswf::player_context* context = Pradix::CreateContext(p);
        ASSERT_NE(context->m_glyph_provider, nullptr);
        ASSERT_NE(context->m_bitmap_glyph_provider, nullptr);   // always, with or without its cache
        EXPECT_EQ(context->m_glyph_provider->get_texture_cache() != nullptr, c.glyph_cache);
        EXPECT_EQ(context->m_bitmap_glyph_provider->get_texture_cache() != nullptr, c.bitmap_cache);
        if (c.glyph_cache) {
            EXPECT_EQ(context->m_glyph_provider->get_texture_cache()->get_width(), c.glyph);
        }
        // Emptying caches that do not exist does nothing.
        Pradix::ClearGlyphTextureCaches(context);
        Pradix::DestroyContext(context);
    }
    Pradix::DestroyContext(nullptr);
    gameswf::set_render_handler(nullptr);
}

TEST_F(PradixGlyphs, EveryEditTextIsPreloadedAtItsSizePlainlyAndPerFilter) {
    EXPECT_TRUE(ui.PreloadGlyphs(static_cast<gameswf::character*>(nullptr)));
    // "Hello" at 239 twips: size 11, plainly and with the glow (glow size = the larger blur, 5).
    for (uint16_t c : {'H', 'e', 'l', 'o'}) {
        SCOPED_TRACE(char(c));
        EXPECT_TRUE(Cached(c, 11));
        EXPECT_TRUE(Cached(c, 11, {5, 0, 0}));
        EXPECT_FALSE(Cached(c, 12));
    }
    // "World" at 20 pixels, plainly only.
    for (uint16_t c : {'W', 'o', 'r', 'l', 'd'}) {
        SCOPED_TRACE(char(c));
        EXPECT_TRUE(Cached(c, 20));
    }
    // Four distinct characters twice, five once.
    EXPECT_EQ(Cache().renders(), 4 * 2 + 5);
    // Drawing the preloaded texts renders nothing more.
    ui.Render();
    ui.Update(10, true);
    ui.Render();
    EXPECT_EQ(Cache().renders(), 13);
}

TEST_F(PradixGlyphs, PreloadingUnderACharacterTakesOnlyItsTexts) {
    EXPECT_TRUE(ui.PreloadGlyphs(ui.Find("Panel")));
    EXPECT_TRUE(Cached('W', 20));
    EXPECT_FALSE(Cached('H', 11));
}

TEST_F(PradixGlyphs, TextsAndCodesArePreloadedWithTheirFilter) {
    EXPECT_EQ(ui.PreloadGlyphs("", "Sans", 16, false, false, nullptr), 0);
    EXPECT_EQ(ui.PreloadGlyphs(static_cast<const char*>(nullptr), "Sans", 16, false, false, nullptr), 0);
    unsigned short none[1] = {'x'};
    EXPECT_EQ(ui.PreloadGlyphs(none, 0, "Sans", 16, false, false, nullptr), 0);
    EXPECT_FALSE(Cached('x', 16));
    // A drop shadow and a blur: their blur x and y, truncated.
    gameswf::filter shadow;
    shadow.type = gameswf::filter::DROP_SHADOW;
    shadow.blur_x = 2.9f;
    shadow.blur_y = 1.2f;
    EXPECT_EQ(ui.PreloadGlyphs("ab", "Sans", 16, false, false, &shadow), 2);
    EXPECT_TRUE(Cached('a', 16, {0, 2, 1}));
    EXPECT_FALSE(Cached('a', 16));
    gameswf::filter glow;
    glow.type = gameswf::filter::GLOW;
    glow.blur_x = 4;
    glow.blur_y = 40.7f;   // the larger blur, truncated
    EXPECT_EQ(ui.PreloadGlyphs("a", "Sans", 16, false, false, &glow), 1);
    EXPECT_TRUE(Cached('a', 16, {40, 0, 0}));
    // A bevel is no filter the cache bakes: the plain image.
    gameswf::filter bevel;
    bevel.type = gameswf::filter::BEVEL;
    ui.PreloadGlyphs("c", "Sans", 16, false, false, &bevel);
    EXPECT_TRUE(Cached('c', 16));
    // A character above 0xFFFF keeps its low 16 bits: U+10041 preloads 'A'.
    EXPECT_EQ(ui.PreloadGlyphs("\xF0\x90\x81\x81", "Sans", 16, false, false, nullptr), 1);
    EXPECT_TRUE(Cached('A', 16));
    // A code no source has is skipped; the count is still the count given.
    unsigned short codes[3] = {'q', 0xFFFE, 'r'};
    EXPECT_EQ(ui.PreloadGlyphs(codes, 3, "Gone", 16, false, false, nullptr), 3);
}

TEST_F(PradixGlyphs, BitmapFontGlyphsGoToTheBitmapCacheOnly) {
    const std::vector<uint8_t> bytes = WriteBitmapFont(SampleBitmapFont());
    text_test::Files().bitmap_font = data.install("digits.fnt");
    std::ofstream(text_test::Files().bitmap_font, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const int before = Cache().renders();
    EXPECT_EQ(ui.PreloadGlyphs("42", "Digits.fnt", 16, false, false, nullptr), 2);
    gameswf::bitmap_glyph_texture_cache* bitmaps = context->m_bitmap_glyph_provider->get_texture_cache();
    EXPECT_EQ(bitmaps->renders(), 2);
    EXPECT_EQ(Cache().renders(), before);
    // Characters that come from neither kind of device font touch neither cache.
    ui.PreloadGlyphs("xy", "Digits.fnt", 16, false, false, nullptr);
    EXPECT_EQ(bitmaps->renders(), 2);
    EXPECT_EQ(Cache().renders(), before);
}

TEST_F(PradixGlyphs, ClearingTheCachesKeepsTheFonts) {
    ui.PreloadGlyphs(static_cast<gameswf::character*>(nullptr));
    gameswf::face_entity* face = Face();
    const int loads = context->m_glyph_provider->measure_loads();
    Pradix::ClearGlyphTextureCaches(context);
    EXPECT_EQ(Cache().used_count(), 0u);
    EXPECT_EQ(Face(), face);
    EXPECT_STREQ(ui.GetText("Title"), "Hello");
    // Drawn again, the glyphs come back into the cache without measuring the characters again.
    ui.Render();
    EXPECT_TRUE(Cached('H', 11));
    EXPECT_EQ(context->m_glyph_provider->measure_loads(), loads);
}

TEST_F(PradixGlyphs, ClearingTheFontsEmptiesEveryEditTextOfTheContext) {
    Pradix other;
    other.Load(path.c_str(), context);
    ui.Render();
    ASSERT_STREQ(ui.GetText("Title"), "Hello");
    const int loads = context->m_glyph_provider->measure_loads();
    Pradix::ClearFonts(context);
    for (Pradix* o : {&ui, &other}) {
        EXPECT_STREQ(o->GetText("Title"), "");
        EXPECT_STREQ(o->GetText("Panel.Body"), "");
    }
    EXPECT_EQ(Cache().used_count(), 0u);
    // The texts set again open the font again and are laid out anew.
    ui.SetText("Title", "Hi");
    ui.Render();
    EXPECT_GT(context->m_glyph_provider->measure_loads(), loads);
    EXPECT_TRUE(Cached('H', 11));
    auto* title = static_cast<gameswf::text_instance*>(ui.Find("Title"));
    EXPECT_EQ(title->get_records().size(), 1u);
    EXPECT_EQ(title->get_records()[0].glyphs.size(), 2u);
}

// The colour-filter call acts on the filters a movie placed on its texts: the glow pass is drawn
// in the new colour (alpha from the glow's count, 1 here: 255 x 1 / 10).
TEST(PradixColourFilters, AMoviesGlowTakesTheColourGiven) {
    class Colours : public RecordingRenderHandler {
    public:
        void draw_bitmap(const gameswf::matrix&, gameswf::bitmap_info*, const gameswf::rect&, const gameswf::rect&,
                         gameswf::rgba colour) override {
            colours.push_back(colour);
        }
        std::vector<gameswf::rgba> colours;
    } handler;
    gameswf::set_render_handler(&handler);
    gameswf::register_fontfile_callback(text_test::FontFile);
    Pradix::InitializationParameters p;
    p.glyphCacheWidth = p.glyphCacheHeight = 512;
    gameswf::player_context* context = Pradix::CreateContext(p);
    TempDataRoot data;
    const std::string path = data.install("text.swf");
    ASSERT_TRUE(WriteMovie(path, TextMovie()));
    {
        Pradix ui;
        ui.Load(path.c_str(), context);
        ASSERT_NE(ui.GetRoot(), nullptr);
        ui.Render();
        ASSERT_EQ(handler.colours.size(), 15u);   // "Hello" glowing and plain, "World" plain
        EXPECT_EQ(handler.colours[0], gameswf::rgba(0, 0, 0, 25));
        ui.SetColorFilter("Title", 0, 0xFF00FF00u);
        handler.colours.clear();
        ui.Render();
        ASSERT_EQ(handler.colours.size(), 15u);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(handler.colours[size_t(i)], gameswf::rgba(0, 255, 0, 25)) << i;
        EXPECT_EQ(handler.colours[5], gameswf::rgba(0, 0, 0, 255));   // the field's own colour, on top
        ui.Unload();
    }
    Pradix::DestroyContext(context);
    gameswf::register_fontfile_callback(nullptr);
    gameswf::set_render_handler(nullptr);
}

TEST(PradixGlyphsDeprecated, SizingTheCacheAloneIsOnlyLogged) {
    text_test::KitLog log;
    Pradix::InitializeGlyphTextureCache(256, 256);
    EXPECT_EQ(log.count("Pradix::InitializeGlyphTextureCache(int width, int height) deprecated. Use "
                        "Pradix::Initialize(InitializationParameters& parameters) instead."),
              1);
}

}  // namespace
