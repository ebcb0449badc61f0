// The simulation layer's fakes (fakes.h): the car table's per-game values and the car physics
// entry points the game's loops call.
#include "fakes/fakes.h"

#include <string>

#include "Game/vehicles/car_handling.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/flyby.h"
#include "Game/vehicles/bcoll3d.h"
#include "Game/vehicles/cars.h"

int32_t PlayerCar = 0;
int32_t wetness = 0;
int32_t gPlayerCarDamage = 0;
int32_t num_active_cars = 0;
int32_t player_damage_factor = 100;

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

// The car effects, damage and denting the tick and the game's start and end call.
void CheckCarEffects(int car) { FakeRecorder("CheckCarEffects(" + std::to_string(car) + ")"); }
void CheckOtherCarEffects(int car) { FakeRecorder("CheckOtherCarEffects(" + std::to_string(car) + ")"); }
void FailIfPlayerUpsideDown() { FakeRecorder("FailIfPlayerUpsideDown"); }
void ProcessDentQueue() { FakeRecorder("ProcessDentQueue"); }
void CalcPlayerCarDamage() { FakeRecorder("CalcPlayerCarDamage"); }
int ActualDentCar(int car) {
    FakeRecorder("ActualDentCar(" + std::to_string(car) + ")");
    return car;
}
void InitHubcap() { FakeRecorder("InitHubcap"); }
void InitCarCosmetics() { FakeRecorder("InitCarCosmetics"); }
void FreeTextDents() { FakeRecorder("FreeTextDents"); }
void InstallCarSceneryHooks() {}   // a hook installer: nothing to observe

// The camera and the fly-bys.
uint8_t cameraview = 0;
int32_t TargetCar = 0;
int32_t gCameraAngle = 2048;
int32_t EndofFlyBy = 0;
int32_t screen_fade = 0;
void InitCameraGlobals() { FakeRecorder("InitCameraGlobals"); }
void ControlCamera(int drawing) { FakeRecorder("ControlCamera(" + std::to_string(drawing) + ")"); }
void PlaceCameraInCar(int car) { FakeRecorder("PlaceCameraInCar(" + std::to_string(car) + ")"); }
void InitialiseFlyBy() { FakeRecorder("InitialiseFlyBy"); }
void RunFlyBy() { FakeRecorder("RunFlyBy"); }
void SetCameraKeysHook(void (*)(CAMERA_KEYS*)) {}   // hook installers: nothing to observe
void SetFlyByNameHook(void (*)(char*)) {}
