/*
 * Steps the helicopter's flight and draws the helicopter, the bomb crate and the explosion. The
 * flight step leaves a position and matrix in chopper, which the draw pass reads without changing.
 * Helicopter and crate are placed in world space, made relative to the camera and turned by
 * inv_camera_matrix before they go to the batcher; the explosion passes a camera-relative centre
 * to the sphere drawer, which does the turning. Blend changes are recorded in last_trans_on, so
 * the two must change together.
 */
#include "D3DGlide/car_draw/set_piece_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/model.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/missions/mission.h"
#include "Game/missions/set_pieces.h"
#include "Game/world/level_models.h"
#include "Game/world/map_position.h"
#include "Game/world/visibility.h"

namespace {
constexpr float kGravity = 1.6006666f;
// Sphere vertices with a camera-space depth below this are dropped.
constexpr float kNearZ = 50.0f;

MATRIX Identity() {
    MATRIX m{};
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 1.0f;
    return m;
}

// v * M for a row vector.
VECTOR RowTimes(const VECTOR& v, const MATRIX& m) {
    // Not interchangeable with Times: for a pure rotation, multiplying from the other side gives
    // the inverse turn.
    VECTOR out{};
    out.x = v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0];
    out.y = v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1];
    out.z = v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2];
    return out;
}
// M * v (column vector).
VECTOR Times(const MATRIX& m, const VECTOR& v) {
    VECTOR out{};
    out.x = m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z;
    out.y = m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z;
    out.z = m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z;
    return out;
}
VECTOR Cross(const VECTOR& a, const VECTOR& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// The subtraction must come first, since RowTimes only rotates about the origin.
VECTOR ToCamera(const VECTOR& world) {
    const VECTOR d{world.x - camera_position.x, world.y - camera_position.y, world.z - camera_position.z, 0.0f};
    return RowTimes(d, inv_camera_matrix);
}

// The player car's rotation: its heading about y (the car body matrix of the car drawing is not
// kept by this build).
MATRIX PlayerRotation() {
    MATRIX m = Identity();
    RotMatrixY(&m, car_data[0].heading);
    return m;
}

void Opaque() {
    grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendOne, kGrBlendZero);
    last_trans_on = kBlendOpaque;
}

void StepChopperFlight() {
    if (GamePaused) return;
    // Equality only starts the flight. Nothing in this step clears the flag, so the flight goes on
    // when the second has passed.
    if (mission.timer && mission.timer->seconds == chopper.start_second) ActivateChopper = 1;
    MATRIX m = Identity();
    RotMatrixX(&m, chopper.pitch);
    RotMatrixY(&m, chopper.yaw);
    VECTOR forward = Times(m, VECTOR{0, 0, 1, 0});
    UnitVector(&forward, &forward);
    // With forward at (0, 0, 1) this gives right (-1, 0, 0) and up (0, 1, 0). The axes then become
    // the columns of chopper.matrix.
    const VECTOR right = Cross(forward, VECTOR{0, 1, 0, 0});
    const VECTOR up = Cross(right, forward);
    const VECTOR axes[3] = {right, up, forward};
    for (int c = 0; c < 3; ++c) {
        chopper.matrix.m[0][c] = axes[c].x;
        chopper.matrix.m[1][c] = axes[c].y;
        chopper.matrix.m[2][c] = axes[c].z;
    }
    if (ActivateChopper) {
        // Lift acts along the body's own y axis, so a tilted helicopter turns part of it into
        // sideways speed. Gravity is taken off afterwards and stays vertical.
        VECTOR v = Times(m, VECTOR{0, chopper.lift, 0, 0});
        v.y -= kGravity;
        chopper.vel[0] += v.x, chopper.vel[1] += v.y, chopper.vel[2] += v.z;
        // Spent lift is cleared so that the next step does not add it again.
        chopper.lift = 0.0f;
        // World y grows downwards, so upward speed is subtracted. From rest without lift, vel[1]
        // becomes -1.6006666 and pos[1] grows by that amount.
        chopper.pos[1] -= chopper.vel[1];
        chopper.pos[0] += chopper.vel[0];
        chopper.pos[2] += chopper.vel[2];
        // A larger y is below the ground, hence the test for greater. Landing stops sideways
        // movement too.
        if (chopper.pos[1] > float(chopper.ground)) {
            chopper.pos[1] = float(chopper.ground);
            chopper.vel[0] = chopper.vel[1] = chopper.vel[2] = 0.0f;
        }
        // The first 200 flight steps pass a height 1000 above the ground and a tilt fraction
        // running from 0 to 0.995. Later steps pass 13000 and no longer call the tilt.
        if (chopper.flight_ticks < 200) {
            ChopperLift(float(chopper.ground - 1000));
            ChopperTilt(-180.0f, 1200.0f, 0, float(chopper.flight_ticks) / 200.0f);
        } else {
            ChopperLift(float(chopper.ground - 13000));
        }
        ++chopper.flight_ticks;
    }
    // Outside the flight test, so the rotor also turns before take-off. The mask wraps a full
    // turn: 4050 + 90 gives 44.
    chopper.rotor = (chopper.rotor + 90) & 4095;
}

void DrawChopper() {
    if (!ChopperBody) return;
    VECTOR world{chopper.pos[0], chopper.pos[1], chopper.pos[2], 0.0f};
    if (!FrustrumCheck(&world, ChopperBody->radius) || !PositionVisible(&world, CurrentPVS, camera.cell_x, camera.cell_z))
        return;
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    VECTOR position = ToCamera(world);
    MATRIX r = chopper.matrix;
    // Works on a copy, because the flips here and the rotor's turn below must not reach
    // chopper.matrix.
    for (int c = 0; c < 3; ++c) r.m[0][c] = -r.m[0][c], r.m[2][c] = -r.m[2][c];
    Opaque();
    batcher.CACHING_FrameBegin();
    batcher.DrawObjectOS(ChopperBody, &r, &position);
    batcher.CACHING_FrameEnd();
    if (!ChopperRotor) return;
    // The hub lies off the body's origin along the flipped axes. In level flight facing +z the
    // offset is (0, -290, 340), which is above the body because y grows downwards.
    const VECTOR rotor_world{world.x - 290.0f * r.m[0][1] - 340.0f * r.m[0][2],
                             world.y - 290.0f * r.m[1][1] - 340.0f * r.m[1][2],
                             world.z - 290.0f * r.m[2][1] - 340.0f * r.m[2][2], 0.0f};
    VECTOR rotor_position = ToCamera(rotor_world);
    // Changes r in place, so the hub offset has to be worked out before it.
    RotMatrixY(&r, chopper.rotor);
    SwapPalette(0);
    grAlphaBlendFunction(kGrBlendSrcAlpha, kGrBlendOneMinusSrcAlpha, kGrBlendOne, kGrBlendOne);
    batcher.CACHING_FrameBegin();
    batcher.DrawObjectOS(ChopperRotor, &r, &rotor_position);
    batcher.CACHING_FrameEnd();
    // Unknown differs from opaque, so a later test such as the one in DrawCrate_NEW sets the blend
    // function again.
    last_trans_on = kBlendUnknown;
}
}  // namespace

void ControlChopper_NEW(int draw) {
    if (draw)
        DrawChopper();
    else
        StepChopperFlight();
}

void DrawCrate_NEW() {
    if (TriggerBomb) return;
    const _CAR_DATA& car = car_data[0];
    MATRIX rotation = PlayerRotation();
    SetRotMatrix(&rotation);
    VECTOR offset{crate.offset_x, crate.offset_y - 100.0f, crate.offset_z, 0.0f};
    MatrixRotateB(&offset);
    // The car's y has the opposite sign to world y: a car at 500 with a turned offset of -100
    // gives -600.
    const VECTOR world{offset.x + float(car.world_pos[0]), offset.y - float(car.world_pos[1]),
                       offset.z + float(car.world_pos[2]), 0.0f};
    // Written before the model check, so the smoke position is kept up even when the level has no
    // crate model.
    SmokePos[0] = world.x, SmokePos[1] = world.y + 50.0f, SmokePos[2] = world.z;
    // Replaces the car rotation loaded for MatrixRotateB, and does so ahead of the early return as
    // well.
    SetRotMatrix(&inv_camera_matrix);
    if (box_model < 0 || box_model >= num_level_models || box_model >= kMaxLevelModels || !model_pointers[box_model])
        return;
    VECTOR position = ToCamera(world);
    if (last_trans_on != kBlendOpaque) Opaque();
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    batcher.CACHING_FrameBegin();
    batcher.DrawObjectOS(model_pointers[box_model], &rotation, &position);
    batcher.CACHING_FrameEnd();
}

int DrawSphere_NEW(float radius, const VECTOR* centre, int angle, uint8_t r, uint8_t g, uint8_t b, int flat, int) {
    grAlphaBlendFunction(kGrBlendOne, kGrBlendOne, kGrBlendOne, kGrBlendOne);
    last_trans_on = kBlendAdditive;
    SetRotMatrix(&inv_camera_matrix);
    CGameDrawFuncs& batcher = CGameDrawFuncs::Instance();
    batcher.CACHING_FrameBegin();
    // The cosine is read a quarter turn (1024 entries) further along the sine table. Masking makes
    // an angle of 4096 equal to 0.
    const float s = fsintab[angle & 4095], c = fsintab[(angle & 4095) + 1024];
    _OGLSMPVERTEX slot[3]{};
    // Counts the vertices still to collect before a triangle can be formed; it is set back to 2
    // whenever the strip breaks.
    int needed = 2, triangles = 0;
    for (int band = 0; band < 6; ++band) {
        // Each band is a triangle strip zigzagging between two neighbouring rings: 33 columns, the
        // last wrapping to column 0 to close it. The strip runs on into the next band, whose first
        // vertex repeats the previous last one, so the joining triangles have no area. With
        // nothing dropped, 6 x 66 - 2 = 394 triangles are queued.
        for (int i = 0; i < 66; ++i) {
            const int ring = band + (i % 2);
            const float* p = sphere[ring][(i / 2) % 32];
            const float x = p[0] * c - p[2] * s, z = p[0] * s + p[2] * c;
            // A flat sphere keeps its height factor at 20 whatever the radius, which makes it a
            // disc.
            const VECTOR offset{centre->x + radius * x, flat ? centre->y - 20.0f * p[1] : centre->y - radius * p[1],
                                centre->z + radius * z, 0.0f};
            const VECTOR v = RowTimes(offset, inv_camera_matrix);
            // Triangles touching a dropped vertex are left out whole, not clipped. After a drop at
            // step 10, steps 11 and 12 refill the slots and step 13 draws.
            if (v.z < kNearZ) {
                needed = 2;
                continue;
            }
            _OGLSMPVERTEX& out = slot[i % 3];
            // Colour fades away from the middle ring, 3. At ring 0 a colour of (255, 200, 120)
            // becomes (195, 110, 0).
            const int h = std::abs(3 - ring);
            out.x = v.x, out.y = v.y, out.z = v.z;
            out.r = uint8_t(std::max(0, r - 20 * h));
            out.g = uint8_t(std::max(0, g - 30 * h));
            out.b = uint8_t(std::max(0, b - 50 * h));
            out.a = 255;
            // Three consecutive steps cover all remainders, so every triangle gets the corners (1,
            // 0), (0, 0) and (0, 1).
            out.u = (i % 3) == 0 ? 1.0f : 0.0f;
            out.v = (i % 3) == 2 ? 1.0f : 0.0f;
            if (needed > 0) {
                --needed;
                continue;
            }
            batcher.AddPolygon3ToCache(&slot[0], &slot[1], &slot[2], -1);
            ++triangles;
        }
    }
    batcher.CACHING_FrameEnd();
    return triangles;
}

void DrawExplosion_NEW() {
    if (ex_time > 191) return;
    const VECTOR centre{ex_centre[0] - camera_position.x, ex_centre[1] - camera_position.y,
                        ex_centre[2] - camera_position.z, 0.0f};
    const int kept = bDepthBufferStatus;
    // With depth writes off, the overlapping additive shells do not hide one another; the earlier
    // setting is put back at the end.
    EnableDepthMask(0);
    // Runs from 500 to 2028 over the explosion. The outer disc therefore grows from a radius of
    // 3600 to 21936.
    const float s = 500.0f + 8.0f * float(ex_time);
    DrawSphere_NEW(s - 20.0f, &centre, 0, ex_red, ex_green, ex_blue, 0, 0);
    DrawSphere_NEW(s, &centre, 4096 - rotate2, ex_red, ex_green, ex_blue, 0, 1);
    DrawSphere_NEW(s, &centre, rotate2, ex_red, ex_green, ex_blue, 0, 1);
    DrawSphere_NEW(4.0f * (s - 200.0f), &centre, rotate2, ex_red, ex_red, ex_red, 1, 1);
    DrawSphere_NEW(12.0f * (s - 200.0f), &centre, rotate2, ex_red, ex_red, ex_red, 1, 1);
    EnableDepthMask(kept);
}

// The mission code's forwards.
void ControlChopper(int pass) { ControlChopper_NEW(pass); }
void DrawCrate() { DrawCrate_NEW(); }
void DrawExplosion() { DrawExplosion_NEW(); }
