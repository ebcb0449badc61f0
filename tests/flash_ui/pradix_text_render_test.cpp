// Menu text drawn for real: a movie of static and edit texts in DejaVu fonts of two faces and
// several sizes is loaded, played and drawn by the Flash UI runtime on the headless GL surface
// for several frames, written as build/flash_text_*.png and probed: glyph strokes light on the dark
// background and crisp (texels drawn one to a pixel), left, centred and right alignment, a text
// wrapped over three lines, the colour of an HTML span, a drop shadow's offset, a glow, accented
// capitals taller than plain ones. A font whose file is missing still draws its text from the
// movie's outlines with one log line; and the sample data's fonts draw the in-game menu.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/bitmap_font_writer.h"
#include "fixtures/menu_fonts.h"
#include "fixtures/menu_movie_writer.h"
#include "fixtures/png_writer.h"
#include "flash_ui/pradix.h"
#include "flash_ui/pradix_movies.h"
#include "platform/display/display.h"
#include "flash_ui/swf/bitmap_glyph_provider.h"
#include "flash_ui/swf/glyph_provider.h"
#include "flash_ui/swf/glyph_texture_cache.h"
#include "flash_ui/swf/text_fixture.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/test_pictures.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {

using namespace pradix_test;

constexpr Rgba kBackground{20, 20, 60, 255};
constexpr Rgba kPanel{128, 128, 128, 255};

bool Near(const Rgba& a, const Rgba& b, int tolerance) { return NearColour(a, b, tolerance); }

// The pixels of an area that differ from `ground` by more than a little, and their bounding box.
struct Ink {
    int count = 0, x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    std::vector<int> rows;   // ink per row of the area
};
Ink InkIn(const SurfaceSnapshot& s, int x0, int y0, int x1, int y1, Rgba ground, int tolerance = 24) {
    Ink ink;
    ink.rows.assign(size_t(y1 - y0), 0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (Near(s.Portrait(x, y), ground, tolerance)) continue;
            ++ink.count;
            ++ink.rows[size_t(y - y0)];
            ink.x0 = std::min(ink.x0, x);
            ink.y0 = std::min(ink.y0, y);
            ink.x1 = std::max(ink.x1, x);
            ink.y1 = std::max(ink.y1, y);
        }
    return ink;
}
int CountNear(const SurfaceSnapshot& s, int x0, int y0, int x1, int y1, Rgba colour, int tolerance) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += Near(s.Portrait(x, y), colour, tolerance);
    return n;
}

class TextPictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        gameswf::register_fontfile_callback(text_test::FontFile);
        Pradix::InitializationParameters p;
        p.glyphCacheWidth = p.glyphCacheHeight = 512;
        p.bitmapGlyphCacheWidth = p.bitmapGlyphCacheHeight = 512;
        Pradix::Initialize(p);
    }
    void TearDown() override {
        ui.Unload();
        Pradix::Finalize();
        gameswf::register_fontfile_callback(nullptr);
    }
    void Load(const std::vector<uint8_t>& movie) {
        const std::string path = data.install("text.swf");
        ASSERT_TRUE(WriteMovie(path, movie));
        ui.Load(path.c_str(), nullptr);
        ASSERT_NE(ui.GetRoot(), nullptr);
        ui.SetViewport(0, 0, 320, 480);
    }
    // Three frames as the menus run them (render, then update), then the surface, written out.
    SurfaceSnapshot Frames(const char* name, const std::string& what) {
        for (int frame = 0; frame < 3; ++frame) {
            glDisable(GL_SCISSOR_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            ui.Render();
            ui.Update(10, true);
        }
        SurfaceSnapshot snap;
        std::vector<uint8_t> rgba(size_t(320) * 480 * 4);
        if (Display_ReadSurfaceRGBA(rgba.data())) {
            const std::string path = std::string(FLASH_TEXT_PNG_DIR) + "/flash_text_" + name + ".png";
            EXPECT_TRUE(WriteTestPicture(path, PngBytes(320, 480, 4, rgba), what)) << path;
        }
        return snap;
    }

    HeadlessGlesScreen screen;
    TempDataRoot data;
    Pradix ui;
};

int Field(SwfWriter& w, int font, const std::string& text, int height_px, swf_fixture::Colour colour, int width_px,
          int align = 0, bool html = false, bool wrap = false) {
    SwfWriter::EditText e;
    e.font = font;
    e.text = text;
    e.height = Px(height_px);
    e.colour = colour;
    e.x1 = Px(width_px);
    e.y1 = Px(height_px * 4);
    e.align = align;
    e.html = html;
    e.multiline = e.word_wrap = wrap;
    return w.DefineEditText(e);
}

// The menu screen of the pictures. Fields start 2 pixels inside their bounds (the gutter).
std::vector<uint8_t> MenuTexts() {
    SwfWriter w(320, 480, 30);
    const int background = w.DefineRectangle(0, 0, Px(320), Px(480), {20, 20, 60, 255});
    const int panel = w.DefineRectangle(0, 0, Px(320), Px(110), {128, 128, 128, 255});
    // A static text in DejaVu Sans Mono at 24 pixels: its advances are the font's own (1233 / 2048 em).
    std::vector<SwfWriter::Glyph> glyphs;
    const std::string word = "Static";
    for (char c : word) glyphs.push_back({uint16_t(c), {}, 616});
    const int mono = w.DefineFont("Mono", glyphs, 1901, 483);
    SwfWriter::TextRecord record;
    record.font = mono;
    record.height = Px(24);
    record.has_colour = true;
    record.colour = {255, 255, 255, 255};
    record.has_x = record.has_y = true;
    record.x = Px(10);
    record.y = Px(30);
    const int advance = int(std::lround(24.0 * 1233.0 / 2048.0 * 20.0));
    for (int i = 0; i < int(word.size()); ++i) record.glyphs.push_back({i, advance});
    const int static_text = w.DefineText(0, 0, Px(200), Px(40), {}, {record});

    const int serif = w.DefineFont("Serif");
    const int sans = w.DefineFont("Sans");
    const swf_fixture::Colour yellow{255, 255, 0, 255}, white{255, 255, 255, 255};
    const int left = Field(w, serif, "Left", 16, yellow, 300, 0);
    const int right = Field(w, serif, "Right", 16, yellow, 300, 1);
    const int centre = Field(w, serif, "Centre", 16, yellow, 300, 2);
    const int wrapped = Field(w, sans, "Menu text wraps over three lines", 14, white, 110, 0, false, true);
    const int html = Field(w, sans, "Plain <font color = \"#FF3030\">Red</font> end", 18, white, 300, 0, true);
    const int shadowed = Field(w, sans, "Shadow", 24, white, 300);
    const int glowing = Field(w, sans, "Glow", 24, white, 300);
    const int accents = Field(w, sans, "E\xC3\x89 \xC3\xA9l\xC3\xA8ve fa\xC3\xA7on Stra\xC3\x9F" "e Gr\xC3\xB6\xC3\x9F" "e",
                              20, white, 310);

    Timeline& root = w.Root();
    root.PlaceAt(background, 1).PlaceAt(panel, 2, Matrix::Translate(0, Px(250)));
    root.PlaceAt(static_text, 3, {}, "static");
    root.PlaceAt(left, 4, Matrix::Translate(Px(10), Px(50)), "left");
    root.PlaceAt(centre, 5, Matrix::Translate(Px(10), Px(80)), "centre");
    root.PlaceAt(right, 6, Matrix::Translate(Px(10), Px(110)), "right");
    root.PlaceAt(wrapped, 7, Matrix::Translate(Px(10), Px(140)), "wrapped");
    root.PlaceAt(html, 8, Matrix::Translate(Px(10), Px(215)), "html");
    swf_fixture::Place shadow;
    shadow.character = shadowed;
    shadow.depth = 9;
    shadow.name = "shadow";
    shadow.has_matrix = true;
    shadow.m = Matrix::Translate(Px(10), Px(255));
    swf_fixture::Filter drop;
    drop.kind = 0;
    drop.colour = {0, 0, 0, 255};
    drop.distance = 4;
    drop.angle = M_PI / 4;
    drop.blur_x = drop.blur_y = 1;
    shadow.filters = {drop};
    root.PlaceObject(shadow);
    swf_fixture::Place glow = shadow;
    glow.character = glowing;
    glow.depth = 10;
    glow.name = "glow";
    glow.m = Matrix::Translate(Px(10), Px(300));
    swf_fixture::Filter halo;
    halo.kind = 2;
    halo.colour = {0, 255, 255, 255};
    halo.blur_x = halo.blur_y = 4;
    halo.strength_high = 10;
    glow.filters = {halo};
    root.PlaceObject(glow);
    root.PlaceAt(accents, 11, Matrix::Translate(Px(5), Px(380)), "accents");
    root.DoAction(Actions().Stop()).ShowFrame();
    return w.Bytes();
}

TEST_F(TextPictures, MenuTextsAreDrawnCrisplyWhereTheyBelong) {
    Load(MenuTexts());
    const SurfaceSnapshot s = Frames("menu", "the menu screen of texts: a static text, lines aligned left, centre and right, a text wrapped over three lines and an HTML line with a red span, each crisp inside its field");
    ASSERT_TRUE(s.ok());
    // Nothing of the texts leaks outside their lines: the strip between the static text and the
    // first field is background.
    EXPECT_EQ(InkIn(s, 0, 38, 320, 52, kBackground).count, 0);

    // The static text (Mono, 24 pixels) from x = 10, its caps reaching about 17 pixels above the
    // baseline at y = 30.
    const Ink stat = InkIn(s, 0, 0, 320, 38, kBackground);
    EXPECT_GT(stat.count, 150);
    EXPECT_NEAR(stat.x0, 11, 2);
    EXPECT_NEAR(stat.y1, 29, 1);
    EXPECT_NEAR(stat.y0, 30 - 18, 2);
    EXPECT_GT(CountNear(s, 0, 0, 320, 38, {255, 255, 255, 255}, 6), 60);   // full-coverage texels

    // Serif at 16 pixels: smaller letters (capitals of about 12 pixels, "Right" with its descender
    // about 15), three alignments in fields of 300 pixels from x = 10 (text room from 12 to 308).
    const Ink left = InkIn(s, 0, 52, 320, 76, kBackground);
    const Ink centre = InkIn(s, 0, 82, 320, 106, kBackground);
    const Ink right = InkIn(s, 0, 112, 320, 136, kBackground);
    for (const Ink* i : {&left, &centre, &right}) {
        EXPECT_GT(i->count, 40);
        EXPECT_LE(i->y1 - i->y0, 16);
        EXPECT_GE(i->y1 - i->y0, 10);
    }
    EXPECT_LT(stat.y1 - stat.y0, 24);
    EXPECT_GT(stat.y1 - stat.y0, left.y1 - left.y0 + 3);   // the two faces at two sizes
    EXPECT_NEAR(left.x0, 13, 2);
    EXPECT_NEAR(right.x1, 307, 2);
    EXPECT_NEAR((centre.x0 + centre.x1) / 2.0, 160, 2.5);
    EXPECT_GT(CountNear(s, 0, 52, 320, 136, {255, 255, 0, 255}, 6), 40);

    // The wrapped text: three bands of ink separated by empty rows.
    const Ink wrapped = InkIn(s, 0, 140, 130, 210, kBackground);
    int bands = 0;
    for (size_t y = 0; y < wrapped.rows.size(); ++y)
        if (wrapped.rows[y] > 0 && (y == 0 || wrapped.rows[y - 1] == 0)) ++bands;
    EXPECT_EQ(bands, 3);
    EXPECT_LE(wrapped.x1, 10 + 110);

    // The HTML line: red only inside the span "Red", white before and after it.
    const int red = CountNear(s, 0, 215, 320, 245, {255, 48, 48, 255}, 10);
    EXPECT_GT(red, 25);
    const Ink html = InkIn(s, 0, 215, 320, 245, kBackground);
    int red_x0 = INT_MAX, red_x1 = -1;
    for (int y = 215; y < 245; ++y)
        for (int x = 0; x < 320; ++x)
            if (Near(s.Portrait(x, y), {255, 48, 48, 255}, 10)) {
                red_x0 = std::min(red_x0, x);
                red_x1 = std::max(red_x1, x);
            }
    EXPECT_GT(red_x0, html.x0 + 30);   // after "Plain "
    EXPECT_LT(red_x1, html.x1 - 20);   // before " end"
    EXPECT_GT(CountNear(s, html.x0, 215, red_x0 - 4, 245, {255, 255, 255, 255}, 6), 20);
}

TEST_F(TextPictures, ShadowsAndGlowsSurroundTheirTexts) {
    Load(MenuTexts());
    const SurfaceSnapshot s = Frames("filters", "the same menu screen, checked at its grey band: \"Shadow\" with its drop shadow below right and \"Glow\" with a cyan glow all round");
    ASSERT_TRUE(s.ok());
    // The shadow: black below and to the right of the white strokes (4 pixels at 45 degrees, less
    // the blur margin), never above or left of the text's ink.
    const Ink text = InkIn(s, 0, 255, 320, 292, kPanel);
    ASSERT_GT(text.count, 100);
    const int white = CountNear(s, 0, 255, 320, 292, {255, 255, 255, 255}, 8);
    int dark_below_right = 0, dark_above_left = 0;
    for (int y = 255; y < 295; ++y)
        for (int x = 0; x < 320; ++x) {
            const Rgba p = s.Portrait(x, y);
            if (p.r > 40 || p.g > 40 || p.b > 40) continue;   // shadow black
            if (x > text.x0 + 2 && y > text.y0 + 2) ++dark_below_right;
            if (x < text.x0 - 1 || y < text.y0 - 1) ++dark_above_left;
        }
    EXPECT_GT(white, 30);
    EXPECT_GT(dark_below_right, 40);
    EXPECT_EQ(dark_above_left, 0);
    // The shadow of the first stroke: right of the text's leftmost ink column by about 3 pixels.
    int first_dark_x = INT_MAX;
    for (int y = text.y0; y <= text.y1; ++y)
        for (int x = text.x0; x < text.x0 + 12; ++x) {
            const Rgba p = s.Portrait(x, y);
            if (p.r <= 40 && p.g <= 40 && p.b <= 40) first_dark_x = std::min(first_dark_x, x);
        }
    EXPECT_GE(first_dark_x - text.x0, 1);
    EXPECT_LE(first_dark_x - text.x0, 5);

    // The glow: cyan around the white letters, reaching past their ink on every side.
    const Ink glow_ink = InkIn(s, 0, 296, 320, 350, kPanel);
    int cyan = 0;
    int cyan_x0 = INT_MAX, cyan_y0 = INT_MAX;
    for (int y = 296; y < 350; ++y)
        for (int x = 0; x < 320; ++x) {
            const Rgba p = s.Portrait(x, y);
            if (p.r < p.g - 40 && p.r < p.b - 40 && p.g > 140 && p.b > 140) {
                ++cyan;
                cyan_x0 = std::min(cyan_x0, x);
                cyan_y0 = std::min(cyan_y0, y);
            }
        }
    EXPECT_GT(cyan, 60);
    const int letters_x0 = [&] {
        int x0 = INT_MAX;
        for (int y = 296; y < 350; ++y)
            for (int x = 0; x < 320; ++x)
                if (Near(s.Portrait(x, y), {255, 255, 255, 255}, 8)) x0 = std::min(x0, x);
        return x0;
    }();
    EXPECT_LT(cyan_x0, letters_x0);
    EXPECT_LE(letters_x0 - cyan_x0, 5);
    EXPECT_GT(CountNear(s, 0, 296, 320, 350, {255, 255, 255, 255}, 8), 30);   // the text on top
    EXPECT_GT(glow_ink.count, cyan);
}

TEST_F(TextPictures, AccentedCharactersAreDrawn) {
    Load(MenuTexts());
    const SurfaceSnapshot s = Frames("accents", "the same menu screen, checked at its last line: accented and German letters drawn whole, each accent above its letter");
    ASSERT_TRUE(s.ok());
    // "EÉ": the acute accent reaches higher than the plain capital beside it.
    auto column_top = [&](int x0, int x1) {
        for (int y = 380; y < 420; ++y)
            for (int x = x0; x < x1; ++x)
                if (!Near(s.Portrait(x, y), kBackground, 24)) return y;
        return INT_MAX;
    };
    const Ink line = InkIn(s, 0, 380, 320, 420, kBackground);
    ASSERT_GT(line.count, 200);
    const int e_top = column_top(line.x0, line.x0 + 9);
    const int acute_top = column_top(line.x0 + 14, line.x0 + 26);
    EXPECT_LE(acute_top, e_top - 3);
    // Every character came from the TrueType face: none is an empty-character box.
    auto* accents = static_cast<gameswf::text_instance*>(ui.Find("accents"));
    ASSERT_NE(accents, nullptr);
    int glyphs = 0;
    for (const auto& r : accents->get_records())
        for (const auto& g : r.glyphs) {
            EXPECT_NE(g.bitmap, nullptr) << g.code;
            ++glyphs;
        }
    EXPECT_EQ(glyphs, 27);
    EXPECT_EQ(accents->get_text_value(), "E\xC3\x89 \xC3\xA9l\xC3\xA8ve fa\xC3\xA7on Stra\xC3\x9F" "e Gr\xC3\xB6\xC3\x9F" "e");
}

TEST_F(TextPictures, ATextWhoseFontFileIsMissingDrawsFromTheMoviesOutlines) {
    // "Gone" has no file; the movie embeds outlines for 'A' (a block) and 'B' (a thinner block).
    SwfWriter w(320, 480, 30);
    const int background = w.DefineRectangle(0, 0, Px(320), Px(480), {20, 20, 60, 255});
    SwfWriter::Glyph a{'A', {}, 800}, b{'B', {}, 800};
    a.outline.Rectangle(100, -700, 700, 0, 1);
    b.outline.Rectangle(300, -700, 500, 0, 1);
    const int gone = w.DefineFont("Gone", {a, b}, 800, 200);
    w.Root().PlaceAt(background, 1).PlaceAt(Field(w, gone, "ABAB", 40, {255, 255, 255, 255}, 300), 2,
                                           Matrix::Translate(Px(10), Px(100)), "t");
    w.Root().DoAction(Actions().Stop()).ShowFrame();
    text_test::KitLog log;
    Load(w.Bytes());
    const SurfaceSnapshot s = Frames("missing_font", "a text whose font file is missing, drawn from the movie's own outlines (the test movie's glyphs are boxes and bars)");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(log.count("some error opening font"), 1);
    // Four white blocks on the baseline at 12 + 40 x 1901 / 2048 pixels... the movie font's own
    // layout: ascent 800 of 1024 at 40 pixels, so the baseline is 100 + 2 + 31.25.
    const Ink ink = InkIn(s, 0, 100, 320, 160, kBackground);
    EXPECT_GT(ink.count, 4 * 8 * 20);
    EXPECT_NEAR(ink.y1, 133, 2);
    EXPECT_NEAR(ink.y1 - ink.y0, 27, 2);   // 700 units of 1024 at 40 pixels
    EXPECT_GT(CountNear(s, 0, 100, 320, 160, {255, 255, 255, 255}, 4), 4 * 8 * 20);
}

// The sample data's fonts draw the in-game menu written for these tests: its caption and buttons in
// the menu movies' font, which the font lookup of the program finds at the data root.
bool SampleRootFont(const char* name, bool, bool, char* buffer, int size);
std::string g_sample_root;
bool SampleRootFont(const char* name, bool, bool, char* buffer, int size) {
    std::snprintf(buffer, size_t(size), "%s%s.ttf", g_sample_root.c_str(), name);
    return true;
}

TEST_F(TextPictures, TheSampleDataFontsDrawTheInGameMenu) {
    ASSERT_TRUE(WriteSampleMenuFonts(data.path()));
    ASSERT_TRUE(WriteSampleMenus(data.path()));
    for (const char* name : kMenuFontNames) EXPECT_TRUE(FileExists(data.install(std::string(name) + ".ttf"))) << name;
    EXPECT_TRUE(FileExists(data.install(std::string(kJapaneseMenuFontName) + ".ttf")));
    {
        // The sample bitmap font reads whole: its ten digits decode.
        gameswf::default_bitmap_glyph_provider bitmaps(false);
        gameswf::default_bitmap_font_entity digits(&bitmaps, data.install(kSampleBitmapFontFile));
        ASSERT_TRUE(digits.is_usable());
        for (uint16_t code = '0'; code <= '9'; ++code) {
            gameswf::bitmap_glyph_data image;
            EXPECT_TRUE(digits.get_char_image(&image, code, 16, nullptr)) << char(code);
        }
    }
    g_sample_root = data.path();
    gameswf::register_fontfile_callback(SampleRootFont);
    text_test::KitLog log;
    const std::string path = data.install("IngameMenu.swf");
    ui.Load(path.c_str(), nullptr);
    ASSERT_NE(ui.GetRoot(), nullptr);
    ui.SetViewport(0, 0, 320, 480);
    const SurfaceSnapshot s = Frames("ingame_menu", "the sample data's in-game menu: its caption and buttons in the menu movies' font found at the data root");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(log.count("font"), 0);
    // The caption "PAUSE" in (255, 220, 80) over its dark copy, centred in 240 pixels from x = 40.
    const int caption = CountNear(s, 40, 40, 280, 80, {255, 220, 80, 255}, 12);
    EXPECT_GT(caption, 40);
    // Each button's white label on its panel.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(CountNear(s, 40, 90 + i * 56, 280, 134 + i * 56, {255, 255, 255, 255}, 12), 30);
    }
}

}  // namespace
