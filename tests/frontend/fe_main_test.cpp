// The first edition's main menu and its branch: the one reset the front-end loop makes, the rows'
// icons and descriptions, the quit confirmation, and the new-game, load, replay and scores screens.
#include "frontend/fe_main.h"

#include <string>
#include <vector>

#include "Game/replay/demos.h"
#include "Game/shell/startup.h"
#include "saves/high_scores.h"
#include "support/first_edition.h"

namespace {
class FrontendMain : public FirstEditionTest {
protected:
    std::string Log() const { return ReadTextFile(root_.documents("debug.log")); }
    static std::vector<std::string> Icons() {
        std::vector<std::string> icons;
        for (FPOLY* p = FrontendMainMenuPictures() + 1; !(p->flags & kPolyEnd); ++p) icons.push_back(p->texture);
        return icons;
    }
    static int Rows(const FMENU* rows) {
        int n = 0;
        while (rows[n].select || rows[n].unselect || rows[n].choose) ++n;
        return n;
    }
};

// The front-end loop, run as the program runs it until the window is closed, resets the main
// menu's rows once: every icon at its first variant but the new-game row's, the description of
// that row, the attract count cleared, and no screen of the family opened.
TEST_F(FrontendMain, TheFrontEndLoopResetsTheMainMenuOnce) {
    demo_timer_count = 30;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);   // the window is closed during the loop's first pass
    DoFrontend();
    EXPECT_EQ(Icons(), (std::vector<std::string>{"FLAGICO1", "RUSHICO1", "CONEICO1", "TYREICO1", "PCARICO1",
                                                 "MCARICO1", "BRERICO2"}));
    EXPECT_EQ(Str(FrontendMainMenuTexts()[0].text), Text(14));
    EXPECT_EQ(demo_timer_count, 0);
    EXPECT_EQ(CurrentFrontendTexts(), nullptr);
    EXPECT_EQ(FrontendOverlayFlag(), 0);
}

TEST_F(FrontendMain, EachMainMenuRowShowsItsIconVariantAndDescription) {
    ResetFrontendMainMenu();
    struct Case {
        int row;
        int icon;           // index among the seven icons (FLAG, RUSH, CONE, TYRE, PCAR, MCAR, BRER)
        const char* texture;
        int description;
    };
    const Case cases[] = {{0, 6, "BRERICO2", 14}, {1, 0, "FLAGICO2", 15}, {2, 5, "MCARICO3", 16},
                          {3, 5, "MCARICO2", 17}, {4, 3, "TYREICO2", 18}, {5, 4, "PCARICO2", 19},
                          {6, 2, "CONEICO2", 20}, {7, 1, "RUSHICO2", 21}};
    const std::vector<std::string> rest = {"FLAGICO1", "RUSHICO1", "CONEICO1", "TYREICO1",
                                           "PCARICO1", "MCARICO1", "BRERICO1"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        demo_timer_count = 9;
        ResetMenu(FrontendMainMenu(), c.row);
        std::vector<std::string> want = rest;
        want[size_t(c.icon)] = c.texture;
        EXPECT_EQ(Icons(), want);
        EXPECT_EQ(Str(FrontendMainMenuTexts()[0].text), Text(c.description));
        EXPECT_EQ(demo_timer_count, 0);
        // The ring: left and right step to the neighbouring row.
        EXPECT_EQ(FrontendMainMenu()[c.row].left, (c.row + 7) % 8);
        EXPECT_EQ(FrontendMainMenu()[c.row].right, (c.row + 1) % 8);
    }
    // Mode 1 highlights without clearing the attract count; unselecting with mode 1 keeps the icon.
    demo_timer_count = 9;
    FrontendMainMenu()[1].select(1);
    EXPECT_EQ(demo_timer_count, 9);
    FrontendMainMenu()[1].unselect(1);
    EXPECT_EQ(Icons()[0], "FLAGICO2");
    FrontendMainMenu()[1].unselect(0);
    EXPECT_EQ(Icons()[0], "FLAGICO1");
    // The options row stays.
    EXPECT_EQ(FrontendMainMenu()[2].choose(), 0);
}

TEST_F(FrontendMain, TheQuitConfirmationAnswersBackOrLeave) {
    ResetFrontendMainMenu();
    FTEXT* texts = FrontendMainMenuTexts();
    EXPECT_EQ(Str(texts[1].text), Text(3));
    EXPECT_EQ(Str(texts[2].text), Text(4));
    FMENU* quit = FrontendQuitMenu();
    struct Case {
        int row;
        int text;
        int32_t result;
    };
    for (const Case& c : {Case{0, 1, -1}, Case{1, 2, 1}}) {
        SCOPED_TRACE(c.row);
        demo_timer_count = 5;
        ResetMenu(quit, c.row);
        EXPECT_EQ(texts[c.text].style, kStyleHighlighted);
        EXPECT_EQ(texts[3 - c.text].style, kStylePlain);
        EXPECT_EQ(demo_timer_count, 0);
        demo_timer_count = 5;
        EXPECT_EQ(quit[c.row].choose(), c.result);
        EXPECT_EQ(demo_timer_count, 0);
        EXPECT_EQ(quit[c.row].up, 1 - c.row);
        EXPECT_EQ(quit[c.row].down, 1 - c.row);
    }
}

TEST_F(FrontendMain, TheDispatcherRunsNewGameAndTrainingAndPassesOtherRowsBack) {
    LoopScript script;
    EXPECT_EQ(ChooseMenu(3), 3);
    EXPECT_EQ(ChooseMenu(7), 7);
    EXPECT_TRUE(script.Runs().empty());
    EXPECT_EQ(ChooseMenu(0), 1);   // the new game starts the story at once
    EXPECT_EQ(global_score.type, 9);
    EXPECT_EQ(ChooseMenu(6), 1);   // the training screen starts the desert training at once
    EXPECT_EQ(GameMode, 250);
    EXPECT_EQ(script.Runs(), (std::vector<std::string>{"SelectNewGame", "SelectTraining"}));
}

TEST_F(FrontendMain, NewGameStartsTheStoryOnItsFirstPass) {
    LoopScript script;
    FTEXT* texts = nullptr;
    script.At("SelectNewGame", 0, [&](const FrontendPass&) { texts = CurrentFrontendTexts(); });
    EXPECT_EQ(SelectNewGame(), 1);
    EXPECT_EQ(script.Passes("SelectNewGame"), 1);
    EXPECT_EQ(global_score.type, 9);
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(Str(texts[0].text), Text(22));
    EXPECT_EQ(Str(texts[1].text), Text(23));
    EXPECT_EQ(Str(texts[2].text), Text(24));
    EXPECT_EQ(texts[1].style, kStyleHighlighted);   // row 0 reset highlighted
    EXPECT_EQ(texts[2].style, kStylePlain);
}

TEST_F(FrontendMain, TheLoadRowOfNewGameOpensTheLoadScreenAndComesBack) {
    LoopScript script;
    FTEXT* new_game = nullptr;
    FTEXT* during = nullptr;
    FTEXT* after = nullptr;
    script.EndAt("SelectLoadGame", 3);
    script.At("SelectNewGame", 0, [&](const FrontendPass& p) {
        new_game = CurrentFrontendTexts();
        EXPECT_EQ(p.rows[1].choose(), 0);   // the player chooses "load" and backs out of it
        after = CurrentFrontendTexts();
    });
    script.At("SelectLoadGame", 0, [&](const FrontendPass&) { during = CurrentFrontendTexts(); });
    EXPECT_EQ(SelectNewGame(), 1);
    EXPECT_EQ(script.Runs(), (std::vector<std::string>{"SelectNewGame", "SelectLoadGame"}));
    EXPECT_EQ(script.Passes("SelectLoadGame"), 3);
    ASSERT_NE(during, nullptr);
    EXPECT_NE(during, new_game);
    EXPECT_EQ(Str(during[0].text), Text(117));
    EXPECT_EQ(after, new_game);
}

// With no valid slot, both load screens show string 13 for all eight slots and stay open when a
// slot is chosen.
TEST_F(FrontendMain, LoadScreensWithEverySlotEmptyStayOpen) {
    struct Case {
        const char* loop;
        int32_t (*select)();
        int title;
    };
    for (const Case& c : {Case{"SelectLoadGame", SelectLoadGame, 117}, Case{"SelectLoadReplay", SelectLoadReplay, 118}}) {
        SCOPED_TRACE(c.loop);
        LoopScript script;
        script.EndAt(c.loop, 4);
        script.At(c.loop, 1, [&](const FrontendPass& p) {
            const FTEXT* t = CurrentFrontendTexts();
            EXPECT_EQ(Str(t[0].text), Text(c.title));
            for (int i = 0; i < 8; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(Str(t[1 + 2 * i].text), std::to_string(i + 1) + ".");
                EXPECT_EQ(Str(t[2 + 2 * i].text), Text(13));
                const uint8_t want = i == 0 ? kStyleSettingHighlighted : kStyleResting;
                EXPECT_EQ(t[1 + 2 * i].style, want);
                EXPECT_EQ(t[2 + 2 * i].style, want);
            }
            EXPECT_EQ(Str(t[17].text), "");
            EXPECT_EQ(Str(t[18].text), "");
            ResetMenu(p.rows, 5);   // the sixth slot highlighted, then chosen
            EXPECT_EQ(t[11].style, kStyleSettingHighlighted);
            EXPECT_EQ(t[1].style, kStyleResting);
            EXPECT_EQ(p.rows[5].choose(), 0);
            EXPECT_EQ(p.rows[5].up, 4);
            EXPECT_EQ(p.rows[7].down, 0);
        });
        EXPECT_EQ(c.select(), 0);
        EXPECT_EQ(script.Passes(c.loop), 4);
    }
}

TEST_F(FrontendMain, TheReplayScreenOffersTheLoadScreenAndFourChases) {
    LoopScript script;
    script.EndAt("SelectReplay", 2).EndAt("SelectLoadReplay", 1);
    std::vector<int32_t> results;
    script.At("SelectReplay", 1, [&](const FrontendPass& p) {
        const FTEXT* t = CurrentFrontendTexts();
        EXPECT_EQ(Str(t[0].text), Text(103));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Str(t[1 + i].text), Text(104 + i));
        results.push_back(p.rows[0].choose());   // the load screen, backed out of
        results.push_back(p.rows[3].choose());   // chase 3: the attract replay "DEMO2"
    });
    EXPECT_EQ(SelectReplay(), 0);
    EXPECT_EQ(results, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(script.Runs(), (std::vector<std::string>{"SelectReplay", "SelectLoadReplay"}));
    EXPECT_NE(Log().find("DEMO2"), std::string::npos) << Log();
}

TEST_F(FrontendMain, EachScoresRowChoosesItsTableKind) {
    LoopScript script;
    script.EndAt("SelectScores", 1);
    script.At("SelectScores", 0, [&](const FrontendPass& p) {
        const FTEXT* t = CurrentFrontendTexts();
        EXPECT_EQ(Str(t[0].text), Text(25));
        const int kinds[5] = {2, 1, 3, 11, 7};
        for (int row = 0; row < 5; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(Str(t[1 + row].text), Text(91 + row));
            highscore_index = 3;
            ResetMenu(p.rows, row);
            EXPECT_EQ(highscore_type, kinds[row]);
            EXPECT_EQ(highscore_index, 0);
            EXPECT_EQ(t[1 + row].style, kStyleHighlighted);
        }
        // The high-score display answers -1, which is passed up.
        EXPECT_EQ(p.rows[2].choose(), -1);
    });
    EXPECT_EQ(SelectScores(), 0);
}
}  // namespace

namespace {
// The attract demo step nothing calls: it plays the chosen demo, or the next in turn and then
// reopens the main menu.
TEST_F(FrontendMain, TheRollingDemoStepReopensTheMainMenuAfterTheNextDemo) {
    FTEXT other[] = {TextEnd()};
    OpenFrontendScreen(nullptr, other);
    const int next = NextRollingDemo();
    DoRollingDemo(1);
    EXPECT_EQ(CurrentFrontendTexts(), other);
    EXPECT_EQ(NextRollingDemo(), next);
    DoRollingDemo(-1);
    EXPECT_EQ(CurrentFrontendTexts(), FrontendMainMenuTexts());
    EXPECT_EQ(CurrentFrontendPictures(), FrontendMainMenuPictures());
    EXPECT_EQ(NextRollingDemo(), (next + 1) % 4);
    EXPECT_NE(Log().find("DEMO1"), std::string::npos);
}
}  // namespace
