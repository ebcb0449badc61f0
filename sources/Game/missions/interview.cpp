// The interview's tasks and state machine, and the training's ghost trail (interview.h).
#include "Game/missions/interview.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/random.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/car_data.h"
#include "Game/missions/interview_display.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_local.h"
#include "Game/replay/camera_control.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/road_surface.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/texture_details.h"

// Steps a timed driving test, the training stages and a ghost-led practice run as one state
// machine held in globals. DoTrainingMode drives a tick: it counts down the message, runs the
// stopwatch, lets TrainingHandler act on giInterviewState, then has HandleInterviewTasks judge the
// car. A timeout is therefore turned into an ending in the same tick, while a pass or a damage
// failure found by the task checks waits for the next tick's TrainingHandler. InitInterview must
// run first, because the detectors count down from values that it sets. The ghost trail is a ring
// of points written behind the chase car and measured against the player's position.
int32_t giInterviewState = 0;
int32_t gInterviewFrames = 0;
float gStopwatchAngle = 0.0f;
float gStopwatchStep = kStopwatchStep;
// Flash brightness, 0 to 255, and its signed change per tick; a change of 0 means no flash is
// running.
int32_t giStopwatchFlash = 0, giStopwatchFlashDir = 0;
uint8_t TaskStatus[kInterviewTasks] = {};
uint8_t TasksComplete = 0;
int32_t VisitedZones[kVisitedZones] = {};
int32_t giInterviewDamage = 0;
// Ticks before another damage mark may be given; 0 lets HandleInterviewTasks look for one.
int32_t TimeTillCarCollision = 0;
// The damage baseline, stored as total_damage / 8, so compare it only with a value divided the
// same way.
int32_t LastCarDam = 0;
// The Doing flags and ReverseTest say that a manoeuvre is in progress; the Turn and Reverse counts
// hold the ticks still to go, not the ticks done.
int32_t Doing360 = 0, TurnCount360 = 0, Doing180 = 0, TurnCount180 = 0, ReverseTest = 0, ReverseCount = 0,
        ReachedSpeed = 0;
int32_t giTrainingSpeechCounter = 0;
char gszTrainingSpeechBuffer[256] = {};
int32_t gbTrainingOver = 0;

GHOST_TRAIL_ENTRY gGhostTrail[kGhostTrailEntries] = {};
int32_t gCurrentGhostTrail = 0;
int32_t gGhostWrap = 0;
TEXTURE_DETAILS* gGhostTexture = nullptr;
int32_t gOffPathTimer = 0;
int32_t gTrainingOffPath = 0;

namespace {

constexpr int kChaseCar = 65;
constexpr int kLevelInterview = 4;
constexpr int kPracticeRun = 201;

__attribute__((format(printf, 1, 2))) void Log(const char* fmt, ...) {
    if (!gDebugLogKeyMission) return;
    va_list args;
    va_start(args, fmt);
    LogTextV(fmt, args);
    va_end(args);
}

void StopPads(int on) {
    const MISSION_HOOKS& h = MissionHooks();
    if (h.set_stop_pad_reads) h.set_stop_pad_reads(on);
}
void QueueSpeech(int sample) { SimulationSound().QueueSpeech(kInterviewBankBase + sample); }
bool SpeechPlaying() { return SimulationSound().SpeechPlaying() != 0; }
bool Easy() { return MissionEasy(); }

// The integer part of a speed by shifting the signed value right by 12, negated when negative.
int32_t WholeUnits(int32_t v) {
    // The shift rounds towards minus infinity, so 4097 gives 1 but -4097 gives 2. The sign is
    // lost, so callers that care about direction must test the raw value too.
    const int32_t s = v >> 12;
    return s < 0 ? -s : s;
}

// The trail runs in training mode 1, and outside training in the interview's practice run.
bool TrailRuns() { return gDoTraining ? gTrainingMode == 1 : GameMode == kPracticeRun; }

}  // namespace

// ---- Start ----

void InitInterviewMode() {
    giInterviewState = kInterviewStarting;
    gInterviewFrames = 0;
    gStopwatchAngle = 0.0f;
    gStopwatchStep = kStopwatchStep;
    giStopwatchFlash = giStopwatchFlashDir = 0;
    std::memset(TaskStatus, 0, sizeof TaskStatus);
    TasksComplete = 0;
    std::memset(VisitedZones, 0, sizeof VisitedZones);
    giInterviewDamage = 0;
    TimeTillCarCollision = 0;
    LastCarDam = 0;
    Doing360 = TurnCount360 = Doing180 = TurnCount180 = ReverseTest = ReverseCount = ReachedSpeed = 0;
    giTrainingSpeechCounter = 0;
    gszTrainingSpeechBuffer[0] = 0;
    gbTrainingOver = 0;
    gCarCarCollision = 0;
    gOffPathTimer = 0;
    gTrainingOffPath = 0;
    ResetCrossouts();
}

// Tasks outside this difficulty's test are struck off in advance, which leaves five to do on easy
// and nine otherwise. TasksComplete must equal the number of entries set here, since the pass test
// compares it with the full eleven.
void InitInterviewTasks() {
    std::memset(TaskStatus, 0, sizeof TaskStatus);
    if (Easy()) {
        for (int t : {kTaskSlalom, kTask180, kTask360, kTaskReverse180, kTaskSpeed, kTaskLap}) TaskStatus[t] = 1;
        TasksComplete = 6;
    } else {
        TaskStatus[kTaskAccelerator] = TaskStatus[kTaskCruise] = 1;
        TasksComplete = 2;
    }
}

void InitInterviewCars() {
    if (GameLevel != kLevelInterview || gbGameDemo || GameMode == kPracticeRun || gRecordTraining || gMissionRecording)
        return;
    if (GameMode == 200 && Easy()) return;
    for (const INTERVIEW_CAR& c : kInterviewCars) {
        int32_t x = c.x;
        // The mask gives even offsets from 0 to 254, so these cars stand between x -16254 and
        // -16000, and those of the next line between -4700 and -4446.
        if (c.random == 1) x = c.x - int32_t(Random() & 254);
        if (c.random == 2) x = int32_t(Random() & 254) + c.x;
        AllocateAndPlaceCarAtPosition(x, 200, c.z, c.heading, 0);
    }
}

void InitGhostTrail() {
    std::memset(gGhostTrail, 0, sizeof gGhostTrail);
    gCurrentGhostTrail = 0;
    gGhostWrap = 0;
    gGhostTexture = GetTextureDetails("GHOST");
    if (gGhostTexture) {
        // Moved in by one texel on every side; width and height become the right and bottom edges.
        TEXTURE_DETAILS& t = *gGhostTexture;
        // Both edges are worked out before x and y move. For x 64 and width 32, right is 95, and
        // the record ends up with x 65 and width 95. From here on, readers of this record must
        // take width and height as edges, not sizes.
        const int right = t.x + t.width - 1, bottom = t.y + t.height - 1;
        t.x = uint8_t(t.x + 1);
        t.y = uint8_t(t.y + 1);
        t.width = uint8_t(right);
        t.height = uint8_t(bottom);
    }
}

// InitInterviewMode comes first because it zeroes the countdowns and task marks that the later
// steps fill in. The pads stay stopped until TrainingHandler leaves the starting state on the
// first tick.
void InitInterview() {
    InitInterviewMode();
    TurnCount180 = 40;
    TurnCount360 = 70;
    // Deliberate: the reverse test counts down from 40; a count left at 0 would pass it at once.
    ReverseCount = 40;
    gStopwatchAngle = 0.0f;
    gStopwatchStep = kStopwatchStep;
    gCameraAngle = 2048;
    giInterviewState = kInterviewStarting;
    giInterviewDamage = 0;
    InitInterviewCars();
    StopPads(1);
    FindInterviewTextures();
    InitInterviewTasks();
    InitGhostTrail();
    SimulationSound().LoadSoundBank(0);
}

void InitRecTrainingModeCounter() { gInterviewFrames = 180; }

// ---- Messages and tasks ----

void SetTrainingSpeech(int id, int ticks, int keep) {
    // With keep set, the call is dropped whole while a message is up: neither its text nor its
    // time changes.
    if (keep && giTrainingSpeechCounter != 0) return;
    const char* text = GetStringByID(id);
    // The text is copied and cut to 255 characters; an unknown id shows as an empty message
    // instead of passing a null to the formatter.
    std::snprintf(gszTrainingSpeechBuffer, sizeof gszTrainingSpeechBuffer, "%s", text ? text : "");
    giTrainingSpeechCounter = ticks;
}

// The detectors may call this again on every tick that their condition holds; the status test
// makes later calls do nothing, so a task is counted and announced once. The eleventh mark only
// sets the state, and TrainingHandler carries out the ending.
int TaskCompleted(int task) {
    if (task < 0 || task >= kInterviewTasks || TaskStatus[task]) return 0;
    TaskStatus[task] = 1;
    ++TasksComplete;
    SetTrainingSpeech(kTaskDoneText[task], 150, 0);
    if (kTaskSpeech[task] >= 0) QueueSpeech(kTaskSpeech[task]);
    if (TasksComplete >= kInterviewTasks) giInterviewState = kInterviewPassed;
    return 1;
}

int32_t GetTotalDamage(const _CAR_DATA* car) { return car ? car->total_damage : 0; }

// Rows grow as z falls and columns grow as x falls. The outer rows and columns are open-ended, so
// any position gets a zone from 0 to 14. For example, x -8000 and z -14000 give column 1 and row
// 2, zone 7.
int GetInterviewZone(int32_t x, int32_t z) {
    int row = 4;
    if (z >= -10459)
        row = 0;
    else if (z >= -13459)
        row = 1;
    else if (z >= -16459)
        row = 2;
    else if (z >= -19459)
        row = 3;
    const int column = x >= -7452 ? 0 : x >= -13525 ? 1 : 2;
    return 3 * row + column;
}

void AddToVisitedZones(int zone) {
    // Only a change of zone is recorded, so waiting or driving slowly inside one zone does not
    // push the route out of the history.
    if (zone == VisitedZones[0]) return;
    std::memmove(VisitedZones + 1, VisitedZones, sizeof VisitedZones - sizeof VisitedZones[0]);
    VisitedZones[0] = zone;
}

// A match needs n + 1 entries, the last one back in the zone of the first, so the loop must be
// closed; this is why n must stay below the history's 21 entries.
int CheckZoneTask(const int* list, int n) {
    if (!list || n <= 0 || n >= kVisitedZones) return 0;
    for (int start = 0; start < n; ++start) {
        // A zone can occur twice in a list, as zone 4 does in kSlalomLeft, so the search goes on
        // past a starting place that fails.
        if (list[start] != VisitedZones[0]) continue;
        for (int direction : {1, -1}) {
            bool walks = true;
            // The double modulo keeps the index in range when walking backwards: start 0, step -1
            // and n 12 give -1, then 11. As the history is newest first, a lap driven in list
            // order matches with direction -1.
            for (int k = 1; k <= n && walks; ++k) walks = VisitedZones[k] == list[((start + direction * k) % n + n) % n];
            if (walks) return 1;
        }
    }
    return 0;
}

// ---- Per tick ----

void HandleStopwatch() {
    // A pulse climbs by 12 for 22 ticks, is held to 255, then falls for 22 ticks to 0 and turns
    // round again. It stops at the bottom once the hand is past 4095.
    if (giStopwatchFlashDir != 0) {
        giStopwatchFlash += giStopwatchFlashDir;
        if (giStopwatchFlash < 0) {
            giStopwatchFlash = 0;
            giStopwatchFlashDir = gStopwatchAngle > 4095.0f ? 0 : -giStopwatchFlashDir;
        } else if (giStopwatchFlash >= 256) {
            giStopwatchFlash = 255;
            giStopwatchFlashDir = -giStopwatchFlashDir;
        }
    } else if (gStopwatchAngle > 3072.0f && gStopwatchAngle < 4096.0f) {
        giStopwatchFlashDir = 12;
        giStopwatchFlash = 0;
    }
    // At 0.91 per tick the hand needs 4502 steps to reach 4096; the call after that fails the
    // test.
    if (gStopwatchAngle < 4096.0f) {
        gStopwatchAngle += gStopwatchStep;
    } else {
        cameraview = 0;
        gInterviewFrames = 0;
        StopPads(1);
        giInterviewState = kInterviewFailed;
    }
}

void TrainingHandler(int, _CAR_DATA*) {
    switch (giInterviewState) {
        case kInterviewStarting: {
            Log("INTERVIEW_INIT, objective = OBJECTIVE_NONE");
            gInterviewFrames = 0;
            StopPads(0);
            gCameraAngle = 2048;
            giTrainingSpeechCounter = 0;
            giInterviewState = kInterviewRunning;
            mission.objective = 0;
            int text = kTextShowUs;
            // Outside the demo and level 4, a training start shows no message; -1 stands for none.
            if (gDoTraining) text = gbGameDemo ? kTextAttention : GameLevel == kLevelInterview ? kTextShowUs : -1;
            if (text >= 0) SetTrainingSpeech(text, 250, 0);
            break;
        }
        case kInterviewRunning:
            // Deliberate: the practice run lays its trail too (its condition is AddToGhostTrail's own).
            if (gDoTraining || GameMode == kPracticeRun) {
                AddToGhostTrail();
                CloseToTrail();
            }
            break;
        case kInterviewFailed:
            // The two tests let the ending run once: end_ticks must not be set again while it
            // counts, and gbTrainingOver still blocks a repeat after it returns to 0.
            if (mission.end_ticks == 0 && !gbTrainingOver) {
                if (gTrainingMode != 1) {
                    if (giInterviewDamage == kMaxDamageMarks) {
                        SetTrainingSpeech(kTextCarsWrecked, 300, 0);
                        QueueSpeech(5);
                    } else {
                        SetTrainingSpeech(kTextOutOfTime, 150, 0);
                        // TasksComplete includes the tasks struck off at the start. On normal
                        // difficulty, two tasks done by the player make 4 and pick sample 6; a
                        // third makes 5 and picks sample 8.
                        QueueSpeech(TasksComplete < 2 ? 7 : TasksComplete < 5 ? 6 : TasksComplete <= 6 ? 8 : 9);
                    }
                }
                Log("INTERVIEW_FAILED, OBJECTIVE_FAILED");
                mission.end_ticks = 300;
                cameraview = 0;
                mission.objective = 0xFF0;
                gbTrainingOver = 1;
            }
            break;
        case kInterviewPassed:
            if (mission.end_ticks == 0) {
                Log("INTERVIEW_END, OBJECTIVE_MISSION_COMPLETE");
                if (!gbTrainingOver) {
                    if (gTrainingMode != 1) {
                        SetTrainingSpeech(kTextThatsIt, 150, 0);
                        QueueSpeech(10 + game_frame % 3);
                    }
                    mission.end_ticks = 150;
                    mission.objective = 0x8000;
                    gbTrainingOver = 1;
                }
            }
            break;
        default:
            break;
    }
    // Turns the camera once an ending is counting. The mask wraps the angle below zero: 5 becomes
    // 4090.
    if ((giInterviewState == kInterviewPassed || giInterviewState == kInterviewFailed) && mission.end_ticks != 0)
        gCameraAngle = int32_t((gCameraAngle - 11) & 4095);
}

void HandleInterviewTasks(int bits, _CAR_DATA* car) {
    if (!car) return;
    if (!((GameLevel == kLevelInterview && giInterviewState == kInterviewRunning) || gMissionRecording)) return;
    const int32_t s = WholeUnits(car->forward_speed);
    const int32_t w = WholeUnits(car->ang_vel[1]);
    const int32_t D = car->total_damage;

    // 1. Four damage marks fail the test (not on easy).
    if (!Easy() && giInterviewState == kInterviewRunning && giInterviewDamage >= kMaxDamageMarks) {
        StopPads(1);
        gInterviewFrames = 0;
        giInterviewState = kInterviewFailed;
        return;
    }
    // 2. Zones.
    AddToVisitedZones(GetInterviewZone(car->world_pos[0], car->world_pos[2]));
    if (CheckZoneTask(kSlalomLeft, 16) || CheckZoneTask(kSlalomRight, 16)) TaskCompleted(kTaskSlalom);
    if (CheckZoneTask(kLapZones, 12)) TaskCompleted(kTaskLap);
    // 3. A 360: 72 ticks of yaw above 300.
    if (w > 300) {
        if (!Doing360) {
            Doing360 = 1;
            TurnCount360 = 70;
        } else if (TurnCount360 > 0) {
            --TurnCount360;
        } else {
            TaskCompleted(kTask360);
        }
    } else {
        Doing360 = 0;
    }
    // 4. A 180: the hand brake on the first tick, then 42 ticks of yaw above 250.
    if (w > 250) {
        if (!Doing180) {
            // The hand brake matters only for arming; once armed, the turn goes on without it
            // until the yaw drops to 250 or less.
            if (bits & 0x20) {
                Doing180 = 1;
                TurnCount180 = 40;
            }
        } else if (TurnCount180 > 0) {
            --TurnCount180;
        } else {
            TaskCompleted(kTask180);
        }
    } else {
        Doing180 = 0;
    }
    // 5. Damage marks, one per 40 ticks at most.
    if (TimeTillCarCollision > 0) --TimeTillCarCollision;
    bool marked = false;
    // A car contact takes precedence over damage. Otherwise damage must have risen by more than 30
    // eighths since the baseline: from 0, a total of 240 gives 30 and no mark, while 248 gives 31
    // and a mark. Without a mark the baseline stays, so small knocks add up.
    if (giInterviewDamage < kMaxDamageMarks && TimeTillCarCollision == 0) {
        int text = -1;
        if (gCarCarCollision)
            text = kTextHitACar;
        else if (D / 8 - LastCarDam > 30)
            text = kTextPaintwork;
        if (text >= 0) {
            TimeTillCarCollision = 40;
            LastCarDam = D / 8;
            SetTrainingSpeech(text, 150, 1);
            if (!SpeechPlaying()) QueueSpeech(game_frame % 3);
            ++giInterviewDamage;
            marked = true;
        }
    }
    // This also runs on the tick of the mark itself. Contacts and damage during the wait are
    // absorbed, so one long crash does not earn a second mark as soon as the wait ends.
    if (TimeTillCarCollision > 0) {
        gCarCarCollision = 0;
        LastCarDam = D / 8;
    }
    // 6. A reverse 180: armed by reversing faster than 100, then 42 ticks of yaw above 200.
    if (s > 100 && car->forward_speed < 0) ReverseTest = 1;
    // Fast reversing in a straight line arms the test and disarms it again in the same tick, so
    // the car must still reverse faster than 100 on the first tick of the turn. After that only
    // the yaw counts: 40 ticks run the count down and the 41st completes the task.
    if (ReverseTest) {
        if (w > 200) {
            if (ReverseCount > 0)
                --ReverseCount;
            else
                TaskCompleted(kTaskReverse180);
        } else {
            ReverseTest = 0;
            ReverseCount = 40;
        }
    }
    // 7. The brakes.
    if (bits & 0x1) TaskCompleted(kTaskBrake);
    // 8. Speed: above 180 on more than five ticks, then below 20 without a mark or reversing.
    if (car->forward_speed > 737280) ++ReachedSpeed;
    if (marked || car->forward_speed < 0) {
        ReachedSpeed = 0;
    } else if (ReachedSpeed > 5 && car->forward_speed < 81920) {
        TaskCompleted(kTaskSpeed);
        ReachedSpeed = 0;
    }
    // 9. Burnout, hand brake, cruise control, accelerator.
    if (s > 50 && (bits & 0x40)) TaskCompleted(kTaskBurnout);
    if (s > 50 && (bits & 0x20)) TaskCompleted(kTaskHandBrake);
    if (bits & 0x80) TaskCompleted(kTaskCruise);
    if (s > 50 && (bits & 0x2)) TaskCompleted(kTaskAccelerator);
    // 10. The help line (counted here, drawn by the frame).
    HandleHelpMessages();
}

void DoTrainingMode(int bits) {
    if (GameLevel != kLevelInterview && !gDoTraining) return;
    _CAR_DATA* car = &car_data[gRecordTraining ? kChaseCar : 0];
    // A pause holds the frame count and the stopwatch, but not the message countdown below.
    if (!GamePaused) ++gInterviewFrames;
    if (giTrainingSpeechCounter != 0) --giTrainingSpeechCounter;
    if (GameLevel == kLevelInterview && giInterviewState == kInterviewRunning && !GamePaused) HandleStopwatch();
    TrainingHandler(bits, car);
    HandleInterviewTasks(bits, car);
}

// ---- The ghost trail ----

void AddToGhostTrail() {
    if (GamePaused || !TrailRuns()) return;
    for (GHOST_TRAIL_ENTRY& e : gGhostTrail) {
        // The tests keep the bytes from wrapping below zero. From 255, red reaches 0 after 85
        // ticks, while green and blue stop at 3 after 63. A slot is reused only after 160 ticks,
        // when its colour has long faded.
        if (e.red > 2) e.red = uint8_t(e.red - 3);
        if (e.green > 3) e.green = uint8_t(e.green - 4);
        if (e.blue > 3) e.blue = uint8_t(e.blue - 4);
    }
    if (game_frame % 4 != 0) return;
    const int i = gCurrentGhostTrail;
    GHOST_TRAIL_ENTRY& e = gGhostTrail[i];
    e.red = e.green = e.blue = 0;
    e.valid = 1;
    // The newest point stays black and the one before it is lit to full white. Slot 0 has a
    // predecessor, slot 39, only once the ring has wrapped.
    const int before = i > 0 ? i - 1 : gGhostWrap ? kGhostTrailEntries - 1 : -1;
    if (before >= 0) gGhostTrail[before].red = gGhostTrail[before].green = gGhostTrail[before].blue = 255;
    // The edge points 200 either side of the ghost car, 200 behind its centre, turned by its heading
    // (x across, positive to its right; z along it), 10 above the road.
    const _CAR_DATA& ghost = car_data[kChaseCar];
    // The cosine is read a quarter turn further on in the sine table, so the table must reach
    // index 5119.
    const float s = fsintab[ghost.heading & 4095], c = fsintab[(ghost.heading & 4095) + 1024];
    const float across[2] = {200.0f, -200.0f};
    float* points[2] = {e.first, e.second};
    for (int k = 0; k < 2; ++k) {
        const float ox = across[k], oz = -200.0f;
        // At heading 0 the points lie at x +200 and -200, both at z -200 from the car; at heading
        // 1024 both lie at x -200, with z -200 and +200.
        VECTOR p{float(ghost.world_pos[0]) + ox * c + oz * s, 0.0f, float(ghost.world_pos[2]) - ox * s + oz * c, 0.0f};
        p.y = float(-MapHeight(&p) - 10);
        points[k][0] = p.x;
        points[k][1] = p.y;
        points[k][2] = p.z;
        points[k][3] = 0.0f;
    }
    if (++gCurrentGhostTrail > kGhostTrailEntries - 1) {
        gCurrentGhostTrail = 0;
        gGhostWrap = 1;
    }
}

void CloseToTrail() {
    if (Easy() || GamePaused || !TrailRuns()) return;
    if (gOffPathTimer > 0) --gOffPathTimer;
    // Before the ring wraps, the newest point is left out and unwritten slots are never measured;
    // afterwards all 40 count.
    const int n = gGhostWrap ? kGhostTrailEntries : gCurrentGhostTrail - 1;
    if (n <= 0) return;
    const int32_t x = car_data[0].world_pos[0], z = car_data[0].world_pos[2];
    int64_t best = -1;
    for (int i = 0; i < n; ++i) {
        const GHOST_TRAIL_ENTRY& e = gGhostTrail[i];
        // Adds the x and z distances to both edges, in 64 bits so that the sum cannot overflow.
        // With the trail along z, a player level with a point and 1750 to the side of its middle
        // scores 1550 + 1950 = 3500, which is still allowed.
        const int64_t d = std::llabs(int64_t(x) - int32_t(e.first[0])) + std::llabs(int64_t(z) - int32_t(e.first[2])) +
                          std::llabs(int64_t(x) - int32_t(e.second[0])) + std::llabs(int64_t(z) - int32_t(e.second[2]));
        if (best < 0 || d < best) best = d;
    }
    if (best <= 3500) return;
    SetTrainingSpeech(kTextDontStray, 150, 0);
    // The message is renewed on every stray tick, but an event is counted at most once per 30
    // ticks, so staying away keeps adding to the count.
    if (gOffPathTimer == 0) {
        gOffPathTimer = 30;
        ++gTrainingOffPath;
    }
}

// Only the state changes here; TrainingHandler's passed branch does the ending on its next call,
// and its own tests leave an ending already under way alone.
void EndOfTrainingReplay() {
    if (giInterviewState == kInterviewPassed) return;
    cameraview = 0;
    gInterviewFrames = 0;
    giInterviewState = kInterviewPassed;
    StopPads(1);
}
