// The training's ghost run: a run of the chase car (car 65) on the training ground, recorded by the
// game's own chase recorder as a designer records one, into "ReplayData\Chase\ghost0.LEADER",
// ".PLAYER", ".PADS" and ".PINGS" below a data root. A training stage's RANDOMCHASE "ghost" plays it
// back: the ghost car drives it while the player follows its trail. Used by the sample data
// generator and by the tests that play a training stage. Header-only.
#pragma once
#include <cstring>
#include <filesystem>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/fpu.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/random.h"
#include "Game/replay/chase.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/cars.h"
#include "fixtures/test_ground_writer.h"
#include "fixtures/vehicle_city_writer.h"
#include "support/driving_city.h"

// Where the ghost and the player's car start (x, z, both facing north), and the run's length.
inline constexpr int kGhostStartX = -10000, kGhostStartZ = -20000;
inline constexpr int kGhostPlayerStartX = -10000, kGhostPlayerStartZ = -23000;
inline constexpr int kGhostRunTicks = 1450;

// The designer's drive, long enough for a player to learn from following it: off north at a
// steady speed (the pedal down for 80 ticks, then on every third tick), then round a loop of four
// bends to the right (east, south, west, north again), each a straight apart, and a stop.
inline constexpr int kGhostRunBrakeTick = 1400;
inline constexpr int kGhostRunBendStarts[] = {200, 520, 840, 1160};
inline constexpr int kGhostRunBendTicks = 70;
inline uint32_t GhostRunBits(int t) {
    uint32_t bits = t < 80 || (t < kGhostRunBrakeTick && t % 3 == 0) ? kPadAccelerate : 0;
    if (t >= kGhostRunBrakeTick) bits = kPadBrake;
    for (int start : kGhostRunBendStarts)
        if (t >= start && t < start + kGhostRunBendTicks) bits |= kPadSteerUp;
    return bits;
}

// Records the ghost run below `root` (the sine table must be written there first). False when the
// ground cannot be installed or a file is missing afterwards.
inline bool RecordGhostRun(const std::string& root) {
    std::error_code ec;
    std::filesystem::create_directories(root + "replaydata/chase", ec);
    if (ec || !SetFSRootPath(root.c_str()) || !LoadSineTable()) return false;
    const CityPlan ground = PlanTestGround();
    FPUInit();
    if (!InstallCity(ground, DrivingCarRows())) {
        FPURestore();
        return false;
    }
    RandomInit(54321, 217265);
    std::memset(car_data, 0, sizeof car_data);
    game_frame = 0;
    const IVECTOR player{kGhostPlayerStartX, 0, kGhostPlayerStartZ, 0};
    InitCarPhysics(&car_data[0], &player);
    const IVECTOR ghost{kGhostStartX, 0, kGhostStartZ, 0};
    InitCarPhysics(&car_data[65], &ghost);
    car_data[0].heading = car_data[65].heading = 0;
    InitialiseCarHandling();
    ResetCarPad();
    InitReplayGlobals();
    std::strcpy(MissionName, "ghost0");
    InitReplayFiles(5);
    gMissionRecording = 1;
    ChaseCarType = 0;
    ReplayMode = 1;
    RecordingCar = 1;
    bool ok = InitPadRecording(0) == 1;
    for (int t = 0; ok && t < kGhostRunTicks; ++t) {
        game_frame = t;
        controller_bits = int32_t(GhostRunBits(t));
        num_active_cars = 0;
        ControlCars();
        GlobalTimeStep();
    }
    game_frame = kGhostRunTicks;
    DeInitPadPlayRec();
    gMissionRecording = 0;
    ReplayMode = 0;
    RecordingCar = 0;
    FPURestore();
    UninstallCity();
    for (const char* file : {"ghost0.pads", "ghost0.leader", "ghost0.player", "ghost0.pings"})
        ok = ok && std::filesystem::exists(root + "replaydata/chase/" + file);
    return ok;
}
