// The program's additions to the Flash player kit: overrides that outlast the movie's placing tags,
// display callbacks with their brackets and world transforms, the effect a character reports, and
// run-time bitmap characters that take another character's place.
#include "flash_ui/swf/swf_extensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/swf_writer.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/recording_render_handler.h"

namespace {

using swf_fixture::Actions;
using swf_fixture::Matrix;
using swf_fixture::SwfWriter;
using swf_fixture::Timeline;

int Px(int pixels) { return pixels * 20; }

class BracketHandler : public RecordingRenderHandler {
public:
    void begin_display_callback() override { log("begin_callback"); }
    void end_display_callback() override { log("end_callback"); }
    void draw_bitmap(const gameswf::matrix& m, gameswf::bitmap_info* b, const gameswf::rect& coords,
                     const gameswf::rect& uv, gameswf::rgba color) override {
        log("draw_bitmap");
        bitmap_matrix = m;
        bitmap = b;
        bitmap_coords = coords;
        bitmap_uv = uv;
        bitmap_colour = color;
    }
    gameswf::matrix bitmap_matrix;
    gameswf::bitmap_info* bitmap = nullptr;
    gameswf::rect bitmap_coords, bitmap_uv;
    gameswf::rgba bitmap_colour;
};

// "outer" at (100, 100) holds "inner" at (10, 20) holding a square; the root's second frame moves
// outer to (200, 100) and gives it a colour transform.
std::vector<uint8_t> NestedMovie() {
    SwfWriter w(480, 320, 30);
    int square = w.DefineRectangle(0, 0, Px(10), Px(10), {255, 0, 0, 255});
    Timeline inner;
    inner.PlaceAt(square, 1).DoAction(Actions().Stop()).ShowFrame();
    int innerId = w.DefineSprite(inner);
    Timeline outer;
    outer.PlaceAt(innerId, 1, Matrix::Translate(Px(10), Px(20)), "inner").DoAction(Actions().Stop()).ShowFrame();
    int outerId = w.DefineSprite(outer);
    w.Root().PlaceAt(outerId, 1, Matrix::Translate(Px(100), Px(100)), "outer").ShowFrame();
    swf_fixture::Place move;
    move.depth = 1;
    move.move = true;
    move.has_matrix = true;
    move.m = Matrix::Translate(Px(200), Px(100));
    move.has_cxform = true;
    move.cx.mult[0] = 0.5;
    w.Root().PlaceObject(move).DoAction(Actions().Stop()).ShowFrame();
    return w.Bytes();
}

struct CallbackLog {
    std::vector<std::string>* calls = nullptr;
    int count = 0;
    gameswf::render_state last;
};

void Callback(gameswf::render_state& state, void* user) {
    auto* log = static_cast<CallbackLog*>(user);
    ++log->count;
    log->last = state;
    if (log->calls) log->calls->push_back("callback");
}

class KitExtensions : public ::testing::Test {
protected:
    void SetUp() override {
        gameswf::set_render_handler(&handler);
        root = player.load_memory(NestedMovie());
        ASSERT_TRUE(root);
        movie = root->get_root_movie();
        outer = movie->get_child_by_name("outer");
        ASSERT_NE(outer, nullptr);
        inner = outer->to_sprite()->get_child_by_name("inner");
        ASSERT_NE(inner, nullptr);
    }
    void TearDown() override { gameswf::set_render_handler(nullptr); }

    BracketHandler handler;
    gameswf::player player;
    std::shared_ptr<gameswf::root> root;
    gameswf::sprite_instance* movie = nullptr;
    gameswf::character* outer = nullptr;
    gameswf::character* inner = nullptr;
};

TEST_F(KitExtensions, OverridesOutlastThePlacingTags) {
    gameswf::matrix m;
    m.m[0][2] = 20;
    m.m[1][2] = 40;
    outer->override_matrix(m);
    gameswf::cxform cx;
    cx.m[3][0] = 0.25f;
    outer->override_cxform(cx);
    ASSERT_NE(outer->get_custom(), nullptr);
    EXPECT_TRUE(outer->get_custom()->has_matrix);
    EXPECT_TRUE(outer->get_custom()->has_cxform);
    EXPECT_FALSE(outer->get_custom()->has_effect);
    root->advance(0.034f);   // the frame that moves outer and tints it
    EXPECT_EQ(movie->get_current_frame(), 1);
    EXPECT_FLOAT_EQ(outer->m.m[0][2], 20.0f);
    EXPECT_FLOAT_EQ(outer->m.m[1][2], 40.0f);
    EXPECT_FLOAT_EQ(outer->cx.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(outer->cx.m[3][0], 0.25f);
}

TEST_F(KitExtensions, WithoutOverridesThePlacingTagsMove) {
    root->advance(0.034f);
    EXPECT_FLOAT_EQ(outer->m.m[0][2], float(Px(200)));
    EXPECT_FLOAT_EQ(outer->cx.m[0][0], 0.5f);
    EXPECT_EQ(outer->get_custom(), nullptr);
}

TEST_F(KitExtensions, DisplayCallbackRunsAfterDrawingInsideItsBrackets) {
    CallbackLog log;
    log.calls = &handler.calls;
    inner->set_display_callback(Callback, &log);
    ASSERT_NE(inner->get_custom(), nullptr);
    // A callback record starts with identity transforms and nothing overridden.
    EXPECT_FALSE(inner->get_custom()->has_matrix);
    EXPECT_EQ(inner->get_custom()->m, gameswf::matrix());
    outer->m.m[0][2] = float(Px(150));   // the parent moved in this frame
    handler.calls.clear();
    root->display();
    EXPECT_EQ(log.count, 1);
    EXPECT_EQ(log.last.target, inner);
    // World translation: outer (150, 100) + inner (10, 20).
    EXPECT_FLOAT_EQ(log.last.world.m[0][2], float(Px(160)));
    EXPECT_FLOAT_EQ(log.last.world.m[1][2], float(Px(120)));
    std::string order;
    for (const std::string& c : handler.calls)
        if (c == "begin_callback" || c == "end_callback" || c == "callback") order += c + " ";
    EXPECT_EQ(order, "begin_callback callback end_callback ");
}

TEST_F(KitExtensions, NoCallbackForAnInvisibleOrTransparentSprite) {
    CallbackLog log;
    inner->set_display_callback(Callback, &log);
    outer->cx.m[3][0] = 0;     // world alpha multiplier 0
    outer->cx.m[3][1] = 255;   // the offset does not count
    root->display();
    EXPECT_EQ(log.count, 0);
    outer->cx = gameswf::cxform();
    inner->set_visible(false);
    root->display();
    EXPECT_EQ(log.count, 0);
    inner->set_visible(true);
    root->display();
    EXPECT_EQ(log.count, 1);
}

TEST_F(KitExtensions, EffectIsTheMoviesUntilOverridden) {
    outer->blend_mode = 3;
    gameswf::filter glow;
    glow.type = gameswf::filter::GLOW;
    outer->filters = {glow};
    gameswf::effect fx = outer->get_effect();
    EXPECT_EQ(fx.blend_mode, 3);
    ASSERT_EQ(fx.filters.size(), 1u);
    fx.filters[0].color = {1, 2, 3, 4};
    outer->override_effect(fx);
    EXPECT_EQ(outer->get_effect().filters[0].color, gameswf::rgba(1, 2, 3, 4));
    EXPECT_EQ(outer->filters[0].color, gameswf::rgba(0, 0, 0, 255));
}

TEST_F(KitExtensions, BitmapCharacterTakesThePlaceOfAnother) {
    auto bitmap = std::make_shared<RecordingBitmap>(64, 32, std::vector<uint8_t>());
    auto def = gameswf::make_bitmap_character(bitmap);
    ASSERT_TRUE(inner->replace_me(def));
    gameswf::character* now = outer->to_sprite()->get_child_by_name("inner");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->get_parent(), outer);
    EXPECT_EQ(now->depth, 1);
    EXPECT_FLOAT_EQ(now->m.m[0][2], float(Px(10)));
    EXPECT_EQ(outer->to_sprite()->get_display_list().size(), 1u);
    handler.calls.clear();
    root->display();
    ASSERT_EQ(handler.bitmap, bitmap.get());
    EXPECT_FLOAT_EQ(handler.bitmap_coords.x_max, float(Px(64)));
    EXPECT_FLOAT_EQ(handler.bitmap_coords.y_max, float(Px(32)));
    EXPECT_FLOAT_EQ(handler.bitmap_uv.x_max, 1.0f);
    EXPECT_FLOAT_EQ(handler.bitmap_matrix.m[0][2], float(Px(110)));
    // Touches: inside its 64 x 32 pixels from (110, 120), not beyond.
    EXPECT_EQ(movie->get_topmost_mouse_entity(float(Px(150)), float(Px(140))), now);
    EXPECT_EQ(movie->get_topmost_mouse_entity(float(Px(180)), float(Px(140))), nullptr);
    gameswf::rect bounds;
    ASSERT_TRUE(now->get_bounds(bounds));
    EXPECT_FLOAT_EQ(bounds.x_max, float(Px(64)));
    gameswf::as_value width;
    ASSERT_TRUE(now->get_member("_width", &width));
    EXPECT_EQ(width.to_number(), 64.0);
    // The root movie has no parent to take its place.
    EXPECT_FALSE(movie->replace_me(def));
}

// Two edit texts under a picture that covers them, each with a display callback noting its name.
TEST(TextBuffering, TextsAreDrawnAfterTheWholeMovie) {
    SwfWriter w(100, 100, 30);
    int first = w.DefineEditText(SwfWriter::EditText{});
    int second = w.DefineEditText(SwfWriter::EditText{});
    int picture = w.DefineRectangle(0, 0, Px(100), Px(100), {0, 0, 255, 255});
    Timeline holder;
    holder.PlaceAt(second, 1, {}, "second").DoAction(Actions().Stop()).ShowFrame();
    int holderId = w.DefineSprite(holder);
    w.Root().PlaceAt(first, 1, {}, "first").PlaceAt(holderId, 2, {}, "holder").PlaceAt(picture, 3, {}, "picture").ShowFrame();
    BracketHandler handler;
    gameswf::set_render_handler(&handler);
    gameswf::player p;
    auto r = p.load_memory(w.Bytes());
    ASSERT_TRUE(r);
    static std::string s_order;
    auto note = [](gameswf::render_state& state, void*) { s_order += state.target->name + " "; };
    gameswf::sprite_instance* movie = r->get_root_movie();
    movie->get_child_by_name("first")->set_display_callback(note, nullptr);
    movie->get_child_by_name("holder")->to_sprite()->get_child_by_name("second")->set_display_callback(note, nullptr);
    movie->get_child_by_name("picture")->set_display_callback(note, nullptr);
    s_order.clear();
    r->display();
    EXPECT_EQ(s_order, "first second picture ");
    EXPECT_FALSE(r->get_text_buffering());
    r->set_text_buffering(true);
    s_order.clear();
    r->display();
    EXPECT_EQ(s_order, "picture first second ");
    s_order.clear();
    r->display();   // the list was emptied: each text once a frame
    EXPECT_EQ(s_order, "picture first second ");
    gameswf::set_render_handler(nullptr);
}

TEST(HeldSprite, OutlivesItsRoot) {
    gameswf::player p;
    auto r = p.load_memory(NestedMovie());
    ASSERT_TRUE(r);
    gameswf::character* outer = r->get_root_movie()->get_child_by_name("outer");
    ASSERT_NE(outer, nullptr);
    auto held = std::static_pointer_cast<gameswf::character>(outer->weak_from_this().lock());
    ASSERT_TRUE(held);
    EXPECT_EQ(held->to_sprite()->get_root(), r.get());
    r.reset();   // the movie goes while the program still holds a clip of it
    EXPECT_EQ(held->to_sprite()->get_root(), nullptr);
    held->to_sprite()->goto_frame(0);   // safe: nothing to queue on
    held.reset();
}

TEST(EditTextHtml, TheFlagFollowsTheLastText) {
    SwfWriter w(100, 100, 30);
    SwfWriter::EditText e;
    e.text = "<b>x</b>";
    e.html = true;
    int text = w.DefineEditText(e);
    w.Root().PlaceAt(text, 1, {}, "t").ShowFrame();
    gameswf::player p;
    auto r = p.load_memory(w.Bytes());
    ASSERT_TRUE(r);
    auto* t = static_cast<gameswf::text_instance*>(r->get_root_movie()->get_child_by_name("t"));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->is_edit_text());
    EXPECT_TRUE(t->is_html());
    t->set_text_value("plain");
    EXPECT_FALSE(t->is_html());
}

}  // namespace

namespace {

// Counts what the sprite drawing asks of the filter engine; answers `cached` for every character.
class CountingFilterEngine : public gameswf::filter_engine {
public:
    void run(gameswf::root* r) override { runs.push_back(r); }
    bool display_cached(gameswf::character* c) override {
        asked.push_back(c);
        return cached;
    }
    std::vector<gameswf::root*> runs;
    std::vector<gameswf::character*> asked;
    bool cached = true;
};

int Fills(const std::vector<std::string>& calls) {
    int n = 0;
    for (const std::string& c : calls) n += c.rfind("fill ", 0) == 0;
    return n;
}

}  // namespace

// The filter engine draws a filtered sprite from its cache instead of the display list, only when
// an engine exists and the sprite's effect has a filter; the display callback runs either way.
TEST_F(KitExtensions, FilteredSpriteDrawsFromTheEngineWhenOneExists) {
    gameswf::filter glow;
    glow.type = gameswf::filter::GLOW;
    outer->filters = {glow};
    CallbackLog log;
    outer->set_display_callback(Callback, &log);
    // No engine: the square is drawn.
    handler.calls.clear();
    root->display();
    EXPECT_EQ(Fills(handler.calls), 1);
    EXPECT_EQ(log.count, 1);

    CountingFilterEngine engine;
    gameswf::filter_engine::s_instance = &engine;
    handler.calls.clear();
    root->display();
    // Only the filtered sprite is asked (not the root movie nor "inner"); its cached image stands
    // in for its children.
    ASSERT_EQ(engine.asked.size(), 1u);
    EXPECT_EQ(engine.asked[0], outer);
    EXPECT_EQ(Fills(handler.calls), 0);
    EXPECT_EQ(log.count, 2);
    // No cached image: the display list is drawn.
    engine.cached = false;
    handler.calls.clear();
    root->display();
    EXPECT_EQ(Fills(handler.calls), 1);
    // Without filters the engine is not asked.
    outer->filters.clear();
    engine.asked.clear();
    root->display();
    EXPECT_TRUE(engine.asked.empty());
    gameswf::filter_engine::s_instance = nullptr;
    EXPECT_TRUE(engine.runs.empty());   // drawing never runs the engine itself
}

namespace {

class BlendLog : public RecordingRenderHandler {
public:
    void set_blend_mode(int mode) override { log("blend %d", mode); }
};

}  // namespace

// Each sprite sets its own blend mode before its children: the square inside "inner" (mode 0)
// inside "outer" (mode 3, multiply) is drawn with mode 0; leaving a sprite puts the mode in force
// outside it back.
TEST(KitBlendModes, EachSpriteDrawsItsChildrenWithItsOwnMode) {
    BlendLog h;
    gameswf::set_render_handler(&h);
    gameswf::player p;
    auto r = p.load_memory(NestedMovie());
    ASSERT_TRUE(r);
    gameswf::character* outer = r->get_root_movie()->get_child_by_name("outer");
    ASSERT_NE(outer, nullptr);
    outer->blend_mode = 3;
    h.calls.clear();
    r->display();
    std::vector<std::string> got;
    for (const std::string& c : h.calls)
        if (c.rfind("blend", 0) == 0 || c.rfind("fill", 0) == 0) got.push_back(c);
    // root movie 0, outer 3, inner 0, the square, back to outer's 3, back to the root's 0.
    const std::vector<std::string> want = {"blend 0", "blend 3", "blend 0", "fill 255", "blend 3", "blend 0"};
    EXPECT_EQ(got, want);
    gameswf::set_render_handler(nullptr);
}

// A sprite that a frame places has run its load step (its first frame, with its actions) by the
// time it is first drawn: its first frame's square is drawn and its first frame's script has run.
TEST(KitSpriteLoad, ASpritePlacedByAFrameIsLoadedAtItsFirstDraw) {
    RecordingRenderHandler h;
    gameswf::set_render_handler(&h);
    SwfWriter w(100, 100, 10);
    int square = w.DefineRectangle(0, 0, 20, 20, {77, 0, 0, 255});
    Timeline late;
    late.PlaceAt(square, 1).DoAction(Actions().PushString("loaded").PushInt(1).SetVariable().Stop()).ShowFrame();
    int lateId = w.DefineSprite(late);
    w.Root().ShowFrame();
    w.Root().PlaceAt(lateId, 1, {}, "late").DoAction(Actions().Stop()).ShowFrame();
    gameswf::player p;
    auto r = p.load_memory(w.Bytes());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_root_movie()->get_child_by_name("late"), nullptr);
    r->advance(0.1f);   // 10 frames a second: the root's second frame places "late"
    gameswf::character* c = r->get_root_movie()->get_child_by_name("late");
    ASSERT_NE(c, nullptr);
    h.calls.clear();
    r->display();
    int squares = 0;
    for (const std::string& call : h.calls) squares += call == "fill 77";
    EXPECT_EQ(squares, 1);
    gameswf::as_value loaded;
    EXPECT_TRUE(c->get_member("loaded", &loaded));
    EXPECT_EQ(loaded.to_number(), 1);
    EXPECT_EQ(c->to_sprite()->get_current_frame(), 0);
    gameswf::set_render_handler(nullptr);
}
