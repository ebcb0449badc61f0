// Games started from the front end's menus as a player starts them: the program's front-end loop on
// the sample data with its generated menu movie, and window clicks through the display layer and
// the event pump: the splash, the main menu's "Take a ride", Miami on the city screen and "Day" on
// the pop-up's question. The choice waits on the menu request queue until the loop's next menu
// update, which runs the ride (game mode 46, Miami by day) in the sample city; the ride's frame is
// drawn with the city and the player's car (build/menu_ride_miami.png). When the game ends the
// front end comes back on its main menu, and the same choices with "Night" run the night's ride
// (game mode 146).
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/detail_options.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/startup.h"
#include "fixtures/menu_fonts.h"
#include "fixtures/mission_script_writer.h"
#include "flash_ui/pradix_menu.h"
#include "menu_movies/menu_movies.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfMenuManager.h"
#include "menus/choice_screens.h"
#include "saves/game_data.h"
#include "support/city_frame.h"
#include "support/landscape_png.h"
#include "support/menu_movie_probe.h"
#include "support/pictures_read.h"
#include "support/sample_city_game.h"
#include "support/test_game_clock.h"
#include "support/test_pictures.h"

TEST_FILE_READS_PICTURES();

namespace {

constexpr int kTakeARide = 8;      // the score type of a free ride
constexpr int kShotTick = 120;
constexpr int kEndTick = 200;
constexpr int kMaxFrontEndWaits = 6000;
constexpr int kPassesAfterClick = 12;   // front-end passes for a click's animation and its command


struct Ride {
    std::vector<std::string> clicked;   // the characters clicked, in order
    int front_end_waits = 0;
    int pause = 0;                      // passes to wait before the next step
    bool release_pending = false;       // a button is held down: release it on the next pass
    int release_x = 0, release_y = 0;
    int most_waiting = 0;               // the most requests seen waiting between two menu updates
    std::string top_while_waiting;      // the screen on top while one waited
    bool in_game = false;
    struct Game {
        int game_mode = -1, score_type = -1, night = -1;
        int last_tick = -1;
        std::string screen_after;       // the front end's top screen after the game
    };
    std::vector<Game> games;
    bool shot = false;
} ride;

std::string Top() {
    PradixMenu* menu = CSwfMenuManager::GetInstance().GetMenu();
    PradixMenu::State* s = menu ? menu->GetCurrentState() : nullptr;
    return s ? s->GetName() : "";
}

void PushMouse(int x, int y, bool down) {
    QueueMouseButton(x, y, down);
}

// Presses the centre of a character of the screen on top (released on the next pass); false when
// the screen has no such character.
bool Press(const char* path) {
    PradixMenu* menu = CSwfMenuManager::GetInstance().GetMenu();
    PradixMenu::State* s = menu ? menu->GetCurrentState() : nullptr;
    gameswf::character* c = s && s->GetClip() ? menu->Find(path, s->GetClip()) : nullptr;
    if (!CentreOf(c, ride.release_x, ride.release_y)) return false;
    PushMouse(ride.release_x, ride.release_y, true);
    ride.release_pending = true;
    ride.clicked.push_back(path);
    return true;
}

// One front-end pass of the player: the next click the screen on top asks for. The first ride is
// by day, the second by night; after the second the player closes the game.
void FrontEndStep() {
    if (++ride.front_end_waits > kMaxFrontEndWaits) {
        g_bAppExit = 1;
        return;
    }
    // A pass waits here after drawing the menus (where the movie sends its commands) and before
    // the next menu update.
    if (CAsyncRq::GetInstance().Count() > ride.most_waiting) {
        ride.most_waiting = CAsyncRq::GetInstance().Count();
        ride.top_while_waiting = Top();
    }
    if (ride.release_pending) {
        PushMouse(ride.release_x, ride.release_y, false);
        ride.release_pending = false;
        ride.pause = kPassesAfterClick;
        return;
    }
    if (ride.pause > 0) {
        --ride.pause;
        return;
    }
    const std::string top = Top();
    if (!ride.games.empty() && ride.games.back().screen_after.empty()) ride.games.back().screen_after = top;
    if (ride.games.size() == 2) {
        g_bAppExit = 1;
        return;
    }
    const size_t answers = size_t(std::count_if(ride.clicked.begin(), ride.clicked.end(),
                                                [](const std::string& c) { return c.rfind("pop_up_button", 0) == 0; }));
    if (answers > ride.games.size()) return;   // answered: the ride is to come
    bool pressed = false;
    if (top == "splash") pressed = Press("btnSplash");
    else if (top == "MenuMain") pressed = Press("buttonTakeARide");
    else if (top == "SelectCityMenu") pressed = Press("miami");
    else if (top == "PopupMenu") pressed = Press(ride.games.empty() ? "pop_up_button1" : "pop_up_button2");
    if (!pressed) ride.pause = 1;   // the screen is still coming: look again on the next pass
}

void ShootRideFrame() {
    const SurfaceSnapshot shot;
    ASSERT_TRUE(shot.ok());
    const int orientation = GetGameOrientation();
    const std::vector<uint8_t> rgb = LandscapeRgb(shot, orientation);
    const std::string path = TestPicturePath("menu_ride_miami.png");
    EXPECT_TRUE(WriteLandscapePng(path, rgb,
                                  "the free ride the main menu started (Miami by day): the chase camera behind the "
                                  "player's car on the sample city's street, the day sky above"))
        << path;
    std::vector<ExpectedArea> areas = SkyAndRoadAreas(0.15f, 0.3f);
    areas.push_back(CarArea(0, kCarBodyMiddle, 0.4f, "the player's car"));
    ExpectCityFrame(rgb, areas, path);
}

void Wait(uint32_t microseconds) {
    TestGameClock::Sleep(microseconds);
    if (!gIsIngame) {
        ride.in_game = false;
        FrontEndStep();
        return;
    }
    if (!ride.in_game) {
        ride.in_game = true;
        Ride::Game game;
        game.game_mode = GameMode;
        game.score_type = global_score.type;
        game.night = gNight;
        ride.games.push_back(game);
    }
    gDoLensFlare = 0;
    ride.games.back().last_tick = game_frame;
    if (!ride.shot && game_frame >= kShotTick) {
        ride.shot = true;
        ShootRideFrame();
    }
    if (game_frame >= kEndTick) quit = 0;   // the player leaves the ride
}

class SampleCityMenuRide : public SampleCityGame {
protected:
    void SetUp() override {
        SampleCityGame::SetUp();
        std::snprintf(gAppPath, sizeof gAppPath, "%s", root.path().c_str());   // as start-up sets it
        // The front end's movie and fonts as the sample data generator writes them.
        ASSERT_TRUE(WriteSampleMenuFonts(root.path()));
        ASSERT_TRUE(WriteMenuMovies(root.path()));
        TestGameClock::now = 0;
        SetGameClock(TestGameClock::Read);
        SetGameSleeper(Wait);
        ResetTickTimer();
        ride = Ride{};
        g_bAppExit = 0;
        gNumCitiesOpen = 2;
        CSwfMenuManager::GetInstance().Reset();
        CSwfSelectCity::Instance().Reset();
        CAsyncRq::GetInstance().Clear();
        InitStringMng();
    }
    void TearDown() override {
        SetGameSleeper(nullptr);
        SetGameClock(nullptr);
        CSwfMenuManager::GetInstance().Reset();
        CAsyncRq::GetInstance().Clear();
        DeinitStringMng();
        g_bAppExit = 0;
        ShutdownDrawingSystem();   // the front end has quit: nothing to exit
    }
};

TEST_F(SampleCityMenuRide, TakeARideInMiamiFromTheMainMenuRunsTheRideByDayOrByNightAndComesBack) {
    DoFrontend();
    const std::string log = ReadTextFile(root.documents("debug.log"));
    EXPECT_EQ(ride.clicked, (std::vector<std::string>{"btnSplash", "buttonTakeARide", "miami", "pop_up_button1",
                                                      "buttonTakeARide", "miami", "pop_up_button2"}))
        << log;
    // Each answer left one request waiting, with the city screen back on top; the loop's next menu
    // update ran it as one ride.
    EXPECT_EQ(ride.most_waiting, 1);
    EXPECT_EQ(ride.top_while_waiting, "SelectCityMenu");
    ASSERT_EQ(ride.games.size(), 2u) << log;
    const int modes[] = {kSampleRideByDayMode, kSampleRideByNightMode};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "by day" : "by night");
        const Ride::Game& g = ride.games[size_t(i)];
        EXPECT_EQ(g.game_mode, modes[i]);
        EXPECT_EQ(g.score_type, kTakeARide);
        EXPECT_EQ(g.night, i);
        EXPECT_GE(g.last_tick, kEndTick);
        // Back in the front end, on the main menu.
        EXPECT_EQ(g.screen_after, "MenuMain");
    }
    EXPECT_TRUE(ride.shot);
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
    EXPECT_LT(ride.front_end_waits, kMaxFrontEndWaits);
}

}  // namespace
