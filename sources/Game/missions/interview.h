// The interview and the training stages. The interview is the driving test on the test ground
// (level 4) that opens the story: 90 seconds on a stopwatch to do a list of driving tasks, struck
// off a task sheet as they are done; four damage marks fail it on the normal difficulty. The same
// per-tick step and state machine run the training stages (level 5) and the interview's practice run
// (game mode 201), where a ghost car (car 65) drives a recorded run and lays a glowing ribbon, the
// ghost trail, that the player follows. The displays (stopwatch, task sheet, help line, messages,
// the trail) are interview_display.cpp's. Game thread only.
//
// The game's initialisation calls InitInterview on levels 4 and 5 (mission.h); the pad step of the
// player's car calls DoTrainingMode each tick with the tick's controller bits; the pad-stream reader
// calls EndOfTrainingReplay when a training run's stream ends.
#pragma once
#include <cstdint>

struct _CAR_DATA;
struct TEXTURE_DETAILS;

inline constexpr int kInterviewTasks = 11;
enum : int32_t { kInterviewStarting = 0, kInterviewRunning = 1, kInterviewPassed = 2, kInterviewFailed = 3 };
enum : int {
    kTaskBurnout = 0, kTaskHandBrake = 1, kTaskSlalom = 2, kTask180 = 3, kTask360 = 4, kTaskReverse180 = 5,
    kTaskSpeed = 6, kTaskBrake = 7, kTaskLap = 8, kTaskAccelerator = 9, kTaskCruise = 10,
};
inline constexpr int kVisitedZones = 21;
inline constexpr int kMaxDamageMarks = 4;
inline constexpr float kStopwatchFullTurn = 4096.0f;
inline constexpr float kStopwatchStep = 0.91f;

// The texts of the test, by string id: task i's done text kTaskDoneText[i], its help line
// kTaskHelpText[i], and the messages.
inline constexpr int kTaskDoneText[kInterviewTasks] = {241, 242, 243, 244, 245, 246, 247, 248, 249, 306, 307};
inline constexpr int kTaskHelpText[kInterviewTasks] = {362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372};
enum : int {
    kTextShowUs = 250, kTextAttention = 251, kTextThatsIt = 252, kTextCarsWrecked = 253, kTextOutOfTime = 254,
    kTextHitACar = 255, kTextPaintwork = 256, kTextDontStray = 257,
};
// The speech sample of each task done (-1 none), of the interview's bank; played as 61440 + n.
inline constexpr int kTaskSpeech[kInterviewTasks] = {-1, -1, -1, -1, 4, -1, -1, 3, -1, -1, -1};
inline constexpr int kInterviewBankBase = 61440;

// ---- State (cleared by InitInterview) ----
extern int32_t giInterviewState;
extern int32_t gInterviewFrames;        // ticks while not paused
extern float gStopwatchAngle;           // 0 to 4096 (a full turn is 90 seconds)
extern float gStopwatchStep;
extern int32_t giStopwatchFlash, giStopwatchFlashDir;
extern uint8_t TaskStatus[kInterviewTasks];   // 1 done (or not part of this difficulty's test)
extern uint8_t TasksComplete;
extern int32_t VisitedZones[kVisitedZones];   // newest first
extern int32_t giInterviewDamage;       // damage marks 0..4
extern int32_t TimeTillCarCollision;
extern int32_t LastCarDam;
extern int32_t Doing360, TurnCount360, Doing180, TurnCount180, ReverseTest, ReverseCount, ReachedSpeed;
extern int32_t giTrainingSpeechCounter;
extern char gszTrainingSpeechBuffer[256];
extern int32_t gbTrainingOver;

// ---- The ghost trail ----
struct GHOST_TRAIL_ENTRY {
    float first[4];        // x, y, z of the ribbon's right-hand edge (world, y down); the fourth unused
    float second[4];       // the left-hand edge
    float first_view[4];   // the points in camera space, refreshed by each draw
    float second_view[4];
    uint8_t red, green, blue;
    uint8_t valid;         // 1 once written
};
inline constexpr int kGhostTrailEntries = 40;
extern GHOST_TRAIL_ENTRY gGhostTrail[kGhostTrailEntries];
extern int32_t gCurrentGhostTrail;     // the entry written next
extern int32_t gGhostWrap;             // 1 once the ring has wrapped
extern TEXTURE_DETAILS* gGhostTexture; // the level's "GHOST", or null
extern int32_t gOffPathTimer;          // ticks before another off-path event may be counted
extern int32_t gTrainingOffPath;       // off-path events counted

// ---- Operations ----
void InitInterviewMode();
void InitInterviewTasks();
void InitInterviewCars();
void InitGhostTrail();
// One tick, with the tick's pad bits (0x1 brake, 0x2 accelerate, 0x20 hand brake, 0x40 burnout,
// 0x80 cruise control).
void DoTrainingMode(int bits);
void TrainingHandler(int bits, _CAR_DATA* car);
void HandleInterviewTasks(int bits, _CAR_DATA* car);
void HandleStopwatch();
// 1 when the task was newly done, 0 when it was already.
int TaskCompleted(int task);
// Shows text `id` for `ticks`; with `keep`, a message still showing is not replaced.
void SetTrainingSpeech(int id, int ticks, int keep);
int32_t GetTotalDamage(const _CAR_DATA* car);
// The test ground's zone (3 x row + column) of a position.
int GetInterviewZone(int32_t x, int32_t z);
void AddToVisitedZones(int zone);
// 1 when the zone history walks the cyclic list (length n) one step per entry in either direction.
int CheckZoneTask(const int* list, int n);
void AddToGhostTrail();
void CloseToTrail();
void EndOfTrainingReplay();
// Game start while a training demonstration is recorded: gInterviewFrames = 180.
void InitRecTrainingModeCounter();
// The zone lists.
inline constexpr int kSlalomLeft[16] = {0, 1, 4, 3, 6, 7, 10, 9, 12, 13, 10, 9, 6, 7, 4, 3};
inline constexpr int kSlalomRight[16] = {1, 2, 5, 4, 7, 8, 11, 10, 13, 14, 11, 10, 7, 8, 5, 4};
inline constexpr int kLapZones[12] = {0, 1, 2, 5, 8, 11, 14, 13, 12, 9, 6, 3};
// The parked cars of the test ground: x, z, heading, and whether x takes the random offset (1: x
// is -16000 - r, 2: r - 4700, 0: x as given).
struct INTERVIEW_CAR {
    int32_t x, z, heading;
    int random;
};
inline constexpr INTERVIEW_CAR kInterviewCars[13] = {
    {-16000, -10000, 1024, 1}, {-16000, -11000, 1024, 1}, {-16000, -14000, 1024, 1}, {-16000, -17000, 1024, 1},
    {-16000, -18500, 1024, 1}, {-12800, -10200, 1024, 0}, {-4700, -9000, 3072, 2},   {-4700, -11000, 3072, 2},
    {-4700, -12000, 3072, 2},  {-4700, -14000, 3072, 2},  {-8200, -18000, 3072, 0},  {-8200, -20000, 3072, 0},
    {-8200, -21000, 3072, 0}};
