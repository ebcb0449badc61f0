/*
 * Checks how stored models become blocks of welded vertices, 16-bit indices and normals, and how
 * that data is found again by model pointer. A test writes polygons, Convert loads and registers
 * the model, and the blocks are read back through CModelData. Further tests cover the table of
 * entries itself: its capacity, re-keying under a fake header, clearing, parked cars and mesh
 * files. Entries are keyed by the address of a MODEL, so a header must stay in place while its
 * entry is in use. Conversion also depends on globals such as GameLevel and gDoMotelRoom, which
 * the fixture resets.
 */
#include "Engine/batcher/GeometryProxy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/memory.h"
#include "Engine/3dfx/model.h"
#include "Engine/batcher/flat_cars.h"
#include "fixtures/fixture_files.h"
#include "fixtures/mesh_writer.h"
#include "fixtures/model_writer.h"
#include "support/model_block.h"
#include "support/temp_root.h"

namespace {

// The list fills the corners from 0 up. An odd type is a quad and needs four vertices; an even one
// uses the first three, and a fourth is ignored.
StoredPolygon Poly(uint8_t type, std::initializer_list<uint16_t> vertices, uint8_t texture_set = 0) {
    StoredPolygon p;
    p.type = type;
    p.texture_set = texture_set;
    int k = 0;
    for (uint16_t v : vertices) p.vertices[k++] = v;
    return p;
}

// Gives each corner the same colour, so that it makes no difference which corner a type reads and
// neighbouring polygons can weld. The polygon is taken by value, so the caller's own is unchanged.
StoredPolygon Coloured(StoredPolygon p, uint8_t r, uint8_t g, uint8_t b) {
    for (auto& c : p.rgb) {
        c[0] = r;
        c[1] = g;
        c[2] = b;
    }
    return p;
}

class GeometryProxy : public testing::Test {
protected:
    void SetUp() override {
        // GameLevel affects the lighting of old models and gDoMotelRoom turns on car parking, so a
        // value left by another test would change the results.
        GameLevel = 0;
        gDoMotelRoom = 0;
        g_flatCar = 0;
        for (FLAT_CAR_MODEL& row : g_flatCarModels) row.model = nullptr;
    }
    // Converts and registers a stored model; its data (null when refused).
    CModelData* Convert(const std::vector<uint8_t>& stored) {
        // The fixture owns the model until the test ends. Freed earlier, its address could be
        // given to a later model, whose lookup would then find the old entry.
        models.push_back(std::make_unique<SingleModel>(stored));
        const MODEL* m = models.back()->m;
        EXPECT_NE(m, nullptr);
        proxy.ConvertModelDataAndLoadToVBO(m);
        return proxy.GetMdlDataByMODELPtr(m);
    }
    std::string Log() const { return ReadTextFile(root.documents("debug.log")); }

    TempDataRoot root;
    CGeometryProxy proxy;
    std::vector<std::unique_ptr<SingleModel>> models;
};

void ExpectVertex(const _OGLSMPVERTEX& v, float x, float y, float z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

}  // namespace

TEST_F(GeometryProxy, SingleTriangle) {
    StoredModelWriter w;
    w.Vertex(0, 0, 0);
    w.Vertex(1, 0, 0);
    w.Vertex(0, 0, 1);
    w.Polygon(Coloured(Poly(0, {0, 1, 2}), 10, 20, 30));
    CModelData* data = Convert(w.Build());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetNumDatas(), 1);
    // The stored set number, 0 here, doesn't count for a type without texture: such polygons go
    // into the untextured set.
    EXPECT_EQ(data->GetTextureSet(0), kUntexturedSet);
    EXPECT_TRUE(data->IsNeedLighting(0));
    EXPECT_TRUE(data->IsNewVersion());
    ASSERT_EQ(data->GetNumVertexes(0), 3);
    ASSERT_EQ(data->GetNumIndexes(0), 3);
    const _OGLSMPVERTEX* v = data->GetVertexesPtr(0);
    ExpectVertex(v[1], 1, 0, 0);
    EXPECT_EQ(v[2].r, 10);
    EXPECT_EQ(v[2].g, 20);
    EXPECT_EQ(v[2].b, 30);
    EXPECT_EQ(v[2].a, 255);
    EXPECT_EQ(v[2].u, 0.0f);
    const uint16_t* idx = data->GetIndexesPtr(0);
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(idx[1], 1);
    EXPECT_EQ(idx[2], 2);
    // (P - Q) x (P - R) = (-1, 0, 0) x (0, 0, -1) = (0, -1, 0), normalised.
    const float* n = data->GetNormalsPtr(0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(n[3 * k], 0.0f);
        EXPECT_FLOAT_EQ(n[3 * k + 1], -1.0f);
        EXPECT_FLOAT_EQ(n[3 * k + 2], 0.0f);
    }
    // A vertex takes 24 bytes, an index 2 and a normal 12, so 72 + 6 + 36 = 114. With one model
    // registered, the proxy's total is the same.
    EXPECT_EQ(data->GetAllSizeBytes(), size_t(3 * 24 + 3 * 2 + 3 * 12));
    EXPECT_EQ(proxy.GetAllSizeBytes(), data->GetAllSizeBytes());
}

TEST_F(GeometryProxy, WeldingSharesEqualVerticesOnly) {
    // Two triangles folded along the edge 1-2: (0, 1, 2) flat, (2, 1, 3) rising.
    StoredModelWriter w;
    w.Vertex(0, 0, 0);
    w.Vertex(100, 0, 0);
    w.Vertex(0, 0, 100);
    w.Vertex(100, -100, 100);
    // Both triangles need the same colour, since welding compares the whole vertex and not just
    // its position.
    w.Polygon(Coloured(Poly(0, {0, 1, 2}), 50, 50, 50));
    w.Polygon(Coloured(Poly(0, {2, 1, 3}), 50, 50, 50));
    CModelData* data = Convert(w.Build());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetNumDatas(), 1);
    ASSERT_EQ(data->GetNumVertexes(0), 4);
    const uint16_t want[] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(data->GetIndexesPtr(0)[i], want[i]) << i;
    // The shared vertices get the normalised sum of both faces; the others their own face's.
    // Faces (0, -20, 0) and (-20, -20, -20): vertices 1 and 2 get (-1, -2, -1) / sqrt(6).
    const float* n = data->GetNormalsPtr(0);
    // The face vectors are added before they are normalised: (0, -20, 0) + (-20, -20, -20) = (-20,
    // -40, -20). Adding unit normals instead would give about (-0.33, -0.89, -0.33) rather than
    // (-0.41, -0.82, -0.41), so these values also pin down the weighting.
    const float s6 = std::sqrt(6.0f), s3 = std::sqrt(3.0f);
    const float want_normals[4][3] = {{0, -1, 0}, {-1 / s6, -2 / s6, -1 / s6}, {-1 / s6, -2 / s6, -1 / s6},
                                      {-1 / s3, -1 / s3, -1 / s3}};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(n[3 * k + c], want_normals[k][c], 1e-6f) << k << ", " << c;

    // A texture seam: the second triangle's coordinates differ at the shared corners.
    StoredModelWriter seam;
    seam.Vertex(0, 0, 0);
    seam.Vertex(100, 0, 0);
    seam.Vertex(0, 0, 100);
    seam.Vertex(100, 0, 100);
    StoredPolygon a = Poly(4, {0, 1, 2}, 5);
    StoredPolygon b = Poly(4, {2, 1, 3}, 5);
    // Corners 0 and 1 of the second triangle are model vertices 2 and 1, the shared edge. With
    // another u there, neither can weld, which leaves 3 + 3 vertices. Stored coordinates are
    // divided by 256, so 64 becomes 0.25.
    b.uv[0][0] = 64;
    b.uv[1][0] = 64;
    seam.Polygon(a);
    seam.Polygon(b);
    CModelData* seamed = Convert(seam.Build());
    ASSERT_NE(seamed, nullptr);
    ASSERT_EQ(seamed->GetNumDatas(), 1);
    EXPECT_EQ(seamed->GetNumVertexes(0), 6);
    EXPECT_EQ(seamed->GetVertexesPtr(0)[3].u, 0.25f);
}

TEST_F(GeometryProxy, QuadSplitOrder) {
    StoredModelWriter w;
    w.Vertex(0, 0, 0);
    w.Vertex(10, 0, 0);
    w.Vertex(10, 0, 10);
    w.Vertex(0, 0, 10);
    w.Polygon(Poly(1, {0, 1, 2, 3}));
    CModelData* data = Convert(w.Build());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetNumVertexes(0), 4);
    // (i1, i2, i0) and (i0, i2, i3): welded in the order 1, 2, 0, 3.
    const _OGLSMPVERTEX* v = data->GetVertexesPtr(0);
    ExpectVertex(v[0], 10, 0, 0);
    ExpectVertex(v[1], 10, 0, 10);
    ExpectVertex(v[2], 0, 0, 0);
    ExpectVertex(v[3], 0, 0, 10);
    // A vertex gets its number when it is first emitted: corner 1 is 0, corner 2 is 1, corner 0 is
    // 2 and corner 3 is 3. The second triangle (0, 2, 3) therefore reads 2, 1, 3.
    const uint16_t want[] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(data->GetIndexesPtr(0)[i], want[i]) << i;
}

TEST_F(GeometryProxy, BlocksInTextureSetOrderUntexturedLast) {
    StoredModelWriter w;
    for (int i = 0; i < 3; ++i) w.Vertex(float(i), 0, float(i * i));
    w.Polygon(Poly(0, {0, 1, 2}));
    // A quad that repeats a corner still yields two triangles, one of them without area, and so
    // six indices. The added 32 leaves it textured, as the type is judged by its low five bits.
    w.Polygon(Poly(5 + 32, {0, 1, 2, 0}, 7));
    w.Polygon(Poly(4, {0, 1, 2}, 3));
    w.Polygon(Poly(18, {0, 1, 2}));
    w.PointNormal(0, 1, 0);
    CModelData* data = Convert(w.Build());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetNumDatas(), 3);
    EXPECT_EQ(data->GetTextureSet(0), 3);
    EXPECT_EQ(data->GetTextureSet(1), 7);
    EXPECT_EQ(data->GetTextureSet(2), kUntexturedSet);
    EXPECT_EQ(data->GetNumIndexes(1), 6);
    // Types 0 and 18 are both untextured, so they share the last block even though textured
    // polygons stand between them in the model.
    EXPECT_EQ(data->GetNumIndexes(2), 6);
}

// Every polygon type: where its colours and texture coordinates come from, and its list.
TEST_F(GeometryProxy, EveryPolygonTypeWalk) {
    for (int type = 0; type < 56; ++type) {
        // A size of 0 means that no record exists for this type number.
        if (StoredPolygonBytes(type) == 0) continue;
        SCOPED_TRACE("type " + std::to_string(type));
        const int base = type & 31;
        // The source of texture and colour depends on the low five bits alone, so types from 32 up
        // expect the same as their base.
        const bool textured = (base >= 4 && base <= 7) || base >= 20;
        const bool per_corner = base == 2 || base == 3 || base == 6 || base == 7;
        const int corners = (type & 1) ? 4 : 3;
        StoredModelWriter w;
        for (int i = 0; i < 4; ++i) w.Vertex(float(i), float(i % 2), float(i / 2));
        w.PointNormal(0, 1, 0);
        StoredPolygon p = Poly(uint8_t(type), {0, 1, 2, 3}, 9);
        for (int k = 0; k < 4; ++k) {
            // Each corner gets values of its own, so a value read from the wrong corner shows up:
            // corner 2 has texture coordinates 64 and 80 and colours 81, 82, 83.
            p.uv[k][0] = uint8_t(32 * k);
            p.uv[k][1] = uint8_t(32 * k + 16);
            for (int j = 0; j < 3; ++j) p.rgb[k][j] = uint8_t(40 * k + j + 1);
        }
        w.Polygon(p);
        CModelData* data = Convert(w.Build());
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->GetNumDatas(), 1);
        EXPECT_EQ(data->GetTextureSet(0), textured ? 9 : kUntexturedSet);
        ASSERT_EQ(data->GetNumVertexes(0), corners);
        // Model vertex i has x = i; the welded order is the emission order.
        const int emitted[2][4] = {{0, 1, 2, -1}, {1, 2, 0, 3}};
        const _OGLSMPVERTEX* v = data->GetVertexesPtr(0);
        for (int k = 0; k < corners; ++k) {
            const int corner = emitted[corners == 4][k];
            EXPECT_EQ(v[k].x, float(corner));
            // Types with one colour take it from corner 0 for the whole polygon. In a quad
            // coloured per corner, the first emitted vertex is corner 1, with r = 41 and b = 43;
            // if textured, it has u = 0.125 and v = 0.1875.
            const int colour = per_corner ? corner : 0;
            EXPECT_EQ(v[k].r, 40 * colour + 1);
            EXPECT_EQ(v[k].b, 40 * colour + 3);
            EXPECT_EQ(v[k].a, 255);
            EXPECT_EQ(v[k].u, textured ? 32 * corner / 256.0f : 0.0f);
            EXPECT_EQ(v[k].v, textured ? (32 * corner + 16) / 256.0f : 0.0f);
        }
    }
}

TEST_F(GeometryProxy, OldModelsOnLevelTwoAreUnlit) {
    struct Case {
        int level;
        int16_t version;
        bool untextured;
        bool lit;
    };
    // Lighting goes off when three things meet: level 2, a version 2 model and at least one
    // untextured polygon. The other rows each change one of them and stay lit. The choice holds
    // for the whole model, so in the first row the textured block is unlit too.
    const Case cases[] = {{2, 2, true, false}, {2, 3, true, true}, {0, 2, true, true}, {2, 2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " version " << c.version);
        GameLevel = c.level;
        StoredModelWriter w;
        w.Version(c.version);
        for (int i = 0; i < 3; ++i) w.Vertex(float(i), 0, float(i * i));
        w.Polygon(Poly(4, {0, 1, 2}, 1));
        if (c.untextured) w.Polygon(Poly(0, {0, 1, 2}));
        CModelData* data = Convert(w.Build());
        ASSERT_NE(data, nullptr);
        for (int i = 0; i < data->GetNumDatas(); ++i) EXPECT_EQ(data->IsNeedLighting(i), c.lit) << i;
    }
}

TEST_F(GeometryProxy, ZeroAreaTrianglePointsUp) {
    StoredModelWriter w;
    // The three corners lie on one line, so the cross product is zero and can't be normalised. The
    // result is the fixed normal (0, -1, 0) instead of a division by zero.
    w.Vertex(0, 0, 0);
    w.Vertex(1, 1, 1);
    w.Vertex(2, 2, 2);
    w.Polygon(Poly(0, {0, 1, 2}));
    CModelData* data = Convert(w.Build());
    ASSERT_NE(data, nullptr);
    const float* n = data->GetNormalsPtr(0);
    EXPECT_EQ(n[0], 0.0f);
    EXPECT_EQ(n[1], -1.0f);
    EXPECT_EQ(n[2], 0.0f);
}

TEST_F(GeometryProxy, DamagedRecordEndsTheWalk) {
    StoredModelWriter w;
    for (int i = 0; i < 3; ++i) w.Vertex(float(i), 0, float(i * i));
    w.Polygon(Poly(0, {0, 1, 2}));
    w.Polygon(Poly(4, {0, 1, 2}, 2));
    w.Polygon(Poly(4, {0, 1, 2}, 3));
    auto model = std::make_unique<SingleModel>(w.Build());
    ASSERT_NE(model->m, nullptr);
    // The second record's type is damaged in memory.
    model->m->polygons[PolySizes[0]] = 9;
    ASSERT_TRUE(proxy.ConvertModelDataAndLoadToVBO(model->m));
    CModelData* data = proxy.GetMdlDataByMODELPtr(model->m);
    ASSERT_NE(data, nullptr);
    // The intact third record is lost as well, because without a known type there is no size to
    // step over. What was read before the damage is kept, and the conversion still succeeds.
    ASSERT_EQ(data->GetNumDatas(), 1);
    EXPECT_EQ(data->GetTextureSet(0), kUntexturedSet);
    EXPECT_NE(Log().find("invalid type 9"), std::string::npos);
}

// A list larger than a batcher bucket becomes several blocks of the same texture set.
// Welding compares as == does: a vertex at -0 is the vertex at +0; a NaN is never equal, not even
// to itself.
TEST_F(GeometryProxy, WeldingComparesValuesNotBits) {
    StoredModelWriter w;
    w.Vertex(0.0f, 0, 0);
    w.Vertex(100, 0, 0);
    w.Vertex(0, 0, 100);
    w.Vertex(-0.0f, 0, -0.0f);
    w.Vertex(100, 0, 100);
    w.Polygon(Coloured(Poly(0, {0, 1, 2}), 50, 50, 50));
    w.Polygon(Coloured(Poly(0, {3, 2, 4}), 50, 50, 50));
    CModelData* data = Convert(w.Build());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetNumDatas(), 1);
    EXPECT_EQ(data->GetNumVertexes(0), 4);
    // Corner 3 of the model, at -0, reuses vertex 0, and corner 2 is shared as usual. Vertex 4 is
    // the only new one, which makes four in all.
    const uint16_t want[] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(data->GetIndexesPtr(0)[i], want[i]) << i;
    // (A model with a NaN corner never reaches the welding: its conversion refuses it.)
}

TEST_F(GeometryProxy, OverLargeListsAreSplit) {
    struct Case {
        const char* name;
        int triangles;
        bool separate;          // every triangle has its own three vertices
        int first_vertices, first_indices;
    };
    // Either limit can close a block, and a triangle is never divided. 1400 separate triangles
    // need 4200 vertices: 1333 fit (3999) and 67 are left. 2700 triangles on three shared vertices
    // need 8100 indices: 2666 fit (7998) and 34 are left.
    const Case cases[] = {
        {"by vertices", 1400, true, 3999, 3999},
        {"by indices", 2700, false, 3, 7998},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoredModelWriter w;
        if (c.separate) {
            for (int t = 0; t < c.triangles; ++t) {
                // Using the triangle's number as x lets the check at the end tell which triangle
                // opens the second block.
                const uint16_t base = uint16_t(w.Vertex(float(t), 0, 0));
                w.Vertex(float(t), 1, 0);
                w.Vertex(float(t), 0, 1);
                w.Polygon(Poly(4, {base, uint16_t(base + 1), uint16_t(base + 2)}, 12));
            }
        } else {
            w.Vertex(0, 0, 0);
            w.Vertex(1, 0, 0);
            w.Vertex(0, 0, 1);
            for (int t = 0; t < c.triangles; ++t) w.Polygon(Poly(4, {0, 1, 2}, 12));
        }
        CModelData* data = Convert(w.Build());
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->GetNumDatas(), 2);
        EXPECT_EQ(data->GetNumVertexes(0), c.first_vertices);
        EXPECT_EQ(data->GetNumIndexes(0), c.first_indices);
        int indices = 0;
        for (int b = 0; b < 2; ++b) {
            EXPECT_EQ(data->GetTextureSet(b), 12);
            EXPECT_LE(data->GetNumVertexes(b), kBlockMaxVertices);
            EXPECT_LE(data->GetNumIndexes(b), kBlockMaxIndices);
            // Indices count from the start of their own block, so vertices needed on both sides of
            // a split are stored again in the second.
            for (int i = 0; i < data->GetNumIndexes(b); ++i)
                ASSERT_LT(data->GetIndexesPtr(b)[i], data->GetNumVertexes(b));
            indices += data->GetNumIndexes(b);
        }
        EXPECT_EQ(indices, 3 * c.triangles);
        // The second block starts with the first triangle that did not fit.
        const int first_left = c.separate ? c.first_vertices / 3 : 0;
        // For separate triangles this is 3999 / 3 = 1333. With shared vertices each triangle
        // starts at x = 0.
        EXPECT_EQ(data->GetVertexesPtr(1)[0].x, float(first_left));
    }
}

TEST_F(GeometryProxy, RegistrationsPastCapacityAreRefused) {
    StoredModelWriter w;
    for (int i = 0; i < 3; ++i) w.Vertex(float(i), 0, float(i * i));
    w.Polygon(Poly(0, {0, 1, 2}));
    SingleModel model(w.Build());
    ASSERT_NE(model.m, nullptr);
    // Distinct keys: the bytes of one array stand in for that many models.
    std::vector<MODEL> keys(kGeometryProxyEntries + 1, *model.m);
    for (int i = 0; i < kGeometryProxyEntries; ++i) ASSERT_TRUE(proxy.ConvertModelDataAndLoadToVBO(&keys[i])) << i;
    EXPECT_FALSE(proxy.ConvertModelDataAndLoadToVBO(&keys[kGeometryProxyEntries]));
    EXPECT_EQ(proxy.GetMdlDataByMODELPtr(&keys[kGeometryProxyEntries]), nullptr);
    EXPECT_NE(Log().find("all 4096 entries are taken"), std::string::npos);

    // Re-keying under a fake takes the entry it frees.
    MODEL fake = *model.m;
    CModelData* data = proxy.GetMdlDataByMODELPtr(&keys[2]);
    // This works although the table is full, since it gives up one entry and takes it again. The
    // number in use stays the same, so the extra model is still refused afterwards.
    proxy.ReplaceModelWithFake(&keys[2], &fake);
    EXPECT_EQ(proxy.GetMdlDataByMODELPtr(&keys[2]), nullptr);
    EXPECT_EQ(proxy.GetMdlDataByMODELPtr(&fake), data);
    EXPECT_FALSE(proxy.ConvertModelDataAndLoadToVBO(&keys[kGeometryProxyEntries]));

    // Clearing drops entries under real and fake keys alike and makes their places free again.
    proxy.Clear();
    EXPECT_EQ(proxy.GetMdlDataByMODELPtr(&keys[0]), nullptr);
    EXPECT_EQ(proxy.GetMdlDataByMODELPtr(&fake), nullptr);
    EXPECT_TRUE(proxy.ConvertModelDataAndLoadToVBO(&keys[kGeometryProxyEntries]));
    EXPECT_NE(proxy.GetMdlDataByMODELPtr(&keys[kGeometryProxyEntries]), nullptr);
}

// Many models re-keyed one after another: every model keeps finding its own data, whichever
// others left the map before it.
TEST_F(GeometryProxy, ReKeyingManyModelsKeepsEveryOtherLookup) {
    StoredModelWriter w;
    for (int i = 0; i < 3; ++i) w.Vertex(float(i), 0, float(i * i));
    w.Polygon(Poly(0, {0, 1, 2}));
    SingleModel model(w.Build());
    ASSERT_NE(model.m, nullptr);
    // Below the table's 4096 entries, so no registration is refused for lack of room.
    constexpr int kModels = 3000;
    // Both arrays get their full size at once, because growing them later would move the headers
    // and change their addresses, which are the keys.
    std::vector<MODEL> keys(kModels, *model.m), fakes(kModels, *model.m);
    std::vector<CModelData*> data(kModels);
    for (int i = 0; i < kModels; ++i) {
        ASSERT_TRUE(proxy.ConvertModelDataAndLoadToVBO(&keys[i]));
        data[i] = proxy.GetMdlDataByMODELPtr(&keys[i]);
        ASSERT_NE(data[i], nullptr);
    }
    // Every third key leaves the map and a fake comes in for it. The loop below checks the
    // neighbours too, since removing one key must not break the search for another.
    for (int i = 0; i < kModels; i += 3) proxy.ReplaceModelWithFake(&keys[i], &fakes[i]);
    for (int i = 0; i < kModels; ++i) {
        SCOPED_TRACE(i);
        if (i % 3 == 0) {
            ASSERT_EQ(proxy.GetMdlDataByMODELPtr(&keys[i]), nullptr);
            ASSERT_EQ(proxy.GetMdlDataByMODELPtr(&fakes[i]), data[i]);
        } else {
            ASSERT_EQ(proxy.GetMdlDataByMODELPtr(&keys[i]), data[i]);
            ASSERT_EQ(proxy.GetMdlDataByMODELPtr(&fakes[i]), nullptr);
        }
    }
}

TEST_F(GeometryProxy, LookupsFindTheEarliestEntry) {
    StoredModelWriter w;
    for (int i = 0; i < 3; ++i) w.Vertex(float(i), 0, float(i * i));
    w.Polygon(Poly(0, {0, 1, 2}));
    SingleModel model(w.Build());
    ASSERT_NE(model.m, nullptr);
    MODEL keys[4] = {*model.m, *model.m, *model.m, *model.m};
    for (MODEL& k : keys) ASSERT_TRUE(proxy.ConvertModelDataAndLoadToVBO(&k));
    // The four headers took the first four entries in order, so this is the second entry's data.
    // Registering the same header again below adds a fifth entry behind it.
    CModelData* first = proxy.GetMdlDataByMODELPtr(&keys[1]);
    // Registered twice: the lookup keeps finding the first.
    ASSERT_TRUE(proxy.ConvertModelDataAndLoadToVBO(&keys[1]));
    EXPECT_EQ(proxy.GetMdlDataByMODELPtr(&keys[1]), first);
    // Re-keying the earliest entry: the model's next entry is found from then on.
    CModelData* second = nullptr;
    {
        // The fake lives in this scope only. Its key is moved on to keys[3] before the scope ends,
        // so no entry is left under a dead address.
        MODEL fake = *model.m;
        proxy.ReplaceModelWithFake(&keys[1], &fake);
        second = proxy.GetMdlDataByMODELPtr(&keys[1]);
        EXPECT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_EQ(proxy.GetMdlDataByMODELPtr(&fake), first);
        // Under a key that has an entry already: the data takes the freed entry (the second), which
        // comes before that key's own (the fourth), so the lookup finds it.
        CModelData* own = proxy.GetMdlDataByMODELPtr(&keys[3]);
        proxy.ReplaceModelWithFake(&fake, &keys[3]);
        EXPECT_EQ(proxy.GetMdlDataByMODELPtr(&fake), nullptr);
        EXPECT_EQ(proxy.GetMdlDataByMODELPtr(&keys[3]), first);
        EXPECT_NE(own, first);
    }
    // A model without data: nothing to re-key.
    MODEL stranger = *model.m, fake = *model.m;
    // Without an entry for the old key the call changes nothing and doesn't create one for the
    // fake.
    proxy.ReplaceModelWithFake(&stranger, &fake);
    EXPECT_EQ(proxy.GetMdlDataByMODELPtr(&fake), nullptr);
}

TEST_F(GeometryProxy, FakeHeaderKeepsOnlyTheCollisionTable) {
    StoredModelWriter w;
    for (int i = 0; i < 3; ++i) w.Vertex(float(i), 0, float(i * i));
    StoredCollisionBox box;
    box.width = 321;
    w.CollisionBox(box);
    w.Extra({1, 2, 3, 4});
    w.PointNormal(0, 1, 0);
    w.Polygon(Poly(0, {0, 1, 2}));
    w.Flags(0x2000).Kind(0x44);
    SingleModel model(w.Build());
    ASSERT_NE(model.m, nullptr);
    MODEL* fake = nullptr;
    // The fake is a separate header: plain values are copied, the geometry pointers are null, and
    // the collision table is duplicated, so that it doesn't depend on the model's memory.
    ASSERT_TRUE(proxy.CreateModelFake(model.m, &fake));
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->flags, model.m->flags);
    EXPECT_EQ(fake->kind, 0x44u);
    EXPECT_EQ(fake->radius, model.m->radius);
    EXPECT_EQ(fake->num_polygons, 1);
    EXPECT_EQ(fake->vertices, nullptr);
    EXPECT_EQ(fake->face_normals, nullptr);
    EXPECT_EQ(fake->point_normals, nullptr);
    EXPECT_EQ(fake->polygons, nullptr);
    EXPECT_EQ(fake->extra, nullptr);
    ASSERT_NE(fake->collision, nullptr);
    EXPECT_NE(fake->collision, model.m->collision);
    CollisionBoxes(model.m->collision)[0].width = 0;     // the level's memory goes away
    EXPECT_EQ(fake->collision->count, 1);
    EXPECT_EQ(CollisionBoxes(fake->collision)[0].width, 321);
    // The caller owns both allocations. The table goes first, because its pointer is read from the
    // header.
    DebugFree(fake->collision);
    DebugFree(fake);

    StoredModelWriter bare;
    SingleModel without(bare.Build());
    ASSERT_TRUE(CGeometryProxy_CreateModelFake(without.m, &fake));
    // With no collision boxes there is nothing to duplicate, so the header is the only allocation
    // to free.
    EXPECT_EQ(fake->collision, nullptr);
    DebugFree(fake);
}

TEST_F(GeometryProxy, MotelParkedCars) {
    gDoMotelRoom = 1;
    std::vector<const MODEL*> converted;
    for (int i = 0; i < 7; ++i) {
        StoredModelWriter w;
        w.Version(i == 3 ? 2 : 3);     // an old model does not park
        for (int k = 0; k < 3; ++k) w.Vertex(float(k), float(i), 0);
        w.Polygon(Poly(0, {0, 1, 2}));
        models.push_back(std::make_unique<SingleModel>(w.Build()));
        ASSERT_TRUE(proxy.ConvertModelDataAndLoadToVBO(models.back()->m));
        converted.push_back(models.back()->m);
    }
    // Version-3 models 0, 1, 2, 4, 5 fill rows 0 to 4; model 6 goes to row 0 again.
    EXPECT_EQ(g_flatCarModels[0].model, converted[6]);
    EXPECT_EQ(g_flatCarModels[1].model, converted[1]);
    EXPECT_EQ(g_flatCarModels[2].model, converted[2]);
    EXPECT_EQ(g_flatCarModels[3].model, converted[4]);
    EXPECT_EQ(g_flatCarModels[4].model, converted[5]);
    // There are five rows for six parked models. The sixth started over at row 0, and 1 fits the
    // row that would be filled next.
    EXPECT_EQ(g_flatCar, 1);

    MODEL fake = *converted[4];
    proxy.ReplaceModelWithFake(converted[4], &fake);
    // Re-keying also updates the parked car's row; otherwise it would go on pointing to the model
    // that the fake replaces. Model 4 sits in row 3 because the old model 3 was passed over.
    EXPECT_EQ(g_flatCarModels[3].model, &fake);
    proxy.Clear();
    EXPECT_EQ(g_flatCar, 0);

    // Outside the scene nothing parks.
    gDoMotelRoom = 0;
    ASSERT_TRUE(proxy.ConvertModelDataAndLoadToVBO(converted[0]));
    EXPECT_EQ(g_flatCar, 0);
}

TEST_F(GeometryProxy, MeshFileBecomesOneUntexturedBlock) {
    ZrmMesh mesh;
    mesh.vertices = {{0, 0, 0, 1, 2, 3, 4, 0.5f, 0.25f}, {1, 0, 0}, {0, 1, 0}};
    mesh.indices = {0, 1, 2};
    mesh.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/mdls/one.zrm", WriteZrmMesh(mesh)));
    // Zeroed headers are enough, since the geometry comes from the file and the lookup goes by
    // address.
    MODEL key{}, missing{}, large{};
    ASSERT_TRUE(LoadZRM_MeshFile(&key, "data/mdls/one.zrm"));
    // Mesh files are registered in the shared instance, not in the fixture's proxy, so this test
    // has to look there and clear it itself.
    CModelData* data = CGeometryProxy::Instance().GetMdlDataByMODELPtr(&key);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetNumDatas(), 1);
    EXPECT_EQ(data->GetTextureSet(0), kUntexturedSet);
    EXPECT_TRUE(data->IsNeedLighting(0));
    EXPECT_FALSE(data->IsNewVersion());
    EXPECT_EQ(data->GetNumVertexes(0), 3);
    EXPECT_EQ(data->GetNumIndexes(0), 3);
    EXPECT_EQ(data->GetVertexesPtr(0)[0].a, 4);
    EXPECT_EQ(data->GetNormalsPtr(0)[8], 1.0f);
    // The 36 bytes are a vertex of 24 and its normal of 12, so 6 + 108 = 114, the same as for a
    // model with one triangle.
    EXPECT_EQ(data->GetAllSizeBytes(), size_t(2 * 3 + 36 * 3));

    // A missing file and a mesh larger than a block register empty data.
    ZrmMesh big;
    // One vertex more than a block can hold. Unlike a model's polygon list, a mesh isn't split but
    // refused as a whole.
    big.vertices.resize(kBlockMaxVertices + 1);
    big.indices = {0, 1, 2};
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/mdls/big.zrm", WriteZrmMesh(big)));
    ASSERT_TRUE(LoadZRM_MeshFile(&missing, "data/mdls/none.zrm"));
    ASSERT_TRUE(LoadZRM_MeshFile(&large, "data/mdls/big.zrm"));
    CModelData* empty = CGeometryProxy::Instance().GetMdlDataByMODELPtr(&missing);
    ASSERT_NE(empty, nullptr);
    // Loading reports success even then, and the lookup returns data without blocks rather than
    // null. Callers must check the number of blocks, and the damage pointer, which is null here.
    EXPECT_EQ(empty->GetNumDatas(), 0);
    EXPECT_EQ(empty->GetDamage(), nullptr);
    EXPECT_EQ(CGeometryProxy::Instance().GetMdlDataByMODELPtr(&large)->GetNumDatas(), 0);
    EXPECT_NE(Log().find("exceed a block"), std::string::npos);
    // The keys are local variables, so their entries must leave the shared instance before the
    // test returns.
    ClearGeometryProxy_NEW();
    EXPECT_EQ(CGeometryProxy::Instance().GetMdlDataByMODELPtr(&key), nullptr);
}
