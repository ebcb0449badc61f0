// The sample story played through the story hub as a player plays it, headless: the main menu's
// undercover button opens the hub's start layer, a new game is confirmed, the driving test is driven
// by the keys, the first room shows its messages, a briefing is typed out, the story is saved in
// slot 2, the mission is chosen and won by the keys (the courier rammed); then a new run of
// this program loads slot 2 from the hub's load layer, and the hub shows the same room, chapter and
// completed missions. The hub, the menus, the request queue, the ladder, the games and the saved
// games are all the game's own; the test only acts as the player (Flash commands as the movie's
// buttons send them) from the game's sleep between ticks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <GLES/gl.h>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/car_data.h"
#include "Core/shared/detail_options.h"
#include "Core/shared/mission_record.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_ladder.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/keys.h"
#include "Game/shell/startup.h"
#include "fixtures/menu_fonts.h"
#include "flash_ui/pradix_menu.h"
#include "flash_ui/swf/glyph_provider.h"
#include "menu_movies/menu_movies.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfMenuManager.h"
#include "menus/CSwfPopUpMenu.h"
#include "menus/main_menus.h"
#include "menus/story_hub_screen.h"
#include "sample_replays.h"
#include "saves/game_data.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "saves/saved_games.h"
#include "support/courier_driver.h"
#include "support/game_player.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"
#include "support/test_pictures.h"

namespace {

constexpr const char* kRootVariable = "STORY_HUB_WALKTHROUGH_ROOT";
const char* const kCourierBriefing =
    "A courier is taking a rival crew's package to a boat at the docks, the long way round town. Tail his car "
    "through the streets, and when he turns for the docks, ram him off the road before he gets there. Lose him and "
    "the deal is gone.";

int g_last_frame = -1;
std::function<void()> g_each_tick;   // once per game tick
std::function<void()> g_in_menus;    // once per wait while the front end is on screen

void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    if (!gIsIngame) {
        if (g_in_menus) g_in_menus();
        return;
    }
    if (!PlayersTick(g_last_frame, g_each_tick)) return;
    EndFinishedGame();
    if (game_frame > 6000) quit = 0;
}

CSwfVavavovidoTemplate& Hub() { return CSwfVavavovidoTemplate::Instance(); }

std::string Text(const char* path) {
    PradixMenu* menu = CSwfMenuManager::GetInstance().GetMenu();
    PradixMenu::State* hub = menu ? menu->GetState("VavavovidoTemplate") : nullptr;
    const char* t = hub && hub->GetClip() ? menu->GetText(menu->Find(path, hub->GetClip())) : nullptr;
    return t ? t : "<none>";
}

// What the player saw of the room.
struct RoomSeen {
    std::string messages, corner, title, typed, completed_row, completed_second_row;
    int state = 0;
};

class StoryHubWalkThrough : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        StartInputAsTheProgramDoes();   // the touch controls the player steers after the courier with
        if (const char* other = std::getenv(kRootVariable)) data_root = other;
        else data_root = root.path();
        std::snprintf(gAppPath, sizeof gAppPath, "%s", data_root.c_str());
        SetFSRootPath(data_root.c_str());
        ASSERT_TRUE(WriteSampleMenuFonts(root.path()));
        // The courier's recording, made where the game reads its data (the recorder sets the root).
        ASSERT_TRUE(WriteSampleCourierChase(data_root));
        SetFSRootPath(data_root.c_str());
        ASSERT_TRUE(WriteMenuMovies(root.path()));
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
        // The front end as the program starts it, then the main menu's undercover button.
        CSwfMenuManager::GetInstance().Reset();
        CSwfMenuManager_InitWithFile("MenuMainT1.swf");
        CSwfMenuManager_SwitchMenu("MenuMain");
        CSwfMainMenu::Instance().OnFSCommand("SwitchMenu", "VavavovidoTemplate");
        Frames(3);
    }
    void TearDown() override {
        g_each_tick = nullptr;
        g_in_menus = nullptr;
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
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            CSwfMenuManager_Render();
        }
    }
    static void Do(const char* command, const char* argument) { Hub().OnFSCommand(command, argument); }
    // A picture of the hub now, drawn over a few frames.
    static void Picture(const char* name, const std::string& what) {
        Frames(4);
        SurfaceSnapshot shot;
        ASSERT_TRUE(shot.ok());
        SaveLandscapeFrame(shot, 0, TestPictureDir(), name, what);
    }
    // The ladder's room is on screen: handed over to the hub, shown in its room view.
    static bool InRoom() { return Hub().Room() && CSwfMenuManager_IsLoaded(); }

    std::string data_root;
};

// The first run: a new game to the room; the messages, the briefing, a save in slot 2, the mission
// chosen and won; then this program again, which loads slot 2.
TEST_READS_PICTURES(StoryHubWalkThrough, ANewGamePlaysTheRoomSavesInSlot2AndANewRunLoadsIt);
TEST_F(StoryHubWalkThrough, ANewGamePlaysTheRoomSavesInSlot2AndANewRunLoadsIt) {
    if (std::getenv(kRootVariable)) GTEST_SKIP() << "the second run's side";
    CProfileManager::GetInstance().setMissionDifficult(1);
    EXPECT_EQ(Hub().GetState(), UC_STATE_START);

    RoomSeen seen;
    int step = 0, waits = 0, rooms = 0;
    g_in_menus = [&] {
        if (!InRoom() || step > 2) return;
        ++waits;
        if (step == 0 && Hub().GetState() == UC_STATE_ROOM) {
            ++rooms;
            seen.state = Hub().GetState();
            seen.messages = Text("txtYouHave");
            seen.corner = Text("Corner.txtsharedInfo");
            Do("DoEvent", "ShowBrifingBuble");
            seen.title = Text("txtMission");
            step = 1;
            waits = 0;
        } else if (step == 1 && (!Hub().IsTyping() || waits > 1000)) {
            seen.typed = Text("txtBrief");
            // Back to the room, then the save layer: slot 2, then the room again.
            Do("DoEvent", "MenuBack");
            Do("DoEvent", "ShowSaveLayer");
            Do("SaveToSlot", "2");
            Do("DoEvent", "MenuBack");
            // The briefing again, and the mission taken.
            Do("DoEvent", "ShowBrifingBuble");
            Do("DoEvent", "StartMission");
            step = 2;
        }
    };
    // "New game", confirmed with the pop-up's first button; the menu update runs the request.
    Do("DoEvent", "StartNewGame");
    ASSERT_EQ(CSwfMenuManager::GetInstance().GetMenu()->GetCurrentState()->GetName(), std::string("PopupMenu"));
    CSwfPopUpMenu::Instance().OnFSCommand("pop_up_button1", "");
    ASSERT_EQ(CAsyncRq::GetInstance().Count(), 1);
    CSwfMenuManager_Update();
    g_in_menus = nullptr;

    // One room: three messages (two missions and the car select), chapter 1 of Miami, the first
    // mission's briefing typed out whole.
    EXPECT_EQ(rooms, 1);
    EXPECT_EQ(step, 2) << ReadTextFile(root.documents("debug.log"));
    EXPECT_EQ(seen.state, UC_STATE_ROOM);
    EXPECT_EQ(seen.messages, "You have 3 new messages");
    EXPECT_EQ(seen.corner, "Miami: Chapter 1 ");
    EXPECT_EQ(seen.title, "The courier");
    EXPECT_EQ(seen.typed, kCourierBriefing);
    // The mission was won: the profile's completed list holds it, in Miami, chapter 1, easy (beside
    // the driving test, mission 0 on the test ground, which has no title in the hub's list).
    const std::vector<_SComplitedMissions>& done = CProfileManager::GetInstance().exCompleted();
    int found = 0;
    for (const _SComplitedMissions& d : done) {
        if (d.mission != kSampleStoryCourierMode) continue;
        ++found;
        EXPECT_EQ(d.level, 0);
        EXPECT_EQ(d.chapter, 1);
        EXPECT_EQ(d.difficulty, 1);
    }
    EXPECT_EQ(found, 1);
    // Slot 2 holds the room under the hub's caption.
    _LOADSAVES_SLOTS slots[kSaveSlots] = {};
    CProfileManager::GetInstance().EnumLoadSavesSlots(slots);
    EXPECT_EQ(slots[2].valid, 1);
    EXPECT_EQ(slots[2].kind, 1);
    EXPECT_STREQ(slots[2].caption, " ( Easy )  Miami Chapter 1");

    // A new run of this program on the same data root.
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    const std::string command = std::string(kRootVariable) + "='" + data_root + "' '" + self +
                                "' --gtest_filter=StoryHubWalkThrough.TheSecondRun* 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, child)) > 0;) output.append(buffer, got);
    const int status = pclose(child);
    EXPECT_EQ(status, 0) << output.substr(output.size() > 6000 ? output.size() - 6000 : 0);
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output.substr(output.size() > 6000 ? output.size() - 6000 : 0);
    // The new run's log lines (on its standard output) hold no error from the hub, which showed
    // its room view before the loaded story's room was handed over.
    EXPECT_EQ(output.find("ERROR IN VAVAVOVIDO TEMPLATE"), std::string::npos) << output;
}

// The second run (started by the first with the data root in its environment): slot 2 loaded from
// the hub's load layer; no count line until the room arrives, then the same room, chapter and
// completed missions.
TEST_F(StoryHubWalkThrough, TheSecondRunLoadsSlot2AndShowsTheSameRoomAndCompletedMissions) {
    if (!std::getenv(kRootVariable)) GTEST_SKIP() << "run by the first run's side";
    Do("DoEvent", "ShowLoadLayer");
    EXPECT_EQ(Hub().GetState(), UC_STATE_LOAD);
    EXPECT_EQ(Text("l2t.s3t"), " ( Easy )  Miami Chapter 1");

    RoomSeen seen;
    int rooms = 0;
    bool left = false;
    g_in_menus = [&] {
        if (!InRoom() || left || Hub().GetState() != UC_STATE_ROOM || Hub().GetDataFromRoom() != -1) return;
        ++rooms;
        seen.state = Hub().GetState();
        seen.messages = Text("txtYouHave");
        seen.corner = Text("Corner.txtsharedInfo");
        Frames(110);   // the light blinks and the message bubble shows after a second
        Picture("story_walkthrough_loaded_room.png",
                "the story hub after slot 2 was loaded in a new run: the room view of the sample story's first room, "
                "\"You have 3 new messages\" and \"Miami: Chapter 1\"");
        Do("DoEvent", "ShowBrifingBuble");
        seen.title = Text("txtMission");
        Do("DoEvent", "MenuBack");
        Do("DoEvent", "ShowComlMissionsLayer");
        Frames(2);
        seen.completed_row = Text("cm1.cm1i.cm1t");
        seen.completed_second_row = Text("cm2.cm2i.cm2t");
        Picture("story_walkthrough_completed.png",
                "the completed-missions list in the new run: \"1) The courier / Difficulty - Easy\" in Miami");
        Do("DoEvent", "MenuBack");
        Do("DoEvent", "MenuBack");   // leave the story
        left = true;
    };
    Do("LoadFromSlot", "2");
    EXPECT_EQ(Hub().GetState(), UC_STATE_ROOM);
    // No room of this run has been handed over yet: the room view shows no count line until the
    // loaded story's room arrives, and that is no error.
    EXPECT_EQ(Text("txtYouHave"), "");
    ASSERT_EQ(CAsyncRq::GetInstance().Count(), 1);
    CSwfMenuManager_Update();
    g_in_menus = nullptr;

    EXPECT_EQ(rooms, 1);
    EXPECT_TRUE(left);
    EXPECT_EQ(seen.state, UC_STATE_ROOM);
    EXPECT_EQ(seen.messages, "You have 3 new messages");
    EXPECT_EQ(seen.corner, "Miami: Chapter 1 ");
    EXPECT_EQ(seen.title, "The courier");
    EXPECT_EQ(seen.completed_row, "1) The courier\nDifficulty - Easy ");
    EXPECT_EQ(seen.completed_second_row, "");
    EXPECT_EQ(mladder.current, nullptr);   // left with "MenuBack"
    EXPECT_EQ(Hub().GetState(), UC_STATE_START);
}

}  // namespace
