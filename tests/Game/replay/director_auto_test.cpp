// The auto director and camera switching: where the generator puts each kind of camera along the
// waypoints, the auto director's rule (one camera per waypoint tick, none near the end or near a
// camera already there), the pursuers, the switch-camera cycle and its repair of a fixed camera
// the car has left behind.
#include <cstdlib>
#include <vector>

#include "Game/replay/director_test_support.h"
#include "Game/vehicles/road_surface.h"
#include "Game/world/map_stream.h"

namespace {

class AutoDirectorTest : public DirectorTest {
protected:
    void SetUp() override {
        DirectorTest::SetUp();
        start_ = DrivingCity().start;
        PlacePlayer(start_.x, start_.z, 0);
        SetWaypoints(20);
        Director.replay_length = 3000;
        ShowingAChaseCamera();
    }
    // The camera shown is a chase camera behind the player's car (as it is once a replay runs).
    static void ShowingAChaseCamera() { Director.current_camera = Camera(0, 0); }
    VehicleCitySpot start_;
};

TEST_F(AutoDirectorTest, TheAutoDirectorPlacesACameraAtEachWaypointTick) {
    AddCameras({2, 500});
    Director.frame = 100;
    SetDirectorMode(3, 0, 0);
    TickAt(152);   // waypoint 1; the nearest camera (tick 2) is 150 ticks away
    EXPECT_EQ(Starts(), (std::vector<int>{2, 152, 500}));
    EXPECT_EQ(Director.camera_list[1]->generated, 1);
    EXPECT_EQ(Director.active_camera, Director.camera_list[1]);
    EXPECT_EQ(Director.playing_camera, 1);
    TickAt(153);   // not a waypoint tick
    EXPECT_EQ(Starts(), (std::vector<int>{2, 152, 500}));
    TickAt(452);   // waypoint 3: the camera at 500 is 48 ticks away
    EXPECT_EQ(Starts(), (std::vector<int>{2, 152, 500}));
    TickAt(752);   // waypoint 5: 252 ticks from the camera at 500
    EXPECT_EQ(Starts(), (std::vector<int>{2, 152, 500, 752}));
}

TEST_F(AutoDirectorTest, NoCameraIsMadeWithin150TicksOfTheEnd) {
    Director.replay_length = 1000;
    AddCameras({2});
    Director.frame = 800;
    SetDirectorMode(3, 0, 0);
    TickAt(902);   // waypoint 6: 902 + 150 reaches past the end
    EXPECT_EQ(Starts(), (std::vector<int>{2}));
    TickAt(752);   // waypoint 5: 752 + 150 = 902 is still inside
    EXPECT_EQ(Starts(), (std::vector<int>{2, 752}));
}

TEST_F(AutoDirectorTest, WithAnEmptyListACameraIsMadeAtOnce) {
    Director.frame = 0;
    SetDirectorMode(3, 0, 0);
    ClearCallLog();
    TickAt(0);
    ASSERT_EQ(Starts(), (std::vector<int>{2}));   // before tick 4 it starts at tick 2
    EXPECT_EQ(Director.active_camera, Director.camera_list[0]);
    EXPECT_EQ(Director.current_camera.generated, 1);
    EXPECT_EQ(CountCalls("Listener(" + std::to_string(Director.camera_list[0]->position[0]) + "," +
                         std::to_string(Director.camera_list[0]->position[1]) + "," +
                         std::to_string(Director.camera_list[0]->position[2]) + ")"),
              1)
        << DescribeCalls();
    // While a mini cut scene runs nothing is made.
    ResetDirector();
    SetWaypoints(20);
    Director.replay_length = 3000;
    ShowingAChaseCamera();
    CutSceneActive = 1;
    SetDirectorMode(3, 0, 0);
    TickAt(0);
    EXPECT_EQ(Director.camera_count, 0);
    CutSceneActive = 0;
}

TEST_F(AutoDirectorTest, EachKindOfCameraIsPlacedAlongTheWaypoints) {
    const WAYPOINT* w = Director.waypoints;   // waypoint k at (start x, start z + 1500 k)
    Director.frame = 100;                     // between waypoints 0 and 1
    struct Case {
        int choice;
        int32_t type, perspective, target;
        int32_t x, z;   // where it stands
    };
    const Case cases[] = {
        // Chase 1280 behind the player's car (heading 0 looks along +z).
        {0, 0, 0, 0, start_.x, start_.z - 1280},
        {1, 17, 0, 0, w[0].x, w[0].z + (w[1].z - w[0].z) / 2},   // watch: the midpoint
        {2, 17, 0, 0, w[0].x, w[0].z + 750},
        {3, 17, 1, 0, w[0].x, w[0].z + 750},                     // with its zoom
        {4, 17, 0, 0, w[0].x, w[0].z + 750},
        {6, 17, 1, 0, w[0].x, w[0].z + 750},
        {7, 17, 0, 0, w[0].x, w[0].z + 750},
        {5, 2, 0, 0, w[1].x, w[1].z},                            // in car: the next waypoint
        {8, 8, 0, 0, w[1].x, w[1].z},                            // bumper view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        DIRECTOR_CAMERA cam{};
        ASSERT_EQ(CreateNewCamera(&cam, c.choice), 1);
        EXPECT_EQ(cam.type, c.type);
        EXPECT_EQ(cam.perspective, c.perspective);
        EXPECT_EQ(cam.target_car, c.target);
        EXPECT_EQ(cam.generated, 1);
        EXPECT_EQ(cam.position[0], c.x);
        EXPECT_EQ(cam.position[2], c.z);
        // Between 70 and 1093 units above the ground; the fixed point is where it stands.
        const IVECTOR at{cam.position[0], 0, cam.position[2], 0};
        const int ground = MapHeightInt(&at);
        EXPECT_LE(cam.position[1], -ground - 70);
        EXPECT_GE(cam.position[1], -ground - 70 - 1023);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(cam.holding_position[k], cam.position[k]);
        if (c.choice == 0) {
            EXPECT_EQ(cam.distance, 1280);
            EXPECT_EQ(cam.angle, 2048);
            EXPECT_EQ(cam.offset[1], -256);
        }
    }
    // The auto choice draws a kind 0 to 7; a chase camera it makes stands 2000 to 3534 away.
    for (int n = 0; n < 40; ++n) {
        DIRECTOR_CAMERA cam{};
        ASSERT_EQ(CreateNewAutoCamera(&cam), 1);
        EXPECT_TRUE(cam.type == 0 || cam.type == 17 || cam.type == 2) << cam.type;
        if (cam.type == 0) {
            EXPECT_GE(cam.distance, 2000);
            EXPECT_LE(cam.distance, 2000 + 1023 + 511);
            EXPECT_LE(cam.offset[1], -100);
            EXPECT_GE(cam.offset[1], -355);
        }
    }
}

TEST_F(AutoDirectorTest, TheGeneratorFallsBackWhereItCannotPlaceTheKindAsked) {
    DIRECTOR_CAMERA cam{};
    // No waypoint ahead: nothing is made.
    Director.frame = 3000;
    EXPECT_EQ(CreateNewCamera(&cam, 1), 0);
    // The tick has reached the next waypoint's tick: the default chase camera.
    Director.waypoints[1].frame = 50;
    Director.frame = 60;
    ASSERT_EQ(CreateNewCamera(&cam, 1), 1);
    EXPECT_EQ(cam.type, 0);
    EXPECT_EQ(cam.distance, 1280);
    EXPECT_EQ(cam.generated, 0);
    Director.waypoints[1].frame = 152;
    // The next waypoint lies past the end of the replay: a chase camera on the player.
    Director.replay_length = 120;
    Director.frame = 100;
    ASSERT_EQ(CreateNewCamera(&cam, 1), 1);
    EXPECT_EQ(cam.type, 0);
    EXPECT_EQ(cam.target_car, 0);
    Director.replay_length = 3000;
    // A watch camera whose place lies in a region that is not loaded rides in the player's car.
    int32_t saved[kRegionSlots];
    for (int i = 0; i < kRegionSlots; ++i) saved[i] = regions_unpacked[i], regions_unpacked[i] = -1;
    ASSERT_EQ(CreateNewCamera(&cam, 1), 1);
    EXPECT_EQ(cam.type, 2);
    EXPECT_EQ(cam.target_car, 0);
    EXPECT_EQ(ValidRegion(start_.x, start_.z), 0);
    for (int i = 0; i < kRegionSlots; ++i) regions_unpacked[i] = saved[i];
    EXPECT_GT(ValidRegion(start_.x, start_.z), 0);
    EXPECT_EQ(ValidRegion(10000000, 0), 0);   // off the map
    // On the driving test's ground every camera stands 200 above the road.
    GameLevel = 4;
    ASSERT_EQ(CreateNewCamera(&cam, 1), 1);
    const IVECTOR at{cam.position[0], 0, cam.position[2], 0};
    EXPECT_EQ(cam.position[1], -MapHeightInt(&at) - 200);
    GameLevel = 0;
}

TEST_F(AutoDirectorTest, PursuersAreStepppedThroughInSlotOrder) {
    EXPECT_EQ(CountPursuers(), 0);
    EXPECT_EQ(SelectCameraCar(0), 0);
    for (int slot : {3, 9, 20}) PoliceCar(slot, start_.x + 1000 * slot, start_.z);
    PoliceCar(30, start_.x + 31000, start_.z);          // too far away
    PoliceCar(40, start_.x, start_.z + 100, false);     // not pursuing
    PoliceCar(64, start_.x, start_.z + 100);            // the chase car's slot never counts
    EXPECT_EQ(CountPursuers(), 3);
    EXPECT_EQ(SelectCameraCar(0), 4);
    EXPECT_EQ(SelectCameraCar(4), 10);
    EXPECT_EQ(SelectCameraCar(10), 21);
    EXPECT_EQ(SelectCameraCar(21), 0);
    EXPECT_EQ(SelectCameraCar(64), 0);
}

// The last traffic slot, 63, drives car 64: a police car there is a pursuer like any other, the
// next police car after car 21, and the one the police in-car camera rides in when it is alone.
TEST_F(AutoDirectorTest, APoliceCarInTheLastTrafficSlotIsTheNextPoliceCar) {
    PoliceCar(63, start_.x + 2000, start_.z);
    EXPECT_EQ(CountPursuers(), 1);
    EXPECT_EQ(SelectCameraCar(0), 64);
    EXPECT_EQ(SelectCameraCar(63), 64);
    EXPECT_EQ(SelectCameraCar(64), 0);
    PoliceCar(20, start_.x + 1000, start_.z);
    EXPECT_EQ(CountPursuers(), 2);
    EXPECT_EQ(SelectCameraCar(0), 21);
    EXPECT_EQ(SelectCameraCar(21), 64);
    civilian_ai_data[20] = {};
    // The switch cycle's police in-car camera.
    Director.frame = 200;
    AddCameras({2, 100});
    switchCameraIndex = 1;
    SwitchNextCamera();
    EXPECT_EQ(switchCameraIndex, 2);
    EXPECT_EQ(Director.current_camera.type, 2);
    EXPECT_EQ(Director.current_camera.target_car, 64);
    ResetSwitchCamera();
}

TEST_F(AutoDirectorTest, TheSwitchCycleSkipsThePoliceInCarCameraWithoutPursuers) {
    Director.frame = 200;
    AddCameras({2, 100});
    switchCameraIndex = 2;
    EXPECT_EQ(SetSwitchNextCamera(), 0);
    EXPECT_EQ(Starts(), (std::vector<int>{2, 100}));   // the list is kept
    switchCameraIndex = 1;
    SwitchNextCamera();
    EXPECT_EQ(switchCameraIndex, 3);
    EXPECT_EQ(Starts(), (std::vector<int>{200}));
    EXPECT_EQ(Director.camera_list[0]->type, 8);
    EXPECT_EQ(cameraview, 8);
    // With a pursuer the police in-car camera rides in its car.
    PoliceCar(6, start_.x + 2000, start_.z);
    switchCameraIndex = 1;
    SwitchNextCamera();
    EXPECT_EQ(switchCameraIndex, 2);
    EXPECT_EQ(Director.current_camera.type, 2);
    EXPECT_EQ(Director.current_camera.target_car, 7);
    // The cycle wraps: after the bumper view comes the chase camera.
    switchCameraIndex = 3;
    SwitchNextCamera();
    EXPECT_EQ(switchCameraIndex, 0);
    EXPECT_EQ(Director.current_camera.type, 0);
    ResetSwitchCamera();
    EXPECT_EQ(switchCameraIndex, 0);
}

TEST_F(AutoDirectorTest, AFixedCameraTheCarHasLeftBehindIsReplaced) {
    Director.frame = 400;   // the next waypoint is number 3, at tick 452
    DIRECTOR_CAMERA& current = Director.current_camera;
    for (int32_t type : {16, 17, 0}) {
        SCOPED_TRACE(type);
        DestroyCameras();
        AddCameras({350});
        current = Camera(type, 350);   // 102 ticks before the waypoint: kept
        CheckSwitchNextCamera();
        EXPECT_EQ(Starts(), (std::vector<int>{350}));
        current = Camera(type, 301);   // 151 ticks: replaced by the cycle's camera, starting now
        switchCameraIndex = 0;
        CheckSwitchNextCamera();
        EXPECT_EQ(Starts(), type == 0 ? std::vector<int>{350} : std::vector<int>{400});
    }
    // Without waypoints nothing is checked.
    DestroyWaypoints();
    DestroyCameras();
    AddCameras({2});
    current = Camera(16, 2);
    CheckSwitchNextCamera();
    EXPECT_EQ(Starts(), (std::vector<int>{2}));
}

}  // namespace
