// Where a traffic car drives: the road it takes at the coming junction, lane changes, pulling over
// to park, steering onto a lane line, the start of a turn and the road-block car (traffic_ai.h).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "Core/runtime/log.h"
#include "Core/runtime/random.h"
#include "Core/shared/car_data.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/dent_queue.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/roads.h"

namespace {

constexpr int32_t kUnit = 1500;

bool PlainRoad(int32_t road) { return road >= 0 && road < NumRoads && road < kMaxRoads && !(road & 0xC000); }

int32_t RoundUnits(int32_t v) { return int32_t(std::lround(float(v) / float(kUnit))); }

// Exit numbers are directions, so the turn follows from comparing them: driving in direction 3,
// exit 0 is right (4 & 3 = 0), exit 3 straight on, and whatever remains is -1.
void SetTurn(CIVILIAN_AI_DATA* ai, const JUNCTION& j, int exit) {
    const int d = ai->direction & 3;
    ai->next_direction = exit;
    ai->next_road = j.exits[exit].road;
    ai->turn = exit == d ? 0 : exit == ((d + 1) & 3) ? 1 : -1;
}

}  // namespace

// Works on the junction in RouteData, which has to be filled before the call. An answer of 0 means
// the slot has already been freed, so the caller must stop using the record.
int SelectNextRoad(CIVILIAN_AI_DATA* ai) {
    const int junction = RouteData.junction;
    if (junction == -1 || junction == 0x3FFF || junction < 0 || junction >= NumJunctions || junction >= kMaxJunctions) {
        FreeAISlot(ai->slot);
        return 0;
    }
    const JUNCTION& j = Junctions[junction];
    const int d = ai->direction & 3;
    const int lane = ai->lane;
    bool allowed[4];
    // On a plain road the three lines further down overwrite the other exits, so the bend value
    // survives only for the exit opposite to the driving direction.
    for (bool& a : allowed) a = j.bend != 0;
    if (!PlainRoad(ai->road)) {
        for (bool& a : allowed) a = true;
    } else {
        const int n = RoadLaneInfo[ai->road].lanes[d];
        allowed[d] = true;
        // Right turns start from the kerb lane and left turns from the innermost one; with three
        // lanes, lane 1 may only go straight on. A single lane may do all three.
        allowed[(d + 1) & 3] = n == 1 || lane == 0;
        allowed[(d - 1) & 3] = n == 1 || lane == n - 1;
    }
    ai->target_speed = 130;
    ai->junction_go = 0;
    // Kept in 8 bits, so the sum wraps: a count of 255 gives 1.
    ai->light_wait = uint8_t(JunctionLightsChanged + 2);

    auto usable = [&](int e) {
        const int road = j.exits[e].road;
        if (road == -1 || (j.exits[e].flags & 0x2) || road == ai->road) return false;
        if (road < 0 || road >= kMaxRoads) return false;
        // A one_way of 128 plus a direction allows only that direction. Leaving by exit 1 means
        // driving in direction 1, so a road marked 131 (direction 3) would be entered the wrong
        // way and is refused.
        return Roads[road].one_way != 128 + ((e + 2) & 3);
    };
    int candidates[4];
    int count = 0;
    // This order decides which exit a given random number picks, so changing it changes every
    // route chosen from the same sequence.
    for (int e : {0, 2, 1, 3}) {
        if (!usable(e) || !allowed[e]) continue;
        // Straight on needs the same lane to exist beyond the junction: lane 2 is refused by a
        // two-lane road (2 > 1).
        if (e == d && uint8_t(lane) > uint8_t(RoadLaneInfo[j.exits[e].road].lanes[e] - 1)) continue;
        candidates[count++] = e;
    }
    // When the lane rules leave no exit, a usable one is taken from the wrong lane; only a
    // junction without usable exits costs the car its slot.
    if (count == 0)
        for (int e = 0; e < 4; ++e)
            if (usable(e)) candidates[count++] = e;
    if (count == 0) {
        FreeAISlot(ai->slot);
        return 0;
    }
    if (count == 1) ai->light_flags |= kLightSingleWay;
    int k = Random() % count;
    SetTurn(ai, j, candidates[k]);
    // With three ways open, some left turns are swapped for the next candidate without another
    // random draw. For direction 0 at an odd junction, candidates 0, 1, 3 with exit 3 drawn wrap
    // round to exit 0, straight on.
    if (count == 3 && ai->turn == -1) {
        const int f = candidates[k];
        const bool odd = (junction & 1) != 0;
        if ((odd && (f == 2 || f == 3)) || (!odd && (f == 0 || f == 1))) {
            k = k + 1 < count ? k + 1 : 0;
            SetTurn(ai, j, candidates[k]);
        }
    }
    return 1;
}

// Makes an attempt in one call out of four and only sets a target; SteerCarIntoAllignment then
// does the steering.
void TryChangingLanes(CIVILIAN_AI_DATA* ai) {
    if (ai->light_flags & (kLightSteerToTarget | kLightPullingOver)) return;
    if ((Random() & 3) != 0) return;
    GetTargetLaneCoords(ai->road, ai->direction, 0, 2, 255);
    const _CAR_DATA& car = car_data[ai->slot + 1];
    ai->cell_x = AiCellX(car.world_pos[0]);
    ai->cell_z = AiCellZ(car.world_pos[2]);
    const bool along_x = ai->direction == 1 || ai->direction == 3;
    const int32_t t = RoundUnits(along_x ? ReturnedY : ReturnedX);
    const int32_t across = along_x ? ai->cell_z : ai->cell_x;
    // The random lane must lie exactly one cell to the side. The car's own lane or one two lanes
    // away ends the attempt.
    if (std::abs(across - t) != 1) return;
    const int n = gTrafficDensity < kTrafficSlots ? gTrafficDensity : kTrafficSlots;
    for (int i = 0; i < n; ++i) {
        const CIVILIAN_AI_DATA& o = civilian_ai_data[i];
        if (i == ai->slot || o.state == kAiEmpty || o.road != ai->road) continue;
        // Gives up if a car on this road stands in the target lane within 4 cells ahead or behind.
        if (along_x ? (o.cell_z == t && std::abs(o.cell_x - ai->cell_x) <= 4)
                    : (o.cell_x == t && std::abs(o.cell_z - ai->cell_z) <= 4))
            return;
    }
    if (along_x)
        ai->target_z = ReturnedY;
    else
        ai->target_x = ReturnedX;
    ai->light_flags |= kLightSteerToTarget;
}

void TryParkingCar(CIVILIAN_AI_DATA* ai) {
    if (ai->light_flags & (kLightSteerToTarget | kLightPullingOver)) return;
    // One call in eight goes on, and the draw comes before the road is checked, so it is spent on
    // roads without parking too.
    if ((Random() & 7) != 0) return;
    // Needs the kerb lane, at least 12 cells up to the junction ahead and 2 behind, and no car
    // parked or parking on the road.
    if (!PlainRoad(ai->road) || !(Roads[ai->road].flags & 1) || ai->lane != 0 || ai->junction_distance < 18000 ||
        ai->junction_distance_back < 3000 || CountParkedCarsOnRoad(ai->road) != 0)
        return;
    // Mode 1 gives the kerb lane line without scatter, so the parking offset below starts from an
    // exact position.
    GetTargetLaneCoords(ai->road, ai->direction, 0, 1, 0);
    const bool along_x = ai->direction == 1 || ai->direction == 3;
    const int32_t t = RoundUnits(along_x ? ReturnedY : ReturnedX);
    const int n = gTrafficDensity < kTrafficSlots ? gTrafficDensity : kTrafficSlots;
    for (int i = 0; i < n; ++i) {
        const CIVILIAN_AI_DATA& o = civilian_ai_data[i];
        if (i == ai->slot || o.state == kAiEmpty) continue;
        // Unlike the lane change, this takes cars of every road into account and wants 7 cells
        // free both ways.
        if (along_x ? (o.cell_z == t && std::abs(o.cell_x - ai->cell_x) <= 7)
                    : (o.cell_x == t && std::abs(o.cell_z - ai->cell_z) <= 7))
            return;
    }
    // The offset continues from the corner past the kerb lane in the same sense as the lane
    // offsets, which puts the car beside the lane.
    switch (ai->direction & 3) {
        case 0: ai->target_x = ReturnedX + 494; break;
        case 1: ai->target_z = ReturnedY - 446; break;
        case 2: ai->target_x = ReturnedX - 494; break;
        default: ai->target_z = ReturnedY + 446; break;
    }
    // The right flag makes the steering sharper and becomes kLightPullingOver once the car reaches
    // the target.
    ai->light_flags |= kLightSteerToTarget | kLightRight;
}

// Steers across the driving direction until the car is within 32 units of its target line, then
// sets it exactly on the line. Answers 0 while still steering and 1 once there is nothing left to
// steer for.
int SteerCarIntoAllignment(CIVILIAN_AI_DATA* ai, int*, int*, int direction) {
    _CAR_DATA& car = car_data[ai->slot + 1];
    bool aligned = true;
    auto snap = [&](int axis) {
        car.pos[axis] = axis == 0 ? ai->target_x : ai->target_z;
        (axis == 0 ? ai->target_x : ai->target_z) = kNoTarget;
        ai->light_flags &= uint8_t(~(kLightSteerToTarget | kLightLeft));
        car.angles[1] = 0;
        car.wheel_angle = 0;
        // Reaching the kerb line ends the steering part of parking; from here the flag asks the
        // car to stop.
        if (ai->light_flags & kLightRight) ai->light_flags = uint8_t((ai->light_flags & ~kLightRight) | kLightPullingOver);
    };
    // Parking and pulling out steer four times as sharply: 320 units off the line give a wheel
    // angle of 40 instead of 10.
    const int32_t divisor = ai->light_flags & (kLightRight | kLightLeft) ? 8 : 32;
    if (ai->target_x != kNoTarget && ai->speed != 0 && (direction == 0 || direction == 2)) {
        const int32_t diff = ai->target_x - car.pos[0];
        if (std::abs(diff) > 32) {
            // A positive angle steers right. Driving in direction 2, +x lies to the left, hence
            // the changed sign; the same holds for +z in direction 1 below.
            car.wheel_angle = direction == 2 ? -(diff / divisor) : diff / divisor;
            aligned = false;
        } else {
            snap(0);
        }
    }
    if (ai->target_z != kNoTarget && ai->speed != 0 && (direction == 1 || direction == 3)) {
        const int32_t diff = ai->target_z - car.pos[2];
        if (std::abs(diff) > 32) {
            car.wheel_angle = direction == 1 ? -(diff / divisor) : diff / divisor;
            return 0;
        }
        snap(2);
    }
    if (!aligned) return 0;
    // Drops the coordinate along the road as well, which InitTurnState sets but which is never
    // steered to.
    ai->target_x = ai->target_z = kNoTarget;
    return 1;
}

// Needs next_road, next_direction and turn from a successful SelectNextRoad. Both target
// coordinates are set because the car changes axis during a turn.
void InitTurnState(CIVILIAN_AI_DATA* ai) {
    GetTargetLaneCoords(ai->next_road, ai->next_direction, ai->turn, 2, ai->lane);
    ai->target_x = ReturnedX;
    ai->target_z = ReturnedY;
    ai->light_flags &= uint8_t(~kLightSingleWay);
    // Stays 0 until the turning point, so FindCarAhead goes on looking for cars on the old road up
    // to there.
    ai->turn_started = 0;
    ai->state = kAiTurning;
}

int CreateRoadBlockCar(int x, int z, int heading) {
    // The stack index equals the number of slots taken, so this check also keeps the read below
    // inside the traffic's entries.
    if (num_civilian_ai_cars >= gTrafficDensity || num_civilian_ai_cars >= kTrafficSlots || num_civilian_ai_cars < 0)
        return -1;
    const int slot = civilian_slots[num_civilian_ai_cars];
    ++num_civilian_ai_cars;
    if (slot < 0 || slot >= kTrafficSlots) return -1;
    _CAR_DATA& car = car_data[slot + 1];
    // Clears whatever the previous user of the car record left behind, so the id and all other
    // fields have to be set after it.
    std::memset(&car, 0, sizeof car);
    car.id = uint8_t(slot + 1);
    CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
    ai.alarm = ai.in_traffic = ai.knocked = 0;
    // With no road and in_traffic at 0, the car stays out of the approach, lane and blocking scans
    // of real roads.
    ai.road = -1;
    ai.countdown = 255;
    ai.target_x = ai.target_z = kNoTarget;
    ai.speed = 0;
    ai.settle_ticks = 0;
    Random();   // drawn on the way; the value is not used
    ai.target_speed = 0;
    ai.model = 1;
    ai.palette = 25;
    ai.state = kAiBlocking;
    ai.siren_phase = 0;
    // No police record belongs to this car, although it uses the police model.
    ai.cop_slot = 0;
    car.model = 1;
    car.world_pos[0] = x;
    car.world_pos[2] = z;
    car.heading = heading;
    InitPingedCar(&car, &ai);
    CreateDentableCar(slot);
    TempBuildHandlingMatrix(&car, 1);
    // Taken from world_pos after the set-up calls, since the closest-car and area queries read
    // these cells without refreshing them.
    ai.cell_x = AiCellX(car.world_pos[0]);
    ai.cell_z = AiCellZ(car.world_pos[2]);
    if (gDebugLogKeyPhysicsAi) {
        PhysicsEngineCheckPoint(__FILE__, __LINE__, &num_civilian_ai_cars, sizeof num_civilian_ai_cars);
        PhysicsEngineCheckPoint(__FILE__, __LINE__, &ai, sizeof ai);
        PhysicsEngineCheckPoint(__FILE__, __LINE__, &car, sizeof car);
    }
    return slot;
}
