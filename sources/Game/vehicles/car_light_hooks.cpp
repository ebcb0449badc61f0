/*
 * Turns a car record into its index in car_data and passes the lamp request to the matching
 * renderer callback, dropping it silently when the record or the callback is absent.
 */
#include "Game/vehicles/car_light_hooks.h"

#include <cstddef>

#include "Core/shared/car_data.h"
#include "platform/hook_records.h"

namespace {
// Every slot starts null, so each request tests its own slot before calling it.
CAR_LIGHT_HOOKS hooks{};
// The names follow the field order of CAR_LIGHT_HOOKS; a slot added there needs its name at the
// same place here.
constexpr const char* kCarLightHookSlots[] = {"AddBrakeLight", "AddSideLights", "AddIndicatorLight", "AddCopCarLight"};

// The record's index in the car table, or -1 for a record outside it.
int CarIndex(const _CAR_DATA* car) {
    if (car == nullptr) return -1;
    const ptrdiff_t i = car - car_data;
    return i >= 0 && i < kCarDataRecords ? static_cast<int>(i) : -1;
}
}  // namespace

void SetCarLightHooks(const CAR_LIGHT_HOOKS& h) {
    hooks = h;
    InstallHookRecord("CAR_LIGHT_HOOKS", hooks, kCarLightHookSlots);
}

void QueueBrakeLight(_CAR_DATA* car) {
    const int i = CarIndex(car);
    if (i >= 0 && hooks.AddBrakeLight) hooks.AddBrakeLight(i);
}

void QueueSideLights(_CAR_DATA* car) {
    const int i = CarIndex(car);
    if (i >= 0 && hooks.AddSideLights) hooks.AddSideLights(i);
}

void QueueIndicatorLight(_CAR_DATA* car, int side) {
    const int i = CarIndex(car);
    if (i >= 0 && hooks.AddIndicatorLight) hooks.AddIndicatorLight(i, side);
}

void QueueCopCarLight(_CAR_DATA* car, int16_t* clock, float brightness) {
    const int i = CarIndex(car);
    if (i >= 0 && clock != nullptr && hooks.AddCopCarLight) hooks.AddCopCarLight(i, clock, brightness);
}
