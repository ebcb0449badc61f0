// The mission script compiler and runner, and the script variables (mission_script.h).
#include "Game/missions/mission_script.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/time.h>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/missions/lap_timing.h"
#include "Game/missions/mission_local.h"
#include "Game/missions/set_pieces.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/director.h"
#include "Game/replay/replay.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/log.h"
#include "Game/shell/string_engine.h"
#include "Game/vehicles/car_data.h"
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cops.h"
#include "Game/vehicles/player_car_model.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/cut_scene.h"
#include "Game/world/daylight.h"
#include "Game/world/light_levels.h"
#include "Game/world/map_stream.h"
#include "Game/world/lamps.h"
#include "Game/world/level_models.h"
#include "Game/world/smashables.h"
#include "Game/world/weather.h"
#include "platform/hook_records.h"
#include "saves/detail_options.h"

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
PLAYER_CAR_STATE MStart = {}, MNext = {}, MLast = {};

namespace {

// ---- The command table ----
struct CommandRow {
    const char* name;
    int32_t n_params;
    int32_t checkpoint_flag;
};

// Row order gives the opcode (INC and DEC share the opcodes of INCREASE and DECREASE).
constexpr CommandRow kCommands[] = {
    {"CHECKPOINT", 3, 0}, {"MISSIONEND", 0, 0}, {"SET", 1, 0}, {"TRIGGEREVENT", 1, 0},
    {"PLAYSOUND", 1, 0}, {"RESETCHECKPOINTS", 0, 0}, {"INITIALISERACE", 0, 0},
    {"WAITFOROBJECTIVECOMPLETE", 0, 1}, {"TIMEPLAYER", 0, 0}, {"COUNTDOWN", 1, 0},
    {"STOPPLAYER", 0, 0}, {"RELEASEPLAYER", 0, 0}, {"INCREASE", 0, 0}, {"INC", 0, 0},
    {"DECREASE", 0, 0}, {"DEC", 0, 0}, {"ADD", 0, 0}, {"SUB", 0, 0}, {"CHECKPOINTLOGO", 0, 0},
    {"SETPLAYERPOSITION", 2, 0}, {"SPAWNCOPS", 0, 0}, {"PLAYCUTSCENE", 0, 0},
    {"INFORMPLAYER", 0, 0}, {"RACECOMPLETE", 0, 0}, {"WAIT", 1, 0}, {"SETTARGET", 4, 1},
    {"ENABLETARGET", 1, 1}, {"DISABLETARGET", 1, 0}, {"STOPTIMER", 0, 0}, {"CONTINUETIMER", 0, 0},
    {"RAINING", 0, 0}, {"NIGHT", 0, 0}, {"LIGHTNING", 0, 0}, {"PLAY3DSOUND", 4, 0},
    {"LOADMAP", 0, 0}, {"MISSIONWINDOW", 1, 0}, {"ENABLEWINDOW", 0, 0}, {"DISABLEWINDOW", 0, 0},
    {"SETMAXIMUMCOPS", 1, 0}, {"DUSK", 0, 0}, {"DAWN", 0, 0}, {"TARGETEVENT", 2, 0},
    {"LAMPPOSITION", 4, 0}, {"LAMPCOLOR", 4, 0}, {"LAMPTYPE", 2, 0}, {"LAMPRANGE", 2, 0},
    {"ENABLELAMP", 1, 0}, {"DISABLELAMP", 1, 0}, {"NOLENSFLARE", 0, 0}, {"COPS_OFF", 0, 0},
    {"COPS_ON", 0, 0}, {"COPS_FORCE_LOST", 0, 0}, {"OPPONENT_BAR_FOR_CAR_DESTROY", 0, 0},
    {"SETFAILEDSOUND", 1, 0}, {"SETPLAYERYROTATION", 1, 0}, {"FORCEFELONYRATING", 1, 0},
    {"ADDCIVCAR", 7, 0}, {"ENABLEPLAYERDAMAGE", 0, 0}, {"DISABLEPLAYERDAMAGE", 0, 0},
    {"TRIGGEREVENTAT", 2, 0}, {"KILLTIMER", 0, 0}, {"ADDTOTIMER", 1, 0}, {"SUBFROMTIMER", 1, 0},
    {"RANDOMCHASE", 0, 0}, {"OVERHEADMAP", 0, 0}, {"CRATES", 0, 0}, {"PLAYERCARTYPE", 1, 0},
    {"PLAYERCARDAMAGE", 1, 0}, {"SNOWING", 0, 0}, {"SETLEADCARMODEL", 1, 0},
    {"SETLEADCARPALETTE", 1, 0}, {"MCS_SETSTARTCOORD", 3, 0}, {"MCS_SETDOORAXIS", 1, 0},
    {"MCS_SETNUMBADGUYS", 1, 0}, {"MCS_SETRUN", 0, 0}, {"MCS_SETWALK", 0, 0},
    {"MCS_ACTIVATE", 0, 0}, {"MCS_WAITFORSCENE", 0, 1}, {"MCS_SETSTARTHEIGHT", 1, 0},
    {"QUICKRENDER", 0, 1}, {"NOTSOQUICKRENDER", 0, 0}, {"MCS_DROPOFF", 1, 0},
    {"ADDCIVCARATREPLAY", 5, 0}, {"MCS_REPLAYCAROFFSET", 2, 0}, {"MCS_USEREPLAYCARPOSITION", 2, 0},
    {"USELASTPLAYERPOSITION", 0, 0}, {"FOGGY", 0, 0}, {"ENABLETARGETPULSE", 1, 0},
    {"DISABLETARGETPULSE", 1, 0}, {"ENABLETARGETARROW", 1, 0}, {"DISABLETARGETARROW", 1, 0},
    {"ENABLETARGETTRACER", 1, 0}, {"DISABLETARGETTRACER", 1, 0}, {"ENABLEDETECTION", 1, 0},
    {"DISABLEDETECTION", 1, 0}, {"TARGETARROW", 4, 0}, {"LOADTRAIL", 0, 0}, {"DARKNIGHT", 0, 0},
    {"KILLEVENT", 1, 0}, {"CHOPPER", 4, 0}, {"CHOPPER_FORCE", 0, 0}, {"CHOPPER_START", 1, 0},
    {"DISABLETAILMESSAGE", 1, 0}, {"ENABLETAILMESSAGE", 1, 0}, {"ADDDASHMESSAGE", 0, 0},
    {"SHOWDASHMESSAGE", 1, 0}, {"SHOWDASHMESSAGEREVERT", 1, 0}, {"CLEARDASHDATA", 0, 0},
    {"LABEL", 0, 0}, {"GOTO", 0, 0}, {"IFEQUAL", 0, 0}, {"IFNOTEQUAL", 0, 0}, {"IFLESSTHAN", 0, 0},
    {"IFGREATERTHAN", 0, 0}, {"IFLESSOREQUAL", 0, 0}, {"IFGREATEROREQUAL", 0, 0}, {"GOSUB", 0, 0},
    {"RETURN", 0, 0}, {"LOG", 0, 0}, {"UPDATEBESTLAP", 0, 0}, {"LOADSOUNDBANK", 1, 0},
    {"PLAYBANKEDSOUND", 1, 1}, {"WAITUNTIL", 1, 0}, {"CREATEGANGCAR", 1, 1},
    {"MCS_SETENDCOORD", 3, 0}, {"MCS_SETDOORCOORD", 3, 0}, {"MCS_SETCAMERASTART", 5, 0},
    {"MCS_SETCAMERAEND", 5, 0}, {"INFORMPLAYERBYID", 2, 0}, {"ADDDASHMESSAGEBYID", 2, 0},
    {"FAILEDMESSAGEID", 1, 0}, {"WINDOWMESSAGEID", 1, 0}, {"LOSETAILMESSAGEID", 1, 0},
    {"SMASHEDMESSAGEID", 1, 0}, {"OUTOFRANGEMESSAGEID", 1, 0}, {"CARGOTAWAYMESSAGEID", 1, 0},
    {"OPPONENTBARID", 1, 0}, {"DAMAGEBARID", 1, 0}, {"FELONYBARID", 1, 0},
    {"RANDOMWEATHER", 0, 0}, {"LOSETAILSOUNDS", 0, 0}, {"USESTOREDCARTYPE", 0, 0},
    {"ENABLEMODEL", 0, 0}, {"DISABLEMODEL", 0, 0}, {"STARTGHOSTLAP", 0, 0}, {"ENDGHOSTLAP", 0, 0},
    {"MODELBONUS", 0, 0}, {"RESETMAP", 0, 0}, {"MAXSPEEDMESSAGEID", 1, 0},
    {"MODELTARGETRANGE", 2, 0}, {"CUTTOCAR", 0, 0}, {"DRAW321GO", 0, 0}, {"DRAWFINISHED", 0, 0},
    {"TRAININGMODE", 1, 0}, {"TRAINING", 0, 0}, {"SETCHECKPOINT", 0, 1},
    {"DISABLENAVIGATOR", 0, 0}, {"ENABLENAVIGATOR", 0, 0},
};
constexpr int kNumCommands = int(sizeof kCommands / sizeof kCommands[0]);
static_assert(kNumCommands == 158);

constexpr int Row(const char* name) {
    for (int i = 0; i < kNumCommands; ++i) {
        const char* a = kCommands[i].name;
        const char* b = name;
        while (*a && *a == *b) ++a, ++b;
        if (*a == 0 && *b == 0) return i;
    }
    return -1;
}
int Opcode(int row) {
    if (row == Row("INC")) return Row("INCREASE");
    if (row == Row("DEC")) return Row("DECREASE");
    return row;
}

// ---- The variable table ----
struct Variable {
    const char* name;
    int32_t type;
    int32_t* target;           // integer and boolean rows
    const char* default_text;  // string rows
    int32_t default_int;
    char* text;                // string rows: heap copy owned here
};

int32_t g_rank_trigger_word = 0;   // word 5 of the police data, kept here until the police own it

std::vector<Variable> BuildVariables() {
    auto I = [](const char* n, int32_t* t, int32_t d) { return Variable{n, kVarInteger, t, nullptr, d, nullptr}; };
    auto B = [](const char* n, int32_t* t, int32_t d) { return Variable{n, kVarBoolean, t, nullptr, d, nullptr}; };
    auto S = [](const char* n, const char* d) { return Variable{n, kVarString, nullptr, d, 0, nullptr}; };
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

struct Label {
    std::string name;
    int32_t index;
};

struct ScriptState {
    std::vector<Variable> vars = BuildVariables();
    std::vector<ScriptRecord> records;
    std::vector<Label> labels;
    int32_t flags[kMaxScriptRecords + 1] = {};   // Checkpoints_CommandsFlagArray
    std::string line;                            // MissionBuffer: what is left of the line
    size_t at = 0;                               // read position in `line`
    int32_t int_params[20] = {};
    int32_t call_stack[100] = {};
    int32_t stack_position = 0;
    int32_t sound_toggle = 0;
    std::vector<std::string> dash_texts;
    std::vector<int32_t> dash_times;
    MissionCompileError error;
    std::string file;
    char map_name_buffer[64] = {};
    char overhead_map[64] = {};
} s;

MISSION_HOOKS g_hooks{};
bool IsRestart() { return g_hooks.is_restart && g_hooks.is_restart(); }

void Log(const char* fmt, auto... args) {
    if (gDebugLogKeyMissionScript) LogTextF(fmt, args...);
}
// Errors the designer must see are logged whatever the switch.
void LogError(const char* fmt, auto... args) { LogTextF(fmt, args...); }

// ---- Words ----
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsStop(char c) { return c == '\n' || c == '\r' || c == ',' || c == ';'; }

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
        if (out.size() < 255) out += l[s.at];
        ++s.at;
    }
    if (s.at < l.size()) ++s.at;   // the ending character goes with the word
    return kZmsOk;
}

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

int AddScriptLine(ScriptRecord r) {
    if (int(s.records.size()) >= kMaxScriptRecords) {
        LogError("Mission script %s: more than %d records at line %d", s.file.c_str(), kMaxScriptRecords,
                 int(curr_line));
        return kZmsOutOfMemory;
    }
    s.records.push_back(std::move(r));
    return kZmsOk;
}

ScriptRecord Plain(int opcode, std::initializer_list<int32_t> params) {
    ScriptRecord r;
    r.opcode = opcode;
    for (int32_t p : params) r.params[r.count++] = p;
    return r;
}

int ScanCommandParameters(int row) {
    for (int i = 0; i < kCommands[row].n_params; ++i) {
        int rc = ScanNumber(s.int_params[i]);
        if (rc != kZmsOk) return rc;
    }
    return kZmsOk;
}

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
    const uint32_t v = uint32_t(tv.tv_sec * 1000 + tv.tv_usec / 1000);
    static const int kWeather[4][4] = {{1, 1, 0, 0}, {1, 1, 0, 1}, {1, 1, 0, 0}, {1, 1, 1, 1}};
    const int* row = kWeather[level >= 0 && level <= 3 ? level : 0];
    if (v & 1) {
        gDoRain = row[0];
        if (gDoRain && (v & 2)) gDoLightning = row[1];
    }
    if ((v & 4) && !gDoRain && !gNight) gDoSnow = row[2];
    if ((v & 8) && !gDoRain && !gDoSnow && gNight) do_fogging = row[3];
}

int CompileSETCommand(const std::string& name_word) {
    const std::string name = Upper(name_word);
    const int row = GetVariableIndex(name.c_str());
    if (row < 0) return kZmsUnrecognised;
    ScriptRecord r;
    r.opcode = Row("SET");
    r.params[0] = row;
    r.count = 1;
    if (s.vars[row].type == kVarString) {
        int rc = fScanString(r.text);
        if (rc != kZmsOk) return rc;
        if (row == 0) {
            SetStringMissionVariable(0, r.text.c_str());
            return kZmsOk;
        }
    } else {
        int rc = ScanNumber(r.params[1]);
        if (rc != kZmsOk) return rc;
        r.count = 2;
    }
    int rc = AddScriptLine(std::move(r));
    return rc;
}

int CompileMissionCommand(int row) {
    const int op = Opcode(row);
    const std::string name = kCommands[row].name;
    std::string word;
    int rc;
    auto is_integer_row = [](int v) { return v >= 0 && s.vars[v].type == kVarInteger; };

    if (name == "SET") {
        rc = fScanWord(word);
        if (rc != kZmsOk || word.empty()) return kZmsEndOfLine;
        return CompileSETCommand(word);
    }
    if (name == "INC" || name == "INCREASE" || name == "DEC" || name == "DECREASE") {
        if (fScanWord(word) != kZmsOk || word.empty()) return kZmsEndOfLine;
        const int v = GetVariableIndex(Upper(word).c_str());
        if (!is_integer_row(v)) return kZmsIllegalParameter;
        rc = AddScriptLine(Plain(op, {v}));
        return rc;
    }
    if (name == "ADD" || name == "SUB") {
        if (fScanWord(word) != kZmsOk || word.empty()) return kZmsEndOfLine;
        const int v = GetVariableIndex(Upper(word).c_str());
        if (!is_integer_row(v)) return kZmsIllegalParameter;
        int32_t n;
        rc = ScanNumber(n);
        if (rc != kZmsOk) return rc == kZmsEndOfLine ? rc : kZmsIllegalParameter;
        return Emit(Plain(op, {v, n}));
    }
    if (name.rfind("IF", 0) == 0) {
        if (fScanWord(word) != kZmsOk || word.empty()) return kZmsEndOfLine;
        const int v = GetVariableIndex(Upper(word).c_str());
        if (v < 0) {
            Log("%sVariable not found.", ComparisonPrefix(op));
            return kZmsIllegalParameter;
        }
        int32_t n;
        rc = ScanNumber(n);
        if (rc != kZmsOk) return rc;
        return Emit(Plain(op, {v, n}));
    }
    if (name == "LABEL") {
        if (fScanWord(word) != kZmsOk || word.empty()) return kZmsEndOfLine;
        s.labels.push_back({Upper(word), int32_t(s.records.size())});
        return kZmsCompiled;
    }
    if (name == "GOTO" || name == "GOSUB") {
        if (fScanWord(word) != kZmsOk || word.empty()) return kZmsEndOfLine;
        ScriptRecord r = Plain(op, {});
        r.text = word;
        return Emit(std::move(r));
    }
    if (name == "LOG" || name == "LOADTRAIL" || name == "ENABLEMODEL" || name == "DISABLEMODEL") {
        ScriptRecord r = Plain(op, {});
        rc = fScanString(r.text);
        if (rc != kZmsOk) return rc;
        return Emit(std::move(r));
    }
    if (name == "INFORMPLAYER" || name == "ADDDASHMESSAGE" || name == "MODELBONUS") {
        int32_t n;
        rc = ScanNumber(n);
        if (rc != kZmsOk) return rc;
        ScriptRecord r = Plain(op, {name == "MODELBONUS" ? n : n * 50});
        rc = fScanString(r.text);
        if (rc != kZmsOk) return rc;
        return Emit(std::move(r));
    }
    if (name == "SPAWNCOPS") {
        int32_t n;
        rc = ScanNumber(n);
        if (rc != kZmsOk) return rc;
        n = n < 0 ? 0 : (n > 3 ? 3 : n);   // a negative count places no car
        ScriptRecord r = Plain(op, {n});
        for (int i = 0; i < n * 3; ++i) {
            rc = ScanNumber(r.params[1 + i]);
            if (rc != kZmsOk) return rc;
        }
        r.count = 1 + n * 3;
        return Emit(std::move(r));
    }
    if (name == "SETCHECKPOINT" || name == "DISABLENAVIGATOR" || name == "ENABLENAVIGATOR") {
        return AddScriptLine(Plain(op, {}));
    }
    // Compile-time commands.
    if (name == "LOADMAP") {
        rc = ScanNameInto(s.map_name_buffer, sizeof s.map_name_buffer, true);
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
    if (name == "OVERHEADMAP") return ScanNameInto(s.overhead_map, sizeof s.overhead_map, false);
    if (name == "RANDOMCHASE") {
        std::string chase;
        rc = fScanString(chase);
        if (rc != kZmsOk) return rc;
        Log("RANDOMCHASE %s: chase recordings are not played by this build", chase.c_str());
        return kZmsCompiled;
    }
    if (name == "QUICKRENDER" || name == "NOTSOQUICKRENDER") {
        int32_t* pair = name == "QUICKRENDER" ? MissionQuickRender : MissionNotSoQuickRender;
        int32_t a, b = -1;
        rc = ScanNumber(a);
        if (rc != kZmsOk) return rc;
        const size_t keep = s.at;
        if (ScanNumber(b) != kZmsOk) {
            b = -1;
            s.at = keep;
        }
        pair[0] = a;
        pair[1] = b;
        return kZmsCompiled;
    }
    if (name == "LOSETAILSOUNDS") {
        int32_t n;
        rc = ScanNumber(n);
        if (rc != kZmsOk) return rc;
        n = n < 0 ? 0 : (n > 4 ? 4 : n);
        for (int i = 0; i < n; ++i) {
            rc = ScanNumber(gLoseTailSounds[i]);
            if (rc != kZmsOk) return rc;
        }
        gNumLoseTailSounds = n;
        return kZmsCompiled;
    }
    // Plain forms: read the numbers first (a missing one drops the command).
    rc = ScanCommandParameters(row);
    if (rc != kZmsOk) return rc;
    const int32_t* p = s.int_params;
    if (name == "SETPLAYERPOSITION") {
        mission.start_set = 1;
        mission.start_pos[0] = p[0];
        mission.start_pos[1] = -500;
        mission.start_pos[2] = p[1];
        return kZmsCompiled;
    }
    if (name == "SETPLAYERYROTATION") {
        mission.start_heading = p[0];
        return kZmsCompiled;
    }
    if (name == "USELASTPLAYERPOSITION") {
        if (!IsRestart()) {
            Log("MSCRIPT: Reusing player position (MStart = MNext)");
            MStart = MNext;
        }
        mission.start_set = 1;
        Reuse_player_data = 1;
        mission.start_pos[0] = MStart.position[0];
        mission.start_pos[1] = -500;
        mission.start_pos[2] = MStart.position[2];
        return kZmsCompiled;
    }
    if (name == "RAINING") return gDoRain = 1, kZmsCompiled;
    if (name == "SNOWING") return gDoSnow = 1, kZmsCompiled;
    if (name == "FOGGY") return do_fogging = 1, kZmsCompiled;
    if (name == "NIGHT") return gNight = 1, gDoLightFlare = 1, gDarkNight = 0, kZmsCompiled;
    if (name == "DARKNIGHT") return gDarkNight = 1, gNight = 1, gDoLightFlare = 1, kZmsCompiled;
    if (name == "LIGHTNING") return gDoLightning = 1, gNight = 1, gDoLightFlare = 1, kZmsCompiled;
    if (name == "DUSK") return gDoDusk = 1, gDawnTimer = 0, kZmsCompiled;
    if (name == "DAWN") return gDoDawn = 1, gNight = 1, gDoLightFlare = 1, gDawnTimer = 0, kZmsCompiled;
    if (name == "RANDOMWEATHER") {
        if (!IsRestart()) SetRandomWeather(GameLevel % 4);
        return kZmsCompiled;
    }
    if (name == "CRATES") return gDoCrates = 1, kZmsCompiled;
    if (name == "PLAYERCARTYPE") return gPlayerCarModelType = p[0], kZmsCompiled;
    if (name == "PLAYERCARDAMAGE") return gPlayerForceDamage = p[0], kZmsCompiled;
    if (name == "SETLEADCARMODEL") return ChaseCarType = p[0], kZmsCompiled;
    if (name == "SETLEADCARPALETTE") return ChaseCarPalette = p[0] + 4, kZmsCompiled;
    if (name == "USESTOREDCARTYPE") return gPlayerCarModelType = g_hooks.stored_car_type ? g_hooks.stored_car_type() : gPlayerCarModelType, kZmsCompiled;
    if (name == "TRAININGMODE") return gTrainingMode = p[0], kZmsCompiled;
    if (name == "TRAINING") return gDoTraining = 1, kZmsCompiled;
    // A plain record of the numbers read.
    ScriptRecord r = Plain(op, {});
    for (int i = 0; i < kCommands[row].n_params; ++i) r.params[r.count++] = p[i];
    return Emit(std::move(r));
}

int CompileMissionLine() {
    std::string word;
    while (true) {
        if (fScanWord(word) != kZmsOk || word.empty()) return kZmsEndOfLine;
        word = Upper(word);
        if (word.rfind("//", 0) == 0 || word[0] == '#') return kZmsOk;
        const int row = FindCommandRow(word.c_str());
        int rc;
        if (row >= 0) {
            rc = CompileMissionCommand(row);
            if (kCommands[row].checkpoint_flag) s.flags[s.records.size()] |= 1;
            if (rc != kZmsCompiled) return rc;
        } else {
            rc = CompileSETCommand(word);
            return rc;
        }
    }
}

void FreeStringVariables() {
    for (Variable& v : s.vars) {
        free(v.text);
        v.text = nullptr;
    }
}

}  // namespace

// ---- Shared helpers (mission_local.h) ----
const char* ComparisonPrefix(int opcode) {
    static const char* const kPrefix[] = {"IfEqual: ", "IfNotEqual: ", "IfLessThan: ", "IfGreaterThan: ",
                                          "IfLessOrEqual: ", "IfGreaterOrEqual: "};
    const int i = opcode - Row("IFEQUAL");
    return i >= 0 && i < 6 ? kPrefix[i] : "";
}
int FindCommandRow(const char* word) {
    for (int i = 0; i < kNumCommands; ++i)
        if (strcmp(kCommands[i].name, word) == 0) return i;
    return -1;
}
int CommandOpcode(const char* name) { return Opcode(FindCommandRow(name)); }
const MISSION_HOOKS& MissionHooks() { return g_hooks; }

void SetMissionHooks(const MISSION_HOOKS& hooks) {
    static constexpr const char* kSlots[] = {"play_sample",   "play_speech",   "load_sound_bank", "draw_text",
                                             "set_stop_pad_reads", "score_valid", "save_checkpoint",
                                             "enable_navigator", "trigger_event", "kill_event",    "play_render",
                                             "is_restart",    "stored_car_type"};
    g_hooks = hooks;
    InstallHookRecord("MISSION_HOOKS", g_hooks, kSlots);
}

int FindMissionCommand(const char* word) {
    const int row = FindCommandRow(word);
    return row < 0 ? -1 : Opcode(row);
}
const char* GetScriptCommandName(int opcode) {
    return opcode >= 0 && opcode < kNumCommands ? kCommands[opcode].name : nullptr;
}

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
    for (size_t i = 0; i < s.vars.size(); ++i)
        if (strcmp(s.vars[i].name, name) == 0) return int(i);
    return -1;
}
int32_t GetVariableType(int row) {
    return row >= 0 && row < int(s.vars.size()) ? s.vars[row].type : kVarEnd;
}
int32_t GetIntegerMissionVariable(int row) {
    return GetVariableType(row) == kVarInteger || GetVariableType(row) == kVarBoolean ? *s.vars[row].target : 0;
}
const char* GetStringMissionVariable(int row) {
    return GetVariableType(row) == kVarString ? s.vars[row].text : nullptr;
}
void SetStringMissionVariable(int row, const char* text) {
    if (GetVariableType(row) != kVarString || !text) return;
    char* copy = strdup(text);
    if (!copy) return;   // the old text stays
    free(s.vars[row].text);
    s.vars[row].text = copy;
}
void SetIntegerMissionVariable(int row, int32_t value) {
    const int32_t t = GetVariableType(row);
    if (t == kVarInteger || t == kVarBoolean) *s.vars[row].target = value;
}
void SetBooleanMissionVariable(int row, int32_t value) {
    if (GetVariableType(row) == kVarBoolean && (value == 0 || value == 1)) *s.vars[row].target = value;
}
void ResetMissionVariables() {
    for (size_t i = 0; i < s.vars.size(); ++i) {
        Variable& v = s.vars[i];
        if (v.type == kVarString)
            SetStringMissionVariable(int(i), v.default_text);
        else if (v.type == kVarInteger)
            *v.target = v.default_int;
        else
            SetBooleanMissionVariable(int(i), v.default_int);
    }
}

// ---- The compiled script ----
int NumScriptLines() { return int(s.records.size()); }
const ScriptRecord* MissionRecord(int index) {
    return index >= 0 && index < int(s.records.size()) ? &s.records[index] : nullptr;
}
int CheckpointCommandFlag(int entry) {
    return entry >= 0 && entry <= kMaxScriptRecords ? s.flags[entry] : 0;
}
int GetLabelPosition(const char* name) {
    const std::string want = Upper(name);
    for (const Label& l : s.labels)
        if (l.name == want) return l.index;
    return -1;
}

int CompileMissionLineText(const std::string& line) {
    s.line = line;
    s.at = 0;
    return CompileMissionLine();
}

void DestroyMissionScript() {
    s.records.clear();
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
    curr_line = 0;
    execution_line = 0;
    while (fgets(buffer, sizeof buffer, f)) {
        const int rc = CompileMissionLineText(buffer);
        if (rc != kZmsOk && rc != kZmsEndOfLine) return rc;
        ++curr_line;
    }
    return kZmsEndOfFile;
}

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

int CompileMissionScript(const char* file_name) { return CompileFile(file_name); }

int LoadMission(int game_mode) {
    ResetMissionState();
    gTrainingMode = gMissionRecording ? 1 : 2;
    if (gDoInterview) gPlayerCarModelType = 0;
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
    for (int32_t& w : MissionSounds) w = -1;
    giCurrentMissionNumber = game_mode;
    s.stack_position = 0;
    s.sound_toggle = 0;
    s.error = {};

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
    snprintf(name, sizeof name, "Scripts\\Missions\\Mission%d.zms", game_mode);
    Log("Attempting to load: %s", name);
    std::memset(s.flags, 0, sizeof s.flags);
    mission = {};
    zms_countdown = {};
    Checkpoint = {};
    for (STREET_LAMP& lamp : MissionLamps) lamp = {};
    for (int32_t& on : MissionLampsStatus) on = 0;
    mission.checkpoint = &Checkpoint;
    mission.timer = &zms_countdown;
    DestroyMissionScript();
    ResetMissionVariables();
    MCS_CameraPositionsSet = 0;

    const int rc = CompileFile(name);
    if (rc != kZmsEndOfFile) {
        if (rc == kZmsOutOfMemory && NumScriptLines() < kMaxScriptRecords)
            LogError("FAILED: CompileMissionScript - OutOfMemory");
        else
            LogError("FAILED: CompileMissionScript - %s, Line: %d", MissionErrorText(rc), int(curr_line));
        LogError("Mission script error in %s, line %d: %s", name, int(curr_line) + 1, MissionErrorText(rc));
        return 0;
    }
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

const char* GetDashMessage(int32_t ticks) {
    if (ticks == 0) return nullptr;
    const int i = DashInterval(ticks / 50);
    if (i < 0) {
        FailMission(1, 90, "On last dash message OBJECTIVE_FAILED ZMS_FAILED_OUTOFTIME");
        return nullptr;
    }
    return s.dash_texts[i].c_str();
}
const char* GetDashMessageRevert(int32_t ticks) {
    const int n = NumDashMessages();
    if (n == 0) return nullptr;
    const int i = DashInterval(ticks / 50);
    if (i < 0) return s.dash_texts[n - 1].c_str();
    return s.dash_texts[i > 0 ? i - 1 : 0].c_str();
}

// ---- The runner ----
namespace {

constexpr int kStep = 0;   // marker names for readability below

void SetMessage(const char* text, int32_t ticks) {
    std::memset(mission.message, 0, sizeof mission.message);
    snprintf(mission.message, sizeof mission.message, "%s", text ? text : "");
    mission.message_ticks = ticks;
}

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

void RaiseFelony(int32_t at_least) {
    if (FelonyRating < at_least) FelonyRating = at_least;
}

int32_t* Target(const ScriptRecord& r) { return s.vars[r.params[0]].target; }

// The mini cut scene's parameters and requests (cut_scene.h).
template <typename Wait>
void MiniCutSceneCommand(const std::string& name, const int32_t* p, Wait wait) {
    const _CAR_DATA& player = car_data[0];
    if (name == "MCS_SETSTARTCOORD" || name == "MCS_SETENDCOORD" || name == "MCS_SETDOORCOORD") {
        const VECTOR at = {float(p[0]), float(p[1]), float(p[2]), 0.0f};
        if (name != "MCS_SETENDCOORD") MCS_StartPosition = at;
        if (name != "MCS_SETSTARTCOORD") MCS_EndPosition = at;
    } else if (name == "MCS_SETDOORAXIS") {
        MCS_Axis = p[0];
    } else if (name == "MCS_SETNUMBADGUYS") {
        MCS_NumBadGuys = p[0];
    } else if (name == "MCS_SETRUN" || name == "MCS_SETWALK") {
        MCS_Run = name == "MCS_SETRUN" ? 1 : 0;
    } else if (name == "MCS_DROPOFF") {
        MCS_DropOff = p[0];
    } else if (name == "MCS_SETSTARTHEIGHT") {
        CAMERA_START_ELEVATION = p[0];
        CAMERA_DELTA = -200 - p[0];
    } else if (name == "MCS_SETCAMERASTART" || name == "MCS_SETCAMERAEND") {
        // Mode 1 places the camera relative to the player's car.
        VECTOR at = {float(p[1]), -float(p[2]), float(p[3]), 0.0f};
        if (p[0] == 1) {
            at.x += float(player.world_pos[0]);
            at.y += float(player.world_pos[1]);
            at.z += float(player.world_pos[2]);
        }
        const float zoom = p[4] >= 50 && p[4] <= 200 ? float(p[4]) * 3.86f : 386.0f;
        if (name == "MCS_SETCAMERASTART") {
            MCS_CameraStart = at;
            MCS_ZoomStart = zoom;
        } else {
            MCS_CameraEnd = at;
            MCS_ZoomEnd = zoom;
        }
        ++MCS_CameraPositionsSet;
    } else if (name == "MCS_REPLAYCAROFFSET") {
        ReplayCarOffset.x = float(p[0]);
        ReplayCarOffset.z = float(p[1]);
    } else if (name == "MCS_USEREPLAYCARPOSITION") {
        const VECTOR at = {ReplayCarEndPosition[0] + ReplayCarOffset.x, ReplayCarEndPosition[1],
                           ReplayCarEndPosition[2] + ReplayCarOffset.z, 0.0f};
        MCS_StartPosition = MCS_EndPosition = at;
    } else if (name == "MCS_ACTIVATE") {
        StartCutScene = 1;
    } else if (name == "MCS_WAITFORSCENE") {
        if (CutSceneActive || StartCutScene) wait();
    } else if (name == "CUTTOCAR") {
        CutToCar = 1;
    }
}

}  // namespace

int32_t ExecuteMissionScript(const ScriptRecord& r) {
    const std::string name = GetScriptCommandName(r.opcode) ? GetScriptCommandName(r.opcode) : "";
    const int32_t* p = r.params;
    int32_t step = 1;
    int32_t result = 0;
    auto wait = [&] { step = 0, result = kZmsEndTick; };
    auto end_tick = [&] { result = kZmsEndTick; };
    (void)kStep;

    if (name == "GOTO" || name == "GOSUB") {
        const bool gosub = name == "GOSUB";
        if (gosub && s.stack_position >= 100) {
            Log("Script error, GoSub: Out of Stack space.");
        } else {
            const int at = GetLabelPosition(r.text.c_str());
            if (at < 0) {
                Log(gosub ? "Script error, GoSub: Unknown label." : "Script error in GOTO: Unknown label.");
                if (!gosub) end_tick();
            } else {
                if (gosub) s.call_stack[s.stack_position++] = execution_line + 1;
                execution_line = at;
                return 0;
            }
        }
    } else if (name == "RETURN") {
        if (s.stack_position == 0) {
            Log("Script error, Return without GoSub!");
        } else {
            execution_line = s.call_stack[--s.stack_position];
            return 0;
        }
    } else if (name.rfind("IF", 0) == 0) {
        const int32_t type = GetVariableType(p[0]);
        const char* prefix = ComparisonPrefix(r.opcode);
        if (type == kVarString) {
            Log("%sType mismatch, cannot convert string variable for integer comparison.", prefix);
        } else if (type == kVarBoolean && (p[1] < 0 || p[1] > 1)) {
            Log("%sType mismatch, cannot convert boolean variable for integer comparison.", prefix);
        } else if (type == kVarInteger || type == kVarBoolean) {
            const int32_t v = *Target(r), n = p[1];
            bool holds = false;
            switch (r.opcode - CommandOpcode("IFEQUAL")) {
                case 0: holds = v == n; break;
                case 1: holds = v != n; break;
                case 2: holds = v < n; break;
                case 3: holds = v > n; break;
                case 4: holds = v <= n; break;
                default: holds = v >= n; break;
            }
            if (!holds) step = 2;
        }
    } else if (name == "WAIT") {
        if (mission.wait_ticks == 0) {
            mission.wait_ticks = p[0] * 50;
            wait();
        } else if (mission.wait_ticks-- != 1) {
            wait();
        }
    } else if (name == "WAITUNTIL") {
        if (mission.wait_ticks != 0 && mission.wait_ticks != zms_countdown.ticks) {
            wait();
        } else {
            const int32_t e = p[0] * 50;
            mission.wait_ticks = e;
            const bool done = ((zms_countdown.flags & 0x80) && zms_countdown.ticks >= e) ||
                              ((zms_countdown.flags & 0x8) && e >= zms_countdown.ticks);
            if (done)
                mission.wait_ticks = 0;
            else
                wait();
        }
    } else if (name == "WAITFOROBJECTIVECOMPLETE") {
        if (mission.objective == 0) {
            end_tick();
        } else if (mission.objective == 1) {
            if (Checkpoint.reached & 0x80)
                end_tick();
            else
                wait();
        } else if (mission.objective == 0x7FFF) {
            mission.objective = 0;
        } else {
            wait();
        }
    } else if (name == "MISSIONEND") {
        mission.objective |= 0x8000;
        if (g_hooks.score_valid) g_hooks.score_valid();
        wait();
    } else if (name == "LOG") {
        Log("%s", r.text.c_str());
    } else if (name == "SET") {
        if (GetVariableType(p[0]) == kVarString)
            SetStringMissionVariable(p[0], r.text.c_str());
        else if (GetVariableType(p[0]) != kVarEnd)
            *Target(r) = p[1];
    } else if (name == "INCREASE") {
        *Target(r) += 1;
    } else if (name == "DECREASE") {
        *Target(r) -= 1;
    } else if (name == "ADD") {
        *Target(r) += p[1];
    } else if (name == "SUB") {
        *Target(r) -= p[1];
    } else if (name == "SETTARGET") {
        if (TargetIndexOk(p[0], "SetTarget: Illegal target index in mission script.")) {
            MISSION_TARGET& t = MissionTargets[p[0]];
            t.radius = p[1];
            t.pos[0] = p[2];
            t.pos[2] = p[3];
            t.arrow[0] = t.arrow[1] = t.arrow[2] = 0;
        }
    } else if (name == "ENABLETARGET") {
        SetTargetFlag(p[0], 0x1, true, "EnableTarget: Illegal target index in mission script.");
    } else if (name == "DISABLETARGET") {
        SetTargetFlag(p[0], 0x1, false, "DisableTarget: Illegal target index in mission script.");
    } else if (name == "TARGETEVENT") {
        if (TargetIndexOk(p[0], "TargetEvent: Illegal target index in mission script.")) {
            MISSION_TARGET& t = MissionTargets[p[0]];
            if (p[1] == -1) {
                t.flags &= ~0x8u;
            } else {
                t.event = p[1];
                t.flags |= 0x8;
                t.arrow[0] = t.arrow[1] = t.arrow[2] = 0;
            }
        }
    } else if (name == "TARGETARROW") {
        if (TargetIndexOk(p[0], "TargetArrow: Illegal target index in mission script.")) {
            MissionTargets[p[0]].arrow[0] = p[1];
            MissionTargets[p[0]].arrow[1] = p[2];
            MissionTargets[p[0]].arrow[2] = p[3];
        }
    } else if (name == "ENABLETARGETPULSE" || name == "DISABLETARGETPULSE") {
        const bool off = name[0] == 'D';
        SetTargetFlag(p[0], 0x10, off, off ? "DisablePulse: Illegal target index in mission script."
                                           : "EnablePulse: Illegal target index in mission script.");
    } else if (name == "ENABLETARGETARROW" || name == "DISABLETARGETARROW") {
        const bool off = name[0] == 'D';
        SetTargetFlag(p[0], 0x20, off, off ? "DisableArrow: Illegal target index in mission script."
                                           : "EnableArrow: Illegal target index in mission script.");
    } else if (name == "ENABLETARGETTRACER" || name == "DISABLETARGETTRACER") {
        const bool off = name[0] == 'D';
        SetTargetFlag(p[0], 0x40, off, off ? "DisableTrace: Illegal target index in mission script."
                                           : "EnableTrace: Illegal target index in mission script.");
    } else if (name == "ENABLEDETECTION" || name == "DISABLEDETECTION") {
        const bool off = name[0] == 'D';
        SetTargetFlag(p[0], 0x80, off, off ? "DisableDetection: Illegal target index in mission script."
                                           : "EnableDetection: Illegal target index in mission script.");
    } else if (name == "ENABLETAILMESSAGE" || name == "DISABLETAILMESSAGE") {
        SetTargetFlag(p[0], 0x400, name[0] == 'D', "ToggleTailMessage: Illegal target index in mission script.");
    } else if (name == "MISSIONWINDOW") {
        mission.window_time = p[0];
    } else if (name == "ENABLEWINDOW") {
        mission.flags |= 0x1;
    } else if (name == "DISABLEWINDOW") {
        mission.flags &= ~0x1u;
    } else if (name == "ENABLEPLAYERDAMAGE") {
        mission.flags |= 0x4;
    } else if (name == "DISABLEPLAYERDAMAGE") {
        mission.flags &= ~0x4u;
    } else if (name == "ADDCIVCAR" || name == "ADDCIVCARATREPLAY") {
        if (p[0] < 0 || p[0] >= kMissionTargets) {
            Log("Script Error: AddCivCar - Illegal index value supplied.\n");
        } else {
            const bool at_replay = name == "ADDCIVCARATREPLAY";
            const int x = at_replay ? int(ReplayCarEndPosition[0]) : p[5];
            const int z = at_replay ? int(ReplayCarEndPosition[2]) : p[6];
            InstantCivilianCar(p[1], p[2], p[3], p[4], x, z);
            MISSION_TARGET& t = MissionTargets[p[0]];
            t.flags = 0x100;
            t.damage = mission.target_damage;
            t.car_id = p[1];
        }
    } else if (name == "MODELTARGETRANGE") {
        mission.lost_car_id = p[0];
        mission.lost_range = p[1];
    } else if (name == "OPPONENT_BAR_FOR_CAR_DESTROY") {
        gOpponentBarForCarDestroy = 1;
    } else if (name == "COUNTDOWN") {
        zms_countdown.ticks = p[0] * 50;
        zms_countdown.flags = 0x4 | 0x8;
    } else if (name == "TIMEPLAYER") {
        zms_countdown.ticks = 0;
        zms_countdown.flags = 0x80 | 0x8 | 0x4;
    } else if (name == "STOPTIMER") {
        zms_countdown.flags &= ~0x8u;
    } else if (name == "CONTINUETIMER") {
        if (zms_countdown.flags & 0x4) zms_countdown.flags |= 0x8;
    } else if (name == "KILLTIMER") {
        zms_countdown.flags = 0;
    } else if (name == "ADDTOTIMER") {
        zms_countdown.ticks += p[0] * 50;
    } else if (name == "SUBFROMTIMER") {
        zms_countdown.ticks -= p[0] * 50;
    } else if (name == "TRIGGEREVENTAT") {
        mission.event_time = p[0] * 50;
        mission.event_number = p[1];
        mission.flags |= 0x8;
        end_tick();
    } else if (name == "UPDATEBESTLAP") {
        mission.best_lap = UpdateBestLap();
        result = kZmsCompiled;
    } else if (name == "CHECKPOINT") {
        Checkpoint.reached &= ~0x80u;
        Checkpoint.number = p[0];
        Checkpoint.pos[0] = p[1];
        Checkpoint.pos[2] = p[2];
        Checkpoint.flags |= 0x200;
        Checkpoint.state = 2;
        Checkpoint.radius_sq = 250000;
    } else if (name == "RESETCHECKPOINTS") {
        Checkpoint = {};
    } else if (name == "INITIALISERACE") {
        mission.objective = 3;
        Checkpoint.reached = 0x80;
        Checkpoint.state = 1;
        Checkpoint.flags = 0x400;
        Checkpoint.index = 1;
    } else if (name == "CHECKPOINTLOGO") {
        Checkpoint.flags |= 0x100;
        Checkpoint.banner_ticks = 0;
    } else if (name == "RACECOMPLETE") {
        mission.objective = 0x80F1;
        mission.complete_ticks = 0;
        Checkpoint.flags &= ~0x4u;
        if (g_hooks.score_valid) g_hooks.score_valid();
    } else if (name == "DRAW321GO") {
        text3d = {0, 1};
        mission.objective = 3;
    } else if (name == "DRAWFINISHED") {
        text3d = {5, 1};
    } else if (name == "INFORMPLAYER") {
        SetMessage(r.text.c_str(), p[0]);
    } else if (name == "INFORMPLAYERBYID") {
        if (p[1] == -1)
            end_tick();
        else
            SetMessage(GetMissionByID(415 + p[1]), p[0] * 50);
    } else if (name == "ADDDASHMESSAGE") {
        AddDashMessage(r.text.c_str(), p[0]);
    } else if (name == "ADDDASHMESSAGEBYID") {
        if (p[1] != -1) AddDashMessage(GetMissionByID(415 + p[1]), p[0]);
    } else if (name == "SHOWDASHMESSAGE") {
        if (zms_countdown.flags & 0x4) {
            const char* text = GetDashMessage(zms_countdown.ticks);
            if (text) SetMessage(text, zms_countdown.ticks * 50);
        }
    } else if (name == "SHOWDASHMESSAGEREVERT") {
        if (zms_countdown.flags & (0x4 | 0x8)) {
            const char* text = GetDashMessageRevert(zms_countdown.ticks);
            if (text) SetMessage(text, zms_countdown.ticks * 50);
        }
    } else if (name == "CLEARDASHDATA") {
        ClearDashData();
    } else if ((name.size() > 9 && name.compare(name.size() - 9, 9, "MESSAGEID") == 0) ||
               name == "OPPONENTBARID" || name == "DAMAGEBARID" || name == "FELONYBARID") {
        if (p[0] == -1) {
            end_tick();
        } else {
            const std::string var = name.substr(0, name.size() - 2);
            SetStringMissionVariable(GetVariableIndex(var.c_str()), GetMissionByID(415 + p[0]));
        }
    } else if (name == "SPAWNCOPS") {
        const int n = p[0];
        if (n > 0) {
            RaiseFelony((n - 1) * 853 + 682);
            for (int i = 0; i < n; ++i) InstantCopCar(p[1 + 3 * i], p[2 + 3 * i], p[3 + 3 * i]);
        }
    } else if (name == "FORCEFELONYRATING") {
        if (p[0] != 0) RaiseFelony(p[0] * 853 - 171);
    } else if (name == "SETMAXIMUMCOPS") {
        max_active_cops = p[0];
    } else if (name == "COPS_OFF") {
        CopsAllowed = 0;
    } else if (name == "COPS_ON") {
        CopsAllowed = 1;
    } else if (name == "STOPPLAYER" || name == "RELEASEPLAYER") {
        if (g_hooks.set_stop_pad_reads) g_hooks.set_stop_pad_reads(name == "STOPPLAYER");
        end_tick();
    } else if (name == "PLAYSOUND") {
        PlayMissionSound(p[0]);
    } else if (name == "PLAY3DSOUND") {
        if (CarSound().Play3DSound) CarSound().Play3DSound(p[0], 12, float(p[1]), float(p[2]), float(p[3]));
    } else if (name == "SETFAILEDSOUND") {
        MissionSounds[0] = p[0];
    } else if (name == "LOADSOUNDBANK") {
        if (g_hooks.load_sound_bank) g_hooks.load_sound_bank(p[0]);
        result = kZmsCompiled;
    } else if (name == "PLAYBANKEDSOUND") {
        if (g_hooks.play_speech) g_hooks.play_speech(0xF000 + p[0]);
        result = kZmsCompiled;
    } else if (name == "TRIGGEREVENT") {
        if (g_hooks.trigger_event) g_hooks.trigger_event(p[0] & 0xFFFF);
    } else if (name == "KILLEVENT") {
        if (g_hooks.kill_event) g_hooks.kill_event(p[0]);
    } else if (name == "ENABLEMODEL" || name == "DISABLEMODEL") {
        const bool on = name[0] == 'E';
        const int model = r.text.size() > 88 ? -1 : FindModelWithName(r.text.c_str());
        if (model < 0) {
            if (r.text.size() > 88)
                Log(on ? "EnableModel: Unknown model name provided, function failed."
                       : "DisableModel: Unknown model name provided, function failed.");
            else
                Log(on ? "EnableModel: Unknown model name provided (%s), function failed."
                       : "DisableModel: Unknown model name provided (%s), function failed.",
                    r.text.c_str());
        } else {
            EnableModel(model, on ? 1 : 0);
        }
    } else if (name == "MODELBONUS") {
        const int model = FindModelWithName(r.text.c_str());
        if (model < 0 || model >= kModelTimeBonusEntries)
            Log("ModelBonus: Error: Could not find specified model!");
        else
            ModelTimeBonus[model] = p[0];
    } else if (name == "RESETMAP") {
        ResetMap();
        end_tick();
    } else if (name.rfind("LAMP", 0) == 0 || name == "ENABLELAMP" || name == "DISABLELAMP") {
        const int l = p[0];
        if (l >= 0 && l < kMissionLamps) {
            STREET_LAMP& lamp = MissionLamps[l];
            if (name == "LAMPPOSITION")
                lamp.x = float(p[1]), lamp.y = float(p[2]), lamp.z = float(p[3]);
            else if (name == "LAMPCOLOR")
                lamp.red = p[1], lamp.green = p[2], lamp.blue = p[3];
            else if (name == "LAMPTYPE")
                lamp.kind = p[1];
            else if (name == "LAMPRANGE")
                lamp.radius = float(p[1]);
            else
                MissionLampsStatus[l] = name == "ENABLELAMP" ? 1 : 0;
        }
    } else if (name == "NOLENSFLARE") {
        gDoLensFlare = 0;
    } else if (name == "CHOPPER") {
        SetChopperStart(float(p[0]), float(p[1]), float(p[2]), p[3]);
    } else if (name == "CHOPPER_START") {
        chopper.start_second = p[0];
    } else if (name == "CHOPPER_FORCE") {
        ActivateChopper = 1;
    } else if (name == "SETCHECKPOINT") {
        if (Director.mode == 0 && mission.objective != 0xFF0 && g_hooks.save_checkpoint)
            g_hooks.save_checkpoint(giCurrentMissionNumber);
        end_tick();
    } else if (name == "DISABLENAVIGATOR" || name == "ENABLENAVIGATOR") {
        if (g_hooks.enable_navigator) g_hooks.enable_navigator(name[0] == 'E');
        end_tick();
    } else if (name.rfind("MCS_", 0) == 0 || name == "CUTTOCAR") {
        MiniCutSceneCommand(name, p, wait);
    } else {
        // Lamps, the gang car, the police's forced loss and the trail blazer
        // belong to modules this build does not carry: the record steps on.
        Log("Mission script: %s has no effect in this build", name.c_str());
    }
    execution_line += step;
    return result;
}
