// The front-end menus as the game runs them, for the menu tests: a fresh data root with the sample
// texts, the menu fonts and the generated menu movies, the string engine, the program's font-file
// lookup and a headless screen; the manager back at its start state. Helpers draw frames the way
// the front-end loop does (the menus' Render once per frame), read the screen back, write it as a
// PNG for people to look at, and touch the movie through the whole chain: a mouse event in the
// window, the display layer, the event pump, the menu manager and the runtime.
#pragma once
#include <GLES/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Game/hud/touch_state.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/startup.h"
#include "fixtures/bar_writer.h"
#include "fixtures/menu_fonts.h"
#include "flash_ui/pradix_menu.h"
#include "flash_ui/swf/as_value.h"
#include "flash_ui/swf/glyph_provider.h"
#include "menu_movies/menu_movies.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfMenuManager.h"
#include "menus/menu_keys.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "support/gl_fixture.h"
#include "support/landscape_png.h"
#include "support/menu_movie_probe.h"
#include "support/temp_root.h"
#include "support/test_pictures.h"

namespace front_end_test {
using ::CentreOf;  // the shared probe, by the name the tests call it

// The Flash commands the movie sent, as "command|arguments", recorded on their way to the menus.
inline std::vector<std::string>& Commands() {
    static std::vector<std::string> commands;
    return commands;
}

// The kit's Flash-command hook, as the runtime installs it, with a record of each command.
inline void RecordingCommandHook(gameswf::character* caller, const char* command, const char* arguments) {
    Commands().push_back(std::string(command ? command : "") + "|" + (arguments ? arguments : ""));
    gameswf::player* p = caller ? caller->get_player() : nullptr;
    auto* owner = p ? static_cast<Pradix*>(p->user_pointer) : nullptr;
    if (owner && owner->GetEventListener()) owner->GetEventListener()->OnFSCommand(command ? command : "", arguments ? arguments : "");
}

class FrontEndMenus : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        std::snprintf(gAppPath, sizeof gAppPath, "%s", root.path().c_str());
        ASSERT_TRUE(WriteSampleTexts(root.path()));
        ASSERT_TRUE(WriteSampleMenuFonts(root.path()));
        ASSERT_TRUE(WriteMenuMovies(root.path()));
        InitStringMng();
        SetCurrentStringMngPack(0);
        gLanguage = 0;
        gDoFrontend = 1;
        gameswf::register_fontfile_callback(get_fontfile);
        CSwfMenuManager::GetInstance().Reset();
        MenuKeys_Reset();
        CAsyncRq::GetInstance().Clear();
        Commands().clear();
    }
    void TearDown() override {
        CSwfMenuManager::GetInstance().Reset();
        MenuKeys_Reset();
        CAsyncRq::GetInstance().Clear();
        gameswf::register_fontfile_callback(nullptr);
        DeinitStringMng();
        SetCurrentStringMngPack(0);
    }

    static CSwfMenuManager& Manager() { return CSwfMenuManager::GetInstance(); }
    static PradixMenu* Menu() { return Manager().GetMenu(); }

    // Loads the front end as InitFrontend does, records the movie's commands and draws two frames
    // (the buttons take touches once their first frame has run, as on the screen).
    void Load() {
        CSwfMenuManager_InitWithFile("MenuMainT1.swf");
        gameswf::register_fscommand_callback(RecordingCommandHook);
        Frames(2);
    }
    // Loads the front end and leaves its splash with a touch, as the player does: the main menu on top.
    void LoadToMainMenu() {
        Load();
        ASSERT_EQ(Top(), "splash");
        Click(240, 100);
        ASSERT_EQ(Top(), "MenuMain");
    }

    // The profiles and options as at start-up: the modules reset, then the profile manager's Init
    // (its first profile, with the options' defaults).
    static void StartProfilesAsAtStartUp() {
        CProfileManager::GetInstance().Reset();
        ResetOptionsModule();
        TouchState_ResetModule();
        gDisableConfig = 0;
        CProfileManager::GetInstance().Init();
    }

    // The name of the screen on top of the runtime's stack, "" for none.
    static std::string Top() {
        return TopScreenOf(Menu());
    }

    // A character by path from a screen's clip.
    static gameswf::character* At(const char* screen, const char* path) {
        return CharacterAt(Menu(), screen, path);
    }
    static std::string TextAt(const char* screen, const char* path) {
        const char* t = Menu() ? Menu()->GetText(At(screen, path)) : nullptr;
        return t ? t : "<none>";
    }

    // `count` front-end frames: the screen cleared, the menus drawn and advanced 10 ms.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            CSwfMenuManager_Render();
            MenuKeys_EndOfFrame();   // as the front-end loop ends each frame
        }
    }

    // Draws several frames, reads the screen back and writes it as `name` beside the build.
    static SurfaceSnapshot Picture(const char* name, const std::string& what) {
        Frames(4);
        SurfaceSnapshot shot;
        EXPECT_TRUE(shot.ok());
        SaveLandscapeFrame(shot, 0, TestPictureDir(), name, what);
        return shot;
    }

    // Pixels of a landscape area within `tolerance` of `colour`.
    static int CountNear(const SurfaceSnapshot& s, int x0, int y0, int x1, int y1, Rgba colour, int tolerance) {
        return CountNearColour(s, x0, y0, x1, y1, colour, tolerance);
    }

    // One mouse button event at a window position, through the display layer and the event pump.
    static void Mouse(int x, int y, bool down) {
        PushMouseButton(x, y, down);
    }
    // A click: down, up, then frames so that the click animation ends and its command is sent
    // (the movie's frame is 33 ms: four drawn frames of 10 ms always reach the next one).
    static void Click(int x, int y) {
        Mouse(x, y, true);
        Mouse(x, y, false);
        Frames(5);
    }
    // A click on the centre of a character of a screen; false when it has none.
    static bool ClickOn(const char* screen, const char* path) {
        int x = 0, y = 0;
        if (!CentreOf(At(screen, path), x, y)) return false;
        Click(x, y);
        return true;
    }
    // A key event through the display layer and the event pump.
    static void Key(SDLKey key) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.type = e.type;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            ASSERT_EQ(SDL_PushEvent(&e), 0);
            HandleWinMessages();
        }
        Frames(5);
    }

    std::string Log() const { return ReadTextFile(root.documents("debug.log")); }

    TempDataRoot root;
    HeadlessGlesScreen screen;
};

}  // namespace front_end_test
