// Tyre tracks of the player's car: one ring of skid-mark segments per wheel, laid by the
// car-effects step and drawn by the tyre-track renderer, and the car-shadow picture's corners.
// The tracks are purely visual: nothing in the simulation reads them. Game thread only.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"

struct TEXTURE_DETAILS;
struct _CAR_DATA;

inline constexpr int kTyreTrackRingSlots = 256;
inline constexpr int kTyreTracksUsed = 128;   // segments in use per ring on this device

// One segment: a quad from where the wheel was (corners 0 and 1) to where it is (2 and 3);
// corners 0 and 2 are offset 50 units to the side of the wheel's line. World units, y down.
struct TYRE_TRACK {
    uint8_t joined;       // 1 when it continues the wheel's previous segment
    uint8_t reserved1;
    int16_t strip_mark;   // 2 newest of a continuing strip, 1 continued by another, 0 otherwise
    uint8_t grass;        // 1 when laid on grass
    uint8_t reserved2[3];
    float corner[4][4];
};
static_assert(sizeof(TYRE_TRACK) == 72);

extern IVECTOR tyre_new_positions[4];    // x, ground height (y up), z of each wheel this tick
extern IVECTOR tyre_save_positions[4];   // the same where the last segment ended
extern VECTOR extra_car_tyre_save_positions[4];
extern TYRE_TRACK track_buffer[4][kTyreTrackRingSlots];
extern int32_t num_tracks;
extern int32_t num_tyre_tracks[4];
extern int32_t tyre_track_offset[4];
extern int32_t Cont[4];
extern TYRE_TRACK* LastSkid[4];
extern TEXTURE_DETAILS* gTyreTexture;
// The car-shadow picture ("CARSHAD") the car renderer draws with: texel corners and spans.
extern TEXTURE_DETAILS* gShadowTexture;
extern float shadow0_u, shadow0_v, shadow1_u, shadow1_v, shadow2_u, shadow2_v, shadow3_u, shadow3_v;
extern float shadow_w, shadow_h;

// The game start's set-up: empties the four rings and prepares the "SKID" picture (without it
// tracks draw untextured); prepares the "CARSHAD" picture's corners for the car renderer. (The
// rings' drawing is the tyre-track renderer's DrawTyreTracks, CShadowsDraw.h.)
void InitTyreTracks();
void InitShadow();

// The four ground points of any car's wheels (x, height, z) into `positions`.
void GetCarTyreTrackPositions(_CAR_DATA* car, VECTOR* positions);
void GetTyreTrackPositions();
void SetTyreTrackOldPositions();
// Appends one segment to ring `wheel` (0 to 3) from the saved to the new point of that wheel.
void AddTyreTrack(int wheel);
void CheckAddGrass();
// The chase car's marks: kept for the callers, never drawn.
void SetOtherTyreTrackOldPositions(VECTOR* positions);
void AddOtherTyreTrack(int wheel);
void DrawOtherTyreTracks();
void PlaceShadowForCar();
