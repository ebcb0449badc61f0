// The front-end menu manager on the sample data's movie: the first load builds and binds the 27
// screens and chooses the first one by the start flags, later loads show the main menu, a finger
// lift leaves no button under it, the common Flash commands work the screen stack, the movie
// advances 10 ms per drawn frame, the kit's hooks (texture loader, font file) and what a missing
// or incomplete movie does.
#include "menus/CSwfMenuManager.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/log.h"
#include "Engine/images_support/image_loaders.h"
#include "fixtures/fixture_files.h"
#include "fixtures/pvr_writer.h"
#include "menus/CSwfMenu.h"
#include "menus/front_end_screens.h"
#include "menus/main_menus.h"
#include "menus/menu_keys.h"
#include "saves/profiles.h"
#include "support/front_end_menus.h"
#include "support/pictures_read.h"

namespace {
using front_end_test::FrontEndMenus;

// Every screen of the front-end movie, in the manager's order.
const char* const kScreenNames[] = {
    "MenuMain",       "VavavovidoTemplate", "SelectCityMenu",  "DayOrNightMenu", "DrivingGamesMenu", "DrivingCityMenu",
    "CutCityMenu",    "DirtTrackMenu",      "HighScoresMenu",  "HighScoresTable", "CheatsMenu",      "MiamiTreeMenu",
    "SanFranTreeMenu", "LosAngelesTreeMenu", "NewYorkTreeMenu", "OptionsMenu",    "TrainingMenu",     "ExtrasMenu",
    "ProfileMenu",    "GameInfo",           "PopupMenu",       "AudioMenu",      "LangMenu",         "HelpMain",
    "HelpMenu2",      "splash",             "about"};

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

TEST_F(FrontEndMenus, TheFirstLoadBindsEveryScreenToItsClipAndShowsTheSplash) {
    Load();
    ASSERT_TRUE(Manager().IsLoaded());
    ASSERT_NE(Menu()->GetRoot(), nullptr);
    for (const char* name : kScreenNames) {
        SCOPED_TRACE(name);
        PradixMenu::State* s = Menu()->GetState(name);
        ASSERT_NE(s, nullptr);
        // The clip bound is the root's child of that name, found from the root.
        ASSERT_NE(s->GetClip(), nullptr);
        EXPECT_EQ(s->GetClip()->name, name);
        EXPECT_EQ(s->GetClip()->get_parent(), Menu()->GetFlashRoot());
        EXPECT_TRUE(static_cast<SwfScreen*>(s)->IsBound());
    }
    EXPECT_EQ(Menu()->GetStack().size(), 1u);
    EXPECT_EQ(Top(), "splash");
    // Only the splash shows: every other screen's clip was hidden when it was registered.
    for (const char* name : kScreenNames)
        EXPECT_EQ(Menu()->GetState(name)->GetClip()->get_visible(), std::string(name) == "splash") << name;
    EXPECT_EQ(TextAt("splash", "splash_text.txt"), GetStringByID(345));
    EXPECT_FALSE(At("splash", "demo_splash")->get_visible());
    EXPECT_EQ(Log().find("has no clip"), std::string::npos) << Log();
}

TEST_F(FrontEndMenus, TheFirstScreenFollowsTheStartFlags) {
    struct Case {
        bool unsupported_language, first_start;
        const char* first;
    };
    const Case cases[] = {{false, false, "splash"}, {true, false, "splash"}, {false, true, "splash"}, {true, true, "LangMenu"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unsupported_language) + std::to_string(c.first_start));
        Manager().Reset();
        if (c.unsupported_language) CSwfMenuManager_SetUnknownLanguage();
        if (c.first_start) CSwfMenuManager_FirtsAppStart();
        Load();
        EXPECT_EQ(Top(), c.first);
        if (Top() == "LangMenu") {
            // The first-start form: no way back to the options.
            EXPECT_FALSE(At("LangMenu", "BackButton")->get_visible());
            EXPECT_TRUE(CSwfLanguageMenu::Instance().IsFirstStart());
        }
    }
}

TEST_F(FrontEndMenus, ALaterLoadShowsTheMainMenuAndRebindsTheSameScreens) {
    Load();
    CSwfMenu* main_menu = &CSwfMainMenu_Screen();
    CSwfMenuManager_ReleaseMenus();
    EXPECT_FALSE(Manager().IsLoaded());
    EXPECT_EQ(Menu(), nullptr);
    EXPECT_FALSE(main_menu->IsBound());
    CSwfMenuManager_ReloadFromReserv();
    ASSERT_TRUE(Manager().IsLoaded());
    EXPECT_EQ(Top(), "MenuMain");
    EXPECT_EQ(Menu()->GetState("MenuMain"), main_menu);
    EXPECT_TRUE(main_menu->IsBound());
    for (const char* name : kScreenNames) EXPECT_NE(Menu()->GetState(name), nullptr) << name;
    // Its texts were written again into the new movie.
    EXPECT_EQ(TextAt("MenuMain", "buttonOptions.textfield.txt"), GetStringByID(16));
    // Loading while loaded changes nothing.
    PradixMenu* before = Menu();
    CSwfMenuManager_InitWithFile("MenuMainT1.swf");
    EXPECT_EQ(Menu(), before);
}

// The play-tester's line: the screen, its caption and each button a finger can press with its text
// and its box in landscape pixels, logged once per change and only with the play-test switch on.
TEST_F(FrontEndMenus, ThePlayTestLineNamesTheShownScreenItsCaptionAndItsButtonsOncePerChange) {
    Load();
    CSwfMenuManager_SwitchMenu("MenuMain");
    Frames(5);
    MenuKeys_LogShownScreen();
    EXPECT_EQ(Count(Log(), "Play test:"), 0u) << Log();
    gDebugLogKeyPlayTest = 1;
    MenuKeys_LogShownScreen();
    MenuKeys_LogShownScreen();
    std::string log = Log();
    EXPECT_EQ(Count(log, "Play test: screen front MenuMain; title \""), 1u) << log;
    // Each button's box holds the point a finger presses it at; the options button's text is the
    // language pack's.
    for (const char* button : {"buttonTakeARide", "buttonOptions", "buttonExtras", "buttonInfo"}) {
        SCOPED_TRACE(button);
        int x = 0, y = 0;
        ASSERT_TRUE(front_end_test::CentreOf(At("MenuMain", button), x, y));
        const size_t at = log.find(std::string(", ") + button + " \"");
        const size_t first = log.find(std::string("buttons ") + button + " \"");
        const size_t found = at != std::string::npos ? at + 2 : first != std::string::npos ? first + 8 : std::string::npos;
        ASSERT_NE(found, std::string::npos) << log;
        const size_t quote = log.find('"', log.find('"', found) + 1);
        int bx = -1, by = -1, bw = -1, bh = -1;
        ASSERT_EQ(std::sscanf(log.c_str() + quote + 1, " %d %d %d %d", &bx, &by, &bw, &bh), 4);
        EXPECT_GT(bw, 10);
        EXPECT_GT(bh, 10);
        EXPECT_TRUE(x >= bx && x <= bx + bw && y >= by && y <= by + bh) << x << ", " << y;
    }
    EXPECT_NE(log.find(std::string("buttonOptions \"") + GetStringByID(16) + "\""), std::string::npos) << log;
    // Another screen: one line more, with the back button.
    ASSERT_TRUE(ClickOn("MenuMain", "buttonOptions"));
    ASSERT_EQ(Top(), "OptionsMenu");
    MenuKeys_LogShownScreen();
    log = Log();
    EXPECT_EQ(Count(log, "Play test: screen front OptionsMenu; title \""), 1u) << log;
    EXPECT_NE(log.find("backBtn \""), std::string::npos) << log;
    // Released menus: "screen none".
    CSwfMenuManager_ReleaseMenus();
    MenuKeys_LogShownScreen();
    gDebugLogKeyPlayTest = 0;
    EXPECT_EQ(Count(Log(), "Play test: screen none"), 1u) << Log();
}

TEST_F(FrontEndMenus, AFingerLiftedLeavesNoButtonFocusedExceptOnTheProfilesScreen) {
    Load();
    CSwfMenuManager_SwitchMenu("MenuMain");
    ASSERT_EQ(Top(), "MenuMain");
    int x = 0, y = 0;
    ASSERT_TRUE(front_end_test::CentreOf(At("MenuMain", "buttonOptions"), x, y));
    CSwfMenuManager_UpdateWithCoordinate(x, y, 1);
    EXPECT_EQ(Menu()->GetController(0).focus.get(), At("MenuMain", "buttonOptions"));
    CSwfMenuManager_UpdateWithCoordinate(x, y, 0);
    EXPECT_EQ(Menu()->GetController(0).focus.get(), nullptr);
    EXPECT_EQ(Menu()->GetController(0).lastX, -100.0f);

    // A slot takes touches while it holds a profile: two profiles.
    CProfileManager& profiles = CProfileManager::GetInstance();
    profiles.Reset();
    for (const char* name : {"ANNA", "BORIS"}) {
        _USER_PROFILE p{};
        std::strcpy(p.name, name);
        ASSERT_EQ(profiles.addUser(&p), 1) << name;
    }
    CSwfMenuManager_SwitchMenu("ProfileMenu");
    ASSERT_EQ(Top(), "ProfileMenu");
    ASSERT_TRUE(front_end_test::CentreOf(At("ProfileMenu", "Profile2"), x, y));
    CSwfMenuManager_UpdateWithCoordinate(x, y, 1);
    CSwfMenuManager_UpdateWithCoordinate(x, y, 0);
    EXPECT_EQ(Menu()->GetController(0).focus.get(), At("ProfileMenu", "Profile2"));
    EXPECT_EQ(Menu()->GetController(0).lastX, float(x));
    // Left again, so that the screen's shown flag does not outlive this test.
    CSwfMenuManager_SwitchMenu("MenuMain");
    profiles.Reset();
}

TEST_F(FrontEndMenus, TheCommonCommandsWorkTheScreenStack) {
    Load();
    PradixMenu* m = Menu();
    auto stack = [m] {
        std::string s;
        for (PradixMenu::State* st : m->GetStack()) s += std::string(s.empty() ? "" : ",") + st->GetName();
        return s;
    };
    auto reset = [&](std::vector<const char*> screens) {
        m->PopAll();
        for (const char* s : screens) m->PushMenu(s);
    };
    struct Case {
        std::vector<const char*> before;
        const char* command;
        const char* arguments;
        const char* after;
    };
    const Case cases[] = {
        {{"MenuMain"}, "PushMenu", "OptionsMenu", "MenuMain,OptionsMenu"},
        {{"MenuMain"}, "pushmenu", "OptionsMenu", "MenuMain,OptionsMenu"},   // without regard to case
        {{"MenuMain", "OptionsMenu"}, "PopMenu", "", "MenuMain"},
        {{"MenuMain", "OptionsMenu", "AudioMenu"}, "PopAll", "", ""},
        {{"MenuMain", "OptionsMenu", "AudioMenu"}, "PopAllAbove", "MenuMain", "MenuMain"},
        {{"MenuMain", "OptionsMenu", "AudioMenu"}, "PopAllAbove", "AudioMenu", "MenuMain,OptionsMenu,AudioMenu"},
        // A registered screen that is not on the stack: the whole stack goes.
        {{"MenuMain", "OptionsMenu"}, "PopAllAbove", "CheatsMenu", ""},
        // A name no screen has: nothing.
        {{"MenuMain", "OptionsMenu"}, "PopAllAbove", "NoSuchScreen", "MenuMain,OptionsMenu"},
        {{"MenuMain", "OptionsMenu"}, "SwitchMenu", "AudioMenu", "MenuMain,AudioMenu"},
        {{"MenuMain"}, "SwitchMenu", "NoSuchScreen", "MenuMain"},
        {{"MenuMain"}, "localize", "", "MenuMain"},
        {{"MenuMain"}, "PushState", "", "MenuMain"},
        {{"MenuMain"}, "PlaySound", "", "MenuMain"},
        {{"MenuMain"}, "SetText", "buttonOptions.textfield.txt|5", "MenuMain"},
        {{"MenuMain"}, "Anything", "", "MenuMain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.arguments);
        reset(c.before);
        RunCommonMenuCommand(m, c.command, c.arguments);
        EXPECT_EQ(stack(), c.after);
    }
    // "SetText" changes no text; "SetFocus" gives the focus to the button at the path.
    reset({"MenuMain"});
    EXPECT_EQ(TextAt("MenuMain", "buttonOptions.textfield.txt"), GetStringByID(16));
    RunCommonMenuCommand(m, "SetFocus", "buttonExtras");
    EXPECT_EQ(m->GetController(0).focus.get(), At("MenuMain", "buttonExtras"));
    RunCommonMenuCommand(m, "SetFocus", "NoSuchButton");
    EXPECT_EQ(m->GetController(0).focus.get(), nullptr);
    // A null command or menu does nothing.
    RunCommonMenuCommand(m, nullptr, "OptionsMenu");
    RunCommonMenuCommand(nullptr, "PopAll", "");
    EXPECT_EQ(stack(), "MenuMain");
}

TEST_F(FrontEndMenus, TheManagersSwitchPushesOnAnEmptyStackAndReplacesTheTopOtherwise) {
    Load();
    Menu()->PopAll();
    CSwfMenuManager& m = Manager();
    m.SwitchMenu(&CSwfMainMenu::Instance());
    EXPECT_EQ(Menu()->GetStack().size(), 1u);
    EXPECT_EQ(Top(), "MenuMain");
    m.SwitchMenu(&CSwfOptionsMenu_Screen());
    EXPECT_EQ(Menu()->GetStack().size(), 1u);
    EXPECT_EQ(Top(), "OptionsMenu");
    EXPECT_TRUE(CSwfOptionsMenu_Screen().GetIsVisible());
    EXPECT_FALSE(CSwfMainMenu::Instance().GetIsVisible());
}

// The front end's idle clock asks whether the title screen or the main menu stands alone on the
// screen stack.
TEST_F(FrontEndMenus, TheTitleOrMainMenuIsShownOnlyWhileItStandsAlone) {
    Load();
    PradixMenu* m = Menu();
    struct Case {
        std::vector<const char*> stack;
        int shown;
    };
    const Case cases[] = {{{"MenuMain"}, 1},
                          {{"splash"}, 1},
                          {{"MenuMain", "PopupMenu"}, 0},
                          {{"splash", "MenuMain"}, 0},
                          {{"MenuMain", "OptionsMenu"}, 0},
                          {{"AudioMenu"}, 0},
                          {{}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stack.size());
        m->PopAll();
        for (const char* s : c.stack) m->PushMenu(s);
        EXPECT_EQ(CSwfMenuManager_TitleOrMainMenuShown(), c.shown);
    }
    m->PopAll();
    m->PushMenu("MenuMain");
    CSwfMenuManager_ReleaseMenus();
    EXPECT_EQ(CSwfMenuManager_TitleOrMainMenuShown(), 0);
}

TEST_F(FrontEndMenus, TheMovieAdvancesTenMillisecondsPerDrawnFrameAndTheRenderStateIsRestored) {
    Load();
    CSwfMenuManager_SwitchMenu("VavavovidoTemplate");
    // The story hub's message light blinks from frame 1 on, a new look every movie frame; the
    // movie runs at 30 frames a second.
    gameswf::character* light = At("VavavovidoTemplate", "LightBlinkInstance");
    ASSERT_NE(light, nullptr);
    Menu()->GotoFrame(light, 1, true);
    // 30 drawn frames are 300 ms of movie time: 9 frames of the movie (one less when the movie's
    // float clock falls short of a boundary), however long they took.
    int changes = 0, last = light->to_sprite()->get_current_frame();
    for (int i = 0; i < 30; ++i) {
        if (i % 10 == 5) SDL_Delay(50);
        Frames(1);
        const int now = light->to_sprite()->get_current_frame();
        changes += now != last;
        last = now;
    }
    EXPECT_NEAR(changes, 9, 1);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glDisableClientState(GL_COLOR_ARRAY);
    Frames(1);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_READS_PICTURES(FrontEndMenus, ReleasedMenusTakeNoInputDrawNothingAndReleaseOnce);
TEST_F(FrontEndMenus, ReleasedMenusTakeNoInputDrawNothingAndReleaseOnce) {
    Load();
    CSwfMenuManager_ReleaseMenus();
    CSwfMenuManager_ReleaseMenus();
    CSwfMenuManager_UpdateWithCoordinate(100, 100, 1);
    CSwfMenuManager_UpdateWithCoordinate(100, 100, 0);
    CSwfMenuManager_Update();
    CSwfMenuManager_SwitchMenu("MenuMain");
    Frames(2);
    EXPECT_FALSE(Manager().IsLoaded());
    EXPECT_EQ(CSwfMenuManager_IsLoaded(), 0);
    // A screen's own operations find nothing while released.
    EXPECT_FALSE(CSwfMainMenu::Instance().IsBound());
    CSwfMainMenu::Instance().ProcessLocalization();
    CSwfLanguageMenu::Instance().FirstStart(false);
    // The cleared screen stays black: nothing of the splash is drawn.
    SurfaceSnapshot shot;
    for (auto [x, y] : {std::pair{240, 160}, std::pair{240, 262}, std::pair{240, 112}}) {
        const Rgba c = shot.Landscape(x, y, 0);
        EXPECT_LE(c.r + c.g + c.b, 6) << x << ", " << y << ": " << ToString(c);
    }
}

TEST_F(FrontEndMenus, AMissingMovieIsLoggedAndLeavesEveryScreenInert) {
    ASSERT_TRUE(std::remove(root.install("MenuMainT1.swf").c_str()) == 0);
    Load();
    EXPECT_TRUE(Manager().IsLoaded());
    EXPECT_EQ(Count(Log(), "MenuMainT1.swf could not be loaded"), 1u) << Log();
    EXPECT_EQ(Log().find("has no clip"), std::string::npos);
    EXPECT_EQ(Top(), "");
    CSwfMenuManager_UpdateWithCoordinate(240, 160, 1);
    CSwfMenuManager_UpdateWithCoordinate(240, 160, 0);
    CSwfMenuManager_SwitchMenu("MenuMain");
    MenuKeys_OnKey(kMenuKeyDown, true);
    MenuKeys_OnKey(kMenuKeyReturn, true);
    Frames(3);
    EXPECT_FALSE(CSwfMainMenu::Instance().IsBound());
    CSwfMenuManager_ReleaseMenus();
    EXPECT_FALSE(Manager().IsLoaded());
}

TEST_F(FrontEndMenus, AMovieWithoutAScreensClipNamesItOnceAndThatScreenDoesNothing) {
    // The game's own movie in the front end's place: it has none of the 27 clips.
    ASSERT_TRUE(WriteFixtureFile(root.path(), "MenuMainT1.swf", InGameMenuMovieOfScreens()));
    Load();
    CSwfMenuManager_ReleaseMenus();
    Load();
    const std::string log = Log();
    for (const char* name : kScreenNames)
        EXPECT_EQ(Count(log, std::string("no clip \"") + name + "\""), 1u) << name;
    EXPECT_EQ(Top(), "");
    EXPECT_EQ(Menu()->GetStack().size(), 0u);
    Manager().SwitchMenu(&CSwfSplashMenu::Instance());
    EXPECT_EQ(Top(), "");
    CSwfMenuManager_UpdateWithCoordinate(240, 160, 1);
    CSwfMenuManager_UpdateWithCoordinate(240, 160, 0);
    Frames(2);
}

TEST_F(FrontEndMenus, ExportedBitmapsLoadTheirPvrFromTheMenusFolder) {
    Load();
    auto pvr = [this](const char* name, uint32_t side) {
        PvrWriter w(kPvrType8888, side, side);
        w.AddLevel(std::vector<uint8_t>(side * side * 4, 200));
        ASSERT_TRUE(WriteFixtureFile(root.path(), std::string("menus/") + name, w.Build()));
    };
    pvr("icon.pvr", 16);
    pvr("logo.small.pvr", 32);
    pvr("plain.pvr", 8);
    struct Case {
        const char* export_name;
        int side;   // 0: no texture
    };
    // The last dot and what follows it are replaced by ".pvr"; a name without a dot gets ".pvr".
    const Case cases[] = {{"icon.png", 16}, {"logo.small.jpg", 32}, {"plain", 8}, {"missing.png", 0}, {"icon", 16}};
    std::vector<uint32_t> names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.export_name);
        gameswf::video_texture* t = gameswf_texture_loader(c.export_name, 1, 1);
        if (c.side == 0) {
            EXPECT_EQ(t, nullptr);
            continue;
        }
        ASSERT_NE(t, nullptr);
        EXPECT_NE(t->name, 0u);
        EXPECT_TRUE(glIsTexture(t->name));
        EXPECT_EQ(t->width, c.side);
        EXPECT_EQ(t->height, c.side);
        names.push_back(t->name);
    }
    // Four slots: a fifth bitmap keeps the movie's own picture, with one log line.
    EXPECT_EQ(gameswf_texture_loader("icon.png", 1, 1), nullptr);
    EXPECT_EQ(gameswf_texture_loader("plain", 1, 1), nullptr);
    EXPECT_EQ(Count(Log(), "no texture slot left"), 1u);
    // Releasing the menus deletes the four textures.
    CSwfMenuManager_ReleaseMenus();
    for (uint32_t name : names) EXPECT_FALSE(glIsTexture(name)) << name;
}

TEST_F(FrontEndMenus, TheFontFileFollowsTheLanguagePack) {
    struct Case {
        int pack;
        const char* name;
        const char* face;
    };
    const Case cases[] = {
        {0, "Komatuna", "Komatuna"},         {0, "Other Face", "Other Face"},
        {2, "Other Face", "Other Face"},     {1, "Other Face", "3rd Manforfrench"},
        {1, "Komatuna", "Komatuna"},         {1, "KOMATUNA", "KOMATUNA"},   // compared without regard to case
        {5, "Other Face", "Komatuna"},       {5, "3rd Manforfrench", "Komatuna"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pack) + " " + c.name);
        SetCurrentStringMngPack(c.pack);
        char buffer[256] = {};
        EXPECT_TRUE(get_fontfile(c.name, false, false, buffer, sizeof buffer));
        EXPECT_EQ(std::string(buffer), root.path() + c.face + ".ttf");
    }
    SetCurrentStringMngPack(0);
    // A path that does not fit the caller's buffer is not cut: no file is named.
    char small[12] = {};
    EXPECT_FALSE(get_fontfile("Komatuna", false, false, small, sizeof small));
    EXPECT_EQ(small[0], '\0');
}

}  // namespace
