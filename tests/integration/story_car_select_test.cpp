// The story's car select as a player reaches it: a new game from the story hub, the driving test
// driven by the keys, the first room's third message "Car select" chosen with Start; the motel car
// park on the sample data's own files (build/story_car_select.png), the right arrow tapped through
// the window, the car in view taken with a tap; the hub's room again, then the delivery, whose
// script gives the player the car taken. The car park's keyboard: the arrow keys turn, Return
// takes, Escape leaves with the story's car kept. Then the story past a won mission: the courier
// rammed and stopped after a pursuit was played, its end table's "Continue" leads on to the story's next room,
// and the checkpoint the mission took reads back (nothing of the program's own is refused).
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <GLES/gl.h>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/mission_record.h"
#include "Core/shared/player_car_model.h"
#include "Game/hud/pause_menus.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_ladder.h"
#include "Game/replay/chase.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/shell/startup.h"
#include "Game/snapshot/game_snapshot.h"
#include "Game/vehicles/traffic_ai.h"
#include "fixtures/fixture_files.h"
#include "fixtures/ladder_writer.h"
#include "fixtures/menu_fonts.h"
#include "fixtures/mission_script_writer.h"
#include "flash_ui/pradix_menu.h"
#include "flash_ui/swf/glyph_provider.h"
#include "frontend/motel_camera.h"
#include "frontend/motel_scene.h"
#include "menu_movies/menu_movies.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfInGameMenu.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/CSwfMenuManager.h"
#include "menus/CSwfPopUpMenu.h"
#include "menus/in_game_screens.h"
#include "menus/main_menus.h"
#include "menus/story_hub_screen.h"
#include "sample_replays.h"
#include "saves/checkpoints.h"
#include "saves/game_data.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "saves/saved_games.h"
#include "support/courier_driver.h"
#include "support/game_player.h"
#include "support/landscape_png.h"
#include "support/menu_movie_probe.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"
#include "support/test_pictures.h"

namespace {

int g_last_frame = -1;
std::function<void()> g_each_tick;   // once per game tick
std::function<void()> g_in_menus;    // once per wait outside a game (the front end, the car park)
std::function<void()> g_paused;      // once per wait while a game is paused
bool g_end_table_buttons = false;    // the test takes the end tables' buttons itself

void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    if (!gIsIngame) {
        if (g_in_menus) g_in_menus();
        return;
    }
    if (GamePaused && g_paused) g_paused();
    if (!PlayersTick(g_last_frame, g_each_tick)) return;
    // A finished game's end table, when the test does not take its buttons, is left as its
    // "Continue" or "Exit" leaves it.
    if (!g_end_table_buttons && GamePaused && (mission.objective & 0x8000 || mission.objective == kObjectiveFailed)) {
        wanted_exit_flag = mission.objective == kObjectiveFailed ? 1 : 2;
        quit = 0;
    }
    if (game_frame > 6000) quit = 0;
}

CSwfVavavovidoTemplate& Hub() { return CSwfVavavovidoTemplate::Instance(); }
// The ladder's room is on screen: handed to the hub and shown in its room view.
bool StoryCarSelect_InRoom() { return Hub().Room() && CSwfMenuManager_IsLoaded() && Hub().GetState() == UC_STATE_ROOM; }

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
        TestGameClock::now = 0;
        g_last_frame = -1;
        SetGameClock(TestGameClock::Read);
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
        g_each_tick = [] { Hold(GameLevel == 4 ? EasyTest() : SampleStoryMissionKeys()); };
        CSwfMenuManager::GetInstance().Reset();
        CSwfMenuManager_InitWithFile("MenuMainT1.swf");
        CSwfMenuManager_SwitchMenu("MenuMain");
        CSwfMainMenu::Instance().OnFSCommand("SwitchMenu", "VavavovidoTemplate");
    }
    void TearDown() override {
        g_each_tick = nullptr;
        g_in_menus = nullptr;
        g_paused = nullptr;
        g_end_table_buttons = false;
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
    static bool InRoom() { return StoryCarSelect_InRoom(); }
};


// What a frame of the car select shows: the caption's light yellow letters round (240, 287) of the
// 480 x 320 display, and the paint of the parked cars (the sample car park's cars are green, a
// lime one and a dark one) in the middle of the picture, with its mean red and green.
struct CarParkFrame {
    int caption = 0, car = 0;
    double paint_red = 0, paint_green = 0;
};
CarParkFrame Probe(const SurfaceSnapshot& shot) {
    auto letter = [](const Rgba& c) { return c.r > 180 && c.g > 180 && c.b < c.r - 60; };
    auto paint = [](const Rgba& c) { return c.g > c.r + 30 && c.g > c.b + 50; };
    CarParkFrame f{CountPixels(shot, 170, 280, 310, 296, letter), 0};
    for (int y = 40; y <= 240; ++y)
        for (int x = 60; x <= 420; ++x)
            if (const Rgba c = shot.Landscape(x, y, 0); paint(c)) {
                ++f.car;
                f.paint_red += c.r;
                f.paint_green += c.g;
            }
    if (f.car) f.paint_red /= f.car, f.paint_green /= f.car;
    return f;
}

void PushKey(SDLKey key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.type = e.type;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// The player in the car park: waits for the camera to rest after the fade, then presses one
// thing a rest; each press is a window click (a point of the 480 x 320 display) or a key stroke
// (down and up in one go, shorter than a frame).
struct Press {
    bool key;
    SDLKey sym;
    int x, y;
    bool while_gliding = false;   // pressed on the first pass of the glide the last press started
};
struct CarPark {
    std::vector<Press> presses;
    size_t next = 0;
    int rests = 0;                      // passes at rest since the last press
    int passes = 0;
    std::vector<int> entries;           // the viewpoint entry in view at each press
    std::vector<CarParkFrame> frames;   // a frame at rest before each press
    int car_park = -1;
    bool picture = false;
    void Pass() {
        if (!gDoingCarSelect) return;
        if (++passes > 4000) g_bAppExit = 1;   // a car select that never ends
        if (car_park < 0) car_park = CarSelectCarPark();
        if (gCameraMoving) {
            rests = 0;
            if (next < presses.size() && presses[next].while_gliding) {
                entries.push_back(CarSelectEntry());
                Send(presses[next++]);
            }
            return;
        }
        if (++rests < 40 || next >= presses.size() || presses[next].while_gliding) return;
        SurfaceSnapshot shot;
        if (shot.ok()) {
            frames.push_back(Probe(shot));
            if (!picture) {
                picture = true;
                SaveLandscapeFrame(shot, 0, TestPictureDir(), "story_car_select.png",
                                   "the car select reached from the sample story's first room (\"Car select\", Start): "
                                   "car park 1's first viewpoint, a green car parked in front of the camera and "
                                   "another further on, the caption \"Choose a car\" and the two arrows");
            }
        }
        entries.push_back(CarSelectEntry());
        Send(presses[next++]);
        rests = 0;
    }
    static void Send(const Press& p) {
        if (p.key) {
            PushKey(p.sym, true);
            PushKey(p.sym, false);
        } else {
            QueueMouseButton(p.x, p.y, true);
            QueueMouseButton(p.x, p.y, false);
        }
    }
};

constexpr Press kRightArrow{false, SDLK_UNKNOWN, 435, 280}, kTheCar{false, SDLK_UNKNOWN, 240, 140};
constexpr Press kRightKey{true, SDLK_RIGHT, 0, 0}, kLeftKey{true, SDLK_LEFT, 0, 0}, kReturn{true, SDLK_RETURN, 0, 0},
                kEscape{true, SDLK_ESCAPE, 0, 0};
// The same while the camera glides (dropped: a car is taken only at rest).
constexpr Press kReturnGliding{true, SDLK_RETURN, 0, 0, true}, kTheCarGliding{false, SDLK_UNKNOWN, 240, 140, true};

// From the hub's start: a new game, the driving test by the keys, the first room, its third
// message "Car select" and Start; the car park as `park` plays it; then, back in the room, its
// option `then` (1 based) and Start, when given. Returns the title of the car-select option.
struct Story {
    int step = 0;
    std::string car_select_title, then_title;
    int rooms_after = 0;                // the room shown again after the car park
    int first_tick_car = -1;            // the player's car type on the mission's first tick
    int mission_mode = -1;
};
void PlayToTheCarPark(Story& story, CarPark& park, int then) {
    g_in_menus = [&story, &park, then] {
        if (gDoingCarSelect) {
            park.Pass();
            return;
        }
        if (story.step == 0 && StoryCarSelect_InRoom()) {
            Hub().OnFSCommand("DoEvent", "ShowBrifingBuble");
            Hub().OnFSCommand("DoEvent", "NextMission");
            Hub().OnFSCommand("DoEvent", "NextMission");
            story.car_select_title = Text("txtMission");
            Hub().OnFSCommand("DoEvent", "StartMission");
            story.step = 1;
        } else if (story.step == 1 && park.passes > 0 && StoryCarSelect_InRoom()) {
            ++story.rooms_after;
            if (then <= 0) {
                Hub().OnFSCommand("DoEvent", "MenuBack");   // leave the story
                story.step = 3;
                return;
            }
            Hub().OnFSCommand("DoEvent", "ShowBrifingBuble");
            for (int i = 3; i > then; --i) Hub().OnFSCommand("DoEvent", "PrevMission");
            story.then_title = Text("txtMission");
            Hub().OnFSCommand("DoEvent", "StartMission");
            story.step = 2;
        } else if (story.step == 2 && StoryCarSelect_InRoom()) {
            Hub().OnFSCommand("DoEvent", "MenuBack");   // the story's next room: leave it
            story.step = 3;
        }
    };
    g_each_tick = [&story] {
        if (GameLevel == 4) {
            Hold(EasyTest());
            return;
        }
        if (story.mission_mode < 0) {
            story.mission_mode = GameMode;
            story.first_tick_car = gPlayerCarModelType;
            // Seen: the player leaves the mission for the room (rather than drive it to its end).
            wanted_exit_flag = 1;
            quit = 0;
        }
        Hold(0x2);
    };
    Hub().OnFSCommand("DoEvent", "StartNewGame");
    CSwfPopUpMenu::Instance().OnFSCommand("pop_up_button1", "");
    CSwfMenuManager_Update();
}

TEST_READS_PICTURES(StoryCarSelect, TheRoomsCarSelectShowsTheCarsTakesTheTappedOneAndTheRunEastDrivesIt);
TEST_F(StoryCarSelect, TheRoomsCarSelectShowsTheCarsTakesTheTappedOneAndTheRunEastDrivesIt) {
    CProfileManager::GetInstance().setMissionDifficult(1);
    Story story;
    CarPark park;
    park.presses = {kRightArrow, kTheCar};
    PlayToTheCarPark(story, park, 2);
    const std::string log = ReadTextFile(root.documents("debug.log"));

    EXPECT_EQ(story.car_select_title, "Car select");
    EXPECT_EQ(park.car_park, 1) << log;   // the ladder's CARSELECT 1
    ASSERT_EQ(park.next, 2u) << log;
    EXPECT_TRUE(park.picture);
    // Both viewpoints show a car in the middle of the picture under the caption.
    ASSERT_EQ(park.frames.size(), 2u);
    for (const CarParkFrame& f : park.frames) {
        EXPECT_GT(f.caption, 40);
        EXPECT_GT(f.car, 3000);
    }
    // The two cars on offer look apart: the dark green one in front of the first viewpoint, the
    // lime one (car type 3, taken below) in front of the second.
    std::printf("The cars' paint: red %.0f, green %.0f at the first viewpoint; red %.0f, green %.0f at the second\n",
                park.frames[0].paint_red, park.frames[0].paint_green, park.frames[1].paint_red, park.frames[1].paint_green);
    EXPECT_GT(park.frames[1].paint_red, park.frames[0].paint_red + 40);
    EXPECT_GT(park.frames[1].paint_green, park.frames[0].paint_green + 40);
    // The arrow turned to the second viewpoint, where the tap took car park 1's car place 0: car
    // type 3; the hub came back in its room.
    EXPECT_EQ(park.entries, (std::vector<int>{0, 1}));
    EXPECT_EQ(story.rooms_after, 1);
    EXPECT_EQ(gDoingCarSelect, 0);
    // The delivery, chosen next in the room, gives the player the car taken.
    EXPECT_EQ(story.then_title, "Special delivery");
    EXPECT_EQ(story.mission_mode, kSampleStoryEastMode);
    EXPECT_EQ(story.first_tick_car, 3);
    EXPECT_EQ(g_bAppExit, 0);
}

// The car park's keys, each case from a new game's first room: what the player presses (at rest,
// or while the camera glides), the entries in view at each press and the car the story holds
// afterwards (-2: the car it held before the car park).
TEST_READS_PICTURES(StoryCarSelect, TheArrowKeysTurnReturnTakesAndEscapeLeavesWithTheStorysCar);
TEST_F(StoryCarSelect, TheArrowKeysTurnReturnTakesAndEscapeLeavesWithTheStorysCar) {
    struct Case {
        const char* what;
        std::vector<Press> presses;
        std::vector<int> entries;
        int car;
    };
    const Case cases[] = {
        {"Return at the first viewpoint: car place 1, type 5", {kReturn}, {0}, 5},
        {"right, then Return: car place 0, type 3", {kRightKey, kReturn}, {0, 1}, 3},
        {"left twice, then Return: back at the first viewpoint", {kLeftKey, kLeftKey, kReturn}, {0, 1, 0}, 5},
        {"Escape: no car taken, the story's car kept", {kEscape}, {0}, -2},
        {"right, then Escape", {kRightKey, kEscape}, {0, 1}, -2},
        {"Return while gliding is dropped, Return at rest takes", {kRightKey, kReturnGliding, kReturn}, {0, 1, 1}, 3},
        {"a tap while gliding is dropped, then Escape", {kRightKey, kTheCarGliding, kEscape}, {0, 1, 1}, -2},
    };
    CProfileManager::GetInstance().setMissionDifficult(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hub().Reset();
        CSwfMenuManager_SwitchMenu("MenuMain");
        CSwfMainMenu::Instance().OnFSCommand("SwitchMenu", "VavavovidoTemplate");
        const int32_t held = gStoredPlayerCarType = 12;
        Story story;
        CarPark park;
        park.presses = c.presses;
        PlayToTheCarPark(story, park, 0);
        EXPECT_EQ(park.next, c.presses.size());
        EXPECT_EQ(park.entries, c.entries);
        EXPECT_EQ(gStoredPlayerCarType, c.car == -2 ? held : c.car);
        EXPECT_EQ(story.rooms_after, 1);   // the hub's room again, whichever way the car park was left
        EXPECT_EQ(gDoingCarSelect, 0);
        EXPECT_EQ(g_bAppExit, 0);
        g_bAppExit = 0;
    }
}

// The ladder of the sample story with a second room after the first (the sample story ends after
// its first room's mission): the same two runs offered again.
std::string TwoRoomLadder() {
    std::string text = SampleLadderText();
    const std::string second = "ROOM\n    MISSION " + std::to_string(kSampleStoryCourierMode) + "\n    MISSION " +
                               std::to_string(kSampleStoryEastMode) + "\nENDROOM\n";
    const size_t at = text.find("ENDROOM\n");
    if (at != std::string::npos) text.insert(at + 8, second);
    return text;
}

TEST_F(StoryCarSelect, AWonMissionsContinueLeadsToTheNextRoomAndItsCheckpointReadsBack) {
    ASSERT_TRUE(WriteFixtureText(root.path(), "data/mladder.zml", TwoRoomLadder()));
    ASSERT_TRUE(WriteSamplePursuitChase(root.path()));
    // A pursuit first, as a player may play one before the story: its chase car must not be left in
    // the games after it.
    g_each_tick = [] {
        Hold(0);
        if (game_frame > 100) {
            wanted_exit_flag = 1;
            quit = 0;
        }
    };
    StartDrivingGameFromFrontendNew(4, 0);
    CSwfMenuManager_SwitchMenu("MenuMain");
    CSwfMainMenu::Instance().OnFSCommand("SwitchMenu", "VavavovidoTemplate");

    CProfileManager::GetInstance().setMissionDifficult(1);
    ASSERT_TRUE(WriteSampleCourierChase(root.path()));
    int step = 0, rooms = 0, table_at = -1, courier_mode = -1, chase_record_state = -1;
    int chase_x = 0, chase_z = 0;
    std::string chase_name;
    std::string title, table_caption, second_room_messages;
    bool checkpoint_on_disk = false;
    g_end_table_buttons = true;
    g_in_menus = [&] {
        if (!StoryCarSelect_InRoom()) return;
        if (step == 0) {
            ++rooms;
            Do("DoEvent", "ShowBrifingBuble");
            title = Text("txtMission");
            Do("DoEvent", "StartMission");
            step = 1;
        } else if (step == 1) {
            ++rooms;
            second_room_messages = Text("txtYouHave");
            Do("DoEvent", "MenuBack");   // leave the story in its second room
            step = 2;
        }
    };
    g_each_tick = [&] {
        if (GameLevel == 4) {
            Hold(EasyTest());
            return;
        }
        if (courier_mode < 0) {
            courier_mode = GameMode;
            chase_record_state = civilian_ai_data[kTrafficSlots].state;
            chase_name = MissionName;
            chase_x = car_data[65].world_pos[0];
            chase_z = car_data[65].world_pos[2];
        }
        Hold(SampleStoryMissionKeys());
    };
    g_paused = [&] {
        if (table_at >= 0 || !(mission.objective & 0x8000) || GameLevel == 4 || !curmenu) return;
        table_at = game_frame;
        // The end table as the player sees it: "Mission complete" with its "Continue", taken.
        PradixMenu* menu = CSwfInGameMenuManager::GetInstance().GetMenu();
        PradixMenu::State* s = menu ? menu->GetState("InGameMenuMain") : nullptr;
        const char* caption = s && s->GetClip() ? menu->GetText(menu->Find("CaptionLit", s->GetClip())) : nullptr;
        table_caption = caption ? caption : "<none>";
        std::vector<uint8_t> bytes;
        GameSnapshot parsed;
        checkpoint_on_disk = ReadCheckpointFile(bytes, parsed) == 1;
        CSwfInGameMenuPause_Screen().OnFSCommand("Button1", "");
    };
    // The driving test's end tables are left as their continue leaves them.
    g_paused = [&, inner = g_paused] {
        if (GameLevel == 4 && GamePaused && (mission.objective & 0x8000)) {
            wanted_exit_flag = 2;
            quit = 0;
            return;
        }
        inner();
    };
    Do("DoEvent", "StartNewGame");
    CSwfPopUpMenu::Instance().OnFSCommand("pop_up_button1", "");
    CSwfMenuManager_Update();
    const std::string log = ReadTextFile(root.documents("debug.log"));

    EXPECT_EQ(title, "The courier");
    EXPECT_EQ(courier_mode, kSampleStoryCourierMode);
    // The pursuit's chase car was not carried into the mission: the chase record leads the courier's
    // car, from the courier's recording and his start.
    EXPECT_EQ(chase_record_state, int(kAiLeading));
    EXPECT_EQ(chase_name, std::string(kSampleCourierChase) + "0");
    EXPECT_NEAR(chase_x, kSampleCourierStartX, 50);
    EXPECT_NEAR(chase_z, kSampleCourierStartZ, 50);
    EXPECT_GE(table_at, 0) << log;
    EXPECT_EQ(table_caption.find("Mission complete") != std::string::npos, true) << table_caption;
    // The checkpoint taken at the mission's start reads back.
    EXPECT_TRUE(checkpoint_on_disk) << log;
    // "Continue" led on to the story's next room.
    EXPECT_EQ(rooms, 2) << log;
    EXPECT_EQ(step, 2);
    EXPECT_EQ(second_room_messages, "You have 2 new messages");
    // Nothing of the program's own was refused.
    EXPECT_EQ(log.find("damaged"), std::string::npos) << log;
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
    // Back at the hub's start: slot 0 holds the second room's autosave, so "Continue" and "Load"
    // are lit and continue the story there.
    _LOADSAVES_SLOTS slots[kSaveSlots] = {};
    CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
    EXPECT_EQ(slots[0].valid, 1);
    EXPECT_EQ(CProfileManager::GetInstance().ExContinueGame(), 0);
    EXPECT_EQ(g_bAppExit, 0);
}

}  // namespace
