// The per-tick mission handler, targets, objectives, the mission timer, completion and failure,
// the per-frame mission texts, and the mission block of a game checkpoint (mission_script.h).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/score_record.h"
#include "Game/missions/checkpoint_race.h"
#include "Game/missions/countdown.h"
#include "Game/missions/events.h"
#include "Game/missions/mission_draw.h"
#include "Game/missions/mission_local.h"
#include "Game/missions/set_pieces.h"
#include "Game/replay/director.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/car_cosmetics.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/smashables.h"
#include "Game/world/weather.h"

// The flag bits as used below: 0x1 live, 0x2 too early for the window, 0x4 tail to be lost, 0x8
// follows an event, 0x80 left out of the radius checks, 0x100 a car to wreck, 0x200 too fast,
// 0x400 mutes the lose-tail message.
MISSION_TARGET MissionTargets[kMissionTargets] = {};
MISSION_TIMER zms_countdown = {};
CHECKPOINT_DATA Checkpoint = {};
int32_t MaxPlayerDamage = 19000;
int32_t gEventTargetRange[kMissionTargets] = {};
// Slots 0 to 3 belong to fail reasons 1 to 4, slot 5 to the window message and slot 6 to the
// lose-tail message. -1 means nothing to play, and a slot goes back to -1 once played, so a sound
// is heard once.
int32_t MissionSounds[7] = {-1, -1, -1, -1, -1, -1, -1};
// bonus_time adds up the seconds gained while the bonus text is up; bonus_count is the number of
// ticks the text still has to run.
int32_t bonus_time = 0, bonus_count = 0;
char bonus_text[64] = {};
int32_t MissionHasBeenCompleted = 0;
int32_t gNeedToLoseTail = 0, PlayerMustBeHidden = 0, PlayerCarIsDodgy = 0, scare_target = 0;
int32_t gChaseModeHitsRequired = 100;
int32_t gLapCount = 0, gNumLaps = 0, carnage_score = 0, gBitchingMode = 0;
int32_t gEnableLoseTailSounds = 0;
float ReplayCarEndPosition[3] = {};
int32_t MissionNumber = 0;
int32_t LeadCarFinished = 0, LeadCarLost = 0, LeadCarHit = 0;

namespace {
// Flips between 0 and 1 so that two mission sounds in a row go out with different second
// arguments, 13 and 14.
int32_t g_sound_toggle = 0;

__attribute__((format(printf, 1, 2))) void Log(const char* fmt, ...) {
    if (!gDebugLogKeyMission) return;
    va_list args;
    va_start(args, fmt);
    LogTextV(fmt, args);
    va_end(args);
}

// The player is car 0, so the car of traffic slot n is car_data[n + 1] throughout.
const _CAR_DATA& Player() { return car_data[0]; }

int32_t DistanceTo(const int32_t* pos) {
    return MissionDistance(pos[0] - Player().world_pos[0], pos[2] - Player().world_pos[2]);
}

void Hook(void (*f)(int), int value) {
    if (f) f(value);
}
}  // namespace

// Avoids a square root by taking the longer side plus half the shorter: 3000 by 4000 gives 5500
// where the true distance is 5000. The result runs up to about 12% long, so a radius tested
// against it covers an octagon, not a circle.
int32_t MissionDistance(int32_t dx, int32_t dz) {
    dx = dx < 0 ? -dx : dx;
    dz = dz < 0 ? -dz : dz;
    return dx > dz ? dx + dz / 2 : dz + dx / 2;
}

bool MissionHasFailed() { return mission.objective == 0xFF0; }

// Records the failure only; MissionFailed carries out the consequences when MissionHandler next
// sees the objective. A later call overwrites the reason. The reasons are 1 out of time, 2
// smashed, 3 out of range and 4 got away.
void FailMission(int reason, int end_ticks, const char* log_line) {
    mission.objective = 0xFF0;
    mission.fail_reason = reason;
    mission.end_ticks = end_ticks;
    Log("%s", log_line);
}

void PlayMissionSound(int sample) {
    SimulationSound().PlaySound(sample, 13 + g_sound_toggle, 0);
    g_sound_toggle ^= 1;
}

// Clearing the mission record also clears its checkpoint and timer pointers, so they have to be
// set again after it. Without them the lap timing and the timer display would find no timer.
void ResetMissionState() {
    mission = {};
    for (MISSION_TARGET& t : MissionTargets) t = {};
    zms_countdown = {};
    Checkpoint = {};
    mission.checkpoint = &Checkpoint;
    mission.timer = &zms_countdown;
    scare_target = 0;
    PlayerCarIsDodgy = 0;
    PlayerMustBeHidden = 0;
    MaxPlayerDamage = 19000;
    execution_line = 0;
    curr_line = 0;
    bonus_time = bonus_count = 0;
    bonus_text[0] = 0;
    g_sound_toggle = 0;
    MissionHasBeenCompleted = 0;
    gPlayerForceDamage = 0;
    gOpponentBarForCarDestroy = 0;
    CopsAllowed = 1;
    LeadCarFinished = LeadCarLost = LeadCarHit = 0;
    for (int32_t& b : ModelTimeBonus) b = 0;
    for (int32_t& r : gEventTargetRange) r = 0;
    ReplayCarEndPosition[0] = ReplayCarEndPosition[1] = ReplayCarEndPosition[2] = 0;
    // Slot 0 is a real traffic slot, so the zero left by the clearing above cannot stand for no
    // gang car.
    mission.gang_slot = -1;
}

// ---- Timer ----
void ZMSInitTimer(MISSION_TIMER* timer, int seconds) {
    // Timers count 50 ticks to the second. Flags 12 is 0x4, the timer is in use, plus 0x8, it is
    // counting.
    timer->ticks = seconds * 50;
    timer->flags = 12;
}
void ZMSInitTimerFrames(MISSION_TIMER* timer, int frames) {
    if (!timer) return;
    timer->ticks = frames;
    timer->flags = 12;
}

// Bit 0x80 makes the timer count up; without it the timer counts down and running out fails the
// mission. ticks_run counts the ticks that passed in either direction, so time bonuses do not
// disturb it.
void ZMSHandleTimer(MISSION_TIMER* t) {
    if (!t || !(t->flags & 0x4)) return;
    if (t->flags & 0x80) {
        if (t->flags & 0x8) ++t->ticks, ++t->ticks_run;
    } else {
        if (t->ticks > 0 && (t->flags & 0x8)) --t->ticks, ++t->ticks_run;
        // During a mission replay running out does not fail the mission, but the counting stops
        // all the same.
        if (t->ticks <= 0) {
            if (!gMissionReplaying) FailMission(1, 90, "ZMSHandleTimer OBJECTIVE_FAILED ZMS_FAILED_OUTOFTIME");
            t->flags &= ~0x8u;
        }
    }
    // event_time is compared with raw ticks, not seconds, so an event at 30 seconds needs 1500
    // here. The low 16 bits of event_number name the event.
    if ((mission.flags & 0x8) && t->ticks == mission.event_time) {
        TriggerEvent(mission.event_number & 0xFFFF);
    }
    // 3000 ticks make a minute: 4525 ticks give 1 minute, 30 seconds and 50 hundredths.
    t->minutes = t->ticks / 3000;
    t->seconds = t->ticks / 50 - t->minutes * 60;
    t->hundredths = (t->ticks % 50) * 2;
    // The cap touches the shown fields alone. ticks keeps the real count, which UpdateBestLap
    // falls back on once it reads 59 minutes.
    if (t->minutes > 59) {
        t->minutes = 59;
        t->seconds = 59;
        t->hundredths = 99;
        // The checkpoint game's clock has run past what it can show: the race is lost.
        if (global_score.type == kGameTypeCheckpoint && !MissionHasFailed())
            FailMission(1, 90, "ZMSHandleTimer: past 59:59.99 in the checkpoint game OBJECTIVE_FAILED ZMS_FAILED_OUTOFTIME");
    }
}

// ---- Targets and objectives ----
namespace {
// The police hunt the player: a rating of 682 or more, and a cop sees him or they know where he is.
bool PoliceHuntThePlayer() { return FelonyRating >= 682 && (CopsCanSeePlayer || player_position_known > 0); }

// NEEDTOLOSETAIL or MUSTBEHIDDEN: no target is reached while the police hunt the player.
bool TailMustBeLost() { return (gNeedToLoseTail || PlayerMustBeHidden) && PoliceHuntThePlayer(); }

// Decides what reaching a target means for objectives 2 and 7. Without a time window (mission flag
// 0x1) arriving is enough; with one, the countdown must have dropped below window_time seconds.
// Either way the player must not be over max_speed when that limit is on.
void HandleTargetRadius(int32_t d, MISSION_TARGET& t) {
    if (d >= t.radius || (mission.objective != 2 && mission.objective != 7)) return;
    if (TailMustBeLost()) return;
    const bool too_fast = mission.max_speed_enable && mission.max_speed < Player().forward_speed;
    if (!(mission.flags & 0x1)) {
        if (too_fast) return;
        // 0x7FFF marks this objective as done, not the mission: MissionHandler completes the
        // mission on bit 0x8000, which 0x7FFF lacks.
        mission.objective = 0x7FFF;
        Log("HandleTargetRadius OBJECTIVE_COMPLETE");
        t.flags &= ~0x1u;
    } else if (zms_countdown.ticks < mission.window_time * 50) {
        if (too_fast) return;
        mission.objective = 0x7FFF;
        Log("HandleTargetRadius OBJECTIVE_COMPLETE");
        t.flags &= ~(0x1u | 0x2u | 0x4u | 0x200u);
    } else {
        // Comes into play when the target's own radius reaches beyond window_radius, since
        // HandleWindowRadius has already dealt with an early player closer in. Waiting here adds 5
        // to the rating on each call, up to 4095.
        FelonyRating = FelonyRating + 5 > 4095 ? 4095 : FelonyRating + 5;
    }
}

// Inside the window radius too early: the watch marker, and the rating creeps up. 1 when it applies
// (nothing else for the target this tick).
int HandleWindowRadius(int32_t d, MISSION_DATA* m, MISSION_TARGET& t) {
    if (d >= m->window_radius || !(m->flags & 0x1) || zms_countdown.ticks < m->window_time * 50) return 0;
    t.flags |= 0x2;
    // True on one frame in four, so loitering near the target raises the rating slowly.
    if ((game_frame & 3) == 3) {
        FelonyRating = FelonyRating + 1 > 4095 ? 4095 : FelonyRating + 1;
        // 682 is also where PoliceHuntThePlayer starts, so from this rating on one cop is let
        // loose even if the script had switched cops off.
        if (FelonyRating > 681) max_active_cops = 1, CopsAllowed = 1;
    }
    return 1;
}

// Objective 2 inside the outer radius while the tail must be lost (the lose-tail marker, text and
// sound), or near the target too fast inside the window. 1 when it applies.
int HandleOuterRadius(int32_t d, MISSION_DATA* m, MISSION_TARGET& t) {
    if (m->objective != 2) return 0;
    if (d < m->outer_radius && TailMustBeLost()) {
        // The two markers exclude each other: DisplayMissionTargetData tests 0x2 first and would
        // otherwise show the window message in place of the lose-tail one.
        t.flags = (t.flags & ~0x2u) | 0x4u;
        return 1;
    }
    if (m->max_speed_enable && (m->flags & 0x1)) {
        t.flags &= ~(0x2u | 0x200u);
        // The too-fast marker needs the window to be open. Before that HandleWindowRadius has its
        // own marker for the target.
        if (d < 6000 && zms_countdown.ticks < m->window_time * 50 && m->max_speed < Player().forward_speed) {
            t.flags |= 0x200;
            return 1;
        }
    }
    return 0;
}
}  // namespace

// Tries the window, the outer radius and then the target's own radius, and the first that applies
// ends the target's turn. m has to be the global mission, because HandleTargetRadius reads and
// writes that one directly. Once a target sets the objective to 0x7FFF, the later ones in the loop
// cannot complete it again.
void HandleMissionTarget(MISSION_DATA* m) {
    for (MISSION_TARGET& t : MissionTargets) {
        if (!(t.flags & 0x1) || (t.flags & 0x80)) continue;
        // The early marker is worked out afresh on each call, so it disappears when the player
        // leaves or the window opens.
        t.flags &= ~0x2u;
        const int32_t d = DistanceTo(t.pos);
        if (HandleWindowRadius(d, m, t) || HandleOuterRadius(d, m, t)) continue;
        HandleTargetRadius(d, t);
    }
}

namespace {
// The HUD's opponent bar as the objectives use it (nothing without the HUD's hooks).
constexpr uint32_t kObjectiveBarColour = 0x00FF00;
bool OpponentBarActive() {
    const MISSION_HOOKS& h = MissionHooks();
    return h.opponent_bar_active && h.opponent_bar_active() != 0;
}
// Sets the bar up with its maximum and placeholder label, unless it is up already.
void ArmOpponentBar(float maximum, const char* label) {
    const MISSION_HOOKS& h = MissionHooks();
    // The objectives ask for the bar tick after tick; the check for an active bar keeps it from
    // being set up anew each time.
    if (!OpponentBarActive() && h.init_opponent_bar) h.init_opponent_bar(maximum, kObjectiveBarColour, label);
}
void TakeDownOpponentBar() {
    const MISSION_HOOKS& h = MissionHooks();
    if (h.reset_opponent_bar) h.reset_opponent_bar();
}
}  // namespace

// Objectives 2 and 7 are settled by the targets, which go first; the branches below handle 4, 5, 6
// and 8. If a target has just finished the objective, it reads 0x7FFF by now and no branch runs.
void HandleMissionObjective(MISSION_DATA* m) {
    HandleMissionTarget(m);
    const MISSION_HOOKS& h = MissionHooks();
    if (m->objective == 4) {
        // Scare the passenger: the bar fills from the passenger's comments up to the target.
        ArmOpponentBar(float(scare_target), "Scare?");
        // The bar itself holds the progress here, so without the HUD's hooks this branch cannot
        // complete the objective.
        if (OpponentBarActive() && h.opponent_bar_value && h.opponent_bar_maximum &&
            h.opponent_bar_value() >= h.opponent_bar_maximum())
            m->objective = 0x7FFF;
    } else if (m->objective == 5) {
        const _CAR_DATA& chase = car_data[65];
        // Keeps where the chase car ended up, for the replay. The floats are whole world units
        // copied from its position.
        auto keep_end = [&] {
            for (int i = 0; i < 3; ++i) ReplayCarEndPosition[i] = float(chase.world_pos[i]);
        };
        if (gChaseRamMode) {
            // Ram mode: the bar counts the hits against the number required.
            ArmOpponentBar(float(gChaseModeHitsRequired), "Opponent?");
            if (h.set_opponent_bar_value) h.set_opponent_bar_value(float(gChaseModeHits));
            if (gChaseModeHits >= gChaseModeHitsRequired) {
                m->objective = 0x7FFF;
                gChaseRamMode = 0;
                // Ram mode is switched off here, so later code that checks the chase flags has to
                // find the hit recorded in LeadCarHit.
                LeadCarHit = 1;
                keep_end();
            } else if (LeadCarFinished && !MissionHasFailed()) {
                // Deliberate: the chase car's recording ran out before it was rammed enough: it got
                // away. (Left as it was, the game stopped the player's car at the chase's end and
                // never ended.)
                FailMission(3, 90, "HandleMissionObjective OBJECTIVE_FAILED ZMS_FAILED_OUTOFRANGE");
                keep_end();
            }
        } else if (LeadCarLost) {
            // Losing the lead car outranks a hit, and a hit outranks the car reaching its end. Of
            // these three, the last alone stores an end position.
            FailMission(3, 90, "HandleMissionObjective OBJECTIVE_FAILED ZMS_FAILED_OUTOFRANGE");
        } else if (LeadCarHit) {
            m->objective = 0x7FFF;
        } else if (LeadCarFinished) {
            m->objective = 0x7FFF;
            keep_end();
        }
    } else if (m->objective == 6) {
        const MISSION_TARGET* first_car = nullptr;   // the car target the bar stands for
        for (MISSION_TARGET& t : MissionTargets) {
            if (!(t.flags & 0x1) || !(t.flags & 0x100)) continue;
            if (!first_car) first_car = &t;
            if (IsMissionCarWrecked(t.car_id, t.damage, t.pos)) {
                m->objective = 0x7FFF;
                // Dropping both bits keeps a wrecked car from counting again for a later
                // objective.
                t.flags &= ~(0x1u | 0x100u);
                if (gOpponentBarForCarDestroy) TakeDownOpponentBar();
                break;
            }
        }
        // The bar stands for the first live car target, with that car's damage limit as its
        // maximum. It is not armed on the tick a car is wrecked, when it has just been taken down.
        if (m->objective != 0x7FFF && gOpponentBarForCarDestroy && first_car)
            ArmOpponentBar(float(first_car->damage), "Damage?");
    } else if (m->objective == 8) {
        MISSION_TARGET& t0 = MissionTargets[0];
        // -1 is the sign left further down when the gang car reached its damage limit, so the
        // objective completes one tick after the wreck. This test must precede the range check,
        // which would take -1 for a car that got away.
        if (m->gang_slot == -1) {
            m->objective = 0x7FFF;
            TakeDownOpponentBar();
        } else if (m->gang_slot < 0 || m->gang_slot >= 64 || !civilian_ai_data[m->gang_slot].gang_car) {
            t0.flags &= ~0x1u;
            FailMission(4, 90, "HandleMissionObjective OBJECTIVE_FAILED ZMS_FAILED_GOTAWAY");
            TakeDownOpponentBar();
        } else {
            ArmOpponentBar(float(m->gang_damage), "Damage?");
            const _CAR_DATA& gang = car_data[m->gang_slot + 1];
            if (gang.total_damage < m->gang_damage) {
                // The target travels with the gang car, so distances to it stay right while the
                // car drives.
                t0.pos[0] = gang.world_pos[0];
                t0.pos[2] = gang.world_pos[2];
            } else {
                // The car is released from its gang role first, then -1 tells the next tick that
                // it was beaten and did not escape.
                civilian_ai_data[m->gang_slot].gang_car = 0;
                m->gang_slot = -1;
                t0.flags &= ~0x1u;
            }
        }
    }
    // Skipped once the objective is done, failed or complete, and for 0xF1. A lost_range of 0
    // means there is no car to keep in sight.
    if (m->objective != 0x7FFF && m->objective != 0xFF0 && m->objective != 0x8000 && m->objective != 0xF1 &&
        m->lost_range != 0 && IsMissionCarLost(m->lost_car_id, m->lost_range)) {
        m->lost_range = 0;
        FailMission(4, 90, "HandleMissionObjective OBJECTIVE_FAILED ZMS_FAILED_GOTAWAY");
    }
}

// With no live target the result is the largest int32_t, so MissionPaybackNear answers false for
// it.
int32_t NearestTargetDistance() {
    int32_t best = 0x7FFFFFFF;
    for (const MISSION_TARGET& t : MissionTargets)
        if (t.flags & 0x1) {
            const int32_t d = DistanceTo(t.pos);
            if (d < best) best = d;
        }
    return best;
}

void AddTimeBonus(MISSION_DATA* m, int seconds) {
    // A zero bonus or a timer not in use changes nothing, not even the count of bonuses taken.
    if (seconds == 0 || !(zms_countdown.flags & 0x4)) return;
    // A bonus that arrives while the text is still up adds to it: two of 10 seconds show +20,
    // while each adds 500 ticks to the countdown.
    bonus_time += seconds;
    const char* word = GetStringByID(bonus_time == 1 ? 266 : 216);
    // A negative total brings its own minus sign through %d; only the other case needs the plus
    // written out.
    snprintf(bonus_text, sizeof bonus_text, bonus_time < 0 ? "%d %s" : "+%d %s", bonus_time, word ? word : "");
    zms_countdown.ticks += seconds * 50;
    // Restarts the text's 50 ticks, one second, with each bonus.
    bonus_count = 50;
    ++m->bonuses_taken;
}

void MissionTimeBonus(int seconds) { AddTimeBonus(&mission, seconds); }
bool MissionPaybackNear() { return mission.payback && NearestTargetDistance() < mission.payback_radius; }

// Runs on every handled tick of a completed mission, counting complete_ticks and holding the cops
// off. The rest happens once, guarded by MissionHasBeenCompleted, so that end_ticks is not set
// back to 150 each time.
void MissionComplete() {
    CopsAllowed = 0;
    ++mission.complete_ticks;
    if (MissionHasBeenCompleted) return;
    mission.fail_reason = 0;
    mission.end_ticks = 150;
    Hook(MissionHooks().set_stop_pad_reads, 1);
    MissionHasBeenCompleted = 1;
}

void MissionFailed() {
    CopsAllowed = 0;
    // Reasons outside 1 to 4 have no sound, and the check keeps the index inside MissionSounds.
    if (mission.fail_reason >= 1 && mission.fail_reason <= 4) {
        int32_t& sound = MissionSounds[mission.fail_reason - 1];
        if (sound != -1) {
            PlayMissionSound(0xF000 + sound);
            sound = -1;
        }
    }
    Hook(MissionHooks().set_stop_pad_reads, 1);
    if (mission.spare12 > 50) mission.spare12 = 50;
}

namespace {
// The first object of the first key-triggered event with this key; null when that event has no
// objects or there is no such event.
const EVENT_OBJECT* KeyedEventObject(int32_t key) {
    for (const EVENT_DATA* e = FirstEvent; e; e = e->next)
        if ((e->flags & kEventKeyTrigger) && int32_t(e->key) == key) return e->objects;
    return nullptr;
}

bool FollowsAnEvent(const MISSION_TARGET& t) { return (t.flags & 0x9) == 0x9; }
}  // namespace

// Moves targets along with the object of the event they follow, dropping the fraction of its
// coordinates. The height is left alone, and when the event has no object the target stays where
// it was.
void MissionTargetEvents() {
    for (MISSION_TARGET& t : MissionTargets) {
        if (!FollowsAnEvent(t)) continue;
        if (const EVENT_OBJECT* o = KeyedEventObject(t.event)) {
            t.pos[0] = int32_t(o->x);
            t.pos[2] = int32_t(o->z);
        }
    }
}

// A range of 0 means the target has no limit. A missing event or object is passed over and does
// not fail the mission; the first target out of range ends the check.
void ControlRangedEvents() {
    if (MissionHasFailed()) return;
    for (int i = 0; i < kMissionTargets; ++i) {
        const MISSION_TARGET& t = MissionTargets[i];
        if (gEventTargetRange[i] == 0 || !FollowsAnEvent(t)) continue;
        const EVENT_OBJECT* o = KeyedEventObject(t.event);
        if (!o) continue;
        if (MissionDistance(int32_t(o->x) - Player().world_pos[0], int32_t(o->z) - Player().world_pos[2]) >
            gEventTargetRange[i]) {
            FailMission(3, 90, "ControlRangedEvents OBJECTIVE_FAILED ZMS_FAILED_OUTOFRANGE");
            return;
        }
    }
}

// One tick of the mission: record the player's state in MLast, move the event targets, check their
// ranges, run the script, then judge checkpoint, timer and objective. The script goes first so
// that the values it sets count in the same tick.
void MissionHandler() {
    if (mission.running != 1) return;
    const _CAR_DATA& car = Player();
    for (int i = 0; i < 6; ++i) MLast.zone_damage[i] = car.zone_damage[i];
    MLast.total_damage = car.total_damage;
    MLast.felony = FelonyRating;
    MLast.heading = car.heading;
    MissionTargetEvents();
    float fx = float(car.world_pos[0]), fz = float(car.world_pos[2]);
    // The position words carry the bits of a float inside an int32_t, hence the copy by bytes; a
    // plain assignment would store a whole number instead.
    std::memcpy(&MLast.position[0], &fx, 4);
    std::memcpy(&MLast.position[2], &fz, 4);
    if (text3d.frame != 0) Handle3dText();
    ControlRangedEvents();

    // A pause stops the script unless the director is in some mode other than 0.
    const bool runs = NumScriptLines() > 0 && (!GamePaused || Director.mode != 0);
    // Mission flag 0x4 turns the damage limit on. Both the paused and the running path use this
    // check, each with its own log line.
    auto smashed = [](const char* line) {
        if ((mission.flags & 0x4) && gPlayerCarDamage > MaxPlayerDamage) {
            mission.spare12 = 0;
            FailMission(2, 90, line);
        }
    };
    if (!runs) {
        if (MissionHasFailed()) {
            MissionFailed();
            return;
        }
        smashed("MissionHandler. Before. gPlayerCarDamage > MaxPlayerDamage: OBJECTIVE_FAILED ZMS_FAILED_SMASHED");
        return;
    }
    int ran = 0;
    bool failed_in_script = false;
    while (execution_line < NumScriptLines()) {
        // Tested before each record because the one before it may have failed the mission; the
        // rest of the script must not run after that.
        if (MissionHasFailed()) {
            MissionFailed();
            failed_in_script = true;
            break;
        }
        // Stops a script that loops without ending its tick from hanging the game. execution_line
        // keeps its place, so the next tick carries on from there.
        if (++ran > kMaxRecordsPerTick) {
            LogTextF("Mission script: more than %d records in one tick at record %d; the script goes on next tick",
                     kMaxRecordsPerTick, int(execution_line));
            break;
        }
        // The loop does not move execution_line itself and relies on the command to do it, which
        // is what lets a script jump.
        if (ExecuteMissionScript(*MissionRecord(execution_line)) == kZmsEndTick) break;
    }
    if (!failed_in_script) {
        if (MissionHasFailed()) {
            MissionFailed();
        } else {
            // A failure raised by these three steps, or by the damage check after them, is picked
            // up at the end of the same tick, not on the next one.
            HandleCheckpoint(&Checkpoint);
            ZMSHandleTimer(&zms_countdown);
            HandleMissionObjective(&mission);
            if (mission.objective & 0x8000) MissionComplete();
        }
        if (mission.message_ticks != 0) --mission.message_ticks;
        smashed("MissionHandler. After. gPlayerCarDamage > MaxPlayerDamage: OBJECTIVE_FAILED ZMS_FAILED_SMASHED");
        if (MissionHasFailed()) {
            mission.spare12 = 0;
            MissionFailed();
        }
    }
    // When the text expires the sum starts over, so the next bonus shows its own seconds. Paused
    // ticks return earlier and do not use up the text's time.
    if (bonus_count > 0 && --bonus_count == 0) bonus_time = 0;
}

// ---- Texts ----
void DrawMissionText(const char* text) {
    const MISSION_DRAW_HOOKS& draw = MissionDrawHooks();
    if (GamePaused || !draw.draw_text || !text) return;
    draw.draw_text(text, 320, 240, 0, 1, 1.0f);
}

namespace {
const char* StringVar(const char* name) { return GetStringMissionVariable(GetVariableIndex(name)); }
void PlayOnce(int32_t& sound) {
    // The slot is taken by reference and emptied, so the drawing code may ask for the sound on
    // each frame and still play it once.
    if (sound == -1) return;
    PlayMissionSound(0xF000 + sound);
    sound = -1;
}
}  // namespace

// Shows at most one message and returns 1 for it, which keeps DisplayMissionData from drawing the
// general message over it. Within a target the window comes before the tail and the tail before
// the speed. A message the script has not set lets the next test have its turn.
int DisplayMissionTargetData() {
    if (gDoTraining || gDoInterview) return 0;
    for (MISSION_TARGET& t : MissionTargets) {
        if (!(t.flags & 0x1)) continue;
        if (t.flags & 0x2) {
            PlayOnce(MissionSounds[5]);
            if (const char* text = StringVar("WINDOWMESSAGE")) return DrawMissionText(text), 1;
        }
        if ((t.flags & 0x4) && !(t.flags & 0x400)) {
            // Cleared as soon as it is seen; HandleOuterRadius sets it again on its next pass if
            // the tail still has to be lost.
            t.flags &= ~0x4u;
            PlayOnce(MissionSounds[6]);
            if (const char* text = StringVar("LOSETAILMESSAGE")) return DrawMissionText(text), 1;
        }
        if (t.flags & 0x200) {
            if (const char* text = StringVar("MAXSPEEDMESSAGE")) return DrawMissionText(text), 1;
        }
    }
    return 0;
}

void DisplayTimer(const MISSION_TIMER* timer) {
    const MISSION_DRAW_HOOKS& draw = MissionDrawHooks();
    if (!timer || Director.mode != 0 || !draw.draw_text) return;
    char text[16];
    snprintf(text, sizeof text, "%02d:%02d", int(timer->minutes), int(timer->seconds));
    draw.draw_text(text, 220, gDoRearViewMirror ? 100 : 10, 0, 2, 0.5f);
}

void DisplayMissionData() {
    if (mission.running != 1) return;
    const MISSION_HOOKS& h = MissionHooks();
    if (mission.timer && (mission.timer->flags & 0x4)) DisplayTimer(mission.timer);
    if (mission.objective == 0xFF0) {
        static const char* const kVars[] = {"FAILEDMESSAGE", "SMASHEDMESSAGE", "OUTOFRANGEMESSAGE", "CARGOTAWAYMESSAGE"};
        // The reason picks both the sound slot and the script variable: reason 2 uses slot 1 and
        // SMASHEDMESSAGE. If that variable is unset, the mission's own message is shown for as
        // long as message_ticks lasts.
        if (mission.fail_reason >= 1 && mission.fail_reason <= 4) {
            PlayOnce(MissionSounds[mission.fail_reason - 1]);
            const char* text = StringVar(kVars[mission.fail_reason - 1]);
            if (text)
                DrawMissionText(text);
            else if (mission.message_ticks > 0)
                DrawMissionText(mission.message);
        } else if (mission.message_ticks > 0) {
            DrawMissionText(mission.message);
        }
    } else if (!DisplayMissionTargetData() && mission.message_ticks > 0) {
        DrawMissionText(mission.message);
    }
    const MISSION_DRAW_HOOKS& draw = MissionDrawHooks();
    if (bonus_count >= 1 && draw.draw_text) draw.draw_text(bonus_text, 320, 80, 0, 1, 1.0f);
    if (h.draw_checkpoint_text) h.draw_checkpoint_text();
}

// Supplies the damage for the opponent bar under objectives 6 and 8. *value is written only when 1
// is returned, so the caller must check the result first.
int OpponentBarHackGetter(float* value) {
    if (!value) return 0;
    if (mission.objective == 8) {
        const int slot = mission.gang_slot;
        if (slot < 0 || slot >= kTrafficSlots || civilian_ai_data[slot].gang_car != 1) return 0;
        *value = float(GetCarDamage(slot));
        return 1;
    }
    if (mission.objective != 6 || !gOpponentBarForCarDestroy) return 0;
    for (MISSION_TARGET& t : MissionTargets) {
        if ((t.flags & 0x101) != 0x101) continue;
        // The search stops at the first live car target, the same one the bar was armed for; once
        // it is wrecked there is no damage to report.
        if (IsMissionCarWrecked(t.car_id, t.damage, t.pos)) return 0;
        // A traffic slot stores the mission car's id plus one: a target with car_id 3 is matched
        // by mission_car_id 4.
        for (int slot = 0; slot < kTrafficSlots; ++slot)
            if (civilian_ai_data[slot].mission_car_id == t.car_id + 1) {
                *value = float(car_data[slot + 1].total_damage);
                return 1;
            }
        return 0;   // no traffic car carries the target's id
    }
    return 0;
}

// ---- Checkpoint block ----
namespace {
// The order of the fields is the stored format. A field added, dropped or moved here needs the
// same change in GetMission, or what follows it is read into the wrong places.
void PutMission(ByteWriter& w, const MISSION_DATA& m) {
    const int32_t head[] = {m.id, m.objective, m.complete_ticks, m.spare12, m.message_ticks, m.wait_ticks,
                            int32_t(m.flags), m.window_time, m.window_radius, m.spare36, m.fail_reason,
                            m.outer_radius, m.event_time, m.event_number, m.spare56, m.start_heading,
                            m.end_ticks, m.max_speed, m.cone_count, m.cones_hit, m.target_damage,
                            m.trail_model, m.spare88[0], m.spare88[1], m.payback_radius, m.bonuses_taken,
                            m.gang_slot, m.gang_damage, m.ghost_car_type, m.lost_range, m.lost_car_id};
    for (int32_t v : head) w.s32le(v);
    for (int32_t v : m.user_var) w.s32le(v);
    for (int32_t v : m.spare144) w.s32le(v);
    w.u32le(m.map_name ? 1 : 0);   // pointer words are stored as 1 (set) or 0 (null)
    for (char c : m.message) w.u8(uint8_t(c));
    const int32_t tail[] = {m.best_lap, m.payback, m.running, m.max_speed_enable, m.start_set, m.debug_info,
                            m.can_be_failed};
    for (int32_t v : tail) w.s32le(v);
    for (int32_t v : m.spare452) w.s32le(v);
    w.u32le(m.checkpoint ? 1 : 0);
    w.u32le(m.timer ? 1 : 0);
    for (int32_t v : m.start_pos) w.s32le(v);
    w.s32le(m.spare524);
}
void GetMission(ByteReader& r, MISSION_DATA& m) {
    int32_t* head[] = {&m.id, &m.objective, &m.complete_ticks, &m.spare12, &m.message_ticks, &m.wait_ticks,
                       reinterpret_cast<int32_t*>(&m.flags), &m.window_time, &m.window_radius, &m.spare36,
                       &m.fail_reason, &m.outer_radius, &m.event_time, &m.event_number, &m.spare56,
                       &m.start_heading, &m.end_ticks, &m.max_speed, &m.cone_count, &m.cones_hit,
                       &m.target_damage, &m.trail_model, &m.spare88[0], &m.spare88[1], &m.payback_radius,
                       &m.bonuses_taken, &m.gang_slot, &m.gang_damage, &m.ghost_car_type, &m.lost_range,
                       &m.lost_car_id};
    for (int32_t* v : head) *v = r.s32le();
    for (int32_t& v : m.user_var) v = r.s32le();
    for (int32_t& v : m.spare144) v = r.s32le();
    r.u32le();   // map_name keeps pointing at the game's buffer
    for (char& c : m.message) c = char(r.u8());
    // The message is later drawn as a C string, so its last byte is forced to zero whatever the
    // block held.
    m.message[sizeof m.message - 1] = 0;
    int32_t* tail[] = {&m.best_lap, &m.payback, &m.running, &m.max_speed_enable, &m.start_set, &m.debug_info,
                       &m.can_be_failed};
    for (int32_t* v : tail) *v = r.s32le();
    for (int32_t& v : m.spare452) v = r.s32le();
    // The words for the checkpoint and timer pointers are read just to step past them; m keeps the
    // pointers it came with.
    r.u32le();
    r.u32le();
    for (int32_t& v : m.start_pos) v = r.s32le();
    m.spare524 = r.s32le();
}
void PutTimer(ByteWriter& w, const MISSION_TIMER& t) {
    w.s32le(t.ticks), w.u32le(t.flags), w.s32le(t.ticks_run), w.s32le(t.hundredths), w.s32le(t.seconds),
        w.s32le(t.minutes);
}
void GetTimer(ByteReader& r, MISSION_TIMER& t) {
    t.ticks = r.s32le(), t.flags = r.u32le(), t.ticks_run = r.s32le(), t.hundredths = r.s32le(),
    t.seconds = r.s32le(), t.minutes = r.s32le();
}
void PutCheckpoint(ByteWriter& w, const CHECKPOINT_DATA& c) {
    w.s32le(c.count), w.s32le(c.index), w.u32le(c.reached), w.s32le(c.banner_ticks), w.u32le(c.flags),
        w.s32le(c.state), w.s32le(c.number), w.s32le(c.radius_sq);
    for (int32_t v : c.pos) w.s32le(v);
    PutTimer(w, c.race_timer);
}
void GetCheckpoint(ByteReader& r, CHECKPOINT_DATA& c) {
    c.count = r.s32le(), c.index = r.s32le(), c.reached = r.u32le(), c.banner_ticks = r.s32le(),
    c.flags = r.u32le(), c.state = r.s32le(), c.number = r.s32le(), c.radius_sq = r.s32le();
    for (int32_t& v : c.pos) v = r.s32le();
    GetTimer(r, c.race_timer);
}
// Saved and loaded in this order, so a change alters the stored format. execution_line must stay
// first, because MScriptLoadState checks words[0] as the script line.
int32_t* const kSnapshotWords[] = {
    &execution_line, &curr_line, &bonus_time, &bonus_count, &giDemoScript, &giNextScript, &giTryItScript,
    &gUseBadGuyModel, &gUseCopModel, &MaxPlayerDamage, &player_damage_factor, &gDoCrates, &gNeedToLoseTail,
    &gCopRespawnTime, &scare_target, &PlayerMustBeHidden, &PlayerCarIsDodgy, &gChaseModeHitsRequired,
    &gCopDesiredSpeedScale, &gCopMaxPowerScale, &autoMaxPowerScaleLimit, &autoDesiredSpeedScaleLimit,
    &carnage_score, &gBitchingMode, &gDodgyBrakeFactor};
}  // namespace

void WriteMissionRecord(const MISSION_DATA& m, uint8_t out[kMissionRecordBytes]) {
    ByteWriter w;
    PutMission(w, m);
    // The copy takes a fixed number of bytes, so PutMission must write at least
    // kMissionRecordBytes.
    std::memcpy(out, w.data().data(), kMissionRecordBytes);
}
void ReadMissionRecord(const uint8_t in[kMissionRecordBytes], MISSION_DATA& out) {
    ByteReader r(in, kMissionRecordBytes);
    GetMission(r, out);
}
void WriteMissionTimer(const MISSION_TIMER& t, uint8_t out[kMissionTimerBytes]) {
    ByteWriter w;
    PutTimer(w, t);
    std::memcpy(out, w.data().data(), kMissionTimerBytes);
}
void ReadMissionTimer(const uint8_t in[kMissionTimerBytes], MISSION_TIMER& out) {
    ByteReader r(in, kMissionTimerBytes);
    GetTimer(r, out);
}
void WriteCheckpointRecord(const CHECKPOINT_DATA& c, uint8_t out[kCheckpointRecordBytes]) {
    ByteWriter w;
    PutCheckpoint(w, c);
    std::memcpy(out, w.data().data(), kCheckpointRecordBytes);
}
void ReadCheckpointRecord(const uint8_t in[kCheckpointRecordBytes], CHECKPOINT_DATA& out) {
    ByteReader r(in, kCheckpointRecordBytes);
    GetCheckpoint(r, out);
}

// Lays out the checkpoint in 72 bytes, the timer in 24, the mission, the snapshot words, the event
// ranges and the cop car's damage. Where a pointer is null the block's old bytes are written back,
// which keeps the later parts at their offsets.
void MScriptSaveState(std::span<uint8_t, kMissionSnapshotBytes> block) {
    ByteWriter w;
    if (mission.checkpoint)
        PutCheckpoint(w, *mission.checkpoint);
    else
        w.bytes(block.data(), 72);
    if (mission.timer)
        PutTimer(w, *mission.timer);
    else
        w.bytes(block.data() + 72, 24);
    PutMission(w, mission);
    for (int32_t* v : kSnapshotWords) w.s32le(*v);
    for (int32_t v : gEventTargetRange) w.s32le(v);
    w.s32le(gCopCarWipedOutDamage);
    std::memcpy(block.data(), w.data().data(), kMissionSnapshotBytes);
}

// Reads the whole block into locals and checks the script line before it touches the game, so a
// rejected block leaves the running mission as it was.
bool MScriptLoadState(std::span<const uint8_t, kMissionSnapshotBytes> block) {
    ByteReader r(block);
    CHECKPOINT_DATA c{};
    MISSION_TIMER t{};
    GetCheckpoint(r, c);
    GetTimer(r, t);
    // Starts from the running mission because GetMission leaves the pointers alone; an empty
    // record would end up with null ones.
    MISSION_DATA m = mission;
    GetMission(r, m);
    constexpr size_t kWords = std::size(kSnapshotWords);
    int32_t words[kWords];
    for (int32_t& v : words) v = r.s32le();
    int32_t ranges[kMissionTargets];
    for (int32_t& v : ranges) v = r.s32le();
    const int32_t wiped_out = r.s32le();
    // The script line is the first word: the next tick reads the record it names, one of the
    // kMaxScriptRecords a script may hold.
    if (words[0] < 0 || words[0] >= kMaxScriptRecords)
        return LogFailure("Mission checkpoint: script line %d", int(words[0]));
    mission = m;
    if (mission.checkpoint) *mission.checkpoint = c;
    if (mission.timer) *mission.timer = t;
    for (size_t i = 0; i < kWords; ++i) *kSnapshotWords[i] = words[i];
    std::copy(ranges, ranges + kMissionTargets, gEventTargetRange);
    gCopCarWipedOutDamage = wiped_out;
    return true;
}

// Runs the script again from its first record until it has passed saved_line, leaving out the
// records that CheckpointCommandFlag marks. The return value of a command is ignored, so one that
// ends a tick does not stop the replay.
bool ReplayMissionScriptTo(int32_t saved_line) {
    execution_line = 0;
    // Fifty ticks' worth of records. A script that jumps back and waits for something would
    // otherwise keep this loop going without end.
    long budget = long(kMaxRecordsPerTick) * 50;
    while (execution_line <= saved_line && execution_line < NumScriptLines()) {
        if (--budget < 0) {
            LogTextF("Checkpoint: the script replay ran %d records without passing record %d; stopped",
                     kMaxRecordsPerTick * 50, int(saved_line));
            return false;
        }
        // The flag is looked up by a number one higher than the record's index, so record 0 asks
        // for 1.
        if (CheckpointCommandFlag(execution_line + 1)) {
            ++execution_line;
            continue;
        }
        ExecuteMissionScript(*MissionRecord(execution_line));
    }
    return true;
}
