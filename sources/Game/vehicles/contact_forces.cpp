#include "Game/vehicles/contact_forces.h"

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/math_types.h"
#include "Core/runtime/maths.h"
#include "Core/shared/daylight.h"
#include "Game/missions/mission.h"
#include "Game/missions/set_pieces.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_fixed.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/road_surface.h"
#include "Game/vehicles/traffic.h"
#include "Game/world/effects.h"

namespace {

using namespace carfx;

constexpr int32_t kGravity = -10922;
constexpr int kChaseCar = kCarDataRecords - 1;

// Deliberate: the products of velocities, rates and lever arms with normals can pass 2^31 at
// speed or in a spin; they are formed in 64 bits and brought back to the 4096 scale, so a fast car
// on a slope is not thrown by a wrapped product. Every build computes them the same way.
inline int32_t Round12(int64_t v) { return int32_t((v + 2048) >> 12); }

// v + (w x r), each cross-product component rounded: (a*b - c*d + 2048) >> 12.
void PointVelocity(const int32_t v[3], const int32_t w[3], const int32_t r[3], int32_t u[3]) {
    u[0] = v[0] + Round12(int64_t(w[1]) * r[2] - int64_t(w[2]) * r[1]);
    u[1] = v[1] + Round12(int64_t(w[2]) * r[0] - int64_t(w[0]) * r[2]);
    u[2] = v[2] + Round12(int64_t(w[0]) * r[1] - int64_t(w[1]) * r[0]);
}

// t += r x f, each product rounded on its own and the two summed.
void AddTorque(int32_t t[3], const int32_t r[3], const int32_t f[3]) {
    t[0] += Round12(int64_t(r[1]) * f[2]) + Round12(-int64_t(r[2]) * f[1]);
    t[1] += Round12(int64_t(r[2]) * f[0]) + Round12(-int64_t(r[0]) * f[2]);
    t[2] += Round12(int64_t(r[0]) * f[1]) + Round12(-int64_t(r[1]) * f[0]);
}

int64_t Dot(const int32_t a[3], const int32_t b[3]) {
    return int64_t(a[0]) * b[0] + int64_t(a[1]) * b[1] + int64_t(a[2]) * b[2];
}

bool TrainingMode2() { return gDoTraining && gTrainingMode == 2; }

VECTOR Vec(float x, float y, float z) { return VECTOR{x, y, z, 0.0f}; }

struct Pass {
    _CAR_DATA* car;
    int index;            // record number
    bool player;          // the player's record
    bool chase;           // record 65
    int32_t F[3];
    int32_t tau[3];
    int32_t depth = 0;
    bool lifted = false;
    int32_t v = 0, a = 0; // front and rear grip
};

void GravityAndBlast(Pass& p) {
    _CAR_DATA& c = *p.car;
    p.F[0] = 0;
    p.F[1] = kGravity;
    p.F[2] = 0;
    if (TriggerBomb && c.id != 0) {
        const int32_t dx = c.world_pos[0] - int32_t(ex_centre[0]);
        const int32_t dz = c.world_pos[2] - int32_t(ex_centre[2]);
        if (Abs(dx) <= 9999 && Abs(dz) <= 9999) {
            const int32_t d2 = dx * dx + dz * dz;
            // Deliberate: a car exactly at the blast centre is not pushed (no division by zero).
            if (d2 != 0) {
                p.F[0] = dx * (122880000 / d2);
                p.F[2] = dz * (122880000 / d2);
                p.F[1] = -218440000 / d2 + kGravity;
            }
        }
        if (ExplosionJustHappened) {
            for (int32_t& z : c.zone_damage) z = 4095;
            c.total_damage = kWreckDamage;
            QueueDentCar(c.id - 1);
            const int cop = CarAiCopSlot(p.index);
            if (cop != 0) CopSetWrecked(cop);
        }
    }
    for (int i = 0; i < 3; ++i) p.tau[i] = c.ang_accel[i];
}

void Speed(_CAR_DATA& c) {
    const int32_t a = Abs((c.vel[0] + 2048) >> 12), b = Abs((c.vel[2] + 2048) >> 12);
    c.speed = a >= b ? a + b / 2 : b + a / 2;
}

void BodyContacts(Pass& p, const CAR_MODEL_DATA& m) {
    _CAR_DATA& c = *p.car;
    const int n = c.mat[4] <= 2048 ? 12 : 4;
    for (int i = n - 1; i >= 0; --i) {
        IVECTOR P{}, Q{}, N{};
        int32_t world[3];
        CarToWorld(c.mat, c.pos, m.body_points[i][0], m.body_points[i][1], m.body_points[i][2], world);
        P.x = world[0], P.y = world[1], P.z = world[2];
        FindSurface(&P, &N, &Q);
        if (i <= 3) {
            c.ground_point[i][0] = Q.x;
            c.ground_point[i][1] = Q.y;
            c.ground_point[i][2] = Q.z;
        }
        const int32_t depth = Q.y - P.y;
        if (depth <= 0) continue;
        const int32_t r[3] = {P.x - c.pos[0], P.y - c.pos[1], P.z - c.pos[2]};
        int32_t u[3];
        PointVelocity(c.vel, c.ang_vel, r, u);
        const int32_t normal[3] = {N.x, N.y, N.z};
        const int32_t vn = Round12(Dot(normal, u));
        const int32_t nr = Round12(Dot(normal, r));
        const int32_t perp = r[0] * r[0] + r[1] * r[1] + r[2] * r[2] - nr * nr;
        const int32_t k = ((110 * perp + 2048) >> 12) + 4096;
        const int32_t j = -2048 * (vn / k);
        static constexpr int32_t kDampLimit[3] = {5898240, 35389440, 5898240};
        int32_t f[3];
        for (int a = 0; a < 3; ++a) {
            const int32_t damp = Clamp(96 * u[a], -kDampLimit[a], kDampLimit[a]);
            f[a] = Round12(int64_t(normal[a]) * j - damp);
        }
        if (j > 20000) {
            // The effects take the simulation's y (see the header of the effect calls).
            VECTOR at = Vec(float(Q.x), float(Q.y), float(Q.z));
            if (gNight) {
                VECTOR vel = Vec(0, 50, 0);
                Setup_Sparks(&at, &vel, 15, 1);
            } else {
                VECTOR vel = Vec(0, 40, 0);
                Setup_Debris(&at, &vel, 10, 0, c.model);
            }
            if ((p.player || p.chase) && j > 30000) {
                const int sample = j > 122879 ? 3 : (game_frame & 1) ? 5 : 37;
                SimulationSound().Play3DSound(sample, 3, float(Q.x), float(Q.y), float(Q.z));
            }
        }
        for (int a = 0; a < 3; ++a) p.F[a] += f[a];
        AddTorque(p.tau, r, f);
        if (depth > p.depth) p.depth = depth;
    }
    if (p.depth > 0) {
        c.fpos[1] += p.depth * 16;
        c.world_pos[1] += p.depth;
        c.pos[1] += p.depth;
        p.lifted = true;
        if (p.depth > 120) c.vel[1] = 0;
    }
}

// Whether the car takes the autobrake and grass bonuses of the player and the chase car.
bool AutobrakeCar(const Pass& p) {
    return gAutobrake ? (p.player || p.chase) : (p.chase && !TrainingMode2());
}

void Grips(Pass& p) {
    _CAR_DATA& c = *p.car;
    int32_t T = c.drive_torque;
    const int32_t s = c.forward_speed;
    const bool pc = c.pad_controlled == 1;
    const bool front_on_grass = c.wheel[0].surface != 0;
    int32_t v = T < 0 ? 1453 : T == 0 ? 937 : 820;
    const bool qualifies = AutobrakeCar(p);
    const int32_t autobrake = int8_t(c.autobrake);
    if (qualifies && !c.burnout && s > 0 && autobrake > 0) v += 22 * Min(autobrake, 26);
    const uint8_t lock = T < 0 && pc && s > 61440 ? 1 : 0;
    for (_CAR_WHEEL& w : c.wheel) w.locked = lock;
    if (c.hand_brake) {
        c.wheel[1].locked = c.wheel[3].locked = 1;
        if (T > 0) T = 0;
        v += s <= 0 ? -375 : 656;
        c.burnout = 0;
    } else if (c.burnout) {
        v += 600;
    }
    if (s < 0 && !c.hand_brake && T >= 0) v -= 400;
    int32_t a = 1920 - v;
    if (!c.hand_brake && c.burnout) {
        T = gCheatFlags[1] ? 14000 : 7000;
        if (c.model > 15) T *= 2;
        if (c.id == 0) T = T * gDodgySpeedFactor / 4096;
    }
    c.drive_torque = T;
    if (T < 0 && s > 61440 && pc) {
        a = a * 10 / 8;
        v = v * 10 / 8;
        if (c.id == 0) {
            a = a * gDodgyBrakeFactor / 4096;
            v = v * gDodgyBrakeFactor / 4096;
        }
    } else if (qualifies) {
        v = v * (front_on_grass ? 39 : 35) / 32;
    } else if (pc && front_on_grass) {
        v = v * 36 / 32;
    }
    if (c.cop_flag == 1) {
        static constexpr int32_t kCopGrip[3] = {45, 55, 68};
        const int32_t K = kCopGrip[gDifficulty >= 0 && gDifficulty <= 2 ? gDifficulty : 0];
        a = a * K / 32;
        v = v * K / 32;
    } else if (!p.player && !p.chase) {
        a = a * 29 / 32;
        v = v * 29 / 32;
    }
    p.v = v;
    p.a = a;
}

void Wheels(Pass& p, const CAR_MODEL_DATA& m) {
    _CAR_DATA& c = *p.car;
    const int32_t T = c.drive_torque;
    const int32_t g = Min(c.speed <= 31 ? 3696 - 72 * c.speed : 1424 - c.speed, 3300);
    const int32_t h = c.heading, h2 = c.heading + c.wheel_angle;
    const int32_t sin_h = Sin(h), cos_h = Cos(h), sin_h2 = Sin(h2), cos_h2 = Cos(h2);
    const bool traffic = !p.player && !p.chase && !CarAiKnocked(p.index) && c.model != 1;
    bool rear_touch = false;
    c.wheels_on_ground = 0;
    c.front_slip = c.rear_slip = 0;
    for (int j = 3; j >= 0; --j) {
        _CAR_WHEEL& wheel = c.wheel[j];
        const bool front = (j & 1) == 0;
        int32_t W[3];
        CarToWorld(c.mat, c.pos, m.wheel_points[j][0], m.wheel_points[j][1], m.wheel_points[j][2], W);
        const IVECTOR at{W[0], W[1], W[2], 0};
        IVECTOR Q{}, N{};
        int32_t G = FindSurface(&at, &N, &Q);
        if (p.player) {
            if (isWheelHeightInit && Q.y - wheelheight[j] > 16) {
                const int32_t lo = Min(Min(wheelheight[0], wheelheight[1]), Min(wheelheight[2], wheelheight[3]));
                const int32_t hi = Max(Max(wheelheight[0], wheelheight[1]), Max(wheelheight[2], wheelheight[3]));
                if (hi - lo <= 31) SimulationSound().Play3DSound(36, 16, float(Q.x), float(-Q.y), float(Q.z));
            }
            wheelheight[j] = Q.y;
        }
        if (c.model == 1)
            G = 4096;
        else if (c.id < 1 || c.id > 64)
            G = (32400 - wetness) * G >> 15;
        if (traffic) {
            G = 10240;
            N.x = 0, N.y = 4096, N.z = 0;
        }
        wheel.surface = uint8_t(localOnGrass);
        const int32_t comp = Clamp(Q.y - W[1] + 20, 0, 60);
        const int32_t prev = wheel.susp;
        if (comp == 0 && prev == 0) {
            wheel.susp = 0;
            continue;
        }
        const int32_t r[3] = {W[0] - c.pos[0], W[1] - c.pos[1], W[2] - c.pos[2]};
        const int32_t* w = c.ang_vel;
        const int32_t ux = c.vel[0] + Round12(int64_t(w[1]) * r[2] - int64_t(w[2]) * r[1]);
        const int32_t uz = c.vel[2] + Round12(int64_t(w[0]) * r[1] - int64_t(w[1]) * r[0]);
        const int32_t S = 330 * comp - 200 * prev;
        int32_t Dx, Dz, A = 0;
        if (wheel.locked) {
            A = Arc_Tan(ux / 64, uz / 64);
            Dx = Sin(A);
            Dz = Cos(A);
        } else if (front) {
            Dx = cos_h2;
            Dz = -sin_h2;
        } else {
            Dx = cos_h;
            Dz = -sin_h;
        }
        const int32_t L = (ux / 64) * (Dx / 64) + (uz / 64) * (Dz / 64);
        const int32_t slip = Abs((g / 64) * (L / 64));
        const int32_t Fs = L > 72000 ? 18000 : L < -72000 ? -18000 : Clamp(Round12(int64_t(g) * L), -18000, 18000);
        int32_t e, drive_x = 0, drive_z = 0;
        if (front && !wheel.locked) {
            e = (p.v * Fs + 2048) >> 12;
            if (c.cop_flag) {
                drive_x = (T * sin_h2 + 2048) >> 12;
                drive_z = (T * cos_h2 + 2048) >> 12;
            }
        } else if (front) {
            const int32_t e0 = (p.v * Fs + 2048) >> 12;
            e = (e0 + ((p.v * Fs + 2048) >> 13)) >> 1;
            const int32_t E = (cos_h2 * ((Sin(A) * -e + 2048) >> 12) - sin_h2 * ((Cos(A) * -e + 2048) >> 12) + 1024) >> 11;
            drive_x = (cos_h2 * E + 2048) >> 12;
            drive_z = (2048 - sin_h2 * E) >> 12;
        } else if (!wheel.locked) {
            e = (p.a * Fs + 2048) >> 12;
            drive_x = (T * sin_h + 2048) >> 12;
            drive_z = (T * cos_h + 2048) >> 12;
            const bool against_steer = c.steer_dir * e < 0, with_wheel = c.wheel_angle * e > 0;
            if (p.player && (against_steer || with_wheel)) c.autobrake = 255;
            if (p.chase && (with_wheel || (TrainingMode2() && against_steer))) c.autobrake = 255;
        } else {
            e = (p.v * Fs + 8192) >> 14;
        }
        if (front)
            c.front_slip = Max(c.front_slip, slip);
        else
            c.rear_slip = Max(c.rear_slip, slip);
        int32_t f[3];
        f[0] = ((G + 500) * (drive_x + Round12(int64_t(N.x) * S - int64_t(12) * c.vel[0] - int64_t(Dx) * e))) >> 12;
        f[2] = ((G + 500) * (drive_z + Round12(int64_t(N.z) * S - int64_t(12) * c.vel[2] - int64_t(Dz) * e))) >> 12;
        const int32_t m11 = c.mat[4];
        if (m11 < 2048) {
            const int32_t t = 4096 - m11;
            if (t > 4096) {
                f[0] = f[2] = 0;
            } else {
                const int32_t keep = 4096 - ((t * t + 2048) >> 12);
                f[0] = Mul12(f[0], keep);
                f[2] = Mul12(f[2], keep);
            }
        }
        f[1] = Round12(int64_t(N.y) * S - int64_t(12) * c.vel[1]);
        int32_t lever[3] = {r[0], r[1] * 5 / 16, r[2]};
        if (c.cop_flag) lever[1] = gDifficulty == 2 ? r[1] * 7 / 32 : r[1] / 4;
        if (TriggerBomb && p.player) {
            p.F[1] += front ? 143360 : 45056;
            const int32_t k = front ? 35 : 11;
            p.tau[0] -= k * r[2];
            p.tau[2] += k * r[0];
        } else {
            for (int i = 0; i < 3; ++i) p.F[i] += f[i];
            AddTorque(p.tau, lever, f);
        }
        wheel.susp = uint8_t(comp);
        ++c.wheels_on_ground;
        if (!front) rear_touch = true;
    }
    isWheelHeightInit = 1;
    if (rear_touch)
        c.forward_speed = (sin_h / 64) * (c.vel[0] / 64) + (cos_h / 64) * (c.vel[2] / 64);
    else
        c.forward_speed = T > 0 ? 1720320 : T < 0 ? -1228800 : 0;
}

void AngularAcceleration(Pass& p) {
    _CAR_DATA& c = *p.car;
    const int32_t f[3] = {c.mat[2], c.mat[5], c.mat[8]};
    const int32_t d = Round12(Dot(p.tau, f));
    for (int i = 0; i < 3; ++i) {
        int32_t t = 110 * p.tau[i] + Round12(int64_t(f[i]) * 440 * d - int64_t(128) * c.ang_vel[i]);
        if (p.lifted) t -= c.ang_vel[i] / 8;
        c.ang_accel[i] = t;
        c.accel[i] = p.F[i];
    }
    c.collided = 0;
}

}  // namespace

void ComputeCarForces(_CAR_DATA* car) {
    Pass p{};
    p.car = car;
    p.index = int(car - car_data);
    p.player = p.index == PlayerCar;
    p.chase = p.index == kChaseCar;
    const CAR_MODEL_DATA& m = CarModel(*car);
    for (int i = 0; i < 3; ++i) car->fpos[i] = (car->pos[i] << 4) + (car->fpos[i] & 15);
    GravityAndBlast(p);
    Speed(*car);
    BodyContacts(p, m);
    Grips(p);
    Wheels(p, m);
    AngularAcceleration(p);
}
