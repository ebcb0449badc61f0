// What the level loader hands the car code: the cosmetics rows and denting tables read raw from
// the level's ".COS" and ".DEN" files, and the denting set-up the loader runs after the models.
// The car code owns the rows' fields.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kCarCosmeticsRows = 12;          // 0 the player's model, 1 police, 2 to 11 traffic
inline constexpr size_t kCarCosmeticsBytes = 364;
// One row as stored (little-endian fields at fixed offsets, read by the car code).
struct CAR_COSMETICS {
    uint8_t bytes[kCarCosmeticsBytes];
};
static_assert(sizeof(CAR_COSMETICS) == kCarCosmeticsBytes);
extern CAR_COSMETICS car_cosmetics[kCarCosmeticsRows];

inline constexpr size_t kCarDentLookupBytes = 6000;
extern uint8_t gCarShinyPolyLookup[kCarDentLookupBytes];       // per polygon: 1 drawn with shine
extern uint8_t gCarPolyDentRegionLookup[kCarDentLookupBytes];  // per polygon: its dent region

// Clears the dent queue, finds the car models by name and copies the player's damage-zone lists
// into gDamageZoneVerts. Called twice by the level loader outside the car-park scene.
void InitialiseDenting();
