// Road blocks (road_block.h).
#include "Game/vehicles/road_block.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Core/runtime/log.h"
#include "Core/runtime/random.h"
#include "Core/shared/car_data.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/level_roads.h"
#include "Game/world/roads.h"

// RoadToBlock is -1 while no block is pending, and RequestRoadBlock refuses a new one until it is
// -1 again.
int32_t RoadToBlock = -1, AdjacentRoad = -1;
uint8_t DirectionToBlock = 0;
int32_t CarsNeededInitially = 0, ExtraBlockCars = 0, CarsNeededForBlock = 0, LastCarsNeeded = 0, CarsSavedForBlock = 0;
int32_t BlockerSlots[32];
int32_t RoadBlockTimer = 0;

namespace {

bool ValidRoad(int road) { return road >= 0 && road < NumRoads && road < kMaxRoads; }

// The mask lets callers pass direction + 2 for the opposite lanes: direction 3 gives 5, which
// reads entry 1. An invalid road has no lanes.
int Lanes(int road, int direction) { return ValidRoad(road) ? RoadLaneInfo[road].lanes[direction & 3] : 0; }

bool UsablePoint(int x, int z) {
    const uint32_t w = ROADS_GetMapInfo(x, z);
    return w != 0 && (w & kInfoSolidQuarters) == 0;
}

struct BlockPoint {
    int32_t x, z;
};

}  // namespace

void ResetRoadBlock() {
    RoadToBlock = AdjacentRoad = -1;
    DirectionToBlock = 0;
    CarsNeededInitially = CarsNeededForBlock = LastCarsNeeded = CarsSavedForBlock = 0;
    std::memset(BlockerSlots, 0, sizeof BlockerSlots);
    RoadBlockTimer = 0;
}

// Directions 0 to 3 mean +z, +x, -z and -x. State is written only after the last refusal, so a
// refused request changes nothing.
int RequestRoadBlock(int direction) {
    if (RoadBlockTimer > 0 || RoadToBlock != -1) return 0;
    direction &= 3;
    const _CAR_DATA& player = car_data[0];
    const int x = player.world_pos[0], z = player.world_pos[2];
    const int road = uint16_t(ROADS_GetRoadOrJunction(x, z));
    // The cast turns a negative result such as -1 into 0xFFFF, so it is refused here along with
    // other values that have either top bit set.
    if (road & 0xC000) return 0;
    if (!ValidRoad(road) || Roads[road].length <= 19) return 0;
    if (RoadBounds[road].axis != (direction & 1)) return 0;
    const int initially = Lanes(road, direction) + Lanes(road, direction + 2);
    const int adjacent = ROADS_FindAdjacentRoad(x, z, direction);
    int n = initially;
    if (adjacent >= 0) n += Lanes(adjacent, direction) + Lanes(adjacent, direction + 2);
    // Slots are held one per top-up request; more than the held-slot table or the traffic allows
    // would never complete.
    if (2 * n + 1 > kBlockerSlots || 2 * n + 1 > gTrafficDensity) {
        if (gDebugLogKeyPhysicsAi) LogTextF("RequestRoadBlock: %d slots needed, refused", 2 * n + 1);
        return 0;
    }
    CarsNeededInitially = initially;
    AdjacentRoad = ValidRoad(adjacent) ? adjacent : -1;
    ExtraBlockCars = n + 1;
    // With four lanes on each of two roads, n is 8: 17 slots are asked for and ExtraBlockCars is
    // 9. When all 17 are held, SetupRoadBlock starts with 17 - 9 = 8 cars for the lines.
    CarsNeededForBlock = LastCarsNeeded = 2 * n + 1;
    CarsSavedForBlock = 0;
    RoadToBlock = road;
    RoadBlockTimer = RoadblockTimer;
    DirectionToBlock = uint8_t(direction);
    return 1;
}

// Returns 1 when the block can stand at this place. A junction result or a car too near only means
// not yet and keeps the request, while a wrong road or too short a distance ahead aborts it and
// frees the held slots.
int CheckRoadBlockPos(int x, int z, int road, int direction) {
    // Rounds the heading to the nearest quarter turn: 500 gives 0, 512 gives 1, and 3600 wraps
    // round to 0.
    const int heading_class = ((car_data[0].heading + 512) >> 10) & 3;
    if (ROADS_GetNextJunction(x, z, heading_class) != 0) return 0;
    if (RouteData.road != -1 && RouteData.road != RoadToBlock) {
        AbortRoadBlock();
        return 0;
    }
    if (RouteData.distance_ahead <= 29999) {
        AbortRoadBlock();
        return 0;
    }
    const int records = std::min<int>(gTrafficDensity, kTrafficSlots);
    for (int i = 0; i < records; ++i) {
        const CIVILIAN_AI_DATA& ai = civilian_ai_data[i];
        if (ai.state == kAiEmpty || ai.road != road) continue;
        const _CAR_DATA& car = car_data[i + 1];
        // Measured along the road only, so a car in another lane still counts. Car record i + 1
        // belongs to traffic slot i, since record 0 is the player.
        const int64_t along = (direction & 1) ? int64_t(x) - car.world_pos[0] : int64_t(z) - car.world_pos[2];
        if (std::llabs(along) <= 1999) return 0;
    }
    return 1;
}

void ControlRoadBlock() {
    if (RoadBlockTimer > 0) --RoadBlockTimer;
}

// Gives the held slots back and clears the timer, so a new request need not wait.
void AbortRoadBlock() {
    const int held = std::clamp<int32_t>(CarsSavedForBlock, 0, kBlockerSlots);
    for (int i = 0; i < held; ++i) FreeAISlot(BlockerSlots[i]);
    CarsNeededForBlock = 0;
    RoadBlockTimer = 0;
    RoadToBlock = -1;
    CarsSavedForBlock = 0;
}

// Unlike AbortRoadBlock, this frees no slots and lets the timer run on.
void CleanupRoadBlock() {
    CarsSavedForBlock = 0;
    RoadToBlock = -1;
    CarsNeededForBlock = 0;
}

// Until the position checks pass, no car is placed, and a plain refusal keeps the held slots. On
// success RoadToBlock stays set, so CleanupRoadBlock, AbortRoadBlock or ResetRoadBlock must clear
// it before another request.
int SetupRoadBlock() {
    CarsNeededForBlock = 0;
    if (!ValidRoad(RoadToBlock)) {
        AbortRoadBlock();
        return 0;
    }
    const int direction = DirectionToBlock & 3;
    const bool along_x = (direction & 1) != 0;
    const _CAR_DATA& player = car_data[0];
    int32_t x, z;
    switch (direction) {
        case 0: x = 1500 * RoadBounds[RoadToBlock].x0, z = player.world_pos[2] + 30000; break;
        case 1: x = player.world_pos[0] + 30000, z = -1500 * RoadBounds[RoadToBlock].z1; break;
        case 2: x = 1500 * RoadBounds[RoadToBlock].x0, z = player.world_pos[2] - 30000; break;
        default: x = player.world_pos[0] - 30000, z = -1500 * RoadBounds[RoadToBlock].z1; break;
    }
    if (!CheckRoadBlockPos(x, z, RoadToBlock, direction)) return 0;
    if (AdjacentRoad != -1 && !CheckRoadBlockPos(x, z, AdjacentRoad, direction)) return 0;

    // Set aside while the cars are placed and restored at the end; no return lies between the two.
    const int32_t saved_request = RequestCopCar;
    RequestCopCar = 0;
    const int held = std::clamp<int32_t>(CarsSavedForBlock, 0, kBlockerSlots);
    // The held slots only reserve room, so they are freed before the first car is created.
    for (int i = 0; i < held; ++i) FreeAISlot(BlockerSlots[i]);
    CarsSavedForBlock = held - ExtraBlockCars;

    BlockPoint points[kBlockPoints];
    int num_points = 0;
    const int facing = ((direction + 2) & 3) * 1024;
    // Points beyond the list's room are not used for the extra row; the cars are placed anyway.
    auto note = [&](int32_t px, int32_t pz) {
        if (num_points < kBlockPoints) points[num_points++] = {px, pz};
    };
    auto place = [&](int32_t px, int32_t pz, int offset, int road, int knocked) {
        // Starts from facing against the block's direction and adds 513 to 1536, which leaves the
        // car within an eighth of a turn of standing square across the road. For direction 0 the
        // heading lies between 2561 and 3584.
        const int heading = (facing + offset - (Random() & 1023)) & 4095;
        const int slot = CreateRoadBlockCar(px, pz, heading);
        if (slot < 0) return;
        civilian_ai_data[slot].road = road;
        civilian_ai_data[slot].model = 1;
        if (knocked) civilian_ai_data[slot].knocked = 1;
        note(px, pz);
    };
    // `count` is a copy, which matters because the loop lowers the very counters passed in. An
    // unusable point still uses up its place. x and z are shared with the code below and move 1500
    // across the road per car, with a drift of -127 to 128 along it.
    auto line = [&](int count, int road) {
        for (int i = 0; i < count; ++i) {
            if (UsablePoint(x, z)) place(x, z, 1536, road, 0);
            const int r = Random();
            --CarsNeededInitially;
            --CarsSavedForBlock;
            if (along_x) z += 1500, x += 128 - (r & 255);
            else x += 1500, z += 128 - (r & 255);
        }
    };
    line(CarsNeededInitially, RoadToBlock);
    if (AdjacentRoad != -1 && ValidRoad(AdjacentRoad)) {
        // With no gap wanted, one car marked as knocked and tied to no road fills the space just
        // past the first line.
        if (RoadBlockGap == 0) {
            if (UsablePoint(x, z)) place(x, z, 1536, -1, 1);
            --CarsSavedForBlock;
        }
        // Only the coordinate across the road is reset; the other keeps the drift from the first
        // line.
        if (along_x) z = -1500 * RoadBounds[AdjacentRoad].z1;
        else x = 1500 * RoadBounds[AdjacentRoad].x0;
        if (CarsSavedForBlock > 0) line(CarsSavedForBlock, AdjacentRoad);
        if (gDifficulty != 0 && num_points >= 2) {
            std::stable_sort(points, points + num_points, [&](const BlockPoint& a, const BlockPoint& b) {
                return along_x ? a.z < b.z : a.x < b.x;
            });
            const BlockPoint first = points[0], last = points[num_points - 1];
            // Taking 0 to 31 off leaves these cars 33 to 64 from head-on at difficulty 1, and
            // about a quarter turn round at the others.
            const int offset = gDifficulty == 1 ? 64 : 1088;
            auto extra = [&](int32_t px, int32_t pz) {
                if (!UsablePoint(px, pz)) return;
                const int heading = (facing + offset - (Random() & 31)) & 4095;
                const int slot = CreateRoadBlockCar(px, pz, heading);
                if (slot >= 0) civilian_ai_data[slot].model = 1;
            };
            // The second row stands in the gaps of the first: line cars at x 6000 to 10500 give
            // extras at 6750, 8250 and 9750.
            if (!along_x)
                for (int32_t px = first.x + 750; px < last.x; px += 1500) extra(px, first.z - 950);
            else
                for (int32_t pz = first.z - 750; pz < last.z; pz += 1500) extra(first.x - 950, pz);
        }
    }
    RequestCopCar = saved_request;
    RoadBlockTimer = RoadblockTimer;
    return 1;
}
