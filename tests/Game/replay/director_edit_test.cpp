// Director camera shaping and the edit modes: the height and distance rules, turning a camera into
// a chase camera, moving a chase camera, the steps of modes 8 (move), 9 (start tick) and 10 (aim)
// driven by held keys, the select key that leaves them, and the tripod commands.
#include <vector>

#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Game/replay/director_test_support.h"
#include "Game/vehicles/road_surface.h"

namespace {

class DirectorEditTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        start_ = DrivingCity().start;
        PlacePlayer(start_.x, start_.z, 0);
        const IVECTOR at{start_.x, 0, start_.z, 0};
        road_ = MapHeightInt(&at);
        camera_position = {float(start_.x), -500.0f, float(start_.z), 0.0f};
    }
    // A camera of `type` standing 1000 ahead of the player's car, 500 above the road.
    DIRECTOR_CAMERA Near(int32_t type) const {
        DIRECTOR_CAMERA c = Camera(type);
        c.position[0] = c.holding_position[0] = start_.x;
        c.position[1] = c.holding_position[1] = -road_ - 500;
        c.position[2] = c.holding_position[2] = start_.z + 1000;
        return c;
    }
    VehicleCitySpot start_;
    int road_ = 0;   // the road's height at the start
};

TEST_F(DirectorEditTest, TheHeightRuleKeepsACameraBetweenTheGroundAndItsHighest) {
    struct Case {
        const char* name;
        int level;
        int32_t y, want_y;
    };
    const int h = -road_ - 100;   // 100 above the road (camera y grows downward)
    const Case cases[] = {{"below the ground", 0, h + 50, h},
                          {"just at the ground", 0, h, h},
                          {"in range", 0, h - 800, h - 800},
                          {"at the highest", 0, h - 1600, h - 1600},
                          {"too high", 0, h - 2000, h - 1600},
                          {"too high on the driving test's ground", 4, h - 700, h - 620}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLevel = c.level;
        DIRECTOR_CAMERA cam = Camera(17);
        cam.position[0] = start_.x;
        cam.position[2] = start_.z + 3000;
        cam.position[1] = c.y;
        cam.offset[1] = 12345;
        ConfineCameraHeight(&cam);
        EXPECT_EQ(cam.position[1], c.want_y);
        if (c.want_y != c.y) {
            EXPECT_EQ(cam.holding_position[1], c.want_y);
            EXPECT_EQ(cam.offset[1], c.want_y + car_data[0].world_pos[1]);   // height relative to the car
        } else {
            EXPECT_EQ(cam.offset[1], 12345);
        }
    }
    GameLevel = 0;
}

TEST_F(DirectorEditTest, AnyCameraBecomesAChaseCameraThatKeepsItsViewpoint) {
    // A watch camera 20000 units east of its car: 15000 at most, looking from where it was.
    DIRECTOR_CAMERA c = Camera(17);
    c.holding_position[0] = start_.x + 20000;
    c.holding_position[1] = -600;
    c.holding_position[2] = start_.z;
    c.perspective = 1;
    EXPECT_EQ(MakeChaseCamera(&c), 15000);
    EXPECT_EQ(c.type, 0);
    EXPECT_EQ(c.distance, 15000);
    EXPECT_EQ(c.max_distance, 15000);
    EXPECT_EQ(c.angle, 1024);    // the car faces +z; the camera is on its +x side
    EXPECT_EQ(c.yangle, 1024);
    EXPECT_EQ(c.perspective, 0);
    EXPECT_EQ(c.position[0], start_.x + 20000);   // from the fixed point
    // An in-car camera gives the default chase camera.
    c = Camera(2);
    c.distance = 5;
    c.angle = 7;
    EXPECT_EQ(MakeChaseCamera(&c), 1280);
    EXPECT_EQ(c.type, 0);
    EXPECT_EQ(c.angle, 2048);
    EXPECT_EQ(c.distance, 1280);
    EXPECT_EQ(c.max_distance, 1280);
    EXPECT_EQ(c.offset[1], -256);
    // A chase camera only takes its distance as its longest.
    c = Camera(0);
    c.distance = 900;
    c.max_distance = 4;
    EXPECT_EQ(MakeChaseCamera(&c), 900);
    EXPECT_EQ(c.max_distance, 900);
    // Its position around the car follows the angle and distance.
    c.angle = 2048;
    c.offset[1] = -300;
    CalculateChaseCameraPosition(&c);
    EXPECT_EQ(c.position[0], start_.x);
    EXPECT_EQ(c.position[2], start_.z - 900);
    EXPECT_EQ(c.position[1], -300 - car_data[0].world_pos[1]);
}

TEST_F(DirectorEditTest, MovingAChaseCameraKeepsItsDistanceInRange) {
    struct Case {
        const char* name;
        int32_t distance;
        int keys;
        int32_t want;
    };
    const Case cases[] = {{"down just under the longest", 14970, 0x08, 15000},
                          {"down", 1000, 0x08, 1040},
                          {"up", 1000, 0x04, 960},
                          {"up and shift at 50", 50, 0x04 | 0x80, 20},
                          {"down and shift", 1000, 0x08 | 0x80, 1080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director.current_camera = Camera(0);
        Director.current_camera.distance = c.distance;
        MoveChaseCamera(c.keys);
        EXPECT_EQ(Director.current_camera.distance, c.want);
        EXPECT_EQ(Director.current_camera.max_distance, c.want);
    }
    // Left turns it 5 (10 with shift) around the car; the angle is kept as a signed 12-bit value.
    Director.current_camera = Camera(0);
    Director.current_camera.angle = 2046;
    MoveChaseCamera(0x01);
    EXPECT_EQ(Director.current_camera.yangle, 2051);
    EXPECT_EQ(Director.current_camera.angle, -2045);
    MoveChaseCamera(0x02 | 0x80);
    EXPECT_EQ(Director.current_camera.yangle, 2041);
    // Minus and plus move its height by 40.
    Director.current_camera.offset[1] = -256;
    MoveChaseCamera(0x20);
    EXPECT_EQ(Director.current_camera.offset[1], -296);
    MoveChaseCamera(0x40 | 0x80);
    EXPECT_EQ(Director.current_camera.offset[1], -216);
}

// Mode 9 moves the active camera's start: never before tick 0, never past the current tick, and a
// camera moved onto its predecessor's tick takes its place.
TEST_F(DirectorEditTest, TheStartTickMovesWithinItsBounds) {
    AddCameras({0, 150, 152});
    Director.current_camera = Near(0);
    Director.frame = 160;
    SetDirectorMode(9, 0, 0);
    Hold(205);   // right
    TickAt(160);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 150, 153}));
    for (int t = 0; t < 20; ++t) TickAt(160);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 150, 160}));   // stops at the current tick
    Release(205);
    Hold(203);   // left
    for (int t = 0; t < 10; ++t) TickAt(160);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 150}));   // ran onto the camera at 150 and replaced it
    // The camera at 0 cannot move earlier.
    DestroyCameras();
    AddCameras({0});
    for (int t = 0; t < 3; ++t) TickAt(160);
    EXPECT_EQ(Starts(), (std::vector<int>{0}));
    EXPECT_EQ(Director.mode, 9);
    // With no camera active the mode goes back to the menu.
    DestroyCameras();
    TickAt(160);
    EXPECT_EQ(Director.mode, 12);
}

TEST_F(DirectorEditTest, AimingAStaticCameraStopsAQuarterTurnUpOrDown) {
    Director.current_camera = Near(16);
    SetDirectorMode(10, 0, 0);
    Hold(200);   // up
    for (int t = 0; t < 60; ++t) TickAt(100 + t);
    EXPECT_EQ(Director.current_camera.holding_angle[0], 1024);
    EXPECT_EQ(Director.current_camera.xangle, 1024);
    Release(200);
    Hold(207);   // end: level again
    TickAt(200);
    EXPECT_EQ(Director.current_camera.holding_angle[0], 0);
    Release(207);
    Hold(208);   // down
    for (int t = 0; t < 60; ++t) TickAt(300 + t);
    EXPECT_EQ(Director.current_camera.holding_angle[0], 3072);
    Release(208);
    Hold(205);   // right: the heading turns 20 a tick
    TickAt(400);
    TickAt(401);
    EXPECT_EQ(Director.current_camera.holding_angle[1], 4096 - 40);
    EXPECT_EQ(Director.current_camera.angle, 4056);
    EXPECT_EQ(Director.current_camera.yangle, 4056);
    Release(205);
    const int32_t y = Director.current_camera.holding_position[1];
    Hold(74);    // numeric minus: 40 higher
    TickAt(402);
    EXPECT_EQ(Director.current_camera.holding_position[1], y - 40);
}

TEST_F(DirectorEditTest, TheSelectKeyHeldSinceEnteringDoesNotLeaveAnEditMode) {
    Director.current_camera = Near(16);
    Director.menu_item = 6;
    Hold(28);
    SetDirectorMode(8, 0, 0);
    for (int t = 0; t < 3; ++t) TickAt(100 + t);
    EXPECT_EQ(Director.mode, 8);
    Release(28);
    TickAt(103);
    EXPECT_EQ(Director.mode, 8);
    Hold(28);
    TickAt(104);
    EXPECT_EQ(Director.mode, 12);
    EXPECT_EQ(Director.menu_item, 6);
}

TEST_F(DirectorEditTest, AStaticCameraMovedTooFarIsPulledBackTowardThePlayer) {
    DIRECTOR_CAMERA& c = Director.current_camera;
    c = Camera(16);
    c.position[0] = c.holding_position[0] = start_.x;
    c.position[2] = c.holding_position[2] = start_.z + 16000;
    c.position[1] = c.holding_position[1] = -road_ - 600;
    camera_position = {float(start_.x), float(-road_ - 600), float(start_.z + 15990), 0.0f};
    SetDirectorMode(8, 0, 0);
    TickAt(100);   // no key held: the camera stays where it is and the rule pulls it in
    EXPECT_EQ(c.holding_position[0], start_.x);
    EXPECT_EQ(c.holding_position[2], start_.z + 15000);
    EXPECT_EQ(c.position[2], start_.z + 15000);
    EXPECT_EQ(Director.active_camera, &Director.current_camera);
    // A chase camera that far away keeps its place and takes the longest distance.
    DIRECTOR_CAMERA chase = Camera(0);
    chase.position[0] = start_.x + 20000;
    chase.position[2] = start_.z;
    EXPECT_EQ(CorrectCamera(&chase), 1);
    EXPECT_EQ(chase.distance, 15000);
    EXPECT_EQ(chase.max_distance, 15000);
    EXPECT_EQ(chase.position[0], start_.x + 20000);
}

TEST_F(DirectorEditTest, MovingAFreeCameraFollowsTheViewAndIsUndoneWhereItMayNotGo) {
    // Looking along +z: up moves forward by 20, shift by 80.
    CreateIdentityMatrix(&inv_camera_matrix);
    DIRECTOR_CAMERA& c = Director.current_camera;
    c = Camera(17);
    c.position[0] = c.holding_position[0] = start_.x;
    c.position[2] = c.holding_position[2] = start_.z + 2000;
    c.position[1] = c.holding_position[1] = -road_ - 600;
    camera_position = {float(start_.x), float(-road_ - 600), float(start_.z + 2000), 0.0f};
    SetDirectorMode(8, 0, 0);
    Hold(200);
    TickAt(100);
    EXPECT_EQ(c.position[2], start_.z + 2020);
    Hold(42);
    TickAt(101);
    EXPECT_EQ(c.position[2], start_.z + 2100);
    Release(200);
    Release(42);
    Hold(205);   // right: along the view's x axis
    TickAt(102);
    EXPECT_EQ(c.position[0], start_.x + 20);
    EXPECT_EQ(c.holding_position[0], start_.x + 20);
}

TEST_F(DirectorEditTest, TheTripodCommands) {
    DIRECTOR_CAMERA& c = Director.current_camera;
    // 23: a static or watch camera is moved (mode 8); a chase camera is not.
    c = Camera(0);
    ChangeTripodCamera(23);
    EXPECT_EQ(Director.mode, 0);
    c = Camera(17);
    ChangeTripodCamera(23);
    EXPECT_EQ(Director.mode, 8);
    // 24: locks the camera where it stands as a watch camera, unless it rides in a car.
    c = Camera(0);
    c.position[0] = 11, c.position[1] = -22, c.position[2] = 33;
    ChangeTripodCamera(24);
    EXPECT_EQ(c.type, 17);
    EXPECT_EQ(c.holding_position[0], 11);
    EXPECT_EQ(c.holding_position[1], -22);
    EXPECT_EQ(c.holding_position[2], 33);
    c = Camera(2);
    ChangeTripodCamera(24);
    EXPECT_EQ(c.type, 2);
    // 25: a watch camera becomes a static camera aimed at its car.
    c = Camera(17);
    c.target_car = 0;
    c.position[0] = start_.x + 1000;
    c.position[1] = -road_ - 400;
    c.position[2] = start_.z;
    ChangeTripodCamera(25);
    EXPECT_EQ(c.type, 16);
    EXPECT_EQ(c.holding_position[0], start_.x + 1000);
    const int heading = 1024;   // the car lies toward -x (3072); the heading is its negation
    EXPECT_EQ(c.holding_angle[1], heading);
    EXPECT_EQ(c.angle, heading);
    EXPECT_EQ(c.yangle, heading);
    EXPECT_EQ(c.holding_angle[0], Arc_Tan(car_data[0].world_pos[1] - c.position[1], 1000));
    EXPECT_EQ(c.xangle, c.holding_angle[0]);
    // ... and a static camera is aimed by hand (mode 10).
    ChangeTripodCamera(25);
    EXPECT_EQ(Director.mode, 10);
    // 26: a watch camera's zoom toggles; any other value becomes 0.
    c = Camera(17);
    ChangeTripodCamera(26);
    EXPECT_EQ(c.perspective, 1);
    ChangeTripodCamera(26);
    EXPECT_EQ(c.perspective, 0);
    c.perspective = 5;
    ChangeTripodCamera(26);
    EXPECT_EQ(c.perspective, 0);
    c = Camera(16);
    ChangeTripodCamera(26);
    EXPECT_EQ(c.perspective, 0);
    // Anything else is logged.
    gDebugLogKeyDirector = 1;
    ChangeTripodCamera(27);
    gDebugLogKeyDirector = 0;
    EXPECT_NE(ReadTextFile(root_.documents("debug.log")).find("ChangeTripodCamera: Unknown command id."),
              std::string::npos);
}

}  // namespace
