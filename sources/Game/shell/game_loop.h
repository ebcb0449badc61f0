// The game loop: one pass of the frame loop of a running game (GameLoop), the 20 ms simulation tick
// (Game_Control) whose fixed order of subsystem steps makes the simulation repeat for a given
// stream of controller input, the frame drawing (Game_Draw) and the tick timer (WaitForSync). Owns
// the tick and frame counters. Called by the game start (StartGame) once per pass while the
// application is not interrupted and the drawing device is active; game thread only.
#pragma once
#include <cstdint>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"   // gSinking, DisplayedFrames

extern int FrameCount;        // ticks granted by WaitForSync since the game began
extern int InitialFrames;     // 1 while the two initial frames run (fly-by-gated steps run anyway)
extern int gSinkingTimer;     // ticks left before a sinking car fails the mission; 180 at game start
// While set, the tick replaces the player's pad by the hand brake and brakes against the car's
// motion, so that it comes to rest (training, interview and mission ends set it).
extern int gStopPadReads;

inline constexpr uint32_t kTickMs = 20;
inline constexpr int kMaxTicksPerPass = 10;
inline constexpr uint32_t kSlowStepMs = 50;       // slower steps are logged

// How the tick timer sleeps: the thread sleeps for the microseconds given unless a test sets its
// own (which may move its clock on). Null puts the thread's sleep back.
using GameSleeper = void (*)(uint32_t microseconds);
void SetGameSleeper(GameSleeper sleeper);

// The tick timer. Pumps platform events, then by the options: automatic (gDoAutoInterpolation, the
// default) waits until at least one whole 20 ms tick has passed since the last tick boundary,
// consumes the whole ticks (the remainder carries over) and returns at most 10 of them (the rest is
// dropped, so after a stall the game slows instead of bursting); fixed (gDoInterpolation) returns 0
// at once when max_frame_skip is 0, else waits for at least max_frame_skip ticks and returns as the
// automatic mode; plain returns 1 at once. A wait sleeps until about a millisecond before the
// ticks are due and then naps for a fraction of a millisecond at a time (never spins). Elapsed time is unsigned 32-bit arithmetic, so the
// clock may wrap. FrameCount grows by the value returned. The argument is not read.
int WaitForSync(int unused);
// Paces a loop that has no ticks of its own (the front end, whose frames would otherwise follow
// each other as fast as the surface takes them): waits as the automatic timer does until a whole
// tick has passed since the last boundary and consumes the whole ticks, without pumping events or
// counting frames. Returns the ticks consumed (1 to kMaxTicksPerPass: more after a slow pass).
int WaitForNextTick();
// Forgets the last tick boundary (start of a run; for tests).
void ResetTickTimer();

// One pass: the first pass of a game (game_frame 0) runs the two initial frames; otherwise one tick
// (after CheckPause), the touch queue cleared, the sound channels updated, then the ticks the timer
// grants beyond the first (five times as many in director fast forward), the frame and the sound
// engine's frame. A tick that clears `quit` ends the pass at once.
void GameLoop();
// Two ticks and two frames, leaving game_frame and DisplayedFrames at 2, any pause left and the
// game sounds started; the pause state found is restored.
void GameLoopInitialFrames();
// The same two ticks without drawing and without placing the camera, after a snapshot load.
void GameLoopInitialFramesForLoadSnapshot();
// One simulation tick.
void Game_Control();
// One frame.
void Game_Draw();
// The sound engine's per-frame update with the wall-clock milliseconds.
void Game_Sound();

// Start state of the counters and the timer.
void ResetGameLoop();
