/*
 * Checks how zone damage on a car bends its clean body towards the damaged one. Body writes both
 * shapes, Load converts them, and ConvertDentingInfo turns the model vertex numbers in the global
 * zone table into lists of block vertices. ApplyDenting then reads the zone damage of car_data[0]
 * and rewrites the clean model's vertices, so the zones must be set before the lists are built and
 * the damage before it is applied.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/shared/car_data.h"
#include "Core/shared/denting.h"
#include "Engine/3dfx/model.h"
#include "Engine/batcher/GeometryProxy.h"
#include "fixtures/model_writer.h"
#include "support/model_block.h"
#include "support/temp_root.h"

namespace {

// A car body of two triangles over four corners; the damaged body moves every corner by
// (dx, dy, dz) and may carry extra vertices.
std::vector<uint8_t> Body(int16_t version, float dx, float dy, float dz, int extra_triangles = 0) {
    StoredModelWriter w;
    w.Version(version);
    w.Vertex(0 + dx, 0 + dy, 0 + dz);
    w.Vertex(100 + dx, 0 + dy, 0 + dz);
    w.Vertex(100 + dx, 0 + dy, 200 + dz);
    w.Vertex(0 + dx, -50 + dy, 200 + dz);
    StoredPolygon a, b;
    a.type = b.type = 4;
    a.vertices[0] = 0, a.vertices[1] = 1, a.vertices[2] = 2;
    b.vertices[0] = 0, b.vertices[1] = 2, b.vertices[2] = 3;
    w.Polygon(a);
    w.Polygon(b);
    for (int t = 0; t < extra_triangles; ++t) {
        StoredPolygon e = a;
        // Type 4 takes one colour for the whole triangle, so a colour of its own keeps each copy
        // from welding with the others and adds three block vertices.
        e.rgb[0][0] = uint8_t(t + 1);
        w.Polygon(e);
    }
    return w.Build();
}

void SetZones(std::initializer_list<std::vector<int16_t>> zones) {
    // Rows the caller leaves out stay filled with -1, which makes them empty lists.
    std::fill(std::begin(gDamageZoneVerts), std::end(gDamageZoneVerts), int16_t(-1));
    int z = 0;
    for (const std::vector<int16_t>& zone : zones) {
        std::copy(zone.begin(), zone.end(), gDamageZoneVerts + kDamageZoneEntries * z);
        ++z;
    }
}

void SetDamage(std::initializer_list<int32_t> damage) {
    int z = 0;
    // Writes just the zones given; later ones keep their earlier damage, which is why a reset has
    // to pass a zero for each zone set before.
    for (int32_t d : damage) car_data[0].zone_damage[z++] = d;
}

class Denting : public testing::Test {
protected:
    void SetUp() override {
        // The car record and the zone table are globals that outlive a test, so both start empty
        // here.
        car_data[0] = {};
        SetZones({});
    }
    // Converts both bodies into the proxy.
    void Load(const std::vector<uint8_t>& clean_bytes, const std::vector<uint8_t>& damaged_bytes) {
        clean = std::make_unique<SingleModel>(clean_bytes);
        damaged = std::make_unique<SingleModel>(damaged_bytes);
        ASSERT_NE(clean->m, nullptr);
        ASSERT_NE(damaged->m, nullptr);
        ASSERT_TRUE(proxy.ConvertModelDataAndLoadToVBO(clean->m));
        ASSERT_TRUE(proxy.ConvertModelDataAndLoadToVBO(damaged->m));
        data = proxy.GetMdlDataByMODELPtr(clean->m);
        ASSERT_NE(data, nullptr);
    }
    // Block vertex of the clean data at the position of clean model vertex i.
    int BlockVertexOf(int i) const {
        // Welding numbers vertices in emission order, so a model index can't be used in a block
        // directly. The search compares current positions with the clean ones: look a vertex up
        // before ApplyDenting moves it. The first match wins.
        const VECTOR& p = clean->m->vertices[i];
        for (int n = 0; n < data->GetNumVertexes(0); ++n) {
            const _OGLSMPVERTEX& v = data->GetVertexesPtr(0)[n];
            if (v.x == p.x && v.y == p.y && v.z == p.z) return n;
        }
        return -1;
    }
    std::string Log() const { return ReadTextFile(root.documents("debug.log")); }

    TempDataRoot root;
    CGeometryProxy proxy;
    std::unique_ptr<SingleModel> clean, damaged;
    CModelData* data = nullptr;
};

}  // namespace

TEST_F(Denting, FullDentTakesTheDamagedShape) {
    Load(Body(3, 0, 0, 0), Body(3, 10, 20, 30));
    SetZones({{0, 2, -1}});
    proxy.ConvertDentingInfo(clean->m, damaged->m);
    ASSERT_NE(data->GetVertexesCopy(0), nullptr);
    ASSERT_NE(data->GetNormalsCopy(0), nullptr);
    const int moved[] = {BlockVertexOf(0), BlockVertexOf(2)};
    // 4096 / 4095.5 is slightly above 1. The exact matches below need the blend to stop at the
    // damaged shape: unclamped, x would move by 10.001 instead of 10.
    SetDamage({4096});
    proxy.ApplyDenting(clean->m, damaged->m);

    const CModelData* target = proxy.GetMdlDataByMODELPtr(damaged->m);
    for (int n = 0; n < data->GetNumVertexes(0); ++n) {
        SCOPED_TRACE(n);
        const _OGLSMPVERTEX& v = data->GetVertexesPtr(0)[n];
        const bool dented = n == moved[0] || n == moved[1];
        if (dented) {
            const _OGLSMPVERTEX& to = target->GetVertexesPtr(0)[n];
            EXPECT_EQ(v.x, to.x);
            EXPECT_EQ(v.y, to.y);
            EXPECT_EQ(v.z, to.z);
            EXPECT_EQ(v.a, 0);
            for (int c = 0; c < 3; ++c) EXPECT_EQ(data->GetNormalsPtr(0)[3 * n + c], target->GetNormalsPtr(0)[3 * n + c]);
        } else {
            // The copy holds three floats per vertex, the undented positions. Alpha 255 marks a
            // vertex without a dent and 0 a full one.
            EXPECT_EQ(v.x, data->GetVertexesCopy(0)[3 * n]);
            EXPECT_EQ(v.a, 255);
        }
    }
    EXPECT_EQ(*data->GetDamage(), 4096);
}

TEST_F(Denting, HalfDentAndDamageTotal) {
    Load(Body(3, 0, 0, 0), Body(3, 0, 100, 0));
    SetZones({{}, {}, {1, -1}});
    ConvertDenting_NEW(nullptr, nullptr);     // no data: nothing happens
    proxy.ConvertDentingInfo(clean->m, damaged->m);
    const int n = BlockVertexOf(1);
    ASSERT_GE(n, 0);
    // Vertex 1 belongs to the third zone: 2048 / 4095.5 * 255 is 127.5, cut to 127, so alpha is
    // 255 - 127 = 128. The total adds up zones without vertices too: 100 + 2048 + 50 = 2198.
    SetDamage({100, 0, 2048, 0, 0, 50});
    proxy.ApplyDenting(clean->m, damaged->m);
    const _OGLSMPVERTEX& v = data->GetVertexesPtr(0)[n];
    EXPECT_EQ(v.a, 128);
    EXPECT_FLOAT_EQ(v.y, 100.0f * (2048.0f / 4095.5f));
    EXPECT_EQ(*data->GetDamage(), 2198);

    // A zone whose damage falls back to 0 keeps its last dent.
    SetDamage({0, 0, 0, 0, 0, 0});
    proxy.ApplyDenting(clean->m, damaged->m);
    EXPECT_EQ(data->GetVertexesPtr(0)[n].a, 128);
    EXPECT_EQ(*data->GetDamage(), 0);
}

TEST_F(Denting, LaterZoneWinsOnASharedVertex) {
    Load(Body(3, 0, 0, 0), Body(3, 0, 100, 0));
    SetZones({{3, -1}, {3, -1}});
    proxy.ConvertDentingInfo(clean->m, damaged->m);
    const int n = BlockVertexOf(3);
    ASSERT_GE(n, 0);
    // The second zone blends from the clean position, not from the first zone's result: y = -50 +
    // 25.003, about -25, and alpha = 255 - 63 = 192. Dents on a shared vertex don't add up.
    SetDamage({4096, 1024});
    proxy.ApplyDenting(clean->m, damaged->m);
    const _OGLSMPVERTEX& v = data->GetVertexesPtr(0)[n];
    EXPECT_EQ(v.a, 255 - int(1024 / 4095.5f * 255.0f));
    EXPECT_FLOAT_EQ(v.y, -50.0f + 100.0f * (1024 / 4095.5f));
}

// Denting needs both models' first blocks to have the same vertex count and a version-3 clean model.
TEST_F(Denting, EnabledOnlyForMatchingModels) {
    struct Case {
        const char* name;
        int16_t version;
        int damaged_extra_triangles;
        bool dents;
        const char* log;
    };
    const Case cases[] = {
        {"matching", 3, 0, true, nullptr},
        {"damaged model has more vertices", 3, 2, false, "no denting"},
        {"old model", 2, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataRoot case_root;
        // Load frees the previous models, whose addresses are the proxy's keys, so their entries
        // have to go first.
        proxy.Clear();
        Load(Body(c.version, 0, 0, 0), Body(c.version, 5, 5, 5, c.damaged_extra_triangles));
        SetZones({{0, 1, 2, 3, -1}});
        proxy.ConvertDentingInfo(clean->m, damaged->m);
        EXPECT_EQ(data->GetVertexesCopy(0) != nullptr, c.dents);
        if (c.log) {
            EXPECT_NE(ReadTextFile(case_root.documents("debug.log")).find(c.log), std::string::npos);
        }
        const int n = BlockVertexOf(1);
        ASSERT_GE(n, 0);
        SetDamage({4096});
        proxy.ApplyDenting(clean->m, damaged->m);
        const _OGLSMPVERTEX& v = data->GetVertexesPtr(0)[n];
        EXPECT_EQ(v.a, c.dents ? 0 : 255);
        // Corner 1 has x = 100 when clean and 105 at full damage.
        EXPECT_EQ(v.x == 105.0f, c.dents);
        // The damage total still follows the car for version-3 models (the glass reads it).
        EXPECT_EQ(*data->GetDamage(), c.version == 3 ? 4096 : 0);
    }
}

TEST_F(Denting, ZoneListsFromTheDamageTable) {
    // 85 block vertices at the clean model's vertex 0 (each triangle has its own colour).
    Load(Body(3, 0, 0, 0, 85), Body(3, 0, 0, 0, 85));
    SetZones({{0, -1}, {3, 900, -5, 3, -1}});
    proxy.ConvertDentingInfo(clean->m, damaged->m);
    int16_t (*zones)[80] = data->GetDenting(0);
    ASSERT_NE(zones, nullptr);
    // Zone 0: the first 79 matches and the last.
    std::vector<int> matches;
    for (int n = 0; n < data->GetNumVertexes(0); ++n) {
        const _OGLSMPVERTEX& v = data->GetVertexesPtr(0)[n];
        if (v.x == 0 && v.y == 0 && v.z == 0) matches.push_back(n);
    }
    // The first two triangles weld at this corner and give one vertex; the 85 coloured ones add
    // one each.
    ASSERT_EQ(matches.size(), 86u);
    for (int e = 0; e < 79; ++e) EXPECT_EQ(zones[0][e], matches[size_t(e)]) << e;
    // A row has 80 slots. Once it is full, further matches overwrite the last slot, so matches 79
    // to 84 are lost and match 85 remains.
    EXPECT_EQ(zones[0][79], matches.back());
    // Zone 1: entries past the model's vertices are skipped (logged); the list ends with -1.
    EXPECT_EQ(zones[1][0], BlockVertexOf(3));
    // A vertex named twice is listed twice. Both 900 and -5 are skipped, so -1 is the negative
    // value that ends a list.
    EXPECT_EQ(zones[1][1], BlockVertexOf(3));
    EXPECT_EQ(zones[1][2], -1);
    EXPECT_NE(Log().find("2 zone entries name vertices past"), std::string::npos);
    EXPECT_EQ(zones[2][0], -1);
}
