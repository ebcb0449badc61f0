#include "sample_replays.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Game/missions/mission.h"
#include "Game/replay/chase.h"
#include "Game/replay/director.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "Game/shell/runtime/fpu.h"
#include "Game/shell/runtime/game_clock.h"
#include "Game/shell/runtime/game_flags.h"
#include "Game/shell/runtime/maths.h"
#include "Game/shell/runtime/memory.h"
#include "Game/shell/runtime/random.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/traffic.h"
#include "Game/world/roads.h"
#include "fixtures/city_writer.h"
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

// ---- the attract demos ------------------------------------------------------------------------

namespace {

constexpr size_t kTouchStateBytes = 2140;   // the first touch record's touch and HUD state
constexpr int kDemos = 4;

// A scripted drive: from each step's tick on, its pad bits.
struct DemoStep {
    int from;
    uint32_t bits;
};
struct DemoDrive {
    int ticks;
    std::vector<DemoStep> steps;
};

uint32_t BitsAt(const DemoDrive& drive, int t) {
    uint32_t bits = 0;
    for (const DemoStep& s : drive.steps)
        if (t >= s.from) bits = s.bits;
    return bits;
}

}  // namespace

namespace {

std::vector<uint8_t> LoadUserFile(const char* name) {
    size_t size = 0;
    auto* block = static_cast<uint8_t*>(FileLoadAllocWithSize(name, 0, &size));
    std::vector<uint8_t> bytes(block, block + (block ? size : 0));
    DebugFree(block);
    return bytes;
}

// The recorder's touch stream (first record with the touch and HUD state, then a 16-bit pad word
// per tick, each maybe after a block of touch commands, the count block at the end) as the attract
// demos store their stream: a 5-byte run-length record per tick (repeat 0), then the count block
// {ticks, records}. Empty when the stream is damaged.
std::vector<uint8_t> AttractDemoStream(const std::vector<uint8_t>& touch, int32_t ticks) {
    if (touch.size() < kTouchStateBytes + 8) return {};
    ByteReader trailer(touch.data() + touch.size() - 8, 8);
    trailer.s32le();
    const uint32_t count = trailer.u32le();
    const uint32_t records = count & 0x7FFFFFFF;
    ByteReader r(touch.data(), touch.size() - 8);
    r.skip(kTouchStateBytes);
    ByteWriter w;
    for (uint32_t k = 0; k < records; ++k) {
        uint16_t bits = r.u16le();
        if (bits == 0xFFFF) {
            r.skip(10 * size_t(r.u16le()));
            bits = r.u16le();
        }
        if (!r.ok()) return {};
        w.u8(0);
        w.u16le(bits);
        w.u8(0);
        w.u8(0);
    }
    w.s32le(ticks);
    w.u32le(count);
    return w.take();
}

// A camera standing `side` units beside waypoint k's point of the path (to the right of the way
// the car goes), `height` above the road.
DIRECTOR_CAMERA BesideTheWay(int k, int32_t side, int32_t height) {
    const WAYPOINT& here = Director.waypoints[k];
    const WAYPOINT& next = Director.waypoints[k + 1 < Director.waypoint_count ? k + 1 : k];
    const WAYPOINT& before = Director.waypoints[k > 0 ? k - 1 : 0];
    float dx = float(next.x - before.x), dz = float(next.z - before.z);
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length > 0.0f) dx /= length, dz /= length;
    DIRECTOR_CAMERA c{};
    c.type = 17;
    c.holding_position[0] = here.x + int32_t(float(side) * dz);
    c.holding_position[1] = -height;
    c.holding_position[2] = here.z - int32_t(float(side) * dx);
    for (int i = 0; i < 4; ++i) c.position[i] = c.holding_position[i];
    return c;
}

DIRECTOR_CAMERA Chase(int32_t angle, int32_t distance, int32_t height) {
    DIRECTOR_CAMERA c{};
    c.type = 0;
    c.angle = angle;
    c.yangle = angle;
    c.distance = c.max_distance = distance;
    c.offset[1] = -height;
    return c;
}

// The director file of a demo: the recording's length and waypoints, and five shots along the way
// (a camera watching the car come, a chase camera, the bumper view, a zoomed watch camera, a chase
// camera from the side), each starting at a waypoint tick inside the replay.
std::vector<uint8_t> AttractDemoDirectorFile(const std::vector<uint8_t>& recorded, int variant) {
    ReadDirectorBlock(recorded);
    std::vector<DIRECTOR_CAMERA> shots;
    if (Director.waypoint_count >= 2) {
        DIRECTOR_CAMERA bumper{};
        bumper.type = 8;
        DIRECTOR_CAMERA zoomed = BesideTheWay(std::min(4, Director.waypoint_count - 1), variant & 1 ? -1100 : 1100, 500);
        zoomed.perspective = 1;
        shots = {BesideTheWay(1, variant & 1 ? 900 : -900, 650), Chase(2048, 1280, 256), bumper, zoomed,
                 Chase(variant & 1 ? 1024 : 3072, 1600, 500)};
    }
    std::vector<DIRECTOR_CAMERA> kept;
    for (size_t i = 0; i < shots.size(); ++i) {
        DIRECTOR_CAMERA c = shots[i];
        c.start_frame = kFirstWaypointFrame + kWaypointSpacing * int32_t(i);
        if (c.start_frame + 60 >= Director.replay_length) break;
        c.index = int32_t(kept.size());
        kept.push_back(c);
    }
    ByteWriter w;
    w.bytes("ZRLP", 4);
    w.u32le(0);
    w.u32le(1);
    w.bytes("RPDR", 4);
    w.u32le(16);
    w.u32le(1);
    w.s32le(Director.replay_length);
    w.bytes("WYPT", 4);
    w.u32le(uint32_t(16 + kWaypointBytes * size_t(Director.waypoint_count)));
    w.u32le(1);
    w.s32le(Director.waypoint_count);
    for (int k = 0; k < Director.waypoint_count; ++k) {
        w.s32le(Director.waypoints[k].x);
        w.s32le(Director.waypoints[k].z);
        w.s32le(Director.waypoints[k].frame);
    }
    w.bytes("RCAM", 4);
    w.u32le(uint32_t(16 + kDirectorCameraBytes * kept.size()));
    w.u32le(2);
    w.s32le(int32_t(kept.size()));
    for (const DIRECTOR_CAMERA& c : kept) {
        uint8_t record[kDirectorCameraBytes];
        WriteDirectorCamera(c, record);
        w.bytes(record, sizeof record);
    }
    w.patch_u32le(4, uint32_t(w.size()));
    ResetDirector();
    return w.take();
}

// One demo: the drive recorded as a game records it, then its three files in the install directory.
bool RecordAttractDemo(const CityPlan& plan, int index, const DemoDrive& drive) {
    if (!InstallCity(plan, DrivingCarRows()) || !InstallCityScenery(plan)) return false;
    RandomInit(54321, 217265);
    std::memset(car_data, 0, sizeof car_data);
    GameMode = 0;
    GameLevel = 0;
    game_frame = 0;
    InitReplayFiles(0);
    InitPlayerCarPosition();
    gTrafficDensity = 21;
    BuildJunctionPingInfo();
    InitialiseAI();
    InitialiseCarHandling();
    ResetCarPad();
    ROADS_InitTrafficLights();
    InitReplayGlobals();
    ReplayMode = 1;
    bool ok = InitPadRecording(0) == 1;
    for (int t = 0; ok && t < drive.ticks; ++t) {
        game_frame = t;
        controller_bits = int32_t(BitsAt(drive, t));
        num_active_cars = 0;
        ControlCars();
        ControlAI();
        ROADS_ControlTrafficLights();
        GlobalTimeStep();
    }
    game_frame = drive.ticks;
    DeInitPadPlayRec();
    UninstallCityScenery();
    UninstallCity();
    const std::vector<uint8_t> settings = LoadUserFile("ReplayData\\User\\$TEMP$.CFG");
    const std::vector<uint8_t> stream = AttractDemoStream(LoadUserFile("ReplayData\\User\\$TEMP$.PADS"), drive.ticks);
    const std::vector<uint8_t> cams = AttractDemoDirectorFile(LoadUserFile("ReplayData\\User\\$TEMP$.CAMS"), index);
    for (const char* temp : {"ReplayData\\User\\$TEMP$.CFG", "ReplayData\\User\\$TEMP$.PADS", "ReplayData\\User\\$TEMP$.CAMS"})
        InternalRemove(temp, 0);
    if (!ok || settings.size() != kReplayInfoBytes || stream.empty() || cams.size() <= 12) return false;
    const std::string name = "ReplayData\\User\\DEMO" + std::to_string(index);
    return FileSave((name + ".CFG").c_str(), 1, settings.data(), settings.size()) &&
           FileSave((name + ".PADS").c_str(), 1, stream.data(), stream.size()) &&
           FileSave((name + ".CAMS").c_str(), 1, cams.data(), cams.size());
}

}  // namespace

bool WriteSampleAttractDemos(const std::string& root) {
    std::error_code ec;
    std::filesystem::create_directories(root + "replaydata/user", ec);
    if (ec || !SetFSRootPath(root.c_str()) || !LoadSineTable()) return false;
    const std::optional<CityPlan> plan = PlanCity(CityLayout{});
    if (!plan) return false;
    const uint32_t go = kPadAccelerate, left = kPadAccelerate | kPadSteerUp, right = kPadAccelerate | kPadSteerDown;
    // From the middle junction east along the main street, through the traffic: a drive that
    // stops, one that weaves and stops, one that coasts and backs away, one that reverses home.
    const uint32_t brake = kPadBrake, hold = kPadHandBrake;
    const DemoDrive drives[kDemos] = {
        {600, {{3, go}, {230, brake}, {330, hold}}},
        {600, {{3, go}, {120, left}, {130, right}, {150, left}, {160, go}, {230, brake}, {330, hold}}},
        {600, {{3, go}, {150, 0}, {230, brake}, {330, hold}}},
        {600, {{3, go}, {190, brake}, {430, hold}}},
    };
    FPUInit();
    bool ok = true;
    for (int i = 0; ok && i < kDemos; ++i) ok = RecordAttractDemo(*plan, i, drives[i]);
    FPURestore();
    return ok;
}
