// Text drawing and edit-text layout of the kit, over a handler that records each quad: glyph
// placement from the records' pens, alignment, word wrap and leading, HTML colours, the filter
// passes of an edit text in their order with their colours and offsets, the colour-transform test,
// underlines, empty-character boxes, inline pictures, and static texts with undefined fonts.
#include "flash_ui/swf/swf_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/swf_writer.h"
#include "flash_ui/swf/bitmap_glyph_provider.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/glyph_provider.h"
#include "flash_ui/swf/glyph_texture_cache.h"
#include "flash_ui/swf/recording_render_handler.h"
#include "flash_ui/swf/text_fixture.h"

namespace {

using swf_fixture::Filter;
using swf_fixture::Matrix;
using swf_fixture::SwfWriter;

int Px(int pixels) { return pixels * 20; }

struct Quad {
    gameswf::matrix m;
    const gameswf::bitmap_info* bitmap;
    gameswf::rect coords, uv;
    gameswf::rgba colour;
};
struct Strip {
    gameswf::matrix m;
    std::vector<float> points;
};

class TextRecorder : public RecordingRenderHandler {
public:
    void draw_bitmap(const gameswf::matrix& m, gameswf::bitmap_info* b, const gameswf::rect& coords,
                     const gameswf::rect& uv, gameswf::rgba colour) override {
        quads.push_back({m, b, coords, uv, colour});
    }
    void draw_line_strip(const float* c, int n) override { strips.push_back({last_matrix, std::vector<float>(c, c + 2 * n)}); }
    std::vector<Quad> quads;
    std::vector<Strip> strips;
};

class TextDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        gameswf::set_render_handler(&handler);
        gameswf::register_fontfile_callback(text_test::FontFile);
        context.m_glyph_provider = new gameswf::glyph_provider(512, 512, false);
        context.m_bitmap_glyph_provider = new gameswf::default_bitmap_glyph_provider(false);
    }
    void TearDown() override {
        gameswf::register_fontfile_callback(nullptr);
        gameswf::set_render_handler(nullptr);
    }
    std::shared_ptr<gameswf::root> Load(const SwfWriter& w) {
        auto root = player.load_memory(w.Bytes());
        EXPECT_TRUE(root);
        return root;
    }
    gameswf::text_instance* Text(gameswf::root& root, const char* name) {
        return static_cast<gameswf::text_instance*>(root.get_root_movie()->get_child_by_name(name));
    }
    // The advance of a character of DejaVu Sans in twips at a text height in twips.
    float Advance(uint16_t code, int height) {
        gameswf::rect b;
        float units = 0;
        context.m_glyph_provider->get_char_image(code, "Sans", false, false, height / 20, &b, &units);
        return units * float(height) / 1024.0f;
    }
    float Width(const std::string& text, int height) {
        float w = 0;
        for (char c : text) w += Advance(uint8_t(c), height);
        return w;
    }
    // Line height of DejaVu Sans: (ascender - descender) / units per em of the text height.
    static float LineHeight(int height) { return float(height) * (1901.0f + 483.0f) / 2048.0f; }
    static float Ascent(int height) { return float(height) * 1901.0f / 2048.0f; }

    TextRecorder handler;
    gameswf::player_context context;
    gameswf::player player{&context};
};

SwfWriter::EditText Field(int font, const std::string& text, int width_px, int align = 0) {
    SwfWriter::EditText e;
    e.font = font;
    e.text = text;
    e.x1 = Px(width_px);
    e.y1 = Px(100);
    e.height = Px(20);
    e.colour = {255, 255, 255, 255};
    e.align = align;
    return e;
}

// A text taller than the screen (an edit text 65535 twips high, an HTML size of 5000 pixels) is laid
// out at the screen's 480 pixels, and its glyph images are rendered once, at most 128 pixels high,
// and drawn enlarged: frame after frame nothing is rendered again.
TEST_F(TextDrawing, AHugeTextIsBoundedAndRenderedOnce) {
    SwfWriter w(320, 480);
    const int font = w.DefineFont("Sans");
    SwfWriter::EditText tall = Field(font, "WAVE", 300);
    tall.height = 65535;
    SwfWriter::EditText html = Field(font, "<font size=\"5000\">wave</font>", 300);
    html.html = true;
    w.Root().PlaceAt(w.DefineEditText(tall), 1, {}, "tall").PlaceAt(w.DefineEditText(html), 2, {}, "html").ShowFrame();
    auto root = Load(w);
    gameswf::glyph_texture_cache* cache = context.m_glyph_provider->get_texture_cache();
    for (const char* name : {"tall", "html"}) {
        SCOPED_TRACE(name);
        auto& records = Text(*root, name)->get_records();
        ASSERT_FALSE(records.empty());
        for (const auto& record : records) {
            EXPECT_EQ(record.style.text_height, Px(480));
            for (const gameswf::glyph& g : record.glyphs) EXPECT_EQ(g.fontsize, 128);
        }
    }
    root->display();
    const int first = cache->renders();
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 8);   // W, A, V, E and w, a, v, e: each once
    for (int frame = 0; frame < 3; ++frame) root->display();
    EXPECT_EQ(cache->renders(), first);
    EXPECT_FALSE(handler.quads.empty());
}

TEST_F(TextDrawing, LinesAreAlignedInsideTheGutters) {
    SwfWriter w(320, 480);
    const int font = w.DefineFont("Sans");
    struct Case {
        const char* name;
        int align;
    };
    const Case cases[] = {{"left", 0}, {"right", 1}, {"centre", 2}};
    for (const Case& c : cases) w.Root().PlaceAt(w.DefineEditText(Field(font, "Hello", 200, c.align)), 1 + c.align, {}, c.name);
    w.Root().ShowFrame();
    auto root = Load(w);
    const float width = Width("Hello", Px(20));
    const float room = Px(200) - 2 * gameswf::kEditTextGutter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& records = Text(*root, c.name)->get_records();
        ASSERT_EQ(records.size(), 1u);
        const gameswf::text_style& s = records[0].style;
        const float want = gameswf::kEditTextGutter + (c.align == 0 ? 0 : c.align == 1 ? room - width : (room - width) / 2);
        EXPECT_NEAR(s.x_offset, want, 0.01);
        EXPECT_NEAR(s.y_offset, gameswf::kEditTextGutter + Ascent(Px(20)), 0.01);
        EXPECT_EQ(records[0].glyphs.size(), 5u);
        EXPECT_EQ(records[0].style.text_height, Px(20));
    }
}

TEST_F(TextDrawing, WordWrapBreaksAfterTheLastSpaceThatFits) {
    SwfWriter w(320, 480);
    const int font = w.DefineFont("Sans");
    // "Whiskers" fits a line; two words do not: three lines.
    const int room_px = int(std::ceil(Width("Whiskers", Px(20)) / 20.0f)) + 4;
    SwfWriter::EditText e = Field(font, "Whiskers Whiskers Whiskers", room_px + 4);
    e.multiline = e.word_wrap = true;
    e.leading = Px(3);
    w.Root().PlaceAt(w.DefineEditText(e), 1, {}, "wrapped").ShowFrame();
    auto root = Load(w);
    gameswf::text_instance* t = Text(*root, "wrapped");
    auto& records = t->get_records();
    ASSERT_EQ(records.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(records[i].style.x_offset, gameswf::kEditTextGutter, 0.01);
        EXPECT_NEAR(records[i].style.y_offset,
                    gameswf::kEditTextGutter + Ascent(Px(20)) + float(i) * (LineHeight(Px(20)) + Px(3)), 0.05);
    }
    EXPECT_EQ(records[0].glyphs.size(), 9u);   // the word and its space
    EXPECT_EQ(records[2].glyphs.size(), 8u);
    // textHeight: three lines and two leadings, in pixels; textWidth: the widest line without its
    // trailing space.
    EXPECT_NEAR(t->get_text_height(), (3 * LineHeight(Px(20)) + 2 * Px(3)) / 20.0f, 0.01);
    EXPECT_NEAR(t->get_text_width(), Width("Whiskers", Px(20)) / 20.0f, 0.01);
    gameswf::as_value v;
    ASSERT_TRUE(t->get_member("textHeight", &v));
    EXPECT_NEAR(v.to_number(), t->get_text_height(), 1e-3);
    // Hard breaks of a multiline field make lines of their own; a single-line field drops them.
    t->set_text_value("a\nb");
    EXPECT_EQ(t->get_records().size(), 2u);
    EXPECT_EQ(t->get_text_value(), "a\nb");
}

// Japanese wraps between any two characters, but a closing mark (。、！ and the like) never begins a
// line: the character before it goes down with it.
TEST_F(TextDrawing, JapaneseWrapsAnywhereButNeverBeforeAClosingMark) {
    gameswf::rect b;
    float units = 0;
    ASSERT_TRUE(context.m_glyph_provider->get_char_image(0x3042, "Japanese", false, false, 20, &b, &units));
    const float kana = units * float(Px(20)) / 1024.0f;   // the advance of a full-width kana, in twips
    ASSERT_GT(kana, 0.0f);
    // Room for four kana and a little more, not five.
    const int width_px = int(std::floor(4.5f * kana / 20.0f)) + 4;
    const struct {
        const char* text;
        size_t first_line, second_line;
    } cases[] = {
        {"あいうえおか", 4, 2},       // four fit, the fifth begins the next line
        {"あいうえ。おか", 3, 4},     // "。" would begin it: "え" goes down too
        {"あいうえ！", 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SwfWriter w(320, 480);
        const int font = w.DefineFont("Japanese");
        SwfWriter::EditText e = Field(font, c.text, width_px);
        e.multiline = e.word_wrap = true;
        w.Root().PlaceAt(w.DefineEditText(e), 1, {}, "wrapped").ShowFrame();
        auto root = Load(w);
        auto& records = Text(*root, "wrapped")->get_records();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].glyphs.size(), c.first_line);
        EXPECT_EQ(records[1].glyphs.size(), c.second_line);
    }
}

TEST_F(TextDrawing, HtmlRunsKeepTheirColours) {
    SwfWriter w(320, 480);
    const int font = w.DefineFont("Sans");
    SwfWriter::EditText e = Field(font, "Plain <font color = \"#FF0000\">Red</font> end", 300);
    e.html = true;
    w.Root().PlaceAt(w.DefineEditText(e), 1, {}, "html").ShowFrame();
    auto root = Load(w);
    gameswf::text_instance* t = Text(*root, "html");
    EXPECT_EQ(t->get_text_value(), "Plain Red end");
    auto& records = t->get_records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].style.color, gameswf::rgba(255, 255, 255, 255));
    EXPECT_EQ(records[1].style.color, gameswf::rgba(255, 0, 0, 255));
    EXPECT_EQ(records[2].style.color, gameswf::rgba(255, 255, 255, 255));
    EXPECT_NEAR(records[1].style.x_offset, gameswf::kEditTextGutter + Width("Plain ", Px(20)), 0.01);
    // Drawn: every quad of the middle run in red.
    root->display();
    int red = 0;
    for (const Quad& q : handler.quads) red += q.colour == gameswf::rgba(255, 0, 0, 255);
    EXPECT_EQ(red, 3);
}

TEST_F(TextDrawing, QuadsSitAtThePenAndSampleTheirCacheRegion) {
    SwfWriter w(320, 480);
    const int font = w.DefineFont("Sans");
    w.Root().PlaceAt(w.DefineEditText(Field(font, "Ab", 300)), 1, Matrix::Translate(Px(10), Px(30)), "t").ShowFrame();
    auto root = Load(w);
    root->display();
    ASSERT_EQ(handler.quads.size(), 2u);
    gameswf::glyph_texture_cache* cache = context.m_glyph_provider->get_texture_cache();
    const Quad& a = handler.quads[0];
    EXPECT_EQ(a.bitmap, cache->get_bitmap());
    // The pen of the first glyph: the field's origin, the gutter, and the first baseline.
    EXPECT_NEAR(a.m.m[0][2], Px(10) + gameswf::kEditTextGutter, 0.01);
    EXPECT_NEAR(a.m.m[1][2], Px(30) + gameswf::kEditTextGutter + Ascent(Px(20)), 0.01);
    // One texel is one pixel: the quad's scale (font units per region fraction) times the text
    // scale is 20 twips per texel.
    gameswf::rect region;
    auto face = context.m_glyph_provider->get_face_entity("Sans", false, false);
    cache->get_glyph_region('A', face.get(), 20, {}, region);
    EXPECT_NEAR(a.m.m[0][0] * 1.0f, (region.x_max - region.x_min) * 20.0f, 1e-3);
    EXPECT_NEAR(a.uv.x_min, region.x_min / 512.0f, 1e-6);
    EXPECT_NEAR(a.uv.y_min, region.y_min / 512.0f, 1e-6);
    const Quad& b = handler.quads[1];
    EXPECT_NEAR(b.m.m[0][2] - a.m.m[0][2], Advance('A', Px(20)), 0.01);
}

TEST_F(TextDrawing, AColourTransformWithNoAlphaAtAllDrawsNothing) {
    struct Case {
        double multiply;
        int add;
        bool drawn;
    };
    const Case cases[] = {{0, 0, false}, {0, 128, true}, {1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.multiply << " + " << c.add);
        SwfWriter w(320, 480);
        const int font = w.DefineFont("Sans");
        swf_fixture::Place p;
        p.character = w.DefineEditText(Field(font, "A", 300));
        p.name = "t";
        p.has_cxform = true;
        p.cx.mult[3] = c.multiply;
        p.cx.add[3] = c.add;
        w.Root().PlaceObject(p).ShowFrame();
        auto root = Load(w);
        handler.quads.clear();
        root->display();
        EXPECT_EQ(!handler.quads.empty(), c.drawn);
        if (c.drawn && c.multiply == 0) {
            EXPECT_EQ(handler.quads[0].colour.a, 128);
        }
    }
}

// A field "AB" placed in a clip with the given filters; returns the root.
std::vector<uint8_t> FilteredMovie(const std::vector<Filter>& filters, bool on_parent = true) {
    SwfWriter w(320, 480);
    const int font = w.DefineFont("Sans");
    const int text = w.DefineEditText(Field(font, "AB", 300));
    swf_fixture::Timeline clip;
    swf_fixture::Place inner;
    inner.character = text;
    inner.name = "t";
    if (!on_parent) inner.filters = filters;
    clip.PlaceObject(inner).ShowFrame();
    swf_fixture::Place outer;
    outer.character = w.DefineSprite(clip);
    outer.name = "clip";
    if (on_parent) outer.filters = filters;
    w.Root().PlaceObject(outer).ShowFrame();
    return w.Bytes();
}

Filter Glow(int blur, uint8_t count, swf_fixture::Colour colour = {0, 255, 255, 255}) {
    Filter g;
    g.kind = 2;
    g.colour = colour;
    g.blur_x = g.blur_y = blur;
    g.strength_high = count;
    return g;
}

Filter Shadow(double distance, double angle, int blur) {
    Filter s;
    s.kind = 0;
    s.colour = {0, 0, 0, 200};
    s.distance = distance;
    s.angle = angle;
    s.blur_x = s.blur_y = blur;
    return s;
}

TEST_F(TextDrawing, FilterPassesLieUnderTheTextInReverseOrder) {
    // Filters [glow, drop shadow] on the text's parent: the shadow pass, the glow pass, the text.
    auto root = player.load_memory(FilteredMovie({Glow(4, 10), Shadow(4, M_PI / 4, 2)}));
    ASSERT_TRUE(root);
    root->display();
    ASSERT_EQ(handler.quads.size(), 6u);
    const float pen_x = gameswf::kEditTextGutter;
    // Drop shadow: colour with its own alpha, moved by (-2 + 4 cos 45°, -2 + 4 sin 45°) pixels.
    for (int i : {0, 1}) EXPECT_EQ(handler.quads[size_t(i)].colour, gameswf::rgba(0, 0, 0, 200));
    EXPECT_NEAR(handler.quads[0].m.m[0][2], pen_x + (-2 + 4 * std::cos(M_PI / 4)) * 20, 0.05);
    // Glow: count 10 gives full alpha; moved 4 pixels up and left.
    for (int i : {2, 3}) EXPECT_EQ(handler.quads[size_t(i)].colour, gameswf::rgba(0, 255, 255, 255));
    EXPECT_NEAR(handler.quads[2].m.m[0][2], pen_x - 4 * 20, 0.05);
    // The plain text on top.
    for (int i : {4, 5}) EXPECT_EQ(handler.quads[size_t(i)].colour, gameswf::rgba(255, 255, 255, 255));
    EXPECT_NEAR(handler.quads[4].m.m[0][2], pen_x, 0.05);
    // The passes sample the variants: the glow's window is 8 texels wider than the plain one's,
    // the shadow's 4 (blur 2 each side).
    const float plain = (handler.quads[4].uv.x_max - handler.quads[4].uv.x_min) * 512;
    EXPECT_NEAR((handler.quads[2].uv.x_max - handler.quads[2].uv.x_min) * 512, plain + 8, 1e-3);
    EXPECT_NEAR((handler.quads[0].uv.x_max - handler.quads[0].uv.x_min) * 512, plain + 4, 1e-3);
    // Each variant went into the cache once per glyph: plain, glow 4, blur 2 x 2.
    EXPECT_EQ(context.m_glyph_provider->get_texture_cache()->renders(), 6);
}

TEST_F(TextDrawing, AGlowsCountScalesItsAlpha) {
    struct Case {
        uint8_t count;
        int alpha;   // -1: no glow pass
    };
    const Case cases[] = {{10, 255}, {1, 25}, {0, -1}, {31, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.count));
        auto root = player.load_memory(FilteredMovie({Glow(4, c.count)}, false));
        ASSERT_TRUE(root);
        handler.quads.clear();
        root->display();
        ASSERT_EQ(handler.quads.size(), c.alpha < 0 ? 2u : 4u);
        if (c.alpha >= 0) {
            EXPECT_EQ(handler.quads[0].colour.a, c.alpha);
        }
    }
}

TEST_F(TextDrawing, ABlurReplacesThePlainText) {
    Filter blur;
    blur.kind = 1;
    blur.blur_x = 3;
    blur.blur_y = 0;
    auto root = player.load_memory(FilteredMovie({blur}));
    ASSERT_TRUE(root);
    root->display();
    ASSERT_EQ(handler.quads.size(), 2u);   // the variant only, no plain text
    EXPECT_NEAR(handler.quads[0].m.m[0][2], gameswf::kEditTextGutter - 3 * 20, 0.05);
    EXPECT_EQ(handler.quads[0].colour, gameswf::rgba(255, 255, 255, 255));
    // A blur of 0 x 0 draws only the plain text.
    blur.blur_x = 0;
    root = player.load_memory(FilteredMovie({blur}));
    handler.quads.clear();
    root->display();
    ASSERT_EQ(handler.quads.size(), 2u);
    EXPECT_NEAR(handler.quads[0].m.m[0][2], gameswf::kEditTextGutter, 0.05);
}

TEST_F(TextDrawing, UnderlinesAndEmptyCharacterBoxes) {
    SwfWriter w(320, 480);
    const int sans = w.DefineFont("Sans");
    const int gone = w.DefineFont("Gone");   // no file, no outlines: every character is a box
    SwfWriter::EditText e = Field(sans, "<u>ab</u>", 300);
    e.html = true;
    w.Root().PlaceAt(w.DefineEditText(e), 1, {}, "u").PlaceAt(w.DefineEditText(Field(gone, "xy", 300)), 2, {}, "box");
    w.Root().ShowFrame();
    text_test::KitLog log;
    auto root = Load(w);
    root->display();
    root->display();
    // Two underline segments at 60 font units below the baseline, each as long as its glyph's
    // advance; two boxes through the corners (32, 32) and (480, -656).
    std::vector<Strip> underlines, boxes;
    for (const Strip& s : handler.strips) (s.points.size() == 4 ? underlines : boxes).push_back(s);
    ASSERT_EQ(underlines.size(), 4u);   // two frames
    const float scale = Px(20) / 1024.0f;
    EXPECT_EQ(underlines[0].points[1], 60);
    EXPECT_EQ(underlines[0].points[3], 60);
    EXPECT_NEAR(underlines[0].points[2], Advance('a', Px(20)) / scale, 0.01);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].points, (std::vector<float>{32, 32, 480, 32, 480, -656, 32, -656, 32, 32}));
    // The box advances by 512 font units.
    EXPECT_NEAR(boxes[1].m.m[0][2] - boxes[0].m.m[0][2], 512 * scale, 0.01);
    // The missing font file was reported once, for all characters and frames.
    EXPECT_EQ(log.count("some error opening font '/nonexistent/fonts/Gone.ttf'"), 1);
}

TEST_F(TextDrawing, StaticTextsDrawTheirRecordsAndSkipUndefinedFonts) {
    SwfWriter w(320, 480);
    swf_fixture::SwfWriter::Glyph a{'A', {}, 600}, b{'B', {}, 600};
    a.outline.Rectangle(0, -700, 500, 0, 1);
    b.outline.Rectangle(0, -700, 500, 0, 1);
    const int sans = w.DefineFont("Sans", {a, b}, 900, 200);
    swf_fixture::SwfWriter::TextRecord first;
    first.font = 77;   // no such font
    first.height = Px(20);
    first.has_x = first.has_y = true;
    first.y = Px(20);
    first.glyphs = {{0, Px(12)}};
    swf_fixture::SwfWriter::TextRecord second;
    second.font = sans;
    second.height = Px(20);
    second.has_colour = true;
    second.colour = {0, 255, 0, 255};
    second.has_x = second.has_y = true;
    second.x = Px(5);
    second.y = Px(40);
    second.glyphs = {{0, Px(12)}, {1, Px(13)}};
    const int text = w.DefineText(0, 0, Px(100), Px(50), Matrix::Translate(Px(7), 0), {first, second});
    w.Root().PlaceAt(text, 1, {}, "static").ShowFrame();
    auto root = Load(w);
    text_test::KitLog log;
    root->display();
    EXPECT_EQ(log.count("error: text style with undefined font; font_id = 77"), 1);
    ASSERT_EQ(handler.quads.size(), 2u);
    // The text's own matrix, the record's pen and the tag's advances.
    EXPECT_NEAR(handler.quads[0].m.m[0][2], Px(7) + Px(5), 0.01);
    EXPECT_NEAR(handler.quads[0].m.m[1][2], Px(40), 0.01);
    EXPECT_NEAR(handler.quads[1].m.m[0][2], Px(7) + Px(5) + Px(12), 0.01);
    EXPECT_EQ(handler.quads[0].colour, gameswf::rgba(0, 255, 0, 255));
    root->display();
    EXPECT_EQ(log.count("undefined font"), 2);   // once per drawing
}

TEST_F(TextDrawing, APictureInATextStandsOnTheBaseline) {
    SwfWriter w(320, 480);
    const int font = w.DefineFont("Sans");
    const int star = w.DefineBitmapRgba(2, 2, std::vector<uint8_t>(16, 200));
    w.Export(star, "star");
    SwfWriter::EditText e = Field(font, "a<img src=\"star\" width=\"10\" height=\"8\">b", 300);
    e.html = true;
    w.Root().PlaceAt(w.DefineEditText(e), 1, {}, "t").ShowFrame();
    auto root = Load(w);
    root->display();
    ASSERT_EQ(handler.quads.size(), 3u);
    const Quad& picture = handler.quads[1];
    EXPECT_EQ(picture.uv.x_min, 0);
    EXPECT_EQ(picture.uv.x_max, 1);
    EXPECT_EQ(picture.coords.y_max, 0);   // above the baseline
    // 10 x 8 pixels once through the glyph matrix (scale text height / 1024).
    const float scale = Px(20) / 1024.0f;
    EXPECT_NEAR(picture.coords.x_max * scale, Px(10), 0.01);
    EXPECT_NEAR(-picture.coords.y_min * scale, Px(8), 0.01);
    EXPECT_NEAR(handler.quads[2].m.m[0][2] - picture.m.m[0][2], Px(10), 0.01);
}

}  // namespace
