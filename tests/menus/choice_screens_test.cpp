// The city, day-or-night and training screens on the sample data's front-end movie, worked as a
// player does (window clicks through the display layer and the event pump) from the main menu:
// the padlocks by the number of open cities, a locked city's clip sent back to its first frame, the
// day-or-night question on the pop-up, the requests each choice leaves on the menu request queue
// (nothing starts inside the movie's command), the cheats screen's use of the city screen to open
// the mission trees, and the render picker's stepping. The city screen is drawn headless
// (build/menus_select_city*.png) and its padlocks probed.
#include "menus/choice_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "menus/CAsyncRq.h"
#include "menus/CSwfPopUpMenu.h"
#include "menus/cheats.h"
#include "menus/main_menus.h"
#include "menus/menu_choices.h"
#include "saves/game_data.h"
#include "support/front_end_menus.h"
#include "support/pictures_read.h"

TEST_FILE_READS_PICTURES();

namespace {
using front_end_test::Commands;
using front_end_test::FrontEndMenus;

using Requests = std::vector<std::pair<int, int>>;   // {kind, payload}, first in first

// Takes every waiting request off the queue.
Requests Drain() {
    Requests out;
    for (SRqs r; CAsyncRq::GetInstance().PopRequest(r);) out.push_back({r.kind, r.payload});
    return out;
}

constexpr int kAllCitiesCheat = 6;
const Rgba kPadlock{180, 150, 40, 255};   // the sample movie's padlock fill

class ChoiceScreens : public FrontEndMenus {
protected:
    void SetUp() override {
        FrontEndMenus::SetUp();
        CSwfSelectCity::Instance().Reset();
        gNumCitiesOpen = 2;
        gCheatsAllowed[kAllCitiesCheat] = 0;
    }
    void TearDown() override {
        gNumCitiesOpen = 2;
        gCheatsAllowed[kAllCitiesCheat] = 0;
        CSwfSelectCity::Instance().Reset();
        FrontEndMenus::TearDown();
    }
    // From the splash to the main menu, then through its button `button` to `screen`.
    void FromMainMenu(const char* button, const char* screen) {
        Load();
        ASSERT_EQ(Top(), "splash");
        Click(240, 100);
        ASSERT_EQ(Top(), "MenuMain");
        ASSERT_TRUE(ClickOn("MenuMain", button));
        ASSERT_EQ(Top(), screen);
        Commands().clear();
    }
    static bool Visible(const char* screen, const char* path) {
        gameswf::character* c = At(screen, path);
        return c && c->get_visible();
    }
    static gameswf::sprite_instance* Sprite(const char* screen, const char* path) {
        gameswf::character* c = At(screen, path);
        return c ? c->to_sprite() : nullptr;
    }
    // Padlock pixels over Los Angeles (left) and New York (right) in a picture of the city screen.
    static int LockPixels(const SurfaceSnapshot& s, bool new_york) {
        const int x = new_york ? 254 : 54;
        return CountNear(s, x, 174, x + 26, 194, kPadlock, 12);
    }
};

TEST_F(ChoiceScreens, TheCityScreenNamesTheFourCitiesAndPadlocksThoseNotOpen) {
    struct Row {
        int cities_open;
        bool cheat;
        bool los_angeles_locked, new_york_locked;
    };
    const Row rows[] = {{2, false, true, true}, {3, false, false, true}, {4, false, false, false}, {2, true, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE("cities open " + std::to_string(r.cities_open) + (r.cheat ? ", all-cities cheat" : ""));
        gNumCitiesOpen = r.cities_open;
        gCheatsAllowed[kAllCitiesCheat] = r.cheat ? 1 : 0;
        CSwfMenuManager::GetInstance().Reset();
        FromMainMenu("buttonTakeARide", "SelectCityMenu");
        EXPECT_EQ(Visible("SelectCityMenu", "laLocker"), r.los_angeles_locked);
        EXPECT_EQ(Visible("SelectCityMenu", "nyLock"), r.new_york_locked);
        const char* fields[] = {"miami.textfield.txt", "sanfran.textfield.txt", "losang.textfield.txt",
                                "newy.textfield.txt"};
        for (int city = 0; city < 4; ++city) EXPECT_EQ(TextAt("SelectCityMenu", fields[city]), GetStringByID(111 + city));
        if (r.cities_open == 2 && !r.cheat) {
            const SurfaceSnapshot s = Picture("menus_select_city.png",
                                              "the city screen with two cities open: Miami, San Francisco, and Los "
                                              "Angeles and New York under yellow padlocks");
            EXPECT_GT(LockPixels(s, false), 200);
            EXPECT_GT(LockPixels(s, true), 200);
            // The city names in white on their buttons.
            EXPECT_GT(CountNear(s, 60, 100, 220, 120, {255, 255, 255, 255}, 40), 40);
        }
        if (r.cheat) {
            const SurfaceSnapshot s = Picture("menus_select_city_all_open.png",
                                              "the city screen with the all-cities cheat on: four cities, no padlock");
            EXPECT_EQ(LockPixels(s, false), 0);
            EXPECT_EQ(LockPixels(s, true), 0);
        }
    }
}

TEST_F(ChoiceScreens, TwoCitiesOpenLosAngelesShowsItsLockAndMiamiAsksDayOrNight) {
    FromMainMenu("buttonTakeARide", "SelectCityMenu");
    // Los Angeles is locked: its clip goes back to its first frame and stops; nothing is queued.
    // The touch tells the screen first, as the finger goes down; the click then chooses.
    ASSERT_TRUE(ClickOn("SelectCityMenu", "losang"));
    EXPECT_EQ(Commands(), (std::vector<std::string>{"TouchCity|2", "SelectIndex|2"}));
    gameswf::sprite_instance* la = Sprite("SelectCityMenu", "losang");
    ASSERT_NE(la, nullptr);
    EXPECT_EQ(la->get_current_frame(), 0);
    EXPECT_EQ(la->get_play_state(), gameswf::sprite_instance::STOP);
    EXPECT_EQ(Top(), "SelectCityMenu");
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
    // A touch on New York shows its lock the same way.
    gameswf::sprite_instance* ny = Sprite("SelectCityMenu", "newy");
    ASSERT_NE(ny, nullptr);
    Menu()->GotoFrame(ny, 6, true);
    CSwfSelectCity::Instance().OnFSCommand("TouchCity", "3");
    EXPECT_EQ(ny->get_current_frame(), 0);
    EXPECT_EQ(ny->get_play_state(), gameswf::sprite_instance::STOP);

    // Miami: the pop-up asks day or night with its back button unlocked; its first button queues a
    // ride by day once the box has gone.
    ASSERT_TRUE(ClickOn("SelectCityMenu", "miami"));
    EXPECT_EQ(CSwfSelectCity_GetSelectedCity(), 0u);
    ASSERT_EQ(Top(), "PopupMenu");
    EXPECT_EQ(TextAt("PopupMenu", "ConfMessage"), GetStringByID(352));
    EXPECT_EQ(TextAt("PopupMenu", "pop_up_button1.txt"), GetStringByID(96));
    EXPECT_EQ(TextAt("PopupMenu", "pop_up_button2.txt"), GetStringByID(97));
    gameswf::sprite_instance* back = Sprite("PopupMenu", "backButton");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->enabled);
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);   // nothing until the player answers
    {
        const SurfaceSnapshot s = Picture("menus_day_or_night.png", "the day-or-night question over the city screen: "
                                                                    "\"Day or night?\" with the buttons Day and Night");
        // The question and both answers in white inside the box (its buttons' panels left and right).
        EXPECT_GT(CountNear(s, 100, 88, 380, 118, {255, 255, 255, 255}, 40), 60);
        EXPECT_GT(CountNear(s, 104, 190, 204, 226, {255, 255, 255, 255}, 40), 20);
        EXPECT_GT(CountNear(s, 276, 190, 376, 226, {255, 255, 255, 255}, 40), 20);
    }
    ASSERT_TRUE(ClickOn("PopupMenu", "pop_up_button1"));
    EXPECT_EQ(Top(), "SelectCityMenu");
    EXPECT_EQ(Drain(), (Requests{{1, 1}}));

    // San Francisco by night through the second button.
    ASSERT_TRUE(ClickOn("SelectCityMenu", "sanfran"));
    ASSERT_EQ(Top(), "PopupMenu");
    ASSERT_TRUE(ClickOn("PopupMenu", "pop_up_button2"));
    EXPECT_EQ(CSwfSelectCity_GetSelectedCity(), 1u);
    EXPECT_EQ(Drain(), (Requests{{1, 0}}));

    // The back button closes the question without a ride.
    ASSERT_TRUE(ClickOn("SelectCityMenu", "miami"));
    ASSERT_EQ(Top(), "PopupMenu");
    ASSERT_TRUE(ClickOn("PopupMenu", "backButton"));
    EXPECT_EQ(Top(), "SelectCityMenu");
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
}

TEST_F(ChoiceScreens, ThreeCitiesOpenLosAngelesRidesByNightAtOnceAndNewYorkStaysLocked) {
    gNumCitiesOpen = 3;
    FromMainMenu("buttonTakeARide", "SelectCityMenu");
    ASSERT_TRUE(ClickOn("SelectCityMenu", "losang"));
    EXPECT_EQ(Top(), "SelectCityMenu");   // no pop-up
    EXPECT_EQ(CSwfSelectCity_GetSelectedCity(), 2u);
    EXPECT_EQ(Drain(), (Requests{{1, 0}}));
    ASSERT_TRUE(ClickOn("SelectCityMenu", "newy"));
    gameswf::sprite_instance* ny = Sprite("SelectCityMenu", "newy");
    ASSERT_NE(ny, nullptr);
    EXPECT_EQ(ny->get_current_frame(), 0);
    EXPECT_EQ(ny->get_play_state(), gameswf::sprite_instance::STOP);
    EXPECT_EQ(Top(), "SelectCityMenu");
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
}

TEST_F(ChoiceScreens, WithTheAllCitiesCheatEveryCityAsksAndTouchesDoNothing) {
    gCheatsAllowed[kAllCitiesCheat] = 1;
    FromMainMenu("buttonTakeARide", "SelectCityMenu");
    gameswf::sprite_instance* ny = Sprite("SelectCityMenu", "newy");
    ASSERT_NE(ny, nullptr);
    Menu()->GotoFrame(ny, 6, true);
    CSwfSelectCity::Instance().OnFSCommand("TouchCity", "3");
    EXPECT_EQ(ny->get_current_frame(), 6);
    EXPECT_EQ(ny->get_play_state(), gameswf::sprite_instance::PLAY);
    // New York asks day or night like any open city but Los Angeles.
    ASSERT_TRUE(ClickOn("SelectCityMenu", "newy"));
    ASSERT_EQ(Top(), "PopupMenu");
    ASSERT_TRUE(ClickOn("PopupMenu", "pop_up_button1"));
    EXPECT_EQ(CSwfSelectCity_GetSelectedCity(), 3u);
    EXPECT_EQ(Drain(), (Requests{{1, 1}}));
    ASSERT_TRUE(ClickOn("SelectCityMenu", "losang"));
    EXPECT_EQ(Drain(), (Requests{{1, 0}}));
}

TEST_F(ChoiceScreens, ACityThatIsNoNumberIsMiamiAndOneOutsideTheFourStillAsks) {
    FromMainMenu("buttonTakeARide", "SelectCityMenu");
    CSwfSelectCity& city = CSwfSelectCity::Instance();
    const struct {
        const char* argument;
        unsigned selected;
    } rows[] = {{"abc", 0u}, {"", 0u}, {nullptr, 0u}, {"9", 9u}, {"-4", 0xFFFFFFFCu}, {"99999999999", 0x7FFFFFFFu}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.argument ? r.argument : "(null)");
        city.OnFSCommand("SelectIndex", r.argument);
        EXPECT_EQ(city.GetSelectedCity(), r.selected);
        EXPECT_EQ(Top(), "PopupMenu");
        Menu()->PopMenu();
        ASSERT_EQ(Top(), "SelectCityMenu");
    }
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
    // A null command does nothing; another command goes to the common ones.
    city.OnFSCommand(nullptr, "0");
    EXPECT_EQ(Top(), "SelectCityMenu");
    city.OnFSCommand("SwitchMenu", "MenuMain");
    EXPECT_EQ(Top(), "MenuMain");
}

TEST_F(ChoiceScreens, OpenedFromTheCheatsScreenTheCityScreenOpensTheMissionTrees) {
    FromMainMenu("buttonTakeARide", "SelectCityMenu");
    CSwfSelectCity& city = CSwfSelectCity::Instance();
    const struct {
        const char* argument;
        const char* tree;
    } rows[] = {{"0", "MiamiTreeMenu"}, {"1", "SanFranTreeMenu"}, {"2", "LosAngelesTreeMenu"}, {"3", "NewYorkTreeMenu"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.tree);
        CSwfMenuManager_SwitchMenu("SelectCityMenu");
        city.SetCalledFrom(CSwfSelectCity::kFromCheats);
        // Two cities open: no lock applies here.
        city.OnFSCommand("SelectIndex", r.argument);
        EXPECT_EQ(Top(), r.tree);
        EXPECT_EQ(std::to_string(city.GetSelectedCity()), r.argument);
    }
    CSwfMenuManager_SwitchMenu("SelectCityMenu");
    // A number outside the four does nothing; a touch goes to the common commands (nothing there).
    city.OnFSCommand("SelectIndex", "5");
    EXPECT_EQ(Top(), "SelectCityMenu");
    EXPECT_EQ(city.GetSelectedCity(), 3u);
    gameswf::sprite_instance* ny = Sprite("SelectCityMenu", "newy");
    ASSERT_NE(ny, nullptr);
    Menu()->GotoFrame(ny, 6, true);
    city.OnFSCommand("TouchCity", "3");
    EXPECT_EQ(ny->get_current_frame(), 6);
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
    // The padlocks are hidden for the mission select.
    CSwfMenuManager_SwitchMenu("MenuMain");
    city.SetCalledFrom(CSwfSelectCity::kFromCheats);
    CSwfMenuManager_SwitchMenu("SelectCityMenu");
    EXPECT_FALSE(Visible("SelectCityMenu", "laLocker"));
    EXPECT_FALSE(Visible("SelectCityMenu", "nyLock"));
    // The main menu's take-a-ride button makes it the free ride's screen again.
    CSwfMenuManager_SwitchMenu("MenuMain");
    ASSERT_TRUE(ClickOn("MenuMain", "buttonTakeARide"));
    EXPECT_EQ(city.GetCalledFrom(), CSwfSelectCity::kFromMainMenu);
    EXPECT_TRUE(Visible("SelectCityMenu", "laLocker"));
    ASSERT_TRUE(ClickOn("SelectCityMenu", "miami"));
    EXPECT_EQ(Top(), "PopupMenu");
}

TEST_F(ChoiceScreens, ACallerOfNeitherKindIgnoresEveryCommand) {
    FromMainMenu("buttonTakeARide", "SelectCityMenu");
    CSwfSelectCity& city = CSwfSelectCity::Instance();
    city.SetCalledFrom(static_cast<CSwfSelectCity::CalledFrom>(2));
    city.OnFSCommand("SelectIndex", "1");
    city.OnFSCommand("SwitchMenu", "MenuMain");
    EXPECT_EQ(Top(), "SelectCityMenu");
    EXPECT_EQ(city.GetSelectedCity(), 0xFFFFFFFFu);
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
}

TEST_F(ChoiceScreens, TheDayOrNightScreenQueuesTheRideOfEachButton) {
    FromMainMenu("buttonTakeARide", "SelectCityMenu");
    CSwfMenuManager_SwitchMenu("DayOrNightMenu");
    ASSERT_EQ(Top(), "DayOrNightMenu");
    ASSERT_TRUE(ClickOn("DayOrNightMenu", "Day"));
    ASSERT_TRUE(ClickOn("DayOrNightMenu", "Night"));
    EXPECT_EQ(Commands(), (std::vector<std::string>{"Day|", "Night|"}));
    EXPECT_EQ(Drain(), (Requests{{1, 1}, {1, 0}}));
    EXPECT_EQ(Top(), "DayOrNightMenu");
    // Its back button is a common command.
    ASSERT_TRUE(ClickOn("DayOrNightMenu", "backBtn"));
    EXPECT_EQ(Top(), "SelectCityMenu");
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
}

TEST_F(ChoiceScreens, TheTrainingScreenNamesItsCoursesAndQueuesOneRequestPerChoice) {
    FromMainMenu("buttonTraining", "TrainingMenu");
    EXPECT_EQ(TextAt("TrainingMenu", "TainingCarPark.txt"), GetStringByID(101));
    EXPECT_EQ(TextAt("TrainingMenu", "TrainingDesert.txt"), GetStringByID(102));
    {
        const SurfaceSnapshot s = Picture("menus_training.png", "the training screen: the caption \"Training\" over "
                                                                "the two courses, Car park and Desert");
        EXPECT_GT(CountNear(s, 160, 8, 320, 32, {255, 200, 70, 255}, 30), 40);   // the caption
        for (const char* course : {"TainingCarPark", "TrainingDesert"}) {
            int x = 0, y = 0;
            ASSERT_TRUE(front_end_test::CentreOf(At("TrainingMenu", course), x, y));
            EXPECT_GT(CountNear(s, x - 60, y - 9, x + 60, y + 9, {255, 255, 255, 255}, 40), 30) << course;
        }
    }
    ASSERT_TRUE(ClickOn("TrainingMenu", "TainingCarPark"));
    EXPECT_EQ(Commands(), std::vector<std::string>{"PlayCarPar|"});
    EXPECT_EQ(Drain(), (Requests{{9, 200}}));
    ASSERT_TRUE(ClickOn("TrainingMenu", "TrainingDesert"));
    EXPECT_EQ(Drain(), (Requests{{9, 250}}));
    EXPECT_EQ(Top(), "TrainingMenu");
    ASSERT_TRUE(ClickOn("TrainingMenu", "backBtn"));
    EXPECT_EQ(Top(), "MenuMain");
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
}

TEST_F(ChoiceScreens, TheRenderPickerStepsWithinItsTable) {
    // Nothing builds it and the movie has no clip for it: it works unbound.
    Load();
    CSwfSelectRender picker;
    int count = 0;
    const CSwfSelectRender::MovieFile* files = CSwfSelectRender::MovieFiles(&count);
    ASSERT_GE(count, 2);
    EXPECT_EQ(files[0].render, 0);
    EXPECT_EQ(files[0].variant, -1);
    EXPECT_EQ(files[count - 1].render, 70);
    EXPECT_EQ(picker.GetRenderIndex(), 1);
    picker.Show();
    picker.OnFSCommand("RenderPrev", nullptr);
    EXPECT_EQ(picker.GetRenderIndex(), 0);
    picker.OnFSCommand("RenderPrev", nullptr);
    EXPECT_EQ(picker.GetRenderIndex(), 0);
    for (int i = 0; i < count + 3; ++i) picker.OnFSCommand("renderNEXT", nullptr);
    EXPECT_EQ(picker.GetRenderIndex(), count - 1);
    EXPECT_NE(Log().find("the movie has no clip \"RendersMenu\""), std::string::npos);
}

}  // namespace
