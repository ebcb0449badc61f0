// The cut scene's figure drawer (cut_scene_draw.h).
#include "D3DGlide/car_draw/cut_scene_draw.h"

#include "D3DGlide/car_draw/ped_draw.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Game/world/motion_capture.h"

// The skeleton is walked from the first hierarchy_tree entry, and the zero vector is static, so
// its address stays valid after the call.
void DrawCutSceneFigure(const QUATERNION* bones, const QUATERNION* rotation) {
    static const VECTOR kOrigin = {0.0f, 0.0f, 0.0f, 0.0f};
    TrimmedWalkMotionObject_NEW(bones, &hierarchy_tree[0], rotation, &kOrigin);
}

void SelectCutScenePalette(int palette) { SwapPalette(palette); }
