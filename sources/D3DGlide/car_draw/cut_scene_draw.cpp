// The cut scene's figure drawer (cut_scene_draw.h).
#include "D3DGlide/car_draw/cut_scene_draw.h"

#include "D3DGlide/car_draw/ped_draw.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Game/world/cut_scene.h"
#include "Game/world/motion_capture.h"

namespace {
// Poses the figure bad_guy_num from the skeleton's root at ped_trans; odd figures wear the
// fourth body.
void DrawCutSceneFigure(const QUATERNION* bones, const QUATERNION* rotation) {
    static const VECTOR kOrigin = {0.0f, 0.0f, 0.0f, 0.0f};
    TrimmedWalkMotionObject_NEW(bones, &hierarchy_tree[0], rotation, &kOrigin);
}
void SelectPalette(int palette) { SwapPalette(palette); }
}  // namespace

void InstallCutSceneDrawing() {
    CUT_SCENE_DRAWING drawing;
    drawing.select_palette = SelectPalette;
    drawing.draw_figure = DrawCutSceneFigure;
    SetCutSceneDrawing(drawing);
}
