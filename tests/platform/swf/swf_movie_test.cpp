// The dictionary and tags of a movie: shapes, bitmaps (lossless and the native tag), sprites with
// labels, exports offered to the texture loader, edit texts and fonts; damaged movies refused.
#include "platform/swf/swf_movie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/swf_writer.h"
#include "platform/swf/recording_render_handler.h"

namespace {

using swf_fixture::SwfWriter;

// Each test writes a movie with SwfWriter, loads its bytes with load_movie_definition, and reads
// back the definition and the bitmaps that the handler made. The render handler and the texture
// loader are global to gameswf, so SetUp and TearDown install and clear them around each test.
class SwfMovie : public ::testing::Test {
protected:
    void SetUp() override { gameswf::set_render_handler(&handler); }
    void TearDown() override {
        // The global pointer refers to a member of this fixture, which dies after the test. The
        // loader is cleared as well, or a later test's exports would still be offered to it.
        gameswf::set_render_handler(nullptr);
        gameswf::register_texture_loader_callback(nullptr);
    }
    RecordingRenderHandler handler;
};

// The cast holds only for movies loaded while RecordingRenderHandler was installed, and id must
// name a bitmap. The reference points into an object the movie owns, so keep the movie alive while
// using it.
const RecordingBitmap& BitmapOf(const gameswf::movie_definition& m, int id) {
    auto b = m.get_bitmap_character(id);
    EXPECT_TRUE(b);
    return static_cast<const RecordingBitmap&>(*b->bitmap);
}

TEST_F(SwfMovie, LosslessBitmapsArePaletteAndStraightAlphaRgba) {
    SwfWriter w(100, 100);
    // 3 x 2 palette picture (rows padded to 4 bytes in the file).
    int palette = w.DefineBitmapPalette(3, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}}, {0, 1, 0, 1, 1, 0});
    // One pixel (200, 100, 50) at alpha 128: stored premultiplied as (100, 50, 25), read back
    // as 100 * 255 / 128 = 199, 50 * 255 / 128 = 99, 25 * 255 / 128 = 49.
    int rgba = w.DefineBitmapRgba(2, 1, {200, 100, 50, 128, 10, 20, 30, 255});
    w.Root().ShowFrame();
    auto movie = gameswf::load_movie_definition(w.Bytes());
    ASSERT_TRUE(movie);
    const RecordingBitmap& p = BitmapOf(*movie, palette);
    EXPECT_EQ(p.get_width(), 3);
    EXPECT_EQ(p.get_height(), 2);
    // The indices 0 1 0 and 1 1 0 become red green red, then green green red. That is 3 x 2 x 4 =
    // 24 bytes; a row's padding byte taken for a pixel would shift the second row.
    const std::vector<uint8_t> want_p = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255,
                                         0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255};
    EXPECT_EQ(p.pixels, want_p);
    const RecordingBitmap& q = BitmapOf(*movie, rgba);
    EXPECT_EQ(q.pixels, (std::vector<uint8_t>{199, 99, 49, 128, 10, 20, 30, 255}));
}

TEST_F(SwfMovie, NativeImageTagRawAndCompressedGiveTheSameBitmap) {
    std::vector<uint8_t> pixels(16 * 16 * 4);
    // The cast wraps at 256. As 7 is odd, values repeat only after 256 bytes, which is four rows
    // of 64, so swapped channels or neighbouring rows would show up.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        SwfWriter w(100, 100);
        int id = w.DefineNativeImage(16, 16, pixels, compressed);
        w.Root().ShowFrame();
        auto movie = gameswf::load_movie_definition(w.Bytes());
        ASSERT_TRUE(movie);
        const RecordingBitmap& b = BitmapOf(*movie, id);
        EXPECT_EQ(b.get_width(), 16);
        EXPECT_EQ(b.get_height(), 16);
        // The bytes come back unchanged, with no division by alpha as for lossless bitmaps: the
        // first pixel stays 0, 7, 14, 21.
        EXPECT_EQ(b.pixels, pixels);
    }
}

TEST_F(SwfMovie, NativeImageWithoutHandlerIsAPlaceholderOfItsSize) {
    // This undoes SetUp before the load, since the bitmap is made during loading. BitmapOf is not
    // used below because without the handler the result is no RecordingBitmap.
    gameswf::set_render_handler(nullptr);
    SwfWriter w(100, 100);
    int id = w.DefineNativeImage(4, 2, std::vector<uint8_t>(32, 9), false);
    w.Root().ShowFrame();
    auto movie = gameswf::load_movie_definition(w.Bytes());
    ASSERT_TRUE(movie);
    auto b = movie->get_bitmap_character(id);
    ASSERT_TRUE(b && b->bitmap);
    EXPECT_EQ(b->bitmap->get_width(), 4);
    EXPECT_EQ(b->bitmap->get_height(), 2);
}

// The body of a native image tag: id, width, height, compression flag, length, then the data.
std::vector<uint8_t> NativeImageBody(int id, int width, int height, int flag, uint32_t length,
                                     const std::vector<uint8_t>& data) {
    // Numbers are stored low byte first, in 11 bytes before the data. The length is a separate
    // argument so that a test can make it disagree with the data: 100 is written as 100, 0, 0, 0.
    std::vector<uint8_t> b = {uint8_t(id), uint8_t(id >> 8), uint8_t(width), uint8_t(width >> 8),
                              uint8_t(height), uint8_t(height >> 8), uint8_t(flag),
                              uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// A damaged native image does not stop the loading: the tags after it are read. A block whose
// length is not width x height x 4 defines nothing; raw data that ends early and a zlib stream
// that does not inflate give the bitmap with what was there and the rest cleared.
TEST_F(SwfMovie, DamagedNativeImagesDoNotStopTheLoading) {
    SwfWriter w(100, 100);
    w.RawTag(200, NativeImageBody(5, 16, 16, 0, 100, std::vector<uint8_t>(100, 7)));   // 100 bytes for 16 x 16
    // The length of 16 agrees with 2 x 2 x 4, so this block passes the size check and fails only
    // when the data runs out.
    w.RawTag(200, NativeImageBody(6, 2, 2, 0, 16, {1, 2, 3, 4, 5, 6}));                // 6 of 16 bytes
    // For compressed data the length is the inflated size, here 2 x 1 x 4 = 8, not the 5 bytes
    // that follow.
    w.RawTag(200, NativeImageBody(7, 2, 1, 1, 8, {0x78, 0x9c, 0xff, 0xff, 0x00}));     // not a zlib stream
    int after = w.DefineRectangle(0, 0, 20, 20, {1, 2, 3, 255});
    w.Root().PlaceAt(after, 1).ShowFrame();
    auto movie = gameswf::load_movie_definition(w.Bytes());
    ASSERT_TRUE(movie);
    EXPECT_FALSE(movie->get_bitmap_character(5));
    EXPECT_TRUE(movie->get_character(after));
    const RecordingBitmap& short_raw = BitmapOf(*movie, 6);
    EXPECT_EQ(short_raw.get_width(), 2);
    // The six bytes present are kept and the other ten are zero, so the second pixel is 5, 6, 0,
    // 0.
    EXPECT_EQ(short_raw.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const RecordingBitmap& bad_zlib = BitmapOf(*movie, 7);
    EXPECT_EQ(bad_zlib.get_width(), 2);
    EXPECT_EQ(bad_zlib.get_height(), 1);
    EXPECT_EQ(bad_zlib.pixels, std::vector<uint8_t>(8, 0));
}

std::vector<std::string> g_offered;
// It has static storage, so the pointer Loader returns stays valid after the call. The test looks
// for 77 as the texture and 64 as the width.
gameswf::video_texture g_texture{77, 64, 32};
// It records nothing, so g_offered would stay empty if this loader were still the one called.
gameswf::video_texture* FirstLoader(const char*, int, int) { return nullptr; }
gameswf::video_texture* Loader(const char* name, int w, int h) {
    g_offered.push_back(std::string(name) + " " + std::to_string(w) + "x" + std::to_string(h));
    return std::string(name) == "none.png" ? nullptr : &g_texture;
}

TEST_F(SwfMovie, ExportedBitmapsAreOfferedToTheLastRegisteredLoader) {
    g_offered.clear();
    gameswf::register_texture_loader_callback(FirstLoader);
    gameswf::register_texture_loader_callback(Loader);
    SwfWriter w(100, 100);
    int a = w.DefineBitmapRgba(2, 2, std::vector<uint8_t>(16, 255));
    int b = w.DefineBitmapRgba(3, 1, std::vector<uint8_t>(12, 255));
    int shape = w.DefineRectangle(0, 0, 20, 20, {1, 2, 3, 255});
    w.Export(a, "menu_back.png");
    w.Export(b, "none.png");
    w.Export(shape, "box");
    w.Root().ShowFrame();
    auto movie = gameswf::load_movie_definition(w.Bytes());
    ASSERT_TRUE(movie);
    // Offers arrive in export order with the bitmap's own size. The exported shape is not offered,
    // yet it is still listed in exports.
    EXPECT_EQ(g_offered, (std::vector<std::string>{"menu_back.png 2x2", "none.png 3x1"}));
    EXPECT_EQ(BitmapOf(*movie, a).texture, 77u);
    // An accepted texture replaces the size too: the width goes from 2 to 64. When the loader
    // returns null, as for b, the bitmap keeps its width of 3 and has texture 0.
    EXPECT_EQ(BitmapOf(*movie, a).get_width(), 64);
    EXPECT_EQ(BitmapOf(*movie, b).texture, 0u);
    EXPECT_EQ(BitmapOf(*movie, b).get_width(), 3);
    EXPECT_EQ(movie->exports.at("box"), shape);
}

TEST_F(SwfMovie, SpritesKeepTheirFramesAndLabels) {
    SwfWriter w(100, 100);
    int box = w.DefineRectangle(0, 0, 20, 20, {1, 2, 3, 255});
    swf_fixture::Timeline t;
    // A label belongs to the frame still being built, the one its next ShowFrame ends. "idle" is
    // therefore frame 0, and "Pressed", written after two ShowFrame calls, is frame 2.
    t.PlaceAt(box, 1).FrameLabel("idle").ShowFrame().ShowFrame().FrameLabel("Pressed").ShowFrame();
    int sprite = w.DefineSprite(t);
    w.Root().PlaceAt(sprite, 1).ShowFrame();
    auto movie = gameswf::load_movie_definition(w.Bytes(true));
    ASSERT_TRUE(movie);
    auto def = movie->get_character(sprite);
    ASSERT_TRUE(def);
    ASSERT_EQ(def->get_kind(), gameswf::character_def::SPRITE);
    const gameswf::timeline& tl = static_cast<gameswf::sprite_definition&>(*def).tl;
    EXPECT_EQ(tl.frame_count, 3);
    EXPECT_EQ(tl.find_label("idle"), 0);
    EXPECT_EQ(tl.find_label("Pressed"), 2);
    // Lookup ignores case, so this finds the label written as "Pressed".
    EXPECT_EQ(tl.find_label("pressed"), 2);
    EXPECT_EQ(tl.find_label("missing"), -1);
    // The sprite's three frames stay in its own timeline; the root counts only its single
    // ShowFrame.
    EXPECT_EQ(movie->tl.frame_count, 1);
    EXPECT_EQ(movie->get_width_pixels(), 100);
}

TEST_F(SwfMovie, EditTextAndFontRecords) {
    SwfWriter w(100, 100);
    int font = w.DefineFont("Komatuna", true, false);
    SwfWriter::EditText e;
    e.font = font;
    e.height = 360;
    e.colour = {10, 20, 30, 255};
    e.variable = "score";
    e.text = "<b>Go</b>";
    e.html = true;
    e.align = 2;
    int text = w.DefineEditText(e);
    w.Root().PlaceAt(text, 1).ShowFrame();
    auto movie = gameswf::load_movie_definition(w.Bytes());
    ASSERT_TRUE(movie);
    // The cast is unchecked, so f may be used only after the next line has confirmed the kind. A
    // missing character stays null through the cast and fails there too.
    auto f = std::static_pointer_cast<gameswf::font_definition>(movie->get_character(font));
    ASSERT_TRUE(f && f->get_kind() == gameswf::character_def::FONT);
    EXPECT_EQ(f->name, "Komatuna");
    EXPECT_TRUE(f->bold);
    EXPECT_FALSE(f->italic);
    auto t = std::static_pointer_cast<gameswf::edit_text_definition>(movie->get_character(text));
    ASSERT_TRUE(t && t->get_kind() == gameswf::character_def::EDIT_TEXT);
    EXPECT_EQ(t->font_id, font);
    // The height stays in the file's unit, twips of 1/20 pixel, so 360 is 18 pixels.
    EXPECT_FLOAT_EQ(t->text_height, 360);
    EXPECT_EQ(t->color, (gameswf::rgba{10, 20, 30, 255}));
    EXPECT_EQ(t->variable_name, "score");
    // The markup is kept as written; loading only records the html flag beside it.
    EXPECT_EQ(t->initial_text, "<b>Go</b>");
    EXPECT_TRUE(t->html);
    EXPECT_EQ(t->align, 2);
    // The test never sets leading or bounds, so 40 and 2000 come from the fixture writer and must
    // change along with it.
    EXPECT_FLOAT_EQ(t->leading, 40);
    EXPECT_FLOAT_EQ(t->bounds.x_max, 2000);
}

TEST_F(SwfMovie, FontOutlinesCodesAndAdvances) {
    SwfWriter w(100, 100);
    // A glyph is given as code, outline and advance. Outlines use y pointing down, so points above
    // the baseline have negative y.
    swf_fixture::SwfWriter::Glyph a{65, {}, 600}, b{66, {}, 700};
    a.outline.Rectangle(0, -512, 512, 0, 1);   // a 512 x 512 square above the baseline
    b.outline.Move(0, 0, 0, 1, 0);             // a triangle of base 400 and height 300
    b.outline.LineTo(400, 0);
    b.outline.LineTo(200, -300);
    b.outline.LineTo(0, 0);
    int font = w.DefineFont("3rd Manforfrench", {a, b}, 900, 200);
    w.Root().ShowFrame();
    auto movie = gameswf::load_movie_definition(w.Bytes());
    ASSERT_TRUE(movie);
    auto f = std::static_pointer_cast<gameswf::font_definition>(movie->get_character(font));
    ASSERT_TRUE(f && f->get_kind() == gameswf::character_def::FONT);
    EXPECT_EQ(f->name, "3rd Manforfrench");
    ASSERT_EQ(f->glyphs.size(), 2u);
    EXPECT_EQ(f->codes, (std::vector<uint16_t>{65, 66}));
    // The result is an index into glyphs, not a code: 66 is the second glyph, index 1, and an
    // unknown code gives -1.
    EXPECT_EQ(f->glyph_of(66), 1);
    EXPECT_EQ(f->glyph_of(67), -1);
    EXPECT_EQ(f->advances, (std::vector<float>{600, 700}));
    EXPECT_FLOAT_EQ(f->ascent, 900);
    EXPECT_FLOAT_EQ(f->descent, 200);
    EXPECT_TRUE(f->glyphs[0].point_test(256, -256));
    EXPECT_FALSE(f->glyphs[0].point_test(256, 10));
    // At y = -100 the triangle spans x from about 67 to 333, so 200 is inside. At y = -250 it
    // spans about 167 to 233, so 50 is outside although within the bounding box.
    EXPECT_TRUE(f->glyphs[1].point_test(200, -100));
    EXPECT_FALSE(f->glyphs[1].point_test(50, -250));
}

TEST_F(SwfMovie, DamagedMoviesAreRefused) {
    auto good = [] {
        SwfWriter w(100, 100);
        int box = w.DefineRectangle(0, 0, 200, 200, {255, 0, 0, 255});
        w.Root().PlaceAt(box, 1).ShowFrame();
        return w;
    };
    std::vector<uint8_t> plain = good().Bytes();
    // The undamaged movie must load first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(gameswf::load_movie_definition(plain));

    // The long-form tag length of a sprite patched to run past the end.
    SwfWriter long_tag(100, 100);
    long_tag.RawTag(9, std::vector<uint8_t>(70, 0));   // a long-form tag
    long_tag.Root().ShowFrame();
    std::vector<uint8_t> past = long_tag.Bytes();
    size_t at = 0;
    // The scan starts after the 8 fixed header bytes. A tag header is code x 64 + 63 for the long
    // form: 9 x 64 + 63 = 0x027F, stored as 7F 02, with a four-byte length after it.
    for (size_t i = 8; i + 5 < past.size(); ++i)
        if (past[i] == 0x7F && past[i + 1] == 0x02 && past[i + 2] == 70) at = i + 2;   // code 9, long form
    ASSERT_NE(at, 0u);
    // The length goes from 70 to 0x01F0 = 496, far more than the bytes left in the file.
    past[at] = 0xF0;
    past[at + 1] = 0x01;

    std::vector<uint8_t> bad_zlib = good().Bytes(true);
    // The first 8 bytes are never compressed, and the zlib header follows them. Starting at 12
    // leaves both intact, so the failure comes from the stream's contents.
    for (size_t i = 12; i < bad_zlib.size(); ++i) bad_zlib[i] ^= 0x5A;

    SwfWriter bad_style(100, 100);
    swf_fixture::ShapeBuilder s;
    s.Rectangle(0, 0, 100, 100, s.Solid({1, 1, 1, 255}));
    // The shape defines a single fill style, so index 3 points past the list.
    s.ForceStyleIndex(3);
    bad_style.DefineShape(s);
    bad_style.Root().ShowFrame();

    SwfWriter undefined(100, 100);
    undefined.Root().PlaceAt(42, 1).ShowFrame();

    SwfWriter twice(100, 100);
    twice.DefineRectangle(0, 0, 20, 20, {1, 1, 1, 255});
    swf_fixture::Timeline self;
    // Character 1 is the rectangle just defined. If the sprite could take over that id, it would
    // contain itself without end.
    self.PlaceAt(1, 1).ShowFrame();
    std::vector<uint8_t> sprite_body = {1, 0, 1, 0};   // a sprite that claims id 1 again and places 1
    std::vector<uint8_t> tags = self.Tags();
    sprite_body.insert(sprite_body.end(), tags.begin(), tags.end());
    twice.RawTag(39, sprite_body);
    twice.Root().ShowFrame();

    // A shape of more straight pieces than a shape may have: 21000 short edges.
    SwfWriter many(100, 100);
    swf_fixture::ShapeBuilder zigzag;
    zigzag.Move(0, 0, 0, zigzag.Solid({1, 1, 1, 255}), 0);
    // Odd steps go to y = 10 and even ones to 0, so each step is an edge of its own. Step 21000
    // ends at y = 0 and the last line closes the outline.
    for (int i = 1; i <= 21000; ++i) zigzag.LineTo(i, (i % 2) * 10);
    zigzag.LineTo(0, 0);
    many.DefineShape(zigzag);
    many.Root().ShowFrame();

    struct Case { const char* name; std::vector<uint8_t> bytes; };
    // The 10 bytes of the truncated header hold the 8 fixed ones and only the start of the frame
    // size.
    const Case cases[] = {
        {"character defined twice", twice.Bytes()},
        {"shape of too many pieces", many.Bytes()},
        {"truncated header", std::vector<uint8_t>(plain.begin(), plain.begin() + 10)},
        {"cut in the middle of a tag", std::vector<uint8_t>(plain.begin(), plain.end() - 12)},
        {"tag past the end", past},
        {"bad compressed stream", bad_zlib},
        {"style index past the styles", bad_style.Bytes()},
        {"place of an undefined character", undefined.Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refusal means a null result. EXPECT lets the remaining cases run, and the trace names
        // the one that failed.
        EXPECT_FALSE(gameswf::load_movie_definition(c.bytes));
    }
}

}  // namespace
