// The cut scene's drawing hooks as the renderers' wiring installs them: each draw pass of a running
// scene selects the figures' palette.
#include "D3DGlide/car_draw/cut_scene_draw.h"

#include <gtest/gtest.h>

#include "D3DGlide/car_draw/renderer_wiring.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Game/replay/cut_scene.h"

namespace {

TEST(CutSceneDrawing, ADrawPassOfARunningSceneSelectsPaletteFourteen) {
    WireRenderers();
    CutSceneActive = 0;
    StartCutScene = 0;
    CutToCar = 0;
    MCS_NumBadGuys = 0;
    LastPaletteNo = 3;
    ControlMiniCutScene(1);   // no scene: nothing selected
    EXPECT_EQ(LastPaletteNo, 3);
    CutSceneActive = 1;
    ControlMiniCutScene(1);
    EXPECT_EQ(LastPaletteNo, 14);
    CutSceneActive = 0;
    SetCutSceneDrawHooks({});
}

}  // namespace
