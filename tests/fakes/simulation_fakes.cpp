// The simulation layer's fakes (fakes.h): the car table's per-game values and the car physics
// entry points the game's loops call.
#include "fakes/fakes.h"

#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/cars.h"

int32_t PlayerCar = 0;
int32_t wetness = 0;
int32_t gPlayerCarDamage = 0;
int32_t num_active_cars = 0;

void InitialiseCarHandling() { FakeRecorder("InitialiseCarHandling"); }
void GlobalTimeStep() { FakeRecorder("GlobalTimeStep"); }
