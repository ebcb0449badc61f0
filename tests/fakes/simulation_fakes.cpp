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

// The traffic AI (its own tests cover it): neutral here, weak so that a test's own recording
// definition wins.
#include "Game/vehicles/cops.h"
#include "Game/vehicles/traffic.h"

__attribute__((weak)) int32_t gTrafficDensity = 32;
__attribute__((weak)) void ControlAI() {}
__attribute__((weak)) void InitialiseAI() {}
__attribute__((weak)) void BuildJunctionPingInfo() {}
__attribute__((weak)) void CheckCopsWithPedestrians() {}
