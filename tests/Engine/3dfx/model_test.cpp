/*
 * Checks how a stored model becomes one the engine can use, and how later passes fill in its
 * polygon records. Bytes from StoredModelWriter are converted to a block with offsets, and
 * RelocateModel then turns the offsets into addresses or, for an instance, takes over the geometry
 * of another model in the list. SingleModel yields a model that is already relocated, while
 * ModelBlock leaves RelocateAll to the test so that the offsets can be looked at first. The axis
 * and shared normal passes run on relocated models. Refused input is judged by the return value
 * and the text in debug.log.
 */
#include "Engine/3dfx/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "fixtures/model_writer.h"
#include "support/model_block.h"
#include "support/temp_root.h"

namespace {

// Bytes a converted model takes beyond the same model with a 56-byte header.
constexpr size_t kWider = sizeof(MODEL) - kStoredModelHeaderBytes;

// Rounds up by division, so a size that is already a multiple stays as it is and one byte more
// takes a whole further unit.
size_t Aligned(size_t n) { return (n + kModelAlignment - 1) / kModelAlignment * kModelAlignment; }

// Fills in only the type and three corners. A test that needs colours, a face normal reference or
// point normals sets them on the returned polygon before handing it to the writer.
StoredPolygon Triangle(uint8_t type, uint16_t a, uint16_t b, uint16_t c) {
    StoredPolygon p;
    p.type = type;
    p.vertices[0] = a;
    p.vertices[1] = b;
    p.vertices[2] = c;
    return p;
}

// A model with vertices 0..3 and the given polygons.
StoredModelWriter FourVertices() {
    // The corners form a flat square of side 100 at y 0. Tests rely on the exact values: vertex 1
    // has x 100, vertex 2 has z 100, and the first index out of range is 4.
    StoredModelWriter w;
    w.Vertex(0, 0, 0);
    w.Vertex(100, 0, 0);
    w.Vertex(100, 0, 100);
    w.Vertex(0, 0, 100);
    return w;
}

// Reads the log under the given root, so a case with its own TempDataRoot cannot pass on a line
// left by an earlier case.
std::string Log(const TempDataRoot& root) { return ReadTextFile(root.documents("debug.log")); }

}  // namespace

TEST(ModelConversion, SingleTriangle) {
    StoredModelWriter w;
    w.Version(3).Flags(0x0004).Kind(0x22);
    w.Vertex(1, 2, 3);
    w.Vertex(4, 5, 6);
    w.Vertex(7, 8, 9);
    // The corners are named out of order, 2, 0, 1, so that indices copied from the record can be
    // told from indices merely counted up.
    StoredPolygon p = Triangle(0, 2, 0, 1);
    p.rgb[0][0] = 10;
    p.rgb[0][1] = 20;
    p.rgb[0][2] = 30;
    w.Polygon(p, {0.0f, -1.0f, 0.0f, 5.0f});

    ModelBlock block;
    ASSERT_EQ(block.Add(w.Build()), 0);
    // 56 + 3 x 16 + 16 + 32 bytes with a 56-byte header.
    EXPECT_EQ(size_t(block.size_of(0)), Aligned(152 + kWider));
    MODEL* m = block[0];
    EXPECT_EQ(m->version, 3);
    EXPECT_EQ(m->flags, 0x0004);
    EXPECT_EQ(m->kind, 0x22u);
    // Until relocation the offsets count from the start of the model. Three vertices take 3 x 16 =
    // 48 bytes after the header and the one face normal 16 more, which puts the polygons at 64. An
    // offset of 0 stands for no collision table.
    EXPECT_EQ(m->vertices_offset, sizeof(MODEL));
    EXPECT_EQ(m->face_normals_offset, sizeof(MODEL) + 48);
    EXPECT_EQ(m->polygons_offset, sizeof(MODEL) + 64);
    EXPECT_EQ(m->collision_offset, 0u);

    ASSERT_TRUE(block.RelocateAll());
    EXPECT_TRUE(m->flags & kModelRelocated);
    // Stored vertices have three components and the loader fills the fourth with 1. A face normal
    // brings its own fourth value instead, here the 5 checked below.
    const float want[3][4] = {{1, 2, 3, 1}, {4, 5, 6, 1}, {7, 8, 9, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m->vertices[i].x, want[i][0]);
        EXPECT_EQ(m->vertices[i].y, want[i][1]);
        EXPECT_EQ(m->vertices[i].z, want[i][2]);
        EXPECT_EQ(m->vertices[i].pad, want[i][3]);
    }
    EXPECT_EQ(m->face_normals[0].y, -1.0f);
    EXPECT_EQ(m->face_normals[0].pad, 5.0f);
    // An offset of 0 has to become null, not the address of the model itself.
    EXPECT_EQ(m->collision, nullptr);
    const uint8_t* r = m->polygons;
    EXPECT_EQ(r[0], 0);
    // The 16-bit indices widen to ints from offset 8 on, and colour bytes become floats without
    // scaling, so 10 reads as 10.0.
    EXPECT_EQ(PolyInt(r, 8), 2);
    EXPECT_EQ(PolyInt(r, 12), 0);
    EXPECT_EQ(PolyInt(r, 16), 1);
    EXPECT_EQ(PolyFloat(r, 20), 10.0f);
    EXPECT_EQ(PolyFloat(r, 24), 20.0f);
    EXPECT_EQ(PolyFloat(r, 28), 30.0f);
}

// Every polygon type lands in the internal layout: indices, texture set, normal references,
// texture coordinates and colours at their offsets, and the record size (a marker triangle
// follows each record).
TEST(ModelConversion, EveryPolygonTypeLayout) {
    // Offsets are in bytes from the start of a record. An index or point normal takes 4 bytes per
    // corner, a texture coordinate pair 8, and a colour 12.
    struct Layout {
        int type;
        int size;
        bool textured;
        int normal;         // face normal reference, -1 none
        int points;         // first point normal, -1 none
        int uv;             // -1 none
        int colours;        // 1, or one per corner
        int rgb[4];
    };
    // Type 22 as an example: three indices fill bytes 8 to 19, three point normals 20 to 31, three
    // coordinate pairs 32 to 55 and one colour 56 to 67, which gives the size 68. Type 7 has four
    // corners and four colours, so its pairs start at 24, its colours at 56, and it ends at 56 + 4
    // x 12 = 104.
    const Layout layouts[] = {
        {0, 32, false, -1, -1, -1, 1, {20}},
        {1, 36, false, -1, -1, -1, 1, {24}},
        {2, 56, false, -1, -1, -1, 3, {20, 32, 44}},
        {3, 72, false, -1, -1, -1, 4, {24, 36, 48, 60}},
        {4, 56, true, -1, -1, 20, 1, {44}},
        {5, 68, true, -1, -1, 24, 1, {56}},
        {6, 80, true, -1, -1, 20, 3, {44, 56, 68}},
        {7, 104, true, -1, -1, 24, 4, {56, 68, 80, 92}},
        {16, 32, false, 4, -1, -1, 1, {20}},
        {17, 36, false, 4, -1, -1, 1, {24}},
        {18, 44, false, -1, 20, -1, 1, {32}},
        {19, 52, false, -1, 24, -1, 1, {40}},
        {20, 56, true, 4, -1, 20, 1, {44}},
        {21, 68, true, 4, -1, 24, 1, {56}},
        {22, 68, true, -1, 20, 32, 1, {56}},
        {23, 84, true, -1, 24, 40, 1, {72}},
    };
    for (const Layout& base : layouts) {
        // Adding 32 to a type must change neither layout nor size, so type 39 is checked against
        // the row of type 7.
        for (int transparent : {0, 32}) {
            const int type = base.type + transparent;
            SCOPED_TRACE("type " + std::to_string(type));
            // The lowest bit of the type tells a quad from a triangle.
            const int corners = (type & 1) ? 4 : 3;
            StoredModelWriter w;
            for (int i = 0; i < 8; ++i) w.Vertex(float(i), 0, 0);
            for (int i = 0; i < 8; ++i) w.PointNormal(0, 1, 0);
            StoredPolygon p;
            p.type = uint8_t(type);
            p.texture_set = 77;
            p.face_normal = 1;
            // Values are derived from the corner number so that a swapped corner shows: corner 2
            // gets vertex 5, texture coordinates 21 and 22, and colour 120, 121, 122. The eight
            // vertices and eight point normals above keep the indices, 4 to 7 and 3 to 6, in
            // range.
            for (int k = 0; k < 4; ++k) {
                p.vertices[k] = uint16_t(7 - k);
                p.point_normals[k] = uint16_t(3 + k);
                p.uv[k][0] = uint8_t(10 * k + 1);
                p.uv[k][1] = uint8_t(10 * k + 2);
                for (int j = 0; j < 3; ++j) p.rgb[k][j] = uint8_t(100 + 10 * k + j);
            }
            w.Polygon(p);
            // The marker also brings the second face normal, without which the reference to normal
            // 1 in the first record would be out of range.
            StoredPolygon marker = Triangle(0, 1, 2, 3);
            marker.rgb[0][0] = 99;
            w.Polygon(marker);
            SingleModel model(w.Build());
            ASSERT_NE(model.m, nullptr);
            const uint8_t* r = model.m->polygons;
            EXPECT_EQ(r[0], type);
            // An untextured type must read 0 here although the polygon was given texture set 77.
            // In the same way, a type without a face normal reference must hold 0 at offset 4
            // although the polygon asked for 1.
            EXPECT_EQ(r[2], base.textured ? 77 : 0);
            for (int k = 0; k < corners; ++k) {
                EXPECT_EQ(PolyInt(r, 8 + 4 * k), 7 - k);
                if (base.points >= 0) {
                    EXPECT_EQ(PolyInt(r, base.points + 4 * k), 3 + k);
                }
                if (base.uv >= 0) {
                    EXPECT_EQ(PolyFloat(r, base.uv + 8 * k), float(10 * k + 1));
                    EXPECT_EQ(PolyFloat(r, base.uv + 8 * k + 4), float(10 * k + 2));
                }
            }
            EXPECT_EQ(PolyInt(r, 4), base.normal >= 0 ? 1 : 0);
            for (int c = 0; c < base.colours; ++c)
                for (int j = 0; j < 3; ++j) EXPECT_EQ(PolyFloat(r, base.rgb[c] + 4 * j), float(100 + 10 * c + j));
            EXPECT_EQ(PolySizes[type], base.size);
            // Stepping by the expected size must land on the marker. A record of another length
            // would put other bytes where its type 0, first index 1 and red 99 are looked for.
            const uint8_t* next = r + base.size;
            EXPECT_EQ(next[0], 0);
            EXPECT_EQ(PolyInt(next, 8), 1);
            EXPECT_EQ(PolyFloat(next, 20), 99.0f);
        }
    }
}

TEST(ModelConversion, ExtraBlockPaddedToFourBytes) {
    // The same model without an extra block is the baseline, which keeps the check independent of
    // the header's size.
    const int without = SingleModel(FourVertices().Build()).block.size_of(0);
    StoredModelWriter w = FourVertices();
    w.Extra({1, 2, 3, 4, 5});
    SingleModel model(w.Build());
    ASSERT_NE(model.m, nullptr);
    // The 5 bytes take 8.
    EXPECT_EQ(model.block.size_of(0), without + 8);
    // With no point normals or collision table in between, the polygons follow the extra block
    // directly, so this distance is its padded size.
    EXPECT_EQ(model.m->polygons_offset - model.m->extra_offset, 8u);
    ASSERT_NE(model.m->extra, nullptr);
    EXPECT_EQ(model.m->extra[4], 5);
}

TEST(ModelConversion, CollisionTableAndPointNormalsCopied) {
    StoredModelWriter w = FourVertices();
    w.PointNormal(0.5f, -0.5f, 0.25f);
    StoredCollisionBox box;
    box.kind = 1;
    box.x = -10;
    box.y = 20;
    box.z = 30;
    box.yaw = 1024;
    box.width = 500;
    box.height = 600;
    box.depth = 700;
    w.CollisionBox(box);
    // The second box repeats the first except for its kind, which is enough to show that the table
    // steps from one box to the next.
    box.kind = 4;
    w.CollisionBox(box);
    w.Polygon(Triangle(0, 0, 1, 2));
    SingleModel model(w.Build());
    ASSERT_NE(model.m, nullptr);
    ASSERT_NE(model.m->collision, nullptr);
    ASSERT_EQ(model.m->collision->count, 2);
    const MODEL_COLLISION_BOX* boxes = CollisionBoxes(model.m->collision);
    EXPECT_EQ(boxes[0].kind, 1);
    EXPECT_EQ(boxes[0].x, -10);
    EXPECT_EQ(boxes[0].yaw, 1024);
    EXPECT_EQ(boxes[0].depth, 700);
    EXPECT_EQ(boxes[1].kind, 4);
    ASSERT_NE(model.m->point_normals, nullptr);
    EXPECT_EQ(model.m->point_normals[0].z, 0.25f);
    EXPECT_EQ(model.m->point_normals[0].pad, 1.0f);
    // The table sits between the point normals and the polygons: 4 + 2 x 20 bytes.
    EXPECT_EQ(model.m->polygons_offset - model.m->collision_offset, 44u);
}

TEST(ModelConversion, StoredRelocatedFlagIsCleared) {
    StoredModelWriter w = FourVertices();
    w.Flags(0x8001);
    w.Polygon(Triangle(0, 0, 1, 2));
    ModelBlock block;
    ASSERT_EQ(block.Add(w.Build()), 0);
    // 0x8000 must go while 0x0001 stays. A model that arrived marked as relocated would count as
    // done, and RelocateModel would leave its addresses unset.
    EXPECT_EQ(block[0]->flags, 0x0001);
    ASSERT_TRUE(block.RelocateAll());
    ASSERT_NE(block[0]->vertices, nullptr);
    EXPECT_EQ(block[0]->vertices[1].x, 100.0f);
}

// The expected fragment of the log line shows which check caught the damage, so a case cannot pass
// because some other check refused the model.
TEST(ModelConversion, DamagedModelsFailWithALogLine) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* log;
    };
    // Builds a complete model and lets the overrides replace the values that describe its parts,
    // so that counts and offsets no longer agree with the data behind them.
    auto with = [](const StoredModelOverrides& o) {
        StoredModelWriter w = FourVertices();
        w.PointNormal(0, 1, 0);
        w.EmptyCollisionTable();
        w.Polygon(Triangle(0, 0, 1, 2));
        return w.Override(o).Build();
    };
    // Takes the record as raw bytes, which allows invalid types and a record that is cut short.
    // The model has four vertices, one point normal and one face normal, so those are the limits
    // for its references.
    auto polygon = [](const std::vector<uint8_t>& record) {
        StoredModelWriter w = FourVertices();
        w.PointNormal(0, 1, 0);
        w.RawPolygon(record);
        return w.Build();
    };
    // A model whose vertex `i` has `value` for its y.
    auto coordinate = [](int i, float value) {
        StoredModelWriter w;
        for (int k = 0; k < 4; ++k) w.Vertex(float(k), k == i ? value : 0.0f, 0.0f);
        w.Polygon(Triangle(0, 0, 1, 2));
        // Only this triangle names vertex 3. CalcBoundingBox goes by the vertices that polygons
        // name, so without it the height check at the end of the test would miss the large
        // coordinate.
        w.Polygon(Triangle(0, 1, 2, 3));
        return w.Build();
    };
    // The polygons here name the first index past the end: vertex 4 where 0 to 3 exist, and normal
    // 1 where only 0 exists.
    StoredPolygon far_vertex = Triangle(0, 0, 1, 4);
    StoredPolygon far_point = Triangle(18, 0, 1, 2);
    far_point.point_normals[2] = 1;
    StoredPolygon far_normal = Triangle(16, 0, 1, 2);
    far_normal.face_normal = 1;
    std::vector<uint8_t> cut = EncodeStoredPolygon(Triangle(6, 0, 1, 2));
    cut.resize(cut.size() - 1);
    std::vector<uint8_t> good = with({});
    std::vector<uint8_t> short_header(good.begin(), good.begin() + 40);

    // Valid types are 0 to 7 and 16 to 23, with or without 32 added, so 8 and 31 lie in the gaps
    // and 56 is 24 + 32. The face normals case leaves 8 bytes for an entry of 16. The collision
    // offset lies 16 below the 32-bit limit, where a 32-bit sum of offset and size can wrap round
    // to a small number.
    const Case cases[] = {
        {"header cut short", short_header, "shorter than its header"},
        {"vertex count past the end", with({.num_vertices = 4000}), "vertices at"},
        {"vertices offset past the end", with({.vertices_offset = 100000}), "vertices at"},
        {"face normals past the end", with({.face_normals_offset = uint32_t(good.size() - 8)}), "face normals at"},
        {"point normals past the end", with({.num_point_normals = 90}), "point normals at"},
        {"extra block past the end", with({.extra_size = 500}), "extra block"},
        {"collision table offset past the end", with({.collision_offset = 0xFFFFFFF0u}), "collision table at"},
        {"negative collision count", with({.collision_count = -1}), "collision table of -1"},
        {"collision count past the end", with({.collision_count = 1000}), "collision table of 1000"},
        {"polygons offset past the end", with({.polygons_offset = 0x7FFFFFFFu}), "starts past"},
        {"polygon count past the records", with({.num_polygons = 2}), "starts past"},
        {"type 8", polygon({8, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0}), "invalid type 8"},
        {"type 31", polygon({31, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0}), "invalid type 31"},
        {"type 56", polygon({56, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0}), "invalid type 56"},
        {"type 255", polygon({255, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0}), "invalid type 255"},
        {"vertex index past the count", polygon(EncodeStoredPolygon(far_vertex)), "names vertex 4 of 4"},
        {"point normal past the count", polygon(EncodeStoredPolygon(far_point)), "names point normal 1 of 1"},
        {"face normal past the count", polygon(EncodeStoredPolygon(far_normal)), "names face normal 1 of 1"},
        {"record cut short", polygon(cut), "runs past the model's end"},
        {"vertex at infinity", coordinate(2, std::numeric_limits<float>::infinity()), "vertex 2 has coordinate inf"},
        {"vertex not a number", coordinate(1, std::numeric_limits<float>::quiet_NaN()), "vertex 1 has coordinate nan"},
        {"vertex at 2^30", coordinate(3, -1073741824.0f), "vertex 3 has coordinate -1.07374e+09"},
        {"vertex beyond an int", coordinate(0, 3.0e9f), "vertex 0 has coordinate 3e+09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataRoot root;
        // The 4096 words hold 32768 bytes, so lack of room is not what refuses these small models,
        // and uint64_t elements keep the start aligned. The pattern makes a write to the first
        // word visible, even a write of zeros.
        std::vector<uint64_t> out(4096, 0xABABABABABABABABull);
        EXPECT_EQ(ConvertModelToInternalFormat(c.bytes, reinterpret_cast<uint8_t*>(out.data()), out.size() * 8), 0);
        EXPECT_NE(Log(root).find(c.log), std::string::npos) << Log(root);
        EXPECT_EQ(out[0], 0xABABABABABABABABull);   // nothing written
    }
    // The same model loads undamaged, as does one whose coordinates reach just below 2^30.
    SingleModel model(good);
    EXPECT_NE(model.m, nullptr);
    // Floats just below 2^30 are 64 apart, so the largest accepted magnitude is 1073741824 - 64 =
    // 1073741760.
    SingleModel large(coordinate(3, -1073741760.0f));
    ASSERT_NE(large.m, nullptr);
    MODEL_BOUNDING_BOX box;
    CalcBoundingBox(&box, large.m);
    // The other vertices lie at y 0, so the height equals the magnitude of the one coordinate.
    // With both extremes in one model it would be 2 x 1073741760 = 2147483520, which still fits in
    // an int.
    EXPECT_EQ(box.int_height, 1073741760);
}

// The bounding box holds the height as an int, so a coordinate that is not finite or lies 2^30 or
// more from the origin is refused; 2^30 less one step of a float converts.
TEST(ModelConversion, VertexCoordinatesMustBeFiniteAndBelowTwoToTheThirty) {
    struct Case {
        const char* name;
        float y;
        const char* log;   // null: converts
    };
    const Case cases[] = {
        {"infinite", INFINITY, "vertex 2 has coordinate inf"},
        {"minus infinite", -INFINITY, "vertex 2 has coordinate -inf"},
        {"not a number", NAN, "vertex 2 has coordinate nan"},
        {"two to the thirty", 1073741824.0f, "vertex 2 has coordinate 1.07374e+09"},
        {"below two to the thirty", 1073741760.0f, nullptr},
        {"minus below two to the thirty", -1073741760.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataRoot root;
        StoredModelWriter w;
        w.Vertex(0, 0, 0);
        w.Vertex(100, 0, 0);
        // Both signs are tried because the limit applies to the magnitude. The log shows six
        // significant digits, hence 1.07374e+09 for 2^30.
        w.Vertex(100, c.y, 100);
        w.Polygon(Triangle(0, 0, 1, 2));
        std::vector<uint64_t> out(4096, 0xABABABABABABABABull);
        const int size = ConvertModelToInternalFormat(w.Build(), reinterpret_cast<uint8_t*>(out.data()), out.size() * 8);
        if (c.log) {
            EXPECT_EQ(size, 0);
            EXPECT_NE(Log(root).find(c.log), std::string::npos) << Log(root);
            EXPECT_EQ(out[0], 0xABABABABABABABABull);
        } else {
            EXPECT_GT(size, 0);
        }
    }
}

TEST(ModelConversion, RefusesADestinationTooSmallOrMisaligned) {
    TempDataRoot root;
    StoredModelWriter w = FourVertices();
    w.Polygon(Triangle(0, 0, 1, 2));
    const std::vector<uint8_t> stored = w.Build();
    // The size comes from a conversion that succeeded, which makes one byte less the exact
    // boundary.
    const int size = SingleModel(stored).block.size_of(0);
    // Two spare words leave room for the shifted call: with a size that is a multiple of 8, base +
    // 4 plus size + 8 bytes ends 4 bytes before the buffer does.
    std::vector<uint64_t> out(size_t(size) / 8 + 2);
    uint8_t* base = reinterpret_cast<uint8_t*>(out.data());
    EXPECT_EQ(ConvertModelToInternalFormat(stored, base, size_t(size) - 1), 0);
    EXPECT_NE(Log(root).find("exceeds the"), std::string::npos);
    // The capacity is more than enough here, so only the shift by 4 can cause the refusal.
    EXPECT_EQ(ConvertModelToInternalFormat(stored, base + 4, size_t(size) + 8), 0);
    EXPECT_NE(Log(root).find("not aligned"), std::string::npos);
    EXPECT_EQ(ConvertModelToInternalFormat(stored, base, size_t(size)), size);
}

TEST(ModelRelocation, OnceOnlyAndInstancesShareGeometry) {
    ModelBlock block;
    StoredModelWriter source = FourVertices();
    source.CollisionBox({});
    source.Polygon(Triangle(0, 0, 1, 2));
    source.Polygon(Triangle(0, 0, 2, 3));
    StoredModelWriter instance = FourVertices();
    // The number is the source's place in the block, which follows the order of the Add calls. The
    // polygon below names vertices 1 to 3, which relocation makes entries of the source's array.
    instance.InstanceOf(0);
    instance.PointNormal(0, -1, 0);
    instance.Polygon(Triangle(18, 1, 2, 3));
    ASSERT_EQ(block.Add(source.Build()), 0);
    ASSERT_EQ(block.Add(instance.Build()), 1);
    // The instance stores no geometry of its own.
    EXPECT_LT(block.size_of(1), block.size_of(0));
    ASSERT_TRUE(block.RelocateAll());
    MODEL* m = block[0];
    MODEL* i = block[1];
    EXPECT_EQ(i->vertices, m->vertices);
    EXPECT_EQ(i->face_normals, m->face_normals);
    EXPECT_EQ(i->collision, m->collision);
    EXPECT_NE(i->polygons, m->polygons);
    // The polygon offset counts from the instance itself, while the shared addresses above point
    // into the source.
    EXPECT_EQ(i->polygons, reinterpret_cast<uint8_t*>(i) + i->polygons_offset);
    EXPECT_EQ(i->radius, m->radius);

    const MODEL before = *m;
    // A second call reports success and leaves the addresses alone, so relocating a model twice
    // does no harm.
    EXPECT_TRUE(RelocateModel(m, block.models()));
    EXPECT_EQ(m->vertices, before.vertices);
    EXPECT_EQ(m->polygons, before.polygons);
}

TEST(ModelRelocation, RefusedInstances) {
    TempDataRoot root;
    ModelBlock block;
    StoredModelWriter source = FourVertices();
    source.Polygon(Triangle(0, 0, 1, 2));
    StoredModelWriter bigger = FourVertices();
    bigger.Vertex(5, 5, 5);
    bigger.InstanceOf(0);
    // Two polygons need two face normals, but the source has one polygon and so one normal to
    // share. The model before this one fails in the same way with 5 vertices against 4.
    StoredModelWriter more_polygons = FourVertices();
    more_polygons.InstanceOf(0);
    more_polygons.Polygon(Triangle(0, 0, 1, 2));
    more_polygons.Polygon(Triangle(0, 1, 2, 3));
    StoredModelWriter out_of_range = FourVertices();
    out_of_range.InstanceOf(7);
    // Conversion accepts all four because it sees one model at a time. The comparison with a
    // source has to wait for relocation.
    ASSERT_EQ(block.Add(source.Build()), 0);
    ASSERT_EQ(block.Add(bigger.Build()), 1);
    ASSERT_EQ(block.Add(more_polygons.Build()), 2);
    ASSERT_EQ(block.Add(out_of_range.Build()), 3);

    // The source is not relocated yet.
    EXPECT_FALSE(RelocateModel(block[1], block.models()));
    EXPECT_NE(Log(root).find("not relocated yet"), std::string::npos);
    ASSERT_TRUE(RelocateModel(block[0], block.models()));
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(RelocateModel(block[i], block.models()));
        // A refused instance must stay unmarked and keep null vertices, or later code would take
        // it for a usable model.
        EXPECT_FALSE(block[i]->flags & kModelRelocated);
        EXPECT_EQ(block[i]->vertices, nullptr);
    }
    EXPECT_NE(Log(root).find("needs 5 vertices"), std::string::npos);
    EXPECT_NE(Log(root).find("instance of model 7"), std::string::npos);
}

TEST(ModelRelocation, UndoClearsAddresses) {
    StoredModelWriter w = FourVertices();
    w.Polygon(Triangle(0, 0, 1, 2));
    SingleModel model(w.Build());
    ASSERT_NE(model.m, nullptr);
    UndoRelocateModel(model.m);
    EXPECT_FALSE(model.m->flags & kModelRelocated);
    EXPECT_EQ(model.m->vertices, nullptr);
    // The offsets survive the undo, so the model can be relocated again. An empty list is enough
    // because this model is no instance.
    ASSERT_TRUE(RelocateModel(model.m, {}));
    EXPECT_EQ(model.m->vertices[2].z, 100.0f);
}

TEST(ModelBounds, SphereAndBox) {
    StoredModelWriter w;
    w.Vertex(3, 4, 0);
    w.Vertex(-6, 1, 8);
    w.Vertex(0, -2, 0);
    w.Vertex(50, 50, 50);     // named by no polygon: outside the box, inside the sphere
    w.Polygon(Triangle(0, 0, 1, 2));
    SingleModel model(w.Build());
    ASSERT_NE(model.m, nullptr);
    // The radius is the distance of the farthest vertex from the model's origin, whether or not a
    // polygon names it: (50, 50, 50) gives about 86.6, and about 70.7 when y is left out.
    EXPECT_FLOAT_EQ(model.m->radius, std::sqrt(3 * 50.0f * 50.0f));
    EXPECT_FLOAT_EQ(model.m->xz_radius, std::sqrt(2 * 50.0f * 50.0f));
    MODEL_BOUNDING_BOX box;
    CalcBoundingBox(&box, model.m);
    EXPECT_EQ(box.min_x, -6.0f);
    EXPECT_EQ(box.min_y, -2.0f);
    EXPECT_EQ(box.min_z, 0.0f);
    EXPECT_EQ(box.max_x, 3.0f);
    EXPECT_EQ(box.max_y, 4.0f);
    EXPECT_EQ(box.max_z, 8.0f);
    EXPECT_EQ(box.height, 6.0f);
    EXPECT_EQ(box.int_height, 6);

    SingleModel empty(StoredModelWriter().Build());
    ASSERT_NE(empty.m, nullptr);
    EXPECT_EQ(empty.m->radius, 0.0f);
    // With no polygon to name a vertex, the limits keep their starting values, 1000000 for the
    // minimum and -1000000 for the maximum. The height is then their negative difference, which a
    // caller must expect for an empty model.
    CalcBoundingBox(&box, empty.m);
    EXPECT_EQ(box.min_x, 1000000.0f);
    EXPECT_EQ(box.max_z, -1000000.0f);
    EXPECT_EQ(box.height, -2000000.0f);
    EXPECT_EQ(box.int_height, -2000000);
}

TEST(ModelAxisCodes, CodeOfEachNormal) {
    struct Case {
        float x, y, z;
        int code;
    };
    // Codes 1 and 2 stand for -x and +x, 3 and 4 for +z and -z, 5 and 6 for -y and +y, and 0 for
    // no axis. The match has a narrow tolerance: 0.9995 still counts as 1, while 0.9989 and 1.001
    // do not.
    const Case cases[] = {{0, -1, 0, 5},    {0.7071f, 0.7071f, 0, 0}, {-1, 0, 0, 1},  {1, 0, 0, 2},
                          {0, 1, 0, 6},     {0, 0, -1, 4},            {0, 0, 1, 3},   {0.9995f, 0.03f, 0, 2},
                          {0.9989f, 0, 0, 0}, {1.001f, 0, 0, 0},       {0, 0, 0, 0}};
    StoredModelWriter w = FourVertices();
    for (const Case& c : cases) w.Polygon(Triangle(0, 0, 1, 2), {c.x, c.y, c.z, 0});
    SingleModel model(w.Build());
    ASSERT_NE(model.m, nullptr);
    SetAxisBits(model.m);
    const uint8_t* p = model.m->polygons;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        // The whole byte is compared, so bit 0x8, which CalcDuplicateNormals uses, must still be
        // clear after SetAxisBits.
        EXPECT_EQ(p[1], c.code);
        VECTOR v{c.x, c.y, c.z, 0};
        EXPECT_EQ(GetAxisAllignmentState(&v), c.code);
        // Records differ in length by type, so the walk looks up the size of the current one to
        // find the next.
        p += PolySizes[p[0]];
    }
}

TEST(ModelAxisCodes, ModelFlags) {
    struct Case {
        const char* name;
        std::vector<StoredFaceNormal> normals;
        uint16_t flags;
    };
    // A model with no polygons counts as fully aligned, since no polygon breaks the rule.
    const Case cases[] = {
        {"some aligned", {{0, -1, 0, 0}, {0.7071f, 0.7071f, 0, 0}}, kModelSomeAxisAligned},
        {"all aligned", {{0, -1, 0, 0}, {1, 0, 0, 0}}, kModelAllAxisAligned},
        {"none aligned", {{0.7071f, 0.7071f, 0, 0}}, 0},
        {"no polygons", {}, kModelAllAxisAligned},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredModelWriter w = FourVertices();
        w.Flags(0x0100);
        for (const StoredFaceNormal& n : c.normals) w.Polygon(Triangle(0, 0, 1, 2), n);
        SingleModel model(w.Build());
        ASSERT_NE(model.m, nullptr);
        SetAxisBits(model.m);
        // Comparing the whole word also shows that the unrelated 0x0100 survives and that no
        // alignment bit is set beyond those the case names.
        EXPECT_EQ(model.m->flags, kModelRelocated | 0x0100 | c.flags);
    }
}

TEST(ModelSharedNormals, RepeatsReferToTheFirst) {
    StoredModelWriter w = FourVertices();
    StoredPolygon lit = Triangle(16, 0, 1, 2);
    // The reference 2 is in range with four face normals, but CalcDuplicateNormals replaces it
    // with 0, the index of this polygon's own normal.
    lit.face_normal = 2;
    w.Polygon(lit, {0, -1, 0, 7});
    w.Polygon(Triangle(1, 0, 1, 2), {1, 0, 0, 7});
    w.Polygon(Triangle(0, 0, 1, 2), {0, -1, 0, 7});
    w.Polygon(Triangle(0, 0, 1, 2), {0, -1, 0, 8});     // the plane distance differs
    SingleModel model(w.Build());
    ASSERT_NE(model.m, nullptr);
    // The axis pass runs first so that byte 1 already holds a code, and the loop below can show
    // that the duplicate pass leaves it in place.
    SetAxisBits(model.m);
    EXPECT_EQ(CalcDuplicateNormals(model.m), 1);
    // Polygon 2 repeats all four values of polygon 0, so it refers to 0 and lacks bit 0x8, which
    // marks a polygon that keeps its own normal. Polygon 3 points the same way but has distance 8
    // instead of 7 and stays separate. The one repeat gives the return value 1.
    const int want_reference[] = {0, 1, 0, 3};
    const bool want_own[] = {true, true, false, true};
    const uint8_t* p = model.m->polygons;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PolyInt(p, 4), want_reference[i]);
        EXPECT_EQ((p[1] & 0x8) != 0, want_own[i]);
        EXPECT_EQ(p[1] & 0x7, i == 1 ? 2 : 5);     // the axis code is kept
        p += PolySizes[p[0]];
    }
}

// Writer round trip: everything the writer puts in comes back out of the loader.
TEST(ModelWriterRoundTrip, AllParts) {
    StoredModelWriter w;
    w.Version(2).Flags(0x1040).Kind(0x800).Radius(1.5f, 2.5f);
    for (int i = 0; i < 6; ++i) w.Vertex(float(i), float(-i), float(2 * i));
    w.PointNormal(0, -1, 0);
    w.PointNormal(1, 0, 0);
    w.Extra({9, 8, 7});
    w.CollisionBox({.kind = 0, .x = 1, .y = 2, .z = 3, .yaw = 4, .width = 5, .height = 6, .depth = 7});
    StoredPolygon quad;
    // Type 39 is a textured quad with a colour per corner. The values set for its last corner land
    // at the far end of their arrays: v at 24 + 3 x 8 + 4 = 52 and blue at 92 + 8 = 100.
    quad.type = 7 + 32;
    quad.texture_set = 200;
    for (int k = 0; k < 4; ++k) quad.vertices[k] = uint16_t(k + 2);
    quad.rgb[3][2] = 250;
    quad.uv[3][1] = 255;
    w.Polygon(quad, {0, 0, 1, -3});
    StoredPolygon smooth = Triangle(22, 5, 4, 3);
    smooth.point_normals[0] = 1;
    w.Polygon(smooth, {0.6f, 0.8f, 0, 1});

    SingleModel model(w.Build());
    ASSERT_NE(model.m, nullptr);
    const MODEL* m = model.m;
    EXPECT_EQ(m->version, 2);
    EXPECT_EQ(m->flags, 0x1040 | kModelRelocated);
    EXPECT_EQ(m->kind, 0x800u);
    EXPECT_EQ(m->num_vertices, 6);
    EXPECT_EQ(m->num_polygons, 2);
    EXPECT_EQ(m->num_point_normals, 2);
    // The size stays at the true 3 bytes, as padding affects only the layout.
    EXPECT_EQ(m->extra_size, 3);
    EXPECT_EQ(m->vertices[5].z, 10.0f);
    EXPECT_EQ(m->face_normals[0].pad, -3.0f);
    EXPECT_EQ(m->face_normals[1].x, 0.6f);
    EXPECT_EQ(m->point_normals[1].x, 1.0f);
    EXPECT_EQ(m->extra[2], 7);
    EXPECT_EQ(CollisionBoxes(m->collision)[0].depth, 7);
    const uint8_t* p = m->polygons;
    EXPECT_EQ(p[0], 39);
    EXPECT_EQ(p[2], 200);
    // Offset 20 is the fourth index of a quad, 3 + 2 = 5, but the first point normal of the type
    // 22 triangle read after the step below.
    EXPECT_EQ(PolyInt(p, 20), 5);
    EXPECT_EQ(PolyFloat(p, 52), 255.0f);     // v of the fourth corner
    EXPECT_EQ(PolyFloat(p, 100), 250.0f);    // blue of the fourth corner
    p += PolySizes[39];
    EXPECT_EQ(p[0], 22);
    EXPECT_EQ(PolyInt(p, 8), 5);
    EXPECT_EQ(PolyInt(p, 20), 1);
}
