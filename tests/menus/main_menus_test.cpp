// A test program of its own: it stands in for the story hub's bridges that the other tests of
// its folder link.
// The splash, main menu and language screens on the sample data's front-end movie, drawn headless
// over several frames (build/menus_*.png) and probed, and worked as a player does: window clicks
// through the display layer and the event pump, and the keyboard's arrows and Return.
#include "menus/main_menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "D3DGlide/car_draw/CHudRender.h"
#include "Game/hud/touch_input.h"
#include "Game/hud/touch_state.h"
#include "Game/shell/CTouchQueue.h"
#include "Game/shell/frontend_loop.h"
#include "fixtures/hud_writer.h"
#include "platform/display/desktop_keys.h"
#include "menus/choice_screens.h"
#include "menus/front_end_screens.h"
#include "menus/story_hub.h"
#include "menu_movies/menu_movie_builder.h"
#include "support/front_end_menus.h"
#include "support/pictures_read.h"

TEST_FILE_READS_PICTURES();

namespace {
std::vector<std::string> g_calls;   // the story hub's calls from the main menu, and the city screen's caller
}  // namespace

void CSwfVavavovidoTemplate_SetVavavovidoState(int state) { g_calls.push_back("hub state " + std::to_string(state)); }
// The rest of the hub's bridges (no room is shown here).
void CSwfVavavovidoTemplate_SendGameData(const GAME_DATA&, ROOM_CHUNK*) {}
int CSwfVavavovidoTemplate_GetDataFromRoom() { return -2; }
void CSwfVavavovidoTemplate_SaveGame(int) {}
int CSwfVavavovidoTemplate_GetCurrentChapter() { return 0; }
void CSwfVavavovidoTemplate_SetCurrentChapter(int) {}

namespace {
using front_end_test::Commands;
using front_end_test::FrontEndMenus;
using menu_movie::kButtonFocus;
using menu_movie::kButtonIdle;

const Rgba kWhiteText{255, 255, 255, 255};
Rgba Of(menu_movie::Colour c) { return {c.r, c.g, c.b, 255}; }

class MainScreens : public FrontEndMenus {
protected:
    void SetUp() override {
        FrontEndMenus::SetUp();
        g_calls.clear();
        CSwfSelectCity::Instance().Reset();
        CSwfLanguageMenu::Instance().Reset();
    }
    // From the splash to the main menu with a tap anywhere.
    void ToMainMenu() {
        Load();
        ASSERT_EQ(Top(), "splash");
        Click(240, 100);
        ASSERT_EQ(Top(), "MenuMain");
        Commands().clear();
        g_calls.clear();
    }
    // The panel colour of a main-menu button: the mean of a strip between its edge and its label.
    static bool PanelIs(const SurfaceSnapshot& s, const char* button, Rgba colour) {
        int x = 0, y = 0;
        if (!front_end_test::CentreOf(At("MenuMain", button), x, y)) return false;
        return CountNear(s, x - 110, y - 12, x - 80, y + 12, colour, 6) > 600;
    }
};

TEST_F(MainScreens, TheSplashShowsItsTapTextAndATapAnywhereLeadsToTheMainMenu) {
    Load();
    const SurfaceSnapshot s = Picture("menus_splash.png", "the splash screen as the game opens: the movie's title and "
                                                          "string 345 (\"Tap the screen\") near the bottom");
    // The tap text, white on the splash's panel, centred about x 240 between y 252 and 270.
    EXPECT_GT(CountNear(s, 160, 250, 320, 274, kWhiteText, 40), 150);
    EXPECT_LT(CountNear(s, 40, 250, 150, 274, kWhiteText, 40), 5);
    // The title in the movie's yellow.
    EXPECT_GT(CountNear(s, 100, 92, 380, 138, {255, 200, 70, 255}, 40), 400);
    Click(400, 300);
    EXPECT_EQ(Top(), "MenuMain");
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0], "SwitchMenu|MenuMain");
}

TEST_F(MainScreens, TheMainMenuShowsItsSevenLabelsFromTheStringTable) {
    ToMainMenu();
    struct Label {
        const char* button;
        int string_id;
        const char* english;   // the sample texts' word for the id
    };
    const Label labels[] = {{"buttonVavavovido", 14, "Undercover"}, {"buttonTakeARide", 17, "Take a ride"},
                            {"buttonTraining", 20, "Training"},      {"buttonDrivingGames", 18, "Driving games"},
                            {"buttonHighScores", 15, "High scores"}, {"buttonOptions", 16, "Options"},
                            {"buttonExtras", 296, "Extras"}};
    const SurfaceSnapshot s = Picture("menus_main_menu.png", "the main menu: seven buttons labelled from the string table "
                                                             "(Undercover to Extras) and the information button");
    for (const Label& l : labels) {
        SCOPED_TRACE(l.button);
        for (const char* field : {".textfield.txt", ".text_shadow.txt"})
            EXPECT_EQ(TextAt("MenuMain", (std::string(l.button) + field).c_str()), GetStringByID(l.string_id));
        EXPECT_EQ(GetStringByID(l.string_id), std::string(l.english));
        // Its label reads in white on an idle panel.
        int x = 0, y = 0;
        ASSERT_TRUE(front_end_test::CentreOf(At("MenuMain", l.button), x, y));
        EXPECT_GT(CountNear(s, x - 80, y - 10, x + 80, y + 10, kWhiteText, 40), 60);
        EXPECT_TRUE(PanelIs(s, l.button, Of(kButtonIdle)));
    }
}

TEST_F(MainScreens, AWindowClickOnEachButtonSendsItsCommandAndShowsItsScreen) {
    // Button, the command the movie sends, the calls the main menu makes first, the screen shown.
    struct Row {
        const char* button;
        const char* command;
        const char* call;
        const char* screen;
    };
    const Row rows[] = {
        {"buttonVavavovido", "SwitchMenu|VavavovidoTemplate", "hub state 5", "VavavovidoTemplate"},
        {"buttonTakeARide", "SwitchMenu|SelectCityMenu", "city called from 0", "SelectCityMenu"},
        {"buttonTraining", "SwitchMenu|TrainingMenu", "", "TrainingMenu"},
        {"buttonDrivingGames", "SwitchMenu|DrivingGamesMenu", "", "DrivingGamesMenu"},
        {"buttonHighScores", "SwitchMenu|HighScoresMenu", "", "HighScoresMenu"},
        {"buttonOptions", "SwitchMenu|OptionsMenu", "", "OptionsMenu"},
        {"buttonExtras", "SwitchMenu|ExtrasMenu", "", "ExtrasMenu"},
        {"buttonInfo", "SwitchMenu|GameInfo", "", "GameInfo"},
    };
    ToMainMenu();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        CSwfMenuManager_SwitchMenu("MenuMain");
        Commands().clear();
        g_calls.clear();
        // The city screen as the cheats screen leaves it: only the take-a-ride button sets it back.
        CSwfSelectCity::Instance().SetCalledFrom(CSwfSelectCity::kFromCheats);
        int x = 0, y = 0;
        ASSERT_TRUE(front_end_test::CentreOf(At("MenuMain", r.button), x, y));
        Click(x, y);
        if (CSwfSelectCity::Instance().GetCalledFrom() == CSwfSelectCity::kFromMainMenu)
            g_calls.push_back("city called from 0");
        ASSERT_EQ(Commands().size(), 1u);
        EXPECT_EQ(Commands()[0], r.command);
        EXPECT_EQ(g_calls.empty() ? "" : g_calls[0], std::string(r.call));
        EXPECT_EQ(g_calls.size(), r.call[0] ? 1u : 0u);
        EXPECT_EQ(Top(), r.screen);
        EXPECT_EQ(Menu()->GetStack().size(), 1u);
    }
    // A click beside every button sends nothing.
    CSwfMenuManager_SwitchMenu("MenuMain");
    Commands().clear();
    Click(60, 150);
    Click(420, 100);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Top(), "MenuMain");
}

TEST_F(MainScreens, TheMainMenuIgnoresDoEventAndPassesEveryOtherCommandOn) {
    ToMainMenu();
    CSwfMainMenu& m = CSwfMainMenu::Instance();
    for (const char* arguments : {"SwitchLanguage", "GoToIgp", "OptionsMenu", ""}) {
        m.OnFSCommand("DoEvent", arguments);
        EXPECT_EQ(Top(), "MenuMain") << arguments;
    }
    m.OnFSCommand(nullptr, "OptionsMenu");
    EXPECT_EQ(Top(), "MenuMain");
    EXPECT_TRUE(g_calls.empty());
    // The hub's argument is noticed whatever the command, then the command is a common one.
    m.OnFSCommand("PushMenu", "VavavovidoTemplate");
    EXPECT_EQ(g_calls, std::vector<std::string>{"hub state 5"});
    EXPECT_EQ(Menu()->GetStack().size(), 2u);
    EXPECT_EQ(Top(), "VavavovidoTemplate");
}

TEST_F(MainScreens, ShowingTheMainMenuDiscardsTheQueuedTouches) {
    ToMainMenu();
    CSwfMenuManager_SwitchMenu("OptionsMenu");
    TouchEventVector events = {{1, 0, 10, 20, 0}, {1, 0, 30, 40, 0}};
    CTouchQueue_GetInstance()->SyncPoint(events);
    ASSERT_EQ(CTouchQueue_GetInstance()->Count(), 2);
    CSwfMenuManager_SwitchMenu("MenuMain");
    EXPECT_EQ(CTouchQueue_GetInstance()->Count(), 0);
}

TEST_F(MainScreens, TheArrowsMoveTheFocusHighlightAndReturnPressesTheFocusedButton) {
    ToMainMenu();
    // The first arrow focuses the screen's first button; each Down the next one below.
    Key(SDLK_DOWN);
    EXPECT_EQ(Menu()->GetController(0).focus.get(), At("MenuMain", "buttonVavavovido"));
    Key(SDLK_DOWN);
    Key(SDLK_DOWN);
    EXPECT_EQ(Menu()->GetController(0).focus.get(), At("MenuMain", "buttonTraining"));
    SurfaceSnapshot s = Picture("menus_main_menu_focus_training.png",
                                "the main menu after three Down keys: the focus highlight (yellow edge) on Training");
    EXPECT_TRUE(PanelIs(s, "buttonTraining", Of(kButtonFocus)));
    for (const char* other : {"buttonVavavovido", "buttonTakeARide", "buttonDrivingGames", "buttonExtras"})
        EXPECT_TRUE(PanelIs(s, other, Of(kButtonIdle))) << other;
    Key(SDLK_UP);
    Key(SDLK_RIGHT);   // the information button in the top corner, the only one to the right
    EXPECT_EQ(Menu()->GetController(0).focus.get(), At("MenuMain", "buttonInfo"));
    Key(SDLK_LEFT);    // the nearest on the left by height: the top button
    EXPECT_EQ(Menu()->GetController(0).focus.get(), At("MenuMain", "buttonVavavovido"));
    for (int i = 0; i < 6; ++i) Key(SDLK_DOWN);
    s = Picture("menus_main_menu_focus_extras.png", "the main menu with the focus highlight moved to Extras");
    EXPECT_EQ(Menu()->GetController(0).focus.get(), At("MenuMain", "buttonExtras"));
    EXPECT_TRUE(PanelIs(s, "buttonExtras", Of(kButtonFocus)));
    EXPECT_TRUE(PanelIs(s, "buttonTraining", Of(kButtonIdle)));
    // Down at the bottom stays.
    Key(SDLK_DOWN);
    EXPECT_EQ(Menu()->GetController(0).focus.get(), At("MenuMain", "buttonExtras"));
    // Return presses it through the touch path: the same command as a click.
    Commands().clear();
    Key(SDLK_RETURN);
    Frames(2);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0], "SwitchMenu|ExtrasMenu");
    EXPECT_EQ(Top(), "ExtrasMenu");
    // On the new screen Down enters at its first button, Up at its last (the back button).
    Key(SDLK_DOWN);
    EXPECT_EQ(Menu()->GetController(0).focus.get(), At("ExtrasMenu", "ProfilesButton"));
    Key(SDLK_DOWN);
    EXPECT_EQ(Menu()->GetController(0).focus.get(), At("ExtrasMenu", "CheatsButton"));
    CSwfMenuManager_SwitchMenu("GameInfo");
    Key(SDLK_UP);
    EXPECT_EQ(Menu()->GetController(0).focus.get(), At("GameInfo", "backBtn"));
}

// Return with nothing focused presses the splash's one button, as a tap anywhere does; on a screen
// of several buttons it waits for the arrows to choose one.
TEST_F(MainScreens, ReturnWithNothingFocusedPressesOnlyAScreensSingleButton) {
    Load();
    ASSERT_EQ(Top(), "splash");
    Key(SDLK_RETURN);
    Frames(2);
    EXPECT_EQ(Top(), "MenuMain");
    Commands().clear();
    Key(SDLK_RETURN);
    Frames(2);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Top(), "MenuMain");
}

// The button the keys chose belongs to its screen: shown again after the screen above it closes, the
// screen shows no highlight, and Return presses nothing until an arrow chooses again.
TEST_F(MainScreens, AScreenShownAgainStartsWithNothingChosen) {
    ToMainMenu();
    for (int i = 0; i < 3; ++i) Key(SDLK_DOWN);
    ASSERT_EQ(Menu()->GetController(0).focus.get(), At("MenuMain", "buttonTraining"));
    Key(SDLK_RETURN);
    Frames(2);
    ASSERT_EQ(Top(), "TrainingMenu");
    Key(SDLK_ESCAPE);
    Frames(2);
    ASSERT_EQ(Top(), "MenuMain");
    SurfaceSnapshot s = Picture("menus_main_menu_back_from_training.png",
                                "the main menu after Return on Training and Escape back: no button highlighted");
    EXPECT_TRUE(PanelIs(s, "buttonTraining", Of(kButtonIdle)));
    Commands().clear();
    Key(SDLK_RETURN);
    Frames(2);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Top(), "MenuMain");
    Key(SDLK_DOWN);   // the first arrow enters at the first button again
    EXPECT_EQ(Menu()->GetController(0).focus.get(), At("MenuMain", "buttonVavavovido"));
}

// Escape on the front end presses the shown screen's way back: the back button, or a pop-up's own;
// nothing on a screen without one, and nothing in a game (there it is the pause button).
TEST_F(MainScreens, EscapeOnTheFrontEndPressesTheShownScreensWayBack) {
    // Escape, then the frames its press takes: the screen on top after it.
    const auto escape = [this] {
        Key(SDLK_ESCAPE);
        Frames(2);
        return Top();
    };
    Load();
    ASSERT_EQ(Top(), "splash");
    EXPECT_EQ(escape(), "splash");
    Click(240, 100);
    ASSERT_EQ(Top(), "MenuMain");
    ASSERT_TRUE(ClickOn("MenuMain", "buttonExtras"));
    ASSERT_EQ(Top(), "ExtrasMenu");
    EXPECT_EQ(escape(), "MenuMain");
    // The city's day-or-night question has a back button of its own: Escape closes the pop-up.
    ASSERT_TRUE(ClickOn("MenuMain", "buttonTakeARide"));
    ASSERT_EQ(Top(), "SelectCityMenu");
    ASSERT_TRUE(ClickOn("SelectCityMenu", "miami"));
    ASSERT_EQ(Top(), "PopupMenu");
    EXPECT_EQ(escape(), "SelectCityMenu");
    EXPECT_EQ(escape(), "MenuMain");
    // While a game runs Escape is its pause button; the menus behind are left alone.
    ASSERT_TRUE(ClickOn("MenuMain", "buttonExtras"));
    gIsIngame = 1;
    const std::string top_in_game = escape();
    gIsIngame = 0;
    EXPECT_EQ(top_in_game, "ExtrasMenu");
}

// The driving keys hold no virtual finger while the front end's menus are on screen (the arrows
// work the menus instead); in a game, or with the menus released, they press the HUD's controls.
TEST_F(MainScreens, TheDrivingKeysHoldNoFingerOverTheFrontEndMenus) {
    ASSERT_TRUE(WriteSampleHud(root.path()));
    CHudRender::Instance().Reset();
    TouchState_ResetModule();
    InitInputSys();
    int px = 0, py = 0, hx = 0, hy = 0;
    const int roles[] = {kDesktopSteerLeft, kDesktopSteerRight, kDesktopAccelerate, kDesktopBrake, kDesktopPause,
                         kDesktopBurnout};
    for (int role : roles) EXPECT_TRUE(DesktopKeyTarget(role, &px, &py, &hx, &hy)) << role;
    Load();
    for (int role : roles) EXPECT_FALSE(DesktopKeyTarget(role, &px, &py, &hx, &hy)) << role;
    gIsIngame = 1;
    for (int role : roles) EXPECT_TRUE(DesktopKeyTarget(role, &px, &py, &hx, &hy)) << role;
    gIsIngame = 0;
    CSwfMenuManager_ReleaseMenus();
    EXPECT_TRUE(DesktopKeyTarget(kDesktopBrake, &px, &py, &hx, &hy));
    TouchState_ResetModule();
    CHudRender::Instance().Reset();
}

TEST_F(MainScreens, AFirstStartChoosesFrenchOnTheLanguageScreenAndGoesOnToTheSplash) {
    CSwfMenuManager_SetUnknownLanguage();
    CSwfMenuManager_FirtsAppStart();
    Load();
    ASSERT_EQ(Top(), "LangMenu");
    const SurfaceSnapshot s = Picture("menus_language.png", "the language screen of a first start: its caption (string "
                                                            "329) and the six language names, no back button");
    EXPECT_EQ(TextAt("LangMenu", "LanguageCaption"), GetStringByID(329));
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        const std::string lang = "Lang" + std::to_string(i);
        EXPECT_EQ(TextAt("LangMenu", (lang + ".textfield").c_str()), GetStringByID(317 + i));
        EXPECT_EQ(TextAt("LangMenu", (lang + ".text_shadow").c_str()), GetStringByID(317 + i));
        int x = 0, y = 0;
        ASSERT_TRUE(front_end_test::CentreOf(At("LangMenu", lang.c_str()), x, y));
        EXPECT_GT(CountNear(s, x - 60, y - 10, x + 60, y + 10, kWhiteText, 40), 50);
    }
    // The caption in yellow, and no back button where it would be.
    EXPECT_GT(CountNear(s, 180, 8, 300, 32, {255, 200, 70, 255}, 40), 100);
    EXPECT_LT(CountNear(s, 6, 6, 46, 34, Of(menu_movie::kButtonIdleEdge), 10), 5);

    ASSERT_TRUE(ClickOn("LangMenu", "Lang2"));
    ASSERT_FALSE(Commands().empty());
    EXPECT_EQ(Commands()[0], "fr|");
    EXPECT_EQ(GetCurrentStringMngPack(), 1);
    EXPECT_EQ(gLanguage, 1);
    EXPECT_EQ(CSwfLanguageMenu::Instance().GetChosenPack(), 1);
    EXPECT_EQ(Top(), "splash");
    // The options record was written with the French pack, and every screen's texts are French.
    EXPECT_TRUE(FileExists(root.documents("config.dat")));
    EXPECT_EQ(TextAt("splash", "splash_text.txt"), GetStringByID(345));
    EXPECT_EQ(GetStringByID(345), std::string("Touchez l'\xC3\xA9" "cran"));
    EXPECT_EQ(TextAt("MenuMain", "buttonTakeARide.textfield.txt"), "Balade");
    Picture("menus_splash_french.png", "the splash after French was chosen: string 345 in French");
}

TEST_F(MainScreens, FromTheOptionsTheLanguageScreenHasItsBackButtonAndLeadsBackToTheOptions) {
    ToMainMenu();
    CSwfLanguageMenu& lang = CSwfLanguageMenu::Instance();
    struct Case {
        const char* command;
        int pack_before;
        int pack_after;   // the chosen pack is applied; "SwitchMenu" changes nothing
    };
    const Case cases[] = {
        {"SwitchMenu", 1, 1},   // the back button: no change
        {"it", 0, 3},
        {"IT", 0, 3},           // without regard to case
        {"zz", 1, 3},           // any other command applies the pack chosen last here (Italian)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SetCurrentStringMngPack(c.pack_before);
        CSwfMenuManager_SwitchMenu("OptionsMenu");
        lang.FirstStart(false);
        CSwfMenuManager_SwitchMenu("LangMenu");
        EXPECT_TRUE(At("LangMenu", "BackButton")->get_visible());
        lang.OnFSCommand(c.command, "");
        EXPECT_EQ(GetCurrentStringMngPack(), c.pack_after);
        EXPECT_EQ(Top(), "OptionsMenu");
    }
    // A null command does nothing.
    CSwfMenuManager_SwitchMenu("LangMenu");
    lang.OnFSCommand(nullptr, "");
    EXPECT_EQ(Top(), "LangMenu");
    // The back button through a click.
    ASSERT_TRUE(ClickOn("LangMenu", "BackButton"));
    EXPECT_EQ(Top(), "OptionsMenu");
    // HideBackButton sets its visibility to the argument.
    lang.HideBackButton(false);
    EXPECT_FALSE(At("LangMenu", "BackButton")->get_visible());
    lang.HideBackButton(true);
    EXPECT_TRUE(At("LangMenu", "BackButton")->get_visible());
}

TEST_F(MainScreens, EnglishByDefaultWhenNoLanguageWasChosenInThisRun) {
    // A command that is no language code on a screen never used in this run applies English.
    ToMainMenu();
    CSwfLanguageMenu& lang = CSwfLanguageMenu::Instance();
    SetCurrentStringMngPack(2);
    lang.FirstStart(true);
    CSwfMenuManager_SwitchMenu("LangMenu");
    lang.OnFSCommand("Back", "");
    EXPECT_EQ(GetCurrentStringMngPack(), 0);
    EXPECT_EQ(Top(), "splash");
}

// Each language button of the options' language screen puts the main menu's buttons in its
// language's words, and the movie's own labels too (the city screen's and the story's titles, the
// profiles' button for a new one), which no screen of the program writes.
TEST_F(MainScreens, EachLanguageChosenFromTheOptionsPutsTheMainMenuInItsWords) {
    ToMainMenu();
    const struct {
        const char* button;
        int pack;
        const char* take_a_ride;
        const char* options;
        const char* choose_a_city;
        const char* new_profile;
        const char* story;
    } cases[] = {
        {"Lang3", 2, "Spritztour", "Optionen", "Stadt wählen", "Neu", "Undercover"},
        {"Lang4", 3, "Giro libero", "Opzioni", "Scegli una città", "Nuovo", "Infiltrato"},
        {"Lang5", 4, "Paseo", "Opciones", "Elige una ciudad", "Nuevo", "Infiltrado"},
        {"Lang6", 5, "ドライブ", "設定", "都市を選ぶ", "新規", "潜入捜査"},
        {"Lang2", 1, "Balade", "Options", "Choisissez une ville", "Nouveau", "Infiltration"},
        {"Lang1", 0, "Take a ride", "Options", "Choose a city", "New", "Undercover"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(ClickOn("MenuMain", "buttonOptions"));
        ASSERT_TRUE(ClickOn("OptionsMenu", "SwitchLang"));
        ASSERT_TRUE(ClickOn("LangMenu", c.button));
        EXPECT_EQ(GetCurrentStringMngPack(), c.pack);
        ASSERT_TRUE(ClickOn("OptionsMenu", "backBtn"));
        ASSERT_EQ(Top(), "MenuMain");
        EXPECT_EQ(TextAt("MenuMain", "buttonTakeARide.textfield.txt"), c.take_a_ride);
        EXPECT_EQ(TextAt("MenuMain", "buttonOptions.textfield.txt"), c.options);
        Frames(2);   // the labels' clips write their words as they play
        EXPECT_EQ(TextAt("SelectCityMenu", "title.txt"), c.choose_a_city);
        EXPECT_EQ(TextAt("ProfileMenu", "NewProfile.caption.txt"), c.new_profile);
        EXPECT_EQ(TextAt("VavavovidoTemplate", "title.txt"), c.story);
    }
}

TEST_F(MainScreens, TheMainMenusTitleIsTheGamesNameAndReadsTheSameInFrench) {
    ToMainMenu();
    // The title band's pixels in the title colour, in English and after French was chosen on the
    // options' language screen.
    const Rgba title{255, 200, 70, 255};
    auto band = [](const SurfaceSnapshot& s) {
        std::vector<uint8_t> pixels;
        for (int y = 4; y < 36; ++y)
            for (int x = 50; x < 430; ++x) pixels.push_back(CountNear(s, x, y, x + 1, y + 1, {255, 200, 70, 255}, 40) > 0);
        return pixels;
    };
    const SurfaceSnapshot english = Picture("menus_main_menu_title_english.png",
                                            "the main menu in English: the game's name CAR CHASE as its title");
    EXPECT_GT(CountNear(english, 60, 6, 420, 34, title, 40), 100) << "the title";
    ASSERT_TRUE(ClickOn("MenuMain", "buttonOptions"));
    ASSERT_TRUE(ClickOn("OptionsMenu", "SwitchLang"));
    ASSERT_EQ(Top(), "LangMenu");
    ASSERT_TRUE(ClickOn("LangMenu", "Lang2"));
    ASSERT_EQ(GetCurrentStringMngPack(), 1);
    ASSERT_EQ(Top(), "OptionsMenu");
    ASSERT_TRUE(ClickOn("OptionsMenu", "backBtn"));
    ASSERT_EQ(Top(), "MenuMain");
    EXPECT_EQ(TextAt("MenuMain", "buttonTakeARide.textfield.txt"), "Balade");
    const SurfaceSnapshot french = Picture("menus_main_menu_title_french.png",
                                           "the main menu in French: the buttons in French under the same title, "
                                           "the game's name CAR CHASE");
    EXPECT_EQ(band(french), band(english));
}

}  // namespace
