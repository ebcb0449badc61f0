// The overlay bars' records, the lap-time bookkeeping of the driving games and the pulses of the
// map dots. Game thread only.
#pragma once
#include <cstdint>

#include "Game/missions/mission_timer.h"
#include "saves/high_scores.h"

// One HUD bar in the 640 x 480 design layout.
struct OVERLAY_BAR {
    float x, y, width, height;   // x is the right edge when flag 2 is set
    float value, maximum;
    float red, green, blue;      // 0 to 255
    const char* label;
    int32_t flags;               // 1 fills from the bottom, 2 right-aligned (fills from the right)
    int32_t active;
};
extern OVERLAY_BAR DamageBar, FelonyBar, OpponentBar;

// One entry of a high-score table as the lap displays read it (score; time, set when its flags
// word is 8); GetHighScoreTable gives the first entry of a table.
using HIGH_SCORE_ENTRY = HIGHSCORE_ENTRY;

extern HIGH_SCORE_ENTRY* record_race;   // the game type's table, or null
extern HIGH_SCORE_ENTRY* record_lap;    // the best-lap table (kind 12), or null
extern MISSION_TIMER* best_lap;         // global_score's best-lap timer in lap games, else null
extern MISSION_TIMER last_lap;          // flags 8 once a lap has been recorded

extern float gMapDotScale, gFSMDotScale;   // pulses of the mini-map and full-screen dots, -1 to 1
extern int32_t map_flash_timer;            // the mini map's cop flash, 0 to 127
extern int32_t arrow_phase;                // the target arrow's bob, 0 to 63 (the marker renderer's)

void InitPercentageBar(OVERLAY_BAR* bar, float maximum, uint32_t colour, const char* label, int right, int lower);
void ResetPercentageBar(OVERLAY_BAR* bar);
void SetPercentageBarText(OVERLAY_BAR* bar, const char* label);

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
