/*
 * Turns the running mission timer into lap times and keeps the best one. ResetLapTiming runs
 * first, because it decides whether best_lap points into the score record. UpdateBestLap then
 * measures a lap at its end and compares it through TimeToInt.
 */
#include "Game/missions/lap_timing.h"

#include "Core/runtime/log.h"
#include "Core/shared/mission_record.h"
#include "Core/shared/score_record.h"

MISSION_TIMER* best_lap = nullptr;
MISSION_TIMER last_lap = {};

namespace {
constexpr uint32_t kLapRecorded = 8;
constexpr int32_t kTrailBlazer = 1, kDirtTrack = 6, kTimeTrial = 11;
}  // namespace

// Seconds and hundredths each fit in 8 bits, so the packed numbers sort like times: 1:05.50 gives
// 65536 + 1280 + 50 = 66866.
int32_t TimeToInt(const MISSION_TIMER* t) { return (t->minutes << 16) | (t->seconds << 8) | t->hundredths; }

int CompareLapTimes(const MISSION_TIMER* a, const MISSION_TIMER* b) {
    return (a->flags != kLapRecorded || TimeToInt(a) > TimeToInt(b)) ? 1 : 0;
}

void SubtractTime(const MISSION_TIMER* a, const MISSION_TIMER* b, MISSION_TIMER* out) {
    int minutes = a->minutes - b->minutes;
    int seconds = a->seconds - b->seconds;
    int hundredths = a->hundredths - b->hundredths;
    // Borrows from the smallest unit upwards: 1:05.20 less 0:58.70 starts as 1, -53, -50 and ends
    // as 0:06.50.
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
    if (global_score.type == kDirtTrack) {
        last_lap = *t;
    } else {
        MISSION_TIMER& race = global_score.race_time;
        if (t->minutes == 59 || race.minutes == 59) {
            // A capped timer: the lap comes from the frame counts.
            const int d = t->ticks - race.ticks;
            // 50 ticks make a second: d = 3275 gives 1 minute, 5 seconds and 50 hundredths.
            last_lap.hundredths = (d % 50) * 2;
            last_lap.minutes = d / 3000;
            last_lap.seconds = d / 50 - last_lap.minutes * 60;
        } else {
            SubtractTime(t, &race, &last_lap);
        }
        // The reading at this lap's end is the next lap's starting point.
        race = *t;
    }
    last_lap.flags = kLapRecorded;
    // An equal time does not replace the best lap.
    if (best_lap->flags == kLapRecorded && TimeToInt(best_lap) <= TimeToInt(&last_lap)) return 0;
    *best_lap = last_lap;
    best_lap->flags = kLapRecorded;
    return 1;
}

void ResetLapTiming() {
    MISSION_TIMER& best = global_score.best_lap;
    best.flags = 0;
    best.minutes = best.seconds = best.hundredths = 0;
    MISSION_TIMER& race = global_score.race_time;
    race.flags = 0;
    race.minutes = race.seconds = race.hundredths = 0;
    global_score.score = 0;
    global_score.valid = global_score.type == kTrailBlazer ? 1 : 0;
    last_lap.flags = 0;
    last_lap.hundredths = last_lap.seconds = last_lap.minutes = 0;
    const int type = global_score.type;
    best_lap = (type == kDirtTrack || type == kTimeTrial) ? &global_score.best_lap : nullptr;
}
