// What keeping the game's state costs, beside what a tick costs: on the driving city, the 8-car
// tick and the state hash that the determinism checks take every tick; then, in traffic with the
// police pursuing and the player's pad stream recorded, a game snapshot built (its size and the
// bytes it fills), read back and applied (the state hash after it must be the one before), and the
// tick that takes a whole mission checkpoint (snapshot, the pad stream kept aside, the checkpoint
// file and save slot 0 written through the durable save) against the 20 ms a tick may take.
// Instructions are printed where the machine lets a process count them. Prints figures; asserts
// nothing. Usage: bench_snapshot [TICKS [RUNS]] (measured ticks of the 8-car runs; snapshot and
// checkpoint rounds).
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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
#include "Game/snapshot/game_snapshot.h"
#include "Game/vehicles/bcoll3d.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_pad.h"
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
#include "Game/world/pedestrians.h"
#include "Game/world/roads.h"
#include "Game/world/scenery.h"
#include "Game/world/smashables.h"
#include "common/bench_args.h"
#include "common/bench_stats.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/vehicle_city_writer.h"
#include "saves/checkpoints.h"
#include "support/driving_city.h"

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

int g_cars = 1;
constexpr double kTickBudgetMs = 20.0;
constexpr int kTicksBetweenCheckpoints = 24;

}  // namespace

namespace {

void PlaceEightCars() {
    g_cars = 8;
    const VehicleCity& city = DrivingCity();
    RandomInit(54321, 217265);
    std::memset(car_data, 0, sizeof car_data);
    for (CIVILIAN_AI_DATA& ai : civilian_ai_data) ai = CIVILIAN_AI_DATA{};
    const IVECTOR at{city.start.x, 0, city.start.z, 0};
    InitCarPhysics(&car_data[0], &at);
    InitialiseCarHandling();
    InitialiseSmashableObjects();
    ResetCarPad();
    for (int i = 1; i < g_cars; ++i) {
        _CAR_DATA& car = car_data[i];
        const IVECTOR p{city.start.x + 1500 * 28 * ((i % 3) - 1), 0, city.start.z - 4000 * i, 0};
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

// Named apart so that a profiler (callgrind) shows each cost by itself.
__attribute__((noinline)) void EightCarTick(long tick) {
    game_frame = int(tick);
    num_active_cars = 0;
    const uint32_t bits = tick % 600 < 400 ? 0x2 | (tick % 200 < 40 ? 0x4 : 0) : 0x1;
    ProcessCarPad(0, bits, 0);
    StepCarPhysics(&car_data[0], 1);
    for (int i = 1; i < g_cars; ++i) {
        _CAR_DATA& car = car_data[i];
        if (tick % 50 == 0) car.wheel_angle = Random() % 161 - 80;
        car.drive_torque = tick % 400 < 300 ? 3000 : -3000;
        StepCarPhysics(&car, 0);
    }
    DoScenaryCollisions();
    for (int i = 1; i < g_cars; ++i) CheckScenaryCollisions(i);
    GlobalTimeStep();
}
__attribute__((noinline)) uint64_t StateHashOnce() { return SimStateHash(); }

void HashAgainstTick(long ticks) {
    PlaceEightCars();
    for (long t = 0; t < 50; ++t) EightCarTick(t);
    InstructionCounter counter;
    double tick_s = 0, hash_s = 0;
    int64_t tick_i = 0, hash_i = 0;
    uint64_t last = 0;
    for (long t = 50; t < 50 + ticks; ++t) {
        counter.Start();
        auto a = std::chrono::steady_clock::now();
        EightCarTick(t);
        auto b = std::chrono::steady_clock::now();
        tick_i += counter.Stop();
        counter.Start();
        auto c = std::chrono::steady_clock::now();
        last ^= StateHashOnce();
        auto d = std::chrono::steady_clock::now();
        hash_i += counter.Stop();
        tick_s += std::chrono::duration<double>(b - a).count();
        hash_s += std::chrono::duration<double>(d - c).count();
    }
    const double n = double(ticks);
    std::printf("8-car tick     %8.2f us", 1e6 * tick_s / n);
    if (counter.fd >= 0) std::printf("  %9.0f instructions", double(tick_i) / n);
    std::printf("\nstate hash     %8.2f us", 1e6 * hash_s / n);
    if (counter.fd >= 0) std::printf("  %9.0f instructions", double(hash_i) / n);
    std::printf("  %.3f of the 8-car tick (goal: at most 0.1)  %zu bytes hashed  (%016" PRIx64 ")\n",
                hash_s / tick_s, SimStateBytes(), last);
}

// Traffic, police and the player's recorded pad stream, run for `ticks` ticks.
void PursuitGame(long ticks) {
    const VehicleCity& city = DrivingCity();
    RandomInit(54321, 217265);
    std::memset(car_data, 0, sizeof car_data);
    const IVECTOR at{city.start.x, 0, city.start.z, 0};
    InitCarPhysics(&car_data[0], &at);
    gTrafficDensity = 21;
    BuildJunctionPingInfo();
    InitialiseAI();
    InitialiseCarHandling();
    InitialiseSmashableObjects();
    InitPedestrians();   // as every game's initialisation does
        InitialiseChairs();
    ResetCarPad();
    ROADS_InitTrafficLights();
    InitCops();
    max_active_cops = 4;
    gCopRespawnTime = 25;
    gCheatFlags[6] = 1;
    if (view_dist == 0) cell_size = 3000, view_dist = 15, pvs_square = 31, pvs_square_sq = 961;
    InitReplayGlobals();
    ReplayMode = 1;
    InitPadRecording(0);
    for (long t = 0; t < ticks; ++t) {
        game_frame = int(t);
        num_active_cars = 0;
        controller_bits = int32_t(t % 400 < 300 ? 0x2 : 0x1);
        ControlCars();
        ControlAI();
        ROADS_ControlTrafficLights();
        ControlCops();
        CheckPlayerMiscFelonies(&gFelonyData);
        GlobalTimeStep();
    }
}

__attribute__((noinline)) void SaveSnapshotOnce(uint8_t* image) { BuildGameSnapshot(SnapshotUpperState{}, image); }
__attribute__((noinline)) bool LoadSnapshotOnce(const std::vector<uint8_t>& image) {
    GameSnapshot s;
    return ParseGameSnapshot(image, s, nullptr) && ApplyGameSnapshot(s, SnapshotKind::kCheckpoint);
}
__attribute__((noinline)) void CheckpointOnce() {
    CCheckpointManager& m = CCheckpointManager::GetInstance();
    m.m_autoCheckpoint = 1;
    m.saveCheckpoint(GameMode);
}

void Snapshots(long runs) {
    PursuitGame(700);
    std::vector<uint8_t> image(kSnapshotBytes);
    std::vector<double> save_ms, load_ms;
    InstructionCounter counter;
    int64_t save_i = 0, load_i = 0;
    bool round_trips = true;
    for (long r = 0; r < runs; ++r) {
        const uint64_t before = SimStateHash();
        counter.Start();
        auto a = std::chrono::steady_clock::now();
        SaveSnapshotOnce(image.data());
        save_ms.push_back(1e3 * SecondsSince(a));
        save_i += counter.Stop();
        counter.Start();
        a = std::chrono::steady_clock::now();
        round_trips = LoadSnapshotOnce(image) && round_trips;
        load_ms.push_back(1e3 * SecondsSince(a));
        load_i += counter.Stop();
        round_trips = round_trips && SimStateHash() == before;
    }
    GameSnapshot s;
    ParseGameSnapshot(image, s, nullptr);
    std::printf("snapshot       %zu bytes, %zu of them state (%d police routes, %d pursuing cars)\n", kSnapshotBytes,
                s.count_at + 4, s.active_cops, s.pursuing);
    std::printf("snapshot save  %s ms", Describe(Summarise(save_ms), "%.3f").c_str());
    if (counter.fd >= 0) std::printf("  %9.0f instructions", double(save_i) / double(runs));
    std::printf("  (goal: at most 2 ms)\nsnapshot load  %s ms", Describe(Summarise(load_ms), "%.3f").c_str());
    if (counter.fd >= 0) std::printf("  %9.0f instructions", double(load_i) / double(runs));
    std::printf("  (goal: at most 2 ms; parse, check and apply)  round trip %s\n",
                round_trips ? "matches" : "DIFFERS");

    // Checkpoints taken inside ticks of the running pursuit, one every half second of play (a
    // mission takes one at its start and one at each checkpoint of its script).
    auto pursuit_tick = [](long t) {
        game_frame = int(t);
        num_active_cars = 0;
        controller_bits = int32_t(t % 400 < 300 ? 0x2 : 0x1);
        ControlCars();
        ControlAI();
        ROADS_ControlTrafficLights();
        ControlCops();
        CheckPlayerMiscFelonies(&gFelonyData);
        GlobalTimeStep();
    };
    // The benchmark's ticks run far faster than the game's 20 ms, so before each checkpoint it
    // waits (untimed) for the previous one's files, as the seconds between a game's checkpoints do;
    // how long the files took is printed beside.
    std::vector<double> tick_ms, checkpoint_tick_ms, write_ms;
    int late = 0;
    long t = 1000;
    for (long r = 0; r < runs; ++r) {
        for (int k = 0; k < kTicksBetweenCheckpoints; ++k) {
            auto a = std::chrono::steady_clock::now();
            pursuit_tick(t++);
            tick_ms.push_back(1e3 * SecondsSince(a));
        }
        auto a = std::chrono::steady_clock::now();
        pursuit_tick(t++);
        CheckpointOnce();
        checkpoint_tick_ms.push_back(1e3 * SecondsSince(a));
        late += checkpoint_tick_ms.back() > kTickBudgetMs;
        a = std::chrono::steady_clock::now();
        WaitForCheckpointWrites();
        write_ms.push_back(1e3 * SecondsSince(a) + checkpoint_tick_ms.back());
    }
    std::printf("pursuit tick   %s ms\n", Describe(Summarise(tick_ms), "%.3f").c_str());
    std::printf("tick with a checkpoint  %s ms  %d of %ld late (over %.0f ms)\n",
                Describe(Summarise(checkpoint_tick_ms), "%.3f").c_str(), late, runs, kTickBudgetMs);
    std::printf("checkpoint on disk  %s ms after its tick began (pad stream, checkpoint and save slot 0, each "
                "flushed to disk by the writer thread)\n",
                Describe(Summarise(write_ms), "%.3f").c_str());
    DeInitPadPlayRec();
    gCheatFlags[6] = 0;
    max_active_cops = 0;
}

}  // namespace

int main(int argc, char** argv) {
    long ticks = 20000, runs = 100;
    if (const int status = ParseBenchArgs(
            argc, argv, "bench_snapshot",
            "On the driving city it prints the 8-car tick and the state hash that determinism\n"
            "checks take each tick (their ratio, goal at most 0.1); in traffic with the police and\n"
            "the pad stream recorded, a game snapshot's size, its save and load (parse, check,\n"
            "apply) in milliseconds (goal at most 2 ms) and whether the state hash survives the\n"
            "round trip, and the tick that takes a whole mission checkpoint against the 20 ms of a\n"
            "tick, with the time its files take to reach the disk; instructions where the machine\n"
            "counts them.\n",
            {{"TICKS", "measured 8-car ticks", &ticks, 20, 100000000}, {"RUNS", "snapshot and checkpoint rounds", &runs, 1, 100000}});
        status >= 0)
        return status;
    SetLogConsole(LogConsole::kOff);
    char pattern[] = "/tmp/bench_snapshot-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = std::string(pattern) + "/";
    mkdir((root + "Documents").c_str(), 0700);
    if (!WriteSampleSineTable(root) || !SetFSRootPath(root.c_str()) || !LoadSineTable()) return 1;
    FPUInit();
    if (!InstallCity(DrivingCity().plan, DrivingCarRows()) || !InstallCityScenery(DrivingCity().plan)) return 1;
    WireSimulation();
    FindSmashableModels();
    HashAgainstTick(ticks);
    Snapshots(runs);
    UninstallCityScenery();
    UninstallCity();
    FPURestore();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
