// A player's hands on the real program for the integration tests that play a ride started from the
// menus: the front end's and the in-game menu's screen on top, a finger that presses a character of
// the screen on top (lifted on the next pass) and keys pressed and released as SDL key events that
// the game's event pump reads; the end-of-game screen's caption and buttons; and the fixture that
// starts the program's front end on the sample data as start-up does, the game's clock and waits
// in the test's hands.
#pragma once
#include <SDL/SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/shell/startup.h"
#include "fixtures/menu_fonts.h"
#include "flash_ui/pradix_menu.h"
#include "menu_movies/menu_movies.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/CSwfMenuManager.h"
#include "menus/choice_screens.h"
#include "platform/display/desktop_keys.h"
#include "saves/game_data.h"
#include "support/menu_movie_probe.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"

inline std::string FrontEndTop() {
    PradixMenu* menu = CSwfMenuManager::GetInstance().GetMenu();
    PradixMenu::State* s = menu && CSwfMenuManager::GetInstance().IsLoaded() ? menu->GetCurrentState() : nullptr;
    return s ? s->GetName() : "";
}
inline PradixMenu* InGameMenu() {
    CSwfInGameMenuManager& m = CSwfInGameMenuManager::GetInstance();
    return m.IsLoaded() ? m.GetMenu() : nullptr;
}
inline std::string InGameTop() {
    PradixMenu* menu = InGameMenu();
    PradixMenu::State* s = menu ? menu->GetCurrentState() : nullptr;
    return s ? s->GetName() : "";
}

inline void PushKey(SDLKey key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// The finger: Press puts it on a character's centre, Lift (on the next pass) takes it off.
struct MenuFinger {
    bool down = false;
    int x = 0, y = 0;
    std::vector<std::string> pressed;   // the characters pressed, in order

    // False when the screen on top of `menu` has no such visible character.
    bool Press(PradixMenu* menu, const std::string& path) {
        PradixMenu::State* s = menu ? menu->GetCurrentState() : nullptr;
        gameswf::character* c = s && s->GetClip() && !path.empty() ? menu->Find(path.c_str(), s->GetClip()) : nullptr;
        gameswf::rect r;
        if (!c || !c->get_visible() || !c->get_bounds(r)) return false;
        const gameswf::matrix m = c->get_world_matrix();
        const gameswf::point a = m.transform({r.x_min, r.y_min}), b = m.transform({r.x_max, r.y_max});
        x = int((a.x + b.x) / 40);
        y = int((a.y + b.y) / 40);
        QueueMouseButton(x, y, true);
        down = true;
        pressed.push_back(path);
        return true;
    }
    // True when the finger was down (and is lifted now).
    bool Lift() {
        if (!down) return false;
        QueueMouseButton(x, y, false);
        down = false;
        return true;
    }
};

// The front end's way to a free ride in Miami by day: the splash, "Take a ride", Miami, "Day".
// One press per call for the screen on top; false when that screen is not there yet.
inline bool PressTowardsTheRide(MenuFinger& finger) {
    const std::string top = FrontEndTop();
    PradixMenu* menu = CSwfMenuManager::GetInstance().GetMenu();
    if (top == "splash") return finger.Press(menu, "btnSplash");
    if (top == "MenuMain") return finger.Press(menu, "buttonTakeARide");
    if (top == "SelectCityMenu") return finger.Press(menu, "miami");
    if (top == "PopupMenu") return finger.Press(menu, "pop_up_button1");
    return false;
}

// The passes of a ride test that keeps its run in a record of its own: `step` (an enum class with
// FrontEnd, Ending and Done among its steps), `waits` and `pause` (counts of passes), `finger` and
// `failure` (empty while all goes well).
// The front end's pass: towards the ride while the run is at FrontEnd (after a press that took,
// `passes_after_click` passes for it to act); once the run is Ending, the main menu back on screen
// makes it Done and ends the program.
template <class Run>
void RideFrontEndStep(Run& run, int passes_after_click) {
    using Step = decltype(run.step);
    if (run.step == Step::Ending) {
        if (FrontEndTop() == "MenuMain") {
            run.step = Step::Done;
            g_bAppExit = 1;
        }
        return;
    }
    if (run.step != Step::FrontEnd) return;
    if (run.pause > 0) {
        --run.pause;
        return;
    }
    run.pause = PressTowardsTheRide(run.finger) ? passes_after_click : 1;
}

// The game's sleep (the test's wait) of such a test: the test's clock moves on (a millisecond at
// the least); a run that takes more than `max_waits` passes ends the program with a failure that
// names where it stuck; a finger lifted takes the pass; else the front end's pass, or `game_step`
// while a game runs.
template <class Run>
void RideWait(Run& run, uint32_t microseconds, int max_waits, int passes_after_click, void (*game_step)()) {
    TestGameClock::now += std::max<uint32_t>((microseconds + 999) / 1000, 1);
    if (++run.waits > max_waits) {
        run.failure = "too many passes at step " + std::to_string(int(run.step)) + ", front end '" + FrontEndTop() +
                      "', in game '" + InGameTop() + "'";
        g_bAppExit = 1;
        return;
    }
    if (run.finger.Lift()) return;
    if (!gIsIngame)
        RideFrontEndStep(run, passes_after_click);
    else
        game_step();
}

// The in-game pause or end-of-game screen's button showing string `id`, "" when none does.
inline std::string InGameButton(int id) {
    PradixMenu* menu = InGameMenu();
    PradixMenu::State* s = menu ? menu->GetState("InGameMenuMain") : nullptr;
    if (!s || !s->GetClip()) return "";
    for (int i = 1; i <= 5; ++i) {
        const std::string button = "Button" + std::to_string(i);
        gameswf::character* c = menu->Find(button.c_str(), s->GetClip());
        const char* text = menu->GetText(menu->Find((button + ".Lit").c_str(), s->GetClip()));
        if (c && c->get_visible() && text && std::string(text) == GetStringByID(id)) return button;
    }
    return "";
}
inline std::string InGameCaption() {
    PradixMenu* menu = InGameMenu();
    PradixMenu::State* s = menu ? menu->GetState("InGameMenuMain") : nullptr;
    const char* text = s && s->GetClip() ? menu->GetText(menu->Find("CaptionLit", s->GetClip())) : nullptr;
    return text ? text : "";
}

// The sample city's game with the front end's movies and fonts, the input system and the default
// keys as start-up sets them, two cities open. The test's SetUp calls StartMenus with its clock
// and its wait (where it plays), then runs DoFrontend.
class MenuRideGame : public SampleCityGame {
protected:
    void StartMenus(GameClock clock, GameSleeper wait) {
        std::snprintf(gAppPath, sizeof gAppPath, "%s", root.path().c_str());   // as start-up sets it
        StartInputAsTheProgramDoes();   // the HUD's layout: the keys hold fingers on its controls
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
        ASSERT_TRUE(WriteSampleMenuFonts(root.path()));
        ASSERT_TRUE(WriteMenuMovies(root.path()));
        SetGameClock(clock);
        SetGameSleeper(wait);
        ResetTickTimer();
        g_bAppExit = 0;
        exit_code = 0;
        gNumCitiesOpen = 2;
        CSwfMenuManager::GetInstance().Reset();
        CSwfInGameMenuManager::GetInstance().Reset();
        CSwfSelectCity::Instance().Reset();
        CAsyncRq::GetInstance().Clear();
        InitStringMng();
    }
    void TearDown() override {
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        CSwfMenuManager::GetInstance().Reset();
        CSwfInGameMenuManager::GetInstance().Reset();
        CAsyncRq::GetInstance().Clear();
        DeinitStringMng();
        for (uint8_t& k : KeyMap) k = 0;
        DesktopKeys_Reset();
        g_bAppExit = 0;
        exit_code = 0;
        ShutdownDrawingSystem();   // the front end has quit: nothing to exit
    }
};
