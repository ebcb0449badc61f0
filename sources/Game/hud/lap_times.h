// The overlay bars' records, the high-score tables the lap displays compare with and the pulses of
// the map dots (the lap times themselves are the missions' lap timing, lap_timing.h). Game thread only.
#pragma once
#include <cstdint>

#include "Core/shared/mission_timer.h"
#include "Game/missions/lap_timing.h"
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
// (best_lap and last_lap, the lap times the HUD shows, are the missions' lap timing.)

extern float gMapDotScale, gFSMDotScale;   // pulses of the mini-map and full-screen dots, -1 to 1
extern int32_t map_flash_timer;            // the mini map's cop flash, 0 to 127
extern int32_t arrow_phase;                // the target arrow's bob, 0 to 63 (the marker renderer's)

void InitPercentageBar(OVERLAY_BAR* bar, float maximum, uint32_t colour, const char* label, int right, int lower);
void ResetPercentageBar(OVERLAY_BAR* bar);
void SetPercentageBarText(OVERLAY_BAR* bar, const char* label);

