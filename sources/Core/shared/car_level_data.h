// What the level loader hands the car code: the cosmetics rows and denting tables read raw from
// the level's ".COS" and ".DEN" files. The car code owns the rows' fields; the loader runs the car
// code's denting set-up after the models through its level hooks.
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

