// The menu state stack over a movie with three screen clips: the hooks each screen gets on push,
// switch and pop, its status, the labels its clip plays, when a hidden clip disappears, where
// events and Flash commands go, and the keypad focus the stack saves and gives back.
#include "flash_ui/pradix_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/menu_movie_writer.h"
#include "flash_ui/pradix_movies.h"
#include "flash_ui/swf/swf_stream.h"
#include "support/temp_root.h"

namespace {

using namespace pradix_test;
using gameswf::character;
using gameswf::sprite_instance;

// Every hook call as "<state>.<hook>", events as "<state>.event <kind>:<name>".
std::vector<std::string> g_log;

std::string TakeLog() {
    std::string out;
    for (const std::string& s : g_log) out += (out.empty() ? "" : " ") + s;
    g_log.clear();
    return out;
}

class Screen : public PradixMenu::State {
public:
    using State::State;
    void Create() override { Note("Create"); }
    void Show() override { Note("Show"); }
    void Hide() override { Note("Hide"); }
    void GotFocus() override { Note("GotFocus"); }
    void LostFocus() override { Note("LostFocus"); }
    void OnEvent(Pradix::Event& e) override { Note("event " + std::to_string(e.kind) + ":" + e.name); }
    void OnFSCommand(const char* command, const char* arguments) override {
        Note(std::string("command ") + command + "(" + arguments + ")");
    }
    bool CanHandleEvent(Pradix::Event& e) override {
        Note("can " + std::to_string(e.kind));
        return true;
    }

private:
    void Note(const std::string& what) { g_log.push_back(std::string(GetName()) + "." + what); }
};

// A: show (0), focus_out (1, stops at 2), focus_in (3), hide (4, stops at 5); holds btnA1.
// B: show (0), hide (1, stops at 2); holds btnB1 { Label }.
// C: one frame, no labels.
std::vector<uint8_t> ScreensMovie() {
    SwfWriter w(480, 320, 30);
    int button = LabelledClip(w, {});
    int label = EditText(w, "label");
    Timeline a;
    a.PlaceAt(button, 1, Matrix::Translate(Px(10), Px(10)), "btnA1");
    a.FrameLabel("show").DoAction(Actions().Stop()).ShowFrame();
    a.FrameLabel("focus_out").ShowFrame();
    a.DoAction(Actions().Stop()).ShowFrame();
    a.FrameLabel("focus_in").DoAction(Actions().Stop()).ShowFrame();
    a.FrameLabel("hide").ShowFrame();
    a.DoAction(Actions().Stop()).ShowFrame();
    int aId = w.DefineSprite(a);
    Timeline labelled;
    labelled.PlaceAt(label, 1, {}, "Label").DoAction(Actions().Stop()).ShowFrame();
    int labelledButton = w.DefineSprite(labelled);
    Timeline b;
    b.PlaceAt(labelledButton, 1, Matrix::Translate(Px(200), Px(10)), "btnB1");
    b.FrameLabel("show").DoAction(Actions().Stop()).ShowFrame();
    b.FrameLabel("hide").ShowFrame();
    b.DoAction(Actions().Stop()).ShowFrame();
    int bId = w.DefineSprite(b);
    int cId = EmptyClip(w, 1);
    w.Root().PlaceAt(aId, 1, {}, "A").PlaceAt(bId, 2, {}, "B").PlaceAt(cId, 3, {}, "C").DoAction(Actions().Stop()).ShowFrame();
    return w.Bytes();
}

class MenuStack : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        ASSERT_TRUE(WriteMovie(data.install("screens.swf"), ScreensMovie()));
        menu.Load(data.install("screens.swf").c_str(), nullptr);
        ASSERT_NE(menu.GetRoot(), nullptr);
        menu.PopAll();
        menu.RegisterState(&a, nullptr);
        menu.RegisterState(&b, nullptr);
        menu.RegisterState(&c, nullptr);
    }
    sprite_instance* Clip(PradixMenu::State& s) { return s.GetClip()->to_sprite(); }
    Pradix::Event EventFor(const char* path, int kind) {
        Pradix::Event e;
        e.target = path ? menu.Find(path) : nullptr;
        e.name = path ? path : "";
        e.kind = kind;
        return e;
    }

    TempDataRoot data;
    Screen a{"A"}, b{"B"}, c{"C"};
    PradixMenu menu;
};

TEST_F(MenuStack, RegisteringHidesTheClipAndCreates) {
    EXPECT_EQ(TakeLog(), "A.Create B.Create C.Create");
    for (PradixMenu::State* s : {&a, &b, &c}) {
        ASSERT_NE(s->GetClip(), nullptr) << s->GetName();
        EXPECT_EQ(s->GetClip()->name, s->GetName());
        EXPECT_FALSE(s->GetClip()->get_visible());
        EXPECT_EQ(s->GetStatus(), PradixMenu::STATUS_NEW);
        EXPECT_EQ(s->GetOwner(), &menu);
    }
    EXPECT_EQ(menu.GetState("B"), &b);
    EXPECT_EQ(menu.GetState("b"), nullptr);   // names are compared exactly
    EXPECT_EQ(menu.GetCurrentState(), nullptr);
    EXPECT_EQ(menu.GetEventListener(), static_cast<Pradix::EventListener*>(&menu));
}

TEST_F(MenuStack, PushCoversAndPopReturns) {
    TakeLog();
    EXPECT_TRUE(menu.SetMenu("A", true));
    EXPECT_EQ(TakeLog(), "A.Show A.GotFocus");
    EXPECT_TRUE(a.GetClip()->get_visible());
    EXPECT_EQ(menu.GetContextCharacter(), a.GetClip());
    EXPECT_EQ(a.GetStatus(), PradixMenu::STATUS_SHOWN);
    EXPECT_EQ(Clip(a)->get_current_frame(), 0);   // "show"

    menu.PushMenu("B");
    EXPECT_EQ(TakeLog(), "A.LostFocus B.Show B.GotFocus");
    EXPECT_EQ(a.GetStatus(), PradixMenu::STATUS_COVERED);   // A has "focus_out"
    EXPECT_EQ(Clip(a)->get_current_frame(), 1);
    EXPECT_TRUE(a.GetClip()->get_visible());
    EXPECT_EQ(menu.GetCurrentState(), &b);
    EXPECT_TRUE(menu.IsStateInStack(&a));
    EXPECT_EQ(menu.GetContextCharacter(), b.GetClip());

    menu.PopMenu();
    EXPECT_EQ(TakeLog(), "B.LostFocus B.Hide A.GotFocus");   // no Show for A
    EXPECT_EQ(b.GetStatus(), PradixMenu::STATUS_HIDDEN);
    EXPECT_EQ(Clip(b)->get_current_frame(), 1);   // "hide"
    EXPECT_EQ(a.GetStatus(), PradixMenu::STATUS_SHOWN_AGAIN);
    EXPECT_EQ(Clip(a)->get_current_frame(), 3);   // "focus_in"
    EXPECT_EQ(menu.GetContextCharacter(), a.GetClip());
    EXPECT_FALSE(menu.IsStateInStack(&b));

    menu.PopMenu();
    menu.PopMenu();   // empty: nothing
    EXPECT_EQ(TakeLog(), "A.LostFocus A.Hide");
    EXPECT_EQ(menu.GetContextCharacter(), menu.GetFlashRoot());
}

TEST_F(MenuStack, PushOverAScreenWithoutFocusOutPlaysHideOrNothing) {
    // B has "hide" but no "focus_out": covered by a push it is hidden (status 2), "hide" playing.
    menu.PushMenu("B");
    menu.PushMenu("A");
    EXPECT_EQ(b.GetStatus(), PradixMenu::STATUS_HIDDEN);
    EXPECT_EQ(Clip(b)->get_current_frame(), 1);
    // C has neither label: its status stays 1.
    menu.PushMenu("C");
    menu.PushMenu("A");
    EXPECT_EQ(c.GetStatus(), PradixMenu::STATUS_SHOWN);
    EXPECT_EQ(Clip(c)->get_current_frame(), 0);
}

TEST_F(MenuStack, CoveredOrReplacedScreenSavesTheFocusWhichOnlyKeypadStyleGivesBack) {
    menu.PushMenu("A");
    menu.SetFocus("btnA1", 0);
    menu.PushMenu("B");
    EXPECT_EQ(a.GetSavedFocus(), menu.Find("A.btnA1"));
    menu.SetFocus("btnB1", 0);
    menu.PopMenu();   // touch style: the focus is not given back
    EXPECT_EQ(menu.GetController(0).focus.get(), menu.Find("B.btnB1"));
    menu.SwitchMenu("C");
    EXPECT_EQ(a.GetSavedFocus(), menu.Find("B.btnB1"));
}

TEST_F(MenuStack, SwitchHidesTheOldScreenWhenItsAnimationStops) {
    menu.PushMenu("A");
    TakeLog();
    menu.SwitchMenu("B");
    EXPECT_EQ(TakeLog(), "A.LostFocus A.Hide B.Show B.GotFocus");
    EXPECT_EQ(a.GetStatus(), PradixMenu::STATUS_HIDDEN);
    EXPECT_FALSE(menu.IsStateInStack(&a));
    ASSERT_EQ(menu.GetStack().size(), 1u);
    // "hide" plays frame 4, then stops at 5: the clip stays on view until then.
    EXPECT_EQ(Clip(a)->get_current_frame(), 4);
    EXPECT_TRUE(a.GetClip()->get_visible());
    menu.Update(34, true);
    EXPECT_EQ(Clip(a)->get_current_frame(), 5);
    EXPECT_FALSE(a.GetClip()->get_visible());
    EXPECT_EQ(a.GetStatus(), PradixMenu::STATUS_HIDDEN);

    // C has no "hide": switching away keeps its status and its clip on view.
    menu.SwitchMenu("C");
    menu.SwitchMenu("B");
    EXPECT_EQ(c.GetStatus(), PradixMenu::STATUS_SHOWN);
    menu.Update(34, true);
    EXPECT_TRUE(c.GetClip()->get_visible());
}

TEST_F(MenuStack, PendingClickKeepsHiddenScreensOnView) {
    menu.PushMenu("A");
    menu.SwitchMenu("B");
    // A clip still playing its click animation on controller 2.
    sprite_instance* anim = Clip(c);
    anim->set_play_state(sprite_instance::PLAY);
    menu.GetController(2).pendingClick = menu.Hold(anim);
    menu.Update(34, true);
    menu.Update(34, true);
    EXPECT_EQ(Clip(a)->get_current_frame(), 5);
    EXPECT_TRUE(a.GetClip()->get_visible());
    TakeLog();
    anim->set_play_state(sprite_instance::STOP);
    menu.Update(34, true);   // the click is delivered, then the screens hide
    EXPECT_EQ(TakeLog(), "B.event 2:C");
    EXPECT_FALSE(a.GetClip()->get_visible());
}

TEST_F(MenuStack, PopAllHidesEveryOpenScreenFromTheTop) {
    menu.PushMenu("A");
    menu.PushMenu("B");
    menu.PushMenu("C");
    TakeLog();
    menu.PopAll();
    EXPECT_EQ(TakeLog(), "C.Hide B.Hide A.Hide");
    for (PradixMenu::State* s : {&a, &b, &c}) EXPECT_EQ(s->GetStatus(), PradixMenu::STATUS_HIDDEN);
    EXPECT_EQ(menu.GetCurrentState(), nullptr);
    EXPECT_EQ(menu.GetContextCharacter(), menu.GetFlashRoot());
}

TEST_F(MenuStack, UnknownNameChangesNothing) {
    menu.PushMenu("A");
    TakeLog();
    EXPECT_FALSE(menu.SetMenu("Z", true));
    EXPECT_FALSE(menu.SetMenu("a", false));
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(menu.GetCurrentState(), &a);
    EXPECT_EQ(a.GetStatus(), PradixMenu::STATUS_SHOWN);
}

TEST_F(MenuStack, PushingTheTopAgainStacksItTwice) {
    menu.PushMenu("A");
    menu.PushMenu("A");
    EXPECT_EQ(menu.GetStack().size(), 2u);
    TakeLog();
    menu.PopMenu();
    EXPECT_EQ(TakeLog(), "A.LostFocus A.Hide A.GotFocus");
    EXPECT_EQ(menu.GetCurrentState(), &a);
    EXPECT_EQ(a.GetStatus(), PradixMenu::STATUS_SHOWN_AGAIN);
}

TEST_F(MenuStack, EventsGoToTheScreenHoldingTheTarget) {
    Pradix::Event none = EventFor(nullptr, 2);
    EXPECT_TRUE(menu.CanHandleEvent(none));   // empty stack: accepted, dropped
    menu.OnEvent(none);
    menu.OnFSCommand("cmd", "arg");
    EXPECT_EQ(menu.GetStateHandler(nullptr), nullptr);
    TakeLog();

    menu.PushMenu("A");
    menu.PushMenu("B");
    TakeLog();
    Pradix::Event inA = EventFor("btnA1", 2);
    Pradix::Event inB = EventFor("B.btnB1.Label", 2);
    Pradix::Event inC = EventFor("C", 2);
    Pradix::Event noTarget = EventFor(nullptr, 2);
    menu.OnEvent(inA);
    menu.OnEvent(inB);
    menu.OnEvent(inC);
    menu.OnEvent(noTarget);
    EXPECT_EQ(TakeLog(), "A.event 2:btnA1 B.event 2:B.btnB1.Label B.event 2:C B.event 2:");
    EXPECT_EQ(menu.GetStateHandler(inA.target), &a);
    EXPECT_TRUE(menu.CanHandleEvent(inA));
    EXPECT_EQ(TakeLog(), "A.can 2");
    menu.OnFSCommand("PopMenu", "now");
    EXPECT_EQ(TakeLog(), "B.command PopMenu(now)");
}

TEST_F(MenuStack, KeypadFocusIsSavedAndGivenBack) {
    menu.SetInputBehavior(Pradix::INPUT_KEYPAD_FOCUS);
    TakeLog();
    menu.PushMenu("A");
    EXPECT_EQ(menu.GetController(0).focus.get(), menu.Find("A.btnA1"));
    EXPECT_EQ(TakeLog(), "A.can 0 A.event 0:btnA1 A.Show A.GotFocus");
    menu.PushMenu("B");
    EXPECT_EQ(a.GetSavedFocus(), menu.Find("A.btnA1"));
    EXPECT_EQ(menu.GetController(0).focus.get(), menu.Find("B.btnB1"));
    EXPECT_EQ(TakeLog(), "A.LostFocus A.event 1:btnA1 B.can 0 B.event 0:btnB1 B.Show B.GotFocus");
    menu.PopMenu();
    EXPECT_EQ(menu.GetController(0).focus.get(), menu.Find("A.btnA1"));
    EXPECT_EQ(TakeLog(), "B.LostFocus B.Hide A.event 1:btnB1 A.can 0 A.event 0:btnA1 A.GotFocus");
}

TEST_F(MenuStack, DefaultFocusSkipsHiddenAndDisabledButtons) {
    menu.PushMenu("A");
    menu.SetEnabled("A.btnA1", false);
    menu.SetFocusDefault();
    EXPECT_EQ(menu.GetController(0).focus, nullptr);
    menu.SetEnabled("A.btnA1", true);
    menu.SetVisible("A.btnA1", false);
    menu.SetFocusDefault();
    EXPECT_EQ(menu.GetController(0).focus, nullptr);
    menu.SetVisible("A.btnA1", true);
    menu.SetFocusDefault();
    EXPECT_EQ(menu.GetController(0).focus.get(), menu.Find("A.btnA1"));
}

TEST_F(MenuStack, RegisterStatesEnablesButtonsAndSkipsMissingClips) {
    PradixMenu other;
    other.Load(data.install("screens.swf").c_str(), nullptr);
    other.SetEnabled("A.btnA1", false);
    Screen x{"A"}, missing{"Nowhere"};
    PradixMenu::State* states[] = {&x, &missing};
    g_log.clear();
    other.RegisterStates(states, 2);
    EXPECT_EQ(TakeLog(), "A.Create");
    EXPECT_EQ(missing.GetClip(), nullptr);
    EXPECT_EQ(missing.GetOwner(), &other);
    EXPECT_TRUE(other.Find("A.btnA1")->to_sprite()->enabled);
    EXPECT_FALSE(x.GetClip()->get_visible());
}

TEST_F(MenuStack, MissingClipIsReportedOnlyWithVerboseParse) {
    PradixMenu other;
    other.Load(data.install("screens.swf").c_str(), nullptr);
    Screen missing{"Nowhere"};
    PradixMenu::State* states[] = {&missing};
    testing::internal::CaptureStdout();
    other.RegisterStates(states, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    Screen again{"Nowhere"};
    PradixMenu::State* more[] = {&again};
    gameswf::set_verbose_parse(true);
    testing::internal::CaptureStdout();
    other.RegisterStates(more, 1);
    std::string said = testing::internal::GetCapturedStdout();
    gameswf::set_verbose_parse(false);
    EXPECT_EQ(said, "menu Nowhere not found");
}

std::vector<std::string> g_kitLog;
void RecordKitLog(bool, const char* message) { g_kitLog.push_back(message); }

// The menu managers check that a screen's clip exists before registering it; a state registered
// without one is logged by its name, and opening it changes nothing of the movie.
TEST_F(MenuStack, StateWithoutAClipIsLoggedByName) {
    PradixMenu other;
    other.Load(data.install("screens.swf").c_str(), nullptr);
    gameswf::register_log_callback(RecordKitLog);
    g_kitLog.clear();
    g_log.clear();
    Screen missing{"Nowhere"};
    other.RegisterState(&missing, nullptr);
    gameswf::register_log_callback(nullptr);
    EXPECT_EQ(TakeLog(), "Nowhere.Create");
    EXPECT_EQ(missing.GetClip(), nullptr);
    int naming = 0;
    for (const std::string& line : g_kitLog) naming += line.find("'Nowhere'") != std::string::npos;
    EXPECT_EQ(naming, 1);
    EXPECT_TRUE(other.SetMenu("Nowhere", true));
    EXPECT_EQ(other.GetCurrentState(), &missing);
    other.PopMenu();
    EXPECT_EQ(other.GetCurrentState(), nullptr);
    EXPECT_EQ(other.GetContextCharacter(), other.GetFlashRoot());
}

TEST(MenuStatus, NumbersOfTheStatuses) {
    EXPECT_EQ(PradixMenu::STATUS_NEW, 0);
    EXPECT_EQ(PradixMenu::STATUS_SHOWN, 1);
    EXPECT_EQ(PradixMenu::STATUS_HIDDEN, 2);
    EXPECT_EQ(PradixMenu::STATUS_SHOWN_AGAIN, 3);
    EXPECT_EQ(PradixMenu::STATUS_COVERED, 4);
}

TEST_F(MenuStack, UnloadEmptiesTheLists) {
    menu.PushMenu("A");
    menu.Unload();
    EXPECT_EQ(menu.GetCurrentState(), nullptr);
    EXPECT_EQ(menu.GetState("A"), nullptr);
    EXPECT_EQ(menu.GetRoot(), nullptr);
}

// The sample in-game menu (320 x 480, drawn unturned here so that movie and screen pixels agree):
// its "Continue" button, at (40, 390) inside "InGameMenuMain", takes touches through its script
// handler and sends "Continue" as a Flash command from its "on_clicked" method, which the clicked
// event calls once the button's animation has stopped.
TEST(SampleMenu, TapOnContinueSendsItsCommandToTheTopScreen) {
    TempDataRoot data;
    ASSERT_TRUE(WriteMovie(data.install("IngameMenu.swf"), InGameMenuMovie()));
    g_log.clear();
    Pradix::InitializationParameters parameters;
    Pradix::Initialize(parameters);   // routes the movie's Flash commands to their object
    auto owned = std::make_unique<PradixMenu>();
    PradixMenu& menu = *owned;
    menu.Load(data.install("IngameMenu.swf").c_str(), nullptr);
    ASSERT_NE(menu.GetRoot(), nullptr);
    menu.PopAll();
    ASSERT_NE(menu.Find("InGameMenuMain"), nullptr);
    Screen pause{"InGameMenuMain"};
    menu.RegisterState(&pause, nullptr);
    menu.PushMenu("InGameMenuMain");
    EXPECT_NE(menu.Find("InGameMenuMain.backBtn"), nullptr);
    EXPECT_NE(menu.Find("InGameMenuMain.Continue.Lit"), nullptr);
    g_log.clear();
    Pradix::Cursor down{160, 410, 0, 1}, up{160, 410, 0, 0}, away{-100, -100, 0, 0};
    menu.UpdateCursor(down, 0);
    menu.UpdateCursor(up, 0);
    // Here the finger leaves only after the animation has run.
    for (int i = 0; i < 6; ++i) menu.Update(34, true);
    menu.UpdateCursor(away, 0);
    std::string log = TakeLog();
    EXPECT_NE(log.find("InGameMenuMain.event 4:Continue"), std::string::npos) << log;
    EXPECT_NE(log.find("InGameMenuMain.event 6:Continue"), std::string::npos) << log;
    EXPECT_NE(log.find("InGameMenuMain.command Continue()"), std::string::npos) << log;
    EXPECT_NE(log.find("InGameMenuMain.event 2:Continue"), std::string::npos) << log;
    EXPECT_EQ(log.find("command Button"), std::string::npos) << log;
    owned.reset();
    Pradix::Finalize();
}

// The managers' own flow: finger down and up on "Button3" (at (40, 202) inside the screen, 240 x 44),
// then at once the off-movie update at (-100, -100), then one Update of 30 ms per frame. The
// off-movie update drops the focus, which plays "focus_out" over "released"; the click still ends in
// the button's command reaching the top screen's OnFSCommand, right after the clicked event, once.
TEST(SampleMenu, ManagersTouchFlowDeliversTheButtonCommandOnce) {
    TempDataRoot data;
    ASSERT_TRUE(WriteMovie(data.install("IngameMenu.swf"), InGameMenuMovie()));
    Pradix::InitializationParameters parameters;
    Pradix::Initialize(parameters);
    auto owned = std::make_unique<PradixMenu>();
    PradixMenu& menu = *owned;
    menu.Load(data.install("IngameMenu.swf").c_str(), nullptr);
    ASSERT_NE(menu.GetRoot(), nullptr);
    menu.PopAll();
    Screen pause{"InGameMenuMain"};
    menu.RegisterState(&pause, nullptr);
    menu.PushMenu("InGameMenuMain");
    g_log.clear();   // the movie's frame clock is still at 0
    Pradix::Cursor down{100, 220, 0, 1}, up{100, 220, 0, 0}, away{-100, -100, 0, 0};
    menu.UpdateCursor(down, 0);
    menu.UpdateCursor(up, 0);
    menu.UpdateCursor(away, 0);
    std::string log = TakeLog();
    EXPECT_NE(log.find("InGameMenuMain.event 4:Button3"), std::string::npos) << log;
    EXPECT_NE(log.find("InGameMenuMain.event 6:Button3"), std::string::npos) << log;
    EXPECT_NE(log.find("InGameMenuMain.event 1:Button3"), std::string::npos) << log;
    EXPECT_NE(log.find("InGameMenuMain.event 9:Button3"), std::string::npos) << log;
    EXPECT_EQ(log.find("command"), std::string::npos) << log;
    EXPECT_EQ(log.find("event 2:"), std::string::npos) << log;
    // 30 ms is less than one frame of 1/30 s: "focus_out" has not yet reached its stop.
    menu.Update(30, true);
    log = TakeLog();
    EXPECT_EQ(log.find("command"), std::string::npos) << log;
    // 60 ms: one frame; "focus_out" stops on its second frame, the click is delivered.
    menu.Update(30, true);
    log = TakeLog();
    EXPECT_EQ(log, "InGameMenuMain.event 2:Button3 InGameMenuMain.command Button3()");
    for (int i = 0; i < 10; ++i) menu.Update(30, true);
    log = TakeLog();
    EXPECT_EQ(log.find("command"), std::string::npos) << log;
    owned.reset();
    Pradix::Finalize();
}

// A button of a movie that has been unloaded still runs its script when held, but its Flash
// command reaches no listener (the object keeps its listener over Unload): the player that loaded
// the movie is gone.
TEST(SampleMenu, CommandOfAnUnloadedMovieGoesNowhere) {
    TempDataRoot data;
    ASSERT_TRUE(WriteMovie(data.install("IngameMenu.swf"), InGameMenuMovie()));
    Pradix::InitializationParameters parameters;
    Pradix::Initialize(parameters);
    struct Commands : Pradix::EventListener {
        void OnEvent(Pradix::Event&) override {}
        void OnFSCommand(const char* command, const char* arguments) override {
            got += std::string(command) + "(" + arguments + ") ";
        }
        std::string got;
    } listener;
    auto ui = std::make_unique<Pradix>();
    ui->SetEventListener(&listener);
    ui->Load(data.install("IngameMenu.swf").c_str(), nullptr);
    ASSERT_NE(ui->GetRoot(), nullptr);
    Pradix::CharacterRef button = ui->Hold(ui->Find("InGameMenuMain.Button1"));
    ASSERT_TRUE(button && button->to_sprite());
    EXPECT_TRUE(ui->InvokeASCallback(button.get(), "on_clicked"));
    EXPECT_EQ(listener.got, "Button1() ");
    ui->Unload();
    ASSERT_EQ(ui->GetEventListener(), &listener);
    gameswf::call_method(button->to_sprite()->get_environment(), button.get(), "on_clicked", nullptr, 0);
    EXPECT_EQ(listener.got, "Button1() ");
    button.reset();
    ui.reset();
    Pradix::Finalize();
}

}  // namespace
