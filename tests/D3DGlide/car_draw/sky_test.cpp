#include "D3DGlide/car_draw/sky.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/runtime/fpu.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/daylight.h"
#include "D3DGlide/gl_calls.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/TexturesLoader.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Engine/batcher/CGameDrawFuncs.h"
#include "Engine/images_support/image_loaders.h"
#include "Game/world/sky_textures.h"
#include "Game/world/weather.h"
#include "fixtures/fixture_files.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/pvr_writer.h"
#include "support/gl_fixture.h"
#include "support/level_scene.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {

const Rgba kDay = {40, 90, 200, 255}, kDawn = {200, 120, 80, 255}, kNight = {10, 10, 40, 255},
           kWet = {120, 120, 130, 255};

// A box of half size `half` around the model's origin, every face both ways round; textured
// faces use set 0 with the whole picture, untextured ones are white.
std::vector<uint8_t> SkyBoxModel(float half, int16_t version, bool textured) {
    StoredModelWriter w;
    w.Version(version);
    int v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = w.Vertex((i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half);
    const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {0, 1, 5, 4}, {2, 6, 7, 3}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    for (const auto& f : faces)
        for (int side = 0; side < 2; ++side) {
            StoredPolygon p;
            p.type = textured ? 5 : 1;
            const uint8_t uv[4][2] = {{0, 0}, {255, 0}, {255, 255}, {0, 255}};
            for (int i = 0; i < 4; ++i) {
                const int k = side ? 3 - i : i;
                p.vertices[i] = uint16_t(v[f[k]]);
                p.uv[i][0] = uv[k][0];
                p.uv[i][1] = uv[k][1];
            }
            p.rgb[0][0] = p.rgb[0][1] = p.rgb[0][2] = 255;
            w.Polygon(p);
        }
    return w.Build();
}

// A model-space quad in the plane z = `z`, both ways round, white.
std::vector<uint8_t> SkyQuadModel(float x0, float y0, float x1, float y1, float z, int16_t version) {
    StoredModelWriter w;
    w.Version(version);
    const int v[4] = {w.Vertex(x0, y0, z), w.Vertex(x1, y0, z), w.Vertex(x1, y1, z), w.Vertex(x0, y1, z)};
    for (int side = 0; side < 2; ++side) {
        StoredPolygon p;
        p.type = 5;
        if (version <= 2) p.type = 1;
        for (int i = 0; i < 4; ++i) p.vertices[i] = uint16_t(v[side ? 3 - i : i]);
        p.rgb[0][0] = p.rgb[0][1] = p.rgb[0][2] = 255;
        w.Polygon(p);
    }
    return w.Build();
}

// A model without polygons.
std::vector<uint8_t> EmptyModel(int16_t version) {
    StoredModelWriter w;
    w.Version(version);
    w.Vertex(0, 0, 0);
    return w.Build();
}

class Sky : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(PrepareSceneMath(root.path()));
        grClipWindow(0, 0, 480, 320);
        CGameDrawFuncs::Instance().Reset();
        GameLevel = 0;
        gDoMotelRoom = 0;
        gNight = gDoRain = gDoSnow = gDoDawn = gDoDusk = 0;
        do_fogging = 0;
        gEnableFogOnSky = 1;
        horizon_angle = 0;
        ambient_light_level = 1.0f;
        num_lamps = 0;
        InitHorizon();
        LoadSkyTexture(&s_SkyBoxTexture, "skydom", kDay);
        LoadSkyTexture(&s_SkyBoxTexture_e, "skydom_e", kDawn);
        LoadSkyTexture(&s_SkyBoxTexture_n, "skydom_n", kNight);
        LoadSkyTexture(&s_SkyBoxTexture_w, "skydom_w", kWet);
        PlaceTestCamera(0, 0, 0, 0);
        glDisable(GL_CULL_FACE);
        Clear();
    }
    void TearDown() override {
        for (_tag_ImageTexture_GL* t : {&s_SkyBoxTexture, &s_SkyBoxTexture_e, &s_SkyBoxTexture_n, &s_SkyBoxTexture_w})
            Image_Unload_GL_Texture(t);
        CGameDrawFuncs::Instance().Reset();
        DestroyObjectRotationMatrices();
        FPURestore();
    }
    void LoadSkyTexture(_tag_ImageTexture_GL* texture, const char* name, Rgba c) {
        constexpr uint32_t kSize = 16;
        std::vector<uint8_t> pixels;
        for (uint32_t i = 0; i < kSize * kSize; ++i) {
            const std::vector<uint8_t> texel =
                PvrPackTexel(kPvrType8888, {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255});
            pixels.insert(pixels.end(), texel.begin(), texel.end());
        }
        PvrWriter pvr(kPvrType8888, kSize, kSize);
        pvr.AddLevel(std::move(pixels));
        const std::string path = std::string("data/tex/") + name + ".pvr";
        ASSERT_TRUE(WriteFixtureFile(root.path(), path, pvr.Build()));
        ASSERT_EQ(Image_LoadPVR_To_GL_Texture(path.c_str(), texture), 1);
    }
    // Four sky models: a box around the camera, then three without geometry (plus `extra`).
    void InstallSky(int16_t version, float half = 1000.0f) {
        scene.Add(SkyBoxModel(half, version, version > 2));
        for (int i = 1; i < 4; ++i) scene.Add(EmptyModel(version));
        ASSERT_TRUE(scene.Install());
    }
    static void Clear() {
        glDepthRangef(0, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    static Rgba At(const SurfaceSnapshot& s, int x, int y) {
        Rgba c = s.Landscape(x, y, GetGameOrientation());
        c.a = 255;
        return c;
    }
    std::string Log() const { return ReadTextFile(root.documents("debug.log")); }
    static void ExpectFullDepthRange() {
        GLfloat range[2] = {-1, -1};
        glGetFloatv(GL_DEPTH_RANGE, range);
        EXPECT_EQ(range[0], 0.0f);
        EXPECT_EQ(range[1], 1.0f);
    }

    TempDataRoot root;
    HeadlessGlesScreen screen;
    LevelScene scene;
};

// Scenery drawn before the sky keeps its pixels even where the sky's geometry lies nearer to the
// camera; the sky fills the rest of the view with the day's dome picture.
TEST_F(Sky, TheSkyIsDrawnBehindEverything) {
    for (int16_t version : {3, 2}) {
        SCOPED_TRACE(version);
        LevelScene::Clear();
        LevelScene sky_scene;
        sky_scene.Add(SkyBoxModel(1000.0f, version, false));
        for (int i = 1; i < 4; ++i) sky_scene.Add(EmptyModel(version));
        const int red = sky_scene.Add(FlatQuadModel(-600, -600, 600, 600, {220, 30, 30}));
        ASSERT_TRUE(sky_scene.Install());
        Clear();
        // A red square 3000 units ahead, through the batcher.
        CGameDrawFuncs& b = CGameDrawFuncs::Instance();
        const VECTOR ahead = {0, 0, 3000, 0};
        b.CACHING_FrameBegin();
        b.DrawObjectOSUseAxisChecks(sky_scene[red], 0, &ahead);
        b.CACHING_FrameEnd();
        DrawHorizon_NEW();
        glFinish();
        const SurfaceSnapshot shot;
        ASSERT_TRUE(shot.ok());
        EXPECT_TRUE(NearColour(At(shot, 240, 160), {220, 30, 30, 255}, 3)) << ToString(At(shot, 240, 160));
        // The newer sky shows the dome picture (white faces times the picture); the older one its
        // white faces, unlit.
        const Rgba sky = version > 2 ? kDay : Rgba{255, 255, 255, 255};
        for (const auto& [x, y] : {std::pair{20, 20}, std::pair{460, 300}, std::pair{240, 20}})
            EXPECT_TRUE(NearColour(At(shot, x, y), sky, 3)) << x << ", " << y << ": " << ToString(At(shot, x, y));
        ExpectFullDepthRange();
    }
}

// The newer sky, drawn straight through GL, lands where the batcher would put the same model:
// the sky's turn and the camera's rotation are applied alike.
TEST_F(Sky, TheDomeIsPlacedAsTheBatcherPlacesModels) {
    PlaceTestCamera(0, 0, 0, 3796, 100);
    horizon_angle = 200;
    std::vector<uint8_t> masks[2];
    for (int16_t version : {3, 2}) {
        LevelScene::Clear();
        LevelScene sky_scene;
        sky_scene.Add(SkyQuadModel(200, -300, 600, 300, 1000, version));
        for (int i = 1; i < 4; ++i) sky_scene.Add(EmptyModel(version));
        ASSERT_TRUE(sky_scene.Install());
        Clear();
        DrawHorizon_NEW();
        glFinish();
        const SurfaceSnapshot shot;
        ASSERT_TRUE(shot.ok());
        std::vector<uint8_t>& mask = masks[version > 2 ? 0 : 1];
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x) {
                const Rgba c = At(shot, x, y);
                mask.push_back(c.r + c.g + c.b > 0 ? 1 : 0);
            }
    }
    int covered = 0, differ = 0;
    for (size_t i = 0; i < masks[0].size(); ++i) {
        covered += masks[0][i];
        differ += masks[0][i] != masks[1][i];
    }
    EXPECT_GT(covered, 2000);
    EXPECT_LT(differ, covered / 50) << differ << " of " << covered;
}

// Missing or damaged sky models or pictures: one log line per game, nothing drawn, the depth
// range back to normal.
TEST_F(Sky, AMissingOrBrokenSkyLogsAndDrawsNothing) {
    struct Case {
        const char* name;
        int models;              // level models installed (the box first)
        bool convert = true;     // converted geometry kept
        bool picture = true;     // the day's picture loaded
        bool table = true;       // rotation table built
        int16_t version = 3;
        const char* log;
    };
    const Case cases[] = {
        {"no models", 0, true, true, true, 3, "Sky: the level has no four sky models; no sky is drawn"},
        {"three models", 3, true, true, true, 3, "Sky: the level has no four sky models; no sky is drawn"},
        {"no geometry", 4, false, true, true, 3, "Sky: the sky models have no geometry; no sky is drawn"},
        {"no geometry, older sky", 4, false, true, true, 2, nullptr},
        {"no picture", 4, true, false, true, 3,
         "Sky: the sky-dome picture for this weather is missing; no sky is drawn"},
        {"no rotation table", 4, true, true, false, 3, "Sky: no rotation table; no sky is drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelScene::Clear();
        {
            LevelScene sky_scene;
            for (int i = 0; i < c.models; ++i)
                sky_scene.Add(i == 0 ? SkyBoxModel(1000, c.version, true) : EmptyModel(c.version));
            ASSERT_TRUE(sky_scene.Install());
            if (!c.convert) CGeometryProxy::Instance().Clear();
            if (!c.picture) Image_Unload_GL_Texture(&s_SkyBoxTexture);
            if (!c.table) DestroyObjectRotationMatrices();
            InitHorizon();
            const size_t log_before = Log().size();
            GlCallRecorder log;
            DrawHorizon_NEW();
            DrawHorizon_NEW();
            EXPECT_EQ(log.Count("glDrawElements"), 0) << log.Describe();
            ExpectFullDepthRange();
            const std::string added = Log().substr(log_before);
            if (c.log) {
                const size_t first = added.find(c.log);
                EXPECT_NE(first, std::string::npos) << added;
                EXPECT_EQ(added.find(c.log, first + 1), std::string::npos) << "logged twice";
            }
            // Logged again in the next game.
            InitHorizon();
            DrawHorizon_NEW();
            if (c.log) {
                EXPECT_NE(Log().substr(log_before + added.size()).find(c.log), std::string::npos);
            }
            if (!c.table) {
                ASSERT_TRUE(CalcObjectRotationMatrices(1));
            }
            if (!c.picture) LoadSkyTexture(&s_SkyBoxTexture, "skydom", kDay);
            LevelScene::Clear();
        }
    }
}

// The dome picture follows the weather: rain or snow by day the wet one, dawn or dusk the dawn
// one, night the night one (also with snow), else the day's.
TEST_F(Sky, TheDomePictureFollowsTheWeather) {
    InstallSky(3);
    struct Case {
        const char* name;
        int rain, snow, night, dawn, dusk;
        const _tag_ImageTexture_GL* want;
    };
    const Case cases[] = {{"day", 0, 0, 0, 0, 0, &s_SkyBoxTexture},
                          {"snow by day", 0, 1, 0, 0, 0, &s_SkyBoxTexture_w},
                          {"rain at dawn", 1, 0, 0, 1, 0, &s_SkyBoxTexture_w},
                          {"snow at night", 0, 1, 1, 0, 0, &s_SkyBoxTexture_n},
                          {"dusk", 0, 0, 0, 0, 1, &s_SkyBoxTexture_e},
                          {"night", 0, 0, 1, 0, 0, &s_SkyBoxTexture_n}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gDoRain = c.rain;
        gDoSnow = c.snow;
        gNight = c.night;
        gDoDawn = c.dawn;
        gDoDusk = c.dusk;
        const int stamp = current_vertex_computed_value;
        GlCallRecorder log;
        DrawHorizon_NEW();
        const int bind = log.Find("glBindTexture");
        ASSERT_GE(bind, 0) << log.Describe();
        EXPECT_EQ(log.calls()[size_t(bind)].args[1], double(c.want->texture));
        EXPECT_LT(bind, log.Find("glDrawElements"));
        EXPECT_EQ(current_vertex_computed_value, stamp + 1);
    }
}

// Older sky models are drawn unlit in the sky palette of the city and weather: night with rain in
// city 0 is palette 20, dawn 22 whatever the weather, city 2 always 2.
TEST_F(Sky, OlderSkiesUseTheSkyPaletteOfCityAndWeather) {
    InstallSky(2);
    struct Case {
        const char* name;
        int level, night, rain, dawn;
        int palette;
    };
    const Case cases[] = {{"city 0 by day", 0, 0, 0, 0, 2},    {"city 0 night and rain", 0, 1, 1, 0, 20},
                          {"city 0 night", 0, 1, 0, 0, 20},    {"city 1 rain", 1, 0, 1, 0, 21},
                          {"city 3 dawn in rain", 3, 0, 1, 1, 22}, {"city 2 night", 2, 1, 0, 0, 2},
                          {"level 9: the first city's row", 9, 1, 0, 0, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLevel = c.level;
        gNight = c.night;
        gDoRain = c.rain;
        gDoDawn = c.dawn;
        SwapPalette(0);
        GlCallRecorder log;
        DrawHorizon_NEW();
        EXPECT_EQ(LastPaletteNo, c.palette);
        EXPECT_EQ(log.Count("glDrawElements"), 1) << log.Describe();
    }
    EXPECT_FALSE(CGeometryProxy::Instance().GetMdlDataByMODELPtr(scene[0])->IsNeedLighting(0));
}

// With fog on, the night sky is all fog and the device's range is sent again after it; by day the
// sky's fog is the device's (already set: nothing is sent again); with fog on the sky switched off
// the fog is not touched.
TEST_F(Sky, FogOnTheSky) {
    InstallSky(3);
    struct Case {
        const char* name;
        int fogging, on_sky, night;
        bool night_fog, restored, device_fog;
    };
    const Case cases[] = {{"night", 1, 1, 1, true, true, true},
                          {"day", 1, 1, 0, false, false, true},
                          {"not on the sky", 1, 0, 1, false, false, false},
                          {"no fog", 0, 1, 1, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        do_fogging = uint8_t(c.fogging);
        gEnableFogOnSky = c.on_sky;
        gNight = c.night;
        GlCallRecorder log;
        DrawHorizon_NEW();
        const int draw = log.Find("glDrawElements");
        int start = -1, end = -1, restore = -1;
        for (int i = 0; i < int(log.calls().size()); ++i) {
            const GlCall& call = log.calls()[size_t(i)];
            if (std::string(call.name) != "glFogf") continue;
            if (i < draw && call.args[0] == GL_FOG_START && call.args[1] == 0.0) start = i;
            if (i < draw && call.args[0] == GL_FOG_END && float(call.args[1]) == 0.401f) end = i;
            if (i > draw && call.args[0] == GL_FOG_START) restore = i;
        }
        EXPECT_EQ(start >= 0, c.night_fog) << log.Describe();
        EXPECT_EQ(end >= 0, c.night_fog);
        EXPECT_EQ(restore >= 0, c.restored);
        if (c.device_fog) {   // the device's fog is on and its range in place after the sky
            EXPECT_TRUE(glIsEnabled(GL_FOG));
            GLfloat start = 0, end_distance = 0;
            glGetFloatv(GL_FOG_START, &start);
            glGetFloatv(GL_FOG_END, &end_distance);
            EXPECT_NEAR(start, 16.192f, 1e-4);
            EXPECT_NEAR(end_distance, 81.726f, 1e-4);
        }
    }
}

// The sky tint sets the colour of every vertex of the first four models that have geometry.
TEST_F(Sky, TheTintColoursTheFirstFourModels) {
    scene.Add(SkyBoxModel(1000, 3, true));
    scene.Add(EmptyModel(3));
    scene.Add(SkyBoxModel(500, 3, true));
    scene.Add(SkyBoxModel(400, 3, true));
    scene.Add(SkyBoxModel(300, 3, true));   // the fifth model is not sky
    ASSERT_TRUE(scene.Install());
    ChangeSkyRGB_NEW(300, 128, -5);
    CGeometryProxy& proxy = CGeometryProxy::Instance();
    for (int i : {0, 2, 3}) {
        SCOPED_TRACE(i);
        const CModelData* d = proxy.GetMdlDataByMODELPtr(scene[i]);
        for (int k = 0; k < d->GetNumVertexes(0); ++k) {
            const _OGLSMPVERTEX& v = d->GetVertexesPtr(0)[k];
            EXPECT_EQ(v.r, 255);
            EXPECT_EQ(v.g, 128);
            EXPECT_EQ(v.b, 0);
            EXPECT_EQ(v.a, 255);
        }
    }
    EXPECT_EQ(proxy.GetMdlDataByMODELPtr(scene[4])->GetVertexesPtr(0)[0].g, 255);
}

}  // namespace
