// The touch state and the per-tick touch input: finger positions from the event pump become touch
// commands and controller bits once per tick; the touch controls and HUD are drawn every frame.
#pragma once
#include <cstdint>

// One input step for the touch state (10 bytes as replays store it).
#pragma pack(push, 2)
struct TouchCommand {
    int32_t kind;       // 0 to 17; 17 resets everything
    uint16_t x, y;      // landscape position
    uint16_t id;        // touch id
};
#pragma pack(pop)
static_assert(sizeof(TouchCommand) == 10);

extern int32_t ghost_controller_bits;   // pad word of the chase car (record 65); 0 at game start

// Stores a finger's landscape position and state (down 1, up 0) in the current touch state, for
// finger 0 to 7; nothing while no touch state exists.
void TouchState_SetMouseStatus(int finger, int16_t x, int16_t y, int32_t down);
// Releases every finger.
void TouchScreen_ResetAll();
// Once per tick: touches and tilt become touch commands and the tick's controller bits.
void UpdateKeys();
// Applies one touch command; source 0 is live input.
void AcceptTouchCommand(const TouchCommand* command, int source);
// Builds the touch menu object and the touch state (once at start-up, after the logos).
void InitInputSys();
// Draws the touch controls and the HUD.
void RenderInput();
