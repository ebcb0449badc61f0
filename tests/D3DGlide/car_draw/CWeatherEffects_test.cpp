// The rain splashes: fifty attempts a frame, each kept only inside the depth window and strictly
// inside a fixed 640 x 480 screen, whichever way the display is turned.
#include "D3DGlide/car_draw/CWeatherEffects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Core/runtime/app.h"
#include "Core/runtime/fpu.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/texture_details_types.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/world/weather.h"
#include "support/gl_fixture.h"

namespace {

constexpr float kSnapper = 1048576.0f;

class Splashes : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        FPUInit();
        CGameDrawFuncs::Instance().Reset();
        splash_ = {};
        splash_.tpage = 3;
        splash_.width = 15;
        splash_.height = 15;
        gSplashTexture = &splash_;
        GamePaused = 0;
        DIST = 1024.0f;
        screen_scale = 1.0f;
        screen_xmid = 320.0f + kSnapper;
        screen_ymid = 240.0f + kSnapper;
    }
    void TearDown() override {
        CGameDrawFuncs::Instance().Reset();
        gSplashTexture = nullptr;
        GamePaused = 0;
        FPURestore();
    }
    // The splashes of one frame whose every attempt lands at camera-space (x, y, z): the camera
    // stands 51 above the road (no map: the road lies at 0), so each attempt's height above the
    // camera is 51 - 50 = 1, and the rotation takes only that height, row 1 being (x, y, z).
    int SplashesAt(float x, float y, float z) {
        camera_position = {0.0f, -51.0f, 0.0f, 0.0f};
        std::memset(&inv_camera_matrix, 0, sizeof inv_camera_matrix);
        inv_camera_matrix.m[1][0] = x;
        inv_camera_matrix.m[1][1] = y;
        inv_camera_matrix.m[1][2] = z;
        std::srand(7);
        gl_call_log::Start();
        CWeatherEffects::Instance().DisplaySplashes();
        gl_call_log::Stop();
        int indices = 0;
        for (const GlCall& call : gl_call_log::Calls())
            if (std::strcmp(call.name, "glDrawElements") == 0) indices += int(call.args[1]);
        return indices / 6;
    }
    HeadlessGlesScreen screen;
    TEXTURE_DETAILS splash_{};
};

TEST_F(Splashes, CulledAtEachEdgeOfTheScreenInBothTurnsOfTheDisplay) {
    // Depth 1024 and DIST 1024: exactly one screen unit per camera-space unit, so the screen
    // point is (320 + x, 240 + y). A splash is kept when 0 < sx < 640 and 0 < sy < 480.
    struct Case {
        const char* name;
        float x, y;
        int drawn;
    };
    const Case cases[] = {
        {"centre", 0, 0, 50},
        {"left edge", -320, 0, 0},
        {"just inside the left edge", -319.5f, 0, 50},
        {"right edge", 320, 0, 0},
        {"just inside the right edge", 319.5f, 0, 50},
        {"top edge", 0, -240, 0},
        {"just inside the top edge", 0, -239.5f, 50},
        {"bottom edge", 0, 240, 0},
        {"just inside the bottom edge", 0, 239.5f, 50},
        // Beyond a 320-wide or 480-wide display, still inside 640 x 480.
        {"x 600", 280, 0, 50},
        {"y 400", 0, 160, 50},
        {"corner inside", 319.5f, 239.5f, 50},
        {"past both edges", 330, 250, 0},
    };
    const int displays[2][2] = {{480, 320}, {320, 480}};
    const int kept_width = display_width, kept_height = display_height;
    for (const auto& display : displays) {
        display_width = display[0];
        display_height = display[1];
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on a display " + std::to_string(display[0]) + " wide");
            EXPECT_EQ(SplashesAt(c.x, c.y, 1024.0f), c.drawn);
        }
    }
    display_width = kept_width;
    display_height = kept_height;
}

TEST_F(Splashes, TheScreenWindowIsTestedAfterTheProjectionCentre) {
    // The projection centred at (100, 100): the screen point is (100 + x, 100 + y).
    screen_xmid = 100.0f + kSnapper;
    screen_ymid = 100.0f + kSnapper;
    struct Case {
        float x, y;
        int drawn;
    };
    const Case cases[] = {{500, 0, 50}, {540, 0, 0}, {-100, 0, 0}, {-99.5f, 0, 50},
                          {0, 370, 50}, {0, 380, 0}, {0, -100, 0}, {0, -99.5f, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(SplashesAt(c.x, c.y, 1024.0f), c.drawn);
    }
}

TEST_F(Splashes, KeptOnlyFromDepthFiftyToBelow1536) {
    struct Case {
        float z;
        int drawn;
    };
    const Case cases[] = {{49.5f, 0}, {50, 50}, {1535.5f, 50}, {1536, 0}, {-100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        EXPECT_EQ(SplashesAt(0, 0, c.z), c.drawn);
    }
}

TEST_F(Splashes, NoneWhilePausedOrWithoutTheirPicture) {
    GamePaused = 1;
    EXPECT_EQ(SplashesAt(0, 0, 1024), 0);
    GamePaused = 0;
    gSplashTexture = nullptr;
    EXPECT_EQ(SplashesAt(0, 0, 1024), 0);
}

}  // namespace
