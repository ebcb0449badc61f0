/*
 * Turns one tick of pad bits into a car's horn, brake, steering and torque settings, and queues
 * cars for the tick's physics. ProcessCarPad only writes the controls; StepCarPhysics is what
 * appends a record to active_car_list. The steps of ProcessCarPad depend on their order: a burnout
 * can add the accelerate bit, and cruise control can replace the torque the pedals chose. The
 * horn, the cruise speeds and the key-steered wheel carry over from one tick to the next.
 */
#include "Game/vehicles/car_pad.h"

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/player_car_model.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/replay/cut_scene.h"
#include "Game/replay/replay.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/car_fixed.h"
#include "Game/vehicles/car_handling.h"
#include "Game/vehicles/car_sound.h"
#include "Game/vehicles/cars.h"
#include "Game/world/pedestrians.h"
#include "platform/hook_records.h"

// Runs from -10000 when the horn is off to 0 at its loudest.
int32_t horn_volume = -10000;
int32_t gPreviousHornState = 0;
int32_t gPlayerSirenOn = 0;

namespace {

using namespace carfx;

constexpr int kChaseCar = kCarDataRecords - 1;
constexpr int kPoliceModelType = 10;
constexpr int kHornChannel = 2;

struct SteerTable {
    int32_t step, limit, fast_step, fast_limit;
};
// Steps are per tick: the player's wheel needs 40 ticks to reach 200 at normal speed and 32 to
// reach 511 at fast.
constexpr SteerTable kGeneralSteer{16, 352, 32, 511};
constexpr SteerTable kPlayerSteer{5, 200, 16, 511};

CAR_PAD_HOOKS pad_hooks;

// Where the steering bits have turned the player's car's wheel. The touch controls' step runs
// before the pad step each tick and puts the wheel back in the middle whenever no touch steers,
// so the bits turn this wheel instead: from the car's wheel when a steering bit goes down, a step
// a tick while one is held, then back to the middle once none is. The car takes it meanwhile.
int32_t pad_wheel = 0;
bool pad_wheel_steers = false;

int ControlScheme() { return pad_hooks.control_scheme ? pad_hooks.control_scheme() : kDefaultControlScheme; }

bool TrainingMode2() { return gDoTraining && gTrainingMode == 2; }

void Horn(uint32_t bits) {
    if (bits & kPadHorn) {
        CheckHornReaction(&car_data[PlayerCar]);
        if (gPlayerCarModelType == kPoliceModelType) {
            // The siren toggles once per press; gPreviousHornState blocks further toggles until
            // the bit is released.
            if (!gPreviousHornState) {
                gPlayerSirenOn = !gPlayerSirenOn;
                horn_volume = gPlayerSirenOn ? 0 : -10000;
            }
            gPreviousHornState = 1;
        } else if (horn_volume != 0) {
            // The horn swells over three ticks: -6000, -2000, then 2000 held to 0.
            horn_volume += 4000;
            if (horn_volume > 0) horn_volume = 0;
        }
    } else if (gPlayerCarModelType == kPoliceModelType) {
        gPreviousHornState = 0;
    } else {
        horn_volume = -10000;
    }
    SimulationSound().SetSoundVol(kHornChannel, horn_volume);
}

// The catch-up bonus of the player's car while a chase plays from its recording.
int32_t CatchUpBonus(const _CAR_DATA& car) {
    const _CAR_DATA& chase = car_data[kChaseCar];
    const int32_t dx = Abs(car.world_pos[0] - chase.world_pos[0]), dz = Abs(car.world_pos[2] - chase.world_pos[2]);
    // Approximates the distance without a square root, then adds a quarter. Offsets of 4000 and
    // 3000 give 5500, then 6875, so the bonus is 1500.
    int32_t d = Max(dx, dz) + Min(dx, dz) / 2;
    d += d / 4;
    return d > 18000 ? 3000 : d > 13500 ? 2500 : d > 9000 ? 2000 : d > 6000 ? 1500 : 500;
}

}  // namespace

void SetCarPadHooks(const CAR_PAD_HOOKS& hooks) {
    static constexpr const char* kSlots[] = {"control_scheme"};
    pad_hooks = hooks;
    InstallHookRecord("CAR_PAD_HOOKS", pad_hooks, kSlots);
}

// The cruise speeds are not touched here; InitialiseCarHandling clears them.
void ResetCarPad() {
    horn_volume = -10000;
    gPreviousHornState = 0;
    gPlayerSirenOn = 0;
    ResetPadSteering();
}

void ResetPadSteering() {
    pad_wheel = 0;
    pad_wheel_steers = false;
}

void StepCarPhysics(_CAR_DATA* car, int from_pad) {
    if (gDebugLogKeyPhysicsHandling) {
        PhysicsEngineCheckPoint(__FILE__, __LINE__, car, sizeof *car);
        PhysicsEngineCheckPoint(__FILE__, __LINE__, &num_active_cars, sizeof num_active_cars);
    }
    // A refused car is not stepped this tick and keeps its previous pad_controlled value.
    if (num_active_cars < 0 || num_active_cars >= kCarDataRecords) {
        LogFailure("StepCarPhysics: the queue is full (%d cars)", num_active_cars);
        return;
    }
    car->pad_controlled = from_pad ? 1 : 0;
    // Call order becomes queue order. The record must lie in car_data, because HandlingStateSave
    // stores its index there.
    active_car_list[num_active_cars++] = car;
    if (gDebugLogKeyPhysicsHandling) {
        PhysicsEngineCheckPoint(__FILE__, __LINE__, car, sizeof *car);
        PhysicsEngineCheckPoint(__FILE__, __LINE__, &num_active_cars, sizeof num_active_cars);
    }
}

void ProcessCarPad(int row, uint32_t bits, int live) {
    if (row < 0 || row >= kCarDataRecords) {
        LogFailure("ProcessCarPad: no car record %d", row);
        return;
    }
    _CAR_DATA& car = car_data[row];
    // During a demo even record 0 takes the general path, which is why several tests below also
    // name row 0.
    const bool player_path = (row == 0 || live) && !gbGameDemo && !gbPlayingDemo;
    if (gDebugLogKeyPhysicsHandlingProcessCarPad) {
        PhysicsEngineCheckPoint(__FILE__, __LINE__, &car, sizeof car);
        PhysicsEngineCheckPoint(__FILE__, __LINE__, &bits, sizeof bits);
    }

    // Horn, siren, the passenger and the training mode.
    if (player_path || row == 0) Horn(bits);
    if (player_path || row == 0 || (row == kChaseCar && gMissionRecording)) {
        SimulationSound().ControlBitchingSounds(int(bits));
        DoTrainingMode(int(bits));
    }

    // The count goes up further down while steering is held, so capping it first makes it settle
    // at 91 instead of wrapping.
    if (int8_t(car.autobrake) > 90) car.autobrake = 90;

    // Hand brake and burnout.
    if (bits & kPadHandBrake) {
        gCruiseControlSpeed = 0;
        car.hand_brake = 1;
    } else {
        if (!player_path) {
            car.hand_brake = 0;
        } else {
            const int scheme = ControlScheme();
            // Under the other control schemes a hand brake once set is not released here.
            if (scheme == 1 || scheme == 2 || scheme == 3 || scheme == 5) car.hand_brake = 0;
        }
        if ((bits & kPadBurnout) && (player_path || !CutSceneActive)) {
            car.burnout = 1;
            gCruiseControlSpeed = 0;
            // 0xA2000 is 162 * 4096. Above that speed a burnout turns into plain acceleration,
            // through the bit added for the torque step below.
            if (car.forward_speed > 0xA2000) {
                car.burnout = 0;
                bits |= kPadAccelerate;
            }
        } else {
            car.burnout = 0;
        }
    }

    // Cruise sample.
    const int32_t v = (car.forward_speed + 2048) >> 12;
    if (bits & kPadCruise) {
        // The sample follows the speed while the bit is held, but the active cruise speed takes it
        // only when cruise is off.
        if (player_path) gTEMP_CCSpeed = v;
        if (gCruiseControlSpeed == 0) gCruiseControlSpeed = v;
    }

    // Steering.
    bool analogue = false;
    if (player_path || row == kChaseCar || row == PlayerCar) {
        // A replay steers the way its stream was recorded, whatever device is in use now.
        if (ReplayMode == 2)
            analogue = ReplayAnalogue != 0;
        else
            analogue = JoyAnalogue != 0 && (player_path || row == 0 || TrainingMode2());
        if (analogue) {
            car.wheel_angle = JoyAnalogueX * 4;
            // Forgetting the key wheel makes the next key press start from the analogue angle.
            if (player_path) ResetPadSteering();
        } else {
            const SteerTable& t = player_path ? kPlayerSteer : kGeneralSteer;
            const bool fast = bits & kPadFastSteer;
            const int32_t step = fast ? t.fast_step : t.step, limit = fast ? t.fast_limit : t.limit;
            const bool steering = bits & (kPadSteerUp | kPadSteerDown);
            // The player's car turns the steering bits' own wheel (pad_wheel), which the touch
            // step does not reset; it takes it while a bit is held or the wheel is returning.
            if (player_path && steering && !pad_wheel_steers) {
                pad_wheel = car.wheel_angle;
                pad_wheel_steers = true;
            }
            int32_t& wheel = player_path ? pad_wheel : car.wheel_angle;
            const bool keys_steer = !player_path || pad_wheel_steers;
            // The limit applies at once: a wheel at 400 drops to 200 when the fast bit goes up
            // while this bit is held.
            if (bits & kPadSteerUp) wheel = Min(wheel + step, limit);
            if (bits & kPadSteerDown) wheel = Max(wheel - step, -limit);
            if (!steering) {
                // From 200 the wheel returns through 168, 136, 104, 72 and 40 to 0; the snap at 64
                // keeps it from stepping back and forth across the middle.
                if (Abs(wheel) <= 64)
                    wheel = 0;
                else
                    wheel += wheel > 0 ? -32 : 32;
            }
            // keys_steer was taken before the wheel moved, so the tick that reaches 0 still writes
            // it to the car. After that, touch steering is left alone.
            if (keys_steer) car.wheel_angle = wheel;
            if (player_path && pad_wheel == 0) pad_wheel_steers = false;
        }
    }
    if (!player_path) {
        if ((bits & (kPadSteerUp | kPadSteerDown)) || (analogue && Abs(JoyAnalogueX) > 63))
            ++car.autobrake;
        else
            car.autobrake = 0;
    }

    // Drive torque.
    const int32_t P = CarModel(car).engine_power;
    const bool dodgy_row = player_path || row == 0;
    if ((bits & kPadBrake) && !(bits & kPadHandBrake)) {
        gCruiseControlSpeed = 0;
        const int32_t backward = -v;
        // Full reverse torque holds up to a backward speed of 22, then fades to nothing at 278.
        // With P = 1000 and a backward speed of 50 the result is -891.
        car.drive_torque = backward > 22 ? (P * (backward - 278)) >> 8 : -P;
        if (car.forward_speed < 0 && dodgy_row) car.drive_torque = car.drive_torque * gDodgySpeedFactor / 4096;
    } else if (bits & kPadAccelerate) {
        gCruiseControlSpeed = 0;
        car.drive_torque = P;
        if (gMissionReplaying && !gDoTraining && car.id == 0) car.drive_torque += CatchUpBonus(car);
        if (dodgy_row) car.drive_torque = car.drive_torque * gDodgySpeedFactor / 4096;
        // This comes last in the branch so that neither the bonus nor the speed factor raises it.
        if (car.changing_gear) car.drive_torque = 1;
    } else {
        car.drive_torque = 0;
        // With no pedal torque, the last sampled speed becomes active again, so cruise resumes
        // once the pedal is released; a sample of 0 leaves it off.
        if (player_path) gCruiseControlSpeed = gTEMP_CCSpeed;
    }

    // Cruise control.
    if (row == 0 && !gDoTraining) {
        int32_t& c = gCruiseControlSpeed;
        bool set = false;
        int32_t torque = 0;
        if (player_path) {
            // At a set and actual speed of 100 this gives 2420, against 2200 on the other path,
            // which also cancels cruise once the speeds differ by more than 36.
            if (c != 0) set = true, torque = 44 * (c + 5) - 22 * v;
        } else if (Abs(c - v) > 36) {
            c = 0;
        } else if (c != 0) {
            set = true, torque = 44 * c - 22 * v;
        }
        // The lower bound of 0 means cruise can let the car slow down but does not brake it.
        if (set) car.drive_torque = Clamp(torque, 0, 8000);
    }

    if (row == 0) {
        // Doubling follows the clamp, so cruise torque can reach 16000, or 32000 when both
        // conditions hold.
        if (gPlayerCarModelType > 15) car.drive_torque *= 2;
        if (gCheatFlags[1]) car.drive_torque *= 2;
    }
    // The sign is opposite to the wheel's, as the down bit lowers wheel_angle but gives 1 here;
    // with both bits held, down wins.
    car.steer_dir = int8_t((bits & kPadSteerDown) ? 1 : (bits & kPadSteerUp) ? -1 : 0);
    if (gDebugLogKeyPhysicsHandlingProcessCarPad) PhysicsEngineCheckPoint(__FILE__, __LINE__, &car, sizeof car);
}
