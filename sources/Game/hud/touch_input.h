// The per-tick touch input: finger positions from the event pump and the tilt become touch commands
// once per tick (UpdateKeys), presses go to the other touch consumers, and the touch HUD is drawn
// every frame (RenderInput). Game thread only.
#pragma once
#include <cstdint>

#include "Game/hud/touch_state.h"

struct STouchEvent;

extern int32_t ghost_controller_bits;   // pad word of the chase car (record 65); 0 at game start

// Once at start-up after the logos: the old menu's touch bookkeeping, then TouchState_Init (which
// loads the HUD description).
void InitInputSys();
// One tick of touch input: pads, tilt, drive commands per finger, press routing, releases, steps.
void UpdateKeys();
// Draws the touch HUD for one frame (nothing while the director, a replay save, the full-screen map
// or the fly-by has the screen).
void RenderInput();
// Where the keyboard's virtual finger of `role` (DesktopKeyRole of the platform display layer) goes
// in the current HUD layout (DESKTOP_KEY_HOOKS, installed by the game's wiring): press and hold
// points in the 480 x 320 landscape frame; false when the layout has no control for the role.
bool DesktopKeyTarget(int role, int* press_x, int* press_y, int* hold_x, int* hold_y);
// 1 when the overlays must not be drawn: director mode other than 0 and 15, or wanted_exit_flag 4 or 5.
int IsDontWantRenderInput();
// Steps the radio for a queued touch event as the radio buttons do (-1 on RADIO_BUTTON_LEFT, +1 on
// RADIO_BUTTON_RIGHT), only with the film director off and the game not paused: 1 when the event's
// position is on one of the two buttons then (the radio itself allows one step per 700 ms), else 0.
// Nothing in the game calls it.
int isSwitchRadio(const STouchEvent* event);
// Does nothing (0); nothing in the game calls it.
int isSwitchTrack(const STouchEvent* event);
