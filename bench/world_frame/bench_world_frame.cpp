// Whole frames of a running game on the headless surface (480 x 320), against a replay of the same
// frames' GL calls with nothing of the engine around them. A frame here is one pass of the game
// loop with the tick timer set not to wait: the simulation tick, the frame drawing with its GL
// error checks, the buffer swap (which finishes the frame on the headless surface) and the sound
// and navigator steps; only the wait for the next tick is left out. Three scenes: the sample city,
// a dense one (the sample city with street furniture and a lamp on every pavement unit, a few
// thousand model draws a frame), each from a fixed set of camera positions on the streets, and the
// sample city with eight cars (the player's and seven parked traffic cars, their bodies, wheels and
// shadows) on the street ahead of the camera, and the same cars at night with effects: the
// traffic cars moving with their lamps lit (headlights, brake lights and their flares), the
// player's car burning (smoke puffs and flames) and a burst of sparks from a scrape every frame.
//
// Per position, each run captures one frame's GL calls (gl_replay.h), then times a number of engine
// frames and as many replays; printed are the medians and spreads over the runs of milliseconds
// per frame, of the engine-to-replay ratio, the model draws and GL calls a frame makes, and the GL
// state calls that only repeat a value already set (counted by the GL call log).
// Usage: bench_world_frame [FRAMES [RUNS]] (frames per run); with BENCH_PRINT_GL_CALLS set in the environment
// it also prints the captured frame's GL calls per position to the standard error stream.
#include <GLES/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_ai.h"
#include <cstring>
#include "Core/shared/daylight.h"
#include "Core/shared/light_levels.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "Game/world/effects.h"
#include "Game/world/light_flares.h"
#include "Game/world/weather.h"
#include "common/bench_args.h"
#include "common/bench_city.h"
#include "common/bench_stats.h"
#include "platform/display/display.h"
#include "saves/options.h"
#include "world_frame/gl_replay.h"

class CGeometryProxy;
class CModelData;
struct MODEL;

// Model draws: every drawn model looks up its converted data once (linked with --wrap).
namespace {
bool CountingDraws = false;
int ModelDraws = 0;
}  // namespace
extern "C" {
CModelData* __real__ZNK14CGeometryProxy20GetMdlDataByMODELPtrEPK5MODEL(const CGeometryProxy*, const MODEL*);
CModelData* __wrap__ZNK14CGeometryProxy20GetMdlDataByMODELPtrEPK5MODEL(const CGeometryProxy* proxy, const MODEL* m) {
    if (CountingDraws) ++ModelDraws;
    return __real__ZNK14CGeometryProxy20GetMdlDataByMODELPtrEPK5MODEL(proxy, m);
}
}

namespace {
struct Spot {
    const char* name;
    float dx, dz;   // from the middle junction, in road units
    int heading;    // 4096 per turn; 0 looks along +z
    int pitch;
};

// Along the north-south roads (headings 0 and 2048 look along +z and -z), at junctions and between
// them, in the middle of the city and at its edge, and one looking up at the skyline.
const Spot kSpots[] = {
    {"middle junction, north", 0, 0, 0, 0},   {"middle junction, south", 0, 0, 2048, 0},
    {"mid-block, north", 0, -4, 0, 0},        {"mid-block, south", 0, 4, 2048, 0},
    {"edge junction, north", -16, -16, 0, 0}, {"middle junction, up", 0, 0, 0, 3900},
};

// The car scene: the game's camera follows the player's car, looking up the street past it at
// the seven parked cars.
const Spot kCarSpots[] = {
    {"behind the player's car", 0, 0, 0, 0},
};

constexpr float kRoadUnit = 1500.0f;

// The car scene's car table and traffic records as placed; put back before every frame so that
// the eight cars stand where they were put however long the bench runs.
bool KeepCars = false;
_CAR_DATA kept_cars[kCarDataRecords];
CIVILIAN_AI_DATA kept_ai[kAiRecords];

// The sample city with street furniture on every unit outside the blocks (benches and lamp posts,
// several to a unit) and a street lamp on every pavement unit: a few thousand model draws a frame.
CityPlan DensePlan(CityPlan p) {
    const uint16_t bench = uint16_t(p.ModelIndex("BENCH")), post = uint16_t(p.ModelIndex("LAMPPOST"));
    const MapHeaderRecord& h = p.header;
    for (int row = 0; row < p.grid.height; ++row)
        for (int col = 0; col < p.grid.width; ++col) {
            const int16_t road = p.RoadAt(col, row);
            const bool pavement = road == kRoadMapPath;
            if (!pavement && road != kRoadMapNothing) continue;          // roads stay clear
            if (!pavement && ((p.InfoAt(col, row) >> 26) & 0xF)) continue;   // inside a block
            const float x = p.UnitX(col), z = p.UnitZ(row);
            for (int k = 0; k < 9; ++k) {   // a 3 x 3 grid over the unit
                const float dx = float(k % 3 - 1) * 450.0f, dz = float(k / 3 - 1) * 450.0f;
                p.objects.push_back({k % 2 ? post : bench, x + dx, 0.0f, z + dz, int16_t((k * 1024 + col * 256) & 4095),
                                     false, 0, 0});
            }
            if (!pavement) continue;
            LampRecord lamp;
            lamp.kind = (col + row) % 5 == 4 ? 1 : 0;
            lamp.x = x + 350.0f;
            lamp.z = z + 350.0f;
            lamp.y = -1200;
            lamp.radius = 4000;
            lamp.red = 255;
            lamp.green = 220;
            lamp.blue = 160;
            const int key = (int32_t(lamp.x) / h.cell_size + h.cells_across / 2) +
                            h.cells_across * (int32_t(lamp.z) / h.cell_size + h.cells_down / 2);
            auto sector = std::find_if(p.lamps.begin(), p.lamps.end(), [&](const LampSector& s) { return s.key == key; });
            if (sector == p.lamps.end()) sector = p.lamps.insert(p.lamps.end(), LampSector{key, {}});
            sector->lamps.push_back(lamp);
        }
    return p;
}

// The effects scene: a scrape's sparks every frame at this point (y down), beside the player's car.
bool SparksEachFrame = false;
IVECTOR spark_point{};

// One game pass without the wait for the tick (the plain timer grants one tick at once).
void Frame() {
    if (KeepCars) {
        std::memcpy(car_data, kept_cars, sizeof car_data);
        std::memcpy(civilian_ai_data, kept_ai, sizeof civilian_ai_data);
    }
    if (SparksEachFrame) {
        IVECTOR at = spark_point, along{0, 0, 20480, 0};
        Setup_Sparks(&at, &along, 6, 1);
    }
    GameLoop();
}

// Night, the traffic cars moving with their brakes on (restored before every frame, so they stay
// put), the player's car burning and sparks every frame.
void LightTheEffectsScene(float jx, float jz) {
    gNight = 1;
    light_source = gLightSourceNight;
    ambient_light_level = gAmbientLightNight;
    ChangeSkyRGB(gNightRed, gNightGreen, gNightBlue);
    gDoPlayerHeadlight = 1;
    kept_cars[0].zone_damage[0] = 5000;   // smoke and, standing still, flames
    for (CIVILIAN_AI_DATA& ai : kept_ai)
        if (ai.state != kAiEmpty) {
            ai.state = kAiMoving;
            ai.brake_ticks = 10;
        }
    spark_point = {int32_t(jx) + 700, -100, int32_t(jz) + 4000, 0};
    SparksEachFrame = true;
}

// The player's car and seven parked traffic cars up the street north of the junction (jx, jz),
// on both sides of it; no other traffic. False when a car cannot be placed.
bool PlaceEightCars(float jx, float jz) {
    InitialiseAI();   // no traffic but the seven
    gTrafficDensity = 7;
    const IVECTOR player{int32_t(jx) + 400, 0, int32_t(jz) + 5000, 0};
    InitCarPhysics(&car_data[0], &player);
    car_data[0].heading = 0;
    for (int k = 0; k < 7; ++k) {
        const int x = int(jx) + (k % 2 ? 450 : -450), z = int(jz) + 8000 + 2500 * k;
        const int slot = AllocateAndPlaceCarAtPosition(x, 0, z, (k % 2) ? 0 : 2048, 0);
        if (slot < 0) return false;
        civilian_ai_data[slot].model = uint8_t(2 + k);
        civilian_ai_data[slot].palette = uint8_t(4 + k);
    }
    for (int i = 0; i < 20; ++i) GameLoop();   // the cars settle on the road
    int traffic = 0;
    for (const CIVILIAN_AI_DATA& ai : civilian_ai_data) traffic += ai.state != kAiEmpty;
    if (traffic != 7) return false;
    std::memcpy(kept_cars, car_data, sizeof car_data);
    std::memcpy(kept_ai, civilian_ai_data, sizeof civilian_ai_data);
    KeepCars = true;
    return true;
}

struct SpotFigures {
    std::vector<double> engine_ms, replay_ms, ratio;
    int draws = 0, gl_calls = 0, redundant = 0;
    int effects = 0, flares = 0, glows = 0;   // live pool records, light flares, lamp glows
    gl_call_log::RedundantCalls redundant_by_function;
    std::vector<std::string> not_replayed;
};

SpotFigures MeasureSpot(const Spot& s, float jx, float jz, int frames, int runs) {
    camera_position = {jx + s.dx * kRoadUnit, -1500.0f, jz + s.dz * kRoadUnit, 0.0f};
    camera_angle = {int16_t(s.pitch), int16_t(s.heading), 0, 0};
    BuildWorldMatrix();
    DIST = 384.0f;
    SetupFrustrum();
    for (int i = 0; i < 3; ++i) Frame();   // streaming settles, caches warm

    SpotFigures f;
    for (int run = 0; run < runs; ++run) {
        // One frame captured: its GL calls with their data, and the GL call log's view of it.
        ModelDraws = 0;
        CountingDraws = true;
        gl_replay::BeginCapture();
        gl_call_log::Start();
        Frame();
        gl_call_log::Stop();
        gl_replay::EndCapture();
        CountingDraws = false;
        if (run == 0) {
            f.effects = next_smoke;
            f.flares = num_light_flares;
            f.glows = num_brake_lights;
            f.draws = ModelDraws;
            f.gl_calls = int(gl_call_log::Calls().size());
            f.redundant_by_function = gl_call_log::FindRedundantStateCalls(gl_call_log::Calls());
            f.redundant = f.redundant_by_function.total;
            if (std::getenv("BENCH_PRINT_GL_CALLS")) {
                std::fprintf(stderr, "---- %s\n", s.name);
                for (const GlCall& c : gl_call_log::Calls()) {
                    std::fprintf(stderr, "%s", c.name);
                    for (double a : c.args) std::fprintf(stderr, " %g", a);
                    std::fprintf(stderr, "\n");
                }
            }
            std::map<std::string, int> logged;
            for (const GlCall& c : gl_call_log::Calls()) ++logged[c.name];
            const std::map<std::string, int> captured = gl_replay::CapturedCounts();
            for (const auto& [name, count] : logged) {
                const auto it = captured.find(name);
                if (it == captured.end() || it->second < count) f.not_replayed.push_back(name);
            }
        }

        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) Frame();
        const double engine = 1000.0 * SecondsSince(start) / frames;
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) gl_replay::Replay();
        const double replay = 1000.0 * SecondsSince(start) / frames;
        f.engine_ms.push_back(engine);
        f.replay_ms.push_back(replay);
        f.ratio.push_back(engine / replay);
    }
    return f;
}

// Loads the scene's city into a game and measures every position. False when it does not load.
template <size_t N>
bool MeasureScene(const char* title, const std::string& root, const CityPlan& plan, int frames, int runs,
                  const Spot (&spots)[N], bool eight_cars, bool effects = false) {
    SetFSRootPath(root.c_str());
    float jx = 0, jz = 0, best = 1e30f;
    for (const JunctionPositionRecord& j : plan.junction_positions) {
        const float x = float(j.x), z = -float(j.z_negated);
        if (x * x + z * z < best) {
            best = x * x + z * z;
            jx = x;
            jz = z;
        }
    }
    ResetGameInitState();
    ResetFrontendState();
    ResetGameLoop();
    GameLevel = 0;
    GameMode = 0;
    exit_flag = 0;
    gDoMotelRoom = 0;
    if (GameInit() != 1) {
        std::fprintf(stderr, "bench_world_frame: the %s did not load (see %s)\n", title, GameLogOf(root).c_str());
        return false;
    }
    quit = 1;   // the game runs
    gDoAutoInterpolation = 0;
    gDoInterpolation = 0;
    FlyBy = 0;
    viewport_reset = 0;
    Frame();   // the game's two initial frames
    if (eight_cars && !PlaceEightCars(jx, jz)) {
        std::fprintf(stderr, "bench_world_frame: the cars of the %s could not be placed\n", title);
        GameExit();
        return false;
    }
    if (effects) LightTheEffectsScene(jx, jz);

    std::printf("\n%s: %zu objects; %d frames per run, %d runs per position\n", title, plan.objects.size(), frames,
                runs);
    std::printf("  %-24s %-28s %-28s %-24s %6s %6s %9s\n", "position", "engine ms/frame", "GL replay ms/frame",
                "engine / replay", "draws", "GL", "redundant");
    std::vector<double> scene_engine(size_t(runs), 0.0), scene_replay(size_t(runs), 0.0);
    std::map<std::string, int> redundant_functions;
    for (const Spot& s : spots) {
        const SpotFigures f = MeasureSpot(s, jx, jz, frames, runs);
        std::printf("  %-24s %-28s %-28s %-24s %6d %6d %9d\n", s.name, Describe(Summarise(f.engine_ms), "%.3f").c_str(),
                    Describe(Summarise(f.replay_ms), "%.3f").c_str(), Describe(Summarise(f.ratio), "%.2f").c_str(),
                    f.draws, f.gl_calls, f.redundant);
        if (effects)
            std::printf("    effects in the captured frame: %d smoke-pool records, %d light flares, %d lamp glows\n",
                        f.effects, f.flares, f.glows);
        for (const auto& [name, count] : f.redundant_by_function.by_function) redundant_functions[name] += count;
        for (const std::string& name : f.not_replayed)
            std::printf("    not replayed (the bench misses a wrap): %s\n", name.c_str());
        for (int r = 0; r < runs; ++r) {
            scene_engine[size_t(r)] += f.engine_ms[size_t(r)];
            scene_replay[size_t(r)] += f.replay_ms[size_t(r)];
        }
    }
    std::vector<double> ratio;
    for (int r = 0; r < runs; ++r) ratio.push_back(scene_engine[size_t(r)] / scene_replay[size_t(r)]);
    std::printf("  %-24s engine / GL replay %s (goal: at most 1.5)\n", "all positions",
                Describe(Summarise(ratio), "%.2f").c_str());
    if (!redundant_functions.empty()) {
        std::printf("  redundant state calls by function (all positions, one frame each):");
        for (const auto& [name, count] : redundant_functions) std::printf(" %s %d", name.c_str(), count);
        std::printf("\n");
    }
    KeepCars = false;
    SparksEachFrame = false;
    gNight = 0;
    gDoPlayerHeadlight = 0;
    GameExit();
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    long frames_given = 50, runs_given = 7;
    if (const int status = ParseBenchArgs(
            argc, argv, "bench_world_frame",
            "Runs whole game frames (tick, drawing, buffer swap, sound and navigator steps) of the\n"
            "sample city, a dense city, the sample city with eight cars and the same cars at night\n"
            "with effects, from fixed camera positions on the headless 480 x 320 surface, against\n"
            "a replay of each frame's GL calls alone; prints per position the milliseconds per\n"
            "frame of both and their ratio (medians and spreads over the runs), the model draws and\n"
            "GL calls a frame makes and the state calls that repeat a value already set. With\n"
            "BENCH_PRINT_GL_CALLS set it also prints each captured frame's GL calls to stderr.\n",
            {{"FRAMES", "frames per run", &frames_given, 1, 100000}, {"RUNS", "runs per position", &runs_given, 1, 1000}});
        status >= 0)
        return status;
    SetLogConsole(LogConsole::kOff);
    const int frames = int(frames_given), runs = int(runs_given);

    const std::optional<CityPlan> sample = PlanCity(CityLayout{});
    if (!sample) return 1;
    const CityPlan dense = DensePlan(*sample);
    const std::string small_root = NewBenchRoot("bench-world-frame"), dense_root = NewBenchRoot("bench-world-frame-dense");
    if (small_root.empty() || dense_root.empty() || !WriteBenchData(small_root, *sample) || !WriteBenchData(dense_root, dense)) {
        std::fprintf(stderr, "bench_world_frame: cannot write the sample data\n");
        return 1;
    }

    SetFSRootPath(small_root.c_str());
    display_width = 480;
    display_height = 320;
    Display_ForceHeadless(true);
    grSetDevice(0, 0, 0);
    if (!InitDrawingSystem(0, 1, 0)) {
        std::fprintf(stderr, "bench_world_frame: no headless GL surface\n");
        return 1;
    }
    std::printf("whole game frames, 480 x 320 headless; medians (smallest .. largest) over runs\n");
    const bool ok = MeasureScene("sample city", small_root, *sample, frames, runs, kSpots, false) &&
                    MeasureScene("dense city", dense_root, dense, frames, runs, kSpots, false) &&
                    MeasureScene("sample city with 8 cars", small_root, *sample, frames, runs, kCarSpots, true) &&
                    MeasureScene("8 cars at night with smoke, flames, sparks and lamps", small_root, *sample, frames,
                                 runs, kCarSpots, true, true);
    ShutdownDrawingSystem();
    Display_Shutdown();
    if (!ok) return 1;   // the data and the game's log stay for a look
    std::error_code ec;
    std::filesystem::remove_all(small_root, ec);
    std::filesystem::remove_all(dense_root, ec);
    return 0;
}
