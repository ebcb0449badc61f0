// Desktop input for a machine without a touch screen: the keyboard drives the game through the same
// finger path as the touch screen, so a game played from the keyboard records and replays exactly
// as one played by touch. Each driving key holds a virtual finger (1 to 7; the mouse is finger 0)
// on the control the game names for it in the current HUD layout (the hook decides where: the
// centre of a control, the middle of a D-pad wedge). The pedals are one zone that one finger works:
// of the pedal keys held, the last pressed holds its finger. Also the set-1 scan code of a key, for the
// key map the game reads. Game thread only (called by Display_PollEvent).
#pragma once
#include <SDL/SDL.h>

// What a driving key stands for.
enum DesktopKeyRole : int {
    kDesktopSteerLeft = 0,   // arrow left, A
    kDesktopSteerRight,      // arrow right, D
    kDesktopAccelerate,      // arrow up, W
    kDesktopBrake,           // arrow down, S
    kDesktopHandBrake,       // space
    kDesktopPause,           // escape
    kDesktopBurnout,         // B
    kDesktopRoles
};

// Where the finger of a role goes, in the 480 x 320 landscape frame: it lands at (press_x,
// press_y) and, from the next event pump on while the key is held, is dragged to (hold_x, hold_y).
// False when the current layout has no control for the role (the key then holds no finger).
// What the keys ask of the game's HUD above (the game's wiring installs it; a null slot, the
// default, disables the virtual fingers).
struct DESKTOP_KEY_HOOKS {
    bool (*key_target)(int role, int* press_x, int* press_y, int* hold_x, int* hold_y);
};
void SetDesktopKeyHooks(const DESKTOP_KEY_HOOKS& hooks);

// The role of an SDL key, or -1.
int DesktopKeys_Role(SDLKey key);
// The finger a role's key holds (1 + role).
int DesktopKeys_Finger(int role);
// Set-1 scan code of an SDL key (extended keys as 0x80 | code: arrow up 0xC8, down 0xD0, left 0xCB,
// right 0xCD; keypad Enter 0x9C, keypad / 0xB5, right Alt 0xB8), 0 for a key without one. Every key
// of a US desktop keyboard that the first edition's key names know has its code here.
int DesktopKeys_ScanCode(SDLKey key);

// For Display_PollEvent: a pending synthetic finger event (the drag of a held key, once per pump)
// goes into `event`; true when one was written.
bool DesktopKeys_Pending(SDL_Event* event);
// For Display_PollEvent: a key event of a driving key queues the finger press or lift of its role
// (delivered through DesktopKeys_Pending right after the key event itself).
void DesktopKeys_OnKey(const SDL_KeyboardEvent& key);
// The steering the keys ask of the phone's tilt, for a machine without an accelerometer: -1 while a
// steer-left key is held, +1 while a steer-right key is (the later pressed of the two when both
// are), 0 when neither is.
int DesktopKeys_Steering();
// Marks the end of one event pump (Display_PollEvent found no more events).
void DesktopKeys_EndOfPump();
// Releases every virtual finger state (tests; a new run).
void DesktopKeys_Reset();
