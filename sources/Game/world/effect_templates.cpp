// The level-start templates of the light pools and pedestrian shadows and the spot-light table.
// Nothing here draws: the car simulation's programs link the pools' level start without the
// drawing device.
#include "Core/runtime/game_flags.h"
#include "Core/shared/texture_details_types.h"
#include "Game/world/effects.h"

int gCarPoolsToDraw = 0;
int gPedShadowsToDraw = 0;
int frame_count = 0;
POLY_TEMPLATE gPoolPoly{}, gPedPoly{};
int32_t spotl[kSpotLights][12];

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

