// Script values: conversions between types, references to clips that lapse when the clip goes,
// and members by name without regard to case.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures/swf_writer.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/script_movie.h"

namespace {

using namespace swf_test;

// Each value is converted three ways, to number, text and truth, because the three don't follow
// from one another: "0" has the number 0 yet is true, and null counts as 0 while undefined is NaN.
TEST(AsValue, Conversions) {
    struct Case {
        const char* name;
        as_value v;
        double number;   // NaN where not a number
        const char* text;
        bool truth;
    };
    // A string gives a number only if all of it parses, apart from spaces around it: " 12" is 12,
    // but "0x 5" is NaN. C's strtod takes "-inf" as a number; here only the spelling Infinity
    // counts. A null C string becomes undefined, not an empty string.
    const Case cases[] = {
        {"undefined", as_value(), NAN, "undefined", false},
        {"null", as_value::null(), 0, "null", false},
        {"true", as_value(true), 1, "true", true},
        {"zero", as_value(0), 0, "0", false},
        {"negative fraction", as_value(-0.5), -0.5, "-0.5", true},
        {"whole double", as_value(3.0), 3, "3", true},
        {"not a number", as_value(double(NAN)), NAN, "NaN", false},
        {"empty string", as_value(""), NAN, "", false},
        {"string zero", as_value("0"), 0, "0", true},
        {"hex string", as_value(std::string("0x10")), 16, "0x10", true},
        {"padded number", as_value(" 12"), 12, " 12", true},
        {"word", as_value("menu"), NAN, "menu", true},
        {"infinity", as_value("Infinity"), INFINITY, "Infinity", true},
        {"negative infinity", as_value(" -Infinity "), -INFINITY, " -Infinity ", true},
        {"a signed C word for infinity", as_value("-inf"), NAN, "-inf", true},
        {"a signed C word for not a number", as_value("+nan"), NAN, "+nan", true},
        {"a sign after the hex prefix", as_value("0x-5"), NAN, "0x-5", true},
        {"a space after the hex prefix", as_value("0x 5"), NAN, "0x 5", true},
        {"a lone sign", as_value("-"), NAN, "-", true},
        {"null C string", as_value(static_cast<const char*>(nullptr)), NAN, "undefined", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // NaN is unequal even to itself, so EXPECT_EQ could never pass for these rows.
        if (std::isnan(c.number))
            EXPECT_TRUE(std::isnan(c.v.to_number()));
        else
            EXPECT_EQ(c.v.to_number(), c.number);
        // The text comes back as it was given, with its spaces and hex prefix.
        EXPECT_EQ(c.v.to_string(), c.text);
        EXPECT_EQ(c.v.to_bool(), c.truth);
    }
}

TEST(AsValue, ClipReferencesLapseWhenTheClipGoes) {
    gameswf::player p;
    SwfWriter w(100, 100, 10);
    Timeline clip;
    clip.ShowFrame();
    int id = w.DefineSprite(clip);
    // The first frame places the clip and the second removes it; the 1 passed to both calls ties
    // them together.
    w.Root().PlaceAt(id, 1, {}, "gone").ShowFrame();
    w.Root().RemoveObject(1).ShowFrame();
    auto root = p.load_memory(w.Bytes());
    ASSERT_TRUE(root);
    // Taken while the first frame still shows the clip; the checks before the jump prove the
    // reference was live.
    as_value ref(root->get_root_movie()->get_child_by_name("gone"));
    ASSERT_TRUE(ref.is_object());
    EXPECT_EQ(ref.to_string(), "_level0.gone");
    EXPECT_STREQ(ref.type_of(), "movieclip");
    // Frames count from 0, so this is the removing frame. root is still held, so only the clip has
    // gone.
    root->get_root_movie()->goto_frame(1);
    EXPECT_TRUE(ref.is_undefined());
    EXPECT_EQ(ref.to_character(), nullptr);
}

TEST(AsValue, MembersIgnoreCase) {
    auto o = std::make_shared<gameswf::as_object>();
    o->set_member("Score", as_value(10));
    as_value v;
    ASSERT_TRUE(o->get_member("SCORE", &v));
    EXPECT_EQ(v.to_number(), 10);
    // v still holds 10 from the lookup above; a failed lookup must overwrite it with undefined.
    EXPECT_FALSE(o->get_member("other", &v));
    EXPECT_TRUE(v.is_undefined());
    EXPECT_TRUE(o->delete_member("score"));
    // With no output value, this asks only whether the member exists.
    EXPECT_FALSE(o->get_member("Score", nullptr));
}


}  // namespace
