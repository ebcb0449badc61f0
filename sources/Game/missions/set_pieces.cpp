/*
 * Runs two set pieces: a crate that slides about on the player's car until it blows up, and the
 * placing and steering values of a helicopter. InitJobFXGlobals must run first, because it zeroes
 * the blast clock and puts the crate inside its limits. ControlCrate then compares the car's
 * velocity with last_vel each tick and moves the crate by the difference. Enough knocks, or a
 * tipped car, lead to Explode, which sets TriggerBomb. From then on ControlCrate only advances
 * ex_time, which times both the smashing of nearby objects and the lamp's colour.
 */
#include "Game/missions/set_pieces.h"

#include <cmath>
#include <cstdlib>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/car_data.h"
#include "Engine/3dfx/object.h"
#include "Game/missions/mission_local.h"
#include "Game/replay/camera_control.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_sound.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"
#include "Game/world/map_stream.h"
#include "Game/world/smashables.h"

CRATE_DATA crate = {};
CHOPPER_DATA chopper = {};
int32_t gDoChopper = 0, ActivateChopper = 0, gDoCrates = 0, TriggerBomb = 0, ExplosionJustHappened = 0;
int32_t ExBoxDamage = 0, ex_time = 0, rotate1 = 0, rotate2 = 900, box_model = 5;
uint8_t ex_red = 0, ex_green = 0, ex_blue = 0;
float ex_centre[3] = {}, last_vel[4] = {};
// Row 3 is the equator, rows 4 to 6 lie above it and rows 2 to 0 mirror them below.
float sphere[7][32][4] = {};
float SmokePos[3] = {};
// Borrowed from model_pointers, so nothing here frees them.
const MODEL* ChopperBody = nullptr;
const MODEL* ChopperRotor = nullptr;
int32_t ChopperBodyNum = -1;

namespace {
// Change of car velocity in one tick that the crate withstands before it starts to slide.
constexpr float kGrip = 7500.0f;
constexpr uint16_t kModelSmashable = 0x400;
constexpr int kSmashStep = 1500;
constexpr int kCellEntries = kSlotCellData * kRegionSlots;

_CAR_DATA& Player() { return car_data[0]; }

// The first cell-list entry of the streamed cell holding (x, z), or -1.
int32_t CellListAt(float x, float z) {
    // Each region has one possible slot, chosen by whether its x and z are odd or even. With
    // region_size 32, cell (37, 70) is in region (1, 2), so slot 1, and its index is 1024 + 5 + 32
    // * 6 = 1221.
    if (!cell_ptrs || !cells || !cell_objects || cell_size <= 0 || region_size <= 0) return -1;
    const float fx = (float(units_across_halved) + x) / float(cell_size);
    const float fz = (float(units_down_halved) + z) / float(cell_size);
    // Must come before the conversion to int, which would turn -0.5 into cell 0. The negated tests
    // also reject NaN.
    if (!(fx >= 0.0f) || !(fz >= 0.0f) || fx >= float(cells_across) || fz >= float(cells_down)) return -1;
    const int cell_x = int(fx), cell_z = int(fz);
    const int region_x = cell_x / region_size, region_z = cell_z / region_size;
    const int slot = (region_x & 1) | ((region_z & 1) << 1);
    // Regions two apart share a slot, so the slot may currently hold a different region from the
    // one asked for.
    if (regions_unpacked[slot] != region_x + regions_across * region_z) return -1;
    const int32_t first = cell_ptrs[slot * region_size * region_size + cell_x % region_size +
                                    region_size * (cell_z % region_size)];
    return first >= 0 && first < kCellEntries ? first : -1;
}

void SmashAt(float x, float z) {
    const int32_t objects = num_straddlers + kSlotObjects * kRegionSlots;
    int32_t entry = CellListAt(x, z);
    // The step limit ends the walk even if the links form a loop.
    for (int steps = 0; entry >= 0 && entry < kCellEntries && steps < kCellEntries; ++steps) {
        const CELL_DATA& e = cells[entry];
        if (e.object >= 0 && e.object < objects) {
            _OUT_CELL_OBJECT& o = cell_objects[e.object];
            if (o.model >= 0 && o.model < num_level_models && o.model < kMaxLevelModels && model_pointers[o.model] &&
                (model_pointers[o.model]->flags & kModelSmashable)) {
                const int32_t push[3] = {-(std::rand() % 50) - 50, 0, 0};
                damage_object(&o, push);
            }
        }
        // An entry that links to itself also ends the list.
        if (e.next == entry) break;
        entry = e.next;
    }
}

// Runs once per bomb, since ControlCrate returns early while TriggerBomb is set. It leaves ex_time
// alone and relies on InitJobFXGlobals having zeroed it.
void Explode() {
    if (SimulationSound().Play3DSound) SimulationSound().Play3DSound(3, 3, SmokePos[0], SmokePos[1], SmokePos[2]);
    TriggerBomb = 1;
    ExplosionJustHappened = 1;
    // A tipped car can get here with few knocks, so the bar is set to full by hand.
    ExBoxDamage = 80;
    cameraview = 9;
    no_shake_camera = camera_angle;
    _CAR_DATA& car = Player();
    for (int32_t& z : car.zone_damage) z = 4096;
    // The crate's point turned by the car's heading, then placed at the car (y negated).
    const float s = fsintab[car.heading & 4095], c = fsintab[(car.heading + 1024) & 4095];
    // With the crate at (20, 300), heading 0 puts the centre at car x + 20, z + 300, and heading
    // 1024 at x + 300, z - 20.
    const float px = crate.offset_x, py = crate.offset_y - 100.0f, pz = crate.offset_z;
    ex_centre[0] = px * c + pz * s + float(car.world_pos[0]);
    ex_centre[1] = py - float(car.world_pos[1]);
    ex_centre[2] = -px * s + pz * c + float(car.world_pos[2]);
    FailMission(1, 180, "ControlCrate: OBJECTIVE_FAILED, ZMS_FAILED_OUTOFTIME");
}

}  // namespace

void InitJobFXGlobals() {
    TriggerBomb = 0;
    for (int i = 0; i < 4; ++i) {
        // Heights are 0, 0.25, 0.5 and 0.75, and r keeps each ring on the unit sphere (about 0.66
        // at 0.75). The poles have no row.
        const float h = float(i) / 4.0f, r = std::sqrt(1.0f - h * h);
        for (int j = 0; j < 32; ++j) {
            const float x = r * fsintab[(128 * j) & 4095], z = r * fsintab[(128 * j + 1024) & 4095];
            float* up = sphere[3 + i][j];
            float* down = sphere[3 - i][j];
            up[0] = down[0] = x;
            up[2] = down[2] = z;
            up[1] = h;
            down[1] = -h;
            up[3] = down[3] = 0.0f;
        }
    }
    crate = {};
    crate.offset_x = 20.0f;
    crate.offset_z = 300.0f;
    ExBoxDamage = 0;
    ex_time = 0;
    rotate1 = 0;
    rotate2 = 900;
    ExplosionJustHappened = 0;
    for (float& v : last_vel) v = 0.0f;
    box_model = FindModelWithName("BOX");
    if (box_model < 0) box_model = 5;
    // Pitch and roll are cleared because ControlCrate sets off the bomb when either is too large.
    Player().angles[0] = 0;
    Player().angles[2] = 0;
    if (GameLevel == 1) {
        auto model = [](const char* name) -> const MODEL* {
            const int n = FindModelWithName(name);
            // The number is checked against both limits before it indexes model_pointers.
            return n >= 0 && n < num_level_models && n < kMaxLevelModels ? model_pointers[n] : nullptr;
        };
        ChopperBody = model("CHOP");
        ChopperRotor = model("ROT");
        ChopperBodyNum = FindModelWithName("CHOP");
        chopper.lift = 0.0f;
        for (float& v : chopper.vel) v = 0.0f;
        chopper.rotor = chopper.pitch = chopper.roll = 0;
        chopper.flight_ticks = 0;
    }
}

void ControlCrate() {
    if (GamePaused) return;
    _CAR_DATA& car = Player();
    if (TriggerBomb) {
        // Clearing it on the tick after Explode keeps the flag up for a single tick.
        ExplosionJustHappened = 0;
        // Steps of 2 from 0 land exactly on 10, 30 and 60, which SmashSurroundingObjects tests for
        // equality. An odd start or another step would skip the smashing.
        ex_time += 2;
        rotate1 = (rotate1 + 2) & 4095;
        rotate2 = (rotate2 + 3) & 4095;
        SmashSurroundingObjects();
        return;
    }
    const float vx = float(car.vel[0]), vy = float(car.vel[1]), vz = float(car.vel[2]);
    const float dvx = vx - last_vel[0], dvy = vy - last_vel[1], dvz = vz - last_vel[2];
    // Turns the velocity change into the crate's own axes. At heading 0 the index is 3072, so s is
    // -1, c is 0, px = -dvx and pz = -dvz.
    const int a = (car.heading - 1024) & 4095;
    const float s = fsintab[a], c = fsintab[(a + 1024) & 4095];
    const float px = c * dvz + s * dvx, pz = s * dvz - c * dvx;

    const float slide = std::sqrt(crate.vel_x * crate.vel_x + crate.vel_z * crate.vel_z);
    // At rest only the part above kGrip moves the crate: px = 10000 with pz = 0 gives push_x =
    // -2500. p is above zero whenever it is divided by.
    if (slide == 0.0f) {
        const float p = std::sqrt(px * px + pz * pz);
        if (p > kGrip) {
            crate.push_x = -px * (p - kGrip) / p;
            crate.push_z = -pz * (p - kGrip) / p;
        } else {
            crate.push_x = crate.push_z = 0.0f;
        }
    } else {
        // Once sliding, the full change acts and a constant grip works against the direction of
        // travel.
        crate.push_x = -kGrip * crate.vel_x / slide - px;
        crate.push_z = -kGrip * crate.vel_z / slide - pz;
    }
    // Negative is above the roof, so the crate is pulled back down. On the roof, only a dvy below
    // -3000 lifts it: -5000 gives a push of -2000.
    if (crate.offset_y < 0.0f) {
        crate.push_y = 3000.0f;
    } else {
        crate.offset_y = 0.0f;
        crate.push_y = dvy < -3000.0f ? dvy + 3000.0f : 0.0f;
    }
    if (crate.push_x + crate.push_z > 3000.0f) ++crate.shake;

    auto move = [](float& v, float delta) {
        const float before = v;
        v += delta;
        // Stopping at exactly zero on both axes is what lets the next tick use the at-rest case
        // above.
        if (before != 0.0f && (before > 0.0f) != (v > 0.0f)) v = 0.0f;   // friction stops, never pushes back
    };
    move(crate.vel_x, crate.push_x / 4500.0f);
    move(crate.vel_z, crate.push_z / 4500.0f);
    crate.vel_y += crate.push_y / 800.0f;
    crate.offset_x += crate.vel_x;
    crate.offset_y += crate.vel_y;
    crate.offset_z += crate.vel_z;

    // Hitting a limit adds five times the whole part of the speed, so 12.7 adds 60. At the lower
    // limits the velocity is negative, hence the subtraction.
    if (crate.offset_x > 45.0f) {
        crate.offset_x = 45.0f, crate.shake += 5 * int32_t(crate.vel_x), crate.vel_x = 0.0f;
    } else if (crate.offset_x < -50.0f) {
        crate.offset_x = -50.0f, crate.shake -= 5 * int32_t(crate.vel_x), crate.vel_x = 0.0f;
    }
    // Damage to zones 3 and 4 shortens the space: 4096 in each takes 128 off and leaves 262.
    const float back = float(390 - ((car.zone_damage[3] + car.zone_damage[4]) >> 6));
    if (crate.offset_z > back) {
        crate.offset_z = back, crate.shake += 5 * int32_t(crate.vel_z), crate.vel_z = 0.0f;
    } else if (crate.offset_z < 230.0f) {
        crate.offset_z = 230.0f, crate.shake -= 5 * int32_t(crate.vel_z), crate.vel_z = 0.0f;
    }
    // The bomb's limit of 80 is reached at a shake of 5120.
    ExBoxDamage = crate.shake >> 6;
    last_vel[0] = vx, last_vel[1] = vy, last_vel[2] = vz;

    // Angles wrap at 4096, so 513 to 3583 means more than an eighth of a turn either way.
    const int pitch = car.angles[0] & 4095, roll = car.angles[2] & 4095;
    const bool tipped = (pitch >= 513 && pitch <= 3583) || (roll >= 513 && roll <= 3583);
    if (ExBoxDamage >= 80 || tipped) Explode();
}

// Smashes outwards in squares 1500 apart: the centre, then 8 points, then 16, each visited once.
void SmashSurroundingObjects() {
    const float cx = ex_centre[0], cz = ex_centre[2];
    auto at = [&](int i, int k) { SmashAt(cx + float(i * kSmashStep), cz + float(k * kSmashStep)); };
    if (ex_time == 10) {
        at(0, 0);
    } else if (ex_time == 30) {
        const int ring[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        for (const auto& p : ring) at(p[0], p[1]);
    } else if (ex_time == 60) {
        for (int i = 1; i >= -2; --i) at(i, 2);
        for (int k = 1; k >= -2; --k) at(-2, k);
        for (int i = -1; i <= 2; ++i) at(i, -2);
        for (int k = -1; k <= 2; ++k) at(2, k);
    }
}

// The pieces join smoothly: white at 0, (191, 191, 0) at 64, (127, 64, 0) at 128 and (1, 1, 0) at
// 191.
void ExplosionColour(int t, uint8_t* red, uint8_t* green, uint8_t* blue) {
    int r, g, b;
    if (t < 64)
        r = 255 - t, g = 255 - t, b = 255 - 4 * t;
    else if (t < 128)
        r = 255 - t, g = 319 - 2 * t, b = 0;
    else
        r = 383 - 2 * t, g = 192 - t, b = 0;
    *red = uint8_t(r & 255), *green = uint8_t(g & 255), *blue = uint8_t(b & 255);
}

void DoExplosionLamps() {
    // From 192 on red would drop below zero and wrap to a bright value.
    if (ex_time >= 192) return;
    ExplosionColour(ex_time, &ex_red, &ex_green, &ex_blue);
    const VECTOR centre{ex_centre[0], ex_centre[1], ex_centre[2], 0.0f};
    AddLamp(&centre, 6000, ex_red, ex_green, ex_blue);
}

void ChopperLift(float target_y) {
    const float d = target_y - chopper.pos[1];
    // y grows downwards, so a negative d means the target is higher. Within 100 of it, thrust is
    // given only when the helicopter is not already rising.
    if (d < 0.0f && (std::fabs(d) > 100.0f || chopper.vel[1] <= 0.0f)) chopper.lift = 2.0f;
}

void ChopperTilt(float pitch_factor, float yaw_factor, int, float fraction) {
    chopper.roll = 0;
    // Yaw is measured from base_yaw, not from the current yaw, so repeated calls do not add up.
    // The mask wraps negatives: -100 becomes 3996.
    chopper.yaw = int16_t((int32_t(yaw_factor * fraction) + chopper.base_yaw) & 4095);
    chopper.pitch = int16_t(int32_t(pitch_factor * fraction) & 4095);
}

void SetChopperStart(float x, float y, float z, int32_t angle) {
    chopper.pos[0] = x, chopper.pos[1] = y, chopper.pos[2] = z;
    chopper.ground = int32_t(y);
    chopper.yaw = int16_t(angle);
    chopper.base_yaw = angle;
    chopper.start_second = 0x7FFFFFFF;
    gDoChopper = 1;
}

bool ChopperCollisionView(_OUT_CELL_OBJECT* view, const MODEL** model) {
    // Both model tests are needed, as the name may be found while its number is out of range for
    // model_pointers.
    if (!gDoChopper || ChopperBody == nullptr || ChopperBodyNum < 0) return false;
    *view = _OUT_CELL_OBJECT{};
    view->model = ChopperBodyNum;
    view->x = chopper.pos[0];
    view->y = chopper.pos[1];
    view->z = chopper.pos[2];
    view->angle = (-int32_t(chopper.yaw)) & 4095;
    *model = ChopperBody;
    return true;
}
