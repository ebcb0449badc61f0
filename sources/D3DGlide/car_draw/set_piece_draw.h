// The drawing of the mission set pieces (set_pieces.h holds their state): the helicopter (whose
// flight is also stepped here, once per tick), the bomb crate on the player's car and the bomb's
// fireball of banded spheres. Each drawer opens a batching pass when none is open and ends it.
// ControlChopper, DrawCrate and DrawExplosion are what the game's tick and frame call. Game thread.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"

// The helicopter: pass 0 from the tick (the flight step), 1 from the frame drawing.
void ControlChopper(int pass);
void DrawCrate();
void DrawExplosion();

// draw 0: one tick of the helicopter's flight; otherwise draws it.
void ControlChopper_NEW(int draw);
// The crate on the player's car (nothing after the explosion); writes SmokePos.
void DrawCrate_NEW();
// The fireball while ex_time is at most 191.
void DrawExplosion_NEW();
// One banded sphere of `radius` around `centre` (camera-relative, not rotated), turned by `angle`.
// Returns the triangles queued (for tests).
int DrawSphere_NEW(float radius, const VECTOR* centre, int angle, uint8_t r, uint8_t g, uint8_t b, int flat,
                   int textured);
