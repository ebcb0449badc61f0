/*
 * Finds which cars touch and turns each contact into impulses, damage, sparks, debris and sound.
 * CarBoxPass first builds coarse boxes from the car records and sets the collided marks.
 * ResolveCarContacts then takes the car at one queue position, tests it against the cars queued
 * before it with the exact box test, and adds the impulses to both cars' derivatives for the
 * current half step. The velocities come from the state of that half step, so the contact response
 * is part of the integration and does not move the cars directly.
 */
#include "Game/vehicles/car_contacts.h"

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/math_types.h"
#include "Game/vehicles/bcollide.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_fixed.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/cars.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/effects.h"

int32_t bbox[kCarDataRecords][6] = {};
int32_t gCarCarCollision = 0;

namespace {

using carfx::Abs;

constexpr int kChaseCar = kCarDataRecords - 1;

// Rounds halves upward: 6144 (1.5) gives 2 and -6144 gives -1.
inline int32_t Round12(int64_t v) { return int32_t((v + 2048) >> 12); }

// a x b, each component rounded once. Deliberate: formed in 64 bits (rates and impulses times
// lever arms pass 2^31 in a hard crash), the same in every build.
void Cross(const int32_t a[3], const int32_t b[3], int32_t out[3]) {
    out[0] = Round12(int64_t(a[1]) * b[2] - int64_t(a[2]) * b[1]);
    out[1] = Round12(int64_t(a[2]) * b[0] - int64_t(a[0]) * b[2]);
    out[2] = Round12(int64_t(a[0]) * b[1] - int64_t(a[1]) * b[0]);
}

// How far apart two cars' centres may lie on each axis and still be tested: 1200, or more for
// cars whose boxes reach further. Deliberate: with a fixed 1200 two cars longer than 1200 meeting
// head-on are never tested and pass through each other.
int32_t ContactGate(const _CAR_DATA& a, const _CAR_DATA& b) {
    const CAR_MODEL_DATA& ma = CarModel(a);
    const CAR_MODEL_DATA& mb = CarModel(b);
    // The larger horizontal half extent counts because the cars may face either way. Extents of
    // 480 and 520 sum to 1000, so the gate stays 1200; two of 700 raise it to 1400.
    const int32_t reach = carfx::Max(ma.col_box[0], ma.col_box[2]) + carfx::Max(mb.col_box[0], mb.col_box[2]);
    return carfx::Max(1200, reach);
}

bool Qualifies(int record) { return record == 0 || CarAiInUse(record); }

void CarBox(const _CAR_DATA& c, int32_t box[6]) {
    const CAR_MODEL_DATA& m = CarModel(c);
    const int32_t bx = m.col_box[0] * 9 / 8, by = m.col_box[1], bz = m.col_box[2] * 9 / 8;
    // The whole half height is added because a tilted car's vertical axis can reach that far
    // sideways at most. A level, unturned car with box 210, 152, 480 gets bx 236 and hx 388.
    const int32_t hx = by + ((Abs(c.mat[0] * bx) + Abs(c.mat[2] * bz) + 2048) >> 12);
    const int32_t hz = by + ((Abs(c.mat[8] * bz) + Abs(c.mat[6] * bx) + 2048) >> 12);
    box[0] = (c.pos[0] - hx) >> 4;
    box[3] = (c.pos[0] + hx) >> 4;
    box[2] = (c.pos[2] - hz) >> 4;
    box[5] = (c.pos[2] + hz) >> 4;
    // Stretches the box on the side the car moves toward. The shift by 15 yields twice vel / 4096
    // in units of 16: a velocity of 409600 adds 12 units, or 192 world units.
    if (c.vel[0] < 0) box[0] += (c.vel[0] + 2048) >> 15;
    if (c.vel[0] > 0) box[3] += (c.vel[0] + 2048) >> 15;
    if (c.vel[2] < 0) box[2] += (c.vel[2] + 2048) >> 15;
    if (c.vel[2] > 0) box[5] += (c.vel[2] + 2048) >> 15;
    box[1] = (c.world_pos[1] - 2400) / 16;
    box[4] = (c.world_pos[1] + 2400) / 16;
}

bool Overlap(const int32_t a[6], const int32_t b[6]) {
    // The comparisons are strict, so boxes that merely share a face do not overlap.
    for (int axis = 0; axis < 3; ++axis)
        if (!(a[axis] < b[axis + 3] && b[axis] < a[axis + 3])) return false;
    return true;
}

bool Shielding() { return gMissionRecording || gMissionReplaying || gCheatFlags[4] || gCheatFlags[6]; }

bool Shielded(const _CAR_DATA& c) {
    return c.id == kChaseCar || (gCheatFlags[4] && c.id == 0) || (gCheatFlags[6] && c.model == 1);
}

// The impulse a car takes from the other, scaled by the rules for police cars and model 6.
void ScaledImpulse(const _CAR_DATA& self, const _CAR_DATA& other, const int32_t p[3], int32_t out[3]) {
    for (int c = 0; c < 3; ++c) out[c] = p[c];
    // Each car scales its own share, so the two impulses of a pair may differ in size. At
    // gDifficulty 2 a police car hitting traffic takes 5/8; this rule comes before the one for
    // model 6.
    if (self.cop_flag == 1 && other.cop_flag == 0 && other.id != 0) {
        for (int c = 0; c < 3; ++c) out[c] = p[c] * (7 - gDifficulty) / 8;
    } else if (self.model == 6 && other.model != 6) {
        for (int c = 0; c < 3; ++c) out[c] = 2 * p[c] / 3;
    }
}

void CrashEffects(const _CAR_DATA& a, const _CAR_DATA& b, const int32_t point[3], const int32_t lift[3], int32_t vn) {
    const int32_t e[3] = {point[0] - lift[0], point[1] - lift[1], point[2] - lift[2]};
    // Prefers the velocity of a car outside ids 1 to 64; when both lie in that range, b's is used.
    const _CAR_DATA& source = (a.id >= 1 && a.id <= 64) ? b : a;
    VECTOR velocity{float(source.vel[0] / 4096), -17.0f, float(source.vel[2] / 4096), 0.0f};
    VECTOR sparks{float(e[0]), float(-e[1]), float(e[2]), 0.0f};
    Setup_Sparks(&sparks, &velocity, 6, 1);
    if ((a.id == 0 || b.id == 0) && gDoInterview) gCarCarCollision = 1;
    VECTOR at{float(e[0]), float(e[1]), float(e[2]), 0.0f};
    Setup_Debris(&at, &velocity, 2, 1, a.model);
    Setup_Debris(&at, &velocity, 4, 0, a.model);
    Setup_Debris(&at, &velocity, 2, 1, b.model);
    Setup_Debris(&at, &velocity, 4, 0, b.model);
    const int sound = vn >= 122880 ? 3 : (game_frame & 1) ? 5 : 37;
    SimulationSound().Play3DSound(sound, 3, float(e[0]), float(-e[1]), float(e[2]));
}

}  // namespace

void CarBoxPass() {
    const int last = (gMissionRecording || gMissionReplaying) ? kChaseCar : kChaseCar - 1;
    bool qualifies[kCarDataRecords] = {};
    for (int i = 0; i <= last; ++i) {
        // A record that does not qualify keeps its old bbox, so the pair loop must check qualifies
        // before reading it.
        qualifies[i] = Qualifies(i);
        if (qualifies[i]) CarBox(car_data[i], bbox[i]);
    }
    for (int i = 0; i <= last; ++i) {
        if (!qualifies[i]) continue;
        for (int j = i + 1; j <= last; ++j) {
            if (!qualifies[j] || !Overlap(bbox[i], bbox[j])) continue;
            car_data[i].collided = 1;
            car_data[j].collided = 1;
            if (i >= 1) NotifyAIRunAFewFrames(i);
            NotifyAIRunAFewFrames(j);
        }
    }
}

void ResolveCarContacts(int k, int half, const int32_t* state, int32_t* delta) {
    if (k < 0 || k >= num_active_cars || k >= kCarDataRecords) return;
    _CAR_DATA& A = *active_car_list[k];
    // Pairing k with lower positions only handles each pair once when the caller goes through the
    // queue.
    for (int q = 0; q < k; ++q) {
        _CAR_DATA& B = *active_car_list[q];
        if (!B.collided || (A.speed == 0 && B.speed == 0)) continue;
        const int32_t gate = ContactGate(A, B);
        if (Abs(A.pos[0] - B.pos[0]) > gate || Abs(A.pos[1] - B.pos[1]) > gate || Abs(A.pos[2] - B.pos[2]) > gate)
            continue;
        int32_t depth = 0, point[3], normal[3], lift[3];
        if (!CarCarCollision3(&A, &B, &depth, point, normal, lift)) continue;

        const int32_t raised[3] = {point[0], point[1] + 70, point[2]};
        int32_t rA[3], rB[3];
        for (int c = 0; c < 3; ++c) {
            rA[c] = raised[c] - A.pos[c];
            rB[c] = raised[c] - B.pos[c];
        }
        // Against the car at queue position 0 the lever arm is raised by 20 instead of 70, which
        // changes its torque. The damage point hB below is formed afresh without this lowering.
        if (q == 0) rB[1] -= 50;

        // Velocities of this half step's states: the car's own in half step 0, its mid state in 1.
        const int32_t* stateB = half == 0 ? nullptr : _tp[q];
        int32_t vA[3], wA[3], vB[3], wB[3];
        for (int c = 0; c < 3; ++c) {
            vA[c] = state[7 + c];
            wA[c] = state[10 + c];
            vB[c] = stateB ? stateB[7 + c] : B.vel[c];
            wB[c] = stateB ? stateB[10 + c] : B.ang_vel[c];
        }
        int32_t turnA[3], turnB[3];
        Cross(wA, rA, turnA);
        Cross(wB, rB, turnB);
        int32_t vn = 0;
        for (int c = 0; c < 3; ++c) {
            // Velocity of A's contact point relative to B's. Dividing by 32 and 256 keeps the
            // products small and leaves vn at half the closing speed: normal 4096 and dv 81920
            // give 128 * 320 = 40960. Positive means approaching.
            const int32_t dv = (vA[c] + turnA[c]) - (vB[c] + turnB[c]);
            vn += (normal[c] / 32) * (dv / 256);
        }

        // Limited to half step 0 so that one time step does not damage the cars or start the
        // effects twice.
        if (vn > 0 && half == 0) {
            if (!(A.cop_flag == 1 && B.cop_flag == 1)) {
                if (!((gCheatFlags[4] && A.id == 0) || (gCheatFlags[6] && A.model == 1)))
                    if (DamageCar3D(&A, rA, vn)) A.dent_pending = 1;
                // Deliberate: B's shield under cheat word 6 is tested on B's own model (the rule
                // as first written tested A's), as DamageCar3D itself does.
                if (!((gCheatFlags[4] && B.id == 0) || (gCheatFlags[6] && B.model == 1))) {
                    const int32_t hB[3] = {raised[0] - B.pos[0], raised[1] - B.pos[1], raised[2] - B.pos[2]};
                    if (DamageCar3D(&B, hB, vn)) B.dent_pending = 1;
                }
            }
            if (vn > 20480) CrashEffects(A, B, point, lift, vn);
        }

        // The depth term pushes overlapping cars apart even without closing speed. With vn 40960
        // and depth 10, J is 92160 + 327680 = 419840; at vn 0 a depth of 50 already reaches the
        // cap.
        const int64_t j64 = int64_t(9) * vn / 4 + int64_t(depth) * 32768;
        const int32_t J = int32_t(j64 < 1638400 ? j64 : 1638400);
        int32_t P[3];
        // Amounts to J * normal / 4096, with the shifts split to stay within 32 bits: at the cap,
        // 204800 * 512 fits, while 1638400 * 4096 would not.
        for (int c = 0; c < 3; ++c) P[c] = ((J >> 3) * (normal[c] >> 3)) >> 6;

        int kA = 55, kB = 55;
        bool takesA = true, takesB = true;
        if (Shielding()) {
            takesA = !Shielded(A);
            takesB = !Shielded(B);
            // When just one car is shielded, the other keeps its full linear impulse but turns
            // about half as much.
            if (takesA != takesB) kA = kB = 27;
            const bool chase_pair = (A.id == 0 && Shielded(B)) || (B.id == 0 && Shielded(A));
            // hit_delay stops a lasting contact, or the second half step, from counting again
            // until it is back at 0.
            if (chase_pair && vn > 8000 && hit_delay == 0) {
                hit_delay = 50;
                ++gChaseModeHits;
            }
        }

        if (takesA) {
            int32_t PA[3], torque[3];
            ScaledImpulse(A, B, P, PA);
            // The operands are swapped compared with B's torque because A receives the impulse
            // negated.
            Cross(PA, rA, torque);
            for (int c = 0; c < 3; ++c) {
                delta[7 + c] -= PA[c];
                delta[10 + c] += kA * torque[c];
            }
        }
        if (takesB) {
            // B's derivative of this half step: _d0 or _d1 at its queue position.
            int32_t* deltaB = half == 0 ? _d0[q] : _d1[q];
            int32_t PB[3], torque[3];
            ScaledImpulse(B, A, P, PB);
            Cross(rB, PB, torque);
            for (int c = 0; c < 3; ++c) {
                deltaB[7 + c] += PB[c];
                deltaB[10 + c] += kB * torque[c];
            }
        }
        NotifyAIOfCarCollision(A.id, B.id, vn);
    }
}
