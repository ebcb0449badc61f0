// The traffic AI snapshot block and the player's start position (ai_snapshot.h, cars.h).
#include "Game/vehicles/ai_snapshot.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Core/shared/mission_record.h"
#include "Game/missions/mission.h"
#include "Game/replay/chase.h"
#include "Game/replay/replay_setup.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_record.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cop_externals.h"
#include "Game/vehicles/road_block.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/level_roads.h"
#include "Game/world/roads.h"

namespace {

// Writes all kMaxPingPoints entries, used or not, at 12 bytes each (2 + 1 + 1 + 4 + 4), so the
// fields after them keep fixed offsets whatever the live count is. GetPings must read the same
// fields in the same order.
void PutPings(ByteWriter& w, const PING_POINT* p) {
    for (int i = 0; i < kMaxPingPoints; ++i) {
        w.s16le(p[i].road);
        w.u8(uint8_t(p[i].quadrant));
        w.u8(uint8_t(p[i].spare));
        w.s32le(p[i].x);
        w.s32le(p[i].z);
    }
}

// Mirror of PutPings. The two byte fields pass through int8_t, so a stored 0xFF comes back as -1
// and not as 255.
void GetPings(ByteReader& r, PING_POINT* p) {
    for (int i = 0; i < kMaxPingPoints; ++i) {
        p[i].road = r.s16le();
        p[i].quadrant = int8_t(r.u8());
        p[i].spare = int8_t(r.u8());
        p[i].x = r.s32le();
        p[i].z = r.s32le();
    }
}

// Everything the block holds, read before anything is changed.
struct AiBlock {
    // The array sizes and element types of these members must match the globals they stand for,
    // because AiStateLoad copies them across with memcpy, using the sizes found here.
    PING_POINT road_pings[kMaxPingPoints], path_pings[kMaxPingPoints];
    int32_t blocker[32];
    int32_t num_road, num_path, spare_used, road_to_block, adjacent, block_timer, lost, hit, finished, request;
    uint8_t gap;
    int32_t needed, saved, initially, last_needed;
    int32_t boxes[1024][8];
    CUTOUT_OFFSET cutouts[kMaxPingPoints];
    int32_t approach_d[64], approach_c[64], next_road[4];
    int32_t extra, pings, cutout_pieces, approaching, closest, rx, ry, max_density;
    uint8_t dir;
    int16_t last_road;
};

// -1 stands for no road. Any other number must be below both the current road count and the table
// capacity kMaxRoads, so whether a block passes depends on the roads loaded at the time of the
// call.
bool RoadOrNone(int32_t road) { return road == -1 || (road >= 0 && road < NumRoads && road < kMaxRoads); }

// Returns the reason for the log, or nullptr when no test fails. Counts are tested before the
// loops that use them as bounds, so a damaged count cannot run a loop off its array.
const char* Refuse(const AiBlock& b) {
    if (b.num_road < 0 || b.num_road > kMaxPingPoints || b.num_path < 0 || b.num_path > kMaxPingPoints)
        return "ping point count";
    // Entries past num_road are not looked at; they are restored as stored.
    for (int i = 0; i < b.num_road; ++i)
        if (!RoadOrNone(b.road_pings[i].road) || b.road_pings[i].quadrant < 0 || b.road_pings[i].quadrant > 3)
            return "ping point road";
    if (b.saved < 0 || b.saved > kBlockerSlots || b.needed < 0 || b.needed > kBlockerSlots) return "held slot count";
    for (int i = 0; i < b.saved; ++i)
        if (b.blocker[i] < 0 || b.blocker[i] >= kTrafficSlots) return "held slot";
    if (!RoadOrNone(b.road_to_block) || !RoadOrNone(b.adjacent) || !RoadOrNone(b.last_road)) return "road number";
    if (b.gap != 0 && b.gap != 1 && b.gap != 255) return "road block gap";
    // The byte is unsigned, so the upper bound alone limits it to 0 to 3.
    if (b.dir > 3) return "road block direction";
    if (b.spare_used < 0 || b.spare_used > 8) return "spare cars";
    if (b.cutout_pieces < 0 || b.cutout_pieces > kMaxPingPoints) return "cut-out count";
    if (b.max_density < 0 || b.max_density > kTrafficSlots) return "traffic density";
    if (b.closest < -1 || b.closest > kAiRecords) return "closest car";
    if (b.request < 0 || b.request > 1) return "cop request";
    if (b.block_timer < 0 || b.extra < 0 || b.extra > kBlockerSlots || b.initially < -kBlockerSlots ||
        b.initially > kBlockerSlots || b.last_needed < 0 || b.last_needed > kBlockerSlots)
        return "road block counts";
    // The low seven bits are a traffic slot and bit 7 may be set beside it: 0x85 passes as slot 5
    // if there are that many slots, while 0x105 or a negative value is refused.
    for (int v : b.approach_c)
        if (v < 0 || (v & ~0xFF) != 0 || (v & 0x7F) >= kTrafficSlots) return "approach car";
    return nullptr;
}

}  // namespace

// The order of the writes is the format, and AiStateLoad repeats it. Each ping point index costs
// 40 bytes (12 road, 12 path, 16 cut-out) and the rest comes to 33520, so 240 indices make the
// 43120 of kAiStateBytes. Changing a table's size changes the format.
void AiStateSave(uint8_t* block) {
    ByteWriter w;
    PutPings(w, road_ping_points);
    PutPings(w, path_ping_points);
    for (int32_t v : BlockerSlots) w.s32le(v);
    for (int32_t v : {num_road_ping_points, num_path_ping_points, SpareCarsUsed, RoadToBlock, AdjacentRoad,
                      RoadBlockTimer, LeadCarLost, LeadCarHit, LeadCarFinished, RequestCopCar})
        w.s32le(v);
    w.u8(RoadBlockGap);
    // Pads the single gap byte to four, which keeps the 32-bit values that follow on multiples of
    // four within the block.
    w.zeros(3);
    for (int32_t v : {CarsNeededForBlock, CarsSavedForBlock, CarsNeededInitially, LastCarsNeeded}) w.s32le(v);
    for (const auto& box : pre_rotated_boxes)
        for (int32_t v : box) w.s32le(v);
    for (const CUTOUT_OFFSET& c : cutout_offsets) {
        w.s32le(c.dx);
        w.s32le(c.dz);
        w.s32le(c.offset);
        w.s32le(c.spare);
    }
    for (int32_t v : ApproachDistances) w.s32le(v);
    for (int32_t v : ApproachCars) w.s32le(v);
    for (int32_t v : NextRoadCars) w.s32le(v);
    for (int32_t v : {ExtraBlockCars, successful_pings, num_cutout_pieces, CarApproaching, ClosestCar, ReturnedX,
                      ReturnedY, max_traffic_density})
        w.s32le(v);
    w.u8(DirectionToBlock);
    w.zeros(1);
    w.s16le(PlayerLastRoad);
    // `block` must have room for kAiStateBytes, and the writer must have gathered at least that
    // many by now.
    std::memcpy(block, w.data().data(), kAiStateBytes);
}

bool AiStateLoad(const uint8_t* block) {
    // Being static, the staging copy is shared between calls, so two loads must not overlap. Each
    // call fills its fields again before they are tested.
    static AiBlock b;   // 40 KB: kept off the stack
    ByteReader r(block, kAiStateBytes);
    GetPings(r, b.road_pings);
    GetPings(r, b.path_pings);
    for (int32_t& v : b.blocker) v = r.s32le();
    for (int32_t* v : {&b.num_road, &b.num_path, &b.spare_used, &b.road_to_block, &b.adjacent, &b.block_timer, &b.lost,
                       &b.hit, &b.finished, &b.request})
        *v = r.s32le();
    b.gap = r.u8();
    r.skip(3);
    for (int32_t* v : {&b.needed, &b.saved, &b.initially, &b.last_needed}) *v = r.s32le();
    for (auto& box : b.boxes)
        for (int32_t& v : box) v = r.s32le();
    // Braced initialisers are evaluated from left to right, so the four reads land in dx, dz,
    // offset and spare in stream order. Ordinary function arguments would not promise that.
    for (CUTOUT_OFFSET& c : b.cutouts) c = {r.s32le(), r.s32le(), r.s32le(), r.s32le()};
    for (int32_t& v : b.approach_d) v = r.s32le();
    for (int32_t& v : b.approach_c) v = r.s32le();
    for (int32_t& v : b.next_road) v = r.s32le();
    for (int32_t* v : {&b.extra, &b.pings, &b.cutout_pieces, &b.approaching, &b.closest, &b.rx, &b.ry, &b.max_density})
        *v = r.s32le();
    b.dir = r.u8();
    r.skip(1);
    b.last_road = r.s16le();
    // The reader's state is asked once, after the last read. Refuse sees the values only if all of
    // them really came from the block.
    const char* why = r.ok() ? Refuse(b) : "short block";
    if (why) {
        LogTextF("AiStateLoad: traffic block refused (%s)", why);
        return false;
    }
    // From here on nothing can fail, which is what makes the load all or nothing. A new field
    // needs its range test in Refuse, before this point.
    std::memcpy(road_ping_points, b.road_pings, sizeof b.road_pings);
    std::memcpy(path_ping_points, b.path_pings, sizeof b.path_pings);
    std::memcpy(BlockerSlots, b.blocker, sizeof b.blocker);
    num_road_ping_points = b.num_road, num_path_ping_points = b.num_path, SpareCarsUsed = b.spare_used;
    RoadToBlock = b.road_to_block, AdjacentRoad = b.adjacent, RoadBlockTimer = b.block_timer;
    LeadCarLost = b.lost, LeadCarHit = b.hit, LeadCarFinished = b.finished, RequestCopCar = b.request;
    RoadBlockGap = b.gap;
    CarsNeededForBlock = b.needed, CarsSavedForBlock = b.saved, CarsNeededInitially = b.initially;
    LastCarsNeeded = b.last_needed;
    std::memcpy(pre_rotated_boxes, b.boxes, sizeof b.boxes);
    std::memcpy(cutout_offsets, b.cutouts, sizeof b.cutouts);
    std::memcpy(ApproachDistances, b.approach_d, sizeof b.approach_d);
    std::memcpy(ApproachCars, b.approach_c, sizeof b.approach_c);
    std::memcpy(NextRoadCars, b.next_road, sizeof b.next_road);
    ExtraBlockCars = b.extra, successful_pings = b.pings, num_cutout_pieces = b.cutout_pieces;
    CarApproaching = b.approaching, ClosestCar = b.closest, ReturnedX = b.rx, ReturnedY = b.ry;
    max_traffic_density = b.max_density;
    DirectionToBlock = b.dir;
    PlayerLastRoad = b.last_road;
    return true;
}

// ---- Start position

namespace {

// One stored car record from a file into `car`; false (logged) when the file is missing, short or
// damaged, with `car` untouched.
bool ReadCarFile(const char* name, _CAR_DATA& car, int in_app_dir = 0) {
    FILE* f = InternalFOpen(name, in_app_dir, "rb");
    if (!f) {
        LogTextF("InitPlayerCarPosition: \"%s\" does not open", name);
        return false;
    }
    uint8_t bytes[kCarDataBytes];
    // The record is requested as one item of kCarDataBytes, so a result of 1 means that the whole
    // record arrived. A shorter file is caught before ReadCarData looks at the buffer.
    const int full = KolvexFRead(bytes, sizeof bytes, 1, f);
    std::fclose(f);
    if (full != 1 || !ReadCarData(bytes, car)) {
        LogTextF("InitPlayerCarPosition: \"%s\" is not a car record", name);
        return false;
    }
    return true;
}

// Both files are read into locals first, so if either fails the two car slots are left alone and
// the caller can fall back to FreeStart.
bool ReadChaseCars() {
    char leader[160], player[160];
    std::snprintf(leader, sizeof leader, "ReplayData\\Chase\\%s.LEADER", MissionName);
    std::snprintf(player, sizeof player, "ReplayData\\Chase\\%s.PLAYER", MissionName);
    _CAR_DATA lead{}, own{};
    // The chase recordings live in the install directory, where the recorder writes them.
    if (!ReadCarFile(leader, lead, 1) || !ReadCarFile(player, own, 1)) return false;
    car_data[65] = lead;
    // The models stored in the recordings are overridden: the leader in slot 65 takes model 0 and
    // the player's car the model chosen by ChaseCarType.
    car_data[65].model = 0;
    car_data[0] = own;
    car_data[0].model = uint8_t(ChaseCarType);
    return true;
}

// The heading is set after InitCarPhysics and before TempBuildHandlingMatrix, so that it is in
// place when the matrix is built. A full turn is 4096, so 1024 is a quarter turn, facing +x.
void StartAt(int x, int y, int z) {
    const IVECTOR at = {x, y, z, 0};
    car_data[0].model = 0;
    InitCarPhysics(&car_data[0], &at);
    car_data[0].heading = 1024;
    TempBuildHandlingMatrix(&car_data[0], 0);
}

// Tries three sources in turn: the mission's own start, the car record named by rposname, then the
// world origin. The origin cannot fail, so the player's car is placed in all cases.
void FreeStart() {
    if (mission.start_set) {
        const IVECTOR at = {mission.start_pos[0], mission.start_pos[1], mission.start_pos[2], 0};
        InitCarPhysics(&car_data[0], &at);
        car_data[0].heading = mission.start_heading;
        car_data[0].model = uint8_t(ChaseCarType);
        TempBuildHandlingMatrix(&car_data[0], 0);
        return;
    }
    _CAR_DATA stored{};
    if (rposname[0] != '\0') {
        // Opened once just to see whether it exists. A missing file then leads quietly to the
        // origin, while one that opens but is damaged is logged by ReadCarFile first.
        if (FILE* f = InternalFOpen(rposname, 0, "rb")) {
            std::fclose(f);
            if (ReadCarFile(rposname, stored)) {
                // The stored record replaces the whole car, so this path needs neither
                // InitCarPhysics nor a matrix build, unlike the other two.
                car_data[0] = stored;
                car_data[0].model = 0;
                return;
            }
        }
    }
    StartAt(0, 0, 0);
}

}  // namespace

// Picks the start by mode: motel room, interview, chase, then free drive. Training mode 2 is kept
// out of the chase branch even while recording or replaying, and starts from FreeStart. The camera
// and damage steps at the end apply to all modes.
void InitPlayerCarPosition() {
    const bool chase = gMissionRecording || gMissionReplaying;
    // An index outside the car table falls back to slot 0, since `player` is used as a subscript
    // below.
    const int player = PlayerCar >= 0 && PlayerCar < kCarDataRecords ? PlayerCar : 0;
    if (gDoMotelRoom) {
        IVECTOR at = {};
        SetMotelCamera(&at);
        car_data[player].world_pos[0] = at.x;
        car_data[player].world_pos[1] = at.y;
        car_data[player].world_pos[2] = at.z;
        InitCarPhysics(&car_data[player], &at);
        car_data[0].heading = 1024;
    } else if (gDoInterview) {
        if (GameMode == 201) {
            if (!ReadChaseCars()) FreeStart();
        } else {
            car_data[0].model = 0;
            const IVECTOR at = {-10240, -500, -21504, 0};
            InitCarPhysics(&car_data[player], &at);
            car_data[0].heading = 1024;
        }
    } else if (chase && !(gDoTraining && gTrainingMode == 2)) {
        // Without its recordings the chase cannot be played: the car starts as in a free drive.
        if (!ReadChaseCars()) FreeStart();
    } else {
        FreeStart();
    }
    // Has to follow the placement above, because it gives slot 65 a copy of the finished start. A
    // camera that watches slot 65 then finds a valid position too.
    if (gDoTraining && gTrainingMode == 2) car_data[65] = car_data[0];
    // In a chase the camera starts over the leader in slot 65, otherwise over the player's car.
    // Camera y points down, so -400 is 400 units above height zero, whatever height the car has.
    const _CAR_DATA& watched = car_data[chase ? 65 : player];
    camera_position.x = float(watched.world_pos[0]);
    camera_position.y = -400.0f;
    camera_position.z = float(watched.world_pos[2]);
    // A record read from a file can carry damage, so it is cleared after the branches and not
    // inside them.
    for (int32_t& z : car_data[0].zone_damage) z = 0;
    car_data[0].total_damage = 0;
}
