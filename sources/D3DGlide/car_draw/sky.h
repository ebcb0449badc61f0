// The sky dome, horizon and water. The sky of a city is its first four level models, drawn after
// the map, the moving objects and the water, behind everything: the depth range is squeezed to
// the far plane, so the sky shows only where nothing else was drawn. Sky models of the newer model
// format (version above 2) are drawn straight through OpenGL ES with one of the four sky-dome
// pictures (sky_textures.h); older ones through the batcher, unlit, with a sky palette chosen by
// city and weather. The water objects that the world renderer's walk collected are drawn with a
// texture matrix that stretches their texture back and forth over time. Game thread only; drawing
// needs the drawing device.
#pragma once
#include <cstdint>

extern int32_t horizon_angle;   // the sky's turn about the vertical axis (0 to 4095); 0 at each game start
extern int gEnableFogOnSky;     // 1 (initially): fog applies to the sky

// Sky palette numbers by GameLevel x 5 + variant (0 day, 1 night, 2 rain, 3 night and rain,
// 4 dawn or dusk) for older sky models.
inline constexpr int kSkyLevels = 7;
inline constexpr int kSkyVariants = 5;
extern const int gAltSkyPalettes[kSkyLevels * kSkyVariants];

// Game start (cities 0 to 3): the sky's per-game state. The 16-bit sky pictures of other weather
// are never copied here, so nothing else happens.
void InitHorizon();
// The sky. Missing or damaged sky models, or a missing sky-dome picture for the newer sky, are
// logged (once per game) and draw nothing.
void DrawHorizon_NEW();
// Tints the first four level models that have converted data: every vertex colour becomes
// (red, green, blue), each held to 0 to 255. Weather and the time of day call it.
void ChangeSkyRGB_NEW(int red, int green, int blue);
// The water objects of this frame (nothing, and no state change, when there are none).
void DrawWater_NEW();

// The map module's forwarders.
void DrawHorizon();
void DrawWater();
