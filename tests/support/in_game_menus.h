// The in-game menus as a paused game runs them, for the in-game screen tests: a fresh data root
// with the sample texts, the menu fonts and the generated menu movies, the string engine and the
// program's font-file lookup on a headless screen; the pause flow of the touch controls at its
// start state with the real bridge to the in-game menu manager, its other services recorded
// (director, loading bar, checkpoints, touches). Helpers open the in-game movie on a menu table as
// the pause flow does, draw frames the way a paused game does (the menu drawn and advanced 30 ms
// per frame), run a game tick (the manager's requests and the pause flow's step), read the screen
// back, and touch the movie through the whole chain: a mouse event in the window, the display
// layer, the event pump, the in-game menu manager and the runtime.
#pragma once
#include <GLES/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/mission_record.h"
#include "Game/hud/overlays.h"
#include "Game/hud/pause_menus.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/replay/director.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/startup.h"
#include "fixtures/bar_writer.h"
#include "fixtures/menu_fonts.h"
#include "flash_ui/pradix_menu.h"
#include "flash_ui/swf/glyph_provider.h"
#include "menu_movies/menu_movies.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/CSwfMenuManager.h"
#include "menus/cheats.h"
#include "menus/menu_keys.h"
#include "saves/options.h"
#include "support/gl_fixture.h"
#include "support/landscape_png.h"
#include "support/menu_movie_probe.h"
#include "support/temp_root.h"
#include "support/test_pictures.h"

namespace in_game_test {
using ::CentreOf;  // the shared probe, by the name the tests call it

// What the pause flow asked of the services the test stands in for, in order.
inline std::vector<std::string>& BridgeCalls() {
    static std::vector<std::string> calls;
    return calls;
}
// Whether the stand-in finds a stored checkpoint.
inline int& CheckpointStored() {
    static int stored = 1;
    return stored;
}

// The real bridge with the services that need a running game recorded instead.
inline PauseBridge TestPauseBridge() {
    PauseBridge b = DefaultPauseBridge();
    b.reset_all_touches = [] {};
    b.reset_pause_button = [] {};
    b.set_director_mode = [](int mode, int arg, int value) {
        BridgeCalls().push_back("director " + std::to_string(mode) + "," + std::to_string(arg) + "," +
                                std::to_string(value));
        return 0;
    };
    b.destroy_director = [] { BridgeCalls().push_back("destroy director"); };
    b.director_demo = [] { return 0; };
    b.checkpoint_exists = [](int) { return CheckpointStored(); };
    b.enable_checkpoint_next_restart = [] { BridgeCalls().push_back("checkpoint next restart"); };
    b.show_loading_bar = [] { BridgeCalls().push_back("loading bar"); };
    b.save_options = [] { BridgeCalls().push_back("save options"); };
    return b;
}

class InGameMenus : public testing::Test {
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
        gameswf::register_fontfile_callback(get_fontfile);
        Manager().Reset();
        MenuKeys_Reset();
        CAsyncRq::GetInstance().Clear();
        gPauseBridge = TestPauseBridge();
        BridgeCalls().clear();
        CheckpointStored() = 1;
        // A story mission under way (game mode 5), as a game started from the menus has it.
        GamePaused = bWantPauseGame = bForcePause = 0;
        curmenu = lastmenu = nullptr;
        cursel = lastsel = disable_escape = gbFullscreenMap = bGrayShowMap = 0;
        gPauseExitClearsResult = gPauseBackupTaken = 0;
        Director = DIRECTOR_DATA{};
        mission = MISSION_DATA{};
        global_score = GAME_SCORE{};
        GameMode = 5;
        GameLevel = 1;
        exit_flag = 0;
        wanted_exit_flag = 1;
        WantedGameMode = -1;
        quit = 1;
        gbGameDemo = gDoInterview = giInterviewState = 0;
        gDoFrontend = 0;
        giNextScript = 7;
        giTryItScript = 8;
        giDemoScript = 9;
        for (int32_t& cheat : gCheatsAllowed) cheat = 0;
    }
    void TearDown() override {
        Manager().Reset();
        MenuKeys_Reset();
        CAsyncRq::GetInstance().Clear();
        gPauseBridge = DefaultPauseBridge();
        curmenu = lastmenu = nullptr;
        GamePaused = bWantPauseGame = 0;
        gameswf::register_fontfile_callback(nullptr);
        DeinitStringMng();
    }

    static CSwfInGameMenuManager& Manager() { return CSwfInGameMenuManager::GetInstance(); }
    static PradixMenu* Menu() { return Manager().GetMenu(); }

    // Opens the in-game movie on `table` as the pause flow does when it pauses the game (the table
    // becomes the current one), and draws two frames (the buttons take touches once their first
    // frame has run).
    static void Open(const PMENU* table) {
        GamePaused = 1;
        bWantPauseGame = 1;
        curmenu = table;
        cursel = 1;
        gPauseBridge.init_in_game_menu("IngameMenu.swf", table);
        Frames(2);
    }

    // The name of the screen on top, "" for none (or while released).
    static std::string Top() {
        return TopScreenOf(Menu());
    }
    static gameswf::character* At(const char* screen, const char* path) {
        return CharacterAt(Menu(), screen, path);
    }
    static std::string TextAt(const char* screen, const char* path) {
        const char* t = Menu() ? Menu()->GetText(At(screen, path)) : nullptr;
        return t ? t : "<none>";
    }
    static bool VisibleAt(const char* screen, const char* path) {
        gameswf::character* c = At(screen, path);
        return c && c->get_visible();
    }
    static double NumberAt(const char* screen, const char* path, const char* member) {
        gameswf::character* c = At(screen, path);
        gameswf::as_value v;
        return c && c->get_member(member, &v) ? v.to_number() : -1e9;
    }

    // `count` paused frames: the screen cleared and the in-game menu drawn (it advances 30 ms).
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            CSwfInGameMenuManager_Render();
        }
    }
    // One game tick as far as the menus go: the in-game manager's requests, then the pause flow.
    static void Tick() {
        CSwfInGameMenuManager_Update();
        CheckPause();
        if (GamePaused) PauseKeyControl();
        CheckPause();
    }

    // Draws several frames, reads the screen back and writes it as `name` beside the build.
    static SurfaceSnapshot Picture(const std::string& name, const std::string& what) {
        Frames(4);
        SurfaceSnapshot shot;
        EXPECT_TRUE(shot.ok());
        SaveLandscapeFrame(shot, 0, TestPictureDir(), name.c_str(), what);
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
    // A touch: down, up, then frames so that the click animation ends and the button's command is
    // sent (the movie's frame is 33 ms: two drawn frames of 30 ms reach the next one).
    static void Click(int x, int y) {
        Mouse(x, y, true);
        Mouse(x, y, false);
        Frames(6);
    }
    // A touch on the centre of a character of the screen on top; false when it has none.
    static bool Touch(const char* path) {
        int x = 0, y = 0;
        if (!CentreOf(At(Top().c_str(), path), x, y)) return false;
        Click(x, y);
        return true;
    }

    std::string Log() const { return ReadTextFile(root.documents("debug.log")); }

    TempDataRoot root;
    HeadlessGlesScreen screen;
};

}  // namespace in_game_test
