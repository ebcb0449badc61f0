#include "D3DGlide/car_draw/renderer_wiring.h"

#include "D3DGlide/car_draw/CEffectsDraw.h"
#include "D3DGlide/car_draw/car_lights.h"
#include "D3DGlide/car_draw/cut_scene_draw.h"
#include "D3DGlide/car_draw/game_modes_draw.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "Engine/3dfx/engine_wiring.h"
#include "Game/glesDev/glesDev.h"
#include "Game/missions/events.h"
#include "Game/missions/trail_blazer.h"
#include "Game/vehicles/car_light_hooks.h"
#include "Game/vehicles/simulation_wiring.h"
#include "Game/replay/cut_scene.h"
#include "Game/world/effects.h"

void WireRenderers() {
    WireEngine();
    WireSimulation();

    SetGlesQuadHooks({Draw2DTexturedQuadTC_NEW});

    EFFECTS_DRAW_HOOKS effects{};
    effects.DisplayDebris = DisplayDebris_NEW;
    effects.DisplaySortedEffectsList = DisplaySortedEffectsList_NEW;
    SetEffectsDrawHooks(effects);

    CAR_LIGHT_HOOKS lights{};
    lights.AddBrakeLight = static_cast<void (*)(int)>(AddBrakeLight);
    lights.AddSideLights = static_cast<void (*)(int)>(AddSideLights);
    lights.AddIndicatorLight = static_cast<void (*)(int, int)>(AddIndicatorLight);
    lights.AddCopCarLight = static_cast<void (*)(int, short*, float)>(AddCopCarLight);
    SetCarLightHooks(lights);

    CUT_SCENE_DRAW_HOOKS figures{};
    figures.select_palette = SelectCutScenePalette;
    figures.draw_figure = DrawCutSceneFigure;
    SetCutSceneDrawHooks(figures);

    EVENT_DRAW_HOOKS events{};
    events.DisplayEvents = [] { DisplayEvents_NEW(); };
    SetEventDrawHooks(events);
    TRAIL_DRAW_HOOKS trail{};
    trail.DrawCones = [](const TRAIL_DATA* cones, int first, int count, int model) {
        DrawTrailblazer_NEW(cones, first, count, model);
    };
    SetTrailDrawHooks(trail);
}
