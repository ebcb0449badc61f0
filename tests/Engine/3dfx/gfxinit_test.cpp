/*
 * Starts and stops the drawing system and checks the frame start and end, the viewport scale, the
 * depth mask and scaled lines through GL state, globals and pixels read back. Nearly all the state
 * is in process-wide globals, so they are reset before InitDrawingSystem runs. Most tests run
 * between a start and a shutdown made by a fixture, while the tests of failing starts do both
 * themselves. Recorded GL calls and a replaced line function show what pixels cannot. Positions
 * are in the 480 x 320 landscape view, but the GL viewport behind it is 320 x 480.
 */
#include "Engine/3dfx/gfxinit.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/camera_projection.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/glesDev/glesDev.h"
#include "Game/shell/game_init.h"
#include "Game/shell/startup.h"
#include "platform/display/display.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"

TEST_FILE_READS_PICTURES();

// The device's line entry point replaced by a recorder: keeps both ends of every line.
namespace {
// Two entries per line, start then end; ResetFrameFlags empties it.
std::vector<GrVertex> g_lines;
// Stores copies, so the vertices can be checked after the caller's own are gone.
void RecordLine(const GrVertex* a, const GrVertex* b) {
    g_lines.push_back(*a);
    g_lines.push_back(*b);
}
}  // namespace

namespace {

// The filler -12345 makes a query that GL does not answer stand out, where a zero could pass for a
// result. `count` must cover all the values GL writes for `name`.
std::vector<GLint> Ints(GLenum name, int count) {
    std::vector<GLint> v(size_t(count), -12345);
    glGetIntegerv(name, v.data());
    return v;
}

void PaintRed() {
    // glClear obeys the colour mask, so every channel is opened first; a closed one would keep its
    // old value.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The frame flags and viewport globals as a fresh run has them.
void ResetFrameFlags() {
    do_clear = 1;
    do_fogging = 0;
    gDarkNight = 0;
    gGameLoading = 0;
    gDoAussie = 0;
    glide_active = 0;
    screen_scale = 1.0f;
    viewport_reset = 0;
    // The start looks up a resolution for this size and fails for a width it does not know, such
    // as the 333 used below.
    display_width = 480;
    display_height = 320;
    g_lines.clear();
}

// The drawing system up on a headless screen.
class DrawingSystem : public testing::Test {
protected:
    void SetUp() override {
        // Must come before the start, which reads the display size and would otherwise see what an
        // earlier test left.
        ResetFrameFlags();
        ASSERT_EQ(InitDrawingSystem(0, 1, 0), 1);
    }
    // Also runs after the test that has already shut the system down, so a second shutdown must do
    // no harm.
    void TearDown() override { ShutdownDrawingSystem(); }
    // No test calls open() on it, because InitDrawingSystem makes the window itself.
    HeadlessGlesScreen screen{false};
};

TEST_F(DrawingSystem, StartOpensTheLandscapeScreenInThePortraitWindow) {
    EXPECT_EQ(glide_active, 1);
    // Serves throughout as the check for an open window: 1 while there is one, 0 after a shutdown
    // or a failed start.
    EXPECT_EQ(grLfbUnlock(0, 0), 1);
    EXPECT_EQ(grSstScreenWidth(), 480u);
    EXPECT_EQ(grSstScreenHeight(), 320u);
    EXPECT_EQ(Ints(GL_VIEWPORT, 4), (std::vector<GLint>{0, 0, 320, 480}));
    EXPECT_EQ(Ints(GL_SCISSOR_BOX, 4), (std::vector<GLint>{0, 0, 320, 480}));
    // The start changes the rounding mode of the floating-point environment, and the shutdown has
    // to undo it.
    EXPECT_EQ(fegetround(), FE_TOWARDZERO);

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(Ints(GL_DEPTH_FUNC, 1)[0], GL_LEQUAL);
    GLboolean writes = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes, GL_TRUE);
    EXPECT_EQ(bDepthBufferStatus, 1);
    GLfloat reference = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_NEAR(reference, 130.0f / 255.0f, 1e-5);

    EXPECT_EQ(DIST, 1152.0f);
    EXPECT_EQ(LastPaletteNo, 0);
    EXPECT_EQ(ooz_far_clip, 56250);
    EXPECT_EQ(gPreviousAlpha, -1);
    EXPECT_EQ(last_tset, -1);
    EXPECT_EQ(last_state, -1);
    EXPECT_EQ(current_vertex_computed_value, 28011972);
    EXPECT_EQ(current_object_computed_value, 2504);
    EXPECT_EQ(true_screen_xmid, 240.0f);
    EXPECT_EQ(true_screen_ymid, 160.0f);
    // The centre is stored with 2^20 added. Floats of that size are 1/8 apart, so 240 is still
    // held exactly but finer fractions are rounded away.
    EXPECT_EQ(screen_xmid, 240.0f + 1048576.0f);
    EXPECT_EQ(clipxmax, 480.0f);
    EXPECT_EQ(clipymax, 320.0f);
    EXPECT_EQ(gles_screen_scale, 1.0f);
    EXPECT_EQ(cell_recip, 0.000333333f);

    SurfaceSnapshot surface;
    ASSERT_TRUE(surface.ok());
    EXPECT_TRUE(NearColour(surface.Landscape(240, 160, 4), {0, 0, 0, 255}));
}

TEST_F(DrawingSystem, StopClosesTheWindowAndRestoresRounding) {
    ShutdownDrawingSystem();
    EXPECT_EQ(glide_active, 0);
    EXPECT_EQ(grLfbUnlock(0, 0), 0);
    EXPECT_NE(fegetround(), FE_TOWARDZERO);
}

TEST_F(DrawingSystem, OtherModesKeepTheWindowAndKeepViewportLeavesTheViewport) {
    // A value other than the default, so that a start which reset the scale to 1.0 would be
    // noticed.
    screen_scale = 0.5f;
    // A second start with no shutdown in between, in another mode and with the last argument set
    // to keep the viewport.
    ASSERT_EQ(InitDrawingSystem(0, 3, 1), 1);
    EXPECT_EQ(grLfbUnlock(0, 0), 1);
    EXPECT_EQ(screen_scale, 0.5f);
    EXPECT_EQ(glide_active, 1);
}

TEST(DrawingSystemStart, FailsWithoutAWindow) {
    HeadlessGlesScreen screen(false);
    ResetFrameFlags();
    EXPECT_EQ(InitDrawingSystem(0, 0, 0), 0);   // mode 0 asks for resolution 255
    EXPECT_EQ(glide_active, 0);
    display_width = 333;
    EXPECT_EQ(InitDrawingSystem(0, 1, 0), 0);   // a width without a resolution
    EXPECT_EQ(glide_active, 0);
    display_width = 480;
    // No start has succeeded by now, so the shutdown must also cope with a system that never came
    // up.
    ShutdownDrawingSystem();
}

TEST(DrawingSystemStart, FailsWithoutADevice) {
    ResetGlideDeviceForTest();
    ResetFrameFlags();
    EXPECT_EQ(Detect3dfx(), 0);
    EXPECT_EQ(InitDrawingSystem(0, 1, 0), 0);
    EXPECT_EQ(glide_active, 0);
    // Selecting a device is enough for Detect3dfx to report 1; the reset afterwards keeps that
    // choice from reaching later tests.
    grSetDevice(0, 0, 0);
    EXPECT_EQ(Detect3dfx(), 1);
    ResetGlideDeviceForTest();
}

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; string literals
    // do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            // Copied before setenv, which may overwrite the storage that getenv points to.
            old_ = old;
        }
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // Tells a variable that was unset from one that was set but empty, so each is put back as
        // it was.
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(DrawingSystemStart, FailsWhenTheVideoModeOrContextCannotBeMade) {
    HeadlessGlesScreen screen(false);
    ResetFrameFlags();
    {
        // No GL driver can be loaded: the display layer cannot make the context.
        ScopedEnv drivers("LIBGL_DRIVERS_PATH", "/nonexistent-gl-drivers");
        ScopedEnv driver("MESA_LOADER_DRIVER_OVERRIDE", "nonexistent");
        // Tries the display layer alone first. Some GL stacks still make a context with these
        // variables set, and then the failure cannot be staged and the test is skipped. The
        // shutdown leaves the real start below with nothing open.
        Display_Init(0x100220);
        const bool made = Display_SetVideoMode(kSurfaceWidth, kSurfaceHeight, 0, 0);
        Display_Shutdown();
        if (made) GTEST_SKIP() << "this GL stack cannot be made to fail through its environment";

        testing::internal::CaptureStderr();
        EXPECT_EQ(InitDrawingSystem(0, 1, 0), 0);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find("SDL error: "), std::string::npos) << printed;
        EXPECT_EQ(glide_active, 0);
        EXPECT_EQ(grLfbUnlock(0, 0), 0);
        // The failed start must not leave a screen size behind.
        EXPECT_EQ(grSstScreenWidth(), 0u);
    }
    // Both variables were restored when the block ended. What remains of the failed start is
    // closed before the next attempt.
    ShutdownDrawingSystem();
    Display_Shutdown();
    // With the driver back the same start succeeds.
    EXPECT_EQ(InitDrawingSystem(0, 1, 0), 1);
    ShutdownDrawingSystem();
}

TEST_F(DrawingSystem, FrameStartClearsColourOnlyWithDoClear) {
    PaintRed();
    do_clear = 1;
    StartOfFrame();
    EXPECT_TRUE(NearColour(SurfaceSnapshot().Landscape(240, 160, 4), {0, 0, 0, 255}));

    PaintRed();
    do_clear = 0;
    // Created after PaintRed, whose own glClear would otherwise be counted.
    GlCallRecorder log;
    StartOfFrame();
    EXPECT_TRUE(NearColour(SurfaceSnapshot().Landscape(240, 160, 4), {255, 0, 0, 255}));
    ASSERT_EQ(log.Count("glClear"), 1) << log.Describe();
    // The call asks for depth alone, so the red survives because colour is not cleared at all, not
    // because writing it is masked.
    EXPECT_EQ(log.calls()[size_t(log.Find("glClear"))].args, std::vector<double>{double(GL_DEPTH_BUFFER_BIT)});
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0], GL_TRUE);   // colour writes stay on afterwards

    do_clear = 1;   // and the next clearing frame clears colour again
    StartOfFrame();
    EXPECT_TRUE(NearColour(SurfaceSnapshot().Landscape(240, 160, 4), {0, 0, 0, 255}));
}

// A square facing the camera, `half` world units to each side of the view's centre at depth z
// (camera space: x right, y down, z ahead), in one colour, drawn under the 3-D projection.
void DrawFacingSquare(float z, float half, GLubyte r, GLubyte g, GLubyte b) {
    Begin3DProjection();
    // With culling off, the winding of the strip does not matter.
    DisableFaceCulling();
    // Top left, top right, bottom left, bottom right, the order a four-vertex strip needs to fill
    // the square.
    const GLfloat positions[] = {-half, -half, z, half, -half, z, -half, half, z, half, half, z};
    const GLubyte colours[] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
    // Texturing is off, but glDrawArrays still reads a coordinate array that is enabled, so it
    // must point at four valid pairs.
    const GLfloat texcoords[8] = {};
    glDisable(GL_TEXTURE_2D);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// A HUD-like rectangle in the top left corner under the 2-D projection, which stays on to the
// frame's end as the HUD and the texts leave it.
void DrawCornerRectangle() {
    Begin2DProjection();
    // Covers 60 x 40 units from the corner, so the pixel read at (20, 20) falls inside it and the
    // centre does not.
    const GLfloat positions[] = {0, 0, 60, 0, 0, 40, 60, 40};
    const GLubyte colours[16] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    const GLfloat texcoords[8] = {};
    glVertexPointer(2, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Every frame starts from an empty depth buffer, whatever the last frame drew and although it
// ended in the 2-D projection: a square farther away than the last frame's is seen whole.
TEST_F(DrawingSystem, EveryFrameClearsDepthAfterTheLastEndedInTwoDimensions) {
    // `half` equals z in every frame, so all the squares cover the same part of the screen and
    // differ only in depth and colour. If the depth of the red square at 1000 were left over, the
    // blue one at 20000 would fail the GL_LEQUAL test and the centre would stay red.
    struct Frame {
        const char* name;
        float z, half;
        Rgba colour;
    };
    const Frame frames[] = {{"near red", 1000.0f, 1000.0f, {255, 0, 0, 255}},
                            {"far blue", 20000.0f, 20000.0f, {0, 0, 255, 255}},
                            {"farther white", 40000.0f, 40000.0f, {255, 255, 255, 255}},
                            {"near red again", 1000.0f, 1000.0f, {255, 0, 0, 255}},
                            {"far blue again", 20000.0f, 20000.0f, {0, 0, 255, 255}}};
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        StartOfFrame();
        DrawFacingSquare(f.z, f.half, GLubyte(f.colour.r), GLubyte(f.colour.g), GLubyte(f.colour.b));
        DrawCornerRectangle();
        const SurfaceSnapshot shot;
        ASSERT_TRUE(shot.ok());
        EXPECT_TRUE(NearColour(shot.Landscape(240, 160, 4), f.colour)) << ToString(shot.Landscape(240, 160, 4));
        EXPECT_TRUE(NearColour(shot.Landscape(20, 20, 4), {0, 255, 0, 255})) << ToString(shot.Landscape(20, 20, 4));
        GLboolean writes = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
        // glClear leaves the depth buffer alone while depth writes are off, so the next
        // StartOfFrame has to turn them on before it clears.
        EXPECT_EQ(writes, GL_FALSE);   // the frame ends in the 2-D projection
        EndOfFrame();
    }
}

TEST_F(DrawingSystem, FrameStartSetsFog) {
    do_fogging = 1;
    StartOfFrame();
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    do_fogging = 0;
    StartOfFrame();
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    gDarkNight = 1;
    // do_fogging is 0 at this point, so the 1 comes from gDarkNight.
    SetFogType();
    EXPECT_EQ(do_fogging, 1);
}

TEST_F(DrawingSystem, ViewportScalesAboutTheCentreAndTurnsToPortrait) {
    // One step takes the scale from 1.0 to 0.95. Half of the lost 5 percent goes to each side: 480
    // * 0.05 / 2 = 12 and 320 * 0.05 / 2 = 8.
    ReduceViewport();
    EXPECT_NEAR(screen_scale, 0.95f, 1e-6);
    EXPECT_EQ(viewport_reset, 2);
    EXPECT_NEAR(clipxmin, 12.0f, 1e-3);
    EXPECT_NEAR(clipymin, 8.0f, 1e-3);
    EXPECT_NEAR(clipxmax, 468.0f, 1e-3);
    EXPECT_NEAR(clipymax, 312.0f, 1e-3);
    EXPECT_EQ(gles_screen_scale, screen_scale);
    const std::vector<GLint> view = Ints(GL_VIEWPORT, 4);
    // (H - y1, x0, y1 - y0, x1 - x0) of the truncated corners, give or take the float steps.
    EXPECT_NEAR(view[0], 8, 1);
    // With corners (12, 8) and (468, 312) the four values are 320 - 312 = 8, 12, 312 - 8 = 304 and
    // 468 - 12 = 456. Truncating a corner just below its whole number can shift them by one.
    EXPECT_NEAR(view[1], 12, 1);
    EXPECT_NEAR(view[2], 304, 1);
    EXPECT_NEAR(view[3], 456, 1);

    // The first two arguments move the centre: 240 + 10 = 250 and 160 - 5 = 155.
    ResetViewport(10, -5, 0);
    EXPECT_FLOAT_EQ(d3d_screen_xmid, 250.0f);
    EXPECT_FLOAT_EQ(d3d_screen_ymid, 155.0f);
    EXPECT_FLOAT_EQ(screen_ymid, 160.0f + (-5.0f + 1048576.0f));

    gGameLoading = 1;   // while loading the view is the whole screen
    // The scale is still 0.95 here, and the loading flag overrides it.
    ResetViewport(0, 0, 0);
    EXPECT_EQ(Ints(GL_VIEWPORT, 4), (std::vector<GLint>{0, 0, 320, 480}));
}

TEST_F(DrawingSystem, ViewportScaleLimits) {
    screen_scale = 0.2f;
    viewport_reset = 0;
    // At the lower limit the call changes nothing, and it asks for no viewport reset either.
    ReduceViewport();
    EXPECT_EQ(screen_scale, 0.2f);
    EXPECT_EQ(viewport_reset, 0);

    screen_scale = 0.95f;
    ExpandViewport();
    EXPECT_EQ(screen_scale, 1.0f);   // exactly
    EXPECT_EQ(viewport_reset, 2);

    viewport_reset = 0;
    ExpandViewport();
    EXPECT_EQ(screen_scale, 1.0f);
    EXPECT_EQ(viewport_reset, 0);

    // Down and up again in steps comes back to exactly 1.0.
    for (int i = 0; i < 20; ++i) ReduceViewport();
    // A step is 0.05, so 16 of them lead from 1.0 to 0.2 and the rest of the 20 run into the
    // limit. The margin allows for rounding that builds up over the steps.
    EXPECT_LE(screen_scale, 0.2001f);
    for (int i = 0; i < 20; ++i) ExpandViewport();
    EXPECT_EQ(screen_scale, 1.0f);
}

TEST_F(DrawingSystem, TwoFrameEndsResetTheViewportAfterAScaleChange) {
    ReduceViewport();
    // This value goes up by one at every EndOfFrame, whether or not the viewport is reset.
    const int frame = current_object_computed_value;
    GlCallRecorder log;
    for (int end = 1; end <= 3; ++end) {
        SCOPED_TRACE(end);
        // Cleared on each pass, so that the counts belong to a single frame end.
        log.Clear();
        EndOfFrame();
        EXPECT_EQ(log.Count("glViewport"), end <= 2 ? 2 : 0) << log.Describe();
        EXPECT_EQ(log.Count("glClear"), end <= 2 ? 1 : 0);
        // ReduceViewport leaves 2, and each frame end that resets the viewport takes one off: 1,
        // then 0. The third finds 0 and makes no viewport call.
        EXPECT_EQ(viewport_reset, end <= 2 ? 2 - end : 0);
        EXPECT_EQ(current_object_computed_value, frame + end);
    }
}

TEST_F(DrawingSystem, DepthMaskReturnsThePreviousFlag) {
    // The start left depth writes on, hence the 1.
    EXPECT_EQ(EnableDepthMask(0), 1);
    GLboolean writes = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes, GL_FALSE);
    EXPECT_EQ(EnableDepthMask(1), 0);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes, GL_TRUE);
}

TEST_F(DrawingSystem, ScaledLineIsOpaqueAndScaledAboutTheCentre) {
    // Blending is turned on and the two cached states get other values first, so that the checks
    // at the end show what DrawScaledLine itself changed.
    grAlphaBlendFunction(1, 5, 0, 0);
    last_trans_on = 4;
    last_state = 4;
    screen_scale = 0.5f;
    auto* const device_line = grDrawLine;
    grDrawLine = RecordLine;
    DrawScaledLine(0.0f, 0.0f, 320.0f, 240.0f, 0x123456);
    // Put back before the first ASSERT, which would leave the test on failure with the recorder
    // still installed.
    grDrawLine = device_line;
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_FLOAT_EQ(g_lines[0].x, 120.0f);   // 480 * (0.5 - 0.5 * 0.5)
    EXPECT_FLOAT_EQ(g_lines[0].y, 80.0f);
    // Input coordinates are on a 640 x 480 grid, so (320, 240) is the centre and stays at (240,
    // 160) at any scale.
    EXPECT_FLOAT_EQ(g_lines[1].x, 240.0f);
    EXPECT_FLOAT_EQ(g_lines[1].y, 160.0f);
    for (const GrVertex& v : g_lines) {
        // The colour is packed with red in the top byte: 0x123456 gives 0x12, 0x34 and 0x56.
        EXPECT_EQ(v.r, 0x12);
        EXPECT_EQ(v.g, 0x34);
        EXPECT_EQ(v.b, 0x56);
        EXPECT_EQ(v.a, 255.0f);
        EXPECT_EQ(v.oow, 1.0f / 64.0f);
    }
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(last_trans_on, 255);
    EXPECT_EQ(last_state, -1);
}

TEST(EngineGlobals, FarClipIsSetOnlyOutsideTheFrontEnd) {
    // Differs from the 42000 that InitEngineGlobals sets, so it shows whether the call wrote the
    // value.
    frustrum_far_clip = 60000.0f;
    gDoFrontend = 1;
    InitEngineGlobals();
    EXPECT_EQ(frustrum_far_clip, 60000.0f);
    gDoFrontend = 0;
    InitEngineGlobals();
    EXPECT_EQ(frustrum_far_clip, 42000.0f);
    gDoFrontend = 1;
}

}  // namespace
