// A test program of its own: it stands in for the menu manager and the story hub that the
// other tests of its folder link.
// The GUI state machine: what each state does to the front-end menus (recorded here in place of
// the menu manager and the story hub, which this test does not build), the release alone while the
// application quits, values outside 0..4 ignored, and the room entries handing the saved-game
// record, the room, the choice, the autosave and the chapter to and from the hub.
#include "menus/CGUIStateMachine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "menus/story_hub.h"

namespace {
std::vector<std::string> calls;
void Call(const std::string& what) { calls.push_back(what); }
GAME_DATA g_sent{};
ROOM_CHUNK* g_room = nullptr;
int g_choice = -1, g_chapter = 0;
}  // namespace

void CSwfMenuManager_SwitchMenu(const char* screen) { Call(std::string("switch ") + screen); }
void CSwfMenuManager_ReleaseMenus() { Call("release"); }
void CSwfMenuManager_ReloadFromReserv() { Call("reload"); }
void CSwfVavavovidoTemplate_SetVavavovidoState(int state) { Call("hub state " + std::to_string(state)); }
void CSwfVavavovidoTemplate_SendGameData(const GAME_DATA& data, ROOM_CHUNK* room) {
    g_sent = data;
    g_room = room;
    Call("hub data");
}
int CSwfVavavovidoTemplate_GetDataFromRoom() { return g_choice; }
void CSwfVavavovidoTemplate_SaveGame(int slot) { Call("hub save " + std::to_string(slot)); }
int CSwfVavavovidoTemplate_GetCurrentChapter() { return g_chapter; }
void CSwfVavavovidoTemplate_SetCurrentChapter(int chapter) { g_chapter = chapter; }

namespace {

class GuiStates : public testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        g_bAppExit = 0;
    }
    void TearDown() override { g_bAppExit = 0; }
};

TEST_F(GuiStates, EachStateAndTheQuittingApplication) {
    struct Case {
        int state;
        int quitting;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {0, 0, {"hub state 5"}},
        {1, 0, {"switch VavavovidoTemplate", "hub state 3"}},
        {2, 0, {"switch MenuMain"}},
        {3, 0, {"release"}},
        {4, 0, {"reload"}},
        {5, 0, {}},
        {-1, 0, {}},
        {3, 1, {"release"}},   // quitting: the menus are still released
        {1, 1, {}},
        {2, 1, {}},
        {4, 1, {}},
        {0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " quitting " << c.quitting);
        calls.clear();
        g_bAppExit = c.quitting;
        CGUIStateMachine_SetGuiState(c.state);
        EXPECT_EQ(calls, c.want);
    }
}

// The ladder's room step: the whole record and the room go to the hub; the hub's choice, its
// autosave into slot 0 and the chapter come back.
TEST_F(GuiStates, TheRoomEntriesReachTheHub) {
    GAME_DATA data{};
    std::memcpy(data.name, "room", 4);
    data.checkpoint_mark = 1;
    data.chapter = 7;
    ROOM_CHUNK* room = reinterpret_cast<ROOM_CHUNK*>(&data);   // any address: only handed on
    CGUIStateMachine_SendGameDataToRoom(data, room);
    EXPECT_EQ(std::memcmp(&g_sent, &data, sizeof data), 0);
    EXPECT_EQ(g_room, room);
    for (int choice : {-2, -1, 0, 3}) {
        g_choice = choice;
        EXPECT_EQ(CGUIStateMachine_GetDataFromRoom(), choice);
    }
    calls.clear();
    CGUIStateMachine_DoRoomAutosave();
    EXPECT_EQ(calls, (std::vector<std::string>{"hub save 0"}));
    CGUIStateMachine_SendCurrentChapterToRoom(4);
    EXPECT_EQ(CGUIStateMachine_GetCurrentChapterFromRoom(), 4);
    CGUIStateMachine_SendCurrentChapterToRoom(0);
    EXPECT_EQ(CGUIStateMachine_GetCurrentChapterFromRoom(), 0);
}

}  // namespace
