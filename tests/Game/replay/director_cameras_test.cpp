// The director's cameras: the 140-byte record as stored, the sorted list and its lookups by tick,
// inserting, replacing and deleting, the waypoint lookups, the copy to and from the game camera's
// live state, playback of the list and the two repairs of cameras on a vanished police car or too
// far from their car.
#include <vector>

#include "Game/replay/director_test_support.h"
#include "Game/world/level_map.h"
#include "Game/world/level_models.h"

namespace {

TEST_F(DirectorTest, TheCameraRecordIsStoredFieldByFieldAtItsOffsets) {
    DIRECTOR_CAMERA c{};
    c.type = 17;
    c.index = 3;
    c.distance = 0x01020304;
    c.max_distance = 5;
    c.target_car = 12;
    c.start_frame = 450;
    c.angle = 2048;
    c.yangle = 100;
    c.xangle = -20;
    c.generated = 1;
    c.perspective = 1;
    c.position[0] = -7;
    c.position[3] = 9;
    c.holding_position[1] = -300;
    c.offset[1] = -256;
    c.holding_angle[0] = 1024;
    c.holding_angle[1] = -2;
    c.holding_angle[2] = 3;
    uint8_t bytes[kDirectorCameraBytes];
    WriteDirectorCamera(c, bytes);
    auto s32 = [&](size_t at) {
        return int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                       uint32_t(bytes[at + 3]) << 24);
    };
    auto s16 = [&](size_t at) { return int16_t(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(s32(0), 17);
    EXPECT_EQ(s32(4), 3);
    EXPECT_EQ(bytes[8], 0x04);
    EXPECT_EQ(bytes[11], 0x01);
    EXPECT_EQ(s32(16), 12);
    EXPECT_EQ(s32(20), 450);
    EXPECT_EQ(s32(24), 2048);
    EXPECT_EQ(s32(28), 100);
    EXPECT_EQ(s32(32), -20);
    for (size_t at = 36; at < 68; ++at) EXPECT_EQ(bytes[at], 0) << at;
    EXPECT_EQ(s32(68), 1);
    EXPECT_EQ(s32(72), 1);
    EXPECT_EQ(s32(76), -7);
    EXPECT_EQ(s32(88), 9);
    EXPECT_EQ(s32(96), -300);
    EXPECT_EQ(s32(112), -256);
    EXPECT_EQ(s16(124), 1024);
    EXPECT_EQ(s16(126), -2);
    EXPECT_EQ(s16(128), 3);
    DIRECTOR_CAMERA back{};
    ASSERT_TRUE(ReadDirectorCamera(std::span<const uint8_t>(bytes, sizeof bytes), back));
    EXPECT_EQ(std::memcmp(&back, &c, sizeof c), 0);
    EXPECT_FALSE(ReadDirectorCamera(std::span<const uint8_t>(bytes, 139), back));
}

TEST_F(DirectorTest, TheActiveCameraIsTheLastStartingAtOrBeforeATick) {
    AddCameras({600, 2, 300});   // added out of order: the list is kept sorted
    EXPECT_EQ(Starts(), (std::vector<int>{2, 300, 600}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Director.camera_list[i]->index, i);
    struct Case {
        int tick;
        int want;   // start of the active camera, -1 none
    };
    for (const Case& c : {Case{299, 2}, Case{300, 300}, Case{1000, 600}, Case{1, -1}, Case{2, 2}}) {
        const DIRECTOR_CAMERA* a = GetActiveCamera(c.tick);
        EXPECT_EQ(a ? a->start_frame : -1, c.want) << c.tick;
    }
    ASSERT_NE(GetCameraByFrameIndex(300), nullptr);
    EXPECT_EQ(GetCameraByFrameIndex(300)->index, 1);
    EXPECT_EQ(GetCameraByFrameIndex(301), nullptr);
    EXPECT_EQ(GetCameraByFrameIndexSoft(600), Director.camera_list[2]);
    EXPECT_EQ(GetCamera(3), nullptr);
    EXPECT_EQ(GetCamera(-1), nullptr);
    EXPECT_EQ(DistanceToCamera(GetCamera(1), 250), 50);
}

TEST_F(DirectorTest, TheNearestCameraTakesTheEarlierOnATie) {
    AddCameras({2, 300, 600});
    ASSERT_NE(GetNearestDirectorCamera(290), nullptr);
    EXPECT_EQ(GetNearestDirectorCamera(290)->start_frame, 300);
    DestroyCameras();
    AddCameras({250, 330});
    EXPECT_EQ(GetNearestDirectorCamera(290)->start_frame, 250);
    // Only cameras closer than replay_length + 500 count.
    Director.replay_length = 100;
    EXPECT_EQ(GetNearestDirectorCamera(930), nullptr);   // 600 ticks from the last
    EXPECT_EQ(GetNearestDirectorCamera(929)->start_frame, 330);
}

TEST_F(DirectorTest, AddingACameraAtATickReplacesTheOneStartingThen) {
    AddCameras({2, 300, 600});
    DIRECTOR_CAMERA c = Camera(17);
    const DIRECTOR_CAMERA* added = AddDirectorCamera(&c, 300);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Director.camera_count, 3);
    EXPECT_EQ(Starts(), (std::vector<int>{2, 300, 600}));
    EXPECT_EQ(Director.camera_list[1]->type, 17);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Director.camera_list[i]->index, i);
    // Adding a list record onto its own tick copies it first.
    EXPECT_NE(AddDirectorCamera(Director.camera_list[2], 600), nullptr);
    EXPECT_EQ(Director.camera_count, 3);
    // SetCamera copies into a record; an index outside the list is refused.
    c.type = 2;
    EXPECT_EQ(SetCamera(&c, 0), 1);
    EXPECT_EQ(Director.camera_list[0]->type, 2);
    EXPECT_EQ(SetCamera(&c, 3), 0);
}

TEST_F(DirectorTest, InsertingAndDeletingRenumberTheList) {
    const DIRECTOR_CAMERA c = Camera(0, 10);
    InsertCamera(&c, 0);
    InsertCamera(&c, 0);
    InsertCamera(&c, 99);   // any other position appends
    InsertCamera(&c, 1);
    ASSERT_EQ(Director.camera_count, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Director.camera_list[i]->index, i);
    Director.active_camera = Director.camera_list[2];
    DeleteCamera(2);
    EXPECT_EQ(Director.active_camera, nullptr);
    EXPECT_EQ(Director.camera_count, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Director.camera_list[i]->index, i);
    DeleteCamera(7);   // no such camera: logged, nothing changes
    EXPECT_EQ(Director.camera_count, 3);
    DeleteCamera(0);
    DeleteCamera(0);
    Director.active_camera = Director.camera_list[0];
    DeleteCamera(0);   // the only camera: the list is empty
    EXPECT_EQ(Director.camera_count, 0);
    EXPECT_EQ(Director.camera_list, nullptr);
    EXPECT_EQ(Director.active_camera, nullptr);
}

TEST_F(DirectorTest, WaypointLookups) {
    SetWaypoints(4);
    struct Case {
        int tick;
        int next, exact;   // waypoint numbers, -1 none
    };
    const Case cases[] = {{0, 1, -1},   {1, 1, -1},   {2, 1, 0},   {149, 1, -1}, {150, 2, -1},
                          {152, 2, 1},  {153, 2, -1}, {302, 3, 2}, {452, -1, 3}, {602, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        const WAYPOINT* next = GetWaypoint(c.tick);
        const WAYPOINT* exact = GetExactWaypoint(c.tick);
        EXPECT_EQ(next ? int(next - Director.waypoints) : -1, c.next);
        EXPECT_EQ(exact ? int(exact - Director.waypoints) : -1, c.exact);
    }
    DestroyWaypoints();
    EXPECT_EQ(GetWaypoint(0), nullptr);
    EXPECT_EQ(GetExactWaypoint(2), nullptr);
}

TEST_F(DirectorTest, ACameraRecordIsCopiedToTheLiveCameraAndBack) {
    DIRECTOR_CAMERA c = Camera(17, 40);
    c.position[0] = 100, c.position[1] = -200, c.position[2] = 300;
    c.holding_position[0] = 101, c.holding_position[1] = -201, c.holding_position[2] = 301;
    c.offset[0] = 1, c.offset[1] = -256, c.offset[2] = 3;
    c.holding_angle[0] = 10, c.holding_angle[1] = 20, c.holding_angle[2] = 30;
    c.distance = 900, c.max_distance = 1000, c.angle = 2000, c.yangle = 77, c.xangle = 88;
    c.target_car = -1;
    c.perspective = 1;
    SetCurrentCamera(&c);
    EXPECT_EQ(cameraview, 17);
    EXPECT_EQ(TargetCar, 0);
    EXPECT_EQ(c.target_car, 0);   // -1 is stored back as 0
    EXPECT_EQ(CamPerspectiveMode, 1);
    EXPECT_EQ(camera_position.x, 100.0f);
    EXPECT_EQ(holding_camera_position.z, 301.0f);
    EXPECT_EQ(CameraPos.y, -256.0f);
    EXPECT_EQ(holding_camera_angle.y, 20);
    EXPECT_EQ(gCameraDistance, 900.0f);
    EXPECT_EQ(gCameraMaxDistance, 1000.0f);
    EXPECT_EQ(gCameraAngle, 2000);
    EXPECT_EQ(current_camera_yangle, 77);
    EXPECT_EQ(current_camera_xangle, 88);
    camera_position.x = -12.75f;   // truncated toward zero on the way back
    DIRECTOR_CAMERA back{};
    GetCurrentCamera(&back);
    EXPECT_EQ(back.position[0], -12);
    EXPECT_EQ(back.holding_position[1], -201);
    EXPECT_EQ(back.type, 17);
    EXPECT_EQ(back.perspective, 1);
    EXPECT_EQ(back.distance, 900);
    // Any other type: the live perspective and the record's are cleared.
    c.type = 16;
    SetCurrentCamera(&c);
    EXPECT_EQ(CamPerspectiveMode, 0);
    EXPECT_EQ(c.perspective, 0);
    GetCurrentCamera(&back);
    EXPECT_EQ(back.perspective, 0);
}

TEST_F(DirectorTest, AnInCarCameraRidesInItsCar) {
    PlacePlayer(3000, 4500, 1024);
    DIRECTOR_CAMERA c = Camera(2);
    c.target_car = 0;
    camera_position = {0.0f, 0.0f, 0.0f, 0.0f};
    SetCurrentCamera(&c);
    EXPECT_EQ(CameraInCar, 0);
    EXPECT_EQ(cameraview, 2);
    // The camera was placed in the car.
    EXPECT_NEAR(camera_position.x, 3000.0f, 200.0f);
    EXPECT_NEAR(camera_position.z, 4500.0f, 200.0f);
}

TEST_F(DirectorTest, PlaybackPicksTheActiveCameraAndMovesTheListenerOnAChange) {
    DIRECTOR_CAMERA a = Camera(17), b = Camera(17);
    a.position[0] = 111;
    b.position[0] = 222;
    AddDirectorCamera(&a, 2);
    AddDirectorCamera(&b, 300);
    Director.playing_camera = 0;
    std::vector<std::string> heard;
    for (int t : {0, 2, 3, 299, 300, 301}) {
        Director.frame = t;
        ClearCallLog();
        PlayDirectorReplay(0);
        heard.push_back(CallLog().empty() ? "" : CallLog().back());
    }
    // Tick 0: no camera yet; the first camera has index 0 = playing_camera, so nothing is heard.
    EXPECT_EQ(heard, (std::vector<std::string>{"", "", "", "", "Listener(222,0,0)", ""}));
    EXPECT_EQ(Director.active_camera, Director.camera_list[1]);
    EXPECT_EQ(Director.current_camera.position[0], 222);
    EXPECT_EQ(Director.playing_camera, 1);
}

// A camera on a police car is kept while that car is a police car; once its traffic slot is freed
// a chase camera becomes the default chase camera behind the player, starting at the current tick.
TEST_F(DirectorTest, ACameraOnAVanishedPoliceCarFallsBackToThePlayer) {
    PlacePlayer(0, 0, 0);
    PoliceCar(11, 5000, 5000);
    AddCameras({2});
    Director.frame = 400;
    DIRECTOR_CAMERA& current = Director.current_camera;
    current = Camera(0, 2);
    current.target_car = 12;
    current.angle = 100;
    CheckValidTargetCar(&current);
    EXPECT_EQ(current.target_car, 12);
    EXPECT_EQ(Director.camera_count, 1);
    civilian_ai_data[11] = CIVILIAN_AI_DATA{};   // the slot is freed
    CheckValidTargetCar(&current);
    EXPECT_EQ(current.target_car, 0);
    EXPECT_EQ(current.type, 0);
    EXPECT_EQ(current.angle, 2048);
    EXPECT_EQ(current.distance, 1280);
    EXPECT_EQ(current.offset[1], -256);
    EXPECT_EQ(Starts(), (std::vector<int>{2, 400}));
    // An in-car camera stays in-car, now in the player's car; a static camera is not checked.
    current = Camera(2, 2);
    current.target_car = 30;
    CheckValidTargetCar(&current);
    EXPECT_EQ(current.type, 2);
    EXPECT_EQ(current.target_car, 0);
    current = Camera(16, 2);
    current.target_car = 30;
    CheckValidTargetCar(&current);
    EXPECT_EQ(current.target_car, 30);
}

TEST_F(DirectorTest, AWatchCameraTooFarFromItsCarInATrainingDemonstrationBecomesAChaseCamera) {
    PlacePlayer(0, 0, 0);
    Director.mode = 15;
    Director.frame = 500;
    DIRECTOR_CAMERA& current = Director.current_camera;
    current = Camera(17, 2);
    current.position[0] = 40000;
    current.distance = current.max_distance = 1280;
    CheckCameraDistance(&current);
    EXPECT_EQ(current.type, 0);
    EXPECT_EQ(current.target_car, 0);
    EXPECT_EQ(current.angle, 1280);
    EXPECT_EQ(current.offset[1], -256);
    EXPECT_EQ(current.max_distance, 1280);   // distances unchanged
    EXPECT_EQ(Starts(), (std::vector<int>{500}));
    // At 29999 units nothing happens.
    current = Camera(17, 2);
    current.position[0] = 29999;
    CheckCameraDistance(&current);
    EXPECT_EQ(current.type, 17);
    // In-car and bumper views are exempt; mode 0 checks nothing.
    for (int type : {2, 8, 9, 10}) {
        current = Camera(type, 2);
        current.max_distance = 90000;
        current.position[0] = 90000;
        CheckCameraDistance(&current);
        EXPECT_EQ(current.type, type);
    }
    Director.mode = 0;
    current = Camera(17, 2);
    current.position[0] = 90000;
    CheckCameraDistance(&current);
    EXPECT_EQ(current.type, 17);
}

// A chase camera closer than 100 units: at the start (or in a training demonstration) it becomes
// the default chase camera in place of the active one; later the switch-camera cycle starts again.
TEST_F(DirectorTest, AChaseCameraTooCloseIsReplaced) {
    PlacePlayer(0, 0, 0);
    SetWaypoints(20);
    Director.mode = 4;
    AddCameras({0});
    Director.frame = 1;
    DIRECTOR_CAMERA& current = Director.current_camera;
    current = Camera(0, 0);
    current.max_distance = 99;
    CheckCameraDistance(&current);
    EXPECT_EQ(current.max_distance, 1280);
    EXPECT_EQ(Starts(), (std::vector<int>{0}));   // replaced the active camera at its start
    EXPECT_EQ(Director.camera_list[0]->max_distance, 1280);
    // Later: the cycle makes a new camera of the next kind (switch index 0: a chase camera) now.
    Director.frame = 100;
    current.max_distance = 50;
    CheckCameraDistance(&current);
    EXPECT_EQ(Starts(), (std::vector<int>{100}));
    EXPECT_EQ(Director.current_camera.type, 0);
    EXPECT_EQ(Director.current_camera.max_distance, 1280);
}

TEST_F(DirectorTest, TheCollisionFilterTakesLargeObjectsThatAreNotSmashable) {
    std::vector<MODEL> models(3);
    models[0].flags = 0;
    models[0].xz_radius = 200.0f;
    models[1].flags = 0x400;   // smashable
    models[1].xz_radius = 900.0f;
    models[2].flags = 0;
    models[2].xz_radius = 199.9f;
    const int32_t saved_count = num_level_models;
    MODEL* saved[3] = {model_pointers[0], model_pointers[1], model_pointers[2]};
    num_level_models = 3;
    for (int i = 0; i < 3; ++i) model_pointers[i] = &models[size_t(i)];
    _OUT_CELL_OBJECT o{};
    const int want[] = {1, 0, 0};
    for (int i = 0; i < 3; ++i) {
        o.model = i;
        EXPECT_EQ(CheckDirectorCameraCollide(&o), want[i]) << i;
    }
    o.model = 3;   // past the level's models
    EXPECT_EQ(CheckDirectorCameraCollide(&o), 0);
    o.model = -1;
    EXPECT_EQ(CheckDirectorCameraCollide(&o), 0);
    EXPECT_EQ(ApplyDirectorCollision(123, 456), 1);
    for (int i = 0; i < 3; ++i) model_pointers[i] = saved[i];
    num_level_models = saved_count;
}

TEST_F(DirectorTest, TheCameraTypesHaveTheirNames) {
    EXPECT_STREQ(CameraType(0), "Chase camera");
    EXPECT_STREQ(CameraType(1), "Flying camera");
    EXPECT_STREQ(CameraType(2), "In car camera");
    EXPECT_STREQ(CameraType(16), "Static camera");
    EXPECT_STREQ(CameraType(17), "Watch car camera");
    EXPECT_STREQ(CameraType(8), "WARNING! Unknown camera type.");
}

}  // namespace
