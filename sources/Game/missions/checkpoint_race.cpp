/*
 * Steps and draws the checkpoint race, with all its state in the Checkpoint record.
 * HandleCheckpoint copies the placed checkpoint to mission target 0, then either runs the
 * countdown (state 1) or moves the race timer and tests car 0 against the checkpoint. The drawing
 * side reads the same counters to choose a word, and also writes the ground height that the next
 * tick copies to the target. InitCheckPointMode has to run first, since a record with zero flags
 * is ignored.
 */
#include "Game/missions/checkpoint_race.h"

#include <cstdarg>
#include <cstdint>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/math_types.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/car_data.h"
#include "Game/missions/countdown.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_local.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/road_surface.h"
#include "Game/world/level_models.h"
#include "Game/world/weather.h"

const MODEL* gThreeModel = nullptr;
const MODEL* gTwoModel = nullptr;
const MODEL* gOneModel = nullptr;
const MODEL* gGoModel = nullptr;
const MODEL* gCheckPointModel = nullptr;
const MODEL* gRaceOverModel = nullptr;

namespace {

constexpr int kBeepSample = 16, kStartSample = 17, kRaceChannel = 16;
constexpr int kWordThree = 0, kWordGo = 3, kWordCheckpoint = 4, kWordFinished = 5;

__attribute__((format(printf, 1, 2))) void Log(const char* fmt, ...) {
    if (!gDebugLogKeyMission) return;
    va_list args;
    va_start(args, fmt);
    LogTextV(fmt, args);
    va_end(args);
}

void Play(int sample) { SimulationSound().PlaySound(sample, kRaceChannel, 0); }

int32_t Abs(int32_t v) { return v < 0 ? -v : v; }

}  // namespace

void CheckpointWordNames(int language, const char* names[3]) {
    static const char* const kWords[5][3] = {{"GO", "CHECKPOINT", "FINISHED"},
                                             {"GO", "CHECKPOINT", "FR_TERMINE"},
                                             {"GR_LOS", "GR_KONTROLLPUNKT", "GR_GESCHAFFT"},
                                             {"IT_VIA", "IT_POSTO-DI-CONTROLLO", "IT_FINE"},
                                             {"SP_ADELANTE", "SP_PUNTO-DE-CONTROL", "SP_SE-ACABO"}};
    // A pack number outside 1 to 4 falls back to the English row 0, so the index stays inside the
    // table.
    const int row = language >= 1 && language <= 4 ? language : 0;
    for (int i = 0; i < 3; ++i) names[i] = kWords[row][i];
}

void InitCheckPointMode() {
    const char* words[3];
    CheckpointWordNames(GetCurrentStringMngPack(), words);
    gThreeModel = FindModelPtrWithName("3");
    gTwoModel = FindModelPtrWithName("2");
    gOneModel = FindModelPtrWithName("1");
    gGoModel = FindModelPtrWithName(words[0]);
    gCheckPointModel = FindModelPtrWithName(words[1]);
    gRaceOverModel = FindModelPtrWithName(words[2]);
    // The whole record is cleared before the timer flags are set; the other order would wipe them.
    Checkpoint = {};
    Checkpoint.race_timer.flags = kRaceTimerRunning;
}

// The height is left to DisplayCheckpointData. Bit 0x80 of reached is also left as it is, and
// while it is set HandleCheckpoint does not test the new place.
void AddCheckPoint(int32_t x, int32_t z) {
    Checkpoint.pos[0] = x;
    Checkpoint.pos[2] = z;
    Checkpoint.state = 2;
    Checkpoint.flags |= 0x200;
}

bool CheckpointPassed(const CHECKPOINT_DATA& c, int32_t x, int32_t z) {
    const int32_t dx = c.pos[0] - x, dz = c.pos[2] - z;
    // The box test keeps the squares small: at most 2 x 499 x 499 = 498002, which fits 32 bits,
    // where a distant car could overflow. With radius_sq 250000, offsets 300 and 399 pass
    // (249201), while 300 and 400 give exactly 250000 and fail.
    if (Abs(dx) > 499 || Abs(dz) > 499) return false;
    return dx * dx + dz * dz < c.radius_sq;
}

void HandleCheckpointInitialise(CHECKPOINT_DATA* c) {
    // The old count is tested but the new one is stored, so the beep at 29 leaves 30 in the record
    // and the drawing changes to "2" with that same tick.
    const int32_t a = c->race_timer.ticks;
    c->race_timer.ticks = a + 1;
    if (a == 0) {
        Play(kBeepSample);
    } else if (a == 29 || a == 59) {
        c->banner_ticks = 0;
        Play(kBeepSample);
    } else if (a >= 89) {
        Play(kStartSample);
        c->race_timer.ticks = 0;
        c->race_timer.flags = kRaceTimerRunning;
        c->banner_ticks = 0;
        c->flags |= 0x4;
        // Leaving state 1 lets HandleCheckpoint go on to the race timer and the passing test from
        // the next tick.
        c->state = 0;
        if (mission.objective == 3) {
            mission.objective = 0x7FFF;
            Log("OBJECTIVE_INITRACE -> OBJECTIVE_COMPLETE");
        }
    }
}

void HandleCheckpointReached(CHECKPOINT_DATA* c) {
    if ((c->flags & 0x100) && c->banner_ticks > 29) {
        c->flags &= ~0x100u;
        c->banner_ticks = 0;
    }
}

void HandleCheckpoint(CHECKPOINT_DATA* c) {
    if (!c || c->flags == 0) return;
    MISSION_TARGET& target = MissionTargets[0];
    if (c->flags & 0x200) {
        target.flags = 0x1;
        target.pos[0] = c->pos[0];
        target.pos[1] = c->pos[1];
        target.pos[2] = c->pos[2];
        target.pos_w = c->pos[3];
    } else {
        target.flags = 0;
    }
    // The countdown counts on the race timer's ticks itself: the timer, running from the game
    // start, would step the same counter a second time each tick (a countdown of half the length
    // that skips its first two beeps), so it moves only once the race is under way.
    if (c->state != 1) ZMSHandleTimer(&c->race_timer);
    // Counted before the countdown returns, so the banner counter also moves in state 1.
    ++c->banner_ticks;
    if (c->state == 1) return HandleCheckpointInitialise(c);
    HandleCheckpointReached(c);
    if ((c->reached & 0x80) || !(c->flags & 0x200)) return;
    const _CAR_DATA& car = car_data[0];
    if (!CheckpointPassed(*c, car.world_pos[0], car.world_pos[2])) return;
    // The target was set from the checkpoint earlier in this tick, so it is cleared here at once
    // instead of on the next tick.
    target.flags = 0;
    c->banner_ticks = 0;
    // Either this bit or the loss of flag 0x200 stops the test above, so a car that stays inside
    // the radius passes only once.
    c->reached |= 0x80;
    c->flags &= ~0x200u;
    if (mission.objective == 1) {
        mission.objective = 0x7FFF;
        Log("OBJECTIVE_CHECKPOINT -> OBJECTIVE_COMPLETE");
    }
}

void DrawCheckpointInitialise(CHECKPOINT_DATA* c) {
    const int32_t counter = c->race_timer.ticks;
    if (counter < 30)
        DrawWord(kWordThree);
    else if (counter < 60)
        DrawWord(kWordThree + 1);
    else if (counter <= 89)
        DrawWord(kWordThree + 2);
}

void DisplayCheckpointData(CHECKPOINT_DATA* c) {
    if (!c || c->flags == 0) return;
    const IVECTOR at{c->pos[0], 0, c->pos[2], 0};
    // The map height is stored negated, and HandleCheckpoint copies it into the target's position.
    c->pos[1] = -MapHeightInt(&at);
    if (c->state == 1) DrawCheckpointInitialise(c);
}

void DisplayCheckpointText(CHECKPOINT_DATA* c) {
    if (!c || c->flags == 0) return;
    DisplayTimer(&c->race_timer);
    if (c->state == 1) return;
    // One word is drawn at most: CHECKPOINT hides FINISHED, and both hide GO, which shows while
    // the race timer, zeroed by the countdown, is at 29 or less.
    if (c->flags & 0x100)
        DrawWord(kWordCheckpoint);
    else if (mission.objective == 0x80F1)
        DrawWord(kWordFinished);
    else if (c->race_timer.ticks <= 29)
        DrawWord(kWordGo);
}
