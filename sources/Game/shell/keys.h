// The input layer below the touch controls: the key map of the first edition's keyboard input, the
// pad word of the player's car filled from it at the start of every tick, the input-device stubs,
// and the accelerometer (joystick 0) that the tilt controls read every tick. On this platform the
// event pump writes the key map from the desktop keys (their set-1 scan codes) and the per-tick
// read keeps the previous map, so a press is seen once; the touch controls supply the driving
// input (the keyboard drives them through virtual fingers). Game thread only.
#pragma once
#include <cstdint>

struct _SDL_Joystick;

inline constexpr int kKeyMapBytes = 256;
inline constexpr int kKeySetBytes = 22;

// Per scan code, nonzero while the key is down now (written by the event pump) / at the previous
// read (ReadInput).
extern uint8_t KeyMap[kKeyMapBytes];
extern uint8_t PrevKeyMap[kKeyMapBytes];

// Scan code of each action (options record; copied from DefaultKeySet by the option defaults):
// 0, 1 far clip nearer/farther; 2, 3 mirror clip nearer/farther; 4, 5 steer (pad 0x8, 0x4);
// 6 accelerate (0x2); 7 brake and reverse (0x1); 8 fast steering (0x10); 9 hand brake (0x20);
// 10 burnout (0x40); 11, 12, 13 look one way, the other way, back; 14 cruise control (0x80);
// 15 horn or siren (0x100); 16 next camera view; 17 hold the camera; 18 to 21 none (0).
extern uint8_t KeySet[kKeySetBytes];
inline constexpr uint8_t DefaultKeySet[kKeySetBytes] = {0x3B, 0x3C, 0x3D, 0x3E, 0x2C, 0x2D, 0x28, 0x35,
                                                        0x39, 0x1C, 0x2B, 0x24, 0x25, 0x26, 0x2E, 0x23,
                                                        0x02, 0x03, 0, 0, 0, 0};
// The player's own key set (the options record keeps it; KeySet is loaded as a copy of it), the
// joystick button of each action and its default, and the selected input device. The first
// edition's key and joystick screens edit them; on this platform nothing else reads them.
inline constexpr int kJoySetBytes = 12;
extern uint8_t UserKeys[kKeySetBytes];
extern uint8_t JoySet[kJoySetBytes];
inline constexpr uint8_t DefaultJoySet[kJoySetBytes] = {32, 33, 0, 2, 1, 3, 4, 5, 6, 7, 8, 9};
extern uint8_t InputDevice;

// Pad word of the player's car for the current tick (0x1 brake, 0x2 accelerate, 0x4 and 0x8 steer,
// 0x10 fast steering, 0x20 hand brake, 0x40 burnout, 0x80 cruise control, 0x100 horn or siren).
// Cleared by FillPad at the start of every tick; the touch controls add their bits after it.
extern int32_t controller_bits;
// Camera key flags, cleared by FillPad every tick (read by the camera).
extern uint8_t moveup, movedown, camerarotateright, camerarotateleft, cameraforward, cameraback;
// Head-turn target of the in-car view (16.16 fixed point, whole part 4096 per turn), from the look keys.
extern int32_t gHeadTurnTarget;
// Ticks before keys act again (PauseAfterKeypress); game initialisation clears it.
extern int32_t gTicksTillKeysActive;
// Nonzero allows the first edition's cheat keys; start-up clears it.
extern int32_t gAllowCheatKeys;
// Rumble strength and request flag stored by SetRumbleStrength; nothing reads them.
extern int32_t gRumbleStrength;
extern int32_t gRumbleRequested;

// Joystick 0, the accelerometer, opened by start-up; null when the machine has none.
extern _SDL_Joystick* g_joystick;
// The previous accelerometer reading (ax, ay), kept for the tilt speed.
extern float oldAcceX, oldAcceY;

// 1 when `scan` is down now and was up at the previous poll, else 0 (also for a code outside 0..255).
int CheckKey(int scan);
// Clears the pad word and the camera key flags; outside replay mode 2 sets the pad bit of every
// held driving key (KeySet positions 4 to 10, 14 and 15).
void FillPad(int32_t* pad);
// The first edition's look and clip-distance keys, run by the tick from tick 2 on while no fly-by
// runs. While the game is not paused and the director is off it sets gHeadTurnTarget from the
// look keys (0 when none is held): with no key input that reset is its only effect.
void CheckMiscKeys();
// The look part of CheckMiscKeys: gHeadTurnTarget from the look keys held (0 when none is).
void CheckCameraKeys();

// Input-device stubs of the first edition: no device to poll here.
int ReadInput();                       // 1; the key map of the last read becomes PrevKeyMap
int InitDirectInput();                 // 1
int SetJoystickDevice(int device);     // 1
int SetJoystickDeadZone(int zone);     // 1
void KillDirectInput();
void UpdateForces();
int GetJoystickDevice();               // 0
int IsJoyButtonPressed(int button);    // 0
int SetForceDirection(int a, int b);   // 0
void SetRumbleStrength(int strength);
// 1 when the top bit of any key byte is set.
int AnyKeyPressed();
// ReadInput, then 1 when any key byte is nonzero.
int KeyBeingPressed();
// While gTicksTillKeysActive is above 0: decrements it and returns 1; else 0.
int PauseAfterKeypress();
void ResetKeyPause(int ticks);
// The first edition's mouse buttons, which nothing sets on this platform: 1 when the button was
// down at the previous poll and is up now (so always 0 here); the Clear forms forget both states.
// Nothing in the game calls them.
int CheckMouseButton1();
int CheckMouseButton2();
void ClearMouseButton1();
void ClearMouseButton2();

// Reads accelerometer axes 0 and 1 (signed 16-bit). With no joystick: the reading of a device held
// level in the current landscape orientation (GetGameOrientation), so that the tilt reads neutral:
// orientation 4 (-32768, 0), 2 (32767, 0), 1 (0, 32767), any other (0, 0); while a steering key
// is held (platform/display/desktop_keys.h), the device tilted as KeyTiltAxes says, for the time
// the game's clock (GameClockNow) has seen that key held.
void ReadAccelerometer(int* axis0, int* axis1);
// The reading of a device without an accelerometer that the steering keys tilt: `steer` -1 left,
// +1 right, 0 level (the level readings above), the tilt growing with the time the key has been
// held, `held_ms`, by 7 degrees each 100 ms up to 70 degrees (full lock) at one second, so that the
// tilt angle of the current orientation (TiltAngleFromAxes) is that many degrees, positive to the
// right. Axes of magnitude 32767.
void KeyTiltAxes(int orientation, int steer, uint32_t held_ms, int* axis0, int* axis1);
// Tilt angle, 4096 per quarter turn, truncated toward zero: ax = axis 0 / 32768,
// ay = -(axis 1) / 32768; orientation 1: atan2(ax, -ay), 2: atan2(ay, ax), 4: atan2(-ay, -ax);
// 0 in any other orientation.
int GetPhoneRotLeftRight();
// Tilt speed from this and the previous reading: dx, dy = 30 * (change of ax, ay);
// (ax * dy - ay * dx) / (ax^2 + ay^2) * 4096, truncated; 0 when both readings are 0 or in another
// orientation. Always stores the reading as the previous one.
int GetPhoneRotSpeedLeftRight();

// The two formulas above for a given orientation and reading (axes as ReadAccelerometer gives
// them); the speed form stores the reading as the previous one.
int TiltAngleFromAxes(int orientation, int axis0, int axis1);
int TiltSpeedFromAxes(int orientation, int axis0, int axis1);

// Start state of the input layer (empty key maps, no joystick, previous reading 0, no key tilt).
void ResetInput();
