// The extras, cheats, game-information, help and about screens on the sample data's front-end
// movie, worked as a player does: window clicks through the display layer, the event pump and the
// menu manager, from the main menu by its buttons. The cheats switch the option globals and the
// options record, and the hidden mode comes with six taps in the top corners; the news button
// hands its page to the desktop's launcher (a recording stand-in on the PATH); the help reader
// pages round its 24 pages from each section of the index; the credits scroll, pause while held
// and start again. Every screen is drawn headless (build/menus_<screen>.png) and its caption probed.
#include "menus/cheats_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Game/hud/touch_state.h"
#include "Game/shell/frontend_loop.h"
#include "menus/cheats.h"
#include "menus/choice_screens.h"
#include "menus/help_screens.h"
#include "menus/info_screens.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "support/front_end_menus.h"
#include "support/pictures_read.h"

TEST_FILE_READS_PICTURES();

namespace {
using front_end_test::FrontEndMenus;

constexpr Rgba kTitleColour{255, 200, 70, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kGrey{0x55, 0x55, 0x55, 255};

class InfoScreens : public FrontEndMenus {
protected:
    void SetUp() override {
        FrontEndMenus::SetUp();
        StartProfilesAsAtStartUp();
        for (int32_t& v : gCheatsAllowed) v = 0;
        for (int32_t& v : gCheatFlags) v = 0;
        CSwfCheatsMenu::Instance().Reset();
        CSwfHelpMenu::Instance().ResetState();
        CSwfSelectCity::Instance().SetCalledFrom(CSwfSelectCity::kFromMainMenu);
    }
    void TearDown() override {
        CSwfCheatsMenu::Instance().Reset();
        CSwfHelpMenu::Instance().ResetState();
        CProfileManager::GetInstance().Reset();
        TouchState_ResetModule();
        FrontEndMenus::TearDown();
    }

    void ToMainMenu() { LoadToMainMenu(); }
    void ToCheats() {
        ToMainMenu();
        ASSERT_TRUE(ClickOn("MenuMain", "buttonExtras"));
        ASSERT_EQ(Top(), "ExtrasMenu");
        ASSERT_TRUE(ClickOn("ExtrasMenu", "CheatsButton"));
        ASSERT_EQ(Top(), "CheatsMenu");
    }
    void ToGameInfo() {
        ToMainMenu();
        ASSERT_TRUE(ClickOn("MenuMain", "buttonInfo"));
        ASSERT_EQ(Top(), "GameInfo");
    }
    void ToHelpIndex() {
        ToGameInfo();
        ASSERT_TRUE(ClickOn("GameInfo", "HelpButton"));
        ASSERT_EQ(Top(), "HelpMain");
    }

    // Puts a stand-in launcher first on the PATH, which writes the arguments it is given, a line
    // each, into `args`; returns the PATH to put back.
    std::string PutLauncherOnPath(const std::string& args) {
        const std::string bin = root.path() + "/bin";
        EXPECT_EQ(mkdir(bin.c_str(), 0755), 0);
        {
            std::ofstream script(bin + "/xdg-open");
            script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << args << ".tmp'\nmv '" << args << ".tmp' '" << args
                   << "'\n";
        }
        EXPECT_EQ(chmod((bin + "/xdg-open").c_str(), 0755), 0);
        const char* old = std::getenv("PATH");
        const std::string saved = old ? old : "/usr/bin:/bin";
        setenv("PATH", (bin + ":" + saved).c_str(), 1);
        return saved;
    }

    static CONFIG_DATA StoredOptions() {
        const std::vector<unsigned char> bytes =
            ReadWholeFile(CorrectFileName(ProfileFilePath(kOptionsFile).c_str(), 0));
        CONFIG_DATA c{};
        EXPECT_TRUE(ParseOptionsFile(bytes, c, nullptr));
        return c;
    }
    static bool Visible(const char* screen, const char* path) {
        gameswf::character* c = At(screen, path);
        return c && c->get_visible();
    }
    static double Number(const char* screen, const char* path, const char* member) {
        gameswf::character* c = At(screen, path);
        gameswf::as_value v;
        return c && c->get_member(member, &v) ? v.to_number() : -1e9;
    }
    // Pixels of one colour in a sector's on/off text (right of its label).
    static int SwitchPixels(const SurfaceSnapshot& s, int sector, Rgba colour) {
        const int top = 44 + (sector - 1) * 44;
        return CountNear(s, 320, top + 9, 386, top + 31, colour, 24);
    }
    // A caption in the title colour across the caption band.
    static int CaptionPixels(const SurfaceSnapshot& s) { return CountNear(s, 60, 8, 420, 34, kTitleColour, 40); }
};

TEST_F(InfoScreens, TheExtrasNameTheirButtonsWhichLeadToTheProfilesAndTheCheats) {
    ToMainMenu();
    ASSERT_TRUE(ClickOn("MenuMain", "buttonExtras"));
    ASSERT_EQ(Top(), "ExtrasMenu");
    EXPECT_EQ(TextAt("ExtrasMenu", "ExtrasCaption"), "Extras");
    EXPECT_EQ(TextAt("ExtrasMenu", "ExtrasCaptionShadow"), "Extras");
    EXPECT_EQ(TextAt("ExtrasMenu", "ProfilesButton.textfield.txt"), "Profiles");
    EXPECT_EQ(TextAt("ExtrasMenu", "CheatsButton.textfield.txt"), "Cheats");
    const SurfaceSnapshot s = Picture("menus_extras.png", "the extras: Profiles and Cheats");
    EXPECT_GT(CaptionPixels(s), 60);
    EXPECT_GT(CountNear(s, 120, 90, 360, 134, kWhite, 40), 30) << "the profiles label";
    // In French the buttons read in French alone: no copy of the movie's English words under them.
    SetCurrentStringMngPack(kLanguageFrench);
    CSwfMenuManager::GetInstance().ProcessLocalisation();
    EXPECT_EQ(TextAt("ExtrasMenu", "ProfilesButton.textfield.txt"), "Profils");
    EXPECT_EQ(TextAt("ExtrasMenu", "CheatsButton.textfield.txt"), "Astuces");
    for (const char* shadow : {"ProfilesButton.text_shadow.txt", "CheatsButton.text_shadow.txt"})
        EXPECT_EQ(TextAt("ExtrasMenu", shadow), "<none>") << shadow;
    SetCurrentStringMngPack(kLanguageEnglish);
    CSwfMenuManager::GetInstance().ProcessLocalisation();

    ASSERT_TRUE(ClickOn("ExtrasMenu", "ProfilesButton"));
    EXPECT_EQ(Top(), "ProfileMenu");
    ASSERT_TRUE(ClickOn("ProfileMenu", "backBtn"));
    ASSERT_EQ(Top(), "ExtrasMenu");
    ASSERT_TRUE(ClickOn("ExtrasMenu", "CheatsButton"));
    EXPECT_EQ(Top(), "CheatsMenu");
    ASSERT_TRUE(ClickOn("CheatsMenu", "backBtn"));
    ASSERT_TRUE(ClickOn("ExtrasMenu", "backBtn"));
    EXPECT_EQ(Top(), "MenuMain");
}

TEST_F(InfoScreens, BeforeTheStoryEndsTheCheatsOfferNothingAndShowTheirSwitchesGrey) {
    gUserCheatsEnabled = 0;
    ToCheats();
    EXPECT_EQ(TextAt("CheatsMenu", "CheatsCaptionText"), "Cheats");
    EXPECT_EQ(TextAt("CheatsMenu", "Sector3.textfield.txt"), "Police immunity");
    EXPECT_EQ(TextAt("CheatsMenu", "Sector4.text_shadow.txt"), "No damage");
    for (const char* hidden : {"Sector1", "Sector2", "Sector5", "SelectMissionButton"})
        EXPECT_FALSE(Visible("CheatsMenu", hidden)) << hidden;
    EXPECT_TRUE(Visible("CheatsMenu", "Sector3"));
    EXPECT_EQ(TextAt("CheatsMenu", "Sector3.isOn"), "Off");
    EXPECT_EQ(TextAt("CheatsMenu", "Sector4.isOn"), "Off");
    const SurfaceSnapshot s = Picture("menus_cheats_locked.png", "the cheats before the story's end: two greyed switches");
    EXPECT_GT(CaptionPixels(s), 60);
    EXPECT_GT(SwitchPixels(s, 3, kGrey), 15) << "police immunity's switch in grey";
    EXPECT_EQ(SwitchPixels(s, 3, kWhite), 0);
    EXPECT_GT(SwitchPixels(s, 4, kGrey), 15) << "no damage's switch in grey";

    // A disabled switch does not take the click.
    ASSERT_TRUE(ClickOn("CheatsMenu", "Sector3"));
    EXPECT_EQ(gCheatsAllowed[1], 0);
    EXPECT_EQ(gCheatFlags[2], 0);
}

TEST_F(InfoScreens, OnceTheStoryIsOverTheTwoCheatsSwitchAndAreStored) {
    gUserCheatsEnabled = 1;
    ToCheats();
    EXPECT_EQ(TextAt("CheatsMenu", "Sector3.isOn"), "Off");
    EXPECT_GT(SwitchPixels(Picture("menus_cheats_open.png", "the two cheats offered, both off"), 3, kWhite), 15);
    struct Step {
        const char* sector;
        int allowed_index, flag_index, after;
        const char* text;
    };
    const Step steps[] = {{"Sector3", 1, 2, 1, "On"}, {"Sector4", 2, 3, 1, "On"}, {"Sector3", 1, 2, 0, "Off"}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.sector);
        ASSERT_TRUE(ClickOn("CheatsMenu", st.sector));
        EXPECT_EQ(gCheatsAllowed[st.allowed_index], st.after);
        EXPECT_EQ(gCheatFlags[st.flag_index], st.after);
        EXPECT_EQ(TextAt("CheatsMenu", (std::string(st.sector) + ".isOn").c_str()), st.text);
        const CONFIG_DATA stored = StoredOptions();
        EXPECT_EQ(stored.cheats_allowed[st.allowed_index], st.after);
        EXPECT_EQ(stored.cheat_flags[st.flag_index], st.after);
    }
    // Police immunity reads as on only while both of its values are set.
    gCheatsAllowed[1] = 1;
    gCheatFlags[2] = 0;
    CSwfCheatsMenu::Instance().SetOnOffText();
    EXPECT_EQ(TextAt("CheatsMenu", "Sector3.isOn"), "Off");
    ASSERT_TRUE(ClickOn("CheatsMenu", "Sector3"));   // each value inverted: 0 and 1
    EXPECT_EQ(gCheatsAllowed[1], 0);
    EXPECT_EQ(gCheatFlags[2], 1);
    const SurfaceSnapshot s = Picture("menus_cheats.png", "the cheats after the story: no damage on");
    EXPECT_GT(CaptionPixels(s), 60);
    EXPECT_GT(SwitchPixels(s, 4, kWhite), 15) << "no damage's switch, on, in white";
}

TEST_F(InfoScreens, SixTapsInTheTopCornersOpenAllFiveCheatsAndTheMissionChoice) {
    gUserCheatsEnabled = 0;
    ToCheats();
    CSwfCheatsMenu& cheats = CSwfCheatsMenu::Instance();
    // Corner 1 at the top left (clear of the back button), corner 2 at the top right, each tapped
    // well inside its corner, as a finger would.
    const int left[2] = {70, 80}, right[2] = {410, 80};
    auto tap = [&](const int* at) { Click(at[0], at[1]); };
    // The lift of the click that opened the screen is decoded on its first frame: corner 3.
    for (const int* at : {left, right, left, right, left}) tap(at);
    EXPECT_EQ(cheats.GetTapCode(), 312121);
    EXPECT_EQ(cheats.GetCheatsMode(), kCheatsNormal);
    tap(right);
    EXPECT_EQ(cheats.GetCheatsMode(), kCheatsHidden);
    EXPECT_EQ(cheats.GetTapCode(), 0);
    for (const char* shown : {"Sector1", "Sector2", "Sector5", "SelectMissionButton"})
        EXPECT_TRUE(Visible("CheatsMenu", shown)) << shown;
    EXPECT_EQ(TextAt("CheatsMenu", "Sector1.textfield.txt"), "Stop timer");
    EXPECT_EQ(TextAt("CheatsMenu", "Sector2.textfield.txt"), "All cities");
    EXPECT_EQ(TextAt("CheatsMenu", "Sector5.textfield.txt"), "Fast mission");
    EXPECT_EQ(TextAt("CheatsMenu", "SelectMissionButton.textfield.txt"), "Missions");
    EXPECT_EQ(TextAt("CheatsMenu", "Sector4.isOn"), "Off");
    const SurfaceSnapshot s = Picture("menus_cheats_hidden.png", "all five cheats and the mission choice");
    EXPECT_GT(CaptionPixels(s), 60);
    EXPECT_GT(SwitchPixels(s, 3, kWhite), 15) << "police immunity offered in the hidden mode";

    // The three single switches, each stored at once.
    const struct {
        const char* sector;
        int index;
    } singles[] = {{"Sector1", 11}, {"Sector2", 6}, {"Sector5", 12}};
    for (const auto& one : singles) {
        SCOPED_TRACE(one.sector);
        ASSERT_TRUE(ClickOn("CheatsMenu", one.sector));
        EXPECT_EQ(gCheatsAllowed[one.index], 1);
        EXPECT_EQ(TextAt("CheatsMenu", (std::string(one.sector) + ".isOn").c_str()), "On");
        EXPECT_EQ(StoredOptions().cheats_allowed[one.index], 1);
    }

    // The three switch clicks were corner 3 taps; so is a tap lower down. A seventh digit drops the
    // oldest.
    Click(240, 300);
    EXPECT_EQ(cheats.GetTapCode(), 3333);
    tap(left);
    tap(right);
    EXPECT_EQ(cheats.GetTapCode(), 333312);
    tap(left);
    EXPECT_EQ(cheats.GetTapCode(), 333121);
    // The mission choice: the city screen is told it comes from here, then shown.
    ASSERT_TRUE(ClickOn("CheatsMenu", "SelectMissionButton"));
    EXPECT_EQ(CSwfSelectCity::Instance().GetCalledFrom(), CSwfSelectCity::kFromCheats);
    EXPECT_EQ(Top(), "SelectCityMenu");
    // Back round through the main menu: the hidden mode stays for this run.
    ASSERT_TRUE(ClickOn("SelectCityMenu", "backBtn"));
    ASSERT_EQ(Top(), "MenuMain");
    ASSERT_TRUE(ClickOn("MenuMain", "buttonExtras"));
    ASSERT_TRUE(ClickOn("ExtrasMenu", "CheatsButton"));
    ASSERT_EQ(Top(), "CheatsMenu");
    EXPECT_TRUE(Visible("CheatsMenu", "Sector1"));

    // The switch-off sequence (2, 1, 2, 1, 2, 1) hides them again, and switches nothing on its way.
    for (const int* at : {right, left, right, left, right, left}) tap(at);
    EXPECT_EQ(cheats.GetCheatsMode(), kCheatsNormal);
    for (const auto& one : singles) EXPECT_EQ(gCheatsAllowed[one.index], 1) << one.sector;
    EXPECT_FALSE(Visible("CheatsMenu", "Sector1"));
    EXPECT_FALSE(Visible("CheatsMenu", "SelectMissionButton"));
}

TEST_F(InfoScreens, CornerTapsOnAnotherScreenAreNotDecoded) {
    ToMainMenu();
    ASSERT_TRUE(ClickOn("MenuMain", "buttonExtras"));
    ASSERT_EQ(Top(), "ExtrasMenu");
    // Corners tapped on the extras screen (nothing there at those places).
    for (int i = 0; i < 3; ++i) {
        Click(60, 40);
        Click(420, 40);
    }
    ASSERT_EQ(Top(), "ExtrasMenu");
    ASSERT_TRUE(ClickOn("ExtrasMenu", "CheatsButton"));
    ASSERT_EQ(Top(), "CheatsMenu");
    // Only the lift of the click that opened the screen is decoded, on its first frame: corner 3.
    EXPECT_EQ(CSwfCheatsMenu::Instance().GetTapCode(), 3);
    EXPECT_EQ(CSwfCheatsMenu::Instance().GetCheatsMode(), kCheatsNormal);
}

TEST_F(InfoScreens, TheGameInformationNamesItsButtonsAndHandsTheNewsPageToTheLauncher) {
    // A stand-in launcher on the PATH that records what it was given.
    const std::string args = root.path() + "/launched";
    const std::string saved = PutLauncherOnPath(args);

    ToGameInfo();
    EXPECT_EQ(TextAt("GameInfo", "GameInfoCaption"), "Game information");
    EXPECT_EQ(TextAt("GameInfo", "GameInfoCaptionShadow"), "Game information");
    EXPECT_EQ(TextAt("GameInfo", "HelpButton.textfield.txt"), "Help");
    EXPECT_EQ(TextAt("GameInfo", "HelpButton.text_shadow.txt"), "Help");
    EXPECT_EQ(TextAt("GameInfo", "AboutButton.textfield.txt"), "About");
    EXPECT_EQ(TextAt("GameInfo", "AboutButton.text_shadow.txt"), "About");
    const SurfaceSnapshot s = Picture("menus_game_info.png", "the game information: Help, About, the news button");
    EXPECT_GT(CaptionPixels(s), 60);

    // The news page of the data root, by its absolute path (the browser runs elsewhere).
    std::ofstream(root.path() + "/news.html") << "<html><body><p>News</p></body></html>\n";
    char page[PATH_MAX];
    ASSERT_NE(realpath((root.path() + "/news.html").c_str(), page), nullptr);
    ASSERT_TRUE(ClickOn("GameInfo", "TwitterButton"));
    EXPECT_EQ(Top(), "GameInfo");
    std::string line;
    for (int i = 0; i < 200 && !FileExists(args); ++i) SDL_Delay(10);
    std::ifstream in(args);
    std::getline(in, line);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(line, page);
    EXPECT_EQ(page[0], '/');

    ASSERT_TRUE(ClickOn("GameInfo", "AboutButton"));
    EXPECT_EQ(Top(), "about");
    ASSERT_TRUE(ClickOn("about", "backBtn"));
    ASSERT_EQ(Top(), "GameInfo");
    ASSERT_TRUE(ClickOn("GameInfo", "HelpButton"));
    EXPECT_EQ(Top(), "HelpMain");
    ASSERT_TRUE(ClickOn("HelpMain", "backBtn"));
    ASSERT_TRUE(ClickOn("GameInfo", "backBtn"));
    EXPECT_EQ(Top(), "MenuMain");
}

// Data without a news page: the button logs which page is missing and starts no browser.
TEST_F(InfoScreens, TheNewsButtonWithoutANewsPageLogsItAndLaunchesNothing) {
    const std::string args = root.path() + "/launched";
    const std::string saved = PutLauncherOnPath(args);
    ToGameInfo();
    ASSERT_TRUE(ClickOn("GameInfo", "TwitterButton"));
    EXPECT_EQ(Top(), "GameInfo");
    SDL_Delay(300);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(FileExists(args));
    EXPECT_NE(Log().find("Game information: there is no news page " + root.path()), std::string::npos) << Log();
}

TEST_F(InfoScreens, EachHelpSectionOpensItsFirstPageAndTheReaderWrapsRound) {
    ToHelpIndex();
    EXPECT_EQ(TextAt("HelpMain", "HelpMainCaption"), "Help");
    const char* sections[] = {"Controls", "Interface", "Game modes", "Rewards and scores"};
    for (int i = 1; i <= 4; ++i) {
        const std::string b = "Button" + std::to_string(i);
        EXPECT_EQ(TextAt("HelpMain", (b + ".textfield.txt").c_str()), sections[i - 1]);
        EXPECT_EQ(TextAt("HelpMain", (b + ".text_shadow.txt").c_str()), sections[i - 1]);
    }
    const SurfaceSnapshot index = Picture("menus_help_index.png", "the help index: four sections");
    EXPECT_GT(CaptionPixels(index), 30);

    // Each section's first page: 1, 9 (the map picture), 12, 23.
    const struct {
        const char* button;
        int page;
        const char* number;
        int caption;
    } firsts[] = {{"Button1", 1, "1/24", 1505}, {"Button2", 9, "9/24", 1513}, {"Button3", 12, "12/24", 1516},
                  {"Button4", 23, "23/24", 1527}};
    for (const auto& f : firsts) {
        SCOPED_TRACE(f.button);
        ASSERT_TRUE(ClickOn("HelpMain", f.button));
        ASSERT_EQ(Top(), "HelpMenu2");
        EXPECT_EQ(CSwfHelpMenu::Instance().GetPage(), f.page);
        EXPECT_EQ(TextAt("HelpMenu2", "numeric_text"), f.number);
        EXPECT_EQ(TextAt("HelpMenu2", "numeric_shadow"), f.number);
        EXPECT_EQ(TextAt("HelpMenu2", "caption_text"), GetStringByID(f.caption));
        EXPECT_EQ(TextAt("HelpMenu2", "HelpInfoCaption"), "Help");
        ASSERT_TRUE(ClickOn("HelpMenu2", "backBtn"));
        ASSERT_EQ(Top(), "HelpMain");
    }

    // Section 4 from the index, then forward past 24 to 1 and 2 (the controls picture).
    ASSERT_TRUE(ClickOn("HelpMain", "Button4"));
    ASSERT_TRUE(ClickOn("HelpMenu2", "nextPage"));
    EXPECT_EQ(TextAt("HelpMenu2", "numeric_text"), "24/24");
    EXPECT_EQ(TextAt("HelpMenu2", "help_text.txt"), GetStringByID(1504));
    const SurfaceSnapshot text = Picture("menus_help_page.png", "help page 24: the high-scores caption and text");
    EXPECT_GT(CaptionPixels(text), 30);
    EXPECT_GT(CountNear(text, 40, 44, 440, 68, kTitleColour, 40), 20) << "the page's caption";
    EXPECT_GT(CountNear(text, 40, 74, 440, 120, kWhite, 40), 20) << "the page's text";

    ASSERT_TRUE(ClickOn("HelpMenu2", "nextPage"));
    EXPECT_EQ(CSwfHelpMenu::Instance().GetPage(), 1);
    EXPECT_TRUE(Visible("HelpMenu2", "help_text"));
    EXPECT_EQ(TextAt("HelpMenu2", "help_text.txt"), GetStringByID(1481));
    ASSERT_TRUE(ClickOn("HelpMenu2", "nextPage"));
    EXPECT_EQ(TextAt("HelpMenu2", "numeric_text"), "2/24");
    EXPECT_EQ(TextAt("HelpMenu2", "caption_text"), GetStringByID(1506));
    EXPECT_FALSE(Visible("HelpMenu2", "help_text"));
    EXPECT_TRUE(Visible("HelpMenu2", "controls_page"));
    EXPECT_FALSE(Visible("HelpMenu2", "navigation_page"));
    EXPECT_EQ(TextAt("HelpMenu2", "controls_page.header"), GetStringByID(1533));
    EXPECT_EQ(TextAt("HelpMenu2", "controls_page.hand_brake"), GetStringByID(1537));
    const SurfaceSnapshot picture = Picture("menus_help_controls.png",
                                            "help page 2: the controls picture page, each pedal of the HUD beside "
                                            "its words");
    EXPECT_GT(CaptionPixels(picture), 30);
    // Each pedal in the sample HUD's colour of it, left of its words (rows from y 104, the second
    // column from x 240).
    const struct {
        const char* words;
        int x, y;
        Rgba colour;
    } pedals[] = {{"accelerate", 40, 104, {142, 118, 154, 255}},
                  {"brake", 240, 104, {89, 181, 123, 255}},
                  {"burnout", 40, 134, {195, 55, 185, 255}},
                  {"hand brake", 240, 134, {88, 152, 56, 255}}};
    for (const auto& p : pedals) {
        EXPECT_GT(CountNear(picture, p.x, p.y, p.x + 30, p.y + 22, p.colour, 12), 150) << p.words << "'s pedal";
        EXPECT_EQ(CountNear(picture, p.x + 100, p.y, p.x + 130, p.y + 22, p.colour, 12), 0) << p.words;
    }

    // Back past 1 to 24, and page 11 under page 10's caption.
    ASSERT_TRUE(ClickOn("HelpMenu2", "prevPage"));
    ASSERT_TRUE(ClickOn("HelpMenu2", "prevPage"));
    EXPECT_EQ(TextAt("HelpMenu2", "numeric_text"), "24/24");
    CSwfHelpMenu::Instance().SetPage(12);
    ASSERT_TRUE(ClickOn("HelpMenu2", "prevPage"));
    EXPECT_EQ(TextAt("HelpMenu2", "numeric_text"), "11/24");
    EXPECT_EQ(TextAt("HelpMenu2", "caption_text"), GetStringByID(1514));
    EXPECT_EQ(TextAt("HelpMenu2", "help_text.txt"), GetStringByID(1491));
    ASSERT_TRUE(ClickOn("HelpMenu2", "prevPage"));
    ASSERT_TRUE(ClickOn("HelpMenu2", "prevPage"));
    EXPECT_EQ(TextAt("HelpMenu2", "numeric_text"), "9/24");
    EXPECT_TRUE(Visible("HelpMenu2", "navigation_page"));
    EXPECT_FALSE(Visible("HelpMenu2", "help_text"));
    EXPECT_EQ(TextAt("HelpMenu2", "navigation_page.route"), GetStringByID(1543));
    // The map's markers beside their words: the player's yellow, the destination's red, a chasing
    // police car's red and blue.
    const SurfaceSnapshot map = Picture("menus_help_map.png", "help page 9: the map's markers beside their words");
    EXPECT_GT(CountNear(map, 40, 104, 70, 126, {255, 240, 60, 255}, 12), 80) << "you";
    EXPECT_GT(CountNear(map, 240, 104, 270, 126, {255, 40, 40, 255}, 12), 80) << "destination";
    EXPECT_GT(CountNear(map, 240, 134, 270, 156, {40, 80, 255, 255}, 12), 40) << "police chasing you";

    // A section outside 1 to 4 switches to the reader and leaves its page.
    ASSERT_TRUE(ClickOn("HelpMenu2", "backBtn"));
    CSwfHelpMainMenu::Instance().OnFSCommand("SelectIndex", "5");
    Frames(5);
    EXPECT_EQ(Top(), "HelpMenu2");
    EXPECT_EQ(CSwfHelpMenu::Instance().GetPage(), 9);
}

TEST_F(InfoScreens, TheCreditsScrollUpPauseWhileHeldAndStartAgainWhenShownAgain) {
    ToGameInfo();
    ASSERT_TRUE(ClickOn("GameInfo", "AboutButton"));
    ASSERT_EQ(Top(), "about");
    CSwfAboutMenu& about = CSwfAboutMenu::Instance();
    EXPECT_EQ(TextAt("about", "about_caption"), "About");
    const std::string credits = about.GetCreditsText();
    const std::string second = GetStringByID(1545);
    const size_t at = credits.find(second);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(credits.substr(0, at), GetStringByID(1544));
    EXPECT_EQ(credits.substr(at + second.size(), 8), " 1.1.7\n\n");
    EXPECT_EQ(credits.substr(credits.size() - std::string(GetStringByID(1928)).size()), GetStringByID(1928));
    ASSERT_GE(about.GetTextHeight(), 224.0f);

    // Two pixels up a frame of the screen.
    const double y0 = Number("about", "about_text", "_y");
    Frames(10);
    const double y1 = Number("about", "about_text", "_y");
    EXPECT_LT(y1, y0);
    EXPECT_EQ(std::fmod(y0 - y1, 2.0), 0.0);
    const SurfaceSnapshot s = Picture("menus_about.png", "the about screen: the credits scrolling under the caption");
    EXPECT_GT(CaptionPixels(s), 30);
    EXPECT_GT(CountNear(s, 40, 44, 440, 300, kWhite, 40), 100) << "the credits";

    // Held by a finger on the screen: no movement until it lifts.
    Mouse(240, 200, true);
    ASSERT_TRUE(about.IsHeld());
    const double held = Number("about", "about_text", "_y");
    Frames(10);
    EXPECT_EQ(Number("about", "about_text", "_y"), held);
    Mouse(240, 200, false);
    EXPECT_FALSE(about.IsHeld());
    Frames(10);
    EXPECT_LT(Number("about", "about_text", "_y"), held);

    // Left and shown again: from y 226.
    ASSERT_TRUE(ClickOn("about", "backBtn"));
    ASSERT_EQ(Top(), "GameInfo");
    EXPECT_EQ(Number("about", "about_text", "_y"), 226.0);
    ASSERT_TRUE(ClickOn("GameInfo", "AboutButton"));
    ASSERT_EQ(Top(), "about");
    EXPECT_LE(Number("about", "about_text", "_y"), 226.0);
    EXPECT_GT(Number("about", "about_text", "_y"), 200.0);
}

}  // namespace
