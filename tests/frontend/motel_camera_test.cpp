// The motel scene's camera paths: the spline nodes of a glide between views worked by hand from
// the view tables (car-park rings of 10 and 15 points, a room view and its close-up), the ticks a
// glide takes, placing at the resting view, and re-targeting a running glide.
#include "frontend/motel_camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "Game/shared/camera_position.h"
#include "frontend/motel_scene.h"

namespace {

class MotelCamera : public testing::Test {
protected:
    void SetUp() override {
        // Point k sits at x = k and is passed at frame 10 k.
        for (int k = 0; k < kFlyByPoints; ++k) {
            control_points[k] = {};
            control_points[k].position.x = float(k);
            control_points[k].rotation.w = 1.0f;
            control_points[k].zoom = 384.0f;
            control_points[k].frame = 10 * k;
        }
        ResetCamera();
    }
    static std::vector<int> NodePoints() {
        std::vector<int> points;
        for (int i = 0; i <= num_nodes; ++i) points.push_back(int(sequence[i].position.x));
        return points;
    }
    static std::vector<int> NodeFrames() {
        std::vector<int> frames;
        for (int i = 0; i <= num_nodes; ++i) frames.push_back(sequence[i].frame);
        return frames;
    }
    // Steps the path until it ends; the number of steps.
    static int Glide() {
        int steps = 0;
        while (gCameraMoving && steps < 1000) {
            FollowCameraPath();
            ++steps;
        }
        return steps;
    }
};

TEST_F(MotelCamera, ARingMoveWalksTheRingPointsAndEndsOnTheTargetsPoint) {
    struct Case {
        int from, to;
        std::vector<int> points, frames;
        int steps;        // from node 1's frame to the second-last node's frame, the landing step included
        int rests_at;     // the point the camera is set on at the end
    };
    const Case cases[] = {
        // Car park 0, forward: the ring of 10 wraps; the last node 30 frames past point 10.
        {10, 11, {5, 6, 7, 8, 9, 10, 1}, {50, 60, 70, 80, 90, 100, 130}, 41, 10},
        // Car park 2, view 14 to 16: backward, from point 5 down to 1, then set onto point 15.
        {14, 16, {6, 5, 4, 3, 2, 1, 15}, {60, 70, 80, 90, 100, 110, 140}, 41, 15},
        // Room views 0 to 1, forward on the ring of 25.
        {0, 1, {5, 6, 7, 8, 9, 10, 11}, {50, 60, 70, 80, 90, 100, 110}, 41, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 100 + c.to);
        ResetCamera();
        PlaceCameraAt(c.from);
        MoveCameraTo(c.to);
        EXPECT_EQ(gCameraMoving, 1);
        EXPECT_EQ(NodePoints(), c.points);
        EXPECT_EQ(NodeFrames(), c.frames);
        EXPECT_EQ(current_frame, c.frames[1]);
        EXPECT_EQ(Glide(), c.steps);
        EXPECT_FLOAT_EQ(camera_position.x, float(c.rests_at));
        EXPECT_EQ(from_camera, c.to);
    }
}

TEST_F(MotelCamera, AMoveToTheRestingViewPlacesTheCameraAtOnce) {
    PlaceCameraAt(12);
    MoveCameraTo(12);
    EXPECT_EQ(gCameraMoving, 0);
    EXPECT_FLOAT_EQ(camera_position.x, 5.0f);
}

// A close-up: the source point twice at frame 0, the target point twice at frame 50; the camera
// glides frames 0 to 49 and is set onto the close-up's point at frame 50.
TEST_F(MotelCamera, AMoveToACloseUpTakesFiftyTicks) {
    PlaceCameraAt(0);
    MoveCameraTo(5);
    EXPECT_EQ(NodePoints(), (std::vector<int>{5, 5, 27, 27}));
    EXPECT_EQ(NodeFrames(), (std::vector<int>{0, 0, 50, 50}));
    for (int tick = 0; tick < 50; ++tick) {
        FollowCameraPath();
        ASSERT_EQ(gCameraMoving, 1) << tick;
    }
    FollowCameraPath();
    EXPECT_EQ(gCameraMoving, 0);
    EXPECT_FLOAT_EQ(camera_position.x, 27.0f);
}

// Pressing again during a glide: the nodes around the current segment, then the new target's point
// twice, 30 frames apart.
TEST_F(MotelCamera, ReTargetingARunningGlideReachesTheNewView30TicksAfterTheSegment) {
    PlaceCameraAt(10);
    MoveCameraTo(11);
    for (int i = 0; i < 15; ++i) FollowCameraPath();   // frames 60..74: segment from node 2 (point 7)
    ASSERT_EQ(local_node, 2);
    MoveCameraTo(10);
    EXPECT_EQ(num_nodes, 4);
    EXPECT_EQ(local_node, 1);
    EXPECT_EQ(NodePoints(), (std::vector<int>{6, 7, 8, 5, 5}));
    EXPECT_EQ(NodeFrames(), (std::vector<int>{60, 70, 80, 110, 140}));
    EXPECT_EQ(current_frame, 75);
    Glide();
    EXPECT_EQ(current_frame, 111);
    EXPECT_FLOAT_EQ(camera_position.x, 5.0f);
}

}  // namespace
