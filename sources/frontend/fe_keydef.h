// The first edition's key-definition and joystick-definition screens, members of the screen family
// of fe_menu.h: each row is a driving action with the name of its key (UserKeys) or joystick button
// (JoySet); choosing a row waits for the next named key or button, which then becomes the action's.
// A screen is left only when no two actions share a key (or a button other than "None"); the key
// screen then copies UserKeys into KeySet. Nothing calls either screen in the game. Game thread only.
#pragma once
#include <cstdint>

// 1 while the key screen / the joystick screen waits for an input.
extern int32_t waiting_for_key;
extern int32_t gCheckingJoystick;

// The screens (0 when backed out of). Over the motel room (gDoMotelRoom set) they are driven by the
// motel's menu input and drawn by the motel scene instead of opening a screen.
int32_t SelectKeyDef();
int32_t SelectJoyDef();
// Write the title, the labels and each action's key or button name.
void SetOptionsKeyDef();
void SetOptionsJoyDef();

// Start state (not waiting, texts resting).
void ResetFrontendKeyDef();
