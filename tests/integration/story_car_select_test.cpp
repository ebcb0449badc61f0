// The story's car select as a player reaches it: a new game from the story hub, the driving test
// driven by the keys, the first room's third message "Car select" chosen with Start; the motel car
// park on the sample data's own files, the right arrow tapped through the window, the car in view
// taken with a tap; the hub's room again, then the run east, whose script gives the player the car
// taken. Also the car park's keyboard: the arrow keys turn, Return takes, Escape leaves with the
// story's car kept.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <GLES/gl.h>

#include "Core/FileSystem/FileSystem.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_ladder.h"
#include "Game/shared/car_data.h"
#include "Game/shared/detail_options.h"
#include "Game/shared/mission_record.h"
#include "Game/shared/player_car_model.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/shell/runtime/app.h"
#include "Game/shell/runtime/game_clock.h"
#include "Game/shell/runtime/game_flags.h"
#include "Game/shell/runtime/string_engine.h"
#include "Game/shell/startup.h"
#include "fixtures/ladder_writer.h"
#include "fixtures/menu_fonts.h"
#include "flash_ui/pradix_menu.h"
#include "frontend/motel_camera.h"
#include "frontend/motel_scene.h"
#include "menu_movies/menu_movies.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfMenuManager.h"
#include "menus/CSwfPopUpMenu.h"
#include "menus/main_menus.h"
#include "menus/story_hub_screen.h"
#include "platform/swf/glyph_provider.h"
#include "saves/game_data.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "support/landscape_png.h"
#include "support/menu_movie_probe.h"
#include "support/sample_city_game.h"
#include "support/test_pictures.h"

namespace {

uint32_t g_now = 0;
int g_last_frame = -1;
std::function<void()> g_each_tick;   // once per game tick
std::function<void()> g_in_menus;    // once per wait outside a game (the front end, the car park)
uint32_t Clock() { return g_now; }

void Wait(uint32_t microseconds) {
    g_now += (microseconds + 999) / 1000;
    if (!gIsIngame) {
        if (g_in_menus) g_in_menus();
        return;
    }
    if (game_frame == g_last_frame) return;
    g_last_frame = game_frame;
    gDoLensFlare = 0;
    if (g_each_tick) g_each_tick();
    if (GamePaused && (mission.objective & 0x8000 || mission.objective == kObjectiveFailed)) {
        wanted_exit_flag = mission.objective == kObjectiveFailed ? 1 : 2;
        quit = 0;
    }
    if (game_frame > 6000) quit = 0;
}

void Hold(uint32_t bits) {
    static const struct {
        int position;
        uint32_t bit;
    } kKeys[] = {{4, 0x8}, {5, 0x4}, {6, 0x2}, {7, 0x1}, {9, 0x20}, {10, 0x40}, {14, 0x80}};
    for (const auto& k : kKeys) KeyMap[KeySet[k.position]] = (bits & k.bit) ? 1 : 0;
}

uint32_t EasyTest() {
    if (giInterviewState != kInterviewRunning) return 0;
    const bool fast = car_data[0].forward_speed > 260000;
    if (!TaskStatus[kTaskAccelerator] || !fast) return TaskStatus[kTaskHandBrake] ? 0x1 : 0x2;
    if (!TaskStatus[kTaskCruise]) return 0x80;
    if (!TaskStatus[kTaskBurnout]) return 0x40;
    if (!TaskStatus[kTaskHandBrake]) return 0x20;
    return 0x1;
}

CSwfVavavovidoTemplate& Hub() { return CSwfVavavovidoTemplate::Instance(); }

std::string Text(const char* path) {
    PradixMenu* menu = CSwfMenuManager::GetInstance().GetMenu();
    PradixMenu::State* hub = menu ? menu->GetState("VavavovidoTemplate") : nullptr;
    const char* t = hub && hub->GetClip() ? menu->GetText(menu->Find(path, hub->GetClip())) : nullptr;
    return t ? t : "<none>";
}

template <typename Want>
int CountPixels(const SurfaceSnapshot& shot, int x0, int y0, int x1, int y1, Want want) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (want(shot.Landscape(x, y, 0))) ++n;
    return n;
}

class StoryCarSelect : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        std::snprintf(gAppPath, sizeof gAppPath, "%s", root.path().c_str());
        SetFSRootPath(root.path().c_str());
        ASSERT_TRUE(WriteSampleMenuFonts(root.path()));
        ASSERT_TRUE(WriteMenuMovies(root.path()));
        StartInputAsTheProgramDoes();
        g_now = 0;
        g_last_frame = -1;
        SetGameClock(Clock);
        SetGameSleeper(Wait);
        gDoFrontend = 1;
        InitStringMng();
        SetCurrentStringMngPack(0);
        gameswf::register_fontfile_callback(get_fontfile);
        LoadSavedOptions();
        for (int i = 0; i < kKeySetBytes; ++i) KeySet[i] = DefaultKeySet[i];
        gUserCheatsEnabled = 0;
        gSkipInterview = 0;
        CProfileManager::GetInstance().Reset();
        CProfileManager::GetInstance().Init();
        CAsyncRq::GetInstance().Clear();
        Hub().Reset();
        g_each_tick = [] { Hold(GameLevel == 4 ? EasyTest() : 0x2); };
        CSwfMenuManager::GetInstance().Reset();
        CSwfMenuManager_InitWithFile("MenuMainT1.swf");
        CSwfMenuManager_SwitchMenu("MenuMain");
        CSwfMainMenu::Instance().OnFSCommand("SwitchMenu", "VavavovidoTemplate");
    }
    void TearDown() override {
        g_each_tick = nullptr;
        g_in_menus = nullptr;
        g_bAppExit = 0;
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        for (uint8_t& k : KeyMap) k = 0;
        CAsyncRq::GetInstance().Clear();
        CSwfMenuManager::GetInstance().Reset();
        Hub().Reset();
        CProfileManager::GetInstance().setMissionDifficult(0);
        CProfileManager::GetInstance().Reset();
        gameswf::register_fontfile_callback(nullptr);
        DeinitStringMng();
        gUserCheatsEnabled = 0;
        gDoFrontend = 0;
        SampleCityGame::TearDown();
    }
    static void Do(const char* command, const char* argument) { Hub().OnFSCommand(command, argument); }
    static bool InRoom() { return Hub().Room() && CSwfMenuManager_IsLoaded() && Hub().GetState() == UC_STATE_ROOM; }
};

TEST_F(StoryCarSelect, Repro) {
    CProfileManager::GetInstance().setMissionDifficult(1);
    int step = 0, waits = 0, car_park_waits = 0, pictures = 0;
    g_in_menus = [&] {
        ++waits;
        if (gDoingCarSelect) {
            ++car_park_waits;
            if (car_park_waits > 3000) g_bAppExit = 1;
            if (car_park_waits == 60 || car_park_waits == 200) {
                SurfaceSnapshot shot;
                if (shot.ok())
                    SaveLandscapeFrame(shot, 0, TestPictureDir(), pictures++ ? "story_car_select_b.png" : "story_car_select_a.png", "repro");
            }
            if (car_park_waits == 80) QueueMouseButton(435, 280, true);
            if (car_park_waits == 90) QueueMouseButton(435, 280, false);
            if (car_park_waits == 300) QueueMouseButton(240, 140, true);
            if (car_park_waits == 310) QueueMouseButton(240, 140, false);
            return;
        }
        if (step == 0 && InRoom()) {
            Do("DoEvent", "ShowBrifingBuble");
            Do("DoEvent", "NextMission");
            Do("DoEvent", "NextMission");
            std::printf("option title: %s\n", Text("txtMission").c_str());
            Do("DoEvent", "StartMission");
            step = 1;
        } else if (step == 1 && InRoom() && !gDoingCarSelect && car_park_waits > 0) {
            std::printf("back in room, car %d\n", gStoredPlayerCarType);
            Do("DoEvent", "ShowBrifingBuble");
            Do("DoEvent", "PrevMission");
            Do("DoEvent", "PrevMission");
            std::printf("option title: %s\n", Text("txtMission").c_str());
            Do("DoEvent", "StartMission");
            step = 2;
        }
    };
    Do("DoEvent", "StartNewGame");
    CSwfPopUpMenu::Instance().OnFSCommand("pop_up_button1", "");
    CSwfMenuManager_Update();
    std::printf("step %d car_park_waits %d car %d exit %d\n", step, car_park_waits, gStoredPlayerCarType, g_bAppExit);
    std::printf("%s\n", ReadTextFile(root.documents("debug.log")).c_str());
}

}  // namespace
