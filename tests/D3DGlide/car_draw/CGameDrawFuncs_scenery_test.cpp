// A test program of its own: it stands in for world functions (the smoke and street-light
// pools) that the other tests of its folder link.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/daylight.h"
#include "Core/shared/player_car_model.h"
#include "D3DGlide/gl_calls.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Game/glesDev/glesDev_textures.h"
#include "Game/shell/game_loop.h"
#include "Game/world/animated_objects.h"
#include "Game/world/effects.h"
#include "Game/world/level_map.h"
#include "Game/world/light_flares.h"
#include "Game/world/roads.h"
#include "Game/world/scenery_counters.h"
#include "Game/world/weather.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/texture_set_writer.h"
#include "support/gl_fixture.h"
#include "support/level_scene.h"
#include "support/temp_root.h"

// ---- Recording fakes of the light, smoke and parked-car hooks the drawers call.
namespace {
struct HookCall {
    std::string name;
    const _OUT_CELL_OBJECT* object = nullptr;
    std::vector<float> args;
};
std::vector<HookCall> Hooks;
bool ParkedCarDrawn = false;   // what the parked-car fake reports
int ParkedCarCalls = 0;
}  // namespace

void AddTrafficLight(_OUT_CELL_OBJECT* o, float x, float y, float z, int state) {
    Hooks.push_back({"AddTrafficLight", o, {x, y, z, float(state)}});
}
void AddHazeLight(_OUT_CELL_OBJECT* o, float x, float y, float z, int kind, int size, int level) {
    Hooks.push_back({"AddHazeLight", o, {x, y, z, float(kind), float(size), float(level)}});
}
void AddDamageStreetLight(_OUT_CELL_OBJECT* o, float x, float y, float z, int kind, int size) {
    Hooks.push_back({"AddDamageStreetLight", o, {x, y, z, float(kind), float(size)}});
}
void Setup_SlowSmoke(VECTOR* pos, VECTOR* drift, int size, int end_size, int step, int shade, int kind, float rise,
                     int jitter) {
    Hooks.push_back({"Setup_SlowSmoke",
                     nullptr,
                     {pos->x, pos->y, pos->z, drift->x, drift->y, drift->z, float(size), float(end_size), float(step),
                      float(shade), float(kind), rise, float(jitter)}});
}
bool CGameDrawFuncs::DrawMotelFlatCar(const MODEL*, int, const VECTOR*) {
    ++ParkedCarCalls;
    return ParkedCarDrawn;
}

namespace {

class SceneryDrawing : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(PrepareSceneMath(root.path()));
        b.Reset();
        Hooks.clear();
        ParkedCarDrawn = false;
        ParkedCarCalls = 0;
        gDoMotelRoom = 0;
        GameLevel = 0;
        game_frame = 0;
        gTreeCount = gAlleyCount = 0;
        ground_debris_ptr = ground_debris;
        num_lamps = 0;
        light_source = {0.0f, 0.0f, -1.0f, 0.0f};
        ambient_light_level = 1.0f;
        Level_AnimatingObjectPtrs[0] = nullptr;
        num_anim_objects = 0;
        PlaceTestCamera(0, 0, 0, 0);
    }
    void TearDown() override {
        b.Reset();
        LevelScene::Clear();
        DestroyObjectRotationMatrices();
        FPURestore();
    }

    // A cell object of model `model` at world (x, y, z).
    static _OUT_CELL_OBJECT Object(int model, float x, float y, float z, int angle = 0) {
        return {0, model, x, y, z, 1.0f, angle, 0};
    }
    const _OGLSMPVERTEX& Vertex(int bucket, int i) const { return b.GetVertexes(bucket)[i]; }
    std::vector<HookCall> HooksNamed(const char* name) const {
        std::vector<HookCall> out;
        for (const HookCall& h : Hooks)
            if (h.name == name) out.push_back(h);
        return out;
    }

    TempDataRoot root;
    HeadlessGlesScreen screen;
    LevelScene scene;
    CGameDrawFuncs& b = CGameDrawFuncs::Instance();
};

// A vertex 100 units along the model's x axis of an object 2000 units ahead: the table rotation of
// the object's angle turns it, the camera's position and rotation take it into camera space, and
// the drawer leaves the camera's inverse rotation current.
TEST_F(SceneryDrawing, CellObjectsAreTurnedByTheirAngleIntoCameraSpace) {
    scene.Add(MarkerModel(100, 0, 0));
    ASSERT_TRUE(scene.Install());
    struct Case {
        const char* name;
        float cam_x, cam_z;
        int heading, angle;
        float world_dx, world_dz;   // where the marker vertex lies from the object, world axes
    };
    // Table rotation 1024 takes the model's +x to world -z (as the batcher applies it).
    const Case cases[] = {
        {"angle 0", 0, 0, 0, 0, 100, 0},
        {"angle 1024 (a quarter turn)", 0, 0, 0, 1024, 0, -100},
        {"angle -3072 (read modulo a turn)", 0, 0, 0, -3072, 0, -100},
        {"camera moved and turned", 500, -1000, 700, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b.Reset();
        PlaceTestCamera(c.cam_x, 0, c.cam_z, c.heading);
        // The object 2000 units straight ahead of the camera.
        const float ahead_x = 2000 * camera_matrix.m[2][0], ahead_z = 2000 * camera_matrix.m[2][2];
        _OUT_CELL_OBJECT o = Object(0, c.cam_x + ahead_x, 0, c.cam_z + ahead_z, c.angle);
        const VECTOR want = ToCameraSpace(o.x + c.world_dx, 0, o.z + c.world_dz);
        b.DrawCellObjectCheckIfRoad(&o);
        ASSERT_EQ(b.GetNumVertexes(kUntexturedBucket), 3);
        EXPECT_NEAR(Vertex(kUntexturedBucket, 0).x, want.x, 0.05f);
        EXPECT_NEAR(Vertex(kUntexturedBucket, 0).y, want.y, 0.05f);
        EXPECT_NEAR(Vertex(kUntexturedBucket, 0).z, want.z, 0.05f);
        EXPECT_EQ(GetRotMatrix(), &inv_camera_matrix);
    }
}

// A camera-facing model (flag 0x4000) keeps its table rotation through DrawObjectOSUseAxisChecks
// and turns to the camera's yaw through DrawObjectOSReuseMatrices and DrawObjectOS.
TEST_F(SceneryDrawing, CameraFacingModelsTurnToTheCameraExceptThroughTheAxisDrawer) {
    scene.Add(MarkerModel(100, 0, 0, 0x4000));
    ASSERT_TRUE(scene.Install());
    camera_angle.y = 512;   // the camera matrices stay at rest; only the yaw is read
    const VECTOR at = {0, 0, 2000, 0};
    const float h = 100.0f * std::sqrt(0.5f);
    struct Case {
        const char* name;
        int drawer;
        VECTOR want;
    };
    const Case cases[] = {{"axis drawer", 0, {0, 0, 1900, 0}},
                          {"reuse-matrices drawer", 1, {h, 0, 2000 + h, 0}},
                          {"object drawer", 2, {h, 0, 2000 + h, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        b.Reset();
        if (c.drawer == 0) b.DrawObjectOSUseAxisChecks(scene[0], 1024, &at);
        if (c.drawer == 1) b.DrawObjectOSReuseMatrices(scene[0], 1024, &at);
        if (c.drawer == 2) b.DrawObjectOS(scene[0], &matrix_mem[1024], &at);
        ASSERT_EQ(b.GetNumVertexes(kUntexturedBucket), 3);
        EXPECT_NEAR(Vertex(kUntexturedBucket, 0).x, c.want.x, 0.05f);
        EXPECT_NEAR(Vertex(kUntexturedBucket, 0).z, c.want.z, 0.05f);
    }
}

// A block of 3000 vertices flushes a bucket holding 1000 vertices first (4000 is past 3999); one
// holding 999 takes it without a draw.
TEST_F(SceneryDrawing, ABlockThatWouldOverfillItsBucketFlushesItFirst) {
    StoredModelWriter w;
    for (int t = 0; t < 1000; ++t) {
        StoredPolygon p;
        p.type = 0;
        const float x = float(t % 40) * 10.0f, y = float(t / 40) * 10.0f;
        p.vertices[0] = uint16_t(w.Vertex(x, y, 0));
        p.vertices[1] = uint16_t(w.Vertex(x + 5, y, 0));
        p.vertices[2] = uint16_t(w.Vertex(x, y + 5, 0));
        p.rgb[0][0] = 200;
        w.Polygon(p);
    }
    scene.Add(w.Build());
    ASSERT_TRUE(scene.Install());
    ASSERT_EQ(CGeometryProxy::Instance().GetMdlDataByMODELPtr(scene[0])->GetNumVertexes(0), 3000);
    const VECTOR at = {0, 0, 5000, 0};
    for (int held : {999, 1000}) {
        SCOPED_TRACE(held);
        b.Reset();
        std::vector<uint16_t> zeros(3, 0);
        ASSERT_NE(b.AddBlockToCache(kUntexturedBucket, held, zeros.data(), 3), nullptr);
        GlCallRecorder log;
        b.DrawObjectOSUseAxisChecks(scene[0], 0, &at);
        if (held == 1000) {
            ASSERT_EQ(log.Count("glDrawElements"), 1) << log.Describe();
            EXPECT_EQ(b.GetNumVertexes(kUntexturedBucket), 3000);
        } else {
            EXPECT_EQ(log.Count("glDrawElements"), 0) << log.Describe();
            EXPECT_EQ(b.GetNumVertexes(kUntexturedBucket), 3999);
        }
    }
}

// Trees (flag 0x4000, kind 0x2000) and alley objects (flag 0x400, kind 0x80) are counted; the 1st,
// 17th and 33rd of them are queued for ground debris, and a full queue takes no more. Objects
// outside the far frustum are neither drawn nor counted.
TEST_F(SceneryDrawing, EverySixteenthTreeOrAlleyObjectShedsLeaves) {
    const int tree = scene.Add(MarkerModel(0, 0, 0, 0x4000, 0x2000));
    const int alley = scene.Add(MarkerModel(0, 0, 0, 0x400, 0x80));
    const int plain = scene.Add(MarkerModel(0, 0, 0, 0x4000));
    ASSERT_TRUE(scene.Install());
    std::vector<_OUT_CELL_OBJECT> trees(40, Object(tree, 0, 0, 3000));
    for (_OUT_CELL_OBJECT& o : trees) b.DrawCellObjectCheckIfRoad(&o);
    EXPECT_EQ(gTreeCount, 40);
    ASSERT_EQ(ground_debris_ptr - ground_debris, 3);
    EXPECT_EQ(ground_debris[0], &trees[0]);
    EXPECT_EQ(ground_debris[1], &trees[16]);
    EXPECT_EQ(ground_debris[2], &trees[32]);

    // Alley objects count on their own counter; plain camera-facing models are not counted.
    _OUT_CELL_OBJECT a = Object(alley, 0, 0, 3000), p = Object(plain, 0, 0, 3000);
    b.DrawCellObject(&a);
    b.DrawCellObject(&p);
    EXPECT_EQ(gAlleyCount, 1);
    EXPECT_EQ(gTreeCount, 40);
    EXPECT_EQ(ground_debris_ptr - ground_debris, 4);
    EXPECT_EQ(ground_debris[3], &a);

    // The 16th queued entry is the last one kept.
    ground_debris_ptr = ground_debris + 15;
    gTreeCount = 0;
    _OUT_CELL_OBJECT first = Object(tree, 0, 0, 3000), later = Object(tree, 0, 0, 3000);
    b.DrawCellObject(&first);
    gTreeCount = 16;
    b.DrawCellObject(&later);
    EXPECT_EQ(ground_debris[15], &first);
    EXPECT_EQ(ground_debris_ptr, ground_debris + kGroundDebrisSlots);

    // Behind the camera: nothing drawn, nothing counted.
    b.Reset();
    gTreeCount = 0;
    _OUT_CELL_OBJECT behind = Object(tree, 0, 0, -3000);
    b.DrawCellObjectCheckIfRoad(&behind);
    EXPECT_EQ(gTreeCount, 0);
    EXPECT_EQ(b.GetNumIndexes(kUntexturedBucket), 0);
}

// Cell objects whose model number is not a level model, and models without converted data, draw
// nothing.
TEST_F(SceneryDrawing, ObjectsWithoutAModelOrGeometryDrawNothing) {
    scene.Add(MarkerModel(0, 0, 0));
    ASSERT_TRUE(scene.Install());
    for (int model : {-1, 1, 5000}) {
        _OUT_CELL_OBJECT o = Object(model, 0, 0, 2000);
        b.DrawCellObject(&o);
        b.DrawCellObjectCheckIfRoad(&o);
    }
    CGeometryProxy::Instance().Clear();
    _OUT_CELL_OBJECT o = Object(0, 0, 0, 2000);
    b.DrawCellObject(&o);
    for (int k = 0; k < kBatcherBuckets; ++k) EXPECT_EQ(b.GetNumIndexes(k), 0) << k;
}

// Lit blocks take the sun, the ambient and the lamps that reach the model; with the batcher's
// lighting off the stored colours are kept.
TEST_F(SceneryDrawing, LampsLightTheModelsTheyReach) {
    scene.Add(MarkerModel(0, 0, 0));
    ASSERT_TRUE(scene.Install());
    ambient_light_level = 0.5f;
    const VECTOR at = {0, 0, 2000, 0};
    b.DrawObjectOSUseAxisChecks(scene[0], 0, &at);
    const _OGLSMPVERTEX sun = Vertex(kUntexturedBucket, 0);
    EXPECT_LT(sun.r, 200);

    b.Reset();
    num_lamps = 1;
    lamps[0] = {0.0f, 0.0f, 2000.0f, 1000, 255.0f, 0.0f, 0.0f, 1.0e6f, 1.0e-6f};
    b.DrawObjectOSUseAxisChecks(scene[0], 0, &at);
    EXPECT_EQ(Vertex(kUntexturedBucket, 0).r, 255);
    EXPECT_EQ(Vertex(kUntexturedBucket, 0).g, sun.g);
    EXPECT_EQ(num_potential_lamps, 1);

    // A lamp out of reach adds nothing.
    b.Reset();
    lamps[0].z = 9000.0f;
    b.DrawObjectOSUseAxisChecks(scene[0], 0, &at);
    EXPECT_EQ(Vertex(kUntexturedBucket, 0).r, sun.r);
    EXPECT_EQ(num_potential_lamps, 0);

    b.Reset();
    b.SetLightingEnabled(false);
    b.DrawObjectOSUseAxisChecks(scene[0], 0, &at);
    EXPECT_EQ(Vertex(kUntexturedBucket, 0).r, 200);
    EXPECT_EQ(Vertex(kUntexturedBucket, 0).g, 200);
}

// A block of the atlas's linked texture set samples the cell of the selected palette when it is
// lit; unlit, its texture coordinates stay as stored.
TEST_F(SceneryDrawing, AtlasBlocksSampleTheSelectedPalettesCell) {
    gPlayerCarModelType = 0;
    ResetTextureSlots();
    ASSERT_TRUE(WriteLevelTextureSet(root.path(), "bt"));
    ASSERT_EQ(CTexturesLoader_LoadTextures("Levels\\Bt_01.lev"), 1);
    ASSERT_NE(CTexturesLoader_Instance().GetAtlas(), nullptr);
    const int atlas_set = CTexturesLoader_Instance().GetAtlas()->GetLinkedTSet();
    StoredModelWriter w;
    StoredPolygon p;
    p.type = 4;
    p.texture_set = uint8_t(atlas_set);
    p.vertices[0] = uint16_t(w.Vertex(0, 0, 0));
    p.vertices[1] = uint16_t(w.Vertex(100, 0, 0));
    p.vertices[2] = uint16_t(w.Vertex(0, 100, 0));
    p.uv[0][0] = 128;
    p.uv[0][1] = 64;
    p.rgb[0][0] = p.rgb[0][1] = p.rgb[0][2] = 255;
    w.Polygon(p);
    scene.Add(w.Build());
    ASSERT_TRUE(scene.Install());
    const int previous = SwapPalette(2);
    const int bucket = CGameDrawFuncs::GetBucket(atlas_set);
    ASSERT_NE(bucket, kUntexturedBucket);
    const VECTOR at = {0, 0, 2000, 0};
    b.DrawObjectOSUseAxisChecks(scene[0], 0, &at);
    ASSERT_EQ(b.GetNumVertexes(bucket), 3);
    EXPECT_FLOAT_EQ(Vertex(bucket, 0).u, 0.5f + 0.25f * 0.5f);
    EXPECT_FLOAT_EQ(Vertex(bucket, 0).v, 0.0f + 0.25f * 0.25f);

    b.Reset();
    b.SetLightingEnabled(false);
    b.DrawObjectOSUseAxisChecks(scene[0], 0, &at);
    EXPECT_FLOAT_EQ(Vertex(CGameDrawFuncs::GetBucket(atlas_set), 0).u, 0.5f);
    SwapPalette(previous);
    b.Reset();
    CTexturesLoader_FreeTextures();
    ResetTextureSlots();
}

// In the car-park scene a model of version 3 or more goes to the parked-car drawing; when that
// has no row for it, it is drawn as an ordinary model.
TEST_F(SceneryDrawing, ParkedCarsOfTheCarParkSceneGoToTheCarDrawing) {
    scene.Add(MarkerModel(0, 0, 0));
    StoredModelWriter old;
    old.Version(2);
    StoredPolygon p;
    p.vertices[0] = uint16_t(old.Vertex(0, 0, 0));
    p.vertices[1] = uint16_t(old.Vertex(1, 0, 0));
    p.vertices[2] = uint16_t(old.Vertex(0, 1, 0));
    old.Polygon(p);
    scene.Add(old.Build());
    ASSERT_TRUE(scene.Install());
    const VECTOR at = {0, 0, 2000, 0};
    gDoMotelRoom = 1;
    ParkedCarDrawn = true;
    b.DrawObjectOSReuseMatrices(scene[0], 0, &at);
    b.DrawObjectOSUseAxisChecks(scene[0], 0, &at);
    EXPECT_EQ(ParkedCarCalls, 2);
    EXPECT_EQ(b.GetNumIndexes(kUntexturedBucket), 0);
    b.DrawObjectOSReuseMatrices(scene[1], 0, &at);   // version 2: an ordinary model
    EXPECT_EQ(ParkedCarCalls, 2);
    EXPECT_EQ(b.GetNumIndexes(kUntexturedBucket), 3);
    ParkedCarDrawn = false;
    b.DrawObjectOSReuseMatrices(scene[0], 0, &at);
    EXPECT_EQ(ParkedCarCalls, 3);
    EXPECT_EQ(b.GetNumIndexes(kUntexturedBucket), 6);
}

// ---- Animated objects

class AnimatedObjects : public SceneryDrawing {
protected:
    void SetUp() override {
        SceneryDrawing::SetUp();
        master = scene.Add(MarkerModel(0, 0, 0, 0x4));
        StoredModelWriter instance;
        instance.InstanceOf(master).Flags(0x4);
        instance.Vertex(0, 0, 0);
        instance.Vertex(1, 0, 0);
        instance.Vertex(0, 1, 0);
        StoredPolygon p;
        p.vertices[0] = 0;
        p.vertices[1] = 1;
        p.vertices[2] = 2;
        p.rgb[0][0] = 200;
        instance.Polygon(p);
        copy = scene.Add(instance.Build());
        ASSERT_TRUE(scene.Install());
    }
    // The level's table is `rows`, all applying to the master model.
    void UseRows(std::vector<ANIMATED_OBJECT> r) {
        rows = std::move(r);
        for (ANIMATED_OBJECT& row : rows) row.model = master;
        Level_AnimatingObjectPtrs[0] = rows.data();
        num_anim_objects = int32_t(rows.size());
    }
    static ANIMATED_OBJECT Row(int kind, float x, float y, float z, int a, int b, int c) {
        return {kind, -1, "", x, y, z, 0, int16_t(a), int16_t(b), int16_t(c), 0};
    }
    int master = 0, copy = 0;
    std::vector<ANIMATED_OBJECT> rows;
};

TEST_F(AnimatedObjects, TrafficLightsFollowTheJunctionPhaseOfTheHeadsDirection) {
    struct Case {
        const char* name;
        int kind, angle;
        uint8_t ns, we;
        std::vector<std::vector<float>> want;   // x, y, z, state of each light
    };
    const Case cases[] = {
        {"kind 0, phase 3", 0, 0, 3, 1, {{-460, -944, -50, 2048}, {324, -944, -50, 2048}}},
        {"kind 0, phase 2", 0, 0, 2, 1, {{-648, -944, -50, 512}, {136, -944, -50, 512}}},
        {"kind 1, phase 4", 1, 2048, 4, 1, {{-554, -944, -50, 1024}, {442, -944, -50, 1024}}},
        {"kind 3 at 2057 (north-south)", 3, 2057, 1, 3, {{-717, -1470, -78, 512}}},
        {"kind 4 at 2058 (west-east)", 4, 2058, 1, 3, {{-716, -1239, -78, 2048}}},
        {"angle 4090 is west-east", 2, 4090, 1, 4, {{-717, -1355, -78, 1024}}},
        {"angle -4096 is 0: north-south", 2, -4096, 4, 1, {{-717, -1355, -78, 1024}}},
        {"phase 0 shows nothing", 0, 0, 0, 0, {}},
        {"phase 5 shows nothing", 2, 0, 5, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hooks.clear();
        UseRows({Row(c.kind, 0, 0, 0, 0, 0, 0)});
        JunctionLightsNS = c.ns;
        JunctionLightsWE = c.we;
        _OUT_CELL_OBJECT o = Object(master, 0, 0, 2000, c.angle);
        b.DrawCellObject(&o);
        const std::vector<HookCall> lights = HooksNamed("AddTrafficLight");
        ASSERT_EQ(lights.size(), c.want.size());
        for (size_t i = 0; i < lights.size(); ++i) {
            EXPECT_EQ(lights[i].args, c.want[i]);
            EXPECT_EQ(lights[i].object, &o);
        }
    }
    // The object itself is drawn every time.
    EXPECT_GT(b.GetNumIndexes(kUntexturedBucket), 0);
}

// Rows apply to the master of the object's model (the model it is an instance of); rows of kind
// 16 or more are skipped. On levels above 4 nothing at all is drawn.
TEST_F(AnimatedObjects, RowsApplyToTheMasterModelAndNothingIsDrawnAboveLevel4) {
    UseRows({Row(10, 1, 2, 3, 0, 96, 7), Row(16, 0, 0, 0, 0, 0, 0)});
    _OUT_CELL_OBJECT o = Object(copy, 0, 0, 2000);
    b.DrawCellObject(&o);
    ASSERT_EQ(HooksNamed("AddHazeLight").size(), 1u);
    EXPECT_EQ(HooksNamed("AddHazeLight")[0].args, (std::vector<float>{1, 2, 3, 7, 96, 256}));
    EXPECT_EQ(Hooks.size(), 1u);
    EXPECT_EQ(b.GetNumIndexes(kUntexturedBucket), 3);
    EXPECT_EQ(GetRotMatrix(), &inv_camera_matrix);

    b.Reset();
    Hooks.clear();
    GameLevel = 5;
    b.DrawCellObject(&o);
    EXPECT_TRUE(Hooks.empty());
    EXPECT_EQ(b.GetNumIndexes(kUntexturedBucket), 0);
    GameLevel = 4;   // no table, but the object is drawn
    b.DrawCellObject(&o);
    EXPECT_TRUE(Hooks.empty());
    EXPECT_EQ(b.GetNumIndexes(kUntexturedBucket), 3);
}

// Boats bob by p1 times the sine of 16 x ((phase + 128) mod 256), the phase being x + z of the
// object plus game_frame; several bobbing rows add up; kind 8 blinks every 32 frames.
TEST_F(AnimatedObjects, BoatsBobAndBlink) {
    UseRows({Row(7, 26, -380, 1390, 30, 16, 6), Row(8, 300, -2737, -20, 35, 16, 6)});
    // The object at x + z = 2000: frame 240 puts the phase at 2240, a sine of 1.
    struct Case {
        int frame;
        float sine;
        bool blink;   // bit 0x20 of the phase
    };
    const Case cases[] = {{240, 1, false}, {368, -1, false}, {176, 0, false}, {208, 0.7071068f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        b.Reset();
        Hooks.clear();
        game_frame = c.frame;
        _OUT_CELL_OBJECT o = Object(master, 0, 0, 2000);
        b.DrawCellObject(&o);
        const std::vector<HookCall> haze = HooksNamed("AddHazeLight");
        ASSERT_EQ(haze.size(), c.blink ? 2u : 1u);
        EXPECT_NEAR(haze[0].args[1], -380.0f + 30.0f * c.sine, 0.01f);
        if (c.blink) {
            EXPECT_NEAR(haze[1].args[1], -2737.0f + 35.0f * c.sine, 0.01f);
        }
        // The object is drawn moved by both bobs.
        ASSERT_EQ(b.GetNumVertexes(kUntexturedBucket), 3);
        EXPECT_NEAR(Vertex(kUntexturedBucket, 0).y, 65.0f * c.sine, 0.01f);
    }
}

// Smoke rows start slow smoke at the object's position plus their offset on their frames only;
// the tug's funnel offset turns with the object.
TEST_F(AnimatedObjects, SmokeStartsOnItsFramesAtTheOffset) {
    UseRows({Row(5, 0, -308, 0, 4, 200, 1), Row(6, 0, -610, 0, 0, 0, 2), Row(9, 275, -1155, 0, 40, 0, 1),
             Row(15, 0, 30, 0, 0, 0, 2)});
    struct Case {
        int frame;
        std::vector<int> kinds;   // rows (by kind) that start smoke
    };
    const Case cases[] = {{7, {5, 9}}, {3, {6, 15}}, {8, {}}, {1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Hooks.clear();
        game_frame = c.frame;
        _OUT_CELL_OBJECT o = Object(master, 1000, -50, 2000, 1024);
        const float bob = 40.0f * fsintab[16 * ((int(o.x + o.z) + c.frame + 128) & 255)];
        b.DrawCellObject(&o);
        const std::vector<HookCall> smoke = HooksNamed("Setup_SlowSmoke");
        ASSERT_EQ(smoke.size(), c.kinds.size());
        for (size_t i = 0; i < smoke.size(); ++i) {
            const std::vector<float>& a = smoke[i].args;
            EXPECT_EQ(a[3], 0.0f);   // no drift
            EXPECT_EQ(a[4], 0.0f);
            EXPECT_EQ(a[5], 0.0f);
            EXPECT_EQ(a[12], 1.0f);   // jitter
            switch (c.kinds[i]) {
                case 5:
                    EXPECT_EQ((std::vector<float>{a[0], a[1], a[2]}), (std::vector<float>{1000, -358, 2000}));
                    EXPECT_GE(a[6], 80);
                    EXPECT_LT(a[6], 144);
                    EXPECT_EQ((std::vector<float>{a[7], a[8], a[9], a[10], a[11]}),
                              (std::vector<float>{300, 4, 200, 1, -2.0f}));
                    break;
                case 9:
                    // Quarter turn: (275, 0) becomes (0, 275).
                    EXPECT_NEAR(a[0], 1000.0f, 0.01f);
                    EXPECT_NEAR(a[1], -50.0f - 1155.0f + bob, 0.01f);
                    EXPECT_NEAR(a[2], 2275.0f, 0.01f);
                    EXPECT_GE(a[6], 200);
                    EXPECT_LT(a[6], 264);
                    EXPECT_EQ((std::vector<float>{a[7], a[8], a[9], a[10], a[11]}),
                              (std::vector<float>{500, 7, 200, 1, -1.0f}));
                    break;
                case 6:
                    EXPECT_GE(a[6], 40);
                    EXPECT_LT(a[6], 72);
                    EXPECT_EQ(a[7], 6 * a[6]);
                    EXPECT_EQ((std::vector<float>{a[8], a[9], a[10], a[11]}), (std::vector<float>{2, 120, 2, -1.5f}));
                    break;
                case 15:
                    EXPECT_GE(a[6], 50);
                    EXPECT_LT(a[6], 82);
                    EXPECT_EQ(a[7], 5 * a[6]);
                    EXPECT_EQ((std::vector<float>{a[8], a[9], a[10]}), (std::vector<float>{4, 50, 2}));
                    EXPECT_LE(a[11], -0.1f + 1e-6f);
                    EXPECT_GE(a[11], -1.1f - 1e-6f);
                    break;
            }
        }
    }
}

TEST_F(AnimatedObjects, LampsAndPolesGlow) {
    UseRows({Row(11, 1020, -2400, 100, -890, 96, 7), Row(13, 0, -735, 0, 0, 48, 3), Row(12, 0, -688, 0, 0, 64, 8)});
    _OUT_CELL_OBJECT o = Object(master, 0, 0, 2000);
    b.DrawCellObject(&o);
    const std::vector<HookCall> haze = HooksNamed("AddHazeLight");
    ASSERT_EQ(haze.size(), 3u);
    EXPECT_EQ(haze[0].args, (std::vector<float>{1020, -2400, 100, 7, 96, 256}));
    EXPECT_EQ(haze[1].args, (std::vector<float>{-890, -2400, 100, 7, 96, 256}));
    EXPECT_EQ(haze[2].args, (std::vector<float>{0, -688, 0, 8, 64, 256}));
    const std::vector<HookCall> street = HooksNamed("AddDamageStreetLight");
    ASSERT_EQ(street.size(), 1u);
    EXPECT_EQ(street[0].args, (std::vector<float>{0, -735, 0, 3, 48}));
}

}  // namespace
