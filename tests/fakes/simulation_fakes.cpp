// The simulation layer's fakes (fakes.h): the car table's per-game values and the car physics
// entry points the game's loops call.
#include "fakes/fakes.h"

#include <string>

#include "Game/vehicles/car_handling.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/demos.h"
#include "Game/replay/flyby.h"
#include "Game/replay/pad_streams.h"
#include "Game/vehicles/bcollide.h"
#include "Game/vehicles/dent_queue.h"
#include "Game/vehicles/cars.h"
#include "Game/replay/cut_scene.h"

int32_t PlayerCar = 0;
int32_t wetness = 0;
int32_t speed = 0;
int32_t steeringTorque = 0;
int32_t gPlayerCarDamage = 0;
int32_t num_active_cars = 0;
int32_t player_damage_factor = 100;
int32_t gCruiseControlSpeed = 0, gTEMP_CCSpeed = 0;

void InitialiseCarHandling() { FakeRecorder("InitialiseCarHandling"); }
void GlobalTimeStep() { FakeRecorder("GlobalTimeStep"); }

// The traffic AI (its own tests cover it): its settings, and its entry points neutral here, weak
// so that a test's own recording definition wins.
#include "Game/vehicles/cops.h"
#include "Game/vehicles/traffic.h"
#include "Game/vehicles/traffic_ai.h"

int32_t gTrafficDensity = 32;
int32_t gAutobrake = 1;
__attribute__((weak)) void ControlAI() {}
__attribute__((weak)) void InitialiseAI() {}
__attribute__((weak)) void BuildJunctionPingInfo() {}
__attribute__((weak)) void CheckCopsWithPedestrians() {}

// The police and the felony rating.
#include "Game/vehicles/felony.h"

int32_t gBatterPlayer = 0;
int32_t gOpponentBarForCarDestroy = 0;
int32_t gPuppyDogCop = 0;
FELONY_DATA gFelonyData = {};
void InitCops() { FakeRecorder("InitCops"); }
void ControlCops() { FakeRecorder("ControlCops"); }
void HandleCopSirens() { FakeRecorder("HandleCopSirens"); }
void CheckPlayerMiscFelonies(FELONY_DATA*) { FakeRecorder("CheckPlayerMiscFelonies"); }
void InitPlayerCarPosition() { FakeRecorder("InitPlayerCarPosition"); }

// The car effects, damage and denting the tick and the game's start and end call.
void CheckCarEffects(int car) { FakeRecorder("CheckCarEffects(" + std::to_string(car) + ")"); }
void CheckOtherCarEffects(int car) { FakeRecorder("CheckOtherCarEffects(" + std::to_string(car) + ")"); }
void FailIfPlayerUpsideDown() { FakeRecorder("FailIfPlayerUpsideDown"); }
void CheckPlayerSinking() { FakeRecorder("CheckPlayerSinking"); }
void ProcessDentQueue() { FakeRecorder("ProcessDentQueue"); }
void CalcPlayerCarDamage() { FakeRecorder("CalcPlayerCarDamage"); }
int ActualDentCar(int car) {
    FakeRecorder("ActualDentCar(" + std::to_string(car) + ")");
    return car;
}
void InitHubcap() { FakeRecorder("InitHubcap"); }
void InitCarCosmetics() { FakeRecorder("InitCarCosmetics"); }
void FreeTextDents() { FakeRecorder("FreeTextDents"); }
void InitialiseDenting() { FakeRecorder("InitialiseDenting"); }

// The police grid's debug picture.
#include "Game/vehicles/pathfind.h"
void SetOccupancyGridHooks(const OCCUPANCY_GRID_HOOKS&) {}   // a hook installer: nothing to observe

// The pad step's touch control scheme.
#include "Game/vehicles/car_pad.h"
void SetCarPadHooks(const CAR_PAD_HOOKS&) {}   // a hook installer: nothing to observe

// The mini cut scene.
int32_t CutSceneActive = 0, StartCutScene = 0, CutToCar = 0;
void ControlMiniCutScene(int pass) { FakeRecorder("ControlMiniCutScene(" + std::to_string(pass) + ")"); }
void SetCutSceneHooks(const CUT_SCENE_HOOKS&) {}   // a hook installer: nothing to observe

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
void SetCameraHooks(const CAMERA_HOOKS&) {}   // hook installers: nothing to observe
void SetPadStreamHooks(const PAD_STREAM_HOOKS&) {}
void SetDemoHooks(const DEMO_HOOKS&) {}

// The replays: pad recording and playback, the replay set-up and the chase recordings.
#include "Core/runtime/game_flags.h"
#include "Game/replay/director.h"
#include "Game/replay/replay.h"

int gMissionSetting = 0;
uint8_t ReplayMode = 0;
int32_t DoingReplay = 0;
char ReplayConfigName[64] = "";
int32_t RecordingCar = 0;
int32_t gBuildKeyFrames = 0;
int32_t NumReplayPads = 0;

// The bits the car control step is handed are the player's of this tick.
void ControlCars() { FakeRecorder("ControlCars pad=" + std::to_string(controller_bits)); }
void InitPadRecording() { FakeRecorder("InitPadRecording"); }
void DeInitPadPlayRec() { FakeRecorder("DeInitPadPlayRec"); }
int InitReplay(const char* name, int flag) {
    FakeRecorder(std::string("InitReplay(") + name + "," + std::to_string(flag) + ")");
    return fake_results.init_replay;
}
void InitReplayCars() { FakeRecorder("InitReplayCars"); }
void InitReplayFiles(int level) { FakeRecorder("InitReplayFiles(" + std::to_string(level) + ")"); }
void InitReplayGlobals() { FakeRecorder("InitReplayGlobals"); }
void InitMissionReplay() { FakeRecorder("InitMissionReplay"); }
void ShowReplayStatus() { FakeRecorder("ShowReplayStatus"); }

// The route navigator's fine grid asks whether a point is passable: nothing is, without roads.
int OccupancyGridNotBlocked(int x, int z) {
    FakeRecorder("OccupancyGridNotBlocked(" + std::to_string(x) + "," + std::to_string(z) + ")");
    return 0;
}
// Tyre tracks and the car shadow.
#include "Game/vehicles/tyre_tracks.h"
void InitTyreTracks() { FakeRecorder("InitTyreTracks"); }
void InitShadow() { FakeRecorder("InitShadow"); }

// What the per-frame overlays read of the police and the traffic.
#include "Game/vehicles/car_contacts.h"
#include "Game/vehicles/felony.h"
#include "Game/vehicles/traffic_ai.h"

int32_t FelonyRating = 0;
int32_t CopsCanSeePlayer = 0;
COP_SIGHT_DATA CopSightData{};
int32_t gChaseModeHits = 0;
CIVILIAN_AI_DATA civilian_ai_data[kAiRecords] = {};
int IfCopsCanPursuit() { FakeRecorder("IfCopsCanPursuit"); return 0; }
#include "Game/vehicles/cop_ai.h"
int32_t player_position_known = 0;
COP_DATA cop_data[kCopRecords] = {};

// The attract demos that the first edition's replay screen starts.
void StartRollingDemo(int index) { FakeRecorder("StartRollingDemo(" + std::to_string(index) + ")"); }

// The car shadows' road-height cache, emptied when a level's roads go.
#include "Game/vehicles/road_surface.h"
void ResetMapHeightShadow() { FakeRecorder("ResetMapHeightShadow"); }

// The fly-by's points, which the motel camera's paths reuse.
FLYBY_POINT control_points[kFlyByPoints];
