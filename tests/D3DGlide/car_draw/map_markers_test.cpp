/*
 * Checks the countdown words and the turning flag by the state they leave behind: the print
 * globals, the recorded GL calls, the cached blend mode and the flag's angle. The word tests share
 * a fixture that fixes the display size and scale. The flag tests share one CMapRender instance,
 * so each resets it before and after use.
 */
#include "D3DGlide/car_draw/map_markers.h"

#include <gtest/gtest.h>

#include "Core/runtime/app.h"
#include "D3DGlide/car_draw/CMapRender.h"
#include "D3DGlide/car_draw/text_print.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "support/gl_fixture.h"
#include "support/level_scene.h"
#include "support/temp_root.h"

namespace {
class CountdownWord : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        display_width = 480;
        display_height = 320;
        screen_scale = 1.0f;
        PrintReset();
    }
    HeadlessGlesScreen screen;
};

TEST_F(CountdownWord, EachWordIsWrittenWhiteInTheLowerMiddleWithTheSpriteFont) {
    for (unsigned word = 0; word < 6; ++word) {
        SCOPED_TRACE(word);
        PrintReset();
        // Cleared so that the 2 expected below can only come from this call, not from the word
        // before.
        current_font = 0;
        DrawWord_NEW(word);
        // Design (480 / 2 x 4/3, 320 / 2 x 3/2) = (320, 240), scaled to the 480 x 320 display:
        // (240, 160); font 2, mode 33 (centred across, standing on the line).
        EXPECT_FLOAT_EQ(current_xpos, 240.0f);
        EXPECT_FLOAT_EQ(current_ypos, 160.0f);
        EXPECT_EQ(current_font, 2);
        // The mask looks at bits 0, 1 and 5 only: 0 and 5 must be set, 1 clear.
        EXPECT_EQ(current_mode & 0x23, 0x21);
        EXPECT_EQ(current_colour[0], 255);
        EXPECT_EQ(current_colour[1], 255);
        EXPECT_EQ(current_colour[2], 255);
    }
}

TEST_F(CountdownWord, ALargerIndexWritesNothing) {
    for (unsigned word : {6u, 7u, 1000u}) {
        PrintReset();
        current_font = 0;
        // Starts recording after PrintReset, so only calls made by DrawWord_NEW count.
        GlCallRecorder calls;
        DrawWord_NEW(word);
        EXPECT_EQ(current_font, 0) << word;
        EXPECT_TRUE(calls.calls().empty()) << word;
    }
}

TEST(SpinningFlag, TurnsThirtyEachCallAndWrapsAtATurn) {
    CMapRender& map = CMapRender::Instance();
    map.Reset();
    // Reading the angle also advances it, so every check below is itself a step of 30.
    EXPECT_EQ(map.SpinFlag(), 30);
    EXPECT_EQ(map.SpinFlag(), 60);
    for (int i = 0; i < 134; ++i) map.SpinFlag();   // 136 calls: 4080
    // A turn is 4096: 4080 + 30 = 4110, less 4096 leaves 14.
    EXPECT_EQ(map.SpinFlag(), 14);                  // 4110 wraps to 14
    map.Reset();
    // Without a model nothing turns.
    DrawFlag_NEW(nullptr, nullptr);
    EXPECT_EQ(map.SpinFlag(), 30);
    map.Reset();
}
TEST(SpinningFlag, DrawFlagTurnsTheFlagAndBlendsItAdditively) {
    HeadlessGlesScreen screen;
    ASSERT_TRUE(screen.open());
    TempDataRoot root;
    ASSERT_TRUE(PrepareSceneMath(root.path()));
    LevelScene scene;
    scene.Add(MarkerModel(100, 0, 0));
    ASSERT_TRUE(scene.Install());
    PlaceTestCamera(0, 0, 0, 0);
    CMapRender& map = CMapRender::Instance();
    map.Reset();
    // Starts from another value, so the 3 below must be set by the draws.
    last_trans_on = 0;
    const VECTOR at = {0, 0, 2000, 0};
    DrawFlag(scene[0], &at);
    DrawFlag(scene[0], &at);
    EXPECT_EQ(last_trans_on, 3);
    EXPECT_EQ(map.SpinFlag(), 90);   // two draws took 30 and 60
    map.Reset();
    last_trans_on = 0;
}
}  // namespace
