// The glyph-source selection of the kit's fonts: a bitmap font before the TrueType face before
// the movie's outlines, DefineFont3 advances at 20 times the em, and the em size and height each
// source reports; and the font tags read whole (DefineFont3 and its alignment zones).
#include "flash_ui/swf/swf_font.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "fixtures/bitmap_font_writer.h"
#include "fixtures/swf_writer.h"
#include "flash_ui/swf/bitmap_glyph_provider.h"
#include "flash_ui/swf/bitmap_glyph_texture_cache.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/glyph_provider.h"
#include "flash_ui/swf/glyph_texture_cache.h"
#include "flash_ui/swf/recording_render_handler.h"
#include "flash_ui/swf/text_fixture.h"

namespace {

using gameswf::font;
using gameswf::glyph;

class FontSources : public ::testing::Test {
protected:
    void SetUp() override {
        gameswf::set_render_handler(&handler);
        gameswf::register_fontfile_callback(text_test::FontFile);
        text_test::Files() = {};
        const std::vector<uint8_t> bytes = WriteBitmapFont(SampleBitmapFont());
        text_test::Files().bitmap_font = text_test::ScratchDir() + "digits.fnt";
        std::ofstream(text_test::Files().bitmap_font, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        context.m_glyph_provider = new gameswf::glyph_provider(512, 512, false);
        auto* bitmaps = new gameswf::default_bitmap_glyph_provider(false);
        bitmaps->set_texture_cache(std::make_unique<gameswf::bitmap_glyph_texture_cache>(512, 512));
        context.m_bitmap_glyph_provider = bitmaps;
    }
    void TearDown() override {
        gameswf::register_fontfile_callback(nullptr);
        gameswf::set_render_handler(nullptr);
    }
    // A font of the movie's kind: `name` with an outline for 'A' (advance 600) and for 'Z' (no
    // advance table entry when `layout` is false).
    std::shared_ptr<font> MovieFont(const std::string& name, bool em_20, bool layout = true) {
        auto f = std::make_shared<font>(&owner);
        f->name = name;
        f->em_20 = em_20;
        f->glyphs.resize(2);
        f->codes = {'A', 'Z'};
        f->has_layout = layout;
        if (layout) f->advances = {600, 700};
        return f;
    }
    RecordingRenderHandler handler;
    gameswf::player_context context;
    gameswf::player owner{&context};
};

TEST_F(FontSources, ATrueTypeCharacterComesFromTheGlyphCache) {
    for (bool em_20 : {false, true}) {
        SCOPED_TRACE(em_20 ? "DefineFont3" : "DefineFont2");
        std::shared_ptr<font> f = MovieFont("Sans", em_20);
        glyph g;
        ASSERT_TRUE(f->get_glyph(&g, 'A', 16));
        EXPECT_EQ(g.bitmap, context.m_glyph_provider->get_texture_cache()->get_bitmap());
        EXPECT_EQ(g.glyph_index, -1);
        EXPECT_EQ(g.bitmap_kind, 0);
        EXPECT_EQ(g.provider_entity, context.m_glyph_provider->get_face_entity("Sans", false, false).get());
        float advance = 0;
        gameswf::rect bounds;
        context.m_glyph_provider->get_char_image('A', "Sans", false, false, 16, &bounds, &advance);
        EXPECT_FLOAT_EQ(g.advance, em_20 ? advance * 20 : advance);
        EXPECT_EQ(g.bounds.x_max, bounds.x_max);
    }
}

TEST_F(FontSources, WithoutADeviceFontTheMoviesOutlineIsUsed) {
    // "Gone" has no file: its characters come from the movie's outlines, advances unscaled.
    for (bool em_20 : {false, true}) {
        SCOPED_TRACE(em_20 ? "DefineFont3" : "DefineFont2");
        std::shared_ptr<font> f = MovieFont("Gone", em_20);
        glyph g;
        ASSERT_TRUE(f->get_glyph(&g, 'Z', 16));
        EXPECT_EQ(g.bitmap, nullptr);
        EXPECT_EQ(g.glyph_index, 1);
        EXPECT_EQ(g.shape, &f->glyphs[1]);
        EXPECT_EQ(g.advance, 700);
        // Missing everywhere: false, advance 512, no index.
        glyph none;
        none.advance = 3;
        EXPECT_FALSE(f->get_glyph(&none, 'q', 16));
        EXPECT_EQ(none.advance, 512);
        EXPECT_EQ(none.glyph_index, -1);
    }
    // An outline without an advance entry keeps 512 (x 20 for DefineFont3).
    glyph g;
    ASSERT_TRUE(MovieFont("Gone", true, false)->get_glyph(&g, 'A', 16));
    EXPECT_EQ(g.advance, 512 * 20);
}

TEST_F(FontSources, ABitmapFontComesFirst) {
    std::shared_ptr<font> f = MovieFont("Digits.fnt", false);
    glyph g;
    ASSERT_TRUE(f->get_glyph(&g, '7', 16));
    EXPECT_EQ(g.bitmap, context.m_bitmap_glyph_provider->get_texture_cache()->get_bitmap());
    EXPECT_EQ(g.provider_entity, context.m_bitmap_glyph_provider->get_font_entity("Digits.fnt", false, false));
    // A code the bitmap font lacks goes on to the next sources (no TrueType file of that name
    // exists; the movie's outline has it).
    glyph a;
    ASSERT_TRUE(f->get_glyph(&a, 'A', 16));
    EXPECT_EQ(a.glyph_index, 0);
    EXPECT_EQ(a.advance, 600);
    EXPECT_FLOAT_EQ(f->get_units_per_em(), 1024);
    EXPECT_NEAR(f->get_height(), 1024, 1e-2);
}

TEST_F(FontSources, TheEmAndHeightOfEachSource) {
    // DejaVu Sans: 2048 units to the em, ascender 1901, descender -483.
    std::shared_ptr<font> sans = MovieFont("Sans", false);
    EXPECT_EQ(sans->get_units_per_em(), 2048);
    EXPECT_EQ(sans->get_height(), 1901 + 483);
    float ascent = 0, descent = 0;
    sans->get_line_metrics(ascent, descent);
    EXPECT_FLOAT_EQ(ascent, 1901.0f / 2048);
    EXPECT_FLOAT_EQ(descent, 483.0f / 2048);
    // A font whose file is missing: 1 unit per em, height 0.
    std::shared_ptr<font> gone = MovieFont("Gone", false);
    EXPECT_EQ(gone->get_units_per_em(), 1);
    EXPECT_EQ(gone->get_height(), 0);
    // A font whose player is gone answers from its outlines only.
    auto orphan = std::make_shared<font>(nullptr);
    orphan->name = "Sans";
    EXPECT_EQ(orphan->get_context(), nullptr);
    glyph g;
    EXPECT_FALSE(orphan->get_glyph(&g, 'A', 16));
}

TEST(FontTags, DefineFont3AndItsAlignmentZonesAreReadWhole) {
    swf_fixture::SwfWriter w(100, 100);
    swf_fixture::SwfWriter::Glyph a{'A', {}, 600 * 20}, b{'B', {}, 700 * 20};
    a.outline.Rectangle(0, -512 * 20, 512 * 20, 0, 1);
    b.outline.Rectangle(0, -256 * 20, 256 * 20, 0, 1);
    const int id = w.DefineFont3("Serif", {a, b}, 900 * 20, 200 * 20, true, false);
    w.DefineFontAlignZones(id, 2);
    w.Root().ShowFrame();
    auto movie = gameswf::load_movie_definition(w.Bytes());
    ASSERT_TRUE(movie);
    std::shared_ptr<font> f = movie->get_font(id);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->em_20);
    EXPECT_TRUE(f->bold);
    EXPECT_EQ(f->name, "Serif");
    EXPECT_EQ(f->advances, (std::vector<float>{12000, 14000}));
    ASSERT_EQ(f->zones.size(), 2u);
    EXPECT_EQ(f->csm_table_hint, 1);
    ASSERT_EQ(f->zones[1].data.size(), 2u);
    EXPECT_EQ(f->zones[1].data[0].position, 0);
    EXPECT_EQ(f->zones[1].data[0].size, 1);
    EXPECT_TRUE(f->zones[1].has_x);
    EXPECT_TRUE(f->zones[1].has_y);
    EXPECT_TRUE(f->glyphs[0].point_test(5000, -5000));
    // Zones for a font that is not there refuse the movie.
    swf_fixture::SwfWriter bad(100, 100);
    bad.DefineFontAlignZones(9, 1);
    bad.Root().ShowFrame();
    text_test::KitLog log;
    EXPECT_FALSE(gameswf::load_movie_definition(bad.Bytes()));
    EXPECT_EQ(log.count("alignment zones for font 9"), 1);
    EXPECT_EQ(movie->get_font(9999), nullptr);
}

}  // namespace
