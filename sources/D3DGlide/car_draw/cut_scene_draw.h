// The drawing of the mini cut scene's figures: the palette select and the figure drawer that the
// cut scene (Game/replay/cut_scene.h) calls in its draw pass through CUT_SCENE_DRAW_HOOKS, which
// the renderers' wiring installs. Game thread only.
#pragma once

struct QUATERNION;

// Poses the figure bad_guy_num from the skeleton's root at ped_trans; odd figures wear the
// fourth body.
void DrawCutSceneFigure(const QUATERNION* bones, const QUATERNION* rotation);
// Selects the figures' palette.
void SelectCutScenePalette(int palette);
