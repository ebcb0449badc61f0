/*
 * Checks that mesh bytes are decoded into the right fields and that bad input is refused without
 * changing the caller's mesh. Each hand-made case starts as a ZrmMesh, the writer's editable
 * description, which WriteZrmMesh turns into bytes. Those bytes go straight to ParseZRMMesh, or to
 * a file under a TempDataRoot that ReadZRMMeshFile opens by relative path. Both fill a ZRM_MESH,
 * the loader's result. Failures are also checked through debug.log, so the TempDataRoot must exist
 * before the load and still be alive when the log is read.
 */
#include "Engine/batcher/zrm_mesh.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/fixture_files.h"
#include "fixtures/mesh_writer.h"
#include "support/temp_root.h"

namespace {

// The indices are out of order and the three normals point along different axes, so swapped or
// shifted elements show up in the checks. The damaged-file cases start from this mesh too, and
// their expected sizes and messages depend on its 3 vertices and 3 indices.
ZrmMesh OneTriangle() {
    ZrmMesh m;
    m.vertices = {{1, 2, 3, 10, 20, 30, 40, 0.5f, 0.75f}, {4, 5, 6}, {7, 8, 9}};
    m.indices = {2, 0, 1};
    m.normals = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    return m;
}

}  // namespace

TEST(ZrmMesh, OneTriangle) {
    const std::vector<uint8_t> bytes = WriteZrmMesh(OneTriangle());
    // 17 header bytes, 3 indices of 2 bytes and 3 vertices of 36 bytes (24 for the vertex, 12 for
    // its normal): 17 + 6 + 108 = 131.
    ASSERT_EQ(bytes.size(), 131u);
    // The index count sits at byte 13, after the single reserved byte.
    EXPECT_EQ(bytes[13], 3);
    EXPECT_EQ(bytes[12], 0);
    // The high byte of the four-byte, little-endian index count, and the last byte of the header.
    EXPECT_EQ(bytes[16], 0);
    ZRM_MESH mesh;
    ASSERT_TRUE(ParseZRMMesh(bytes, "one", &mesh));
    ASSERT_EQ(mesh.vertices.size(), 3u);
    ASSERT_EQ(mesh.indices.size(), 3u);
    ASSERT_EQ(mesh.normals.size(), 9u);
    EXPECT_EQ(mesh.indices[0], 2);
    EXPECT_EQ(mesh.vertices[0].x, 1.0f);
    EXPECT_EQ(mesh.vertices[0].z, 3.0f);
    EXPECT_EQ(mesh.vertices[0].r, 10);
    EXPECT_EQ(mesh.vertices[0].a, 40);
    EXPECT_EQ(mesh.vertices[0].u, 0.5f);
    EXPECT_EQ(mesh.vertices[0].v, 0.75f);
    EXPECT_EQ(mesh.vertices[2].y, 8.0f);
    // Normals are a flat list of x, y, z: element 5 is the z of vertex 1 and element 6 the x of
    // vertex 2.
    EXPECT_EQ(mesh.normals[5], 1.0f);
    EXPECT_EQ(mesh.normals[6], 1.0f);
}

TEST(ZrmMesh, NoIndicesLoadsEmpty) {
    ZrmMesh m = OneTriangle();
    m.indices.clear();
    ZRM_MESH mesh;
    ASSERT_TRUE(ParseZRMMesh(WriteZrmMesh(m), "empty", &mesh));
    EXPECT_TRUE(mesh.indices.empty());
    EXPECT_EQ(mesh.vertices.size(), 3u);
}

TEST(ZrmMesh, DamagedFilesFailWithALogLine) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* log;
    };
    // Setting vertex_count or index_count changes only the count in the header, not the arrays, so
    // the header can disagree with the data behind it. A vertex count of 4 needs 17 + 6 + 4 * 36 =
    // 167 bytes while the file still has 131.
    auto with = [](auto change) {
        ZrmMesh m = OneTriangle();
        change(m);
        return WriteZrmMesh(m);
    };
    std::vector<uint8_t> longer = WriteZrmMesh(OneTriangle());
    longer.push_back(0);
    std::vector<uint8_t> shorter = WriteZrmMesh(OneTriangle());
    shorter.pop_back();
    // 16 bytes, one less than a full header.
    std::vector<uint8_t> header(shorter.begin(), shorter.begin() + 16);
    // Counts over the limits must be reported as such, not as a size mismatch, so the expected
    // text also pins which check comes first.
    const Case cases[] = {
        {"empty file", {}, "shorter than its header"},
        {"header cut short", header, "shorter than its header"},
        {"negative vertex count", with([](ZrmMesh& m) { m.vertex_count = -1; }), "negative count"},
        {"negative index count", with([](ZrmMesh& m) { m.index_count = -3; }), "negative count"},
        {"vertex count past the file", with([](ZrmMesh& m) { m.vertex_count = 4; }), "need 167 bytes"},
        {"huge vertex count", with([](ZrmMesh& m) { m.vertex_count = 0x7FFFFFFF; }), "more than the 65536 and 393216"},
        {"one vertex too many", with([](ZrmMesh& m) { m.vertex_count = 65537; }), "65537 vertices and 3 indices"},
        {"one index too many", with([](ZrmMesh& m) { m.index_count = 393217; }), "3 vertices and 393217 indices"},
        {"index count past the file", with([](ZrmMesh& m) { m.index_count = 6; }), "need 137 bytes"},
        {"last byte missing", shorter, "the file has 130"},
        {"a byte too many", longer, "the file has 132"},
        {"index past the vertices", with([](ZrmMesh& m) { m.indices[1] = 3; }), "index 3 is not below the 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root for each case keeps its debug.log apart from those of the other cases.
        TempDataRoot root;
        ZRM_MESH mesh;
        // A marker: one index, where the triangle has three, so a partly stored result would
        // change the size.
        mesh.indices = {7};
        EXPECT_FALSE(ParseZRMMesh(c.bytes, "damaged.zrm", &mesh));
        EXPECT_EQ(mesh.indices.size(), 1u);     // untouched
        const std::string log = ReadTextFile(root.documents("debug.log"));
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
        EXPECT_NE(log.find("damaged.zrm"), std::string::npos);
    }
}

TEST(ZrmMesh, TheLargestMeshLoadsAndLongerFilesOrFoldersAreNotRead) {
    TempDataRoot root;
    // 65536 vertices and 393216 indices: 17 + 786432 + 2359296 = 3145745 bytes.
    EXPECT_EQ(kZRMMaxFileBytes, 3145745u);
    ZrmMesh largest;
    largest.vertices.resize(65536);
    // 65535 is both the last of the 65536 vertices and the largest value a 2-byte index can hold.
    largest.indices.assign(393216, 65535);
    std::vector<uint8_t> bytes = WriteZrmMesh(largest);
    ASSERT_EQ(bytes.size(), 3145745u);
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/mdls/largest.zrm", bytes));
    ZRM_MESH mesh;
    ASSERT_TRUE(ReadZRMMeshFile("data/mdls/largest.zrm", &mesh));
    EXPECT_EQ(mesh.vertices.size(), 65536u);

    bytes.push_back(0);
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/mdls/longer.zrm", bytes));
    EXPECT_FALSE(ReadZRMMeshFile("data/mdls/longer.zrm", &mesh));
    EXPECT_FALSE(ReadZRMMeshFile("data/mdls", &mesh));
    const std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_NE(log.find("Mesh data/mdls/longer.zrm: 3145746 bytes, longer than any mesh file"), std::string::npos) << log;
    EXPECT_NE(log.find("Mesh data/mdls: not a regular file"), std::string::npos) << log;
    EXPECT_EQ(mesh.vertices.size(), 65536u);   // untouched by the failures
}

TEST(ZrmMesh, ReadsFromTheInstallDirectory) {
    TempDataRoot root;
    ZRM_MESH mesh;
    EXPECT_FALSE(ReadZRMMeshFile("data/mdls/missing.zrm", &mesh));
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/mdls/empty.zrm", {}));
    EXPECT_FALSE(ReadZRMMeshFile("data/mdls/empty.zrm", &mesh));
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("data/mdls/empty.zrm: 0 bytes"), std::string::npos);
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/mdls/one.zrm", WriteZrmMesh(OneTriangle())));
    // Backslashes in the path must reach the file written with forward slashes.
    ASSERT_TRUE(ReadZRMMeshFile("data\\mdls\\one.zrm", &mesh));
    EXPECT_EQ(mesh.indices.size(), 3u);
}

// The sample meshes the game opens by itself all load, every index within its vertices.
TEST(ZrmMesh, SampleModelsLoad) {
    TempDataRoot root;
    ASSERT_TRUE(WriteSampleModels(root.path()));
    std::vector<std::string> names = {"data/mdls/target_effect_cylinder.zrm", "data/mdls/target_effect_arrow.zrm"};
    for (int car = 1; car <= kSampleGlassCars; ++car) {
        char name[64];
        std::snprintf(name, sizeof name, "data/mdls/car_%02d_glass.zrm", car);
        names.push_back(name);
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ZRM_MESH mesh;
        ASSERT_TRUE(ReadZRMMeshFile(name.c_str(), &mesh));
        EXPECT_FALSE(mesh.indices.empty());
        // Three indices make a triangle, so a remainder would mean an incomplete one.
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        EXPECT_EQ(mesh.normals.size(), 3 * mesh.vertices.size());
    }
}
