// Traffic speed control: the speed a car aims for, when it may enter the junction ahead (give way,
// traffic lights, plain junctions), the end of a parking manoeuvre, the look-ahead for cars in the
// way, and the drive or brake torque that closes the gap (traffic_ai.h).
#include <cstdlib>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/random.h"
#include "Core/shared/car_data.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/roads.h"

namespace {

// Indexed by ai->lane & 3, as is kLaneMaxSpeeds below: nearer than this distance to the junction,
// the target follows the distance instead of the lane's top speed.
constexpr int32_t kBrakeDistances[4] = {3500, 3600, 3700, 3800};
constexpr int32_t kLaneMaxSpeeds[4] = {130, 162, 194, 226};
constexpr int32_t kStopLine = 649;

void Trace(unsigned line, const _CAR_DATA* car) {
    if (gDebugLogKeyPhysicsAi) PhysicsEngineCheckPoint(__FILE__, line, car, sizeof *car);
}

bool AtBend(const CIVILIAN_AI_DATA* ai) {
    return ai->junction >= 0 && ai->junction < NumJunctions && ai->junction < kMaxJunctions &&
           Junctions[ai->junction].bend;
}

// Slot n of the AI table drives car_data[n + 1], because entry 0 is the player's car.
// SelectNextRoad can give the slot back, so both callers test for kAiEmpty afterwards and stop.
void Reroute(CIVILIAN_AI_DATA* ai) {
    const _CAR_DATA& car = car_data[ai->slot + 1];
    ROADS_GetNextJunction(car.world_pos[0], car.world_pos[2], ai->direction);
    SelectNextRoad(ai);
}

struct Box {
    int64_t x0, x1, z0, z1;
};

// Some corner on the inner side of every limit of an axis-aligned box.
bool OverlapsAligned(const Box& b, int64_t cx, int64_t cz, const int32_t* corners) {
    // Each flag may be set by a different corner, so this compares the extents of the two shapes.
    // With limits 0 to 450, corners at -500 and 600 pass on that axis although neither lies
    // inside. A slanted car can therefore count when only its bounding box touches.
    bool lo_x = false, hi_x = false, lo_z = false, hi_z = false;
    for (int k = 0; k < 4; ++k) {
        const int64_t x = cx + corners[2 * k], z = cz + corners[2 * k + 1];
        lo_x |= x >= b.x0;
        hi_x |= x <= b.x1;
        lo_z |= z >= b.z0;
        hi_z |= z <= b.z1;
    }
    return lo_x && hi_x && lo_z && hi_z;
}

// The same for a box turned to the car's heading: forward axis (-s, c), side axis (c, s).
bool OverlapsTurned(float s, float c, float f0, float side0, float length, float half, int64_t cx, int64_t cz,
                    const int32_t* corners) {
    bool a = false, b = false, e = false, g = false;
    for (int k = 0; k < 4; ++k) {
        const float x = float(cx + corners[2 * k]), z = float(cz + corners[2 * k + 1]);
        const float f = -s * x + c * z, side = c * x + s * z;
        a |= f >= f0;
        b |= f <= f0 + length;
        e |= side >= side0 - half;
        g |= side <= side0 + half;
    }
    return a && b && e && g;
}

}  // namespace

// Pulling over comes first and ignores junctions and other cars: the target falls by 16 a call, so
// 130 reaches 0 on the ninth call. Otherwise the stop line or a car ahead gives 0.
int DetermineMaxSpeed(CIVILIAN_AI_DATA* ai) {
    if (ai->light_flags & kLightPullingOver) {
        ai->target_speed = ai->target_speed - 16 < 0 ? 0 : ai->target_speed - 16;
    } else if (ai->junction_distance <= kStopLine || FindCarAhead(ai, 1) != -1) {
        ai->target_speed = 0;
    } else {
        const int i = ai->lane & 3;
        // In lane 3 a car 3800 away aims for 226, one 3799 away for 158, and one 650 away for 27;
        // at 649 the branch above gives 0.
        ai->target_speed = ai->junction_distance < kBrakeDistances[i] ? ai->junction_distance / 24 : kLaneMaxSpeeds[i];
    }
    return ai->target_speed;
}

int ControlSpeed(CIVILIAN_AI_DATA* ai, _CAR_DATA* car) {
    // The result is this torque, not the return value, which is 0 on every path. Clearing it first
    // means each early return leaves the car without drive or brake.
    car->drive_torque = 0;
    if (ai->knocked == 1 || ai->state == kAiParked || ai->state == kAiBlocking) {
        ai->brake_ticks = 0;
        return 0;
    }
    // Once junction_go is set the target given at release must stand. The car is still within the
    // stop line then, so a new calculation would set it back to 0.
    if (ai->junction_go == 0) DetermineMaxSpeed(ai);
    // Both the measured speed and the target must be 0 before the manoeuvre ends, so a car still
    // rolling is not marked as parked. Three times in four the parked car also gets its alarm set.
    if ((ai->light_flags & kLightPullingOver) && car->speed == 0 && ai->target_speed == 0) {
        ai->in_traffic = 0;
        ai->light_flags &= uint8_t(~kLightPullingOver);
        ai->state = kAiParked;
        ai->countdown = 255;
        if ((Random() & 3) != 0) ai->alarm = 1;
        return 0;
    }
    Trace(__LINE__, car);
    if (ai->junction_distance <= 2999 && (ai->light_flags & kLightRouteRefresh)) {
        ai->light_flags &= uint8_t(~kLightRouteRefresh);
        ai->target_x = ai->target_z = kNoTarget;
        Reroute(ai);
        if (ai->state == kAiEmpty) return 0;   // no way on: the slot was given back
    }
    Trace(__LINE__, car);

    // True means the car may ask to enter in the shared test further down. A bend, a light phase
    // of 3, and a junction with neither give-way nor light rules all lead there.
    bool ordinary = AtBend(ai);
    if (!ordinary) {
        // This comes before the lights, so away from bends a car with turn 1 uses the give-way
        // check and does not look at the light phase.
        if (ai->turn == 1 || (ai->junction_flags & 1)) {
            if (ai->junction_go == 0 && ai->junction_distance <= kStopLine && SafeToEnterRoadGiveWay(ai)) {
                ai->junction_go = 1;
                ai->target_speed = ai->turn != 0 ? 60 : 130;
            }
        } else if (ai->junction_flags & 4) {
            const uint8_t phase = ai->direction == 1 || ai->direction == 3 ? JunctionLightsWE : JunctionLightsNS;
            if (phase != 3) {
                // A car already released or turning keeps its speed when the phase changes, so it
                // does not halt inside the junction. Others slow to at most 90 and stop at the
                // line.
                if (ai->junction_go == 0 && ai->state != kAiTurning) {
                    if (ai->target_speed > 90) ai->target_speed = 90;
                    if (ai->junction_distance <= kStopLine) {
                        ai->target_speed = 0;
                        ai->light_flags &= uint8_t(~(kLightSteerToTarget | kLightLeft));
                    }
                }
            } else {
                ordinary = true;
            }
        } else {
            ordinary = true;
        }
    }
    // Each direction gets one frame in four, so cars from different directions are not released
    // here on the same frame: frame 6 gives 6 & 3 = 2, the turn of direction 2.
    if (ordinary && ai->junction_go == 0 && ai->junction_distance <= kStopLine && (game_frame & 3) == ai->direction) {
        bool go;
        if (ai->turn == 0 || ai->turn == 1)
            go = TargetRoadBlocked(ai, 0) == 0;
        else
            go = SafeToCrossLeftLane(ai) == 1;
        if (go) {
            ai->junction_go = 1;
            ai->target_speed = ai->turn == 0 ? 130 : 60;
        } else if ((ai->junction_flags & 4) && uint8_t(ai->light_wait) <= JunctionLightsChanged) {
            Reroute(ai);
            if (ai->state == kAiEmpty) return 0;
        }
    }
    Trace(__LINE__, car);

    // The costly scan runs every fourth frame, spread over the slots: slot 5 scans on frames 1, 5
    // and 9. In between, car_in_way keeps the last answer.
    if (((game_frame ^ ai->slot) & 3) == 0) ai->car_in_way = uint8_t(SlowCarInWayCheck(ai));
    // The obstacle overrides a local copy only, so target_speed is intact when the way clears.
    const int32_t wanted = ai->car_in_way ? 0 : ai->target_speed;
    const int32_t h = wanted - ai->speed;
    if (h > 0) {
        ai->brake_ticks = 0;
        if (car->wheels_on_ground < 4) return 0;
        // Drive torque grows with the gap up to 32: a gap of 16 gives 1250, and 32 or more gives
        // 2500.
        car->drive_torque = (h < 32 ? h : 32) * 2500 / 32;
    } else if (h < 0) {
        if (ai->brake_ticks < 127) ++ai->brake_ticks;
        // The first braking tick is a light -875 whatever the gap. From the second tick a gap of
        // -16 gives -1750, and anything below -32 the full -3500.
        if (ai->brake_ticks <= 1)
            car->drive_torque = -875;
        else if (h < -32)
            car->drive_torque = -3500;
        else
            car->drive_torque = h * 3500 / 32;
    }
    return 0;
}

int SlowCarInWayCheck(CIVILIAN_AI_DATA* ai) {
    const _CAR_DATA& me = car_data[ai->slot + 1];
    const int64_t x = me.world_pos[0], z = me.world_pos[2];
    const int32_t v = ai->speed;
    const int32_t a = (-me.heading) & 4095;
    const bool turning = ai->state == kAiTurning;
    // The look-ahead starts at the car's centre and grows with speed: 130 gives 3880 units. In a
    // turn it is 1030 long and much narrower, and FindCarAhead is not consulted.
    int64_t length = int64_t(v) * 16 + 1800;
    int64_t half = 450;
    int axis = -1;   // 0, 1, 2, 3: the box runs along an axis (a near 0, 1024, 2048, 3072)
    if (turning) {
        length = int64_t(v) + 900;
        half = 180;
    } else {
        if (FindCarAhead(ai, 1) != -1) return 1;
        for (int k = 0; k < 4; ++k) {
            // Adding 2048 before the mask handles the wrap at 4096: a = 4090 with k = 0 gives
            // 2042, 6 away from 2048, so it counts as aligned.
            const int32_t off = (a - k * 1024 + 2048) & 4095;
            if (std::abs(off - 2048) <= 31) axis = k;
        }
    }
    Box box{};
    switch (axis) {
        case 0: box = {x - half, x + half, z, z + length}; break;            // heading near 0
        case 2: box = {x - half, x + half, z - length, z}; break;            // heading near 2048
        case 3: box = {x, x + length, z - half, z + half}; break;            // heading near 1024
        case 1: box = {x - length, x, z - half, z + half}; break;            // heading near 3072
        default: break;
    }
    const float s = fsintab[a], c = fsintab[a + 1024];
    const float f0 = -s * float(x) + c * float(z), side0 = c * float(x) + s * float(z);
    // Only the aligned branch uses knocked and passable: there a car parked in the same direction
    // is ignored unless it was knocked. The turned branch counts every overlap.
    auto test = [&](const _CAR_DATA& o, bool knocked, bool passable) {
        const int64_t cx = o.world_pos[0], cz = o.world_pos[2];
        if (std::llabs(cx - x) >= length || std::llabs(cz - z) >= length) return false;
        const int32_t* corners = pre_rotated_boxes[((-o.heading) & 4095) / 4];
        if (axis >= 0) {
            if (!OverlapsAligned(box, cx, cz, corners)) return false;
            return knocked || !passable;
        }
        return OverlapsTurned(s, c, f0, side0, float(length), float(half), cx, cz, corners);
    };
    if (test(car_data[0], true, false)) return 1;
    const int n = gTrafficDensity < kTrafficSlots ? gTrafficDensity : kTrafficSlots;
    for (int i = 0; i < n; ++i) {
        const CIVILIAN_AI_DATA& o = civilian_ai_data[i];
        if (i == ai->slot || o.state == kAiEmpty) continue;
        const bool passable = o.state == kAiParked && o.direction == ai->direction;
        if (test(car_data[i + 1], o.knocked != 0, passable)) return 1;
    }
    return 0;
}
