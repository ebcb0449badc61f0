// The in-game pause screen on the sample data's in-game movie, over the pause flow's nineteen menu
// tables (and the variants a running game gives them): the caption and buttons each table shows,
// drawn headless and probed (build/menus_in_game_table_*.png), then every button touched through
// the window, the event pump and the in-game menu manager, with the pause flow's state after the
// item's handler ran and after the next tick. Also the centring of the buttons, the interview's
// skip button, the cheat buttons, the continue button before any table, the commands of the
// countdown and mission cheats and the movie's reload.
#include "menus/in_game_pause.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/shared/mission_timer.h"
#include "menus/in_game_audio_help.h"
#include "menus/in_game_options.h"
#include "support/in_game_menus.h"
#include "support/pictures_read.h"

// Whether a checkpoint is stored, as the pause screen asks the checkpoint store, routed through this
// file by the linker.
extern "C" int __wrap__Z36CCheckpointManager_isCheckpointExisti(int) { return in_game_test::CheckpointStored(); }

namespace {
using in_game_test::BridgeCalls;
using in_game_test::CheckpointStored;
using in_game_test::InGameMenus;

// String ids (the names of the localised strings).
constexpr int PS_CAP_PAUSED = 149, PS_CAP_MISSION_COMPLETE = 150, PS_CAP_MISSION_FAILED = 151,
              PS_CAP_DEMO_OVER = 158, PS_CAP_TRAINING_OVER = 159, PS_CONTINUE = 160, PS_RESTART = 161,
              PS_ARE_YOU_SURE = 169, PS_YES = 170, PS_NO = 171, PS_VIEW_AGAIN = 172, PS_TRY_IT = 173,
              FE_CHT_SKIPINTERVIEW = 174, FE_HIGH_NEXT = 26, FL_OPTIONS = 144, MM_TEXT_HELP = 347,
              PS_LAST_CHECKPOINT = 298, MM_EXIT = 402;

constexpr int kFailed = 0xFF0, kComplete = 0x8000;
constexpr int kNextScript = 7, kTryItScript = 8, kDemoScript = 9;   // the fixture's scripts

// The movie's buttons: authored 41 pixels apart from y 56, 240 x 36 at x 120.
constexpr int kFirstButtonY = 56, kButtonSpacing = 41, kButtonHeight = 36;
// The vertical offset of the buttons for 0 to 5 buttons shown, worked by hand from
// (6 - (buttons + 1)) x 41 / 2 - 5.
constexpr int kOffsetFor[6] = {97, 77, 56, 36, 15, -5};

const Rgba kTitleYellow{255, 200, 70, 255}, kWhite{255, 255, 255, 255}, kGrey{0x55, 0x55, 0x55, 255};
const Rgba kIdlePanel{34, 44, 78, 255}, kDisabledPanel{48, 48, 52, 255};

enum class Look { Plain, White, Grey };   // a label as it is, or the checkpoint's two colourings
struct Shown {
    int text;
    Look look = Look::Plain;
};

enum class After {
    Resumes,         // the game goes on: no pause wanted; the next tick releases the menu
    Ends,            // the game ends (quit 0) with the wanted exit
    Confirms,        // a confirmation table replaces the one on show
    ShowsPrevious,   // a "no": the table the confirmation came from is shown again
    Options,         // the in-game options screen is on top
    Help,            // the in-game help screen is on top
    Nothing,         // a disabled button: nothing changes
};
struct Outcome {
    After kind;
    const PMENU* table = nullptr;            // Confirms, ShowsPrevious: the table on show after
    int wanted_exit = 1;                     // wanted_exit_flag after
    int wanted_mode = -1;                    // WantedGameMode after
    std::vector<std::string> calls = {};     // what the recorded services were asked
    int interview = -1;                      // giInterviewState after (-1: as it was)
};
Outcome Resumes(int interview = -1) { return {After::Resumes, nullptr, 1, -1, {}, interview}; }
Outcome Ends(int wanted_exit, std::vector<std::string> calls = {}) {
    return {After::Ends, nullptr, wanted_exit, -1, std::move(calls)};
}
Outcome Confirms(const PMENU* table, int wanted_exit, int wanted_mode = -1) {
    return {After::Confirms, table, wanted_exit, wanted_mode};
}
Outcome ShowsPrevious(const PMENU* table) { return {After::ShowsPrevious, table, 0}; }
Outcome Options() { return {After::Options}; }
Outcome Help() { return {After::Help}; }
Outcome Nothing() { return {After::Nothing}; }

struct Press {
    const char* button;   // "Button1" .. "Button5", or "backBtn"
    Outcome after;
};

struct Row {
    const char* name;
    const PMENU* table;
    int objective = 0;             // the mission's objective state
    int game_mode = 5;             // a story mission unless said
    int checkpoint = 1;            // a checkpoint is stored
    int interview = 0;             // gDoInterview
    int interview_state = 0;       // giInterviewState
    bool confirmation = false;     // opened from new_pause1_menu as its handlers open one
    int caption;
    std::vector<Shown> buttons;
    bool back;
    std::vector<Press> presses;
};

std::vector<Row> Rows() {
    const Outcome confirm_exit = Confirms(areyousure_menu, 1);
    const Outcome confirm_restart = Confirms(restart_or_not_restart_menu, 0);
    const Outcome confirm_checkpoint = Confirms(checkpoint_or_not_menu, 0);
    const Outcome try_it = Confirms(areyousure_menu, 6, kTryItScript);
    const Outcome view_again = Confirms(areyousure_menu, 6, kDemoScript);
    const Outcome next = Confirms(areyousure_menu, 6, kNextScript);
    const std::vector<Press> pause_presses = {{"backBtn", Resumes()},        {"Button1", confirm_checkpoint},
                                              {"Button2", confirm_restart},   {"Button3", Options()},
                                              {"Button4", Help()},            {"Button5", confirm_exit}};
    return {
        {"pause_story_mission", new_pause1_menu, 0, 5, 1, 0, 0, false, PS_CAP_PAUSED,
         {{PS_LAST_CHECKPOINT, Look::White}, {PS_RESTART}, {FL_OPTIONS}, {MM_TEXT_HELP}, {MM_EXIT}}, true,
         pause_presses},
        {"pause_story_mission_no_checkpoint", new_pause1_menu, 0, 5, 0, 0, 0, false, PS_CAP_PAUSED,
         {{PS_LAST_CHECKPOINT, Look::Grey}, {PS_RESTART}, {FL_OPTIONS}, {MM_TEXT_HELP}, {MM_EXIT}}, true,
         {{"Button1", Nothing()}, {"Button2", confirm_restart}}},
        {"pause_free_ride", new_pause1_menu, 0, 46, 1, 0, 0, false, PS_CAP_PAUSED,
         {{PS_RESTART}, {FL_OPTIONS}, {MM_TEXT_HELP}, {MM_EXIT}}, true,
         {{"backBtn", Resumes()}, {"Button1", confirm_restart}, {"Button2", Options()}, {"Button3", Help()},
          {"Button4", confirm_exit}}},
        {"pause_driving_game", new_pause2_menu, 0, 46, 1, 0, 0, false, PS_CAP_PAUSED,
         {{PS_RESTART}, {FL_OPTIONS}, {MM_TEXT_HELP}, {MM_EXIT}}, true,
         {{"backBtn", Resumes()}, {"Button1", confirm_restart}, {"Button2", Options()}, {"Button3", Help()},
          {"Button4", confirm_exit}}},
        {"pause_training", new_pause3_menu, 0, 200, 1, 0, 0, false, PS_CAP_PAUSED,
         {{FL_OPTIONS}, {PS_TRY_IT}, {MM_TEXT_HELP}, {MM_EXIT}}, true,
         {{"backBtn", Resumes()}, {"Button1", Options()}, {"Button2", try_it}, {"Button3", Help()},
          {"Button4", confirm_exit}}},
        {"pause_training_easy", new_pause3_menu_easy, 0, 200, 1, 0, 0, false, PS_CAP_PAUSED,
         {{PS_RESTART}, {FL_OPTIONS}, {MM_TEXT_HELP}, {MM_EXIT}}, true,
         {{"backBtn", Resumes()}, {"Button1", try_it}, {"Button2", Options()}, {"Button3", Help()},
          {"Button4", confirm_exit}}},
        {"pause_interview", new_pause4_menu, 0, 0, 1, 1, 1, false, PS_CAP_PAUSED,
         {{PS_RESTART}, {FL_OPTIONS}, {MM_TEXT_HELP}, {MM_EXIT}, {FE_CHT_SKIPINTERVIEW}}, true,
         {{"backBtn", Resumes()}, {"Button1", confirm_restart}, {"Button2", Options()}, {"Button3", Help()},
          {"Button4", confirm_exit}, {"Button5", Resumes(2)}}},
        {"pause_interview_passed", new_pause4_menu, 0, 0, 1, 1, 2, false, PS_CAP_PAUSED,
         {{PS_CONTINUE}, {PS_RESTART}, {FL_OPTIONS}, {MM_TEXT_HELP}, {MM_EXIT}}, true,
         {{"backBtn", Resumes()}, {"Button1", Resumes()}, {"Button2", confirm_restart}, {"Button5", confirm_exit}}},
        {"game_over_failed", new_gameover1_menu, kFailed, 46, 1, 0, 0, false, PS_CAP_MISSION_FAILED,
         {{PS_RESTART}, {MM_EXIT}}, false, {{"Button1", confirm_restart}, {"Button2", confirm_exit}}},
        {"game_over_complete", new_gameover2_menu, kComplete, 46, 1, 0, 0, false, PS_CAP_MISSION_COMPLETE,
         {{PS_RESTART}, {MM_EXIT}}, false, {{"Button1", confirm_restart}, {"Button2", confirm_exit}}},
        {"demo_over", new_gameover3_menu, kFailed, 200, 1, 0, 0, false, PS_CAP_DEMO_OVER,
         {{PS_VIEW_AGAIN}, {PS_TRY_IT}, {MM_EXIT}}, false,
         {{"Button1", view_again}, {"Button2", try_it}, {"Button3", confirm_exit}}},
        {"demo_over_easy", new_gameover3_menu_easy, kFailed, 200, 1, 0, 0, false, PS_CAP_TRAINING_OVER,
         {{PS_RESTART}, {MM_EXIT}}, false, {{"Button1", try_it}, {"Button2", confirm_exit}}},
        {"training_over", new_gameover4_menu, kComplete, 201, 1, 0, 0, false, PS_CAP_TRAINING_OVER,
         {{PS_VIEW_AGAIN}, {PS_TRY_IT}, {MM_EXIT}}, false,
         {{"Button1", view_again}, {"Button2", try_it}, {"Button3", confirm_exit}}},
        {"training_over_easy", new_gameover4_menu_easy, kComplete, 200, 1, 0, 0, false, PS_CAP_TRAINING_OVER,
         {{PS_RESTART}, {MM_EXIT}}, false, {{"Button1", try_it}, {"Button2", confirm_exit}}},
        {"demo_over_next", new_gameover5_menu, kComplete, 200, 1, 0, 0, false, PS_CAP_DEMO_OVER,
         {{PS_VIEW_AGAIN}, {PS_TRY_IT}, {FE_HIGH_NEXT}, {MM_EXIT}}, false,
         {{"Button1", view_again}, {"Button2", try_it}, {"Button3", next}, {"Button4", confirm_exit}}},
        {"training_over_next", new_gameover6_menu, kComplete, 201, 1, 0, 0, false, PS_CAP_TRAINING_OVER,
         {{PS_VIEW_AGAIN}, {PS_TRY_IT}, {FE_HIGH_NEXT}, {MM_EXIT}}, false,
         {{"Button1", view_again}, {"Button2", try_it}, {"Button3", next}, {"Button4", confirm_exit}}},
        {"mission_complete", new_endm1_menu, kComplete, 5, 1, 0, 0, false, PS_CAP_MISSION_COMPLETE,
         {{PS_CONTINUE}, {MM_EXIT}}, false, {{"Button1", Ends(2)}, {"Button2", confirm_exit}}},
        {"mission_failed", new_endm2_menu, kFailed, 5, 1, 0, 0, false, PS_CAP_MISSION_FAILED,
         {{PS_LAST_CHECKPOINT, Look::White}, {PS_RESTART}, {MM_EXIT}}, false,
         {{"Button1", confirm_checkpoint}, {"Button2", confirm_restart}, {"Button3", confirm_exit}}},
        {"mission_failed_go_on", new_endm3_menu, kFailed, 5, 1, 0, 0, false, PS_CAP_MISSION_FAILED,
         {{PS_CONTINUE}, {MM_EXIT}}, false, {{"Button1", Ends(2)}, {"Button2", confirm_exit}}},
        {"are_you_sure", areyousure_menu, 0, 5, 1, 0, 0, true, PS_ARE_YOU_SURE, {{PS_YES}, {PS_NO}}, false,
         {{"Button1", Ends(1, {"loading bar"})}, {"Button2", ShowsPrevious(new_pause1_menu)}}},
        {"restart_or_not", restart_or_not_restart_menu, 0, 5, 1, 0, 0, true, PS_ARE_YOU_SURE, {{PS_YES}, {PS_NO}},
         false, {{"Button1", Ends(3, {"loading bar"})}, {"Button2", ShowsPrevious(new_pause1_menu)}}},
        {"checkpoint_or_not", checkpoint_or_not_menu, 0, 5, 1, 0, 0, true, PS_ARE_YOU_SURE, {{PS_YES}, {PS_NO}},
         false,
         {{"Button1", Ends(3, {"checkpoint next restart", "loading bar"})},
          {"Button2", ShowsPrevious(new_pause1_menu)}}},
    };
}

class InGamePause : public InGameMenus {
protected:
    // The game state of a row, then the table opened as the pause flow opens it.
    void OpenRow(const Row& r) {
        mission = MISSION_DATA{};
        mission.objective = r.objective;
        GameMode = r.game_mode;
        CheckpointStored() = r.checkpoint;
        gDoInterview = r.interview;
        giInterviewState = r.interview_state;
        wanted_exit_flag = 1;
        WantedGameMode = -1;
        quit = 1;
        lastmenu = nullptr;
        BridgeCalls().clear();
        Open(r.table);
        if (r.confirmation) {
            // As a handler of the pause table opens it.
            lastmenu = new_pause1_menu;
            lastsel = 1;
            cursel = 2;
        }
    }

    // The caption and buttons of `shown` on the pause screen (texts and visibility).
    static void ExpectTexts(int caption, const std::vector<Shown>& shown, bool back) {
        EXPECT_EQ(TextAt("InGameMenuMain", "CaptionLit"), GetStringByID(caption));
        EXPECT_EQ(TextAt("InGameMenuMain", "CaptionDark"), GetStringByID(caption));
        for (int i = 1; i <= 5; ++i) {
            SCOPED_TRACE("Button" + std::to_string(i));
            const std::string button = "Button" + std::to_string(i);
            const bool visible = size_t(i) <= shown.size();
            EXPECT_EQ(VisibleAt("InGameMenuMain", button.c_str()), visible);
            if (!visible) continue;
            EXPECT_EQ(TextAt("InGameMenuMain", (button + ".Lit").c_str()), GetStringByID(shown[size_t(i - 1)].text));
            EXPECT_EQ(TextAt("InGameMenuMain", (button + ".Dark").c_str()), GetStringByID(shown[size_t(i - 1)].text));
            // Centred by their number: base position plus the offset for that many buttons.
            EXPECT_EQ(NumberAt("InGameMenuMain", button.c_str(), "_y"),
                      kFirstButtonY + (i - 1) * kButtonSpacing + kOffsetFor[shown.size()]);
        }
        EXPECT_EQ(VisibleAt("InGameMenuMain", "backBtn"), back);
    }

    // The picture of the screen: the caption in yellow, each button shown on its panel at its place
    // with its label (white, or grey on a disabled panel), no panel where a button is hidden, and
    // the back button's panel when it shows.
    static void ExpectPicture(const Row& r) {
        const SurfaceSnapshot s = Picture("menus_in_game_table_" + std::string(r.name) + ".png",
                                          std::string("the pause screen showing the table ") + r.name +
                                              ": its caption and buttons centred by their number");
        EXPECT_GT(CountNear(s, 160, 16, 320, 46, kTitleYellow, 40), 100) << "caption";
        const int offset = kOffsetFor[r.buttons.size()];
        for (int i = 1; i <= 5; ++i) {
            SCOPED_TRACE("Button" + std::to_string(i) + " in the picture");
            const int y0 = kFirstButtonY + (i - 1) * kButtonSpacing + offset;
            const int panel = CountNear(s, 124, y0 + 4, 356, y0 + kButtonHeight - 4, kIdlePanel, 6);
            const int disabled = CountNear(s, 124, y0 + 4, 356, y0 + kButtonHeight - 4, kDisabledPanel, 6);
            const int white = CountNear(s, 124, y0 + 4, 356, y0 + kButtonHeight - 4, kWhite, 40);
            const int grey = CountNear(s, 124, y0 + 4, 356, y0 + kButtonHeight - 4, kGrey, 12);
            if (size_t(i) > r.buttons.size()) {
                EXPECT_EQ(panel + disabled + white, 0);
                continue;
            }
            if (r.buttons[size_t(i - 1)].look == Look::Grey) {
                EXPECT_GT(disabled, 2000);
                EXPECT_GT(grey, 30);
                EXPECT_LT(white, 5);
            } else {
                EXPECT_GT(panel, 2000);
                EXPECT_GT(white, 30);
            }
        }
        const int back = CountNear(s, 32, 22, 68, 48, kIdlePanel, 6);
        if (r.back)
            EXPECT_GT(back, 300) << "back button";
        else
            EXPECT_EQ(back, 0) << "back button";
    }

    // The pause flow's state after a touch, and after the next tick.
    static void ExpectOutcome(const Row& r, const Outcome& o) {
        EXPECT_EQ(WantedGameMode, o.wanted_mode);
        EXPECT_EQ(giInterviewState, o.interview < 0 ? r.interview_state : o.interview);
        EXPECT_EQ(BridgeCalls(), o.calls);
        switch (o.kind) {
        case After::Resumes:
        case After::Ends:
            EXPECT_EQ(bWantPauseGame, 0);
            EXPECT_EQ(quit, o.kind == After::Ends ? 0 : 1);
            EXPECT_EQ(wanted_exit_flag, o.wanted_exit);
            Tick();
            EXPECT_EQ(GamePaused, 0);
            EXPECT_EQ(curmenu, nullptr);
            EXPECT_FALSE(Manager().IsLoaded()) << "the menu is released at the next tick";
            return;
        case After::Confirms:
        case After::ShowsPrevious:
            EXPECT_EQ(curmenu, o.table);
            EXPECT_EQ(wanted_exit_flag, o.wanted_exit);
            EXPECT_EQ(Top(), "InGameMenuMain");
            if (o.kind == After::Confirms) {
                ExpectTexts(PS_ARE_YOU_SURE, {{PS_YES}, {PS_NO}}, false);
            } else {
                EXPECT_EQ(TextAt("InGameMenuMain", "CaptionLit"), GetStringByID(PS_CAP_PAUSED));
                EXPECT_EQ(TextAt("InGameMenuMain", "Button1.Lit"), GetStringByID(PS_LAST_CHECKPOINT));
            }
            break;
        case After::Options:
        case After::Help:
        case After::Nothing:
            EXPECT_EQ(curmenu, r.table);
            EXPECT_EQ(wanted_exit_flag, 1);
            EXPECT_EQ(Top(), o.kind == After::Options ? "InGameMenuOptions"
                             : o.kind == After::Help  ? "IGMHelp"
                                                      : "InGameMenuMain");
            break;
        }
        EXPECT_EQ(bWantPauseGame, 1);
        EXPECT_EQ(quit, 1);
        Tick();
        EXPECT_EQ(GamePaused, 1) << "still paused after the next tick";
        EXPECT_TRUE(Manager().IsLoaded());
    }
};

TEST_READS_PICTURES(InGamePause, EveryMenuTableShowsItsItemsAndEachButtonReachesItsHandler);
TEST_F(InGamePause, EveryMenuTableShowsItsItemsAndEachButtonReachesItsHandler) {
    for (const Row& r : Rows()) {
        SCOPED_TRACE(r.name);
        OpenRow(r);
        ASSERT_EQ(Top(), "InGameMenuMain");
        ExpectTexts(r.caption, r.buttons, r.back);
        ExpectPicture(r);
        for (const Press& p : r.presses) {
            SCOPED_TRACE(std::string("touch on ") + p.button);
            Manager().Reset();
            OpenRow(r);
            ASSERT_TRUE(Touch(p.button));
            ExpectOutcome(r, p.after);
        }
        Manager().Reset();
    }
}

TEST_F(InGamePause, TheCheckpointButtonIsWhiteWithAStoredCheckpointAndGreyWithout) {
    for (int stored : {1, 0}) {
        SCOPED_TRACE(stored);
        Manager().Reset();
        CheckpointStored() = stored;
        Open(new_pause1_menu);
        const std::string want = std::string(stored ? "<font color=\"#FFFFFF\">" : "<font color=\"#555555\">") +
                                 GetStringByID(PS_LAST_CHECKPOINT) + "</font>";
        gameswf::character* lit = At("InGameMenuMain", "Button1.Lit");
        ASSERT_NE(lit, nullptr);
        // The lit text is set as HTML (the plain text it shows is the string), the dark one plain.
        auto* text = static_cast<gameswf::text_instance*>(lit);
        EXPECT_TRUE(text->is_html());
        EXPECT_EQ(text->get_html_text(), want);
        EXPECT_EQ(text->get_text_value(), GetStringByID(PS_LAST_CHECKPOINT));
        EXPECT_EQ(TextAt("InGameMenuMain", "Button1.Dark"), GetStringByID(PS_LAST_CHECKPOINT));
        EXPECT_EQ(At("InGameMenuMain", "Button1")->to_sprite()->enabled, stored == 1);
    }
}

TEST_F(InGamePause, ACaptionAloneOrAnEmptyTableHidesEveryButton) {
    const PMENU caption_only[] = {{0, 0, 1, PMENU_CAPTION, PS_CAP_PAUSED, nullptr}, {-1, -1, 0, PMENU_END, 0, nullptr}};
    const PMENU empty[] = {{-1, -1, 0, PMENU_END, PS_RESTART, nullptr}};
    Open(caption_only);
    for (int i = 1; i <= 5; ++i) {
        const std::string button = "Button" + std::to_string(i);
        EXPECT_FALSE(VisibleAt("InGameMenuMain", button.c_str())) << button;
        EXPECT_EQ(NumberAt("InGameMenuMain", button.c_str(), "_y"), kFirstButtonY + (i - 1) * kButtonSpacing + 97);
    }
    EXPECT_FALSE(VisibleAt("InGameMenuMain", "backBtn"));
    // An empty table hides them too and keeps the caption; a null table changes nothing.
    CSwfInGameMenuPause::Instance().SetOldStyleMenu(new_pause2_menu);
    EXPECT_TRUE(VisibleAt("InGameMenuMain", "Button1"));
    CSwfInGameMenuPause::Instance().SetOldStyleMenu(empty);
    EXPECT_EQ(TextAt("InGameMenuMain", "CaptionLit"), GetStringByID(PS_CAP_PAUSED));
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(VisibleAt("InGameMenuMain", ("Button" + std::to_string(i)).c_str()));
    EXPECT_FALSE(VisibleAt("InGameMenuMain", "backBtn"));
    CSwfInGameMenuPause::Instance().SetOldStyleMenu(new_pause2_menu);
    CSwfInGameMenuPause::Instance().SetOldStyleMenu(nullptr);
    EXPECT_TRUE(VisibleAt("InGameMenuMain", "Button4"));
    EXPECT_EQ(TextAt("InGameMenuMain", "Button4.Lit"), GetStringByID(MM_EXIT));
}

TEST_F(InGamePause, TheOffsetsNeverAccumulateOverReloadsAndRebuilds) {
    for (int pause = 0; pause < 3; ++pause) {
        SCOPED_TRACE(pause);
        Open(new_gameover1_menu);
        CSwfInGameMenuPause::Instance().SetOldStyleMenu(new_gameover1_menu);
        for (int i = 1; i <= 5; ++i) {
            EXPECT_EQ(CSwfInGameMenuPause::Instance().GetBasePosition(i), kFirstButtonY + (i - 1) * kButtonSpacing);
            EXPECT_EQ(NumberAt("InGameMenuMain", ("Button" + std::to_string(i)).c_str(), "_y"),
                      kFirstButtonY + (i - 1) * kButtonSpacing + 56);
        }
        Manager().ReleaseMenus(true);
    }
}

TEST_F(InGamePause, TheInterviewButtonShowsOnlyOnTheInterviewsTable) {
    gDoInterview = 1;
    giInterviewState = 1;
    // The interview's table takes the skip button after its four; another table does not.
    Open(new_pause2_menu);
    EXPECT_FALSE(VisibleAt("InGameMenuMain", "Button5"));
    Manager().Reset();
    Open(new_pause4_menu);
    EXPECT_EQ(TextAt("InGameMenuMain", "Button5.Lit"), GetStringByID(FE_CHT_SKIPINTERVIEW));
    EXPECT_EQ(CSwfInGameMenuPause::Instance().GetAction(5).kind, CSwfInGameMenuPause::kActionInterview);
    // Without the interview flag the same table has no skip button.
    Manager().Reset();
    gDoInterview = 0;
    Open(new_pause4_menu);
    EXPECT_FALSE(VisibleAt("InGameMenuMain", "Button5"));
}

TEST_F(InGamePause, TheCheatButtonsShowByTheirCheatsAndSkipOnlyOnTheStoryPauseTable) {
    struct Case {
        const PMENU* table;
        int stop_cheat, skip_cheat;
        bool stop_shown, skip_shown;
    };
    const Case cases[] = {{new_pause1_menu, 0, 0, false, false}, {new_pause1_menu, 1, 1, true, true},
                          {new_pause2_menu, 1, 1, true, false},  {new_pause1_menu, 0, 1, false, true},
                          {new_gameover1_menu, 1, 0, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stop_cheat) + std::to_string(c.skip_cheat));
        Manager().Reset();
        gCheatsAllowed[11] = c.stop_cheat;
        gCheatsAllowed[12] = c.skip_cheat;
        Open(c.table);
        EXPECT_EQ(VisibleAt("InGameMenuMain", "stop_timer"), c.stop_shown);
        EXPECT_EQ(VisibleAt("InGameMenuMain", "skip_mission"), c.skip_shown);
    }
}

TEST_F(InGamePause, TheCheatButtonsStopTheCountdownOrCompleteTheMissionAndResume) {
    // Each opening reads the options record again, cheats included: the cheats are allowed anew.
    auto open = [this] {
        gCheatsAllowed[11] = gCheatsAllowed[12] = 1;
        Open(new_pause1_menu);
        ASSERT_TRUE(VisibleAt("InGameMenuMain", "stop_timer"));
        ASSERT_TRUE(VisibleAt("InGameMenuMain", "skip_mission"));
    };
    MISSION_TIMER countdown{};
    countdown.flags = 0x4 | 0x8;
    mission.timer = &countdown;
    open();
    ASSERT_TRUE(Touch("stop_timer"));
    EXPECT_EQ(countdown.flags, 0x4u) << "the running flag cleared, the timer still shown";
    EXPECT_EQ(bWantPauseGame, 0);
    Tick();
    EXPECT_EQ(GamePaused, 0);
    EXPECT_FALSE(Manager().IsLoaded());

    mission.timer = nullptr;   // a mission without countdown: nothing to stop, no crash
    open();
    ASSERT_TRUE(Touch("stop_timer"));
    EXPECT_EQ(bWantPauseGame, 0);
    Tick();

    open();
    ASSERT_TRUE(Touch("skip_mission"));
    EXPECT_EQ(mission.objective, 0x8000);
    EXPECT_EQ(bWantPauseGame, 0);
}

TEST_F(InGamePause, OtherCommandsGoToTheCommonSetAndTheScreenIsRebuiltFromTheCurrentTable) {
    Open(new_pause1_menu);
    // A handler outside the screen replaced the table: the next command rebuilds from it.
    curmenu = new_gameover2_menu;
    CSwfInGameMenuPause::Instance().OnFSCommand("localize", "");
    EXPECT_EQ(TextAt("InGameMenuMain", "CaptionLit"), GetStringByID(PS_CAP_MISSION_COMPLETE));
    EXPECT_EQ(Top(), "InGameMenuMain");
    // "SwitchMenu" (common) shows the help screen: the pause screen is hidden, not rebuilt.
    CSwfInGameMenuPause::Instance().OnFSCommand("switchmenu", "IGMHelp");
    EXPECT_EQ(Top(), "IGMHelp");
    EXPECT_FALSE(CSwfInGameMenuPause::Instance().GetIsVisible());
    CSwfInGameMenuPause::Instance().OnFSCommand(nullptr, nullptr);
    EXPECT_EQ(Top(), "IGMHelp");
}

TEST_F(InGamePause, ContinueBeforeAnyContinueItemDoesNothingButHide) {
    Open(new_gameover1_menu);
    {
        // A screen built now has no continue action yet (the program's one keeps its table).
        CSwfInGameMenuPause fresh;
        fresh.SetOldStyleMenu(new_gameover1_menu);
        EXPECT_EQ(fresh.GetAction(0).handler, nullptr);
        fresh.OnFSCommand("CONTINUE", "");
        EXPECT_FALSE(fresh.GetIsVisible());
        EXPECT_EQ(bWantPauseGame, 1);
        EXPECT_EQ(GamePaused, 1);
        Manager().Reset();   // the movie lets go of the screen before it goes
    }
    // Once a table with a continue item was built, the back button's "Continue" runs its handler.
    Open(new_pause2_menu);
    CSwfInGameMenuPause& pause = CSwfInGameMenuPause::Instance();
    EXPECT_EQ(pause.GetAction(0).handler, &continue_func);
    pause.OnFSCommand("Continue", "");
    EXPECT_FALSE(pause.GetIsVisible());
    EXPECT_EQ(bWantPauseGame, 0);
}

TEST_F(InGamePause, StoryMissionsAreTheFirstFortyFourAndTheTwelveFurtherModes) {
    const int in[] = {1, 2, 20, 44, 401, 402, 53, 54, 301, 341, 342, 151, 161, 221, 222, 223};
    const int out[] = {0, 45, 46, 146, 200, 400, 403, 52, 55, 300, 343, 150, 160, 220, 224, -1};
    for (int mode : in) EXPECT_TRUE(CSwfInGameMenuPause::IsInMission(mode)) << mode;
    for (int mode : out) EXPECT_FALSE(CSwfInGameMenuPause::IsInMission(mode)) << mode;
}

}  // namespace
