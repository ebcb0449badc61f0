// Touches on a Flash menu movie: the events a listener receives for taps, slides and releases, the
// click animation's delayed clicked event, the touch rule for buttons, focus refusal, direction
// keys, and the ActionScript handler that a handled event keeps from running.
#include "flash_ui/pradix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flash_ui/pradix_movies.h"
#include "support/temp_root.h"

namespace {

using namespace pradix_test;
using gameswf::character;
using gameswf::sprite_instance;

// Records "kind:name" per event; may refuse or handle events of one kind.
class Recorder : public Pradix::EventListener {
public:
    void OnEvent(Pradix::Event& e) override {
        log.push_back(std::to_string(e.kind) + ":" + e.name);
        last = e;
        if (e.kind == handle_kind) e.handled = true;
    }
    void OnFSCommand(const char* command, const char* arguments) override {
        commands.push_back(std::string(command) + "|" + arguments);
    }
    bool CanHandleEvent(Pradix::Event& e) override { return e.kind != refuse_kind; }

    std::string Take() {
        std::string out;
        for (const std::string& s : log) out += (out.empty() ? "" : " ") + s;
        log.clear();
        return out;
    }
    std::vector<std::string> log;
    std::vector<std::string> commands;
    Pradix::Event last;
    int refuse_kind = -1;
    int handle_kind = -1;
};

// A 40 x 40 button whose "released" animation runs three frames: focus_out, focus_in and pressed
// stop at once; released plays frames 3, 4 and stops at 5. Its on_clicked counts into the root's
// "clicks".
int AnimatedButton(SwfWriter& w) {
    int square = w.DefineRectangle(0, 0, Px(40), Px(40), {0, 0, 255, 255});
    Actions count;
    count.PushString("_root.clicks").PushString("_root.clicks").GetVariable().PushInt(1).Add().SetVariable();
    Timeline t;
    t.PlaceAt(square, 1);
    t.FrameLabel("focus_out").DoAction(Actions().DefineFunction("on_clicked", {}, count).Stop()).ShowFrame();
    t.FrameLabel("focus_in").DoAction(Actions().Stop()).ShowFrame();
    t.FrameLabel("pressed").DoAction(Actions().Stop()).ShowFrame();
    t.FrameLabel("released").ShowFrame();
    t.ShowFrame();
    t.DoAction(Actions().Stop()).ShowFrame();
    return w.DefineSprite(t);
}

// 480 x 320 at 30 frames a second:
//   btnOne (animated) at (100, 100), btnPlain (no labels) at (200, 100), btnOff at (300, 100),
//   plain (no "btn", no handlers) at (100, 200), a shape named "btnShape" at (200, 200).
std::vector<uint8_t> ButtonsMovie() {
    SwfWriter w(480, 320, 30);
    int animated = AnimatedButton(w);
    int bare = LabelledClip(w, {});
    int off = LabelledClip(w, {"focus_out", "focus_in", "disabled"});
    int shape = w.DefineRectangle(0, 0, Px(40), Px(40), {0, 255, 0, 255});
    w.Root()
        .PlaceAt(animated, 1, Matrix::Translate(Px(100), Px(100)), "btnOne")
        .PlaceAt(bare, 2, Matrix::Translate(Px(200), Px(100)), "btnPlain")
        .PlaceAt(off, 3, Matrix::Translate(Px(300), Px(100)), "btnOff")
        .PlaceAt(bare, 4, Matrix::Translate(Px(100), Px(200)), "plain")
        .PlaceAt(shape, 5, Matrix::Translate(Px(200), Px(200)), "btnShape")
        .DoAction(Actions().PushString("clicks").PushInt(0).SetVariable().Stop())
        .ShowFrame();
    return w.Bytes();
}

class PradixInput : public ::testing::Test {
protected:
    void SetUp() override {
        Pradix::InitializationParameters p;
        Pradix::Initialize(p);   // registers the touch rule with the kit
        ASSERT_TRUE(WriteMovie(data.install("buttons.swf"), ButtonsMovie()));
        ui = std::make_unique<Pradix>();
        ui->Load(data.install("buttons.swf").c_str(), nullptr);
        ASSERT_NE(ui->GetRoot(), nullptr);
        ui->SetEventListener(&events);
    }
    void TearDown() override {
        ui.reset();
        Pradix::Finalize();
    }
    bool Touch(float x, float y, int pressed) {
        Pradix::Cursor c{x, y, 0, pressed};
        return ui->UpdateCursor(c, 0);
    }
    sprite_instance* Sprite(const char* name) { return ui->Find(name)->to_sprite(); }

    TempDataRoot data;
    Recorder events;
    std::unique_ptr<Pradix> ui;
};

TEST_F(PradixInput, TapOnAnimatedButtonClicksWhenTheAnimationStops) {
    // First update with a finger down is a press: focus in, roll over, "pressed", press.
    EXPECT_TRUE(Touch(110, 110, 1));
    EXPECT_EQ(events.Take(), "0:btnOne 8:btnOne 4:btnOne");
    EXPECT_EQ(Sprite("btnOne")->get_current_frame(), 2);
    // The press's position is the finger in the button's local twips.
    EXPECT_FLOAT_EQ(events.last.x, 200.0f);
    EXPECT_FLOAT_EQ(events.last.y, 200.0f);
    EXPECT_EQ(events.last.pressed, 1);
    // Resting: nothing; moving: one drag.
    EXPECT_TRUE(Touch(110, 110, 1));
    EXPECT_EQ(events.Take(), "");
    EXPECT_TRUE(Touch(115, 110, 1));
    EXPECT_EQ(events.Take(), "5:btnOne");
    EXPECT_EQ(ui->GetController(0).drag.get(), ui->Find("btnOne"));
    // Lifting: the release at once, "released" plays, the click waits.
    EXPECT_TRUE(Touch(115, 110, 0));
    EXPECT_EQ(events.Take(), "6:btnOne");
    EXPECT_EQ(events.last.pressed, 0);
    EXPECT_EQ(Sprite("btnOne")->get_current_frame(), 3);
    EXPECT_EQ(ui->GetController(0).pendingClick.get(), ui->Find("btnOne"));
    EXPECT_EQ(ui->GetController(0).drag, nullptr);
    ui->Update(34, true);   // frame 4: still playing
    EXPECT_EQ(events.Take(), "");
    ui->Update(34, true);   // frame 5 stops
    EXPECT_EQ(events.Take(), "2:btnOne");
    EXPECT_EQ(ui->GetController(0).pendingClick, nullptr);
    ui->Update(34, true);
    EXPECT_EQ(events.Take(), "");
    // The off-movie update drops the focus and rolls out.
    EXPECT_FALSE(Touch(-100, -100, 0));
    EXPECT_EQ(events.Take(), "1:btnOne 9:btnOne");
    EXPECT_EQ(ui->GetController(0).focus, nullptr);
    EXPECT_EQ(Sprite("btnOne")->get_current_frame(), 0);   // "focus_out"
}

TEST_F(PradixInput, ButtonWithoutLabelsClicksRightAfterTheRelease) {
    Touch(210, 110, 1);
    EXPECT_EQ(events.Take(), "0:btnPlain 8:btnPlain 4:btnPlain");
    Touch(210, 110, 0);
    EXPECT_EQ(events.Take(), "6:btnPlain 2:btnPlain");
    EXPECT_EQ(ui->GetController(0).pendingClick, nullptr);
}

TEST_F(PradixInput, SlidingOntoAnotherButtonMovesTheFocus) {
    Touch(110, 110, 1);
    Touch(112, 110, 1);
    events.Take();
    Touch(210, 110, 1);
    EXPECT_EQ(events.Take(), "1:btnOne 0:btnPlain 9:btnOne 8:btnPlain 5:btnPlain");
    Touch(210, 110, 0);
    EXPECT_EQ(events.Take(), "6:btnPlain 2:btnPlain");
}

TEST_F(PradixInput, SlidingOffKeepsTheFocusAndReleasesOutside) {
    Touch(110, 110, 1);
    Touch(112, 110, 1);
    events.Take();
    EXPECT_TRUE(Touch(400, 300, 1));   // the drag character holds: still a result
    EXPECT_EQ(events.Take(), "9:btnOne 5:btnOne");
    EXPECT_EQ(ui->GetController(0).focus.get(), ui->Find("btnOne"));
    Touch(400, 300, 0);
    EXPECT_EQ(events.Take(), "7:btnOne 1:btnOne");
    EXPECT_EQ(ui->GetController(0).focus, nullptr);
}

TEST_F(PradixInput, DisabledButtonTakesNoTouch) {
    ui->SetEnabled("btnOff", false);
    Touch(310, 110, 1);
    Touch(310, 110, 0);
    for (const std::string& e : events.log) EXPECT_EQ(e.find("btnOff"), std::string::npos) << e;
    for (const std::string& e : events.log) EXPECT_NE(e.substr(0, 2), "4:") << e;
}

TEST_F(PradixInput, TouchRuleForButtons) {
    sprite_instance* plain = Sprite("plain");
    struct Case {
        const char* name;
        bool want;
    };
    const Case cases[] = {{"btnOne", true}, {"btnShape", true}, {"plain", false}};
    for (const Case& c : cases) EXPECT_EQ(CanHandleMouseEvent(ui->Find(c.name)), c.want) << c.name;
    plain->has_mouse_handlers = true;   // a script gave it a mouse handler
    EXPECT_TRUE(CanHandleMouseEvent(plain));
    ui->SetEnabled("btnOne", false);
    EXPECT_FALSE(CanHandleMouseEvent(ui->Find("btnOne")));
    EXPECT_FALSE(CanHandleMouseEvent(nullptr));
    // The name test is case-sensitive.
    plain->has_mouse_handlers = false;
    plain->name = "backBtn";
    EXPECT_FALSE(CanHandleMouseEvent(plain));
    plain->name = "btnSector1";
    EXPECT_TRUE(CanHandleMouseEvent(plain));
    EXPECT_TRUE(sprite_can_handle_mouse_event_callback(plain));
}

TEST_F(PradixInput, RefusedFocusStaysEmpty) {
    events.refuse_kind = Pradix::EVENT_FOCUS_IN;
    Touch(110, 110, 1);
    EXPECT_EQ(ui->GetController(0).focus, nullptr);
    // No focus: no press; the roll over is still offered.
    EXPECT_EQ(events.Take(), "8:btnOne");
}

TEST_F(PradixInput, FocusOutOnlyForAnEnabledSprite) {
    ui->SetFocus("btnShape", 0);   // a shape takes the focus with its event
    EXPECT_EQ(events.Take(), "0:btnShape");
    ui->SetFocus("btnShape", 0);   // already focused: nothing
    EXPECT_EQ(events.Take(), "");
    ui->ResetFocus(0);             // not a sprite: dropped silently
    EXPECT_EQ(events.Take(), "");
    EXPECT_EQ(ui->GetController(0).focus, nullptr);
    ui->SetFocus("btnOff", 0);
    EXPECT_EQ(events.Take(), "0:btnOff");
    EXPECT_EQ(Sprite("btnOff")->get_current_frame(), 1);   // "focus_in"
    ui->SetEnabled("btnOff", false);   // plays "disabled"
    EXPECT_EQ(Sprite("btnOff")->get_current_frame(), 2);
    ui->SetFocus("btnPlain", 0);   // a disabled sprite loses the focus without "focus_out"
    EXPECT_EQ(events.Take(), "0:btnPlain");
    EXPECT_EQ(Sprite("btnOff")->get_current_frame(), 2);
}

TEST_F(PradixInput, RefusedRollsAndReleaseAreNotActedOn) {
    struct Case {
        int refused;
        const char* tap;   // finger down, finger up, then off the movie
    };
    const Case cases[] = {
        {Pradix::EVENT_ROLL_OVER, "0:btnOne 4:btnOne | 6:btnOne | 1:btnOne 9:btnOne"},
        {Pradix::EVENT_ROLL_OUT, "0:btnOne 8:btnOne 4:btnOne | 6:btnOne | 1:btnOne"},
        {Pradix::EVENT_RELEASE, "0:btnOne 8:btnOne 4:btnOne |  | 1:btnOne 9:btnOne"},
    };
    for (const Case& c : cases) {
        events.refuse_kind = c.refused;
        Touch(110, 110, 1);
        std::string got = events.Take() + " | ";
        Touch(110, 110, 0);
        got += events.Take() + " | ";
        Touch(-100, -100, 0);
        got += events.Take();
        EXPECT_EQ(got, c.tap) << c.refused;
        // A refused release plays no animation and leaves no click waiting.
        if (c.refused == Pradix::EVENT_RELEASE) { EXPECT_EQ(ui->GetController(0).pendingClick, nullptr); }
        ui->GetController(0).pendingClick.reset();
        Sprite("btnOne")->set_play_state(sprite_instance::STOP);
    }
}

TEST_F(PradixInput, HandledEventKeepsTheScriptHandlerFromRunning) {
    character* counter = ui->GetFlashRoot();
    gameswf::as_value clicks;
    ASSERT_TRUE(counter->get_member("clicks", &clicks));
    EXPECT_EQ(clicks.to_number(), 0.0);
    Touch(110, 110, 1);
    Touch(110, 110, 0);
    ui->Update(34, true);
    ui->Update(34, true);
    ASSERT_EQ(events.Take(), "0:btnOne 8:btnOne 4:btnOne 6:btnOne 2:btnOne");
    ASSERT_TRUE(counter->get_member("clicks", &clicks));
    EXPECT_EQ(clicks.to_number(), 1.0);   // on_clicked ran once
    events.handle_kind = Pradix::EVENT_CLICKED;
    Touch(-100, -100, 0);
    Touch(110, 110, 1);
    Touch(110, 110, 0);
    ui->Update(34, true);
    ui->Update(34, true);
    counter->get_member("clicks", &clicks);
    EXPECT_EQ(clicks.to_number(), 1.0);   // handled: not again
}

TEST_F(PradixInput, DisabledControllerAndWaitForClickIgnoreTheCursor) {
    ui->SetControllerEnabled(0, false);
    EXPECT_FALSE(Touch(110, 110, 1));
    EXPECT_EQ(events.Take(), "");
    EXPECT_EQ(ui->GetController(0).lastPressed, 0);
    ui->SetControllerEnabled(0, true);
    ui->SetInputBehavior(Pradix::INPUT_WAIT_FOR_CLICK);
    Touch(110, 110, 1);
    Touch(110, 110, 0);   // the click animation plays: the next updates are ignored
    events.Take();
    EXPECT_FALSE(Touch(210, 110, 1));
    EXPECT_EQ(events.Take(), "");
}

TEST_F(PradixInput, FocusOnPressOnlyKeepsTheFocusWhileSliding) {
    ui->SetInputBehavior(Pradix::INPUT_FOCUS_ON_PRESS_ONLY);
    Touch(110, 110, 1);
    EXPECT_EQ(events.Take(), "0:btnOne 8:btnOne 4:btnOne");
    // Onto btnPlain without a new press: the rolls change, the focus and the drag stay on btnOne.
    Touch(210, 110, 1);
    EXPECT_EQ(events.Take(), "9:btnOne 8:btnPlain 5:btnOne");
    EXPECT_EQ(ui->GetController(0).focus.get(), ui->Find("btnOne"));
    EXPECT_EQ(ui->GetController(0).drag.get(), ui->Find("btnOne"));
}

TEST_F(PradixInput, RestingFingerOffTheButtonsDropsTheFocusUnlessKeypadStyle) {
    struct Case {
        int behavior;
        const char* events;
        bool keeps;
    };
    const Case cases[] = {
        {Pradix::INPUT_FOCUS_ON_PRESS_ONLY, "1:btnPlain", false},
        {Pradix::INPUT_FOCUS_ON_PRESS_ONLY | Pradix::INPUT_KEYPAD_FOCUS, "", true},
    };
    for (const Case& c : cases) {
        ui->ResetFocus(0);
        ui->SetInputBehavior(c.behavior);
        ui->SetFocus("btnPlain", 0);
        events.Take();
        EXPECT_FALSE(Touch(400, 300, 0));   // nothing under the finger, nothing dragged
        EXPECT_EQ(events.Take(), c.events) << c.behavior;
        EXPECT_EQ(ui->GetController(0).focus.get() == ui->Find("btnPlain"), c.keeps) << c.behavior;
    }
}

TEST_F(PradixInput, KeysDoNothingWithoutFocusFlagsOrWhileAClickIsPending) {
    ui->UpdateInput(Pradix::KEY_RIGHT, 0);   // no focus
    EXPECT_EQ(events.Take(), "");
    ui->SetFocus("btnPlain", 0);
    events.Take();
    ui->UpdateInput(0, 0);   // no flags
    EXPECT_EQ(events.Take(), "");
    // A tap on btnOne leaves its click pending while "released" plays.
    Touch(110, 110, 1);
    Touch(110, 110, 0);
    ASSERT_EQ(ui->GetController(0).pendingClick.get(), ui->Find("btnOne"));
    events.Take();
    ui->UpdateInput(Pradix::KEY_RIGHT, 0);
    EXPECT_EQ(events.Take(), "");
    EXPECT_EQ(ui->GetController(0).focus.get(), ui->Find("btnOne"));
}

TEST_F(PradixInput, HitTestSearchesTheContextUnlessTheWholeMovieIsAsked) {
    ui->SetContext(nullptr);   // no context character: ignored
    EXPECT_FALSE(Touch(210, 110, 1));
    EXPECT_EQ(ui->GetController(0).lastPressed, 0);
    ui->SetContext(ui->Find("btnOne"));   // btnPlain lies outside it
    EXPECT_FALSE(Touch(210, 110, 1));
    EXPECT_EQ(events.Take(), "");
    Touch(-100, -100, 0);
    ui->SetInputBehavior(Pradix::INPUT_HIT_WHOLE_MOVIE);
    EXPECT_TRUE(Touch(210, 110, 1));
    EXPECT_EQ(events.Take(), "0:btnPlain 8:btnPlain 4:btnPlain");
}

TEST_F(PradixInput, ScriptDragHoldsWithin99Pixels) {
    Touch(110, 110, 1);
    Touch(112, 110, 1);   // btnOne becomes the drag character
    // A script drag of btnOne, held in place at (100, 100) by its constraint.
    gameswf::as_value args[5] = {false, 100, 100, 100, 100};
    ASSERT_TRUE(ui->InvokeASCallback("btnOne", "startDrag", args, 5));
    ASSERT_EQ(ui->GetRoot()->get_drag_character(), ui->Find("btnOne"));
    events.Take();
    // 99 pixels from the dragged clip's origin: still the drag character, though nothing is there.
    EXPECT_TRUE(Touch(199, 110, 1));
    EXPECT_EQ(events.Take(), "5:btnOne");
    // 100 pixels: what lies under the finger (btnPlain) is hit; the drag character stays.
    EXPECT_TRUE(Touch(200, 110, 1));
    EXPECT_EQ(events.Take(), "9:btnOne 8:btnPlain 5:btnOne");
    EXPECT_EQ(ui->GetController(0).focus.get(), ui->Find("btnOne"));
    EXPECT_FLOAT_EQ(ui->Find("btnOne")->m.m[0][2], float(Px(100)));
}

TEST_F(PradixInput, CursorSpriteFollowsTheFinger) {
    ui->SetCursor("plain", 1);
    Pradix::Cursor c{50, 60, 0, 0};
    ui->UpdateCursor(c, 1);
    character* plain = ui->Find("plain");
    EXPECT_FLOAT_EQ(plain->m.m[0][2], 1000.0f);
    EXPECT_FLOAT_EQ(plain->m.m[1][2], 1200.0f);
    EXPECT_FLOAT_EQ(plain->m.m[0][0], 1.0f);
    // A quarter turn: x goes to y.
    Pradix::Cursor turned{70, 80, float(M_PI / 2), 0};
    ui->UpdateCursor(turned, 1);
    EXPECT_NEAR(plain->m.m[0][0], 0.0f, 1e-6);
    EXPECT_NEAR(plain->m.m[1][0], 1.0f, 1e-6);
    EXPECT_NEAR(plain->m.m[0][1], -1.0f, 1e-6);
    EXPECT_FLOAT_EQ(plain->m.m[0][2], 1400.0f);
    // The cursor's place wins over the movie's placing tags.
    ASSERT_NE(plain->get_custom(), nullptr);
    EXPECT_TRUE(plain->get_custom()->has_matrix);
    // A controller out of range is refused.
    EXPECT_FALSE(ui->UpdateCursor(c, 4));
    EXPECT_FALSE(ui->UpdateCursor(c, -1));
}

// Each kind of event not marked handled calls its own script method on the target; the key and
// drag kinds, and unknown kinds, call none.
TEST(PradixEvents, EachKindCallsItsScriptMethod) {
    TempDataRoot data;
    SwfWriter w(480, 320, 30);
    const char* methods[] = {"on_focus_in", "on_focus_out", "on_clicked", "onPress", "onRelease",
                             "onReleaseOutside", "onRollOver", "onRollOut"};
    Actions define;
    for (const char* m : methods)
        define.DefineFunction(m, {}, Actions().PushString("_root.last").PushString(m).SetVariable());
    Timeline t;
    t.DoAction(define.Stop()).ShowFrame();
    int scripted = w.DefineSprite(t);
    w.Root().PlaceAt(scripted, 1, {}, "btnScript").DoAction(Actions().PushString("last").PushString("none").SetVariable().Stop()).ShowFrame();
    ASSERT_TRUE(WriteMovie(data.install("methods.swf"), w.Bytes()));
    Pradix ui;
    Recorder events;
    ui.SetEventListener(&events);
    ui.Load(data.install("methods.swf").c_str(), nullptr);
    ASSERT_NE(ui.GetRoot(), nullptr);
    struct Case {
        int kind;
        const char* called;
    };
    const Case cases[] = {{0, "on_focus_in"}, {1, "on_focus_out"}, {2, "on_clicked"}, {3, "none"},
                          {4, "onPress"}, {5, "none"}, {6, "onRelease"}, {7, "onReleaseOutside"},
                          {8, "onRollOver"}, {9, "onRollOut"}, {10, "none"}, {-1, "none"}};
    for (const Case& c : cases) {
        ui.SetMember("_root", "last", "none");
        Pradix::Event e;
        e.target = ui.Find("btnScript");
        e.name = "btnScript";
        e.kind = c.kind;
        ui.SendEvent(e);
        gameswf::as_value last;
        ASSERT_TRUE(ui.GetFlashRoot()->get_member("last", &last));
        EXPECT_EQ(last.to_string(), std::string(c.called)) << c.kind;
    }
    EXPECT_EQ(events.log.size(), 12u);   // the listener hears every one first
}

// A frame of 4810 x 3200 twips is 240.5 x 160 pixels; drawn into a 481 x 320 viewport every
// screen pixel is half a movie pixel. The finger at (300, 120) is at movie (150, 60), which is
// (50, 10) pixels = (1000, 200) twips inside a button placed at (100, 50).
TEST(PradixFrame, ScreenToMovieUsesTheUnroundedFrameSize) {
    Pradix::InitializationParameters p;
    Pradix::Initialize(p);
    {
        TempDataRoot data;
        SwfWriter w(240, 160, 30);
        w.FrameTwips(4810, 3200);
        int wide = LabelledClip(w, {}, 80, 40);
        w.Root().PlaceAt(wide, 1, Matrix::Translate(Px(100), Px(50)), "btnWide").DoAction(Actions().Stop()).ShowFrame();
        ASSERT_TRUE(WriteMovie(data.install("half.swf"), w.Bytes()));
        Pradix ui;
        Recorder events;
        ui.SetEventListener(&events);
        ui.Load(data.install("half.swf").c_str(), nullptr);
        ASSERT_NE(ui.GetRoot(), nullptr);
        ui.SetViewport(0, 0, 481, 320);
        Pradix::Cursor down{300, 120, 0, 1};
        EXPECT_TRUE(ui.UpdateCursor(down, 0));
        EXPECT_EQ(events.Take(), "0:btnWide 8:btnWide 4:btnWide");
        EXPECT_FLOAT_EQ(events.last.x, 1000.0f);
        EXPECT_FLOAT_EQ(events.last.y, 200.0f);
    }
    Pradix::Finalize();
}

// Three buttons in twips around a focus at (1000, 1000): A 20 twips above, B 2 to the left and 10
// above. Moving up weighs sideways distance ten times: A 400, B 20 x 20 + 10 x 10 = 500.
TEST(PradixKeys, UpPicksTheWeightedNearestButton) {
    TempDataRoot data;
    SwfWriter w(480, 320, 30);
    int bare = LabelledClip(w, {});
    w.Root()
        .PlaceAt(bare, 1, Matrix::Translate(1000, 1000), "btnFocus")
        .PlaceAt(bare, 2, Matrix::Translate(1000, 980), "btnA")
        .PlaceAt(bare, 3, Matrix::Translate(998, 990), "btnB")
        .DoAction(Actions().Stop())
        .ShowFrame();
    ASSERT_TRUE(WriteMovie(data.install("keys.swf"), w.Bytes()));
    Pradix ui;
    Recorder events;
    ui.SetEventListener(&events);
    ui.Load(data.install("keys.swf").c_str(), nullptr);
    ui.SetFocus("btnFocus", 0);
    events.Take();
    ui.UpdateInput(Pradix::KEY_UP, 0);
    EXPECT_EQ(events.Take(), "3:btnFocus 1:btnFocus 0:btnA");
    EXPECT_EQ(events.last.kind, 0);
    EXPECT_EQ(ui.GetController(0).focus.get(), ui.Find("btnA"));
    // Left from A: B is 2 twips left (weighted 4) and 10 below (weighted 10 x 10 = 100 squared 10000).
    ui.UpdateInput(Pradix::KEY_LEFT, 0);
    EXPECT_EQ(ui.GetController(0).focus.get(), ui.Find("btnB"));
    // Activate without a "clicked" label still waits for the next update with the clip stopped.
    events.Take();
    ui.UpdateInput(Pradix::KEY_ACTIVATE, 0);
    EXPECT_EQ(events.Take(), "3:btnB");
    EXPECT_EQ(ui.GetController(0).pendingClick.get(), ui.Find("btnB"));
    ui.Update(0, true);
    EXPECT_EQ(events.Take(), "2:btnB");
    // Right from B: A (2 right, 10 up) and the first button (2 right, 10 down) both weigh
    // 2 x 2 + 100 x 100; the equal distance keeps the earlier in search order.
    ui.UpdateInput(Pradix::KEY_RIGHT, 0);
    EXPECT_EQ(ui.GetController(0).focus.get(), ui.Find("btnFocus"));
}

}  // namespace
