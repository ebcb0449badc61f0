// Test helpers for textures: draw a GL texture over the whole landscape screen (2-D projection,
// blended over black with its alpha) and read back the colour a landscape point shows. Needs an
// open HeadlessGlesScreen; the game orientation of the test binary decides how the screen turns.
#pragma once
#include <cstdint>

#include "Core/runtime/game_flags.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "support/gl_fixture.h"

// Clears to black and draws `texture` on a quad covering the 480 x 320 landscape screen, texture
// row 0 at the top, with source-alpha blending: a texel (r, g, b, a) shows as (r, g, b) x a / 255.
inline void DrawTextureFullScreen(uint32_t texture) {
    grClipWindow(0, 0, 480, 320);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Begin2DProjection();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLfloat positions[] = {0, 0, 480, 0, 0, 320, 480, 320};
    const GLfloat texcoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    const GLubyte colours[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glVertexPointer(2, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    End2DProjection();
    glFinish();
}

// The colour a texel (r, g, b, a) shows after DrawTextureFullScreen (the surface's alpha is not
// compared: `a` of the result is 255).
inline Rgba ShownOverBlack(int r, int g, int b, int a) { return {r * a / 255, g * a / 255, b * a / 255, 255}; }

// True when the landscape point shows `want` in red, green and blue (alpha is not compared).
inline bool ShowsColour(const SurfaceSnapshot& surface, int x, int y, const Rgba& want, int tolerance = 3) {
    Rgba got = surface.Landscape(x, y, GetGameOrientation());
    got.a = want.a;
    return NearColour(got, want, tolerance);
}
