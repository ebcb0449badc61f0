// The lap-time set-up of a game. On its own so that a test of the game's initialisation can stand
// in for it.
#include "Game/hud/lap_times.h"
#include "Game/hud/overlays.h"
#include "Game/shell/frontend_loop.h"

void InitLapTimes() {
    MISSION_TIMER& best = global_score.best_lap;
    best.flags = 0;
    best.minutes = best.seconds = best.hundredths = 0;
    MISSION_TIMER& race = global_score.race_time;
    race.flags = 0;
    race.minutes = race.seconds = race.hundredths = 0;
    global_score.score = 0;
    global_score.valid = 0;
    record_lap = record_race = nullptr;
    best_lap = nullptr;
    last_lap.flags = 0;
    last_lap.hundredths = last_lap.seconds = last_lap.minutes = 0;
    const int type = global_score.type, variant = global_score.index;
    switch (type) {
    case 1:
        global_score.valid = 1;
        record_race = GetHighScoreTable(1, variant);
        break;
    case 2:
    case 3:
    case 7:
        record_race = GetHighScoreTable(type, variant);
        break;
    case 6:
    case 11:
        record_race = GetHighScoreTable(type, variant);
        record_lap = GetHighScoreTable(12, variant);
        best_lap = &global_score.best_lap;
        break;
    default:
        break;
    }
}
