// The four city mission trees on the sample data's front-end movie, reached as the cheats screen
// reaches them (the city screen opened for the mission select) and worked by window clicks through
// the display layer and the event pump: each tree's missions push the mission request, San
// Francisco's and Los Angeles' car parks the car-select request with its record; the interview film
// and New York's car park push nothing; nothing starts inside the movie's command. Each tree is
// drawn headless (build/menus_tree_*.png) and probed.
#include "menus/mission_trees.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "menus/CAsyncRq.h"
#include "menus/choice_screens.h"
#include "saves/game_data.h"
#include "support/front_end_menus.h"
#include "support/pictures_read.h"

TEST_FILE_READS_PICTURES();

namespace {
using front_end_test::Commands;
using front_end_test::FrontEndMenus;

// {kind, payload, record's first word, record's second word} (-1 for no record).
using Request = std::tuple<int, int, int, int>;
std::vector<Request> Drain() {
    std::vector<Request> out;
    for (SRqs r; CAsyncRq::GetInstance().PopRequest(r);)
        out.emplace_back(r.kind, r.payload, r.record ? r.record->first : -1, r.record ? r.record->second : -1);
    return out;
}

const Rgba kWhite{255, 255, 255, 255};
const Rgba kTitle{255, 200, 70, 255};

class MissionTrees : public FrontEndMenus {
protected:
    void SetUp() override {
        FrontEndMenus::SetUp();
        CSwfSelectCity::Instance().Reset();
        gNumCitiesOpen = 2;
    }
    void TearDown() override {
        CSwfSelectCity::Instance().Reset();
        FrontEndMenus::TearDown();
    }
    // The city screen as the mission select, then the city's tree by a click on the city.
    void ToTree(const char* city, const char* tree) {
        CSwfMenuManager_SwitchMenu("SelectCityMenu");
        CSwfSelectCity::Instance().SetCalledFrom(CSwfSelectCity::kFromCheats);
        ASSERT_TRUE(ClickOn("SelectCityMenu", city));
        ASSERT_EQ(Top(), tree);
        Commands().clear();
    }
    void Loaded() {
        Load();
        Click(240, 100);
        ASSERT_EQ(Top(), "MenuMain");
    }
};

TEST_F(MissionTrees, EachTreesMissionsQueueTheMissionAndTheCarParksTheCarSelect) {
    Loaded();
    struct Case {
        const char* city;
        const char* tree;
        const char* mission;   // a mission button, or null for a tree without missions
        int number;
        std::vector<Request> car_select;   // what the car-park button leaves; no button when empty
        const char* picture;
    };
    const Case cases[] = {
        {"miami", "MiamiTreeMenu", "Mission4", 4, {}, "menus_tree_miami.png"},
        {"sanfran", "SanFranTreeMenu", nullptr, 0, {{7, 0, 1, 1}}, "menus_tree_san_francisco.png"},
        // Two cities open: the mission select has no locks.
        {"losang", "LosAngelesTreeMenu", nullptr, 0, {{7, 0, 2, 2}}, "menus_tree_los_angeles.png"},
        {"newy", "NewYorkTreeMenu", nullptr, 0, {}, "menus_tree_new_york.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        ToTree(c.city, c.tree);
        if (c.mission) {
            ASSERT_TRUE(ClickOn(c.tree, c.mission));
            EXPECT_EQ(Commands(), std::vector<std::string>{"PlayMission|" + std::to_string(c.number)});
            EXPECT_EQ(Drain(), (std::vector<Request>{{2, c.number, -1, -1}}));
            EXPECT_EQ(Top(), c.tree);   // the game starts on the menus' next update, not here
        }
        if (!c.car_select.empty()) {
            ASSERT_TRUE(ClickOn(c.tree, "CarSelButton"));
            EXPECT_EQ(Drain(), c.car_select);
            EXPECT_EQ(Top(), c.tree);
        }
        const SurfaceSnapshot s = Picture(c.picture, std::string("the ") + c.tree +
                                                         ": the city's missions as buttons under its caption (or a "
                                                         "line saying it has none), a car-park button where the city "
                                                         "has one, and the back arrow");
        EXPECT_GT(CountNear(s, 140, 8, 340, 32, kTitle, 30), 40);   // the caption
        if (c.mission) {
            EXPECT_GT(CountNear(s, 30, 56, 165, 92, kWhite, 40), 20);   // the first mission's label
        } else {
            EXPECT_GT(CountNear(s, 60, 120, 420, 142, kWhite, 40), 40);   // the line saying there are none
        }
        if (!c.car_select.empty()) {
            int x = 0, y = 0;
            ASSERT_TRUE(front_end_test::CentreOf(At(c.tree, "CarSelButton"), x, y));
            EXPECT_GT(CountNear(s, x - 60, y - 9, x + 60, y + 9, kWhite, 40), 20);   // the car-park button's label
        }
        // The back arrow leads to the city screen, still the mission select.
        ASSERT_TRUE(ClickOn(c.tree, "backBtn"));
        EXPECT_EQ(Top(), "SelectCityMenu");
        EXPECT_EQ(CSwfSelectCity::Instance().GetCalledFrom(), CSwfSelectCity::kFromCheats);
    }
}

TEST_F(MissionTrees, TheInterviewIsMissionZeroAndTheTreesTakeTheirCommandsByName) {
    Loaded();
    ToTree("miami", "MiamiTreeMenu");
    ASSERT_TRUE(ClickOn("MiamiTreeMenu", "Mission0"));
    EXPECT_EQ(Drain(), (std::vector<Request>{{2, 0, -1, -1}}));
    struct Row {
        CSwfMenu* tree;
        const char* command;
        const char* argument;
        std::vector<Request> want;
    };
    const Row rows[] = {
        {&CSwfMiamiTree::Instance(), "PlayMission", "0", {{2, 0, -1, -1}}},
        {&CSwfSanFranTree::Instance(), "playmission", "0", {{2, 0, -1, -1}}},
        {&CSwfLATree::Instance(), "PLAYMISSION", "not a number", {{2, 0, -1, -1}}},
        {&CSwfNYTree::Instance(), "PlayMission", "44", {{2, 44, -1, -1}}},
        // Los Angeles takes the car park from its argument, San Francisco always car park 1.
        {&CSwfLATree::Instance(), "CarSel", "3", {{7, 0, 3, 2}}},
        {&CSwfSanFranTree::Instance(), "CarSel", "3", {{7, 0, 1, 1}}},
        {&CSwfSanFranTree::Instance(), "carsel", nullptr, {{7, 0, 1, 1}}},
        // Accepted and ignored.
        {&CSwfNYTree::Instance(), "CarSel", "3", {}},
        {&CSwfMiamiTree::Instance(), "PlayInter", nullptr, {}},
        // Miami has no car park of its own: the common commands, which do nothing with it.
        {&CSwfMiamiTree::Instance(), "CarSel", "1", {}},
        {&CSwfLATree::Instance(), "PlayInter", nullptr, {}},
        {&CSwfNYTree::Instance(), nullptr, "3", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.tree->GetName()) + " " + (r.command ? r.command : "(null)"));
        r.tree->OnFSCommand(r.command, r.argument);
        EXPECT_EQ(Drain(), r.want);
        EXPECT_EQ(Top(), "MiamiTreeMenu");
    }
    // Any other command is a common one.
    CSwfNYTree::Instance().OnFSCommand("SwitchMenu", "MenuMain");
    EXPECT_EQ(Top(), "MenuMain");
}

}  // namespace
