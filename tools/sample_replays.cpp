#include "sample_replays.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/fpu.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/memory.h"
#include "Core/runtime/random.h"
#include "Game/missions/mission.h"
#include "Game/replay/chase.h"
#include "Game/replay/director.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "Game/sound/game_sound.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/scenery_collision.h"
#include "Game/vehicles/traffic.h"
#include "Game/world/road_height.h"
#include "Game/world/roads.h"
#include "fixtures/city_writer.h"
#include "fixtures/ladder_writer.h"
#include "fixtures/menu_games_writer.h"
#include "fixtures/test_ground_writer.h"
#include "fixtures/vehicle_city_writer.h"
#include "support/driving_city.h"

namespace {

constexpr int kTicks = 1500;
constexpr int kChaseCar = 65;

// One tick of a chase being recorded: the steps the game's tick runs that move the chase car, in
// the game's order, so that its replay in a game drives it where it went here. The last is the
// engine's step (the game runs it with the sounds): it changes gear, and a car changing gear gets
// no drive torque from the pedal for those ticks.
void ChaseRecordingTick() {
    num_active_cars = 0;
    ControlCars();
    ControlAI();
    DoScenaryCollisions();
    ROADS_ControlTrafficLights();
    GlobalTimeStep();
    ControlEngineRevs(kChaseCar);
}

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
        ChaseRecordingTick();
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
constexpr int32_t kDemoClosingTicks = 250;   // a training demonstration's replay beyond its drive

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
// per tick, each maybe after a block of touch commands, the count block at the end) as the demos
// store their stream: a 5-byte run-length record per tick (repeat 0) with the count block
// {ticks, records} after them (attract demos) or before them (training demonstrations, `header`).
// Empty when the stream is damaged.
std::vector<uint8_t> DemoStream(const std::vector<uint8_t>& touch, int32_t ticks, bool header) {
    if (touch.size() < kTouchStateBytes + 8) return {};
    ByteReader trailer(touch.data() + touch.size() - 8, 8);
    trailer.s32le();
    const uint32_t count = trailer.u32le();
    const uint32_t records = count & 0x7FFFFFFF;
    ByteReader r(touch.data(), touch.size() - 8);
    r.skip(kTouchStateBytes);
    ByteWriter w;
    if (header) {
        w.s32le(ticks);
        w.u32le(count);
    }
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
    if (!header) {
        w.s32le(ticks);
        w.u32le(count);
    }
    return w.take();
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

// A camera standing `side` units beside waypoint k's point of the path (to the right of the way
// the car goes), `height` above the road. It keeps a chase camera's distance and angle, as the
// director's own cameras keep the view's, for when the game turns the view back to following the
// car while it is the director's camera (a training replay's end does): with none, the camera
// would follow from inside the car.
DIRECTOR_CAMERA BesideTheWay(int k, int32_t side, int32_t height) {
    const WAYPOINT& here = Director.waypoints[k];
    const WAYPOINT& next = Director.waypoints[k + 1 < Director.waypoint_count ? k + 1 : k];
    const WAYPOINT& before = Director.waypoints[k > 0 ? k - 1 : 0];
    float dx = float(next.x - before.x), dz = float(next.z - before.z);
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length > 0.0f) dx /= length, dz /= length;
    DIRECTOR_CAMERA c = Chase(2048, 1280, 256);
    c.type = 17;
    c.holding_position[0] = here.x + int32_t(float(side) * dz);
    c.holding_position[1] = -height;
    c.holding_position[2] = here.z - int32_t(float(side) * dx);
    for (int i = 0; i < 4; ++i) c.position[i] = c.holding_position[i];
    return c;
}

// Where the car is at each tick of a recording's playback.
struct PathPoint {
    int32_t x, z;
};

// The director file of a demo: the recording's length (with `extra_ticks` more) and waypoints, and
// five shots along the way (a camera watching the car come, a chase camera, the bumper view, a
// zoomed watch camera, a chase camera from the side), each starting at a waypoint tick inside the
// replay. The waypoints are where the car is at their ticks when the game plays the recording back
// (`played`), so that the cameras placed beside them watch the car.
std::vector<uint8_t> AttractDemoDirectorFile(const std::vector<uint8_t>& recorded, int variant, int32_t extra_ticks,
                                             const std::vector<PathPoint>& played) {
    ReadDirectorBlock(recorded);
    Director.replay_length += extra_ticks;
    for (int k = 0; k < Director.waypoint_count; ++k) {
        WAYPOINT& w = Director.waypoints[k];
        if (w.frame < 0 || size_t(w.frame) >= played.size()) continue;
        w.x = played[size_t(w.frame)].x;
        w.z = played[size_t(w.frame)].z;
    }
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

// What a recorded game is: its ground, its game mode and level, where the player's car starts
// (the level's start position when `start` is false, else as a mission script's
// SETPLAYERPOSITION and SETPLAYERYROTATION place it) and how dense its traffic is.
struct RecordedGame {
    const CityPlan* plan;
    bool scenery;
    int32_t mode, level;
    bool start;
    int32_t x, z, heading;
    int32_t traffic;
    bool training;
};

// Installs a recorded game's ground and puts its cars, traffic and globals where a recording starts.
bool StartRecordedGame(const RecordedGame& game) {
    if (!InstallCity(*game.plan, DrivingCarRows()) || (game.scenery && !InstallCityScenery(*game.plan))) return false;
    RandomInit(54321, 217265);
    std::memset(car_data, 0, sizeof car_data);
    GameMode = game.mode;
    GameLevel = game.level;
    gDoTraining = game.training ? 1 : 0;
    gTrainingMode = game.training ? 2 : 0;
    game_frame = 0;
    InitReplayFiles(game.level);
    if (game.start) {
        const IVECTOR at{game.x, -500, game.z, 0};
        InitCarPhysics(&car_data[0], &at);
        car_data[0].heading = game.heading;
        TempBuildHandlingMatrix(&car_data[0], 0);
    } else {
        InitPlayerCarPosition();
    }
    gTrafficDensity = game.traffic;
    BuildJunctionPingInfo();
    InitialiseAI();
    InitialiseCarHandling();
    ResetCarPad();
    ROADS_InitTrafficLights();
    InitReplayGlobals();
    return true;
}

void EndRecordedGame(const RecordedGame& game) {
    GameMode = 0;
    GameLevel = 0;
    gDoTraining = 0;
    gTrainingMode = 0;
    if (game.scenery) UninstallCityScenery();
    UninstallCity();
}

// Where the game drives the player's car when it plays a drive's recording back, tick by tick. The
// playback drives it as a recording, not as the player's controls (another steering rate, the
// automatic brake in bends): its path is not the recorder's. Its ticks run the game's steps, the
// engine's last (a car changing gear gets no drive from the pedal), and the recorded bits arrive a
// tick after the recorder's.
std::vector<PathPoint> PlayedBackPath(const RecordedGame& game, const DemoDrive& drive) {
    std::vector<PathPoint> path;
    if (!StartRecordedGame(game)) return path;
    int32_t& playing = game.training ? gbGameDemo : gbPlayingDemo;
    playing = 1;
    ReplayMode = 0;
    for (int t = 0; t < drive.ticks; ++t) {
        game_frame = t;
        num_active_cars = 0;
        ProcessCarPad(0, t > 0 ? BitsAt(drive, t - 1) : 0, 0);
        StepCarPhysics(&car_data[0], 1);
        ControlAI();
        DoScenaryCollisions();
        ROADS_ControlTrafficLights();
        GlobalTimeStep();
        ControlEngineRevs(0);
        path.push_back({car_data[0].world_pos[0], car_data[0].world_pos[2]});
    }
    playing = 0;
    EndRecordedGame(game);
    return path;
}

// One recording: the drive recorded as a game records it, then its three files "<name>.CFG",
// ".PADS" and ".CAMS" under "ReplayData\User" in the install directory; `variant` picks the side
// of the director's cameras.
bool RecordGameReplay(const RecordedGame& game, const std::string& name, int variant, const DemoDrive& drive) {
    const std::vector<PathPoint> played = PlayedBackPath(game, drive);
    if (played.empty() || !StartRecordedGame(game)) return false;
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
    EndRecordedGame(game);
    // A training demonstration is passed when its stream ends, and its closing message stays a while:
    // the replay (its settings' tick count at byte 36 and its director file) runs on past the drive.
    const int32_t extra = game.training ? kDemoClosingTicks : 0;
    std::vector<uint8_t> settings = LoadUserFile("ReplayData\\User\\$TEMP$.CFG");
    if (settings.size() == kReplayInfoBytes) {
        ByteReader frames(settings.data() + 36, 4);
        const int32_t length = frames.s32le() + extra;
        for (int b = 0; b < 4; ++b) settings[36 + b] = uint8_t(uint32_t(length) >> (8 * b));
    }
    const std::vector<uint8_t> stream = DemoStream(LoadUserFile("ReplayData\\User\\$TEMP$.PADS"), drive.ticks, game.training);
    const std::vector<uint8_t> cams = AttractDemoDirectorFile(LoadUserFile("ReplayData\\User\\$TEMP$.CAMS"), variant, extra, played);
    for (const char* temp : {"ReplayData\\User\\$TEMP$.CFG", "ReplayData\\User\\$TEMP$.PADS", "ReplayData\\User\\$TEMP$.CAMS"})
        InternalRemove(temp, 0);
    if (!ok || settings.size() != kReplayInfoBytes || stream.empty() || cams.size() <= 12) return false;
    const std::string file = "ReplayData\\User\\" + name;
    return FileSave((file + ".CFG").c_str(), 1, settings.data(), settings.size()) &&
           FileSave((file + ".PADS").c_str(), 1, stream.data(), stream.size()) &&
           FileSave((file + ".CAMS").c_str(), 1, cams.data(), cams.size());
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
    const RecordedGame game{&*plan, true, 0, 0, false, 0, 0, 0, 21, false};
    for (int i = 0; ok && i < kDemos; ++i) ok = RecordGameReplay(game, "DEMO" + std::to_string(i), i, drives[i]);
    FPURestore();
    return ok;
}

// ---- the pursuit's chase -----------------------------------------------------------------------

namespace {

// A recorded car's driver (the pursuit's getaway car, the story's courier): along the waypoints of
// a route at a steady speed, slowing for each turn, the wheel turned in taps toward the next
// waypoint (as a thumb on the pad does); past the last one, off the pedal and onto the hand brake.
class RouteDriver {
public:
    struct Point {
        int x, z;
    };
    RouteDriver(Point start, std::vector<Point> route, int speed, int corner_speed)
        : start_(start), route_(std::move(route)), speed_(speed), corner_speed_(corner_speed) {}

    uint32_t operator()(int, const _CAR_DATA& car) {
        const int x = car.world_pos[0], z = car.world_pos[2];
        const size_t last = route_.size();
        while (next_ < last && Near(x, z, next_, kReached)) ++next_;
        if (next_ >= last) return car.forward_speed > 0 ? kPadHandBrake | kPadBrake : kPadHandBrake;
        // Aimed at a point a little ahead on the road's middle line between the waypoints (the
        // straight line to the next one would run him along the kerb into the street furniture).
        const Point from = next_ ? route_[next_ - 1] : start_;
        const Point to = route_[next_];
        int tx = to.x, tz = to.z;
        const double lx = to.x - from.x, lz = to.z - from.z, length = std::sqrt(lx * lx + lz * lz);
        if (length > 0) {
            const double along = ((x - from.x) * lx + (z - from.z) * lz) / length + kLookAhead;
            if (along < length) {
                tx = from.x + int(lx * along / length);
                tz = from.z + int(lz * along / length);
            }
        }
        const int turn = ((Arc_Tan(tx - x, tz - z) - car.heading + 2048) & 4095) - 2048;
        uint32_t bits = 0;
        const int size = std::abs(turn);
        const int run = std::clamp(size / 16, 1, 20);
        if (size > 24 && held_ < run) {
            ++held_;
            bits |= turn > 0 ? kPadSteerUp : kPadSteerDown;
        } else {
            held_ = 0;
        }
        // Slow for a corner ahead (a waypoint before the last where the route turns, close) or while
        // still turning.
        const bool turns = next_ + 1 < last && (Sign(to.x - from.x) != Sign(route_[next_ + 1].x - to.x) ||
                                                Sign(to.z - from.z) != Sign(route_[next_ + 1].z - to.z));
        const bool corner = (turns && Near(x, z, next_, kCornerReach)) || size > 300;
        const int want = corner ? corner_speed_ : speed_;
        // A man in a hurry: the foot down up to his cruising speed, the brake on for the corners.
        if (car.forward_speed < want) bits |= kPadAccelerate;
        else if (car.forward_speed > want + want / 4) bits |= kPadBrake;
        return bits;
    }

private:
    static int Sign(int v) { return (v > 0) - (v < 0); }
    bool Near(int x, int z, size_t k, int reach) const {
        return std::abs(route_[k].x - x) + std::abs(route_[k].z - z) < reach;
    }
    static constexpr int kReached = 2200, kCornerReach = 3000, kLookAhead = 3000;
    Point start_;
    std::vector<Point> route_;
    int speed_, corner_speed_;
    size_t next_ = 0;
    int held_ = 0;
};

constexpr int kPursuitTicks = kSamplePursuitSeconds * 50;

// Where a chase starts: the player's car at (player_x, player_z), the chase car at (lead_x,
// lead_z), both facing `heading`; the game mode its script runs as; its length in ticks; the
// traffic's density while it is recorded (the traffic the chase's replay places where it was).
// `on_wheels` sets the chase car down on its wheels at the road's height: dropped from above it
// bounces for the first two seconds, its gears spinning, and hardly moves.
struct ChaseStart {
    int32_t mode;
    int32_t player_x, player_z, lead_x, lead_z, heading;
    int ticks;
    int32_t traffic;
    bool on_wheels = false;
};

// One city's chase, recorded as "ReplayData\Chase\<name>0": the chase car driven by `drive`, which
// is given the tick and the chase car as it stands.
bool RecordChase(const std::string& root, int city, const char* name, const ChaseStart& start,
                 const std::function<uint32_t(int, const _CAR_DATA&)>& drive) {
    const std::optional<CityPlan> plan = PlanCity(kSampleCities[city].layout);
    if (!plan) return false;
    FPUInit();
    if (!InstallCity(*plan, DrivingCarRows()) || !InstallCityScenery(*plan)) {
        FPURestore();
        return false;
    }
    RandomInit(54321, 217265);
    std::memset(car_data, 0, sizeof car_data);
    game_frame = 0;
    GameMode = start.mode;
    GameLevel = city;
    const IVECTOR player{start.player_x, -500, start.player_z, 0};
    InitCarPhysics(&car_data[0], &player);
    const IVECTOR lead{start.lead_x, -500, start.lead_z, 0};
    InitCarPhysics(&car_data[65], &lead);
    // The chase car as its replay sets it up: car 65, of the model the chase scripts name (2).
    car_data[65].id = 65;
    car_data[65].model = 2;
    car_data[0].heading = car_data[65].heading = start.heading;
    TempBuildHandlingMatrix(&car_data[0], 0);
    TempBuildHandlingMatrix(&car_data[65], 0);
    gTrafficDensity = start.traffic;
    BuildJunctionPingInfo();
    InitialiseAI();
    InitialiseCarHandling();
    if (start.on_wheels) {
        car_data[65].world_pos[1] = MapHeightInt(&lead) - CarModel(car_data[65]).wheel_points[0][1];
        TempBuildHandlingMatrix(&car_data[65], 1);
    }
    ResetCarPad();
    ROADS_InitTrafficLights();
    InitReplayGlobals();
    std::strcpy(MissionName, (std::string(name) + "0").c_str());
    InitReplayFiles(0);
    gMissionRecording = 1;
    ChaseCarType = 2;
    ReplayMode = 1;
    RecordingCar = 1;
    bool ok = InitPadRecording(0) == 1;
    for (int t = 0; ok && t < start.ticks; ++t) {
        game_frame = t;
        controller_bits = int32_t(drive(t, car_data[65]));
        ChaseRecordingTick();
    }
    game_frame = start.ticks;
    DeInitPadPlayRec();
    gMissionRecording = 0;
    ReplayMode = 0;
    RecordingCar = 0;
    GameMode = 0;
    GameLevel = 0;
    FPURestore();
    UninstallCityScenery();
    UninstallCity();
    const std::string chase = root + "replaydata/chase/" + name + "0";
    for (const char* ext : {".pads", ".leader", ".player", ".pings"}) ok = ok && std::filesystem::exists(chase + ext);
    return ok;
}

}  // namespace

bool WriteSamplePursuitChase(const std::string& root) {
    std::error_code ec;
    std::filesystem::create_directories(root + "replaydata/chase", ec);
    if (ec || !SetFSRootPath(root.c_str()) || !LoadSineTable()) return false;
    // Each city's two routes: the getaway car driven round its blocks at the courier's speeds.
    for (int city = 0; city < kSampleCityCount; ++city)
        for (int route = 0; route < 2; ++route) {
            const int x = route == 0 ? 0 : kSamplePursuitSecondX[city];
            const SamplePursuitRoute run = SamplePursuitRouteOf(city, route);
            std::vector<RouteDriver::Point> points;
            for (int k = 0; k < run.points; ++k) points.push_back({run.x[k], run.z[k]});
            RouteDriver driver({x, kSamplePursuitLeadZ}, points, kSampleCourierSpeed, kSampleCourierCornerSpeed);
            const ChaseStart start{kSamplePursuitModes[city] + route, x, 0, x, kSamplePursuitLeadZ, 0, kPursuitTicks, 20};
            const char* name = route == 0 ? kSamplePursuitChases[city] : kSamplePursuitSecondChases[city];
            if (!RecordChase(root, city, name, start, [&driver](int t, const _CAR_DATA& car) { return driver(t, car); }))
                return false;
        }
    return true;
}

// ---- the story's courier --------------------------------------------------------------------

bool WriteSampleCourierChase(const std::string& root) {
    std::error_code ec;
    std::filesystem::create_directories(root + "replaydata/chase", ec);
    if (ec || !SetFSRootPath(root.c_str()) || !LoadSineTable()) return false;
    const ChaseStart start{kSampleStoryCourierMode, kSampleCourierPlayerX, kSampleCourierPlayerZ,
                           kSampleCourierStartX, kSampleCourierStartZ, kSampleCourierHeading, kSampleCourierTicks, 0, true};
    std::vector<RouteDriver::Point> route;
    for (const auto& point : kSampleCourierRoute) route.push_back({point[0], point[1]});
    RouteDriver driver({kSampleCourierStartX, kSampleCourierStartZ}, route, kSampleCourierSpeed, kSampleCourierCornerSpeed);
    return RecordChase(root, 0, kSampleCourierChase, start, [&driver](int t, const _CAR_DATA& car) { return driver(t, car); });
}

// ---- the training demonstrations --------------------------------------------------------------

bool WriteSampleTrainingDemos(const std::string& root) {
    std::error_code ec;
    std::filesystem::create_directories(root + "replaydata/user", ec);
    if (ec || !SetFSRootPath(root.c_str()) || !LoadSineTable()) return false;
    const CityPlan ground = PlanTestGround();
    const uint32_t go = kPadAccelerate, left = kPadAccelerate | kPadSteerUp, right = kPadAccelerate | kPadSteerDown;
    const uint32_t brake = kPadBrake, hold = kPadHandBrake, spin = kPadAccelerate | kPadHandBrake | kPadSteerUp;
    struct Demo {
        const char* name;
        int32_t mode;
        DemoDrive drive;
    };
    // The car park: away, a bend each way, a stop. The desert: a slalom, a hand-brake turn, and a
    // run away and back in reverse.
    const Demo demos[] = {
        {"I_TRAINDEMO0", kTrainingCarParkMode, {500, {{3, go}, {120, left}, {170, go}, {220, right}, {270, go}, {340, brake}, {440, hold}}}},
        {"DESERTDEMO1", kDesertTrainingModes[0],
         {500, {{3, go}, {90, left}, {120, right}, {180, left}, {240, right}, {300, left}, {330, go}, {380, brake}, {460, hold}}}},
        {"DESERTDEMO2", kDesertTrainingModes[1], {500, {{3, go}, {150, spin}, {190, hold}, {230, go}, {350, brake}, {450, hold}}}},
        {"DESERTDEMO3", kDesertTrainingModes[2], {600, {{3, go}, {150, brake}, {400, hold}, {450, 0}}}},
    };
    FPUInit();
    bool ok = true;
    int variant = 0;
    for (const Demo& d : demos) {
        const RecordedGame game{&ground, false, d.mode, 5, true, kTrainingDemoX, kTrainingDemoZ, 0, 0, true};
        ok = ok && RecordGameReplay(game, d.name, variant++, d.drive);
    }
    FPURestore();
    return ok;
}
