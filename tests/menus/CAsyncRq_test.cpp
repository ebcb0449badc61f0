// A test program of its own: it stands in for the game shell's game starts and the menu
// managers that the other tests of its folder link.
// The menu request queue: first in, first out, at most 32 waiting (a 33rd push drops the oldest),
// each record a request owns freed once whatever becomes of it, and the front end's executor
// running every kind as the menus ask: the game starts it calls (recorded here in place of the
// game shell's), the GUI state after them, the freight-train cheat around a carnage game, a ride
// in an unknown city stopping the update, and the in-game manager's share (kind 14 only).
#include "menus/CAsyncRq.h"
#include "menus/story_hub.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "menus/cheats.h"
#include "support/temp_root.h"

namespace {
std::vector<std::string> calls;
void Call(const std::string& what) { calls.push_back(what); }
std::string N(int v) { return std::to_string(v); }
unsigned g_city = 0;
int g_game_type = 0, g_variant = 0, g_dirt_type = 0, g_track = 0;
}  // namespace

// The game shell's start functions and the screens, as the executor reaches them.
int32_t gbUseMissionCheat = 0;
void FE_ClickSoundWait() { Call("click wait"); }
void StartTakeRideFromFrontend(int mode) { Call("ride " + N(mode)); }
void StartSpecificMissionFromFrontend(int mission) { Call("mission " + N(mission) + " cheat " + N(gbUseMissionCheat)); }
void StartInterviewFromFrontend() { Call("interview cheat " + N(gbUseMissionCheat)); }
void StartDrivingGameFromFrontendNew(int type, int index) {
    Call("driving " + N(type) + " " + N(index) + " freight " + N(gCheatFlags[4]) + N(gCheatsAllowed[3]));
}
void StartCarSelectFromFrontend(int kind, int car) { Call("car select city " + N(kind) + " park " + N(car)); }
int StartCarSelectFromRoom(int car) {
    Call("room car select " + N(car));
    return 1;
}
void StartTrainingFromFrontend(int mode) { Call("training " + N(mode)); }
void CProfileManager_NewGame() { Call("new game"); }
void CProfileManager_loadGame(int slot) { Call("load game " + N(slot)); }
void UpdateSavedOptions() { Call("options saved, freight " + N(gCheatFlags[4]) + N(gCheatsAllowed[3])); }
void CSwfMenuManager_SwitchMenu(const char* screen) { Call(std::string("switch ") + screen); }
void CSwfMenuManager_ReleaseMenus() { Call("release menus"); }
void CSwfMenuManager_ReloadFromReserv() { Call("reload menus"); }
void CSwfVavavovidoTemplate_SetVavavovidoState(int state) { Call("hub state " + N(state)); }
// The rest of the hub's bridges, which the GUI state machine reaches (no room is shown here).
void CSwfVavavovidoTemplate_SendGameData(const GAME_DATA&, ROOM_CHUNK*) {}
int CSwfVavavovidoTemplate_GetDataFromRoom() { return -2; }
void CSwfVavavovidoTemplate_SaveGame(int) {}
int CSwfVavavovidoTemplate_GetCurrentChapter() { return 0; }
void CSwfVavavovidoTemplate_SetCurrentChapter(int) {}
unsigned CSwfSelectCity_GetSelectedCity() { return g_city; }
int CSwfDrivingGamesMenu_GetGameType() { return g_game_type; }
int CSwfDrivingCityMenu_GetVariant() { return g_variant; }
int CSwfDirtTrackMenu_GetGameType() { return g_dirt_type; }
int CSwfDirtTrackMenu_GetTrack() { return g_track; }

namespace {

SRqs Rq(int kind, int payload = 0) {
    SRqs r;
    r.kind = kind;
    r.payload = payload;
    return r;
}
SRqs RecordRq(int kind, int first, int second) {
    SRqs r = Rq(kind);
    r.record = std::make_shared<const SRqRecord>(SRqRecord{first, second});
    return r;
}

class AsyncRequests : public testing::Test {
protected:
    void SetUp() override {
        CAsyncRq::GetInstance().Clear();
        calls.clear();
        gbUseMissionCheat = 0;
        g_bAppExit = 0;
        std::fill(std::begin(gCheatFlags), std::end(gCheatFlags), 0);
        std::fill(std::begin(gCheatsAllowed), std::end(gCheatsAllowed), 0);
    }
    void TearDown() override {
        CAsyncRq::GetInstance().Clear();
        std::fill(std::begin(gCheatFlags), std::end(gCheatFlags), 0);
        std::fill(std::begin(gCheatsAllowed), std::end(gCheatsAllowed), 0);
    }
    TempDataRoot root;
};

// Pushing 33 requests before an update executes the last 32, in the order they were pushed.
TEST_F(AsyncRequests, The33rdRequestDropsTheOldest) {
    CAsyncRq& q = CAsyncRq::GetInstance();
    for (int i = 1; i <= 33; ++i) q.PushRequest(Rq(9, i));
    EXPECT_EQ(q.Count(), 32);
    ExecuteFrontendRequests();
    std::vector<std::string> want;
    for (int i = 2; i <= 33; ++i) want.insert(want.end(), {"click wait", "training " + N(i)});
    EXPECT_EQ(calls, want);
    EXPECT_EQ(q.Count(), 0);
    SRqs r;
    EXPECT_FALSE(q.PopRequest(r));
}

// A record is freed once, when the last copy of its request is gone: executed, pushed out of a
// full queue, dropped by the in-game manager or cleared.
TEST_F(AsyncRequests, EachRecordIsFreedOnce) {
    CAsyncRq& q = CAsyncRq::GetInstance();
    struct Case {
        const char* name;
        int kind;
        void (*fate)(CAsyncRq&);
    };
    const Case cases[] = {
        {"executed tree car select", 7, [](CAsyncRq&) { ExecuteFrontendRequests(); }},
        {"executed room car select", 8, [](CAsyncRq&) { ExecuteFrontendRequests(); }},
        {"pushed out of a full queue", 7, [](CAsyncRq& queue) {
             for (int i = 0; i < 32; ++i) queue.PushRequest(Rq(4));
         }},
        {"dropped in a game", 8, [](CAsyncRq&) { ExecuteInGameRequests(); }},
        {"cleared", 7, [](CAsyncRq& queue) { queue.Clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        q.Clear();
        std::weak_ptr<const SRqRecord> watch;
        {
            SRqs r = RecordRq(c.kind, 1, 2);
            watch = r.record;
            q.PushRequest(r);
        }
        EXPECT_FALSE(watch.expired());   // the queue's copy holds it
        c.fate(q);
        EXPECT_TRUE(watch.expired());
    }
}

// Every kind as the front end executes it, each after the menu click has ended.
TEST_F(AsyncRequests, EachKindRunsItsGameStart) {
    struct Case {
        const char* name;
        std::vector<SRqs> requests;
        std::vector<std::string> want;   // after the click wait of each executed request
    };
    g_city = 3;
    const Case cases[] = {
        {"new game", {Rq(0)}, {"new game"}},
        {"a ride by day in New York", {Rq(1, 1)}, {"ride 49", "switch MenuMain"}},
        {"a ride by night in New York", {Rq(1, 0)}, {"ride 149", "switch MenuMain"}},
        {"a mission from the mission select", {Rq(2, 53)}, {"mission 53 cheat 1", "switch MenuMain"}},
        {"mission 0 is the interview", {Rq(2, 0)}, {"interview cheat 1", "switch MenuMain"}},
        {"a save slot", {Rq(3, 2)}, {"load game 2"}},
        {"kind 4", {Rq(4)}, {}},
        {"kind 14 in the front end", {Rq(14)}, {}},
        {"an unknown kind", {Rq(77, 5)}, {}},
        {"a dirt-track time trial", {Rq(6)}, {"driving 11 2 freight 00", "switch MenuMain"}},
        {"car select from the Los Angeles tree", {RecordRq(7, 4, 2)}, {"car select city 2 park 4", "switch LosAngelesTreeMenu"}},
        {"car select from the San Francisco tree", {RecordRq(7, 1, 1)}, {"car select city 1 park 1", "switch SanFranTreeMenu"}},
        {"car select from the hub", {RecordRq(8, 1, 3)}, {"room car select 3", "switch VavavovidoTemplate", "hub state 3"}},
        {"training in the car park", {Rq(9, 200)}, {"training 200"}},
        {"a record-less car select is dropped", {Rq(7), Rq(8)}, {}},
    };
    g_dirt_type = 11;
    g_track = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        gbUseMissionCheat = 0;
        for (const SRqs& r : c.requests) CAsyncRq::GetInstance().PushRequest(r);
        ExecuteFrontendRequests();
        std::vector<std::string> got;
        for (const std::string& s : calls)
            if (s != "click wait") got.push_back(s);
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(int(calls.size() - got.size()), int(c.requests.size()));   // one click wait each
    }
}

// A carnage game runs with the freight-train cheat on (options saved), every driving game leaves it
// off afterwards (options saved again), even when the player had switched it on.
TEST_F(AsyncRequests, TheFreightTrainRunsOnlyInCarnage) {
    g_game_type = 7;
    g_variant = 3;
    CAsyncRq::GetInstance().PushRequest(Rq(5));
    ExecuteFrontendRequests();
    EXPECT_EQ(calls, (std::vector<std::string>{"click wait", "options saved, freight 11", "driving 7 3 freight 11",
                                               "options saved, freight 00", "switch MenuMain"}));
    calls.clear();
    g_game_type = 4;
    gCheatFlags[4] = gCheatsAllowed[3] = 1;
    CAsyncRq::GetInstance().PushRequest(Rq(5));
    ExecuteFrontendRequests();
    EXPECT_EQ(calls, (std::vector<std::string>{"click wait", "driving 4 3 freight 11", "options saved, freight 00",
                                               "switch MenuMain"}));
    EXPECT_EQ(gCheatFlags[4], 0);
    EXPECT_EQ(gCheatsAllowed[3], 0);
}

// A ride in a city outside 0..3 starts nothing and ends the update; the requests behind it wait
// for the next one.
TEST_F(AsyncRequests, ARideInAnUnknownCityStopsTheUpdate) {
    g_city = 0xFFFFFFFFu;
    CAsyncRq::GetInstance().PushRequest(Rq(1, 1));
    CAsyncRq::GetInstance().PushRequest(Rq(9, 250));
    ExecuteFrontendRequests();
    EXPECT_EQ(calls, (std::vector<std::string>{"click wait"}));
    EXPECT_NE(ReadTextFile(root.documents("debug.log")).find("[AsyncRequests_StartTakeARide ERROR]: city index -1 is not defined"),
              std::string::npos);
    ExecuteFrontendRequests();
    EXPECT_EQ(calls, (std::vector<std::string>{"click wait", "click wait", "training 250"}));
}

// In a game the in-game manager's update takes every waiting request: kind 14 releases the in-game
// menus, any other is dropped unexecuted.
TEST_F(AsyncRequests, TheInGameManagerTakesKind14AndDropsTheRest) {
    CAsyncRq& q = CAsyncRq::GetInstance();
    for (int kind : {2, 14, 5}) q.PushRequest(Rq(kind, 1));
    EXPECT_EQ(ExecuteInGameRequests(), 1);
    EXPECT_EQ(q.Count(), 0);
    EXPECT_TRUE(calls.empty());
    q.PushRequest(Rq(0));
    EXPECT_EQ(ExecuteInGameRequests(), 0);
    EXPECT_EQ(ExecuteInGameRequests(), 0);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
