// The dictionary and tags of a movie: shapes, bitmaps (lossless and the native tag), sprites with
// labels, exports offered to the texture loader, edit texts and fonts; damaged movies refused.
#include "flash_ui/swf/swf_movie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/swf_writer.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/recording_render_handler.h"
#include "flash_ui/swf/swf_log.h"
#include "support/bit_string.h"

namespace {

using swf_fixture::SwfWriter;

class SwfMovie : public ::testing::Test {
protected:
    void SetUp() override { gameswf::set_render_handler(&handler); }
    void TearDown() override {
        gameswf::set_render_handler(nullptr);
        gameswf::register_texture_loader_callback(nullptr);
    }
    RecordingRenderHandler handler;
};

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
    const std::vector<uint8_t> want_p = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255,
                                         0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255};
    EXPECT_EQ(p.pixels, want_p);
    const RecordingBitmap& q = BitmapOf(*movie, rgba);
    EXPECT_EQ(q.pixels, (std::vector<uint8_t>{199, 99, 49, 128, 10, 20, 30, 255}));
}

TEST_F(SwfMovie, NativeImageTagRawAndCompressedGiveTheSameBitmap) {
    std::vector<uint8_t> pixels(16 * 16 * 4);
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
        EXPECT_EQ(b.pixels, pixels);
    }
}

TEST_F(SwfMovie, NativeImageWithoutHandlerIsAPlaceholderOfItsSize) {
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
    w.RawTag(200, NativeImageBody(6, 2, 2, 0, 16, {1, 2, 3, 4, 5, 6}));                // 6 of 16 bytes
    w.RawTag(200, NativeImageBody(7, 2, 1, 1, 8, {0x78, 0x9c, 0xff, 0xff, 0x00}));     // not a zlib stream
    int after = w.DefineRectangle(0, 0, 20, 20, {1, 2, 3, 255});
    w.Root().PlaceAt(after, 1).ShowFrame();
    auto movie = gameswf::load_movie_definition(w.Bytes());
    ASSERT_TRUE(movie);
    EXPECT_FALSE(movie->get_bitmap_character(5));
    EXPECT_TRUE(movie->get_character(after));
    const RecordingBitmap& short_raw = BitmapOf(*movie, 6);
    EXPECT_EQ(short_raw.get_width(), 2);
    EXPECT_EQ(short_raw.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const RecordingBitmap& bad_zlib = BitmapOf(*movie, 7);
    EXPECT_EQ(bad_zlib.get_width(), 2);
    EXPECT_EQ(bad_zlib.get_height(), 1);
    EXPECT_EQ(bad_zlib.pixels, std::vector<uint8_t>(8, 0));
}

std::vector<std::string> g_movie_log;
void RecordMovieLog(bool, const char* message) { g_movie_log.push_back(message); }

// A native image of 4096 x 4096 pixels claims 64 MB however few bytes its tag holds; a movie's
// bitmaps may hold 128 MB of pixels together. Without a render handler the pictures are only
// counted (placeholders of their size).
TEST_F(SwfMovie, BitmapsPastTheMoviesPixelBudgetAreLeftOut) {
    gameswf::set_render_handler(nullptr);
    gameswf::register_log_callback(RecordMovieLog);
    g_movie_log.clear();
    const uint32_t big = 4096u * 4096u * 4u;
    SwfWriter w(100, 100);
    w.RawTag(200, NativeImageBody(11, 4096, 4096, 0, big, {1, 2, 3, 4}));
    w.RawTag(200, NativeImageBody(12, 4096, 4096, 0, big, {1, 2, 3, 4}));
    w.RawTag(200, NativeImageBody(13, 1, 1, 0, 4, {1, 2, 3, 4}));   // one pixel more: left out
    int after = w.DefineRectangle(0, 0, 20, 20, {1, 2, 3, 255});
    w.Root().PlaceAt(after, 1).ShowFrame();
    auto movie = gameswf::load_movie_definition(w.Bytes());
    ASSERT_TRUE(movie);
    EXPECT_TRUE(movie->get_bitmap_character(11));
    EXPECT_TRUE(movie->get_bitmap_character(12));
    EXPECT_FALSE(movie->get_bitmap_character(13));
    EXPECT_TRUE(movie->get_character(after));
    int logged = 0;
    for (const std::string& line : g_movie_log) logged += line.find("bitmap 13 ") != std::string::npos;
    EXPECT_EQ(logged, 1);

    // A lossless bitmap past the budget is damage like any other: the movie is refused.
    SwfWriter lossless(100, 100);
    lossless.RawTag(200, NativeImageBody(11, 4096, 4096, 0, big, {1, 2, 3, 4}));
    lossless.RawTag(200, NativeImageBody(12, 4096, 4096, 0, big, {1, 2, 3, 4}));
    lossless.DefineBitmapRgba(1, 1, {1, 2, 3, 255});
    lossless.Root().ShowFrame();
    EXPECT_FALSE(gameswf::load_movie_definition(lossless.Bytes()));
    gameswf::register_log_callback(nullptr);
}

std::vector<std::string> g_offered;
gameswf::video_texture g_texture{77, 64, 32};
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
    EXPECT_EQ(g_offered, (std::vector<std::string>{"menu_back.png 2x2", "none.png 3x1"}));
    EXPECT_EQ(BitmapOf(*movie, a).texture, 77u);
    EXPECT_EQ(BitmapOf(*movie, a).get_width(), 64);
    EXPECT_EQ(BitmapOf(*movie, b).texture, 0u);
    EXPECT_EQ(BitmapOf(*movie, b).get_width(), 3);
    EXPECT_EQ(movie->exports.at("box"), shape);
}

// A JPEG bitmap is not decoded, but it is a bitmap character all the same: an empty picture under
// its id that its export offers to the texture loader and that shapes fill with.
TEST_F(SwfMovie, JpegBitmapsAreEmptyPicturesTheLoaderMayReplace) {
    g_offered.clear();
    gameswf::register_texture_loader_callback(Loader);
    SwfWriter w(100, 100);
    w.RawTag(21, {0xF4, 0x01, 0xFF, 0xD8, 0xFF, 0xD9});   // DefineBitsJPEG2, id 500: an empty JPEG stream
    swf_fixture::ShapeBuilder b;
    int fill = b.BitmapFill(500, swf_fixture::Matrix::Scale(20, 20));
    b.Rectangle(0, 0, 100, 100, fill);
    int shape = w.DefineShape(b);
    w.Export(500, "title.jpg");
    w.Root().PlaceAt(shape, 1).ShowFrame();
    auto movie = gameswf::load_movie_definition(w.Bytes());
    ASSERT_TRUE(movie);
    EXPECT_EQ(g_offered, (std::vector<std::string>{"title.jpg 0x0"}));
    auto jpeg = movie->get_bitmap_character(500);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(BitmapOf(*movie, 500).texture, 77u);
    auto def = std::static_pointer_cast<gameswf::shape_character_def>(movie->get_character(shape));
    ASSERT_EQ(def->fills.size(), 1u);
    EXPECT_EQ(def->fills[0].bitmap, jpeg);
}

TEST_F(SwfMovie, SpritesKeepTheirFramesAndLabels) {
    SwfWriter w(100, 100);
    int box = w.DefineRectangle(0, 0, 20, 20, {1, 2, 3, 255});
    swf_fixture::Timeline t;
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
    EXPECT_EQ(tl.find_label("pressed"), 2);
    EXPECT_EQ(tl.find_label("missing"), -1);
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
    auto f = std::static_pointer_cast<gameswf::font>(movie->get_character(font));
    ASSERT_TRUE(f && f->get_kind() == gameswf::character_def::FONT);
    EXPECT_EQ(f->name, "Komatuna");
    EXPECT_TRUE(f->bold);
    EXPECT_FALSE(f->italic);
    auto t = std::static_pointer_cast<gameswf::edit_text_definition>(movie->get_character(text));
    ASSERT_TRUE(t && t->get_kind() == gameswf::character_def::EDIT_TEXT);
    EXPECT_EQ(t->font_id, font);
    EXPECT_FLOAT_EQ(t->text_height, 360);
    EXPECT_EQ(t->color, (gameswf::rgba{10, 20, 30, 255}));
    EXPECT_EQ(t->variable_name, "score");
    EXPECT_EQ(t->initial_text, "<b>Go</b>");
    EXPECT_TRUE(t->html);
    EXPECT_EQ(t->align, 2);
    EXPECT_FLOAT_EQ(t->leading, 40);
    EXPECT_FLOAT_EQ(t->bounds.x_max, 2000);
}

TEST_F(SwfMovie, FontOutlinesCodesAndAdvances) {
    SwfWriter w(100, 100);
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
    auto f = std::static_pointer_cast<gameswf::font>(movie->get_character(font));
    ASSERT_TRUE(f && f->get_kind() == gameswf::character_def::FONT);
    EXPECT_EQ(f->name, "3rd Manforfrench");
    ASSERT_EQ(f->glyphs.size(), 2u);
    EXPECT_EQ(f->codes, (std::vector<uint16_t>{65, 66}));
    EXPECT_EQ(f->glyph_of(66), 1);
    EXPECT_EQ(f->glyph_of(67), -1);
    EXPECT_EQ(f->advances, (std::vector<float>{600, 700}));
    EXPECT_FLOAT_EQ(f->ascent, 900);
    EXPECT_FLOAT_EQ(f->descent, 200);
    EXPECT_TRUE(f->glyphs[0].point_test(256, -256));
    EXPECT_FALSE(f->glyphs[0].point_test(256, 10));
    EXPECT_TRUE(f->glyphs[1].point_test(200, -100));
    EXPECT_FALSE(f->glyphs[1].point_test(50, -250));
}

// A comb of n teeth fills about 2 n^2 triangles (see the shape test of the same comb): 700 teeth
// make 980 000, below a shape's million. Four such shapes stay within the 4 million a movie may
// have; a fifth passes it and the movie is refused.
TEST_F(SwfMovie, ShapesPastTheMoviesTriangleBudgetAreRefused) {
    for (int shapes : {4, 5}) {
        SCOPED_TRACE(shapes);
        SwfWriter w(100, 100);
        for (int i = 0; i < shapes; ++i) w.DefineShape(swf_fixture::CombShape(700));
        w.Root().ShowFrame();
        EXPECT_EQ(bool(gameswf::load_movie_definition(w.Bytes())), shapes == 4);
    }
}

TEST_F(SwfMovie, DamagedMoviesAreRefused) {
    auto good = [] {
        SwfWriter w(100, 100);
        int box = w.DefineRectangle(0, 0, 200, 200, {255, 0, 0, 255});
        w.Root().PlaceAt(box, 1).ShowFrame();
        return w;
    };
    std::vector<uint8_t> plain = good().Bytes();
    ASSERT_TRUE(gameswf::load_movie_definition(plain));

    // The long-form tag length of a sprite patched to run past the end.
    SwfWriter long_tag(100, 100);
    long_tag.RawTag(9, std::vector<uint8_t>(70, 0));   // a long-form tag
    long_tag.Root().ShowFrame();
    std::vector<uint8_t> past = long_tag.Bytes();
    size_t at = 0;
    for (size_t i = 8; i + 5 < past.size(); ++i)
        if (past[i] == 0x7F && past[i + 1] == 0x02 && past[i + 2] == 70) at = i + 2;   // code 9, long form
    ASSERT_NE(at, 0u);
    past[at] = 0xF0;
    past[at + 1] = 0x01;

    std::vector<uint8_t> bad_zlib = good().Bytes(true);
    for (size_t i = 12; i < bad_zlib.size(); ++i) bad_zlib[i] ^= 0x5A;

    SwfWriter bad_style(100, 100);
    swf_fixture::ShapeBuilder s;
    s.Rectangle(0, 0, 100, 100, s.Solid({1, 1, 1, 255}));
    s.ForceStyleIndex(3);
    bad_style.DefineShape(s);
    bad_style.Root().ShowFrame();

    SwfWriter undefined(100, 100);
    undefined.Root().PlaceAt(42, 1).ShowFrame();

    SwfWriter twice(100, 100);
    twice.DefineRectangle(0, 0, 20, 20, {1, 1, 1, 255});
    swf_fixture::Timeline self;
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
    for (int i = 1; i <= 21000; ++i) zigzag.LineTo(i, (i % 2) * 10);
    zigzag.LineTo(0, 0);
    many.DefineShape(zigzag);
    many.Root().ShowFrame();

    struct Case { const char* name; std::vector<uint8_t> bytes; };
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
        EXPECT_FALSE(gameswf::load_movie_definition(c.bytes));
    }
}

// ---- a movie put together byte by byte from the published record layouts ----
// The writer above and the reader could share a misreading of the format; this movie does not
// come from the writer.

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// A short-form tag: code << 6 | length, little-endian, then the body.
void Tag(std::vector<uint8_t>& out, int code, const std::vector<uint8_t>& body) {
    ASSERT_LT(body.size(), 63u);
    int word = code << 6 | int(body.size());
    out.push_back(uint8_t(word));
    out.push_back(uint8_t(word >> 8));
    Append(out, body);
}

std::vector<uint8_t> HandMadeMovie() {
    std::vector<uint8_t> tags;
    // Background 0x102030.
    Tag(tags, 9, {0x10, 0x20, 0x30});
    // DefineShape, id 1: bounds 0..400 both ways (10-bit fields); one solid red fill, no lines;
    // 1 fill bit, 0 line bits; move to (0, 0) with fill1 = 1; four straight edges of 10 bits
    // (NumBits field 8): +400 x, +400 y (vertical), -400 x, -400 y; end of shape.
    std::vector<uint8_t> shape = {1, 0};
    Append(shape, Bits("01010 0000000000 0110010000 0000000000 0110010000"));
    Append(shape, {1, 0x00, 0xFF, 0x00, 0x00, 0});
    Append(shape, Bits("0001 0000"
                       "0 00101 00001 0 0 1"
                       "1 1 1000 0 0 0110010000"
                       "1 1 1000 0 1 0110010000"
                       "1 1 1000 0 0 1001110000"
                       "1 1 1000 0 1 1001110000"
                       "0 00000"));
    Tag(tags, 2, shape);
    // PlaceObject2: name, matrix and character; depth 1, id 1, translation (200, 100) twips in
    // 9-bit fields, name "box".
    std::vector<uint8_t> place = {0x26, 1, 0, 1, 0};
    Append(place, Bits("0 0 01001 011001000 001100100"));
    Append(place, {'b', 'o', 'x', 0});
    Tag(tags, 26, place);
    // DefineEditText, id 2: bounds 0..2000 x 0..400 (12-bit fields); HasText, ReadOnly,
    // HasTextColor (0x8C), HasLayout (0x20); colour 11 22 33 FF; align 2, margins 40 and 60,
    // indent 0, leading -20; variable "score", text "Hi".
    std::vector<uint8_t> edit = {2, 0};
    Append(edit, Bits("01100 000000000000 011111010000 000000000000 000110010000"));
    Append(edit, {0x8C, 0x20, 0x11, 0x22, 0x33, 0xFF, 2, 40, 0, 60, 0, 0, 0, 0xEC, 0xFF});
    Append(edit, {'s', 'c', 'o', 'r', 'e', 0, 'H', 'i', 0});
    Tag(tags, 37, edit);
    Tag(tags, 26, {0x22, 2, 0, 2, 0, 'l', 'a', 'b', 'e', 'l', 0});
    // DoAction: push "r", 2.5 (a double: high word 0x40040000 first); SetVariable; constant pool
    // {"go"}; push "t", constant 0; SetVariable; end.
    Tag(tags, 12, {0x96, 12, 0, 0, 'r', 0, 6, 0x00, 0x00, 0x04, 0x40, 0, 0, 0, 0, 0x1D,
                   0x88, 5, 0, 1, 0, 'g', 'o', 0,
                   0x96, 5, 0, 0, 't', 0, 8, 0, 0x1D, 0});
    Tag(tags, 43, {'s', 't', 'a', 'r', 't', 0});
    Tag(tags, 1, {});
    Tag(tags, 0, {});
    // Header: frame 0..2000 x 0..2000 twips (12-bit fields), 12 frames a second (8.8), 1 frame.
    std::vector<uint8_t> body = Bits("01100 000000000000 011111010000 000000000000 011111010000");
    Append(body, {0x00, 12, 1, 0});
    Append(body, tags);
    uint32_t length = uint32_t(body.size() + 8);
    std::vector<uint8_t> file = {'F', 'W', 'S', 6, uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                                 uint8_t(length >> 24)};
    Append(file, body);
    return file;
}

TEST_F(SwfMovie, HandMadeMovieReadsAsItsBytesSay) {
    std::vector<uint8_t> bytes = HandMadeMovie();
    auto movie = gameswf::load_movie_definition(bytes);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->header.version, 6);
    EXPECT_EQ(movie->get_width_pixels(), 100);
    EXPECT_EQ(movie->get_height_pixels(), 100);
    EXPECT_FLOAT_EQ(movie->header.frame_rate, 12.0f);
    EXPECT_EQ(movie->background, (gameswf::rgba{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(movie->tl.frame_count, 1);
    EXPECT_EQ(movie->tl.find_label("start"), 0);

    auto shape = std::static_pointer_cast<gameswf::shape_character_def>(movie->get_character(1));
    ASSERT_TRUE(shape && shape->get_kind() == gameswf::character_def::SHAPE);
    EXPECT_FLOAT_EQ(shape->bounds.x_max, 400);
    EXPECT_FLOAT_EQ(shape->bounds.y_max, 400);
    ASSERT_EQ(shape->fills.size(), 1u);
    EXPECT_EQ(shape->fills[0].color, (gameswf::rgba{255, 0, 0, 255}));
    EXPECT_TRUE(shape->point_test(200, 200));
    EXPECT_TRUE(shape->point_test(390, 10));
    EXPECT_FALSE(shape->point_test(200, 410));

    auto edit = std::static_pointer_cast<gameswf::edit_text_definition>(movie->get_character(2));
    ASSERT_TRUE(edit && edit->get_kind() == gameswf::character_def::EDIT_TEXT);
    EXPECT_FLOAT_EQ(edit->bounds.x_max, 2000);
    EXPECT_FLOAT_EQ(edit->bounds.y_max, 400);
    EXPECT_TRUE(edit->read_only);
    EXPECT_FALSE(edit->word_wrap);
    EXPECT_FALSE(edit->html);
    EXPECT_EQ(edit->font_id, -1);
    EXPECT_EQ(edit->color, (gameswf::rgba{0x11, 0x22, 0x33, 0xFF}));
    EXPECT_EQ(edit->align, 2);
    EXPECT_FLOAT_EQ(edit->left_margin, 40);
    EXPECT_FLOAT_EQ(edit->right_margin, 60);
    EXPECT_FLOAT_EQ(edit->leading, -20);
    EXPECT_EQ(edit->variable_name, "score");
    EXPECT_EQ(edit->initial_text, "Hi");

    gameswf::player player;
    std::shared_ptr<gameswf::root> root = player.load_memory(bytes);
    ASSERT_TRUE(root);
    gameswf::sprite_instance* main = root->get_root_movie();
    gameswf::character* box = main->get_child_by_name("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->depth, 1);
    EXPECT_FLOAT_EQ(box->m.m[0][2], 200);
    EXPECT_FLOAT_EQ(box->m.m[1][2], 100);
    EXPECT_FLOAT_EQ(box->m.m[0][0], 1);
    gameswf::character* label = main->get_child_by_name("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->depth, 2);
    EXPECT_EQ(static_cast<gameswf::text_instance*>(label)->get_text_value(), "Hi");
    gameswf::as_value r, t;
    ASSERT_TRUE(main->get_member("r", &r));
    EXPECT_EQ(r.to_number(), 2.5);
    ASSERT_TRUE(main->get_member("t", &t));
    EXPECT_EQ(t.to_string(), "go");
}

}  // namespace
