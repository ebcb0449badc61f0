#include "Game/shell/event_pump.h"

#include <SDL/SDL.h>

#include <cstdint>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/camera_projection.h"
#include "Game/hud/pause.h"
#include "Game/hud/touch_input.h"
#include "Game/replay/director.h"
#include "Game/shell/CTouchQueue.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/CSoundManager.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/CSwfMenuManager.h"
#include "menus/front_end.h"
#include "menus/menu_keys.h"
#include "platform/device/PDL.h"
#include "platform/display/desktop_keys.h"
#include "platform/display/display.h"

int g_iPauseCount = 0;
int g_bNeedPauseCall = 0;
int g_bNeedResumeCall = 0;
int interruptDelay = 0;
int g_isGamePaused = 0;
unsigned g_uInputPresses = 0;

namespace {
constexpr int kFingers = 8;
constexpr int kPortraitWidth = 320;
constexpr uint32_t kLostScreenSleepMs = 10;
constexpr int kOrientationLandscape = 3;

// An attract demo takes no touches, only the escape key: a finger on the screen stands in for that
// key while it is down, so that a player who taps is taken back to the menus as by escape.
bool escape_by_finger = false;

void FingerEndsAttractDemo(bool down) {
    if (down && (Director.mode == kDirectorAttract || Director.mode == kDirectorCreditsDemo)) {
        KeyMap[kMenuKeyEscape] = 0x80;
        escape_by_finger = true;
    } else if (!down && escape_by_finger) {
        KeyMap[kMenuKeyEscape] = 0;
        escape_by_finger = false;
    }
}

// A finger at portrait (x, y) is at landscape (y, 320 - x).
void FingerDown(int finger, int x, int y) {
    if (finger < 0 || finger >= kFingers) return;
    const int16_t lx = int16_t(y), ly = int16_t(kPortraitWidth - x);
    TouchState_SetMouseStatus(finger, lx, ly, 1);
    CSwfMenuManager_UpdateWithCoordinate(lx, ly, 1);
    CSwfInGameMenuManager_UpdateWithCoordinate(lx, ly, 1);
}

void FingerUp(int finger, int x, int y) {
    if (finger < 0 || finger >= kFingers) return;
    const int16_t lx = int16_t(y), ly = int16_t(kPortraitWidth - x);
    CSwfMenuManager_UpdateWithCoordinate(lx, ly, 0);
    CSwfInGameMenuManager_UpdateWithCoordinate(lx, ly, 0);
    TouchState_SetMouseStatus(finger, 0, 0, 0);
}

void HandleActivation(const SDL_ActiveEvent& active) {
    // Only the application's own activation is an interruption; mouse and keyboard focus are not.
    if (!(active.state & SDL_APPACTIVE)) return;
    if (active.gain) {
        PDL_NotifyMusicPlaying(1);
        PDL_SetOrientation(kOrientationLandscape);
        interruptDelay = 1;
    } else {
        InterruptBegin();
    }
}
}  // namespace

void InterruptBegin() {
    // A loss after the screen came back but before the next pump keeps the application interrupted.
    interruptDelay = 0;
    if (g_iPauseCount == 0) {
        g_iPauseCount = 1;
        if (!g_bNeedPauseCall) SoundInterruptHack(0);
        g_bNeedPauseCall = 1;
        CTouchQueue_InterruptClean();
        TouchScreen_ResetAll();
    }
    g_isGamePaused = 1;
}

void InterruptEnd() {
    if (g_iPauseCount > 0 && --g_iPauseCount == 0) {
        if (g_bNeedPauseCall)
            g_bNeedPauseCall = 0;    // no loop saw the pause: no resume either
        else
            g_bNeedResumeCall = 1;
    }
    g_isGamePaused = 0;
}

namespace {
// A finger's release that came in the same pump as its press (a click or tap shorter than a frame,
// as a touchpad's tap sends it): held back to the next pump, so that a frame sees the finger down.
SDL_Event held_back_release;
bool release_held_back = false;
}  // namespace

void HandleWinMessages() {
    if (interruptDelay > 0 && --interruptDelay == 0) InterruptEnd();

    if (release_held_back) {
        release_held_back = false;
        HandleWinEvent(held_back_release);
    }
    unsigned pressed_in_pump = 0;   // a bit per finger
    SDL_Event event;
    while (Display_PollEvent(&event)) {
        const bool button = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
        const unsigned finger = button && event.button.which < 32 ? 1u << event.button.which : 0;
        if (event.type == SDL_MOUSEBUTTONDOWN) pressed_in_pump |= finger;
        if (event.type == SDL_MOUSEBUTTONUP && (pressed_in_pump & finger)) {
            // The events after it wait in the queue, so that their order stays.
            held_back_release = event;
            release_held_back = true;
            break;
        }
        HandleWinEvent(event);
    }
    if (g_isGamePaused) SDL_Delay(kLostScreenSleepMs);
}

void HandleWinEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_ACTIVEEVENT: HandleActivation(event.active); break;
    // The car park's car select takes the presses itself while it runs (see CarSelectRuns).
    case SDL_MOUSEMOTION:
        if (!CarSelectRuns()) FingerDown(event.motion.which, event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        ++g_uInputPresses;
        FingerEndsAttractDemo(true);
        if (CarSelectRuns())
            CarSelect_OnPress(event.button.y, kPortraitWidth - event.button.x);
        else
            FingerDown(event.button.which, event.button.x, event.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        FingerEndsAttractDemo(false);
        if (!CarSelectRuns()) FingerUp(event.button.which, event.button.x, event.button.y);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // The key map the game reads by scan code (top bit while held).
        const int scan = DesktopKeys_ScanCode(event.key.keysym.sym);
        if (scan > 0 && scan < kKeyMapBytes) KeyMap[scan] = event.type == SDL_KEYDOWN ? 0x80 : 0;
        if (event.type == SDL_KEYDOWN) ++g_uInputPresses;
        // The arrows, Return and Escape work the car park's car select while it runs, else the
        // Flash menus while one is loaded.
        if (CarSelectRuns()) {
            CarSelect_OnKey(scan, event.type == SDL_KEYDOWN);
        } else {
            MenuKeys_OnKey(scan, event.type == SDL_KEYDOWN);
            // Escape goes back on the front end's screens and on the game's menu (the pause
            // screen's back resumes the game); in a game it is also the pause button. The front
            // end's screens, when loaded behind a game, are left alone.
            if (event.type == SDL_KEYDOWN && scan == kMenuKeyEscape && !(CSwfMenuManager_IsLoaded() && gIsIngame))
                MenuKeys_Back();
        }
        break;
    }
    case SDL_QUIT: g_bAppExit = 1; break;
    default: break;
    }
}

int UpdateInterruptState(int in_game) {
    const int interrupted = g_iPauseCount != 0;
    if (g_bNeedPauseCall) {
        g_bNeedPauseCall = 0;
        if (in_game == 1 && quit == 1 && GamePaused == 0) {
            if (Director.mode == kDirectorGameDemo) SetDirectorMode(0, 1, 0);
            FlyBy = 0;
            PauseGame(1);
        }
        CSoundManager_DeactivateContext(4);
        CTouchQueue_InterruptClean();
    }
    if (g_bNeedResumeCall) {
        g_bNeedResumeCall = 0;
        g_iResumeCounter = 0;
        CTouchQueue_InterruptClean();
    }
    if (!interrupted) CSoundManager_UpdateOtherAudioStates();
    return interrupted;
}

void ResetInterruptState() {
    g_iPauseCount = 0;
    g_bNeedPauseCall = 0;
    g_bNeedResumeCall = 0;
    interruptDelay = 0;
    g_isGamePaused = 0;
    release_held_back = false;
    escape_by_finger = false;
}
