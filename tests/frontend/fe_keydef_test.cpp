// The first edition's key and joystick definition screens: their texts, waiting for a key with
// the value blinking, keys typed through desktop keys, the defaults, and leaving only when no two
// actions share a key or button.
#include "frontend/fe_keydef.h"

#include <cstring>
#include <string>
#include <vector>

#include "support/first_edition.h"

namespace {
int FramesDrawn = 0;
std::vector<std::string> LastFrame;   // the texts of the last motel frame drawn
void CountFrame(MOTEL_TEXT* texts, MotelIconHook) {
    ++FramesDrawn;
    LastFrame.clear();
    for (MOTEL_TEXT* t = texts; t && t->text; ++t) LastFrame.push_back(t->text);
}

class KeyDef : public FirstEditionTest {
protected:
    void SetUp() override {
        FirstEditionTest::SetUp();
        std::memcpy(UserKeys, DefaultKeySet, kKeySetBytes);
        std::memcpy(KeySet, DefaultKeySet, kKeySetBytes);
        std::memcpy(JoySet, DefaultJoySet, kJoySetBytes);
        FramesDrawn = 0;
    }
    void TearDown() override {
        gDoMotelRoom = 0;
        FirstEditionTest::TearDown();
    }
    static void OverTheMotel() {
        MotelSceneCalls calls = DefaultMotelSceneCalls();
        calls.draw = CountFrame;
        SetMotelSceneCalls(calls);
        gDoMotelRoom = 1;
    }
    // The player moves to `row` and chooses it.
    static void ChooseRow(const FrontendPass& p, int row) {
        *p.selection = row;
        ResetMenu(p.rows, row);
        p.rows[row].choose();
    }
};

TEST_F(KeyDef, TheKeyScreenNamesEachActionsKey) {
    LoopScript script;
    script.EndAt("SelectKeyDef", 1);
    script.At("SelectKeyDef", 0, [](const FrontendPass& p) {
        const FTEXT* t = CurrentFrontendTexts();
        EXPECT_EQ(Str(t[0].text), Text(65));
        const int labels[14] = {66, 67, 68, 69, 71, 76, 77, 70, 72, 198, 262, 73, 74, 75};
        const char* keys[14] = {"Z", "X", "Space", "'", "/", "C", "H", "\\", "Return", "1", "2", "J", "K", "L"};
        for (int r = 0; r < 14; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(Str(t[2 * r + 1].text), Text(labels[r]));
            EXPECT_EQ(Str(t[2 * r + 2].text), keys[r]);
        }
        EXPECT_EQ(Str(t[29].text), Text(60));
        EXPECT_EQ(t[30].x, kTextEndMark);
        EXPECT_EQ(t[1].style, kStyleSettingHighlighted);
        EXPECT_EQ(t[2].style, kStyleSettingHighlighted);
        EXPECT_EQ(t[3].style, kStyleResting);
        EXPECT_EQ(flashsel1, 1);
        EXPECT_EQ(flashsel2, 2);
        // Two columns of seven; "defaults" below both.
        EXPECT_EQ(p.rows[2].left, 9);
        EXPECT_EQ(p.rows[9].right, 2);
        EXPECT_EQ(p.rows[6].down, 14);
        EXPECT_EQ(p.rows[13].down, 14);
        EXPECT_EQ(p.rows[14].up, 6);
        EXPECT_EQ(p.rows[14].down, 0);
        EXPECT_EQ(p.rows[0].up, 14);
    });
    EXPECT_EQ(SelectKeyDef(), 0);
}

// Choosing "accelerate" waits for a key, its value blinking every 10 passes; an unnamed key does
// nothing, the next named key becomes the action's.
TEST_F(KeyDef, AChosenActionTakesTheNextNamedKey) {
    LoopScript script;
    std::vector<int> styles;   // the value's style at the start of passes 10, 20 and 21
    script.At("SelectKeyDef", 0, [](const FrontendPass& p) { ChooseRow(p, 3); });
    for (int pass : {1, 10, 20}) {
        script.At("SelectKeyDef", pass, [&](const FrontendPass&) { styles.push_back(CurrentFrontendTexts()[8].style); });
    }
    script.Type("SelectKeyDef", 22, {SDLK_F1});   // no name: still waiting
    script.At("SelectKeyDef", 24, [](const FrontendPass&) { EXPECT_EQ(waiting_for_key, 1); });
    script.Type("SelectKeyDef", 25, {SDLK_q});
    script.At("SelectKeyDef", 27, [](const FrontendPass&) {
        EXPECT_EQ(waiting_for_key, 0);
        EXPECT_EQ(UserKeys[6], 16);
        const FTEXT* t = CurrentFrontendTexts();
        EXPECT_EQ(Str(t[8].text), "Q");
        EXPECT_EQ(t[8].style, kStyleSettingHighlighted);
        EXPECT_EQ(KeySet[6], DefaultKeySet[6]);   // the game's keys change only when the screen is left
    });
    script.EndAt("SelectKeyDef", 28);
    EXPECT_EQ(SelectKeyDef(), 0);
    EXPECT_EQ(styles, (std::vector<int>{kStyleSettingHighlighted, kStyleSettingHighlighted ^ 1, kStyleSettingHighlighted}));
}

TEST_F(KeyDef, EscapeStopsWaitingAndKeepsTheKey) {
    LoopScript script;
    script.At("SelectKeyDef", 0, [](const FrontendPass& p) { ChooseRow(p, 0); });
    script.Type("SelectKeyDef", 3, {SDLK_ESCAPE});
    script.At("SelectKeyDef", 5, [](const FrontendPass&) {
        EXPECT_EQ(waiting_for_key, 0);
        EXPECT_EQ(UserKeys[4], DefaultKeySet[4]);
    });
    script.EndAt("SelectKeyDef", 6);
    SelectKeyDef();
}

TEST_F(KeyDef, DefaultsRestoreBothKeyMaps) {
    std::memset(UserKeys, 7, kKeySetBytes);
    std::memset(KeySet, 9, kKeySetBytes);
    LoopScript script;
    script.EndAt("SelectKeyDef", 1);
    script.At("SelectKeyDef", 0, [](const FrontendPass& p) {
        EXPECT_EQ(Str(CurrentFrontendTexts()[2].text), "6");   // code 7 is the key "6"
        EXPECT_EQ(p.rows[14].choose(), 0);
        EXPECT_EQ(Str(CurrentFrontendTexts()[2].text), "Z");
    });
    SelectKeyDef();
    EXPECT_EQ(std::memcmp(UserKeys, DefaultKeySet, kKeySetBytes), 0);
    EXPECT_EQ(std::memcmp(KeySet, DefaultKeySet, kKeySetBytes), 0);
}

// Over the motel Escape asks to leave: refused while two actions share a key (the player stays on
// the row), accepted once they differ, and then the game's key map takes the player's keys.
TEST_F(KeyDef, LeavingNeedsEveryActionOnItsOwnKey) {
    OverTheMotel();
    UserKeys[5] = UserKeys[4];   // steer right on the steer-left key
    UserKeys[9] = 30;            // hand brake on A
    LoopScript script;
    script.Type("SelectKeyDef", 1, {SDLK_DOWN});
    script.Type("SelectKeyDef", 3, {SDLK_ESCAPE});
    script.At("SelectKeyDef", 5, [](const FrontendPass& p) {
        EXPECT_EQ(*p.selection, 1);          // still on the screen, on the row it was on
        EXPECT_EQ(KeySet[9], DefaultKeySet[9]);
        UserKeys[5] = 45;                    // the player gives steer right its own key again
    });
    script.Type("SelectKeyDef", 6, {SDLK_ESCAPE});
    EXPECT_EQ(SelectKeyDef(), 0);
    EXPECT_EQ(script.Passes("SelectKeyDef"), 7);
    EXPECT_EQ(FramesDrawn, 6);
    EXPECT_EQ(CurrentFrontendTexts(), nullptr);
    EXPECT_EQ(KeySet[9], 30);
    EXPECT_EQ(std::memcmp(KeySet, UserKeys, kKeySetBytes), 0);
}

TEST_F(KeyDef, TheJoystickScreenNamesEachActionsButton) {
    LoopScript script;
    script.EndAt("SelectJoyDef", 1);
    script.At("SelectJoyDef", 0, [](const FrontendPass& p) {
        const FTEXT* t = CurrentFrontendTexts();
        EXPECT_EQ(Str(t[0].text), Text(65));
        const int labels[12] = {69, 71, 70, 72, 68, 76, 77, 198, 262, 73, 74, 75};
        const char* buttons[12] = {"Up", "Down", "B2", "B3", "B1", "B7", "B8", "B9", "B10", "B5", "B6", "B4"};
        for (int r = 0; r < 12; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(Str(t[2 * r + 1].text), Text(labels[r]));
            EXPECT_EQ(Str(t[2 * r + 2].text), buttons[r]);
        }
        EXPECT_EQ(Str(t[25].text), Text(60));
        EXPECT_EQ(Str(t[26].text), Text(177));
        EXPECT_EQ(p.rows[5].down, 12);
        EXPECT_EQ(p.rows[6].left, 0);
        std::memset(JoySet, 0, kJoySetBytes);
        p.rows[12].choose();
        EXPECT_EQ(std::memcmp(JoySet, DefaultJoySet, kJoySetBytes), 0);
    });
    EXPECT_EQ(SelectJoyDef(), 0);
}

// Space while the joystick screen waits gives the action no button ("None"); any number of
// actions may have none, but two may not share a button.
TEST_F(KeyDef, SpaceClearsAButtonAndClearedButtonsMayRepeat) {
    OverTheMotel();
    JoySet[5] = 34;   // look behind: none
    LoopScript script;
    script.At("SelectJoyDef", 0, [](const FrontendPass& p) { ChooseRow(p, 4); });   // fast steering
    script.Type("SelectJoyDef", 2, {SDLK_SPACE});
    script.At("SelectJoyDef", 4, [](const FrontendPass&) {
        EXPECT_EQ(gCheckingJoystick, 0);
        EXPECT_EQ(JoySet[2], 34);
        ASSERT_GT(LastFrame.size(), 10u);
        EXPECT_EQ(LastFrame[10], "None");   // the value shown over the motel
        EXPECT_EQ(LastFrame[12], "B7");
        JoySet[0] = JoySet[1];   // accelerate on the brake's button
    });
    script.Type("SelectJoyDef", 5, {SDLK_ESCAPE});       // refused: a shared button
    script.At("SelectJoyDef", 7, [](const FrontendPass&) { JoySet[0] = 32; });
    script.Type("SelectJoyDef", 8, {SDLK_ESCAPE});       // two "None" are fine
    EXPECT_EQ(SelectJoyDef(), 0);
    EXPECT_EQ(script.Passes("SelectJoyDef"), 9);
}
}  // namespace
