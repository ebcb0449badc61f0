/*
 * Checks how the model lumps of a level file become the model tables: names, draw types, bounding
 * boxes, event models and collision data. Tests compose small stored models, add them to a level
 * that otherwise has just a map, and pass it to the fixture's Load, which writes the file and runs
 * ReadLevelFile. A model's position in its lump is its index in the tables, so expectations are
 * written against those positions. The tables are globals that a later load fills anew, which lets
 * one test load several levels in turn.
 */
#include "Game/world/level_models.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Core/shared/daylight.h"
#include "Engine/batcher/GeometryProxy.h"
#include "Game/world/city_test_files.h"
#include "Game/world/level_file.h"
#include "fixtures/model_writer.h"

namespace {

// A triangle of three vertices, the largest at (x, y, z).
std::vector<uint8_t> Triangle(float x, float y, float z, uint16_t flags = 0, uint32_t kind = 0) {
    return StoredTriangleModel(x, y, z, flags, kind);
}

class LevelModelsTest : public ::testing::Test {
protected:
    // Draw types are chosen during the load and depend on gNight, so each test starts from day.
    void SetUp() override {
        SelectFirstCity();
        gNight = 0;
    }
    void TearDown() override { gNight = 0; }

    int Load(const LevelFileWriter& w) {
        EXPECT_TRUE(WriteLevelBytes(root_, w.Build()));
        return ReadLevelFile();
    }

    TempDataRoot root_;
};

// FindModelWithName ignores letter case and returns the index of the first match, or -1, also for
// a null name. FindModelPtrWithName needs the exact case and returns the model or null. So "bench"
// gives index 1 (BENCH) from the first and model 2 from the second.
TEST_F(LevelModelsTest, NameLookupsDifferInLetterCase) {
    LevelFileWriter w = LevelWithMapOnly();
    w.Add(kLumpModels, ModelsLump({Triangle(1, 1, 1), Triangle(2, 2, 2), Triangle(3, 3, 3)}));
    w.Add(kLumpModelNames, ModelNamesLump({"Hubcap", "BENCH", "bench"}));
    ASSERT_EQ(Load(w), 1);
    EXPECT_EQ(FindModelWithName("HUBCAP"), 0);
    EXPECT_EQ(FindModelPtrWithName("HUBCAP"), nullptr);
    EXPECT_EQ(FindModelPtrWithName("Hubcap"), model_pointers[0]);
    EXPECT_EQ(FindModelWithName("bench"), 1);              // the first whatever its case
    EXPECT_EQ(FindModelPtrWithName("bench"), model_pointers[2]);
    EXPECT_EQ(FindModelWithName("LAMPPOST"), -1);
    EXPECT_EQ(FindModelPtrWithName("LAMPPOST"), nullptr);
    EXPECT_EQ(FindModelWithName(nullptr), -1);
}

// The model itself loads, but with no names to search both lookups must report a miss, -1 or null,
// instead of matching model 0.
TEST_F(LevelModelsTest, NamesAreNotFoundWithoutTheNamesLump) {
    ASSERT_EQ(Load(LevelWithMapOnly().Add(kLumpModels, ModelsLump({Triangle(1, 1, 1)}))), 1);
    EXPECT_EQ(num_level_models, 1);
    EXPECT_EQ(FindModelWithName(""), -1);
    EXPECT_EQ(FindModelPtrWithName(""), nullptr);
}

TEST_F(LevelModelsTest, LastNameWithoutItsEndIsStillFound) {
    LevelFileWriter w = LevelWithMapOnly();
    w.Add(kLumpModels, ModelsLump({Triangle(1, 1, 1), Triangle(2, 2, 2)}));
    std::vector<uint8_t> names = ModelNamesLump({"ONE", "TWO"});
    // Cuts the lump's last byte, so the search has to stop at the end of the lump and cannot count
    // on a terminator after TWO.
    names.pop_back();
    w.Add(kLumpModelNames, names);
    ASSERT_EQ(Load(w), 1);
    EXPECT_EQ(FindModelWithName("TWO"), 1);
}

// The kind of drawing follows from a fixed precedence among the flag and kind bits. Night matters
// just for a model whose deciding bit is kind 0x800: it is never drawn by day and drawn at once by
// night.
TEST_F(LevelModelsTest, DrawTypeFromFlagsAndKind) {
    struct Case {
        uint16_t flags;
        uint32_t kind;
        uint8_t day, night;
    };
    // From the second row on, neighbouring rows share a bit, which pins down the order: shadow
    // wins over flag 0x8, then come 0x1000, 0x80, 0x40, kind 0x2 and last kind 0x800. For example,
    // 0x1000 | 0x80 gives alpha tested, while 0x80 | 0x40 gives water.
    const Case cases[] = {
        {0, 0, kDrawAtOnce, kDrawAtOnce},
        {0x800 | 0x8, 0x2, kDrawShadow, kDrawShadow},
        {0x8 | 0x1000, 0, kDrawTransparent, kDrawTransparent},
        {0x1000 | 0x80, 0, kDrawAlphaTested, kDrawAlphaTested},
        {0x80 | 0x40, 0, kDrawWater, kDrawWater},
        {0x40, 0x2, kDrawNotInCellWalk, kDrawNotInCellWalk},
        {0, 0x2 | 0x800, kDrawNeon, kDrawNeon},
        {0, 0x800, kDrawNever, kDrawAtOnce},
    };
    std::vector<std::vector<uint8_t>> models;
    for (const Case& c : cases) models.push_back(Triangle(1, 1, 1, c.flags, c.kind));
    for (int night = 0; night < 2; ++night) {
        // Must be set before Load, since draw_type is filled while loading; changing it afterwards
        // would test the old table.
        gNight = night;
        ASSERT_EQ(Load(LevelWithMapOnly().Add(kLumpModels, ModelsLump(models))), 1);
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(draw_type[i], night ? cases[i].night : cases[i].day) << "case " << i << " night " << night;
    }
}

// Model 0 is an instance of model 1, which comes after it in the lump, so bounds cannot be settled
// in one pass that looks at earlier models alone.
TEST_F(LevelModelsTest, InstancesBorrowTheGeometryOfLaterModels) {
    StoredModelWriter instance;
    instance.InstanceOf(1);
    // The instance's own vertices all lie at the origin, so a box reaching 300, -40 and 50 can
    // come just from model 1.
    for (int i = 0; i < 3; ++i) instance.Vertex(0, 0, 0);
    StoredPolygon p;
    p.vertices[1] = 1;
    p.vertices[2] = 2;
    instance.Polygon(p);
    ASSERT_EQ(Load(LevelWithMapOnly().Add(kLumpModels, ModelsLump({instance.Build(), Triangle(300, -40, 50)}))), 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const MODEL_BOUNDING_BOX& b = model_bounding_box[i];
        EXPECT_EQ(b.max_x, 300.0f);
        EXPECT_EQ(b.min_y, -40.0f);
        EXPECT_EQ(b.max_z, 50.0f);
        EXPECT_EQ(b.int_height, 40);
        // The radius is that of the farthest vertex, 300, and not of the box corner, which would
        // give sqrt(300 * 300 + 50 * 50), about 304.1.
        EXPECT_FLOAT_EQ(model_pointers[i]->xz_radius, std::sqrt(300.0f * 300.0f));
    }
}

// The converted form keeps no sub-record: a stored model that has one loads without it, and the
// level file's log says so, once per lump.
TEST_F(LevelModelsTest, ASubRecordThatIsNotKeptIsLogged) {
    auto with_sub_record = [](float x, uint32_t offset) {
        StoredModelWriter m;
        m.Vertex(0, 0, 0);
        m.Vertex(x, 0, 0);
        m.Vertex(0, 1, 1);
        StoredPolygon p;
        p.vertices[1] = 1;
        p.vertices[2] = 2;
        m.Polygon(p);
        StoredModelOverrides o;
        // The stored offset alone marks the model as having a sub-record; the geometry is an
        // ordinary triangle.
        o.sub_record_offset = offset;
        return m.Override(o).Build();
    };
    LevelFileWriter w = LevelWithMapOnly();
    // Two of the three models carry one. The log line names the first, model 1 at byte 56, and
    // gives 2 as the count for the lump.
    w.Add(kLumpModels, ModelsLump({Triangle(1, 1, 1), with_sub_record(2, 56), with_sub_record(3, 60)}));
    w.Add(kLumpEventModels, ModelsLump({with_sub_record(4, 64)}));
    ASSERT_EQ(Load(w), 1);
    ASSERT_EQ(num_level_models, 3);
    ASSERT_EQ(num_event_models, 1);
    // Model 2 is not named in the log, yet its geometry must load in full and its offset must be
    // cleared to 0.
    EXPECT_EQ(model_bounding_box[2].max_x, 3.0f);
    EXPECT_EQ(model_pointers[2]->sub_record_offset, 0u);
    const std::string log = DebugLogText(root_);
    EXPECT_NE(log.find("Level file: model 1 carries a sub-record at byte 56 (2 in this lump); sub-records are not kept"),
              std::string::npos)
        << log;
    // Event models are numbered and counted on their own, so this reads model 0 and 1, not a
    // continuation of the level models.
    EXPECT_NE(log.find("Level file: event model 0 carries a sub-record at byte 64 (1 in this lump)"), std::string::npos);

    // Without one, nothing is said.
    const size_t before = DebugLogText(root_).size();
    ASSERT_EQ(Load(LevelWithMapOnly().Add(kLumpModels, ModelsLump({Triangle(1, 1, 1)}))), 1);
    EXPECT_EQ(DebugLogText(root_).find("sub-record", before), std::string::npos);
}

// Event models are listed in event_model_list and also follow the level models in
// fake_models_headers. With one level model, the two here take slots 1 and 2, and each has
// converted geometry registered with CGeometryProxy.
TEST_F(LevelModelsTest, EventModelsBecomeConvertedFakes) {
    LevelFileWriter w = LevelWithMapOnly();
    w.Add(kLumpModels, ModelsLump({Triangle(1, 1, 1)}));
    w.Add(kLumpEventModels, ModelsLump({Triangle(5, 5, 5), Triangle(6, 6, 6)}));
    ASSERT_EQ(Load(w), 1);
    ASSERT_EQ(num_event_models, 2);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(event_model_list[k], nullptr);
        EXPECT_EQ(fake_models_headers[num_level_models + k], event_model_list[k]);
        EXPECT_NE(CGeometryProxy::Instance().GetMdlDataByMODELPtr(event_model_list[k]), nullptr);
    }
    // Again the farthest vertex counts: sqrt(72), about 8.49, where the corner (6, 6, 6) would
    // give about 10.39.
    EXPECT_FLOAT_EQ(event_model_list[1]->radius, std::sqrt(6.0f * 6.0f + 6.0f * 6.0f));
}

// modelmem is already null once the load returns, so the collision table must live in memory of
// its own; a pointer into the stored model would dangle.
TEST_F(LevelModelsTest, CollisionTablesOutliveTheModelMemory) {
    StoredModelWriter m;
    m.Vertex(0, 0, 0);
    StoredCollisionBox box;
    box.width = 400;
    box.depth = 900;
    m.CollisionBox(box);
    ASSERT_EQ(Load(LevelWithMapOnly().Add(kLumpModels, ModelsLump({m.Build()}))), 1);
    EXPECT_EQ(modelmem, nullptr);
    ASSERT_NE(model_pointers[0]->collision, nullptr);
    ASSERT_EQ(model_pointers[0]->collision->count, 1);
    EXPECT_EQ(CollisionBoxes(model_pointers[0]->collision)[0].depth, 900);
}

// Clears the count as well as the pointers, so that neither a loop over num_level_models nor a
// direct look at slot 0 reaches a released model. The second call runs on tables that are already
// empty.
TEST_F(LevelModelsTest, KillFakeModelMemEmptiesTheTables) {
    ASSERT_EQ(Load(LevelWithMapOnly().Add(kLumpModels, ModelsLump({Triangle(1, 1, 1)}))), 1);
    KillFakeModelMem();
    EXPECT_EQ(num_level_models, 0);
    EXPECT_EQ(model_pointers[0], nullptr);
    EXPECT_EQ(fake_models_headers[0], nullptr);
    KillFakeModelMem();   // twice is fine
}

}  // namespace
