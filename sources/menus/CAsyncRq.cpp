/*
 * Menu requests wait in one shared first-in, first-out queue until one of two consumers empties
 * it. The front-end consumer takes them one by one and starts the ride, mission, driving game or
 * car select that each kind stands for, in several cases setting the menu state to show once the
 * start call returns. The in-game consumer only looks for a release request and discards the rest.
 * Some kinds carry their choice in the payload or record, while others read it from the menus when
 * they run, so those selections must still hold at that moment.
 */
#include "menus/CAsyncRq.h"

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Game/shell/frontend_loop.h"
#include "menus/CGUIStateMachine.h"
#include "menus/CSwfMenuManager.h"
#include "menus/cheats.h"
#include "menus/menu_choices.h"
#include "saves/options.h"
#include "saves/profiles.h"

namespace {

constexpr int32_t kDayRides = 46, kNightRides = 146;
constexpr int32_t kCarnage = 7;
// The two tables number the freight train differently: 4 in gCheatFlags, 3 in gCheatsAllowed.
constexpr int kFreightTrainFlag = 4, kFreightTrainAllowed = 3;

// Kind 1. False when the city is unknown (the update stops).
bool TakeARide(int32_t by_day) {
    // Held unsigned, so a negative index becomes a huge number and the single test against 3
    // rejects it too.
    const unsigned city = CSwfSelectCity_GetSelectedCity();
    if (city > 3) {
        LogTextF("[AsyncRequests_StartTakeARide ERROR]: city index %d is not defined", int(city));
        return false;
    }
    // The city is added to the day or night base: city 2 gives 48 by day and 148 by night.
    StartTakeRideFromFrontend(int(city) + (by_day ? kDayRides : kNightRides));
    CGUIStateMachine_SetGuiState(kGuiShowMainMenu);
    return true;
}

void SetFreightTrain(int32_t on) {
    gCheatFlags[kFreightTrainFlag] = on;
    gCheatsAllowed[kFreightTrainAllowed] = on;
    UpdateSavedOptions();
}

// Kind 5.
void DrivingGame() {
    const int type = CSwfDrivingGamesMenu_GetGameType();
    const int variant = CSwfDrivingCityMenu_GetVariant();
    // Must come before the start call, which would otherwise run without the flag.
    if (type == kCarnage) SetFreightTrain(1);
    StartDrivingGameFromFrontendNew(type, variant);
    // Deliberate: every driving game leaves the freight train off, even one the player had set.
    SetFreightTrain(0);
    CGUIStateMachine_SetGuiState(kGuiShowMainMenu);
}

// Kind 7: {car park, city}.
void TreeCarSelect(const SRqRecord& r) {
    // The record holds the car park first, but the call takes the city first, hence the swapped
    // order.
    StartCarSelectFromFrontend(r.second, r.first);
    CSwfMenuManager_SwitchMenu(r.second == 1 || r.second == 3 ? "SanFranTreeMenu" : "LosAngelesTreeMenu");
}

}  // namespace

CAsyncRq& CAsyncRq::GetInstance() {
    static CAsyncRq m_instance;
    return m_instance;
}

void CAsyncRq::PushRequest(const SRqs& request) {
    // A full queue loses its oldest request, so the newest is always accepted.
    if (int(m_requests.size()) >= kMaxAsyncRequests) m_requests.pop_front();
    m_requests.push_back(request);
}

bool CAsyncRq::PopRequest(SRqs& request) {
    // On an empty queue the caller's request is left untouched.
    if (m_requests.empty()) return false;
    request = std::move(m_requests.front());
    m_requests.pop_front();
    return true;
}

void CAsyncRq::Clear() { m_requests.clear(); }

void ExecuteFrontendRequests() {
    for (SRqs r; CAsyncRq::GetInstance().PopRequest(r); r = SRqs{}) {
        FE_ClickSoundWait();
        switch (r.kind) {
            case kRqNewGame:
                CProfileManager_NewGame();
                break;
            case kRqTakeRide:
                // An unknown city ends the whole pass: this request is already gone, but those
                // behind it stay queued for the next call.
                if (!TakeARide(r.payload)) return;
                break;
            case kRqMission:
                gbUseMissionCheat = 1;
                // Payload 0 means the interview; any other value is passed on as the mission.
                if (r.payload != 0) StartSpecificMissionFromFrontend(r.payload);
                else StartInterviewFromFrontend();
                CGUIStateMachine_SetGuiState(kGuiShowMainMenu);
                break;
            case kRqLoadGame:
                CProfileManager_loadGame(r.payload);
                break;
            case kRqDrivingGame:
                DrivingGame();
                break;
            case kRqDirtTrack:
                StartDrivingGameFromFrontendNew(CSwfDirtTrackMenu_GetGameType(), CSwfDirtTrackMenu_GetTrack());
                CGUIStateMachine_SetGuiState(kGuiShowMainMenu);
                break;
            case kRqTreeCarSelect:
                if (r.record) TreeCarSelect(*r.record);
                else LogFailure("Menu request 7 without its car-select record; dropped");
                break;
            case kRqRoomCarSelect:
                if (r.record) {
                    StartCarSelectFromRoom(r.record->second);
                    CGUIStateMachine_SetGuiState(kGuiShowHub);
                } else {
                    LogFailure("Menu request 8 without its car-select record; dropped");
                }
                break;
            case kRqTraining:
                StartTrainingFromFrontend(r.payload);
                break;
            default:
                break;   // 4, 14 and unknown kinds are dropped here
        }
    }
}

int ExecuteInGameRequests() {
    int release = 0;
    // Drains the whole queue even after a release is found, so nothing queued here reaches the
    // front end later.
    for (SRqs r; CAsyncRq::GetInstance().PopRequest(r);)
        if (r.kind == kRqInGameRelease) release = 1;
    return release;
}
