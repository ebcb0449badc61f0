// Helpers shared by the world renderer, the sky and the water (this folder only).
#pragma once
#include "D3DGlide/glide2x.h"

// Texture times iterated colour, opaque, through the render-state caches.
inline void SetOpaqueTexturedState() {
    UseTextureCombine();
    if (last_trans_on != kBlendOpaque) {
        grAlphaBlendFunction(kGrBlendOne, kGrBlendZero, kGrBlendOne, kGrBlendZero);
        last_trans_on = kBlendOpaque;
    }
}

// Marks the caches as unset, so that the next drawer sets its state through the entry points.
inline void InvalidateRenderStateCaches() {
    last_state = kCombineUnknown;
    gPreviousAlpha = -1;
    last_trans_on = kBlendUnknown;
}
