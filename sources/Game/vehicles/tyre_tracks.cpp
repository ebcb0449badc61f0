/*
 * Turns the movement of the player's wheels into skid-mark quads and prepares the texture corners
 * for the marks and the car shadow. GetTyreTrackPositions puts the current ground points in
 * tyre_new_positions, and AddTyreTrack joins them to tyre_save_positions as one ring segment.
 * SetTyreTrackOldPositions then copies new over saved; doing that before AddTyreTrack would give
 * segments of no length. InitTyreTracks has to run for each game, since the rings, Cont and
 * LastSkid otherwise keep the last game's strips.
 */
#include "Game/vehicles/tyre_tracks.h"

#include <cstring>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "Core/shared/car_level_data.h"
#include "Core/shared/detail_options.h"
#include "Engine/3dfx/model.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/road_surface.h"
#include "Game/world/effects.h"
#include "Game/world/level_models.h"
#include "Game/world/roads.h"
#include "Game/world/texture_details.h"
#include "Game/world/weather.h"

IVECTOR tyre_new_positions[4];
IVECTOR tyre_save_positions[4];
VECTOR extra_car_tyre_save_positions[4];
TYRE_TRACK track_buffer[4][kTyreTrackRingSlots];
int32_t num_tracks = kTyreTracksUsed;
int32_t num_tyre_tracks[4];
int32_t tyre_track_offset[4];
// 1 once the wheel has laid a segment, which lets the next one join it; a 0 here starts a separate
// strip.
int32_t Cont[4];
TYRE_TRACK* LastSkid[4];
TEXTURE_DETAILS* gTyreTexture = nullptr;

TEXTURE_DETAILS* gShadowTexture = nullptr;
float shadow0_u = 0, shadow0_v = 0, shadow1_u = 0, shadow1_v = 0, shadow2_u = 0, shadow2_v = 0, shadow3_u = 0,
      shadow3_v = 0;
float shadow_w = 0, shadow_h = 0;

namespace {

constexpr uint32_t kGrassSurface = 0x4000;   // the tile model's kind bit for grass
constexpr int kStripHalfWidth = 50;
constexpr int kStripLift = 20;

int16_t WheelTable(const CAR_COSMETICS& row, int i) {
    int16_t v;
    std::memcpy(&v, row.bytes + kCosWheelPoints + 2 * i, 2);
    return v;
}

// ROADS_GetRoadInfo leaves its answer in the shared RouteData, so info is read straight after the
// call. No road info, an index past the model table or an empty model slot all count as not grass.
bool OnGrass(int x, int z) {
    if (!ROADS_GetRoadInfo(x, z)) return false;
    const int surface = RouteData.info;
    if (surface >= kMaxLevelModels) return false;
    const MODEL* model = model_pointers[surface];
    return model && (model->kind & kGrassSurface);
}

void SetCorner(float* corner, float x, float y, float z) {
    corner[0] = x;
    corner[1] = y;
    corner[2] = z;
    corner[3] = 0.0f;
}

}  // namespace

void GetCarTyreTrackPositions(_CAR_DATA* car, VECTOR* positions) {
    float m[9];
    // The matrix is fixed point with 4096 as 1.0. The first and third rows are then negated, and
    // only their x and z terms are used below, so the wheel's own height plays no part.
    for (int i = 0; i < 9; ++i) m[i] = float(car->mat[i]) / 4096.0f;
    for (int i : {0, 1, 2, 6, 7, 8}) m[i] = -m[i];
    const CAR_COSMETICS& row = car_cosmetics[car->model < kCarCosmeticsRows ? car->model : 0];
    int16_t w[16];
    for (int i = 0; i < 16; ++i) w[i] = WheelTable(row, i);
    // The 25-unit shift moves the first two wheels one way across the car and the last two the
    // other way.
    const float local[4][2] = {{float(w[0] - 25), float(-w[6])},
                               {float(w[4] - 25), float(-w[10])},
                               {float(w[8] + 25), float(-w[14])},
                               {float(w[12] + 25), float(-w[2])}};
    for (int i = 0; i < 4; ++i) {
        const float lx = local[i][0], lz = local[i][1];
        VECTOR p{};
        // Rounded to whole units toward zero. Both x and z must be set before MapHeight, which
        // takes the point itself.
        p.x = float(int32_t(m[0] * lx + m[2] * lz + float(car->world_pos[0])));
        p.z = float(int32_t(m[6] * lx + m[8] * lz + float(car->world_pos[2])));
        p.y = float(MapHeight(&p));
        positions[i] = p;
    }
}

void GetTyreTrackPositions() {
    VECTOR p[4];
    GetCarTyreTrackPositions(&car_data[0], p);
    for (int i = 0; i < 4; ++i) tyre_new_positions[i] = {int32_t(p[i].x), int32_t(p[i].y), int32_t(p[i].z), 0};
}

void SetTyreTrackOldPositions() { std::memcpy(tyre_save_positions, tyre_new_positions, sizeof tyre_save_positions); }

void AddTyreTrack(int wheel) {
    if (!gDoTyreTracks || wheel < 0 || wheel > 3) return;
    // Keeps the modulo below from dividing by zero and the slot inside the 256-entry ring.
    if (num_tracks <= 0 || num_tracks > kTyreTrackRingSlots) return;
    // While the ring fills, the offset is 0 and the count is the next free slot. Once full, the
    // oldest segment is replaced: count 128 and offset 5 give 133 % 128 = 5, and the offset moves
    // on to 6.
    const int slot = (num_tyre_tracks[wheel] + tyre_track_offset[wheel]) % num_tracks;
    if (num_tyre_tracks[wheel] < num_tracks)
        ++num_tyre_tracks[wheel];
    else
        tyre_track_offset[wheel] = (tyre_track_offset[wheel] + 1) % num_tracks;
    TYRE_TRACK& seg = track_buffer[wheel][slot];
    seg = TYRE_TRACK{};
    if (Cont[wheel] == 1 && continuous_track == 1) {
        seg.joined = 1;
        seg.strip_mark = 2;
        // The earlier segment gives up its newest mark, so a strip has one 2 at its end. A strip's
        // first segment was laid with 0 and stays 0.
        if (LastSkid[wheel] && LastSkid[wheel] != &seg && LastSkid[wheel]->strip_mark == 2) LastSkid[wheel]->strip_mark = 1;
    }
    const IVECTOR& prev = tyre_save_positions[wheel];
    const IVECTOR& now = tyre_new_positions[wheel];
    const int a = (-Arc_Tan(prev.z - now.z, prev.x - now.x)) & 4095;
    const float sx = kStripHalfWidth * fsintab[a], sz = kStripHalfWidth * fsintab[(a + 1024) & 4095];
    // Ground heights are y up and corners y down, so a height of 100 becomes -120: the strip lies
    // 20 units above the ground.
    SetCorner(seg.corner[0], float(prev.x) + sx, float(-prev.y - kStripLift), float(prev.z) + sz);
    SetCorner(seg.corner[1], float(prev.x), float(-prev.y - kStripLift), float(prev.z));
    SetCorner(seg.corner[2], float(now.x) + sx, float(-now.y - kStripLift), float(now.z) + sz);
    SetCorner(seg.corner[3], float(now.x), float(-now.y - kStripLift), float(now.z));

    VECTOR drift{};
    if (gDoSmoke) {
        GetSmokeDrift(&drift, 0);
        MatrixRotate(&drift);
    }
    VECTOR at{float(now.x), float(-now.y), float(now.z), 0.0f};
    // Smoke appears on two frames out of every four, and not in rain.
    const bool puff = gDoSmoke && (game_frame & 2) && !gDoRain;
    if (OnGrass(now.x, now.z)) {
        seg.grass = 1;
        // One flag serves all four wheels, so the last wheel to lay a segment decides it.
        AllowSkidSound = 0;
        if (puff) Setup_Smoke(&at, 100, 500, 3, 0, &drift, 0);
    } else {
        AllowSkidSound = 1;
        if (puff) Setup_Smoke(&at, 100, 500, 2, 0, &drift, 0);
    }
    LastSkid[wheel] = &seg;
    Cont[wheel] = 1;
}

// During a burnout, a non-zero surface under wheel 1 or wheel 3 turns the skid sound off. Without
// a burnout the flag is left as it was.
void CheckAddGrass() {
    const _CAR_DATA& car = car_data[0];
    if (!car.burnout) return;
    if (car.wheel[1].surface)
        AllowSkidSound = 0;
    else
        AllowSkidSound = car.wheel[3].surface == 0 ? 1 : 0;
}

void SetOtherTyreTrackOldPositions(VECTOR* positions) {
    std::memcpy(extra_car_tyre_save_positions, positions, sizeof extra_car_tyre_save_positions);
}
void AddOtherTyreTrack(int) {}
void DrawOtherTyreTracks() {}
void PlaceShadowForCar() {}

void InitTyreTracks() {
    num_tracks = kTyreTracksUsed;
    for (int w = 0; w < 4; ++w) {
        num_tyre_tracks[w] = tyre_track_offset[w] = 0;
        // A new game starts fresh strips: nothing joins a segment of the last game.
        Cont[w] = 0;
        LastSkid[w] = nullptr;
    }
    gTyreTexture = GetTextureDetails("SKID");
    if (!gTyreTexture) {
        gDoTexturedTyreTracks = 0;
        return;
    }
    TEXTURE_DETAILS& t = *gTyreTexture;
    // Drops the top row, then turns width and height into the right and bottom edges. With y 10
    // and height 32, y becomes 11 and height 31 + 11 = 42.
    t.y = uint8_t(t.y + 1);
    t.height = uint8_t(t.height - 1);
    t.width = uint8_t(t.width + t.x);
    t.height = uint8_t(t.height + t.y);
}

void InitShadow() {
    TEXTURE_DETAILS* t = GetTextureDetails("CARSHAD");
    gShadowTexture = t;
    if (!t) return;
    const float u = t->x, v = t->y, w = t->width, h = t->height;
    // Insets the corners within the picture: for u = 0 and w = 64 they run from 1.5 to 63.5, so
    // shadow_w is 62.
    shadow0_u = u + 1.5f;
    shadow0_v = v + 1.5f;
    shadow1_u = u + w - 0.5f;
    shadow1_v = v + 1.5f;
    shadow2_u = u + w - 0.5f;
    shadow2_v = v + h - 0.5f;
    shadow3_u = u + 1.5f;
    shadow3_v = v + h - 0.5f;
    shadow_w = shadow1_u - shadow0_u;
    shadow_h = shadow3_v - shadow0_v;
}
