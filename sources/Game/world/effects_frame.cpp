// The frame's effects step: the debris, then every transparent effect back to front, then the
// spot lights of level 2; and the light-pool and pedestrian-shadow passes, which have nothing
// queued. The drawing itself is the effects renderer's, reached through its hooks.
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/dawn_lamps.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/world/effects.h"
#include "Game/world/light_flares.h"
#include "platform/hook_records.h"


namespace {
EFFECTS_DRAW_HOOKS draw_hooks{};
constexpr const char* kEffectsDrawHookSlots[] = {"DisplayDebris", "DisplaySortedEffectsList"};

void FogOff() {
    if (do_fogging && grFogMode) grFogMode(0);
}
void FogOn() {
    if (do_fogging && grFogMode) grFogMode(2);
}
}  // namespace

void SetEffectsDrawHooks(const EFFECTS_DRAW_HOOKS& hooks) {
    draw_hooks = hooks;
    InstallHookRecord("EFFECTS_DRAW_HOOKS", draw_hooks, kEffectsDrawHookSlots);
}

void DisplaySortedEffectsList() {
    if (draw_hooks.DisplaySortedEffectsList) draw_hooks.DisplaySortedEffectsList();
}

void DrawSpotLight(const int32_t beam[12]) {
    frame_count = game_frame;
    // A beam pointing away from the camera is not built.
    if (((beam[kBeamHeading] - camera_angle.y - 1025) & 4095) < 2047) return;
    // The beam swings about its heading; the fan spreads its width either side of that direction.
    const unsigned sweep = (unsigned(game_frame) * unsigned(beam[kBeamSweepSpeed])) & 4095u;
    const int swing = int(float(beam[kBeamSweepAmplitude]) * fsintab[sweep]);
    const int direction = beam[kBeamHeading] + swing - camera_angle.y;
    const float length = float(beam[kBeamLength]);
    const float level = float(beam[kBeamIntensity] < 0 ? 0 : beam[kBeamIntensity] > 255 ? 255 : beam[kBeamIntensity]);
    GrVertex apex{};
    apex.x = screen_xmid;
    apex.y = screen_ymid;
    apex.r = apex.g = apex.b = level;
    apex.a = 255.0f;
    apex.ooz = apex.oow = 1.0f;
    GrVertex rim[4];
    for (int i = 0; i < 4; ++i) {
        const int a = direction + beam[kBeamWidth] * (2 * i - 3) / 3;
        rim[i] = apex;
        rim[i].x = screen_xmid + length * fsintab[a & 4095];
        rim[i].y = screen_ymid - length * fsintab[(a & 4095) + 1024];
        rim[i].r = rim[i].g = rim[i].b = 0.0f;
    }
    if (guDrawTriangleWithClip)
        for (int i = 0; i < 3; ++i) guDrawTriangleWithClip(&apex, &rim[i], &rim[i + 1]);
}

void DrawSpotLights() {
    if (GameLevel != 2) return;
    UseTextureCombine();
    if (spotlight_texture && spotlight_texture->tpage != last_tset) {
        last_tset = spotlight_texture->tpage;
        if (grTexSource) grTexSource(0, 0, 3, nullptr);
    }
    if (last_trans_on != kBlendScreen) {
        if (grAlphaBlendFunction)
            grAlphaBlendFunction(kGrBlendOne, kGrBlendOneMinusSrcColor, kGrBlendOne, kGrBlendZero);
        last_trans_on = kBlendScreen;
    }
    // The beams go to the device's clipped-triangle entry point, which draws nothing; only the
    // state above remains.
    const int kept_depth = EnableDepthMask(0);
    for (const auto& beam : spotl) DrawSpotLight(beam);
    EnableDepthMask(kept_depth);
}

void DisplayEffects() {
    SwapPalette(0);
    UseTextureCombine();
    SetRotMatrix(&inv_camera_matrix);
    if (draw_hooks.DisplayDebris) draw_hooks.DisplayDebris();
    // The list is built afresh: a frame drawn twice without a tick between must not link its
    // records into the list a second time (that would close the chain into a loop).
    CreateSortedEffectsList();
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
    const int kept_depth = EnableDepthMask(0);
    if (grDepthBiasLevel) grDepthBiasLevel(0);
    if (grDepthBufferMode) grDepthBufferMode(2);
    EnableDepthMask(kept_depth);  // depth writes go back to what they were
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
    const int kept_depth = EnableDepthMask(0);
    if (grDepthBufferMode) grDepthBufferMode(2);
    EnableDepthMask(kept_depth);
    FogOn();
}
