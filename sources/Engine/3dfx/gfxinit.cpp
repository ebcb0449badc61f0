/*
 * Brings the Glide-style device up and down and keeps the view and frame state in shared globals.
 * InitDrawingSystem resets those globals, opens the window, sets the depth state and calls
 * ResetViewport, which turns screen_scale and the display size into the clip rectangle.
 * ReduceViewport and ExpandViewport step the scale and start a countdown that EndOfFrame works off
 * after its swaps. Drawing belongs between StartOfFrame and EndOfFrame. last_state and
 * last_trans_on mirror what the device was last told, so code that changes the device must keep
 * them in step.
 */
#include "Engine/3dfx/gfxinit.h"

#include <initializer_list>

#include "Core/runtime/app.h"
#include "Core/runtime/fpu.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/daylight.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/glesDev/glesDev.h"
#include "Game/glesDev/glesDev_textures.h"

unsigned char do_clear = 1;
unsigned char glide_active = 0;
int gDoAussie = 0;

float screen_scale = 1.0f;
float clipxmin = 0.0f, clipymin = 0.0f, clipxmax = 0.0f, clipymax = 0.0f;
float true_screen_xmid = 0.0f, true_screen_ymid = 0.0f;
float d3d_screen_xmid = 0.0f, d3d_screen_ymid = 0.0f;
float screen_xmid = 0.0f, screen_ymid = 0.0f;
int viewport_reset = 0;
int bDepthBufferStatus = 0;

unsigned char highlight = 0;
int gUseAlphaTests = 1;
int first_error = 1;
int gCurrentPalette = 0;

namespace {
// Glide resolution of a landscape display width; 0 when there is none.
int ResolutionOfWidth(int width) {
    // Only exact widths match: 640 gives 7, while 1366 gives 0, which makes InitDrawingSystem fail
    // in mode 1.
    switch (width) {
    case 320: return 1;
    case 480: return 2;
    case 512: return 3;
    case 640: return 7;
    case 800: return 8;
    case 1024: return 12;
    case 1280: return 13;
    case 1600: return 14;
    default: return 0;
    }
}
}  // namespace

int Detect3dfx() {
    grGlideInit();
    GrHwConfiguration hw{};
    return grSstQueryHardware(&hw) == 1 ? 1 : 0;
}

void InitEngineGlobals() {
    ambient_light_level = 0.5f;
    cell_recip = 0.000333333f;
    DIST = 1152.0f;
    highlight = 0;
    viewport_reset = 0;
    gUseAlphaTests = 1;
    first_error = 1;
    gCurrentPalette = 0;
    LastPaletteNo = 0;
    ooz_far_clip = 56250;
    current_vertex_computed_value = 0;
    // Reads the display size, so display_width and display_height must be set before this runs.
    true_screen_xmid = float(display_width) / 2.0f;
    true_screen_ymid = float(display_height) / 2.0f;
    if (!gDoFrontend) frustrum_far_clip = 42000.0f;
    gPreviousAlpha = -1;
}

int InitDrawingSystem(uint32_t window, int mode, int keep_viewport) {
    InitEngineGlobals();
    if (!got_3d_device) {
        LogTextF("InitDrawingSystem: no drawing device has been chosen");
        return 0;
    }
    FPUInit();
    grSstSelect(0);

    const int origin = gDoAussie ? 1 : 0;
    if (mode == 0) {
        if (!grSstWinOpen(window, 255, 0, 0, origin, 2, 1)) return 0;
    } else if (mode == 1) {
        const int resolution = ResolutionOfWidth(display_width);
        if (!resolution) return 0;
        if (!grSstWinOpen(window, resolution, 0, 0, origin, 2, 1)) return 0;
    }

    grDepthBufferMode(kGrDepthBufferOn);
    // Written directly, to match the grDepthMask(1) that follows; later changes go through
    // EnableDepthMask.
    bDepthBufferStatus = 1;
    grDepthMask(1);
    // The frame clears fill depth with 0xFFFF, the largest 16-bit value, so the first surface
    // drawn passes. Equality also passes, so a later surface at the same depth replaces an earlier
    // one.
    grDepthBufferFunction(kGrCompareLessOrEqual);
    grCullMode(kGrCullNone);

    if (!keep_viewport) {
        // Must precede ResetViewport, which reads the scale.
        screen_scale = 1.0f;
        ResetViewport(0, 0, 1);
        // Replaces the 0 from InitEngineGlobals. With keep_viewport set, that 0 stays and the
        // frame stamp carries on from its old value.
        current_vertex_computed_value = 28011972;
        current_object_computed_value = 2504;
    }

    // These values match no real state, so the next draw that compares against the cache sends its
    // state to the device again.
    last_tset = -1;
    last_state = kCombineUnknown;
    grAlphaTestReferenceValue(130);
    grConstantColorValue(0xBB000000u);
    SetFogType();
    grTexCombineFunction(0, 1);

    // Raised last, after every step that can fail.
    glide_active = 1;
    return 1;
}

void ShutdownDrawingSystem() {
    glide_active = 0;
    grGlideShutdown();
    FPURestore();
}

// Only turns fog on: do_fogging is left as it is when the night is not dark. StartOfFrame passes
// the flag to the device.
void SetFogType() {
    // The Glide fog colour and fog table have no effect on this device; only the flag matters.
    if (gDarkNight && !do_fogging) do_fogging = 1;
}

void ResetViewport(int x_offset, int y_offset, int mode) {
    if (!got_3d_device) return;
    const float w = float(display_width), h = float(display_height), scale = screen_scale;
    if (gGameLoading) {
        clipxmin = 0.0f;
        clipymin = 0.0f;
        clipxmax = w;
        clipymax = h;
    } else {
        // Centres the scaled view. With w = 800, scale 0.5 and no offset, the left edge is 400 -
        // 200 = 200 and the right edge 600.
        clipxmin = float(x_offset) + w / 2.0f - w * scale / 2.0f;
        clipymin = float(y_offset) + h / 2.0f - h * scale / 2.0f;
        clipxmax = clipxmin + w * scale;
        clipymax = clipymin + h * scale;
    }
    true_screen_xmid = w / 2.0f;
    true_screen_ymid = h / 2.0f;
    d3d_screen_xmid = w / 2.0f + float(x_offset);
    d3d_screen_ymid = h / 2.0f + float(y_offset);
    // Near 2^20 a float has steps of 1/8, so a coordinate added to this centre is rounded to an
    // eighth of a pixel: 0.3 becomes 0.25.
    screen_xmid = w / 2.0f + (float(x_offset) + VERTEX_SNAPPER);
    screen_ymid = h / 2.0f + (float(y_offset) + VERTEX_SNAPPER);

    const int x0 = int(clipxmin), y0 = int(clipymin), x1 = int(clipxmax), y1 = int(clipymax);
    if (mode == 1) {
        // A clear is confined to the clip window, so the window is opened fully first; otherwise
        // the border around a reduced view would keep old pixels.
        grClipWindow(0, 0, display_width, display_height);
        grBufferClear(0, 0, 0xFFFF);
        grClipWindow(x0, y0, x1, y1);
    } else if (mode == 2) {
        grClipWindow(x0, y0, x1, y1);
        grBufferClear(0, 0, 0xFFFF);
    } else {
        grClipWindow(x0, y0, x1, y1);
    }
    ogles_SetScreenScale(scale);
}

void ReduceViewport() {
    if (screen_scale > 0.2f) {
        screen_scale -= 0.05f;
        ResetViewport(0, 0, 1);
        viewport_reset = 2;
    }
}

void ExpandViewport() {
    if (screen_scale < 1.0f) {
        screen_scale += 0.05f;
        // Repeated steps of 0.05 gather rounding error. Without the snap a scale just under 1.0
        // would pass the test above once more and grow to about 1.05.
        if (screen_scale > 0.99f && screen_scale < 1.01f) screen_scale = 1.0f;
        ResetViewport(0, 0, 1);
        viewport_reset = 2;
    }
}

void StartOfFrame() {
    if (!got_3d_device) return;
    // The last frame may have ended in the 2-D projection (the HUD, the texts), with depth writes
    // off: the clear below would then leave the last frame's depth in place, and the new frame's
    // farther scenery would fail the depth test against it.
    End2DProjection();
    grFogMode(do_fogging ? kGrFogLinear : kGrFogOff);
    // With colour writes masked, the clear touches depth only. The mask must be lifted again
    // afterwards or the frame's drawing would not show.
    if (!do_clear) grColorMask(0, 0);
    grBufferClear(0, 0, 0xFFFF);
    if (!do_clear) grColorMask(1, 0);
}

void EndOfFrame() {
    if (!got_3d_device) return;
    grBufferSwap(0);
    // Comes after the swap, so the clear inside ResetViewport reaches the buffer about to be
    // drawn. The offsets return to 0 here.
    if (viewport_reset) {
        ResetViewport(0, 0, 1);
        --viewport_reset;
    }
    ++current_object_computed_value;
}

void ClearFrame() {
    if (got_3d_device) grBufferClear(0, 0, 0xFFFF);
}

int EnableDepthMask(int flag) {
    const int previous = bDepthBufferStatus;
    // Recorded even without a device. Callers can hand the returned value back later to restore
    // the previous state.
    bDepthBufferStatus = flag;
    if (got_3d_device) grDepthMask(flag);
    return previous;
}

void DrawScaledLine(float x0, float y0, float x1, float y1, int colour) {
    if (!got_3d_device) return;
    if (last_state != kCombineIterated) {
        grColorCombine(kGrCombineFunctionLocal, kGrCombineFactorZero, kGrCombineLocalIterated, kGrCombineOtherConstant, 0);
        last_state = kCombineIterated;
    }
    if (last_trans_on != kBlendOpaque) {
        grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendOne, kGrBlendZero);
        last_trans_on = kBlendOpaque;
    }
    const float w = float(display_width), h = float(display_height), scale = screen_scale;
    const float r = float((colour >> 16) & 0xFF), g = float((colour >> 8) & 0xFF), b = float(colour & 0xFF);
    GrVertex a{}, z{};
    // Maps 640 design units about the centre: x0 = 160 at scale 0.5 on a 1280-wide display gives
    // 1280 * (0.5 - 0.125) = 480.
    a.x = w * (0.5f + scale * (x0 / 640.0f - 0.5f));
    a.y = h * (0.5f + scale * (y0 / 480.0f - 0.5f));
    z.x = w * (0.5f + scale * (x1 / 640.0f - 0.5f));
    z.y = h * (0.5f + scale * (y1 / 480.0f - 0.5f));
    for (GrVertex* v : {&a, &z}) {
        v->r = r;
        v->g = g;
        v->b = b;
        v->a = 255.0f;   // deliberate: blending is off, but the line draw reads alpha
        v->oow = 1.0f / 64.0f;
    }
    grDrawLine(&a, &z);
    // Marking both caches unknown makes the next draw that checks them set its full state.
    last_trans_on = kBlendUnknown;
    last_state = kCombineUnknown;
}

void RenderBegin() {}
void RenderEnd() {}
