// The car-park car select as the story hub's car-select option runs it: request 8 on the menu
// queue, the loading bar, the motel scene on the sample city with car park 1's viewpoints, the
// right arrow tapped through the window (the camera glides to the other parked car; the finger is
// lifted while it glides), then a tap through the window on the scene taking the car in view. The
// frames at rest show the caption, both arrows and the parked car (build/car_park_select.png).
// Then the story's next mission, started as the hub starts one, gives the player that car type.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <memory>
#include <string>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/player_car_model.h"
#include "Game/hud/touch_routing.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "fixtures/ladder_writer.h"
#include "frontend/motel_camera.h"
#include "frontend/motel_scene.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfMenuManager.h"
#include "saves/game_data.h"
#include "support/gl_fixture.h"
#include "support/landscape_png.h"
#include "support/menu_movie_probe.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"
#include "support/test_pictures.h"

TEST_FILE_READS_PICTURES();

namespace {

std::function<void()> g_each_wait;
void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    if (g_each_wait) g_each_wait();
}

void Mouse(int x, int y, bool down) {
    QueueMouseButton(x, y, down);
}

// Pixels of the landscape picture in the box x0..x1, y0..y1 that `want` accepts.
template <typename Want>
int CountPixels(const SurfaceSnapshot& shot, int x0, int y0, int x1, int y1, Want want) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (want(shot.Landscape(x, y, 0))) ++n;
    return n;
}
// What a frame of the car select shows: the caption's light yellow letters round (320, 430) of the
// 640 x 480 layout (240, 287 on the 480 x 320 display), the yellow arrows round (30, 420) and
// (580, 420) (22, 280 and 435, 280), and the green paint of the parked car in the middle.
struct CarParkFrame {
    int caption = 0, left_arrow = 0, right_arrow = 0, car = 0;
    // Pixels of the scene above the caption band left in the clear colour (pure black): the scene
    // draws no sky, so whatever a viewpoint sees past the city's objects is a hole in the picture.
    int holes = 0;
    int arrow_red = 0;   // the brightest red in the left arrow's box (the arrows pulse)
};
CarParkFrame Probe(const SurfaceSnapshot& shot) {
    auto letter = [](const Rgba& c) { return c.r > 180 && c.g > 180 && c.b < c.r - 60; };
    auto arrow = [](const Rgba& c) { return c.r > 80 && c.r > c.b + 15 && c.g > c.b + 10; };   // yellow over the road
    auto paint = [](const Rgba& c) { return c.g > c.r + 40 && c.g > c.b + 60; };
    CarParkFrame f;
    f.caption = CountPixels(shot, 170, 280, 310, 296, letter);
    f.left_arrow = CountPixels(shot, 10, 272, 60, 305, arrow);
    f.right_arrow = CountPixels(shot, 420, 272, 470, 305, arrow);
    f.car = CountPixels(shot, 100, 60, 380, 200, paint);
    f.holes = CountPixels(shot, 0, 0, 479, 260, [](const Rgba& c) { return c.r == 0 && c.g == 0 && c.b == 0; });
    for (int y = 272; y <= 305; ++y)
        for (int x = 10; x <= 60; ++x) f.arrow_red = std::max(f.arrow_red, shot.Landscape(x, y, 0).r);
    return f;
}

class CarParkSelect : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        StartInputAsTheProgramDoes();
        InitStringMng();   // the texts, as the program's start-up loads them (the caption is one)
        SetCurrentStringMngPack(0);
        TestGameClock::now = 0;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        CAsyncRq::GetInstance().Clear();
    }
    void TearDown() override {
        g_each_wait = nullptr;
        g_bAppExit = 0;
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        CAsyncRq::GetInstance().Clear();
        CSwfMenuManager::GetInstance().Reset();
        DeinitStringMng();
        SampleCityGame::TearDown();
    }
};

TEST_F(CarParkSelect, TheArrowTurnsToTheOtherCarATapTakesItAndTheNextMissionDrivesIt) {
    gStoredPlayerCarType = 0;
    int step = 0, waits = 0, glides = 0, pressed_at = 0;   // the finger is held 100 ms of game time
    int first_entry = -1, second_entry = -1, car_park = -1;
    bool picture = false;
    std::vector<CarParkFrame> frames;   // the frames at rest at the second viewpoint
    g_each_wait = [&] {
        ++waits;
        if (!gDoingCarSelect) return;
        if (waits > 3000) g_bAppExit = 1;   // a car select that never ends
        if (gCameraMoving) {
            ++glides;
            return;
        }
        if (step == 0 && waits > 40) {
            car_park = CarSelectCarPark();
            first_entry = CarSelectEntry();
            Mouse(435, 280, true);   // the right arrow: (580, 420) of the 640 x 480 layout
            pressed_at = int(TestGameClock::now);
            step = 1;
        } else if (step == 1 && int(TestGameClock::now) > pressed_at + 100) {
            Mouse(435, 280, false);
            step = 2;
        } else if (step == 2 && glides > 0) {
            second_entry = CarSelectEntry();
            // Several consecutive frames at rest (the arrows pulse); the one with the brightest
            // arrows is kept.
            SurfaceSnapshot shot;
            if (shot.ok()) frames.push_back(Probe(shot));
            bool brightest = !frames.empty();
            for (const CarParkFrame& f : frames) brightest = brightest && f.arrow_red <= frames.back().arrow_red;
            if (shot.ok() && brightest)
                SaveLandscapeFrame(shot, 0, TestPictureDir(), "car_park_select.png",
                                   "the car-park car select on the sample city at car park 1's second viewpoint: car "
                                   "type 3 parked in front of the camera (another further on), the caption \"Choose a "
                                   "car\" and the two arrows");
            if (frames.size() < 30) return;
            picture = true;
            // The scene: a tap on the parked car takes it.
            Mouse(240, 140, true);
            pressed_at = int(TestGameClock::now);
            step = 3;
        } else if (step == 3 && int(TestGameClock::now) > pressed_at + 100) {
            Mouse(240, 140, false);
            step = 4;
        }
    };
    // The hub's car-select option of car park 1, as the menu queue runs it.
    auto record = std::make_shared<SRqRecord>();
    record->first = 1;
    record->second = 1;
    CAsyncRq::GetInstance().PushRequest({kRqRoomCarSelect, 0, record});
    CSwfMenuManager_Update();

    EXPECT_EQ(step, 4) << waits << " " << glides;
    EXPECT_EQ(g_bAppExit, 0) << waits;
    EXPECT_EQ(car_park, 1);
    EXPECT_EQ(first_entry, 0);
    EXPECT_EQ(second_entry, 1);
    EXPECT_GT(glides, 0);
    EXPECT_TRUE(picture);
    ASSERT_EQ(frames.size(), 30u);
    int brightest_left = 0, brightest_right = 0;
    for (const CarParkFrame& f : frames) {
        EXPECT_GT(f.caption, 40);   // every frame names the choice
        EXPECT_GT(f.car, 2000);     // and shows the parked car
        EXPECT_EQ(f.holes, 0);      // with the city all round it, up to the top of the picture
        brightest_left = std::max(brightest_left, f.left_arrow);
        brightest_right = std::max(brightest_right, f.right_arrow);
    }
    EXPECT_GT(brightest_left, 40) << brightest_right;
    EXPECT_GT(brightest_right, 40);
    // Car park 1's second viewpoint looks at car place 0: car type 3.
    EXPECT_EQ(gStoredPlayerCarType, 3);
    EXPECT_EQ(gDoingCarSelect, 0);
    EXPECT_EQ(gDoMotelRoom, 0);
    EXPECT_EQ(CarSelectCarPark(), 0);

    // The story's next mission, started as the hub starts a mission (a request on the menu queue):
    // its script gives the player the car taken in the car park.
    int game_car = -1, game_ticks = 0;
    g_each_wait = [&] {
        if (!gIsIngame) return;
        if (game_ticks++ == 0) game_car = gPlayerCarModelType;
        if (game_ticks > 20) quit = 0;
    };
    CAsyncRq::GetInstance().PushRequest({kRqMission, kSampleStoryEastMode, nullptr});
    CSwfMenuManager_Update();
    EXPECT_GT(game_ticks, 0);
    EXPECT_EQ(game_car, 3);
    EXPECT_EQ(g_bAppExit, 0);
}

// The program asked to quit while the player is still choosing: the story keeps the car it had.
TEST_F(CarParkSelect, QuittingWhileChoosingKeepsTheStorysCar) {
    gStoredPlayerCarType = 12;
    int waits = 0;
    int32_t while_choosing = 0;
    g_each_wait = [&] {
        if (!gDoingCarSelect) return;
        if (++waits == 40) {
            while_choosing = gStoredPlayerCarType;
            g_bAppExit = 1;
        }
    };
    auto record = std::make_shared<SRqRecord>();
    record->first = 1;
    record->second = 1;
    CAsyncRq::GetInstance().PushRequest({kRqRoomCarSelect, 0, record});
    CSwfMenuManager_Update();
    EXPECT_EQ(while_choosing, -1);
    EXPECT_EQ(gStoredPlayerCarType, 12);
    EXPECT_EQ(gDoingCarSelect, 0);
}

}  // namespace
