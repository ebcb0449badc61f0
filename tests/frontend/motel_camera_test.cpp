// The motel scene's camera paths: the spline nodes of a glide between views worked by hand from
// the view tables (car-park rings of 10 and 15 points, a room view and its close-up), the ticks a
// glide takes, placing at the resting view, and re-targeting a running glide.
#include "frontend/motel_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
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

// A move from each of the 17 views, worked from the view table: ring moves forward from the source's
// point through the ring up to the target's next point, backward from the source's next point down
// to the target's point (the seam onto point 1 forward, or onto the ring's last point backward,
// takes 30 frames); a close-up at either end: the two points twice, at frames 0 and 50.
TEST_F(MotelCamera, AMoveFromEveryViewTakesItsRingOrCloseUpPath) {
    struct Case {
        int from, to;
        std::vector<int> points, frames;
    };
    const std::vector<int> close_up = {0, 0, 50, 50};
    constexpr int kRestingPoint[17] = {5, 10, 15, 20, 25, 27, 28, 29, 30, 26, 5, 10, 5, 10, 5, 10, 15};
    const Case cases[] = {
        {0, 4, {6, 5, 4, 3, 2, 1, 25}, {60, 70, 80, 90, 100, 110, 140}},          // backward over the seam of 25
        {1, 2, {10, 11, 12, 13, 14, 15, 16}, {100, 110, 120, 130, 140, 150, 160}},
        {2, 1, {16, 15, 14, 13, 12, 11, 10}, {160, 170, 180, 190, 200, 210, 220}},
        {3, 4, {20, 21, 22, 23, 24, 25, 1}, {200, 210, 220, 230, 240, 250, 280}},
        {4, 0, {25, 1, 2, 3, 4, 5, 6}, {250, 280, 290, 300, 310, 320, 330}},      // (4, 0) is forward
        {4, 3, {1, 25, 24, 23, 22, 21, 20}, {10, 40, 50, 60, 70, 80, 90}},
        {5, 0, {27, 27, 5, 5}, close_up},
        {6, 1, {28, 28, 10, 10}, close_up},
        {7, 2, {29, 29, 15, 15}, close_up},
        {8, 3, {30, 30, 20, 20}, close_up},
        {9, 4, {26, 26, 25, 25}, close_up},
        {4, 9, {25, 25, 26, 26}, close_up},
        {3, 8, {20, 20, 30, 30}, close_up},
        // (11, 10) is listed as forward, but (10, 11) comes first in the table and decides: backward.
        {11, 10, {1, 10, 9, 8, 7, 6, 5}, {10, 40, 50, 60, 70, 80, 90}},
        {12, 13, {5, 6, 7, 8, 9, 10, 1}, {50, 60, 70, 80, 90, 100, 130}},
        {13, 12, {1, 10, 9, 8, 7, 6, 5}, {10, 40, 50, 60, 70, 80, 90}},
        {15, 16, {10, 11, 12, 13, 14, 15, 1}, {100, 110, 120, 130, 140, 150, 180}},
        {16, 14, {15, 1, 2, 3, 4, 5, 6}, {150, 180, 190, 200, 210, 220, 230}},
        {16, 15, {1, 15, 14, 13, 12, 11, 10}, {10, 40, 50, 60, 70, 80, 90}},       // backward over the seam of 15
        {14, 15, {5, 6, 7, 8, 9, 10, 11}, {50, 60, 70, 80, 90, 100, 110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.from << " to " << c.to);
        ResetCamera();
        PlaceCameraAt(c.from);
        MoveCameraTo(c.to);
        EXPECT_EQ(gCameraMoving, 1);
        EXPECT_EQ(NodePoints(), c.points);
        EXPECT_EQ(NodeFrames(), c.frames);
        Glide();
        EXPECT_EQ(gCameraMoving, 0);
        EXPECT_FLOAT_EQ(camera_position.x, float(kRestingPoint[c.to]));
        EXPECT_EQ(from_camera, c.to);
    }
}

// A point whose rotation is not a number (a camera file damaged past its loader's checks) places
// the camera facing straight ahead instead of converting NaN to an integer heading.
TEST_F(MotelCamera, ARotationThatIsNotANumberGivesTheStraightHeading) {
    for (float bad : {std::nanf(""), std::numeric_limits<float>::infinity(), 3.0e38f}) {
        SCOPED_TRACE(bad);
        control_points[5].rotation = {bad, bad, bad, 0.0f, bad};
        camera_angle.y = 123;
        PlaceCameraAt(0);
        MoveCameraTo(0);
        EXPECT_EQ(camera_angle.y, int16_t(Arc_Tan(0, 0)));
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
