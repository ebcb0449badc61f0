// Simulation throughput: ticks per second of the car physics on the driving city for the player's
// car alone, for 8 cars, and with 21 and 64 traffic cars (AI and physics timed apart), and the
// re-simulation of a recorded game with 64 traffic cars from its pad stream, as a multiple of real
// time (50 ticks a second); the police route search for 8 cops on open, maze and walled-in grids,
// and 8 cops chasing the player in traffic; with instructions per
// tick where the machine lets a process count them, and heap allocations per tick (should be 0).
// Prints figures; asserts nothing. The final state hash shows that runs compare. Usage: bench_sim
// [TICKS] (measured ticks of each scenario; the traffic, replay and pursuit runs take a quarter,
// the route searches a twentieth as rounds).
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/fpu.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/random.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "Game/vehicles/bcoll3d.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cop_ai.h"
#include "Game/vehicles/cops.h"
#include "Game/vehicles/pathfind.h"
#include "Game/vehicles/sim_state.h"
#include "Game/vehicles/simulation_wiring.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/level_map.h"
#include "Game/world/roads.h"
#include "Game/world/scenery.h"
#include "Game/world/smashables.h"
#include "common/bench_args.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/vehicle_city_writer.h"
#include "support/driving_city.h"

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
// Out of line, so that the compiler never pairs an inlined malloc or free with the other operator.
__attribute__((noinline)) void* operator new(size_t n) {
    if (counting) ++allocations;
    if (void* p = __real_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

// Counts user-space instructions of this thread; -1 where the kernel does not allow it.
struct InstructionCounter {
    int fd = -1;
    InstructionCounter() {
        perf_event_attr a{};
        a.type = PERF_TYPE_HARDWARE;
        a.size = sizeof a;
        a.config = PERF_COUNT_HW_INSTRUCTIONS;
        a.disabled = 1;
        a.exclude_kernel = 1;
        a.exclude_hv = 1;
        fd = int(syscall(SYS_perf_event_open, &a, 0, -1, -1, 0));
    }
    ~InstructionCounter() {
        if (fd >= 0) close(fd);
    }
    void Start() {
        if (fd < 0) return;
        ioctl(fd, PERF_EVENT_IOC_RESET, 0);
        ioctl(fd, PERF_EVENT_IOC_ENABLE, 0);
    }
    int64_t Stop() {
        if (fd < 0) return -1;
        ioctl(fd, PERF_EVENT_IOC_DISABLE, 0);
        int64_t n = 0;
        return read(fd, &n, sizeof n) == sizeof n ? n : -1;
    }
};

enum class Layout { kRoads, kPileUp, kScrape };

// The wall of the building nearest the map's middle that faces -z: its x range and z.
struct Wall {
    float x0 = 0, x1 = 0, z = 0;
};
Wall SouthWall() {
    const CityPlan& plan = DrivingCity().plan;
    Wall w;
    float best = 1e30f;
    for (const CityObject& o : plan.objects) {
        if (plan.models[o.model].name.rfind("BUILDING", 0) != 0) continue;
        const float d = std::fabs(o.x) + std::fabs(o.z);
        if (d < best) {
            best = d;
            w = {o.x - o.half_x, o.x + o.half_x, o.z - o.half_z};
        }
    }
    return w;
}

void Place(int cars, Layout layout = Layout::kRoads) {
    for (CIVILIAN_AI_DATA& ai : civilian_ai_data) ai = CIVILIAN_AI_DATA{};
    const VehicleCity& city = DrivingCity();
    RandomInit(54321, 217265);
    std::memset(car_data, 0, sizeof car_data);
    const Wall wall = SouthWall();
    const IVECTOR at = layout == Layout::kScrape ? IVECTOR{int32_t(wall.x0) + 1000, 0, int32_t(wall.z) - 800, 0}
                                                 : IVECTOR{city.start.x, 0, city.start.z, 0};
    InitCarPhysics(&car_data[0], &at);
    car_data[0].heading = layout == Layout::kScrape ? 1000 : 0;   // along the wall, a little into it
    InitialiseCarHandling();
    InitialiseSmashableObjects();
    ResetCarPad();
    for (int i = 1; i < cars; ++i) {
        _CAR_DATA& car = car_data[i];
        // The pile-up: five rows of four cars nose to tail and side by side, all touching.
        const IVECTOR p = layout == Layout::kPileUp
                              ? IVECTOR{city.start.x + 950 * ((i % 4) - 2), 0, city.start.z + 2050 * (i / 4 + 1), 0}
                              : IVECTOR{city.start.x + 1500 * 28 * ((i % 3) - 1), 0, city.start.z - 4000 * i, 0};
        InitCarPhysics(&car, &p);
        car.id = uint8_t(i);
        car.model = uint8_t(2 + i);
        InitPingedCar(&car, nullptr);
        TempBuildHandlingMatrix(&car, 1);
        // Its AI slot is held (parked: the benchmark steers the car itself), so the car takes
        // part in the car-to-car contacts as the traffic's cars do.
        civilian_ai_data[i - 1].state = kAiParked;
    }
}

void Tick(long tick, int cars) {
    game_frame = int(tick);
    num_active_cars = 0;
    const uint32_t bits = tick % 600 < 400 ? 0x2 | (tick % 200 < 40 ? 0x4 : 0) : 0x1;
    ProcessCarPad(0, bits, 0);
    StepCarPhysics(&car_data[0], 1);
    for (int i = 1; i < cars; ++i) {
        _CAR_DATA& car = car_data[i];
        if (tick % 50 == 0) car.wheel_angle = Random() % 161 - 80;
        car.drive_torque = tick % 400 < 300 ? 3000 : -3000;
        StepCarPhysics(&car, 0);
    }
    DoScenaryCollisions();
    for (int i = 1; i < cars; ++i) CheckScenaryCollisions(i);
    GlobalTimeStep();
}

void Scenario(const char* name, int cars, long ticks, Layout layout = Layout::kRoads) {
    Place(cars, layout);
    for (long t = 0; t < 50; ++t) Tick(t, cars);   // warm up
    InstructionCounter counter;
    allocations = 0;
    counting = true;
    counter.Start();
    const auto start = std::chrono::steady_clock::now();
    for (long t = 50; t < 50 + ticks; ++t) Tick(t, cars);
    const auto end = std::chrono::steady_clock::now();
    const int64_t instructions = counter.Stop();
    counting = false;
    const double seconds = std::chrono::duration<double>(end - start).count();
    const double per_second = double(ticks) / seconds;
    std::printf("%-14s %6.0f ticks/s  %7.1f x real time  %8.2f us/tick  ", name, per_second, per_second / 50.0,
                1e6 * seconds / double(ticks));
    if (instructions >= 0)
        std::printf("%9.0f instructions/tick  ", double(instructions) / double(ticks));
    else
        std::printf("instructions: not countable here  ");
    std::printf("%.3f allocations/tick  hash %016" PRIx64 "\n", double(allocations) / double(ticks), SimStateHash());
}

// Traffic: the AI places and drives `density` cars around the player's car; the AI's share of a
// tick (ControlAI) and the physics' (GlobalTimeStep) are timed and counted apart.
void TrafficScenario(const char* name, int density, long ticks) {
    const VehicleCity& city = DrivingCity();
    RandomInit(54321, 217265);
    std::memset(car_data, 0, sizeof car_data);
    const IVECTOR at{city.start.x, 0, city.start.z, 0};
    InitCarPhysics(&car_data[0], &at);
    gTrafficDensity = density;
    BuildJunctionPingInfo();
    InitialiseAI();
    InitialiseCarHandling();
    ResetCarPad();
    ROADS_InitTrafficLights();
    InstructionCounter counter;
    double ai_s = 0, physics_s = 0;
    int64_t ai_i = 0, physics_i = 0;
    long live = 0;
    allocations = 0;
    for (long t = 0; t < 500 + ticks; ++t) {
        const bool measure = t >= 500;   // the traffic fills up first
        game_frame = int(t);
        num_active_cars = 0;
        ProcessCarPad(0, 0, 0);
        StepCarPhysics(&car_data[0], 1);
        counting = measure;
        counter.Start();
        auto a = std::chrono::steady_clock::now();
        ControlAI();
        auto b = std::chrono::steady_clock::now();
        const int64_t ai_n = counter.Stop();
        ROADS_ControlTrafficLights();
        counter.Start();
        auto c = std::chrono::steady_clock::now();
        GlobalTimeStep();
        auto d = std::chrono::steady_clock::now();
        const int64_t physics_n = counter.Stop();
        counting = false;
        if (!measure) continue;
        ai_s += std::chrono::duration<double>(b - a).count();
        physics_s += std::chrono::duration<double>(d - c).count();
        ai_i += ai_n;
        physics_i += physics_n;
        live += num_civilian_ai_cars;
    }
    const double n = double(ticks);
    std::printf("%-14s %5.1f cars  AI %8.2f us/tick", name, double(live) / n, 1e6 * ai_s / n);
    if (ai_i >= 0) std::printf(" %9.0f instr/tick", double(ai_i) / n);
    std::printf("  physics %8.2f us/tick", 1e6 * physics_s / n);
    if (physics_i >= 0) std::printf(" %9.0f instr/tick", double(physics_i) / n);
    std::printf("  %.3f allocations/tick  hash %016" PRIx64 "\n", double(allocations) / n, SimStateHash());
}

// Police route searches on hand-made 55 x 55 grids: 8 cops, each searching from its own start to
// the centre and building its route, `rounds` times. Layouts: open streets (every cell open), a
// maze (walls every fourth column with one gap, alternately at the top and the bottom) and an
// unreachable centre (walled in). The A* search and route building are timed alone.
void AStarScenario(const char* name, int layout, long rounds) {
    InitPathFind();
    InitialiseAStar();
    for (int i = 0; i < kGridCells; ++i) CostGrid[i] = 7, BlockedGrid[i] = 0, OccupancyGrid[i] = 0;
    auto wall = [](int col, int row) { CostGrid[row * kGridSide + col] = kImpassable, BlockedGrid[row * kGridSide + col] = 30; };
    if (layout == 1)
        for (int col = 2; col < kGridSide - 1; col += 4)
            for (int row = 1; row < kGridSide - 1; ++row)
                if (row != ((col / 4) % 2 ? 1 : kGridSide - 2)) wall(col, row);
    if (layout == 2)
        for (int d = -1; d <= 1; ++d) wall(26, 27 + d), wall(28, 27 + d), wall(27, 26), wall(27, 28);
    static COP_DATA cops[8];
    const int starts[8][2] = {{-26, -26}, {26, -26}, {-26, 26}, {26, 26}, {-20, 0}, {20, 0}, {0, -20}, {0, 20}};
    double seconds = 0;
    long found = 0;
    allocations = 0;
    for (long r = 0; r < rounds; ++r) {
        game_frame = int(r);
        for (int k = 0; k < 8; ++k) {
            COP_DATA& cop = cops[k];
            cop.index = k;
            cop.route_valid = 0;
            const int dx = starts[k][0], dz = starts[k][1];
            num_route_entries = num_nodes_to_copy = 0;
            counting = true;
            auto a = std::chrono::steady_clock::now();
            found += GetRouteAStar(&cop, dx, dz, kGridCentre + dx + kGridSide * dz);
            auto b = std::chrono::steady_clock::now();
            counting = false;
            seconds += std::chrono::duration<double>(b - a).count();
        }
    }
    const double n = double(rounds) * 8;
    std::printf("%-14s A* %8.2f us/search  %5.1f%% found  %.3f allocations/search\n", name, 1e6 * seconds / n,
                100.0 * double(found) / n, double(allocations) / n);
}

// Eight police cars pursuing the player through 21 traffic cars (the always-wanted cheat on):
// the traffic AI with the pursuit states (ControlAI) and the police update (ControlCops) timed apart.
void PursuitScenario(const char* name, long ticks) {
    const VehicleCity& city = DrivingCity();
    RandomInit(54321, 217265);
    std::memset(car_data, 0, sizeof car_data);
    const IVECTOR at{city.start.x, 0, city.start.z, 0};
    InitCarPhysics(&car_data[0], &at);
    gTrafficDensity = 21;
    BuildJunctionPingInfo();
    InitialiseAI();
    InitialiseCarHandling();
    ResetCarPad();
    ROADS_InitTrafficLights();
    InitCops();
    max_active_cops = 8;
    gCheatFlags[6] = 1;
    if (view_dist == 0) cell_size = 3000, view_dist = 15, pvs_square = 31, pvs_square_sq = 961;
    double ai_s = 0, cops_s = 0;
    long pursuing = 0;
    allocations = 0;
    for (long t = 0; t < 500 + ticks; ++t) {
        const bool measure = t >= 500;
        game_frame = int(t);
        num_active_cars = 0;
        ProcessCarPad(0, 0, 0);
        StepCarPhysics(&car_data[0], 1);
        counting = measure;
        auto a = std::chrono::steady_clock::now();
        ControlAI();
        auto b = std::chrono::steady_clock::now();
        ControlCops();
        auto c = std::chrono::steady_clock::now();
        counting = false;
        ROADS_ControlTrafficLights();
        GlobalTimeStep();
        if (!measure) continue;
        ai_s += std::chrono::duration<double>(b - a).count();
        cops_s += std::chrono::duration<double>(c - b).count();
        for (const CIVILIAN_AI_DATA& ai : civilian_ai_data) pursuing += ai.state == kAiPursuit;
    }
    gCheatFlags[6] = 0;
    max_active_cops = 0;
    const double n = double(ticks);
    std::printf("%-14s %4.1f pursuing  AI+pursuit %8.2f us/tick  police %8.2f us/tick  %.3f allocations/tick  hash %016" PRIx64 "\n",
                name, double(pursuing) / n, 1e6 * ai_s / n, 1e6 * cops_s / n, double(allocations) / n, SimStateHash());
}

// Replay: a game with `density` traffic cars is recorded as the player's pad stream (not timed),
// then re-simulated from the recorded file, the whole tick timed; the last hash is compared with
// the recording's.
void ReplayScenario(const char* name, int density, long ticks) {
    uint64_t recorded = 0;
    double seconds = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const VehicleCity& city = DrivingCity();
        RandomInit(54321, 217265);
        std::memset(car_data, 0, sizeof car_data);
        const IVECTOR at{city.start.x, 0, city.start.z, 0};
        InitCarPhysics(&car_data[0], &at);
        gTrafficDensity = density;
        BuildJunctionPingInfo();
        InitialiseAI();
        InitialiseCarHandling();
        ResetCarPad();
        ROADS_InitTrafficLights();
        InitReplayGlobals();
        if (pass == 0) {
            ReplayMode = 1;
            if (!InitPadRecording(0)) return;
        } else {
            CopyPadName(PlayerPadName, "ReplayData\\User\\$TEMP$.PADS");
            PlayerPadNameIsInAppDir = 0;
            ReplayMode = 2;
            InitReplayCars();
        }
        const auto start = std::chrono::steady_clock::now();
        for (long t = 0; t < ticks; ++t) {
            game_frame = int(t);
            controller_bits = pass == 0 ? int32_t(t % 400 < 300 ? 0x2 : 0x1) | (t % 240 < 60 ? 0x4 : 0) : 0x20;
            num_active_cars = 0;
            ControlCars();
            ControlAI();
            ROADS_ControlTrafficLights();
            GlobalTimeStep();
        }
        const auto end = std::chrono::steady_clock::now();
        if (pass == 0) recorded = SimStateHash();
        else seconds = std::chrono::duration<double>(end - start).count();
        game_frame = int(ticks);
        DeInitPadPlayRec();
    }
    const double per_second = double(ticks) / seconds;
    std::printf("%-14s %6.0f ticks/s  %7.1f x real time  %8.2f us/tick  replay %s  hash %016" PRIx64 "\n", name,
                per_second, per_second / 50.0, 1e6 * seconds / double(ticks),
                SimStateHash() == recorded ? "matches" : "DIFFERS", SimStateHash());
}

}  // namespace

int main(int argc, char** argv) {
    long ticks = 20000;
    if (const int status = ParseBenchArgs(
            argc, argv, "bench_sim",
            "Steps the car simulation on the driving city: the player's car alone, 8 cars, 21 and\n"
            "64 traffic cars (AI and physics apart), the replay of a recorded game with 64 traffic\n"
            "cars, a 20-car pile-up, a wall scrape, the police route search on open, maze and\n"
            "walled-in grids and 8 cops chasing the player in traffic; prints per scenario ticks\n"
            "per second and the multiple of real time or microseconds per tick, instructions per\n"
            "tick where the machine counts them, heap allocations per tick (should be 0) and the\n"
            "final state hash.\n",
            {{"TICKS", "measured ticks per scenario", &ticks, 20, 100000000}});
        status >= 0)
        return status;
    SetLogConsole(LogConsole::kOff);
    char pattern[] = "/tmp/bench_sim-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = std::string(pattern) + "/";
    mkdir((root + "Documents").c_str(), 0700);
    if (!WriteSampleSineTable(root) || !SetFSRootPath(root.c_str()) || !LoadSineTable()) return 1;
    FPUInit();
    if (!InstallCity(DrivingCity().plan, DrivingCarRows()) || !InstallCityScenery(DrivingCity().plan)) return 1;
    WireSimulation();
    FindSmashableModels();
    Tick(0, 8);   // the first ticks' one-off log lines, outside the measured runs
    Place(20, Layout::kPileUp);
    for (long t = 0; t < 50; ++t) Tick(t, 20);
    Scenario("player only", 1, ticks);
    Scenario("8 cars", 8, ticks);
    TrafficScenario("21 traffic", 21, ticks / 4);
    TrafficScenario("64 traffic", 64, ticks / 4);
    ReplayScenario("replay 64", 64, ticks / 4);
    Scenario("pile-up 20", 20, ticks, Layout::kPileUp);
    Scenario("wall scrape", 1, ticks, Layout::kScrape);
    AStarScenario("8 cops open", 0, ticks / 20);
    AStarScenario("8 cops maze", 1, ticks / 20);
    AStarScenario("8 cops walled", 2, ticks / 20);
    PursuitScenario("8 cops chase", ticks / 4);
    UninstallCityScenery();
    UninstallCity();
    FPURestore();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
