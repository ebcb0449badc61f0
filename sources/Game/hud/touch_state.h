// Touch commands and the touch states. Every touch and tilt input reaches the game as a 10-byte
// touch command that AcceptTouchCommand applies to the current touch state: the main state drives
// car 0 and controller_bits, the ghost state car 65 and ghost_controller_bits. Live commands are
// queued in the state for the replay recorder. Replays and checkpoints store a touch state as a
// 1892-byte record (SerialiseTouchState). Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>

enum TouchCommandType : int32_t {
    TouchCommandNone = 0,
    TouchCommandGuideUpdate = 1,
    TouchCommandGuideDetectMove = 2,
    TouchCommandGuideOnMouseUp = 3,
    TouchCommandCrtCtrlUpdate = 4,
    TouchCommandCrtCtrlOnMouseUp = 5,
    TouchCommandAccControlSchemUpdate = 6,
    TouchCommandAccControlSchemOnMouseUp = 7,
    TouchCommandAccAcceptMove = 8,
    TouchCommandJoysticUpdate = 9,
    TouchCommandJoystickSetMoveDirections = 10,
    TouchCommandJoystickOnMouseUp = 11,
    TouchCommandLookEverythingUpdate = 12,
    TouchCommandLookEverythingOnMouseUp = 13,
    TouchCommandAccelerometerSetPhoneRotLeftRight = 14,
    TouchCommandAccelerometerSetPhoneRotSpeedLeftRight = 15,
    TouchCommandSwitchControlScheme = 16,
    TouchCommandResetAll = 17,
};
inline constexpr int kTouchCommandKinds = 18;

// One touch command; stored (queue, pad streams) little-endian in these 10 bytes.
#pragma pack(push, 2)
struct TouchCommand {
    int32_t command;   // TouchCommandType
    int16_t x;         // landscape x, or the high 16 bits of a packed float
    int16_t y;         // landscape y, or the low 16 bits of a packed float
    int16_t touch;     // finger 0 to 7
};
#pragma pack(pop)
inline constexpr size_t kTouchCommandBytes = 10;
static_assert(sizeof(TouchCommand) == kTouchCommandBytes);

// The enumerator name of a kind ("?" outside 0..17).
const char* TouchCommandName(int kind);
// Stores the 32-bit pattern `bits` of a float: bits 16..31 in x, 0..15 in y.
void PackTouchCommandFloat(TouchCommand* command, uint32_t bits);
uint32_t UnPackTouchCommandFloat(const TouchCommand* command);

inline constexpr int kTouchFingers = 8;
inline constexpr int kTouchQueueEntries = 128;

struct TouchPadState {
    uint16_t x, y;    // position while down; the last one after the lift
    uint16_t down;    // 1 while down
    uint16_t phase;   // 0 while down, 3 while up
};

// The touch state. Pointer-free: the two references are held as indices, `car` into car_data (0 or
// 65) and `controllerBits` 0 for controller_bits, 1 for ghost_controller_bits. Fields marked
// reserved hold fixed values nothing depends on.
struct TouchState {
    int16_t rawX[kTouchFingers];
    int16_t rawY[kTouchFingers];
    int32_t rawDown[kTouchFingers];            // 1 while the finger is down
    TouchPadState pads[kTouchFingers];         // this tick's pads
    TouchPadState prevPads[kTouchFingers];     // the previous tick's
    int32_t startFrame[kTouchFingers];         // reserved, -1
    uint16_t began[kTouchFingers];             // reserved, 0
    uint16_t ended[kTouchFingers];             // reserved, 0
    uint16_t startX[kTouchFingers];            // reserved, 0
    uint16_t startY[kTouchFingers];            // reserved, 0
    TouchCommand queue[kTouchQueueEntries];    // accepted live commands for the replay recorder
    int32_t queueCount;                        // 0 to 128
    int32_t car;                               // car_data index; never taken from stored data
    int32_t countdown;                         // reserved counter, 0
    int32_t padState[kTouchFingers];           // 0 idle, 1 pressed, 2 held, 3 released
    int32_t joyBaseX, joyBaseY, joyRadius;     // reserved 128, 240, 35
    int32_t reserved1624;
    int32_t joyDrag[9];                        // reserved, 0
    int32_t joyTouchId;                        // reserved, -1
    int32_t reserved1668;
    uint8_t joyActive;                         // 1 while the knob is displaced by its owner
    uint8_t reserved1673[3];
    float joyScale, joyScaleStep;              // reserved 0.0, 8.0
    uint16_t dpadDown, dpadUp, dpadLeft, dpadRight;
    uint16_t dpadLeftUp, dpadRightUp, dpadLeftDown, dpadRightDown;
    uint16_t dpadReleased;                     // 1 while no direction is held
    uint16_t reserved1702;
    int32_t dpadTouchId;                       // reserved, -1
    float dpadRings[32];                       // reserved ring points
    uint32_t reserved1836;
    uint16_t pedalAccel, pedalBrake, pedalBurnout, pedalHandbrake;
    int32_t controllerBits;                    // 0 controller_bits, 1 ghost_controller_bits; never from stored data
    int32_t cruiseTouchId;                     // -1 none
    uint16_t cruiseOn, cruiseTouchActive;
    int32_t reserved1860, reserved1864;        // -1
    float tiltSpeed;                           // last tilt speed received; nothing reads it
    int32_t lookRight, lookLeft, lookBack;
    int32_t lookTouchId;                       // -1 none
    int32_t scheme;                            // control scheme 1, 3 or 5
};
inline constexpr size_t kTouchStateBytes = 1892;
static_assert(sizeof(TouchState) == kTouchStateBytes);
static_assert(offsetof(TouchState, pads) == 64);
static_assert(offsetof(TouchState, startFrame) == 192);
static_assert(offsetof(TouchState, queue) == 288);
static_assert(offsetof(TouchState, queueCount) == 1568);
static_assert(offsetof(TouchState, car) == 1572);
static_assert(offsetof(TouchState, padState) == 1580);
static_assert(offsetof(TouchState, joyDrag) == 1628);
static_assert(offsetof(TouchState, joyActive) == 1672);
static_assert(offsetof(TouchState, joyScale) == 1676);
static_assert(offsetof(TouchState, dpadDown) == 1684);
static_assert(offsetof(TouchState, dpadReleased) == 1700);
static_assert(offsetof(TouchState, dpadTouchId) == 1704);
static_assert(offsetof(TouchState, dpadRings) == 1708);
static_assert(offsetof(TouchState, pedalAccel) == 1840);
static_assert(offsetof(TouchState, controllerBits) == 1848);
static_assert(offsetof(TouchState, cruiseTouchId) == 1852);
static_assert(offsetof(TouchState, reserved1860) == 1860);
static_assert(offsetof(TouchState, tiltSpeed) == 1868);
static_assert(offsetof(TouchState, lookTouchId) == 1884);
static_assert(offsetof(TouchState, scheme) == 1888);

// The stored record, little-endian, field by field (kTouchStateBytes bytes at `out`).
void SerialiseTouchState(const TouchState& state, uint8_t* out);
// Reads a stored record into `out`; `car` and `controllerBits` keep the stored index words, which
// callers replace (TouchState_RestoreCurrentState does). A record whose queue count lies outside
// 0..128 or one of whose queued commands names a finger outside 0..7 is refused: false (logged),
// `out` untouched.
bool DeserialiseTouchState(const uint8_t* in, TouchState* out);

extern TouchState mainTouchState;
extern TouchState ghostTouchState;
extern TouchState* currentState;   // null before the first initialisation
extern int gInputSystemInit;       // 1 after TouchState_Init

// Applies one command to the current state; source 0 live (makes the main state current), 1
// replay playback (acts on the state the caller made current, never queued). A command from a
// finger outside 0..7 is refused (logged once), nothing changed.
void AcceptTouchCommand(const TouchCommand* command, unsigned source);
void TouchState_Init();
void TouchState_InitSpecific(int main);
// Makes the main (nonzero) or the ghost state current; 1 when the main state was current before.
int TouchState_Switch(int main);
const TouchState* TouchState_GetCurrentConst();
// The current state in stored form (kTouchStateBytes at `out`); zeros when none is current.
void TouchState_StoreCurrentState(void* out);
// Reads kTouchStateBytes stored bytes over the current state and re-points its car and controller
// bits at those of the state that is current; nothing when none is current or the record is
// refused (DeserialiseTouchState).
void TouchState_RestoreCurrentState(const void* stored, int main);
void TouchState_ResetQueue();
void ResetAcceptTouchCommandBuffer();
// Finger 0..7 as the event pump reports it (landscape); ignored while no state is current.
void TouchState_SetMouseStatus(int touch, int x, int y, int down);
// Resets every control of the current state; 0 (and nothing) before TouchState_Init, else 1.
int ResetAll();
// ResetAll, then cruise control off and the speedometer un-highlighted.
void TouchScreen_ResetAll();
int IsInputSystem();
// Back to program start: no state current, both zeroed, gInputSystemInit 0 (tests).
void TouchState_ResetModule();
