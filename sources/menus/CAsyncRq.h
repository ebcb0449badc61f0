// The menu request queue. A menu screen never starts a game inside a Flash callback: it pushes a
// request (a kind and a payload) here, and the menu manager's next update executes the waiting
// requests outside the callbacks, first in, first out: it prepares the game (GUI state, cheat
// flags) and calls the game shell's front-end start functions, which run whole games and come
// back to the front end. The in-game menu manager uses the same queue for its one kind, the
// release of the in-game menus. At most 32 requests wait; pushing a 33rd drops the oldest. Game
// thread only; no lock is taken.
//
// Kinds (payload; what the front end does):
//   0 (0)                new story (CProfileManager::NewGame)
//   1 (1 day, 0 night)   a ride in the city of the select-city screen: game 46 + city by day,
//                        146 + city by night; GUI state 2. A city outside 0..3 is logged and
//                        stops this update (the rest waits for the next one).
//   2 (mission; 0)       the mission select's cheat on, the mission (0: the interview); GUI state 2
//   3 (save slot)        CProfileManager::loadGame
//   5 (0)                the driving game of the driving-games and driving-city screens; carnage
//                        (type 7) runs with the freight-train cheat on, and every driving game
//                        leaves it off (options saved both times); GUI state 2
//   6 (0)                the dirt-track screen's game on its track; GUI state 2
//   7 (record {car park, city})   the car-park car select from a mission tree, then the tree again
//                        (San Francisco's for city 1 or 3, else Los Angeles')
//   8 (record {1, car park})      the car select from the story hub; GUI state 1
//   9 (training mode)    StartTrainingFromFrontend
//   4, 14, any other     dropped (14 is the in-game manager's)
#pragma once
#include <cstdint>
#include <deque>
#include <memory>

inline constexpr int kMaxAsyncRequests = 32;

// The kinds of request (above).
enum : int32_t {
    kRqNewGame = 0, kRqTakeRide = 1, kRqMission = 2, kRqLoadGame = 3, kRqDrivingGame = 5, kRqDirtTrack = 6,
    kRqTreeCarSelect = 7, kRqRoomCarSelect = 8, kRqTraining = 9, kRqInGameRelease = 14,
};

// The record that the payload of kinds 7 and 8 carries: two words (see the kinds above).
struct SRqRecord {
    int32_t first = 0;
    int32_t second = 0;
};

// One request. Deliberate: where the payload of kinds 7 and 8 is a record, the request owns it
// (a shared reference, never an address kept in a 32-bit word); it is freed once, when the last
// copy of the request is gone: after it was executed, dropped in the other context or pushed out
// of a full queue.
struct SRqs {
    int32_t kind = 0;
    int32_t payload = 0;                          // the number of kinds 1, 2, 3, 9; 0 otherwise
    std::shared_ptr<const SRqRecord> record;      // kinds 7 and 8; null otherwise
};

class CAsyncRq {
public:
    static CAsyncRq& GetInstance();
    // Appends a copy at the back; with 32 waiting, the oldest is dropped first.
    void PushRequest(const SRqs& request);
    // False when empty; otherwise moves the front request into `request` and removes it.
    bool PopRequest(SRqs& request);
    // Removes every waiting request.
    void Clear();
    int Count() const { return int(m_requests.size()); }

private:
    std::deque<SRqs> m_requests;
};

// The request executor of the front-end menu manager's update (CSwfMenuManager::Update): pops and
// executes the waiting requests in order, waiting for the menu click to end before each; a start
// function runs its whole game before the next request is popped.
void ExecuteFrontendRequests();
// The in-game menu manager's share: pops every waiting request, dropping all but kind 14; 1 when
// a kind 14 was among them (the in-game menus are to be released), else 0.
int ExecuteInGameRequests();
