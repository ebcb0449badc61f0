// Camera collision: the push out of large scenery boxes, the follow distance pulled in and let
// out, the ground clamp, the move test of the director's free camera, a car driven along a
// building with the follow camera swung toward it, and the lift above nearby cars.
#include "Game/replay/camera_collision.h"

#include <gtest/gtest.h>

#include "Game/replay/camera_test_support.h"
#include "Game/vehicles/traffic_ai.h"

namespace {

class CameraCollision : public testing::Test {
protected:
    void SetUp() override {
        ResetCameraWorld();
        car_data[0].world_pos[2] = -1000;   // the player's car, south of the origin
    }
    SmallMap map;
};

struct PushCase {
    const char* what;
    float x, z;          // camera before
    int angle;           // object yaw
    float ex, ez;        // camera after
};

// A 600 x 600 box (half extents with the margin: 350) at the origin.
const PushCase kPushes[] = {
    {"nearer the +u face", 100, 0, 0, 350, 0},
    {"midway between the u faces goes out through +u", 0, 0, 0, 350, 0},
    {"nearer the -u face", -200, 10, 0, -350, 10},
    {"a v face strictly nearer", 10, -300, 0, 10, -350},
    {"the +v face", 0, 340, 0, 0, 350},
    {"a turned object: out along its own axis", 0, 100, 1024, 0, 350},
};

TEST_F(CameraCollision, TheCameraLeavesABoxThroughTheNearestSideFace) {
    for (const PushCase& c : kPushes) {
        SCOPED_TRACE(c.what);
        SmallMap one;
        one.Add({600, 600, 600}, 0, 0, 0, c.angle);
        camera_position = {c.x, 0, c.z, 0};
        gCameraDistance = 1280;
        EXPECT_EQ(CameraCollisionCheck(0), 1);
        EXPECT_NEAR(camera_position.x, c.ex, 0.01f);
        EXPECT_NEAR(camera_position.z, c.ez, 0.01f);
        EXPECT_FLOAT_EQ(camera_position.y, 0.0f);
    }
}

TEST_F(CameraCollision, SmallBoxesAndBoxesAboveTheCameraDoNotPush) {
    map.Add({400, 600, 400}, 0, 0, 0, 0);                 // halves 250: a post
    map.Add({2000, 600, 2000, -2000}, 0, 0, 0, 0);        // a box well above the camera
    camera_position = {10, 0, 10, 0};
    EXPECT_EQ(CameraCollisionCheck(0), 0);
    EXPECT_FLOAT_EQ(camera_position.x, 10.0f);
}

TEST_F(CameraCollision, TheDirectorsFilterSkipsSmashableAndSmallObjects) {
    map.Add({600, 600, 600}, 0, 0, 0, 0, 5000.0f, 0x400);   // smashable
    map.Add({600, 600, 600}, 0, 0, 0, 0, 199.0f);           // reaches less than 200
    camera_position = {100, 0, 0, 0};
    EXPECT_EQ(CameraCollisionCheck(0), 0);
    EXPECT_FLOAT_EQ(camera_position.x, 100.0f);
}

TEST_F(CameraCollision, PushingPullsTheFollowDistanceInOnlyWhenTheCameraEndsNearer) {
    map.Add({600, 600, 600}, 0, 0, 0, 0);
    camera_position = {100, 0, 0, 0};
    gCameraDistance = 1280;
    CameraCollisionCheck(0);
    // Pushed to (350, 0): sqrt(350^2 + 1000^2) = 1059.48 from the car.
    EXPECT_NEAR(gCameraDistance, 1059.48f, 0.05f);
    camera_position = {100, 0, 0, 0};
    gCameraDistance = 900;
    EXPECT_EQ(CameraCollisionCheck(0), 1);
    EXPECT_FLOAT_EQ(gCameraDistance, 900.0f);
}

TEST_F(CameraCollision, WithoutAPushTheFollowDistanceGrowsBy10UpTo1280) {
    map.EmptyCellAt(0);
    map.EmptyCellAt(1);
    map.EmptyCellAt(2);
    map.EmptyCellAt(3);
    camera_position = {100, 0, 100, 0};
    gCameraDistance = 1000;
    EXPECT_EQ(CameraCollisionCheck(0), 0);
    EXPECT_FLOAT_EQ(gCameraDistance, 1010.0f);
    gCameraDistance = 1275;
    CameraCollisionCheck(0);
    EXPECT_FLOAT_EQ(gCameraDistance, 1280.0f);
}

TEST_F(CameraCollision, NothingHappensWhilePausedWithoutTheDirector) {
    map.Add({600, 600, 600}, 0, 0, 0, 0);
    camera_position = {100, 0, 0, 0};
    gCameraDistance = 1000;
    GamePaused = 1;
    EXPECT_EQ(CameraCollisionCheck(1), 0);
    EXPECT_FLOAT_EQ(camera_position.x, 100.0f);
    EXPECT_FLOAT_EQ(gCameraDistance, 1000.0f);
    Director.mode = 3;
    EXPECT_EQ(CameraCollisionCheck(0), 1);
    GamePaused = 0;
    Director.mode = 0;
}

TEST_F(CameraCollision, TheGroundClampKeepsTheCamera250AboveTheRoad) {
    // No road map: the surface lies at 0.
    camera_position = {2000, -240, 2000, 0};
    CameraCollisionCheck(1);
    EXPECT_FLOAT_EQ(camera_position.y, -250.0f);
    camera_position.y = -260;
    CameraCollisionCheck(1);
    EXPECT_FLOAT_EQ(camera_position.y, -260.0f);
    camera_position.y = -240;
    CameraCollisionCheck(0);
    EXPECT_FLOAT_EQ(camera_position.y, -240.0f);
}

TEST_F(CameraCollision, TheFreeCameraMayNotEnterOrCrossALargeBox) {
    map.Add({2000, 2000, 2000}, 0, 0, 0, 0);   // halves 1002
    camera_position = {-1500, 0, 0, 0};
    EXPECT_EQ(CameraMoveAllowed(0, 0, 0), 0);          // inside
    EXPECT_EQ(CameraMoveAllowed(1500, 0, 0), 0);       // behind it, the way crossing it
    EXPECT_EQ(CameraMoveAllowed(1500, -1200, 0), 1);   // above the box
    EXPECT_EQ(CameraMoveAllowed(-1500, 0, 1500), 1);   // beside it
}

TEST_F(CameraCollision, AFollowCameraSwungTowardABuildingNeverEndsInsideIt) {
    // A building 2000 wide, 4000 high, its centre 2000 up; the car drives north 600 east of its
    // east face with the camera swung back and to the west, toward the wall.
    map.Add({2000, 4000, 2000, -2000}, 0, 0, 0, 0);
    gCameraAngle = 2048 + 512;
    cameraview = 0;
    int inside = 0, pushed_ticks = 0;
    for (int z = -2400; z <= 2400; z += 40) {
        car_data[0].world_pos[0] = 1600;
        car_data[0].world_pos[2] = z;
        const float before = gCameraDistance;
        ControlCamera(0);
        ControlCamera(1);
        if (gCameraDistance < before) ++pushed_ticks;
        const bool in = std::fabs(camera_position.x) < 1000.0f && std::fabs(camera_position.z) < 1000.0f &&
                        camera_position.y > -4000.0f && camera_position.y < 0.0f;
        inside += in;
    }
    EXPECT_EQ(inside, 0);
    EXPECT_GT(pushed_ticks, 0) << "the building was never in the camera's way";
}

struct LiftCase {
    const char* what;
    int car;              // car record near the camera; its traffic record (car - 1) is in use
    int32_t x, y, z;      // the car's world position (y up)
    float camera_y;       // camera before (y down: -100 is 100 above the ground)
    float want_y;         // camera after
};

// The camera stands at x = z = 0. Lift = sqrt(min((1020^2 - d^2) / 250000, 1)) * (car y + 300 + camera y).
const LiftCase kLifts[] = {
    {"right above the player's car: up to 300 above it", 0, 0, 0, 0, -100, -300},
    {"1000 away: sqrt(40400 / 250000) = 0.40200 of the 200 missing", 0, 1000, 0, 0, -100, -180.399f},
    {"900 away: sqrt(0.9216) = 0.96 of it", 0, 0, 0, 900, -100, -292},
    {"889 away: still the full lift", 0, 889, 0, 0, -100, -300},
    {"1021 away: out of reach", 0, 1021, 0, 0, -100, -100},
    {"already 350 above the car", 0, 0, 0, 0, -350, -350},
    {"exactly 300 above the car", 0, 0, 0, 0, -300, -300},
    {"a car on a rise 500 up", 0, 0, 500, 0, -600, -800},
    {"a traffic car in use", 7, 0, 0, 0, -100, -300},
    {"the last traffic car looked at", 64, 0, 0, 0, -100, -300},
    {"the chase car is not one of them", 65, 0, 0, 0, -100, -100},
};

TEST_F(CameraCollision, TheCameraIsLiftedAboveTheCarsNearIt) {
    for (const LiftCase& c : kLifts) {
        SCOPED_TRACE(c.what);
        std::memset(car_data, 0, sizeof car_data);
        std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
        // The player's car, when it is not the car of the case, stands far away.
        car_data[0].world_pos[0] = 50000;
        car_data[c.car].world_pos[0] = c.x;
        car_data[c.car].world_pos[1] = c.y;
        car_data[c.car].world_pos[2] = c.z;
        if (c.car >= 1) civilian_ai_data[c.car - 1].state = kAiMoving;
        camera_position = {0, c.camera_y, 0, 0};
        CameraCarCollisionCheck();
        EXPECT_NEAR(camera_position.y, c.want_y, 0.01f);
        EXPECT_FLOAT_EQ(camera_position.x, 0.0f);
        EXPECT_FLOAT_EQ(camera_position.z, 0.0f);
    }
}

TEST_F(CameraCollision, AnUnusedTrafficRecordDoesNotLiftTheCameraButEachCarInUseDoes) {
    std::memset(civilian_ai_data, 0, sizeof civilian_ai_data);
    car_data[0].world_pos[0] = 50000;
    car_data[3].world_pos[1] = 1000;   // a car on a bridge right above, its record empty
    camera_position = {0, -100, 0, 0};
    CameraCarCollisionCheck();
    EXPECT_FLOAT_EQ(camera_position.y, -100.0f);
    // Two cars in use: 1000 away the first lifts the camera to 180.4 up; the second, right under it,
    // then lifts it the rest of the way to 300.
    car_data[2].world_pos[0] = 1000;
    civilian_ai_data[1].state = kAiParked;
    car_data[3].world_pos[1] = 0;
    civilian_ai_data[2].state = kAiMoving;
    CameraCarCollisionCheck();
    EXPECT_NEAR(camera_position.y, -300.0f, 0.01f);
}

}  // namespace
