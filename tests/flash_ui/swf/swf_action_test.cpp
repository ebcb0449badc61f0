// The ActionScript runner: small scripts built with the writer's assembler, run as frame scripts,
// with their results read back from the timeline's variables; functions, method calls, timeline
// control, FSCommand routing, damaged action streams and the sample menu's buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures/menu_movie_writer.h"
#include "fixtures/swf_writer.h"
#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/script_movie.h"

namespace {

using namespace swf_test;

// r = <expression>, the expression pushed by `push`.
Actions SetR(const Actions& push) { return Actions().PushString("r").Raw(Body(push)).SetVariable(); }

// SetR puts the name "r" under the expression and SetVariable on top of it, so an expression has
// to leave exactly one value on the stack. One left over or one too few would make SetVariable
// take the wrong pair.
TEST_F(SwfScript, ArithmeticComparisonAndConversions) {
    struct Case {
        const char* name;
        Actions expression;
        const char* want;   // the result as ActionScript prints it
    };
    // Operands are pushed left to right, so the right one is on top: 7, 2, Divide is 7 / 2 = 3.5.
    // In the swap case 1, 10 becomes 10, 1 and gives 9. 0.1 + 0.2 is 0.30000000000000004 as a
    // double and prints as 0.3 because numbers are printed to fifteen digits. "10" is less than
    // "9" as text, since '1' sorts before '9', but the number 10 is not less than "9".
    const Case cases[] = {
        {"2 + 3", Actions().PushInt(2).PushInt(3).Add(), "5"},
        {"a string operand concatenates", Actions().PushString("2").PushInt(3).Add(), "23"},
        {"subtract converts strings", Actions().PushString("10").PushString("4").Subtract(), "6"},
        {"multiply", Actions().PushNumber(1.5).PushInt(4).Multiply(), "6"},
        {"divide to a fraction", Actions().PushInt(7).PushInt(2).Divide(), "3.5"},
        {"divide by zero", Actions().PushInt(1).PushInt(0).Divide(), "Infinity"},
        {"zero by zero", Actions().PushInt(0).PushInt(0).Divide(), "NaN"},
        {"modulo", Actions().PushInt(7).PushInt(3).Modulo(), "1"},
        {"negative modulo keeps the sign", Actions().PushInt(-7).PushInt(3).Modulo(), "-1"},
        {"fifteen digits", Actions().PushNumber(0.1).PushNumber(0.2).Add(), "0.3"},
        {"a third", Actions().PushInt(1).PushInt(3).Divide(), "0.333333333333333"},
        {"large numbers in exponent form", Actions().PushNumber(1e21).ToString(), "1e+21"},
        {"small numbers in exponent form", Actions().PushNumber(1e-7).ToString(), "1e-7"},
        {"and with a fraction", Actions().PushNumber(-2.5e-8).ToString(), "-2.5e-8"},
        {"hexadecimal string", Actions().PushString("0x1A").ToNumber(), "26"},
        {"exponent string", Actions().PushString("1e3").ToNumber(), "1000"},
        {"empty string is not a number", Actions().PushString("").ToNumber(), "NaN"},
        {"words are not numbers", Actions().PushString("abc").ToNumber(), "NaN"},
        {"undefined is not a number", Actions().PushUndefined().ToNumber(), "NaN"},
        {"null is zero", Actions().PushNull().ToNumber(), "0"},
        {"true is one", Actions().PushBool(true).PushInt(1).Add(), "2"},
        {"to integer cuts toward zero", Actions().PushNumber(-3.7).ToInteger(), "-3"},
        {"increment", Actions().PushInt(41).Increment(), "42"},
        {"decrement a string", Actions().PushString("10").Decrement(), "9"},
        {"bit and", Actions().PushInt(12).PushInt(10).Op(0x60), "8"},
        {"shift left", Actions().PushInt(1).PushInt(4).Op(0x63), "16"},
        {"strings compare by characters", Actions().PushString("10").PushString("9").Less(), "true"},
        {"a number compares by value", Actions().PushInt(10).PushString("9").Less(), "false"},
        {"greater", Actions().PushInt(3).PushInt(2).Greater(), "true"},
        {"not a number compares to undefined", Actions().PushString("x").PushInt(1).Less(), "undefined"},
        // An object's primitive is "[object Object]": compared with a string by characters.
        {"an object against a string", Actions().PushInt(0).InitObject().PushString("z").Less(), "true"},
        {"a string against an object", Actions().PushString("A").PushInt(0).InitObject().Less(), "true"},
        {"an object against a number", Actions().PushInt(0).InitObject().PushInt(5).Less(), "undefined"},
        {"string equals number", Actions().PushString("5").PushInt(5).Equals(), "true"},
        {"but not strictly", Actions().PushString("5").PushInt(5).StrictEquals(), "false"},
        {"undefined equals null", Actions().PushUndefined().PushNull().Equals(), "true"},
        {"but not strictly", Actions().PushUndefined().PushNull().StrictEquals(), "false"},
        {"null is not zero", Actions().PushNull().PushInt(0).Equals(), "false"},
        {"true equals one", Actions().PushBool(true).PushInt(1).Equals(), "true"},
        {"the numeric equals gives a boolean", Actions().PushInt(2).PushString("2").Op(0x0E), "true"},
        {"the numeric less gives a boolean", Actions().PushInt(1).PushInt(2).Op(0x0F), "true"},
        {"and false when not less", Actions().PushInt(3).PushInt(2).Op(0x0F), "false"},
        {"not of an empty string", Actions().PushString("").Not(), "true"},
        {"a string \"0\" is true", Actions().PushString("0").Not(), "false"},
        {"not of zero", Actions().PushInt(0).Not(), "true"},
        {"and", Actions().PushInt(1).PushString("").And(), "false"},
        {"or", Actions().PushInt(0).PushString("x").Or(), "true"},
        {"typeof a number", Actions().PushInt(1).TypeOf(), "number"},
        {"typeof undefined", Actions().PushUndefined().TypeOf(), "undefined"},
        {"typeof the timeline", Actions().PushString("this").GetVariable().TypeOf(), "movieclip"},
        {"duplicate", Actions().PushInt(4).PushDuplicate().Multiply(), "16"},
        {"a register never stored", Actions().PushRegister(200), "undefined"},
        {"a store past the registers is dropped", Actions().PushInt(9).StoreRegister(50).Pop().PushRegister(50),
         "undefined"},
        {"swap", Actions().PushInt(1).PushInt(10).StackSwap().Subtract(), "9"},
    };
    for (const Case& c : cases) {
        // The checks below share their lines between all cases; the trace names the failing one.
        SCOPED_TRACE(c.name);
        // Var() follows root_ without a check, so a movie that failed to load has to end the test
        // here.
        ASSERT_TRUE(Run(SetR(c.expression)));
        // Compares the printed form, which covers numbers, booleans and undefined with one column.
        // It cannot tell the number 5 from the string "5"; the typeof cases check types.
        EXPECT_EQ(Var("r").to_string(), c.want);
    }
}

// Covers the string actions, the string methods and the number parsers. The actions and methods
// differ in how they count: StringExtract starts at 1, while charAt, substr and indexOf start at
// 0.
TEST_F(SwfScript, StringOperations) {
    struct Case {
        const char* name;
        Actions expression;
        const char* want;
    };
    // Call arguments are pushed last first, then their count, then the object for a method, then
    // the name: 3, 1, 2, "cafés", "substr" is "cafés".substr(1, 3) = "afé". Extracting 6
    // characters from position 6 of "menu_button" gives "button". The extract with a word as index
    // appends "<" to show that the result was an empty string and not undefined. The literal
    // "a\xFF" "b" is split because b is a hexadecimal digit and would otherwise join the escape.
    const Case cases[] = {
        {"concatenate", Actions().PushString("Option ").PushInt(3).StringAdd(), "Option 3"},
        {"length", Actions().PushString("hello").StringLength(), "5"},
        {"length as a member", Actions().PushString("hello").PushString("length").GetMember(), "5"},
        {"extract from 1-based index", Actions().PushString("menu_button").PushInt(6).PushInt(6).StringExtract(), "button"},
        {"extract past the end", Actions().PushString("menu").PushInt(3).PushInt(10).StringExtract(), "nu"},
        {"extract from a word for an index",
         Actions().PushString("menu").PushString("x").PushInt(2).StringExtract().PushString("<").StringAdd(), "<"},
        {"equal strings", Actions().PushString("btn").PushString("btn").StringEquals(), "true"},
        {"strings differ in case", Actions().PushString("btn").PushString("Btn").StringEquals(), "false"},
        {"string less", Actions().PushString("abc").PushString("abd").StringLess(), "true"},
        {"upper case method",
         Actions().PushInt(0).PushString("menu").PushString("toUpperCase").CallMethod(), "MENU"},
        {"parseInt stops at the first non-digit",
         Actions().PushString("42px").PushInt(1).PushString("parseInt").CallFunction(), "42"},
        {"parseInt reads a 0x prefix as hexadecimal",
         Actions().PushString("0x1A").PushInt(1).PushString("parseInt").CallFunction(), "26"},
        {"parseInt with radix 0 as without one",
         Actions().PushInt(0).PushString("-0x10").PushInt(2).PushString("parseInt").CallFunction(), "-16"},
        {"parseInt with radix 2", Actions().PushInt(2).PushString("101").PushInt(2).PushString("parseInt").CallFunction(),
         "5"},
        {"parseInt with radix 1 is not a number",
         Actions().PushInt(1).PushString("7").PushInt(2).PushString("parseInt").CallFunction(), "NaN"},
        {"parseFloat reads the number at the start",
         Actions().PushString(" -3.5e2px").PushInt(1).PushString("parseFloat").CallFunction(), "-350"},
        {"parseFloat leaves a bare exponent mark",
         Actions().PushString("2e").PushInt(1).PushString("parseFloat").CallFunction(), "2"},
        {"parseFloat reads no hexadecimal",
         Actions().PushString("0x1A").PushInt(1).PushString("parseFloat").CallFunction(), "0"},
        {"parseFloat reads Infinity",
         Actions().PushString("-Infinity!").PushInt(1).PushString("parseFloat").CallFunction(), "-Infinity"},
        {"parseFloat reads no C word for infinity",
         Actions().PushString("inf").PushInt(1).PushString("parseFloat").CallFunction(), "NaN"},
        {"parseFloat of a point alone", Actions().PushString(".").PushInt(1).PushString("parseFloat").CallFunction(),
         "NaN"},
        // "café" is 5 bytes and 4 characters; methods count characters.
        {"length counts characters", Actions().PushString("caf\xC3\xA9").PushString("length").GetMember(), "4"},
        {"charAt of a two-byte character",
         Actions().PushInt(3).PushInt(1).PushString("caf\xC3\xA9").PushString("charAt").CallMethod(), "\xC3\xA9"},
        {"indexOf past a two-byte character",
         Actions().PushString("!").PushInt(1).PushString("\xC3\xA9t\xC3\xA9!").PushString("indexOf").CallMethod(), "3"},
        {"substr by characters",
         Actions().PushInt(3).PushInt(1).PushInt(2).PushString("caf\xC3\xA9s").PushString("substr").CallMethod(),
         "af\xC3\xA9"},
        {"substring by characters",
         Actions().PushInt(2).PushInt(1).PushString("caf\xC3\xA9").PushString("substring").CallMethod(), "f\xC3\xA9"},
        {"a stray byte is kept as it is",
         Actions().PushInt(2).PushInt(1).PushInt(2).PushString("a\xFF" "b").PushString("substr").CallMethod(),
         "\xFF" "b"},
        {"a cut-off sequence is kept as it is",
         Actions().PushInt(1).PushInt(1).PushString("ab\xE2\x82").PushString("substr").CallMethod(), "b\xE2\x82"},
        {"index of from 1",
         Actions().PushInt(1).PushString("t").PushInt(2).PushString("button").PushString("indexOf").CallMethod(), "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own movie, so an "r" set by an earlier case cannot pass for this
        // one's result.
        ASSERT_TRUE(Run(SetR(c.expression)));
        EXPECT_EQ(Var("r").to_string(), c.want);
    }
}

// Checks that backward and forward jumps land on their labels and that registers keep their values
// from one pass of the loop to the next.
TEST_F(SwfScript, ConstantPoolRegistersAndJumps) {
    // r1 counts 1..10 while r2 sums: r = 55; the constant pool names both variables.
    Actions a;
    // StoreRegister leaves the value on the stack, hence the Pop after each store. The store after
    // Increment has no Pop: that copy is the left side of the comparison with 11. The assignment
    // between the jump and "end" would overwrite r if the jump fell short.
    a.ConstantPool({"r", "steps"})
        .PushInt(0).StoreRegister(2).Pop()
        .PushInt(1).StoreRegister(1).Pop()
        .Label("loop")
        .PushRegister(2).PushRegister(1).Add().StoreRegister(2).Pop()
        .PushRegister(1).Increment().StoreRegister(1)
        .PushInt(11).Less().If("loop")
        .PushConstant(0).PushRegister(2).SetVariable()
        .PushConstant(1).PushRegister(1).SetVariable()
        .Jump("end")
        .PushConstant(0).PushString("skipped").SetVariable()
        .Label("end");
    ASSERT_TRUE(Run(a));
    // 1 + 2 + ... + 10 = 55; the text "skipped" would not convert to 55.
    EXPECT_EQ(Var("r").to_number(), 55);
    // The counter is raised before the test, so the loop ends when it reaches 11 and not at 10.
    EXPECT_EQ(Var("steps").to_number(), 11);
    // The log was emptied in SetUp, so a line here would mean that the runner complained about one
    // of these actions.
    EXPECT_TRUE(g_log.empty());
}

// Calls functions of both kinds, with and without a result, one that recurses, one that is not
// defined and one called as a method. All results are stored by one script, so a call that failed
// to clean up after itself could spoil those that follow.
TEST_F(SwfScript, FunctionsAndCalls) {
    // function sub(a, b) { return a - b; }  r = sub(10, 4): the first argument is popped first.
    Actions sub = Actions().PushString("a").GetVariable().PushString("b").GetVariable().Subtract().Return();
    // function2 fact(n in register 2), this in register 1: n < 2 ? 1 : n * fact(n - 1).
    Actions fact;
    // The branch is taken when n < 2 is false. After the inner call returns, register 2 must still
    // hold this call's n: fact(5) is 5 x 4 x 3 x 2 x 1 = 120. If calls shared their registers,
    // each would multiply by the innermost n of 1.
    fact.PushRegister(2).PushInt(2).Less().Not().If("recurse").PushInt(1).Return()
        .Label("recurse")
        .PushRegister(2).Decrement().PushInt(1).PushString("fact").CallFunction()
        .PushRegister(2).Multiply().Return();
    // function2 self() returns this._name, with this preloaded into register 1.
    Actions self = Actions().PushRegister(1).PushString("_name").GetMember().Return();
    // function noReturn() { var local = 5; }
    Actions no_return = Actions().PushString("local").PushInt(5).DefineLocal();
    Actions a;
    // The call to sub pushes 4, then 10, then the count 2. The value nearest the top, 10, becomes
    // a. The variable name for each result is pushed before the call, so that it lies under the
    // returned value when SetVariable runs.
    a.DefineFunction("sub", {"a", "b"}, sub)
        .DefineFunction2("fact", 3, 0x0001, {{2, "n"}}, fact)
        .DefineFunction2("self", 2, 0x0001, {}, self)
        .DefineFunction("noReturn", {}, no_return)
        .PushString("r").PushInt(4).PushInt(10).PushInt(2).PushString("sub").CallFunction().SetVariable()
        .PushString("f").PushInt(5).PushInt(1).PushString("fact").CallFunction().SetVariable()
        .PushString("u").PushInt(0).PushString("noReturn").CallFunction().SetVariable()
        .PushString("missing").PushInt(0).PushString("nowhere").CallFunction().SetVariable()
        // this.self(): the timeline is this.
        .PushString("s").PushInt(0).PushString("this").GetVariable().PushString("self").CallMethod().SetVariable();
    ASSERT_TRUE(Run(a));
    // 10 - 4 = 6; arguments bound in the other order would give -6.
    EXPECT_EQ(Var("r").to_number(), 6);
    EXPECT_EQ(Var("f").to_number(), 120);
    // A function that ends without a return still has to give one value, or SetVariable would lack
    // its operand.
    EXPECT_TRUE(Var("u").is_undefined());
    EXPECT_TRUE(Var("local").is_undefined());   // a function's locals stay inside it
    EXPECT_TRUE(Var("missing").is_undefined());
    // Calling an unknown name logs that name once and gives undefined; the script goes on, since s
    // is set after it.
    EXPECT_EQ(CountLog("nowhere"), 1);
    EXPECT_EQ(Var("s").to_string(), "");        // the root movie has no instance name
}

TEST_F(SwfScript, DefineFunction2PreloadsRegistersInOrder) {
    // Preload this, arguments, _root and _parent (flags 0x1 | 0x4 | 0x40 | 0x80) into registers
    // 1 to 4; the parameter goes to register 5. The function stores them on the timeline.
    Actions body;
    // None of these names is declared in the function, so SetVariable puts them on the timeline,
    // where Var() can read them after the call has ended.
    body.PushString("gotThis").PushRegister(1).SetVariable()
        .PushString("argCount").PushRegister(2).PushString("length").GetMember().SetVariable()
        .PushString("gotRoot").PushRegister(3).SetVariable()
        .PushString("gotParent").PushRegister(4).TypeOf().SetVariable()
        .PushString("param").PushRegister(5).SetVariable();
    Actions a;
    // Six registers are numbers 0 to 5, just enough for four preloads and the parameter. The flags
    // add up as 0x01 + 0x04 + 0x40 + 0x80 = 0xC5. The call passes 7 and 8 although only p is
    // declared; the extra argument has to show up in the arguments object.
    a.DefineFunction2("probe", 6, 0x00C5, {{5, "p"}}, body)
        .PushInt(8).PushInt(7).PushInt(2).PushString("probe").CallFunction().Pop();
    ASSERT_TRUE(Run(a));
    gameswf::character* movie = root_->get_root_movie();
    // Compared as pointers: this and _root have to be the main movie itself, not an object that
    // looks like it.
    EXPECT_EQ(Var("gotThis").to_character(), movie);
    // Counts the arguments passed, 7 and 8, not the single declared parameter.
    EXPECT_EQ(Var("argCount").to_number(), 2);
    EXPECT_EQ(Var("gotRoot").to_character(), movie);
    EXPECT_EQ(Var("gotParent").to_string(), "undefined");   // the root movie has no parent
    // A preload that took one register too many or too few would move the others; 7 here shows
    // that the parameter kept its own place.
    EXPECT_EQ(Var("param").to_number(), 7);
}

TEST_F(SwfScript, ObjectsMadeByScripts) {
    // InitObject takes name and value pairs with the number of pairs on top. DefineFunction with
    // an empty name leaves the function on the stack as a value, which typeof then reads. "Count"
    // is written and "count" is read, so member names have to match without regard to case.
    Actions a;
    // r = {a: 7}.a, the object held only by the stack.
    a.PushString("r").PushString("a").PushInt(7).PushInt(1).InitObject().PushString("a").GetMember().SetVariable()
        // ({}).x = 3 on an object that nothing keeps: nothing to read back, nothing broken.
        .PushInt(0).InitObject().PushString("x").PushInt(3).SetMember()
        // o = new Object(); o.Count = 2; n = o.count + 1
        .PushString("o").PushInt(0).PushString("Object").NewObject().SetVariable()
        .PushString("o").GetVariable().PushString("Count").PushInt(2).SetMember()
        .PushString("n").PushString("o").GetVariable().PushString("count").GetMember().Increment().SetVariable()
        .PushString("t").PushString("o").GetVariable().TypeOf().SetVariable()
        .PushString("ft").DefineFunction("", {}, Actions()).TypeOf().SetVariable()
        .PushString("no").PushInt(0).PushString("Missing").NewObject().SetVariable()
        // A count far beyond the stack takes what there is.
        .PushNumber(1e161).InitObject().Pop()
        .PushString("done").PushBool(true).SetVariable();
    ASSERT_TRUE(Run(a));
    // Set by the last statement, after the unknown class and the huge pair count, so neither of
    // them stopped the script.
    EXPECT_TRUE(Var("done").to_bool());
    EXPECT_EQ(Var("r").to_number(), 7);
    // o.Count is 2 and the increment makes it 3; a lookup that minded the case would find
    // undefined and give NaN.
    EXPECT_EQ(Var("n").to_number(), 3);
    EXPECT_EQ(Var("t").to_string(), "object");
    EXPECT_EQ(Var("ft").to_string(), "function");
    // Creating an object of an unknown class gives undefined and logs the class name, as calling
    // an unknown function does.
    EXPECT_TRUE(Var("no").is_undefined());
    EXPECT_EQ(CountLog("Missing"), 1);
}

TEST_F(SwfScript, LocalsAndTimelineVariables) {
    // var v = 1 on the timeline; a function declares its own v = 2 and sets w (not declared), so
    // w lands on the timeline; DefineLocal2 leaves an existing variable alone.
    Actions f = Actions().PushString("v").PushInt(2).DefineLocal().PushString("w").PushString("v").GetVariable()
                    .SetVariable();
    Actions a;
    // The order matters: f runs while v is 1, then DefineLocal2 meets a v that exists and a
    // "fresh" that does not.
    a.PushString("v").PushInt(1).DefineLocal()
        .DefineFunction("f", {}, f)
        .PushInt(0).PushString("f").CallFunction().Pop()
        .PushString("v").DefineLocal2()
        .PushString("fresh").DefineLocal2();
    ASSERT_TRUE(Run(a));
    // Still 1: neither the function's own v nor the later DefineLocal2 may touch the timeline's
    // variable.
    EXPECT_EQ(Var("v").to_number(), 1);
    // Inside the function v means the local one, so w receives 2 and not the timeline's 1.
    EXPECT_EQ(Var("w").to_number(), 2);
    // With no place to put the value, get_member just answers whether the member exists. This is
    // what tells a declared but undefined variable from one that was never made; the next check
    // alone would pass for both.
    EXPECT_TRUE(root_->get_root_movie()->get_member("fresh", nullptr));
    EXPECT_TRUE(Var("fresh").is_undefined());
}

// A movie with a clip "menu" (3 frames, labels "a", "b", "c"; its first frame stops) holding a
// clip "item", and a 100 x 100 pixel square "box" at (50, 50).
TEST_F(SwfScript, TimelineControlBySetTargetAndMethods) {
    struct Case {
        const char* name;
        Actions script;
        int menu_frame;   // 0-based
        // The play state as a number: 0 while playing, 1 when stopped.
        int menu_state;
    };
    // Script methods and GotoFrame2 count frames from 1, the plain GotoFrame action from 0:
    // gotoAndStop(3) and GotoFrame(2) both end on frame 2. With the scene bias, frame 1 plus a
    // bias of 1 is the second frame, index 1. The menu's first frame stops itself, so a script
    // that changes nothing leaves 0 and 1. A target of 1e300 has to be limited to the last frame
    // before it becomes an integer.
    const Case cases[] = {
        {"gotoAndStop counts from 1",
         Actions().PushInt(3).PushInt(1).PushString("menu").GetVariable().PushString("gotoAndStop").CallMethod(), 2,
         1},
        {"gotoAndPlay by label",
         Actions().PushString("b").PushInt(1).PushString("menu").GetVariable().PushString("gotoAndPlay").CallMethod(),
         1, 0},
        {"nextFrame stops",
         Actions().PushInt(0).PushString("menu").GetVariable().PushString("nextFrame").CallMethod(), 1, 1},
        {"play", Actions().PushInt(0).PushString("menu").GetVariable().PushString("play").CallMethod(), 0, 0},
        {"setTarget then frame actions", Actions().SetTarget("menu").GotoFrame(2).Play().SetTarget(""), 2, 0},
        {"setTarget2 with a slash path", Actions().PushString("/menu").SetTarget2().GotoLabel("b").SetTarget(""), 1,
         1},
        {"gotoFrame2 with a target and a label", Actions().PushString("/menu:c").GotoFrame2(false), 2, 1},
        {"gotoFrame2 with a scene bias", Actions().SetTarget("menu").PushInt(1).GotoFrame2(true, 1).SetTarget(""),
         1, 0},
        {"a missing target changes nothing", Actions().SetTarget("nothing").GotoFrame(2).SetTarget(""), 0, 1},
        {"a frame far past the end is the last",
         Actions().PushNumber(1e300).PushInt(1).PushString("menu").GetVariable().PushString("gotoAndStop").CallMethod(),
         2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's script runs on the root's single frame, with the clips "menu" and "box"
        // already placed.
        Nested n(c.script);
        root_ = player_.load_memory(n.w.Bytes());
        ASSERT_TRUE(root_);
        gameswf::sprite_instance* movie = root_->get_root_movie();
        gameswf::sprite_instance* menu = movie->get_child_by_name("menu")->to_sprite();
        // Read straight after loading, without an advance: the frame script has run by then, and a
        // playing clip has not moved on.
        EXPECT_EQ(menu->get_current_frame(), c.menu_frame);
        EXPECT_EQ(int(menu->get_play_state()), c.menu_state);
        // The root's own timeline is never moved by actions aimed at the clip.
        EXPECT_EQ(movie->get_current_frame(), 0);
    }
}

// One script asks for the path of three things: a clip, a text field and a plain object. The clip
// alone has one; the others have to give undefined and still leave a value for SetVariable.
TEST_F(SwfScript, TargetPathIsForMovieClipsOnly) {
    SwfWriter w(100, 100, 10);
    int text = w.DefineEditText(SwfWriter::EditText{});
    swf_fixture::Timeline clip;
    clip.ShowFrame();
    int clip_id = w.DefineSprite(clip);
    w.Root().PlaceAt(text, 1, {}, "label").PlaceAt(clip_id, 2, {}, "panel");
    w.Root().DoAction(Actions()
                          .PushString("clipPath").PushString("panel").GetVariable().TargetPath().SetVariable()
                          .PushString("textPath").PushString("label").GetVariable().TargetPath().SetVariable()
                          .PushString("objectPath").PushInt(0).InitObject().TargetPath().SetVariable())
        .ShowFrame();
    root_ = player_.load_memory(w.Bytes());
    ASSERT_TRUE(root_);
    // Without this check a label that was never placed would also give an undefined path, and the
    // test would pass for the wrong reason.
    ASSERT_NE(root_->get_root_movie()->get_child_by_name("label"), nullptr);
    // The path is in dot form and starts at the level, not at _root.
    EXPECT_EQ(Var("clipPath").to_string(), "_level0.panel");
    EXPECT_TRUE(Var("textPath").is_undefined());
    EXPECT_TRUE(Var("objectPath").is_undefined());
}

TEST_F(SwfScript, SetTargetLastsOnlyForItsScript) {
    // Neither the frame script's setTarget nor the one inside f() is undone by the script itself.
    Actions f = Actions().SetTarget("menu");
    // f() leaves its target on "menu" and the frame script then leaves its own on "box", so two
    // different targets could leak out.
    Nested n(Actions().DefineFunction("f", {}, f).PushInt(0).PushString("f").CallFunction().Pop().SetTarget("box"));
    root_ = player_.load_memory(n.w.Bytes());
    ASSERT_TRUE(root_);
    gameswf::sprite_instance* movie = root_->get_root_movie();
    // The environment is aimed at its own movie again once the script has ended.
    EXPECT_EQ(movie->get_environment()->get_target(), movie);
    // Sets a variable from outside the script. With a target left on "box" it would land there,
    // and the lookup on the root below would fail.
    movie->get_environment()->set_variable("later", as_value(1));
    as_value v;
    EXPECT_TRUE(movie->get_member("later", &v));
}

TEST_F(SwfScript, GetAndSetPropertyActions) {
    // setProperty("box", _x, 20); r = getProperty("box", _x) + getProperty("/box", _currentframe).
    Actions a;
    // Property 0 is _x and 4 is _currentframe. SetProperty takes target, property and value,
    // pushed in that order. The box is reached once by name and once by slash path, so both forms
    // have to find the same clip.
    a.PushString("box").PushInt(0).PushInt(20).SetProperty()
        .PushString("r").PushString("box").PushInt(0).GetProperty().PushString("/box").PushInt(4).GetProperty().Add()
        .SetVariable();
    Nested n(a);
    root_ = player_.load_memory(n.w.Bytes());
    ASSERT_TRUE(root_);
    // 20 from the new _x, in pixels, plus 1 for the first frame, counted from 1. The box was
    // placed at 50, so an _x that was not set would give 51.
    EXPECT_EQ(Var("r").to_number(), 21);
}

// The way from the program into the scripts: calling a handler that a script assigned, calling
// built-in methods, and setting variables through a clip's environment.
TEST_F(SwfScript, ProgramCallsMethodsAndSetsLocals) {
    // menu.on_focus_in = function(x) { this.got = x; }  (assigned from the root's script)
    Actions handler = Actions().PushString("this").GetVariable().PushString("got").PushString("x").GetVariable()
                          .SetMember();
    Actions a;
    // The empty name makes DefineFunction leave the function on the stack, where SetMember takes
    // it as the value.
    a.PushString("menu").GetVariable().PushString("on_focus_in").DefineFunction("", {"x"}, handler).SetMember();
    Nested n(a);
    root_ = player_.load_memory(n.w.Bytes());
    ASSERT_TRUE(root_);
    gameswf::sprite_instance* menu = root_->get_root_movie()->get_child_by_name("menu")->to_sprite();
    as_value arg("hello");
    // The arguments are a pointer and a count. The handler stores x on this, so finding "got" on
    // the menu shows that both the argument and the object arrived.
    gameswf::call_method(menu->get_environment(), menu, "on_focus_in", &arg, 1);
    as_value v;
    ASSERT_TRUE(menu->get_member("got", &v));
    EXPECT_EQ(v.to_string(), "hello");
    // Built-in methods, 1-based; a method that does not exist gives undefined.
    as_value frame(3);
    gameswf::call_method(menu->get_environment(), menu, "gotoAndStop", &frame, 1);
    // The method was given 3, counted from 1; get_current_frame counts from 0.
    EXPECT_EQ(menu->get_current_frame(), 2);
    // Asking for a handler that a clip does not define is allowed and gives undefined, so a caller
    // need not look for it first. A null object in the next line gives the same.
    EXPECT_TRUE(gameswf::call_method(menu->get_environment(), menu, "on_clicked", nullptr, 0).is_undefined());
    EXPECT_TRUE(gameswf::call_method(menu->get_environment(), nullptr, "stop", nullptr, 0).is_undefined());
    // Locals of the sprite's environment outside a call are its timeline variables.
    menu->get_environment()->set_local("count", as_value(4));
    EXPECT_EQ(menu->get_environment()->get_variable("count").to_number(), 4);
    // The name holds a path: set through the menu's environment, the variable still lands on the
    // root.
    menu->get_environment()->set_variable("_root.top", as_value("t"));
    EXPECT_EQ(Var("top").to_string(), "t");
}

TEST_F(SwfScript, FsCommandUrlsReachTheCallback) {
    g_fscommands.clear();
    // Must come before the movie is loaded, because the frame scripts, and with them the commands,
    // run during load_memory.
    gameswf::register_fscommand_callback(RecordFs);
    Actions item_script;
    // The text after the colon is the command and the target window is its argument. The prefix
    // appears once as "FSCommand" and once as "fscommand", and both have to match. GetUrl carries
    // its strings in the action, GetUrl2 takes them from the stack, the URL below the target.
    item_script.GetUrl("FSCommand:Button1", "arg one")
        .PushString("fscommand:PopMenu").PushString("").GetUrl2()
        .GetUrl("http://example.com/", "_blank")
        .PushString("mailto:x").PushString("").GetUrl2();
    Nested n(Actions(), item_script);
    root_ = player_.load_memory(n.w.Bytes());
    ASSERT_TRUE(root_);
    gameswf::character* item = root_->get_root_movie()->get_child_by_name("menu")->to_sprite()->get_child_by_name("item");
    // Four URLs were asked for; the http and mailto ones must not reach the callback.
    ASSERT_EQ(g_fscommands.size(), 2u);
    // The caller is the clip whose script sent the command, two levels below the root, not the
    // root itself.
    EXPECT_EQ(g_fscommands[0].caller, item);
    EXPECT_EQ(g_fscommands[0].command, "Button1");
    EXPECT_EQ(g_fscommands[0].args, "arg one");
    EXPECT_EQ(g_fscommands[1].command, "PopMenu");
    EXPECT_EQ(g_fscommands[1].args, "");
    // Other URLs do nothing; the kit says so once, not for every URL.
    EXPECT_LE(CountLog("getURL"), 1);
    // Takes the callback away so that the movie below sends a command with nobody to receive it.
    gameswf::register_fscommand_callback(nullptr);
    ASSERT_TRUE(Run(Actions().GetUrl("FSCommand:quit", "")));   // no callback: nothing happens
}

TEST_F(SwfScript, UnknownAndDamagedActions) {
    struct Case {
        const char* name;
        Actions script;
        bool reaches_end;    // "end" is set after the damage
        // Part of the expected log line; an empty text means that the log is not checked.
        const char* logged;
    };
    // Raw records are written out byte by byte: the action's code, its length as two bytes with
    // the low one first, then its data. {0x96, 0x40, 0, 0, 'x'} announces 64 bytes and brings 2.
    // The jump's distance bytes 0x00, 0x10 are 0x1000 = 4096, far beyond the end of this short
    // script. Damage that leaves the length usable is stepped over; otherwise the script ends
    // there.
    const Case cases[] = {
        {"unknown one-byte action", Actions().Op(0x02), true, "not supported"},
        {"unknown long action is skipped by its length", Actions().Raw({0xA5, 3, 0, 0x07, 0x07, 0x07}), true,
         "not supported"},
        {"push with an unknown type", Actions().Raw({0x96, 2, 0, 0x42, 0}), true, "unknown type"},
        {"push of a missing constant", Actions().PushConstant(9).Pop(), true, "constant 9"},
        {"stack underflow gives undefined", Actions().Add().Subtract().Pop().Pop().Pop(), true, ""},
        {"length past the end", Actions().Raw({0x96, 0x40, 0, 0, 'x'}), false, "truncated"},
        {"length cut off", Actions().Raw({0x96}), false, "truncated"},
        {"jump outside the script", Actions().Raw({0x99, 2, 0, 0x00, 0x10}), false, "jump outside"},
        {"truncated function", Actions().Raw({0x9B, 5, 0, 'f', 0, 0, 0, 0xFF}), false, "truncated"},
        {"a thrown value stops the script", Actions().PushString("oops").Op(0x2A), false, "threw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp clears the log once for the whole test, so each case has to empty it for its own
        // count.
        g_log.clear();
        Actions a;
        a.PushString("start").PushInt(1).SetVariable();
        // Body() takes off the end action, without which the runner would stop before reaching
        // what is appended next.
        a.Raw(Body(c.script));
        // Truncated records swallow what follows; only a whole stream reaches this.
        if (c.reaches_end) a.PushString("end").PushInt(1).SetVariable();
        std::vector<uint8_t> bytes = a.Bytes();
        if (!c.reaches_end) bytes.pop_back();   // the damaged record is the last thing
        SwfWriter w(100, 100, 10);
        // Written as a raw DoAction tag, number 12, because the bytes may have lost their end
        // action and can no longer go through the assembler.
        w.Root().RawTag(12, bytes).ShowFrame();
        root_ = player_.load_memory(w.Bytes());
        ASSERT_TRUE(root_);
        // What ran before the damage stays done: the stream is not checked as a whole and refused
        // beforehand.
        EXPECT_EQ(Var("start").to_number(), 1);
        // The second half of the test: "end" exists exactly in the cases that are meant to carry
        // on.
        EXPECT_EQ(Var("end").is_undefined(), !c.reaches_end);
        if (*c.logged) {
            // One line per fault, so a damaged movie cannot flood the log.
            EXPECT_EQ(CountLog(c.logged), 1);
        }
    }
}

TEST_F(SwfScript, AStringDoubledInALoopStopsTheScriptAtTheLimit) {
    // r1 = "x"; then r1 = r1 + r1 and doublings = doublings + 1 until 20 doublings. After 16
    // doublings r1 holds 2^16 = 65536 bytes, the most a script may join; the 17th would make
    // 131072 bytes: the script stops there, with one log line, and "done" is never set.
    for (uint8_t join : {uint8_t(0x47), uint8_t(0x21)}) {
        // Converted because a uint8_t would be printed as a character.
        SCOPED_TRACE(int(join));
        g_log.clear();
        Actions a;
        // Both results are written after each join, so they keep the values of the last one that
        // succeeded. The loop would end by itself after 20 doublings and set "done"; an undefined
        // "done" therefore means that it was cut. The two passes use two different joining
        // actions, and both have to obey the limit.
        a.PushString("x").StoreRegister(1).Pop()
            .PushInt(0).StoreRegister(2).Pop()
            .Label("loop")
            .PushRegister(1).PushRegister(1).Op(join).StoreRegister(1).Pop()
            .PushRegister(2).Increment().StoreRegister(2).Pop()
            .PushString("doublings").PushRegister(2).SetVariable()
            .PushString("length").PushRegister(1).StringLength().SetVariable()
            .PushRegister(2).PushInt(20).Less().If("loop")
            .PushString("done").PushInt(1).SetVariable();
        ASSERT_TRUE(Run(a));
        // The 17th join stops the script before the counter is raised.
        EXPECT_EQ(Var("doublings").to_number(), 16);
        // Exactly the limit: a string of 65536 bytes is still allowed.
        EXPECT_EQ(Var("length").to_number(), 65536);
        EXPECT_TRUE(Var("done").is_undefined());
        EXPECT_EQ(CountLog("joins strings"), 1);
    }
}

TEST_F(SwfScript, ALongStringPushedAgainAndAgainStopsTheScript) {
    // r1 = "x" doubled 16 times: 65536 bytes. Then it is pushed `pushes` times and left on the
    // stack. 200 copies are 12.5 MB, within the 16 MB the stacks may hold; 300 are 18.75 MB: the
    // 257th push stops the script, with one log line, and "done" is never set.
    for (int pushes : {200, 300}) {
        SCOPED_TRACE(pushes);
        g_log.clear();
        Actions a;
        // The first loop builds the string and stays within the join limit, so the later stop
        // cannot come from there. The second loop has no Pop after pushing register 1, which is
        // why the copies pile up: 256 x 65536 bytes are exactly 16 MB, and one more goes over.
        a.PushString("x").StoreRegister(1).Pop()
            .PushInt(0).StoreRegister(2).Pop()
            .Label("double")
            .PushRegister(1).PushRegister(1).Add().StoreRegister(1).Pop()
            .PushRegister(2).Increment().StoreRegister(2)
            .PushInt(16).Less().If("double")
            .PushInt(0).StoreRegister(2).Pop()
            .Label("push")
            .PushRegister(1)
            .PushRegister(2).Increment().StoreRegister(2)
            .PushInt(pushes).Less().If("push")
            .PushString("done").PushInt(1).SetVariable();
        ASSERT_TRUE(Run(a));
        // The run with 200 pushes shows that a large but permitted stack is left alone; with 300
        // the script must not reach its last statement.
        EXPECT_EQ(Var("done").is_undefined(), pushes == 300);
        EXPECT_EQ(CountLog("bytes of strings"), pushes == 300 ? 1 : 0);
    }
}

// Guards against the runner using a clip that its own script has just removed from the display
// list.
TEST_F(SwfScript, ClipRemovedUnderARunningScript) {
    // The script aims at "box", then sends the root to its second frame, which removes the box,
    // and goes on acting on it.
    SwfWriter w(100, 100, 10);
    Timeline box;
    // Two frames, so that the GotoFrame(1) sent after the removal names a frame that the clip had.
    box.ShowFrame().ShowFrame();
    int id = w.DefineSprite(box);
    Actions a;
    // The target stays on the box while _root is moved, so Stop, GotoFrame and the _x assignment
    // are aimed at a clip that has left the timeline. They have to do no harm. The empty target
    // then returns to the root for "after".
    a.SetTarget("box")
        .PushInt(2).PushInt(1).PushString("_root").GetVariable().PushString("gotoAndStop").CallMethod().Pop()
        .Stop().GotoFrame(1).PushString("_x").PushInt(5).SetVariable()
        .SetTarget("")
        .PushString("after").PushInt(1).SetVariable();
    w.Root().PlaceAt(id, 1, {}, "box").DoAction(a).ShowFrame();
    // Frame 2 removes what frame 1 placed at depth 1.
    w.Root().RemoveObject(1).ShowFrame();
    root_ = player_.load_memory(w.Bytes());
    ASSERT_TRUE(root_);
    // Index 1 is the second frame: the jump took effect although it was made from inside the first
    // frame's script.
    EXPECT_EQ(root_->get_root_movie()->get_current_frame(), 1);
    EXPECT_EQ(root_->get_root_movie()->get_child_by_name("box"), nullptr);
    // The script went on to its last statement after its target had gone.
    EXPECT_EQ(Var("after").to_number(), 1);
}

TEST_F(SwfScript, RunawayScriptsAreCut) {
    // while (true) {} in a frame script, and a function that calls itself for ever.
    ASSERT_TRUE(Run(Actions().Label("top").Jump("top")));
    // The load returned at all, so the endless loop was cut, and it was reported once rather than
    // on each pass.
    EXPECT_EQ(CountLog("runaway"), 1);
    g_log.clear();
    // Each call makes the next before it returns, so the depth grows without end while no loop is
    // involved; this needs a limit of its own.
    Actions again = Actions().PushInt(0).PushString("again").CallFunction().Return();
    ASSERT_TRUE(Run(Actions().DefineFunction("again", {}, again).PushInt(0).PushString("again").CallFunction().Pop()
                        .PushString("after").PushInt(1).SetVariable()));
    // One line, although many calls are open when the limit is reached.
    EXPECT_EQ(CountLog("nested deeper"), 1);
    // Unlike the endless loop, too deep a call does not end the script: the open calls return and
    // the statement after them runs.
    EXPECT_EQ(Var("after").to_number(), 1);
    // The next entry into the scripts has its full budget again.
    g_log.clear();
    // A budget that was not refilled after the runs above would cut even this short script.
    ASSERT_TRUE(Run(SetR(Actions().PushInt(1).PushInt(1).Add())));
    EXPECT_EQ(Var("r").to_number(), 2);
    EXPECT_TRUE(g_log.empty());
}

// box.<handler> = function() { _root.events = _root.events + "<tag>"; }
TEST_F(SwfScript, SampleMenuButtonsSendTheirCommands) {
    g_fscommands.clear();
    gameswf::register_fscommand_callback(RecordFs);
    // Loaded after the callback is registered, so a command sent by a script at start-up would be
    // seen by the check below.
    root_ = player_.load_memory(InGameMenuMovie(false));
    ASSERT_TRUE(root_);
    EXPECT_TRUE(g_fscommands.empty());   // nothing is sent while the movie starts
    gameswf::sprite_instance* screen = root_->get_root_movie()->get_child_by_name("InGameMenuMain")->to_sprite();
    ASSERT_TRUE(screen);
    struct Case { const char* button; const char* command; };
    // Most buttons send their own name; "backBtn" sends "Continue", the same command as the
    // Continue button.
    const Case cases[] = {
        {"Button1", "Button1"}, {"Button2", "Button2"}, {"Button3", "Button3"}, {"Button4", "Button4"},
        {"Button5", "Button5"}, {"Continue", "Continue"}, {"backBtn", "Continue"}, {"skip_mission", "skip_mission"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        gameswf::character* found = screen->get_child_by_name(c.button);
        // Checked before use, so that a button renamed in the sample movie fails here by name and
        // not with a crash.
        ASSERT_TRUE(found && found->to_sprite());
        gameswf::sprite_instance* b = found->to_sprite();
        // Its name lacks "btn": it takes touches through its mouse handler.
        EXPECT_TRUE(b->has_mouse_handlers);
        EXPECT_TRUE(b->can_handle_mouse_event());
        // No animation sends anything, whether it runs to its end or not.
        g_fscommands.clear();
        // Goes through the button's animations by their labels. Each is started and given a tenth
        // of a second, by which time it must have come to a stop on its own.
        for (const char* label : {"focus_in", "pressed", "focus_out", "released", "clicked"}) {
            ASSERT_TRUE(b->goto_labeled_frame(label));
            b->play();
            root_->advance(0.1f);
            EXPECT_EQ(b->get_play_state(), gameswf::sprite_instance::STOP) << label;
        }
        EXPECT_TRUE(g_fscommands.empty());
        // Its "on_clicked" method (what the runtime calls with the clicked event) sends the command
        // once, from the button.
        gameswf::call_method(b->get_environment(), b, "on_clicked", nullptr, 0);
        // Has to end the test on failure, because the entries are read by index below.
        ASSERT_EQ(g_fscommands.size(), 1u);
        EXPECT_EQ(g_fscommands[0].command, c.command);
        EXPECT_EQ(g_fscommands[0].args, "");
        // The button itself, not the screen that holds it, so the receiver can tell which one was
        // used.
        EXPECT_EQ(g_fscommands[0].caller, b);
        root_->advance(0.1f);
        // Advancing after the click must not send the command a second time.
        EXPECT_EQ(g_fscommands.size(), 1u);
    }
}

// Uses plain TEST without the script fixture, so no log callback or movie is set up before the
// tables are cleared.
TEST(AsGlobalTables, SafeTwiceAndWithoutSetUp) {
    // The first calls may find tables that were never filled; the method and property maps are
    // then cleared again while empty. Neither may fail.
    gameswf::clear_standard_method_map();
    gameswf::clear_standard_property_map();
    gameswf::clear_standard_fnames();
    gameswf::clears_tag_loaders();
    gameswf::clear_shared_libs();
    gameswf::clear_disasm();
    gameswf::clear_standard_method_map();
    gameswf::clear_standard_property_map();
    // Cleared tables come back when the scripts need them.
    SwfWriter w(100, 100, 10);
    Timeline clip;
    // Three frames, so that gotoAndStop(2) lands on one that is neither the first nor the last.
    clip.ShowFrame().ShowFrame().ShowFrame();
    int id = w.DefineSprite(clip);
    w.Root().PlaceAt(id, 1, Matrix::Translate(200, 0), "c").ShowFrame();
    gameswf::player p;
    auto root = p.load_memory(w.Bytes());
    ASSERT_TRUE(root);
    gameswf::sprite_instance* c = root->get_root_movie()->get_child_by_name("c")->to_sprite();
    as_value two(2);
    // A built-in method is found through the method map that was cleared above, so this works once
    // the map has been filled again.
    gameswf::call_method(c->get_environment(), c, "gotoAndStop", &two, 1);
    EXPECT_EQ(c->get_current_frame(), 1);
    as_value x;
    // The same for properties: _x has to be known again.
    ASSERT_TRUE(c->get_member("_x", &x));
    // The clip was placed 200 twips to the right; at 20 twips to the pixel that is 10.
    EXPECT_EQ(x.to_number(), 10);
    // Filling a table that is already full has to be harmless as well; the scripts above have used
    // it by now.
    gameswf::standard_method_map_init();
    gameswf::standard_method_map_init();
}

}  // namespace
