#include "sample_replays.h"

#include <cstring>
#include <filesystem>

#include "Core/FileSystem/FileSystem.h"
#include "Game/missions/mission.h"
#include "Game/replay/chase.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "Game/shell/runtime/fpu.h"
#include "Game/shell/runtime/game_clock.h"
#include "Game/shell/runtime/game_flags.h"
#include "Game/shell/runtime/maths.h"
#include "Game/shell/runtime/random.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/traffic.h"
#include "Game/world/roads.h"
#include "fixtures/vehicle_city_writer.h"
#include "support/driving_city.h"

namespace {

constexpr int kTicks = 1500;

// The designer's drive: away along the road, a turn at the junction, on through the traffic.
uint32_t DesignerBits(int t) {
    uint32_t bits = kPadAccelerate;
    if (t >= 520 && t < 600) bits |= kPadSteerUp;
    if (t >= 1100 && t < 1160) bits = kPadBrake | kPadSteerDown;
    return bits;
}

}  // namespace

bool WriteSampleChaseRecording(const std::string& root) {
    std::error_code ec;
    std::filesystem::create_directories(root + "replaydata/chase", ec);
    if (ec || !SetFSRootPath(root.c_str()) || !LoadSineTable()) return false;
    const VehicleCity& city = DrivingCity();
    FPUInit();
    if (!InstallCity(city.plan, DrivingCarRows())) {
        FPURestore();
        return false;
    }
    RandomInit(54321, 217265);
    std::memset(car_data, 0, sizeof car_data);
    game_frame = 0;
    const IVECTOR player{city.start.x, 0, city.start.z, 0};
    InitCarPhysics(&car_data[0], &player);
    const IVECTOR chase{city.start.x, 0, city.start.z + 3000, 0};
    InitCarPhysics(&car_data[65], &chase);
    gTrafficDensity = 20;
    BuildJunctionPingInfo();
    InitialiseAI();
    InitialiseCarHandling();
    ResetCarPad();
    ROADS_InitTrafficLights();

    InitReplayGlobals();
    std::strcpy(MissionName, "sample0");
    InitReplayFiles(0);
    gMissionRecording = 1;
    ChaseCarType = 2;
    ReplayMode = 1;
    RecordingCar = 1;
    bool ok = InitPadRecording(0) == 1;
    for (int t = 0; ok && t < kTicks; ++t) {
        game_frame = t;
        controller_bits = int32_t(DesignerBits(t));
        num_active_cars = 0;
        ControlCars();
        ControlAI();
        ROADS_ControlTrafficLights();
        GlobalTimeStep();
    }
    game_frame = kTicks;
    DeInitPadPlayRec();
    FPURestore();
    UninstallCity();
    for (const char* file : {"sample0.pads", "sample0.leader", "sample0.player", "sample0.pings"})
        ok = ok && std::filesystem::exists(root + "replaydata/chase/" + file);
    return ok;
}
