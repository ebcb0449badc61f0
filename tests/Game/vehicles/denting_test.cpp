// The denting queue, the per-game denting set-up, the hub caps and the 16-bit rectangle copy.
// Models and texture details come from level lumps built by the level writer; the player's car
// models are converted into the renderer's geometry so that a dent can be seen on the converted
// clean model (its damage total is rewritten by every dent of the player's car).
#include "Game/vehicles/dent_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/random.h"
#include "Core/shared/car_data.h"
#include "Core/shared/car_level_data.h"
#include "Core/shared/denting.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/player_car_model.h"
#include "Core/shared/shiny_texture.h"
#include "Core/shared/texture_details_types.h"
#include "Engine/3dfx/model.h"
#include "Engine/batcher/GeometryProxy.h"
#include "Game/vehicles/car_externals.h"
#include "Game/vehicles/cars.h"
#include "Game/world/level_file.h"
#include "Game/world/level_models.h"
#include "fixtures/car_model_writer.h"
#include "fixtures/level_writer.h"
#include "fixtures/model_writer.h"
#include "support/temp_root.h"

namespace {

// A small body: one triangle, its corners shifted by `shift` so that each model is its own.
std::vector<uint8_t> Body(float shift) {
    StoredModelWriter w;
    w.Version(3);
    w.Vertex(0 + shift, 0, 0);
    w.Vertex(100 + shift, 0, 0);
    w.Vertex(100 + shift, 0, 200);
    StoredPolygon p;
    p.type = 4;
    p.vertices[0] = 0, p.vertices[1] = 1, p.vertices[2] = 2;
    w.Polygon(p);
    return w.Build();
}

// Every car model name the denting set-up looks for, for the player's types 1 and 3.
const std::vector<std::string> kAllCarModels = {
    "PLAYERCAR1CLEAN", "PLAYERCAR1DAM", "PLAYERCAR3CLEAN", "PLAYERCAR3DAM", "COPCARCLEAN", "COPCARDAM",
    "COPCARLOW",       "CIVCAR1CLEAN",  "CIVCAR1DAM",      "CIVCAR1LOW",    "CIVCAR2CLEAN", "CIVCAR2DAM",
    "CIVCAR2LOW",      "CIVCAR3CLEAN",  "CIVCAR3DAM",      "CIVCAR3LOW",    "CIVCAR4CLEAN", "CIVCAR4DAM",
    "CIVCAR4LOW",      "CIVCAR5CLEAN",  "CIVCAR5DAM",      "CIVCAR5LOW",    "CIVCAR6CLEAN", "CIVCAR6DAM",
    "CIVCAR6LOW",      "CIVCAR7CLEAN",  "CIVCAR7DAM",      "CIVCAR7LOW",    "CIVCAR8CLEAN", "CIVCAR8DAM",
    "CIVCAR8LOW",      "CIVCAR9CLEAN",  "CIVCAR9DAM",      "CIVCAR9LOW"};

std::vector<int> Queued() { return {DentQueue, DentQueue + NumCarsToDent}; }

class DentingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ReleaseLevelTables();
        ClearGeometryProxy_NEW();
        car_data[0] = {};
        NumCarsToDent = 0;
        gPlayerCarModelType = 0;
        gDoShinyCars = 1;
        gMissionRecording = gMissionReplaying = 0;
    }
    void TearDown() override {
        ClearGeometryProxy_NEW();
        ReleaseLevelTables();
        gShinyTexture = nullptr;
        NumCarsToDent = 0;
    }
    // Loads the named models (and a "CARSHINE" texture entry when `shine`), converts them all.
    void Level(const std::vector<std::string>& names, bool shine = true) {
        std::vector<std::vector<uint8_t>> bodies;
        for (size_t i = 0; i < names.size(); ++i) bodies.push_back(Body(float(i)));
        ASSERT_TRUE(ParseLevelLump(kLumpModels, ModelsLump(bodies)));
        ASSERT_TRUE(ParseLevelLump(kLumpModelNames, ModelNamesLump(names)));
        std::vector<TextureDetailRecord> details = {{"ROAD1", 0, 0, 0, 16, 16}};
        if (shine) details.push_back({"CARSHINE", 1, 32, 0, 64, 64});
        ASSERT_TRUE(ParseLevelLump(kLumpTextureDetails, TextureDetailsLump(details)));
        for (size_t i = 0; i < names.size(); ++i) ASSERT_TRUE(ConvModelGeometry_NEW(model_pointers[i]));
    }
    MODEL* Model(const char* name) const { return FindModelPtrWithName(name); }
    // The damage total of the converted clean player's car: rewritten by each dent.
    int32_t* PlayerDamage() const {
        CModelData* data = CGeometryProxy::Instance().GetMdlDataByMODELPtr(gCarCleanModelPtr[0]);
        return data ? data->GetDamage() : nullptr;
    }
    void SetZoneDamage(std::array<int32_t, 6> damage) {
        for (int z = 0; z < 6; ++z) car_data[0].zone_damage[z] = damage[size_t(z)];
    }

    TempDataRoot root;
};

}  // namespace

TEST_F(DentingTest, ACarIsQueuedOnceHoweverOftenItIsQueued) {
    struct Case {
        const char* name;
        std::vector<int> calls;
        std::vector<int> queue;
    };
    const Case cases[] = {
        {"the player's car three times", {-1, -1, -1}, {-1}},
        {"traffic, the player, traffic again, the chase car", {5, -1, 5, 64, -1, 64}, {5, -1, 64}},
        {"first traffic record and the last", {0, 63, 0}, {0, 63}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NumCarsToDent = 0;
        for (int car : c.calls) QueueDentCar(car);
        EXPECT_EQ(Queued(), c.queue);
    }
}

TEST_F(DentingTest, AFullQueueKeepsItsEntriesButNeverLosesThePlayersCar) {
    for (int car = 0; car < 64; ++car) QueueDentCar(car);
    ASSERT_EQ(NumCarsToDent, 64);
    // Two more distinct cars (the chase car and a repeat) find no room: the queue is unchanged.
    QueueDentCar(64);
    QueueDentCar(10);
    EXPECT_EQ(NumCarsToDent, 64);
    EXPECT_EQ(DentQueue[63], 63);
    EXPECT_EQ(std::count(DentQueue, DentQueue + 64, 64), 0);
    // The player's car still gets in, and only once.
    QueueDentCar(-1);
    QueueDentCar(-1);
    EXPECT_EQ(NumCarsToDent, 64);
    EXPECT_EQ(std::count(DentQueue, DentQueue + 64, -1), 1);
    for (int car = 0; car < 63; ++car) EXPECT_EQ(DentQueue[car], car);

    // Emptying it dents the player's car.
    Level({"PLAYERCAR1CLEAN", "PLAYERCAR1DAM"});
    InitialiseDenting();
    for (int car = 0; car < 64; ++car) QueueDentCar(car);
    QueueDentCar(-1);
    SetZoneDamage({100, 0, 0, 0, 0, 23});
    *PlayerDamage() = -7;
    ProcessDentQueue();
    EXPECT_EQ(*PlayerDamage(), 123);
    EXPECT_EQ(NumCarsToDent, 0);
}

TEST_F(DentingTest, OnlyThePlayersCarIsDented) {
    Level({"PLAYERCAR1CLEAN", "PLAYERCAR1DAM"});
    InitialiseDenting();
    ASSERT_NE(PlayerDamage(), nullptr);
    SetZoneDamage({1000, 200, 0, 30, 4, 0});

    // Traffic records, the chase car: dropped, the player's model untouched.
    *PlayerDamage() = -7;
    for (int car : {0, 5, 63, 64}) QueueDentCar(car);
    ProcessDentQueue();
    EXPECT_EQ(*PlayerDamage(), -7);
    EXPECT_EQ(NumCarsToDent, 0);

    // The player's car queued three times in one tick among traffic: dented, queue empty.
    for (int car : {3, -1, 7, -1, -1}) QueueDentCar(car);
    ProcessDentQueue();
    EXPECT_EQ(*PlayerDamage(), 1234);
    EXPECT_EQ(NumCarsToDent, 0);

    // An empty queue dents nothing.
    *PlayerDamage() = -7;
    ProcessDentQueue();
    EXPECT_EQ(*PlayerDamage(), -7);
}

TEST_F(DentingTest, ActualDentCarDentsThePlayersCarAtOnce) {
    Level({"PLAYERCAR1CLEAN", "PLAYERCAR1DAM"});
    InitialiseDenting();
    struct Case {
        int car;
        bool dents;
    };
    const Case cases[] = {{-1, true}, {0, false}, {12, false}, {64, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        // As after a checkpoint load: zone damage restored without a hit, nothing queued.
        SetZoneDamage({0, 0, 4095, 0, 0, 5});
        *PlayerDamage() = -7;
        EXPECT_EQ(ActualDentCar(c.car), c.car);
        EXPECT_EQ(*PlayerDamage(), c.dents ? 4100 : -7);
        EXPECT_EQ(NumCarsToDent, 0);
    }
}

TEST_F(DentingTest, WithoutThePlayersModelsNothingIsDented) {
    Level({"COPCARCLEAN"});
    InitialiseDenting();
    EXPECT_EQ(gCarCleanModelPtr[0], nullptr);
    EXPECT_EQ(gCarDamModelPtr[0], nullptr);
    QueueDentCar(-1);
    ProcessDentQueue();   // no crash, nothing to dent
    EXPECT_EQ(NumCarsToDent, 0);
    EXPECT_EQ(ActualDentCar(-1), -1);
}

TEST_F(DentingTest, SetUpFindsTheCarModelsByName) {
    Level(kAllCarModels);
    struct Case {
        int type;
        const char* clean;
        const char* damaged;
    };
    for (const Case& player : {Case{0, "PLAYERCAR1CLEAN", "PLAYERCAR1DAM"}, Case{2, "PLAYERCAR3CLEAN", "PLAYERCAR3DAM"}}) {
        SCOPED_TRACE(player.type);
        gPlayerCarModelType = player.type;
        InitialiseDenting();
        EXPECT_EQ(gCarCleanModelPtr[0], Model(player.clean));
        EXPECT_EQ(gCarDamModelPtr[0], Model(player.damaged));
        EXPECT_EQ(gCarLowModelPtr[0], Model(player.clean));
    }
    EXPECT_EQ(gCarCleanModelPtr[1], Model("COPCARCLEAN"));
    EXPECT_EQ(gCarDamModelPtr[1], Model("COPCARDAM"));
    EXPECT_EQ(gCarLowModelPtr[1], Model("COPCARLOW"));
    for (int row : {2, 3}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(gCarCleanModelPtr[row], Model("CIVCAR1CLEAN"));
        EXPECT_EQ(gCarDamModelPtr[row], Model("CIVCAR1DAM"));
        EXPECT_EQ(gCarLowModelPtr[row], Model("CIVCAR1LOW"));
    }
    const std::tuple<int, const char*, const char*, const char*> civilians[] = {
        {4, "CIVCAR2CLEAN", "CIVCAR2DAM", "CIVCAR2LOW"}, {5, "CIVCAR3CLEAN", "CIVCAR3DAM", "CIVCAR3LOW"},
        {6, "CIVCAR4CLEAN", "CIVCAR4DAM", "CIVCAR4LOW"}, {7, "CIVCAR5CLEAN", "CIVCAR5DAM", "CIVCAR5LOW"},
        {8, "CIVCAR6CLEAN", "CIVCAR6DAM", "CIVCAR6LOW"}, {9, "CIVCAR7CLEAN", "CIVCAR7DAM", "CIVCAR7LOW"},
        {10, "CIVCAR8CLEAN", "CIVCAR8DAM", "CIVCAR8LOW"}, {11, "CIVCAR9CLEAN", "CIVCAR9DAM", "CIVCAR9LOW"},
    };
    for (const auto& [row, clean, damaged, low] : civilians) {
        SCOPED_TRACE(row);
        ASSERT_NE(Model(clean), nullptr);
        EXPECT_EQ(gCarCleanModelPtr[row], Model(clean));
        EXPECT_EQ(gCarDamModelPtr[row], Model(damaged));
        EXPECT_EQ(gCarLowModelPtr[row], Model(low));
    }
    // Every table entry names a different model except the rows that share one.
    std::set<const MODEL*> distinct;
    for (int row = 0; row < 12; ++row) distinct.insert(gCarCleanModelPtr[row]);
    EXPECT_EQ(distinct.size(), 11u);   // rows 2 and 3 share the first civilian model
}

TEST_F(DentingTest, SetUpLeavesMissingModelsNull) {
    Level({"PLAYERCAR1CLEAN", "COPCARDAM", "CIVCAR9LOW"});
    InitialiseDenting();
    EXPECT_EQ(gCarCleanModelPtr[0], Model("PLAYERCAR1CLEAN"));
    EXPECT_EQ(gCarDamModelPtr[0], nullptr);
    EXPECT_EQ(gCarCleanModelPtr[1], nullptr);
    EXPECT_EQ(gCarDamModelPtr[1], Model("COPCARDAM"));
    EXPECT_EQ(gCarLowModelPtr[1], nullptr);
    EXPECT_EQ(gCarLowModelPtr[11], Model("CIVCAR9LOW"));
    EXPECT_EQ(gCarCleanModelPtr[11], nullptr);
    for (int row = 2; row < 11; ++row) EXPECT_EQ(gCarDamModelPtr[row], nullptr) << row;
}

TEST_F(DentingTest, SetUpEmptiesTheQueueAndCopiesThePlayersZoneLists) {
    Level({"PLAYERCAR1CLEAN", "PLAYERCAR1DAM"});
    QueueDentCar(-1);
    QueueDentCar(4);
    std::fill(std::begin(gDamageZoneVerts), std::end(gDamageZoneVerts), int16_t(0x5555));
    std::memset(gCarShinyPolyLookup, 7, sizeof gCarShinyPolyLookup);
    gPlayerCarModelType = 5;
    InitialiseDenting();
    EXPECT_EQ(NumCarsToDent, 0);
    // The first 960 bytes (six zones of 80 entries) are the player's type's block; the rest of the
    // level's lists are left as they were.
    for (int i = 0; i < kZoneBlockEntries; ++i) ASSERT_EQ(gDamageZoneVerts[i], gPlayerDamageZoneVerts[5][size_t(i)]) << i;
    EXPECT_EQ(gDamageZoneVerts[kZoneBlockEntries], 0x5555);
    EXPECT_EQ(gDamageZoneVerts[kDamageZoneVertsEntries - 1], 0x5555);
    // The first 500 polygons take the shine; the others keep the level's lookup.
    EXPECT_EQ(std::count(gCarShinyPolyLookup, gCarShinyPolyLookup + 500, 1), 500);
    EXPECT_EQ(gCarShinyPolyLookup[500], 7);
    EXPECT_EQ(gCarShinyPolyLookup[kCarDentLookupBytes - 1], 7);
}

TEST_F(DentingTest, ABadPlayerCarTypeUsesTheFirstType) {
    Level({"PLAYERCAR1CLEAN", "PLAYERCAR1DAM"});
    for (int type : {-1, kPlayerCarTypes}) {
        SCOPED_TRACE(type);
        gPlayerCarModelType = type;
        std::fill(std::begin(gDamageZoneVerts), std::end(gDamageZoneVerts), int16_t(0x5555));
        InitialiseDenting();
        for (int i = 0; i < kZoneBlockEntries; ++i) ASSERT_EQ(gDamageZoneVerts[i], gPlayerDamageZoneVerts[0][size_t(i)]) << i;
        EXPECT_EQ(gCarCleanModelPtr[0], Model("PLAYERCAR1CLEAN"));
    }
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("InitialiseDenting: player car type 18"), std::string::npos);
}

TEST_F(DentingTest, TheShineComesFromTheLevelsCarShineEntry) {
    Level({"PLAYERCAR1CLEAN"}, true);
    InitialiseDenting();
    ASSERT_NE(gShinyTexture, nullptr);
    EXPECT_EQ(std::string(gShinyTexture->name, strnlen(gShinyTexture->name, 8)), "CARSHINE");
    EXPECT_EQ(gShinyTexture->tpage, 1);
    EXPECT_EQ(gShinyTexture->x, 32);
    EXPECT_EQ(gDoShinyCars, 1);

    ReleaseLevelTables();
    ClearGeometryProxy_NEW();
    Level({"PLAYERCAR1CLEAN"}, false);
    InitialiseDenting();
    EXPECT_EQ(gShinyTexture, nullptr);
    EXPECT_EQ(gDoShinyCars, 0);
}

TEST_F(DentingTest, HubCapTimersAreFiveDrawsOfTheGamesGenerator) {
    // Seeds 54321 and 217265: the first six draws & 2047 are 140, 940, 1696, 1568, 620 and 397
    // (the draws are worked by hand in the generator's own test: 0x5EC3688C, 0x2B4093AC,
    // 0x209FC6A0, 0x17714620, 0x5D41826C, then 0x4A85E18D).
    RandomInit(54321, 217265);
    CalcHubcapNum = 9;
    InitHubcap();
    EXPECT_EQ(gHubcapTime, 140);
    EXPECT_EQ(CalcHubcapNum, 0);
    EXPECT_EQ(CalcHubcapTime[0], 940);
    EXPECT_EQ(CalcHubcapTime[1], 1696);
    EXPECT_EQ(CalcHubcapTime[2], 1568);
    EXPECT_EQ(CalcHubcapTime[3], 620);
    EXPECT_EQ(Random() & 2047, 397);   // exactly five draws were taken

    // While a chase is recorded the generator gives the tick counter: 5000 & 2047 = 904.
    gMissionRecording = 1;
    game_frame = 5000;
    InitHubcap();
    gMissionRecording = 0;
    game_frame = 0;
    EXPECT_EQ(gHubcapTime, 904);
    for (int32_t t : CalcHubcapTime) EXPECT_EQ(t, 904);
}

TEST_F(DentingTest, HubCapsAreAttachedAtTheWheelsAndTheRepairKeyRefitsThem) {
    RandomInit(54321, 217265);
    InitHubcap();
    std::set<std::array<int32_t, 3>> offsets;
    for (const HUBCAP& h : gHubcap) {
        EXPECT_EQ(h.attached, 1);
        offsets.insert({h.offset[0], h.offset[1], h.offset[2]});
    }
    const std::set<std::array<int32_t, 3>> want = {{205, 20, 290}, {-205, 20, 290}, {205, 20, -275}, {-205, 20, -275}};
    EXPECT_EQ(offsets, want);

    // Two caps come off; the repair key refits all four, keeps the timers and draws nothing.
    gHubcap[1].attached = 0;
    gHubcap[3] = {};
    const uint32_t s1 = gRandomState.s1, s2 = gRandomState.s2;
    FixHubcaps();
    offsets.clear();
    for (const HUBCAP& h : gHubcap) {
        EXPECT_EQ(h.attached, 1);
        offsets.insert({h.offset[0], h.offset[1], h.offset[2]});
    }
    EXPECT_EQ(offsets, want);
    EXPECT_EQ(gHubcapTime, 140);
    EXPECT_EQ(CalcHubcapTime[3], 620);
    EXPECT_EQ(gRandomState.s1, s1);
    EXPECT_EQ(gRandomState.s2, s2);
}

TEST_F(DentingTest, BlitTextureCopiesARectangleBetween256WideImages) {
    std::vector<uint16_t> source(256 * 256), destination(256 * 256, 0xAAAA);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) source[size_t(y * 256 + x)] = uint16_t(y << 8 | x);

    // 3 x 2 from (10, 5) to (100, 200): rows 5 and 6, columns 10 to 12.
    BlitTexture(source.data(), 10, 5, 3, 2, destination.data(), 100, 200);
    EXPECT_EQ(destination[200 * 256 + 100], 0x050A);
    EXPECT_EQ(destination[200 * 256 + 102], 0x050C);
    EXPECT_EQ(destination[201 * 256 + 100], 0x060A);
    EXPECT_EQ(destination[201 * 256 + 102], 0x060C);
    EXPECT_EQ(std::count(destination.begin(), destination.end(), 0xAAAA), 256 * 256 - 6);
    EXPECT_EQ(destination[200 * 256 + 103], 0xAAAA);
    EXPECT_EQ(destination[202 * 256 + 100], 0xAAAA);
    EXPECT_EQ(destination[199 * 256 + 100], 0xAAAA);

    // Nothing for an empty rectangle.
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{4, 0}, Case{0, 4}, Case{-1, 3}, Case{3, -1}}) {
        std::vector<uint16_t> untouched(256 * 256, 0xAAAA);
        BlitTexture(source.data(), 0, 0, c.width, c.height, untouched.data(), 0, 0);
        EXPECT_EQ(std::count(untouched.begin(), untouched.end(), 0xAAAA), 256 * 256) << c.width << " x " << c.height;
    }
    // A whole 256-wide row at the bottom edge.
    BlitTexture(source.data(), 0, 255, 256, 1, destination.data(), 0, 0);
    EXPECT_EQ(destination[0], 0xFF00);
    EXPECT_EQ(destination[255], 0xFFFF);
    EXPECT_EQ(destination[256], 0xAAAA);
}

// The built-in damage zones name the sample car's body where the zone table puts the hits: the
// body is drawn turned half a turn about y (its float matrix negates x and z), so the car's front
// is the model's -z end and the car's -x side its +x side. Each player type's front zones (0 on
// the car's -x side, 1 on its +x side) hold vertices of the model's front third only, the rear
// zones (3 on +x, 4 on -x) its rear end, the middle zones (2 on +x, 5 on -x) its middle; and
// denting the sample car fully in a front zone moves that front corner 70 toward the rear.
TEST_F(DentingTest, TheZonesNameTheSampleCarsFrontRearAndSides) {
    for (int type : {0, kSamplePoliceCarType}) {
        SCOPED_TRACE(type);
        const SampleCarShape& shape = type == kSamplePoliceCarType ? kSamplePoliceCar : kSampleSaloon;
        const float half = shape.length / 2;
        ReleaseLevelTables();
        ClearGeometryProxy_NEW();
        const std::string clean = "PLAYERCAR" + std::to_string(type + 1) + "CLEAN";
        const std::string damaged = "PLAYERCAR" + std::to_string(type + 1) + "DAM";
        ASSERT_TRUE(ParseLevelLump(kLumpModels, ModelsLump({SampleCarModel(shape, {50, 190, 60}, 134, false),
                                                            SampleCarModel(shape, {50, 190, 60}, 134, true)})));
        ASSERT_TRUE(ParseLevelLump(kLumpModelNames, ModelNamesLump({clean, damaged})));
        gPlayerCarModelType = type;
        InitialiseDenting();
        const MODEL* m = gCarCleanModelPtr[0];
        const MODEL* d = gCarDamModelPtr[0];
        ASSERT_NE(m, nullptr);
        ASSERT_NE(d, nullptr);
        struct Zone {
            float z_low, z_high;   // along the model, in half lengths
            float side;            // the model's side: +1 its +x, -1 its -x
        };
        const Zone zones[6] = {{-1.01f, -0.6f, 1},  {-1.01f, -0.6f, -1}, {-0.5f, 0.5f, -1},
                               {0.9f, 1.01f, -1}, {0.9f, 1.01f, 1},   {-0.5f, 0.5f, 1}};
        for (int zone = 0; zone < 6; ++zone) {
            SCOPED_TRACE(zone);
            int listed = 0;
            for (int i = 0; i < 80; ++i) {
                const int v = gDamageZoneVerts[zone * 80 + i];
                if (v < 0) break;
                ASSERT_LT(v, m->num_vertices);
                ++listed;
                const VECTOR& p = m->vertices[v];
                EXPECT_GE(p.z, zones[zone].z_low * half) << v;
                EXPECT_LE(p.z, zones[zone].z_high * half) << v;
                EXPECT_GT(p.x * zones[zone].side, 0.0f) << v;
            }
            EXPECT_GE(listed, 4);
        }
        // Vertex 0, the front bottom corner on the model's +x side, in zone 0: 70 back once dented.
        EXPECT_EQ(gDamageZoneVerts[0], 0);
        EXPECT_FLOAT_EQ(d->vertices[0].z - m->vertices[0].z, 70.0f);
        EXPECT_FLOAT_EQ(d->vertices[0].x, m->vertices[0].x);
    }
}
