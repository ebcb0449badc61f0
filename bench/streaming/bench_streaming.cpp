// Streaming while driving: the camera is driven across the sample city at top speed (300 world
// units a tick, a little above the 270 that counts as a car's top speed), west to east along the
// middle road and then north to south along the middle cross road, one game tick and one frame
// at a time with no wait between them. Every tick moves the map's streaming along (region
// unpacking happens on the game thread, inside the tick), so the figures watch how long a tick can
// take as cities grow: per drive the longest tick and the 99th percentile of tick time, and the
// same of the frames; printed as medians and spreads over repeated drives, each from a freshly
// loaded city. Usage: bench_streaming [DRIVES [BLOCKS]], BLOCKS the blocks across and down (4, the
// sample city's, unless given; larger cities take more regions).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/world/effects.h"
#include "common/bench_args.h"
#include "common/bench_city.h"
#include "common/bench_stats.h"
#include "platform/display/display.h"
#include "saves/options.h"

namespace {
constexpr float kTopSpeed = 300.0f;   // world units per tick
constexpr float kEyeHeight = 1500.0f;

struct Leg {
    float x0, z0, x1, z1;   // world units
    int heading;            // 4096 per turn
};

struct DriveFigures {
    double longest_tick = 0, p99_tick = 0, longest_frame = 0, p99_frame = 0;
    int ticks = 0;
};

double Percentile99(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))];
}

bool LoadCity() {
    ResetGameInitState();
    ResetFrontendState();
    ResetGameLoop();
    GameLevel = 0;
    GameMode = 0;
    exit_flag = 0;
    gDoMotelRoom = 0;
    if (GameInit() != 1) return false;
    quit = 1;
    gDoAutoInterpolation = 0;   // no wait for the tick
    gDoInterpolation = 0;
    FlyBy = 0;
    viewport_reset = 0;
    GameLoop();                 // the game's two initial frames
    return true;
}

// One drive along the legs: per tick the camera moves on, then one tick and one frame run.
DriveFigures Drive(const std::vector<Leg>& legs) {
    std::vector<double> ticks, frames;
    for (const Leg& leg : legs) {
        const float dx = leg.x1 - leg.x0, dz = leg.z1 - leg.z0;
        const float length = std::sqrt(dx * dx + dz * dz);
        const int steps = int(length / kTopSpeed);
        for (int i = 0; i <= steps; ++i) {
            const float t = steps ? float(i) / float(steps) : 0.0f;
            camera_position = {leg.x0 + dx * t, -kEyeHeight, leg.z0 + dz * t, 0.0f};
            camera_angle = {0, int16_t(leg.heading), 0, 0};
            BuildWorldMatrix();
            DIST = 384.0f;
            auto start = std::chrono::steady_clock::now();
            StartOfEffectsFrame();
            Game_Control();
            ticks.push_back(1000.0 * SecondsSince(start));
            start = std::chrono::steady_clock::now();
            Game_Draw();
            frames.push_back(1000.0 * SecondsSince(start));
        }
    }
    DriveFigures f;
    f.ticks = int(ticks.size());
    f.longest_tick = *std::max_element(ticks.begin(), ticks.end());
    f.p99_tick = Percentile99(ticks);
    f.longest_frame = *std::max_element(frames.begin(), frames.end());
    f.p99_frame = Percentile99(frames);
    return f;
}
}  // namespace

// A city of `blocks` x `blocks` blocks of the sample city's kind, on as many regions as it needs.
std::optional<CityPlan> PlanBenchCity(int blocks) {
    CityLayout layout;
    layout.blocks_across = layout.blocks_down = blocks;
    const int extent = (blocks + 1) * layout.road_lanes + blocks * layout.block_units;   // road units
    const int units_per_region = 2 * layout.region_cells;
    layout.regions_across = layout.regions_down = std::max(2, (extent + 2 + units_per_region - 1) / units_per_region);
    return PlanCity(layout);
}

int main(int argc, char** argv) {
    long drives = 7, blocks = 4;   // 4: the sample city
    if (const int status = ParseBenchArgs(argc, argv, "bench_streaming",
                                          "Drives the camera at top speed across a city of the sample city's kind (west to\n"
                                          "east, then north to south), one game tick and one frame at a time, headless;\n"
                                          "prints the longest tick, the 99th percentile of tick time, the longest frame and\n"
                                          "the 99th percentile of frame time (ms), as medians and spreads over the drives.\n",
                                          {{"DRIVES", "drives, each on a freshly loaded city", &drives, 1, 1000},
                                           {"BLOCKS", "city blocks across and down", &blocks, 1, 32}});
        status >= 0)
        return status;
    SetLogConsole(LogConsole::kOff);
    const std::optional<CityPlan> plan = PlanBenchCity(int(blocks));
    const std::string root = NewBenchRoot("bench-streaming");
    if (!plan || root.empty() || !WriteBenchData(root, *plan)) {
        std::fprintf(stderr, "bench_streaming: cannot write a city of %ld x %ld blocks\n", blocks, blocks);
        return 1;
    }
    SetFSRootPath(root.c_str());
    // The middle junction, and the map's edges a road unit inside.
    float jx = 0, jz = 0, best = 1e30f;
    for (const JunctionPositionRecord& j : plan->junction_positions) {
        const float x = float(j.x), z = -float(j.z_negated);
        if (x * x + z * z < best) {
            best = x * x + z * z;
            jx = x;
            jz = z;
        }
    }
    const float west = plan->UnitX(1), east = plan->UnitX(plan->grid.width - 2);
    const float north = plan->UnitZ(1), south = plan->UnitZ(plan->grid.height - 2);
    const std::vector<Leg> legs = {{west, jz, east, jz, 1024}, {jx, north, jx, south, 2048}};

    display_width = 480;
    display_height = 320;
    Display_ForceHeadless(true);
    grSetDevice(0, 0, 0);
    if (!InitDrawingSystem(0, 1, 0)) {
        std::fprintf(stderr, "bench_streaming: no headless GL surface\n");
        return 1;
    }
    std::vector<double> longest_tick, p99_tick, longest_frame, p99_frame;
    int ticks = 0;
    for (int d = 0; d < drives; ++d) {
        if (!LoadCity()) {
            std::fprintf(stderr, "bench_streaming: the city did not load (see %s)\n", GameLogOf(root).c_str());
            return 1;
        }
        const DriveFigures f = Drive(legs);
        GameExit();
        ticks = f.ticks;
        longest_tick.push_back(f.longest_tick);
        p99_tick.push_back(f.p99_tick);
        longest_frame.push_back(f.longest_frame);
        p99_frame.push_back(f.p99_frame);
    }
    ShutdownDrawingSystem();
    Display_Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);

    std::printf("driving across a city of %ld x %ld blocks on %d x %d regions at %.0f world units a tick, headless: "
                "%d ticks a drive, %ld drives (ms; median, smallest .. largest over the drives)\n",
                blocks, blocks, plan->layout.regions_across, plan->layout.regions_down, double(kTopSpeed), ticks, drives);
    std::printf("  longest tick      %s\n", Describe(Summarise(longest_tick), "%.3f").c_str());
    std::printf("  99th percentile   %s\n", Describe(Summarise(p99_tick), "%.3f").c_str());
    std::printf("  longest frame     %s\n", Describe(Summarise(longest_frame), "%.3f").c_str());
    std::printf("  frame, 99th pct.  %s\n", Describe(Summarise(p99_frame), "%.3f").c_str());
    return 0;
}
