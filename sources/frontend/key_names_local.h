// What the key-name file reader shares with the name tables (this folder only).
#pragma once

#include "frontend/key_names.h"

inline constexpr int kSlotUp = 27, kSlotDown = 30, kSlotError = 31, kSlotNone = 32;
// The key code each slot names (-1: the slot names no key).
extern const int kKeyStringCodes[kKeyStringSlots];
// Points the slots' key codes and joystick buttons 32 to 34 at the slots.
void PointNamesAtSlots();
// Makes key `code` type `plain` (`shifted` with shift) and names it by the upper-case `plain`.
void PatchKey(int code, char plain, char shifted);
