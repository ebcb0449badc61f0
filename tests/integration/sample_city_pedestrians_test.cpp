// The sample city's pedestrians and neon signs drawn end to end: the generated sample data (with
// its walking clips) in a temporary data root, a game of the first city brought up by GameInit,
// pedestrians pinged in from the traffic's spawn points and walked tick by tick, then one frame
// seen from beside a walker in mid-stride and one facing a neon sign. Each frame is checked at a
// few pixels and written as a PNG beside the build for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/car_draw/CMapRender.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "Engine/3dfx/object.h"
#include "Game/replay/camera_control.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/vehicles/traffic_ai.h"
#include "Game/world/motion_capture.h"
#include "Game/world/pedestrians.h"
#include "Game/world/roads.h"
#include "fixtures/city_writer.h"
#include "fixtures/mcd_writer.h"
#include "fixtures/png_writer.h"
#include "support/city_frame.h"
#include "support/gl_fixture.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

#ifndef PEDESTRIAN_FRAME_DIR
#define PEDESTRIAN_FRAME_DIR "."
#endif

namespace {

// True when `c` is `base` scaled by one factor between `low` and `high` (within a few levels per
// channel): a model colour under the vertex lighting.
bool ScaledColour(const Rgba& c, const int base[3], float low, float high, float slack = 8.0f) {
    const int channel[3] = {c.r, c.g, c.b};
    int strongest = 0;
    for (int i = 0; i < 3; ++i)
        if (base[i] > base[strongest]) strongest = i;
    const float f = float(channel[strongest]) / float(base[strongest]);
    if (f < low - 0.02f || f > high + 0.02f) return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(float(channel[i]) - f * float(base[i])) > slack) return false;
    return true;
}

class SampleCityPedestrians : public SampleCityGame {
protected:
    void StartGame() {
        ASSERT_TRUE(WriteSampleMcdClips(root.path()));
        ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
        ASSERT_EQ(pedestrian_data_ok, 1) << ReadTextFile(root.documents("debug.log"));
        // The scene without the overlays (their detail option off): these close views do not load
        // the HUD's layout, so the speedometer's reading would sit on its unplaced dial, in the
        // top-left corner, cut off by the screen's edge.
        gDrawMap = 0;
    }
    // Camera at `eye` looking level at the world point `at`.
    void LookAt(const VECTOR& eye, const VECTOR& at) {
        camera_position = eye;
        // The camera looks along camera_matrix's third row, (-sin h, cos h) for heading h.
        const int heading = -Arc_Tan(int(at.x - eye.x), int(at.z - eye.z)) & 4095;
        camera_angle = {0, int16_t(heading), 0, 0};
        BuildWorldMatrix();
        cameraview = 3;   // a view that places nothing: the frame's camera step keeps this camera
        DIST = 384.0f;
        FlyBy = 0;
        SetupFrustrum();
    }
    // The tick's map update, one frame, and the picture written under `name`.
    void Draw(const char* name) {
        DrawMap(0);
        viewport_reset = 0;   // keep the single headless buffer from being cleared after the frame
        DrawFramesFromOtherCameras();
        Game_Draw();
        SurfaceSnapshot shot;
        EXPECT_TRUE(shot.ok());
        const std::vector<uint8_t> rgb = SaveLandscapeFrame(shot, GetGameOrientation(), PEDESTRIAN_FRAME_DIR, name,
                                                            std::string(name) == "neon_frame.png"
                                                                ? "a building's lit neon sign, close up"
                                                                : "pedestrians in mid-stride on the pavement");
        // Both views face a building across the pavement: no sky in them.
        ExpectCityFrame(rgb, SkyAndRoadAreas(0.0f, 0.3f), name);
        // Nothing is printed in the screen's top-left corner (no reading of an unplaced HUD dial).
        EXPECT_EQ(TextInTheTopLeftCorner(shot), 0) << name;
    }
    // The landscape pixel of a world point, which must be in view.
    Rgba Pixel(const SurfaceSnapshot& shot, float x, float y, float z) {
        float px = 0, py = 0;
        EXPECT_TRUE(Project(CameraSpace(x, y, z), &px, &py)) << x << "," << y << "," << z;
        return shot.Landscape(int(px), int(py), GetGameOrientation());
    }
};

// A clip that is missing or damaged at the game start: the game starts all the same, with the
// pedestrians off and a line in the log naming the clip's file.
void StartWithoutAClip(const TempDataRoot& root, const char* stored, const char* named, bool remove) {
    ASSERT_TRUE(WriteSampleMcdClips(root.path()));
    const std::string path = root.install(stored);
    if (remove) {
        ASSERT_EQ(std::remove(path.c_str()), 0);
    } else {
        // Cut to its 12-byte header and 5 bytes of the skeleton.
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        ASSERT_GT(bytes.size(), 17u);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), 17);
    }
    ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
    EXPECT_EQ(pedestrian_data_ok, 0);
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find(named), std::string::npos);
    for (int tick = 0; tick < 50; ++tick) {
        GetPingPoints();
        HandlePedestrians();
    }
    EXPECT_EQ(pedestrian_count, 0);
}

TEST_F(SampleCityPedestrians, AGameStartsWithoutPedestriansWhenAClipIsMissing) {
    StartWithoutAClip(root, "run.mcd", "RUN.MCD", true);
}

TEST_F(SampleCityPedestrians, AGameStartsWithoutPedestriansWhenAClipIsDamaged) {
    StartWithoutAClip(root, "dive.mcd", "DIVE.MCD", false);
}

TEST_F(SampleCityPedestrians, PedestriansWalkThePavementMidStride) {
    StartGame();
    // The traffic offers spawn points on a ring 23 road units around the player's car, which from
    // the middle junction lies outside the sample city: the car is put on the map's west edge,
    // from where the ring crosses the city's eastern blocks. Then 5,000 ticks of walking, every
    // pedestrian on a path tile at the end of every tick.
    const std::optional<CityPlan> plan = PlanCity(CityLayout{});
    ASSERT_TRUE(plan);
    car_data[0].world_pos[0] = int32_t(plan->UnitX(0));
    car_data[0].world_pos[2] = 0;
    int most = 0;
    for (int tick = 0; tick < 5000; ++tick) {
        game_frame = 5 + tick;
        GetPingPoints();
        HandlePedestrians();
        int active = 0;
        for (const PEDESTRIAN& p : pedestrians) {
            if (!(p.flags & kPedActive)) continue;
            ++active;
            ASSERT_EQ(ROADS_GetRoadOrJunction(int(p.position.x), int(p.position.z)), kPathTile)
                << "tick " << tick << " slot " << p.slot << " at " << p.position.x << "," << p.position.z;
        }
        most = std::max(most, active);
    }
    // The 16th slot may only become a sitter.
    EXPECT_GE(most, max_pedestrians - 1);

    // On, until a walker reaches frame 8 of its walk (where the legs swing widest) with a clear view
    // of it from the road side: no street furniture, bench or other pedestrian within 600 units of
    // the line from the camera, which stands 1800 units off its travel, knee high.
    auto blocks_view = [&](float ax, float az, float bx, float bz, float px, float pz) {
        const float dx = bx - ax, dz = bz - az;
        float t = ((px - ax) * dx + (pz - az) * dz) / (dx * dx + dz * dz);
        t = std::clamp(t, 0.0f, 1.0f);
        const float ex = ax + t * dx - px, ez = az + t * dz - pz;
        return ex * ex + ez * ez < 600.0f * 600.0f;
    };
    PEDESTRIAN* walker = nullptr;
    float tx = 0, tz = 0, sx = 0, sz = 0;
    for (int tick = 0; tick < 2000 && !walker; ++tick) {
        GetPingPoints();
        HandlePedestrians();
        for (PEDESTRIAN& p : pedestrians) {
            if (!(p.flags & kPedActive) || p.type != 1 || p.clip != 1 || p.frame != 8 || (p.flags & kPedBlending))
                continue;
            // Its travel (where the heading's forward clip carries it) and the side away from the
            // block's solid inside.
            const int h = p.rotation.y & 4095;
            const float ux = -fsintab[h], uz = -fsintab[h + 1024];
            float vx = uz, vz = -ux;
            if (ROADS_GetRoadOrJunction(int(p.position.x + 1500 * vx), int(p.position.z + 1500 * vz)) == -1)
                vx = -vx, vz = -vz;
            const float cx = p.position.x + 1800 * vx, cz = p.position.z + 1800 * vz;
            bool clear = true;
            for (const CityObject& o : plan->objects) {
                const std::string& name = plan->models[o.model].name;
                if (name == "ROADTILE" || name == "PAVETILE" || name == "GRASSTILE" || name.rfind("BUILDING", 0) == 0 ||
                    name.rfind("SHORE", 0) == 0 || name.rfind("SEA", 0) == 0 || name == "NEONSIGN")
                    continue;
                clear = clear && !blocks_view(cx, cz, p.position.x, p.position.z, o.x, o.z);
            }
            for (const PEDESTRIAN& o : pedestrians)
                if (&o != &p && (o.flags & kPedActive))
                    clear = clear && !blocks_view(cx, cz, p.position.x, p.position.z, o.position.x, o.position.z);
            if (!clear) continue;
            walker = &p;
            tx = ux, tz = uz, sx = vx, sz = vz;
            break;
        }
    }
    ASSERT_NE(walker, nullptr) << "no walker in clear view; active " << pedestrian_count;
    EXPECT_EQ(ROADS_GetRoadOrJunction(int(walker->position.x), int(walker->position.z)), kPathTile);
    const VECTOR ped = walker->position;
    LookAt({ped.x + 1800 * sx, -200.0f, ped.z + 1800 * sz, 0.0f}, {ped.x, -200.0f, ped.z, 0.0f});
    Draw("pedestrians_frame.png");
    const SurfaceSnapshot shot;

    // The walker stands on the ground (the sample road lies at height 0), person-sized beside the
    // cars (their roofs about 305 up): hips 175 up, the torso (140 tall) above them in its body's
    // shirt colour, the head on top (from 320 to 380 up), the legs apart along its travel: at 50 up
    // each leg is (175 - 50) tan 0.5 = 68 from the hips, and the ground between them shows.
    const int* shirt = kCityFigureShirts[walker->body_model == ped1base ? 0 : 1];
    const int skin[3] = {kCityFigureSkin.r, kCityFigureSkin.g, kCityFigureSkin.b};
    const int trousers[3] = {kCityFigureTrousers.r, kCityFigureTrousers.g, kCityFigureTrousers.b};
    const Rgba torso = Pixel(shot, ped.x, -175.0f - 70.0f, ped.z);
    EXPECT_TRUE(ScaledColour(torso, shirt, 0.3f, 1.0f)) << "torso " << ToString(torso);
    const Rgba head = Pixel(shot, ped.x, -175.0f - 145.0f - 30.0f, ped.z);
    EXPECT_TRUE(ScaledColour(head, skin, 0.3f, 1.0f)) << "head " << ToString(head);
    // Nothing of it above a person's height.
    const Rgba above = Pixel(shot, ped.x, -420.0f, ped.z);
    EXPECT_FALSE(ScaledColour(above, skin, 0.3f, 1.0f) || ScaledColour(above, shirt, 0.3f, 1.0f)) << "above " << ToString(above);
    const float reach = 125.0f * std::tan(0.5f);
    for (float side : {-1.0f, 1.0f}) {
        const Rgba leg = Pixel(shot, ped.x + side * reach * tx, -50.0f, ped.z + side * reach * tz);
        EXPECT_TRUE(ScaledColour(leg, trousers, 0.3f, 1.0f)) << "leg " << side << " " << ToString(leg);
    }
    const Rgba between = Pixel(shot, ped.x, -50.0f, ped.z);
    EXPECT_FALSE(ScaledColour(between, trousers, 0.3f, 1.0f)) << "between the legs " << ToString(between);
}

TEST_F(SampleCityPedestrians, ANeonSignIsLitOnABuildingsFace) {
    StartGame();
    const std::optional<CityPlan> plan = PlanCity(CityLayout{});
    ASSERT_TRUE(plan);
    // The sign nearest the map's middle.
    const CityObject* sign = nullptr;
    for (const CityObject& o : plan->objects) {
        if (plan->models[o.model].name != "NEONSIGN") continue;
        if (!sign || o.x * o.x + o.z * o.z < sign->x * sign->x + sign->z * sign->z) sign = &o;
    }
    ASSERT_NE(sign, nullptr);
    const float mid_y = sign->y - kCityNeonHeight / 2;
    LookAt({sign->x - 5500.0f, mid_y + 1200.0f, sign->z, 0.0f}, {sign->x, mid_y + 1200.0f, sign->z, 0.0f});
    Draw("neon_frame.png");
    const SurfaceSnapshot shot;
    EXPECT_GT(CMapRender::Instance().NeonCount(), 0);

    // The sign's tubes: the magenta and cyan quarters of its page, under the day's light.
    int lit = 0;
    for (float dz : {-kCityNeonLength / 4, kCityNeonLength / 4})
        for (float dy : {-kCityNeonHeight / 4, kCityNeonHeight / 4}) {
            const Rgba c = Pixel(shot, sign->x - kCityNeonDepth / 2 - 1, mid_y + dy, sign->z + dz);
            const bool neon = ScaledColour(c, kCityNeonColours[0], 0.4f, 1.0f, 12.0f) ||
                              ScaledColour(c, kCityNeonColours[1], 0.4f, 1.0f, 12.0f);
            EXPECT_TRUE(neon) << dz << "," << dy << ": " << ToString(c);
            lit += neon;
        }
    EXPECT_EQ(lit, 4);
    // Off the sign, just below it on the same face: the building's own wall.
    const Rgba wall = Pixel(shot, sign->x + 40, sign->y + 300, sign->z);
    EXPECT_FALSE(ScaledColour(wall, kCityNeonColours[0], 0.4f, 1.0f, 12.0f) ||
                 ScaledColour(wall, kCityNeonColours[1], 0.4f, 1.0f, 12.0f))
        << ToString(wall);
}

}  // namespace
