// Timelines and display lists: goto by frame and label, play and stop by the frame clock, nested
// sprites, masks by clip depth, touch areas, visibility and colour transforms as the render handler
// receives them; loading from files.
#include "flash_ui/swf/gameswf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fixtures/menu_movie_writer.h"
#include "fixtures/swf_writer.h"
#include "flash_ui/swf/recording_render_handler.h"

namespace {

using swf_fixture::Actions;
using swf_fixture::SwfWriter;

// Each shape is a 1 x 1 pixel square whose colour's red byte names it.
int Square(SwfWriter& w, int red) { return w.DefineRectangle(0, 0, 20, 20, {uint8_t(red), 0, 0, 255}); }

// Frames: 0 "intro" {A}; 1 {A, B}; 2 "menu" {B, C}; 3 "options" {B, C, D} and stop(); 4 unchanged.
struct Labelled {
    // The third argument is the frame rate, so a frame lasts 0.1 s; the clock tests below count on
    // it.
    SwfWriter w{100, 100, 10};
    int a, b, c, d;
    Labelled() {
        a = Square(w, 10);
        b = Square(w, 20);
        c = Square(w, 30);
        d = Square(w, 40);
        // A frame records only changes to the display list, so what it doesn't remove stays. A at
        // depth 1 is still there in frame 1, and RemoveObject(1) in "menu" names the depth, not
        // the character, to take it away.
        w.Root().FrameLabel("intro").PlaceAt(a, 1).ShowFrame();
        w.Root().PlaceAt(b, 2).ShowFrame();
        w.Root().FrameLabel("menu").RemoveObject(1).PlaceAt(c, 3).ShowFrame();
        // The stop belongs to frame 3 alone: a goto that lands here leaves the movie stopped,
        // while one that passes over it to frame 4 does not. Frame 4 records no change and so
        // shows the same three squares.
        w.Root().FrameLabel("options").PlaceAt(d, 4).DoAction(Actions().Stop()).ShowFrame();
        w.Root().ShowFrame();
    }
};

// Compares what is shown without regard to order. Being a set, it also hides depth and folds two
// instances of one character into one id.
std::set<int> Ids(const gameswf::sprite_instance* s) {
    std::set<int> out;
    for (const auto& c : s->get_display_list()) out.insert(c->get_definition()->id);
    return out;
}

TEST(SwfTimeline, GotoByLabelAndFrame) {
    Labelled m;
    struct Case {
        const char* name;
        // Steps run in order on the same movie, so a later one starts from the display list and
        // play state that the earlier ones left.
        std::vector<std::string> steps;   // "#n": goto frame n; "label": goto label
        int frame;
        std::set<int> shown;
        // 1 is the state a Stop action leaves, 0 is playing.
        int play_state;
    };
    // A goto runs the actions of the frame it lands on, not of those it passes. "#99" ends on
    // frame 4 still playing, although frame 3 on the way has a stop. Nor does a goto restart a
    // stopped movie: "#3" then "#1" shows {A, B} again, but the state stays 1. Going back must
    // also drop what was placed later: from "menu" to "#-5" leaves A alone.
    const Case cases[] = {
        {"label forward", {"menu"}, 2, {m.b, m.c}, 0},
        {"frame with a stop action", {"#3"}, 3, {m.b, m.c, m.d}, 1},
        {"back to an earlier frame", {"#3", "#1"}, 1, {m.a, m.b}, 1},
        {"back to the start", {"menu", "intro"}, 0, {m.a}, 0},
        {"label in another case", {"OPTIONS"}, 3, {m.b, m.c, m.d}, 1},
        {"unknown label stays", {"menu", "nowhere"}, 2, {m.b, m.c}, 0},
        {"past the end clamps to the last", {"#99"}, 4, {m.b, m.c, m.d}, 0},
        {"negative clamps to the first", {"menu", "#-5"}, 0, {m.a}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player and movie for each case, so that a stop or a frame reached in one case
        // can't leak into the next.
        gameswf::player p;
        auto root = p.load_memory(m.w.Bytes());
        ASSERT_TRUE(root);
        gameswf::sprite_instance* movie = root->get_root_movie();
        // The text after "#" goes through stoi, sign included, so "#-5" asks for frame -5.
        // Anything else is passed on as a label.
        for (const std::string& step : c.steps) {
            if (step[0] == '#')
                movie->goto_frame(std::stoi(step.substr(1)));
            else
                movie->goto_labeled_frame(step.c_str());
        }
        EXPECT_EQ(movie->get_current_frame(), c.frame);
        EXPECT_EQ(Ids(movie), c.shown);
        EXPECT_EQ(int(movie->get_play_state()), c.play_state);
    }
}

TEST(SwfTimeline, UnknownLabelReportsFailure) {
    Labelled m;
    gameswf::player p;
    auto root = p.load_memory(m.w.Bytes());
    ASSERT_TRUE(root);
    // The table above checks that an unknown label leaves the movie where it is; here only the
    // return value counts, since a caller has no other direct sign of the failure.
    EXPECT_FALSE(root->get_root_movie()->goto_labeled_frame("nowhere"));
    EXPECT_TRUE(root->get_root_movie()->goto_labeled_frame("menu"));
}

TEST(SwfTimeline, PlayAndStopByTheFrameClock) {
    Labelled m;   // 10 frames a second: 0.1 s a frame
    gameswf::player p;
    auto root = p.load_memory(m.w.Bytes());
    ASSERT_TRUE(root);
    gameswf::sprite_instance* movie = root->get_root_movie();
    // 0.06 s is less than a frame, so nothing moves. The time is kept, though: the second 0.06 s
    // makes 0.12 s, which passes the 0.1 s mark and gives frame 1.
    root->advance(0.06f);
    EXPECT_EQ(movie->get_current_frame(), 0);
    root->advance(0.06f);
    EXPECT_EQ(movie->get_current_frame(), 1);
    movie->stop();
    // A whole second would be ten frames, twice round the five-frame movie, if stop() did not hold
    // it.
    root->advance(1.0f);
    EXPECT_EQ(movie->get_current_frame(), 1);
    movie->play();
    root->advance(0.35f, false);   // without catch-up: one frame at most
    EXPECT_EQ(movie->get_current_frame(), 2);
    // There is time here for at least three frames from frame 2, but the stop in frame 3 must end
    // the catch-up; running on would reach frame 4 or loop.
    root->advance(0.35f, true);    // frame 3 stops itself
    EXPECT_EQ(movie->get_current_frame(), 3);
    EXPECT_EQ(movie->get_play_state(), gameswf::sprite_instance::STOP);
    // The stop set by the frame's own action holds against later time just as the call to stop()
    // did.
    root->advance(1.0f);
    EXPECT_EQ(movie->get_current_frame(), 3);
}

TEST(SwfTimeline, CatchUpRunsEveryFrameTheTimeCovers) {
    Labelled m;
    gameswf::player p;
    auto root = p.load_memory(m.w.Bytes());
    ASSERT_TRUE(root);
    // The remaining 0.05 s is not enough for a third frame; without catch-up the same call would
    // move one frame at most.
    root->advance(0.25f, true);   // two whole frames
    EXPECT_EQ(root->get_root_movie()->get_current_frame(), 2);
}

TEST(SwfTimeline, NestedSpriteKeepsPlayingAcrossTheParentsLoop) {
    SwfWriter w(100, 100, 10);
    int a = Square(w, 10), b = Square(w, 20), c = Square(w, 30), x = Square(w, 40);
    swf_fixture::Timeline button;
    button.FrameLabel("idle").PlaceAt(a, 1).ShowFrame();
    button.PlaceAt(b, 2).ShowFrame();
    button.FrameLabel("pressed").PlaceAt(c, 3).DoAction(Actions().Stop()).ShowFrame();
    // The sprite gets a character id of its own, which the root places like a shape and which Ids
    // reports for the root below.
    int sprite = w.DefineSprite(button);
    // Only frame 0 places the button. When the root loops, this placement is met again with the
    // same character at the same depth, and the existing instance has to be kept rather than
    // replaced by one starting at its first frame.
    w.Root().PlaceAt(sprite, 1, {}, "button").ShowFrame();
    w.Root().PlaceAt(x, 2).ShowFrame();   // the root loops over two frames
    gameswf::player p;
    auto root = p.load_memory(w.Bytes());
    ASSERT_TRUE(root);
    gameswf::sprite_instance* movie = root->get_root_movie();
    auto* child = movie->get_child_by_name("button");
    ASSERT_TRUE(child && child->to_sprite());
    gameswf::sprite_instance* s = child->to_sprite();
    EXPECT_EQ(s->get_frame_count(), 3);
    // One step of the clock moves parent and child together, each on its own timeline.
    root->advance(0.1f);
    EXPECT_EQ(movie->get_current_frame(), 1);
    EXPECT_EQ(s->get_current_frame(), 1);
    root->advance(0.1f);   // root back to frame 0; the same button instance goes on
    EXPECT_EQ(movie->get_current_frame(), 0);
    // The pointer comparison is the real check: a new instance with the same name would pass a
    // lookup by name but would have lost its place in the animation.
    EXPECT_EQ(movie->get_child_by_name("button"), child);
    EXPECT_EQ(s->get_current_frame(), 2);
    EXPECT_EQ(s->get_play_state(), gameswf::sprite_instance::STOP);
    // x was placed in frame 1, so the return to frame 0 takes it away, while the button placed in
    // frame 0 stays.
    EXPECT_EQ(Ids(movie), (std::set<int>{sprite}));
    // Going back inside the child rebuilds the child's list alone: b and c came after "idle" and
    // are dropped.
    s->goto_labeled_frame("idle");
    EXPECT_EQ(Ids(s), (std::set<int>{a}));
    // Neither the root nor the placement of the button has an offset, so its x translation in the
    // world is 0.
    EXPECT_EQ(child->get_world_matrix().m[0][2], 0);
}

// Draws one frame and returns the mask and fill calls. h must already be the installed handler, or
// nothing reaches it. The unfiltered calls stay in h.calls until the next use, so a test can still
// look at the context calls afterwards.
std::vector<std::string> Drawn(gameswf::root& root, RecordingRenderHandler& h) {
    h.calls.clear();
    root.display();
    std::vector<std::string> out;
    for (const std::string& c : h.calls)
        if (c != "set_context" && c != "begin_display" && c != "end_display") out.push_back(c);
    return out;
}

TEST(SwfDisplay, MasksByClipDepthAndTouchAreasNeverDrawn) {
    RecordingRenderHandler h;
    // The handler is a global pointer to a local object, so it is set back to null at the end,
    // before h is destroyed.
    gameswf::set_render_handler(&h);
    SwfWriter w(100, 100, 10);
    int mask = Square(w, 50), s3 = Square(w, 60), s4 = Square(w, 70), s6 = Square(w, 80), zone = Square(w, 90);
    swf_fixture::Place p;
    p.character = mask;
    p.depth = 2;
    // The mask at depth 2 applies to what lies above it up to depth 5: the squares at 3 and 4 are
    // clipped, the one at 6 is not.
    p.clip_depth = 5;
    // The square at depth 7 is an ordinary shape; its name "hitzone" makes it a touch area, so no
    // "fill 90" may turn up in either list.
    w.Root().PlaceObject(p).PlaceAt(s3, 3).PlaceAt(s4, 4).PlaceAt(s6, 6).PlaceAt(zone, 7, {}, "hitzone").ShowFrame();
    gameswf::player pl;
    auto root = pl.load_memory(w.Bytes());
    ASSERT_TRUE(root);
    // The mask's own shape is drawn between the begin and end calls, and the mask is lifted before
    // the first character beyond its clip depth, red 80 at depth 6.
    EXPECT_EQ(Drawn(*root, h), (std::vector<std::string>{"begin_submit_mask", "fill 50", "end_submit_mask", "fill 60",
                                                          "fill 70", "disable_mask", "fill 80"}));
    // A mask over everything after it is taken away after the last character.
    root->get_root_movie()->get_character_at_depth(2)->clip_depth = 10;
    // With a clip depth of 10 no character lies beyond the mask, so nothing in the loop over the
    // list would lift it; it must still be removed, or it would go on clipping later drawing.
    EXPECT_EQ(Drawn(*root, h), (std::vector<std::string>{"begin_submit_mask", "fill 50", "end_submit_mask", "fill 60",
                                                          "fill 70", "fill 80", "disable_mask"}));
    EXPECT_EQ(h.calls.front(), "set_context");   // the context comes before anything is drawn
    EXPECT_EQ(h.calls.back(), "set_context");    // and is cleared once the frame has ended
    gameswf::set_render_handler(nullptr);
}

TEST(SwfDisplay, VisibilityAndColourTransformsReachTheHandler) {
    RecordingRenderHandler h;
    gameswf::set_render_handler(&h);
    SwfWriter w(100, 100, 10);
    int shape = Square(w, 10);
    swf_fixture::Timeline inner;
    swf_fixture::Place in;
    in.character = shape;
    in.depth = 1;
    in.has_cxform = true;
    // Index 3 is alpha. The shape inside the sprite and the sprite itself each halve it, so the
    // handler sees the product only if the transforms are combined down the tree.
    in.cx.mult[3] = 0.5;
    inner.PlaceObject(in).ShowFrame();
    int sprite = w.DefineSprite(inner);
    swf_fixture::Place out;
    out.character = sprite;
    out.depth = 1;
    out.name = "fader";
    out.has_cxform = true;
    out.cx.mult[3] = 0.5;
    // Index 1 is green. The inner placement leaves green alone, so the offset of 100 arrives
    // unchanged.
    out.cx.add[1] = 100;
    w.Root().PlaceObject(out).ShowFrame();
    gameswf::player pl;
    auto root = pl.load_memory(w.Bytes());
    ASSERT_TRUE(root);
    EXPECT_EQ(Drawn(*root, h), (std::vector<std::string>{"fill 10"}));
    EXPECT_FLOAT_EQ(h.last_cxform.m[3][0], 0.25f);   // 0.5 of 0.5
    EXPECT_FLOAT_EQ(h.last_cxform.m[1][1], 100.0f);
    gameswf::character* fader = root->get_root_movie()->get_child_by_name("fader");
    ASSERT_TRUE(fader);
    fader->set_visible(false);
    EXPECT_TRUE(Drawn(*root, h).empty());
    // Shown again first, so that the empty result below can come only from the alpha.
    fader->set_visible(true);
    // In each row of m, column 0 multiplies and column 1 adds. 0 times any alpha plus 255 would be
    // fully opaque, yet the sprite is skipped, because the multiplier alone decides.
    fader->cx.m[3][0] = 0;   // a sprite of no alpha is not drawn, whatever its offset
    fader->cx.m[3][1] = 255;
    EXPECT_TRUE(Drawn(*root, h).empty());
    gameswf::set_render_handler(nullptr);
}

// Stands in for the game's rule on which sprites take touches: "okbtn" matches, "plain" does not,
// so the two sprites below take the two different paths through the hit test.
bool NamedLikeAButton(gameswf::character* c) { return c->name.find("btn") != std::string::npos; }

TEST(SwfTouch, TouchAreasAndButtons) {
    // "okbtn": a picture (0..100 x 0..100 px), a label (0..100 x 40..60) and a "hitzone"
    // (100..200 x 0..100) on top. "plain": two overlapping squares, lower 0..100, upper 50..150.
    SwfWriter w(400, 400);
    // Shape coordinates are in twips, 20 to a pixel: 2000 is 100 pixels. The cases below ask in
    // twips as well.
    int picture = w.DefineRectangle(0, 0, 2000, 2000, {10, 0, 0, 255});
    int label = w.DefineRectangle(0, 800, 2000, 1200, {20, 0, 0, 255});
    int zone = w.DefineRectangle(2000, 0, 4000, 2000, {30, 0, 0, 255});
    int upper = w.DefineRectangle(1000, 0, 3000, 2000, {40, 0, 0, 255});
    swf_fixture::Timeline button;
    button.PlaceAt(picture, 1).PlaceAt(label, 2).PlaceAt(zone, 3, {}, "hitzone").ShowFrame();
    swf_fixture::Timeline plain;
    plain.PlaceAt(picture, 1).PlaceAt(upper, 2).ShowFrame();
    int button_id = w.DefineSprite(button), plain_id = w.DefineSprite(plain);
    // "plain" is moved down by 4000 twips, so it covers x 0 to 3000 and y 4000 to 6000 in the root
    // and doesn't overlap "okbtn", which ends at y 2000.
    w.Root().PlaceAt(button_id, 1, {}, "okbtn").PlaceAt(plain_id, 2, swf_fixture::Matrix::Translate(0, 4000), "plain");
    w.Root().ShowFrame();
    // The callback is global state, like the render handler, and is taken out again at the end so
    // that later tests run without it.
    gameswf::register_sprite_can_handle_mouse_event_callback(NamedLikeAButton);
    gameswf::player p;
    auto root = p.load_memory(w.Bytes());
    ASSERT_TRUE(root);
    gameswf::sprite_instance* movie = root->get_root_movie();
    gameswf::character* ok = movie->get_child_by_name("okbtn");
    gameswf::sprite_instance* flat = movie->get_child_by_name("plain")->to_sprite();
    // Each sprite is asked in its parent's (the root's) coordinates.
    struct Case { const char* name; gameswf::character* asked; float x, y; gameswf::character* want; };
    // (3000, 1000) is in the touch area, x 2000 to 4000, and the answer is the button itself, not
    // the area. (500, 500) is on the picture, but with a "hitzone" present only that area counts.
    // In "plain", (1500, 4500) is (1500, 500) after its offset, inside both squares, and the
    // expected entry 0 is the one at the lowest depth. (2500, 4500) is on the upper square alone
    // and must give null.
    const Case cases[] = {
        {"in the touch area, off the picture", movie, 3000, 1000, ok},
        {"on the picture, off the touch area", movie, 500, 500, nullptr},
        {"both squares: the lower, tested last", flat, 1500, 4500, flat->get_display_list()[0].get()},
        {"the upper square only", flat, 2500, 4500, nullptr},
        {"nothing there", movie, 3900, 3900, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.asked->get_topmost_mouse_entity(c.x, c.y), c.want);
    }
    // Same point as the first case, so the changed answer comes from the flag alone.
    ok->to_sprite()->enabled = false;   // a disabled button answers with its touch area
    EXPECT_EQ(ok->get_topmost_mouse_entity(3000, 1000), ok->to_sprite()->get_child_by_name("hitzone"));
    gameswf::register_sprite_can_handle_mouse_event_callback(nullptr);
}

TEST(SwfActions, FrameScriptsMoveTheTimeline) {
    struct Case { const char* name; Actions script; int frame; int play_state; };
    // GotoFrame counts from 0. PrevFrame and NextFrame stop the movie as well as moving it: from 3
    // back to 2 and from 1 on to 2, each with state 1. A jump to a label leaves it playing.
    const Case cases[] = {
        {"stop", Actions().Stop(), 0, 1},
        {"go to a frame and stop", Actions().GotoFrame(2).Stop(), 2, 1},
        {"go to a label and play on", Actions().GotoLabel("end"), 4, 0},
        {"previous frame stops", Actions().GotoFrame(3).PrevFrame(), 2, 1},
        {"next frame stops", Actions().GotoFrame(1).NextFrame(), 2, 1},
        {"other actions are passed over", Actions().PushString("x").Pop().GotoFrame(3).Stop(), 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwfWriter w(100, 100, 10);
        // The script is in frame 0, and "end" names the fifth frame, index 4. advance() is not
        // called, so the script must have run by the time load_memory returns.
        w.Root().DoAction(c.script).ShowFrame().ShowFrame().ShowFrame().ShowFrame().FrameLabel("end").ShowFrame();
        gameswf::player p;
        auto root = p.load_memory(w.Bytes());
        ASSERT_TRUE(root);
        EXPECT_EQ(root->get_root_movie()->get_current_frame(), c.frame);
        EXPECT_EQ(int(root->get_root_movie()->get_play_state()), c.play_state);
    }
}

TEST(SwfActions, AssemblerBytes) {
    // push "a"; jump over the stop; stop; end. The jump counts from the end of its own record.
    EXPECT_EQ(Actions().PushString("a").Jump("x").Stop().Label("x").Bytes(),
              (std::vector<uint8_t>{0x96, 3, 0, 0, 'a', 0, 0x99, 2, 0, 1, 0, 0x07, 0}));
    // A jump back to the start: -6 from the end of the 5-byte record at 1.
    EXPECT_EQ(Actions().Label("top").Stop().If("top").Bytes(), (std::vector<uint8_t>{0x07, 0x9D, 2, 0, 0xFA, 0xFF, 0}));
    // 1.5 is 0x3FF8000000000000: the high word first, each word little-endian.
    EXPECT_EQ(Actions().PushNumber(1.5).Bytes(),
              (std::vector<uint8_t>{0x96, 9, 0, 6, 0, 0, 0xF8, 0x3F, 0, 0, 0, 0, 0}));
    // Record header, "FSCommand:quit" and its zero, the empty target's zero, the end action.
    EXPECT_EQ(Actions().GetUrl("FSCommand:quit", "").Bytes().size(), size_t(3 + 15 + 1 + 1));
}

TEST(SwfPlayer, LoadsFromFilesAndRefusesMissingOnes) {
    Labelled m;
    std::string path = testing::TempDir() + "swf_player_test.swf";
    {
        std::vector<uint8_t> bytes = m.w.Bytes(true);
        // The inner scope closes the stream, so the data is on disk before load_file opens it.
        // Binary mode keeps byte values that a text stream could translate.
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    gameswf::player p;
    auto root = p.load_file(path.c_str());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->get_root_movie()->get_frame_count(), 5);
    EXPECT_FLOAT_EQ(root->get_frame_rate(), 10.0f);
    // A missing file and a null path must both come back as an empty pointer, not as a crash or an
    // empty movie.
    EXPECT_FALSE(p.load_file((path + ".missing").c_str()));
    EXPECT_FALSE(p.load_file(nullptr));
    std::remove(path.c_str());
}

TEST(SwfPlayer, SpritesNestedPastTheLimitAreNotPlaced) {
    // Sprite k places sprite k - 1; 80 levels over a square.
    SwfWriter w(100, 100);
    int inner = Square(w, 10);
    // After each round inner holds the id of the newest sprite, so each definition refers to one
    // already written, and the root ends up placing the outermost of the 80.
    for (int level = 0; level < 80; ++level) {
        swf_fixture::Timeline t;
        t.PlaceAt(inner, 1).ShowFrame();
        inner = w.DefineSprite(t);
    }
    w.Root().PlaceAt(inner, 1).ShowFrame();
    gameswf::player p;
    auto root = p.load_memory(w.Bytes());
    ASSERT_TRUE(root);
    // The root and 63 sprites below it may place children: 64 levels under the root, no square.
    int depth = 0;
    gameswf::character* c = root->get_root_movie();
    // Counts the sprites on the way down that have a child. Without a limit it would reach the
    // square and count 81: the root and all 80 sprites.
    while (gameswf::sprite_instance* s = c ? c->to_sprite() : nullptr) {
        if (s->get_display_list().empty()) break;
        c = s->get_display_list().front().get();
        ++depth;
    }
    EXPECT_EQ(depth, 64);
}

TEST(SwfPlayer, SampleMenuMovieLoadsAndItsButtonsAnimate) {
    gameswf::player p;
    // The movie is built in memory by the fixture, so the names, labels and frame numbers expected
    // below have to match what that writer produces.
    auto root = p.load_memory(InGameMenuMovie(true));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->get_movie_width(), 320);
    EXPECT_EQ(root->get_movie_height(), 480);
    auto* screen = root->get_root_movie()->get_child_by_name("InGameMenuMain");
    ASSERT_TRUE(screen && screen->to_sprite());
    for (const char* name :
         {"Button1", "Button2", "Button3", "Button4", "Button5", "Continue", "backBtn", "skip_mission"}) {
        SCOPED_TRACE(name);
        auto* b = screen->to_sprite()->get_child_by_name(name);
        ASSERT_TRUE(b && b->to_sprite());
        EXPECT_EQ(b->to_sprite()->get_frame_count(), 11);
        EXPECT_TRUE(b->to_sprite()->get_child_by_name("hitzone"));
    }
    // The cast gives null if the name belongs to another kind of character, and the assertion then
    // ends the test before caption is used.
    auto* caption = dynamic_cast<gameswf::text_instance*>(screen->to_sprite()->get_child_by_name("CaptionLit"));
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->get_text_value(), "PAUSE");
    // "released" is frames 6 to 8 and stops at its end; at 30 frames a second, 0.1 s covers it.
    gameswf::sprite_instance* button = screen->to_sprite()->get_child_by_name("Button2")->to_sprite();
    ASSERT_TRUE(button->goto_labeled_frame("released"));
    // A goto keeps a stopped state, so a button that came to rest earlier would stay on frame 6
    // without play().
    button->play();
    EXPECT_EQ(button->get_current_frame(), 6);
    // A single call has to cross two frames, 6 to 7 to 8, so advance() catches up when its second
    // argument is left out. The time would allow a third step, but the stop on 8 prevents it.
    root->advance(0.1f);
    EXPECT_EQ(button->get_current_frame(), 8);
    EXPECT_EQ(button->get_play_state(), gameswf::sprite_instance::STOP);
    // "focus_in" is frames 2 and 3: going there and playing comes to rest on 3.
    ASSERT_TRUE(button->goto_labeled_frame("focus_in"));
    EXPECT_EQ(button->get_current_frame(), 2);
    button->play();
    // Again three frames' worth of time for one step: the stop on 3 keeps the button from running
    // on into the next label's frames.
    root->advance(0.1f);
    EXPECT_EQ(button->get_current_frame(), 3);
    EXPECT_EQ(button->get_play_state(), gameswf::sprite_instance::STOP);
}

}  // namespace

namespace {

// A root and its characters know the player that loaded them while it lives, and nothing after.
TEST(SwfPlayer, CharactersKnowTheirPlayerWhileItLives) {
    SwfWriter w(100, 100, 10);
    int square = Square(w, 10);
    swf_fixture::Timeline inner;
    inner.PlaceAt(square, 1).DoAction(swf_fixture::Actions().Stop()).ShowFrame();
    int clip = w.DefineSprite(inner);
    w.Root().PlaceAt(clip, 1, {}, "clip").ShowFrame();
    // Both are declared outside the block so that they outlive the player. r keeps the root and
    // its characters alive, which is what keeps the plain pointer shape valid after the block.
    std::shared_ptr<gameswf::root> r;
    gameswf::character* shape = nullptr;
    {
        auto p = std::make_unique<gameswf::player>();
        r = p->load_memory(w.Bytes());
        ASSERT_TRUE(r);
        gameswf::character* c = r->get_root_movie()->get_child_by_name("clip");
        ASSERT_TRUE(c && c->to_sprite() && !c->to_sprite()->get_display_list().empty());
        shape = c->to_sprite()->get_display_list().front().get();
        EXPECT_EQ(r->get_player(), p.get());
        EXPECT_EQ(r->get_root_movie()->get_player(), p.get());
        EXPECT_EQ(shape->get_player(), p.get());   // a shape answers through its sprite
    }
    // The player is gone here, so anything but null would be a dangling pointer. The shape has to
    // give the same answer although it was fetched before the player was destroyed.
    EXPECT_EQ(r->get_player(), nullptr);
    EXPECT_EQ(shape->get_player(), nullptr);
}

}  // namespace
