// The 2-D overlay primitives drawn after the 3-D pass (quads, bars, the loading screen). Each draws
// at once in the 2-D projection, in landscape screen pixels (480 x 320, y downward) unless it says
// otherwise, and brings the cached render state (last_state, last_trans_on) into the state it needs.
// Game thread only, between the frame start and the frame end.
#pragma once
#include <cstdint>

#include "D3DGlide/glide_types.h"

struct TEXTURE_DETAILS;
struct _tag_ImageTexture_GL;

// Untextured opaque quad (x, y, w, h) in colour 0xRRGGBB.
void DrawQuad_NEW(float x, float y, float w, float h, uint32_t colour);
// As DrawQuad_NEW, blended additively.
void DrawQuadTrans_NEW(float x, float y, float w, float h, uint32_t colour);
// Untextured opaque quad with a colour per corner (red, green, blue bytes): the first triple at
// (x, y), the second at (x + w, y + h), the third at (x, y + h), the fourth at (x + w, y).
void DrawGouraudQuad_NEW(float x, float y, float w, float h, unsigned char r0, unsigned char g0, unsigned char b0,
                         unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                         unsigned char b2, unsigned char r3, unsigned char g3, unsigned char b3);
// Untextured opaque quad given in the 640 x 480 design layout, scaled to the screen about its
// centre by screen_scale; corner colours 0xRRGGBB.
void DrawScaledGouraudQuad_NEW(float x, float y, float w, float h, uint32_t c0, uint32_t c1, uint32_t c2,
                               uint32_t c3);
// The texture rectangle `t` of its page drawn at (x, y), scaled by (x_scale, y_scale), in colour
// (r, g, b) with blend mode `blend` (kBlendOpaque, kBlendMaskedDarkening, kBlendDarkening or
// kBlendAdditive; anything else opaque).
void DrawTexturedQuad_NEW(float x, float y, float x_scale, float y_scale, const TEXTURE_DETAILS* t, int r, int g,
                          int b, uint8_t blend);
// Texels (u, v, w, h) of texture page `page` (texels of its 256 x 256) drawn at (x, y), each texel
// scaled by (x_scale, y_scale), tinted by rgb[0..2], opaque, untransparent (blend 0); the page
// becomes the current texture set (last_tset). Nothing for a null colour.
void DrawTexturedPoly_NEW(float x, float y, float x_scale, float y_scale, float u, float v, float w, float h, int page,
                          const uint8_t rgb[3]);
// The GL texture of `texture` drawn over (x0, y0)-(x1, y1), textured from (tu0, tv0) to (tu1, tv1),
// white, blended with factors (1, 5); leaves last_trans_on at 255.
void Draw2DTexturedQuadTC_NEW(int x0, int y0, int x1, int y1, float tu0, float tv0, float tu1, float tv1,
                              const _tag_ImageTexture_GL* texture);
// Draws one frame of the loading screen: the bar (x, y, w, h) in landscape pixels with four
// corner colours (red, green, blue each), or the screen images when they are loaded. The images
// are loaded on the first call; after a failed load (logged once) a later call tries again once
// both image files open.
void DrawGouraudBar_NEW(float x, float y, float w, float h, unsigned char r0, unsigned char g0, unsigned char b0,
                        unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                        unsigned char b2, unsigned char r3, unsigned char g3, unsigned char b3);

// The motel scene's layout scales (display size / 640 x 480) and fade (0.0 to 1.0), written by the
// motel scene; the icons read them.
extern float motel_xscale, motel_yscale, gMotelFadeIntensity;
// The icon `icon` at (x, y) of the 640 x 480 motel layout, scaled by the motel scales, colour
// (r, g, b) times the motel fade, mirrored left to right when `mirror` is nonzero, blend as DrawTexturedQuad_NEW.
void MyDrawIcon_NEW(int x, int y, const TEXTURE_DETAILS* icon, int r, uint8_t g, uint8_t b, uint8_t mirror,
                    uint8_t blend);
// The mini map: the quad of corners p[0] to p[3] (x, y screen pixels) drawn as the strip p0, p1,
// p3, p2 with the texture rectangle of `t` (p0 its far corner, p2 its origin), colour (r, g, b)
// 0 to 255, opaque; clipped to the mini map's fixed scissor rectangle (5, 6)-(86, 87), which
// stays on. `square` (left, top, right, bottom) is passed along for the caller's frame only.
void DrawMiniMap_NEW(const float p[4][2], float r, float g, float b, const TEXTURE_DETAILS* t, const int square[4]);

// What the game layer's map and bar primitives share with these: bring the cached combine mode
// (kCombineIterated, kCombineTextureTimesIterated) and blend mode (as DrawTexturedQuad_NEW) into
// step, and draw `count` vertices of the 24-byte layout as triangles (strip nonzero: a triangle
// strip) in the 2-D projection with GL texture `texture` (0 none). The page's GL texture is bound and returned by
// Overlay2DPageTexture.
struct _OGLSMPVERTEX;
void Overlay2DCombine(int mode);
void Overlay2DBlend(int mode);
void Overlay2DDraw(const _OGLSMPVERTEX* v, int count, int strip, unsigned texture);
unsigned Overlay2DPageTexture(int page);

// The police indicator: a red triangle (red = intensity held to 255) standing on the bottom edge
// of the 3-D view, its tip at `position` -256 (left edge) to 256 (right edge); additive.
void CopIndicator_NEW(int position, int intensity);
// Two white arrow heads (alpha 128) of the radio switch, additive.
void RadioSwitch();

// What the loading screen takes from the shell (the game's wiring installs it). While a slot is
// empty the bar reads 0 and no tap screen runs.
struct LOADING_SCREEN_HOOKS {
    const float* percentage;   // the bar's filled fraction, 0.0 to 1.0 (the loading bar's)
    // The tap screen, run at 100 %: shows the screen with a blinking prompt until a tap or a quit
    // request; nonzero when it ran (zero: draw the full bar instead).
    int (*tap_screen)();
};
void SetLoadingScreenHooks(const LOADING_SCREEN_HOOKS& hooks);
// The loading screen's two images over the whole screen with the bar at `percentage`; nothing
// while they are not loaded (the tap screen draws its frames with this).
void DrawLoadingScreenImages(float percentage);
// Releases the loading screen's images when they are loaded; the next loading screen tries to
// load them again.
void KillLoadingBarImages();
