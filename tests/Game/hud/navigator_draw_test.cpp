// The navigator's way drawn on the mini map and on the full-screen map (headless screen).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/maths.h"
#include "Core/shared/car_data.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/navigator.h"
#include "Game/hud/navigator_class.h"
#include "Game/hud/overhead_map.h"
#include "Game/hud/overlays.h"
#include "Game/missions/mission_script.h"
#include "Game/world/level_roads.h"
#include "Game/world/roads.h"
#include "fixtures/city_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/vehicle_city_writer.h"
#include "support/driving_city.h"
#include "support/gl_fixture.h"
#include "support/hud_screen.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

namespace {

// On the mini map (centre (240, 160), 1.5 pixels per 1500 world units, the player at the origin
// facing north) world (x, z) is screen (240 + x / 1000, 160 - z / 1000). The target is at
// (60000, 60000): screen (300, 100); junction 1 at (60000, 0): (300, 160); junction 0, where the
// way starts, at (0, -60000): (240, 220).
class WayDrawing : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenHudScreen(screen, root));
        std::memset(car_data, 0, sizeof car_data);
        for (MISSION_TARGET& t : MissionTargets) t = {};
        MissionTargets[0].pos[0] = 60000;
        MissionTargets[0].pos[2] = 60000;
        MissionTargets[0].flags = 0x1;
        gCheatFlags[5] = 0;
        gbFullscreenMap = 0;
        overlay_map_x_centre = 240;
        overlay_map_y_centre = 160;
        map_factor = 1.5f;
        display_map = 1;
        gMapDotScale = gFSMDotScale = 0.0f;
        NumJunctions = 2;
        JunctionPositions[0] = {0, 60000};   // the second word is minus the world z
        JunctionPositions[1] = {60000, 0};
        wave.assign(2, __WAVE_STUFF{0xFFFFFFFFu, -1});
        wave[1].prev = 0;
        CGPSNavigator& nav = CGPSNavigator::GetInstance();
        nav.resetNavigator();
        nav.m_enabled = 1;
        nav.m_lineGreen = 200;
        nav.m_target = 0;
        nav.m_curWave = wave.data();
        nav.m_pathTarget = 1;
        nav.m_pathStart = 0;
        nav.m_targetRoad = 5;
        nav.m_playerRoad = 7;
        nav.m_playerRoadFound = 0;
        nav.m_wayReady = 1;
    }
    void TearDown() override {
        CGPSNavigator& nav = CGPSNavigator::GetInstance();
        nav.resetNavigator();
        nav.m_enabled = 0;
        nav.m_curWave = nullptr;
        nav.m_grid.clear();
        NumJunctions = 0;
        JunctionPositions[0] = JunctionPositions[1] = {};
        display_map = 0;
        gbFullscreenMap = 0;
        map_factor = 0.72f;
        for (MISSION_TARGET& t : MissionTargets) t = {};
    }
    void Clear() { grBufferClear(0, 0, 0xFFFF); }
    // The probe shows the line's green (red and blue 0) or black.
    void Shows(const SurfaceSnapshot& shot, int x, int y, int green) {
        const Rgba got = shot.Landscape(x, y, GetGameOrientation());
        const Rgba want{0, green, 0, got.a};
        EXPECT_TRUE(NearColour(got, want, 6)) << "at (" << x << ", " << y << "): " << ToString(got) << ", want green " << green;
    }
    void SetCell(int cell, int32_t x, int32_t z, int32_t prev) {
        CGPSNavigator& nav = CGPSNavigator::GetInstance();
        nav.m_grid[size_t(cell)].x = x;
        nav.m_grid[size_t(cell)].z = z;
        nav.m_grid[size_t(cell)].prev = prev;
    }
    std::vector<__WAVE_STUFF> wave;
    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(WayDrawing, TheJunctionWayRunsFromTheTargetBackToThePlayer) {
    gMapDotScale = -0.3f;
    CGPSNavigator_drawWay();
    const SurfaceSnapshot shot;
    Shows(shot, 300, 130, 200);   // target to junction 1
    Shows(shot, 270, 190, 200);   // junction 1 to junction 0
    Shows(shot, 240, 190, 200);   // junction 0 to the player
    Shows(shot, 280, 130, 0);
    Shows(shot, 300, 190, 0);
    // The next drawing takes the green this one left: 155 + int(100 x 0.3).
    EXPECT_EQ(CGPSNavigator::GetInstance().m_lineGreen, 185);
    Clear();
    CGPSNavigator_drawWay();
    Shows(SurfaceSnapshot(), 300, 130, 185);
}

TEST_F(WayDrawing, ABrokenChainStopsTheWay) {
    wave[1].prev = -1;
    CGPSNavigator_drawWay();
    const SurfaceSnapshot shot;
    Shows(shot, 300, 130, 200);
    Shows(shot, 270, 190, 0);
    Shows(shot, 240, 190, 0);
}

TEST_F(WayDrawing, OnTheTargetsRoadTheWayGoesByThePlayersRoadPoint) {
    CGPSNavigator& nav = CGPSNavigator::GetInstance();
    nav.m_targetRoad = nav.m_playerRoad = 7;
    nav.m_playerRoadFound = 1;
    nav.m_playerPos[0] = 30000;    // screen (270, 190), off the player's x and z
    nav.m_playerPos[2] = -30000;
    CGPSNavigator_drawWay();
    const SurfaceSnapshot shot;
    Shows(shot, 285, 145, 200);   // target to the road point
    Shows(shot, 255, 175, 200);   // road point to the player
    Shows(shot, 300, 130, 0);     // no junction
}

TEST_F(WayDrawing, TheFineWayIsDrawnInsteadWhenItReachesThePlayer) {
    CGPSNavigator& nav = CGPSNavigator::GetInstance();
    nav.m_grid.assign(kMiniWaveGridCells, MINI_WAVE_CELL{0, 0xFFFFFFFFu, -1, 0, 0});
    nav.m_drawMini = 1;
    nav.m_targetCell = 5;
    nav.m_playerCell = 7;
    SetCell(5, -60000, 60000, 7);   // screen (180, 100)
    SetCell(7, -60000, 0, -1);      // screen (180, 160)
    CGPSNavigator_drawWay();
    SurfaceSnapshot shot;
    Shows(shot, 240, 100, 200);   // target to cell 5
    Shows(shot, 180, 130, 200);   // cell 5 to cell 7
    Shows(shot, 210, 160, 200);   // cell 7 to the player
    Shows(shot, 300, 130, 0);     // the junction way is not drawn
    // A chain that breaks off: what it has is drawn, then the junction way as well, in the green
    // the first drawing left (the pulse is 0: 155).
    Clear();
    SetCell(5, -60000, 60000, -1);
    CGPSNavigator_drawWay();
    const SurfaceSnapshot broken;
    Shows(broken, 240, 100, 155);
    Shows(broken, 180, 130, 0);
    Shows(broken, 300, 130, 155);
}

// The way's last junction is the start junction 0 (column 0, row 0 of the sample city), reached
// from junction 1 east of it; the target stands on junction 6, south of 1. The mini map shows 1
// pixel per 100 world units around the player, facing north. When the player's road point lies on
// the road from 0 to 1, junction 0 is left out: the way runs from junction 1 straight to the player.
TEST_F(WayDrawing, TheStartJunctionIsLeftOutWhenThePlayerIsOnItsRoadToTheNextJunction) {
    ASSERT_TRUE(InstallCity(*PlanCity(CityLayout{}), DrivingCarRows()));
    ASSERT_EQ(NumJunctions, 25);
    const int32_t x0 = JunctionPositions[0].x, z0 = -JunctionPositions[0].z;
    ASSERT_EQ(JunctionPositions[1].x, x0 + 12000);   // eight road units of 1500 apart
    ASSERT_EQ(-JunctionPositions[1].z, z0);
    ASSERT_EQ(JunctionPositions[6].x, x0 + 12000);
    ASSERT_EQ(-JunctionPositions[6].z, z0 - 12000);
    wave.assign(25, __WAVE_STUFF{0xFFFFFFFFu, -1});
    wave[1].prev = 0;
    CGPSNavigator& nav = CGPSNavigator::GetInstance();
    nav.m_curWave = wave.data();
    map_factor = 15.0f;
    MissionTargets[0].pos[0] = x0 + 12000;
    MissionTargets[0].pos[2] = z0 - 12000;
    struct Case {
        int32_t x, z;        // the player, on the road 0-1 or on the road 0-5 (south of 0)
        bool start_drawn;
    };
    const Case cases[] = {{x0 + 6000, z0, false}, {x0, z0 - 6000, true}};
    for (const Case& c : cases) {
        Clear();
        nav.m_lineGreen = 200;   // each drawing starts from the same green
        car_data[0].world_pos[0] = nav.m_playerPos[0] = c.x;
        car_data[0].world_pos[2] = nav.m_playerPos[2] = c.z;
        const int16_t under = ROADS_GetRoadOrJunction(c.x, c.z);
        ASSERT_GE(under, 0);
        ASSERT_EQ(under == Junctions[0].exits[1].road, !c.start_drawn);
        CGPSNavigator_drawWay();
        const SurfaceSnapshot shot;
        // Screen point of world (x, z): (240 + (x - player x) / 100, 160 - (z - player z) / 100).
        auto at = [&](int32_t x, int32_t z, int green) {
            Shows(shot, 240 + (x - c.x) / 100, 160 - (z - c.z) / 100, green);
        };
        at(x0 + 12000, z0 - 6000, 200);                    // target to junction 1
        at(x0 + 9000, z0, 200);                            // junction 1 westward
        at(x0 + 3000, z0, c.start_drawn ? 200 : 0);        // on to junction 0, or not
        at(x0, z0 - 3000, c.start_drawn ? 200 : 0);        // junction 0 down to the player
    }
    UninstallCity();
}

TEST_F(WayDrawing, NothingWhileSwitchedOffOrWithoutAMap) {
    CGPSNavigator& nav = CGPSNavigator::GetInstance();
    nav.m_enabled = 0;
    CGPSNavigator_drawWay();
    nav.m_enabled = 1;
    display_map = 0;
    CGPSNavigator_drawWay();
    display_map = 1;
    nav.m_wayReady = 0;
    CGPSNavigator_drawWay();
    const SurfaceSnapshot shot;
    Shows(shot, 300, 130, 0);
    Shows(shot, 240, 190, 0);
    EXPECT_EQ(nav.m_lineGreen, 200);   // nothing was drawn, so the green stays
}

TEST_F(WayDrawing, OnTheFullscreenMapTheWayIsScaledAndPulsesWithItsDots) {
    // A 256 x 256 map over the whole screen, scale 1: world (x, z) is map pixel
    // (x / 1500 + 128, -z / 1500 + 128), screen (u / 256 x 480, v / 256 x 320). The target is
    // pixel (168, 88), screen (315, 110); junction 1 (168, 128), screen (315, 160).
    GameLevel = 4;
    map_bmp_width = map_bmp_height = 256;
    map_xscale = map_yscale = 1.0f;
    fs_map_xstart = fs_map_ystart = 0;
    fs_map_width = fs_map_height = 256;
    gbFullscreenMap = 1;
    gFSMDotScale = 0.5f;
    gMapDotScale = 0.9f;
    CGPSNavigator_drawWay();
    const SurfaceSnapshot shot;
    Shows(shot, 315, 135, 200);
    Shows(shot, 300, 130, 0);   // where the mini map would have put it
    EXPECT_EQ(CGPSNavigator::GetInstance().m_lineGreen, 205);   // 155 + int(100 x 0.5)
    map_bmp_width = map_bmp_height = 0;
    GameLevel = 0;
}
}  // namespace
