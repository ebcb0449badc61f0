// The pop-up box over the main menu of the sample data's movie: opened with a text and labels,
// answered by window clicks on its buttons (the callback learns 0 or 1 after the box has left the
// stack), cancelled by its back button when a caller unlocked it, and its one-button layout lasting
// for one pop-up only.
#include "menus/CSwfPopUpMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menus/main_menus.h"
#include "menu_movies/menu_movie_builder.h"
#include "support/front_end_menus.h"
#include "support/pictures_read.h"

TEST_FILE_READS_PICTURES();

namespace {
using front_end_test::FrontEndMenus;

struct Answer {
    unsigned button;
    std::string top_when_called;   // the screen on top when the callback ran
};
std::vector<Answer> g_answers;

std::string TopNow() {
    PradixMenu* m = CSwfMenuManager::GetInstance().GetMenu();
    return m && m->GetCurrentState() ? m->GetCurrentState()->GetName() : "";
}
void Record(unsigned button) { g_answers.push_back({button, TopNow()}); }

class PopUp : public FrontEndMenus {
protected:
    void SetUp() override {
        FrontEndMenus::SetUp();
        g_answers.clear();
        Load();
        Click(240, 160);
        ASSERT_EQ(Top(), "MenuMain");
    }
    static CSwfPopUpMenu& Box() { return CSwfPopUpMenu::Instance(); }
    // The main menu alone on the stack.
    static void BackToMainMenu() {
        Menu()->PopAll();
        Menu()->PushMenu("MenuMain");
    }
    static double X(const char* path) {
        gameswf::as_value v;
        gameswf::character* c = At("PopupMenu", path);
        return c && c->get_member("_x", &v) ? v.to_number() : -1;
    }
    static bool Visible(const char* path) {
        gameswf::character* c = At("PopupMenu", path);
        return c && c->get_visible();
    }
    static bool Enabled(const char* path) {
        gameswf::character* c = At("PopupMenu", path);
        return c && c->to_sprite() && c->to_sprite()->enabled;
    }
    std::string Stack() const {
        std::string s;
        for (PradixMenu::State* st : Menu()->GetStack()) s += std::string(s.empty() ? "" : ",") + st->GetName();
        return s;
    }
};

TEST_F(PopUp, OpenConfirmAndCancel) {
    // What is done, with which layout, and what follows: the callback's answer (-1: none), the
    // stack after it.
    struct Row {
        const char* what;
        bool one_button;
        bool unlock_back;
        const char* click;   // the character clicked
        int answer;
        const char* stack_after;
    };
    const Row rows[] = {
        {"confirm", false, false, "pop_up_button1", 0, "MenuMain"},
        {"cancel", false, false, "pop_up_button2", 1, "MenuMain"},
        {"OK alone", true, false, "pop_up_button1", 0, "MenuMain"},
        {"back, unlocked", false, true, "backButton", -1, "MenuMain"},
        {"back, locked: not taken", false, false, "backButton", -1, "MenuMain,PopupMenu"},
        {"beside the box", false, false, "", -1, "MenuMain,PopupMenu"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BackToMainMenu();
        g_answers.clear();
        if (r.one_button) Box().SetEnableSecondButton(false);
        EXPECT_TRUE(Box().GeneratePopUp("Start a new story?", Record, nullptr, nullptr));
        if (r.unlock_back) Box().UnlockBackButton();
        Frames(2);
        EXPECT_EQ(Stack(), "MenuMain,PopupMenu");
        if (r.click[0]) {
            ASSERT_TRUE(ClickOn("PopupMenu", r.click));
        } else {
            Click(30, 300);
        }
        EXPECT_EQ(Stack(), r.stack_after);
        if (r.answer < 0) {
            EXPECT_TRUE(g_answers.empty());
        } else {
            ASSERT_EQ(g_answers.size(), 1u);
            EXPECT_EQ(g_answers[0].button, unsigned(r.answer));
            EXPECT_EQ(g_answers[0].top_when_called, "MenuMain");   // the box had left the stack
        }
        // Whatever happened, a box that was hidden is back to two buttons and a locked back button.
        if (Top() != "PopupMenu") {
            EXPECT_TRUE(Visible("pop_up_button2"));
            EXPECT_TRUE(Visible("slash"));
            EXPECT_EQ(X("pop_up_button1"), 14);
            EXPECT_FALSE(Enabled("backButton"));
        }
    }
}

TEST_F(PopUp, TheBoxShowsItsTextAndLabelsOverTheCallingScreen) {
    std::string text = "Delete this profile?\nIts games are lost.";
    Box().GeneratePopUp(text.c_str(), Record, nullptr, nullptr);
    text.assign(text.size(), 'x');   // copied at once: the caller may reuse its buffer
    EXPECT_EQ(TextAt("PopupMenu", "ConfMessage"), "Delete this profile?\nIts games are lost.");
    EXPECT_EQ(TextAt("PopupMenu", "ConfMessageShadow"), "Delete this profile?\nIts games are lost.");
    EXPECT_EQ(TextAt("PopupMenu", "pop_up_button1.txt"), GetStringByID(170));
    EXPECT_EQ(TextAt("PopupMenu", "pop_up_button2.txt"), GetStringByID(171));
    EXPECT_EQ(GetStringByID(170), std::string("Yes"));
    EXPECT_TRUE(Visible("slash"));
    EXPECT_TRUE(Visible("slashShadow"));
    EXPECT_EQ(X("pop_up_button1"), 14);
    EXPECT_FALSE(Enabled("backButton"));
    const SurfaceSnapshot s = Picture("menus_popup.png", "the pop-up box over the main menu: a two-line question, "
                                                         "\"Yes\" / \"No\" and the separator between them");
    // The message in white inside the box (x 100 to 380, y 88 to 150), the dimmed main menu around.
    EXPECT_GT(CountNear(s, 100, 88, 380, 150, {255, 255, 255, 255}, 40), 300);
    EXPECT_GT(CountNear(s, 104, 190, 204, 226, {255, 255, 255, 255}, 40), 30);   // "Yes"
    EXPECT_GT(CountNear(s, 276, 190, 376, 226, {255, 255, 255, 255}, 40), 20);   // "No"
    // One label given: only that one changes.
    BackToMainMenu();
    Box().GeneratePopUp("Day or night?", Record, "Day", nullptr);
    EXPECT_EQ(TextAt("PopupMenu", "pop_up_button1.txt"), "Day");
    EXPECT_EQ(TextAt("PopupMenu", "pop_up_button2.txt"), GetStringByID(171));
    BackToMainMenu();
    Box().GeneratePopUp("Day or night?", Record, nullptr, "Night");
    EXPECT_EQ(TextAt("PopupMenu", "pop_up_button1.txt"), GetStringByID(170));
    EXPECT_EQ(TextAt("PopupMenu", "pop_up_button2.txt"), "Night");
}

TEST_F(PopUp, TheOneButtonLayoutLastsForOnePopUp) {
    Box().SetEnableSecondButton(false);
    Box().GeneratePopUp("All four slots are used.", Record, "OK", nullptr);
    EXPECT_FALSE(Visible("pop_up_button2"));
    EXPECT_FALSE(Visible("slash"));
    EXPECT_FALSE(Visible("slashShadow"));
    EXPECT_EQ(X("pop_up_button1"), 100);
    Picture("menus_popup_one_button.png", "the pop-up with one button, centred");
    ASSERT_TRUE(ClickOn("PopupMenu", "pop_up_button1"));
    ASSERT_EQ(g_answers.size(), 1u);
    Box().GeneratePopUp("Start a new story?", Record, nullptr, nullptr);
    EXPECT_TRUE(Visible("pop_up_button2"));
    EXPECT_TRUE(Visible("slash"));
    EXPECT_EQ(X("pop_up_button1"), 14);
}

// Return with no button focused: a message's only button is what it can mean; a question's two
// answers wait for the arrows.
TEST_F(PopUp, ReturnWithNothingFocusedAnswersAOneButtonMessageButNotAQuestion) {
    // Return and the frames its press takes: the answers given so far.
    const auto press_return = [] {
        Key(SDLK_RETURN);
        Frames(2);
        return g_answers.size();
    };
    Box().SetEnableSecondButton(false);
    Box().GeneratePopUp("All four slots are used.", Record, "OK", nullptr);
    ASSERT_EQ(press_return(), 1u);
    EXPECT_EQ(g_answers[0].button, 0u);
    EXPECT_EQ(Top(), "MenuMain");
    Box().GeneratePopUp("Start a new story?", Record, nullptr, nullptr);
    EXPECT_EQ(press_return(), 1u);
    EXPECT_EQ(Top(), "PopupMenu");
    Key(SDLK_LEFT);   // the arrows choose an answer (Left enters at the last: No), then Return gives it
    ASSERT_EQ(press_return(), 2u);
    EXPECT_EQ(g_answers[1].button, 1u);
    EXPECT_EQ(Top(), "MenuMain");
    // The next question starts with nothing chosen: the answer chosen for the last one is not
    // given again unseen.
    Box().GeneratePopUp("Delete this profile?", Record, nullptr, nullptr);
    Frames(2);
    EXPECT_EQ(press_return(), 2u);
    EXPECT_EQ(Top(), "PopupMenu");
}

TEST_F(PopUp, OtherCommandsCallNoCallbackAndACallbackMayRaiseTheNextPopUp) {
    Box().GeneratePopUp("Sure?", Record, nullptr, nullptr);
    Box().OnFSCommand(nullptr, "");
    Box().OnFSCommand("SetFocus", "pop_up_button2");
    Box().OnFSCommand("localize", "");
    EXPECT_TRUE(g_answers.empty());
    EXPECT_EQ(Top(), "PopupMenu");
    // The buttons' commands without regard to case.
    Box().OnFSCommand("POP_UP_BUTTON2", "");
    ASSERT_EQ(g_answers.size(), 1u);
    EXPECT_EQ(g_answers[0].button, 1u);

    // A callback that asks again: the second box shows after the first left.
    static int asked = 0;
    asked = 0;
    BackToMainMenu();
    Box().GeneratePopUp("First?", [](unsigned) {
        ++asked;
        CSwfPopUpMenu::Instance().GeneratePopUp("Second?", Record, nullptr, nullptr);
    }, nullptr, nullptr);
    ASSERT_TRUE(ClickOn("PopupMenu", "pop_up_button1"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Top(), "PopupMenu");
    EXPECT_EQ(TextAt("PopupMenu", "ConfMessage"), "Second?");
    EXPECT_EQ(Menu()->GetStack().size(), 2u);

    // Without a callback a button only closes the box.
    BackToMainMenu();
    Box().GeneratePopUp("Nothing to confirm", nullptr, nullptr, nullptr);
    ASSERT_TRUE(ClickOn("PopupMenu", "pop_up_button1"));
    EXPECT_EQ(Top(), "MenuMain");
}

}  // namespace
