/*
 * Resolves one car against one scenery box by moving the car to its predicted place, running the
 * 2D box routines of bcollide on the pair, and then choosing between three outcomes. A car already
 * moving away is just pushed out, a smashable object is thrown while the car keeps its course, and
 * a solid one costs damage and a bounce. Positions are whole units, while velocities, normals and
 * times are in 4096ths. The car's `pos` serves as scratch space during the test, so each exit
 * after the prediction either restores it or writes the resolved place.
 */
#include "Game/vehicles/bcoll3d.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/night_beacons.h"
#include "Game/world/leaves.h"
#include "Game/world/weather.h"

#include "Game/missions/mission_script.h"

#include <cstdlib>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/math_types.h"
#include "Core/shared/car_data.h"
#include "Core/shared/daylight.h"
#include "Engine/3dfx/model.h"
#include "Game/missions/events.h"
#include "Game/missions/mission.h"
#include "Game/vehicles/bcollide.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_fixed.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/cops.h"
#include "Game/vehicles/road_surface.h"
#include "Game/vehicles/scenery_collision.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/vehicles/traffic_externals.h"
#include "Game/world/effects.h"
#include "Game/world/level_models.h"
#include "Game/world/pedestrians.h"
#include "Game/world/smashables.h"

const int32_t viclamp_spark_pos[7] = {735, 580, 0, 1190, 0, 0, 0};

namespace {

constexpr uint16_t kSmashable = 0x400, kStreetLamp = 0x1000, kFoliage = 0x2000;
// Tested against the model's `kind`, while the three bits above belong to its `flags`.
constexpr uint32_t kSmashSoundByImpact = 0x8;
constexpr int kChaseCar = kCarDataRecords - 1;

// Rounds a value in 4096ths to the nearest whole unit, halves going up: 6144 (1.5) gives 2 and
// -6144 gives -1.
inline int32_t Rnd(int64_t v) { return int32_t((v + 2048) >> 12); }
inline int32_t Step(int32_t velocity) { return (velocity + 2048) >> 12; }

bool HeavyMission(int32_t number) { return number == 346 || number == 347 || number == 446 || number == 447; }

// A level model, or an event model (numbered from kEventModelNumber in the event objects' views).
const MODEL* ModelOf(int32_t model) {
    if (model >= kEventModelNumber) {
        const int32_t e = model - kEventModelNumber;
        return e < num_event_models && e < kMaxEventModels ? event_model_list[e] : nullptr;
    }
    if (model < 0 || model >= num_level_models || model >= kMaxLevelModels) return nullptr;
    return model_pointers[model];
}
// Event models are always active; a level model while the map has it on.
bool Active(int32_t model) { return model >= kEventModelNumber || ModelActive[model]; }

VECTOR Vec(float x, float y, float z) { return VECTOR{x, y, z, 0.0f}; }

}  // namespace

int CarBuildingCollision(_CAR_DATA* cp, SCENERY_BOX* box, _OUT_CELL_OBJECT* object) {
    if (!cp || !box || !object) return 0;
    const MODEL* model = ModelOf(object->model);
    if (!model) return 0;
    const bool smashable = (model->flags & kSmashable) != 0;
    // With a ghost car type set, the chase car passes through smashable objects without touching
    // them.
    if (smashable && mission.ghost_car_type != 0 && cp->id == kChaseCar) return 0;
    // ModelOf has already refused level model numbers out of range, so it must run before
    // ModelActive is indexed.
    if (!Active(object->model)) return 0;
    // The height test is a plain band around the box. With a half height of 300, a difference of
    // 425 still counts and 426 does not.
    const int64_t dy = int64_t(cp->pos[1]) - box->y;
    if ((dy < 0 ? -dy : dy) > int64_t(box->half_height) + 125) return 0;

    // Predict one step ahead and test the two boxes there.
    const int32_t before[3] = {cp->pos[0], cp->pos[1], cp->pos[2]};
    const int32_t step_x = Step(cp->vel[0]), step_z = Step(cp->vel[2]);
    cp->pos[0] += step_x;
    cp->pos[2] += step_z;
    const CAR_MODEL_DATA& car_model = CarModel(*cp);
    BOX_2D_PAIR pair{};
    BOX_2D& car_box = pair.box[0];
    car_box.centre[0] = cp->pos[0];
    car_box.centre[2] = cp->pos[2];
    car_box.step[0] = step_x;
    car_box.step[2] = step_z;
    car_box.angle = cp->heading;
    car_box.half_length = car_model.col_box[2];
    // Cars with cop_flag 1 get a narrower box and so slip past walls that stop others: a
    // col_box[0] of 120 gives 90 for them and 110 for the rest.
    car_box.half_width = cp->cop_flag == 1 ? car_model.col_box[0] * 3 / 4 : car_model.col_box[0] * 11 / 12;
    // Turns the yaw rate into heading units per step by 5/32: a rate of 64 (262144 in 4096ths)
    // gives 10.
    car_box.angle_step = (5 * ((cp->ang_vel[1] + 2048) >> 12)) >> 5;
    BOX_2D& wall = pair.box[1];
    // The wall's step and angle_step stay zero from the initialisation, so the time search moves
    // the car alone.
    wall.centre[0] = box->x;
    wall.centre[2] = box->z;
    wall.angle = box->angle;
    wall.half_length = box->half_depth;
    wall.half_width = box->half_width;
    bSetBoxAxes(&car_box);
    bSetBoxAxes(&wall);
    if (!bOverlap2d(&pair)) {
        cp->pos[0] = before[0];
        cp->pos[2] = before[2];
        return 0;
    }
    BOX_2D_HIT hit{};
    // The order matters. The time search leaves both boxes at the moment of contact with fresh
    // projections, and the point search reads those.
    const int32_t t = bFindCollisionTime(&pair, &hit);
    bFindCollisionPoint(&pair, &hit);
    // The hit normal points from the car to the wall; negated, it is the direction in which the
    // car is pushed out.
    const int32_t nx = -hit.normal[0], nz = -hit.normal[2];

    // Push out, and the closing speed of the contact point (60 units above the car's height).
    int32_t p[3] = {cp->pos[0] + Rnd(int64_t(hit.depth) * nx), cp->pos[1], cp->pos[2] + Rnd(int64_t(hit.depth) * nz)};
    const int32_t rx = hit.point[0] - p[0], ry = 60, rz = hit.point[2] - p[2];
    const int32_t* w = cp->ang_vel;
    // Velocity of the contact point: the car's own plus angular velocity crossed with the arm (rx,
    // ry, rz), x and z parts only.
    const int32_t vcx = cp->vel[0] + Rnd(int64_t(w[1]) * rz - int64_t(w[2]) * ry);
    const int32_t vcz = cp->vel[2] + Rnd(int64_t(w[0]) * ry - int64_t(w[1]) * rx);
    // Positive means closing. The factors are divided before multiplying to stay within 32 bits:
    // nx of -4096 against 409600 (100 units a step) gives 409600.
    const int32_t impact = -((nx / 16) * (vcx / 256)) - (nz / 16) * (vcz / 256);

    // Already separating or sliding: the overlap is removed, but there is no felony, noise, damage
    // or bounce.
    if (impact < 1) {
        cp->pos[0] = p[0] - Step(cp->vel[0]);
        cp->pos[2] = p[2] - Step(cp->vel[2]);
        return 1;
    }

    if (cp->id == 0)
        NoteFelony(&gFelonyData, (!smashable || HeavyMission(giCurrentMissionNumber)) ? 6 : 7, 4096);
    VECTOR v = Vec(float(cp->vel[0] / 4096), -17.0f, float(cp->vel[2] / 4096));
    const float contact_y = float(-(cp->pos[1] + 60));   // camera coordinates
    const float cx = float(hit.point[0]), cz = float(hit.point[2]);

    if (smashable) {
        const int32_t motion[3] = {cp->vel[0] / 4096, -17, cp->vel[2] / 4096};
        damage_object(object, motion);
        if (model->kind & kSmashSoundByImpact) {
            const int sample = impact >= 0x1E000 ? 3 : (game_frame & 1) ? 5 : 37;
            SimulationSound().Play3DSound(sample, 3, cx, contact_y, cz);
        } else {
            const SMASHABLE_OBJECT* row = SmashableRow(model);
            SimulationSound().Play3DSound(row ? row->sound : 38, -1, cx, contact_y, cz);
        }
        // The car goes back to where it was with its velocity untouched, so the object does not
        // slow it.
        cp->pos[0] = before[0];
        cp->pos[2] = before[2];
        VECTOR sparks = Vec(cx, contact_y + 30.0f, cz);
        Setup_Sparks(&sparks, &v, 10, 0);
        // Deliberate: the debris takes the world height of the contact (it negates it itself).
        VECTOR debris = Vec(cx, float(cp->pos[1] + 60), cz);
        Setup_Debris(&debris, &v, 10, 0, -1);
        return 0;
    }

    // 40960 is 10 units a step. Slower contacts skip the effects and go on to the bounce.
    if (impact > 40960) {
        const MODEL* last = ModelOf(gLastModelCollisionCheck);
        if (last && (last->flags & kFoliage)) {
            // Deliberate: the leaves start 258 to 512 units above the contact wherever the car
            // is, in camera coordinates (y down).
            VECTOR leaf = Vec(cx, contact_y - 258.0f - float(std::rand() & 0xFE), cz);
            AddLeaf(&leaf, 3, 1);
            if ((std::rand() & 15) == 1) {
                leaf.y += 100.0f;
                CreateBirds(&leaf, std::rand() & 7);
            }
            SimulationSound().Play3DSound(4, 3, cx, contact_y, cz);
        } else {
            // damage_lamp is called only at night and for a street lamp, and its sparks depend on
            // a nonzero result.
            if (gNight && (model->flags & kStreetLamp) && damage_lamp(LampId(object))) {
                const int level = GameLevel >= 0 && GameLevel < 7 ? GameLevel : 0;
                VECTOR lamp = Vec(object->x, float(int32_t(object->y) - viclamp_spark_pos[level]), object->z);
                VECTOR still = Vec(0.0f, 0.0f, 0.0f);
                Setup_Sparks(&lamp, &still, 20, 1);
            }
            VECTOR sparks = Vec(cx, contact_y + 30.0f, cz);
            VECTOR spark_v = Vec(v.x, -37.0f, v.z);
            Setup_Sparks(&sparks, &spark_v, 4, 0);
        }
        if (impact > 0x28000) {
            VECTOR debris = Vec(cx, float(cp->pos[1] + 60), cz);
            Setup_Debris(&debris, &v, 6, 0, cp->model);
            if (cp->id == 0 || cp->id == kChaseCar) SimulationSound().Play3DSound(3, 3, cx, contact_y, cz);
        }
    }

    const bool shielded = (gCheatFlags[3] && (cp->id == 0 || gDoTraining)) || (gCheatFlags[6] && cp->model == 1);
    if (!shielded) {
        // The search has moved the pair's first box to the contact, and DamageCar measures the
        // point from that box's centre.
        const int32_t point[3] = {hit.point[0], cp->pos[1] + 60, hit.point[2]};
        DamageCar(cp, &pair, point, impact);
    }

    // Bounce: an impulse along the normal against the car's mass and turning inertia.
    const int32_t nr = Rnd(int64_t(nx) * rx + int64_t(nz) * rz);
    // Grows with the arm's part at right angles to the normal. A hit in line with the centre
    // leaves 4096, while 200 units off adds 1074, so glancing hits push less and spin more.
    const int32_t D = Rnd((int64_t(rx) * rx + int64_t(rz) * rz - int64_t(nr) * nr) * 110) + 4096;
    // Up to 0x7F000 the product fits in 32 bits. Above that the division comes first, at some cost
    // in precision.
    int32_t j = impact <= 0x7F000 ? impact * 4096 / D : (impact / D) * 4096;
    j = j * 9 / 16;
    j = j / 64;
    // For a hit in line with the centre at an impact of 409600, the change is 230400, nine
    // sixteenths of the closing speed.
    const int32_t dv[3] = {(nx / 64) * j, 0, (nz / 64) * j};
    const int32_t old_step[2] = {Step(cp->vel[0]), Step(cp->vel[2])};
    cp->vel[0] += dv[0];
    cp->vel[2] += dv[2];
    const int32_t new_step[2] = {Step(cp->vel[0]), Step(cp->vel[2])};
    const int32_t rem = 4096 - t;
    // Replays the part of the step after contact at the new velocity. With t at 3072 a quarter
    // remains, so an old step of 40 and a new one of 8 move the car by -10 + 2.
    p[0] = p[0] - Rnd(int64_t(old_step[0]) * rem) + Rnd(int64_t(rem) * new_step[0]);
    p[2] = p[2] - Rnd(int64_t(old_step[1]) * rem) + Rnd(int64_t(rem) * new_step[1]);
    cp->ang_accel[0] += Rnd(int64_t(dv[2]) * 60) - Rnd(int64_t(rz) * dv[1]);
    cp->ang_accel[1] += Rnd(int64_t(rz) * dv[0]) - Rnd(int64_t(rx) * dv[2]);
    cp->ang_accel[2] += Rnd(int64_t(rx) * dv[1]) - Rnd(int64_t(dv[0]) * 60);
    cp->pos[0] = p[0] - new_step[0];
    cp->pos[2] = p[2] - new_step[1];
    return 1;
}
