// The car lamps that the traffic drawing asks for by car record: brake, tail and indicator glows
// and police roof bars. The lamps themselves are the car-lights renderer's (car_lights.h, by car
// index), which fills CAR_LIGHT_HOOKS; the renderers' wiring installs it. Until then a request is
// dropped. Game thread only.
#pragma once
#include <cstdint>

struct _CAR_DATA;

struct CAR_LIGHT_HOOKS {
    void (*AddBrakeLight)(int car);
    void (*AddSideLights)(int car);
    void (*AddIndicatorLight)(int car, int side);   // side 0 right, 1 left
    void (*AddCopCarLight)(int car, short* clock, float brightness);
};
void SetCarLightHooks(const CAR_LIGHT_HOOKS& hooks);

// The requests by record: each passes the record's index in car_data to its slot. A record outside
// the car table (or a null one, or a null clock) asks for nothing.
void QueueBrakeLight(_CAR_DATA* car);
void QueueSideLights(_CAR_DATA* car);
void QueueIndicatorLight(_CAR_DATA* car, int side);
void QueueCopCarLight(_CAR_DATA* car, int16_t* clock, float brightness);
