// Traffic spawning: the ring of road-map cells 23 road units around the reference car, this tick's
// ping points on it, and the placing of traffic, parked, mission, police and blocker cars
// (traffic_ai.h).
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/random.h"
#include "Core/shared/car_data.h"
#include "Game/replay/chase.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/dent_queue.h"
#include "Game/vehicles/road_block.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/roads.h"

// Finds places for new cars around the reference car and fills in their AI and car records.
// BuildJunctionPingInfo makes the ring of cell offsets once; GetPingPoints applies it to the
// current position; AddCarRelativeToPlayer draws one of the points and passes it to
// AllocateAndPlaceCar. The remaining placers put mission cars, police and blockers at given
// positions. They rely on the slot stack, where a fetched slot must be either filled or given
// back. Without the ring there are no ping points, and random traffic is not added.
CUTOUT_OFFSET cutout_offsets[kMaxPingPoints];
int32_t num_cutout_pieces = 0;
PING_POINT road_ping_points[kMaxPingPoints];
int32_t num_road_ping_points = 0;
PING_POINT path_ping_points[kMaxPingPoints];
int32_t num_path_ping_points = 0;

namespace {

constexpr int32_t kUnit = 1500;

// Palettes of the bad-guy car per city: a count, then up to three palettes.
constexpr int kBadGuyColours[8][4] = {{2, 17, 8, 0}, {3, 10, 4, 7}, {0, 0, 0, 0}, {3, 5, 12, 8},
                                      {0, 0, 0, 0},  {0, 0, 0, 0},  {0, 0, 0, 0}, {0, 0, 0, 0}};
// Cities without bad-guy colours use this one.
constexpr int kDefaultBadGuyPalette = 17;

bool ChaseActive() { return gMissionRecording || gMissionReplaying; }

// Must agree with the reference ControlAI uses for removal, or cars would be placed around one car
// and removed by their distance from another.
const _CAR_DATA& ReferenceCar() { return ChaseActive() ? car_data[65] : car_data[0]; }

int32_t RoundUnits(int64_t v) { return int32_t(std::llround(double(v) / kUnit)); }

// Least road-cell Manhattan distance from (cx, cz) to a PARKED or knocked car, 1024 when none.
int32_t ClosestParked(int32_t cx, int32_t cz) {
    // A chase also counts record 64, the chased car, which lies beyond the traffic slots.
    const int n = ChaseActive() ? kAiRecords : (gTrafficDensity < kTrafficSlots ? gTrafficDensity : kTrafficSlots);
    int32_t best = 1024;
    for (int i = 0; i < n; ++i) {
        const CIVILIAN_AI_DATA& o = civilian_ai_data[i];
        if (o.state != kAiParked && !o.knocked) continue;
        const int32_t d = std::abs(o.cell_x - cx) + std::abs(o.cell_z - cz);
        if (d < best) best = d;
    }
    return best;
}

void SetCells(CIVILIAN_AI_DATA& ai, const _CAR_DATA& car) {
    ai.cell_x = AiCellX(car.world_pos[0]);
    ai.cell_z = AiCellZ(car.world_pos[2]);
}

// Zeroes car record slot + 1 and gives it its id.
_CAR_DATA& FreshCar(int slot) {
    // Wipes the whole car record, position and heading included, so callers write these after this
    // call and not before.
    _CAR_DATA& car = car_data[slot + 1];
    std::memset(&car, 0, sizeof car);
    car.id = uint8_t(slot + 1);
    return car;
}

void FinishPlacing(int slot, _CAR_DATA& car) {
    InitPingedCar(&car, &civilian_ai_data[slot]);
    CreateDentableCar(slot);
    TempBuildHandlingMatrix(&car, 1);
}

}  // namespace

// Walks a circle of radius 23 cells in 128 steps and keeps each cell once. Division cuts towards
// zero, so neighbouring angles often fall on the same cell; without the check such cells would be
// drawn more often.
void BuildJunctionPingInfo() {
    num_cutout_pieces = 0;
    std::memset(cutout_offsets, 0, sizeof cutout_offsets);
    for (int a = 0; a < 4096; a += 32) {
        const int32_t dx = int32_t(int_sintab[a]) * 23 / 4096;
        // The cosine is read a quarter turn, 1024 entries, further on in the sine table, which
        // therefore has to reach past 4096 entries.
        const int32_t dz = int32_t(int_sintab[a + 1024]) * 23 / 4096;
        bool seen = false;
        for (int k = 0; k < num_cutout_pieces && !seen; ++k)
            seen = cutout_offsets[k].dx == dx && cutout_offsets[k].dz == dz;
        if (seen || num_cutout_pieces >= kMaxPingPoints) continue;
        cutout_offsets[num_cutout_pieces++] = {dx, dz, dx + dz * RoadMapWidth, 0};
    }
}

// Turns the ring into this tick's list of usable cells. Cells off the map are dropped, path cells
// go to their own list, and the rest must be a car park or a road of length 4 or more.
void GetPingPoints() {
    num_road_ping_points = num_path_ping_points = 0;
    const _CAR_DATA& ref = ReferenceCar();
    const int32_t c0 = RoundUnits(int64_t(ref.world_pos[0]) + RoadMapUnitXMid);
    // Rows grow as z falls, hence the reversed subtraction; the same reversal turns the row back
    // into z below.
    const int32_t r0 = RoundUnits(int64_t(RoadMapUnitZMid) - ref.world_pos[2]);
    for (int k = 0; k < num_cutout_pieces; ++k) {
        const int32_t col = c0 + cutout_offsets[k].dx, row = r0 + cutout_offsets[k].dz;
        if (col < 0 || col >= RoadMapWidth || row < 0 || row >= RoadMapHeight) continue;
        const int32_t x = col * kUnit - RoadMapUnitXMid, z = RoadMapUnitZMid - row * kUnit;
        const int16_t entry = ROADS_GetRoadOrJunction(x, z);
        const uint32_t info = ROADS_GetMapInfo(x, z);
        if (entry == kRoadPath) {
            if (num_path_ping_points < kMaxPingPoints) path_ping_points[num_path_ping_points++] = {0, 0, 0, x, z};
            continue;
        }
        // The top two bits give 0 to 3, which becomes the heading of a car placed in a car park,
        // in quarter turns.
        const int8_t quadrant = int8_t(info >> 30);
        // Road indices run from 0 to NumRoads - 1 (a road number equal to NumRoads is no road).
        const bool car_park = (info & 0x2) != 0;
        const bool road = entry >= 0 && entry < NumRoads && entry < kMaxRoads && Roads[entry].length >= 4;
        if (!car_park && !road) continue;
        if (num_road_ping_points >= kMaxPingPoints) continue;
        // Road -1 marks a car park, and it wins when the cell also belongs to a road.
        road_ping_points[num_road_ping_points++] = {int16_t(car_park ? -1 : entry), quadrant, 0, x, z};
    }
}

// Makes one attempt to add a car. The test for no points also protects the remainder below from a
// division by zero, and replays stop here because they place recorded cars instead.
void AddCarRelativeToPlayer() {
    if (num_road_ping_points == 0 || gMissionReplaying) return;
    // A road block has priority over traffic: each call reserves one slot until enough are saved.
    // With 3 needed, three calls reserve and the fourth calls SetupRoadBlock before placing
    // ordinary traffic.
    if (CarsSavedForBlock < CarsNeededForBlock) {
        const int slot = FetchAISlot();
        if (slot < 0) return;
        if (CarsSavedForBlock < 0 || CarsSavedForBlock >= 32) {
            // The block has all the slots it can hold: this one goes back.
            FreeAISlot(slot);
            return;
        }
        BlockerSlots[CarsSavedForBlock++] = slot;
        return;
    }
    if (CarsSavedForBlock > 0) SetupRoadBlock();
    const int slot = FetchAISlot();
    if (slot < 0) return;
    const PING_POINT& p = road_ping_points[Random() % num_road_ping_points];
    int placed;
    if (p.road < 0)
        placed = AllocateAndPlaceCar(slot, -1, p.quadrant & 3, p.x, p.z);
    else
        placed = AllocateAndPlaceCar(slot, p.road, Random() & 1, p.x, p.z);
    if (placed) {
        ++successful_pings;
        // Only a successful placing is recorded, so that a replay does not repeat failed attempts.
        if (gMissionRecording) SaveControlledPing(slot);
    }
}

// Fills a slot that the caller has already fetched, on a road or, with road -1, in a car park.
// Returns 1 when placed. The rejections for road, spacing and crowding give the slot back
// themselves, so the caller must not free it again after a 0.
int AllocateAndPlaceCar(int slot, int road, int choice, int x, int z) {
    if (slot < 0 || slot >= kTrafficSlots) return 0;
    CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
    ai.state = kAiEmpty;
    _CAR_DATA& car = FreshCar(slot);
    const _CAR_DATA& ref = ReferenceCar();
    int direction = 0;
    if (road >= 0) {
        if (road >= NumRoads || road >= kMaxRoads) {
            FreeAISlot(slot);
            return 0;
        }
        const ROAD_BOUNDS& b = RoadBounds[road];
        const uint8_t one_way = Roads[road].one_way;
        if (b.axis == 0) {
            const bool s = -kUnit * int64_t(b.z0) < ref.world_pos[2];
            direction = choice == 1 ? (s ? 0 : 2) : (s ? 2 : 0);
            // One-way codes 128 to 131 fix the direction as 0 to 3, whatever choice says.
            if (one_way == 128) direction = 0;
            if (one_way == 130) direction = 2;
        } else if (b.axis == 1) {
            const bool s = kUnit * int64_t(b.x0) < ref.world_pos[0];
            direction = choice == 1 ? (s ? 3 : 1) : (s ? 1 : 3);
            if (one_way == 129) direction = 1;
            if (one_way == 131) direction = 3;
        } else {
            FreeAISlot(slot);
            return 0;
        }
        ai.direction = direction;
    }
    ai.road = road;
    // Cleared before the spacing tests, because ClosestParked counts knocked cars and would
    // otherwise take this slot's last car for a neighbour.
    ai.knocked = ai.alarm = ai.in_traffic = 0;

    bool parked = road < 0;
    // One time in eight, a road that allows it and has no parked car yet gets one at the kerb, 470
    // to the side of the lane.
    if (road >= 0 && (Roads[road].flags & 1) && (Random() & 7) == 0 && CountParkedCarsOnRoad(road) == 0) {
        GetTargetLaneCoords(road, direction, ai.turn, 1, 255);
        switch (direction) {
            case 0: x = ReturnedX + 470; break;
            case 1: z = ReturnedY - 470; break;
            case 2: x = ReturnedX - 470; break;
            default: z = ReturnedY + 470; break;
        }
        // The order of the tests matters: ROADS_GetNextJunction fills RouteData, which the next
        // two tests read. The car needs at least 4500 behind it and 3000 ahead to the junctions, 3
        // and 2 road units.
        if (ClosestParked(AiCellX(x), AiCellZ(z)) < 2 || ROADS_GetNextJunction(x, z, direction) != 0 ||
            RouteData.distance_behind <= 4499 || RouteData.distance_ahead <= 2999) {
            FreeAISlot(slot);
            return 0;
        }
        parked = true;
    } else if (road >= 0) {
        ai.state = kAiMoving;
        ai.in_traffic = 1;
        ROADS_GetNextJunction(x, z, direction);
        if (!SelectNextRoad(&ai)) return 0;
        GetTargetLaneCoords(road, direction, ai.turn, 0, 255);
        // Only the coordinate across the road is moved to the lane centre; the one along the road
        // stays at the ping point.
        if (direction == 0 || direction == 2)
            x = ReturnedX;
        else
            z = ReturnedY;
        const int32_t cx = AiCellX(x), cz = AiCellZ(z);
        const int n = gTrafficDensity < kTrafficSlots ? gTrafficDensity : kTrafficSlots;
        int near = 0;
        int32_t nearest = 1024;
        for (int i = 0; i < n; ++i) {
            const CIVILIAN_AI_DATA& o = civilian_ai_data[i];
            if (o.state == kAiEmpty || (o.state == kAiParked && !o.knocked)) continue;
            const int32_t ddx = std::abs(o.cell_x - cx), ddz = std::abs(o.cell_z - cz);
            if (ddx > 4 || ddz > 4) continue;
            ++near;
            if (ddx + ddz < nearest) nearest = ddx + ddz;
        }
        // Rejects a crowded spot: more than 10 cars within 4 cells on both axes, or one with a
        // cell distance of 3 or less. A car 2 cells off in x and 1 in z gives 3 and blocks; 2 and
        // 2 give 4 and pass.
        if (near > 10 || nearest <= 3) {
            FreeAISlot(slot);
            return 0;
        }
        ai.junction_flags = RouteData.exit_info;
        ai.junction_distance = RouteData.distance_ahead;
        ai.junction_distance_back = RouteData.distance_behind;
        ai.junction = RouteData.junction;
    }
    if (road < 0 && ClosestParked(AiCellX(x), AiCellZ(z)) < 2) {
        FreeAISlot(slot);
        return 0;
    }
    if (parked) {
        // Three parked cars in four carry an alarm. The countdown of 255 keeps the car from being
        // woken straight after it is placed.
        if ((Random() & 3) != 0) ai.alarm = 1;
        ai.settle_ticks = 0;
        ai.state = kAiParked;
        ai.countdown = 255;
    }

    car.heading = road < 0 ? choice * 1024 : direction * 1024;
    ai.target_x = ai.target_z = kNoTarget;
    ai.speed = 0;
    ai.target_speed = 130;
    // Models run from 3 to 11, or only 3 and 4 on level 6. Models 1 and 2 stay out of the draw, as
    // the police code below uses them.
    ai.model = uint8_t(GameLevel == 6 ? 3 + Random() % 2 : 3 + Random() % 9);
    ai.palette = uint8_t(ai.model == 9 ? 16 : 4 + Random() % 10);
    ai.cop_slot = 0;
    if (!parked) {
        // The first moving car placed after a request becomes police. The request is cleared even
        // when no police record is free, so it is dropped rather than kept; a parked car leaves it
        // pending.
        if (RequestCopCar == 1) {
            const int index = GetCopCarSlot();
            if (index >= 0) {
                ai.cop_slot = uint8_t(index + 1);
                ai.siren_phase = 0;
                ai.palette = 25;
                SetUpCopData(&car, index, 1, 0);
                ++num_active_cops;
                if (gUseBadGuyModel == 1) {
                    // With both models enabled, half the police cars use model 1 and half model 2.
                    if (gUseCopModel == 1 && (Random() & 1)) {
                        ai.model = 1;
                    } else {
                        ai.model = 2;
                        // A level outside 0 to 7 falls back to the first row. There the count is
                        // 2, so the draw gives palette 17 or 8; a row with count 0 gives 17.
                        const int city = GameLevel >= 0 && GameLevel < 8 ? GameLevel : 0;
                        const int count = kBadGuyColours[city][0];
                        const int r = Random();
                        ai.palette = uint8_t(count > 0 ? kBadGuyColours[city][1 + std::abs(r) % count]
                                                       : kDefaultBadGuyPalette);
                    }
                } else {
                    ai.model = 1;
                }
            }
        }
        RequestCopCar = 0;
    }
    car.model = ai.model;
    car.world_pos[0] = x;
    car.world_pos[2] = z;
    InitPingedCar(&car, &ai);
    SetCells(ai, car);
    ai.lane = int8_t(GetCurrentLane(&ai));
    ai.light_flags = kLightRouteRefresh;
    CreateDentableCar(slot);
    TempBuildHandlingMatrix(&car, 1);
    return 1;
}

// Places a parked car or a road blocker at an exact position and returns its slot, or -1 when none
// is free. The distance to parked cars is only stored in ClosestCar, not enforced. Having no road,
// a parked car from here is not woken by CivilianState_PARKED.
int AllocateAndPlaceCarAtPosition(int x, int, int z, int heading, int blocker) {
    const int slot = FetchAISlot();
    if (slot < 0) return -1;
    CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
    _CAR_DATA& car = FreshCar(slot);
    ai.road = -1;
    ai.knocked = ai.alarm = ai.in_traffic = 0;
    if (!blocker) ClosestCar = ClosestParked(AiCellX(x), AiCellZ(z));
    // The draw comes first, so a blocker uses up a random number too. Swapping the two conditions
    // would shift all later draws.
    if ((Random() & 1) && !blocker) ai.alarm = 1;
    car.heading = heading;
    ai.speed = 0;
    ai.target_x = ai.target_z = kNoTarget;
    ai.countdown = 255;
    ai.settle_ticks = 0;
    if (blocker) {
        ai.target_speed = 0;
        ai.model = 1;
        ai.palette = 25;
        // A blocker looks like police but holds no police record. Its state is what makes its
        // lights run and what makes FreeAISlot cancel the block.
        ai.state = kAiBlocking;
        ai.siren_phase = 0;
    } else {
        ai.model = uint8_t(3 + Random() % 9);
        ai.target_speed = 130;
        ai.state = kAiParked;
        ai.palette = uint8_t(4 + Random() % 10);
    }
    ai.cop_slot = 0;
    car.model = ai.model;
    car.world_pos[0] = x;
    car.world_pos[2] = z;
    FinishPlacing(slot, car);
    SetCells(ai, car);
    return slot;
}

// Places a mission car at a given position, making room for it if the table is full. It has no
// road and does not pull out into traffic.
void InstantCivilianCar(int id, int model, int colour, int heading, int x, int z) {
    int slot;
    if (gMissionReplaying) {
        if (SpareCarsUsed >= 8) return;
        // Replays use slots 20 to 27 and leave the free-slot stack alone, sharing the count with
        // FetchSpareSlot.
        slot = 20 + SpareCarsUsed++;
    } else {
        slot = FetchAISlot();
        if (slot < 0) {
            // Evict the traffic car with the greatest x + z.
            const int n = gTrafficDensity < kTrafficSlots ? gTrafficDensity : kTrafficSlots;
            int victim = -1;
            int64_t best = 0;
            for (int i = 0; i < n; ++i) {
                if (civilian_ai_data[i].state == kAiEmpty) continue;
                const int64_t s = int64_t(car_data[i + 1].world_pos[0]) + car_data[i + 1].world_pos[2];
                // Sums can be negative, so the first car found is taken whatever its sum.
                // FreeAISlot puts the victim on top of the stack, and the fetch that follows gets
                // that same slot.
                if (victim < 0 || s > best) {
                    victim = i;
                    best = s;
                }
            }
            if (victim >= 0) FreeAISlot(victim);
            slot = FetchAISlot();
            if (slot < 0) {
                if (gDebugLogKeyPhysicsAi) LogTextF("InstantCivilianCar: no slot for mission car %d", id);
                return;
            }
        }
    }
    CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
    _CAR_DATA& car = FreshCar(slot);
    car.heading = heading;
    car.world_pos[0] = x;
    car.world_pos[2] = z;
    car.model = uint8_t(model);
    ai.state = kAiParked;
    ai.mission_car_id = uint8_t(id + 1);
    ai.knocked = 0;
    ai.road = -1;
    ai.alarm = 0;
    ai.in_traffic = 0;
    InitPingedCar(&car, &ai);
    ai.speed = 0;
    ai.model = uint8_t(model);
    ai.target_x = ai.target_z = kNoTarget;
    ai.palette = uint8_t(colour + 4);
    ai.target_speed = 0;
    ai.cop_slot = 0;
    if (model == 1 || model == 2) {
        // Models 1 and 2 override the requested colour. If no police record is free, the car keeps
        // its look and is placed without one.
        ai.palette = model == 1 ? 25 : 4;
        const int index = GetCopCarSlot();
        if (index >= 0) {
            SetUpCopData(&car, index, 1, 0);
            ++num_active_cops;
            ai.cop_slot = uint8_t(index + 1);
        }
    }
    CreateDentableCar(slot);
    TempBuildHandlingMatrix(&car, 1);
    ai.light_flags = 0;
    SetCells(ai, car);
}

// Places a police car that begins in pursuit at once. It turns to kAiPursuit only after a police
// record has been obtained, since the pursuit code depends on cop_slot.
void InstantCopCar(int heading, int x, int z) {
    const int slot = FetchAISlot();
    if (slot < 0) return;
    CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
    _CAR_DATA& car = FreshCar(slot);
    ai.knocked = ai.alarm = 0;
    ai.road = -1;
    ai.state = kAiMoving;
    ai.in_traffic = 1;
    if (!SelectNextRoad(&ai)) return;
    car.heading = heading;
    ai.speed = 0;
    ai.target_x = ai.target_z = kNoTarget;
    ai.target_speed = 130;
    // Replaced by 25 before the car is placed, but the draw still moves the random sequence on.
    ai.palette = uint8_t(4 + Random() % 10);
    ai.cop_slot = 0;
    ai.model = 1;
    const int index = GetCopCarSlot();
    if (index < 0) {
        // No police record: the slot goes back rather than keep a car with no position.
        FreeAISlot(slot);
        return;
    }
    ai.cop_slot = uint8_t(index + 1);
    ai.palette = 25;
    ai.siren_phase = 0;
    SetUpCopData(&car, index, 1, 0);
    ++num_active_cops;
    ai.state = kAiPursuit;
    car.model = 1;
    car.world_pos[0] = x;
    car.world_pos[2] = z;
    FinishPlacing(slot, car);
    SetCells(ai, car);
    ai.lane = int8_t(GetCurrentLane(&ai));
    ai.light_flags = kLightRouteRefresh;
}

// Gives a police record to a car already on the road, which keeps its place and motion because the
// car record is not wiped. At the police limit it returns early and leaves RequestCopCar as it is;
// otherwise a pending request is cleared, even if no record was free.
void TryWakingFakeCopCar(int slot) {
    if (slot < 0 || slot >= kTrafficSlots || num_active_cops >= max_active_cops) return;
    CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
    const int index = GetCopCarSlot();
    if (index >= 0) {
        ai.cop_slot = uint8_t(index + 1);
        ai.siren_phase = 0;
        ai.palette = 25;
        SetUpCopData(&car_data[slot + 1], index, 0, 1);
        ++num_active_cops;
    }
    RequestCopCar = 0;
}
