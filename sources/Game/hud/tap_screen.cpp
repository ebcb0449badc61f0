#include "Game/hud/tap_screen.h"

#include <SDL/SDL.h>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/car_draw/text_print.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/fonts/sprite_font.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/loadingbar.h"
#include "platform/display/display.h"

namespace {
constexpr int kTapTextId = 345;
constexpr uint32_t kBlinkMs = 1000;
}  // namespace

int DrawTapScreenToContinue() {
    // An attract demo plays unattended: its load waits for no tap (the tap that ends the demo would
    // otherwise start it).
    if (!g_FontSprite || g_bAppExit || gLoadingBarTapTaken || gbPlayingDemo) return 0;
    // A play-tester reads from these lines that the screen waits for a tap, and when it is past.
    if (gDebugLogKeyPlayTest) LogText("Play test: screen tap to continue");
    uint32_t changed = SDL_GetTicks();
    bool visible = true, tapped = false;
    while (!tapped && !g_bAppExit) {
        // The screen's return arrives through the event pump, so the wait keeps pumping.
        while (UpdateInterruptState(0) && !g_bAppExit) HandleWinMessages();
        SDL_Event event;
        while (Display_PollEvent(&event)) {
            if (event.type == SDL_MOUSEBUTTONDOWN) tapped = true;
            // On a desktop the key that presses a menu's button taps the prompt too, so that a
            // player who came through the menus by keyboard is not left waiting for the mouse.
            if (event.type == SDL_KEYDOWN &&
                (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER))
                tapped = true;
            // Deliberate: a quit request ends the wait too, instead of being swallowed here.
            if (event.type == SDL_QUIT) g_bAppExit = 1;
        }
        const uint32_t now = SDL_GetTicks();
        if (now - changed > kBlinkMs) {
            visible = !visible;
            changed = now;
        }
        StartOfFrame();
        DrawLoadingScreenImages(gLoadingBarPercentage);
        if (visible) {
            const char* text = GetStringByID(kTapTextId);
            WriteDropShadowedString(335, 370, text ? text : "", 0, 1, 255, 255, 255);
        }
        EndOfFrame();
    }
    gLoadingBarTapTaken = 1;
    if (gDebugLogKeyPlayTest) LogText("Play test: tapped to continue");
    return 1;
}
