// The mini cut scenes.
#pragma once
#include <cstdint>

extern int32_t CutSceneActive, StartCutScene, CutToCar;

// 0 from the tick, 1 from the frame drawing.
void ControlMiniCutScene(int pass);
// Places the cut scene's camera (view 7).
void PlaceCameraCutScene();
