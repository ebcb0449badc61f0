/*
 * Draws flat, shaded and textured 2-D shapes by filling a small vertex array on the stack and
 * passing it to Submit, which draws it at once. UseCombine and UseBlend come first and skip the
 * state call when last_state or last_trans_on already holds the wanted mode. Code that sets blend
 * factors past UseBlend must therefore mark the cache unknown. The loading screen keeps its two
 * images in gLoadingBar from the first successful load until KillLoadingBarImages, and draws a
 * plain shaded bar while they are absent.
 */
#include "D3DGlide/car_draw/overlay_primitives.h"

#include <cstdio>
#include <utility>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "D3DGlide/ogl_vertex.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/images_support/image_loaders.h"
#include "Game/glesDev/glesDev.h"
#include "Game/glesDev/glesDev_textures.h"
#include "platform/hook_records.h"

namespace {
// Dividing a texel position by this gives a texture coordinate: texel 64 becomes 0.25.
constexpr float kPageTexels = 256.0f;

constexpr const char* kLoadingScreenImage = "data/tex/LoadingBarScreen.pvr";
constexpr const char* kLoadingProgressImage = "data/tex/LoadingBarProgressBar.pvr";

// `loaded` is nonzero only while both textures are held, so drawing and releasing need to test
// just this one flag.
struct LoadingBarImages {
    _tag_ImageTexture_GL screen;
    uint8_t loaded = 0;
    _tag_ImageTexture_GL progress;
    // A load failed (logged by the image loader): later frames try again only once both files
    // open, so a data set without the images logs its failure once, not on every frame of a load.
    bool failed = false;
} gLoadingBar;

LOADING_SCREEN_HOOKS gLoadingScreenHooks{};   // the loading bar's fraction and the tap screen

// Only probes the file: the handle is closed again before returning.
bool FileOpens(const char* path) {
    FILE* f = InternalFOpen(path, 1, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// The initialiser follows the field order of _OGLSMPVERTEX, with z fixed at 0. Untextured shapes
// leave u and v at 0.
_OGLSMPVERTEX V(float x, float y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255, float u = 0, float v = 0) {
    return {x, y, 0.0f, r, g, b, a, u, v};
}

// The mode is cached as passed, and any mode but kCombineIterated selects the textured combine, so
// callers pass one of the two modes the header names.
void UseCombine(int mode) {
    if (last_state == mode) return;
    if (mode == kCombineIterated) grColorCombine(1, 0, 0, 2, 0);
    else grColorCombine(3, 1, 0, 1, 0);
    last_state = mode;
}

void UseBlend(int mode) {
    if (last_trans_on == mode) return;
    switch (mode) {
    case kBlendMaskedDarkening:
        grAlphaBlendFunction(kGrBlendZero, kGrBlendOneMinusSrcAlpha, kGrBlendOne, kGrBlendZero);
        break;
    case kBlendDarkening:
        grAlphaBlendFunction(kGrBlendZero, kGrBlendOneMinusSrcColor, kGrBlendOne, kGrBlendZero);
        break;
    case kBlendAdditive:
        grAlphaBlendFunction(kGrBlendOne, kGrBlendOne, kGrBlendZero, kGrBlendZero);
        break;
    default:
        // The mode is rewritten before it is cached, so last_trans_on names the factors really set
        // and not the unlisted value passed in.
        mode = kBlendOpaque;
        grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendOne, kGrBlendZero);
        break;
    }
    last_trans_on = uint8_t(mode);
}

// The three pointers lead into the caller's array with a stride of one vertex. glDrawArrays reads
// the vertices before it returns, so a local array is enough. Combine and blend must be set before
// the call; texture 0 is for untextured shapes.
void Submit(const _OGLSMPVERTEX* v, GLenum primitive, int count, GLuint texture) {
    Begin2DProjection();
    glBindTexture(GL_TEXTURE_2D, texture);
    glVertexPointer(3, GL_FLOAT, kOglVertexBytes, &v[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, kOglVertexBytes, &v[0].r);
    glTexCoordPointer(2, GL_FLOAT, kOglVertexBytes, &v[0].u);
    glDrawArrays(primitive, 0, count);
}

// The two triangles share the diagonal from (x, y) to (x + w, y + h). The colour is cut into bytes
// from the top down: 0xFF8000 gives 255, 128, 0.
void FlatQuad(float x, float y, float w, float h, uint32_t colour, int blend) {
    const uint8_t r = uint8_t(colour >> 16), g = uint8_t(colour >> 8), b = uint8_t(colour);
    const _OGLSMPVERTEX v[6] = {V(x, y, r, g, b),         V(x + w, y + h, r, g, b), V(x, y + h, r, g, b),
                                V(x, y, r, g, b),         V(x + w, y, r, g, b),     V(x + w, y + h, r, g, b)};
    UseCombine(kCombineIterated);
    UseBlend(blend);
    Submit(v, GL_TRIANGLES, 6, 0);
}

// Binds the page's surface through the texture loader, then asks GL which texture is now bound,
// which yields the name Submit needs. The page stays bound afterwards.
GLuint PageTexture(int page) {
    const int slot = GetSurfFromTSet_T16(page);
    ogl_BindSurfTextureToGL(slot);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return GLuint(bound);
}

// The loading screen's layout on the 480 x 320 display: the screen image over all of it, the
// progress image's strip from (133, 270) to (135 + 230 x fraction, 285), which at a full bar shows
// the image's left 233 of its 256 texels.
constexpr int kLoadingScreenWidth = 480, kLoadingScreenHeight = 320;
constexpr int kProgressLeft = 133, kProgressTop = 270, kProgressBottom = 285;
constexpr float kProgressStart = 135.0f, kProgressLength = 230.0f;
constexpr float kProgressImageUsed = 233.0f / 256.0f;

void DrawLoadingImages(float p) {
    grDraw2DTexturedQuadTC(0, 0, kLoadingScreenWidth, kLoadingScreenHeight, 0.0f, 0.0f, 1.0f, 1.0f,
                           &gLoadingBar.screen);
    // The right edge and the right texture coordinate grow together, so the image is uncovered and
    // not stretched. At p = 0.5 the strip ends at x = 135 + 115 = 250 and u at about 0.455. The
    // progress strip comes second so that it lies over the screen image.
    grDraw2DTexturedQuadTC(kProgressLeft, kProgressTop, int(kProgressStart + p * kProgressLength), kProgressBottom,
                           0.0f, 0.0f, p * kProgressImageUsed, 1.0f, &gLoadingBar.progress);
}
}  // namespace

void DrawQuad_NEW(float x, float y, float w, float h, uint32_t colour) {
    FlatQuad(x, y, w, h, colour, kBlendOpaque);
}
void DrawQuadTrans_NEW(float x, float y, float w, float h, uint32_t colour) {
    FlatQuad(x, y, w, h, colour, kBlendAdditive);
}

void DrawGouraudQuad_NEW(float x, float y, float w, float h, unsigned char r0, unsigned char g0, unsigned char b0,
                         unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                         unsigned char b2, unsigned char r3, unsigned char g3, unsigned char b3) {
    // A strip takes its corners in zigzag order (top left, top right, bottom left, bottom right),
    // which is why the colour triples appear as 0, 3, 2, 1.
    const _OGLSMPVERTEX v[4] = {V(x, y, r0, g0, b0), V(x + w, y, r3, g3, b3), V(x, y + h, r2, g2, b2),
                                V(x + w, y + h, r1, g1, b1)};
    UseCombine(kCombineIterated);
    UseBlend(kBlendOpaque);
    Submit(v, GL_TRIANGLE_STRIP, 4, 0);
}

void DrawScaledGouraudQuad_NEW(float x, float y, float w, float h, uint32_t c0, uint32_t c1, uint32_t c2,
                               uint32_t c3) {
    // Each coordinate becomes a fraction of the design layout, is scaled about 0.5 and then
    // stretched to the display. With W = 480, dx = 0 lands at 0 for a scale of 1 and at 120 for a
    // scale of 0.5. The colours c0 to c3 run clockwise from the top left corner.
    const float W = float(display_width), H = float(display_height), s = screen_scale;
    auto sx = [&](float dx) { return W * (0.5f + (dx / 640.0f - 0.5f) * s); };
    auto sy = [&](float dy) { return H * (0.5f + (dy / 480.0f - 0.5f) * s); };
    auto C = [](float px, float py, uint32_t c) { return V(px, py, uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)); };
    const _OGLSMPVERTEX v[4] = {C(sx(x), sy(y + h), c3), C(sx(x), sy(y), c0), C(sx(x + w), sy(y + h), c2),
                                C(sx(x + w), sy(y), c1)};
    UseCombine(kCombineIterated);
    UseBlend(kBlendOpaque);
    Submit(v, GL_TRIANGLE_STRIP, 4, 0);
    // Forgetting the combine mode makes the next UseCombine issue its call even for the same mode.
    last_state = kCombineUnknown;
}

void DrawTexturedQuad_NEW(float x, float y, float x_scale, float y_scale, const TEXTURE_DETAILS* t, int r, int g,
                          int b, uint8_t blend) {
    if (!t) return;
    // The stored width and height are one less than the rectangle's.
    const float w = float(t->width) + 1.0f, h = float(t->height) + 1.0f;
    // A rectangle at x = 64 with stored width 31 is 32 texels wide, so u runs from 0.25 to 0.375.
    const float u0 = float(t->x) / kPageTexels, v0 = float(t->y) / kPageTexels;
    const float u1 = (float(t->x) + w) / kPageTexels, v1 = (float(t->y) + h) / kPageTexels;
    // The conversion keeps only the low byte, so callers hold the colours within 0 to 255;
    // MyDrawIcon_NEW clamps its own instead.
    const uint8_t R = uint8_t(r), G = uint8_t(g), B = uint8_t(b);
    const _OGLSMPVERTEX v[4] = {V(x, y, R, G, B, 255, u0, v0), V(x, y + h * y_scale, R, G, B, 255, u0, v1),
                                V(x + w * x_scale, y, R, G, B, 255, u1, v0),
                                V(x + w * x_scale, y + h * y_scale, R, G, B, 255, u1, v1)};
    UseCombine(kCombineTextureTimesIterated);
    UseBlend(blend);
    const GLuint texture = PageTexture(t->tpage);
    Submit(v, GL_TRIANGLE_STRIP, 4, texture);
}

// Here w and h are the full texel size and are used as given, unlike the stored sizes in
// TEXTURE_DETAILS, which need one added.
void DrawTexturedPoly_NEW(float x, float y, float x_scale, float y_scale, float u, float v, float w, float h, int page,
                          const uint8_t rgb[3]) {
    if (!rgb) return;
    if (page != last_tset) last_tset = page;
    const float u0 = u / kPageTexels, v0 = v / kPageTexels, u1 = (u + w) / kPageTexels, v1 = (v + h) / kPageTexels;
    const _OGLSMPVERTEX q[4] = {V(x, y, rgb[0], rgb[1], rgb[2], 255, u0, v0),
                                V(x, y + h * y_scale, rgb[0], rgb[1], rgb[2], 255, u0, v1),
                                V(x + w * x_scale, y, rgb[0], rgb[1], rgb[2], 255, u1, v0),
                                V(x + w * x_scale, y + h * y_scale, rgb[0], rgb[1], rgb[2], 255, u1, v1)};
    UseCombine(kCombineTextureTimesIterated);
    UseBlend(0);
    const GLuint texture = PageTexture(page);
    Submit(q, GL_TRIANGLE_STRIP, 4, texture);
}

void Draw2DTexturedQuadTC_NEW(int x0, int y0, int x1, int y1, float tu0, float tv0, float tu1, float tv1,
                              const _tag_ImageTexture_GL* texture) {
    const float X0 = float(x0), Y0 = float(y0), X1 = float(x1), Y1 = float(y1);
    const _OGLSMPVERTEX v[4] = {V(X0, Y0, 255, 255, 255, 255, tu0, tv0), V(X1, Y0, 255, 255, 255, 255, tu1, tv0),
                                V(X0, Y1, 255, 255, 255, 255, tu0, tv1), V(X1, Y1, 255, 255, 255, 255, tu1, tv1)};
    Begin2DProjection();
    grAlphaBlendFunction(kGrBlendSrcAlpha, kGrBlendOneMinusSrcAlpha, kGrBlendZero, kGrBlendZero);
    // These source-alpha factors match none of the modes UseBlend knows, so the cache is marked
    // unknown and the next UseBlend sets its factors afresh.
    last_trans_on = kBlendUnknown;
    Submit(v, GL_TRIANGLE_STRIP, 4, texture ? texture->texture : 0);
}

void CopIndicator_NEW(int position, int intensity) {
    const int w = display_width, h = display_height;
    const float s = screen_scale;
    const int half_w = w / 2, half_h = h / 2;
    // Position is mapped to a screen x, then its distance from the centre is scaled. For w = 480
    // and scale 1, position 0 gives 240 and position 256 gives 480; at scale 0.5 the latter
    // becomes 360.
    const float tip_x = float(half_w + int(s * float(int(float(position + 256) * float(w) / 512.0f) - half_w)));
    const float half_width = float(int(s * (float(w) / 640.0f) * 22.5f));
    const float base_y = float(half_h) + s * float(half_h);
    // On a 480 x 320 display at scale 1 the base lies at y = 320 and the tip 30 pixels above it,
    // with a half width of 16 after truncation.
    const float tip_y = base_y - float(int(s * (float(h) / 480.0f) * 45.0f));
    const uint8_t red = uint8_t(intensity > 255 ? 255 : intensity < 0 ? 0 : intensity);
    const _OGLSMPVERTEX v[3] = {V(tip_x, tip_y, red, 0, 0), V(tip_x + half_width, base_y, red, 0, 0),
                                V(tip_x - half_width, base_y, red, 0, 0)};
    UseCombine(kCombineIterated);
    UseBlend(kBlendAdditive);
    Submit(v, GL_TRIANGLES, 3, 0);
}

// At 1.0 these leave an icon's place, size and colour unchanged.
float motel_xscale = 1.0f, motel_yscale = 1.0f, gMotelFadeIntensity = 1.0f;

void MyDrawIcon_NEW(int x, int y, const TEXTURE_DETAILS* icon, int r, uint8_t g, uint8_t b, uint8_t mirror,
                    uint8_t blend) {
    if (!icon) return;
    const float mx = motel_xscale, my = motel_yscale, f = gMotelFadeIntensity;
    const float w = float(icon->width) + 1.0f, h = float(icon->height) + 1.0f;
    // Position and size take the same scales, so the layout keeps its proportions: at 0.75, x =
    // 100 moves to 75 and a 32-texel icon becomes 24 pixels wide.
    const float X = float(x) * mx, Y = float(y) * my;
    // Clamping comes before the conversion, so a fade above 1 saturates: 200 x 1.5 gives 255 and
    // does not wrap.
    auto byte = [](float c) { return uint8_t(c < 0.0f ? 0.0f : c > 255.0f ? 255.0f : c); };
    const uint8_t R = byte(float(r) * f), G = byte(float(g) * f), B = byte(float(b) * f);
    float u_right = (float(icon->x) + w) / kPageTexels, u_left = float(icon->x) / kPageTexels;
    // Only the texture coordinates are exchanged; the quad stays where it is.
    if (mirror) std::swap(u_right, u_left);
    const float v0 = float(icon->y) / kPageTexels, v1 = (float(icon->y) + h) / kPageTexels;
    const _OGLSMPVERTEX v[4] = {V(X + w * mx, Y + h * my, R, G, B, 255, u_right, v1),
                                V(X + w * mx, Y, R, G, B, 255, u_right, v0), V(X, Y + h * my, R, G, B, 255, u_left, v1),
                                V(X, Y, R, G, B, 255, u_left, v0)};
    UseCombine(kCombineTextureTimesIterated);
    UseBlend(blend);
    Submit(v, GL_TRIANGLE_STRIP, 4, PageTexture(icon->tpage));
}

void DrawMiniMap_NEW(const float p[4][2], float r, float g, float b, const TEXTURE_DETAILS* t, const int square[4]) {
    (void)square;
    if (!t) return;
    const float u0 = float(t->x) / kPageTexels, v0 = float(t->y) / kPageTexels;
    const float u1 = (float(t->x) + float(t->width) + 1.0f) / kPageTexels;
    const float v1 = (float(t->y) + float(t->height) + 1.0f) / kPageTexels;
    const uint8_t R = uint8_t(r), G = uint8_t(g), B = uint8_t(b);
    const _OGLSMPVERTEX v[4] = {V(p[0][0], p[0][1], R, G, B, 255, u1, v1), V(p[1][0], p[1][1], R, G, B, 255, u0, v1),
                                V(p[3][0], p[3][1], R, G, B, 255, u1, v0), V(p[2][0], p[2][1], R, G, B, 255, u0, v0)};
    glesDev_ScissorRect(5, 6, 86, 87);
    grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendZero, kGrBlendZero);
    // The alpha factors differ from those of kBlendOpaque, so the state must not be cached under
    // that name.
    last_trans_on = kBlendUnknown;
    Submit(v, GL_TRIANGLE_STRIP, 4, PageTexture(t->tpage));
}

// These forwarders give other modules the same cached state as the primitives here. Set combine
// and blend and fetch the page texture first, then draw.
void Overlay2DCombine(int mode) { UseCombine(mode); }
void Overlay2DBlend(int mode) { UseBlend(mode); }
void Overlay2DDraw(const _OGLSMPVERTEX* v, int count, int strip, unsigned texture) {
    Submit(v, strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES, count, texture);
}
unsigned Overlay2DPageTexture(int page) { return PageTexture(page); }

void RadioSwitch() {
    // The first triangle points left with its tip at x = 340, the second right with its tip at x =
    // 480, both centred on y = 160.
    const _OGLSMPVERTEX v[6] = {V(370, 140, 255, 255, 255, 128), V(340, 160, 255, 255, 255, 128),
                                V(370, 180, 255, 255, 255, 128), V(450, 140, 255, 255, 255, 128),
                                V(450, 180, 255, 255, 255, 128), V(480, 160, 255, 255, 255, 128)};
    UseCombine(kCombineIterated);
    UseBlend(kBlendAdditive);
    Submit(v, GL_TRIANGLES, 6, 0);
}

// The record is copied, but `percentage` is read through its pointer on later frames, so the float
// it points to must outlive the installation. The slot names follow the order of the record's
// fields.
void SetLoadingScreenHooks(const LOADING_SCREEN_HOOKS& hooks) {
    static constexpr const char* kSlots[] = {"percentage", "tap_screen"};
    gLoadingScreenHooks = hooks;
    InstallHookRecord("LOADING_SCREEN_HOOKS", gLoadingScreenHooks, kSlots);
}

void DrawGouraudBar_NEW(float x, float y, float w, float h, unsigned char r0, unsigned char g0, unsigned char b0,
                        unsigned char r1, unsigned char g1, unsigned char b1, unsigned char r2, unsigned char g2,
                        unsigned char b2, unsigned char r3, unsigned char g3, unsigned char b3) {
    // The first attempt goes straight to the loader; after a failure both files must open before
    // the loader is called again.
    if (!gLoadingBar.loaded &&
        (!gLoadingBar.failed || (FileOpens(kLoadingScreenImage) && FileOpens(kLoadingProgressImage)))) {
        const int a = Image_LoadPVR_To_GL_Texture(kLoadingScreenImage, &gLoadingBar.screen);
        const int b = Image_LoadPVR_To_GL_Texture(kLoadingProgressImage, &gLoadingBar.progress);
        gLoadingBar.loaded = a && b;
        gLoadingBar.failed = !gLoadingBar.loaded;
        // One image alone is not kept: the next call tries both again.
        if (!gLoadingBar.loaded) {
            Image_Unload_GL_Texture(&gLoadingBar.screen);
            Image_Unload_GL_Texture(&gLoadingBar.progress);
        }
    }
    if (!gLoadingBar.loaded) {
        // Marking both caches unknown forces the two calls below to set the state in full,
        // whatever was drawn before.
        last_state = kCombineUnknown;
        last_trans_on = kBlendUnknown;
        UseCombine(kCombineIterated);
        UseBlend(kBlendOpaque);
        // The bar is two strips mirrored about its middle line: colours 0 and 3 lie on the outer
        // edges, 2 and 1 on the middle. With y = 100 and h = 20 they meet at y = 110.
        const float mid = y + h / 2.0f;
        const _OGLSMPVERTEX upper[4] = {V(x, y, r0, g0, b0), V(x + w, y, r3, g3, b3), V(x, mid, r2, g2, b2),
                                        V(x + w, mid, r1, g1, b1)};
        const _OGLSMPVERTEX lower[4] = {V(x, y + h, r0, g0, b0), V(x + w, y + h, r3, g3, b3),
                                        V(x, mid, r2, g2, b2), V(x + w, mid, r1, g1, b1)};
        Submit(upper, GL_TRIANGLE_STRIP, 4, 0);
        Submit(lower, GL_TRIANGLE_STRIP, 4, 0);
        return;
    }
    const float p = gLoadingScreenHooks.percentage ? *gLoadingScreenHooks.percentage : 0.0f;
    // The tap screen is asked only once the bar is full. A nonzero result ends this call without
    // drawing; zero falls through to the full bar.
    if (p >= 1.0f && gLoadingScreenHooks.tap_screen && gLoadingScreenHooks.tap_screen()) return;
    DrawLoadingImages(p);
}

// Never loads anything itself: it relies on an earlier DrawGouraudBar_NEW having loaded both
// images.
void DrawLoadingScreenImages(float percentage) {
    if (gLoadingBar.loaded) DrawLoadingImages(percentage);
}

// The failure flag is cleared before the early return because a failed load leaves `loaded` at 0.
// Clearing `loaded` last keeps the released textures from being drawn or released again.
void KillLoadingBarImages() {
    gLoadingBar.failed = false;   // the next loading screen tries, and says so, again
    if (!gLoadingBar.loaded) return;
    Image_Unload_GL_Texture(&gLoadingBar.screen);
    Image_Unload_GL_Texture(&gLoadingBar.progress);
    gLoadingBar.loaded = 0;
}
