// The car-park car select as the story hub's car-select option runs it: request 8 on the menu
// queue, the loading bar, the motel scene on the sample city with car park 1's viewpoints, the
// right arrow tapped through the window (the camera glides to the other parked car), a tap on the
// scene taking the car in view; the choice is the car type the story's next game is given (and
// saves). A frame of the car park is written as build/car_park_select.png.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "Game/shell/event_pump.h"
#include "Game/hud/touch_routing.h"
#include "Game/shell/runtime/app.h"
#include "Game/shell/runtime/game_clock.h"
#include "Game/shell/runtime/string_engine.h"
#include "frontend/motel_camera.h"
#include "frontend/motel_scene.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfMenuManager.h"
#include "saves/game_data.h"
#include "support/landscape_png.h"
#include "support/sample_city_game.h"
#include "support/test_pictures.h"

namespace {

uint32_t g_now = 0;
std::function<void()> g_each_wait;
uint32_t Clock() { return g_now; }
void Wait(uint32_t microseconds) {
    g_now += (microseconds + 999) / 1000;
    if (g_each_wait) g_each_wait();
}

void Mouse(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = Uint16(x);
    e.button.y = Uint16(y);
    SDL_PushEvent(&e);
}

class CarParkSelect : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        StartInputAsTheProgramDoes();
        InitStringMng();   // the texts, as the program's start-up loads them (the caption is one)
        SetCurrentStringMngPack(0);
        g_now = 0;
        SetGameClock(Clock);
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

TEST_F(CarParkSelect, TheArrowTurnsToTheOtherCarAndATapTakesIt) {
    gStoredPlayerCarType = 0;
    int step = 0, waits = 0, glides = 0, pressed_at = 0;   // the finger is held 100 ms of game time
    int first_entry = -1, second_entry = -1, car_park = -1;
    bool picture = false;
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
            pressed_at = int(g_now);
            step = 1;
        } else if (step == 1 && int(g_now) > pressed_at + 100) {
            Mouse(435, 280, false);
            step = 2;
        } else if (step == 2 && glides > 0) {
            second_entry = CarSelectEntry();
            if (!picture) {
                SurfaceSnapshot shot;
                if (shot.ok())
                    SaveLandscapeFrame(shot, 0, TestPictureDir(), "car_park_select.png",
                                       "the car-park car select on the sample city at car park 1's second viewpoint: the "
                                       "city round the camera, the caption \"Choose a car\" and the two arrows");
                picture = true;
            }
            // The scene: take the car in view. (A second press through the window is not seen as
            // a new press by the headless touch pad here; the touch layer's call is made directly.)
            EXPECT_EQ(CarSelect_Update(300, 150, 0), 0);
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
    // Car park 1's second viewpoint looks at car place 0: car type 3.
    EXPECT_EQ(gStoredPlayerCarType, 3);
    EXPECT_EQ(gDoingCarSelect, 0);
    EXPECT_EQ(gDoMotelRoom, 0);
    EXPECT_EQ(CarSelectCarPark(), 0);
}

}  // namespace
