// The mission script's cost per tick: the sample data's short mission and free drive (and a
// counting loop that runs some three hundred records a tick) loaded from their script files and
// run tick by tick with the player's car parked. For each it prints the whole mission handler's
// time per tick, the runner's alone (the records one tick executes, run as the handler runs them)
// with the records run per tick, the heap allocations per tick of each (the runner should make
// none), and the time to load and compile the script. Figures are medians over repeated runs.
// Prints figures; asserts nothing. An argument keeps the scenarios whose name holds it, so that one
// can be run under callgrind by hand for its instruction counts (the inclusive counts of
// HandlerTicks and RunnerTicks over the ticks they ran).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Core/shared/car_data.h"
#include "Game/missions/mission_script.h"
#include "common/bench_stats.h"
#include "fixtures/fixture_files.h"
#include "fixtures/mission_script_writer.h"

// Heap allocations counted while `counting` is set (malloc and friends are wrapped at link time).
static bool counting = false;
static uint64_t allocations = 0;
extern "C" {
void* __real_malloc(size_t);
void* __real_calloc(size_t, size_t);
void* __real_realloc(void*, size_t);
void* __wrap_malloc(size_t n) {
    if (counting) ++allocations;
    return __real_malloc(n);
}
void* __wrap_calloc(size_t a, size_t b) {
    if (counting) ++allocations;
    return __real_calloc(a, b);
}
void* __wrap_realloc(void* p, size_t n) {
    if (counting) ++allocations;
    return __real_realloc(p, n);
}
}
void* operator new(size_t n) {
    if (counting) ++allocations;
    if (void* p = __real_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr int kLoopMode = 9;   // the counting loop's script number
constexpr int kRuns = 9;

// A loop of INC, IFLESSTHAN and GOTO a hundred times over, then a command that ends the tick.
const char* const kLoopScript =
    "LABEL top\n"
    "SET USERVAR1 0\n"
    "LABEL loop\n"
    "INC USERVAR1\n"
    "IFLESSTHAN USERVAR1 100\n"
    "GOTO loop\n"
    "RELEASEPLAYER\n"
    "GOTO top\n";

struct Scenario {
    const char* name;
    int mode;    // the script's game mode (Mission<mode>.zms)
    int ticks;   // timed ticks per run; the short mission's clock runs out at 3000
};

// The timed loops, kept out of line so that callgrind's inclusive count of each is the figure.
__attribute__((noinline)) void HandlerTicks(int ticks) {
    for (int t = 0; t < ticks; ++t) MissionHandler();
}

// The runner's part of `ticks` handler ticks: each runs records from the current one until one
// ends the tick. The records run.
__attribute__((noinline)) long RunnerTicks(int ticks) {
    long records = 0;
    for (int t = 0; t < ticks; ++t) {
        int ran = 0;
        while (execution_line < NumScriptLines() && ran < kMaxRecordsPerTick) {
            ++ran;
            if (ExecuteMissionScript(*MissionRecord(execution_line)) == kZmsEndTick) break;
        }
        records += ran;
    }
    return records;
}

// Loads the script and runs its first tick (the set-up records), as a game's start does.
bool Start(int mode) {
    car_data[0] = {};
    if (LoadMission(mode) != 1) return false;
    MissionHandler();
    return true;
}

struct Figures {
    std::vector<double> handler_ns, runner_ns, load_us;
    double handler_allocs = 0, runner_allocs = 0, records = 0;
};

bool Measure(const Scenario& sc, Figures& f) {
    for (int run = 0; run < kRuns; ++run) {
        // The whole handler.
        auto t0 = std::chrono::steady_clock::now();
        if (LoadMission(sc.mode) != 1) return false;
        f.load_us.push_back(SecondsSince(t0) * 1e6);
        if (!Start(sc.mode)) return false;
        allocations = 0;
        counting = true;
        t0 = std::chrono::steady_clock::now();
        HandlerTicks(sc.ticks);
        const double handler_s = SecondsSince(t0);
        counting = false;
        f.handler_ns.push_back(handler_s * 1e9 / sc.ticks);
        f.handler_allocs = double(allocations) / sc.ticks;

        // The runner alone.
        if (!Start(sc.mode)) return false;
        allocations = 0;
        counting = true;
        t0 = std::chrono::steady_clock::now();
        const long records = RunnerTicks(sc.ticks);
        const double runner_s = SecondsSince(t0);
        counting = false;
        f.runner_ns.push_back(runner_s * 1e9 / sc.ticks);
        f.runner_allocs = double(allocations) / sc.ticks;
        f.records = double(records) / sc.ticks;
    }
    return true;
}

}  // namespace

void PrintUsage(FILE* to) {
    std::fprintf(to, "usage: bench_mission_runner [NAME]\n"
                     "  NAME     runs only the scenarios whose name holds it (default: all)\n");
}

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(stdout);
            std::printf("\nRuns the sample data's short mission, its free drive and a counting loop tick by\n"
                        "tick with the player's car parked; prints for each the mission handler's and the\n"
                        "script runner's time per tick, the records run per tick, the heap allocations per\n"
                        "tick and the time to load and compile the script (medians over repeated runs).\n");
            return 0;
        }
    if (argc > 1 && argv[1][0] == '-') {
        std::fprintf(stderr, "bench_mission_runner: unknown option \"%s\"\n", argv[1]);
        PrintUsage(stderr);
        return 2;
    }
    if (argc > 2) {
        std::fprintf(stderr, "bench_mission_runner: one argument too many: \"%s\"\n", argv[2]);
        PrintUsage(stderr);
        return 2;
    }
    const std::string only = argc > 1 ? argv[1] : "";
    std::string root = (std::filesystem::temp_directory_path() / "bench-missions-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    root += "/";
    ResetLog();
    SetFSRootPath(root.c_str());
    if (!WriteSampleMissionScripts(root) ||
        !WriteFixtureText(root, "scripts/missions/mission" + std::to_string(kLoopMode) + ".zms", kLoopScript)) {
        std::fprintf(stderr, "bench_mission_runner: cannot write the scripts below %s\n", root.c_str());
        return 1;
    }

    const Scenario scenarios[] = {
        {"short mission", kSampleMissionMode, 2900},
        {"free drive", kSampleFreeDriveMode, 10000},
        {"counting loop", kLoopMode, 2000},
    };
    int status = 0;
    std::printf("mission runner, medians of %d runs (smallest .. largest)\n", kRuns);
    for (const Scenario& sc : scenarios) {
        if (std::string(sc.name).find(only) == std::string::npos) continue;
        Figures f;
        if (!Measure(sc, f)) {
            std::printf("%-14s could not be loaded\n", sc.name);
            status = 1;
            continue;
        }
        std::printf("%-14s handler %s ns/tick, %.2f allocations/tick\n", sc.name,
                    Describe(Summarise(f.handler_ns), "%.1f").c_str(), f.handler_allocs);
        std::printf("%-14s runner  %s ns/tick, %.1f records/tick, %.1f ns/record, %.2f allocations/tick\n", "",
                    Describe(Summarise(f.runner_ns), "%.1f").c_str(), f.records, Summarise(f.runner_ns).median / f.records,
                    f.runner_allocs);
        std::printf("%-14s load and compile %s us\n", "", Describe(Summarise(f.load_us), "%.1f").c_str());
    }
    DestroyMissionScript();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return status;
}
