// The engine's layer over the Glide-style device: starts and stops the drawing system (window and
// OpenGL ES context through grSstWinOpen), keeps the viewport and the screen scale, begins and
// ends each frame, and draws scaled debug lines. Owns the engine globals that the start-up and
// each game's initialisation set. Called by the start-up (once), the game initialisation and the
// loops; game thread only. Everything that calls the entry-point table does nothing while no
// drawing device has been chosen (grSetDevice).
#pragma once
#include <cstdint>

// ---- Frame flags
extern unsigned char do_clear;     // 1 (initially): frame start clears the colour buffer (else depth only)
extern unsigned char do_fogging;   // fog on this frame (mission, weather, replay code, SetFogType)
extern int gDarkNight;             // a dark night (mission script and scene set-up)
extern unsigned char glide_active; // 1 while the drawing system is up; the game loop runs only then
extern int gDoAussie;              // 1 opens the window with a lower-left origin; nothing sets it

// ---- Viewport and screen scale (landscape pixels of display_width x display_height)
inline constexpr float VERTEX_SNAPPER = 1048576.0f;   // 2^20, added to the screen centre
extern float screen_scale;         // fraction of the screen the 3-D view fills, 0.2 to 1.0, centred
extern float clipxmin, clipymin, clipxmax, clipymax;   // the view rectangle
extern float true_screen_xmid, true_screen_ymid;       // half the screen size
extern float d3d_screen_xmid, d3d_screen_ymid;         // centre plus the viewport offset
extern float screen_xmid, screen_ymid;                 // centre plus offset plus VERTEX_SNAPPER
extern int viewport_reset;         // coming frame ends that reset the viewport again
extern int current_object_computed_value;   // frame stamp: +1 at every frame end; 2504 at start
extern int current_vertex_computed_value;   // vertex stamp of the vertex rotations; 28011972 at start
extern int bDepthBufferStatus;     // depth-write flag last given through EnableDepthMask

// ---- Engine globals set by InitEngineGlobals (besides those of other modules it sets)
extern unsigned char highlight;    // 0
extern float cell_recip;           // 1/3000: world units to map cells
extern int gUseAlphaTests;         // 1
extern int first_error;            // 1
extern int gCurrentPalette;        // 0

// 1 when a drawing device answers the hardware probe, else 0.
int Detect3dfx();
// Starts the drawing system: engine globals, rounding toward zero, the window by `mode` (1: the
// resolution of display_width; 0 or a width without a resolution fails; any other mode keeps the
// window as it is), depth state, the viewport unless `keep_viewport`, the render-state caches and
// fog. 1 on success, 0 when the window cannot be opened (or no device is chosen).
int InitDrawingSystem(uint32_t window, int mode, int keep_viewport);
// Clears glide_active, shuts the device down (closing the window) and restores the floating-point
// environment.
void ShutdownDrawingSystem();
// The engine globals of a fresh start (also called by each game's initialisation).
void InitEngineGlobals();
// A dark night always has fog.
void SetFogType();

// Sets the view rectangle (whole screen while a game is loading, else centred and scaled by
// screen_scale and moved by the offset) and the screen centres, and gives the device its clip
// window: mode 1 clears the whole screen first, mode 2 clears the view rectangle.
void ResetViewport(int x_offset, int y_offset, int mode);
// One step (0.05) smaller or larger, down to 0.2 or up to exactly 1.0; the next two frame ends
// reset the viewport again so both buffers of the swap chain are cleared.
void ReduceViewport();
void ExpandViewport();

// Ends a 2-D projection left from the last frame (depth test and writes back on), sets the
// frame's fog, then clears depth, and colour when do_clear is set.
void StartOfFrame();
// Swaps the buffers, resets the viewport while viewport_reset counts down, advances the frame stamp.
void EndOfFrame();
// Clears both buffers (nothing calls it).
void ClearFrame();
// Depth writes on (1) or off; returns the previous flag.
int EnableDepthMask(int flag);
// Draws a line given in a 640 x 480 design space, scaled with screen_scale about the centre, in
// colour 0xRRGGBB (opaque). Leaves last_trans_on at 255 and last_state at -1.
void DrawScaledLine(float x0, float y0, float x1, float y1, int colour);
// Do nothing (nothing calls them).
void RenderBegin();
void RenderEnd();
