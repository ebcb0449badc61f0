// The mission script compiler and runner, and the script variables (mission_script.h). Every
// command is one row of the command table (near the end): its name, its numbers, its checkpoint
// flag, the handler that compiles it and the handler that runs its records. A record's opcode is
// its row, so the runner goes from a record to its handler by index.
#include "Game/missions/mission_script.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/time.h>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/light_levels.h"
#include "Core/shared/player_car_model.h"
#include "Core/shared/score_record.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/missions/checkpoint_race.h"
#include "Game/missions/countdown.h"
#include "Game/missions/events.h"
#include "Game/missions/lap_timing.h"
#include "Game/missions/mission_local.h"
#include "Game/missions/set_pieces.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/chase.h"
#include "Game/replay/cut_scene.h"
#include "Game/replay/director.h"
#include "Game/replay/replay.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/cops.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/lamps.h"
#include "Game/world/level_models.h"
#include "Game/world/map_stream.h"
#include "Game/world/smashables.h"
#include "Game/world/weather.h"
#include "platform/hook_records.h"

// Compiles a mission's text into MissionList and runs its records one at a time. LoadMission
// resets the mission state and feeds the script line by line to CompileMissionLine, which looks
// words up in kCommands; a compile handler appends a record or acts at once on the level and the
// player. Later ExecuteMissionScript takes a record, calls its run handler and moves
// execution_line by the step that handler chose. Numeric script variables point straight at the
// simulation's globals, so both sides share them. Destroying a script frees the string variables'
// texts, so the variables must be reset before the next one is compiled.
int32_t execution_line = 0;
int32_t curr_line = 0;
int32_t giNextScript = -1, giTryItScript = -1, giDemoScript = -1;
int32_t MissionQuickRender[2] = {-1, -1};
int32_t MissionNotSoQuickRender[2] = {-1, -1};
int32_t gLoseTailSounds[4] = {};
int32_t gNumLoseTailSounds = 0;
int32_t ChaseCarPalette = 0;
int32_t MCS_CameraPositionsSet = 0;
VECTOR ReplayCarOffset = {};
int32_t gPlayerForceDamage = 0;
int32_t Reuse_player_data = 0;
int32_t giCurrentMissionNumber = 0;
// Script variables read by the car simulation and the traffic (their script defaults).
int32_t gDodgySpeedFactor = 4096, gDodgyBrakeFactor = 4096;
int32_t gChaseRamMode = 0;
PLAYER_CAR_STATE MStart = {}, MNext = {}, MLast = {};

namespace {

int CompileMissionLine();   // after the command table

// ---- The variable table ----
int32_t g_rank_trigger_word = 0;   // word 5 of the police data, kept here until the police own it

// The names are upper case because lookups compare exactly and the compiler upper-cases its words
// first. EVENTSCRIPT must stay the first row: CompileSetVariable knows it by index 0. A row's
// string text starts null and gets its default from ResetMissionVariables.
std::vector<SCRIPT_VARIABLE> BuildVariables() {
    auto I = [](const char* n, int32_t* t, int32_t d) { return SCRIPT_VARIABLE{n, kVarInteger, t, nullptr, d, nullptr}; };
    auto B = [](const char* n, int32_t* t, int32_t d) { return SCRIPT_VARIABLE{n, kVarBoolean, t, nullptr, d, nullptr}; };
    auto S = [](const char* n, const char* d) { return SCRIPT_VARIABLE{n, kVarString, nullptr, d, 0, nullptr}; };
    return {
        S("EVENTSCRIPT", "default.zes"),
        I("COP_AGGRESSION", &FelonyRating, 5),
        I("NUM_CHECKPOINTS", &Checkpoint.count, 0),
        I("OBJECTIVE", &mission.objective, 0),
        I("CHECKPOINT_INDEX", &Checkpoint.index, 0),
        S("FAILEDMESSAGE", "The message for a failed mission \nhas not been set!"),
        I("MAX_COPS", &max_active_cops, 0),
        S("WINDOWMESSAGE", "The message for missing the mission \nwindow has not been set!"),
        B("USEBADGUYMODEL", &gUseBadGuyModel, 0),
        B("USECOPMODEL", &gUseCopModel, 1),
        I("MAXPLAYERDAMAGE", &MaxPlayerDamage, 19000),
        I("MISSIONID", &mission.id, 0),
        I("DAMAGESCALE", &player_damage_factor, 100),
        B("NEEDTOLOSETAIL", &gNeedToLoseTail, 0),
        B("DEBUGINFO", &mission.debug_info, 0),
        I("COP_RESPAWN", &gCopRespawnTime, 0),
        I("MAXSCARERESULT", &scare_target, 0),
        S("CHASEFILENAME", "no_chase"),
        B("DODGYCAR", &PlayerCarIsDodgy, 0),
        B("MUSTBEHIDDEN", &PlayerMustBeHidden, 0),
        S("LOSETAILMESSAGE", "LOSETAILMESSAGE command missing"),
        S("SMASHEDMESSAGE", "SMASHEDMESSAGE command missing"),
        S("OUTOFRANGEMESSAGE", "OUTOFRANGEMESSAGE command missing"),
        S("CARGOTAWAYMESSAGE", "CARGOTAWAYMESSAGE command missing"),
        I("SMASHEDSOUND", &MissionSounds[1], -1),
        I("OUTOFRANGESOUND", &MissionSounds[2], -1),
        I("GOTAWAYSOUND", &MissionSounds[3], -1),
        I("WINDOWSOUND", &MissionSounds[5], -1),
        I("LOSETAILSOUND", &MissionSounds[6], -1),
        I("TARGETDAMAGE", &mission.target_damage, -1),
        B("CHASERAMMODE", &gChaseRamMode, 0),
        I("CHASEMODEHITS", &gChaseModeHitsRequired, 100),
        I("OUTERRADIUS", &mission.outer_radius, 3000),
        I("WINDOWRADIUS", &mission.window_radius, 0),
        I("MAXSPEED", &mission.max_speed, 0),
        B("MAXSPEEDENABLE", &mission.max_speed_enable, 0),
        I("COPS_SPEEDSCALE", &gCopDesiredSpeedScale, 4096),
        I("COPS_POWERSCALE", &gCopMaxPowerScale, 4096),
        B("CANBEFAILED", &mission.can_be_failed, 0),
        I("TRAILMODEL", &mission.trail_model, 426),
        I("COPS_AUTOPOWERSCALE", &autoMaxPowerScaleLimit, 819),
        I("COPS_AUTOSPEEDSCALE", &autoDesiredSpeedScaleLimit, 819),
        S("MAXSPEEDMESSAGE", "MAXSPEEDMESSAGE command missing"),
        B("PAYBACK", &mission.payback, 0),
        I("PAYBACKRADIUS", &mission.payback_radius, 0),
        S("OPPONENTBAR", "Not set"),
        I("USERVAR1", &mission.user_var[0], 0),
        I("USERVAR2", &mission.user_var[1], 0),
        I("USERVAR3", &mission.user_var[2], 0),
        I("USERVAR4", &mission.user_var[3], 0),
        I("USERVAR5", &mission.user_var[4], 0),
        I("LAPCOUNT", &gLapCount, 0),
        I("NUMLAPS", &gNumLaps, 0),
        I("CARNAGESCORE", &carnage_score, 0),
        I("BITCHINGMODE", &gBitchingMode, 0),
        S("DAMAGEBAR", "Not set"),
        S("FELONYBAR", "Not set"),
        I("ROADBLOCKRESPAWN", &RoadblockTimer, 450),
        I("ROADBLOCKTRIGGER", &g_rank_trigger_word, 0),
        B("COPS_BATTERPLAYER", &gBatterPlayer, 0),
        B("COPS_IMMORTAL", &gbCopCarImmortality, 0),
        B("ENABLELOSETAILSOUNDS", &gEnableLoseTailSounds, 0),
        B("DO_PUPPY_DOG_COP", &gPuppyDogCop, 0),
        B("ALLOWCOPSPEECH", &gAllowCopSpeech, 1),
        I("DODGY_BRAKE_FACTOR", &gDodgyBrakeFactor, 4096),
        I("DODGY_SPEED_FACTOR", &gDodgySpeedFactor, 4096),
        I("GHOSTCARTYPE", &mission.ghost_car_type, 0),
        I("EVENTTARGETRANGE0", &gEventTargetRange[0], 0),
        I("EVENTTARGETRANGE1", &gEventTargetRange[1], 0),
        I("EVENTTARGETRANGE2", &gEventTargetRange[2], 0),
        I("EVENTTARGETRANGE3", &gEventTargetRange[3], 0),
        I("EVENTTARGETRANGE4", &gEventTargetRange[4], 0),
        I("COPWIPEOUTDAMAGE", &gCopCarWipedOutDamage, 7000),
        I("DEMOSCRIPT", &giDemoScript, -1),
        I("NEXTSCRIPT", &giNextScript, -1),
        I("TRYITSCRIPT", &giTryItScript, -1),
    };
}

}  // namespace

std::vector<SCRIPT_VARIABLE> ZmsVars = BuildVariables();
namespace {
// The string variables own their texts: released at exit, before the table itself goes (a later
// definition in one file is destroyed first), so that no text outlives its only pointer.
struct VariableTextsReleasedAtExit {
    ~VariableTextsReleasedAtExit() {
        for (SCRIPT_VARIABLE& v : ZmsVars)
            if (v.type == kVarString) {
                free(v.text);
                v.text = nullptr;
            }
    }
} variable_texts_released_at_exit;
}  // namespace
// A record's index here is what labels, the call stack and execution_line hold, so records may be
// added at the end but not moved or removed once labels exist.
std::vector<ScriptRecord> MissionList;

namespace {

struct Label {
    std::string name;   // upper case
    int32_t index;      // the record the label stands before
};

struct ScriptState {
    std::vector<Label> labels;                   // ScriptLabels, in the order added
    // One entry longer than the record limit, because a flagged command marks the entry after its
    // record and that can be index kMaxScriptRecords.
    int32_t flags[kMaxScriptRecords + 1] = {};   // Checkpoints_CommandsFlagArray
    std::string line;                            // MissionBuffer: what is left of the line
    size_t at = 0;                               // read position in `line`
    // Scratch space for the numbers of the command being compiled. The next command overwrites it,
    // so a handler copies what it wants to keep.
    int32_t int_params[20] = {};
    int32_t call_stack[100] = {};
    int32_t stack_position = 0;
    int32_t sound_toggle = 0;
    // Runs parallel to dash_times: entry i of one belongs to entry i of the other.
    std::vector<std::string> dash_texts;
    std::vector<int32_t> dash_times;
    MissionCompileError error;
    std::string file;
    // mission.map_name points into this buffer, so writing here changes the name the mission sees.
    char map_name_buffer[64] = {};
    char overhead_map[64] = {};
} s;

MISSION_HOOKS g_hooks{};
// Without the hook a load counts as a first start, not as a restart.
bool IsRestart() { return g_hooks.is_restart && g_hooks.is_restart(); }

__attribute__((format(printf, 1, 2))) void Log(const char* fmt, ...) {
    if (!gDebugLogKeyMissionScript) return;
    va_list args;
    va_start(args, fmt);
    LogTextV(fmt, args);
    va_end(args);
}
// Errors the designer must see are logged whatever the switch.
__attribute__((format(printf, 1, 2))) void LogError(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    LogTextV(fmt, args);
    va_end(args);
}

// ---- Words ----
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsStop(char c) { return c == '\n' || c == '\r' || c == ',' || c == ';'; }

// The character that ends a word is consumed with it, so in "X, 5" the comma goes with X and the 5
// is found next. In "X , 5" the blank goes with X, and the following call meets the comma and
// reports the end of the line.
int fScanWord(std::string& out) {
    out.clear();
    const std::string& l = s.line;
    while (s.at < l.size() && IsBlank(l[s.at])) ++s.at;
    if (s.at >= l.size()) return kZmsEndOfLine;
    if (IsStop(l[s.at])) {
        ++s.at;
        return kZmsEndOfLine;
    }
    while (s.at < l.size() && !IsBlank(l[s.at]) && !IsStop(l[s.at])) {
        // Letters beyond the 255th are dropped, but the loop still reads past them so that they do
        // not turn up as another word.
        if (out.size() < 255) out += l[s.at];
        ++s.at;
    }
    if (s.at < l.size()) ++s.at;   // the ending character goes with the word
    return kZmsOk;
}

// Reads from the next quote to the closing one. Anything else in that place is an illegal
// parameter, and so are a missing closing quote and a control character, tab included. There are
// no escapes: a backslash is kept as an ordinary letter.
int fScanString(std::string& out) {
    out.clear();
    const std::string& l = s.line;
    while (s.at < l.size() && IsBlank(l[s.at])) ++s.at;
    if (s.at >= l.size() || l[s.at] == '\n' || l[s.at] == '\r') return kZmsEndOfLine;
    if (l[s.at] != '"') return kZmsIllegalParameter;
    ++s.at;
    while (true) {
        if (s.at >= l.size() || uint8_t(l[s.at]) < 0x20) return kZmsIllegalParameter;
        if (l[s.at] == '"') break;
        if (out.size() < 255) out += l[s.at];
        ++s.at;
    }
    ++s.at;
    return kZmsOk;
}

// A number word: leading sign and digits; 12 when the word does not begin with a number.
int ScanNumber(int32_t& value) {
    std::string w;
    if (fScanWord(w) != kZmsOk || w.empty()) return kZmsEndOfLine;
    const char* p = w.c_str();
    const char* digits = (*p == '-' || *p == '+') ? p + 1 : p;
    if (!isdigit(uint8_t(*digits))) return kZmsIllegalParameter;
    value = int32_t(strtoll(p, nullptr, 10));
    return kZmsOk;
}

std::string Upper(std::string w) {
    for (char& c : w) c = char(toupper(uint8_t(c)));
    return w;
}

// Whether `text` is the upper-case label `name` in any case (without building a string: GOTO and
// GOSUB look their label up each time they run).
bool SameLabel(const std::string& name, const char* text) {
    size_t i = 0;
    // The test for 0 stops at the end of a shorter text before reading past it; the return below
    // then rejects a text that goes on after the label's last letter.
    for (; i < name.size(); ++i)
        if (text[i] == 0 || name[i] != char(toupper(uint8_t(text[i])))) return false;
    return text[i] == 0;
}

// The compiler's records go through here, which keeps MissionList within the size the flags array
// was made for. A full list is reported with the out-of-memory code and ends the compile.
int AddScriptLine(ScriptRecord r) {
    if (int(MissionList.size()) >= kMaxScriptRecords) {
        LogError("Mission script %s: more than %d records at line %d", s.file.c_str(), kMaxScriptRecords,
                 int(curr_line));
        return kZmsOutOfMemory;
    }
    MissionList.push_back(std::move(r));
    return kZmsOk;
}

ScriptRecord Plain(int opcode, std::initializer_list<int32_t> params) {
    ScriptRecord r;
    r.opcode = opcode;
    for (int32_t p : params) r.params[r.count++] = p;
    return r;
}

// ---- Compiling a command ----
// What a compile handler is told of its command: the opcode it records (INC and DEC record those
// of INCREASE and DECREASE) and the numbers its plain form reads.
struct CompileCall {
    int32_t opcode;
    int32_t n_params;
};
// A compile handler reads the rest of its command from the line. kZmsCompiled goes on to the next
// word of the line; any other code ends the line with it (0 and 10 are normal ends).
using CompileHandler = int (*)(const CompileCall& c);

// Stops at the first number that fails and passes on its code: a missing one ends the line
// quietly, while a word that is no number makes the whole compile fail.
int ScanCommandParameters(const CompileCall& c) {
    for (int i = 0; i < c.n_params; ++i) {
        int rc = ScanNumber(s.int_params[i]);
        if (rc != kZmsOk) return rc;
    }
    return kZmsOk;
}

// Turns the plain success of AddScriptLine into kZmsCompiled, which tells CompileMissionLine to
// read another command from the same line. Handlers that return AddScriptLine's code directly end
// the line instead.
int Emit(ScriptRecord r) {
    int rc = AddScriptLine(std::move(r));
    return rc == kZmsOk ? kZmsCompiled : rc;
}

// Reads a quoted text into a fixed name buffer (upper-cased when asked); empties it on a bad text.
int ScanNameInto(char* buffer, size_t size, bool upper) {
    std::string text;
    int rc = fScanString(text);
    if (rc != kZmsOk) {
        buffer[0] = 0;
        return rc;
    }
    if (upper) text = Upper(text);
    snprintf(buffer, size, "%s", text.c_str());
    return kZmsCompiled;
}

// Random weather for a level (the one place the mission code reads the clock).
void SetRandomWeather(int level) {
    gDoSnow = gDoRain = gDoLightning = 0;
    do_fogging = 0;
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // Just the low four bits count, one for each kind of weather, so the milliseconds serve as a
    // cheap random number.
    const uint32_t v = uint32_t(tv.tv_sec * 1000 + tv.tv_usec / 1000);
    // Per level, whether rain, lightning, snow and fog may occur. A bit that is set still gives
    // nothing where the level's entry is 0.
    static const int kWeather[4][4] = {{1, 1, 0, 0}, {1, 1, 0, 1}, {1, 1, 0, 0}, {1, 1, 1, 1}};
    const int* row = kWeather[level >= 0 && level <= 3 ? level : 0];
    // Rain is settled first because the rest depends on it: lightning needs rain, snow needs a dry
    // day and fog a dry night without snow. On level 3, low bits 3 give rain with lightning and
    // low bits 4 give snow by day; on level 0 the same 4 gives clear weather.
    if (v & 1) {
        gDoRain = row[0];
        if (gDoRain && (v & 2)) gDoLightning = row[1];
    }
    if ((v & 4) && !gDoRain && !gNight) gDoSnow = row[2];
    if ((v & 8) && !gDoRain && !gDoSnow && gNight) do_fogging = row[3];
}

// Refuses boolean and string rows as well as -1, so the stepping and adding commands can write
// through the row's target without a test when they run.
bool IsIntegerRow(int v) { return v >= 0 && ZmsVars[v].type == kVarInteger; }

// The next word as a variable row (any case), or -1; false at the end of the line.
bool ScanVariable(int& row) {
    std::string word;
    if (fScanWord(word) != kZmsOk || word.empty()) return false;
    row = GetVariableIndex(Upper(word).c_str());
    return true;
}

// A SET record of the named variable (the SET command, or a line beginning with a variable's name):
// a quoted text for a string row, else a number. EVENTSCRIPT takes its text at once, unrecorded.
int CompileSetVariable(int32_t opcode, const std::string& name_word) {
    const std::string name = Upper(name_word);
    const int row = GetVariableIndex(name.c_str());
    // A line that starts with neither a command nor a variable ends up here, and this code stops
    // the whole compile.
    if (row < 0) return kZmsUnrecognised;
    ScriptRecord r;
    r.opcode = opcode;
    // The row goes into params[0] and a number into params[1]; a string value travels in the
    // record's text. RunSet and Target read them from the same places.
    r.params[0] = row;
    r.count = 1;
    if (ZmsVars[row].type == kVarString) {
        int rc = fScanString(r.text);
        if (rc != kZmsOk) return rc;
        // The event script's name is stored while compiling, so it is already in place when
        // LoadMission returns.
        if (row == 0) {
            SetStringMissionVariable(0, r.text.c_str());
            return kZmsOk;
        }
    } else {
        int rc = ScanNumber(r.params[1]);
        if (rc != kZmsOk) return rc;
        r.count = 2;
    }
    // Success is kZmsOk here, not kZmsCompiled, so whatever follows the value on the line is not
    // read.
    int rc = AddScriptLine(std::move(r));
    return rc;
}

// The plain form: the row's numbers, then one record of them; a missing number drops the command.
int CompilePlain(const CompileCall& c) {
    const int rc = ScanCommandParameters(c);
    if (rc != kZmsOk) return rc;
    ScriptRecord r = Plain(c.opcode, {});
    for (int i = 0; i < c.n_params; ++i) r.params[r.count++] = s.int_params[i];
    return Emit(std::move(r));
}

// A record without parameters that ends the line's compiling (what follows it is not read).
int CompileBare(const CompileCall& c) { return AddScriptLine(Plain(c.opcode, {})); }

int CompileSet(const CompileCall& c) {
    std::string word;
    int rc = fScanWord(word);
    if (rc != kZmsOk || word.empty()) return kZmsEndOfLine;
    return CompileSetVariable(c.opcode, word);
}

// INC, INCREASE, DEC, DECREASE: an integer variable; the record ends the line's compiling.
int CompileStepVariable(const CompileCall& c) {
    int v;
    if (!ScanVariable(v)) return kZmsEndOfLine;
    if (!IsIntegerRow(v)) return kZmsIllegalParameter;
    return AddScriptLine(Plain(c.opcode, {v}));
}

// ADD, SUB: an integer variable and a number.
int CompileAddSub(const CompileCall& c) {
    int v;
    if (!ScanVariable(v)) return kZmsEndOfLine;
    if (!IsIntegerRow(v)) return kZmsIllegalParameter;
    int32_t n;
    int rc = ScanNumber(n);
    if (rc != kZmsOk) return rc == kZmsEndOfLine ? rc : kZmsIllegalParameter;
    return Emit(Plain(c.opcode, {v, n}));
}

// The IF commands: any variable and a number.
int CompileComparison(const CompileCall& c) {
    int v;
    if (!ScanVariable(v)) return kZmsEndOfLine;
    if (v < 0) {
        Log("%sVariable not found.", ComparisonPrefix(c.opcode));
        return kZmsIllegalParameter;
    }
    int32_t n;
    int rc = ScanNumber(n);
    if (rc != kZmsOk) return rc;
    return Emit(Plain(c.opcode, {v, n}));
}

// LABEL: the next record's index under the upper-cased name; nothing is recorded.
int CompileLabel(const CompileCall&) {
    std::string word;
    if (fScanWord(word) != kZmsOk || word.empty()) return kZmsEndOfLine;
    AddLabel(word.c_str(), int32_t(MissionList.size()));
    return kZmsCompiled;
}

// GOTO, GOSUB: the label's name as written (looked up when run).
int CompileJump(const CompileCall& c) {
    std::string word;
    if (fScanWord(word) != kZmsOk || word.empty()) return kZmsEndOfLine;
    ScriptRecord r = Plain(c.opcode, {});
    r.text = word;
    return Emit(std::move(r));
}

// LOG, LOADTRAIL, ENABLEMODEL, DISABLEMODEL: a quoted text.
int CompileText(const CompileCall& c) {
    ScriptRecord r = Plain(c.opcode, {});
    int rc = fScanString(r.text);
    if (rc != kZmsOk) return rc;
    return Emit(std::move(r));
}

// A number, multiplied by `scale`, and a quoted text.
int CompileNumberAndText(const CompileCall& c, int32_t scale) {
    int32_t n;
    int rc = ScanNumber(n);
    if (rc != kZmsOk) return rc;
    ScriptRecord r = Plain(c.opcode, {n * scale});
    rc = fScanString(r.text);
    if (rc != kZmsOk) return rc;
    return Emit(std::move(r));
}
// INFORMPLAYER, ADDDASHMESSAGE: seconds (recorded as ticks) and a text.
int CompileTimedText(const CompileCall& c) { return CompileNumberAndText(c, 50); }
// MODELBONUS: seconds of bonus and a model name.
int CompileModelBonus(const CompileCall& c) { return CompileNumberAndText(c, 1); }

// SPAWNCOPS: a count (0 to 3) and x, y, z for each car.
int CompileSpawnCops(const CompileCall& c) {
    int32_t n;
    int rc = ScanNumber(n);
    if (rc != kZmsOk) return rc;
    // At most three cars also keeps the record to ten numbers: the count and three coordinates for
    // each car. A count of 2 reads six numbers and records seven.
    n = n < 0 ? 0 : (n > 3 ? 3 : n);   // a negative count places no car
    ScriptRecord r = Plain(c.opcode, {n});
    for (int i = 0; i < n * 3; ++i) {
        rc = ScanNumber(r.params[1 + i]);
        if (rc != kZmsOk) return rc;
    }
    r.count = 1 + n * 3;
    return Emit(std::move(r));
}

// ---- Compile-time commands: they act while the script compiles and record nothing.

int CompileLoadMap(const CompileCall&) {
    int rc = ScanNameInto(s.map_name_buffer, sizeof s.map_name_buffer, true);
    if (rc != kZmsCompiled) {
        mission.map_name = nullptr;
        return rc;
    }
    mission.map_name = s.map_name_buffer;
    static const char* const kLevels[] = {"MIAMI_01.LEV", "FRISCO_01.LEV", "LA_01.LEV", "NY_01.LEV",
                                          "IVIEW.LEV",    "TRAIN.LEV",     "NC_01.LEV"};
    for (int i = 0; i < 7; ++i)
        if (strcmp(s.map_name_buffer, kLevels[i]) == 0) GameLevel = i;
    return kZmsCompiled;
}

int CompileOverheadMap(const CompileCall&) { return ScanNameInto(s.overhead_map, sizeof s.overhead_map, false); }

// RANDOMCHASE "name": the recorded chases "ReplayData\Chase\<name>0.leader", 1, 2 ... up to the
// first missing one; with at least one, the next of them plays (the same one on a restart).
int CompileRandomChase(const CompileCall&) {
    std::string chase;
    int rc = fScanString(chase);
    if (rc != kZmsOk) return rc;
    int count = 0;
    // Each number is tested by opening and closing its file. The limit of 256 matches the override
    // index, which is kept to one byte.
    for (; count < 256; ++count) {
        char path[160];
        snprintf(path, sizeof path, "ReplayData\\Chase\\%s%d.leader", chase.c_str(), count);
        FILE* f = InternalFOpen(path, 1, "rb");
        if (!f) break;
        fclose(f);
    }
    if (count == 0) {
        Log("RANDOMCHASE %s: no recorded chase", chase.c_str());
        return kZmsCompiled;
    }
    // With three recordings the index goes 0, 1, 2 and back to 0. A restart leaves it alone, so
    // that the player meets the same chase again.
    if (!IsRestart()) {
        gChaseOverridePrev = gChaseOverride;
        gChaseOverride = uint8_t((uint8_t(gChaseOverride + 1)) % count);
    }
    // The base name is limited to 50 characters to leave room for the number.
    snprintf(MissionName, sizeof MissionName, "%.50s%d", chase.c_str(), int(gChaseOverride));
    gMissionReplaying = 1;
    ReplayMode = 3;
    return kZmsCompiled;
}

// A video pair: the first number, and the second when one follows (else -1, the word left unread).
int ScanVideoPair(int32_t* pair) {
    int32_t a, b = -1;
    int rc = ScanNumber(a);
    if (rc != kZmsOk) return rc;
    // ScanNumber consumes the word even when it is no number. Going back to this position lets the
    // line loop read that word as the next command.
    const size_t keep = s.at;
    if (ScanNumber(b) != kZmsOk) {
        b = -1;
        s.at = keep;
    }
    pair[0] = a;
    pair[1] = b;
    return kZmsCompiled;
}
int CompileQuickRender(const CompileCall&) { return ScanVideoPair(MissionQuickRender); }
int CompileNotSoQuickRender(const CompileCall&) { return ScanVideoPair(MissionNotSoQuickRender); }

// Reads a count, held to 0 to 4, and then that many samples. The count is stored last, so a list
// that breaks off leaves the former count standing.
int CompileLoseTailSounds(const CompileCall&) {
    int32_t n;
    int rc = ScanNumber(n);
    if (rc != kZmsOk) return rc;
    n = n < 0 ? 0 : (n > 4 ? 4 : n);
    for (int i = 0; i < n; ++i) {
        rc = ScanNumber(gLoseTailSounds[i]);
        if (rc != kZmsOk) return rc;
    }
    gNumLoseTailSounds = n;
    return kZmsCompiled;
}

// A compile-time setting: the row's numbers first (a missing one drops the command), then
// `apply` with them.
int Setting(const CompileCall& c, void (*apply)(const int32_t* p)) {
    const int rc = ScanCommandParameters(c);
    if (rc != kZmsOk) return rc;
    apply(s.int_params);
    return kZmsCompiled;
}

// The two numbers are the first and third coordinate; the middle one is fixed at -500.
int CompileSetPlayerPosition(const CompileCall& c) {
    return Setting(c, [](const int32_t* p) {
        mission.start_set = 1;
        mission.start_pos[0] = p[0];
        mission.start_pos[1] = -500;
        mission.start_pos[2] = p[1];
    });
}
int CompileSetPlayerYRotation(const CompileCall& c) {
    return Setting(c, [](const int32_t* p) { mission.start_heading = p[0]; });
}
int CompileUseLastPlayerPosition(const CompileCall& c) {
    return Setting(c, [](const int32_t*) {
        // MNext is copied on a first start only. A restart uses the MStart kept from then, so the
        // player begins at the same place even if MNext has changed since.
        if (!IsRestart()) {
            Log("MSCRIPT: Reusing player position (MStart = MNext)");
            MStart = MNext;
        }
        mission.start_set = 1;
        Reuse_player_data = 1;
        mission.start_pos[0] = MStart.position[0];
        mission.start_pos[1] = -500;
        mission.start_pos[2] = MStart.position[2];
    });
}
int CompileRaining(const CompileCall& c) { return Setting(c, [](const int32_t*) { gDoRain = 1; }); }
int CompileSnowing(const CompileCall& c) { return Setting(c, [](const int32_t*) { gDoSnow = 1; }); }
int CompileFoggy(const CompileCall& c) { return Setting(c, [](const int32_t*) { do_fogging = 1; }); }
// NIGHT and DARKNIGHT both set gNight and differ in gDarkNight, so the later of the two in a
// script wins. LIGHTNING and DAWN switch the night on as well, while DUSK leaves it alone.
int CompileNight(const CompileCall& c) {
    return Setting(c, [](const int32_t*) { gNight = 1; gDoLightFlare = 1; gDarkNight = 0; });
}
int CompileDarkNight(const CompileCall& c) {
    return Setting(c, [](const int32_t*) { gDarkNight = 1; gNight = 1; gDoLightFlare = 1; });
}
int CompileLightning(const CompileCall& c) {
    return Setting(c, [](const int32_t*) { gDoLightning = 1; gNight = 1; gDoLightFlare = 1; });
}
int CompileDusk(const CompileCall& c) { return Setting(c, [](const int32_t*) { gDoDusk = 1; gDawnTimer = 0; }); }
int CompileDawn(const CompileCall& c) {
    return Setting(c, [](const int32_t*) { gDoDawn = 1; gNight = 1; gDoLightFlare = 1; gDawnTimer = 0; });
}
int CompileRandomWeather(const CompileCall& c) {
    return Setting(c, [](const int32_t*) {
        // Levels past the fourth share the weather of an earlier one: level 6 uses row 2. Both the
        // level and the night are read at this moment, so LOADMAP and NIGHT must stand before
        // RANDOMWEATHER to count. A restart keeps the weather it had.
        if (!IsRestart()) SetRandomWeather(GameLevel % 4);
    });
}
int CompileCrates(const CompileCall& c) { return Setting(c, [](const int32_t*) { gDoCrates = 1; }); }
int CompilePlayerCarType(const CompileCall& c) {
    return Setting(c, [](const int32_t* p) { gPlayerCarModelType = p[0]; });
}
int CompilePlayerCarDamage(const CompileCall& c) {
    return Setting(c, [](const int32_t* p) { gPlayerForceDamage = p[0]; });
}
int CompileSetLeadCarModel(const CompileCall& c) { return Setting(c, [](const int32_t* p) { ChaseCarType = p[0]; }); }
int CompileSetLeadCarPalette(const CompileCall& c) {
    // The palette is stored four higher than the script's number: 2 becomes 6.
    return Setting(c, [](const int32_t* p) { ChaseCarPalette = p[0] + 4; });
}
int CompileUseStoredCarType(const CompileCall& c) {
    return Setting(c, [](const int32_t*) {
        // Without the hook the model chosen before stays.
        if (g_hooks.stored_car_type) gPlayerCarModelType = g_hooks.stored_car_type();
    });
}
int CompileTrainingMode(const CompileCall& c) { return Setting(c, [](const int32_t* p) { gTrainingMode = p[0]; }); }
int CompileTraining(const CompileCall& c) { return Setting(c, [](const int32_t*) { gDoTraining = 1; }); }

// Clearing each pointer after the free keeps a second call harmless. Until the next
// ResetMissionVariables, GetStringMissionVariable returns null for the string rows.
void FreeStringVariables() {
    for (SCRIPT_VARIABLE& v : ZmsVars) {
        free(v.text);
        v.text = nullptr;
    }
}

}  // namespace


// The texts stand in the order of the kZms codes, so the code is the index. A new code needs its
// text at the matching place and a higher limit below.
const char* MissionErrorText(int code) {
    static const char* const kTexts[] = {"No errors found", "Unknown error code", "Word value has been retrieved",
                                         "Out of memory", "End of file reached", "Specified file was not found",
                                         "Unexpected comma", "Unexpected end of file", "Unexpected end of line",
                                         "Unrecognised command", "End of line reached",
                                         "Compilation completed successfully", "Illegal parameter"};
    return code >= 0 && code <= 12 ? kTexts[code] : "Unknown error code";
}
const MissionCompileError& LastMissionCompileError() { return s.error; }

// ---- Variables ----
int GetVariableIndex(const char* name) {
    for (size_t i = 0; i < ZmsVars.size(); ++i)
        if (strcmp(ZmsVars[i].name, name) == 0) return int(i);
    return -1;
}
// A row outside the table gives kVarEnd. The getters and setters below lean on that: one test of
// the type also checks the index.
int32_t GetVariableType(int row) {
    return row >= 0 && row < int(ZmsVars.size()) ? ZmsVars[row].type : kVarEnd;
}
int32_t GetIntegerMissionVariable(int row) {
    return GetVariableType(row) == kVarInteger || GetVariableType(row) == kVarBoolean ? *ZmsVars[row].target : 0;
}
const char* GetStringMissionVariable(int row) {
    return GetVariableType(row) == kVarString ? ZmsVars[row].text : nullptr;
}
void SetMissionVariableString(SCRIPT_VARIABLE* row, const char* text) {
    if (!row || row->type != kVarString || !text) return;
    // The copy is made before the old text is freed, so passing the row's own text is allowed.
    char* copy = strdup(text);
    if (!copy) return;   // the old text stays
    free(row->text);
    row->text = copy;
}
void SetStringMissionVariable(int row, const char* text) {
    if (GetVariableType(row) != kVarString) return;
    SetMissionVariableString(&ZmsVars[size_t(row)], text);
}
// Takes any value, even for a boolean row. SetBooleanMissionVariable is the strict one: it ignores
// values other than 0 and 1 and rows of another type.
void SetIntegerMissionVariable(int row, int32_t value) {
    const int32_t t = GetVariableType(row);
    if (t == kVarInteger || t == kVarBoolean) *ZmsVars[row].target = value;
}
void SetBooleanMissionVariable(int row, int32_t value) {
    if (GetVariableType(row) == kVarBoolean && (value == 0 || value == 1)) *ZmsVars[row].target = value;
}
// Writes through the targets into the simulation's own globals, so calling it during a mission
// changes the running game at once, the felony rating and the objective included.
void ResetMissionVariables() {
    for (size_t i = 0; i < ZmsVars.size(); ++i) {
        SCRIPT_VARIABLE& v = ZmsVars[i];
        if (v.type == kVarString)
            SetStringMissionVariable(int(i), v.default_text);
        else if (v.type == kVarInteger)
            *v.target = v.default_int;
        else
            SetBooleanMissionVariable(int(i), v.default_int);
    }
}

// ---- The compiled script ----
int NumScriptLines() { return int(MissionList.size()); }
const ScriptRecord* MissionRecord(int index) {
    return index >= 0 && index < int(MissionList.size()) ? &MissionList[index] : nullptr;
}
// The upper bound is inclusive because the array has one entry more than there can be records.
int CheckpointCommandFlag(int entry) {
    return entry >= 0 && entry <= kMaxScriptRecords ? s.flags[entry] : 0;
}
// The name is stored in upper case, as SameLabel expects. Equal names are all kept, and
// GetLabelPosition then finds the one added first.
int AddLabel(const char* name, int32_t index) {
    if (!name) {
        LogError("Error: Unable to add a label without a name.");
        return 0;
    }
    try {
        s.labels.push_back({Upper(name), index});
    } catch (const std::bad_alloc&) {
        LogError("Error: Unable to add label, out of memory.");
        return 0;
    }
    return 1;
}
int GetLabelPosition(const char* name) {
    for (const Label& l : s.labels)
        if (SameLabel(l.name, name)) return l.index;
    return -1;
}

// A copy of the line is kept in s.line and read from s.at on, so only one line can be compiled at
// a time.
int CompileMissionLineText(const std::string& line) {
    s.line = line;
    s.at = 0;
    return CompileMissionLine();
}

// Leaves the string variables without texts and the checkpoint flags as they are. LoadMission
// therefore clears the flags itself and resets the variables after calling this.
void DestroyMissionScript() {
    FreeTrailData();
    MissionList.clear();
    s.labels.clear();
    ClearDashData();
    FreeStringVariables();
    s.line.clear();
    s.at = 0;
}

namespace {
// Reads and compiles every line of an open file; the first error code, or 4 at the end.
int CompileOpenFile(FILE* f) {
    char buffer[1024];
    // curr_line counts from 0 and moves on after a line has compiled, so on an error it is the
    // index of the faulty line. LoadMission adds 1 in the message that names the file.
    curr_line = 0;
    execution_line = 0;
    // A line of more than 1023 characters arrives in several pieces, each compiled and counted as
    // a line of its own.
    while (fgets(buffer, sizeof buffer, f)) {
        const int rc = CompileMissionLineText(buffer);
        if (rc != kZmsOk && rc != kZmsEndOfLine) return rc;
        ++curr_line;
    }
    return kZmsEndOfFile;
}

// Success is kZmsEndOfFile, not kZmsOk: having reached the end means no line failed. The error
// record starts with code 0 and gets a line and a code on failure.
int CompileFile(const char* file_name) {
    s.file = file_name;
    s.error = {file_name, 0, 0};
    FILE* f = InternalFOpen(file_name, 1, "r");
    if (!f) {
        s.error.code = kZmsFileNotFound;
        return kZmsFileNotFound;
    }
    const int rc = CompileOpenFile(f);
    fclose(f);
    if (rc != kZmsEndOfFile) s.error = {file_name, int(curr_line), rc};
    return rc;
}
}  // namespace

// Adds to the records and labels already there. A fresh script needs DestroyMissionScript first,
// which LoadMission sees to.
int CompileMissionScript(const char* file_name) { return CompileFile(file_name); }

int LoadMission(int game_mode) {
    ResetMissionState();
    // These are starting values: the script is compiled further down, so its TRAININGMODE and
    // PLAYERCARTYPE commands can still replace them.
    gTrainingMode = gMissionRecording ? 1 : 2;
    if (gDoInterview) gPlayerCarModelType = 0;
    // This first reset serves the game without a mission, which returns before the second one.
    ResetMissionVariables();
    gNeedToLoseTail = 0;
    ActivateChopper = 0;
    gDoChopper = 0;
    gDoCrates = 0;
    gChaseModeHits = 0;
    ReplayCarOffset = {};
    MCS_DropOff = 0;
    s.overhead_map[0] = 0;
    MissionQuickRender[0] = MissionQuickRender[1] = -1;
    MissionNotSoQuickRender[0] = MissionNotSoQuickRender[1] = -1;
    // The variables reset above cover only some of these entries. Entry 0, for one, is set by
    // SETFAILEDSOUND and would otherwise keep the last mission's sound.
    for (int32_t& w : MissionSounds) w = -1;
    giCurrentMissionNumber = game_mode;
    next_cone = 0;
    s.stack_position = 0;
    s.sound_toggle = 0;
    s.error = {};

    // Mode 0 loads a level without a mission: the map and its event script come from these two
    // lists, which must keep the same order. A GameLevel outside 0 to 6 takes the first entry. No
    // script file is read.
    if (game_mode == 0) {
        static const char* const kLevelFiles[] = {"MIAMI_01.LEV", "FRISCO_01.LEV", "LA_01.LEV", "NY_01.LEV",
                                                  "IVIEW.LEV",    "TRAIN.LEV",     "NC_01.LEV"};
        static const char* const kEvents[] = {"MIAMI_01.ZES", "FRISCO_01.ZES", "LA_01.ZES", "NY_01.ZES",
                                              "LEVEL4.ZES",   "LEVEL5.ZES",    "NEWCASTLE.ZES"};
        const int level = GameLevel >= 0 && GameLevel <= 6 ? GameLevel : 0;
        snprintf(s.map_name_buffer, sizeof s.map_name_buffer, "%s", kLevelFiles[level]);
        mission.map_name = s.map_name_buffer;
        mission.fail_reason = 0;
        mission.id = 0;
        SetStringMissionVariable(GetVariableIndex("EVENTSCRIPT"), kEvents[level]);
        Log(">> LoadMission Complete - No Mission Required, Standard Level Initialised - Routine Terminated <<");
        return 1;
    }

    char name[64];
    // Mission 12 is read from Scripts\Missions\Mission12.zms.
    snprintf(name, sizeof name, "Scripts\\Missions\\Mission%d.zms", game_mode);
    Log("Attempting to load: %s", name);
    std::memset(s.flags, 0, sizeof s.flags);
    // This also wipes the two pointers in the mission, so they are set again below, before the
    // script can use them.
    mission = {};
    zms_countdown = {};
    Checkpoint = {};
    for (STREET_LAMP& lamp : MissionLamps) lamp = {};
    for (int32_t& on : MissionLampsStatus) on = 0;
    mission.checkpoint = &Checkpoint;
    mission.timer = &zms_countdown;
    DestroyMissionScript();
    // Needed a second time: the mission and the checkpoint were just cleared, and
    // DestroyMissionScript freed the texts. Without it outer_radius, for example, would not have
    // its default of 3000.
    ResetMissionVariables();
    MCS_CameraPositionsSet = 0;

    const int rc = CompileFile(name);
    if (rc != kZmsEndOfFile) {
        // The same code stands for a full record list and for real lack of memory; the number of
        // records tells them apart.
        if (rc == kZmsOutOfMemory && NumScriptLines() < kMaxScriptRecords)
            LogError("FAILED: CompileMissionScript - OutOfMemory");
        else
            LogError("FAILED: CompileMissionScript - %s, Line: %d", MissionErrorText(rc), int(curr_line));
        LogError("Mission script error in %s, line %d: %s", name, int(curr_line) + 1, MissionErrorText(rc));
        return 0;
    }
    // The pair is filled by QUICKRENDER while the script compiles, so the video can be started
    // only after that. The -1 set at the top means that the script asked for none.
    if (g_hooks.play_render && MissionQuickRender[0] >= 0) g_hooks.play_render(MissionQuickRender[0], MissionQuickRender[1]);
    mission.running = 1;
    Log(">> LoadMission Complete - Routine Terminated <<");
    return 1;
}

// ---- Dash messages ----
int AddDashMessage(const char* text, int32_t threshold) {
    if (!text) return 0;
    s.dash_texts.emplace_back(text);
    s.dash_times.push_back(threshold);
    return 1;
}
void ClearDashData() {
    s.dash_texts.clear();
    s.dash_times.clear();
}
int NumDashMessages() { return int(s.dash_texts.size()); }

namespace {
// The index i with t[i-1] <= sec < t[i] (t[-1] taken as 0), or -1.
int DashInterval(int32_t sec) {
    const int n = NumDashMessages();
    for (int i = 0; i < n; ++i) {
        const int32_t low = i == 0 ? 0 : s.dash_times[i - 1];
        if (low <= sec && sec < s.dash_times[i]) return i;
    }
    return -1;
}
}  // namespace

// Reading the message can fail the mission: a time outside all intervals, or an empty list, calls
// FailMission. A time of exactly 0 is let through without a message and without failing.
const char* GetDashMessage(int32_t ticks) {
    if (ticks == 0) return nullptr;
    const int i = DashInterval(ticks / 50);
    if (i < 0) {
        FailMission(1, 90, "On last dash message OBJECTIVE_FAILED ZMS_FAILED_OUTOFTIME");
        return nullptr;
    }
    return s.dash_texts[i].c_str();
}
// Gives the message before the current interval's. With thresholds 10 and 20, second 15 gives the
// first text, second 5 also gives the first, and second 25 gives the last. Unlike GetDashMessage
// it does not fail the mission.
const char* GetDashMessageRevert(int32_t ticks) {
    const int n = NumDashMessages();
    if (n == 0) return nullptr;
    const int i = DashInterval(ticks / 50);
    if (i < 0) return s.dash_texts[n - 1].c_str();
    return s.dash_texts[i > 0 ? i - 1 : 0].c_str();
}

// ---- The runner's commands ----
namespace {

// One executed record and what it does to the runner.
struct Exec {
    const ScriptRecord& r;
    const int32_t* p;         // r.params
    int32_t step = 1;         // records execution_line moves on: 0 stays (or jumped), 2 skips one
    int32_t result = 0;       // 0 and 11 go on; kZmsEndTick ends the tick
    void Wait() { step = 0; result = kZmsEndTick; }   // run this record again next tick
    void EndTick() { result = kZmsEndTick; }          // step on, then end the tick
};
using RunHandler = void (*)(Exec& x);

void SetMessage(const char* text, int32_t ticks) {
    // The whole buffer is cleared first, so nothing of a longer former text remains behind the new
    // one. A text too long for it is cut.
    std::memset(mission.message, 0, sizeof mission.message);
    snprintf(mission.message, sizeof mission.message, "%s", text ? text : "");
    mission.message_ticks = ticks;
}

// The message is passed in so that the log names the command at fault. A bad index makes the
// command do nothing, and the script goes on.
bool TargetIndexOk(int32_t i, const char* message) {
    if (i >= 0 && i < kMissionTargets) return true;
    Log("%s", message);
    return false;
}

void SetTargetFlag(int32_t i, uint32_t flag, bool on, const char* message) {
    if (!TargetIndexOk(i, message)) return;
    if (on)
        MissionTargets[i].flags |= flag;
    else
        MissionTargets[i].flags &= ~flag;
}

// The forced ratings of SPAWNCOPS and FORCEFELONYRATING: only while the police may pursue, and the
// next cop car then comes after one full respawn wait.
void RaiseFelony(int32_t at_least) {
    if (IfCopsCanPursuit() != 1) return;
    // A rating that is already higher is kept, so the commands can raise the pursuit but not calm
    // it.
    if (FelonyRating < at_least) FelonyRating = at_least;
    cop_respawn_timer = gCopRespawnTime + 1;
}

// Works for integer and boolean rows; a string row was built with a null target. Callers must have
// settled the type first, at compile time or just before.
int32_t* Target(const ScriptRecord& r) { return ZmsVars[r.params[0]].target; }

// A record this build does not act on (the cut-scene play, the police's forced loss, the trail,
// the gang car and the ghost laps belong to modules it does not carry; the compile-time commands
// act while compiling and record nothing): logged, and the record steps on.
void RunNoEffect(Exec& x) {
    const char* name = GetScriptCommandName(x.r.opcode);
    Log("Mission script: %s has no effect in this build", name ? name : "");
}

// ---- Flow: jumps, comparisons, waits, variables

void RunGoto(Exec& x) {
    const int at = GetLabelPosition(x.r.text.c_str());
    // An unknown label ends the tick but still steps on, so the script continues behind the GOTO
    // in the next tick.
    if (at < 0) {
        Log("Script error in GOTO: Unknown label.");
        return x.EndTick();
    }
    // The jump writes the line itself, so step must be 0; otherwise ExecuteMissionScript would add
    // to it and skip the record at the label.
    execution_line = at;
    x.step = 0;
}

// The record after the GOSUB is put on the stack as the place to return to: from record 20, RETURN
// comes back to 21. An unknown label or a stack of 100 open calls is logged, and the script goes
// on as if the GOSUB were not there.
void RunGosub(Exec& x) {
    if (s.stack_position >= 100) return Log("Script error, GoSub: Out of Stack space.");
    const int at = GetLabelPosition(x.r.text.c_str());
    if (at < 0) return Log("Script error, GoSub: Unknown label.");
    s.call_stack[s.stack_position++] = execution_line + 1;
    execution_line = at;
    x.step = 0;
}

// Takes the newest address off the stack. With an empty stack the record is logged and stepped
// over. LoadMission empties the stack, so calls left open by one mission do not reach the next.
void RunReturn(Exec& x) {
    if (s.stack_position == 0) return Log("Script error, Return without GoSub!");
    execution_line = s.call_stack[--s.stack_position];
    x.step = 0;
}

// The IF commands: an integer or boolean variable against the number; when it does not hold, the
// next record is skipped.
void Compare(Exec& x, bool (*holds)(int32_t v, int32_t n)) {
    const int32_t type = GetVariableType(x.p[0]);
    const char* prefix = ComparisonPrefix(x.r.opcode);
    if (type == kVarString) {
        Log("%sType mismatch, cannot convert string variable for integer comparison.", prefix);
    } else if (type == kVarBoolean && (x.p[1] < 0 || x.p[1] > 1)) {
        Log("%sType mismatch, cannot convert boolean variable for integer comparison.", prefix);
    } else if (type == kVarInteger || type == kVarBoolean) {
        if (!holds(*Target(x.r), x.p[1])) x.step = 2;
    }
}
void RunIfEqual(Exec& x) { Compare(x, [](int32_t v, int32_t n) { return v == n; }); }
void RunIfNotEqual(Exec& x) { Compare(x, [](int32_t v, int32_t n) { return v != n; }); }
void RunIfLessThan(Exec& x) { Compare(x, [](int32_t v, int32_t n) { return v < n; }); }
void RunIfGreaterThan(Exec& x) { Compare(x, [](int32_t v, int32_t n) { return v > n; }); }
void RunIfLessOrEqual(Exec& x) { Compare(x, [](int32_t v, int32_t n) { return v <= n; }); }
void RunIfGreaterOrEqual(Exec& x) { Compare(x, [](int32_t v, int32_t n) { return v >= n; }); }

// The first visit loads the counter and later visits count it down, stepping on when they find 1.
// WAIT 1 loads 50, waits for that tick and 49 more, and goes on in the fifty-first with the
// counter back at 0, ready for another WAIT.
void RunWait(Exec& x) {
    if (mission.wait_ticks == 0) {
        mission.wait_ticks = x.p[0] * 50;
        x.Wait();
    } else if (mission.wait_ticks-- != 1) {
        x.Wait();
    }
}

void RunWaitUntil(Exec& x) {
    // While the record waits, mission.wait_ticks holds the time waited for. A visit that finds the
    // mission timer at another value waits again at once.
    if (mission.wait_ticks != 0 && mission.wait_ticks != zms_countdown.ticks) return x.Wait();
    const int32_t e = x.p[0] * 50;
    mission.wait_ticks = e;
    const bool done = ((zms_countdown.flags & 0x80) && zms_countdown.ticks >= e) ||
                      ((zms_countdown.flags & 0x8) && e >= zms_countdown.ticks);
    if (done)
        mission.wait_ticks = 0;
    else
        x.Wait();
}

// Objective 0 means nothing is left to wait for. Objective 1 waits for the checkpoint's 0x80 bit,
// which CHECKPOINT clears and reaching it has to set. The value 0x7FFF is turned into 0 and the
// script goes on in the same tick; any other value waits.
void RunWaitForObjectiveComplete(Exec& x) {
    if (mission.objective == 0) {
        x.EndTick();
    } else if (mission.objective == 1) {
        if (Checkpoint.reached & 0x80)
            x.EndTick();
        else
            x.Wait();
    } else if (mission.objective == 0x7FFF) {
        mission.objective = 0;
    } else {
        x.Wait();
    }
}

// The record waits on itself, so the script does not run past it. Running again each tick does no
// harm, as the same bit and the same flag are set again.
void RunMissionEnd(Exec& x) {
    mission.objective |= 0x8000;
    global_score.valid = 1;
    x.Wait();
}

void RunLog(Exec& x) { Log("%s", x.r.text.c_str()); }

// The value goes straight to the target, without the 0 or 1 check of SetBooleanMissionVariable.
void RunSet(Exec& x) {
    if (GetVariableType(x.p[0]) == kVarString)
        SetStringMissionVariable(x.p[0], x.r.text.c_str());
    else if (GetVariableType(x.p[0]) != kVarEnd)
        *Target(x.r) = x.p[1];
}
// The compiler accepted an integer variable for this record, so the target is there and needs no
// test.
void RunIncrease(Exec& x) { *Target(x.r) += 1; }
void RunDecrease(Exec& x) { *Target(x.r) -= 1; }
void RunAdd(Exec& x) { *Target(x.r) += x.p[1]; }
void RunSub(Exec& x) { *Target(x.r) -= x.p[1]; }

// ---- Targets

void RunSetTarget(Exec& x) {
    if (!TargetIndexOk(x.p[0], "SetTarget: Illegal target index in mission script.")) return;
    MISSION_TARGET& t = MissionTargets[x.p[0]];
    t.radius = x.p[1];
    t.pos[0] = x.p[2];
    t.pos[2] = x.p[3];
    t.arrow[0] = t.arrow[1] = t.arrow[2] = 0;
}
void RunEnableTarget(Exec& x) {
    SetTargetFlag(x.p[0], 0x1, true, "EnableTarget: Illegal target index in mission script.");
}
void RunDisableTarget(Exec& x) {
    SetTargetFlag(x.p[0], 0x1, false, "DisableTarget: Illegal target index in mission script.");
}

// Event -1 takes the event off the target by clearing its bit. Setting an event clears the arrow
// as SETTARGET does, so TARGETARROW belongs after it too.
void RunTargetEvent(Exec& x) {
    if (!TargetIndexOk(x.p[0], "TargetEvent: Illegal target index in mission script.")) return;
    MISSION_TARGET& t = MissionTargets[x.p[0]];
    if (x.p[1] == -1) {
        t.flags &= ~0x8u;
    } else {
        t.event = x.p[1];
        t.flags |= 0x8;
        t.arrow[0] = t.arrow[1] = t.arrow[2] = 0;
    }
}

void RunTargetArrow(Exec& x) {
    if (!TargetIndexOk(x.p[0], "TargetArrow: Illegal target index in mission script.")) return;
    MissionTargets[x.p[0]].arrow[0] = x.p[1];
    MissionTargets[x.p[0]].arrow[1] = x.p[2];
    MissionTargets[x.p[0]].arrow[2] = x.p[3];
}

// The display switches of a target are "off" flags: a DISABLE command sets its flag.
void RunEnableTargetPulse(Exec& x) {
    SetTargetFlag(x.p[0], 0x10, false, "EnablePulse: Illegal target index in mission script.");
}
void RunDisableTargetPulse(Exec& x) {
    SetTargetFlag(x.p[0], 0x10, true, "DisablePulse: Illegal target index in mission script.");
}
void RunEnableTargetArrow(Exec& x) {
    SetTargetFlag(x.p[0], 0x20, false, "EnableArrow: Illegal target index in mission script.");
}
void RunDisableTargetArrow(Exec& x) {
    SetTargetFlag(x.p[0], 0x20, true, "DisableArrow: Illegal target index in mission script.");
}
void RunEnableTargetTracer(Exec& x) {
    SetTargetFlag(x.p[0], 0x40, false, "EnableTrace: Illegal target index in mission script.");
}
void RunDisableTargetTracer(Exec& x) {
    SetTargetFlag(x.p[0], 0x40, true, "DisableTrace: Illegal target index in mission script.");
}
void RunEnableDetection(Exec& x) {
    SetTargetFlag(x.p[0], 0x80, false, "EnableDetection: Illegal target index in mission script.");
}
void RunDisableDetection(Exec& x) {
    SetTargetFlag(x.p[0], 0x80, true, "DisableDetection: Illegal target index in mission script.");
}
void RunEnableTailMessage(Exec& x) {
    SetTargetFlag(x.p[0], 0x400, false, "ToggleTailMessage: Illegal target index in mission script.");
}
void RunDisableTailMessage(Exec& x) {
    SetTargetFlag(x.p[0], 0x400, true, "ToggleTailMessage: Illegal target index in mission script.");
}

// A civilian car made a car target at (x, z).
void AddCivilianTarget(Exec& x, int at_x, int at_z) {
    if (x.p[0] < 0 || x.p[0] >= kMissionTargets) return Log("Script Error: AddCivCar - Illegal index value supplied.\n");
    InstantCivilianCar(x.p[1], x.p[2], x.p[3], x.p[4], at_x, at_z);
    MISSION_TARGET& t = MissionTargets[x.p[0]];
    // The flags are replaced, not added to: whatever was switched on for this target before is
    // gone. ENABLETARGET and the display switches must come after the car is added.
    t.flags = 0x100;
    // Takes the TARGETDAMAGE in force at this moment, -1 unless the script has set it. Setting the
    // variable later does not change this car.
    t.damage = mission.target_damage;
    t.car_id = x.p[1];
}
void RunAddCivCar(Exec& x) { AddCivilianTarget(x, x.p[5], x.p[6]); }
// The five numbers are those of ADDCIVCAR without its last two. The position is taken from the end
// of the replayed car's drive, with the fractions cut off.
void RunAddCivCarAtReplay(Exec& x) {
    AddCivilianTarget(x, int(ReplayCarEndPosition[0]), int(ReplayCarEndPosition[2]));
}

void RunModelTargetRange(Exec& x) {
    mission.lost_car_id = x.p[0];
    mission.lost_range = x.p[1];
}

// ---- The mission window, the player's damage, the timer

void RunMissionWindow(Exec& x) { mission.window_time = x.p[0]; }
void RunEnableWindow(Exec&) { mission.flags |= 0x1; }
void RunDisableWindow(Exec&) { mission.flags &= ~0x1u; }
void RunEnablePlayerDamage(Exec&) { mission.flags |= 0x4; }
void RunDisablePlayerDamage(Exec&) { mission.flags &= ~0x4u; }
void RunOpponentBarForCarDestroy(Exec&) { gOpponentBarForCarDestroy = 1; }

// COUNTDOWN 60 gives 3000 ticks. Assigning the flags also drops the 0x80 that TIMEPLAYER sets, so
// each of the two commands fully replaces the other's timer.
void RunCountdown(Exec& x) {
    zms_countdown.ticks = x.p[0] * 50;
    zms_countdown.flags = 0x4 | 0x8;
}
// Starts from 0 and adds 0x80, the bit WAITUNTIL tests when it compares upwards. 0x8 is the bit
// that STOPTIMER clears and CONTINUETIMER restores.
void RunTimePlayer(Exec&) {
    zms_countdown.ticks = 0;
    zms_countdown.flags = 0x80 | 0x8 | 0x4;
}
// In the checkpoint game the race timer is the one that stops.
void RunStopTimer(Exec&) {
    if (global_score.type == kGameTypeCheckpoint)
        Checkpoint.race_timer.flags &= ~0x8u;
    else
        zms_countdown.flags &= ~0x8u;
}
void RunContinueTimer(Exec&) {
    // 0x4 marks a timer that was started and not killed. After KILLTIMER it is gone, so
    // CONTINUETIMER cannot revive the old time.
    if (zms_countdown.flags & 0x4) zms_countdown.flags |= 0x8;
}
void RunKillTimer(Exec&) { zms_countdown.flags = 0; }
void RunAddToTimer(Exec& x) { zms_countdown.ticks += x.p[0] * 50; }
void RunSubFromTimer(Exec& x) { zms_countdown.ticks -= x.p[0] * 50; }

// There is a single slot for a timed event, so a second command replaces one still pending. The
// time is given in seconds and kept in ticks.
void RunTriggerEventAt(Exec& x) {
    mission.event_time = x.p[0] * 50;
    mission.event_number = x.p[1];
    mission.flags |= 0x8;
    x.EndTick();
}

void RunUpdateBestLap(Exec& x) {
    mission.best_lap = UpdateBestLap();
    // The runner treats this result like 0 and goes on in the same tick.
    x.result = kZmsCompiled;
}

// ---- Checkpoints and races

void RunCheckpoint(Exec& x) {
    AddCheckPoint(x.p[1], x.p[2]);
    // Clearing the bit makes the checkpoint count as not yet reached; otherwise a following
    // WAITFOROBJECTIVECOMPLETE would pass on the last one's mark.
    Checkpoint.reached &= ~0x80u;
    Checkpoint.number = x.p[0];
    Checkpoint.radius_sq = kCheckpointPassRadiusSq;
}
void RunResetCheckpoints(Exec&) { Checkpoint = {}; }
// Starts with the 0x80 bit set, as though a checkpoint had just been reached, and replaces the
// flags as a whole. It leaves the list's other fields alone; RESETCHECKPOINTS is the command that
// clears them.
void RunInitialiseRace(Exec&) {
    mission.objective = 3;
    Checkpoint.reached = 0x80;
    Checkpoint.state = 1;
    Checkpoint.flags = 0x400;
    Checkpoint.index = 1;
}
void RunCheckpointLogo(Exec&) {
    Checkpoint.flags |= 0x100;
    Checkpoint.banner_ticks = 0;
}
// The objective includes the 0x8000 bit that MISSIONEND sets as well. Unlike MISSIONEND this
// record does not wait, so the script goes on behind it. The race timer is copied, so later
// changes to it do not alter the score.
void RunRaceComplete(Exec&) {
    mission.objective = 0x80F1;
    mission.complete_ticks = 0;
    Checkpoint.flags &= ~0x4u;
    global_score.valid = 1;
    global_score.race_time = Checkpoint.race_timer;
}
void RunDraw321Go(Exec&) {
    text3d = {0, 1};
    mission.objective = 3;
}
void RunDrawFinished(Exec&) { text3d = {5, 1}; }

// ---- Messages

void RunInformPlayer(Exec& x) { SetMessage(x.r.text.c_str(), x.p[0]); }
void RunInformPlayerById(Exec& x) {
    if (x.p[1] == -1)
        x.EndTick();
    else
        SetMessage(GetMissionByID(415 + x.p[1]), x.p[0] * 50);
}
void RunAddDashMessage(Exec& x) { AddDashMessage(x.r.text.c_str(), x.p[0]); }
void RunAddDashMessageById(Exec& x) {
    if (x.p[1] != -1) AddDashMessage(GetMissionByID(415 + x.p[1]), x.p[0]);
}
void RunShowDashMessage(Exec&) {
    // Does nothing unless COUNTDOWN or TIMEPLAYER has started the timer and KILLTIMER has not
    // cleared it since.
    if (!(zms_countdown.flags & 0x4)) return;
    const char* text = GetDashMessage(zms_countdown.ticks);
    if (text) SetMessage(text, zms_countdown.ticks * 50);
}
void RunShowDashMessageRevert(Exec&) {
    if (!(zms_countdown.flags & (0x4 | 0x8))) return;
    const char* text = GetDashMessageRevert(zms_countdown.ticks);
    if (text) SetMessage(text, zms_countdown.ticks * 50);
}
void RunClearDashData(Exec&) { ClearDashData(); }

// The ID commands: mission text 415 + id becomes the text of a string variable (its row looked up
// once); id -1 ends the tick instead.
void TextFromId(Exec& x, const char* variable, int& row) {
    if (x.p[0] == -1) return x.EndTick();
    if (row < 0) row = GetVariableIndex(variable);
    SetStringMissionVariable(row, GetMissionByID(415 + x.p[0]));
}
// The row is static and so kept from one mission to the next, which holds as long as ZmsVars keeps
// its order. The same goes for the commands below.
void RunFailedMessageId(Exec& x) { static int row = -1; TextFromId(x, "FAILEDMESSAGE", row); }
void RunWindowMessageId(Exec& x) { static int row = -1; TextFromId(x, "WINDOWMESSAGE", row); }
void RunLoseTailMessageId(Exec& x) { static int row = -1; TextFromId(x, "LOSETAILMESSAGE", row); }
void RunSmashedMessageId(Exec& x) { static int row = -1; TextFromId(x, "SMASHEDMESSAGE", row); }
void RunOutOfRangeMessageId(Exec& x) { static int row = -1; TextFromId(x, "OUTOFRANGEMESSAGE", row); }
void RunCarGotAwayMessageId(Exec& x) { static int row = -1; TextFromId(x, "CARGOTAWAYMESSAGE", row); }
void RunMaxSpeedMessageId(Exec& x) { static int row = -1; TextFromId(x, "MAXSPEEDMESSAGE", row); }
void RunOpponentBarId(Exec& x) { static int row = -1; TextFromId(x, "OPPONENTBAR", row); }
void RunDamageBarId(Exec& x) { static int row = -1; TextFromId(x, "DAMAGEBAR", row); }
void RunFelonyBarId(Exec& x) { static int row = -1; TextFromId(x, "FELONYBAR", row); }

// ---- The police and the player's pad

void RunSpawnCops(Exec& x) {
    const int n = x.p[0];
    if (n <= 0) return;
    RaiseFelony((n - 1) * 853 + 682);
    for (int i = 0; i < n; ++i) InstantCopCar(x.p[1 + 3 * i], x.p[2 + 3 * i], x.p[3 + 3 * i]);
}
void RunForceFelonyRating(Exec& x) {
    // Gives the same steps as SPAWNCOPS: 1 means 682, 2 means 1535. A 0 changes nothing, so the
    // command cannot clear the rating.
    if (x.p[0] != 0) RaiseFelony(x.p[0] * 853 - 171);
}
void RunSetMaximumCops(Exec& x) { max_active_cops = x.p[0]; }
void RunCopsOff(Exec&) { CopsAllowed = 0; }
void RunCopsOn(Exec&) { CopsAllowed = 1; }
// Ends the tick, so commands behind it run in the next one. Without the hook the tick still ends,
// which keeps the script's timing the same.
void RunStopPlayer(Exec& x) {
    if (g_hooks.set_stop_pad_reads) g_hooks.set_stop_pad_reads(1);
    x.EndTick();
}
void RunReleasePlayer(Exec& x) {
    if (g_hooks.set_stop_pad_reads) g_hooks.set_stop_pad_reads(0);
    x.EndTick();
}

// ---- Sounds

void RunPlaySound(Exec& x) { PlayMissionSound(x.p[0]); }
void RunPlay3DSound(Exec& x) {
    // The sound table may have no 3D function, in which case the command is silent.
    if (SimulationSound().Play3DSound) SimulationSound().Play3DSound(x.p[0], 12, float(x.p[1]), float(x.p[2]), float(x.p[3]));
}
void RunSetFailedSound(Exec& x) { MissionSounds[0] = x.p[0]; }
void RunLoadSoundBank(Exec& x) {
    SimulationSound().LoadSoundBank(x.p[0]);
    x.result = kZmsCompiled;
}
// PLAYBANKEDSOUND: a sample of the loaded bank on the speech channel.
void RunPlayBankedSound(Exec& x) {
    constexpr int kSpeechChannel = 15;
    // Bank samples are numbered from 0xF000 on: sample 3 is asked for as 0xF003. LOADSOUNDBANK has
    // to come first for the sample to be there.
    SimulationSound().PlaySound(0xF000 + x.p[0], kSpeechChannel, 0);
    x.result = kZmsCompiled;
}

// ---- Events, models and the map

void RunTriggerEvent(Exec& x) { TriggerEvent(x.p[0] & 0xFFFF); }
void RunKillEvent(Exec& x) { KillEvent(x.p[0]); }

// ENABLEMODEL, DISABLEMODEL: a level model by name (names longer than 88 characters match none).
void SwitchModel(Exec& x, bool on) {
    const std::string& name = x.r.text;
    const int model = name.size() > 88 ? -1 : FindModelWithName(name.c_str());
    if (model >= 0) {
        EnableModel(model, on ? 1 : 0);
        return;
    }
    // A name over the limit is left out of the log line and not just refused; a shorter unknown
    // name is shown.
    if (name.size() > 88)
        Log(on ? "EnableModel: Unknown model name provided, function failed."
               : "DisableModel: Unknown model name provided, function failed.");
    else
        Log(on ? "EnableModel: Unknown model name provided (%s), function failed."
               : "DisableModel: Unknown model name provided (%s), function failed.",
            name.c_str());
}
void RunEnableModel(Exec& x) { SwitchModel(x, true); }
void RunDisableModel(Exec& x) { SwitchModel(x, false); }

void RunModelBonus(Exec& x) {
    const int model = FindModelWithName(x.r.text.c_str());
    // The upper bound matters as much as the lower: a level can hold a model whose index lies
    // beyond the bonus table.
    if (model < 0 || model >= kModelTimeBonusEntries)
        Log("ModelBonus: Error: Could not find specified model!");
    else
        ModelTimeBonus[model] = x.p[0];
}
void RunResetMap(Exec& x) {
    ResetMap();
    x.EndTick();
}

void RunLoadTrail(Exec& x) { LoadTrailData(x.r.text.c_str()); }

// ---- Mission lamps (an index outside the lamps does nothing)

STREET_LAMP* MissionLamp(int32_t l) { return l >= 0 && l < kMissionLamps ? &MissionLamps[l] : nullptr; }
void RunLampPosition(Exec& x) {
    if (STREET_LAMP* lamp = MissionLamp(x.p[0])) lamp->x = float(x.p[1]), lamp->y = float(x.p[2]), lamp->z = float(x.p[3]);
}
void RunLampColor(Exec& x) {
    if (STREET_LAMP* lamp = MissionLamp(x.p[0])) lamp->red = x.p[1], lamp->green = x.p[2], lamp->blue = x.p[3];
}
void RunLampType(Exec& x) {
    if (STREET_LAMP* lamp = MissionLamp(x.p[0])) lamp->kind = x.p[1];
}
void RunLampRange(Exec& x) {
    if (STREET_LAMP* lamp = MissionLamp(x.p[0])) lamp->radius = float(x.p[1]);
}
void RunEnableLamp(Exec& x) {
    if (MissionLamp(x.p[0])) MissionLampsStatus[x.p[0]] = 1;
}
void RunDisableLamp(Exec& x) {
    if (MissionLamp(x.p[0])) MissionLampsStatus[x.p[0]] = 0;
}
void RunNoLensFlare(Exec&) { gDoLensFlare = 0; }

// ---- The helicopter

void RunChopper(Exec& x) { SetChopperStart(float(x.p[0]), float(x.p[1]), float(x.p[2]), x.p[3]); }
void RunChopperStart(Exec& x) { chopper.start_second = x.p[0]; }
void RunChopperForce(Exec&) { ActivateChopper = 1; }

// ---- The game around the mission

void RunSetCheckpoint(Exec& x) {
    // The progress is saved only when the director is in mode 0 and the objective is not 0xFF0.
    // The tick ends either way.
    if (Director.mode == 0 && mission.objective != 0xFF0 && g_hooks.save_checkpoint)
        g_hooks.save_checkpoint(giCurrentMissionNumber);
    x.EndTick();
}
void RunDisableNavigator(Exec& x) {
    if (g_hooks.enable_navigator) g_hooks.enable_navigator(0);
    x.EndTick();
}
void RunEnableNavigator(Exec& x) {
    if (g_hooks.enable_navigator) g_hooks.enable_navigator(1);
    x.EndTick();
}

// ---- The mini cut scene's parameters and requests (cut_scene.h)

VECTOR McsPoint(const int32_t* p) { return {float(p[0]), float(p[1]), float(p[2]), 0.0f}; }
void RunMcsSetStartCoord(Exec& x) { MCS_StartPosition = McsPoint(x.p); }
void RunMcsSetEndCoord(Exec& x) { MCS_EndPosition = McsPoint(x.p); }
// A door is a path of no length: start and end are the same point. A later MCS_SETSTARTCOORD or
// MCS_SETENDCOORD replaces one of them.
void RunMcsSetDoorCoord(Exec& x) { MCS_StartPosition = MCS_EndPosition = McsPoint(x.p); }
void RunMcsSetDoorAxis(Exec& x) { MCS_Axis = x.p[0]; }
void RunMcsSetNumBadGuys(Exec& x) { MCS_NumBadGuys = x.p[0]; }
void RunMcsSetRun(Exec&) { MCS_Run = 1; }
void RunMcsSetWalk(Exec&) { MCS_Run = 0; }
void RunMcsDropOff(Exec& x) { MCS_DropOff = x.p[0]; }
void RunMcsSetStartHeight(Exec& x) {
    CAMERA_START_ELEVATION = x.p[0];
    // Start height and delta add up to -200 whatever the script gives: a start of -700 makes a
    // delta of 500.
    CAMERA_DELTA = -200 - x.p[0];
}

// A camera point and zoom of the cut scene; mode 1 places the camera relative to the player's car.
void McsCamera(const int32_t* p, VECTOR& at, float& zoom) {
    const _CAR_DATA& player = car_data[0];
    at = {float(p[1]), -float(p[2]), float(p[3]), 0.0f};
    if (p[0] == 1) {
        at.x += float(player.world_pos[0]);
        at.y += float(player.world_pos[1]);
        at.z += float(player.world_pos[2]);
    }
    // The zoom is a percentage from 50 to 200, with 100 giving 386. A number outside that range is
    // treated as 100, not moved to the nearer end.
    zoom = p[4] >= 50 && p[4] <= 200 ? float(p[4]) * 3.86f : 386.0f;
    ++MCS_CameraPositionsSet;
}
void RunMcsSetCameraStart(Exec& x) { McsCamera(x.p, MCS_CameraStart, MCS_ZoomStart); }
void RunMcsSetCameraEnd(Exec& x) { McsCamera(x.p, MCS_CameraEnd, MCS_ZoomEnd); }

// Only stores the offset. MCS_USEREPLAYCARPOSITION adds it when it runs, so this command must come
// first; LoadMission sets it back to zero.
void RunMcsReplayCarOffset(Exec& x) {
    ReplayCarOffset.x = float(x.p[0]);
    ReplayCarOffset.z = float(x.p[1]);
}
void RunMcsUseReplayCarPosition(Exec&) {
    const VECTOR at = {ReplayCarEndPosition[0] + ReplayCarOffset.x, ReplayCarEndPosition[1],
                       ReplayCarEndPosition[2] + ReplayCarOffset.z, 0.0f};
    MCS_StartPosition = MCS_EndPosition = at;
}
void RunMcsActivate(Exec&) { StartCutScene = 1; }
void RunMcsWaitForScene(Exec& x) {
    // The request counts as well as the running scene. MCS_ACTIVATE merely sets the request, so
    // testing CutSceneActive alone could let the script through before the scene has begun.
    if (CutSceneActive || StartCutScene) x.Wait();
}
void RunCutToCar(Exec&) { CutToCar = 1; }

// ---- The command table ----
// One row per command; the row's index is the opcode its records carry (INC and DEC record the
// opcodes of INCREASE and DECREASE), so the runner goes straight from a record to its handler.
struct CommandRow {
    const char* name;
    int32_t n_params;          // numbers of the plain form
    int32_t checkpoint_flag;   // 1: marks the entry after the command's record in the checkpoint flags
    CompileHandler compile;
    RunHandler run;
};

// The order matters: a row's index is the opcode in the records, and the six IF rows must stay
// together in this order for ComparisonPrefix. Names are upper case and are looked up before the
// variables, so a command hides a variable of the same name. A command that acts while compiling
// has RunNoEffect because it leaves no record to run.
constexpr CommandRow kCommands[] = {
    {"CHECKPOINT", 3, 0, CompilePlain, RunCheckpoint},
    {"MISSIONEND", 0, 0, CompilePlain, RunMissionEnd},
    {"SET", 1, 0, CompileSet, RunSet},
    {"TRIGGEREVENT", 1, 0, CompilePlain, RunTriggerEvent},
    {"PLAYSOUND", 1, 0, CompilePlain, RunPlaySound},
    {"RESETCHECKPOINTS", 0, 0, CompilePlain, RunResetCheckpoints},
    {"INITIALISERACE", 0, 0, CompilePlain, RunInitialiseRace},
    {"WAITFOROBJECTIVECOMPLETE", 0, 1, CompilePlain, RunWaitForObjectiveComplete},
    {"TIMEPLAYER", 0, 0, CompilePlain, RunTimePlayer},
    {"COUNTDOWN", 1, 0, CompilePlain, RunCountdown},
    {"STOPPLAYER", 0, 0, CompilePlain, RunStopPlayer},
    {"RELEASEPLAYER", 0, 0, CompilePlain, RunReleasePlayer},
    {"INCREASE", 0, 0, CompileStepVariable, RunIncrease},
    {"INC", 0, 0, CompileStepVariable, RunNoEffect},
    {"DECREASE", 0, 0, CompileStepVariable, RunDecrease},
    {"DEC", 0, 0, CompileStepVariable, RunNoEffect},
    {"ADD", 0, 0, CompileAddSub, RunAdd},
    {"SUB", 0, 0, CompileAddSub, RunSub},
    {"CHECKPOINTLOGO", 0, 0, CompilePlain, RunCheckpointLogo},
    {"SETPLAYERPOSITION", 2, 0, CompileSetPlayerPosition, RunNoEffect},
    {"SPAWNCOPS", 0, 0, CompileSpawnCops, RunSpawnCops},
    {"PLAYCUTSCENE", 0, 0, CompilePlain, RunNoEffect},
    {"INFORMPLAYER", 0, 0, CompileTimedText, RunInformPlayer},
    {"RACECOMPLETE", 0, 0, CompilePlain, RunRaceComplete},
    {"WAIT", 1, 0, CompilePlain, RunWait},
    {"SETTARGET", 4, 1, CompilePlain, RunSetTarget},
    {"ENABLETARGET", 1, 1, CompilePlain, RunEnableTarget},
    {"DISABLETARGET", 1, 0, CompilePlain, RunDisableTarget},
    {"STOPTIMER", 0, 0, CompilePlain, RunStopTimer},
    {"CONTINUETIMER", 0, 0, CompilePlain, RunContinueTimer},
    {"RAINING", 0, 0, CompileRaining, RunNoEffect},
    {"NIGHT", 0, 0, CompileNight, RunNoEffect},
    {"LIGHTNING", 0, 0, CompileLightning, RunNoEffect},
    {"PLAY3DSOUND", 4, 0, CompilePlain, RunPlay3DSound},
    {"LOADMAP", 0, 0, CompileLoadMap, RunNoEffect},
    {"MISSIONWINDOW", 1, 0, CompilePlain, RunMissionWindow},
    {"ENABLEWINDOW", 0, 0, CompilePlain, RunEnableWindow},
    {"DISABLEWINDOW", 0, 0, CompilePlain, RunDisableWindow},
    {"SETMAXIMUMCOPS", 1, 0, CompilePlain, RunSetMaximumCops},
    {"DUSK", 0, 0, CompileDusk, RunNoEffect},
    {"DAWN", 0, 0, CompileDawn, RunNoEffect},
    {"TARGETEVENT", 2, 0, CompilePlain, RunTargetEvent},
    {"LAMPPOSITION", 4, 0, CompilePlain, RunLampPosition},
    {"LAMPCOLOR", 4, 0, CompilePlain, RunLampColor},
    {"LAMPTYPE", 2, 0, CompilePlain, RunLampType},
    {"LAMPRANGE", 2, 0, CompilePlain, RunLampRange},
    {"ENABLELAMP", 1, 0, CompilePlain, RunEnableLamp},
    {"DISABLELAMP", 1, 0, CompilePlain, RunDisableLamp},
    {"NOLENSFLARE", 0, 0, CompilePlain, RunNoLensFlare},
    {"COPS_OFF", 0, 0, CompilePlain, RunCopsOff},
    {"COPS_ON", 0, 0, CompilePlain, RunCopsOn},
    {"COPS_FORCE_LOST", 0, 0, CompilePlain, RunNoEffect},
    {"OPPONENT_BAR_FOR_CAR_DESTROY", 0, 0, CompilePlain, RunOpponentBarForCarDestroy},
    {"SETFAILEDSOUND", 1, 0, CompilePlain, RunSetFailedSound},
    {"SETPLAYERYROTATION", 1, 0, CompileSetPlayerYRotation, RunNoEffect},
    {"FORCEFELONYRATING", 1, 0, CompilePlain, RunForceFelonyRating},
    {"ADDCIVCAR", 7, 0, CompilePlain, RunAddCivCar},
    {"ENABLEPLAYERDAMAGE", 0, 0, CompilePlain, RunEnablePlayerDamage},
    {"DISABLEPLAYERDAMAGE", 0, 0, CompilePlain, RunDisablePlayerDamage},
    {"TRIGGEREVENTAT", 2, 0, CompilePlain, RunTriggerEventAt},
    {"KILLTIMER", 0, 0, CompilePlain, RunKillTimer},
    {"ADDTOTIMER", 1, 0, CompilePlain, RunAddToTimer},
    {"SUBFROMTIMER", 1, 0, CompilePlain, RunSubFromTimer},
    {"RANDOMCHASE", 0, 0, CompileRandomChase, RunNoEffect},
    {"OVERHEADMAP", 0, 0, CompileOverheadMap, RunNoEffect},
    {"CRATES", 0, 0, CompileCrates, RunNoEffect},
    {"PLAYERCARTYPE", 1, 0, CompilePlayerCarType, RunNoEffect},
    {"PLAYERCARDAMAGE", 1, 0, CompilePlayerCarDamage, RunNoEffect},
    {"SNOWING", 0, 0, CompileSnowing, RunNoEffect},
    {"SETLEADCARMODEL", 1, 0, CompileSetLeadCarModel, RunNoEffect},
    {"SETLEADCARPALETTE", 1, 0, CompileSetLeadCarPalette, RunNoEffect},
    {"MCS_SETSTARTCOORD", 3, 0, CompilePlain, RunMcsSetStartCoord},
    {"MCS_SETDOORAXIS", 1, 0, CompilePlain, RunMcsSetDoorAxis},
    {"MCS_SETNUMBADGUYS", 1, 0, CompilePlain, RunMcsSetNumBadGuys},
    {"MCS_SETRUN", 0, 0, CompilePlain, RunMcsSetRun},
    {"MCS_SETWALK", 0, 0, CompilePlain, RunMcsSetWalk},
    {"MCS_ACTIVATE", 0, 0, CompilePlain, RunMcsActivate},
    {"MCS_WAITFORSCENE", 0, 1, CompilePlain, RunMcsWaitForScene},
    {"MCS_SETSTARTHEIGHT", 1, 0, CompilePlain, RunMcsSetStartHeight},
    {"QUICKRENDER", 0, 1, CompileQuickRender, RunNoEffect},
    {"NOTSOQUICKRENDER", 0, 0, CompileNotSoQuickRender, RunNoEffect},
    {"MCS_DROPOFF", 1, 0, CompilePlain, RunMcsDropOff},
    {"ADDCIVCARATREPLAY", 5, 0, CompilePlain, RunAddCivCarAtReplay},
    {"MCS_REPLAYCAROFFSET", 2, 0, CompilePlain, RunMcsReplayCarOffset},
    {"MCS_USEREPLAYCARPOSITION", 2, 0, CompilePlain, RunMcsUseReplayCarPosition},
    {"USELASTPLAYERPOSITION", 0, 0, CompileUseLastPlayerPosition, RunNoEffect},
    {"FOGGY", 0, 0, CompileFoggy, RunNoEffect},
    {"ENABLETARGETPULSE", 1, 0, CompilePlain, RunEnableTargetPulse},
    {"DISABLETARGETPULSE", 1, 0, CompilePlain, RunDisableTargetPulse},
    {"ENABLETARGETARROW", 1, 0, CompilePlain, RunEnableTargetArrow},
    {"DISABLETARGETARROW", 1, 0, CompilePlain, RunDisableTargetArrow},
    {"ENABLETARGETTRACER", 1, 0, CompilePlain, RunEnableTargetTracer},
    {"DISABLETARGETTRACER", 1, 0, CompilePlain, RunDisableTargetTracer},
    {"ENABLEDETECTION", 1, 0, CompilePlain, RunEnableDetection},
    {"DISABLEDETECTION", 1, 0, CompilePlain, RunDisableDetection},
    {"TARGETARROW", 4, 0, CompilePlain, RunTargetArrow},
    {"LOADTRAIL", 0, 0, CompileText, RunLoadTrail},
    {"DARKNIGHT", 0, 0, CompileDarkNight, RunNoEffect},
    {"KILLEVENT", 1, 0, CompilePlain, RunKillEvent},
    {"CHOPPER", 4, 0, CompilePlain, RunChopper},
    {"CHOPPER_FORCE", 0, 0, CompilePlain, RunChopperForce},
    {"CHOPPER_START", 1, 0, CompilePlain, RunChopperStart},
    {"DISABLETAILMESSAGE", 1, 0, CompilePlain, RunDisableTailMessage},
    {"ENABLETAILMESSAGE", 1, 0, CompilePlain, RunEnableTailMessage},
    {"ADDDASHMESSAGE", 0, 0, CompileTimedText, RunAddDashMessage},
    {"SHOWDASHMESSAGE", 1, 0, CompilePlain, RunShowDashMessage},
    {"SHOWDASHMESSAGEREVERT", 1, 0, CompilePlain, RunShowDashMessageRevert},
    {"CLEARDASHDATA", 0, 0, CompilePlain, RunClearDashData},
    {"LABEL", 0, 0, CompileLabel, RunNoEffect},
    {"GOTO", 0, 0, CompileJump, RunGoto},
    {"IFEQUAL", 0, 0, CompileComparison, RunIfEqual},
    {"IFNOTEQUAL", 0, 0, CompileComparison, RunIfNotEqual},
    {"IFLESSTHAN", 0, 0, CompileComparison, RunIfLessThan},
    {"IFGREATERTHAN", 0, 0, CompileComparison, RunIfGreaterThan},
    {"IFLESSOREQUAL", 0, 0, CompileComparison, RunIfLessOrEqual},
    {"IFGREATEROREQUAL", 0, 0, CompileComparison, RunIfGreaterOrEqual},
    {"GOSUB", 0, 0, CompileJump, RunGosub},
    {"RETURN", 0, 0, CompilePlain, RunReturn},
    {"LOG", 0, 0, CompileText, RunLog},
    {"UPDATEBESTLAP", 0, 0, CompilePlain, RunUpdateBestLap},
    {"LOADSOUNDBANK", 1, 0, CompilePlain, RunLoadSoundBank},
    {"PLAYBANKEDSOUND", 1, 1, CompilePlain, RunPlayBankedSound},
    {"WAITUNTIL", 1, 0, CompilePlain, RunWaitUntil},
    {"CREATEGANGCAR", 1, 1, CompilePlain, RunNoEffect},
    {"MCS_SETENDCOORD", 3, 0, CompilePlain, RunMcsSetEndCoord},
    {"MCS_SETDOORCOORD", 3, 0, CompilePlain, RunMcsSetDoorCoord},
    {"MCS_SETCAMERASTART", 5, 0, CompilePlain, RunMcsSetCameraStart},
    {"MCS_SETCAMERAEND", 5, 0, CompilePlain, RunMcsSetCameraEnd},
    {"INFORMPLAYERBYID", 2, 0, CompilePlain, RunInformPlayerById},
    {"ADDDASHMESSAGEBYID", 2, 0, CompilePlain, RunAddDashMessageById},
    {"FAILEDMESSAGEID", 1, 0, CompilePlain, RunFailedMessageId},
    {"WINDOWMESSAGEID", 1, 0, CompilePlain, RunWindowMessageId},
    {"LOSETAILMESSAGEID", 1, 0, CompilePlain, RunLoseTailMessageId},
    {"SMASHEDMESSAGEID", 1, 0, CompilePlain, RunSmashedMessageId},
    {"OUTOFRANGEMESSAGEID", 1, 0, CompilePlain, RunOutOfRangeMessageId},
    {"CARGOTAWAYMESSAGEID", 1, 0, CompilePlain, RunCarGotAwayMessageId},
    {"OPPONENTBARID", 1, 0, CompilePlain, RunOpponentBarId},
    {"DAMAGEBARID", 1, 0, CompilePlain, RunDamageBarId},
    {"FELONYBARID", 1, 0, CompilePlain, RunFelonyBarId},
    {"RANDOMWEATHER", 0, 0, CompileRandomWeather, RunNoEffect},
    {"LOSETAILSOUNDS", 0, 0, CompileLoseTailSounds, RunNoEffect},
    {"USESTOREDCARTYPE", 0, 0, CompileUseStoredCarType, RunNoEffect},
    {"ENABLEMODEL", 0, 0, CompileText, RunEnableModel},
    {"DISABLEMODEL", 0, 0, CompileText, RunDisableModel},
    {"STARTGHOSTLAP", 0, 0, CompilePlain, RunNoEffect},
    {"ENDGHOSTLAP", 0, 0, CompilePlain, RunNoEffect},
    {"MODELBONUS", 0, 0, CompileModelBonus, RunModelBonus},
    {"RESETMAP", 0, 0, CompilePlain, RunResetMap},
    {"MAXSPEEDMESSAGEID", 1, 0, CompilePlain, RunMaxSpeedMessageId},
    {"MODELTARGETRANGE", 2, 0, CompilePlain, RunModelTargetRange},
    {"CUTTOCAR", 0, 0, CompilePlain, RunCutToCar},
    {"DRAW321GO", 0, 0, CompilePlain, RunDraw321Go},
    {"DRAWFINISHED", 0, 0, CompilePlain, RunDrawFinished},
    {"TRAININGMODE", 1, 0, CompileTrainingMode, RunNoEffect},
    {"TRAINING", 0, 0, CompileTraining, RunNoEffect},
    {"SETCHECKPOINT", 0, 1, CompileBare, RunSetCheckpoint},
    {"DISABLENAVIGATOR", 0, 0, CompileBare, RunDisableNavigator},
    {"ENABLENAVIGATOR", 0, 0, CompileBare, RunEnableNavigator},
};
constexpr int kNumCommands = int(sizeof kCommands / sizeof kCommands[0]);
// Fails the build when a row is added or lost without this number being changed too.
static_assert(kNumCommands == 158);

// Finds a row while compiling the program, where strcmp cannot be used. The opcodes below thus
// follow the table when rows are moved.
constexpr int Row(const char* name) {
    for (int i = 0; i < kNumCommands; ++i) {
        const char* a = kCommands[i].name;
        const char* b = name;
        while (*a && *a == *b) ++a, ++b;
        if (*a == 0 && *b == 0) return i;
    }
    return -1;
}
constexpr int kSetRow = Row("SET");
constexpr int kIfEqualRow = Row("IFEQUAL");
// Checks that the last IF row lies five after the first, since ComparisonPrefix picks its text by
// the distance from IFEQUAL.
static_assert(Row("IFGREATEROREQUAL") == kIfEqualRow + 5);

// INC and DEC thus need no run handlers of their own. Other rows pass through unchanged, -1
// included, so an unknown name stays recognisable to CommandOpcode's caller.
int Opcode(int row) {
    constexpr int kInc = Row("INC"), kIncrease = Row("INCREASE"), kDec = Row("DEC"), kDecrease = Row("DECREASE");
    if (row == kInc) return kIncrease;
    if (row == kDec) return kDecrease;
    return row;
}

// One recognised command whose word was just read, by its row of the command table: its result code.
int CompileMissionCommand(int row) {
    const CommandRow& command = kCommands[row];
    return command.compile({Opcode(row), command.n_params});
}

// The assignment form: a variable's name just read, then its value.
int CompileSETCommand(const std::string& name) { return CompileSetVariable(kSetRow, name); }

// Compiles one command after another until a handler returns something other than kZmsCompiled.
// That makes several commands on one line possible, such as an IF and the command it guards.
int CompileMissionLine() {
    std::string word;
    while (true) {
        if (fScanWord(word) != kZmsOk || word.empty()) return kZmsEndOfLine;
        word = Upper(word);
        // Tested for each command word, so a comment may also stand behind a finished command. The
        // two slashes or the # must begin the word.
        if (word.rfind("//", 0) == 0 || word[0] == '#') return kZmsOk;
        const int row = FindCommandRow(word.c_str());
        // A word that is no command is taken as a variable to set. This ends the line, whether it
        // works or not.
        if (row < 0) return CompileSETCommand(word);
        const int rc = CompileMissionCommand(row);
        // Read after the handler has run, so the size already counts the new record: a flagged
        // command stored as record 4 marks entry 5. QUICKRENDER stores nothing and marks the entry
        // after the last record before it.
        if (kCommands[row].checkpoint_flag) s.flags[MissionList.size()] |= 1;
        if (rc != kZmsCompiled) return rc;
    }
}

}  // namespace

// ---- Shared helpers (mission_local.h) ----
const char* ComparisonPrefix(int opcode) {
    static const char* const kPrefix[] = {"IfEqual: ", "IfNotEqual: ", "IfLessThan: ", "IfGreaterThan: ",
                                          "IfLessOrEqual: ", "IfGreaterOrEqual: "};
    const int i = opcode - kIfEqualRow;
    return i >= 0 && i < 6 ? kPrefix[i] : "";
}
int FindCommandRow(const char* word) {
    for (int i = 0; i < kNumCommands; ++i)
        if (strcmp(kCommands[i].name, word) == 0) return i;
    return -1;
}
int CommandOpcode(const char* name) { return Opcode(FindCommandRow(name)); }
const MISSION_HOOKS& MissionHooks() { return g_hooks; }

// Difficulty 1 is the easy one; without the hook the mission is not easy.
bool MissionEasy() { return g_hooks.mission_difficulty && g_hooks.mission_difficulty() == 1; }

void SetMissionHooks(const MISSION_HOOKS& hooks) {
    static constexpr const char* kSlots[] = {"set_stop_pad_reads", "save_checkpoint", "draw_checkpoint_text",
                                             "enable_navigator", "play_render", "is_restart", "stored_car_type",
                                             "key_held", "mission_difficulty", "opponent_bar_active", "init_opponent_bar", "reset_opponent_bar",
                                             "opponent_bar_value", "opponent_bar_maximum", "set_opponent_bar_value"};
    // The hooks are copied, so the caller's record need not outlive the call. Handlers test the
    // slots they use, so a hook left null switches off just its own feature.
    g_hooks = hooks;
    InstallHookRecord("MISSION_HOOKS", g_hooks, kSlots);
}

// `word` must be upper case. The result is the opcode, not the row: INC gives that of INCREASE.
int FindMissionCommand(const char* word) {
    const int row = FindCommandRow(word);
    return row < 0 ? -1 : Opcode(row);
}
// For a record made by INC this gives INCREASE, since the record carries that opcode.
const char* GetScriptCommandName(int opcode) {
    return opcode >= 0 && opcode < kNumCommands ? kCommands[opcode].name : nullptr;
}

// ---- The runner ----
int32_t ExecuteMissionScript(const ScriptRecord& r) {
    Exec x{r, r.params};
    if (r.opcode >= 0 && r.opcode < kNumCommands)
        kCommands[r.opcode].run(x);
    else
        RunNoEffect(x);
    execution_line += x.step;
    return x.result;
}
