// Pad to car controls: once per tick the car control step hands each pad-driven car (the player's
// record 0 and the chase car 65) its controller bits; ProcessCarPad turns them into the car's
// control fields (wheel_angle, drive_torque, hand_brake, burnout, steer_dir, the autobrake
// counter), works the horn or siren and the cruise control of the player's car, and StepCarPhysics
// queues the car for this tick's physics step (the AI queues its cars the same way). It reads the
// touch controls' scheme through CAR_PAD_HOOKS. Game thread.
#pragma once
#include <cstdint>

struct _CAR_DATA;

// Controller bits.
inline constexpr uint32_t kPadBrake = 0x1;        // brake, and reverse when slow
inline constexpr uint32_t kPadAccelerate = 0x2;
inline constexpr uint32_t kPadSteerUp = 0x4;      // wheel_angle grows (steer_dir -1)
inline constexpr uint32_t kPadSteerDown = 0x8;    // wheel_angle shrinks (steer_dir 1)
inline constexpr uint32_t kPadFastSteer = 0x10;
inline constexpr uint32_t kPadHandBrake = 0x20;
inline constexpr uint32_t kPadBurnout = 0x40;
inline constexpr uint32_t kPadCruise = 0x80;
inline constexpr uint32_t kPadHorn = 0x100;       // the police model's siren switch

extern int32_t horn_volume;          // sound channel 2's volume: -10000 silent, 0 full
extern int32_t gPreviousHornState;   // the horn bit was set last tick
extern int32_t gPlayerSirenOn;       // the player's siren is switched on
// Horn off (-10000), no horn held, siren off, the steering keys' wheel in the middle.
void ResetCarPad();
// The steering keys' wheel of the player's car back to the middle (each game start).
void ResetPadSteering();

// What the pad step reads of the touch controls above it (the game's wiring installs it).
inline constexpr int kDefaultControlScheme = 5;   // the options' default scheme, the D-pad
struct CAR_PAD_HOOKS {
    // The control scheme of the current touch state (1 joystick, 3 tilt, 5 D-pad; 0 before a
    // scheme is applied). The player's hand brake lets go with its bit only in schemes 1, 2, 3
    // and 5. Null: kDefaultControlScheme.
    int (*control_scheme)() = nullptr;
};
void SetCarPadHooks(const CAR_PAD_HOOKS& hooks);

// Sets pad_controlled (1 when from_pad is non-zero, else 0) and appends the car to
// active_car_list. A full queue (66 cars) refuses the car (logged).
void StepCarPhysics(_CAR_DATA* car, int from_pad);
// Turns the bits of car record `row` (0 or 65) into its controls. The player path runs for row 0
// (or with `live` set) while no demo runs; every other call takes the general path. A row outside
// the table is refused (logged).
void ProcessCarPad(int row, uint32_t bits, int live);
