// The mouse through the root: the handlers of the sprite under the pointer in the order the
// pointer and its button give, and a drag that follows the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures/swf_writer.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/script_movie.h"

namespace {

using namespace swf_test;

Actions Handler(const char* handler, const char* tag) {
    Actions body = Actions().PushString("_root.events").PushString("_root.events").GetVariable().PushString(tag)
                       .Add().SetVariable();
    return Actions().PushString("box").GetVariable().PushString(handler).DefineFunction("", {}, body).SetMember();
}

TEST_F(SwfScript, MouseHandlersThroughTheMouseState) {
    Actions a;
    a.PushString("events").PushString("").SetVariable();
    for (auto [handler, tag] : {std::pair{"onRollOver", "over;"}, {"onRollOut", "out;"}, {"onPress", "press;"},
                                {"onRelease", "release;"}, {"onReleaseOutside", "outside;"}})
        a.Raw(Body(Handler(handler, tag)));
    struct Step { int x, y, buttons; };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* events;
    };
    // The box covers 50..150 pixels on both axes.
    const Case cases[] = {
        {"outside does nothing", {{10, 10, 0}, {10, 10, 1}, {10, 10, 0}}, ""},
        {"over and out", {{60, 60, 0}, {70, 70, 0}, {200, 200, 0}}, "over;out;"},
        {"a click", {{60, 60, 0}, {60, 60, 1}, {61, 61, 1}, {61, 61, 0}}, "over;press;release;"},
        {"pressed inside, released outside", {{60, 60, 1}, {200, 60, 1}, {200, 60, 0}}, "over;press;outside;"},
        {"pressed outside, released inside", {{10, 10, 1}, {60, 60, 1}, {60, 60, 0}}, "over;"},
        {"leaving past the edge", {{149, 149, 0}, {151, 151, 0}}, "over;out;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Nested n(a);
        root_ = player_.load_memory(n.w.Bytes());
        ASSERT_TRUE(root_);
        gameswf::sprite_instance* box = root_->get_root_movie()->get_child_by_name("box")->to_sprite();
        EXPECT_TRUE(box->has_mouse_handlers);
        for (const Step& s : c.steps) root_->notify_mouse_state(s.x, s.y, s.buttons);
        EXPECT_EQ(Var("events").to_string(), c.events);
    }
}

TEST_F(SwfScript, DragFollowsTheMouse) {
    Nested n{Actions()};
    root_ = player_.load_memory(n.w.Bytes());
    ASSERT_TRUE(root_);
    gameswf::character* box = root_->get_root_movie()->get_child_by_name("box");
    EXPECT_EQ(root_->get_drag_character(), nullptr);
    // startDrag("box", true): the box's origin sits on the mouse.
    Actions lock;
    lock.PushInt(0).PushBool(true).PushString("/box").StartDrag();
    gameswf::execute_actions(root_->get_root_movie(), lock.Bytes());
    EXPECT_EQ(root_->get_drag_character(), box);
    root_->notify_mouse_state(30, 40, 0);
    EXPECT_FLOAT_EQ(box->m.m[0][2], 600.0f);
    EXPECT_FLOAT_EQ(box->m.m[1][2], 800.0f);
    gameswf::execute_actions(root_->get_root_movie(), Actions().EndDrag().Bytes());
    EXPECT_EQ(root_->get_drag_character(), nullptr);
    root_->notify_mouse_state(90, 90, 0);
    EXPECT_FLOAT_EQ(box->m.m[0][2], 600.0f);
    // Without lock centre the box keeps its offset from the mouse; the constraint (x 0..40,
    // y 0..100 pixels) holds it in.
    Actions keep;
    keep.PushInt(0).PushInt(0).PushInt(40).PushInt(100).PushBool(true).PushBool(false).PushString("box")
        .StartDrag();
    gameswf::execute_actions(root_->get_root_movie(), keep.Bytes());   // mouse at (90, 90), box at (30, 40)
    root_->notify_mouse_state(100, 95, 0);                              // box to (40, 45)
    EXPECT_FLOAT_EQ(box->m.m[0][2], 800.0f);
    EXPECT_FLOAT_EQ(box->m.m[1][2], 900.0f);
    root_->notify_mouse_state(150, 95, 0);                              // x held at 40
    EXPECT_FLOAT_EQ(box->m.m[0][2], 800.0f);
    root_->stop_drag();
    EXPECT_EQ(root_->get_drag_character(), nullptr);
}

TEST_F(SwfScript, MovieClipStartDragTakesLeftTopRightBottom) {
    // box.startDrag(false, 0, 10, 40, 60) with the mouse at (0, 0) and the box at (50, 50): the box
    // keeps its offset of (50, 50) from the mouse, held to x 0..40 and y 10..60 pixels.
    Nested n{Actions()};
    root_ = player_.load_memory(n.w.Bytes());
    ASSERT_TRUE(root_);
    gameswf::character* box = root_->get_root_movie()->get_child_by_name("box");
    Actions drag;
    drag.PushInt(60).PushInt(40).PushInt(10).PushInt(0).PushBool(false).PushInt(5)
        .PushString("box").GetVariable().PushString("startDrag").CallMethod().Pop();
    gameswf::execute_actions(root_->get_root_movie(), drag.Bytes());
    EXPECT_EQ(root_->get_drag_character(), box);
    EXPECT_FLOAT_EQ(box->m.m[0][2], 800.0f);    // 50 held at 40
    EXPECT_FLOAT_EQ(box->m.m[1][2], 1000.0f);   // 50 inside 10..60
    root_->notify_mouse_state(-30, -50, 0);     // wants (20, 0)
    EXPECT_FLOAT_EQ(box->m.m[0][2], 400.0f);
    EXPECT_FLOAT_EQ(box->m.m[1][2], 200.0f);    // 0 held at 10
    gameswf::execute_actions(root_->get_root_movie(),
                             Actions().PushInt(0).PushString("box").GetVariable().PushString("stopDrag").CallMethod()
                                 .Pop().Bytes());
    EXPECT_EQ(root_->get_drag_character(), nullptr);
}


}  // namespace
