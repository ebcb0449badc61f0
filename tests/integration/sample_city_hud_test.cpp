// The touch HUD over a frame of the sample city: the generated sample data (with the HUD
// description and its atlas), the input system started as start-up does, a game of the first city
// brought up by GameInit, then one frame (Game_Draw, which draws the touch HUD) per control scheme
// with the speed dial drawn over it. Each frame is checked by pixel probes and written as a PNG for
// people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/maths.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/camera.h"
#include "Core/shared/camera_position.h"
#include "Core/shared/camera_projection.h"
#include "D3DGlide/car_draw/CHudRender.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/car_draw/world_draw.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/gfxinit.h"
#include "Engine/3dfx/object.h"
#include "Game/glesDev/glesDev.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/map_draw.h"
#include "Game/hud/overhead_map.h"
#include "Game/hud/touch_input.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/camera_control.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "fixtures/bar_writer.h"
#include "fixtures/city_writer.h"
#include "fixtures/font_writer.h"
#include "fixtures/fsin_writer.h"
#include "fixtures/hud_writer.h"
#include "fixtures/map_bmp_writer.h"
#include "fixtures/mesh_writer.h"
#include "fixtures/mission_script_writer.h"
#include "fixtures/png_writer.h"
#include "support/city_frame.h"
#include "support/gl_fixture.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "saves/options.h"
#include "support/temp_root.h"

TEST_FILE_READS_PICTURES();

#ifndef HUD_FRAME_DIR
#define HUD_FRAME_DIR "."
#endif

namespace {
bool NearRgb(Rgba got, Rgba want) {
    want.a = got.a;
    return NearColour(got, want, 3);
}

Rgba AtlasColour(int element) {
    uint8_t rgb[3];
    SampleHudColour(element, false, rgb);
    return {rgb[0], rgb[1], rgb[2], 255};
}

class SampleCityHud : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        ASSERT_TRUE(WriteSampleHud(root.path()));
    }
    // White (text and marks) pixels of `shot` in the landscape rectangle x0..x1, y0..y1.
    static int WhitePixels(const SurfaceSnapshot& shot, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, 320); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, 480); ++x) {
                const Rgba c = shot.Landscape(x, y, GetGameOrientation());
                n += c.r >= 235 && c.g >= 235 && c.b >= 235;
            }
        return n;
    }
    void TearDown() override {
        SampleCityGame::TearDown();
        TouchState_ResetModule();
        CHudRender::Instance().Reset();
        SetGlesQuadHooks({nullptr});
        DeinitStringMng();
        gLanguage = 0;
        gDoFrontend = 0;
    }
};

// The city's overhead map at the game start: without its file the game starts all the same, with
// no map and a log line naming the file; with it the map is shown and nothing is said about it.
TEST_F(SampleCityHud, AGameStartsWithOrWithoutItsOverheadMap) {
    ASSERT_TRUE(std::filesystem::remove(root.install("miami_00.map")));   // the sample set has it
    ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
    std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_EQ(display_map, 0);
    EXPECT_EQ(map_bmp_width, 0);
    EXPECT_NE(log.find("LoadLevelMap: MIAMI_00.MAP not found"), std::string::npos) << log;
    // The sample level holds both map textures: nothing is said about them.
    EXPECT_NE(gMapTexture, nullptr);
    EXPECT_NE(gDotTexture, nullptr);
    EXPECT_EQ(log.find("InitOverlays"), std::string::npos) << log;
    GameExit();

    ASSERT_TRUE(WriteSampleMaps(root.path()));
    ResetLog();
    // The log file starts anew only with a line of the next start, which may have none to write.
    std::filesystem::remove(root.documents("debug.log"));
    ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
    log = ReadTextFile(root.documents("debug.log"));
    EXPECT_EQ(display_map, 1);
    EXPECT_EQ(map_bmp_width, 840);   // Miami's reference size
    EXPECT_EQ(map_bmp_height, 1080);
    EXPECT_EQ(log.find("MIAMI_00.MAP"), std::string::npos) << log;
}

TEST_F(SampleCityHud, EachLayoutIsDrawnOverTheCity) {
    StartInputAsTheProgramDoes();
    // The texts, as the program's start-up loads them: the bars' names are texts of the pack.
    InitStringMng();
    SetCurrentStringMngPack(kLanguageEnglish);
    // The player takes a ride in the sample city: the free drive's script names the bars, on its
    // first tick.
    ASSERT_TRUE(WriteSampleMissionScripts(root.path()));
    GameMode = kSampleFreeDriveMode;
    ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
    // A second of the game: the follow camera eases its heading round behind the car over the
    // first ticks (the director is off and smooths the follow), as the player sees at a start.
    for (int tick = 0; tick < 50; ++tick) Game_Control();
    const int orientation = GetGameOrientation();
    struct Layout {
        int scheme;
        const char* name;
        int element, x, y;   // a control of the layout and a point well inside its picture
        // White marks drawn on a control: a pedal's caption or an arrow (landscape rectangle).
        const char* mark;
        int mx0, my0, mx1, my1;
    };
    // The pictures' captions are in their top rows (3 to 7), centred; the cross's arrows point
    // toward their arm's outer end, the D-pad's through the wedge's middle.
    const Layout layouts[] = {
        {5, "dpad", kHudAccelPedal, 440, 280, "GAS on the accelerate pedal", 432, 249, 448, 254},
        {1, "joystick", kHudJoyCrossRight, 428, 252, "the cross's right arrow", 428, 244, 436, 256},
        {3, "tilt", kHudAccBrake, 60, 212, "HAND on the hand-brake pedal", 50, 197, 70, 202}};
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        const TouchCommand choose{TouchCommandSwitchControlScheme, int16_t(l.scheme), 0, 0};
        AcceptTouchCommand(&choose, 0);
        // The game's own view, as the tick placed it (the follow camera behind the player's car),
        // after frames from other cameras (which need a view that places nothing).
        const uint8_t view = cameraview;
        cameraview = 3;
        FlyBy = 0;
        viewport_reset = 0;
        DrawFramesFromOtherCameras();
        cameraview = view;
        Game_Draw();
        CHudRender_RenderSpeedometer(0.0f, 42, 255);

        const SurfaceSnapshot shot;
        ASSERT_TRUE(shot.ok());
        const std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
        const std::string path = std::string(HUD_FRAME_DIR) + "/hud_" + l.name + ".png";
        EXPECT_TRUE(WriteLandscapePng(path, rgb, std::string("the touch HUD's ") + l.name + " layout over the game's own view of the player's car on a street of the city, with the speed dial and the pause button"))
            << path;
        std::vector<ExpectedArea> areas = SkyAndRoadAreas(0.1f, 0.3f);
        areas.push_back(CarArea(0, kCarBodyMiddle, 0.5f, "the player's car"));
        for (ExpectedArea& area : areas) area.except = HudCover();
        ExpectCityFrame(rgb, areas, path);

        // The speed dial away from its texts, the pause button and the layout's own control.
        EXPECT_TRUE(NearRgb(shot.Landscape(214, 14, orientation), AtlasColour(kHudSpeedometer)))
            << ToString(shot.Landscape(214, 14, orientation));
        EXPECT_TRUE(NearRgb(shot.Landscape(450, 30, orientation), AtlasColour(kHudPause)))
            << ToString(shot.Landscape(450, 30, orientation));
        EXPECT_TRUE(NearRgb(shot.Landscape(l.x, l.y, orientation), AtlasColour(l.element)))
            << ToString(shot.Landscape(l.x, l.y, orientation));
        EXPECT_GE(WhitePixels(shot, l.mx0, l.my0, l.mx1, l.my1), 8) << l.mark;
        // The bars carry the names the ride's script gave them, printed above them (the damage
        // bar at (356, 32), the felony bar at (356, 66): each name 18 up, its text from there).
        ASSERT_NE(DamageBar.label, nullptr);
        ASSERT_NE(FelonyBar.label, nullptr);
        EXPECT_STREQ(DamageBar.label, kSampleDamageBarLabel);
        EXPECT_STREQ(FelonyBar.label, kSampleFelonyBarLabel);
        EXPECT_GE(WhitePixels(shot, 332, 12, 380, 26), 20) << "the damage bar's name";
        EXPECT_GE(WhitePixels(shot, 332, 46, 380, 60), 20) << "the felony bar's name";
        // The speed (42) is printed on the dial (240, 40), whole; nothing is printed in the
        // screen's top-left corner.
        EXPECT_GE(WhitePixels(shot, 226, 34, 254, 47), 20) << "the speed on its dial";
        EXPECT_EQ(WhitePixels(shot, 0, 0, 16, 14), 0) << "text in the top-left corner";
        std::printf("The %s layout is in %s\n", l.name, path.c_str());
    }
}
// A player who chose French plays the getaway: the game's start loads the options with the
// French texts, and the script's order, the bars' names and, when the clock runs out, the failure
// are shown in French.
TEST_F(SampleCityHud, TheGetawayShowsItsTextsInFrench) {
    StartInputAsTheProgramDoes();
    InitStringMng();
    // As the language screen's choice does: the pack, the option, the options file written.
    gDoFrontend = 1;
    SetCurrentStringMngPack(kLanguageFrench);
    gLanguage = kLanguageFrench;
    UpdateSavedOptions();
    SetCurrentStringMngPack(kLanguageEnglish);   // the game's start must load the options' language
    GameMode = 66;   // the getaway's first route in Miami
    ASSERT_EQ(GameInit(), 1) << ReadTextFile(root.documents("debug.log"));
    EXPECT_EQ(GetCurrentStringMngPack(), kLanguageFrench);
    for (int tick = 0; tick < 5; ++tick) Game_Control();
    EXPECT_EQ(mission.objective, 2);
    EXPECT_STREQ(mission.message, "Fuyez jusqu'\xC3\xA0 la balise !");
    // The HUD takes the bars' names from the script on its frame.
    Game_Draw();
    ASSERT_NE(DamageBar.label, nullptr);
    ASSERT_NE(FelonyBar.label, nullptr);
    EXPECT_STREQ(DamageBar.label, "D\xC3\xA9g\xC3\xA2ts");
    EXPECT_STREQ(FelonyBar.label, "D\xC3\xA9lits");
    // The clock down to its last second: the mission fails with its message.
    zms_countdown.ticks = 50;
    for (int tick = 0; tick < 100 && mission.objective != kObjectiveFailed; ++tick) Game_Control();
    ASSERT_EQ(mission.objective, kObjectiveFailed);
    EXPECT_EQ(mission.fail_reason, 1);
    EXPECT_STREQ(GetStringMissionVariable(GetVariableIndex("FAILEDMESSAGE")), "Trop lent !");
}

}  // namespace
