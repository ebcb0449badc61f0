// Rows of the Flash kit's text: the font and text tags of a movie (DefineFont2 and DefineFont3 with
// their alignment zones, static and edit texts) laid out and drawn through a handler that draws
// nothing; a bitmap font file read and every glyph decoded into the bitmap glyph cache; and an HTML
// text read into runs and laid out in an edit text. Each row works with the kit's glyph providers
// over DejaVu Sans (any font name), so the device-font paths run as in the game.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/bitmap_font_writer.h"
#include "fixtures/menu_fonts.h"
#include "fixtures/menu_movie_writer.h"
#include "fixtures/swf_writer.h"
#include "fuzz/fuzz_local.h"
#include "flash_ui/swf/bitmap_glyph_provider.h"
#include "flash_ui/swf/bitmap_glyph_texture_cache.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/glyph_provider.h"

namespace {

FuzzSeed Seed(std::string name, std::vector<uint8_t> bytes, bool accepted = true) {
    return {std::move(name), std::move(bytes), accepted};
}

// Bitmaps that keep their pixels, so the glyph caches write into them; nothing is drawn.
class FuzzBitmap : public gameswf::bitmap_info {
public:
    FuzzBitmap(int w, int h, int bytes_per_pixel) : w_(w), h_(h), pixels_(size_t(w) * size_t(h) * size_t(bytes_per_pixel)) {}
    uint8_t* lock() override { return pixels_.empty() ? nullptr : pixels_.data(); }
    int get_width() const override { return w_; }
    int get_height() const override { return h_; }

private:
    int w_, h_;
    std::vector<uint8_t> pixels_;
};

class FuzzHandler : public gameswf::render_handler {
public:
    gameswf::bitmap_info* create_bitmap_info_empty() override { return new FuzzBitmap(0, 0, 4); }
    gameswf::bitmap_info* create_bitmap_info_alpha(int w, int h, const uint8_t*) override { return new FuzzBitmap(w, h, 1); }
    gameswf::bitmap_info* create_bitmap_info_rgb(const gameswf::image_rgb* i) override {
        return new FuzzBitmap(i ? i->width : 0, i ? i->height : 0, 3);
    }
    gameswf::bitmap_info* create_bitmap_info_rgba(const gameswf::image_rgba* i) override {
        return new FuzzBitmap(i ? i->width : 0, i ? i->height : 0, 4);
    }
    gameswf::bitmap_info* create_bitmap_info_texture(const gameswf::video_texture*) override { return new FuzzBitmap(0, 0, 4); }
    gameswf::bitmap_info* create_bitmap_info_native(int w, int h, const std::vector<uint8_t>*) override {
        return new FuzzBitmap(w, h, 4);
    }
    void begin_display(gameswf::rgba, int, int, int, int, float, float, float, float) override {}
    void end_display() override {}
    void set_blend_mode(int) override {}
    void clear_frame_buffer() override {}
    void read_frame_buffer(int, int, int, int, uint8_t*) override {}
    void set_context(gameswf::player_context*) override {}
    void set_matrix(const gameswf::matrix&) override {}
    void set_cxform(const gameswf::cxform&) override {}
    void fill_style_disable(int) override {}
    void fill_style_color(int, const gameswf::rgba&) override {}
    void fill_style_bitmap(int, gameswf::bitmap_info*, const gameswf::matrix&, bitmap_wrap_mode) override {}
    void line_style_disable() override {}
    void line_style_color(gameswf::rgba) override {}
    void line_style_width(float) override {}
    void draw_mesh_strip(const float*, int) override {}
    void draw_triangle_list(const float*, int) override {}
    void draw_line_strip(const float*, int) override {}
    void draw_bitmap(const gameswf::matrix&, gameswf::bitmap_info*, const gameswf::rect&, const gameswf::rect&,
                     gameswf::rgba) override {}
    void begin_submit_mask() override {}
    void end_submit_mask() override {}
    void disable_mask() override {}
    gameswf::bitmap_info* create_bitmap_info_target(int, int) override { return nullptr; }
    gameswf::video_handler* create_video_handler() override { return nullptr; }
    void set_target(gameswf::bitmap_info*) override {}
    void set_wire_frame(bool) override {}
    void set_buffer_capacity(int, int) override {}
    void set_antialiased(bool) override {}
    void open() override {}
};

// Every font name is DejaVu Sans, but names ending ".fnt" name the row's bitmap font file.
std::string g_bitmap_font;
bool AnyFont(const char* name, bool, bool, char* buffer, int size) {
    const std::string n = name;
    const bool bitmap = n.size() > 4 && n.compare(n.size() - 4, 4, ".fnt") == 0;
    std::snprintf(buffer, size_t(size), "%s", bitmap ? g_bitmap_font.c_str() : kDejaVuSansFile);
    return true;
}
void Quiet(bool, const char*) {}

// The kit set up for a row: the handler, the font lookup and a context with both providers and
// small caches (full caches and their resets are part of what runs).
struct KitForRow {
    FuzzHandler handler;
    std::unique_ptr<gameswf::player_context> context;
    KitForRow() {
        gameswf::set_render_handler(&handler);
        gameswf::register_fontfile_callback(AnyFont);
        gameswf::register_log_callback(Quiet);
        context = std::make_unique<gameswf::player_context>();
        context->m_glyph_provider = new gameswf::glyph_provider(128, 128, false);
        auto* bitmaps = new gameswf::default_bitmap_glyph_provider(false);
        bitmaps->set_texture_cache(std::make_unique<gameswf::bitmap_glyph_texture_cache>(128, 128));
        context->m_bitmap_glyph_provider = bitmaps;
    }
    ~KitForRow() {
        context.reset();
        gameswf::register_log_callback(nullptr);
        gameswf::register_fontfile_callback(nullptr);
        gameswf::set_render_handler(nullptr);
    }
};

void PrepareRoot() { PrepareFuzzDataRoot(); }

// Lays out and draws every text under a character, and reads its sizes.
void DrawTexts(gameswf::character* c) {
    if (!c) return;
    if (c->get_definition() && (c->get_definition()->get_kind() == gameswf::character_def::EDIT_TEXT ||
                                c->get_definition()->get_kind() == gameswf::character_def::TEXT)) {
        auto* t = static_cast<gameswf::text_instance*>(c);
        volatile float sink = t->get_text_height() + t->get_text_width();
        (void)sink;
    }
    if (gameswf::sprite_instance* s = c->to_sprite())
        for (const auto& child : s->get_display_list()) DrawTexts(child.get());
}

// ---- Font and text tags: the input is a whole movie. Accepted: the movie loads.

bool RunFontTags(std::span<const uint8_t> input) {
    BeginFuzzInput();
    KitForRow kit;
    gameswf::player player(kit.context.get());
    std::shared_ptr<gameswf::root> root = player.load_memory(input);
    if (!root) return false;
    for (int frame = 0; frame < 2; ++frame) {
        DrawTexts(root->get_root_movie());
        root->display();
        root->advance(0.1f);
    }
    return true;
}

std::vector<FuzzSeed> FontTagSeeds() {
    using namespace swf_fixture;
    SwfWriter w(320, 240);
    SwfWriter::Glyph a{'A', {}, 600}, b{'B', {}, 700};
    a.outline.Rectangle(0, -500, 500, 0, 1);
    b.outline.Move(0, 0, 0, 1, 0);
    b.outline.LineTo(400, 0);
    b.outline.CurveTo(300, -300, 0, 0);
    const int font2 = w.DefineFont("Sans", {a, b}, 900, 200);
    SwfWriter::Glyph a3 = a, b3 = b;
    a3.advance *= 20;
    const int font3 = w.DefineFont3("Serif", {a3, b3}, 18000, 4000, true, true);
    w.DefineFontAlignZones(font3, 2);
    const int bare = w.DefineFont("Gone");
    SwfWriter::TextRecord record;
    record.font = font2;
    record.height = 300;
    record.has_colour = record.has_x = record.has_y = true;
    record.colour = {255, 255, 255, 255};
    record.y = 400;
    record.glyphs = {{0, 240}, {1, 260}, {0, 240}};
    SwfWriter::TextRecord second = record;
    second.font = font3;
    second.glyphs = {{1, 300}};
    const int text = w.DefineText(0, 0, 4000, 1000, Matrix::Translate(100, 100), {record, second});
    SwfWriter::EditText e;
    e.font = font2;
    e.text = "Hello <b>bold</b> <font color=\"#FF0000\" size=\"20\">red</font><br>second line";
    e.html = e.multiline = e.word_wrap = true;
    e.x1 = 2000;
    const int edit = w.DefineEditText(e);
    SwfWriter::EditText plain;
    plain.font = bare;
    plain.text = "AB missing";
    plain.align = 2;
    const int boxes = w.DefineEditText(plain);
    Place glow;
    glow.character = edit;
    glow.depth = 3;
    Filter g;
    g.kind = 2;
    g.blur_x = g.blur_y = 3;
    Filter s;
    s.kind = 0;
    s.distance = 3;
    s.blur_x = s.blur_y = 2;
    glow.filters = {g, s};
    w.Root().PlaceAt(text, 1).PlaceAt(boxes, 2, Matrix::Translate(0, 2000)).PlaceObject(glow).ShowFrame();
    const std::vector<uint8_t> movie = w.Bytes(false);
    std::vector<uint8_t> cut(movie.begin(), movie.begin() + ptrdiff_t(movie.size() / 2));
    cut[4] = uint8_t(cut.size());   // the header's length, so the cut is within the tags
    cut[5] = uint8_t(cut.size() >> 8);
    cut[6] = cut[7] = 0;
    return {Seed("fonts-and-texts", movie), Seed("fonts-and-texts-packed", w.Bytes(true)),
            Seed("cut-in-half", cut, false), Seed("in-game-menu", InGameMenuMovie(false))};
}

// ---- Bitmap fonts: the input is the file. Accepted: its header and offset table are sound.

bool RunBitmapFont(std::span<const uint8_t> input) {
    BeginFuzzInput();
    if (!WriteRootFile("fuzz.fnt", input)) return false;
    KitForRow kit;
    g_bitmap_font = FuzzRoot() + "fuzz.fnt";
    gameswf::bitmap_glyph_provider* provider = kit.context->m_bitmap_glyph_provider;
    gameswf::bitmap_font_entity* entity = provider->get_font_entity("Fuzz.fnt", false, false);
    auto* font = dynamic_cast<gameswf::default_bitmap_font_entity*>(entity);
    if (!font || !font->is_usable()) return false;
    const uint32_t first = font->header().first_code;
    const uint32_t count = std::min<uint32_t>(font->header().glyph_count, 64);
    for (uint32_t i = 0; i < count && first + i <= 0xFFFF; ++i) {
        const uint16_t code = uint16_t(first + i);
        gameswf::rect bounds;
        float advance = 0;
        if (font->get_char_image(code, 16, &bounds, &advance))
            provider->get_texture_cache()->get_glyph_region(code, font, 16, bounds);
    }
    // The font object drawing from it, as a text does.
    gameswf::player player(kit.context.get());
    gameswf::font f(&player);
    f.name = "Fuzz.fnt";
    gameswf::glyph g;
    f.get_glyph(&g, uint16_t(first), 24);
    volatile float sink = f.get_height() + f.get_units_per_em();
    (void)sink;
    return true;
}

std::vector<FuzzSeed> BitmapFontSeeds() {
    BitmapFontFile digits = SampleBitmapFont();
    BitmapFontFile runs = digits;
    runs.glyphs[0].use_raw = true;
    runs.glyphs[0].raw = {0xFF, 1, 2, 3, 4, 0x7F, 9, 9, 9};   // past the cell, then past the record
    BitmapFontFile empty = digits;
    empty.glyphs[3].present = false;
    BitmapFontFile huge = digits;
    huge.glyph_count = 0x40000000u;
    std::vector<uint8_t> good = WriteBitmapFont(digits);
    return {Seed("digits", good), Seed("odd-packets", WriteBitmapFont(runs)), Seed("empty-record", WriteBitmapFont(empty)),
            Seed("header-only", std::vector<uint8_t>(good.begin(), good.begin() + 40), false),
            Seed("glyph-count-huge", WriteBitmapFont(huge), false)};
}

// ---- HTML texts: the input is the text of an HTML edit text, read and laid out. Accepted: always
// (any text is shown as something).

bool RunHtmlText(std::span<const uint8_t> input) {
    BeginFuzzInput();
    KitForRow kit;
    std::string text(reinterpret_cast<const char*>(input.data()), input.size());
    std::vector<gameswf::text_run> runs = gameswf::parse_html(text.c_str());
    volatile size_t sink = gameswf::runs_to_text(runs).size();
    (void)sink;
    swf_fixture::SwfWriter w(320, 240);
    const int font = w.DefineFont("Sans");
    swf_fixture::SwfWriter::EditText e;
    e.font = font;
    e.multiline = e.word_wrap = true;
    e.html = true;
    e.x1 = 3000;
    const int field = w.DefineEditText(e);
    w.Root().PlaceAt(field, 1, {}, "t").ShowFrame();
    gameswf::player player(kit.context.get());
    std::shared_ptr<gameswf::root> root = player.load_memory(w.Bytes());
    if (!root) return true;
    auto* t = static_cast<gameswf::text_instance*>(root->get_root_movie()->get_child_by_name("t"));
    if (!t) return true;
    t->set_text_value(text.c_str(), true);
    DrawTexts(root->get_root_movie());
    root->display();
    return true;
}

std::vector<FuzzSeed> HtmlTextSeeds() {
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    return {Seed("menu-colours", bytes("<font color=\"#555555\">Load game</font>")),
            Seed("spaced-attributes", bytes("<p align = 'center'><font  face = \"Serif\" size=\"+4\">Title</font></p>")),
            Seed("entities", bytes("a &lt;b&gt; &amp; &#233; &#x20AC; &nbsp; &bogus;")),
            Seed("nested", bytes("<b><i><u>x</u></i></b><br>\r\n<img src=\"pic\" width=\"8\">y")),
            Seed("unclosed", bytes("<font color=\"#FF0000\"<p>tail<")),
            Seed("utf8", bytes("\xC3\x89l\xC3\xA8ve Stra\xC3\x9F" "e \xF0\x9F\x98\x80 \xFF\xFE"))};
}

const FuzzTarget kFlashTargets[] = {
    {"swf_font_tags", "font and text tags of a movie, laid out and drawn with the glyph providers", PrepareRoot,
     RunFontTags, FontTagSeeds},
    {"bitmap_font", "a bitmap font file through the bitmap glyph provider and its cache", PrepareRoot, RunBitmapFont,
     BitmapFontSeeds},
    {"html_text", "an HTML text read into runs and laid out in an edit text", PrepareRoot, RunHtmlText, HtmlTextSeeds},
};

}  // namespace

std::span<const FuzzTarget> FlashFuzzTargets() { return kFlashTargets; }
