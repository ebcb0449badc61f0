// The police: cop records, the per-tick police update and detection pass, the pursuit state of a
// cop car's AI record, and route planning toward the player (cop_ai.h).
#include "Game/vehicles/cop_ai.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Game/missions/mission.h"
#include "Game/replay/cut_scene.h"
#include "Game/replay/replay.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/cop_externals.h"
#include "Game/vehicles/cops.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/pathfind.h"
#include "Game/vehicles/road_block.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/level_roads.h"
#include "Game/world/roads.h"
#include "Game/world/visibility.h"

// Runs the police cars as records in cop_data, each tied to a traffic AI record by a cop_slot that
// counts from 1, while the car itself is car_data[slot + 1]. InitCops resets the state first; then
// ControlCops decides per tick whether the player is seen, updates the rating and asks for more
// cars. ControlCopDetectModes moves an AI record into pursuit, and CopState_PURSUIT turns the
// player's position or a planned route into steering and torque. Planning is spread over eight
// ticks, one record per tick. CarTail, pathStraight, close_cars and the grid are shared scratch
// that the next cop overwrites, so nothing in them belongs to one car.
COP_DATA cop_data[kCopRecords];
int32_t num_active_cops = 0, max_active_cops = 0, suggested_active_cops = 0;
int32_t cop_respawn_timer = 0, gCopRespawnTime = 0;
int32_t CopsAllowed = 1, player_position_known = 0, OutOfSightCount = 513;
int32_t gBatterPlayer = 0, gbCopCarImmortality = 0, gPuppyDogCop = 0, gCopCarWipedOutDamage = 7000;
// The scales are fixed point with 4096 as 1.0. The limits are the extra share added as
// FelonyRating nears 4096, so 819 adds about a fifth.
int32_t gCopDesiredSpeedScale = 4096, autoDesiredSpeedScaleLimit = 819, gCopMaxPowerScale = 4096,
        autoMaxPowerScaleLimit = 819;
int32_t RoadblockTimer = 450;
int32_t gCopData[15];
int32_t CarTail[4];
int32_t pathStraight = 0;
uint8_t CopWorkMem[10000];
int32_t CopVisCellX = 0, CopVisCellZ = 0;
int32_t last_known_x = 0, last_known_z = 0, valid_target_position = 0, last_carx = 0, last_carz = 0;
int32_t player_next_junction = 0;
int32_t gOpponentBarForCarDestroy = 0;

namespace {

constexpr int32_t kSpeed1[3] = {290, 300, 310};
constexpr int32_t kSpeed2[3] = {340, 380, 420};

// 128 x sqrt(1 + (i / 64)^2), i = 0..64.
const uint8_t* Sqtbl() {
    static uint8_t table[65];
    static bool built = false;
    if (!built) {
        // The largest entry, i = 64, is 181, so the table fits in bytes.
        for (int i = 0; i < 65; ++i) table[i] = uint8_t(128.0 * std::sqrt(1.0 + (i / 64.0) * (i / 64.0)));
        built = true;
    }
    return table;
}

// max(a, b) x sqtbl[min x 64 / max] / 128; 0 for two equal points (no division by 0).
int32_t SqtblDistance(int64_t dx, int64_t dz) {
    const int64_t a = std::llabs(dx), b = std::llabs(dz);
    const int64_t hi = a > b ? a : b, lo = a > b ? b : a;
    if (hi == 0) return 0;
    // For dx 3000 and dz 4000 the index is 48, the entry 160, and the result 4000 x 160 / 128 =
    // 5000.
    return int32_t(hi * Sqtbl()[lo * 64 / hi] / 128);
}

int DifficultyIndex() { return gDifficulty < 0 ? 0 : gDifficulty > 2 ? 2 : gDifficulty; }

// Gives each of the eight records one tick in eight for grid and route work. Slot 1 runs when the
// low three frame bits are 0; slot 0, no record, never matches.
bool CopsTurn(const CIVILIAN_AI_DATA* ai) { return (game_frame & 7) == ai->cop_slot - 1; }

// Reads the visible set that ControlCopDetection builds around the player, so its answer is only
// as fresh as that call.
bool PositionInPlayerView(int32_t x, int32_t z) {
    VECTOR v = {float(x), 0, float(z), 0};
    return PositionVisible(&v, CopWorkMem, CopVisCellX, CopVisCellZ) != 0;
}

COP_DATA* CopOf(const CIVILIAN_AI_DATA* ai) {
    if (ai->cop_slot < 1 || ai->cop_slot > kCopRecords) return nullptr;
    return &cop_data[ai->cop_slot - 1];
}

// Wraps an angle of 4096 units per turn into -2048..2047, the short way round: 3000 becomes -1096.
int SignedAngle(int a) { return ((a + 2048) & 4095) - 2048; }

}  // namespace

// Adds half a cell of 1500 and rounds down. The negative branch is needed because C++ division
// truncates toward zero: v = -1 must give cell -1, not 0.
int32_t CopCellX(int32_t x) {
    const int64_t v = int64_t(x) + RoadMapUnitXMid + 750;
    return int32_t(v >= 0 ? v / 1500 : -((-v + 1499) / 1500));
}
// The z axis is flipped, so rows grow as world z falls.
int32_t CopCellZ(int32_t z) {
    const int64_t v = int64_t(RoadMapUnitZMid) - z + 750;
    return int32_t(v >= 0 ? v / 1500 : -((-v + 1499) / 1500));
}

// A cheap overestimate: 3000 and 4000 give 5500 where the true distance is 5000. Thresholds
// compared with it are tuned in these units, not those of SqtblDistance.
int32_t ApproxDistance(int32_t dx, int32_t dz) {
    const int64_t a = std::llabs(int64_t(dx)), b = std::llabs(int64_t(dz));
    const int64_t d = a > b ? a + b / 2 : b + a / 2;
    return d > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(d);
}

// ---- Records

int GetCopCarSlot() {
    for (int k = 0; k < kCopRecords; ++k)
        if (!cop_data[k].active) {
            // The record is cleaned but not marked active, so a second call before SetUpCopData
            // returns the same index.
            std::memset(&cop_data[k], 0, sizeof cop_data[k]);
            cop_data[k].index = k;
            cop_data[k].station_node = -1;
            return k;
        }
    return -1;
}

// Wipes the record before filling it, so route, counters and target history start at zero. Only
// the pointer to the car is kept; the fields whose neutral value is not zero are set by hand.
void SetUpCopData(_CAR_DATA* car, int index, int snap_heading, int half_power) {
    if (index < 0 || index >= kCopRecords) return;
    COP_DATA& cop = cop_data[index];
    std::memset(&cop, 0, sizeof cop);
    cop.index = index;
    cop.station_node = -1;
    cop.active = 1;
    cop.car = car;
    cop.snap_heading = snap_heading;
    cop.half_power = half_power;
    cop.light_level = 1.0f;
}

void ReleaseCopRecord(int index) {
    // Only the active flag is dropped. The car pointer stays behind, which is why CopCar tests
    // active before handing it out.
    if (index >= 0 && index < kCopRecords) cop_data[index].active = 0;
}

float CopLightLevel(int index) { return index >= 0 && index < kCopRecords ? cop_data[index].light_level : 1.0f; }

bool CopNearPlayer(int index) {
    if (index < 0 || index >= kCopRecords) return false;
    const COP_DATA& c = cop_data[index];
    return c.active && c.close_to_player && !c.wrecked;
}

int32_t CopDamage(int index) {
    return index >= 0 && index < kCopRecords && cop_data[index].active ? cop_data[index].damage : 0;
}

_CAR_DATA* CopCar(int index) {
    return index >= 0 && index < kCopRecords && cop_data[index].active ? cop_data[index].car : nullptr;
}

// Takes the 1-based cop_slot of an AI record, unlike the neighbouring functions, which take the
// 0-based record index.
void CopSetWrecked(int cop_slot) {
    if (cop_slot >= 1 && cop_slot <= kCopRecords) cop_data[cop_slot - 1].wrecked = 1;
}

// ---- Start and per tick

void InitCops() {
    InitPathFind();
    std::memset(CopWorkMem, 0, sizeof CopWorkMem);
    last_known_x = last_known_z = pathStraight = 0;
    std::memset(CarTail, 0, sizeof CarTail);
    CopsCanSeePlayer = player_next_junction = num_active_cops = cop_respawn_timer = max_active_cops = 0;
    valid_target_position = player_position_known = last_carx = last_carz = OverlayOccupancyGrid = 0;
    LastHeading = -1;
    suggested_active_cops = (gMissionRecording || gMissionReplaying) ? 0 : 1;
    CopsAllowed = 1;
    std::memset(cop_data, 0, sizeof cop_data);
    for (int k = 0; k < kCopRecords; ++k) {
        cop_data[k].index = k;
        // Zero is a real route index, so "no node" has to be written as -1 after the memset.
        cop_data[k].station_node = -1;
    }
    static constexpr int32_t kWords[8] = {682, 746, 810, 874, 938, 1002, 1066, 1130};
    for (int i = 0; i < 8; ++i) gCopData[6 + i] = kWords[i];
    gCopData[14] = 0x7FFFFFFF;
    LastCopMessage = -1;
    // 513 lies past the 512-tick limit, so a new game starts as already lost and the loss
    // announcement in ControlCopDetection does not fire.
    OutOfSightCount = 513;
    InitialiseFelonyData(&gFelonyData);
    LastCopMessage = -1;
    ManageCopSightData(&CopSightData);
    InitialiseAStar();
}

void ControlCopForceLost() {
    // The next detection pass raises -1 to 1 and, if no cop sees the player, drops it to 0 at once
    // because the count is already 513. The loss speech, tied to a count of exactly 512, is
    // skipped.
    player_position_known = -1;
    OutOfSightCount = 513;
}

void ControlCops() {
    if (gCheatFlags[2] && !gPuppyDogCop && CurrentGameType() != 3) FelonyRating = 0;
    // Placed after the other cheat, so with both on the full rating wins.
    if (gCheatFlags[6]) {
        FelonyRating = 4095;
        RoadblockTimer = 300;
        gCopData[5] = 0;
    }
    // Leaves before detection, felony and road blocks, so the rating and the respawn timer stay
    // frozen while police are off.
    if (!CopsAllowed || gMissionSetting || gMissionRecording || gMissionReplaying || gDoTraining) {
        player_position_known = 0;
        RequestCopCar = 0;
        CopsCanSeePlayer = 0;
        return;
    }
    // Nothing in this function clears the flag again, so cops keep ramming even if the rating
    // later drops.
    if (FelonyRating == 4095) gBatterPlayer = 1;
    ControlCopDetection();
    AdjustFelony(&gFelonyData);
    ControlRoadBlock();
    const int wanted = CopsWantedForRating(FelonyRating);
    suggested_active_cops = wanted;
    // Counts ticks with too few cops and asks for a car once the count exceeds gCopRespawnTime: a
    // value of 100 raises the request on the 101st tick. Reaching the wanted number restarts the
    // wait.
    if (num_active_cops < wanted && max_active_cops != 0) {
        if (++cop_respawn_timer > gCopRespawnTime) RequestCopCar = 1;
    } else {
        cop_respawn_timer = 0;
    }
    if (OverlayOccupancyGrid) DisplayOccupancyGrid();
}

void ControlCopDetection() {
    if (gCheatFlags[6]) {
        CopsCanSeePlayer = 1;
        player_position_known = 2;
        return;
    }
    const _CAR_DATA& player = car_data[0];
    VECTOR at = {float(player.world_pos[0]), float(player.world_pos[1]), float(player.world_pos[2]), 0};
    // Must come before the loop, since PositionInPlayerView tests against this set and these cell
    // coordinates.
    GetVisSetAtPosition(&at, CopWorkMem, &CopVisCellX, &CopVisCellZ);
    ManageCopSightData(&CopSightData);
    // Becomes 1 on the first pass after a loss and 2 from the next on; the code below lowers it
    // again only once the sight timeout has run out.
    player_position_known = player_position_known < 1 ? 1 : 2;
    CopsCanSeePlayer = 0;
    bool seen = false;
    // Stops at the first cop that sees the player, so knocked is cleared only for the records
    // reached up to then.
    for (int k = 0; k < kCopRecords && !seen; ++k) {
        COP_DATA& cop = cop_data[k];
        if (!cop.active || cop.wrecked || !cop.car) continue;
        const int slot = cop.car->id - 1;
        if (slot >= 0 && slot < kAiRecords) civilian_ai_data[slot].knocked = 0;
        // A cop flagged close by its last pursuit tick counts as seeing the player without a sight
        // test; the others must be in the player's view and pass CopCanSeePlayer.
        if (cop.close_to_player ||
            (PositionInPlayerView(cop.pos[0], cop.pos[2]) && CopCanSeePlayer(&CopSightData, &cop)))
            seen = true;
    }
    if (seen) {
        CopsCanSeePlayer = 1;
        OutOfSightCount = 0;
        return;
    }
    // Grace period: for 512 unseen ticks the known position is kept, so pursuit goes on after a
    // brief loss of sight.
    if (OutOfSightCount < 512) {
        ++OutOfSightCount;
        return;
    }
    // Reached once per loss. The -1 lasts for this tick only; moving the count to 513 sends later
    // passes to the branch that writes 0.
    if (OutOfSightCount == 512) {
        player_position_known = -1;
        OutOfSightCount = 513;
        if (FelonyRating > 681) PlayCopSpeech(0x800A);
    } else {
        player_position_known = 0;
    }
    for (int k = 0; k < kCopRecords; ++k) {
        COP_DATA& cop = cop_data[k];
        if (!cop.active || cop.route_length >= 5 || cop.wrecked || !cop.car) continue;
        if (PositionInPlayerView(cop.car->world_pos[0], cop.car->world_pos[2])) continue;
        // Cops with fewer than five route nodes and out of the player's view give up on the 101st
        // such tick. The count pauses rather than resets while a cop is in view, so the ticks need
        // not be consecutive.
        if (++cop.unseen_ticks > 100) {
            cop.unseen_ticks = 0;
            const int slot = cop.car->id - 1;
            if (slot >= 0 && slot < kAiRecords && civilian_ai_data[slot].state == kAiPursuit)
                civilian_ai_data[slot].state = kAiMoving;
        }
    }
}

void ControlCopDetectModes(CIVILIAN_AI_DATA* ai) {
    COP_DATA* cop = CopOf(ai);
    if (!cop) return;
    // Tests the known position, not current sight, so cops can still join the chase during the
    // grace period.
    if (FelonyRating >= kFelonyWanted && player_position_known >= 1) {
        ai->state = kAiPursuit;
        return;
    }
    // Leaving pursuit is not decided here; ControlCopDetection does that when the player stays
    // lost.
    if (ai->state == kAiPursuit) return;
    const _CAR_DATA& car = car_data[ai->slot + 1];
    cop->pos[0] = car.world_pos[0];
    cop->pos[2] = car.world_pos[2];
    cop->speed = car.speed;
    cop->heading = car.heading;
    cop->snap_heading = 0;
    // A cop not in pursuit still refreshes the grid around the player on its turn. The offsets are
    // discarded, as no route is planned.
    if (CopsTurn(ai)) {
        int dc, dr;
        ControlGridGeneration(cop, &dc, &dr, 1);
    }
}

// ---- Pursuit

void CopState_PURSUIT(CIVILIAN_AI_DATA* ai, int) {
    // Order matters in this function: health checks, unsticking, choice of target, smoothing,
    // steering and speed, torque, then planning. A route found at the end is thus first followed
    // on the next tick.
    COP_DATA* cop = CopOf(ai);
    _CAR_DATA& car = car_data[ai->slot + 1];
    if (!cop) {
        car.drive_torque = 0;
        return;
    }
    const _CAR_DATA& player = car_data[0];
    if (!CopsAllowed || CutSceneActive) {
        car.drive_torque = 0;
        return;
    }
    if (cop->wrecked) {
        car.drive_torque = 0;
        // A wreck's light fades by a hundredth per tick, from 1.0 to nearly dark in about 100
        // ticks.
        if (cop->light_level > 0.01f) cop->light_level -= 0.01f;
        return;
    }
    // With immortality on the sum stays 0, so CopDamage reports 0 as well.
    int32_t damage = 0;
    if (!gbCopCarImmortality)
        for (int32_t z : car.zone_damage) damage += z;
    cop->damage = damage;
    if (damage > gCopCarWipedOutDamage) {
        cop->wrecked = 1;
        car.drive_torque = 0;
        return;
    }
    cop->wrecked = 0;
    cop->pos[0] = car.world_pos[0];
    cop->pos[2] = car.world_pos[2];
    cop->speed = car.speed;
    cop->heading = car.heading;
    const int32_t v = (car.forward_speed + 2048) >> 12;
    // Shared between cops, so it is cleared here to keep another car's straight road from raising
    // this one's speed and power.
    pathStraight = 0;

    // Counts only while the cop wants to move; one that is meant to stand still is not stuck.
    if (car.speed < 5 && cop->desired_speed != 0) ++cop->stuck_ticks;
    else cop->stuck_ticks = 0;
    if (car.wheels_on_ground < 3) {
        // More than 200 ticks in a row with fewer than three wheels down makes the car a wreck; a
        // single tick with three resets the count.
        if (++cop->tilt_ticks > 200) {
            cop->wrecked = 1;
            return;
        }
    } else {
        cop->tilt_ticks = 0;
    }
    // After 11 stuck ticks the drive direction flips for 22 ticks. The steering varies with the
    // attempt number so the car does not repeat the same failed move: attempts 1, 2 and 3 give
    // 128, -128 and 384.
    if (cop->stuck_ticks > 10 && cop->reverse_ticks == 0) {
        const int n = ++cop->unstick_count;
        cop->stuck_ticks = 0;
        cop->desired_speed = cop->desired_speed < 0 ? 300 : -300;
        cop->reverse_ticks = 22;
        cop->steer = (((5 * n) & 7) >> 1) * 256 - 384;
    }

    const int64_t rvx = int64_t(player.vel[0]) - car.vel[0];
    const int64_t rvz = int64_t(player.vel[2]) - car.vel[2];
    // Measures to where the player will be relative to the cop 16 ticks ahead: velocity has 12
    // fraction bits, and 4096 / 256 = 16.
    const int32_t d = SqtblDistance(player.world_pos[0] + rvx / 256 - car.world_pos[0],
                                    player.world_pos[2] + rvz / 256 - car.world_pos[2]);
    // Without a valid route the close range widens from 2000 to 8400, so the cop drives straight
    // at the player instead of idling until a route is found.
    cop->close_to_player = (d < 2000 || (!cop->route_valid && d < 8400)) ? 1 : 0;

    bool chosen = false;
    bool branch_run = false;
    int32_t sx = 0, sz = 0;
    if (cop->reverse_ticks < 1) {
        branch_run = true;
        if (d < 12000) {
            const int64_t wx = (rvx + 2048) >> 12, wz = (rvz + 2048) >> 12;
            const int64_t kx = int64_t(car.world_pos[0]) - player.world_pos[0];
            const int64_t kz = int64_t(car.world_pos[2]) - player.world_pos[2];
            // Time of closest approach at current velocities; the + 1 prevents division by zero
            // when both move alike. With the cop 3000 ahead and the player closing at 100 per tick
            // it is 300000 / 10001 = 29, cut to 21 when not ramming.
            int64_t t = (wx * kx + wz * kz) / (wx * wx + wz * wz + 1);
            if (!gBatterPlayer) t = t * 3 / 4;
            if (t < 0) t = 0;
            if (t > 60) t = 60;
            const int64_t qx = player.world_pos[0] + ((player.vel[0] * t + 2048) >> 12);
            const int64_t qz = player.world_pos[2] + ((player.vel[2] * t + 2048) >> 12);
            // Ramming aims at the predicted position, shifted 128 units along the car's side axis;
            // otherwise the aim is 256 units back along its mat[2], mat[8] axis, behind the
            // player.
            if (gBatterPlayer) {
                CarTail[0] = int32_t(qx + player.mat[0] / 32);
                CarTail[2] = int32_t(qz + player.mat[6] / 32);
            } else {
                CarTail[0] = int32_t(qx - player.mat[2] / 16);
                CarTail[2] = int32_t(qz - player.mat[8] / 16);
            }
            CarTail[1] = player.world_pos[1];
        } else {
            CarTail[0] = player.world_pos[0];
            CarTail[1] = player.world_pos[1];
            CarTail[2] = player.world_pos[2];
        }
        if (cop->close_to_player) {
            sx = CarTail[0], sz = CarTail[2], chosen = true;
            // Direct chase makes the old route stale, so it is dropped and planning starts afresh.
            cop->route_valid = 0;
            cop->target_x = player.world_pos[0];
            cop->target_z = player.world_pos[2];
            cop->target_cell_x = CopCellX(cop->target_x);
            cop->target_cell_z = CopCellZ(cop->target_z);
        } else if (cop->route_valid) {
            const int s = FindStation(cop);
            int32_t px = car.world_pos[0], pz = car.world_pos[2];
            FindPointOnPath(cop, s, &px, &pz);
            // Sideways distance from the car to its own point on the route. Beyond 3400 the car
            // has left the route, which is then abandoned.
            const int64_t side = (int64_t(car.mat[0]) * (px - car.world_pos[0]) + int64_t(car.mat[6]) * (pz - car.world_pos[2])) >> 12;
            if (side > 3400 || side < -3400) {
                cop->route_valid = 0;
            } else if (cop->route_valid) {
                // Looks farther ahead with speed: at 200 the aim is 3000 past the car's station.
                // The call can clear route_valid, hence the test after it.
                FindPointOnPath(cop, s + 10 * car.speed + 1000, &px, &pz);
                if (cop->route_valid) sx = px, sz = pz, chosen = true;
            }
        }
    } else {
        --cop->reverse_ticks;
    }
    if (!chosen) sx = CarTail[0], sz = CarTail[2];
    int32_t(*h)[4] = cop->target_history;
    // Equals h[1] plus half of the target minus h[3]. A steadily moving target passes without lag
    // (960, 980 and a new 1000 give 1000), while a sudden jump is halved on its first tick.
    sx = int32_t((2 * int64_t(h[1][0]) - h[3][0] + sx) >> 1);
    sz = int32_t((2 * int64_t(h[1][2]) - h[3][2] + sz) >> 1);
    std::memmove(&h[1], &h[0], 3 * sizeof h[0]);
    h[0][0] = sx, h[0][1] = 0, h[0][2] = sz, h[0][3] = 0;

    if (chosen) {
        const int64_t ax = car.mat[0], az = car.mat[6];
        // The forward direction is the side axis turned by a quarter; f is then the distance ahead
        // and lat the distance to the side, both in world units.
        const int64_t fx = -az, fz = ax;
        const int64_t ex = int64_t(sx) - car.world_pos[0], ez = int64_t(sz) - car.world_pos[2];
        const int64_t f = (fx * ex + fz * ez) >> 12;
        const int64_t lat = (ax * ex + az * ez) >> 12;
        // Subtracts about 20 ticks of present sideways drift (4096 / 198), so a car already
        // sliding toward the target does not oversteer.
        const int64_t latd = lat - ((ax * car.vel[0] + az * car.vel[2] + 2048) >> 12) / 198;
        const bool same_sign = (lat >= 0) == (v >= 0);
        // Target within about 27 degrees of straight ahead. This also guarantees f > 0 for the
        // division below.
        if (2 * std::llabs(latd) < f) {
            const int64_t base_speed = pathStraight ? kSpeed2[DifficultyIndex()] : kSpeed1[DifficultyIndex()];
            // Medium difficulty at rating 4095 with the default scales: 300 x (4096 + 818) / 4096
            // = 359.
            cop->desired_speed = int32_t(
                (base_speed * (gCopDesiredSpeedScale + ((int64_t(FelonyRating) * autoDesiredSpeedScaleLimit) >> 12))) >> 12);
            if (gPuppyDogCop && cop->close_to_player) {
                // Follows at the player's speed plus 10 up to 4000 away, then blends toward the
                // full speed, which is reached at 8000.
                const int32_t base = player.speed + 10;
                cop->desired_speed =
                    d <= 4000 ? base : int32_t(base + int64_t(d - 4000) * (cop->desired_speed - base) / 4000);
            }
            cop->steer = int32_t(lat * 512 / f);
        } else if (std::llabs(latd) < 4 * f && cop->close_to_player) {
            cop->desired_speed = -100;
            cop->steer = same_sign ? 284 : -284;
        } else {
            // Target far to the side or behind: full lock at low speed. A ramming cop that is
            // already reversing keeps reversing, so it does not switch direction each tick.
            cop->desired_speed = (gBatterPlayer && cop->close_to_player && cop->desired_speed < 0) ? -110 : 110;
            cop->steer = same_sign ? 512 : -512;
        }
        car.cop_flag = 1;
    }
    // No target and no unsticking in progress: stop. The zero speed also keeps stuck_ticks from
    // growing. During an unstick move the speed and steering set above must survive, so they are
    // left alone.
    if (!chosen && branch_run) {
        cop->steer = 0;
        cop->desired_speed = 0;
    }
    if (cop->block_ticks > 0) --cop->block_ticks;
    // Near the player the speed blends toward the player's minus 20, at least 20, to avoid
    // ramming. At distance 2048, player speed 120 and desired 300, the result is 200.
    if (d < 4096 && !gBatterPlayer && cop->desired_speed > 0) {
        const int64_t pace = player.speed - 20 > 20 ? player.speed - 20 : 20;
        cop->desired_speed = int32_t(((4096 - d) * pace + int64_t(d) * cop->desired_speed + 2048) >> 12);
    }
    int64_t power = int64_t(gDifficulty + 8) * 1024;
    if (pathStraight) power += int64_t(gDifficulty + 4) * 1024;
    power = (power * (gCopMaxPowerScale + ((int64_t(FelonyRating) * autoMaxPowerScaleLimit) >> 12))) >> 12;
    if (cop->half_power) power /= 2;
    const int64_t e = int64_t(cop->desired_speed) - v;
    // Proportional within 50 of the desired speed, full power beyond, so the torque does not jump
    // between extremes near the target speed.
    int64_t torque = e < -50 ? -power : e > 50 ? power : e * power / 50;
    // Softens the start: 80/128 of the torque at standstill, rising to nearly full at 47.
    if (car.speed < 48) torque = torque * (car.speed + 80) / 128;
    if (car.cop_flag == 1) torque /= 2;
    car.drive_torque = int32_t(torque);
    const int32_t diff = cop->steer - car.wheel_angle;
    // The wheels turn at most 200 per tick, so going from 0 to 512 takes three ticks.
    car.wheel_angle += diff > 200 ? 200 : diff < -200 ? -200 : diff;

    --cop->route_timer;
    if (CopsTurn(ai)) {
        // An expired route is dropped before planning, so the new search starts at the car instead
        // of extending the old route.
        if (cop->route_timer < 0) cop->route_valid = 0;
        CalculateRoadRouteToPlayer(cop);
        // A newly placed cop is turned once to face along its first route. The matrix has to be
        // rebuilt with the heading, and a negative heading, meaning no next node, leaves the car
        // as it was.
        if (cop->route_valid && cop->snap_heading == 1) {
            car.heading = cop->route[0].heading < 0 ? car.heading : cop->route[0].heading;
            TempBuildHandlingMatrix(&car, 0);
            cop->block_ticks = 0;
            cop->snap_heading = 0;
        }
    }
}

// ---- Planning

int AddCopCar(COP_DATA* cop, const CIVILIAN_AI_DATA* ai) {
    const _CAR_DATA& k = car_data[ai->slot + 1];
    // Answers whether the car in this AI slot should count as an obstacle for the cop's planning.
    // Distances of 15000 or more are ignored.
    const int32_t d = ApproxDistance(k.world_pos[0] - cop->pos[0], k.world_pos[2] - cop->pos[2]);
    if (d >= 15000) return 0;
    // Ordinary traffic and wrecked police count at once. Only a working cop goes through the
    // course prediction below.
    if (ai->cop_slot == 0 || ai->cop_slot > kCopRecords || cop_data[ai->cop_slot - 1].wrecked) return 1;
    const int bearing = Arc_Tan(k.world_pos[0] - cop->pos[0], k.world_pos[2] - cop->pos[2]);
    const int delta = SignedAngle(bearing - cop->heading);
    if (delta > 1023 || delta < -1023) return 0;
    const int32_t s = cop->speed;
    if (s == 0) return 0;
    int n = d / s;
    if (n == 0) return 0;
    int scale = 1;
    // Turns the ticks needed to cover the distance into samples. From 4 ticks on, each sample
    // spans 4, with at most 20 samples: distance 6000 at speed 100 is 60 ticks, so 15 samples.
    if (n >= 4) {
        n = n / 4 < 20 ? n / 4 : 20;
        scale = 4;
    }
    if (n < 0) return 0;
    const int hc = cop->heading & 4095, hk = k.heading & 4095;
    // Relative movement per sample. The entry 1024 further on is the cosine, a quarter turn ahead
    // of the sine.
    const int64_t step_x = (int64_t(k.speed) * int_sintab[hk] - int64_t(s) * int_sintab[hc]) * scale / 4096;
    const int64_t step_z = (int64_t(k.speed) * int_sintab[hk + 1024] - int64_t(s) * int_sintab[hc + 1024]) * scale / 4096;
    int64_t rx = int64_t(k.world_pos[0]) - cop->pos[0] + step_x;
    int64_t rz = int64_t(k.world_pos[2]) - cop->pos[2] + step_z;
    for (int i = 0; i < n; ++i) {
        // The paths come within 1200 of each other, so the other cop is treated as being in the
        // way.
        if (ApproxDistance(int32_t(rx), int32_t(rz)) < 1200) {
            cop->block_ticks = 20;
            return 1;
        }
        rx += step_x;
        rz += step_z;
    }
    return 0;
}

int ControlCopTargetting(COP_DATA* cop) {
    if (player_next_junction < 0 || player_next_junction >= NumJunctions || player_next_junction >= kMaxJunctions)
        return 0;
    const int32_t jx = JunctionPositions[player_next_junction].x;
    const int32_t jz = -JunctionPositions[player_next_junction].z;
    const _CAR_DATA& player = car_data[0];
    // Cuts the player off at the next junction, but only for a cop near that junction and far from
    // the player.
    if (ApproxDistance(jx - cop->pos[0], jz - cop->pos[2]) < 40500 &&
        ApproxDistance(player.world_pos[0] - cop->pos[0], player.world_pos[2] - cop->pos[2]) > 45000) {
        int g = 0, k = 0;
        for (const COP_DATA& other : cop_data) {
            if (!other.active) continue;
            ++g;
            if (&other != cop && other.targeting_junction) ++k;
        }
        // Keeps the interceptors to half of the active cops: with four active two may go, and a
        // lone cop never does.
        if (k < g / 2) {
            cop->target_x = jx;
            cop->target_z = jz;
            cop->targeting_junction = 1;
            return 1;
        }
    }
    cop->targeting_junction = 0;
    return 0;
}

void ControlGridGeneration(COP_DATA* cop, int* dcol, int* drow, int follow) {
    const _CAR_DATA& player = car_data[0];
    int32_t tx, tz;
    if (follow) {
        tx = player.world_pos[0], tz = player.world_pos[2];
    } else {
        tx = last_known_x, tz = last_known_z;
        if (player_position_known != 0) {
            const uint32_t w = ROADS_GetMapInfo(player.world_pos[0], player.world_pos[2]);
            // Packs bit 0 and bits 26 to 29 of the map word into a cost index of 0 to 31.
            const int value = int((w & 1) | (((w >> 26) & 15) << 1));
            // If the player stands on an impassable cell, the last usable target is kept, since a
            // route could not end there. The first target is accepted regardless.
            if (CostValues[value] != kImpassable || valid_target_position == 0) {
                tx = last_known_x = player.world_pos[0];
                tz = last_known_z = player.world_pos[2];
                valid_target_position = 1;
            }
        }
        // Stored before the junction check, which overwrites the target only when it accepts the
        // junction.
        cop->target_x = tx, cop->target_z = tz;
        if (ControlCopTargetting(cop)) tx = cop->target_x, tz = cop->target_z;
    }
    cop->target_x = tx;
    cop->target_z = tz;
    // The grid is centred on the target, not on the cop; last_carx and last_carz remember that
    // centre for the caller.
    cop->target_cell_x = last_carx = CopCellX(tx);
    cop->target_cell_z = last_carz = CopCellZ(tz);
    GenerateOccupancyGrid(cop->target_cell_x, cop->target_cell_z, cop);
    cop->grid_ready = 1;
    *dcol = cop->target_cell_x - CopCellX(cop->pos[0]);
    *drow = cop->target_cell_z - CopCellZ(cop->pos[2]);
}

void CalculateRoadRouteToPlayer(COP_DATA* cop) {
    // Gathers the nearby obstacles first, because both the reuse test and the planning that
    // follows depend on them.
    num_close_cars = 0;
    for (int slot = 0; slot < kTrafficSlots; ++slot) {
        const CIVILIAN_AI_DATA& ai = civilian_ai_data[slot];
        if (ai.state == kAiEmpty || cop->car == &car_data[slot + 1]) continue;
        if (AddCopCar(cop, &ai)) close_cars[num_close_cars++] = uint8_t(slot);
    }
    const _CAR_DATA& player = car_data[0];
    // Keeps the present route if the cop has barely started it and its target is a junction or
    // still within 3000 of the player. This saves a search.
    if (cop->route_valid && (cop->station == cop->route_first || (cop->station < 2 && num_close_cars == 0)) &&
        (cop->targeting_junction ||
         ApproxDistance(cop->target_x - player.world_pos[0], cop->target_z - player.world_pos[2]) < 3001))
        return;
    int dc = 0, dr = 0;
    ControlGridGeneration(cop, &dc, &dr, 0);
    num_route_entries = 0;
    num_nodes_to_copy = 0;
    // The target's own cell is blocked, so no search is made and the existing route stays as it
    // was.
    if (CostGrid[kGridCentre] >= kImpassable) return;
    if (cop->station >= cop->route_length - 1) cop->route_valid = 0;
    int col = 0, row = 0;
    bool from_route = false;
    if (cop->route_valid) {
        const int cell = KeepRouteStart(cop);
        if (cop->route_valid && cell >= 0) {
            // Moves the cell from the old grid to the new one. Column 30 is 3 right of centre; if
            // the centre column went from 100 to 102, the offset is now 3 + 100 - 102 = 1.
            col = cell % kGridSide - 27 + (cop->route_grid_x - last_carx);
            row = cell / kGridSide - 27 + (cop->route_grid_z - last_carz);
            from_route = true;
        }
    }
    if (!from_route) {
        // KeepRouteStart may have set a count before giving up, and those nodes must not be joined
        // to a route starting at the car.
        num_nodes_to_copy = 0;
        col = -dc;
        row = -dr;
    }
    const int index = kGridCentre + col + kGridSide * row;
    // A single node gives no stretch to drive along, so at least two are required.
    if (GetRouteAStar(cop, col, row, index) == 1 && num_route_entries > 1) {
        cop->station = 1;
        cop->route_first = 1;
        cop->route_timer = 120;
        cop->route_valid = 1;
        cop->route_length = num_route_entries;
    } else {
        cop->route_valid = 0;
    }
    num_nodes_to_copy = 0;
    // Stored even after a failed search, as later cell conversions are relative to this centre.
    cop->route_grid_x = last_carx;
    cop->route_grid_z = last_carz;
}

// ---- Snapshot block

void CopAiStateSave(uint8_t* block) {
    ByteWriter w;
    // The order here is the block format and must match the indices in CopAiStateLoad: 10 values,
    // 15 from gCopData and 2 flags make 27 words, or 108 bytes.
    for (int32_t v : {last_carx, last_carz, last_known_x, last_known_z, RoadblockTimer, pathStraight, gPuppyDogCop,
                      gOpponentBarForCarDestroy, LastHeading, valid_target_position})
        w.s32le(v);
    for (int32_t v : gCopData) w.s32le(v);
    w.s32le(gbCopCarImmortality);
    w.s32le(gBatterPlayer);
    std::memcpy(block, w.data().data(), kCopAiStateBytes);
}

bool CopAiStateLoad(const uint8_t* block) {
    ByteReader r(block, kCopAiStateBytes);
    int32_t v[27];
    // Reads into a local array first, so a refused block leaves the current state unchanged.
    for (int32_t& x : v) x = r.s32le();
    const bool flag_ok = (v[5] == 0 || v[5] == 1) && (v[9] == 0 || v[9] == 1);
    if (!r.ok() || v[4] < 0 || !flag_ok) {
        LogTextF("CopAiStateLoad: damaged police block refused");
        return false;
    }
    last_carx = v[0], last_carz = v[1], last_known_x = v[2], last_known_z = v[3], RoadblockTimer = v[4];
    pathStraight = v[5], gPuppyDogCop = v[6], gOpponentBarForCarDestroy = v[7], LastHeading = v[8];
    valid_target_position = v[9];
    for (int i = 0; i < 15; ++i) gCopData[i] = v[10 + i];
    gbCopCarImmortality = v[25];
    gBatterPlayer = v[26];
    return true;
}
