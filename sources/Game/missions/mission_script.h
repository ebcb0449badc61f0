// The mission script: its compiler (text lines to records), its runner (one record at a time), the
// per-tick mission handler with its targets, objectives and timer, the mission texts and dash
// messages, and the mission block of a game checkpoint. Simulation code: it reaches the game's
// loop flags, saves, HUD and profile only through MISSION_HOOKS, which the game's wiring installs
// at start-up, the sound through the simulation's sound record (car_sound.h, the sound's wiring)
// and its drawing through MISSION_DRAW_HOOKS (mission_draw.h, the renderers' wiring); the lap-end
// command stores its times through the lap timing below it (lap_timing.h). Game thread only.
//
// Lifecycle: LoadMission at each game's initialisation (resets and compiles), MissionHandler once
// at the end of that initialisation and then once per live tick, DisplayMissionData once per drawn
// frame, DestroyMissionScript when the game ends.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Core/runtime/math_types.h"
#include "Core/shared/mission_timer.h"
#include "Game/missions/mission.h"

// ---- Upward hooks: what the missions ask of the game layer (the game's wiring installs them; a
// null slot does nothing) ----
struct MISSION_HOOKS {
    void (*set_stop_pad_reads)(int on);                // gStopPadReads of the game loop
    void (*save_checkpoint)(int mission);              // SETCHECKPOINT
    void (*draw_checkpoint_text)();                    // the checkpoint notice, once per drawn frame
    void (*enable_navigator)(int on);                  // DISABLENAVIGATOR / ENABLENAVIGATOR
    void (*play_render)(int a, int b);                 // the QUICKRENDER videos at load
    int (*is_restart)();                               // the game is a restart (exit_flag non-zero)
    int (*stored_car_type)();                          // USESTOREDCARTYPE: the stored player car
    // Whether the key of a key-map code (a PC scan code) is held now: the trail recorder's keys.
    int (*key_held)(int code);
    // The profile's mission difficulty: 1 easy (the interview's easy tasks, the trail's longer
    // cone bonus), else normal; normal without the hook.
    int (*mission_difficulty)();
    // The HUD's opponent bar that the bar objectives arm: whether it is set up now; set it up
    // (right-hand, top row) with its maximum, colour (0xRRGGBB) and placeholder label, value 0;
    // take it down; its value and maximum as the HUD holds them; and its value set.
    int (*opponent_bar_active)();
    void (*init_opponent_bar)(float maximum, uint32_t colour, const char* label);
    void (*reset_opponent_bar)();
    float (*opponent_bar_value)();
    float (*opponent_bar_maximum)();
    void (*set_opponent_bar_value)(float value);
};
void SetMissionHooks(const MISSION_HOOKS& hooks);
// The profile's mission difficulty is easy (through mission_difficulty; normal without it): the
// interview's easy tasks, the trail's longer cone bonus, the player's car taking less damage.
bool MissionEasy();

// ---- Compiler ----
// Compiler result codes (MissionErrorText gives their texts).
enum : int32_t {
    kZmsOk = 0, kZmsOutOfMemory = 3, kZmsEndOfFile = 4, kZmsFileNotFound = 5,
    kZmsUnrecognised = 9, kZmsEndOfLine = 10, kZmsCompiled = 11, kZmsIllegalParameter = 12,
};
// Runner results: go on (0, 11), end the tick (13).
inline constexpr int32_t kZmsEndTick = 13;
// At most this many records in a script (the checkpoint flags have one entry more).
inline constexpr int kMaxScriptRecords = 199;
// Records the handler runs in one tick at most; a script looping without a waiting command is
// stopped there (logged) and goes on next tick.
inline constexpr int kMaxRecordsPerTick = 1000;

// Variable types of ZmsVars.
enum : int32_t { kVarString = 1, kVarFloat = 2, kVarInteger = 3, kVarBoolean = 4, kVarEnd = 127 };

// One row of the script variables: a named setting that stands for a global of the game.
struct SCRIPT_VARIABLE {
    const char* name;          // upper case
    int32_t type;              // kVarString, kVarInteger or kVarBoolean
    int32_t* target;           // integer and boolean rows: the global the row stands for
    const char* default_text;  // string rows
    int32_t default_int;       // integer and boolean rows
    char* text;                // string rows: the row's own heap copy, or null (freed by the table)
};
// The 76 rows in their fixed order (compiled assignments hold row numbers; row 0 is EVENTSCRIPT).
// The table keeps its size; the compiler and the runner set the rows' values.
extern std::vector<SCRIPT_VARIABLE> ZmsVars;

// Loads and compiles "Scripts\Missions\Mission%d.zms" (0: a free level, no script). 1 when the game
// can start, 0 on failure (logged with the file and line).
int LoadMission(int game_mode);
// Compiles one file as LoadMission does, without its resets; a result code (4 when it compiled).
int CompileMissionScript(const char* file_name);
// Compiles one text line (the line counter is the caller's); a result code (0 or 10 are normal).
int CompileMissionLineText(const std::string& line);
const char* MissionErrorText(int code);
// The last compile error: file, line (0-based), code; code 0 when the last compile succeeded.
struct MissionCompileError { std::string file; int line = 0; int code = 0; };
const MissionCompileError& LastMissionCompileError();
void DestroyMissionScript();

// Variables.
int GetVariableIndex(const char* name);                  // row or -1
int32_t GetVariableType(int row);                        // kVar..., kVarEnd outside the table
int32_t GetIntegerMissionVariable(int row);              // 0 for a string row
const char* GetStringMissionVariable(int row);           // nullptr for other rows or no text
// A string row gets a fresh heap copy of the text (the old one is freed); nothing for other rows,
// a null row or a null text, and nothing changes when the copy cannot be made.
void SetStringMissionVariable(int row, const char* text);
void SetMissionVariableString(SCRIPT_VARIABLE* row, const char* text);
void SetIntegerMissionVariable(int row, int32_t value);
void SetBooleanMissionVariable(int row, int32_t value);
void ResetMissionVariables();

// The compiled script.
struct ScriptRecord {
    int32_t opcode = 0;
    int32_t params[20] = {};   // plain parameters, or the variable row and value, or count and cars
    int32_t count = 0;         // parameters in use
    std::string text;          // text, label name or string value
};
// The compiled records in script order: record k runs as line k (execution_line). Filled by the
// compiler, emptied by DestroyMissionScript; the runner, the handler and the checkpoint replay read it.
extern std::vector<ScriptRecord> MissionList;
int NumScriptLines();
const ScriptRecord* MissionRecord(int index);            // nullptr outside the script
int CheckpointCommandFlag(int entry);                    // Checkpoints_CommandsFlagArray[entry]
// Appends a label (its name upper-cased) standing before record `index`; duplicates are kept and
// the first one wins. 1, or 0 when it could not be stored (logged; the label is missing).
int AddLabel(const char* name, int32_t index);
int GetLabelPosition(const char* name);                  // record index of the first such label, or -1
// The name of the command an opcode runs (the first row of that opcode), or nullptr.
const char* GetScriptCommandName(int opcode);
int FindMissionCommand(const char* word);                // opcode, or -1

extern int32_t execution_line;
// Compile-time settings the game's initialisation reads.
extern int32_t MissionQuickRender[2], MissionNotSoQuickRender[2];   // video pairs, -1 none
extern int32_t gLoseTailSounds[4], gNumLoseTailSounds;
extern int32_t ChaseCarType, MCS_CameraPositionsSet;
extern PLAYER_CAR_STATE MLast;
extern int32_t curr_line;

// ---- Runner ----
int32_t ExecuteMissionScript(const ScriptRecord& record);

// ---- Handler, targets, timer ----
struct MISSION_TARGET {
    int32_t radius;
    int32_t damage;
    int32_t car_id;
    int32_t event;
    uint32_t flags;     // 0x1 enabled, 0x2 window, 0x4 lose tail, 0x8 event, 0x10 no pulse, 0x20 no
                        // marker, 0x40 no tracer, 0x80 never detected, 0x100 car target, 0x200 too
                        // fast, 0x400 no lose-tail message
    int32_t pos[3];
    int32_t pos_w;
    int32_t arrow[3];
    int32_t spare48;
};
static_assert(sizeof(MISSION_TARGET) == 52);
inline constexpr int kMissionTargets = 10;
extern MISSION_TARGET MissionTargets[kMissionTargets];
extern MISSION_TIMER zms_countdown;
extern CHECKPOINT_DATA Checkpoint;
extern int32_t MaxPlayerDamage;
extern int32_t gEventTargetRange[kMissionTargets];
extern int32_t MissionSounds[7];
extern int32_t bonus_time, bonus_count;
extern char bonus_text[64];
extern int32_t MissionHasBeenCompleted;
extern int32_t CopsAllowed;
// Mission-owned settings the script variables stand for.
extern int32_t gNeedToLoseTail, PlayerMustBeHidden, PlayerCarIsDodgy, scare_target, gCopRespawnTime;
extern int32_t gChaseModeHitsRequired, gCopDesiredSpeedScale, gCopMaxPowerScale;
extern int32_t autoMaxPowerScaleLimit, autoDesiredSpeedScaleLimit, gLapCount, gNumLaps;
extern int32_t carnage_score, gBitchingMode, RoadblockTimer, gbCopCarImmortality;
extern int32_t gEnableLoseTailSounds, gAllowCopSpeech, gCopCarWipedOutDamage;
extern int32_t gOpponentBarForCarDestroy;
extern float ReplayCarEndPosition[3];          // where the chase car stopped
extern VECTOR ReplayCarOffset;                 // x, z: the cut scene's offset from that point
inline constexpr int kModelTimeBonusEntries = 1152;   // entries of ModelTimeBonus (smashables.h)

void MissionHandler();
void ZMSHandleTimer(MISSION_TIMER* timer);
void ZMSInitTimer(MISSION_TIMER* timer, int seconds);
void HandleMissionTarget(MISSION_DATA* m);
void HandleMissionObjective(MISSION_DATA* m);
void MissionComplete();
void MissionFailed();
int32_t NearestTargetDistance();
// Event-bound targets (flags 0x1 and 0x8) follow their event: the first key-triggered event of
// the event list whose key is the target's event puts the target's x and z at its first object
// (truncated); an event without objects, or none at all, leaves the target where it is.
void MissionTargetEvents();
// Unless the mission has already failed: the mission fails out of range (reason 3, 90 ticks) once
// an event-bound target with a range (gEventTargetRange) has its event's first object farther
// from the player's car than that range (MissionDistance).
void ControlRangedEvents();
void AddTimeBonus(MISSION_DATA* m, int seconds);
// The smashed-object hooks: AddTimeBonus on the running mission; payback on and the nearest
// target within its radius.
void MissionTimeBonus(int seconds);
bool MissionPaybackNear();
// The distance rule of the missions: max(|dx|, |dz|) + min(|dx|, |dz|) / 2.
int32_t MissionDistance(int32_t dx, int32_t dz);

// ---- Texts and dash messages ----
int AddDashMessage(const char* text, int32_t threshold);
const char* GetDashMessage(int32_t ticks);
const char* GetDashMessageRevert(int32_t ticks);
void ClearDashData();
int NumDashMessages();
void DisplayMissionData();
int DisplayMissionTargetData();
// Draws a mission text in the middle of the screen (nothing while paused or with no text).
void DrawMissionText(const char* text);
// The opponent bar's value for the HUD, asked every frame: 1 with *value set when the running
// objective gives one (the gang car's damage; the damage of the first car target not yet wrecked
// while the bar stands for a car to destroy), else 0 and *value untouched.
int OpponentBarHackGetter(float* value);

// ---- Checkpoint block ----
// The mission record, its timer and its checkpoint-race record as a game snapshot stores them
// (little-endian, field by field; each pointer word of the record is stored as 1 when set, 0 when
// null). Reading keeps the pointers of `out` and ends the message text inside its field.
inline constexpr size_t kMissionRecordBytes = 528;
inline constexpr size_t kMissionTimerBytes = 24;
inline constexpr size_t kCheckpointRecordBytes = 72;
void WriteMissionRecord(const MISSION_DATA& m, uint8_t out[kMissionRecordBytes]);
void ReadMissionRecord(const uint8_t in[kMissionRecordBytes], MISSION_DATA& out);
void WriteMissionTimer(const MISSION_TIMER& t, uint8_t out[kMissionTimerBytes]);
void ReadMissionTimer(const uint8_t in[kMissionTimerBytes], MISSION_TIMER& out);
void WriteCheckpointRecord(const CHECKPOINT_DATA& c, uint8_t out[kCheckpointRecordBytes]);
void ReadCheckpointRecord(const uint8_t in[kCheckpointRecordBytes], CHECKPOINT_DATA& out);

inline constexpr size_t kMissionSnapshotBytes = 768;
void MScriptSaveState(std::span<uint8_t, kMissionSnapshotBytes> block);
// Applies a block. A block whose script line lies outside the kMaxScriptRecords records a script
// may hold is refused whole (logged, nothing changed): false.
bool MScriptLoadState(std::span<const uint8_t, kMissionSnapshotBytes> block);
// Replays the script from record 0 past `saved_line`, skipping the flagged records (a restored
// checkpoint); at most kMaxRecordsPerTick * 50 records. False when the bound stopped it.
bool ReplayMissionScriptTo(int32_t saved_line);
