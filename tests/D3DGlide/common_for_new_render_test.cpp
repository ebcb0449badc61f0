// A test program of its own: it stands in for the screen orientation, which other tests link.
#include "D3DGlide/common_for_new_render.h"

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "support/gl_fixture.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

// Fake of the options' orientation.
namespace {
// Kept at 4 by the fixture before each test; a test changes it to turn the picture.
int g_orientation = 4;
}
// Defined outside the unnamed namespace so that it has external linkage and the projection code
// links to it.
int GetGameOrientation() { return g_orientation; }

namespace {

// GL returns matrices column by column, so m[12] to m[14] hold the translation and m[1] is what x
// adds to the second row. The -999 fill makes a query that wrote nothing stand out.
std::vector<float> Matrix(GLenum which) {
    std::vector<float> m(16, -999.0f);
    glGetFloatv(which, m.data());
    return m;
}

// The starting -1 shows up in the comparison if the query fails and leaves the variable alone.
GLint Int(GLenum name) {
    GLint v = -1;
    glGetIntegerv(name, &v);
    return v;
}

// A rectangle in landscape screen pixels, drawn under the 2-D projection in one colour.
void DrawLandscapeRect(float x0, float y0, float x1, float y1, GLubyte r, GLubyte g, GLubyte b) {
    // Corners go upper left, upper right, lower left, lower right, the order in which a strip of
    // four vertices covers a rectangle.
    const GLfloat positions[] = {x0, y0, x1, y0, x0, y1, x1, y1};
    const GLubyte colours[] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
    const GLfloat texcoords[8] = {};
    glVertexPointer(2, GL_FLOAT, 0, positions);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoords);
    // GL reads the client arrays during this call, which must therefore come before the local
    // arrays go out of scope.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// The projection code reads its inputs from globals, so each test starts from orientation 4, a 60
// degree view and a 480 x 320 landscape display. The clip window and the clear come after the
// screen is open because they need its GL context.
class Projections : public testing::Test {
protected:
    void SetUp() override {
        g_orientation = 4;
        DIST = 384.0f;
        FlyBy = 0;
        display_width = 480;
        display_height = 320;
        ASSERT_TRUE(screen.open());
        grClipWindow(0, 0, 480, 320);
        grBufferClear(0, 0, 0xFFFF);
    }
    HeadlessGlesScreen screen;
};

TEST_F(Projections, PerspectiveFollowsTheProjectionDistance) {
    struct Case {
        float dist;
        int fly_by;
        double fovy;
    };
    // Three times the distance gives a third of the angle, 60 / 3 = 20 degrees; tripling the focal
    // length instead would give about 21.8. With the fly-by on, the angle is 60 whatever DIST
    // holds.
    for (const Case c : {Case{384.0f, 0, 60.0}, Case{1152.0f, 0, 20.0}, Case{1152.0f, 1, 60.0}}) {
        SCOPED_TRACE(testing::Message() << "DIST " << c.dist << " fly-by " << c.fly_by);
        DIST = c.dist;
        FlyBy = c.fly_by;
        Begin3DProjection();
        const std::vector<float> m = Matrix(GL_PROJECTION_MATRIX);
        const double f = 1.0 / std::tan(c.fovy / 2.0 * std::numbers::pi / 180.0);
        // Width over height is that of the upright portrait surface, 320 x 480, because the turn
        // to landscape is done in the modelview matrix. For 60 degrees f is about 1.732, so m[0]
        // is about 2.598. Near and far are in scaled units: 0.02 / 0.002 = 10 and 120 / 0.002 =
        // 60000.
        const double aspect = 320.0 / 480.0, n = 0.02, far = 120.00001;
        EXPECT_NEAR(m[0], f / aspect, 1e-4);
        EXPECT_NEAR(m[5], f, 1e-4);
        EXPECT_NEAR(m[10], -(far + n) / (far - n), 1e-5);
        // The -1 makes w the distance ahead of the eye, which is what divides x and y.
        EXPECT_NEAR(m[11], -1.0, 1e-6);
        EXPECT_NEAR(m[14], -2.0 * n * far / (far - n), 1e-6);
        EXPECT_NEAR(m[15], 0.0, 1e-6);
        // The translation by (-0.002, 0.002, 0) after the perspective.
        EXPECT_NEAR(m[12], -0.002 * f / aspect, 1e-6);
        // Multiplied in after the perspective, the offset is scaled by the matching diagonal
        // element, so it shows up as 0.002 x f rather than as 0.002.
        EXPECT_NEAR(m[13], 0.002 * f, 1e-6);
        for (int i : {1, 2, 3, 4, 6, 7, 8, 9}) EXPECT_NEAR(m[size_t(i)], 0.0, 1e-6) << i;
    }
}

TEST_F(Projections, CameraSpaceIsScaledFlippedAndTurnedByTheOrientation) {
    struct Case {
        int orientation;
        // What one unit of camera x adds to eye y, and one unit of camera y to eye x; the axes
        // swap because the surface is portrait.
        float x_to_eye_y, y_to_eye_x;
    };
    // Orientation 2 flips both signs against 4, which is half a turn. Orientation 1 gives the same
    // matrix as 4.
    for (const Case c : {Case{4, -0.002f, -0.002f}, Case{1, -0.002f, -0.002f}, Case{2, 0.002f, 0.002f}}) {
        SCOPED_TRACE(c.orientation);
        g_orientation = c.orientation;
        Begin3DProjection();
        const std::vector<float> m = Matrix(GL_MODELVIEW_MATRIX);
        EXPECT_NEAR(m[0], 0.0f, 1e-7);
        EXPECT_NEAR(m[1], c.x_to_eye_y, 1e-7);
        EXPECT_NEAR(m[4], c.y_to_eye_x, 1e-7);
        EXPECT_NEAR(m[5], 0.0f, 1e-7);
        // Depth changes sign because GL looks along -z: a point 1000 ahead lands at eye z = -2.
        EXPECT_NEAR(m[10], -0.002f, 1e-7);
        EXPECT_NEAR(m[15], 1.0f, 1e-7);
    }
}

// The camera's own perspective: world points go through the camera position and rotation.
TEST_F(Projections, PerspectiveWithTheCameraTakesWorldPointsToTheEye) {
    // Left active on purpose, so that the camera projection has to end it.
    Begin2DProjection();
    camera_position = {100, -50, 200, 0};
    // The camera looks along +x: camera rows right (0, 0, -1), down (0, 1, 0), forward (1, 0, 0).
    camera_matrix = {};
    camera_matrix.m[0][2] = -1;
    camera_matrix.m[1][1] = 1;
    camera_matrix.m[2][0] = 1;
    // The inverse of a pure rotation is its transpose, so rows and columns are swapped to keep the
    // two matrices consistent.
    inv_camera_matrix = {};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) inv_camera_matrix.m[r][c] = camera_matrix.m[c][r];
    Begin3DProjectionWithCam();
    EXPECT_EQ(Int(GL_DEPTH_TEST), 1);   // the 2-D projection was ended

    const std::vector<float> p = Matrix(GL_PROJECTION_MATRIX);
    const double f = 1.0 / std::tan(41.830833 / 2.0 * std::numbers::pi / 180.0);
    EXPECT_NEAR(p[0], f / 1.5, 1e-4);   // aspect 480 / 320, not turned
    EXPECT_NEAR(p[5], f, 1e-4);
    // Near 10 and far 60000 in world units: -(60000 + 10) / (60000 - 10). Here the world is not
    // scaled by 0.002.
    EXPECT_NEAR(p[10], -60010.0 / 59990.0, 1e-5);
    EXPECT_NEAR(p[14], -2.0 * 10.0 * 60000.0 / 59990.0, 1e-3);

    const std::vector<float> m = Matrix(GL_MODELVIEW_MATRIX);
    // Multiplies a world point by the column-ordered modelview matrix by hand, taking w as 1.
    auto eye = [&](float x, float y, float z) {
        return std::vector<float>{m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                                  m[2] * x + m[6] * y + m[10] * z + m[14]};
    };
    struct Case {
        const char* name;
        float x, y, z;
        std::vector<float> want;
    };
    // World y grows downwards and eye y upwards, so going from y = -50 to -40 gives eye y = -10.
    // Points ahead get a negative eye z.
    const Case cases[] = {
        {"the camera itself", 100, -50, 200, {0, 0, 0}},
        {"1000 ahead", 1100, -50, 200, {0, 0, -1000}},
        {"10 below the view line", 1100, -40, 200, {0, -10, -1000}},
        {"20 to the right (world -z)", 1100, -50, 180, {20, 0, -1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> got = eye(c.x, c.y, c.z);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[size_t(i)], c.want[size_t(i)], 1e-3) << i;
    }
    // The fixture does not reset the camera, so the position is put back here for whatever runs
    // next.
    camera_position = {0, 0, 0, 0};
}

TEST_F(Projections, ALandscapeQuadLandsWhereTheTurnPutsIt) {
    // The same landscape pixels must come out for both turns; only their place on the portrait
    // surface differs.
    for (int orientation : {4, 2}) {
        SCOPED_TRACE(orientation);
        g_orientation = orientation;
        // Wipes the rectangles of the previous orientation, which would otherwise satisfy the
        // colour checks.
        grBufferClear(0, 0, 0xFFFF);
        Begin2DProjection();
        DrawLandscapeRect(60, 40, 220, 140, 255, 0, 0);     // upper left of the landscape screen
        DrawLandscapeRect(300, 200, 460, 300, 0, 0, 255);   // lower right
        End2DProjection();
        SurfaceSnapshot surface;
        ASSERT_TRUE(surface.ok());
        // (140, 90) is the centre of the red rectangle: (60 + 220) / 2 and (40 + 140) / 2.
        EXPECT_TRUE(NearColour(surface.Landscape(140, 90, orientation), {255, 0, 0, 255}))
            << ToString(surface.Landscape(140, 90, orientation));
        // This point and the next lie 5 pixels inside opposite corners, so a shifted or mirrored
        // rectangle fails.
        EXPECT_TRUE(NearColour(surface.Landscape(65, 45, orientation), {255, 0, 0, 255}));
        EXPECT_TRUE(NearColour(surface.Landscape(215, 135, orientation), {255, 0, 0, 255}));
        EXPECT_TRUE(NearColour(surface.Landscape(380, 250, orientation), {0, 0, 255, 255}));
        // Points that must stay black: between the rectangles, 5 pixels left of the red one, and 5
        // pixels below it.
        EXPECT_TRUE(NearColour(surface.Landscape(240, 170, orientation), {0, 0, 0, 255}));
        EXPECT_TRUE(NearColour(surface.Landscape(55, 90, orientation), {0, 0, 0, 255}));
        EXPECT_TRUE(NearColour(surface.Landscape(140, 145, orientation), {0, 0, 0, 255}));
        // Upper left for orientation 4 is the top right of the portrait surface.
        if (orientation == 4) {
            // Landscape (140, 90) becomes portrait (320 - 90, 140) = (230, 140).
            EXPECT_TRUE(NearColour(surface.Portrait(230, 140), {255, 0, 0, 255}));
        } else {
            // The opposite turn gives (90, 480 - 140) = (90, 340).
            EXPECT_TRUE(NearColour(surface.Portrait(90, 340), {255, 0, 0, 255}));
        }
    }
}

TEST_F(Projections, TwoDimensionalProjectionTurnsDepthAndCullingOffAndPushesOnce) {
    // Later checks are relative to this depth, so the test does not depend on how many matrices
    // are already pushed.
    const GLint depth = Int(GL_MODELVIEW_STACK_DEPTH);
    GlCallRecorder log;
    Begin2DProjection();
    // A second begin while active does nothing. Begins are not counted, so the single
    // End2DProjection below is enough.
    Begin2DProjection();
    EXPECT_EQ(log.Count("glPushMatrix"), 1) << log.Describe();
    EXPECT_EQ(Int(GL_MODELVIEW_STACK_DEPTH), depth + 1);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // Preset to the opposite of the expected value, so a query that writes nothing fails the
    // check.
    GLboolean writes = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes, GL_FALSE);

    End2DProjection();
    EXPECT_EQ(Int(GL_MODELVIEW_STACK_DEPTH), depth);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes, GL_TRUE);

    log.Clear();
    End2DProjection();   // not active: nothing
    EXPECT_TRUE(log.calls().empty()) << log.Describe();
}

TEST_F(Projections, ThreeDimensionalProjectionEndsTheTwoDimensionalOne) {
    const GLint depth = Int(GL_MODELVIEW_STACK_DEPTH);
    Begin2DProjection();
    GlCallRecorder log;
    Begin3DProjection();
    // The matrix pushed by the 2-D projection must be popped, or the stack would grow with each
    // switch and finally overflow.
    EXPECT_EQ(log.Count("glPopMatrix"), 1);
    EXPECT_EQ(log.Find("glPopMatrix"), log.Find("glMatrixMode") + 1);   // popped before the rebuild
    EXPECT_EQ(Int(GL_MODELVIEW_STACK_DEPTH), depth);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean writes = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &writes);
    EXPECT_EQ(writes, GL_TRUE);
    // An orthographic matrix has 0 here, so -1 proves that the perspective is in force.
    EXPECT_NEAR(Matrix(GL_PROJECTION_MATRIX)[11], -1.0f, 1e-6);

    // And a later 2-D projection begins again.
    log.Clear();
    Begin2DProjection();
    EXPECT_EQ(log.Count("glPushMatrix"), 1);
    End2DProjection();
    // Forcing the 3-D projection rebuilds it.
    log.Clear();
    ForceBegin3DProjection();
    EXPECT_EQ(log.Count("glMultMatrixf"), 1);
    End3DProjection();
}

// The projection in force is not built again; a change of what it is built from, a 2-D
// projection in between or its end builds it anew.
TEST_F(Projections, ThreeDimensionalProjectionInForceIsNotBuiltAgain) {
    DIST = 384.0f;
    FlyBy = 0;
    g_orientation = 4;
    Begin3DProjection();
    GlCallRecorder log;
    // Inputs are unchanged since the last build, so not even a matrix mode call may go out.
    Begin3DProjection();
    EXPECT_TRUE(log.calls().empty()) << log.Describe();

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // The changes add up, since nothing is put back between cases: DIST is still 1152 when the
    // fly-by is switched on, so the angle really goes from 20 to 60 degrees. The last two cases
    // change no input and only end the projection in force.
    const Case cases[] = {
        {"DIST", [] { DIST = 1152.0f; }},
        {"fly-by", [] { FlyBy = 1; }},
        {"orientation", [] { g_orientation = 2; }},
        {"display size", [] { display_width = 400; }},
        {"a 2-D projection", [] {
             Begin2DProjection();
             End2DProjection();
         }},
        {"its end", [] { End3DProjection(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        log.Clear();
        Begin3DProjection();
        EXPECT_EQ(log.Count("glMultMatrixf"), 1) << log.Describe();
        // One identity for the projection matrix and one for the modelview matrix, so both are
        // rebuilt.
        EXPECT_EQ(log.Count("glLoadIdentity"), 2);
        log.Clear();
        // A second begin must be silent again, which shows that the new inputs were remembered by
        // the rebuild.
        Begin3DProjection();
        EXPECT_TRUE(log.calls().empty()) << log.Describe();
    }
    display_width = 480;
    g_orientation = 4;
    DIST = 384.0f;
    FlyBy = 0;
}

TEST_F(Projections, FaceCulling) {
    EnableFaceCulling();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(Int(GL_FRONT_FACE), GL_CCW);
    EXPECT_EQ(Int(GL_CULL_FACE_MODE), GL_BACK);
    DisableFaceCulling();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(Projections, PerspectiveOfNoVolumeChangesNothing) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    GlCallRecorder log;
    // Equal near and far planes, a zero angle and a zero aspect would each divide by zero in the
    // matrix formula, so these calls must return before touching GL.
    gluPerspective(60.0f, 1.0f, 5.0f, 5.0f);
    gluPerspective(0.0f, 1.0f, 1.0f, 10.0f);
    gluPerspective(60.0f, 0.0f, 1.0f, 10.0f);
    EXPECT_TRUE(log.calls().empty()) << log.Describe();
    EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX)[0], 1.0f);
    // With 90 degrees f = 1, so m[0] = 1 / 2, m[10] = -(3 + 1) / (3 - 1) = -2 and m[14] = -2 x 3 x
    // 1 / (3 - 1) = -3.
    gluPerspective(90.0f, 2.0f, 1.0f, 3.0f);
    const std::vector<float> m = Matrix(GL_PROJECTION_MATRIX);
    EXPECT_NEAR(m[0], 0.5f, 1e-6);
    EXPECT_NEAR(m[5], 1.0f, 1e-6);
    EXPECT_NEAR(m[10], -2.0f, 1e-6);
    EXPECT_NEAR(m[14], -3.0f, 1e-6);
}

TEST_F(Projections, GLErrorsNameTheProjectionModule) {
    // Comes first so that the debug log is written under the temporary root and read back from
    // there.
    TempDataRoot root;
    Begin2DProjection();
    // glPopMatrix acts on the stack of the current mode, so the modelview stack is chosen
    // explicitly.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();       // takes away the matrix the 2-D projection pushed
    End2DProjection();   // so its own pop underflows
    const std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(log.find("GL error : ..\\Win32/..\\..\\sources\\D3DGlide\\car_draw\\common_for_new_render at "),
              std::string::npos)
        << log;
    // 0x0504 is GL_STACK_UNDERFLOW, the error of popping the last matrix of a stack.
    EXPECT_NE(log.find(" 0x0504\n"), std::string::npos) << log;
}

}  // namespace
