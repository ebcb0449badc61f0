// The traffic AI's questions about the road network and the other cars: approaches, counts,
// closest cars, lanes and lane points, the car ahead, head-on courses, the player's red-light
// crossing and the pre-turned car footprints (traffic_ai.h).
#include <cmath>
#include <cstdlib>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/random.h"
#include "Core/shared/car_data.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/level_map.h"
#include "Game/world/roads.h"

namespace {

// World units across one road cell, and also the width of one lane, so lane offsets and cell
// indexes share this step.
constexpr int32_t kUnit = 1500;

// Clamped to 0..64, so the scans below look at records 0 up to the allowed density and leave out
// record 64, the chase car.
int Slots() {
    if (gTrafficDensity < 0) return 0;
    return gTrafficDensity < kTrafficSlots ? gTrafficDensity : kTrafficSlots;
}

// Turns away -1 and junction values (0x4000 | junction) as well as indexes past the tables, so
// RoadLaneInfo and Roads may be indexed after a true answer.
bool PlainRoad(int32_t road) { return road >= 0 && road < NumRoads && road < kMaxRoads && !(road & 0xC000); }

// The car's cell refreshed from its position.
void RefreshCells(CIVILIAN_AI_DATA& ai) {
    const _CAR_DATA& car = car_data[ai.slot + 1];
    ai.cell_x = AiCellX(car.world_pos[0]);
    ai.cell_z = AiCellZ(car.world_pos[2]);
}

// The lane index of a point on `road` in `direction` (GetCurrentLane's rule), as an 8-bit value.
int LaneAt(int32_t road, int direction, int32_t x, int32_t z) {
    if (!PlainRoad(road)) return 0;
    const ROAD_LANE_INFO& info = RoadLaneInfo[road];
    const int d = direction & 3;
    const int lanes = info.lanes[d];
    // Single-lane roads answer 0 wherever the car stands across them, even far off the lane line.
    if (lanes == 1) return 0;
    const int32_t rx = info.corner[d].x, rz = info.corner[d].z;
    int32_t k;
    switch (d) {
        case 0: k = (x - rx + 750) / kUnit; break;
        case 1: k = (rz - z + 750) / kUnit; break;
        case 2: k = (rx - x + 750) / kUnit; break;
        default: k = (z - rz + 750) / kUnit; break;
    }
    // k counts lanes from the road's corner point and lane 0 lies furthest from it. With 3 lanes
    // in direction 0, a car at corner x + 1500 has k = 2250 / 1500 = 1 and so lane 1. A car too
    // far to the kerb side, with k = 3, gives -1, which wraps to 255.
    return uint8_t((lanes - 1) - k);
}

}  // namespace

// The half-cell shift is + for x and - for z, so the same number can fall into different cells: x
// = 1000 gives 1750 / 1500, cell 1, while z = 1000 gives 250 / 1500, cell 0. Anything compared
// with cell_x or cell_z has to come through these two functions to match.
int32_t AiCellX(int32_t x) { return int32_t(std::lround(float(x + 750) * road_recip)); }
int32_t AiCellZ(int32_t z) { return int32_t(std::lround(float(z - 750) * road_recip)); }

// Each entry holds four x, z corner pairs for half-width 180 and half-length 450, turned by
// heading 4 * k; the cosine is read a quarter turn (1024) further on in the sine table. At k = 0
// the pairs are (-180, 450), (180, 450), (-180, -450), (180, -450), so a walk round the outline
// takes them in the order 0, 1, 3, 2.
void PreRotateBoxes() {
    for (int k = 0; k < 1024; ++k) {
        const float s = fsintab[4 * k], c = fsintab[4 * k + 1024];
        int32_t* e = pre_rotated_boxes[k];
        e[0] = int32_t(-180 * c - 450 * s);
        e[1] = int32_t(450 * c - 180 * s);
        e[2] = int32_t(180 * c - 450 * s);
        e[3] = int32_t(450 * c + 180 * s);
        e[4] = int32_t(-180 * c + 450 * s);
        e[5] = int32_t(-450 * c - 180 * s);
        e[6] = int32_t(180 * c + 450 * s);
        e[7] = int32_t(-450 * c + 180 * s);
    }
}

// ---- Approach and blocking scans

int GetDistancesOfCarsApproaching(int slot, int road, int direction, int junction) {
    int count = 0;
    for (int i = 0; i < Slots(); ++i) {
        const CIVILIAN_AI_DATA& o = civilian_ai_data[i];
        if (i == slot || !o.in_traffic) continue;
        // A car matches by its present or its next direction. This branch comes first, so a car
        // already on the road is listed with its real distance even when it is cleared to enter
        // the junction.
        if (o.road == road && (o.direction == direction || o.next_direction == direction)) {
            ApproachCars[count] = i;
            ApproachDistances[count++] = o.junction_distance;
        } else if (o.junction_go && o.junction == junction) {
            // Slots stay below 64, which leaves bit 0x80 free to mark a car cleared into this
            // junction from another road. The distance of -1 passes the window test in
            // ApproachClear, where the mark then counts as a conflict whatever the turn rule says.
            ApproachCars[count] = i | 0x80;
            ApproachDistances[count++] = -1;
        }
    }
    return count;
}

// Answers 1 for a car already driving that way on the road and also for one cleared through the
// junction with this road as its next. TargetRoadFree asks this only for roads shorter than 4,
// where a single car is enough to refuse entry.
int CarGoingInDirection(int slot, int road, int direction, int junction) {
    for (int i = 0; i < Slots(); ++i) {
        const CIVILIAN_AI_DATA& o = civilian_ai_data[i];
        if (i == slot || !o.in_traffic) continue;
        if (o.road == road && o.direction == direction) return 1;
        if (o.junction_go && o.junction == junction && o.next_road == road) return 1;
    }
    return 0;
}

int RoadCompletelyBlocked(int slot, int road, int direction) {
    const bool turning = slot >= 0 && slot < kAiRecords && civilian_ai_data[slot].turn != 0;
    // A turning car needs four cells free beyond the junction, one going straight on two. A slow
    // car 4000 units along the road therefore blocks the turner (4000 < 6000) but not the other.
    const int32_t zone = turning ? 6000 : 3000;
    for (int i = 0; i < Slots(); ++i) {
        const CIVILIAN_AI_DATA& o = civilian_ai_data[i];
        if (i == slot || o.state <= kAiParked) continue;
        // Speed is signed, so a car rolling backwards counts as slow too. Parked cars were skipped
        // above and do not block the road.
        if (o.road == road && o.direction == direction && o.junction_distance_back < zone && o.speed <= 29) return 1;
    }
    return 0;
}

int JunctionClear() { return 1; }

// ---- Counting and closest-car queries

int CountCarsOnRoad(int road) {
    int n = 0;
    for (int i = 0; i < Slots(); ++i) n += civilian_ai_data[i].state != kAiEmpty && civilian_ai_data[i].road == road;
    return n;
}

int CountCarsOnRoads(int r0, int r1, int r2, int r3) {
    const int roads[4] = {r0, r1, r2, r3};
    NextRoadCars[0] = NextRoadCars[1] = NextRoadCars[2] = NextRoadCars[3] = 0;
    int sum = 0;
    for (int i = 0; i < Slots(); ++i) {
        const CIVILIAN_AI_DATA& o = civilian_ai_data[i];
        if (o.state == kAiEmpty) continue;
        // Each car is counted once, for the first matching entry, so the sum stays a number of
        // cars even if two arguments name the same road.
        for (int k = 0; k < 4; ++k)
            if (o.road == roads[k]) {
                ++NextRoadCars[k];
                ++sum;
                break;
            }
    }
    return sum;
}

int CountCarsFromJunction(int junction) {
    // A record's road is -1 or higher, so -2 matches no car: the call answers 0 and still clears
    // NextRoadCars for the caller.
    if (junction < 0 || junction >= NumJunctions || junction >= kMaxJunctions) return CountCarsOnRoads(-2, -2, -2, -2);
    const JUNCTION& j = Junctions[junction];
    return CountCarsOnRoads(j.exits[0].road, j.exits[1].road, j.exits[2].road, j.exits[3].road);
}

int CountParkedCarsOnRoad(int road) {
    int n = 0;
    for (int i = 0; i < Slots(); ++i) {
        const CIVILIAN_AI_DATA& o = civilian_ai_data[i];
        if (o.road != road || o.state == kAiEmpty) continue;
        // Cars on their way to the kerb or pulling out count as parked, so TryParkingCar does not
        // send a second car to a road where one is still manoeuvring.
        n += o.state == kAiParked || (o.light_flags & (kLightPullingOver | kLightRight | kLightLeft)) != 0;
    }
    return n;
}

// The answer goes into ClosestCar as a distance in cells (x steps plus z steps), with 1024 when
// nothing is found. IdentifyClosestCar stores a slot in the same global, so read it before another
// query runs.
void GetClosestParkedCar(int x, int z) {
    const int32_t cx = AiCellX(x), cz = AiCellZ(z);
    // While a mission is recorded or replayed all 65 records are searched, which brings in the
    // chase car and ignores the density limit.
    const int n = gMissionRecording || gMissionReplaying ? kAiRecords : Slots();
    int32_t best = 1024;
    for (int i = 0; i < n; ++i) {
        const CIVILIAN_AI_DATA& o = civilian_ai_data[i];
        if (o.state != kAiParked && !o.knocked) continue;
        const int32_t d = std::abs(o.cell_x - cx) + std::abs(o.cell_z - cz);
        if (d < best) best = d;
    }
    ClosestCar = best;
}

int IdentifyClosestCar() {
    const int32_t px = int32_t(std::lround(double(car_data[0].world_pos[0]) / kUnit));
    const int32_t pz = int32_t(std::lround(double(car_data[0].world_pos[2]) / kUnit));
    int best_slot = -1;
    int32_t best = 10000;
    for (int i = 0; i < Slots(); ++i) {
        const CIVILIAN_AI_DATA& o = civilian_ai_data[i];
        if (o.state == kAiEmpty) continue;
        const int32_t d = std::abs(o.cell_x - px) + std::abs(o.cell_z - pz);
        // The strict comparison keeps the lowest slot when distances tie. With no car in use, both
        // the result and ClosestCar are -1.
        if (d < best) {
            best = d;
            best_slot = i;
        }
    }
    ClosestCar = best_slot;
    return best_slot;
}

int CountCarsInArea(int x, int z, int n) {
    const int32_t cx = AiCellX(x), cz = AiCellZ(z);
    int count = 0;
    int32_t best = 1024;
    for (int i = 0; i < Slots(); ++i) {
        const CIVILIAN_AI_DATA& o = civilian_ai_data[i];
        if (o.state == kAiEmpty || (o.state == kAiParked && !o.knocked)) continue;
        const int32_t dx = std::abs(o.cell_x - cx), dz = std::abs(o.cell_z - cz);
        // The area is a square and n itself lies outside it: n = 3 covers offsets -2..2, or 5 by 5
        // cells.
        if (dx >= n || dz >= n) continue;
        ++count;
        if (dx + dz < best) best = dx + dz;
    }
    // Here ClosestCar is the cell distance of the nearest counted car, or 1024 if none was
    // counted.
    ClosestCar = best;
    return count;
}

// ---- Lanes

int GetCurrentLane(const CIVILIAN_AI_DATA* ai) {
    const _CAR_DATA& car = car_data[ai->slot + 1];
    return LaneAt(ai->road, ai->direction, car.world_pos[0], car.world_pos[2]);
}

int GetPlayerLane(int direction) {
    const _CAR_DATA& p = car_data[0];
    const int16_t road = ROADS_GetRoadOrJunction(p.world_pos[0], p.world_pos[2]);
    if (road < 0 || (road & kRoadJunctionBit) || !PlainRoad(road)) return 255;
    // 255 means the player is not on a plain road and 254 that the road has no lane in this
    // direction. The test has to precede LaneAt, whose lanes - 1 - k would wrap for zero lanes.
    if (RoadLaneInfo[road].lanes[direction & 3] == 0) return 254;
    return LaneAt(road, direction, p.world_pos[0], p.world_pos[2]);
}

// Delivers a point on a lane line in ReturnedX and ReturnedY, the latter holding z. Mode 1 gives
// the exact kerb lane line and draws no random number; the other modes add a sideways scatter, and
// lane 255 picks a lane at random.
void GetTargetLaneCoords(int road, int direction, int mirror, int mode, int lane) {
    // Cleared first, so a value that is not a plain road leaves 0, 0 and not the previous caller's
    // point.
    ReturnedX = ReturnedY = 0;
    if (!PlainRoad(road)) {
        if (gDebugLogKeyPhysicsAi) LogTextF("GetTargetLaneCoords: road %d is not a road", road);
        return;
    }
    const int d = direction & 3;
    const ROAD_LANE_INFO& info = RoadLaneInfo[road];
    // A road with no lane this way is taken as one lane wide (no division by zero).
    const int n = info.lanes[d] > 0 ? info.lanes[d] : 1;
    int32_t o;
    if (mode == 1) {
        o = (n - 1) * kUnit;
    } else if (lane == 255) {
        o = (Random() % n) * kUnit;
    } else {
        int l = lane < 0 ? 0 : lane;
        // A lane index carried over from a wider road is limited to the last lane here: lane 2 on
        // a two-lane road becomes 1.
        if (l > n - 1) l = n - 1;
        o = (mirror == 0 ? l : n - 1 - l) * kUnit;
    }
    int32_t x = info.corner[d].x, z = info.corner[d].z;
    switch (d) {
        case 0: x += o; break;
        case 1: z -= o; break;
        case 2: x -= o; break;
        default: z += o; break;
    }
    if (mode != 1) {
        // Drawn even when the branch below uses its own shift instead. Moving it into the else
        // part would change the order of random numbers for everything that follows.
        const int32_t r = (Random() & 255) - 128;
        if (Roads[road].flags & 1) {
            // On roads with flag bit 0, the ones TryParkingCar accepts, the point moves 128 to 255
            // units away from the kerb side instead of scattering both ways.
            const int32_t shift = 128 + (Random() & 127);
            switch (d) {
                case 0: x -= shift; break;
                case 1: z += shift; break;
                case 2: x += shift; break;
                default: z -= shift; break;
            }
        } else if (d == 0 || d == 2) {
            x += r;
        } else {
            z += r;
        }
    }
    ReturnedX = x;
    ReturnedY = z;
}

// ---- Car, player and map checks

int FindCarAhead(CIVILIAN_AI_DATA* ai, int range) {
    // Once the turning point is reached the car no longer follows a lane, so no car ahead is
    // reported.
    if (ai->turn_started) return -1;
    RefreshCells(*ai);
    int32_t g = 1000;
    for (int i = 0; i < Slots(); ++i) {
        CIVILIAN_AI_DATA& o = civilian_ai_data[i];
        if (i == ai->slot || o.state == kAiEmpty || o.state == kAiParked) continue;
        if (o.road != ai->road || o.direction != ai->direction || o.lane != ai->lane) continue;
        RefreshCells(o);
        int32_t ahead;
        switch (ai->direction & 3) {
            case 0: ahead = o.cell_z - ai->cell_z; break;
            case 1: ahead = o.cell_x - ai->cell_x; break;
            case 2: ahead = ai->cell_z - o.cell_z; break;
            default: ahead = ai->cell_x - o.cell_x; break;
        }
        // Only a car at least one cell in front sets g. For one level or behind, g keeps its start
        // value or a distance already found too large, so it cannot match while range is below
        // 1000. The first match in slot order is returned, which need not be the nearest.
        if (ahead > 0) g = ahead;
        if (std::abs(g) <= range) return i;
    }
    return -1;
}

int CheckForHeadOnCrash(const _CAR_DATA* car) {
    const _CAR_DATA& p = car_data[0];
    const int32_t diff = (p.heading - car->heading) & 4095;
    // Opposite headings differ by 2048; 356 steps either way, about 31 degrees, still count as
    // head-on.
    if (diff < 1692 || diff > 2404) return 0;
    const int64_t dx = int64_t(car->world_pos[0]) - p.world_pos[0];
    const int64_t dz = int64_t(car->world_pos[2]) - p.world_pos[2];
    if (dx < -5000 || dx > 5000 || dz < -5000 || dz > 5000) return 0;
    const int32_t h = p.heading;
    auto along = [&](int32_t a) { return dx * int_sintab[a & 4095] + dz * int_sintab[(a & 4095) + 1024]; };
    // The tests cut a lane in front of the player: at most 900 units behind, and about 600 to each
    // side, widening slightly ahead because 974 is just short of a quarter turn. With the player
    // heading 0, a car 3000 ahead passes, but 1000 to the side as well gives about 230 - 997 =
    // -767 and fails.
    return along(h) >= -900 * 4096 && along(h + 974) >= -600 * 4096 && along(h - 974) >= -600 * 4096;
}

// Tests the car's centre in the x, z plane only; a point exactly on a plane counts as inside.
int IsAICarInsideCollisionFrustrum(const _CAR_DATA* car, const float planes[4][4]) {
    const float x = float(car->world_pos[0]), z = float(car->world_pos[2]);
    for (int k = 0; k < 4; ++k)
        if (planes[k][0] * x + planes[k][2] * z > planes[k][3]) return 0;
    return 1;
}

int CheckRedLights(int road) {
    if (PlayerLastRoad == -1 || PlayerLastRoad == road || !PlainRoad(road)) return 0;
    int junction = -1, e = -1;
    // Looks for the junction joining the new road to the one the player came from; e becomes the
    // exit of the old road. If the two roads share none, nothing is counted.
    for (int end = 0; end < 2 && junction < 0; ++end) {
        const int j = Roads[road].junction[end];
        if (j < 0 || j >= NumJunctions || j >= kMaxJunctions) continue;
        for (int k = 0; k < 4; ++k)
            if (Junctions[j].exits[k].road == PlayerLastRoad) {
                junction = j;
                e = k;
                break;
            }
    }
    if (junction < 0 || Junctions[junction].kind != 1) return 0;
    int f = 4;
    for (int k = 0; k < 4; ++k)
        if (Junctions[junction].exits[k].road == road) {
            f = k;
            break;
        }
    // Exits are numbered like directions: arriving from exit 2 means driving in direction 0, and
    // the right turn is exit 1, which is e - 1. An f of 4, road not found, never matches.
    if (f == ((e - 1) & 3)) return 0;   // a right turn on red never counts
    // The lights that matter are those of the axis the player arrived on, not of the road now
    // driven.
    const uint8_t phase = e == 0 || e == 2 ? JunctionLightsNS : JunctionLightsWE;
    return phase == 1 && JunctionLightsTimer <= 294;
}

int OccupancyGridNotBlocked(int x, int z) {
    const uint32_t info = ROADS_GetMapInfo(x, z);
    // A place without map info counts as blocked.
    return info != 0 && (info & kInfoSolidQuarters) == 0;
}

int GetRoadPriority(const CIVILIAN_AI_DATA* ai) {
    if (ai->junction >= 0 && ai->junction < NumJunctions && ai->junction < kMaxJunctions && Junctions[ai->junction].bend)
        return 0;
    // Comes before the lights are looked at, so a right-turning car gets the give-way answer 1
    // whatever the phase.
    if (ai->turn == 1 || (ai->junction_flags & 1)) return 1;
    if (!(ai->junction_flags & 4)) return 0;
    const uint8_t phase = ai->direction == 1 || ai->direction == 3 ? JunctionLightsWE : JunctionLightsNS;
    // Phase 3 answers 3 even for a car already cleared to go; in the other phases clearance
    // decides between 2 and 0.
    if (phase == 3) return 3;
    if (ai->junction_go == 0) return 2;
    return 0;
}
