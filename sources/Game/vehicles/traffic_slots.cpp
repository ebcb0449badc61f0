// The traffic AI's records, free-slot stack, per-tick control loop, states and the services the
// physics, missions, police and drawing call on the table (traffic_ai.h).
#include "Game/vehicles/traffic_ai.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/random.h"
#include "Core/shared/car_data.h"
#include "Core/shared/mission_record.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/chase.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_fixed.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_light_hooks.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cops.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/road_block.h"
#include "Game/vehicles/scenery_collision.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/pedestrians.h"
#include "Game/world/roads.h"

// Keeps one AI record for each traffic car, hands the records out from a stack of free slots and
// steps the table once a tick. ControlAI refreshes the ping points, runs the record's state
// function, drops cars too far from the reference car, steps speed and physics for the rest and
// then asks for new cars. Road queries leave their answer in the shared RouteData, so it has to be
// copied before the next query. InitialiseAI fills the slot stack and must run before a slot is
// fetched. The other functions pass collisions, mission checks, sirens and lights to and from the
// records.
CIVILIAN_AI_DATA civilian_ai_data[kAiRecords];
// Stack of slot numbers: entries from num_civilian_ai_cars upwards are free, entries below it are
// stale. With 3 taken, the next fetch returns civilian_slots[3]; freeing slot 7 then writes 7 to
// the new top, so the slot freed last is reused first.
int32_t civilian_slots[kAiRecords];
int32_t num_civilian_ai_cars = 0;
// Serves both as the limit on slots taken in FetchAISlot and as the number of records ControlAI
// walks. ControlAI forces it to 32 while a chase is recorded or replayed.
int32_t gTrafficDensity = 32;
// Deliberate: on until the options record says otherwise, so every game, simulation run and
// benchmark drives the player's car with the brake assistance.
int32_t gAutobrake = 1;
// The simulation difficulty: 1 (normal) until the options record or the profile sets it.
int32_t gDifficulty = 1;
int32_t max_traffic_density = 64;
int32_t num_ai_cars_active = 0, num_ai_cars_inactive = 0;
int32_t SpareCarsUsed = 0;
int32_t RequestCopCar = 0;
int32_t successful_pings = 0;
int16_t PlayerLastRoad = -1;
// ReturnedX and ReturnedY carry the answer of GetTargetLaneCoords; ReturnedY holds a z coordinate,
// not a height. They are shared, so read them straight after the call.
int32_t ClosestCar = 0, CarApproaching = 0, ReturnedX = 0, ReturnedY = 0;
int32_t NextRoadCars[4];
int32_t ApproachCars[64], ApproachDistances[64];
int32_t pre_rotated_boxes[1024][8];
int32_t gPlayerSirenClock = 0;

namespace {

using StateFunction = void (*)(CIVILIAN_AI_DATA*, int);
// Indexed by the record's state value, so the order must match the kAi state constants. A new
// state needs an entry here and a higher bound in ControlAI's test against 10.
constexpr StateFunction kStateFunctions[10] = {
    CivilianState_EMPTY,          CivilianState_PARKED,        CivilianState_MOVING, CivilianState_TURNING,
    CopState_PURSUIT,             CivilianState_SWERVING_LEFT, CivilianState_SWERVING_RIGHT,
    CivilianState_LEADING,        CivilianState_LEADREC,       CivilianState_BLOCKING,
};

constexpr int32_t kUnit = 1500;
// Wider than the ring of 23 road units on which new cars are placed, so a fresh car has some room
// before the distance test removes it.
constexpr int32_t kRemoveRange = 729;   // 27 road units, squared
constexpr int32_t kChaseRange = 484;    // 22 road units, squared

// Record n drives car n + 1, because car 0 is the player's. The chase car is therefore record 64
// and car 65.
_CAR_DATA& CarOf(const CIVILIAN_AI_DATA* ai) { return car_data[ai->slot + 1]; }

// round(|a - b| / 1500) for the range checks (halves up).
int32_t UnitsApart(int32_t a, int32_t b) {
    // Widened to 64 bits so that coordinates far apart cannot overflow the subtraction. A gap of
    // 749 gives 0 units, 750 gives 1 and 2250 gives 2.
    const int64_t d = std::llabs(int64_t(a) - int64_t(b));
    return int32_t((d + kUnit / 2) / kUnit);
}

bool ChaseActive() { return gMissionRecording || gMissionReplaying; }

// Copies the results of the last road query into the record.
void CopyRoute(CIVILIAN_AI_DATA* ai) {
    // Valid only straight after a successful ROADS_GetNextJunction for this car, as RouteData is
    // overwritten by the next query, whichever car makes it.
    ai->junction_distance = RouteData.distance_ahead;
    ai->junction_distance_back = RouteData.distance_behind;
    ai->junction = RouteData.junction;
    ai->junction_flags = RouteData.exit_info;
}

// Takes the car out of lane following: CivilianState_MOVING no longer steers a knocked car, and a
// parked one no longer goes to sleep in ControlAI. The alarm flag stays set, so a further knock
// triggers the alarm again.
void Knock(CIVILIAN_AI_DATA& ai) {
    if (ai.alarm) SimulationSound().TriggerAlarm(ai.slot + 1);
    ai.knocked = 1;
    ai.in_traffic = 0;
}

// Holds the wheels at a fixed angle while countdown lasts. The car then returns to the moving
// state but marked as knocked, so it is not steered back into its lane.
void Swerve(CIVILIAN_AI_DATA* ai, int angle) {
    if (ai->countdown > 0) {
        CarOf(ai).wheel_angle = angle;
        --ai->countdown;
    } else {
        ai->state = kAiMoving;
        ai->knocked = 1;
    }
}

void PlayHorn(CIVILIAN_AI_DATA* ai) {
    _CAR_DATA& car = CarOf(ai);
    // Spreads the horns over three samples by slot: remainders 0, 1 and 2 give 25, 26 and 27, and
    // remainder 3 uses 27 again.
    const int k = ai->slot % 4;
    const int sample = k == 3 ? 27 : 25 + k;
    const int channel =
        SimulationSound().Play3DSound(sample, -1, float(car.world_pos[0]), float(-car.world_pos[1]), float(car.world_pos[2]));
    // A negative channel means the sound did not start, so there is nothing to attach to the car.
    // Otherwise the sound follows the car's own position array.
    if (channel >= 0) SimulationSound().SetTrackingSound(channel, car.world_pos);
}

}  // namespace

void ClearMem(void* buffer, int length) {
    if (buffer && length > 0) std::memset(buffer, 0, size_t(length));
}

// Puts the traffic back to an empty table for a new game. The player's car 0 is left alone, and
// gTrafficDensity is kept as a setting and copied to max_traffic_density.
void InitialiseAI() {
    num_road_ping_points = num_path_ping_points = 0;
    std::memset(road_ping_points, 0, sizeof road_ping_points);
    std::memset(path_ping_points, 0, sizeof path_ping_points);
    std::memset(ApproachCars, 0, sizeof ApproachCars);
    std::memset(ApproachDistances, 0, sizeof ApproachDistances);
    std::memset(BlockerSlots, 0, sizeof BlockerSlots);
    std::memset(NextRoadCars, 0, sizeof NextRoadCars);
    num_ai_cars_active = num_ai_cars_inactive = 0;
    SpareCarsUsed = RequestCopCar = successful_pings = 0;
    ClosestCar = CarApproaching = ReturnedX = ReturnedY = 0;
    LeadCarLost = LeadCarHit = LeadCarFinished = 0;
    PlayerLastRoad = -1;
    ResetRoadBlock();
    RoadBlockGap = 0;
    max_traffic_density = gTrafficDensity;
    PreRotateBoxes();
    ROADS_InitOneWayRoads();
    ROADS_InitLaneLookup();
    ROADS_CalculateBends();
    std::memset(&car_data[1], 0, sizeof(_CAR_DATA) * kTrafficSlots);
    std::memset(civilian_ai_data, 0, sizeof(CIVILIAN_AI_DATA) * kTrafficSlots);
    num_civilian_ai_cars = 0;
    for (int i = 0; i < kTrafficSlots; ++i) {
        civilian_ai_data[i].slot = uint8_t(i);
        civilian_ai_data[i].state = kAiEmpty;
        civilian_ai_data[i].in_traffic = 0;
        // Slot i at depth i means the first fetches return 0, 1, 2 and so on. That keeps the slots
        // in use below the density, which is as far as ControlAI walks.
        civilian_slots[i] = i;
    }
    // Deliberate: the chase car's record (64) is cleared too, so that a chase of the last game does
    // not leave its car in the next one (where its state and roads belong to another game, and a
    // snapshot of that game would be refused); a chase sets it up again after this.
    civilian_ai_data[kTrafficSlots] = CIVILIAN_AI_DATA{};   // empty, as at the program's start
}

// Only takes the number off the stack; the record still reads as it was left. The caller must
// either place a car in the slot or return it with FreeAISlot, otherwise the slot stays taken
// without a car. Returns -1 when the table is full.
int FetchAISlot() {
    // The slots taken never pass the density nor the 64 traffic records, whatever the density says.
    if (num_civilian_ai_cars >= gTrafficDensity || num_civilian_ai_cars >= kTrafficSlots || num_civilian_ai_cars < 0)
        return -1;
    const int slot = civilian_slots[num_civilian_ai_cars];
    if (slot < 0 || slot >= kTrafficSlots) return -1;
    ++num_civilian_ai_cars;
    return slot;
}

// Returns a slot to the stack and undoes what its car held elsewhere. Slots out of range or
// already free are refused, since a number pushed twice would later be given to two cars.
void FreeAISlot(int slot) {
    if (slot < 0 || slot >= kTrafficSlots || num_civilian_ai_cars <= 0) {
        if (gDebugLogKeyPhysicsAi) LogTextF("FreeAISlot: slot %d refused (%d taken)", slot, num_civilian_ai_cars);
        return;
    }
    for (int k = num_civilian_ai_cars; k < kTrafficSlots; ++k)
        if (civilian_slots[k] == slot) {
            if (gDebugLogKeyPhysicsAi) LogTextF("FreeAISlot: slot %d is already free", slot);
            return;
        }
    CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
    // cop_slot stores the police record's index plus one, so 0 means none. The police count and
    // record are released here, or the police limit would stay used up by a car that is gone.
    if (ai.cop_slot != 0) {
        --num_active_cops;
        ReleaseCopRecord(ai.cop_slot - 1);
        ai.cop_slot = 0;
    }
    // Losing one blocker cancels the whole road block, including a request still waiting for its
    // cars.
    if (ai.state == kAiBlocking) {
        CarsSavedForBlock = 0;
        RoadToBlock = -1;
        CarsNeededForBlock = 0;
    }
    --num_civilian_ai_cars;
    civilian_slots[num_civilian_ai_cars] = slot;
    ai.gang_car = 0;
    ai.state = kAiEmpty;
    ai.in_traffic = 0;
}

// Hands out slots 20 to 27 past the free-slot stack. The count goes back to zero in InitialiseAI,
// so eight is the limit for a game.
int FetchSpareSlot() {
    if (SpareCarsUsed >= 8) return -1;
    return 20 + SpareCarsUsed++;
}

// One tick of the traffic. During a chase the distances are measured from car 65 rather than from
// the player, so that traffic stays around the chased car.
void ControlAI() {
    const bool chase = ChaseActive();
    const _CAR_DATA& reference = chase ? car_data[65] : car_data[0];
    if (chase) gTrafficDensity = 32;
    const int32_t ref_x = reference.world_pos[0], ref_z = reference.world_pos[2];

    // Has to come before the pings at the end of the function, which pick from the points
    // collected here for the reference car's present position.
    GetPingPoints();
    int n = gTrafficDensity;
    if (n > kTrafficSlots) n = kTrafficSlots;

    // In a replayed chase the player fails when more than 22 road units from car 65; exactly 22
    // still passes. For example, 20 units in x and 10 in z give 500, above 484. The LeadCarLost
    // flag keeps the failure from being set again on later ticks.
    if (gMissionReplaying && !LeadCarHit) {
        const int32_t dx = UnitsApart(car_data[0].world_pos[0], car_data[65].world_pos[0]);
        const int32_t dz = UnitsApart(car_data[0].world_pos[2], car_data[65].world_pos[2]);
        if (int64_t(dx) * dx + int64_t(dz) * dz > kChaseRange && !LeadCarLost && !LeadCarFinished) {
            if (gDebugLogKeyMission) LogTextF("OBJECTIVE_FAILED ZMS_FAILED_OUTOFRANGE");
            LeadCarLost = 1;
            mission.objective = 0xFF0;
            mission.fail_reason = 3;
            mission.end_ticks = 150;
        }
    }
    if (gDoTraining) return;

    if (gDebugLogKeyPhysicsAi) {
        PhysicsEngineCheckPoint(__FILE__, __LINE__, civilian_ai_data, sizeof civilian_ai_data);
        PhysicsEngineCheckPoint(__FILE__, __LINE__, &gTrafficDensity, sizeof gTrafficDensity);
    }
    for (int i = 0; i < n; ++i) {
        CIVILIAN_AI_DATA* ai = &civilian_ai_data[i];
        _CAR_DATA& car = car_data[i + 1];
        const int32_t h = car.heading;
        if (ai->state < 10) kStateFunctions[ai->state](ai, 0);
        // Tested after the state function, since that function may have freed the slot: a moving
        // car does so at the end of its road.
        if (ai->state == kAiEmpty) continue;

        if (ai->state != kAiParked) {
            car.world_pos[0] += carfx::Sin(h) * 450 / 4096;
            car.world_pos[2] += carfx::Cos(h) * 450 / 4096;
        }
        const int32_t dx = UnitsApart(car.world_pos[0], ref_x), dz = UnitsApart(car.world_pos[2], ref_z);
        const int64_t d = int64_t(dx) * dx + int64_t(dz) * dz;
        // Mission cars are not removed by distance. Within range, InitPingedCar is repeated each
        // tick until SetAiGrounded has marked the car as standing on the ground.
        if (ai->mission_car_id != 0) {
            if (d <= kRemoveRange && ai->grounded == 0) InitPingedCar(&car, ai);
        } else if (d > kRemoveRange) {
            // A replay does not free distant traffic. The car is skipped for the tick instead,
            // until the chase has ended by the lead car being lost, hit or finished.
            if (!gMissionReplaying) {
                FreeAISlot(i);
                continue;
            }
            if (!LeadCarLost && !LeadCarHit && !LeadCarFinished) continue;
        }
        ai->cell_x = AiCellX(car.world_pos[0]);
        ai->cell_z = AiCellZ(car.world_pos[2]);

        // An untouched parked car gets 100 ticks of physics to settle and then sleeps. A knock
        // wakes it for good, NotifyAIRunAFewFrames gives it another 100 ticks, and mission cars do
        // not sleep.
        if (ai->state == kAiParked && !ai->knocked && ai->mission_car_id == 0) {
            if (ai->settle_ticks > 99) continue;
            ++ai->settle_ticks;
        }
        // Pursuing police skip ControlSpeed and the lane and parking logic below; only the physics
        // step runs for them here.
        if (ai->state == kAiPursuit) {
            StepCarPhysics(&car, 0);
        } else {
            // Gives the speed a sign from the direction of motion, so a car rolling backwards has
            // a negative speed in the AI record.
            ai->speed = car.forward_speed <= 0 ? -car.speed : car.speed;
            if (i < kTrafficSlots) {
                ControlSpeed(ai, &car);
                StepCarPhysics(&car, 0);
            }
            // Runs on odd frames only. A lane change needs more than 18000 to the junction, which
            // is 12 road units, and no target already being steered for; in all other cases the
            // car tries to park.
            if (ai->state == kAiMoving && !ai->knocked && (game_frame & 1) && ai->road != -1) {
                if (ai->junction_distance > 18000 && ai->target_x == kNoTarget && ai->target_z == kNoTarget)
                    TryChangingLanes(ai);
                else
                    TryParkingCar(ai);
            }
        }
        if (ai->cop_slot != 0) ControlCopDetectModes(ai);
        if (gDebugLogKeyPhysicsAi) {
            PhysicsEngineCheckPoint(__FILE__, __LINE__, ai, sizeof *ai);
            PhysicsEngineCheckPoint(__FILE__, __LINE__, &car, sizeof car);
        }
    }

    int active = 0;
    for (int i = 0; i < kTrafficSlots; ++i) active += civilian_ai_data[i].state != kAiEmpty;
    num_ai_cars_active = active;
    num_ai_cars_inactive = kTrafficSlots - active;
    // Replays place cars by other ways than FetchAISlot, so the number taken is set from the
    // records actually in use.
    if (gMissionReplaying) num_civilian_ai_cars = active;

    if (LeadCarHit) return;
    if (gMissionReplaying) {
        // Places the recorded cars due now until DoControlledPing answers -1. Objectives 0xFF0,
        // set above on failure, and 0x7FFF stop it.
        if (mission.objective != 0xFF0 && mission.objective != 0x7FFF)
            while (DoControlledPing() != -1) ++successful_pings;
        return;
    }
    PingCarsWithDensityCheck();
}

void PingCarsWithDensityCheck() {
    const int cap = gMissionRecording ? 20 : gTrafficDensity;
    max_traffic_density = cap;
    if (num_ai_cars_active >= cap) return;
    // This is the number of attempts, not of free places. With density 32 and 30 cars active, 34
    // records are inactive and 32 attempts are made; FetchAISlot refuses once the density is
    // reached, and an attempt can also fail for lack of room on the road.
    const int requests = num_ai_cars_inactive > cap ? cap : num_ai_cars_inactive;
    for (int k = 0; k < requests; ++k) AddCarRelativeToPlayer();
}

// ---- States

void CivilianState_EMPTY(CIVILIAN_AI_DATA*, int) {}

// Counts down after parking, then wakes the car on a random draw. Cars without a road, such as
// those in car parks, stay where they are.
void CivilianState_PARKED(CIVILIAN_AI_DATA* ai, int) {
    ai->in_traffic = 0;
    if (ai->countdown > 0) {
        --ai->countdown;
        return;
    }
    if (ai->road == -1) return;
    const int r = Random();
    // About one chance in 32 per tick for slots 0 to 31; higher slots cannot match. A failed wake
    // leaves countdown at zero, so the draw simply goes on next tick.
    if (r % 32 == ai->slot) TryWakingCar(ai);
}

// Sets the wheels towards a wanted heading, 4096 units to the full turn, and returns the size of
// the remaining error. Callers treat 31 or less as lined up.
int CarTurningControl(CIVILIAN_AI_DATA* ai, int wanted) {
    _CAR_DATA& car = CarOf(ai);
    const int32_t h = car.heading & 4095;
    // Wraps the difference into -2048 to 2047 so that the car turns the short way. Heading 4000
    // and wanted 100 give 196, not -3900. That is above 127, so the wheels go to 512; an error of
    // 24 would give 12.
    const int32_t d = ((((wanted - h + 2048) % 4096) + 4096) % 4096) - 2048;
    if (h == (wanted & 4095))
        car.wheel_angle = 0;
    else if (std::abs(d) <= 127)
        car.wheel_angle = d / 2;
    else
        car.wheel_angle = d >= 0 ? 512 : -512;
    return std::abs(d);
}

// Keeps the car in its lane and watches the road ahead. It steers to the road's heading first and
// adjusts the position in the lane only when within 31 units of it. A car standing still does
// nothing, so its route data stays as it was.
void CivilianState_MOVING(CIVILIAN_AI_DATA* ai, int) {
    if (ai->speed == 0) return;
    _CAR_DATA& car = CarOf(ai);
    const int32_t x = car.world_pos[0], z = car.world_pos[2];
    if (ai->knocked) {
        if (ROADS_GetNextJunction(x, z, ai->direction) == 0) CopyRoute(ai);
        return;
    }
    const int err = CarTurningControl(ai, ai->direction * 1024);
    int aligned = 0;
    if (err <= 31) aligned = SteerCarIntoAllignment(ai, nullptr, nullptr, ai->direction);
    const int answer = ROADS_GetNextJunction(x, z, ai->direction);
    // No junction ahead means the road ends. The car goes only once it is lined up with the road,
    // so one still straightening is kept for now.
    if (err <= 31 && aligned && RouteData.junction == -1) {
        FreeAISlot(ai->slot);
        return;
    }
    if (RouteData.junction == 0x3FFF) {
        FreeAISlot(ai->slot);
        return;
    }
    // With this answer the route is not copied. The car begins its turn if junction_go allows it
    // and otherwise waits for a later tick.
    if (answer == 1) {
        if (ai->junction_go) InitTurnState(ai);
        return;
    }
    if (answer != 0) return;
    CopyRoute(ai);
    ai->lane = int8_t(GetCurrentLane(ai));
    // Counts down on each pass that reaches this line, so after a horn the next one is at least 20
    // such passes away. Both cars must also be moving, the player faster than 30 and this car
    // faster than 10.
    if (ai->horn_delay > 0) --ai->horn_delay;
    if (car_data[0].speed > 30 && ai->speed > 10 && CheckForHeadOnCrash(&car) && ai->horn_delay == 0) {
        ai->horn_delay = 20;
        PlayHorn(ai);
    }
}

void CivilianState_TURNING(CIVILIAN_AI_DATA* ai, int) {
    if (ai->knocked || ai->speed == 0) return;
    _CAR_DATA& car = CarOf(ai);
    const int32_t x = car.world_pos[0], z = car.world_pos[2];
    ai->road = int16_t(ROADS_GetRoadOrJunction(x, z));
    if (!ai->turn_started) {
        const int64_t off = ai->direction == 0 || ai->direction == 2 ? std::llabs(int64_t(z) - ai->target_z)
                                                                     : std::llabs(int64_t(x) - ai->target_x);
        // Waits until the car is within its speed plus 849 of the target line, measured along its
        // direction of travel: z for directions 0 and 2, x for 1 and 3. At speed 100 the turn
        // starts at 949. turn_started then latches, because the distance may grow again during the
        // turn.
        if (off > int64_t(ai->speed) + 849) return;
        ai->turn_started = 1;
    }
    if (CarTurningControl(ai, ai->next_direction * 1024) > 31) return;
    // Lined up with the new road but still on the junction: keep adjusting to the lane, and change
    // road only after leaving the junction cells.
    if (ai->road >= 0 && (ai->road & kRoadJunctionBit)) {
        SteerCarIntoAllignment(ai, nullptr, nullptr, ai->next_direction);
        return;
    }
    ai->state = kAiMoving;
    // Direction and road must be switched before the query and SelectNextRoad, which work out the
    // next junction from the new road. Only a car still moving afterwards gets a lane target.
    ai->direction = ai->next_direction;
    ai->road = ai->next_road;
    if (ROADS_GetNextJunction(x, z, ai->direction) == 0) CopyRoute(ai);
    SelectNextRoad(ai);
    if (ai->state == kAiMoving) {
        GetTargetLaneCoords(ai->road, ai->direction, ai->turn, 2, ai->lane);
        ai->target_x = ReturnedX;
        ai->target_z = ReturnedY;
    }
}

void CivilianState_SWERVING_LEFT(CIVILIAN_AI_DATA* ai, int) { Swerve(ai, -575); }
void CivilianState_SWERVING_RIGHT(CIVILIAN_AI_DATA* ai, int) { Swerve(ai, 575); }
void CivilianState_LEADING(CIVILIAN_AI_DATA*, int) {}
void CivilianState_LEADREC(CIVILIAN_AI_DATA*, int) {}

// Written again each tick, before ControlAI calls ControlSpeed, so that the blocker does not pull
// away.
void CivilianState_BLOCKING(CIVILIAN_AI_DATA* ai, int) {
    ai->speed = 0;
    ai->target_speed = 0;
    ai->brake_ticks = 1;
    ai->car_in_way = 1;
}

// Pulls a parked car out into traffic if the lane beside it is clear. The target lies 650 to the
// side, opposite in sign to the 470 kerb offset used by AllocateAndPlaceCar.
void TryWakingCar(CIVILIAN_AI_DATA* ai) {
    _CAR_DATA& car = CarOf(ai);
    const int32_t x = car.world_pos[0], z = car.world_pos[2];
    int32_t tx = x, tz = z;
    switch (ai->direction & 3) {
        case 0: tx = x - 650; break;
        case 1: tz = z + 650; break;
        case 2: tx = x + 650; break;
        default: tz = z - 650; break;
    }
    ai->cell_x = AiCellX(x);
    ai->cell_z = AiCellZ(z);
    const int d = ai->direction & 3;
    const int32_t line = d == 1 || d == 3 ? ai->cell_z : int32_t(std::lround(double(tx) / kUnit));
    for (int i = 0; i < gTrafficDensity && i < kTrafficSlots; ++i) {
        const CIVILIAN_AI_DATA& o = civilian_ai_data[i];
        if (i == ai->slot || o.state == kAiEmpty || o.road != ai->road) continue;
        int32_t ahead;
        if (d == 1 || d == 3) {
            if (o.cell_z != line) continue;
            ahead = d == 1 ? o.cell_x - ai->cell_x : ai->cell_x - o.cell_x;
        } else {
            if (o.cell_x != line) continue;
            ahead = d == 0 ? o.cell_z - ai->cell_z : ai->cell_z - o.cell_z;
        }
        // A car on the same road and cell line from 0 to 4 cells ahead prevents the wake. Nothing
        // but the cell position has changed by then, so the car remains parked.
        if (ahead >= 0 && ahead <= 4) return;
    }
    // Only the sideways axis gets a target. While it is set, ControlAI does not start a lane
    // change.
    if (d == 1 || d == 3) {
        ai->target_z = tz;
        ai->target_x = kNoTarget;
    } else {
        ai->target_x = tx;
        ai->target_z = kNoTarget;
    }
    ai->light_flags = 0x23;
    ai->state = kAiMoving;
    ai->in_traffic = 1;
    ai->target_speed = 130;
    ai->alarm = 0;
    ROADS_GetNextJunction(tx, tz, ai->direction);
    ai->junction_distance = RouteData.distance_ahead;
    SelectNextRoad(ai);
}

// ---- Services

void NotifyAIRunAFewFrames(int car) {
    if (car >= 1 && car <= kAiRecords) civilian_ai_data[car - 1].settle_ticks = 0;
}

// Applies a contact between cars a and b: 0 is the player, 1 to 64 traffic, 65 the chase car. The
// order of the arguments matters, since felonies are noted only when the traffic car comes first.
void NotifyAIOfCarCollision(int a, int b, int) {
    const bool a_ai = a >= 1 && a <= kTrafficSlots, b_ai = b >= 1 && b <= kTrafficSlots;
    // A civilian car that looks like a police car, hit by the player, turns into one.
    if (a == 0 && b_ai && civilian_ai_data[b - 1].cop_slot == 0 && civilian_ai_data[b - 1].model == 1)
        TryWakingFakeCopCar(b - 1);
    else if (b == 0 && a_ai && civilian_ai_data[a - 1].cop_slot == 0 && civilian_ai_data[a - 1].model == 1)
        TryWakingFakeCopCar(a - 1);
    // In a replay without ram mode, touching the chase car ends the chase. Its position is saved
    // once, at the first hit.
    const bool chase_pair = (a == 0 && b == 65) || (a == 65 && b == 0);
    if (gMissionReplaying && chase_pair && !gChaseRamMode && !LeadCarLost && !LeadCarHit && !LeadCarFinished) {
        LeadCarHit = 1;
        for (int k = 0; k < 3; ++k) ReplayCarEndPosition[k] = float(car_data[65].world_pos[k]);
    }
    if (a_ai && !b_ai) {
        CIVILIAN_AI_DATA& ai = civilian_ai_data[a - 1];
        Knock(ai);
        // The fake police car was handled above, so one that just received a police record already
        // counts as police here and gives felony 5 instead of 4. Hitting police already in pursuit
        // adds none.
        if (ai.cop_slot == 0)
            NoteFelony(4, 4096);
        else if (ai.state != kAiPursuit)
            NoteFelony(5, 4096);
    } else if (a_ai && b_ai) {
        CIVILIAN_AI_DATA& x = civilian_ai_data[a - 1];
        CIVILIAN_AI_DATA& y = civilian_ai_data[b - 1];
        // Two ordinary cars touching are left to drive on. Both are knocked only if one had been
        // knocked before or is police, so a pile-up spreads from a car already out of control.
        if (x.knocked || x.cop_slot || y.knocked || y.cop_slot) {
            Knock(x);
            Knock(y);
        }
    } else if (!a_ai && b >= 1 && b <= kAiRecords) {
        // (b 65 with a 0: the chase car's own record 64.)
        Knock(civilian_ai_data[b - 1]);
    }
}

// Compares squared distances in world units, in 64 bits because the squares exceed 32. A range of
// 0 turns the check off, and a mission car that is not in the table counts as not lost.
bool IsMissionCarLost(int id, int range) {
    if (range == 0) return false;
    for (int i = 0; i < kTrafficSlots; ++i) {
        if (civilian_ai_data[i].mission_car_id != id + 1) continue;
        const _CAR_DATA& car = car_data[i + 1];
        const int64_t dx = int64_t(car.world_pos[0]) - car_data[0].world_pos[0];
        const int64_t dz = int64_t(car.world_pos[2]) - car_data[0].world_pos[2];
        return dx * dx + dz * dz > int64_t(range) * range;
    }
    return false;
}

bool IsMissionCarWrecked(int id, int damage, int32_t* position) {
    // Without a matching mission car the check falls on the chase car, 65. mission_car_id holds
    // the id plus one, so that 0 can mean none.
    int record = 65;
    for (int i = 0; i < kTrafficSlots; ++i)
        if (civilian_ai_data[i].mission_car_id == id + 1) {
            record = i + 1;
            break;
        }
    const _CAR_DATA& car = car_data[record];
    if (position)
        for (int k = 0; k < 3; ++k) position[k] = car.world_pos[k];
    return car.total_damage >= damage;
}

// Advances the light phases, which wrap at 4096. A step of 512 gives a cycle of 8 ticks; for
// pursuing police it is scaled by the light level, so level 0.5 gives 256 and 16 ticks.
void HandleCopSirens() {
    if (gPlayerSirenOn) gPlayerSirenClock = (gPlayerSirenClock + 512) % 4096;
    const int n = ChaseActive() ? kAiRecords : kTrafficSlots;
    for (int i = 0; i < n; ++i) {
        CIVILIAN_AI_DATA& ai = civilian_ai_data[i];
        int step;
        if (ai.state == kAiBlocking)
            step = 512;
        else if (ai.state == kAiPursuit && ai.model == 1 && ai.cop_slot != 0)
            step = int(512.0f * CopLightLevel(ai.cop_slot - 1));
        else
            continue;
        ai.siren_phase = int16_t((ai.siren_phase + step) % 4096);
    }
}

void CheckCivilianScenaryCollisions() {
    for (int i = 0; i < kTrafficSlots; ++i) {
        const CIVILIAN_AI_DATA& ai = civilian_ai_data[i];
        // Lane-following civilians are left out; only knocked cars and police, which leave the
        // lanes, are tested against the scenery.
        if (ai.state != kAiEmpty && (ai.knocked || ai.cop_slot != 0)) CheckScenaryCollisions(i + 1);
    }
}

void CheckCopsWithPedestrians() {
    for (int c = 0; c < 8; ++c)
        if (CopNearPlayer(c))
            if (_CAR_DATA* car = CopCar(c)) CheckHornReaction(car);
}

// Queues the lights for one car; in the indicator calls 1 is the left side and 0 the right.
// Steering for a side target takes precedence over signalling the coming turn.
void DrawCarExtras(_CAR_DATA* car, CIVILIAN_AI_DATA* ai) {
    if (!car || !ai) return;
    if (ai->state == kAiPursuit && ai->model == 1 && ai->cop_slot != 0)
        QueueCopCarLight(car, &ai->siren_phase, CopLightLevel(ai->cop_slot - 1));
    else if (ai->state == kAiBlocking)
        QueueCopCarLight(car, &ai->siren_phase, 1.0f);
    const int d = ai->direction & 3;
    if (ai->light_flags & kLightSteerToTarget) {
        const bool along_x = d == 1 || d == 3;
        const int32_t target = along_x ? ai->target_z : ai->target_x;
        if (target != kNoTarget) {
            // Offsets within 256 either way give no signal. A target 650 below a direction 0 car
            // signals left, as when it pulls out from the kerb.
            const int64_t o = int64_t(target) - (along_x ? car->pos[2] : car->pos[0]);
            // Below -256: left for directions 0 and 3; above 256 the other side.
            const bool low_left = d == 0 || d == 3;
            if (o < -256) QueueIndicatorLight(car, low_left ? 1 : 0);
            if (o > 256) QueueIndicatorLight(car, low_left ? 0 : 1);
        }
    } else if ((ai->state != kAiParked && ((ai->road >= 0 && (ai->road & kRoadJunctionBit)) ||
                                           ai->junction_distance <= 4999)) ||
               ai->state == kAiTurning) {
        if (ai->turn == -1) QueueIndicatorLight(car, 1);
        if (ai->turn == 1) QueueIndicatorLight(car, 0);
    }
    if (ai->light_flags & kLightRight) QueueIndicatorLight(car, 0);
    if (ai->light_flags & kLightLeft) QueueIndicatorLight(car, 1);
    // Braking for up to 4 ticks still shows side lights, so brief touches do not make the brake
    // lights flicker.
    if (ai->brake_ticks > 4)
        QueueBrakeLight(car);
    else
        QueueSideLights(car);
}

// ---- The car simulation's view of the AI records

int CarAiCopSlot(int car) { return car >= 1 && car <= kTrafficSlots ? civilian_ai_data[car - 1].cop_slot : 0; }
// Includes the chase car, 65, while the police and knocked queries around it cover only cars 1 to
// 64. The player's car 0 answers 0 or false in all three.
bool CarAiInUse(int car) { return car >= 1 && car <= kAiRecords && civilian_ai_data[car - 1].state != kAiEmpty; }
bool CarAiKnocked(int car) { return car >= 1 && car <= kTrafficSlots && civilian_ai_data[car - 1].knocked != 0; }
void SetAiGrounded(CIVILIAN_AI_DATA* ai) {
    if (ai) ai->grounded = 1;
}
