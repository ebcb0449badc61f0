// The driving-game choices on the sample data's front-end movie, worked as a player does (window
// presses, moves and releases through the display layer and the event pump) from the main menu:
// the game list with its taps, drags and releases outside, the caption and the locked cities'
// blank labels on the next screen, the routes and cities with their locks and the all-cities
// cheat, the scroll arrows from the list's position, the dirt track's two modes and its tracks,
// and the requests each choice leaves on the menu request queue for the queue to read back. The
// four screens are drawn headless (build/menus_driving_*.png) and probed.
#include "menus/driving_games.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "menus/CAsyncRq.h"
#include "menus/cheats.h"
#include "menus/menu_choices.h"
#include "saves/game_data.h"
#include "support/front_end_menus.h"
#include "support/pictures_read.h"

TEST_FILE_READS_PICTURES();

namespace {
using front_end_test::Commands;
using front_end_test::FrontEndMenus;

using Requests = std::vector<std::pair<int, int>>;   // {kind, payload}
Requests Drain() {
    Requests out;
    for (SRqs r; CAsyncRq::GetInstance().PopRequest(r);) out.push_back({r.kind, r.payload});
    return out;
}

constexpr int kAllCitiesCheat = 6;
const Rgba kWhite{255, 255, 255, 255};
const Rgba kTitle{255, 200, 70, 255};
const Rgba kValue{120, 220, 255, 255};

class DrivingGames : public FrontEndMenus {
protected:
    void SetUp() override {
        FrontEndMenus::SetUp();
        gNumCitiesOpen = 2;
        gCheatsAllowed[kAllCitiesCheat] = 0;
        CSwfDrivingGamesMenu::Instance().Reset();
        CSwfDrivingCityMenu::Instance().Reset();
        CSwfCutCityMenu::Instance().Reset();
        CSwfDirtTrackMenu::Instance().Reset();
    }
    void TearDown() override {
        gNumCitiesOpen = 2;
        gCheatsAllowed[kAllCitiesCheat] = 0;
        FrontEndMenus::TearDown();
    }
    void ToGames() {
        Load();
        Click(240, 100);
        ASSERT_EQ(Top(), "MenuMain");
        ASSERT_TRUE(ClickOn("MenuMain", "buttonDrivingGames"));
        ASSERT_EQ(Top(), "DrivingGamesMenu");
        Commands().clear();
    }
    // A finger moved while down, through the display layer and the event pump.
    static void Move(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON(SDL_BUTTON_LEFT);
        e.motion.x = Uint16(x);
        e.motion.y = Uint16(y);
        ASSERT_EQ(SDL_PushEvent(&e), 0);
        HandleWinMessages();
    }
    // Down on the centre of a button (plus `from` pixels down), moved by `by` pixels in steps of
    // at most 2, released there; then frames for the click animation.
    static bool Swipe(const char* screen, const char* button, int by, int from = 0) {
        int x = 0, y = 0;
        if (!front_end_test::CentreOf(At(screen, button), x, y)) return false;
        y += from;
        Mouse(x, y, true);
        Frames(1);
        for (int moved = 0; moved != by;) {
            moved += by > moved ? std::min(2, by - moved) : -std::min(2, moved - by);
            Move(x, y + moved);
        }
        Mouse(x, y + by, false);
        Frames(5);
        return true;
    }
    // An event of the runtime straight to a screen, on a button of it, at `y` pixels in the button.
    static void Send(CSwfMenu& screen, const char* button, int kind, float y = 10) {
        Pradix::Event e;
        e.target = At(screen.GetName(), button);
        ASSERT_NE(e.target, nullptr) << button;
        e.name = e.target->name.c_str();
        e.kind = kind;
        e.y = y * 20;
        screen.OnEvent(e);
    }
    static int FrameOf(const char* screen, const char* path) {
        gameswf::character* c = At(screen, path);
        return c && c->to_sprite() ? c->to_sprite()->get_current_frame() : -1;
    }
    static bool Stopped(const char* screen, const char* path) {
        gameswf::character* c = At(screen, path);
        return c && c->to_sprite() && c->to_sprite()->get_play_state() == gameswf::sprite_instance::STOP;
    }
};

TEST_F(DrivingGames, TheGameListNamesTheSevenGamesAtTheTopOfItsList) {
    ToGames();
    EXPECT_EQ(TextAt("DrivingGamesMenu", "ChooseGametxt"), "Choose a game");
    const std::pair<const char*, const char*> games[] = {
        {"PursuitInst", "Pursuit"}, {"GAinst", "Getaway"},     {"CSCinst", "Checkpoint"}, {"TBInst", "Trail blazer"},
        {"SVVInst", "Survival"},    {"DTInst", "Dirt track"},  {"CGinst", "Carnage"}};
    for (const auto& [button, label] : games) {
        SCOPED_TRACE(button);
        EXPECT_EQ(TextAt("DrivingGamesMenu", (std::string(button) + ".textfield.txt").c_str()), label);
        EXPECT_EQ(TextAt("DrivingGamesMenu", (std::string(button) + ".text_shadow.txt").c_str()), label);
    }
    // Shown: the list at its top, the up arrow dim ("no more this way"), the down arrow bright; the
    // sample movie's lists fit the screen, so its arrows are never drawn.
    gameswf::as_value y;
    ASSERT_TRUE(At("DrivingGamesMenu", "DragInstance")->get_member("_y", &y));
    EXPECT_EQ(y.to_number(), -19);
    EXPECT_EQ(FrameOf("DrivingGamesMenu", "UpArrowNew"), 1);
    EXPECT_EQ(FrameOf("DrivingGamesMenu", "DownArrowNew"), 4);
    const SurfaceSnapshot s = Picture("menus_driving_games.png",
                                      "the driving-game list: \"Choose a game\" over Pursuit, Getaway, Checkpoint, Trail "
                                      "blazer, Survival, Dirt track and Carnage, no scroll arrow");
    EXPECT_GT(CountNear(s, 160, 8, 320, 32, kTitle, 30), 60);
    for (const auto& [button, label] : games) {
        int x = 0, cy = 0;
        ASSERT_TRUE(front_end_test::CentreOf(At("DrivingGamesMenu", button), x, cy));
        EXPECT_GT(CountNear(s, x - 60, cy - 9, x + 60, cy + 9, kWhite, 40), 20) << button;
    }
    EXPECT_EQ(CountNear(s, 440, 280, 464, 294, {255, 196, 60, 255}, 30), 0);   // no bright down arrow
}

TEST_F(DrivingGames, ATapOnAGameSetsItsTypeAndOpensItsNextScreenWithItsCaption) {
    ToGames();
    struct Case {
        const char* button;
        int type;
        const char* next;
        std::string caption;
    };
    const Case cases[] = {
        {"PursuitInst", 4, "DrivingCityMenu", "Pursuit"},
        {"GAinst", 5, "DrivingCityMenu", "Getaway"},
        // The checkpoint race's caption is string 397, not the game's name.
        {"CSCinst", 2, "DrivingCityMenu", GetStringByID(397)},
        {"TBInst", 1, "DrivingCityMenu", "Trail blazer"},
        {"SVVInst", 3, "CutCityMenu", "Survival"},
        {"CGinst", 7, "CutCityMenu", "Carnage"},
        {"DTInst", 7, "DirtTrackMenu", ""},   // the type stays as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        CSwfMenuManager_SwitchMenu("DrivingGamesMenu");
        ASSERT_TRUE(ClickOn("DrivingGamesMenu", c.button));
        EXPECT_EQ(Top(), c.next);
        EXPECT_EQ(CSwfDrivingGamesMenu_GetGameType(), c.type);
        if (std::string(c.next) == "DrivingCityMenu") {
            EXPECT_EQ(TextAt("DrivingCityMenu", "CaptionText"), c.caption);
            EXPECT_EQ(TextAt("DrivingCityMenu", "CaptionShadow"), c.caption);
        } else if (std::string(c.next) == "CutCityMenu") {
            EXPECT_EQ(TextAt("CutCityMenu", "CaptionText"), c.caption);
            EXPECT_EQ(TextAt("CutCityMenu", "CaptionShadow"), c.caption);
        }
        EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
    }
    // The back button is no game.
    CSwfMenuManager_SwitchMenu("DrivingGamesMenu");
    ASSERT_TRUE(ClickOn("DrivingGamesMenu", "backBtn"));
    EXPECT_EQ(Top(), "MenuMain");
    EXPECT_EQ(CSwfDrivingGamesMenu_GetGameType(), 7);
}

TEST_F(DrivingGames, FivePixelsOfMovementMakeADragThatChoosesNothing) {
    ToGames();
    // Four pixels: still a tap.
    ASSERT_TRUE(Swipe("DrivingGamesMenu", "TBInst", 4));
    EXPECT_EQ(Top(), "DrivingCityMenu");
    EXPECT_EQ(CSwfDrivingGamesMenu_GetGameType(), 1);
    // Five: a drag; the release chooses nothing, and the next tap chooses again.
    CSwfMenuManager_SwitchMenu("DrivingGamesMenu");
    ASSERT_TRUE(Swipe("DrivingGamesMenu", "GAinst", 5));
    EXPECT_EQ(Top(), "DrivingGamesMenu");
    EXPECT_EQ(CSwfDrivingGamesMenu_GetGameType(), 1);
    EXPECT_FALSE(CSwfDrivingGamesMenu::Instance().IsDragging());
    ASSERT_TRUE(Swipe("DrivingGamesMenu", "GAinst", -5));
    EXPECT_EQ(Top(), "DrivingGamesMenu");
    ASSERT_TRUE(ClickOn("DrivingGamesMenu", "GAinst"));
    EXPECT_EQ(Top(), "DrivingCityMenu");
    EXPECT_EQ(CSwfDrivingGamesMenu_GetGameType(), 5);
    // Each press tells the screen a drag may start: the common commands, which do nothing.
    EXPECT_NE(std::find(Commands().begin(), Commands().end(), "StartDrag|"), Commands().end());
    // A release outside the button (the runtime sends one when the finger is let go far from a
    // button it dragged) chooses like a release on it, unless the finger was dragged; events on the
    // list's placeholders are ignored.
    CSwfMenuManager_SwitchMenu("DrivingGamesMenu");
    CSwfDrivingGamesMenu& games = CSwfDrivingGamesMenu::Instance();
    Send(games, "SVVInst", Pradix::EVENT_PRESS, 10);
    Send(games, "SVVInst", Pradix::EVENT_DRAG, 15);
    EXPECT_TRUE(games.IsDragging());
    Send(games, "SVVInst", Pradix::EVENT_RELEASE_OUTSIDE, 15);
    EXPECT_FALSE(games.IsDragging());
    EXPECT_EQ(Top(), "DrivingGamesMenu");
    Send(games, "lalala", Pradix::EVENT_PRESS, 0);
    Send(games, "zagluwkadg", Pradix::EVENT_DRAG, 40);
    EXPECT_FALSE(games.IsDragging());
    Send(games, "SVVInst", Pradix::EVENT_PRESS, 10);
    Send(games, "SVVInst", Pradix::EVENT_DRAG, 14);
    Send(games, "SVVInst", Pradix::EVENT_RELEASE_OUTSIDE, 14);
    EXPECT_EQ(Top(), "CutCityMenu");
    EXPECT_EQ(CSwfDrivingGamesMenu_GetGameType(), 3);
}

TEST_F(DrivingGames, TheRoutesNameTheirCitiesAndOnlyOpenOnesQueueTheGame) {
    ToGames();
    ASSERT_TRUE(ClickOn("DrivingGamesMenu", "PursuitInst"));
    ASSERT_EQ(Top(), "DrivingCityMenu");
    const char* routes[] = {"Miami1", "Miami2", "sanfran1", "sanfran2", "losang1", "losang2", "newy1", "newy2"};
    const char* labels[] = {"Miami 1",       "Miami 2",       "San Francisco 1", "San Francisco 2",
                            "Los Angeles 1", "Los Angeles 2", "New York 1",      "New York 2"};
    for (int v = 0; v < 8; ++v) {
        SCOPED_TRACE(routes[v]);
        // Two cities open: Los Angeles' and New York's labels are blank, their shadows kept.
        EXPECT_EQ(TextAt("DrivingCityMenu", (std::string(routes[v]) + ".textfield.txt").c_str()), v < 4 ? labels[v] : "");
        EXPECT_EQ(TextAt("DrivingCityMenu", (std::string(routes[v]) + ".text_shadow.txt").c_str()), labels[v]);
    }
    gameswf::as_value y;
    ASSERT_TRUE(At("DrivingCityMenu", "DragZone")->get_member("_y", &y));
    EXPECT_EQ(y.to_number(), 10);
    EXPECT_EQ(FrameOf("DrivingCityMenu", "UpArrowNew"), 1);
    EXPECT_EQ(FrameOf("DrivingCityMenu", "DownArrowNew"), 4);
    {
        const SurfaceSnapshot s = Picture("menus_driving_city.png",
                                          "the routes of the pursuit: the caption \"Pursuit\", Miami 1 and 2 and San "
                                          "Francisco 1 and 2 named, Los Angeles' and New York's buttons showing only "
                                          "their dark shadow labels (locked with two cities open)");
        EXPECT_GT(CountNear(s, 180, 8, 300, 32, kTitle, 30), 40);
        int x = 0, cy = 0;
        ASSERT_TRUE(front_end_test::CentreOf(At("DrivingCityMenu", "Miami1"), x, cy));
        EXPECT_GT(CountNear(s, x - 60, cy - 9, x + 60, cy + 9, kWhite, 40), 20);
        ASSERT_TRUE(front_end_test::CentreOf(At("DrivingCityMenu", "losang1"), x, cy));
        EXPECT_EQ(CountNear(s, x - 80, cy - 9, x + 80, cy + 9, kWhite, 40), 0);
    }
    // An open route queues the game with its variant.
    ASSERT_TRUE(ClickOn("DrivingCityMenu", "sanfran2"));
    EXPECT_EQ(CSwfDrivingCityMenu_GetVariant(), 3);
    EXPECT_EQ(Drain(), (Requests{{5, 0}}));
    // A locked one keeps its variant but queues nothing.
    ASSERT_TRUE(ClickOn("DrivingCityMenu", "losang1"));
    EXPECT_EQ(CSwfDrivingCityMenu_GetVariant(), 4);
    EXPECT_EQ(Drain(), Requests{});
    // Its release sends its clip to its first frame, stopped (the lifted finger's focus change
    // then plays the idle look from there).
    CSwfDrivingCityMenu& city = CSwfDrivingCityMenu::Instance();
    Menu()->GotoFrame(At("DrivingCityMenu", "losang2"), 6, true);
    Send(city, "losang2", Pradix::EVENT_PRESS);
    Send(city, "losang2", Pradix::EVENT_RELEASE);
    EXPECT_EQ(FrameOf("DrivingCityMenu", "losang2"), 0);
    EXPECT_TRUE(Stopped("DrivingCityMenu", "losang2"));
    EXPECT_EQ(CSwfDrivingCityMenu_GetVariant(), 5);
    EXPECT_EQ(Drain(), Requests{});
    ASSERT_TRUE(ClickOn("DrivingCityMenu", "newy2"));
    EXPECT_EQ(Drain(), Requests{});
    // Three cities open: Los Angeles opens, New York stays locked.
    gNumCitiesOpen = 3;
    ASSERT_TRUE(ClickOn("DrivingCityMenu", "losang2"));
    EXPECT_EQ(CSwfDrivingCityMenu_GetVariant(), 5);
    EXPECT_EQ(Drain(), (Requests{{5, 0}}));
    ASSERT_TRUE(ClickOn("DrivingCityMenu", "newy1"));
    EXPECT_EQ(Drain(), Requests{});
    // The all-cities cheat opens every route, and its caption blanks nothing.
    gNumCitiesOpen = 2;
    gCheatsAllowed[kAllCitiesCheat] = 1;
    ASSERT_TRUE(ClickOn("DrivingCityMenu", "newy1"));
    EXPECT_EQ(CSwfDrivingCityMenu_GetVariant(), 6);
    EXPECT_EQ(Drain(), (Requests{{5, 0}}));
    CSwfDrivingCityMenu::Instance().SetCaption("Caption");
    EXPECT_EQ(TextAt("DrivingCityMenu", "newy2.textfield.txt"), "New York 2");
    // The back button chooses nothing.
    ASSERT_TRUE(ClickOn("DrivingCityMenu", "backBtn"));
    EXPECT_EQ(Top(), "DrivingGamesMenu");
    EXPECT_EQ(CSwfDrivingCityMenu_GetVariant(), 6);
    EXPECT_EQ(Drain(), Requests{});
}

TEST_F(DrivingGames, OnTheRoutesADragChoosesNothingAndAReleaseOutsideKeepsTheDrag) {
    ToGames();
    ASSERT_TRUE(ClickOn("DrivingGamesMenu", "GAinst"));
    ASSERT_EQ(Top(), "DrivingCityMenu");
    ASSERT_TRUE(Swipe("DrivingCityMenu", "Miami2", 4));
    EXPECT_EQ(CSwfDrivingCityMenu_GetVariant(), 1);
    EXPECT_EQ(Drain(), (Requests{{5, 0}}));
    ASSERT_TRUE(Swipe("DrivingCityMenu", "Miami1", 5));
    EXPECT_EQ(CSwfDrivingCityMenu_GetVariant(), 1);
    EXPECT_EQ(Drain(), Requests{});
    EXPECT_FALSE(CSwfDrivingCityMenu::Instance().IsDragging());
    // After a drag the released clip goes back to its first frame, stopped.
    CSwfDrivingCityMenu& city = CSwfDrivingCityMenu::Instance();
    Menu()->GotoFrame(At("DrivingCityMenu", "newy1"), 6, true);
    Send(city, "newy1", Pradix::EVENT_PRESS, 5);
    Send(city, "newy1", Pradix::EVENT_DRAG, 0);
    Send(city, "newy1", Pradix::EVENT_RELEASE, 0);
    EXPECT_EQ(FrameOf("DrivingCityMenu", "newy1"), 0);
    EXPECT_TRUE(Stopped("DrivingCityMenu", "newy1"));
    EXPECT_EQ(CSwfDrivingCityMenu_GetVariant(), 1);
    // A drag that ends outside (a release outside, which this screen ignores) leaves the drag set:
    // the next tap chooses nothing, the one after it chooses again. Placeholders are ignored.
    Send(city, "sanfran1", Pradix::EVENT_PRESS, 5);
    Send(city, "sanfran1", Pradix::EVENT_DRAG, 13);
    Send(city, "sanfran1", Pradix::EVENT_RELEASE_OUTSIDE, 13);
    Send(city, "tralala", Pradix::EVENT_RELEASE, 0);
    Send(city, "dgc_zagluwka", Pradix::EVENT_RELEASE, 0);
    EXPECT_TRUE(city.IsDragging());
    EXPECT_EQ(Drain(), Requests{});
    ASSERT_TRUE(ClickOn("DrivingCityMenu", "sanfran1"));
    EXPECT_EQ(Drain(), Requests{});
    EXPECT_FALSE(CSwfDrivingCityMenu::Instance().IsDragging());
    ASSERT_TRUE(ClickOn("DrivingCityMenu", "sanfran1"));
    EXPECT_EQ(CSwfDrivingCityMenu_GetVariant(), 2);
    EXPECT_EQ(Drain(), (Requests{{5, 0}}));
}

TEST_F(DrivingGames, TheScrollArrowsFollowTheListsPosition) {
    ToGames();
    struct Case {
        const char* screen;
        const char* list;
        double y;
        int up, down;
    };
    const Case cases[] = {
        {"DrivingGamesMenu", "DragInstance", -19, 1, 4},  {"DrivingGamesMenu", "DragInstance", -10, 1, 4},
        {"DrivingGamesMenu", "DragInstance", -20, 4, 4},  {"DrivingGamesMenu", "DragInstance", -100, 4, 1},
        {"DrivingGamesMenu", "DragInstance", -99.5, 4, 4},
        {"DrivingCityMenu", "DragZone", 10, 1, 4},        {"DrivingCityMenu", "DragZone", 9.5, 4, 4},
        {"DrivingCityMenu", "DragZone", -60, 4, 4},       {"DrivingCityMenu", "DragZone", -140, 4, 1},
        {"DrivingCityMenu", "DragZone", -140.7, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + std::to_string(c.y));
        CSwfMenuManager_SwitchMenu(c.screen);
        // Where the movie's scrolling would have put the list; a drag event reads it.
        const char* button = std::string(c.screen) == "DrivingGamesMenu" ? "CGinst" : "newy2";
        At(c.screen, c.list)->set_member("_y", gameswf::as_value(c.y));
        int x = 0, y = 0;
        ASSERT_TRUE(front_end_test::CentreOf(At(c.screen, button), x, y));
        Mouse(x, y, true);
        Move(x, y + 1);
        EXPECT_EQ(FrameOf(c.screen, "UpArrowNew"), c.up);
        EXPECT_EQ(FrameOf(c.screen, "DownArrowNew"), c.down);
        EXPECT_TRUE(Stopped(c.screen, "UpArrowNew"));
        // Let go off the screen's buttons.
        Mouse(2, 318, false);
        Frames(5);
        Drain();
    }
}

TEST_F(DrivingGames, TheCityScreenOfSurvivalAndCarnageQueuesItsCityAsTheVariant) {
    ToGames();
    ASSERT_TRUE(ClickOn("DrivingGamesMenu", "SVVInst"));
    ASSERT_EQ(Top(), "CutCityMenu");
    const char* names[] = {"miami", "sanfran", "losang", "newy"};
    const char* labels[] = {"Miami", "San Francisco", "Los Angeles", "New York"};
    for (int c = 0; c < 4; ++c) {
        const std::string field = std::string(names[c]) + ".textfield.txt";
        EXPECT_EQ(TextAt("CutCityMenu", field.c_str()), c < 2 ? labels[c] : "") << names[c];
        EXPECT_EQ(TextAt("CutCityMenu", (std::string(names[c]) + ".text_shadow.txt").c_str()), labels[c]);
    }
    const SurfaceSnapshot s = Picture("menus_driving_cut_city.png",
                                      "the cities of survival: the caption \"Survival\", Miami and San Francisco named, "
                                      "Los Angeles and New York with only their dark shadow labels (locked)");
    EXPECT_GT(CountNear(s, 180, 8, 300, 32, kTitle, 30), 40);
    ASSERT_TRUE(ClickOn("CutCityMenu", "sanfran"));
    EXPECT_EQ(Commands().back(), "City|1");
    EXPECT_EQ(CSwfCutCityMenu::Instance().GetCity(), 1);
    EXPECT_EQ(CSwfDrivingCityMenu_GetVariant(), 1);
    EXPECT_EQ(Drain(), (Requests{{5, 0}}));
    // Locked: the city is kept but nothing is queued; its clip is back at its first frame.
    ASSERT_TRUE(ClickOn("CutCityMenu", "newy"));
    EXPECT_EQ(CSwfCutCityMenu::Instance().GetCity(), 3);
    EXPECT_EQ(CSwfDrivingCityMenu_GetVariant(), 1);
    EXPECT_EQ(Drain(), Requests{});
    EXPECT_EQ(FrameOf("CutCityMenu", "newy"), 0);
    EXPECT_TRUE(Stopped("CutCityMenu", "newy"));
    // Four cities open: New York is survival's variant 3.
    gNumCitiesOpen = 4;
    ASSERT_TRUE(ClickOn("CutCityMenu", "newy"));
    EXPECT_EQ(CSwfDrivingGamesMenu_GetGameType(), 3);
    EXPECT_EQ(CSwfDrivingCityMenu_GetVariant(), 3);
    EXPECT_EQ(Drain(), (Requests{{5, 0}}));
    // "City" without a number does nothing more; other commands are the common ones.
    CSwfCutCityMenu::Instance().OnFSCommand("City", "");
    CSwfCutCityMenu::Instance().OnFSCommand("city", nullptr);
    EXPECT_EQ(Drain(), Requests{});
    EXPECT_EQ(CSwfCutCityMenu::Instance().GetCity(), 3);
    ASSERT_TRUE(ClickOn("CutCityMenu", "backBtn"));
    EXPECT_EQ(Top(), "DrivingGamesMenu");
}

TEST_F(DrivingGames, TheDirtTrackTogglesItsModeAndQueuesTheChosenTrack) {
    ToGames();
    ASSERT_TRUE(ClickOn("DrivingGamesMenu", "DTInst"));
    ASSERT_EQ(Top(), "DirtTrackMenu");
    EXPECT_EQ(TextAt("DirtTrackMenu", "TextCaption"), "Dirt track");
    EXPECT_EQ(TextAt("DirtTrackMenu", "GameText"), "Practice");
    for (int t = 1; t <= 4; ++t) {
        const std::string track = "track" + std::to_string(t);
        EXPECT_EQ(TextAt("DirtTrackMenu", (track + ".textfield.txt").c_str()), "Track " + std::to_string(t));
        EXPECT_EQ(TextAt("DirtTrackMenu", (track + ".text_shadow.txt").c_str()), "Track " + std::to_string(t));
    }
    EXPECT_EQ(CSwfDirtTrackMenu_GetGameType(), 6);
    // Either arrow toggles the mode: twice the same arrow is practice again.
    const struct {
        const char* arrow;
        const char* text;
        int type;
    } steps[] = {{"ToTraining", "Time trial", 11}, {"ToTraining", "Practice", 6}, {"ToPractice", "Time trial", 11},
                 {"ToPractice", "Practice", 6},    {"ToPractice", "Time trial", 11}};
    for (const auto& step : steps) {
        ASSERT_TRUE(ClickOn("DirtTrackMenu", step.arrow));
        EXPECT_EQ(TextAt("DirtTrackMenu", "GameText"), step.text) << step.arrow;
        EXPECT_EQ(CSwfDirtTrackMenu_GetGameType(), step.type) << step.arrow;
    }
    EXPECT_EQ(CSwfDirtTrackMenu::Instance().GetMode(), 0);
    {
        const SurfaceSnapshot s = Picture("menus_driving_dirt_track.png",
                                          "the dirt tracks: the caption \"Dirt track\", the mode \"Time trial\" between "
                                          "its arrows and the four tracks");
        EXPECT_GT(CountNear(s, 170, 52, 310, 74, kValue, 40), 40);
        EXPECT_GT(CountNear(s, 180, 8, 300, 32, kTitle, 30), 40);
    }
    ASSERT_TRUE(ClickOn("DirtTrackMenu", "track3"));
    EXPECT_EQ(Commands().back(), "SelectTrack|2");
    EXPECT_EQ(CSwfDirtTrackMenu_GetTrack(), 2);
    EXPECT_EQ(Drain(), (Requests{{6, 0}}));
    CSwfDirtTrackMenu::Instance().OnFSCommand("SelectTrack", "");
    EXPECT_EQ(Drain(), Requests{});
    EXPECT_EQ(CSwfDirtTrackMenu_GetTrack(), 2);
    // Texts written again (a language change) keep the chosen mode's name.
    Manager().ProcessLocalisation();
    EXPECT_EQ(TextAt("DirtTrackMenu", "GameText"), "Time trial");
    // A reload of the movie (around a game) brings practice back.
    Manager().ReleaseMenus();
    Load();
    EXPECT_EQ(CSwfDirtTrackMenu_GetGameType(), 6);
    EXPECT_EQ(TextAt("DirtTrackMenu", "GameText"), "Practice");
    EXPECT_EQ(CSwfDirtTrackMenu_GetTrack(), 2);
}

}  // namespace
