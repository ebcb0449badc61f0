// The game's clocks: the simulation tick counter that the deterministic systems key on, and the
// millisecond clock that the tick timer and the frame-rate display read. The game loop advances
// game_frame; tests may put their own millisecond clock in place. Game thread only.
#pragma once
#include <cstdint>

// Simulation tick counter: 0 after game initialisation, +1 at the end of every tick outside a
// fly-by.
extern int game_frame;

// Angle (4096 per turn) of the water's bob: +60 each tick, wrapped to 0..4095; 0 at game start.
extern int gBobIndex;

// Wall-clock milliseconds (timeGetTime) unless a clock is set. Null puts the wall clock back.
using GameClock = uint32_t (*)();
void SetGameClock(GameClock clock);
uint32_t GameClockNow();
