// Shape records and the fills the kit cuts into triangles: areas and covered points worked by hand.
#include "flash_ui/swf/swf_shape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixtures/swf_writer.h"
#include "flash_ui/swf/swf_stream.h"

namespace {

using gameswf::fill_segment;

double Area(const std::vector<float>& t) {
    double area = 0;
    for (size_t i = 0; i + 5 < t.size(); i += 6)
        area += std::fabs((t[i + 2] - t[i]) * (t[i + 5] - t[i + 1]) - (t[i + 4] - t[i]) * (t[i + 3] - t[i + 1])) / 2;
    return area;
}

bool Covers(const std::vector<float>& t, float x, float y) {
    gameswf::shape_character_def s;
    s.bounds = {-1e6f, 1e6f, -1e6f, 1e6f};
    s.meshes.push_back({1, t});
    return s.point_test(x, y);
}

// A closed polygon as segments, every one with the same winding sign.
std::vector<fill_segment> Loop(std::vector<std::pair<float, float>> p, int winding = 1) {
    std::vector<fill_segment> out;
    for (size_t i = 0; i < p.size(); ++i) {
        auto a = p[i], b = p[(i + 1) % p.size()];
        out.push_back({a.first, a.second, b.first, b.second, winding});
    }
    return out;
}

TEST(ShapeFill, SquareHoleAndCrossing) {
    struct Case {
        const char* name;
        std::vector<fill_segment> segments;
        bool nonzero;
        double area;
        std::vector<std::pair<float, float>> inside, outside;
    };
    auto square = Loop({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    auto hole = Loop({{30, 30}, {70, 30}, {70, 70}, {30, 70}});
    auto ring = square;
    ring.insert(ring.end(), hole.begin(), hole.end());
    const Case cases[] = {
        {"square", square, false, 10000, {{50, 50}, {5, 95}}, {{-5, 50}, {105, 50}}},
        // 100 x 100 less 40 x 40.
        {"even-odd hole", ring, false, 8400, {{10, 10}, {90, 50}}, {{50, 50}}},
        // Both loops turn the same way: non-zero counting fills the inner square as well.
        {"non-zero same turn", ring, true, 10000, {{50, 50}}, {}},
        // A bow tie: triangles on the sides x = 0 and x = 100 meeting at (50, 50), 100 x 50 / 2 each.
        {"crossing", Loop({{0, 0}, {100, 100}, {100, 0}, {0, 100}}), false, 5000, {{20, 50}, {80, 50}}, {{50, 20}, {50, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> t;
        EXPECT_TRUE(gameswf::fill_segments(c.segments, c.nonzero, t, gameswf::kMaxShapeTriangles));
        EXPECT_NEAR(Area(t), c.area, 0.5);
        for (auto [x, y] : c.inside) EXPECT_TRUE(Covers(t, x, y)) << x << "," << y;
        for (auto [x, y] : c.outside) EXPECT_FALSE(Covers(t, x, y)) << x << "," << y;
    }
}

// Limits that keep a damaged shape from asking for gigabytes of triangles.
TEST(ShapeFill, TriangleAndCrossingLimits) {
    // A square is one slab of one quad: 2 triangles. With room for 1 nothing is appended.
    auto square = Loop({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    std::vector<float> t = {7, 7};
    EXPECT_FALSE(gameswf::fill_segments(square, false, t, 1));
    EXPECT_EQ(t, (std::vector<float>{7, 7}));
    EXPECT_TRUE(gameswf::fill_segments(square, false, t, 2));
    EXPECT_EQ(t.size(), 2u + 12u);

    // 201 segments, segment i from (i, 0) to (201 - i, 1000): every two of them cross once,
    // 201 x 200 / 2 = 20100 crossings, past the 20000 allowed.
    std::vector<fill_segment> fan;
    for (int i = 0; i < 201; ++i) fan.push_back({float(i), 0, float(201 - i), 1000, 1});
    std::vector<float> out;
    EXPECT_FALSE(gameswf::fill_segments(fan, false, out, gameswf::kMaxShapeTriangles));
    EXPECT_TRUE(out.empty());
}

gameswf::shape_character_def Read(const swf_fixture::ShapeBuilder& b, bool* ok = nullptr) {
    std::vector<uint8_t> body = b.Body(32);
    gameswf::swf_stream in(body);
    gameswf::shape_character_def s;
    bool read = s.read(in, 32, nullptr);
    if (ok) *ok = read;
    return s;
}

TEST(ShapeRecords, CurveIsFlattenedCloseToItsArea) {
    // From (0, 0) over the control point (2000, 4000) to (4000, 0), back along the x axis: the
    // parabola's top is 2000 twips high, the area 2/3 x 4000 x 2000.
    swf_fixture::ShapeBuilder b;
    int red = b.Solid({255, 0, 0, 255});
    b.Move(0, 0, 0, red, 0);
    b.CurveTo(2000, 4000, 4000, 0);
    b.LineTo(0, 0);
    bool ok = false;
    gameswf::shape_character_def s = Read(b, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(s.fills.size(), 1u);
    EXPECT_EQ(s.fills[0].color, (gameswf::rgba{255, 0, 0, 255}));
    ASSERT_EQ(s.meshes.size(), 1u);
    EXPECT_NEAR(Area(s.meshes[0].triangles), 2.0 / 3.0 * 4000 * 2000, 0.01 * 5333333);
    EXPECT_TRUE(s.point_test(2000, 1900));
    EXPECT_FALSE(s.point_test(2000, 2100));
    EXPECT_FALSE(s.point_test(200, 1000));   // outside the curve near its start
}

TEST(ShapeRecords, TwoFillsMeetOnASharedEdgeAndLinesBecomeStrips) {
    // Left half red, right half blue: the middle edge has red on one side and blue on the other.
    swf_fixture::ShapeBuilder b;
    int red = b.Solid({255, 0, 0, 255});
    int blue = b.Solid({0, 0, 255, 255});
    int line = b.Line(40, {0, 255, 0, 255});
    b.Move(0, 0, 0, red, line);
    b.LineTo(1000, 0);
    b.Move(1000, 0, red, blue, 0);   // the shared edge, going down
    b.LineTo(1000, 1000);
    b.Move(1000, 1000, 0, red, line);
    b.LineTo(0, 1000);
    b.LineTo(0, 0);
    b.Move(1000, 0, blue, 0, line);
    b.LineTo(2000, 0);
    b.LineTo(2000, 1000);
    b.LineTo(1000, 1000);
    bool ok = false;
    gameswf::shape_character_def s = Read(b, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(s.meshes.size(), 2u);
    EXPECT_NEAR(Area(s.meshes[0].triangles), 1000000, 1);
    EXPECT_NEAR(Area(s.meshes[1].triangles), 1000000, 1);
    EXPECT_EQ(s.lines.size(), 1u);
    EXPECT_FLOAT_EQ(s.lines[0].width, 40);
    EXPECT_FALSE(s.strips.empty());
}

TEST(ShapeRecords, StyleIndexPastTheStylesIsRefused) {
    swf_fixture::ShapeBuilder b;
    int red = b.Solid({255, 0, 0, 255});
    b.Rectangle(0, 0, 100, 100, red);
    b.ForceStyleIndex(3);   // one fill style, index 3
    bool ok = true;
    Read(b, &ok);
    EXPECT_FALSE(ok);
}

TEST(ShapeRecords, ShapeOfTooManyTrianglesIsRefused) {
    // A comb of 1000 teeth: up from (10i, i) to (10i + 5, 10000 + i), down to (10i + 10, i + 1),
    // closed by the edge down x = 10000. Every slab between two of the 2000 distinct end heights
    // holds about twice as many edges as teeth begun below it, so the slabs below y = 1000 make
    // 1 + 2 + ... + 1000 quads, those above y = 10000 as many again: about a million quads, two
    // million triangles, twice what a shape may have.
    bool ok = true;
    gameswf::shape_character_def s = Read(swf_fixture::CombShape(1000), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(s.meshes.empty());
}

TEST(ShapeRecords, TruncatedRecordsAreRefused) {
    swf_fixture::ShapeBuilder b;
    int red = b.Solid({255, 0, 0, 255});
    b.Rectangle(0, 0, 100, 100, red);
    std::vector<uint8_t> body = b.Body(32);
    body.resize(body.size() - 3);
    gameswf::swf_stream in(body);
    gameswf::shape_character_def s;
    EXPECT_FALSE(s.read(in, 32, nullptr));
}

}  // namespace
