// The mission target markers of the frame's 3-D pass (overlays.h): the chase car while a mission
// chase is replayed, then every enabled target that shows a marker.
#include "Game/hud/overlays.h"

#include "Core/runtime/game_flags.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/car_draw/CTargetRender.h"
#include "D3DGlide/glide2x.h"
#include "D3DGlide/glide_types.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/missions/mission_script.h"
#include "Game/world/effects.h"
#include "Game/world/map_position.h"
#include "Game/world/pedestrians.h"
#include "Game/world/visibility.h"

// The chase marker comes before the mission.running test, so it is drawn during a mission replay
// even when mission.running is not 1.
void DrawTargetArrows() {
    if (gDoTraining) return;
    if (gMissionReplaying) {
        // Only x and z follow car record 65; the height is passed as 0 instead of the car's own.
        const IVECTOR chase{car_data[65].world_pos[0], 0, car_data[65].world_pos[2], 0};
        const IVECTOR zero{}, extra{-200, 0, 0, 0};
        CTargetRender_DrawTarget(&arrow_model, &chase, &zero, &extra);
    }
    if (mission.running != 1) return;
    for (const MISSION_TARGET& t : MissionTargets) {
        // A target needs bit 0x1 set and bit 0x20 clear; DrawAllTargetShadows uses the same test,
        // so keep the two in step.
        if (!(t.flags & 0x1) || (t.flags & 0x20)) continue;
        // The first match wins: flags 0x6 give exclamation_model, since 0x4 is tested before 0x2.
        const _TARGET_MODEL* model = (t.flags & 0x4)     ? &exclamation_model
                                     : (t.flags & 0x2)   ? &watch_model
                                     : (t.flags & 0x200) ? &stop_model
                                                         : &arrow_model;
        const IVECTOR position{t.pos[0], t.pos[1], t.pos[2], t.pos_w};
        const IVECTOR offset{t.arrow[0], t.arrow[1], t.arrow[2], 0};
        const IVECTOR extra{(t.flags & 0x8) ? 8 : 0, 0, 0, 0};
        CTargetRender_DrawTarget(model, &position, &offset, &extra);
    }
}

void DrawAllTargetShadows() {
    if (pedshadow_texture == nullptr || gDoTraining) return;
    // Fog is off while the shadows are drawn and set back to linear after the loop, so an early
    // return in between would leave it off.
    if (do_fogging && grFogMode) grFogMode(kGrFogOff);
    SwapPalette(0);
    for (const MISSION_TARGET& t : MissionTargets) {
        if (!(t.flags & 0x1) || (t.flags & 0x20)) continue;
        const VECTOR marker{static_cast<float>(t.pos[0] + t.arrow[0]), static_cast<float>(t.pos[1] + t.arrow[1]),
                            static_cast<float>(t.pos[2] + t.arrow[2]), 0.0f};
        // Visibility is tested where the marker stands (position plus arrow offset), yet the
        // shadow is drawn at the target's own position.
        if (!PositionVisible(&marker, CurrentPVS, camera.cell_x, camera.cell_z)) continue;
        if (t.flags & (0x8 | 0x100)) continue;
        const VECTOR at{static_cast<float>(t.pos[0]), static_cast<float>(t.pos[1]), static_cast<float>(t.pos[2]), 0.0f};
        // The last argument follows arrow_phase: 0 passes 150 and 25 passes 200.
        DrawPedShadow(&at, (arrow_phase + 75) * 2);
    }
    if (do_fogging && grFogMode) grFogMode(kGrFogLinear);
}
