// The OpenGL ES device behind the Glide-style entry-point table (D3DGlide/glide2x.h): fills the
// table once at start-up, translates the render-state entry points into GL calls with caches of
// their last arguments, and opens and closes the window (a 320 x 480 portrait surface used as a
// 480 x 320 landscape screen) through the display layer. Its state lives from program start to
// exit; window open and close do not reset it. Game thread only.
#pragma once
#include <cstdint>

#include "D3DGlide/glide_types.h"

struct _tag_ImageTexture_GL;

// Fills all 126 entry points with this device's functions (and the blend-factor maps), writes
// device record 0 ("OpenGL ES render", type 2) and keeps `display_device` in current_3d_device.
// 1 when every slot is filled; 0, with a log line naming the first empty slot, when the table is
// incomplete, so that the start-up refuses the device.
int UseGLESDevice(int display_device);
// Logs and returns 0 when an entry point is null, else returns 1.
int CheckGlideTable();

// 16-bit texel conversion: entry v is the old 1555 texel v (bit 15 set = transparent) as an RGBA
// 5551 texel. Filled when the window opens; all 0 before.
extern uint16_t texlookup16[65536];

// The screen scale last given to ogles_SetScreenScale and 64 times it (1.0 and 64.0 at start);
// kept for the device, no drawing path reads them.
extern float gles_screen_scale;
extern float gles_screen_scale64;
void ogles_SetScreenScale(float scale);

// Scissor box only, for the mini-map: the landscape rectangle (x0, y0)-(x1, y1) turned to the
// portrait surface for the game orientation; the viewport is unchanged. Window open only.
void glesDev_ScissorRect(int x0, int y0, int x1, int y1);

// Fills `out` with the device's texel format (zeros and a null table until the window opens).
void ogl_GetD3DSettings(HW_SETTINGS* out);
// The stored depth bias (grDepthBiasLevel); nothing applies it to drawing.
float ogl_GetDepthBiasLevel();

// Device functions that nothing calls: the first two do nothing, the lock always fails (0).
void glesDev_DrawOverlay();
void FlushBatchedPrims_NoTexture();
int ogles_LfbLock2();

// Draws one line at once from a to b (landscape screen pixels; colour and alpha 0 to 255, held to
// that range) under the 2-D screen projection with no texture; the 3-D projection is not restored.
// The Glide-style line entry points forward here.
void DrawSimpleLine(const GrVertex* a, const GrVertex* b);
// The textured 2-D quad of the overlay renderer, which lives above the device: the renderers'
// wiring installs it, and the device's 2-D quads forward to it. While the slot is empty they draw
// nothing. Not touched by ResetGLESDevice.
struct GLES_QUAD_HOOKS {
    void (*draw_2d_textured_quad)(int x0, int y0, int x1, int y1, float tu0, float tv0, float tu1, float tv1,
                                  const _tag_ImageTexture_GL* texture);
};
void SetGlesQuadHooks(const GLES_QUAD_HOOKS& hooks);
// grDraw2DTexturedQuadTC: forwards every argument unchanged to the installed target.
void glesDev_Draw2DTexturedQuadTC(int x0, int y0, int x1, int y1, float tu0, float tv0, float tu1, float tv1,
                                  const _tag_ImageTexture_GL* texture);
// grDraw2DTexturedQuad: the same over the whole texture, (0, 0) to (1, 1).
void glesDev_Draw2DTexturedQuad(int x0, int y0, int x1, int y1, const _tag_ImageTexture_GL* texture);
// Tells the device that fog was set outside grFogMode (the night sky's range, the weather's whole
// fog), so that its next grFogMode sends all of its own fog again. Otherwise grFogMode sends only
// the fog state that differs from what it last sent in this window.
void glesDev_FogChanged();

// Depth test and depth writes for the screen projections, which switch them between 2-D and 3-D
// drawing: the same as grDepthBufferMode(on ? 2 : 0) and grDepthMask(on) without the table. GL
// state that the device caches is changed only through the device, so that its caches (and the
// depth mask that grBufferClear obeys) always say what GL has.
void glesDev_SetDepthTest(int on);
void glesDev_SetDepthWrites(int on);

// 1 while the window is open (between a successful grSstWinOpen and its close), else 0.
int glesDev_IsWindowOpen();

// Back to the start state of a run: window closed, texel format and conversion table cleared,
// palette and depth bias 0, every render-state cache invalid, screen scale 1.0, texture slots
// empty (ResetTextureSlots). The table and the GL state are not touched. For tests and a new run
// in one process.
void ResetGLESDevice();
