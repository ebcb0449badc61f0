// Characters as script objects: variables and clips reached by dotted and slash paths, target
// paths resolved from any clip, the standard properties read and written as members, and the
// mouse-handler mark.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures/swf_writer.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/script_movie.h"

namespace {

using namespace swf_test;

// Two scripts write through paths, one from the movie root and one from inside the nested clip.
// The C++ side then reads each target clip directly, so a path that merely created an oddly named
// variable on the root would fail.
TEST_F(SwfScript, PathsReachVariablesAndClips) {
    Actions item_script;   // runs inside menu.item: _parent is menu, _root the movie
    // The target name stays at the bottom of the stack while "this", GetVariable and GetMember
    // work out the clip's own name above it. SetVariable then takes both, which leaves "item" in
    // menu's fromItem.
    item_script.PushString("_parent.fromItem").PushString("this").GetVariable().PushString("_name").GetMember()
        .SetVariable()
        .PushString("_root.rootVar").PushInt(3).SetVariable();
    Actions root_script;
    // Dotted paths separate the variable with the last dot, slash paths with a colon. Each form is
    // both written and read back, and the reads store their results in root variables for Var to
    // fetch.
    root_script.PushString("menu.item.dotted").PushInt(1).SetVariable()
        .PushString("/menu/item:slashed").PushInt(2).SetVariable()
        .PushString("readDotted").PushString("_root.menu.item.dotted").GetVariable().SetVariable()
        .PushString("readSlashed").PushString("/menu/item:slashed").GetVariable().SetVariable()
        .PushString("itemPath").PushString("menu.item").GetVariable().TargetPath().SetVariable()
        .PushString("missingPath").PushString("menu.nothing.x").GetVariable().SetVariable();
    Nested n(root_script, item_script);
    // No frame is advanced after loading, so the checks below rely on both scripts having run by
    // the time this returns.
    root_ = player_.load_memory(n.w.Bytes());
    ASSERT_TRUE(root_);
    gameswf::sprite_instance* movie = root_->get_root_movie();
    gameswf::character* menu = movie->get_child_by_name("menu");
    gameswf::character* item = menu->to_sprite()->get_child_by_name("item");
    as_value v;
    ASSERT_TRUE(item->get_member("dotted", &v));
    EXPECT_EQ(v.to_number(), 1);
    ASSERT_TRUE(item->get_member("SLASHED", &v));   // names ignore case
    EXPECT_EQ(v.to_number(), 2);
    EXPECT_EQ(Var("readDotted").to_number(), 1);
    EXPECT_EQ(Var("readSlashed").to_number(), 2);
    EXPECT_EQ(Var("itemPath").to_string(), "_level0.menu.item");
    // menu exists but its child does not, so the lookup breaks off midway and yields undefined.
    EXPECT_TRUE(Var("missingPath").is_undefined());
    ASSERT_TRUE(menu->get_member("fromItem", &v));
    EXPECT_EQ(v.to_string(), "item");
    EXPECT_EQ(Var("rootVar").to_number(), 3);
}

TEST_F(SwfScript, FindTargetTable) {
    // Braces are needed here: with parentheses, Nested n(Actions()) would declare a function.
    Nested n{Actions()};
    root_ = player_.load_memory(n.w.Bytes());
    ASSERT_TRUE(root_);
    gameswf::sprite_instance* movie = root_->get_root_movie();
    gameswf::character* menu = movie->get_child_by_name("menu");
    gameswf::character* item = menu->to_sprite()->get_child_by_name("item");
    gameswf::character* box = movie->get_child_by_name("box");
    struct Case {
        const char* name;
        gameswf::character* from;
        // Holding the path as a script value lets one table cover strings, a clip and undefined.
        as_value path;
        gameswf::character* want;
    };
    // Each row resolves its path starting at the from clip. "../../box" from item climbs to menu,
    // then to the movie, then descends to box. An empty string gives the starting clip, while
    // undefined gives null.
    const Case cases[] = {
        {"child", movie, "menu", menu},
        {"dotted", movie, "menu.item", item},
        {"any case", movie, "MENU.Item", item},
        {"from the root", item, "_root.box", box},
        {"level 0", item, "_level0.menu", menu},
        {"slash absolute", item, "/menu/item", item},
        {"slash relative", menu, "item", item},
        {"slash parent", item, "../../box", box},
        {"parent", item, "_parent", menu},
        {"parent chain", item, "_parent._parent.box", box},
        {"this", item, "this", item},
        {"empty is this", item, "", item},
        {"root", item, "_root", movie},
        {"slash alone is the root", item, "/", movie},
        {"missing name", movie, "nothing", nullptr},
        {"missing below a clip", movie, "menu.nothing", nullptr},
        {"past the root", movie, "_parent.menu", nullptr},
        {"a clip value", movie, as_value(box), box},
        {"undefined", movie, as_value(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.from->find_target(c.path), c.want);
    }
}

// The writes build on one another: the rotation check needs the _xscale and _height set before it,
// and the last check needs the first _x.
TEST_F(SwfScript, SpritePropertiesAsMembers) {
    Nested n{Actions()};
    root_ = player_.load_memory(n.w.Bytes());
    ASSERT_TRUE(root_);
    gameswf::sprite_instance* movie = root_->get_root_movie();
    gameswf::character* box = movie->get_child_by_name("box");
    as_value v;
    struct Read { const char* name; const char* want; };
    // Values are compared as strings, so clip-valued members such as _parent appear as their
    // dotted path, whereas _target uses slashes.
    const Read reads[] = {
        {"_x", "50"}, {"_y", "50"}, {"_xscale", "100"}, {"_alpha", "100"}, {"_visible", "true"},
        {"_width", "100"}, {"_height", "100"}, {"_rotation", "0"}, {"_name", "box"}, {"_currentframe", "1"},
        {"_totalframes", "3"}, {"_target", "/box"}, {"_parent", "_level0"}, {"_root", "_level0"},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(box->get_member(r.name, &v));
        EXPECT_EQ(v.to_string(), r.want);
    }
    // The matrix holds twips, 20 to a pixel, so 12.5 becomes 250. The capital X also shows that
    // property names ignore case.
    box->set_member("_X", as_value(12.5));
    EXPECT_FLOAT_EQ(box->m.m[0][2], 250.0f);
    // Script alpha is a percentage and the colour transform holds a multiplier, so 50 becomes 0.5.
    box->set_member("_alpha", as_value(50));
    EXPECT_FLOAT_EQ(box->cx.m[3][0], 0.5f);
    box->set_member("_visible", as_value(false));
    EXPECT_FALSE(box->get_visible());
    box->set_member("_xscale", as_value(200));
    ASSERT_TRUE(box->get_member("_width", &v));
    EXPECT_DOUBLE_EQ(v.to_number(), 200);
    // The height was 100 at full scale, so asking for 50 halves the y scale.
    box->set_member("_height", as_value(50));
    EXPECT_FLOAT_EQ(box->m.get_y_scale(), 0.5f);
    // A quarter turn keeps the scales: x maps to y at twice the length.
    box->set_member("_rotation", as_value(90));
    // With scales 2 and 0.5 at 90 degrees, the first column is (2cos, 2sin) = (0, 2) and m[0][1]
    // is -0.5sin = -0.5. The tolerance absorbs the rounding of the angle in radians.
    EXPECT_NEAR(box->m.m[0][0], 0.0f, 1e-5f);
    EXPECT_NEAR(box->m.m[1][0], 2.0f, 1e-5f);
    EXPECT_NEAR(box->m.m[0][1], -0.5f, 1e-5f);
    ASSERT_TRUE(box->get_member("_rotation", &v));
    EXPECT_NEAR(v.to_number(), 90, 1e-4);
    box->set_member("enabled", as_value(false));
    EXPECT_FALSE(box->to_sprite()->enabled);
    box->set_member("_currentframe", as_value(3));   // read-only: ignored
    // The native frame counts from 0 while _currentframe counts from 1. box has three frames, so
    // an honoured write would give 2 here.
    EXPECT_EQ(box->to_sprite()->get_current_frame(), 0);
    // Text that is no number must leave the earlier 250 in place; a NaN stored in the matrix would
    // fail the comparison.
    box->set_member("_x", as_value("not a number"));
    EXPECT_FLOAT_EQ(box->m.m[0][2], 250.0f);
}

TEST_F(SwfScript, SpritesWithoutHandlersAreNotMarked) {
    // The script sets onFocus on box, a member that is not a mouse event, while menu gets no
    // member at all. Neither may end up marked.
    Nested n(Actions().PushString("box").GetVariable().PushString("onFocus").PushInt(1).SetMember());
    root_ = player_.load_memory(n.w.Bytes());
    ASSERT_TRUE(root_);
    EXPECT_FALSE(root_->get_root_movie()->get_child_by_name("box")->to_sprite()->has_mouse_handlers);
    EXPECT_FALSE(root_->get_root_movie()->get_child_by_name("menu")->to_sprite()->has_mouse_handlers);
}


}  // namespace
