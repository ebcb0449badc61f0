// The world's older effect drawing: each effect is projected to the screen with the drawing
// system's projection and sent as triangles to the Glide-style device's clipped-triangle entry
// point, which draws nothing on this device (the effects renderer draws the frame's effects
// through the batcher). Nothing in the game calls these drawers; they take the same records and
// keep to the same depth windows, textures and colours as the effects renderer. Game thread only,
// inside frame drawing.
#pragma once
#include <cstdint>

#include "Core/runtime/math_types.h"
#include "D3DGlide/glide_types.h"

struct _SMOKE;
struct _DEBRIS;
struct _FLARE_DATA;

// A camera-space point (x right, y down, z depth) on the screen: the screen centre plus x and y
// times screen_scale * DIST / z, with 1/z as the depth words and the colour at full alpha. False
// (nothing written) for a point at or behind the camera.
bool ProjectEffectPoint(const VECTOR& camera, const uint8_t rgb[3], GrVertex* out);
// One triangle, or a quad as the triangles (0, 1, 2) and (0, 2, 3), given by camera-space corners,
// sent to guDrawTriangleWithClip; nothing when a corner lies at or behind the camera.
void SendEffectTriangle(const VECTOR corners[3], const uint8_t rgb[3]);
void SendEffectQuad(const VECTOR corners[4], const uint8_t rgb[3]);

// Pool records, at their camera-space position `view`: a puff or a flame (a quad rising from
// its point, not wider than 320, deeper than 300), a spark (a streak back to where it was two
// steps ago; kind 2 never), water spray (as a light puff).
void DisplaySmoke(_SMOKE* puff);
void DisplayFlame(_SMOKE* flame);
void DisplaySpark(_SMOKE* spark);
void DisplayWater(_SMOKE* spray);
// Lamp entries at their camera-space `position` (depth at least 50): a brake or tail light (faded
// as it turns away; in rain at night it also stores its wet-road streak), a reversing light, the
// indicators, a haze and a light flare.
void DrawBrakeLight(_SMOKE* lamp);
void DrawReverseLight(_SMOKE* lamp);
void DrawFrontIndicatorLight(_SMOKE* lamp);
void DrawBackIndicatorEffect(_SMOKE* lamp);
void DrawLightHazeEffect(_SMOKE* haze);
void DrawLightFlareEffect(_SMOKE* flare);
// One debris piece's triangle; a piece with a corner nearer than 224 or beyond half the far clip
// gets life 1 (it goes at its next step) and is not sent. DisplayDebris: every live piece.
void DrawDebris(_DEBRIS* piece);
void DisplayDebris();
// Every live smoke-pool record turned into camera space (its `view`) and sent through the drawer of
// its kind; records nearer than 50 are left out.
void FlushSmokePool();
// A lens-flare disc at its screen position (pixels), half size size * 0.5 * screen_scale *
// display_width / 640, coloured by colour * intensity at depth 1; nothing without its texture, with
// the lens flare switched off or wholly off the screen. The float is not used. DisplaySunFlare: the
// `sun` descriptor's disc.
void DisplayFlare(_FLARE_DATA* flare, float unused);
void DisplaySunFlare();
