// The frame's effects step: the debris, then every transparent effect back to front, then the
// spot lights of level 2; and the light-pool and pedestrian-shadow passes, which have nothing
// queued. The drawing itself is the effects renderer's, reached through its hooks.
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/replay/camera.h"
#include "Game/shell/game_clock.h"
#include "Game/shell/game_flags.h"
#include "Game/shell/maths.h"
#include "Game/world/dawn_lamps.h"
#include "Game/world/effects.h"
#include "Game/world/texture_details_types.h"
#include "Game/world/light_flares.h"
#include "saves/detail_options.h"

int gCarPoolsToDraw = 0;
int gPedShadowsToDraw = 0;
int frame_count = 0;
POLY_TEMPLATE gPoolPoly{}, gPedPoly{};
int32_t spotl[kSpotLights][12];

namespace {
EFFECTS_DRAW_HOOKS draw_hooks{};

void FogOff() {
    if (do_fogging && grFogMode) grFogMode(0);
}
void FogOn() {
    if (do_fogging && grFogMode) grFogMode(2);
}
void TextureCombine() {
    if (last_state != 4) {
        if (grColorCombine) grColorCombine(3, 1, 0, 1, 0);
        last_state = 4;
    }
}
}  // namespace

namespace {
// A template over the texel rectangle left..right, top..bottom of a page, full shade.
void FillTemplate(POLY_TEMPLATE& t, int page, int left, int top, int right, int bottom) {
    t.tpage = page;
    const float l = left / 256.0f, tp = top / 256.0f, r = right / 256.0f, b = bottom / 256.0f;
    const float u[4] = {l, r, r, l}, v[4] = {tp, tp, b, b};
    for (int i = 0; i < 4; ++i) {
        t.corner[i] = static_cast<uint8_t>(i);
        t.u[i] = u[i];
        t.v[i] = v[i];
    }
    t.shade[0] = t.shade[1] = t.shade[2] = 255;
}
}  // namespace

void InitialiseLightPool() {
    gPoolPoly = {};
    gCarPoolsToDraw = 0;
    // The pool entry is not adjusted at level start: its last bytes still hold width and height - 1.
    if (const TEXTURE_DETAILS* t = pool_texture)
        FillTemplate(gPoolPoly, t->tpage, t->x, t->y, t->x + t->width, t->y + t->height);
}

void InitialisePedShadow() {
    gPedPoly = {};
    gPedShadowsToDraw = 0;
    if (const TEXTURE_DETAILS* t = pedshadow_texture) FillTemplate(gPedPoly, t->tpage, t->x, t->y, t->width, t->height);
}

void InitialiseSpotLights() {
    frame_count = 0;
    if (GameLevel != 2) return;
    for (auto& beam : spotl)
        for (int32_t& n : beam) n = 0;
}

void SetEffectsDrawHooks(const EFFECTS_DRAW_HOOKS& hooks) { draw_hooks = hooks; }

void DisplaySortedEffectsList() {
    if (draw_hooks.DisplaySortedEffectsList) draw_hooks.DisplaySortedEffectsList();
}

void DrawSpotLights() {
    if (GameLevel != 2) return;
    TextureCombine();
    if (last_trans_on != 4) {
        if (grAlphaBlendFunction) grAlphaBlendFunction(4, 6, 4, 0);
        last_trans_on = 4;
    }
    // The beams go to the device's clipped-triangle entry point, which draws nothing; only the
    // state above remains.
    frame_count = game_frame;
}

void DisplayEffects() {
    SwapPalette(0);
    TextureCombine();
    SetRotMatrix(&inv_camera_matrix);
    if (draw_hooks.DisplayDebris) draw_hooks.DisplayDebris();
    // The list is built afresh: a frame drawn twice without a tick between must not link its
    // records into the list a second time (that would close the chain into a loop).
    smoke_table = nullptr;
    AddSmokeToSortedList();
    AddBrakeLightsToSortedList();
    AddLightFlaresToSortedList();
    FogOff();
    if (draw_hooks.DisplaySortedEffectsList) draw_hooks.DisplaySortedEffectsList();
    DrawSpotLights();
    FogOn();
}

void DrawCarPools() {
    if (pool_texture == nullptr) {
        gCarPoolsToDraw = 0;
        return;
    }
    FogOff();
    SwapPalette(0);
    if (grDepthMask) grDepthMask(0);
    if (grDepthBiasLevel) grDepthBiasLevel(0);
    if (grDepthBufferMode) grDepthBufferMode(2);
    if (grDepthMask) grDepthMask(1);
    gCarPoolsToDraw = 0;
    FogOn();
}

void DrawAllPedShadows() {
    if (pedshadow_texture == nullptr) {
        gPedShadowsToDraw = 0;
        return;
    }
    const uint8_t shade = static_cast<uint8_t>((65025 - 255 * gLampDawnScale) >> 8);
    gPedPoly.shade[0] = gPedPoly.shade[1] = gPedPoly.shade[2] = shade;
    gPedShadowsToDraw = 0;
    FogOff();
    SwapPalette(0);
    if (grDepthMask) grDepthMask(0);
    if (grDepthBufferMode) grDepthBufferMode(2);
    if (grDepthMask) grDepthMask(1);
    FogOn();
}
