// The car renderer's glass store: glass read on first use from the car model's mesh file, kept,
// missing or damaged files giving no glass and being looked for again.
#include "D3DGlide/car_draw/CCarRender.h"

#include <gtest/gtest.h>

#include "fixtures/fixture_files.h"
#include "fixtures/mesh_writer.h"
#include "support/temp_root.h"

namespace {

ZrmMesh Triangle() {
    ZrmMesh m;
    m.vertices = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
    m.indices = {0, 1, 2};
    m.normals = {0, 0, -1, 0, 0, -1, 0, 0, -1};
    return m;
}

TEST(CarGlassStore, ReadsTheModelsFileOnFirstUseAndKeepsIt) {
    TempDataRoot root;
    // Car model 40 reads "car_41_glass.zrm" (numbered from 1); no other test uses that model.
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/mdls/car_41_glass.zrm", WriteZrmMesh(Triangle())));
    CCarRender& store = Singleton<CCarRender>::Instance();
    CAR_GLASS_MESH* glass = store.GetGlassGeometry(40);
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->vertex_count, 3);
    EXPECT_EQ(glass->index_count, 3);
    EXPECT_FLOAT_EQ(glass->vertices[1].x, 100.0f);
    EXPECT_EQ(glass->indices[2], 2);
    EXPECT_FLOAT_EQ(glass->normals[2], -1.0f);
    // Kept: the same record even after the file is gone.
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/mdls/car_41_glass.zrm", {}));
    EXPECT_EQ(store.GetGlassGeometry(40), glass);
}

TEST(CarGlassStore, MissingOrDamagedFilesGiveNoGlassAndAreTriedAgain) {
    TempDataRoot root;
    CCarRender& store = Singleton<CCarRender>::Instance();
    EXPECT_EQ(store.GetGlassGeometry(41), nullptr);   // "car_42_glass.zrm" does not exist
    ZrmMesh damaged = Triangle();
    damaged.indices = {0, 1, 7};                         // an index past the vertices
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/mdls/car_42_glass.zrm", WriteZrmMesh(damaged)));
    EXPECT_EQ(store.GetGlassGeometry(41), nullptr);
    // Looked for again: a good file written later is found.
    ASSERT_TRUE(WriteFixtureFile(root.path(), "data/mdls/car_42_glass.zrm", WriteZrmMesh(Triangle())));
    EXPECT_NE(store.GetGlassGeometry(41), nullptr);
    // Numbers that name no file give no glass.
    EXPECT_EQ(store.GetGlassGeometry(-1), nullptr);
}

}  // namespace
