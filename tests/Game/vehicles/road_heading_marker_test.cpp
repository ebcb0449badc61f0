// The road heading marker: the triangle it sends to the Glide-style device and the render state
// it sets on the way.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/vehicles/ai_snapshot.h"
#include "Game/world/roads.h"
#include "Game/world/streamed_city.h"

namespace {

// The road heading marker on the small city of the road tests (two lanes each way; road 1 along z
// at columns 5-6, road 6 along x at rows 5-6), seen by a camera looking along +z with its axes the
// world's, 1000 units behind the marked point and 95 units below it (up is -y), so the marker,
// 5 units above the point, lies 100 units above the camera: camera-space y -100.
std::vector<GrVertex> marker;   // three corners per triangle
std::vector<std::vector<int>> state_calls;   // {0, combine args...} or {1, blend args...}

void RecordMarker(const GrVertex* a, const GrVertex* b, const GrVertex* c) {
    marker.insert(marker.end(), {*a, *b, *c});
}
void RecordCombine(int f, int factor, int local, int other, int invert) {
    state_calls.push_back({0, f, factor, local, other, invert});
}
void RecordBlend(int src, int dst, int asrc, int adst) { state_calls.push_back({1, src, dst, asrc, adst}); }

class RoadHeadingMarkerTest : public StreamedCityTest {
protected:
    void SetUp() override {
        StreamedCityTest::SetUp();
        plan_ = SmallCity();
        ASSERT_TRUE(LoadCityFiles(root_, TestCityFiles(plan_)));
        PlaceCarInCell(6, 6);
        InitMap();
        kept_triangle_ = guDrawTriangleWithClip;
        kept_combine_ = grColorCombine;
        kept_blend_ = grAlphaBlendFunction;
        guDrawTriangleWithClip = RecordMarker;
        grColorCombine = RecordCombine;
        grAlphaBlendFunction = RecordBlend;
        kept_view_ = {screen_scale, DIST, screen_xmid, screen_ymid};
        kept_camera_ = camera_position;
        kept_matrix_ = inv_camera_matrix;
        screen_scale = 1.0f;
        DIST = 384.0f;
        screen_xmid = 100.0f;
        screen_ymid = 200.0f;
        std::memset(&inv_camera_matrix, 0, sizeof inv_camera_matrix);
        for (int i = 0; i < 3; ++i) inv_camera_matrix.m[i][i] = 1.0f;
        last_state = kCombineUnknown;
        last_trans_on = kBlendUnknown;
        marker.clear();
        state_calls.clear();
    }
    void TearDown() override {
        guDrawTriangleWithClip = kept_triangle_;
        grColorCombine = kept_combine_;
        grAlphaBlendFunction = kept_blend_;
        screen_scale = kept_view_[0];
        DIST = kept_view_[1];
        screen_xmid = kept_view_[2];
        screen_ymid = kept_view_[3];
        camera_position = kept_camera_;
        inv_camera_matrix = kept_matrix_;
        last_state = kCombineUnknown;
        last_trans_on = kBlendUnknown;
        StreamedCityTest::TearDown();
    }
    // The middle of road unit (column, row) at height 0, with the camera placed as described above.
    VECTOR PointAt(int column, int row) {
        const VECTOR p{plan_.UnitX(column) + 0.5f, 0.0f, plan_.UnitZ(row), 0};
        camera_position = {p.x, 95.0f, p.z - 1000.0f, 0};
        return p;
    }

    CityPlan plan_;
    decltype(guDrawTriangleWithClip) kept_triangle_;
    decltype(grColorCombine) kept_combine_;
    decltype(grAlphaBlendFunction) kept_blend_;
    std::array<float, 4> kept_view_{};
    VECTOR kept_camera_{};
    MATRIX kept_matrix_{};
};

// Corners in the order tip, right base corner, left base corner: screen x = 100 + x * 384 / z,
// screen y = 200 + y * 384 / z of the camera-space corner (x, -100, z). The tip lies 100 units
// ahead of the point, the base corners 50 units to either side of it.
TEST_F(RoadHeadingMarkerTest, AWhiteTrianglePointsAlongTheLaneAboveThePoint) {
    struct Corner {
        float x, y, depth;
    };
    struct Case {
        const char* name;
        int column, row;
        Corner corners[3];
    };
    const Case cases[] = {
        {"road 1's east lane toward +z", 6, 14,
         {{100.0f, 165.090909f, 1100}, {119.2f, 161.6f, 1000}, {80.8f, 161.6f, 1000}}},
        {"road 6's low-z lane toward +x", 8, 6,
         {{138.4f, 161.6f, 1000}, {100.0f, 159.578947f, 950}, {100.0f, 163.428571f, 1050}}},
        {"road 1's west lane toward -z", 5, 14,
         {{100.0f, 157.333333f, 900}, {80.8f, 161.6f, 1000}, {119.2f, 161.6f, 1000}}},
        {"road 6's high-z lane toward -x", 8, 5,
         {{61.6f, 161.6f, 1000}, {100.0f, 163.428571f, 1050}, {100.0f, 159.578947f, 950}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        marker.clear();
        const VECTOR p = PointAt(c.column, c.row);
        ShowRoadHeading(&p);
        ASSERT_EQ(marker.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "corner " << i);
            const GrVertex& v = marker[size_t(i)];
            EXPECT_NEAR(v.x, c.corners[i].x, 1e-3);
            EXPECT_NEAR(v.y, c.corners[i].y, 1e-3);
            EXPECT_NEAR(v.z, c.corners[i].depth, 1e-3);
            EXPECT_NEAR(v.oow, 1.0f / c.corners[i].depth, 1e-9);
            EXPECT_EQ(v.r, 255.0f);
            EXPECT_EQ(v.g, 255.0f);
            EXPECT_EQ(v.b, 255.0f);
            EXPECT_EQ(v.a, 255.0f);
        }
    }
    // Vertex colour alone, opaque: set once, then left to the caches.
    const std::vector<std::vector<int>> want = {{0, 1, 0, 0, 2, 0}, {1, 4, 0, 4, 0}};
    EXPECT_EQ(state_calls, want);
    EXPECT_EQ(last_state, kCombineIterated);
    EXPECT_EQ(last_trans_on, kBlendOpaque);
}

TEST_F(RoadHeadingMarkerTest, NothingIsDrawnOffTheRoads) {
    const struct {
        const char* name;
        int column, row;
    } cases[] = {{"a junction", 11, 11}, {"a pavement", 7, 7}, {"grass", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VECTOR p = PointAt(c.column, c.row);
        ShowRoadHeading(&p);
    }
    const VECTOR far_off{4.0e6f, 0.0f, -4.0e6f, 0};
    ShowRoadHeading(&far_off);
    ShowRoadHeading(nullptr);
    EXPECT_TRUE(marker.empty());
    EXPECT_TRUE(state_calls.empty());
    EXPECT_EQ(last_state, kCombineUnknown);
}

// A marker behind the camera is not sent (the road under the point is still found).
TEST_F(RoadHeadingMarkerTest, AMarkerBehindTheCameraIsNotSent) {
    VECTOR p = PointAt(8, 6);
    camera_position.z = p.z + 1000.0f;
    ShowRoadHeading(&p);
    EXPECT_TRUE(marker.empty());
    EXPECT_EQ(FoundRoad, 6);
}

}  // namespace
