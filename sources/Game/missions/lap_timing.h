// The lap timing of the driving games that count laps (dirt track and time trial): the last lap's
// time and the best lap of the score record, which the mission script's lap-end command
// (UPDATEBESTLAP) stores. Simulation state: it lives here, below the HUD that shows it, so that a
// program running scripts without the HUD stores the same times. Game thread only.
#pragma once
#include <cstdint>

#include "Core/shared/mission_timer.h"

extern MISSION_TIMER* best_lap;         // global_score's best-lap timer in lap games, else null
extern MISSION_TIMER last_lap;          // flags 8 once a lap has been recorded

// (minutes << 16) | (seconds << 8) | hundredths: compares like the time.
int32_t TimeToInt(const MISSION_TIMER* t);
// 1 when a holds no lap (flags not 8) or is slower than b.
int CompareLapTimes(const MISSION_TIMER* a, const MISSION_TIMER* b);
// out = a - b in minutes, seconds and hundredths.
void SubtractTime(const MISSION_TIMER* a, const MISSION_TIMER* b, MISSION_TIMER* out);
// At the end of a lap, with the running mission timer: records the lap in last_lap and returns 1
// when it is a new best lap. Logs and returns 0 when the game keeps no best lap (best_lap null) or
// no mission timer runs.
int UpdateBestLap();
// The lap-time half of a game's set-up (InitLapTimes of the HUD runs it first): the score record's
// best lap, race time, score and valid flag cleared (valid set again for a trail blazer, type 1),
// no lap recorded, and best_lap pointed at the score record's best lap in the lap games (types 6
// and 11), null otherwise.
void ResetLapTiming();
