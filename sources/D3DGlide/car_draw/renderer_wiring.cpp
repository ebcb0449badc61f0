/*
 * Builds one hook record per subsystem from this folder's drawing functions and passes each to its
 * setter, so that game code can call the renderers through pointers it holds. The engine and the
 * simulation are wired first, then the records are filled and installed one after another. No
 * state is kept here: the records are locals, handed over once complete.
 */
#include "D3DGlide/car_draw/renderer_wiring.h"

#include "D3DGlide/car_draw/CEffectsDraw.h"
#include "D3DGlide/car_draw/CMapRender.h"
#include "D3DGlide/car_draw/car_lights.h"
#include "D3DGlide/car_draw/cut_scene_draw.h"
#include "D3DGlide/car_draw/game_modes_draw.h"
#include "D3DGlide/car_draw/map_markers.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/car_draw/sky.h"
#include "D3DGlide/car_draw/text_print.h"
#include "Engine/3dfx/engine_wiring.h"
#include "Game/glesDev/glesDev.h"
#include "Game/missions/mission_draw.h"
#include "Game/missions/trail_blazer.h"
#include "Game/vehicles/car_light_hooks.h"
#include "Game/vehicles/simulation_wiring.h"
#include "Game/replay/cut_scene.h"
#include "Game/world/effects.h"
#include "Game/world/weather.h"

void WireRenderers() {
    WireEngine();
    WireSimulation();

    SetGlesQuadHooks({Draw2DTexturedQuadTC_NEW});

    // The empty braces initialise the members, so a hook left unassigned below holds no garbage.
    // The other records start the same way.
    EFFECTS_DRAW_HOOKS effects{};
    effects.DisplayDebris = DisplayDebris_NEW;
    effects.DisplaySortedEffectsList = DisplaySortedEffectsList_NEW;
    SetEffectsDrawHooks(effects);

    CAR_LIGHT_HOOKS lights{};
    // Each cast names the exact signature, which selects one function where a name is overloaded.
    lights.AddBrakeLight = static_cast<void (*)(int)>(AddBrakeLight);
    lights.AddSideLights = static_cast<void (*)(int)>(AddSideLights);
    lights.AddIndicatorLight = static_cast<void (*)(int, int)>(AddIndicatorLight);
    lights.AddCopCarLight = static_cast<void (*)(int, short*, float)>(AddCopCarLight);
    SetCarLightHooks(lights);

    CUT_SCENE_DRAW_HOOKS figures{};
    figures.select_palette = SelectCutScenePalette;
    figures.draw_figure = DrawCutSceneFigure;
    SetCutSceneDrawHooks(figures);

    MISSION_DRAW_HOOKS missions{};
    // These lambdas capture nothing, so they stay valid after this function returns.
    missions.display_events = [] { DisplayEvents_NEW(); };
    missions.draw_cones = [](const TRAIL_DATA* cones, int first, int count, int model) {
        DrawTrailblazer_NEW(cones, first, count, model);
    };
    // The mission texts in white through the drop-shadowed printer (the timer prints at half size).
    missions.draw_text = [](const char* text, int x, int y, int font, int mode, float scale) {
        // The comparison is exact: 1.0 takes the plain printer, while 0.5 goes to the scaling one.
        if (scale == 1.0f) WriteDropShadowedString(x, y, text, font, mode, 255, 255, 255);
        else WriteDropShadowedStringScale(x, y, text, font, mode, 255, 255, 255, scale);
    };
    missions.draw_word = [](int word) { DrawWord_NEW(unsigned(word)); };
    SetMissionDrawHooks(missions);

    WEATHER_HOOKS weather{};
    weather.sky_colour = ChangeSkyRGB_NEW;
    weather.street_lamps = SetStreetLampPolys_NEW;
    SetWeatherHooks(weather);
}
