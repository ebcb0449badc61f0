// The tests a traffic car at a stop line asks before it enters the junction: give way, a left turn
// across the oncoming lane, and whether the chosen road can take it (traffic_ai.h).
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/roads.h"

namespace {

constexpr int32_t kApproachWindow = 14999;
constexpr int32_t kOncomingRightWindow = 8999;

const JUNCTION* JunctionOf(const CIVILIAN_AI_DATA* ai) {
    if (ai->junction < 0 || ai->junction >= NumJunctions || ai->junction >= kMaxJunctions) return nullptr;
    return &Junctions[ai->junction];
}

int ExitRoad(const JUNCTION* j, int exit) { return j ? j->exits[exit & 3].road : -1; }

// How an uncleared approaching car is judged: true when it conflicts.
using Rule = bool (*)(const CIVILIAN_AI_DATA& asker, const CIVILIAN_AI_DATA& other, int32_t distance, int arg);

// Scans the cars on `road` driving in `direction` and those cleared onto the asker's junction;
// false at the first conflict. A road of -1 is not examined.
bool ApproachClear(CIVILIAN_AI_DATA* ai, int road, int direction, Rule rule, int arg) {
    if (road == -1) return true;
    const int n = GetDistancesOfCarsApproaching(ai->slot, road, direction, ai->junction);
    for (int k = 0; k < n; ++k) {
        const int32_t distance = ApproachDistances[k];
        if (distance > kApproachWindow) continue;
        if (ApproachCars[k] & 0x80) return false;
        if (rule(*ai, civilian_ai_data[ApproachCars[k] & 0x7F], distance, arg)) return false;
    }
    return true;
}

// A moving car conflicts unless it turns into road `arg`.
bool MovingUnlessInto(const CIVILIAN_AI_DATA&, const CIVILIAN_AI_DATA& o, int32_t, int arg) {
    return o.speed != 0 && o.next_road != arg;
}
// A moving car conflicts when it drives into road `arg`.
bool MovingInto(const CIVILIAN_AI_DATA&, const CIVILIAN_AI_DATA& o, int32_t, int arg) {
    return o.speed != 0 && o.next_road == arg;
}
bool AnyMoving(const CIVILIAN_AI_DATA&, const CIVILIAN_AI_DATA& o, int32_t, int) { return o.speed != 0; }
// Oncoming traffic against a left turn: straight on always, a right-turner close to the junction.
bool Oncoming(const CIVILIAN_AI_DATA&, const CIVILIAN_AI_DATA& o, int32_t distance, int) {
    if (o.turn == -1) return false;
    if (o.turn == 0) return true;
    return distance <= kOncomingRightWindow;
}

// The target-road checks: true when the chosen road can take the car.
bool TargetRoadFree(CIVILIAN_AI_DATA* ai) {
    const int t = ai->next_road, d = ai->next_direction;
    if (t >= 0 && t < NumRoads && t < kMaxRoads && Roads[t].length < 4 &&
        CarGoingInDirection(ai->slot, t, d, ai->junction))
        return false;
    return !RoadCompletelyBlocked(ai->slot, t, d);
}

}  // namespace

int SafeToEnterRoadGiveWay(CIVILIAN_AI_DATA* ai) {
    const JUNCTION* j = JunctionOf(ai);
    const int d = ai->direction & 3;
    const int left = ExitRoad(j, d - 1), right = ExitRoad(j, d + 1), ahead = ExitRoad(j, d);
    const int from_left = (d + 1) & 3, from_right = (d - 1) & 3;
    if (ai->turn == -1) {
        if (!ApproachClear(ai, left, from_left, MovingUnlessInto, ai->road)) return 0;
        if (!ApproachClear(ai, right, from_right, MovingUnlessInto, ahead)) return 0;
        return TargetRoadBlocked(ai, 0) == 0;
    }
    if (ai->turn == 0) {
        if (!ApproachClear(ai, left, from_left, MovingUnlessInto, ai->road)) return 0;
        if (!ApproachClear(ai, right, from_right, AnyMoving, 0)) return 0;
    } else {
        if (!ApproachClear(ai, left, from_left, MovingInto, right)) return 0;
    }
    return TargetRoadFree(ai) ? 1 : 0;
}

int SafeToCrossLeftLane(CIVILIAN_AI_DATA* ai) {
    const JUNCTION* j = JunctionOf(ai);
    if (j && j->bend) return 1;
    const int d = ai->direction & 3;
    if (!ApproachClear(ai, ExitRoad(j, d), (d + 2) & 3, Oncoming, 0)) return 0;
    return TargetRoadFree(ai) ? 1 : 0;
}

unsigned TargetRoadBlocked(CIVILIAN_AI_DATA* ai, int) { return TargetRoadFree(ai) ? 0u : 1u; }
