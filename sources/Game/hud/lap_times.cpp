// The overlay bars, the lap-time bookkeeping, the overlays' tick and the loading screen's release.
#include "Game/hud/lap_times.h"

#include "D3DGlide/car_draw/overlay_primitives.h"
#include "Game/hud/overlays.h"
#include "Game/missions/mission_record.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/log.h"

OVERLAY_BAR DamageBar = {}, FelonyBar = {}, OpponentBar = {};
HIGH_SCORE_ENTRY* record_race = nullptr;
HIGH_SCORE_ENTRY* record_lap = nullptr;
MISSION_TIMER* best_lap = nullptr;
MISSION_TIMER last_lap = {};
float gMapDotScale = 0.0f, gFSMDotScale = 0.0f;
int32_t map_flash_timer = 0;

namespace {
constexpr uint32_t kLapRecorded = 8;
}

void InitPercentageBar(OVERLAY_BAR* bar, float maximum, uint32_t colour, const char* label, int right, int lower) {
    bar->x = right ? 624.0f : 16.0f;
    bar->flags = right ? 2 : 0;
    bar->label = label;
    bar->maximum = maximum;
    bar->width = 165.0f;
    bar->value = 0.0f;
    bar->active = 1;
    bar->height = 18.0f;
    bar->y = lower ? 75.0f : 30.0f;
    bar->red = static_cast<float>((colour >> 16) & 0xFF);
    bar->green = static_cast<float>((colour >> 8) & 0xFF);
    bar->blue = static_cast<float>(colour & 0xFF);
}

void ResetPercentageBar(OVERLAY_BAR* bar) { bar->active = 0; }
void SetPercentageBarText(OVERLAY_BAR* bar, const char* label) { bar->label = label; }

int32_t TimeToInt(const MISSION_TIMER* t) { return (t->minutes << 16) | (t->seconds << 8) | t->hundredths; }

int CompareLapTimes(const MISSION_TIMER* a, const MISSION_TIMER* b) {
    return (a->flags != kLapRecorded || TimeToInt(a) > TimeToInt(b)) ? 1 : 0;
}

void SubtractTime(const MISSION_TIMER* a, const MISSION_TIMER* b, MISSION_TIMER* out) {
    int minutes = a->minutes - b->minutes;
    int seconds = a->seconds - b->seconds;
    int hundredths = a->hundredths - b->hundredths;
    if (hundredths < 0) {
        hundredths += 100;
        seconds -= 1;
    }
    if (seconds < 0) {
        seconds += 60;
        minutes -= 1;
    }
    out->minutes = minutes;
    out->seconds = seconds;
    out->hundredths = hundredths;
}

int UpdateBestLap() {
    const MISSION_TIMER* t = mission.timer;
    if (best_lap == nullptr || t == nullptr) {
        LogTextF("UpdateBestLap: no lap timing in this game (type %d)", int(global_score.type));
        return 0;
    }
    if (global_score.type == 6) {
        last_lap = *t;
    } else {
        MISSION_TIMER& race = global_score.race_time;
        if (t->minutes == 59 || race.minutes == 59) {
            // A capped timer: the lap comes from the frame counts.
            const int d = t->ticks - race.ticks;
            last_lap.hundredths = (d % 50) * 2;
            last_lap.minutes = d / 3000;
            last_lap.seconds = d / 50 - last_lap.minutes * 60;
        } else {
            SubtractTime(t, &race, &last_lap);
        }
        race = *t;
    }
    last_lap.flags = kLapRecorded;
    if (best_lap->flags == kLapRecorded && TimeToInt(best_lap) <= TimeToInt(&last_lap)) return 0;
    *best_lap = last_lap;
    best_lap->flags = kLapRecorded;
    return 1;
}

// The lap-time set-up of a game.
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

// The overlays' tick: the pulse of the map dots.
void HandleOverlays() {
    float& pulse = GamePaused ? gFSMDotScale : gMapDotScale;
    pulse += 0.05f;
    if (pulse >= 1.0f) pulse = -1.0f;
}

// The loading screen's images are released when a game starts.
void KillLoadingBar() { KillLoadingBarImages(); }
