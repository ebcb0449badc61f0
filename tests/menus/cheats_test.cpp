// The first edition's cheats menu and name entry: the rows the unlocked cheats give, what each row
// switches or starts, the touch that ends the menu (a press through the event pump and the touch
// input, as a finger's), and the name codes typed through desktop keys.
#include "menus/cheats.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "D3DGlide/car_draw/CHudRender.h"
#include "D3DGlide/car_draw/text_print.h"
#include "Game/hud/touch_input.h"
#include "Game/hud/touch_routing.h"
#include "Game/hud/touch_state.h"
#include "Game/missions/mission.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/game_init.h"
#include "Game/missions/mission_ladder.h"
#include "fixtures/hud_writer.h"
#include "saves/game_data.h"
#include "support/first_edition.h"

namespace {
class Cheats : public FirstEditionTest {
protected:
    void SetUp() override {
        FirstEditionTest::SetUp();
        gSkipInterview = 0;
    }
    void TearDown() override {
        gSkipInterview = 0;
        FirstEditionTest::TearDown();
    }
    std::string Log() const { return ReadTextFile(root_.documents("debug.log")); }
    static int Rows(const FMENU* rows) {
        int n = 0;
        while (rows[n].select || rows[n].unselect || rows[n].choose) ++n;
        return n;
    }
    // Runs the cheats menu for one pass and hands `check` its rows and texts.
    static void InMenu(const std::function<void(FMENU*, FTEXT*)>& check) {
        LoopScript script;
        script.EndAt("SelectCheats", 1);
        script.At("SelectCheats", 0, [&](const FrontendPass& p) { check(p.rows, CurrentFrontendTexts()); });
        EXPECT_EQ(SelectCheats(), 0);
        EXPECT_EQ(gCheatsFrontend, 0);
    }
    // Types `word` on the name entry from pass `pass`, one character every two passes (capitals
    // with the left shift key), then Return.
    static void TypeWord(LoopScript& script, int pass, const std::string& word) {
        for (size_t i = 0; i < word.size(); ++i) {
            const char c = word[i];
            const SDLKey key = SDLKey(std::tolower(static_cast<unsigned char>(c)));
            if (std::isupper(static_cast<unsigned char>(c)))
                script.Type("SelectEnterName", pass + 2 * int(i), {SDLK_LSHIFT, key});
            else
                script.Type("SelectEnterName", pass + 2 * int(i), {key});
        }
        script.Type("SelectEnterName", pass + 2 * int(word.size()), {SDLK_RETURN});
    }
    static std::string EnterName(const std::function<void(LoopScript&)>& plan, int32_t max = 20) {
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        LoopScript script;
        plan(script);
        EXPECT_EQ(SelectEnterName(buffer, max), 0);
        return buffer;
    }
    static std::vector<int> Unlocked() {
        std::vector<int> slots;
        for (int i = 0; i < kCheatsAllowedWords; ++i)
            if (gCheatsAllowed[i]) slots.push_back(i);
        return slots;
    }
};

TEST_F(Cheats, TheRowsAreTheUnlockedCheatsInTheirOrder) {
    struct Case {
        const char* name;
        std::vector<int> unlocked;
        std::vector<int> labels;   // string ids, top to bottom
    };
    const Case cases[] = {
        {"nothing unlocked", {}, {179}},
        {"open cities and credits", {6, 9}, {99, 176}},
        {"every cheat", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {209, 210, 211, 212, 213, 174, 239, 99, 175, 176}},
        {"skip interview and the no-damage cheat", {7, 2}, {211, 174}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(gCheatsAllowed, 0, sizeof gCheatsAllowed);
        for (int slot : c.unlocked) gCheatsAllowed[slot] = 1;
        InMenu([&](FMENU* rows, FTEXT* t) {
            EXPECT_EQ(Str(t[0].text), Text(98));
            EXPECT_EQ(t[0].x, 40);
            EXPECT_EQ(t[0].y, 50);
            const int n = int(c.labels.size());
            ASSERT_EQ(Rows(rows), n);
            for (int r = 0; r < n; ++r) {
                SCOPED_TRACE(r);
                EXPECT_EQ(Str(t[2 * r + 1].text), Text(c.labels[size_t(r)]));
                EXPECT_EQ(rows[r].up, (r + n - 1) % n);
                EXPECT_EQ(rows[r].down, (r + 1) % n);
            }
            for (int i = 2 * n + 1; i <= 24; ++i) EXPECT_EQ(Str(t[i].text), "");
            EXPECT_EQ(t[1].style, kStyleSettingHighlighted);   // row 0 highlighted
        });
    }
}

TEST_F(Cheats, TheLinesSitWhereTheMenuPutsThem) {
    InMenu([](FMENU*, FTEXT* t) {
        const int ys[12] = {80, 110, 140, 170, 210, 240, 270, 300, 330, 360, 390, 420};
        for (int r = 0; r < 12; ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(t[2 * r + 1].x, 45);
            EXPECT_EQ(t[2 * r + 1].y, ys[r]);
            EXPECT_EQ(t[2 * r + 1].placement, kPlaceLeft);
            EXPECT_EQ(t[2 * r + 2].x, 595);
            EXPECT_EQ(t[2 * r + 2].placement, kPlaceRight);
        }
    });
}

TEST_F(Cheats, EachSwitchRowFlipsItsCheatAndShowsIt) {
    struct Case {
        int slot;
        int32_t* flag;
    };
    const Case cases[] = {{0, &gCheatFlags[1]}, {1, &gCheatFlags[2]}, {2, &gCheatFlags[3]}, {3, &gCheatFlags[4]},
                          {4, &gCheatFlags[5]}, {7, &gSkipInterview}, {10, &gCheatFlags[6]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        std::memset(gCheatsAllowed, 0, sizeof gCheatsAllowed);
        gCheatsAllowed[c.slot] = 1;
        *c.flag = 0;
        InMenu([&](FMENU* rows, FTEXT* t) {
            EXPECT_EQ(Str(t[2].text), Text(2));
            EXPECT_EQ(rows[0].choose(), 0);
            EXPECT_EQ(*c.flag, 1);
            EXPECT_EQ(Str(t[2].text), Text(1));
            rows[0].choose();
            EXPECT_EQ(*c.flag, 0);
            EXPECT_EQ(Str(t[2].text), Text(2));
        });
    }
}

TEST_F(Cheats, TheActionRowsOpenTheCitiesAndStartTheirGames) {
    gCheatsAllowed[6] = gCheatsAllowed[8] = gCheatsAllowed[9] = 1;
    gNumCitiesOpen = 2;
    InMenu([&](FMENU* rows, FTEXT* t) {
        for (int r = 0; r < 3; ++r) EXPECT_EQ(Str(t[2 * r + 2].text), "");
        EXPECT_EQ(rows[0].choose(), 0);
        EXPECT_EQ(gNumCitiesOpen, 4);
        // Newcastle: a take-a-ride game, then the cheats screen again.
        EXPECT_EQ(rows[1].choose(), 0);
        EXPECT_EQ(GameMode, 261);
        EXPECT_EQ(global_score.type, 8);
        EXPECT_EQ(CurrentFrontendTexts(), t);
        // The credits run needs its replay; without one nothing starts and the flags stay clear.
        EXPECT_EQ(rows[2].choose(), 0);
        EXPECT_EQ(gDoCredits, 0);
        EXPECT_EQ(gbPlayingDemo, 0);
        EXPECT_EQ(CurrentFrontendTexts(), t);
    });
    EXPECT_NE(Log().find("StartGame: game 261 could not be initialised"), std::string::npos);
    EXPECT_NE(Log().find("Credits: the replay CREDITS cannot be played"), std::string::npos);
}

// The game loads the options record as it starts and ends; a switch set on the menu before a
// Newcastle ride is saved first, so the ride keeps it and so does the menu afterwards.
TEST_F(Cheats, ASwitchSetBeforeARideSurvivesTheGame) {
    gCheatsAllowed[0] = gCheatsAllowed[8] = 1;
    gCheatFlags[1] = 0;
    InMenu([](FMENU* rows, FTEXT* t) {
        rows[0].choose();   // super fast on
        rows[1].choose();   // Newcastle
        EXPECT_EQ(gCheatFlags[1], 1);
        EXPECT_EQ(Str(t[2].text), Text(1));
    });
    EXPECT_EQ(GameMode, 261);
    EXPECT_EQ(gCheatFlags[1], 1);
}

// The game reloads the string table as it starts and as it ends, freeing the texts the screen
// showed before; back on the screen every line reads the table loaded now.
TEST_F(Cheats, AfterARideTheLinesReadTheReloadedTexts) {
    gCheatsAllowed[0] = gCheatsAllowed[8] = 1;
    gCheatFlags[1] = 1;
    InMenu([](FMENU* rows, FTEXT* t) {
        EXPECT_EQ(rows[1].choose(), 0);   // Newcastle
        ASSERT_EQ(GameMode, 261);
        const struct {
            int line;
            int id;
        } lines[] = {{0, 98}, {1, 209}, {2, 1}, {3, 175}};
        for (const auto& l : lines) {
            SCOPED_TRACE(l.line);
            EXPECT_EQ(static_cast<const void*>(t[l.line].text), static_cast<const void*>(GetStringByID(l.id)));
            EXPECT_EQ(Str(t[l.line].text), Text(l.id));
        }
        EXPECT_EQ(Str(t[4].text), "");
        rows[0].choose();   // super fast off, shown from the reloaded texts too
        EXPECT_EQ(Str(t[2].text), Text(2));
    });
}

TEST_F(Cheats, NothingUnlockedLeavesWithOne) {
    InMenu([](FMENU* rows, FTEXT*) { EXPECT_EQ(rows[0].choose(), 1); });
}

TEST_F(Cheats, TheTouchHookEndsTheMenuBelowTheBottomBand) {
    struct Case {
        int32_t running;
        int y;
        int result;
        int32_t running_after;
    };
    const Case cases[] = {{1, 280, 0, 1}, {1, 281, 1, 0}, {1, 319, 1, 0}, {1, 0, 0, 1},
                          {0, 300, 0, 0}, {0, 100, 0, 0}, {1, -5, 1, 0}};   // y compared unsigned
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.running << " y " << c.y);
        SetIsCheatsFrontend(c.running);
        EXPECT_EQ(Cheats_Update(100, c.y, 0), c.result);
        EXPECT_EQ(IsCheatsFrontend(), c.running_after);
    }
}

// The menu runs, drawing a frame a pass, until a finger presses the bottom band of the screen.
TEST_F(Cheats, AFingerOnTheBottomBandEndsTheMenu) {
    ASSERT_TRUE(WriteSampleHud(root_.path()));
    CHudRender::Instance().Reset();
    TouchState_ResetModule();
    InitInputSys();
    auto press = [](int landscape_x, int landscape_y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.type = e.type;
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = Uint16(landscape_x);   // the window is the landscape screen
        e.button.y = Uint16(landscape_y);
        SDL_PushEvent(&e);
    };
    LoopScript script;
    script.At("SelectCheats", 2, [&](const FrontendPass&) { press(240, 200, true); });   // above the band
    script.At("SelectCheats", 3, [&](const FrontendPass&) { press(240, 200, false); });
    script.At("SelectCheats", 6, [&](const FrontendPass&) { press(240, 300, true); });
    script.At("SelectCheats", 7, [&](const FrontendPass&) { ADD_FAILURE() << "the menu went on after the touch"; });
    EXPECT_EQ(SelectCheats(), 0);
    EXPECT_EQ(script.Passes("SelectCheats"), 7);
    EXPECT_EQ(gCheatsFrontend, 0);
    press(240, 300, false);
    HandleWinMessages();
    TouchState_ResetModule();
    CHudRender::Instance().Reset();
}

TEST_F(Cheats, EveryNameCodeHasItsFormAndUnlocksItsSlot) {
    struct Case {
        int slot;
        size_t length;
        const char* form;   // "L" a capital, "D" a digit, "a" any letter or digit
    };
    const Case cases[] = {{0, 9, "LLLDDDDDD"}, {1, 9, "LLLDDDDDD"}, {2, 5, "aaaaa"},   {3, 7, "aaaaaaa"},
                          {4, 7, "aaaaaaa"},   {6, 7, "aaaaaaa"},   {7, 7, "aaaaaaa"}, {8, 6, "aaaaaa"},
                          {9, 9, "LLLDDDDDD"}, {5, 8, "aaaaaaaa"},  {10, 9, "LLLLDDDDD"}};
    for (int i = 0; i < kCheatCodes; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.slot);
        ASSERT_NE(cheats[i].code, nullptr);
        const std::string code = cheats[i].code;
        EXPECT_EQ(cheats[i].slot, &gCheatsAllowed[c.slot]);
        ASSERT_EQ(code.size(), c.length);
        for (size_t k = 0; k < code.size(); ++k) {
            const unsigned char ch = static_cast<unsigned char>(code[k]);
            const bool fits = c.form[k] == 'L' ? std::isupper(ch) != 0
                              : c.form[k] == 'D' ? std::isdigit(ch) != 0
                                                 : std::isalnum(ch) != 0;
            EXPECT_TRUE(fits) << code << " at " << k;
        }
        std::memset(gCheatsAllowed, 0, sizeof gCheatsAllowed);
        EXPECT_EQ(EnterName([&](LoopScript& s) { TypeWord(s, 1, code); }), code);
        EXPECT_EQ(Unlocked(), std::vector<int>{c.slot});
    }
    EXPECT_EQ(cheats[kCheatCodes].code, nullptr);
    // Slot 5's code mixes cases and holds one digit.
    const std::string mixed = cheats[9].code;
    EXPECT_TRUE(std::any_of(mixed.begin(), mixed.end(), [](char ch) { return std::islower(static_cast<unsigned char>(ch)); }));
    EXPECT_TRUE(std::any_of(mixed.begin(), mixed.end(), [](char ch) { return std::isupper(static_cast<unsigned char>(ch)); }));
    EXPECT_EQ(std::count_if(mixed.begin(), mixed.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }), 1);
}

TEST_F(Cheats, TheAllCheatsWordUnlocksTheWholeTableAndCaseCounts) {
    const std::string word = kAllCheatsWord;
    ASSERT_EQ(word.size(), 10u);
    EXPECT_TRUE(std::all_of(word.begin(), word.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); }));
    EXPECT_EQ(EnterName([&](LoopScript& s) { TypeWord(s, 0, word); }), word);
    EXPECT_EQ(Unlocked(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The same codes in other cases unlock nothing.
    std::memset(gCheatsAllowed, 0, sizeof gCheatsAllowed);
    std::string lower = cheats[0].code;
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(EnterName([&](LoopScript& s) { TypeWord(s, 0, lower); }), lower);
    std::string upper = kAllCheatsWord;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(EnterName([&](LoopScript& s) { TypeWord(s, 0, upper); }), upper);
    EXPECT_TRUE(Unlocked().empty());
    OpenAllCheats();
    EXPECT_EQ(Unlocked(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(Cheats, TheNameEntryTakesTypedCharactersUpToItsLength) {
    struct Case {
        const char* name;
        std::function<void(LoopScript&)> plan;
        int32_t max;
        std::string want;
    };
    const Case cases[] = {
        {"a name", [](LoopScript& s) { s.TypeText("SelectEnterName", 0, "ab c1").Type("SelectEnterName", 10, {SDLK_RETURN}); },
         20, "ab c1"},
        {"no more than the length",
         [](LoopScript& s) { s.TypeText("SelectEnterName", 0, "abcdefg").Type("SelectEnterName", 14, {SDLK_RETURN}); }, 5,
         "abcde"},
        {"backspace removes the last character",
         [](LoopScript& s) {
             s.TypeText("SelectEnterName", 0, "abc").Type("SelectEnterName", 6, {SDLK_BACKSPACE});
             s.Type("SelectEnterName", 8, {SDLK_RETURN});
         },
         20, "ab"},
        {"return on an empty name waits; escape then gives the anonymous name",
         [](LoopScript& s) {
             s.Type("SelectEnterName", 0, {SDLK_BACKSPACE}).Type("SelectEnterName", 2, {SDLK_RETURN});
             s.At("SelectEnterName", 4, [](const FrontendPass&) { EXPECT_EQ(Str(CurrentFrontendTexts()[1].text), ""); });
             s.Type("SelectEnterName", 5, {SDLK_ESCAPE});
         },
         20, Text(275)},
        {"escape keeps what was typed", [](LoopScript& s) { s.TypeText("SelectEnterName", 0, "zq").Type("SelectEnterName", 4, {SDLK_ESCAPE}); },
         20, "zq"},
        {"the anonymous name is cut to the length", [](LoopScript& s) { s.Type("SelectEnterName", 0, {SDLK_ESCAPE}); }, 3,
         Text(275).substr(0, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EnterName(c.plan, c.max), c.want);
    }
}

// The cursor blinks once every 11 passes and stands right of the centred name: x 321 plus half the
// name's width in the cursor's font (font 2, here 6 units a character).
TEST_F(Cheats, TheCursorBlinksBehindTheName) {
    const FONT_DATA saved = fontdata[2];
    fontdata[2] = FONT_DATA{};
    fontdata[2].gap = 6;
    std::vector<std::string> dots;
    std::vector<int> xs;
    EnterName([&](LoopScript& s) {
        s.TypeText("SelectEnterName", 0, "abc");
        for (int pass = 1; pass <= 34; ++pass)
            s.At("SelectEnterName", pass, [&](const FrontendPass&) {
                const FTEXT* t = CurrentFrontendTexts();
                dots.push_back(Str(t[2].text));
                xs.push_back(t[2].x);
            });
        s.Type("SelectEnterName", 34, {SDLK_ESCAPE});
    });
    fontdata[2] = saved;
    // Seen at the start of passes 1 to 34: on after pass 0, off after pass 11, on after pass 22 and 33.
    for (int pass = 1; pass <= 34; ++pass) {
        SCOPED_TRACE(pass);
        const bool on = (pass >= 1 && pass <= 11) || (pass >= 23 && pass <= 33);
        EXPECT_EQ(dots[size_t(pass - 1)], on ? "_" : "");
    }
    EXPECT_EQ(xs[0], 321 + 3);        // "a"
    EXPECT_EQ(xs[4], 321 + 9);        // "abc"
    EXPECT_EQ(CurrentFrontendTexts()[1].y, 200);
    EXPECT_EQ(CurrentFrontendTexts()[2].y, 200);
    EXPECT_EQ(Str(CurrentFrontendTexts()[0].text), Text(119));
}

TEST_F(Cheats, TheFrontEndStartUnlocksTheFirstElevenCheats) {
    LoopScript script;
    int rows = 0;
    script.EndAt("SelectCheats", 1);
    script.At("SelectCheats", 0, [&](const FrontendPass& p) { rows = Rows(p.rows); });
    StartCheatsFromFrontend();
    EXPECT_EQ(rows, 10);
    EXPECT_EQ(Unlocked(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}
}  // namespace
