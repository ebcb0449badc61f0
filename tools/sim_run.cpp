// Headless car simulation runner: installs the driving city, places the player's car, reads a
// controller script, steps the physics tick by tick and prints one state hash per tick (or only
// the last). No window, no GL, no sound: it links the simulation, the world's road code and the
// runtime only.
//
//   sim_run [--ticks N] [--last] [--cars N] [--traffic N] [--police N] [--pedestrians N] [--lap]
//           [--spot start|ramp|water|grass] [--heading H] [--dump TICK] [--replay [--director]]
//           [--save-snapshot TICK FILE] [--from-snapshot FILE] [--events] [--game MODE] SCRIPT
//
// The script is text, one range per line: "FIRST LAST BITS" holds the controller bits (decimal or
// 0x hex) from tick FIRST to tick LAST inclusive; ranges that overlap add their bits; '#' starts a
// comment. Output: "TICK HASH" lines (hash in 16 hex digits). --cars adds traffic cars (up to 8 in
// all) queued after the player's car, steered by the game's random generator. --traffic N (1 to
// 64) runs the traffic AI instead, which places and drives up to N cars around the player's car.
// --police N (1 to 8, with --traffic) lets the traffic bring up to N police cars, runs the police
// and the felony rating each tick with the player kept at the top felony band (the cops always
// know where the player is), and prints "police: felony F pursuing P blocking B" at the end (not a
// hash line). --dump prints every
// field of every non-empty car record, the random state and the queue after the given tick, one
// "name value" line each, for finding where two runs part. --replay drives the player's car through
// the game's car control step while recording its pad stream, closes the recording as a game's end
// does, runs the same start again driven from the recorded file and prints the replayed run's
// hashes; it fails (exit 1, "replay differs at tick N") when a replayed tick's hash is not the
// recorded one. --director (with --replay) replays it as a game's replay is watched: through the film
// director in auto-director mode with the recording's director file, its cameras applied to the game
// camera every tick; the hashes must still be the recorded ones, and "director: cameras at TICKS"
// ends the output (not a hash line). --lap runs a lap game beside the cars: a time trial of the
// sample lap script (laps of 3, 2 and 4 seconds), its mission script run once at the start and then
// at the end of every tick as the game runs it; the mission's state, its timer and the lap times are
// part of each hash, and "lap: laps N best M:SS.HH last M:SS.HH" is printed at the end (not a hash
// line). No layer above the simulation is linked: the lap times are stored all the same.
// --save-snapshot writes the game snapshot (the image a checkpoint stores) of the run as it stands
// after the given tick to FILE; --from-snapshot sets the run up as the other options say, loads
// FILE's snapshot over it and goes on from the tick after the one it was saved at, so a resumed run
// prints the same lines from there as the run that was never stopped. --events puts a lifting
// barrier driven by its event script across the road 6000 units ahead of the start spot (its event
// list is part of the hash and of the snapshot). --game plays a game mode (the driving test on
// either difficulty, a training stage, trail blazer, the checkpoint race or carnage) as the game
// runs it: its state is part of each hash and a line naming the mode ends the output (not a hash
// line). --help prints all this; the game code's own log lines go to the standard error stream.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/fpu.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/random.h"
#include "Core/shared/mission_record.h"
#include "Core/shared/score_record.h"
#include "Game/missions/carnage.h"
#include "Game/missions/checkpoint_race.h"
#include "Game/missions/events.h"
#include "Game/missions/interview.h"
#include "Game/missions/lap_timing.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/missions/trail_blazer.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/director.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "Game/snapshot/game_snapshot.h"
#include "Game/vehicles/bcoll3d.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/car_record.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/cops.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/sim_state.h"
#include "Game/vehicles/simulation_wiring.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/chairs.h"
#include "Game/world/level_map.h"
#include "Game/world/map_position.h"
#include "Game/world/motion_capture.h"
#include "Game/world/pedestrians.h"
#include "Game/world/roads.h"
#include "Game/world/scenery.h"
#include "Game/world/smashables.h"
#include "fixtures/event_script_writer.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/game_mode_writer.h"
#include "fixtures/mcd_writer.h"
#include "fixtures/mission_script_writer.h"
#include "fixtures/test_ground_writer.h"
#include "fixtures/vehicle_city_writer.h"
#include "support/driving_city.h"

namespace {

struct Range {
    long first, last;
    uint32_t bits;
};

struct Options {
    long ticks = 500;
    bool last_only = false;
    int cars = 1;
    int traffic = 0;
    int police = 0;
    int pedestrians = 0;
    std::string spot = "start";
    int heading = 0;
    long dump = -1;
    bool replay = false;
    bool director = false;
    bool lap = false;
    long save_at = -1;             // --save-snapshot: after this tick
    std::string save_file;
    std::string from_file;         // --from-snapshot
    bool events = false;
    std::string game;              // --game: empty none
    std::string script;
};

const char kUsage[] =
    "usage: sim_run [--ticks N] [--last] [--cars N] [--traffic N] [--police N] [--pedestrians N]\n"
    "               [--lap] [--spot start|ramp|water|grass] [--heading H] [--dump TICK]\n"
    "               [--replay [--director]] [--save-snapshot TICK FILE] [--from-snapshot FILE]\n"
    "               [--events] [--game interview|interview-easy|training|trail|checkpoint|carnage]\n"
    "               SCRIPT\n";

const char kAbout[] =
    "\n"
    "Runs the car simulation headless on the driving city from a controller script and prints one\n"
    "line \"TICK HASH\" per tick (the state hash in 16 hex digits).\n"
    "\n"
    "SCRIPT is text, one range per line: \"FIRST LAST BITS\" holds the controller bits (decimal or\n"
    "0x hex) from tick FIRST to tick LAST inclusive; overlapping ranges add their bits; '#' starts\n"
    "a comment.\n"
    "\n"
    "  --ticks N        ticks to run (default 500)\n"
    "  --last           print only the last tick's line\n"
    "  --cars N         1 to 8 cars in all: traffic cars queued after the player's, steered at random\n"
    "  --traffic N      1 to 64: the traffic AI places and drives up to N cars around the player's\n"
    "  --police N       1 to 8 (with --traffic): police cars, the player kept at the top felony band;\n"
    "                   prints \"police: felony F pursuing P blocking B\" at the end\n"
    "  --pedestrians N  4, 8, 16 or 32 (with --traffic): pedestrians on the pavements, part of the\n"
    "                   hash; prints \"pedestrians: active A sitters S\" at the end\n"
    "  --lap            a lap game beside the cars: a time trial of the sample lap script (laps of\n"
    "                   3, 2 and 4 seconds) run as the game runs it; its state, timer and lap times\n"
    "                   are part of the hash; prints \"lap: laps N best M:SS.HH last M:SS.HH\" at\n"
    "                   the end\n"
    "  --spot S         where the player's car starts: start (default), ramp, water or grass\n"
    "  --heading H      its heading, 0 to 4095 (taken modulo 4096)\n"
    "  --dump TICK      after that tick print every field of every car record, the random state and\n"
    "                   the car queue, one \"name value\" line each\n"
    "  --replay         record the player's pad stream through the game's car control, then replay\n"
    "                   the run from the recording and print the replayed run's hashes; fails with\n"
    "                   \"replay differs at tick N\" when a replayed hash is not the recorded one\n"
    "  --director       (with --replay) replay through the film director as a watched replay:\n"
    "                   the auto director places its cameras along the recording's waypoints and the\n"
    "                   game camera follows them; prints \"director: cameras at TICKS\" at the end\n"
    "  --save-snapshot TICK FILE\n"
    "                   after that tick write the run's game snapshot (327680 bytes) to FILE\n"
    "  --from-snapshot FILE\n"
    "                   set the run up, load FILE's snapshot over it and go on from the tick after\n"
    "                   the one it was saved at (its lines are those of the run never stopped)\n"
    "  --events         a lifting barrier, driven by its event script, across the road 6000 units\n"
    "                   ahead of the start spot; its event list is part of the hash and the snapshot\n"
    "  --game G         a game mode played as the game runs it, its state part of the hash, a line\n"
    "                   \"G: ...\" at the end:\n"
    "                   interview, interview-easy: the driving test on the test ground (the player\n"
    "                   at x -10000, z -23000 facing north; with --traffic its parked cars, with\n"
    "                   --cars the other cars standing 4000 apart ahead of the player's), on the\n"
    "                   normal or\n"
    "                   easy difficulty; prints its state, the tasks done and the marks\n"
    "                   training: a training stage on the training ground: the ghost car (record\n"
    "                   65), 1500 ahead, driven by SCRIPT lays the trail; the player's car follows\n"
    "                   with SCRIPT 60 ticks later; the stage passes when the ghost's script ends;\n"
    "                   prints its state, the trail entries and the off-trail count\n"
    "                   trail: a hundred cones 300 apart from 3000 ahead of the start spot, 30 s;\n"
    "                   prints the cones hit and the objective\n"
    "                   checkpoint: three checkpoints 6000 apart ahead of the start spot; prints\n"
    "                   the checkpoint reached, the objective and the race time\n"
    "                   carnage: the damage done to the other cars (--cars: car 1 stands ahead on\n"
    "                   the road) scores; prints the score\n"
    "  -h, --help       this text\n"
    "\n"
    "Exit status 0, 1 when the script, the city, the lap script, a replay or a snapshot fails, 2 on a\n"
    "wrong command line.\n"
    "The game code's own log lines go to the standard error stream.\n";

int Usage(const char* why = nullptr, const char* what = nullptr) {
    if (why) std::fprintf(stderr, "sim_run: %s%s%s%s\n", why, what ? " \"" : "", what ? what : "", what ? "\"" : "");
    std::fputs(kUsage, stderr);
    return 2;
}

bool TakesValue(const std::string& option) {
    for (const char* o : {"--ticks", "--cars", "--traffic", "--police", "--pedestrians", "--spot", "--heading", "--dump",
                          "--save-snapshot", "--from-snapshot", "--game"})
        if (option == o) return true;
    return false;
}

bool ParseLong(const char* text, long& out) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 0);
    if (errno || !end || *end || end == text) return false;
    out = v;
    return true;
}

bool ReadScript(const std::string& path, std::vector<Range>& ranges) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        std::fprintf(stderr, "sim_run: cannot open %s\n", path.c_str());
        return false;
    }
    char line[256];
    int number = 0;
    bool ok = true;
    while (std::fgets(line, sizeof line, f)) {
        ++number;
        if (char* hash = std::strchr(line, '#')) *hash = 0;
        char a[64], b[64], c[64], extra[8];
        const int n = std::sscanf(line, "%63s %63s %63s %7s", a, b, c, extra);
        if (n <= 0) continue;
        long first, last, bits;
        if (n != 3 || !ParseLong(a, first) || !ParseLong(b, last) || !ParseLong(c, bits) || first < 0 || last < first ||
            bits < 0 || bits > 0xFFFFFFFFL) {
            std::fprintf(stderr, "sim_run: %s:%d: expected FIRST LAST BITS\n", path.c_str(), number);
            ok = false;
            break;
        }
        ranges.push_back({first, last, uint32_t(bits)});
    }
    std::fclose(f);
    return ok;
}

uint32_t BitsAt(const std::vector<Range>& ranges, long tick) {
    uint32_t bits = 0;
    for (const Range& r : ranges)
        if (tick >= r.first && tick <= r.last) bits |= r.bits;
    return bits;
}

// A data root holding the sine table, removed at exit.
struct ScratchRoot {
    std::string path;
    bool Make() {
        char pattern[] = "/tmp/sim_run-XXXXXX";
        if (!mkdtemp(pattern)) return false;
        path = std::string(pattern) + "/";
        mkdir((path + "Documents").c_str(), 0700);
        return WriteSampleSineTable(path) && SetFSRootPath(path.c_str());
    }
    ~ScratchRoot() {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void EmitField(const char* name, size_t offset, int32_t value, void* context) {
    std::printf("car[%d] +%zu %s %" PRId32 "\n", *static_cast<int*>(context), offset, name, value);
}

void Dump() {
    for (int i = 0; i < kCarDataRecords; ++i) {
        static const _CAR_DATA empty{};
        if (std::memcmp(&car_data[i], &empty, sizeof empty) == 0) continue;
        VisitCarData(car_data[i], EmitField, &i);
    }
    std::printf("random %" PRIu32 " %" PRIu32 "\n", gRandomState.s1, gRandomState.s2);
    std::printf("queue %d", num_active_cars);
    for (int k = 0; k < num_active_cars; ++k) std::printf(" %d", int(active_car_list[k] - car_data));
    std::printf("\n");
}

}  // namespace

// The barrier of --events: the event model and its script, 6000 units ahead of the start spot.
void StartEvents() {
    InitEventGlobals();
    ResetMissionVariables();
    SetStringMissionVariable(GetVariableIndex("EVENTSCRIPT"), "sim_run.zes");
    CompileEventScript();
}

// The hash folded with the event list's keyframe (FNV-1a over its bytes).
uint64_t WithEvents(uint64_t hash) {
    for (uint8_t b : StoreEventKeyframe()) hash = (hash ^ b) * 0x100000001b3ull;
    return hash;
}


enum class Pass { kPlain, kRecord, kReplay };

// The start ticks of the director's cameras as they took over (--director).
static std::vector<int> g_camera_starts;

// The car state hash folded with the pedestrians' snapshot block (FNV-1a over its bytes).
uint64_t WithPedestrians(uint64_t hash) {
    static uint8_t block[kPedStateBytes];
    PedStateSave(block);
    for (uint8_t b : block) hash = (hash ^ b) * 0x100000001b3ull;
    return hash;
}

// The hash folded with the lap game's state: the mission's checkpoint block (its record, timers
// and script position), the mission's best-lap answer, the lap count and the lap times.
uint64_t WithLapGame(uint64_t hash) {
    static uint8_t block[kMissionSnapshotBytes];
    MScriptSaveState(block);
    ByteWriter w;
    w.bytes(block, sizeof block);
    w.s32le(mission.best_lap);
    w.s32le(gLapCount);
    for (const MISSION_TIMER* t : {&zms_countdown, &global_score.best_lap, &global_score.race_time, &last_lap}) {
        w.s32le(t->ticks);
        w.u32le(t->flags);
        w.s32le(t->ticks_run);
        w.s32le(t->hundredths);
        w.s32le(t->seconds);
        w.s32le(t->minutes);
    }
    for (uint8_t b : w.data()) hash = (hash ^ b) * 0x100000001b3ull;
    return hash;
}

// The lap game's start, as a game's initialisation runs it: a time trial's score record and lap
// timing, the script loaded and its first burst run.
bool StartLapGame() {
    global_score = {};
    global_score.type = 11;   // time trial
    ResetLapTiming();
    if (!LoadMission(kSampleLapMode)) return false;
    MissionHandler();
    return true;
}


// ---- The game modes of --game
enum class GameKind { kNone, kInterview, kInterviewEasy, kTraining, kTrail, kCheckpoint, kCarnage };
GameKind g_game = GameKind::kNone;
int g_ghost_end = 0;   // the training ghost's last scripted tick: its run ends after it

bool GameKindOf(const std::string& name, GameKind& kind) {
    static const struct {
        const char* name;
        GameKind kind;
    } kKinds[] = {{"interview", GameKind::kInterview}, {"interview-easy", GameKind::kInterviewEasy},
                  {"training", GameKind::kTraining},   {"trail", GameKind::kTrail},
                  {"checkpoint", GameKind::kCheckpoint}, {"carnage", GameKind::kCarnage}};
    for (const auto& k : kKinds)
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    return false;
}
bool OnTestGround(GameKind g) {
    return g == GameKind::kInterview || g == GameKind::kInterviewEasy || g == GameKind::kTraining;
}
bool MissionGame(GameKind g) { return g == GameKind::kTrail || g == GameKind::kCheckpoint || g == GameKind::kCarnage; }

// Where the player starts on the test ground (the training's ghost 1500 ahead), facing north
// through the test's zones; how many ticks the player's car follows the ghost's script behind.
constexpr int kGroundStartX = -10000, kGroundStartZ = -23000, kGhostAhead = 1500, kGhostDelay = 60;
constexpr int kGhostCar = 65;   // the chase car's record
// The modes' game modes, their cones and checkpoints ahead of the start spot.
constexpr int kTrailMode = 59, kCheckpointMode = 71, kCarnageMode = 111;
constexpr int kTrailCones = 100, kTrailFirst = 3000, kTrailSpacing = 300, kCheckpointSpacing = 6000;

std::string N(long v) { return std::to_string(v); }

// The mission scripts of the modes, as the sample data's but laid out ahead of the start spot
// (the runner places the car itself).
std::string TrailScript() {
    return "MISSIONID " + N(kTrailMode) + "\nCOPS_OFF\nTRAILMODEL 0\nLOADTRAIL \"TRAIL.DAT\"\n"
           "FAILEDMESSAGE \"Out of time!\"\nCOUNTDOWN 30\nOBJECTIVE 7\nWAITFOROBJECTIVECOMPLETE\nSTOPTIMER\n"
           "MISSIONEND\n";
}
std::string CheckpointScript(const VehicleCitySpot& spot) {
    std::string text = "MISSIONID " + N(kCheckpointMode) + "\nCOPS_OFF\nFAILEDMESSAGE \"Out of time!\"\n"
                       "NUM_CHECKPOINTS 3\nINITIALISERACE\nWAITFOROBJECTIVECOMPLETE\n";
    for (int i = 0; i < 3; ++i)
        text += "CHECKPOINT " + N(i + 1) + " " + N(spot.x) + " " + N(spot.z + kCheckpointSpacing * (i + 1)) +
                "\nCHECKPOINTLOGO\nOBJECTIVE 1\nWAITFOROBJECTIVECOMPLETE\nINC CHECKPOINT_INDEX\n";
    return text + "RACECOMPLETE\nSTOPTIMER\nMISSIONEND\n";
}
std::string CarnageScript() {
    return "MISSIONID " + N(kCarnageMode) + "\nCOPS_OFF\nCOUNTDOWN 60\nLABEL smash\nWAIT 1\nGOTO smash\n";
}

bool WriteGameFiles(const std::string& root, GameKind g, const VehicleCitySpot& spot) {
    const std::string missions = "scripts/missions/mission";
    switch (g) {
        case GameKind::kTrail: {
            std::vector<TrailCone> cones;
            for (int i = 0; i < kTrailCones; ++i) cones.push_back({spot.x, 0, spot.z + kTrailFirst + kTrailSpacing * i});
            return WriteFixtureFile(root, "trail.dat", ConeFileBytes(cones)) &&
                   WriteFixtureText(root, missions + N(kTrailMode) + ".zms", TrailScript());
        }
        case GameKind::kCheckpoint: return WriteFixtureText(root, missions + N(kCheckpointMode) + ".zms", CheckpointScript(spot));
        case GameKind::kCarnage: return WriteFixtureText(root, missions + N(kCarnageMode) + ".zms", CarnageScript());
        default: return true;
    }
}

// The mode's start, as a game's initialisation runs it.
bool StartGameMode(GameKind g) {
    GameLevel = 0;
    GameMode = 0;
    gDoInterview = 0;
    gDoTraining = 0;
    gTrainingMode = 0;
    global_score = {};
    // The mission hooks: the profile's difficulty; the runner has no keys, no videos and no front
    // end, so the other slots do nothing or answer no (it installs no sound and no drawing at all).
    MISSION_HOOKS hooks{};
    hooks.set_stop_pad_reads = [](int) {};
    hooks.save_checkpoint = [](int) {};
    hooks.enable_navigator = [](int) {};
    hooks.play_render = [](int, int) {};
    hooks.is_restart = [] { return 0; };
    hooks.stored_car_type = [] { return 0; };
    hooks.key_held = [](int) { return 0; };
    hooks.mission_difficulty = g == GameKind::kInterviewEasy ? [] { return 1; } : [] { return 0; };
    SetMissionHooks(hooks);
    switch (g) {
        case GameKind::kInterview:
        case GameKind::kInterviewEasy:
            GameLevel = 4;
            gDoInterview = 1;   // as the story's INTERVIEW starts it: a crash into a car is a mark
            mission = {};
            InitInterview();
            return true;
        case GameKind::kTraining: {
            GameLevel = 5;
            GameMode = kSampleTrainingMode;
            gDoTraining = 1;
            gTrainingMode = 1;
            global_score.type = 10;   // training
            mission = {};
            InitInterview();
            return true;
        }
        case GameKind::kTrail:
            global_score.type = 1;   // trail blazer
            if (!LoadMission(kTrailMode)) return false;
            break;
        case GameKind::kCheckpoint:
            global_score.type = 2;   // checkpoint
            if (!LoadMission(kCheckpointMode)) return false;
            InitCheckPointMode();
            break;
        case GameKind::kCarnage:
            global_score.type = 7;   // carnage
            if (!LoadMission(kCarnageMode)) return false;
            InitCarnage();
            break;
        default: return true;
    }
    MissionHandler();
    return true;
}

// The hash folded with the mode's state: a mission game's as the lap game's with the trail's next
// cone and the carnage score; the test's state, tasks, stopwatch, zones, marks and the ghost trail.
uint64_t WithGameMode(uint64_t hash) {
    if (MissionGame(g_game)) hash = WithLapGame(hash);
    ByteWriter w;
    if (MissionGame(g_game)) {
        w.s32le(next_cone);
        w.s32le(carnage_score);
    } else if (OnTestGround(g_game)) {
        w.s32le(giInterviewState);
        w.s32le(gInterviewFrames);
        uint32_t angle;
        std::memcpy(&angle, &gStopwatchAngle, sizeof angle);
        w.u32le(angle);
        w.bytes(TaskStatus, sizeof TaskStatus);
        w.u8(TasksComplete);
        for (int32_t z : VisitedZones) w.s32le(z);
        for (int32_t v : {giInterviewDamage, Doing360, TurnCount360, Doing180, TurnCount180, ReverseTest, ReverseCount,
                          ReachedSpeed, gCurrentGhostTrail, gGhostWrap, gOffPathTimer, gTrainingOffPath})
            w.s32le(v);
        for (const GHOST_TRAIL_ENTRY& e : gGhostTrail) {
            for (int k = 0; k < 3; ++k) {
                uint32_t a, b;
                std::memcpy(&a, &e.first[k], sizeof a);
                std::memcpy(&b, &e.second[k], sizeof b);
                w.u32le(a);
                w.u32le(b);
            }
            for (uint8_t v : {e.red, e.green, e.blue, e.valid}) w.u8(v);
        }
    }
    for (uint8_t b : w.data()) hash = (hash ^ b) * 0x100000001b3ull;
    return hash;
}

// The mode's line at the end of the output; a mission game's script is freed.
void PrintGameMode() {
    static const char* const kStates[] = {"starting", "running", "passed", "failed"};
    const char* state = giInterviewState >= 0 && giInterviewState <= 3 ? kStates[giInterviewState] : "?";
    const MISSION_TIMER& race = Checkpoint.race_timer;
    switch (g_game) {
        case GameKind::kInterview:
        case GameKind::kInterviewEasy:
            std::printf("%s: %s tasks %d of %d marks %d\n", g_game == GameKind::kInterview ? "interview" : "interview-easy",
                        state, int(TasksComplete), kInterviewTasks, int(giInterviewDamage));
            return;
        case GameKind::kTraining: {
            int entries = 0;
            for (const GHOST_TRAIL_ENTRY& e : gGhostTrail) entries += e.valid;
            std::printf("training: %s trail %d off-trail %d\n", state, entries, int(gTrainingOffPath));
            return;
        }
        case GameKind::kTrail:
            std::printf("trail: cones %d of %d objective 0x%x\n", int(mission.cones_hit), int(mission.cone_count),
                        unsigned(mission.objective));
            break;
        case GameKind::kCheckpoint:
            std::printf("checkpoint: at %d objective 0x%x race %d:%02d.%02d\n", int(Checkpoint.number),
                        unsigned(mission.objective), int(race.minutes), int(race.seconds), int(race.hundredths));
            break;
        case GameKind::kCarnage: std::printf("carnage: score %d\n", int(carnage_score)); break;
        default: return;
    }
    DestroyMissionScript();
}

// The sample data's clips read from the scratch root into buffers of the run's life; no level
// models are needed to walk (the bodies are only drawn).
bool LoadWalkingClips(const std::string& root) {
    static uint8_t buffers[kMotionClips][kMotionClipBytes];
    if (!WriteSampleMcdClips(root)) return false;
    for (int k = 0; k < kMotionClips; ++k) {
        MC_Data[k] = buffers[k];
        mcd_frames[k] = LoadMCDFile(mcd_fnames[k], buffers[k], 0, 0);
        if (mcd_frames[k] == 0) return false;
    }
    pedestrian_data_ok = 1;
    return true;
}

// The run's game snapshot after the tick just run, written to `path`.
bool SaveSnapshotFile(const std::string& path) {
    std::vector<uint8_t> image(kSnapshotBytes);
    BuildGameSnapshot(SnapshotUpperState{}, image.data());
    FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(image.data(), 1, image.size(), f) == image.size();
    if ((f && std::fclose(f) != 0) || !ok) {
        std::fprintf(stderr, "sim_run: the snapshot cannot be written to %s\n", path.c_str());
        return false;
    }
    return true;
}

// Loads the snapshot in `path` over the run just set up.
bool LoadSnapshotFile(const std::string& path) {
    std::vector<uint8_t> image(kSnapshotBytes + 1);
    FILE* f = std::fopen(path.c_str(), "rb");
    const size_t n = f ? std::fread(image.data(), 1, image.size(), f) : 0;
    if (f) std::fclose(f);
    image.resize(n);
    GameSnapshot s;
    std::string why;
    if (!f) why = "it cannot be opened";
    else if (!ParseGameSnapshot(image, s, &why)) {
    } else if (!ApplyGameSnapshot(s, SnapshotKind::kCheckpoint)) {
        why = "a block of it is refused";
    } else {
        return true;
    }
    std::fprintf(stderr, "sim_run: snapshot %s refused: %s\n", path.c_str(), why.c_str());
    return false;
}

// One run from the start position: plain, recording the pad stream, or replaying it.
bool Run(const Options& o, const std::vector<Range>& ranges, const VehicleCity& city, const VehicleCitySpot& spot,
         Pass pass, std::vector<uint64_t>& hashes) {
    InitialiseSmashableObjects();
    FindSmashableModels();

    RandomInit(54321, 217265);
    std::memset(car_data, 0, sizeof car_data);
    const IVECTOR at = OnTestGround(g_game) ? IVECTOR{kGroundStartX, 0, kGroundStartZ, 0} : IVECTOR{spot.x, 0, spot.z, 0};
    InitCarPhysics(&car_data[0], &at);
    car_data[0].heading = o.heading;
    if (g_game == GameKind::kTraining) {
        // The ghost car of the training stage ahead of the player, as the chase car drives it.
        _CAR_DATA& ghost = car_data[kGhostCar];
        const IVECTOR ahead{at.x, 0, at.z + kGhostAhead, 0};
        InitCarPhysics(&ghost, &ahead);
        ghost.id = uint8_t(kGhostCar);
        ghost.heading = o.heading;
        TempBuildHandlingMatrix(&ghost, 1);
        g_ghost_end = 0;
        for (const Range& r : ranges) g_ghost_end = std::max(g_ghost_end, int(r.last));
    }
    if (o.traffic) {
        gTrafficDensity = o.traffic;
        BuildJunctionPingInfo();
        InitialiseAI();
        ROADS_InitTrafficLights();
    }
    if (o.police) {
        InitCops();
        max_active_cops = o.police;
        gCopRespawnTime = 25;
        // The driving city has no visibility sets: every cell within the view distance is seen.
        if (view_dist == 0) {
            cell_size = 3000;
            view_dist = 15;
            pvs_square = 31;
            pvs_square_sq = 961;
        }
        // The cheat that keeps the player at the top felony band: the police always know where
        // the player is, so the cops the traffic brings pursue at once and road blocks are asked for.
        gCheatFlags[6] = 1;
    }
    // Every game starts its pedestrians and chairs, walking or not (a snapshot holds them).
    if (o.pedestrians) max_pedestrians = o.pedestrians;
    InitPedestrians();
    InitialiseChairs();
    InitialiseCarHandling();
    ResetCarPad();
    // Traffic cars on the neighbouring roads along z, one road unit apart, standing on the road.
    for (int i = 1; i < o.cars; ++i) {
        _CAR_DATA& car = car_data[i];
        // Car 1 stands on the player's road ahead of it, to be run into.
        // On the test ground every car stands ahead of the player's, 4000 apart.
        const IVECTOR p = OnTestGround(g_game) ? IVECTOR{kGroundStartX, 0, kGroundStartZ + 4000 * i, 0}
                          : i == 1             ? IVECTOR{city.start.x, 0, city.start.z + 9000, 0}
                                               : IVECTOR{city.start.x + 1500 * (i % 2 ? 1 : -1) * ((i + 1) / 2) * 28, 0,
                                                         city.start.z - 3000 * i, 0};
        InitCarPhysics(&car, &p);
        car.id = uint8_t(i);
        car.model = uint8_t(2 + i);
        InitPingedCar(&car, nullptr);
        TempBuildHandlingMatrix(&car, 1);
        // Its AI slot is held (parked: the run steers the car itself), so the car takes part in
        // the car-to-car contacts as the traffic's cars do.
        civilian_ai_data[i - 1].state = kAiParked;
        civilian_ai_data[i - 1].slot = uint8_t(i - 1);   // a record in use names its own slot
    }

    if (o.lap && !StartLapGame()) return false;
    if (g_game != GameKind::kNone && !StartGameMode(g_game)) return false;
    InitReplayGlobals();
    if (pass == Pass::kRecord) {
        ReplayMode = 1;
        if (!InitPadRecording(0)) return false;
    } else if (pass == Pass::kReplay) {
        CopyPadName(PlayerPadName, "ReplayData\\User\\$TEMP$.PADS");
        PlayerPadNameIsInAppDir = 0;
        ReplayMode = 2;
        InitReplayCars();
        if (!PadStateRead[0].buffer) return false;
        if (o.director) {
            // As a replay watched after its game: the recording's director file, then the auto
            // director (the stream's length stands: the file is read first).
            const int32_t length = Director.replay_length;   // the stream's, set when it opened
            ResetDirector();
            // No keys, no pause flow, no front end and no profile here (and no sound): every slot is
            // filled with its quiet answer, and the game starts as a replay (exit flag 4).
            DIRECTOR_HOOKS hooks{};
            hooks.check_key = [](int) { return 0; };
            hooks.key_held = [](int) { return 0; };
            hooks.pause_game = [](int) {};
            hooks.exit_flag = [] { return 4; };
            hooks.set_wanted_exit_flag = [](int) {};
            hooks.close_frontend_screen = [] {};
            hooks.show_loading_bar = [] {};
            hooks.profile_folder = []() -> const char* { return nullptr; };
            SetDirectorHooks(hooks);
            InitialiseDirector();
            if (!LoadDirector("ReplayData\\User\\$TEMP$.CAMS", 0)) return false;
            Director.replay_length = length;
            InitCameraGlobals();
            SetDirectorMode(11, 0, 0);
        }
    }
    if (o.events) StartEvents();
    long first = 0;
    if (!o.from_file.empty()) {
        if (!LoadSnapshotFile(o.from_file)) return false;
        first = long(game_frame) + 1;
    }
    for (long tick = first; tick < o.ticks; ++tick) {
        game_frame = int(tick);
        if (pass == Pass::kReplay && o.director) {
            HandleDirector();
            ControlCamera(0);
            if (Director.mode != 0 && (g_camera_starts.empty() || g_camera_starts.back() != Director.current_camera.start_frame))
                g_camera_starts.push_back(Director.current_camera.start_frame);
        }
        MoveSmashable_object();
        if (o.events) EventHandler();
        num_active_cars = 0;
        if (pass == Pass::kPlain) {
            // In a training stage the player drives the ghost's script kGhostDelay ticks later.
            const long own = g_game == GameKind::kTraining ? tick - kGhostDelay : tick;
            ProcessCarPad(0, own < 0 ? 0 : BitsAt(ranges, own), 0);
            StepCarPhysics(&car_data[0], 1);
            if (g_game == GameKind::kTraining) {
                // The ghost's run ends after its script's last tick, as its recorded stream would.
                if (tick > g_ghost_end) EndOfTrainingReplay();
                ProcessCarPad(kGhostCar, tick > g_ghost_end ? 0 : BitsAt(ranges, tick), 0);
                StepCarPhysics(&car_data[kGhostCar], 1);
            }
        } else {
            // Live bits while recording; while replaying the stream drives and live input is ignored.
            controller_bits = pass == Pass::kRecord ? int32_t(BitsAt(ranges, tick)) : int32_t(kNeutralPad);
            ControlCars();
        }
        for (int i = 1; i < o.cars; ++i) {
            _CAR_DATA& car = car_data[i];
            if (OnTestGround(g_game)) {
                car.drive_torque = 0;   // the test ground's cars stand, to be run into
            } else {
                if (tick % 50 == 0) car.wheel_angle = Random() % 161 - 80;
                car.drive_torque = tick % 400 < 300 ? 3000 : -3000;
            }
            StepCarPhysics(&car, 0);
        }
        if (o.pedestrians) HandlePedestrians();
        if (o.traffic) {
            ControlAI();
            ROADS_ControlTrafficLights();
        }
        if (o.police) {
            ControlCops();
            CheckPlayerMiscFelonies(&gFelonyData);
        }
        DoScenaryCollisions();
        for (int i = 1; i < o.cars; ++i) CheckScenaryCollisions(i);
        GlobalTimeStep();
        if (o.lap || MissionGame(g_game)) MissionHandler();
        if (g_game == GameKind::kTrail) HandleTrailBlazer(pTrailData);
        uint64_t hash = o.pedestrians ? WithPedestrians(SimStateHash()) : SimStateHash();
        if (o.lap) hash = WithLapGame(hash);
        if (g_game != GameKind::kNone) hash = WithGameMode(hash);
        if (o.events) hash = WithEvents(hash);
        if (pass == Pass::kRecord) {
            hashes.push_back(hash);
            continue;
        }
        if (pass == Pass::kReplay && hash != hashes[size_t(tick)]) {
            std::printf("replay differs at tick %ld\n", tick);
            return false;
        }
        if (!o.last_only || tick + 1 == o.ticks) std::printf("%ld %016" PRIx64 "\n", tick, hash);
        if (tick == o.dump) Dump();
        if (tick == o.save_at && !SaveSnapshotFile(o.save_file)) return false;
    }
    game_frame = int(o.ticks);
    if (pass != Pass::kPlain) DeInitPadPlayRec();
    return true;
}

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kAbout, stdout);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        long v = 0;
        auto value = [&](long& out) { return i + 1 < argc && ParseLong(argv[++i], out); };
        if (a == "--ticks" && value(v) && v >= 0)
            o.ticks = v;
        else if (a == "--last")
            o.last_only = true;
        else if (a == "--cars" && value(v) && v >= 1 && v <= 8)
            o.cars = int(v);
        else if (a == "--traffic" && value(v) && v >= 1 && v <= 64)
            o.traffic = int(v);
        else if (a == "--police" && value(v) && v >= 1 && v <= 8)
            o.police = int(v);
        else if (a == "--pedestrians" && value(v) && (v == 4 || v == 8 || v == 16 || v == 32))
            o.pedestrians = int(v);
        else if (a == "--spot" && i + 1 < argc)
            o.spot = argv[++i];
        else if (a == "--heading" && value(v))
            o.heading = int(v & 4095);
        else if (a == "--dump" && value(v))
            o.dump = v;
        else if (a == "--replay")
            o.replay = true;
        else if (a == "--director")
            o.director = true;
        else if (a == "--lap")
            o.lap = true;
        else if (a == "--save-snapshot" && value(v) && v >= 0 && i + 1 < argc)
            o.save_at = v, o.save_file = argv[++i];
        else if (a == "--from-snapshot" && i + 1 < argc)
            o.from_file = argv[++i];
        else if (a == "--events")
            o.events = true;
        else if (a == "--game" && i + 1 < argc)
            o.game = argv[++i];
        else if (!a.empty() && a[0] != '-' && o.script.empty())
            o.script = a;
        else if (a != argv[i])   // the option's value was read and refused
            return Usage("a number in range must follow", a.c_str());
        else if (TakesValue(a))
            return Usage("a value must follow", a.c_str());
        else if (!a.empty() && a[0] == '-')
            return Usage("unknown option", a.c_str());
        else
            return Usage("one script only, also given", a.c_str());
    }
    if (o.script.empty()) return Usage("no script given");
    if (o.police && !o.traffic) return Usage("--police needs --traffic");
    if (o.pedestrians && !o.traffic) return Usage("--pedestrians needs --traffic");
    if (o.director && !o.replay) return Usage("--director needs --replay");
    if ((o.replay || o.lap || !o.game.empty()) && (o.save_at >= 0 || !o.from_file.empty()))
        return Usage("snapshots are for runs without --replay, --lap or --game");
    if (!o.game.empty()) {
        if (!GameKindOf(o.game, g_game)) return Usage("no such game mode", o.game.c_str());
        if (o.lap || o.replay || o.events) return Usage("--game does not go with --lap, --replay or --events");
        if (OnTestGround(g_game) && (o.police || o.pedestrians || o.spot != "start"))
            return Usage("the test ground's games do not go with --police, --pedestrians or --spot");
    }
    // The hash lines are the output: the game code's log lines go to the standard error stream.
    SetLogConsole(LogConsole::kStderr);
    std::vector<Range> ranges;
    if (!ReadScript(o.script, ranges)) return 1;

    const VehicleCity& city = DrivingCity();
    VehicleCitySpot spot;
    if (o.spot == "start")
        spot = city.start;
    else if (o.spot == "ramp")
        spot = city.ramp_start;
    else if (o.spot == "water")
        spot = city.water;
    else if (o.spot == "grass")
        spot = city.grass;
    else
        return Usage("no such spot", o.spot.c_str());

    ScratchRoot root;
    if (!root.Make() || !LoadSineTable()) {
        std::fprintf(stderr, "sim_run: no sine table\n");
        return 1;
    }
    FPUInit();
    // The driving test and the training play on the test ground, the other games on the city.
    static const CityPlan ground = PlanTestGround();
    const CityPlan& plan = OnTestGround(g_game) ? ground : city.plan;
    if (!InstallCity(plan, DrivingCarRows()) || !InstallCityScenery(plan)) {
        std::fprintf(stderr, "sim_run: the city does not fit\n");
        return 1;
    }
    WireSimulation();
    if (!WriteGameFiles(root.path, g_game, spot)) {
        std::fprintf(stderr, "sim_run: the game mode's files cannot be written\n");
        return 1;
    }
    if (o.lap && !WriteSampleLapScript(root.path)) {
        std::fprintf(stderr, "sim_run: the lap script cannot be written\n");
        return 1;
    }
    if (o.events) {
        CityPlan barrier;
        AddSampleBarrier(barrier);
        InstallCityEventModels(barrier);
        if (!WriteFixtureText(root.path, "scripts/events/sim_run.zes", BarrierEventScript(spot.x, spot.z + 6000))) {
            std::fprintf(stderr, "sim_run: the event script cannot be written\n");
            return 1;
        }
    }
    if (o.pedestrians && !LoadWalkingClips(root.path)) {
        std::fprintf(stderr, "sim_run: the walking clips cannot be loaded\n");
        return 1;
    }
    std::vector<uint64_t> hashes;
    bool ok = true;
    if (o.replay) {
        ok = Run(o, ranges, city, spot, Pass::kRecord, hashes) && Run(o, ranges, city, spot, Pass::kReplay, hashes);
        if (!ok) std::fprintf(stderr, "sim_run: the replay did not repeat the recorded run\n");
    } else {
        ok = Run(o, ranges, city, spot, Pass::kPlain, hashes);
    }
    if (o.police) {
        int pursuing = 0, blocking = 0;
        for (const CIVILIAN_AI_DATA& ai : civilian_ai_data) {
            pursuing += ai.state == kAiPursuit;
            blocking += ai.state == kAiBlocking;
        }
        std::printf("police: felony %d pursuing %d blocking %d\n", FelonyRating, pursuing, blocking);
    }
    if (o.pedestrians) std::printf("pedestrians: active %d sitters %d\n", pedestrian_count, sitter_count);
    if (o.director) {
        std::printf("director: cameras at");
        for (int t : g_camera_starts) std::printf(" %d", t);
        std::printf("\n");
        ResetDirector();
    }
    if (o.lap) {
        const MISSION_TIMER& best = global_score.best_lap;
        std::printf("lap: laps %d best %d:%02d.%02d last %d:%02d.%02d\n", int(gLapCount), int(best.minutes),
                    int(best.seconds), int(best.hundredths), int(last_lap.minutes), int(last_lap.seconds),
                    int(last_lap.hundredths));
        DestroyMissionScript();
    }
    PrintGameMode();
    FPURestore();
    if (o.events) {
        UninstallCityEventModels();
        DestroyEvents();
    }
    UninstallCityScenery();
    UninstallCity();
    return ok ? 0 : 1;
}
