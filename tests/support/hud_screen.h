// The HUD tests' common start: the sample sine table loaded from a temporary data root and the
// headless screen open as the 480 x 320 landscape display, full 3-D view, cleared to black.
#pragma once
#include <gtest/gtest.h>

#include "Core/runtime/app.h"
#include "Core/runtime/maths.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "fixtures/fsin_writer.h"
#include "support/gl_fixture.h"
#include "support/temp_root.h"

inline testing::AssertionResult OpenHudScreen(HeadlessGlesScreen& screen, const TempDataRoot& root) {
    if (!WriteSampleSineTable(root.path())) return testing::AssertionFailure() << "sine table not written";
    if (!LoadSineTable()) return testing::AssertionFailure() << "sine table not loaded";
    if (!screen.open()) return testing::AssertionFailure() << "headless screen not opened";
    display_width = 480;
    display_height = 320;
    screen_scale = 1.0f;
    grClipWindow(0, 0, 480, 320);
    grBufferClear(0, 0, 0xFFFF);
    return testing::AssertionSuccess();
}
