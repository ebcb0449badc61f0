// The touch pad and the control schemes: per-tick press phases of the eight fingers, and the effect
// of each touch command kind on the D-pad, the pedal cluster, the joystick, tilt steering, cruise
// control, the look control and the pause button of the current touch state. The controls write
// only the referenced car's wheel angle and autobrake and bits of the referenced controller-bits
// word; owners and highlights live in the selected HUD state. Each handler returns whether it took
// effect (handled). Game thread only.
#pragma once
#include <cstdint>

struct TouchState;
struct _CAR_DATA;

extern float dps;   // tilt angle of the last tilt steering step; 0 when centred
// The old in-game menu's touch bookkeeping (InitInputSys resets it).
extern int Menu_inital_touch_id;
extern int Menu_m_touch_id;
extern int gbDoubleReadLocker;

// The car and the controller-bits word a touch state drives.
_CAR_DATA& TouchCar(const TouchState& state);
int32_t& TouchControllerBits(const TouchState& state);

// Once per tick before any command: raw finger reports become pads and press phases.
void TouchPad_Update();
int TouchPad_GetState(int touch);   // 0 idle, 1 pressed, 2 held, 3 released; 0 outside 0..7
int TouchPad_IsPadTouched();
// The pad's position (and 1) while it is down, else (0, 0) and 0.
int TouchPad_GetFirstTouch(unsigned* x, unsigned* y, int touch);

bool Guide_Update(int x, int y, int touch);        // kind 1
int Guide_detect_move();                           // kind 2: the D-pad step
bool Guide_OnMouseUp(int touch);                   // kind 3
void Guide_reset();
void Guide_NEW_Reset_ExceptOne(int element);
bool CrtCtrl_Update(int x, int y, int touch);      // kind 4
bool CrtCtrl_OnMouseUp(int touch);                 // kind 5
int AccControlSchem_Update(int x, int y, int touch);   // kind 6
bool AccControlSchem_OnMouseUp(int touch);         // kind 7
bool AccControlSchem_AcceptMove();                 // kind 8
bool Joystick_Update(int x, int y, int touch);     // kind 9
int Joystick_SetMoveDirections();                  // kind 10
bool Joystick_OnMouseUp(int touch);                // kind 11
bool LookEverything_Update(int x, int y, int touch);   // kind 12
bool LookEverything_OnMouseUp(int touch);          // kind 13
bool Accelerometer_SetPhoneRotLeftRight(uint32_t angle_bits);        // kind 14, float bits
bool Accelerometer_SetPhoneRotSpeedLeftRight(uint32_t speed_bits);   // kind 15, float bits
bool SwitchControlScheme(int scheme);              // kind 16
// The look flags onto the head-turn target.
void ProcessLooking();

// The pause button (element 12).
void Menu_update(int x, int y, int touch);
void Menu_OnMouseUp(int touch);
void TouchScreen_ResetPause();

// 1 when left <= px < left + width and top <= py < top + height.
int Math_IsPointInsideRect(int px, int py, int left, int top, int width, int height);
// Signed area of the triangle.
float Square(float x1, float y1, float x2, float y2, float x3, float y3);
// 1 when the three sub-triangles' areas add up to the triangle's within 0.1.
int Math_IsPointInsideTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);
