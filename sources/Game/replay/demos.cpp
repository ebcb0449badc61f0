/*
 * Gives the pad-driven cars their bits for the tick, starts the attract demos and keeps the list
 * of replay camera records. ControlCars chooses live or recorded bits by ReplayMode and passes
 * them to Drive, which applies them before it queues the car for physics; log and trace points
 * around this let two runs be compared. StartRollingDemo loads a stored game and plays it through
 * the installed hook. SaveReplayCamera copies the live camera into the list that
 * ClearReplayCameras empties.
 */
#include "Game/replay/demos.h"

#include <cstring>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/car_data.h"
#include "Game/missions/mission.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/pad_streams.h"
#include "Game/replay/replay.h"
#include "Game/replay/replay_setup.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/car_record.h"
#include "Game/world/roads.h"
#include "platform/hook_records.h"

REPLAY_CAMERA ReplayCameras[kReplayCameras]{};
int32_t RepCamRecNum = 0, FinalRepCamRec = 0;
// The closing null is the mark StartRollingDemo tests to wrap from the last demo to the first.
const char* const demos[] = {"DEMO0", "DEMO1", "DEMO2", "DEMO3", nullptr};

namespace {

constexpr int kChaseCar = 65;
// Once mission.objective holds this value, ControlCars drives the chase car with the neutral pad
// instead of its stream.
constexpr int32_t kObjectiveDone = 0x7FFF;

struct DemoState {
    DEMO_HOOKS hooks{};
    int next_demo = 0;
} s;

void LogCar(unsigned char key, int car, const char* format) {
    if (!key) return;
    const _CAR_DATA& c = car_data[car];
    LogTextF(format, c.world_pos[0], c.world_pos[1], c.world_pos[2], c.wheel_angle, int(c.autobrake));
}

void LogCarBits(unsigned char key, int car, const char* format, uint32_t bits) {
    if (!key) return;
    const _CAR_DATA& c = car_data[car];
    LogTextF(format, c.world_pos[0], c.world_pos[1], c.world_pos[2], c.wheel_angle, int(c.autobrake), unsigned(bits));
}

// Determinism trace of the two pad-driven cars (car 65: its first 324 bytes).
void TraceCars(unsigned line) {
    uint8_t bytes[kCarDataBytes];
    if (gDebugLogKeyPhysicsExtraCar) {
        WriteCarData(car_data[kChaseCar], bytes);
        PhysicsEngineCheckPoint(__FILE__, line, bytes, 324);
    }
    if (gDebugLogKeyPhysicsReplays) {
        WriteCarData(car_data[0], bytes);
        PhysicsEngineCheckPoint(__FILE__, line, bytes, 328);
    }
}

// The pad must be processed before the car is queued, so that the step works with this tick's
// controls. The log branch takes a car other than 0 to be the chase car.
void Drive(int car, uint32_t bits) {
    ProcessCarPad(car, bits, 0);
    if (car == 0)
        LogCarBits(gDebugLogKeyPlayerCar, 0,
                   "Player Car after ProcessCarPad: x = %d, y = %d, z = %d, wheel angle = %d, autobrake = %d; controler = 0x%x",
                   bits);
    else
        LogCarBits(gDebugLogKeyMissionCar, kChaseCar,
                   "Mission Car after ProcessCarPad: x = %d, y = %d, z = %d, wheel angle = %d, autobrake = %d; controler = 0x%x",
                   bits);
    StepCarPhysics(&car_data[car], 1);
}

}  // namespace

void SetDemoHooks(const DEMO_HOOKS& hooks) {
    static constexpr const char* kSlots[] = {"start_game_from_frontend"};
    s.hooks = hooks;
    InstallHookRecord("DEMO_HOOKS", s.hooks, kSlots);
}

void ControlCars() {
    LogCar(gDebugLogKeyMissionCar, kChaseCar,
           "Mission Car before ControlCars: x = %d, y = %d, z = %d, wheel angle = %d, autobrake = %d");
    LogCar(gDebugLogKeyPlayerCar, 0,
           "Player Car before ControlCars: x = %d, y = %d, z = %d, wheel angle = %d, autobrake = %d");
    TraceCars(__LINE__);
    switch (ReplayMode) {
        case 1:
            // While recording, one car is driven per tick: the chase car when gMissionRecording is
            // set, otherwise the player's.
            if (gMissionRecording) {
                RecordCurrentPad(kChaseCar);
                Drive(kChaseCar, uint32_t(controller_bits));
            } else {
                RecordCurrentPad(0);
                Drive(0, uint32_t(controller_bits));
            }
            break;
        case 2:
            Drive(0, uint32_t(GetRecordedPad(0)));
            TraceCars(__LINE__);
            break;
        case 3: {
            // This leaves the switch, not the function, so the closing log and trace calls still
            // run.
            if (gDoTraining && gTrainingMode == 3) break;
            // The chase car always goes first: the queue order is part of the result.
            const int32_t chase_bits = mission.objective == kObjectiveDone ? int32_t(kNeutralPad) : GetRecordedPad(1);
            Drive(kChaseCar, uint32_t(chase_bits));
            TraceCars(__LINE__);
            if (gDoTraining && gTrainingMode == 0) break;
            int32_t bits;
            if (ChasePlayerReplay) {
                bits = GetRecordedPad(0);
                // The replayed bits also replace the live pad, so later readers of controller_bits
                // see the input the car was driven with.
                controller_bits = bits;
            } else {
                RecordCurrentPad(0);
                bits = controller_bits;
            }
            Drive(0, uint32_t(bits));
            TraceCars(__LINE__);
            break;
        }
        default:
            break;
    }
    LogCar(gDebugLogKeyMissionCar, kChaseCar,
           "Mission Car after ControlCars: x = %d, y = %d, z = %d, wheel angle = %d, autobrake = %d");
    LogCar(gDebugLogKeyPlayerCar, 0,
           "Player Car after ControlCars: x = %d, y = %d, z = %d, wheel angle = %d, autobrake = %d");
    TraceCars(__LINE__);
}

int NextRollingDemo() { return s.next_demo; }

// An index from 0 to 3 plays that demo and leaves the rotation alone. -1 plays next_demo and then
// advances it: after 3, demos[4] is null, so it returns to 0. Another value, such as 7, plays
// next_demo without advancing.
void StartRollingDemo(int index) {
    const int count = 4;
    const int chosen = index >= 0 && index < count ? index : s.next_demo;
    // Both flags cover the loading of the replay as well as the game the hook runs, and drop when
    // the hook returns.
    gBotchRoads = 1;
    gbPlayingDemo = 1;
    InitReplay(demos[chosen], 1);   // Deliberate: a demo without settings runs with the last game's
    if (s.hooks.start_game_from_frontend) s.hooks.start_game_from_frontend(1, 1);
    gBotchRoads = 0;
    gbPlayingDemo = 0;
    if (index == -1) s.next_demo = demos[s.next_demo + 1] ? s.next_demo + 1 : 0;
}

void StartPlayableDemo() {
    GameMode = 661;
    if (s.hooks.start_game_from_frontend) s.hooks.start_game_from_frontend(1, 0);
}

void ClearReplayCameras() {
    std::memset(static_cast<void*>(ReplayCameras), 0, sizeof ReplayCameras);
    RepCamRecNum = FinalRepCamRec = 0;
    CamerasChanged = 0;
}

// With add set, the record at RepCamRecNum is written and the cursor moves on. With add 0 a record
// is inserted at the cursor, which stays, and FinalRepCamRec grows. A full list or a cursor
// outside it makes the call do nothing.
void SaveReplayCamera(int add) {
    if (FinalRepCamRec >= kReplayCameras || RepCamRecNum < 0 || RepCamRecNum >= kReplayCameras) return;
    REPLAY_CAMERA& c = ReplayCameras[RepCamRecNum];
    if (!add && RepCamRecNum < FinalRepCamRec) {
        // Opens a gap at the cursor: with the cursor at 2 and five records, records 2 to 4 move to
        // 3 to 5. The ranges overlap, hence memmove, and the test of FinalRepCamRec above keeps
        // the last one inside the array.
        std::memmove(static_cast<void*>(&ReplayCameras[RepCamRecNum + 1]), &ReplayCameras[RepCamRecNum],
                     sizeof(REPLAY_CAMERA) * size_t(FinalRepCamRec - RepCamRecNum));
        c.frame = game_frame;
    }
    c.view = cameraview;
    // Just the fields a view uses are written; the others keep what the slot held.
    switch (cameraview) {
        case 0:
            c.x = camera_position.x, c.y = camera_position.y, c.z = camera_position.z;
            c.angle = camera_angle;
            c.view_value = int32_t(gCameraDistance);
            c.follow_angle = gCameraAngle;
            break;
        case 1:
            c.x = camera_position.x, c.y = camera_position.y, c.z = camera_position.z;
            c.angle = camera_angle;
            break;
        case 2:
            c.view_value = CameraInCar;
            break;
        case 16:
        case 17:
            // Both views look from the fixed holding point. View 16 also has a fixed angle, while
            // view 17 takes the live one.
            c.x = holding_camera_position.x, c.y = holding_camera_position.y, c.z = holding_camera_position.z;
            c.angle = cameraview == 16 ? holding_camera_angle : camera_angle;
            c.view_value = CamPerspectiveMode & 1;
            break;
        default:
            break;
    }
    CamerasChanged = 1;
    if (add)
        ++RepCamRecNum;
    else
        ++FinalRepCamRec;
}
