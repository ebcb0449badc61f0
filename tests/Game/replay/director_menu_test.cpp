// The director's icon menu: the two tables, the keys and their bits, the walk along the top row
// (disabled items passed over, the wrap between exit and play), the commands of the items, the
// pause item, rewind, the per-tick enabling and the change-camera commands.
#include <string>
#include <vector>

#include "Game/replay/director_test_support.h"

namespace {

// The main menu shown with `item` selected, at a tick in the middle of the replay.
void MainMenuAt(int item) {
    Director.menu = DirectorMainMenu;
    Director.menu_item = item;
    Director.frame = 500;
}

TEST_F(DirectorTest, TheTablesHoldTheirFourIconsInARow) {
    struct Want {
        int id, text, column, link;
        const char* icon;
    };
    const Want main_items[] = {{1, 218, 0, 2, "PLAYPAU"}, {2, 219, 1, 6, "AUTO"}, {6, 223, 2, 8, "ADDCAM"}, {8, 225, 3, 0, "OK"}};
    const Want pause_items[] = {{27, 217, 0, 2, "PAUSE"}, {2, 219, 1, 6, "AUTO"}, {6, 223, 2, 8, "ADDCAM"}, {8, 225, 3, 0, "OK"}};
    for (auto [table, want] : {std::pair{DirectorMainMenu, main_items}, std::pair{DirectorPauseMenu, pause_items}}) {
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(want[i].id);
            EXPECT_EQ(table[i].id, want[i].id);
            EXPECT_EQ(table[i].text_id, want[i].text);
            EXPECT_EQ(table[i].column, want[i].column);
            EXPECT_EQ(table[i].row, 0);
            EXPECT_EQ(table[i].link, want[i].link);
            EXPECT_STREQ(table[i].icon_name, want[i].icon);
            EXPECT_EQ(table[i].parent, 0);
            EXPECT_EQ(table[i].flags, want[i].id == 6 ? 0x10u : 0u);
            EXPECT_EQ(table[i].link_alt, want[i].id == 6 ? 9 : 0);
        }
        EXPECT_EQ(table[4].id, 0xFFFF);
        EXPECT_EQ(table[4].text_id, -1);
    }
    // Without a loaded level no icon texture is found: the items are drawn as plain squares.
    InitialiseDirectorMenus();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(DirectorMainMenu[i].icon, nullptr);
}

TEST_F(DirectorTest, KeysBecomeOneBitPerPressOrTheBitsOfEveryHeldKey) {
    struct Case {
        const char* name;
        std::vector<int> pressed;
        int want;
    };
    // With debounce set the last key of the order shift, minus, plus, left, right, up, down,
    // select wins.
    const Case cases[] = {{"nothing", {}, 0},          {"left", {203}, 0x01},     {"right", {205}, 0x02},
                          {"up", {200}, 0x04},         {"down", {208}, 0x08},     {"enter", {28}, 0x10},
                          {"space", {57}, 0x10},       {"minus", {74}, 0x20},     {"plus", {78}, 0x40},
                          {"left shift", {42}, 0x80},  {"right shift", {54}, 0x80}, {"shift and left", {42, 203}, 0x01},
                          {"left and select", {203, 28}, 0x10}, {"up and down", {200, 208}, 0x08},
                          {"end is not a menu key", {207}, 0}};
    Director.debounce = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReleaseAll();
        for (int k : c.pressed) Press(k);
        EXPECT_EQ(ReplayDebounce(), c.want);
    }
    // A key held since the previous read is no press.
    ReleaseAll();
    Hold(203);
    EXPECT_EQ(ReplayDebounce(), 0);
    // Without debounce: every held key, end included.
    Director.debounce = 0;
    ReleaseAll();
    for (int k : {203, 208, 57, 78, 54, 207}) Hold(k);
    EXPECT_EQ(ReplayDebounce(), 0x01 | 0x08 | 0x10 | 0x40 | 0x80 | 0x100);
}

TEST_F(DirectorTest, TheTopRowIsWalkedWithTheArrowKeys) {
    struct Case {
        const char* name;
        int from, keys;
        std::vector<int> disabled;
        int want;
    };
    const Case cases[] = {{"right from play", 1, 2, {}, 2},
                          {"right from auto", 2, 2, {}, 6},
                          {"right from switch camera", 6, 2, {}, 8},
                          {"right from exit wraps to play", 8, 2, {}, 1},
                          {"left from play wraps to exit", 1, 1, {}, 8},
                          {"left from exit", 8, 1, {}, 6},
                          {"left from auto", 2, 1, {}, 1},
                          {"right passes over a disabled item", 1, 2, {2}, 6},
                          {"left passes over a disabled item", 6, 1, {2}, 1},
                          {"left onto a disabled play goes to exit", 2, 1, {1}, 8},
                          {"right from exit wraps even when play is disabled", 8, 2, {1}, 1},
                          {"left from a disabled play wraps too", 1, 1, {1, 8}, 8},
                          {"down on the switch-camera head does nothing", 6, 8, {}, 6},
                          {"down elsewhere follows nothing", 2, 8, {}, 2},
                          {"up on the top row does nothing", 2, 4, {}, 2},
                          {"no key", 2, 0, {}, 2},
                          {"an unknown key value is logged", 2, 0x20, {}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDirector();
        MainMenuAt(c.from);
        for (int id : c.disabled) EnableItem(id, 0);
        ReplayMenuHandler(c.keys);
        EXPECT_EQ(Director.menu_item, c.want);
        EXPECT_EQ(Director.previous_menu_item, c.from);
    }
}

TEST_F(DirectorTest, TheMenuStaysInertOnASelectionItsTableDoesNotHold) {
    Director.menu = DirectorPauseMenu;
    Director.menu_item = 8;
    ReplayMenuHandler(2);   // right from exit goes to play, which the pause table does not hold
    EXPECT_EQ(Director.menu_item, 1);
    for (int keys : {1, 2, 4, 8, 0x10}) ReplayMenuHandler(keys);
    EXPECT_EQ(Director.menu_item, 1);
    EXPECT_EQ(Director.mode, 0);
    // No menu, or no selection: nothing.
    Director.menu = nullptr;
    ReplayMenuHandler(2);
    EXPECT_EQ(Director.menu_item, 1);
}

TEST_F(DirectorTest, EachItemFiresItsCommand) {
    SetWaypoints(20);
    PlacePlayer(0, 0, 0);
    struct Case {
        const char* name;
        int mode, item;
        int want_mode, want_item;
    };
    const Case cases[] = {{"play", 12, 1, 4, 27},
                          {"auto director", 12, 2, 3, 27},
                          {"exit", 12, 8, 0, -1},
                          {"pause while auto-directing", 3, 27, 1, 2},
                          {"pause while fast-forwarding", 6, 27, 1, 3},
                          {"pause while playing", 4, 27, 1, 1},
                          {"fast forward (not in a table)", 12, 3, 6, 27},
                          {"single step (not in a table)", 12, 4, 5, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDirector();
        SetWaypoints(20);
        Director.replay_length = 3000;
        Director.mode = c.mode;
        MainMenuAt(c.item);
        if (c.item == 27) Director.menu = DirectorPauseMenu;
        ClearCallLog();
        HandleMenuCommand(c.item);
        EXPECT_EQ(Director.mode, c.want_mode);
        if (c.want_item >= 0) { EXPECT_EQ(Director.menu_item, c.want_item); }
        if (c.item == 8) {
            // A soft switch-off: the cameras stay, and the game's pause menu opens.
            EXPECT_EQ(CallLog().back(), "PauseGame(1)");
            EXPECT_EQ(Director.replay_over, 0);
        }
    }
}

TEST_F(DirectorTest, SelectOnPauseWhileAutoDirectingReturnsToTheMenuWithAutoSelected) {
    SetWaypoints(20);
    Director.replay_length = 3000;
    Director.frame = 200;
    SetDirectorMode(3, 0, 0);
    EXPECT_EQ(Director.menu_item, 27);
    Press(28);
    TickAt(201);
    EXPECT_EQ(Director.mode, 1);
    EXPECT_EQ(Director.menu_item, 2);
}

TEST_F(DirectorTest, TheSwitchCameraItemMakesACameraOfTheNextKindNow) {
    SetWaypoints(20);
    PlacePlayer(0, 0, 0);
    Director.replay_length = 3000;
    Director.mode = 12;
    MainMenuAt(6);
    AddCameras({2, 300});
    HandleMenuCommand(6);
    // The list is replaced by one camera starting now: the watch camera (cycle index 1).
    EXPECT_EQ(switchCameraIndex, 1);
    EXPECT_EQ(Starts(), (std::vector<int>{500}));
    EXPECT_EQ(Director.camera_list[0]->type, 17);
    EXPECT_EQ(Director.current_camera.type, 17);
    EXPECT_EQ(cameraview, 17);
}

// The single-step command (no table holds its icon): the game resumes for the tick in which it is
// fired, and the next director step plays that tick's camera and pauses again on the menu with
// the step's item.
TEST_F(DirectorTest, ASingleStepPlaysOneTickAndPausesAgain) {
    SetWaypoints(20);
    AddCameras({2, 300});
    Director.current_camera = Camera(0, 2);
    Director.frame = 300;
    SetDirectorMode(12, 1, 0);
    ClearCallLog();
    HandleMenuCommand(4);
    EXPECT_EQ(Director.mode, 5);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"PauseGame(0)"}));
    ClearCallLog();
    TickAt(301);
    EXPECT_EQ(Director.mode, 1);
    EXPECT_EQ(Director.menu_item, 4);
    EXPECT_EQ(Director.active_camera, Director.camera_list[1]);
    EXPECT_EQ(CallsAmong({"PauseSounds", "PauseGame(0)", "PauseGame(1)"}),
              (std::vector<std::string>{"PauseSounds", "PauseGame(1)"}));
    TickAt(302);   // from tick 2 on the menu at the start pauses on
    EXPECT_EQ(Director.mode, 12);
    EXPECT_EQ(Director.menu_item, 4);
}

TEST_F(DirectorTest, RewindRestartsTheReplayFromTickThree) {
    Director.frame = 2;
    EXPECT_EQ(DirectorMenuRewind(), 0);
    EXPECT_EQ(director_test::WantedExit, 0);
    EXPECT_EQ(quit, 1);
    Director.frame = 3;
    EXPECT_EQ(DirectorMenuRewind(), 1);
    EXPECT_EQ(director_test::WantedExit, 5);
    EXPECT_EQ(quit, 0);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"CloseFrontendScreen", "ShowLoadingBar"}));
}

TEST_F(DirectorTest, ItemsAreEnabledEveryTickByWhatCanBeDone) {
    struct Case {
        const char* name;
        int frame, view;
        bool camera_now;
        int item;
        std::vector<int> want_disabled;
        int want_item;
    };
    const Case cases[] = {
        {"in the middle with a camera", 500, 0, true, 2, {}, 2},
        {"before tick 3 rewind is off", 2, 0, true, 2, {}, 2},
        // Rewind would be selected at the end, but no table holds it: exit is.
        {"at the end everything but exit", 3000, 0, true, 2, {1, 2, 6}, 8},
        {"at the end exit stays selected", 3000, 0, true, 8, {1, 2, 6}, 8},
        {"no camera active", 500, 0, false, 2, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDirector();
        Director.replay_length = 3000;
        MainMenuAt(c.item);
        Director.frame = c.frame;
        cameraview = uint8_t(c.view);
        if (c.camera_now) AddCameras({0});
        InitialiseEnabledItems();
        std::vector<int> disabled;
        for (int i = 0; i < 4; ++i)
            if (DirectorMainMenu[i].flags & 4) disabled.push_back(DirectorMainMenu[i].id);
        EXPECT_EQ(disabled, c.want_disabled);
        EXPECT_EQ(Director.menu_item, c.want_item);
    }
    // At the end before tick 3 the selection is exit.
    ResetDirector();
    MainMenuAt(2);
    Director.replay_length = 2;
    Director.frame = 2;
    InitialiseEnabledItems();
    EXPECT_EQ(Director.menu_item, 8);
    // EnableItem answers whether the item was enabled, 0 for an id not in the table.
    ResetDirector();
    Director.menu = DirectorMainMenu;
    EXPECT_EQ(EnableItem(2, 0), 1);
    EXPECT_EQ(EnableItem(2, 1), 0);
    EXPECT_EQ(EnableItem(13, 0), 0);
    EXPECT_EQ(GetMenuItemParent(6)->id, 2);
    EXPECT_EQ(GetMenuItemParent(1), nullptr);
    EXPECT_EQ(GetRootMenuItem(2), nullptr);
    EXPECT_EQ(GetMenuItemPtr(0), nullptr);
}

// The change-camera commands (the sub-menu below item 7 that no table holds) act on the current
// camera when called directly.
TEST_F(DirectorTest, TheChangeCameraCommandsShapeTheCurrentCamera) {
    PlacePlayer(0, 0, 0);
    SetWaypoints(20);
    Director.replay_length = 3000;
    Director.frame = 500;
    Director.mode = 12;
    Director.menu = DirectorMainMenu;
    DIRECTOR_CAMERA& current = Director.current_camera;

    // 13: in car; with no pursuer the live view goes into the player's car.
    cameraview = 0;
    ChangeReplayCameraMenu(13);
    EXPECT_EQ(cameraview, 2);
    EXPECT_EQ(current.type, 2);
    // 13 with a pursuer: the camera becomes in-car; another id under 13 steps to the next pursuer.
    PoliceCar(4, 2000, 0);
    current = Camera(0);
    ChangeReplayCameraMenu(13);
    EXPECT_EQ(current.type, 2);

    // 14: chase; without pursuers the target becomes the player, then the default chase camera.
    civilian_ai_data[4] = CIVILIAN_AI_DATA{};
    current = Camera(2);
    current.target_car = 5;
    ChangeReplayCameraMenu(14);
    EXPECT_EQ(current.type, 0);
    EXPECT_EQ(current.target_car, 0);
    EXPECT_EQ(current.distance, 1280);
    EXPECT_EQ(cameraview, 0);
    // The items below the heads are in no table: their commands cannot be reached by id.
    Director.menu_item = 6;
    ChangeReplayCameraMenu(35);
    EXPECT_EQ(Director.mode, 12);
    EXPECT_EQ(Director.menu_item, 6);

    // 15: tripod; a chase camera becomes a watch camera where it stands.
    Director.mode = 12;
    current = Camera(0);
    current.position[0] = 700;
    current.position[2] = -900;
    ChangeReplayCameraMenu(15);
    EXPECT_EQ(current.type, 17);
    EXPECT_EQ(current.holding_position[0], 700);
    EXPECT_EQ(current.holding_position[2], -900);
    // 16: move the start tick; 17: delete the active camera; 18: commit.
    ChangeReplayCameraMenu(16);
    EXPECT_EQ(Director.mode, 9);
    Director.mode = 12;
    AddCameras({100, 400});
    ChangeReplayCameraMenu(17);
    EXPECT_EQ(Starts(), (std::vector<int>{100}));
    EXPECT_EQ(Director.menu_item, 7);   // a camera is still active at tick 500
    ChangeReplayCameraMenu(17);
    EXPECT_EQ(Director.camera_count, 0);
    EXPECT_EQ(Director.menu_item, 6);
    AddCameras({100});
    Director.modifying = 1;
    cameraview = 17;
    holding_camera_position.x = 4321.0f;
    ChangeReplayCameraMenu(18);
    EXPECT_EQ(Director.modifying, 0);
    EXPECT_EQ(Director.camera_list[0]->holding_position[0], 4321);
    EXPECT_EQ(current.holding_position[0], 4321);
    EXPECT_EQ(Director.menu_item, 7);
    // Anything else is logged and changes nothing.
    Director.menu_item = 6;
    ChangeReplayCameraMenu(99);
    EXPECT_EQ(Director.menu_item, 6);
}

}  // namespace
