// The score record of the current game: the kind of game, its variant, the points and the race and
// best-lap times. Written by the front end's game starts (the kind and variant), the lap timing of
// the missions and the HUD; read by the replays and the pause flow. Shared so that what the
// simulation stores with it is the same whatever layers a program links.
#pragma once
#include <cstdint>

#include "Core/shared/mission_timer.h"

// The score record of the current game (68 bytes with a 32-bit table pointer).
struct GAME_SCORE {
    int32_t type;            // 0 none, 1 trail blazer, 2 checkpoint, 3 survival, 4 pursuit, 5 getaway,
                             // 6 dirt track, 7 carnage, 8 take a ride, 9 mission, 10 training,
                             // 11 time trial; also the high-score table kind
    int32_t index;           // variant: the column of mission_lookup; the high-score table index
    int32_t score;           // points or count of the game mode
    void* table;             // high-score table of this type and index, set by the lookup; null: none
    MISSION_TIMER race_time;
    MISSION_TIMER best_lap;
    int32_t valid;           // 1 when the result counts for the high-score tables
};
extern GAME_SCORE global_score;
