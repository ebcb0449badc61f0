#include "Game/vehicles/car_light_hooks.h"

#include <cstddef>

#include "Game/vehicles/car_data.h"
#include "Game/vehicles/traffic_externals.h"

namespace {
CAR_LIGHT_HOOKS hooks{};

// The record's index in the car table, or -1 for a record outside it.
int CarIndex(const _CAR_DATA* car) {
    if (car == nullptr) return -1;
    const ptrdiff_t i = car - car_data;
    return i >= 0 && i < kCarDataRecords ? static_cast<int>(i) : -1;
}
}  // namespace

void SetCarLightHooks(const CAR_LIGHT_HOOKS& h) { hooks = h; }

void AddBrakeLight(_CAR_DATA* car) {
    const int i = CarIndex(car);
    if (i >= 0 && hooks.AddBrakeLight) hooks.AddBrakeLight(i);
}

void AddSideLights(_CAR_DATA* car) {
    const int i = CarIndex(car);
    if (i >= 0 && hooks.AddSideLights) hooks.AddSideLights(i);
}

void AddIndicatorLight(_CAR_DATA* car, int side) {
    const int i = CarIndex(car);
    if (i >= 0 && hooks.AddIndicatorLight) hooks.AddIndicatorLight(i, side);
}

void AddCopCarLight(_CAR_DATA* car, int16_t* clock, float brightness) {
    const int i = CarIndex(car);
    if (i >= 0 && clock != nullptr && hooks.AddCopCarLight) hooks.AddCopCarLight(i, clock, brightness);
}
