// The platform event pump and the interruption protocol. Every loop of the program (front end,
// game, logos, loading and tap screens, menus, the mission ladder) calls HandleWinMessages once per
// pass, then UpdateInterruptState with its in-game flag, and skips its update and drawing while
// that reports 1. The pump turns finger events into touch input for the touch state and both menu
// managers, the platform's quit request into g_bAppExit, and the loss and return of the screen into
// the interruption words below; UpdateInterruptState runs the pause and resume effects at a safe
// point of a loop. Game thread only.
//
// Interruption: running -> (activation lost) -> interrupted, pause pending -> (a loop calls
// UpdateInterruptState: pause effects) -> interrupted -> (activation gained: interruptDelay = 1)
// -> (next pump) -> running, resume pending -> (UpdateInterruptState: resume effects) -> running.
// When the screen comes back before any loop consumed the pending pause, the pause is cancelled and
// no resume is signalled: neither set of effects runs.
#pragma once

union SDL_Event;

extern int g_iPauseCount;      // 0 or 1: the application is interrupted
extern int g_bNeedPauseCall;   // 1: an interruption began and its pause effects have not run yet
extern int g_bNeedResumeCall;  // 1: an interruption ended and its resume effects have not run yet
extern int interruptDelay;     // pumps left before an interruption ends after the screen came back
extern int g_isGamePaused;     // 1 while the screen is lost: the pump sleeps 10 ms after each call
// Presses pumped so far (a finger or a key going down), counted while the program runs: the front
// end's idle clock starts again when it changes.
extern unsigned g_uInputPresses;

// Drains the platform event queue:
// - activation of the application (SDL_APPACTIVE) gained: the device is told music may play and the
//   orientation; the interruption ends on the next pump. Lost: InterruptBegin. Mouse and keyboard
//   focus changes are not interruptions.
// - finger down or motion (finger = `which`, 0 to 7) at portrait (x, y): landscape (y, 320 - x) goes
//   to the touch state (down 1) and to both menu managers (down 1). Finger up: the menu managers get
//   the landscape position with 0, then the touch state (finger, 0, 0, 0).
// - key down or up: the key map entry of its set-1 scan code (0x80 while held, 0 when up), and the
//   key to the Flash menus (arrows move their focus, Return presses the focused button;
//   menus/menu_keys.h).
// - quit: g_bAppExit = 1. Every other event is ignored.
// Each finger or key going down counts in g_uInputPresses. A finger's release pumped after its
// press in the same call (a click shorter than a frame) ends the call and is handled first by the
// next, so that one frame sees the finger down; the events after it stay queued.
// Then, while the screen is lost, sleeps 10 ms.
void HandleWinMessages();

// One event as the pump handles it (finger positions already portrait, as Display_PollEvent gives them).
void HandleWinEvent(const SDL_Event& event);

// Runs the pending pause effects (in a running, unpaused game, in_game 1: a game demo's director is
// switched off, a fly-by is stopped and the game pause is requested; always: the sound context is
// deactivated and the touch queue moved off screen) and the pending resume effects (the sound
// engine's resume counter starts at 0, the touch queue is moved off screen; the game stays paused).
// While not interrupted, lets the sound engine restore its audio. Returns 1 if the application was
// interrupted when called, else 0.
int UpdateInterruptState(int in_game);

// The two halves of an interruption as the pump performs them: the loss of the screen (the pause
// becomes pending unless one already is; the sound interrupt call; the touch queue moved off
// screen; every touch released) and its end one pump after the screen returned.
void InterruptBegin();
void InterruptEnd();

// Start state: not interrupted, nothing pending (no held-back release either).
void ResetInterruptState();
