/*
 * Keeps the tick counters and chooses the millisecond source anew at each reading.
 */
#include "Core/runtime/game_clock.h"

#include "Core/runtime/log.h"

int game_frame = 0;
int gBobIndex = 0;

namespace {
GameClock clock_override = nullptr;   // null: the wall clock
}

void SetGameClock(GameClock clock) { clock_override = clock; }

uint32_t GameClockNow() { return clock_override ? clock_override() : timeGetTime(); }
