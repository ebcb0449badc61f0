// The attract demos as a player meets them: the sample data with its attract demos (recorded by the
// sample data generator with the game's own recorder) and its menu movie, the program's front-end
// loop left idle on its title screen, and after 45 idle seconds the first demo plays through the
// film director: its director file's cameras
// take over at their ticks, the blinking caption is drawn, and the demo ends by itself at the end of
// its replay, back in the front end. Idle again, the next demo plays and a press of escape ends it.
// A frame of the first demo, the chase camera of its director file with the caption, is written as
// a PNG and checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/shared/detail_options.h"
#include "Game/replay/demos.h"
#include "Game/replay/director.h"
#include "Game/replay/replay_setup.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/shell/startup.h"
#include "fixtures/menu_fonts.h"
#include "fixtures/test_ground_writer.h"
#include "flash_ui/swf/glyph_provider.h"
#include "menu_movies/menu_movies.h"
#include "menus/CSwfMenuManager.h"
#include "sample_replays.h"
#include "support/city_frame.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"
#include "support/test_pictures.h"

TEST_FILE_READS_PICTURES();

namespace {

constexpr int kMaxGameWaits = 10000;
// The front end's waits (20 ms ticks) after which a test whose demo never came gives up: two idle
// spells of 45 seconds and more.
constexpr int kMaxFrontEndWaits = 3 * 45 * 50;

struct DemoSeen {
    std::string name;
    int game_mode = -1;              // at the first wait
    std::vector<int> modes;          // the director's mode at each wait
    std::vector<int> camera_starts;  // the current camera's start tick, each time it changes
    int cameras_at_start = -1;       // cameras in the list at the first wait
    int replay_length = 0;
    int last_frame = -1;
    bool caption_on = false;
};

struct Watch {
    std::vector<DemoSeen> demos;
    bool in_game = false;
    int waits = 0;
    int front_end_waits = 0;         // since the last demo ended
    int escape_waits = 0;            // waits left holding escape
    bool shot = false;
    int caption_red_pixels = 0;
    size_t demos_wanted = 2;         // the front end is left once this many games have ended
    int game_waits_allowed = kMaxGameWaits;
} watch;

// The frame the game drew last: written, checked, and the caption's red text counted.
void ShootDemoFrame() {
    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    const int orientation = GetGameOrientation();
    const std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
    const std::string path = TestPicturePath("attract_demo_chase.png");
    EXPECT_TRUE(WriteLandscapePng(path, rgb,
                                  "the first attract demo through the director: its chase camera behind the player's "
                                  "car on the main street, the blinking demonstration caption at the top left"))
        << path;
    std::vector<ExpectedArea> areas = SkyAndRoadAreas(0.15f, 0.3f);
    areas.push_back(CarArea(0, kCarBodyMiddle, 0.4f, "the player's car"));
    ExpectCityFrame(rgb, areas, path);
    // The caption: red text (255, 0, 0) at the top left of the screen.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            const Rgba c = shot.Landscape(x, y, orientation);
            if (c.r > 200 && c.g < 60 && c.b < 60) ++watch.caption_red_pixels;
        }
    std::printf("Attract demo frame: %s\n", path.c_str());
}

void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    if (!gIsIngame) {
        if (watch.in_game) {   // a demo ended: back in the front end
            watch.in_game = false;
            watch.front_end_waits = 0;
        }
        if (watch.demos.size() >= watch.demos_wanted || ++watch.front_end_waits > kMaxFrontEndWaits) g_bAppExit = 1;
        return;
    }
    if (!watch.in_game) {
        watch.in_game = true;
        watch.waits = 0;
        watch.demos.push_back({});
        watch.demos.back().name = ReplayName;
        watch.demos.back().game_mode = GameMode;
        watch.demos.back().cameras_at_start = Director.camera_count;
    }
    DemoSeen& demo = watch.demos.back();
    if (++watch.waits > watch.game_waits_allowed) {
        wanted_exit_flag = 1;
        quit = 0;
        return;
    }
    gDoLensFlare = 0;
    demo.modes.push_back(Director.mode);
    demo.replay_length = Director.replay_length;
    if (Director.mode != 0) demo.last_frame = Director.frame;
    if (Director.caption_on) demo.caption_on = true;
    const int start = Director.current_camera.start_frame;
    if (Director.mode != 0 && Director.camera_count > 0 &&
        (demo.camera_starts.empty() || demo.camera_starts.back() != start)) {
        demo.camera_starts.push_back(start);
    }
    if (watch.demos.size() == 1 && !watch.shot && game_frame >= 205) {
        watch.shot = true;
        ShootDemoFrame();
    }
    // The second demo: escape after a second.
    if (watch.demos.size() == 2) {
        if (game_frame == 50 && watch.escape_waits == 0) watch.escape_waits = 6;
        KeyMap[1] = watch.escape_waits > 0 ? 0x80 : 0;
        if (watch.escape_waits > 1) --watch.escape_waits;
    }
}

class SampleCityAttractDemo : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        ASSERT_TRUE(WriteSampleAttractDemos(root.path()));
        std::snprintf(gAppPath, sizeof gAppPath, "%s", root.path().c_str());
        SetFSRootPath(root.path().c_str());
        ASSERT_TRUE(WriteSampleMenuFonts(root.path()));
        ASSERT_TRUE(WriteMenuMovies(root.path()));
        gameswf::register_fontfile_callback(get_fontfile);
        CSwfMenuManager::GetInstance().Reset();
        TestGameClock::now = 0;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        ResetTickTimer();
        watch = Watch{};
        g_bAppExit = 0;
        InitStringMng();   // the texts, as the program's start-up loads them (the caption is one)
    }
    void TearDown() override {
        CSwfMenuManager::GetInstance().Reset();
        gameswf::register_fontfile_callback(nullptr);
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        for (uint8_t& k : KeyMap) k = 0;
        DeinitStringMng();
        g_bAppExit = 0;
        ShutdownDrawingSystem();   // the front end has quit: nothing to exit
    }
};

TEST_F(SampleCityAttractDemo, AnIdleFrontEndPlaysTheDemosThroughTheDirector) {
    DoFrontend();
    ASSERT_EQ(watch.demos.size(), 2u) << ReadTextFile(root.documents("debug.log"));
    const DemoSeen& first = watch.demos[0];
    EXPECT_EQ(first.name, "DEMO0");
    // The attract demo mode throughout, with the caption on.
    for (int mode : first.modes) EXPECT_TRUE(mode == 7 || mode == 0) << mode;
    EXPECT_EQ(first.modes.front(), 7);
    EXPECT_TRUE(first.caption_on);
    // The director file's four cameras take over at their ticks; before the first (tick 2) the
    // director has put the default chase camera at tick 0.
    EXPECT_EQ(first.cameras_at_start, 5);
    EXPECT_EQ(first.camera_starts, (std::vector<int>{2, 152, 302, 452}));
    // 600 recorded ticks and the closing record: the replay is 597 ticks long and plays to its end.
    EXPECT_EQ(first.replay_length, 597);
    EXPECT_EQ(first.last_frame, 596);
    EXPECT_TRUE(watch.shot);
    EXPECT_GT(watch.caption_red_pixels, 20);

    const DemoSeen& second = watch.demos[1];
    EXPECT_EQ(second.name, "DEMO1");
    EXPECT_GE(second.last_frame, 48);
    EXPECT_LT(second.last_frame, 60);   // escape ended it
    EXPECT_EQ(NextRollingDemo(), 2);
    EXPECT_EQ(gbPlayingDemo, 0);
    EXPECT_EQ(Director.mode, 0);
}

// A training demonstration left for the menus, then the front end left idle: the attract demo that
// comes is the city's next one, as after any other game, not the demonstration again.
TEST_F(SampleCityAttractDemo, AfterATrainingDemonstrationTheIdleFrontEndPlaysTheCityDemo) {
    ASSERT_TRUE(WriteSampleTrainingDemos(root.path()));
    watch.game_waits_allowed = 100;   // the demonstration is left two seconds in
    StartTrainingFromFrontend(kDesertTrainingModes[0]);
    ASSERT_EQ(watch.demos.size(), 1u) << ReadTextFile(root.documents("debug.log"));
    EXPECT_EQ(watch.demos[0].name, "DESERTDEMO1");

    watch = Watch{};
    watch.demos_wanted = 1;
    const std::string next = "DEMO" + std::to_string(NextRollingDemo());   // the demos play in turn
    DoFrontend();
    ASSERT_EQ(watch.demos.size(), 1u) << ReadTextFile(root.documents("debug.log"));
    const DemoSeen& demo = watch.demos[0];
    EXPECT_EQ(demo.name, next);
    EXPECT_EQ(demo.game_mode, 0);
    EXPECT_EQ(demo.modes.front(), 7);
    EXPECT_EQ(demo.last_frame, 596);   // it ended by itself, back in the front end
    EXPECT_EQ(gbGameDemo, 0);
}

}  // namespace
