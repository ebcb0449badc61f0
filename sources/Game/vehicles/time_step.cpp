// The physics time step (GlobalTimeStep, declared in cars.h): advances every car queued during
// the tick by one 20 ms tick, in queue order: the force pass, the box pass, the integration (one
// Euler step for a car without contact, four sub-steps of two half steps for cars touching
// another), and the end pass that derives heading, angles, rounded velocity and ground probes.
#include <cstring>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Game/missions/mission.h"
#include "Game/replay/replay.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_fixed.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/contact_forces.h"
#include "Game/vehicles/road_surface.h"

int32_t gChaseModeHits = 0;
// Nonzero leaves out car-to-car contact here and scenery collision in CheckScenaryCollisions.
int32_t ghost_mode = 0;
int32_t speed = 0;
int32_t steeringTorque = 0;

namespace {

constexpr int kChaseCar = kCarDataRecords - 1;
// This is 2 to the 24th; EulerStep's shift by 13 turns it into at most 2048 either way.
constexpr int32_t kAngVelLimit = 16777216;

// The record's integration state: fpos, quat, vel, ang_vel (13 words, in record order).
void LoadState(const _CAR_DATA& c, int32_t s[kIntegrationWords]) {
    std::memcpy(s, c.fpos, 12);
    std::memcpy(s + 3, c.quat, 16);
    std::memcpy(s + 7, c.vel, 12);
    std::memcpy(s + 10, c.ang_vel, 12);
}
void StoreState(_CAR_DATA& c, const int32_t s[kIntegrationWords]) {
    std::memcpy(c.fpos, s, 12);
    std::memcpy(c.quat, s + 3, 16);
    std::memcpy(c.vel, s + 7, 12);
    std::memcpy(c.ang_vel, s + 10, 12);
}

// Adds half of each acceleration to the velocities and settles which integrator the car gets
// through collided. It clears the angular acceleration, so the force and box passes must be over
// before it runs.
void Integrate(_CAR_DATA& c) {
    for (int i = 0; i < 3; ++i) {
        c.accel[i] >>= 1;
        c.vel[i] += c.accel[i];
        c.ang_vel[i] += c.ang_accel[i] >> 1;
        c.ang_accel[i] = 0;
    }
    // A car with speed 0 is brought to a full stop when its velocity components add up to 999 or
    // less; at 1000 it keeps moving and its speed becomes 1, so it no longer counts as standing.
    if (c.speed == 0) {
        if (carfx::Abs(c.vel[0]) + carfx::Abs(c.vel[1]) + carfx::Abs(c.vel[2]) <= 999)
            c.vel[0] = c.vel[1] = c.vel[2] = 0;
        else
            c.speed = 1;
    }
    for (int32_t& w : c.ang_vel) w = carfx::Clamp(w, -kAngVelLimit, kAngVelLimit);
    // Recording or replaying sends every queued car through the sub-steps, touching or not.
    // Training is tested last and so wins, giving every car the single Euler step.
    if (gMissionRecording || gMissionReplaying) c.collided = 1;
    if (gDoTraining) c.collided = 0;
}

void EulerStep(_CAR_DATA& c) {
    const int32_t wx = (c.ang_vel[0] + 4096) >> 13, wy = (c.ang_vel[1] + 4096) >> 13, wz = (c.ang_vel[2] + 4096) >> 13;
    for (int i = 0; i < 3; ++i) {
        // fpos carries four fraction bits. A velocity of 8192 adds 16 to it, which moves pos by
        // one unit.
        c.fpos[i] += c.vel[i] >> 9;
        c.pos[i] = c.world_pos[i] = c.fpos[i] >> 4;
    }
    // The old quaternion is copied first because each new component depends on all the old ones.
    const int32_t x = c.quat[0], y = c.quat[1], z = c.quat[2], w = c.quat[3];
    c.quat[0] = x + ((wx * w + wy * z - wz * y + 2048) >> 13);
    c.quat[1] = y + ((wy * w + wz * x - wx * z + 2048) >> 13);
    c.quat[2] = z + ((wz * w + wx * y - wy * x + 2048) >> 13);
    c.quat[3] = w + ((-wx * x - wy * y - wz * z + 2048) >> 13);
    int32_t state[7];
    std::memcpy(state, c.fpos, 12);
    std::memcpy(state + 3, c.quat, 16);
    RebuildCarMatrix(state, &c);
    // The rebuild normalises the quaternion in the state; copying it back keeps its length from
    // drifting over many ticks.
    std::memcpy(c.quat, state + 3, 16);
}

// After a half step: the car's pos, world_pos and mat follow a state (its quaternion normalised).
void FollowState(_CAR_DATA& c, int32_t s[kIntegrationWords]) { RebuildCarMatrix(s, &c); }

// Each phase finishes for all touching cars before the next starts, so contacts are resolved
// between cars at the same stage of the sub-step. Slot k of the work arrays belongs to the k-th
// queued car.
void SubSteps() {
    const bool contacts = !ghost_mode && !gDoTraining;
    for (int step = 0; step < 4; ++step) {
        int32_t own[kCarDataRecords][kIntegrationWords];
        for (int k = 0; k < num_active_cars; ++k) {
            _CAR_DATA& c = *active_car_list[k];
            if (!c.collided) continue;
            LoadState(c, own[k]);
            ComputeDelta(own[k], _d0[k]);
            if (contacts) ResolveCarContacts(k, 0, own[k], _d0[k]);
        }
        for (int k = 0; k < num_active_cars; ++k) {
            _CAR_DATA& c = *active_car_list[k];
            if (!c.collided) continue;
            // The first estimate moves an eighth of the delta. The final step below uses the mean
            // of both deltas, hence the shift by 4: two deltas of 160 give 20 in either place.
            for (int i = 0; i < kIntegrationWords; ++i) _tp[k][i] = own[k][i] + (_d0[k][i] >> 3);
            FollowState(c, _tp[k]);
        }
        for (int k = 0; k < num_active_cars; ++k) {
            _CAR_DATA& c = *active_car_list[k];
            if (!c.collided) continue;
            ComputeDelta(_tp[k], _d1[k]);
            if (contacts) ResolveCarContacts(k, 1, _tp[k], _d1[k]);
        }
        for (int k = 0; k < num_active_cars; ++k) {
            _CAR_DATA& c = *active_car_list[k];
            if (!c.collided) continue;
            int32_t s[kIntegrationWords];
            // The record still holds the state from the start of the sub-step, as the estimate was
            // kept in _tp.
            LoadState(c, s);
            for (int i = 0; i < kIntegrationWords; ++i) s[i] += (_d0[k][i] + _d1[k][i]) >> 4;
            // Must come before StoreState, so that the normalised quaternion is the one stored.
            FollowState(c, s);
            StoreState(c, s);
        }
    }
}

// Only these cars get fresh angles in EndPass; the others get just a heading.
bool TracksAngles(int index) { return index == PlayerCar || index == kChaseCar || CarAiCopSlot(index) != 0; }

void EndPass() {
    for (int k = 0; k < num_active_cars; ++k) {
        _CAR_DATA& c = *active_car_list[k];
        const int index = int(&c - car_data);
        // Outside training, dents are spread over four frames by queue position: slot 1 has its
        // turn when game_frame is 3, 7 and so on. Until then dent_pending stays set.
        if (c.dent_pending && (gDoTraining || ((k + game_frame) & 3) == 0)) {
            QueueDentCar(c.id - 1);
            c.dent_pending = 0;
        }
        c.heading = Arc_Tan(c.mat[2], c.mat[8]) & 4095;
        if (TracksAngles(index)) {
            const int32_t m10 = c.mat[3], m11 = c.mat[4];
            c.angles[0] = int16_t(Arc_Tan(-c.mat[5], SquareRoot0(uint32_t(m10 * m10 + m11 * m11))) & 4095);
            c.angles[1] = int16_t(c.heading);
            c.angles[2] = int16_t(Arc_Tan(m10, m11) & 4095);
        }
        for (int i = 0; i < 3; ++i) {
            // Rounds to the nearest unit: 6143 gives 1 and 6144 gives 2.
            c.vel_units[i] = (c.vel[i] + 2048) >> 12;
            c.world_pos[i] = c.pos[i];
        }
        // FindSurface adds to this counter, so it is cleared for each car to count only that car's
        // four probes.
        InWater = 0;
        const CAR_MODEL_DATA& m = CarModel(c);
        for (int i = 0; i < 4; ++i) {
            int32_t p[3];
            carfx::CarToWorld(c.mat, c.pos, m.body_points[i][0], m.body_points[i][1], m.body_points[i][2], p);
            const IVECTOR at{p[0], p[1], p[2], 0};
            IVECTOR normal{}, point{};
            FindSurface(&at, &normal, &point);
            c.ground_point[i][0] = point.x;
            c.ground_point[i][1] = point.y;
            c.ground_point[i][2] = point.z;
        }
        c.in_water = InWater;
    }
}

}  // namespace

void GlobalTimeStep() {
    if (hit_delay != 0) --hit_delay;
    // The queue and the work arrays are indexed by k and have room for one entry per car record,
    // so a count outside that range abandons the tick.
    if (num_active_cars < 0 || num_active_cars > kCarDataRecords) {
        LogFailure("GlobalTimeStep: %d queued cars", num_active_cars);
        return;
    }
    for (int k = 0; k < num_active_cars; ++k) ComputeCarForces(active_car_list[k]);
    if (!ghost_mode && !gDoTraining) CarBoxPass();
    bool any_collided = false;
    for (int k = 0; k < num_active_cars; ++k) {
        _CAR_DATA& c = *active_car_list[k];
        Integrate(c);
        if (c.collided)
            any_collided = true;
        else
            EulerStep(c);
    }
    // Runs once, after the loop, when every queued car has its new velocities and the cars without
    // contact have already moved.
    if (any_collided) SubSteps();
    EndPass();
    if (gDebugLogKeyPhysicsHandling)
        PhysicsEngineCheckPoint(__FILE__, __LINE__, &car_data[0], sizeof(_CAR_DATA));
}
