#include "Engine/batcher/CGameDrawFuncs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/fpu.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/daylight.h"
#include "Core/shared/player_car_model.h"
#include "D3DGlide/common_for_new_render.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/engine_wiring.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/GeometryProxy.h"
#include "Engine/batcher/vertex_transform.h"
#include "Game/glesDev/glesDev.h"
#include "Game/glesDev/glesDev_textures.h"
#include "Game/world/weather.h"
#include "fixtures/fixture_files.h"
#include "fixtures/model_writer.h"
#include "fixtures/pvr_writer.h"
#include "fixtures/texture_set_writer.h"
#include "support/gl_fixture.h"
#include "support/model_block.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {

constexpr float kDepth = 1000.0f;
// Landscape pixels per camera-space unit at depth 1 for the game cameras' field of view (60
// degrees across the 480 pixels of the landscape width).
const float kFocal = 240.0f / std::tan(30.0f * 3.14159265f / 180.0f);

// The camera-space vertex at depth kDepth that the 3-D projection puts on landscape pixel (x, y).
_OGLSMPVERTEX At(float x, float y, uint8_t r, uint8_t g, uint8_t b) {
    return {(x - 240.0f) * kDepth / kFocal, (y - 160.0f) * kDepth / kFocal, kDepth, r, g, b, 255, 0.0f, 0.0f};
}

// A block of `vertices` vertices whose `indices` indices all name vertex 0.
struct Filler {
    std::vector<uint16_t> indices;
    explicit Filler(int count) : indices(size_t(count), 0) {}
};

class Batcher : public testing::Test {
protected:
    void SetUp() override {
        DIST = 384.0f;
        FlyBy = 0;
        display_width = 480;
        display_height = 320;
        ASSERT_TRUE(screen.open());
        grClipWindow(0, 0, 480, 320);
        grBufferClear(0, 0, 0xFFFF);
        b.Reset();
    }
    void TearDown() override { b.Reset(); }

    // Fills bucket k with `vertices` vertices and `indices` indices without drawing.
    void Fill(int k, int vertices, int indices) {
        Filler f(indices);
        ASSERT_NE(b.AddBlockToCache(k, vertices, f.indices.data(), indices), nullptr);
    }
    // The calls of one name, in order.
    std::vector<GlCall> Calls(const GlCallRecorder& log, const char* name) const {
        std::vector<GlCall> out;
        for (const GlCall& c : log.calls())
            if (std::string(c.name) == name) out.push_back(c);
        return out;
    }
    std::string Log() const { return ReadTextFile(root.documents("debug.log")); }

    TempDataRoot root;
    HeadlessGlesScreen screen;
    CGameDrawFuncs& b = CGameDrawFuncs::Instance();
};

// When an append flushes its bucket first: the bucket's previous contents are drawn with one
// glDrawElements, then the append starts an empty bucket.
TEST_F(Batcher, FlushThresholds) {
    enum Kind { kTriangle, kQuad, kBlock3000 };
    struct Case {
        const char* name;
        Kind kind;
        int vertices, indices;   // held by the bucket before the append
        bool flush;
    };
    const Case cases[] = {
        {"triangle at 3996 vertices", kTriangle, 3996, 3, false},
        {"triangle at 3997 vertices", kTriangle, 3997, 3, true},
        {"triangle at 7996 indices", kTriangle, 3, 7996, false},
        {"triangle at 7997 indices", kTriangle, 3, 7997, true},
        {"quad at 3995 vertices", kQuad, 3995, 3, false},
        {"quad at 3996 vertices", kQuad, 3996, 3, true},
        {"quad at 7993 indices", kQuad, 4, 7993, false},
        {"quad at 7994 indices", kQuad, 4, 7994, true},
        {"3000-vertex block at 999 vertices", kBlock3000, 999, 3, false},
        {"3000-vertex block at 1000 vertices", kBlock3000, 1000, 3, true},
        {"3000-vertex block of 3000 indices at 4999 indices", kBlock3000, 3, 4999, false},
        {"3000-vertex block of 3000 indices at 5000 indices", kBlock3000, 3, 5000, true},
    };
    const _OGLSMPVERTEX v = At(240, 160, 255, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b.Reset();
        Fill(kUntexturedBucket, c.vertices, c.indices);
        GlCallRecorder log;
        int added_vertices = 0, added_indices = 0;
        switch (c.kind) {
            case kTriangle:
                b.AddPolygon3ToCache(&v, &v, &v, -1);
                added_vertices = 3;
                added_indices = 3;
                break;
            case kQuad:
                b.AddPolygon4ToCache(&v, &v, &v, &v, -1);
                added_vertices = 4;
                added_indices = 6;
                break;
            case kBlock3000: {
                Filler f(3000);
                ASSERT_NE(b.AddBlockToCache(kUntexturedBucket, 3000, f.indices.data(), 3000), nullptr);
                added_vertices = 3000;
                added_indices = 3000;
                break;
            }
        }
        const std::vector<GlCall> draws = Calls(log, "glDrawElements");
        if (c.flush) {
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0].args[1], double(c.indices));
            EXPECT_EQ(b.GetNumVertexes(kUntexturedBucket), added_vertices);
            EXPECT_EQ(b.GetNumIndexes(kUntexturedBucket), added_indices);
        } else {
            EXPECT_TRUE(draws.empty()) << log.Describe();
            EXPECT_EQ(b.GetNumVertexes(kUntexturedBucket), c.vertices + added_vertices);
            EXPECT_EQ(b.GetNumIndexes(kUntexturedBucket), c.indices + added_indices);
        }
        // Never past the bucket's limits.
        EXPECT_LE(b.GetNumVertexes(kUntexturedBucket), kBucketMaxVertices);
        EXPECT_LE(b.GetNumIndexes(kUntexturedBucket), kBucketMaxIndices);
    }
}

TEST_F(Batcher, BlocksNoBucketCanHoldAreRefused) {
    Fill(5, 10, 30);
    struct Case {
        const char* name;
        int bucket, vertices, indices;
        uint16_t bad_index;   // written at the last index when not 0
    };
    const Case cases[] = {
        {"4000 vertices", 5, 4000, 6, 0},
        {"8000 indices", 5, 3, 8000, 0},
        {"an index past the block", 5, 3, 6, 3},
        {"bucket 33", 33, 3, 3, 0},
        {"bucket -1", -1, 3, 3, 0},
        {"negative index count", 5, 3, -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> indices(size_t(c.indices > 0 ? c.indices : 1), 0);
        if (c.bad_index) indices.back() = c.bad_index;
        GlCallRecorder log;
        EXPECT_EQ(b.AddBlockToCache(c.bucket, c.vertices, indices.data(), c.indices), nullptr);
        // The append for converted blocks checks the counts and the bucket alike (their indices
        // were checked when they were converted).
        if (!c.bad_index) {
            EXPECT_EQ(b.AddCheckedBlockToCache(c.bucket, c.vertices, indices.data(), c.indices), nullptr);
        }
        EXPECT_TRUE(log.calls().empty()) << log.Describe();
        EXPECT_EQ(b.GetNumVertexes(5), 10);
        EXPECT_EQ(b.GetNumIndexes(5), 30);
    }
    EXPECT_NE(Log().find("AddBlockToCache: a block of 4000 vertices and 6 indices does not fit a bucket"),
              std::string::npos);
    EXPECT_NE(Log().find("AddBlockToCache: index 3 of a block of 3 vertices"), std::string::npos);

    // The largest block fits an empty bucket; in a bucket that holds anything it flushes it first.
    Filler largest(kBucketMaxIndices);
    EXPECT_NE(b.AddBlockToCache(7, kBucketMaxVertices, largest.indices.data(), kBucketMaxIndices), nullptr);
    EXPECT_NE(b.AddBlockToCache(5, kBucketMaxVertices, largest.indices.data(), kBucketMaxIndices), nullptr);
    EXPECT_EQ(b.GetNumVertexes(5), kBucketMaxVertices);
    // An empty block is no block.
    EXPECT_EQ(b.AddBlockToCache(9, 0, nullptr, 0), nullptr);
}

TEST_F(Batcher, CheckedBlocksAreAppendedAsOthers) {
    const _OGLSMPVERTEX red = At(100, 100, 255, 0, 0);
    b.AddPolygon3ToCache(&red, &red, &red, -1);
    const uint16_t block[6] = {0, 2, 1, 1, 2, 3};
    const int bucket = kUntexturedBucket;
    _OGLSMPVERTEX* place = b.AddCheckedBlockToCache(bucket, 4, block, 6);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place, b.GetVertexes(bucket) + 3);
    EXPECT_EQ(b.GetNumVertexes(bucket), 7);
    EXPECT_EQ(b.GetNumIndexes(bucket), 9);
    // A block that does not fit behind what the bucket holds draws the bucket first.
    Filler big(kBucketMaxIndices - 6);
    GlCallRecorder log;
    ASSERT_NE(b.AddCheckedBlockToCache(bucket, kBucketMaxVertices - 5, big.indices.data(), kBucketMaxIndices - 6),
              nullptr);
    EXPECT_EQ(log.Count("glDrawElements"), 1) << log.Describe();
    EXPECT_EQ(b.GetNumVertexes(bucket), kBucketMaxVertices - 5);
    EXPECT_EQ(b.GetNumIndexes(bucket), kBucketMaxIndices - 6);
    EXPECT_EQ(b.AddCheckedBlockToCache(bucket, 0, nullptr, 0), nullptr);   // an empty block is no block
}

TEST_F(Batcher, BlockIndicesAreMovedPastTheBucketsVertices) {
    const _OGLSMPVERTEX red = At(100, 100, 255, 0, 0);
    b.AddPolygon3ToCache(&red, &red, &red, -1);
    const uint16_t block[3] = {0, 2, 1};
    _OGLSMPVERTEX* place = b.AddBlockToCache(kUntexturedBucket, 3, block, 3);
    ASSERT_NE(place, nullptr);
    // The block's vertices go right after the triangle: a green triangle drawn through its indices.
    place[0] = At(200, 60, 0, 255, 0);
    place[1] = At(420, 280, 0, 255, 0);
    place[2] = At(200, 280, 0, 255, 0);
    glDisable(GL_CULL_FACE);
    b.CACHING_FrameBegin();
    b.CACHING_FrameEnd();
    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    EXPECT_TRUE(NearColour(shot.Landscape(250, 240, GetGameOrientation()), {0, 255, 0, 255}))
        << ToString(shot.Landscape(250, 240, GetGameOrientation()));
}

TEST_F(Batcher, PassEndDrawsEveryNonEmptyBucketOnceFromThe32ndDown) {
    Fill(0, 3, 3);
    Fill(5, 4, 6);
    Fill(31, 3, 9);
    Fill(kUntexturedBucket, 6, 12);
    b.CACHING_FrameBegin();
    EXPECT_TRUE(b.IsCaching());
    EXPECT_EQ(GameDrawFuncs_IsFreeSlot(5), 0);
    EXPECT_EQ(GameDrawFuncs_IsFreeSlot(6), 1);

    End3DProjection();   // no projection in force: the pass end builds it
    GlCallRecorder log;
    b.CACHING_FrameEnd();
    EXPECT_FALSE(b.IsCaching());
    const std::vector<GlCall> draws = Calls(log, "glDrawElements");
    ASSERT_EQ(draws.size(), 4u) << log.Describe();
    const double want_counts[4] = {12, 9, 6, 3};   // buckets 32, 31, 5, 0
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(draws[size_t(i)].args[0], double(GL_TRIANGLES));
        EXPECT_EQ(draws[size_t(i)].args[1], want_counts[i]);
        EXPECT_EQ(draws[size_t(i)].args[2], double(GL_UNSIGNED_SHORT));
    }
    // The 3-D projection once, before the first draw; bucket 32 with no texture bound.
    EXPECT_EQ(log.Count("glFrustumf") + log.Count("glMultMatrixf"), 1) << log.Describe();
    const int first_draw = log.Find("glDrawElements");
    EXPECT_LT(log.Find("glMultMatrixf"), first_draw);
    const int bind = log.Find("glBindTexture");
    ASSERT_GE(bind, 0);
    EXPECT_LT(bind, first_draw);
    EXPECT_EQ(log.calls()[size_t(bind)].args[1], 0.0);
    // Arrays set for every bucket with the vertex's stride.
    for (const GlCall& c : Calls(log, "glVertexPointer")) EXPECT_EQ(c.args[2], 24.0);
    EXPECT_EQ(log.Count("glColorPointer"), 4);
    EXPECT_EQ(log.Count("glTexCoordPointer"), 4);

    for (int k = 0; k < kBatcherBuckets; ++k) {
        EXPECT_EQ(b.GetNumIndexes(k), 0) << k;
        EXPECT_EQ(GameDrawFuncs_IsFreeSlot(k), 1) << k;
    }
}

TEST_F(Batcher, PassEndWithoutAnOpenPassKeepsTheGeometry) {
    const _OGLSMPVERTEX v = At(240, 160, 255, 255, 255);
    b.AddPolygon3ToCache(&v, &v, &v, -1);
    {
        GlCallRecorder log;
        b.CACHING_FrameEnd();
        EXPECT_TRUE(log.calls().empty()) << log.Describe();
        EXPECT_EQ(b.GetNumIndexes(kUntexturedBucket), 3);
    }
    GlCallRecorder log;
    b.CACHING_FrameBegin();
    b.CACHING_FrameBegin();
    b.CACHING_Flush();   // ends the pass and opens another
    EXPECT_EQ(log.Count("glDrawElements"), 1);
    EXPECT_TRUE(b.IsCaching());
    b.CACHING_FrameEnd();
    EXPECT_EQ(log.Count("glDrawElements"), 1);
}

TEST_F(Batcher, FlushOfOneBucket) {
    Fill(3, 3, 3);
    Fill(4, 3, 3);
    {
        GlCallRecorder log;
        b.CACHING_FlushTSET(3);
        EXPECT_EQ(log.Count("glDrawElements"), 1);
        EXPECT_EQ(b.GetNumIndexes(3), 0);
        EXPECT_EQ(b.GetNumIndexes(4), 3);
    }
    {
        // An empty bucket draws nothing but still switches to the 3-D projection.
        GlCallRecorder log;
        Begin2DProjection();
        log.Clear();
        b.CACHING_FlushTSET(3);
        EXPECT_EQ(log.Count("glDrawElements"), 0);
        EXPECT_EQ(log.Count("glPopMatrix"), 1) << log.Describe();
        EXPECT_GE(log.Find("glMatrixMode"), 0);
    }
    {
        GlCallRecorder log;
        b.CACHING_FlushTSET(33);
        b.CACHING_FlushTSET(-1);
        EXPECT_TRUE(log.calls().empty());
        EXPECT_NE(Log().find("CACHING_FlushTSET: no bucket 33"), std::string::npos);
    }
}

TEST_F(Batcher, UntexturedGeometryGoesToBucket32) {
    const _OGLSMPVERTEX v = At(240, 160, 255, 255, 255);
    b.AddPolygon3ToCache(&v, &v, &v, -1);
    b.AddPolygon4ToCache(&v, &v, &v, &v, -1);
    EXPECT_EQ(b.GetNumVertexes(kUntexturedBucket), 7);
    EXPECT_EQ(b.GetNumIndexes(kUntexturedBucket), 9);
    for (int k = 0; k < kUntexturedBucket; ++k) EXPECT_EQ(b.GetNumIndexes(k), 0) << k;
    EXPECT_EQ(CGameDrawFuncs::GetBucket(-1), kUntexturedBucket);
}

// Culling keeps the faces of one winding only: a quad shows both of its triangles in one vertex
// order and neither in the reverse order, so both triangles keep the winding of a, b, c, d.
TEST_F(Batcher, QuadTrianglesKeepTheWindingOfTheirCorners) {
    const _OGLSMPVERTEX a = At(140, 60, 255, 255, 0), bb = At(340, 60, 255, 255, 0), c = At(340, 260, 255, 255, 0),
                        d = At(140, 260, 255, 255, 0);
    glEnable(GL_CULL_FACE);
    auto draw = [&](bool forward) {
        grBufferClear(0, 0, 0xFFFF);
        b.CACHING_FrameBegin();
        if (forward)
            b.AddPolygon4ToCache(&a, &bb, &c, &d, -1);
        else
            b.AddPolygon4ToCache(&d, &c, &bb, &a, -1);
        b.CACHING_FrameEnd();
        const SurfaceSnapshot shot;
        const int o = GetGameOrientation();
        // One probe inside each triangle: (b, c, a) holds the upper right, (a, c, d) the lower left.
        return std::pair<bool, bool>{NearColour(shot.Landscape(300, 100, o), {255, 255, 0, 255}),
                                     NearColour(shot.Landscape(180, 220, o), {255, 255, 0, 255})};
    };
    const auto forward = draw(true);
    const auto reverse = draw(false);
    EXPECT_EQ(forward.first, forward.second);
    EXPECT_EQ(reverse.first, reverse.second);
    EXPECT_NE(forward.first, reverse.first);
}

TEST_F(Batcher, SimplePoly4DrawsAtOnceLikeTheReversedQuad) {
    const _OGLSMPVERTEX a = At(140, 60, 0, 255, 255), bb = At(340, 60, 0, 255, 255), c = At(340, 260, 0, 255, 255),
                        d = At(140, 260, 0, 255, 255);
    glEnable(GL_CULL_FACE);
    const int o = GetGameOrientation();
    auto probes = [&]() {
        const SurfaceSnapshot shot;
        return std::pair<Rgba, Rgba>{shot.Landscape(300, 100, o), shot.Landscape(180, 220, o)};
    };
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "a, b, c, d" : "d, c, b, a");
        grBufferClear(0, 0, 0xFFFF);
        GlCallRecorder log;
        if (forward)
            b.DrawSimplePoly4(&a, &bb, &c, &d, -1);
        else
            b.DrawSimplePoly4(&d, &c, &bb, &a, -1);
        const std::vector<GlCall> draws = Calls(log, "glDrawArrays");
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].args[0], double(GL_TRIANGLE_STRIP));
        EXPECT_EQ(draws[0].args[2], 4.0);
        EXPECT_EQ(b.GetNumIndexes(kUntexturedBucket), 0);
        const auto immediate = probes();

        grBufferClear(0, 0, 0xFFFF);
        b.CACHING_FrameBegin();
        if (forward)
            b.AddPolygon4ToCache(&d, &c, &bb, &a, -1);
        else
            b.AddPolygon4ToCache(&a, &bb, &c, &d, -1);
        b.CACHING_FrameEnd();
        const auto batched = probes();
        EXPECT_TRUE(NearColour(immediate.first, batched.first, 0)) << ToString(immediate.first);
        EXPECT_TRUE(NearColour(immediate.second, batched.second, 0)) << ToString(immediate.second);
    }
}

TEST_F(Batcher, SimpleLineDrawsInScreenPixelsWithoutTexture) {
    GlCallRecorder log;
    // A band of lines, one per row, 20 rows high; the colour is held to 0 to 255.
    for (int y = 90; y <= 110; ++y) {
        GrVertex from{}, to{};
        from.x = 100.0f;
        to.x = 380.0f;
        from.y = to.y = float(y) + 0.5f;
        from.r = to.r = 300.0f;
        from.g = to.g = -20.0f;
        from.b = to.b = 128.9f;
        from.a = to.a = 255.0f;
        DrawSimpleLine(&from, &to);
    }
    const std::vector<GlCall> draws = Calls(log, "glDrawArrays");
    ASSERT_EQ(draws.size(), 21u);
    EXPECT_EQ(draws[0].args[0], double(GL_LINES));
    EXPECT_EQ(draws[0].args[2], 2.0);
    const int bind = log.Find("glBindTexture");
    ASSERT_GE(bind, 0);
    EXPECT_EQ(log.calls()[size_t(bind)].args[1], 0.0);
    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    const int o = GetGameOrientation();
    EXPECT_TRUE(NearColour(shot.Landscape(240, 100, o), {255, 0, 128, 255})) << ToString(shot.Landscape(240, 100, o));
    EXPECT_TRUE(NearColour(shot.Landscape(240, 140, o), {0, 0, 0, 255})) << ToString(shot.Landscape(240, 140, o));
}

TEST_F(Batcher, LightingFlagAndReset) {
    EXPECT_TRUE(b.IsLightingEnabled());
    b.SetLightingEnabled(false);
    EXPECT_FALSE(b.IsLightingEnabled());
    Fill(2, 3, 3);
    b.CACHING_FrameBegin();
    GlCallRecorder log;
    b.Reset();
    EXPECT_TRUE(log.calls().empty());
    EXPECT_TRUE(b.IsLightingEnabled());
    EXPECT_FALSE(b.IsCaching());
    EXPECT_EQ(GameDrawFuncs_IsFreeSlot(2), 1);
    EXPECT_EQ(GameDrawFuncs_IsFreeSlot(40), 0);
}

// A level model of three quads, two textured with sets 3 and 7 and one untextured, converted by
// the geometry proxy, transformed and lit into the batcher as the scenery drawing does, and drawn
// at the end of the pass: each quad shows its texture's colour, and each non-empty bucket is drawn
// once, the untextured one first, then the slots from the highest down.
class BatcherWithTextures : public Batcher {
protected:
    void SetUp() override {
        Batcher::SetUp();
        WireEngine();
        GameLevel = 0;
        gDoMotelRoom = 0;
        gPlayerCarModelType = 0;
        ResetTextureSlots();
        ASSERT_TRUE(WriteSolidPage("levels/bt/tex_003.pvr", {220, 30, 30, 255}));
        ASSERT_TRUE(WriteSolidPage("levels/bt/tex_007.pvr", {30, 40, 210, 255}));
        ASSERT_TRUE(WriteFixtureText(root.path(), "levels/bt/info.txt",
                                     TextureListText(8, {{3, "\\bt\\tex_003.pvr"}, {7, "\\bt\\tex_007.pvr"}})));
        ASSERT_EQ(CTexturesLoader_LoadTextures("Levels\\Bt_01.lev"), 1);
        ASSERT_NE(CTexturesLoader_GetGLTextureByTSet(3), 0u);
        ASSERT_NE(CTexturesLoader_GetGLTextureByTSet(7), 0u);
    }
    void TearDown() override {
        CTexturesLoader_FreeTextures();
        ResetTextureSlots();
        Batcher::TearDown();
    }
    bool WriteSolidPage(const std::string& path, PvrRgba colour) {
        constexpr uint32_t kSize = 32;
        std::vector<uint8_t> pixels;
        for (uint32_t i = 0; i < kSize * kSize; ++i) {
            const std::vector<uint8_t> texel = PvrPackTexel(kPvrType8888, colour);
            pixels.insert(pixels.end(), texel.begin(), texel.end());
        }
        PvrWriter pvr(kPvrType8888, kSize, kSize);
        pvr.AddLevel(std::move(pixels));
        return WriteFixtureFile(root.path(), path, pvr.Build());
    }
};

// A model-space quad over the landscape rectangle (x0, y0)-(x1, y1) at depth kDepth.
void AddQuad(StoredModelWriter& w, float x0, float y0, float x1, float y1, uint8_t type, uint8_t set,
             uint8_t r, uint8_t g, uint8_t bl) {
    StoredPolygon p;
    p.type = type;
    p.texture_set = set;
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
        const _OGLSMPVERTEX v = At(xs[i], ys[i], 0, 0, 0);
        p.vertices[i] = uint16_t(w.Vertex(v.x, v.y, 0.0f));
        p.uv[i][0] = i == 1 || i == 2 ? 255 : 0;
        p.uv[i][1] = i >= 2 ? 255 : 0;
    }
    p.rgb[0][0] = r;
    p.rgb[0][1] = g;
    p.rgb[0][2] = bl;
    w.Polygon(p);
}

TEST_F(BatcherWithTextures, ConvertedModelDrawsOneBucketPerTextureSet) {
    StoredModelWriter writer;
    AddQuad(writer, 30, 40, 200, 280, 5, 3, 255, 255, 255);    // textured quad, set 3, left
    AddQuad(writer, 280, 40, 450, 280, 5, 7, 255, 255, 255);   // set 7, right
    AddQuad(writer, 215, 130, 265, 190, 1, 0, 40, 220, 40);    // untextured flat quad, middle
    SingleModel model(writer.Build());
    ASSERT_NE(model.m, nullptr);
    CGeometryProxy proxy;
    ASSERT_TRUE(proxy.ConvertModelDataAndLoadToVBO(model.m));
    CModelData* data = proxy.GetMdlDataByMODELPtr(model.m);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetNumDatas(), 3);

    FPUInit();
    light_source = {0.0f, 0.0f, -1.0f, 0.0f};
    ambient_light_level = 1.0f;   // every vertex at full brightness
    num_potential_lamps = 0;
    MATRIX m{}, r{};
    CreateIdentityMatrix(&m);
    CreateIdentityMatrix(&r);
    const VECTOR ahead = {0.0f, 0.0f, kDepth, 0.0f};
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);

    GlCallRecorder log;
    b.CACHING_FrameBegin();
    for (int i = 0; i < data->GetNumDatas(); ++i) {
        const int bucket = CGameDrawFuncs::GetBucket(data->GetTextureSet(i));
        _OGLSMPVERTEX* place =
            b.AddBlockToCache(bucket, data->GetNumVertexes(i), data->GetIndexesPtr(i), data->GetNumIndexes(i));
        ASSERT_NE(place, nullptr);
        TransformVertArrayAndLit(data->GetVertexesPtr(i), place, data->GetNormalsPtr(i), &m, &r, &ahead,
                                 data->GetNumVertexes(i));
    }
    FPURestore();
    // Set 3 took the first free slot, set 7 the next one.
    EXPECT_EQ(b.GetNumIndexes(0), 6);
    EXPECT_EQ(b.GetNumIndexes(1), 6);
    EXPECT_EQ(b.GetNumIndexes(kUntexturedBucket), 6);
    EXPECT_EQ(GameDrawFuncs_IsFreeSlot(0), 0);
    log.Clear();
    b.CACHING_FrameEnd();

    // One draw per non-empty bucket, in the order 32, 1, 0, each after the bind of its texture.
    const std::vector<GlCall> draws = Calls(log, "glDrawElements");
    ASSERT_EQ(draws.size(), 3u) << log.Describe();
    const double want_textures[3] = {0.0, double(CTexturesLoader_GetGLTextureByTSet(7)),
                                     double(CTexturesLoader_GetGLTextureByTSet(3))};
    int from = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const int bind = log.Find("glBindTexture", from);
        const int draw = log.Find("glDrawElements", from);
        ASSERT_GE(bind, 0);
        ASSERT_LT(bind, draw);
        EXPECT_EQ(log.calls()[size_t(bind)].args[1], want_textures[i]);
        EXPECT_EQ(log.calls()[size_t(draw)].args[1], 6.0);
        from = draw + 1;
    }

    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    const int o = GetGameOrientation();
    const struct {
        int x, y;
        Rgba want;
    } probes[] = {{110, 160, {220, 30, 30, 255}}, {370, 160, {30, 40, 210, 255}}, {240, 160, {40, 220, 40, 255}},
                  {240, 300, {0, 0, 0, 255}}};
    for (const auto& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_TRUE(NearColour(shot.Landscape(p.x, p.y, o), p.want, 3)) << ToString(shot.Landscape(p.x, p.y, o));
    }
}

}  // namespace
