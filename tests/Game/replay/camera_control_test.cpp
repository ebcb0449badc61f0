// The game camera's view modes: for a car at a known place and heading, where each view puts the
// camera and which way it looks; the easing, the far-away reset and the special views.
#include "Game/replay/camera_control.h"

#include <gtest/gtest.h>

#include "Core/shared/player_car_model.h"
#include "Engine/3dfx/object.h"
#include "Game/missions/set_pieces.h"
#include "Game/replay/camera_test_support.h"

namespace {

class CameraViews : public testing::Test {
protected:
    void SetUp() override { ResetCameraWorld(); }
    void PutCar(int car, int x, int y, int z, int heading) {
        car_data[car].world_pos[0] = x;
        car_data[car].world_pos[1] = y;
        car_data[car].world_pos[2] = z;
        car_data[car].heading = heading;
        car_data[car].angles[1] = int16_t(heading);
    }
};

// Angles compared within one table step of the hand-worked value.
void ExpectAngle(int actual, int expected) {
    const int d = ((actual - expected + 2048) & 4095) - 2048;
    EXPECT_LE(std::abs(d), 1) << "angle " << actual << ", expected " << expected;
}

struct ViewCase {
    const char* what;
    uint8_t view;
    int heading;
    float x, y, z;        // expected camera position
    int pitch, yaw;       // expected camera angles
};

// Car 0 at world (1000, 200, 5000) (camera y -200); heading 0 looks along +z, 1024 along +x.
// Follow: the offset (0, -256, 1280) turned by Ry(-(2048 + heading)) puts the camera 1280 behind,
// 256 up; it looks down by 1024 - atan2(1280, 256) = 1024 - 895.4 = 128.6 of a 4096 turn.
// In-car of a type 2 player car: eye (0, -80, 140). Bonnet (0, -100, 350). Bumper (0, 60, 350).
// High: 42000 above, looking straight down.
const ViewCase kViews[] = {
    {"follow, heading 0", 0, 0, 1000, -456, 3720, 129, 0},
    {"follow, heading 1024", 0, 1024, -280, -456, 5000, 129, 3072},
    {"in car, heading 0", 2, 0, 1000, -280, 5140, 0, 0},
    {"in car, heading 1024", 2, 1024, 1140, -280, 5000, 0, 3072},
    {"bonnet, heading 0", 10, 0, 1000, -300, 5350, 0, 0},
    {"bumper, heading 2048", 8, 2048, 1000, -140, 4650, 0, 2048},
    {"high", 6, 0, 1000, -42200, 5000, 1024, 0},
};

TEST_F(CameraViews, EachViewPlacesTheCameraWhereItsFormulaPutsIt) {
    for (const ViewCase& c : kViews) {
        SCOPED_TRACE(c.what);
        ResetCameraWorld();
        gPlayerCarModelType = 2;
        PutCar(0, 1000, 200, 5000, c.heading);
        cameraview = c.view;
        CameraInCar = 0;
        ControlCamera(0);
        EXPECT_EQ(cameraview, c.view);
        EXPECT_NEAR(camera_position.x, c.x, 0.5f);
        EXPECT_NEAR(camera_position.y, c.y, 0.5f);
        EXPECT_NEAR(camera_position.z, c.z, 0.5f);
        ExpectAngle(camera_angle.x, c.pitch);
        ExpectAngle(camera_angle.y, c.yaw);
    }
}

TEST_F(CameraViews, TheCameraMatrixLooksAtTheCarInTheFollowView) {
    PutCar(0, 1000, 200, 5000, 1024);
    ControlCamera(0);
    // The camera's forward axis (third row) points from the camera to the car.
    const auto& m = camera_matrix.m;
    EXPECT_NEAR(m[2][0], 0.98f, 0.02f);   // along +x
    EXPECT_NEAR(m[2][2], 0.0f, 0.01f);
    EXPECT_NEAR(m[2][1], 0.195f, 0.02f);  // downward in camera y (256 over 1280)
    EXPECT_FLOAT_EQ(DIST, 384.0f);
}

TEST_F(CameraViews, AnotherCarsInCarEyeSitsForwardAndToTheSide) {
    PutCar(3, 1000, 200, 5000, 1024);
    cameraview = 2;
    CameraInCar = 3;
    ControlCamera(0);
    // Eye (5, -115, 150) turned by Ry(3072): x' = 150, z' = -5.
    EXPECT_NEAR(camera_position.x, 1150.0f, 0.5f);
    EXPECT_NEAR(camera_position.y, -315.0f, 0.5f);
    EXPECT_NEAR(camera_position.z, 4995.0f, 0.5f);
}

TEST_F(CameraViews, TheLocationCameraEasesATenthOfTheWayAndResetsItsHeight) {
    PutCar(0, 1000, 200, 6000, 0);
    cameraview = 1;
    camera_position = {1000, -1000, 4000, 0};
    CameraPos = {1105, -1000, 4000, 0};
    ControlCamera(0);
    EXPECT_FLOAT_EQ(camera_position.x, 1010.0f);   // int(105) / 10 = 10
    EXPECT_FLOAT_EQ(camera_position.z, 4000.0f);
    // The car lies 10 to the left over 2000 ahead: -atan2(-10, 2000) = 3.26 units.
    ExpectAngle(camera_angle.y, 3);
    EXPECT_FLOAT_EQ(CameraPos.y, -512.0f);         // no road under it: ground 0, 512 above
    EXPECT_FLOAT_EQ(gCameraDistance, 1280.0f);
    // A frame drawing re-aims without easing.
    ControlCamera(1);
    EXPECT_FLOAT_EQ(camera_position.x, 1010.0f);
}

TEST_F(CameraViews, AViewWithoutPlacementLeavesTheCameraWhereItWas) {
    for (uint8_t view : {3, 4, 5, 11, 15}) {
        ResetCameraWorld();
        cameraview = view;
        camera_position = {300, -700, 900, 0};
        camera_angle = {10, 20, 30, 0};
        ControlCamera(0);
        EXPECT_EQ(cameraview, view);
        EXPECT_FLOAT_EQ(camera_position.x, 300.0f);
        EXPECT_EQ(camera_angle.y, 20);
    }
}

TEST_F(CameraViews, TheFarAwayResetStartsOneUnitBeyond45000) {
    cameraview = 3;
    camera_position = {45000, -500, 0, 0};
    ControlCamera(0);
    EXPECT_EQ(cameraview, 3);
    camera_position = {45001, -500, 0, 0};
    gCameraAngle = 100;
    ControlCamera(0);
    EXPECT_EQ(cameraview, 0);
    EXPECT_EQ(gCameraAngle, 2048);
    EXPECT_FLOAT_EQ(CameraPos.y, -256.0f);
    EXPECT_FLOAT_EQ(gCameraDistance, 1280.0f);
}

TEST_F(CameraViews, SmoothFollowClosesAnEighthOfAHalfTurnInTheFirstTick) {
    PutCar(0, 0, 0, 0, 2048);       // target 2048 + 2048 = 0; the camera at 2048: difference -2048
    Director.smooth_follow = 1;
    ControlCamera(0);
    EXPECT_EQ(current_camera_yangle, 2048 - 256);
    Director.smooth_follow = 0;
    ControlCamera(0);
    EXPECT_EQ(current_camera_yangle, 0);
    // A frame drawing does not move it.
    car_data[0].heading = 1024;
    ControlCamera(1);
    EXPECT_EQ(current_camera_yangle, 0);
}

TEST_F(CameraViews, TheFollowKeysNeverShortenTheDistanceBelowOne) {
    SetCameraHooks({[](CAMERA_KEYS* k) { k->cameraforward = 1; }, nullptr});
    gCameraDistance = 1;
    gCameraMaxDistance = 1;
    ControlCamera(0);
    EXPECT_FLOAT_EQ(gCameraDistance, 1.0f);
}

TEST_F(CameraViews, TrainingDemonstrationFollowsTheChaseCarWhateverTheView) {
    PutCar(65, 3000, 0, 3000, 0);
    gDoTraining = 1;
    gTrainingMode = 0;
    cameraview = 2;
    ControlCamera(0);
    EXPECT_NEAR(camera_position.x, 3000.0f, 0.5f);
    EXPECT_NEAR(camera_position.z, 3000.0f - 1280.0f, 0.5f);
}

TEST_F(CameraViews, TheTopDownCheatIgnoresTheViewAndTheFarAwayReset) {
    PutCar(0, 100, 50, 200, 0);
    gCheatFlags[5] = 1;
    cameraview = 3;
    frustrum_far_clip = 60000.0f;
    ControlCamera(0);
    EXPECT_EQ(cameraview, 6);
    EXPECT_FLOAT_EQ(camera_position.y, -50.0f - 28672.0f);
    EXPECT_EQ(camera_angle.x, 1024);
    frustrum_far_clip = 10000.0f;
    ControlCamera(0);
    EXPECT_FLOAT_EQ(camera_position.y, -50.0f - 8000.0f);
}

TEST_F(CameraViews, TheDirectorCameraHoldsItsPlaceAndZoomsWithDistance) {
    PutCar(0, 0, 0, 0, 0);
    holding_camera_position = {0, -1000, -5000, 0};
    holding_camera_angle = {5, 6, 0, 0};
    cameraview = 16;
    ControlCamera(0);
    EXPECT_EQ(camera_angle.y, 6);
    EXPECT_FLOAT_EQ(DIST, 384.0f);
    CamPerspectiveMode = 1;
    ControlCamera(0);
    EXPECT_FLOAT_EQ(DIST, 1152.0f);
    // Watching car 0: distance sqrt(1000^2 + 5000^2) = 5099 -> 5099 x 0.2 = 1019.8.
    cameraview = 17;
    TargetCar = 0;
    ControlCamera(0);
    EXPECT_NEAR(DIST, 1019.8f, 0.5f);
    ExpectAngle(camera_angle.y, 0);
    EXPECT_FLOAT_EQ(camera_position.z, -5000.0f);
}

TEST_F(CameraViews, TheExplosionCameraBacksOffTowardTheBlastCircleAndStopsShakingAt48) {
    PutCar(0, 0, 0, 0, 0);
    ex_centre[0] = 500;
    ex_centre[2] = 0;
    ex_time = 48;
    no_shake_camera = {100, 200, 0, 0};
    camera_position = {1500, -300, 0, 0};
    cameraview = 9;
    ControlCamera(0);
    // r = 1000: the camera moves by 1000 x 2000 / 20000 = 100 away from the blast.
    EXPECT_NEAR(camera_position.x, 1600.0f, 0.01f);
    EXPECT_EQ(camera_angle.x, 100);
    EXPECT_EQ(camera_angle.y, 200);
    // Young explosions shake by at most (48 - 0) / 2 = 24 units.
    ex_time = 0;
    for (int i = 0; i < 50; ++i) {
        ControlCamera(0);
        const int dp = ((camera_angle.x - 100 + 2048) & 4095) - 2048;
        const int dh = ((camera_angle.y - 200 + 2048) & 4095) - 2048;
        EXPECT_LE(std::abs(dp), 24);
        EXPECT_LE(std::abs(dh), 24);
    }
    ex_time = 0;
}

TEST_F(CameraViews, ACutSceneForcesViewSeven) {
    CutSceneActive = 1;
    ControlCamera(0);
    EXPECT_EQ(cameraview, 7);
    CutSceneActive = 0;
}

TEST_F(CameraViews, TheCarViewChosenIsRememberedUnlessADemonstrationPlays) {
    cameraview = 8;
    ControlCamera(0);
    EXPECT_EQ(CARcameraview, 8);
    gbGameDemo = 1;
    cameraview = 2;
    ControlCamera(0);
    EXPECT_EQ(CARcameraview, 8);
}

TEST_F(CameraViews, QuaternionToWorldMatrixTakesTheHeadingOfTheRotation) {
    // A quarter turn about y: forward row (-1, 0, 0): heading Arc_Tan(100000, 0) = 1024.
    const float h = float(std::sqrt(0.5));
    const QUATERNION q = {0, h, 0, 0, h};
    QuaternionToWorldMatrix(&q);
    EXPECT_EQ(camera_angle.y, 1024);
    EXPECT_NEAR(inv_camera_matrix.m[0][2], camera_matrix.m[2][0], 1e-6f);
}

}  // namespace
