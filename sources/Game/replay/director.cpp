// The director's modes, its per-tick step, its start and end per game and the change-under-way
// protocol; the hooks of the layers above.
#include "Game/replay/director.h"

#include <time.h>

#include <cstdlib>
#include <cstring>

#include "Core/runtime/app.h"
#include "Core/runtime/game_clock.h"
#include "Core/runtime/log.h"
#include "Game/replay/director_local.h"
#include "Game/replay/pad_streams.h"
#include "Game/vehicles/car_sound.h"
#include "Game/world/roads.h"
#include "platform/hook_records.h"

DIRECTOR_DATA Director{};
int32_t bOverlaysDisabled = 0;

namespace {

// The slots are null until SetDirectorHooks runs, so the wrappers below test a slot before calling
// it.
DIRECTOR_HOOKS hooks{};

// The camera generator's seed: the wall clock in milliseconds. Deliberate: only the director's
// camera generator draws from the standard library's generator, so auto-directed cameras differ
// from run to run while the simulation's own generator is untouched.
void SeedCameraGenerator() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The seconds and the milliseconds within the second are joined, then cut to the width srand
    // takes. SetDirectorMode reseeds on every call, even one with an illegal mode.
    const unsigned long ms = (unsigned long)now.tv_sec * 1000ul + (unsigned long)(now.tv_nsec / 1000000);
    std::srand(unsigned(ms));
}

// The replay's last tick, beyond which the modes that play do not start.
int32_t EndTick() { return Director.replay_length - 1; }
// One tick later than EndTick: with a replay_length of 1000, a playing mode is refused from frame
// 999, but one already running goes on until frame 1000.
bool AtEnd() { return Director.frame >= Director.replay_length; }

// LoadWaypoints removes the file it reads and adds the initial camera, so it must not run again
// while waypoints are held.
void LoadWaypointsWhenNone() {
    if (Director.waypoint_count <= 0 || !Director.waypoints) LoadWaypoints();
}

// The full or soft switch-off (mode 0).
void SwitchOff(int arg) {
    // The soft form (arg 1) leaves the cameras, the waypoints, the pause state and the sounds as
    // they are. The full form resumes the game, frees both lists and marks the replay as over.
    if (arg != 1) {
        director::Pause(0);
        Director.menu = nullptr;
        Director.smooth_follow = 1;
        Director.caption_on = 0;
        ShutdownDirector();
        Director.replay_over = 1;
        director::SoundsOn();
    } else {
        Director.menu = nullptr;
        Director.smooth_follow = 1;
        Director.caption_on = 0;
    }
    // Set here because SetDirectorMode returns straight after this call and does not reach its own
    // assignment of the mode.
    Director.mode = director::kOff;
    if (Director.frame == Director.replay_length) Director.replay_over = 1;
}

// Ends a game whose replay was viewed after it (modes 11 and 13): full switch-off, then pause,
// which opens the game's pause menu.
void EndViewedReplay() {
    SetDirectorMode(director::kOff, 0, 0);
    // Has to come last, since the full switch-off asks for a resume and would undo an earlier
    // pause.
    director::Pause(1);
}

}  // namespace

void SetDirectorHooks(const DIRECTOR_HOOKS& installed) {
    static constexpr const char* kSlots[] = {"check_key",       "key_held",
                                             "pause_game",      "exit_flag",       "set_wanted_exit_flag",
                                             "close_frontend_screen", "show_loading_bar",
                                             "profile_folder"};
    hooks = installed;
    InstallHookRecord("DIRECTOR_HOOKS", hooks, kSlots);
}

namespace director {

// The hook reports a key that went down since the last read, so asking uses the press up: a second
// test of the same key in one tick would miss it.
bool KeyPressed(int code) { return hooks.check_key && hooks.check_key(code) != 0; }
bool KeyHeld(int code) { return hooks.key_held && hooks.key_held(code) != 0; }
void Pause(int pause) {
    if (hooks.pause_game) hooks.pause_game(pause);
}
void SoundsOff() { SimulationSound().PauseSounds(); }
void SoundsOn() { SimulationSound().UnPauseSounds(); }
void MoveListener(const DIRECTOR_CAMERA& camera) {
    SimulationSound().SetListenerPosition(float(camera.position[0]), float(camera.position[1]), float(camera.position[2]));
}
int ExitFlag() { return hooks.exit_flag ? hooks.exit_flag() : 0; }
void WantExit(int flag) {
    if (hooks.set_wanted_exit_flag) hooks.set_wanted_exit_flag(flag);
}
void CloseFrontend() {
    if (hooks.close_frontend_screen) hooks.close_frontend_screen();
}
void ShowLoadingBar() {
    if (hooks.show_loading_bar) hooks.show_loading_bar();
}
const char* ProfileFolder() { return hooks.profile_folder ? hooks.profile_folder() : nullptr; }

// Writes the repaired number back into the camera, so the result can index the car records and
// later readers see the same car.
int TargetCarOf(DIRECTOR_CAMERA* camera) {
    if (camera->target_car < 0 || camera->target_car > kLastCarRecord) camera->target_car = 0;
    return camera->target_car;
}

}  // namespace director

// The steps before the range check run for every call. After it, a case that breaks reaches the
// common assignment of the mode at the end; a case that returns has changed the mode itself,
// passed the call on or left the mode alone.
int SetDirectorMode(int mode, int arg, int) {
    using namespace director;
    const int before = Director.mode;
    Director.previous_mode = Director.mode;
    bOverlaysDisabled = 0;
    Director.debounce = 1;
    Director.ff_target = 0;
    // Only kMenu silences the game here; HandleDirector moves on from kMenu to kMenuPaused with
    // the sounds already paused.
    if (mode == kMenu) SoundsOff();
    SeedCameraGenerator();
    if (mode < 0 || mode >= kDirectorModes) {
        if (gDebugLogKeyDirector) LogTextF("SetDirectorMode: Illegal mode identifier provided, function failed.\n");
        return before;
    }
    const int32_t frame = Director.frame;
    switch (mode) {
    case kOff:
        SwitchOff(arg);
        return before;
    case kMenu:
    case kMenuPaused:
        Pause(1);
        Director.menu = DirectorMainMenu;
        Director.menu_item = arg == -1 ? 1 : arg;
        Director.smooth_follow = 0;
        Director.caption_on = 0;
        break;
    case kEditor:
        Pause(1);
        Director.menu = nullptr;
        Director.smooth_follow = 0;
        Director.caption_on = 0;
        break;
    case kAuto:
        // Director.mode is still untouched at this point, so the nested call returns the same
        // earlier mode this one would have.
        if (frame >= EndTick()) return SetDirectorMode(kMenu, 2, 0);
        Pause(0);
        Director.menu = DirectorPauseMenu;
        Director.menu_item = 27;
        Director.smooth_follow = 1;
        Director.caption_on = 0;
        LoadWaypointsWhenNone();
        SoundsOn();
        break;
    case kPlayback:
        if (frame >= EndTick()) return SetDirectorMode(kMenu, 1, 0);
        Pause(0);
        Director.menu = DirectorPauseMenu;
        Director.menu_item = 27;
        Director.smooth_follow = 1;
        Director.caption_on = 0;
        SoundsOn();
        break;
    case kStep:
        if (frame >= EndTick()) return SetDirectorMode(kMenu, 4, 0);
        // Resumes the game for a single step: HandleDirector goes back to the menu after playing
        // one tick.
        Pause(0);
        Director.smooth_follow = 0;
        Director.caption_on = 0;
        break;
    case kFastForward:
        // At the end of the replay, fast forward is refused unless its target lies earlier. With a
        // replay_length of 1000 and frame 999, arg 0 or 999 leaves the mode as it was, while arg
        // 200 is accepted.
        if ((arg == 0 || arg >= EndTick()) && frame >= EndTick()) return before;
        Pause(0);
        Director.menu = DirectorPauseMenu;
        Director.menu_item = 27;
        Director.smooth_follow = 1;
        Director.caption_on = 0;
        // HandleDirector stops when the frame equals the target. A target of 300 asked for at tick
        // 300 becomes 301, since the current tick may already be past when the next step compares.
        Director.ff_target = arg == frame ? arg + 1 : arg;
        break;
    case kAttract:
        Pause(0);
        Director.menu = nullptr;
        Director.smooth_follow = 1;
        Director.caption_on = 1;
        Director.caption_place = 0;
        SoundsOn();
        break;
    case kMoveCamera:
    case kMoveStart:
    case kAimCamera:
        Pause(1);
        Director.menu = DirectorMainMenu;
        Director.smooth_follow = 0;
        Director.caption_on = 0;
        // The edit modes want held keys to act every tick. The latch goes with that: the select
        // key that opened the mode may still be down and must not count as a new press.
        Director.debounce = 0;
        Director.select_latch = 1;
        break;
    case kAutoNoMenu:
    case kPlaybackNoMenu:
        if (frame >= EndTick()) {
            EndViewedReplay();
            return before;
        }
        Pause(0);
        Director.menu = nullptr;
        Director.menu_item = 0;
        Director.smooth_follow = 1;
        Director.caption_on = 0;
        LoadWaypointsWhenNone();
        SoundsOn();
        break;
    case kCreditsDemo:
        Pause(0);
        Director.menu = nullptr;
        Director.smooth_follow = 1;
        Director.caption_on = 0;
        Director.caption_place = 4;
        SoundsOn();
        break;
    case kGameDemo:
        Pause(0);
        Director.menu = nullptr;
        Director.smooth_follow = 1;
        Director.caption_on = 1;
        Director.caption_place = 2;
        SoundsOn();
        break;
    default:
        break;
    }
    // Assigned last, so the pause request and the waypoint loading above still run under the old
    // mode.
    Director.mode = mode;
    return before;
}

int GetDirectorMode() { return Director.mode; }

void HandleDirector() {
    using namespace director;
    // Deliberate: the camera generator's road queries leave the queries' shared result as they
    // found it, so that nothing the director does reaches the simulation.
    const ROUTE_DATA route = RouteData;
    // Refreshed before anything else, because the end test, the camera choice and the fast-forward
    // target all compare against it.
    Director.frame = game_frame;
    if (KeyPressed(kScanOverlay)) bOverlaysDisabled = bOverlaysDisabled == 0 ? 1 : 0;
    // During a change the live camera is the master: it is read in here, worked on by the mode's
    // step and written back at the end.
    if (Director.modifying) GetCurrentCamera(&Director.current_camera);
    const int keys = ReplayDebounce();
    const bool leave = AtEnd() || KeyPressed(kScanEscape);
    DIRECTOR_CAMERA* current = &Director.current_camera;

    switch (Director.mode) {
    case kOff:
        break;
    case kMenu:
        // The first ticks still run the playback step; from tick 2, where the initial camera
        // starts, the menu goes over to its paused form and keeps the selected item.
        if (Director.frame < 2)
            PlayDirectorReplay(keys);
        else
            SetDirectorMode(kMenuPaused, Director.menu_item, 0);
        break;
    case kEditor:
        ReplayEditor(keys);
        break;
    case kAuto:
        if (leave) {
            SetDirectorMode(kMenu, 2, 0);
            break;
        }
        AutoDirector(keys);
        ReplayMenuHandler(keys);
        CheckValidTargetCar(current);
        break;
    case kPlayback:
        if (leave) {
            SetDirectorMode(kMenu, 1, 0);
            break;
        }
        PlayDirectorReplay(keys);
        ReplayMenuHandler(keys);
        CheckValidTargetCar(current);
        CheckSwitchNextCamera();
        break;
    case kStep:
        PlayDirectorReplay(keys);
        SetDirectorMode(kMenu, 4, 0);
        break;
    case kFastForward:
        if (leave) {
            SetDirectorMode(kMenu, 3, 0);
            break;
        }
        PlayDirectorReplay(keys);
        // PlayDirectorReplay has just picked the camera active at this tick, so with no target a
        // start_frame equal to the frame means a new shot begins here, and fast forward stops.
        if (Director.frame == Director.ff_target ||
            (Director.ff_target == 0 && Director.frame == Director.current_camera.start_frame))
            SetDirectorMode(kMenu, 3, 0);
        else
            ReplayMenuHandler(keys);
        CheckValidTargetCar(current);
        CheckSwitchNextCamera();
        break;
    case kAttract:
    case kCreditsDemo:
        if (leave) {
            DestroyCameras();
            DestroyWaypoints();
            SetDirectorMode(kOff, 0, 0);
            WantExit(1);
            quit = 0;
            Pause(0);
            break;
        }
        PlayDirectorReplay(keys);
        CheckValidTargetCar(current);
        break;
    case kMoveCamera:
        MoveDirectorCamera(keys);
        break;
    case kMoveStart:
        PositionDirectorCamera(keys);
        break;
    case kAimCamera:
        RotateDirectorCamera(keys);
        break;
    case kAutoNoMenu:
        if (leave) {
            EndViewedReplay();
            break;
        }
        AutoDirector(keys);
        ReplayMenuHandler(keys);
        CheckValidTargetCar(current);
        break;
    case kMenuPaused:
        ReplayMenuHandler(keys);
        break;
    case kPlaybackNoMenu:
        if (leave) {
            EndViewedReplay();
            break;
        }
        PlayDirectorReplay(keys);
        ReplayMenuHandler(keys);
        CheckValidTargetCar(current);
        break;
    case kGameDemo:
        if (leave) {
            // The soft switch-off clears caption_on before the pause is requested and keeps the
            // cameras and waypoints.
            SetDirectorMode(kOff, 1, 0);
            Pause(1);
            break;
        }
        PlayDirectorReplay(keys);
        CheckValidTargetCar(current);
        break;
    default:
        if (gDebugLogKeyDirector) LogTextF("HandleDirector: Error! - Unknown control type for replays!");
        break;
    }

    // Runs through 0 to 63, a cycle of 64 ticks or 1.28 seconds; the caption shows during the
    // first half, so it blinks.
    Director.caption_count = Director.caption_count >= 63 ? 0 : Director.caption_count + 1;
    CheckCameraDistance(current);
    // A change under way takes precedence, so a listed camera that starts at this tick does not
    // overwrite the edit. Otherwise the starting camera is applied and read back, which leaves
    // current_camera equal to what the game really uses.
    if (Director.modifying) {
        SetCurrentCamera(current);
    } else if (DIRECTOR_CAMERA* starting = GetCameraByFrameIndex(Director.frame)) {
        SetCurrentCamera(starting);
        GetCurrentCamera(current);
    }
    InitialiseEnabledItems();
    // The cases above leave by break and not by return, so that this restore is always reached.
    RouteData = route;
}

// Prepares the record for a new game but does not itself touch the mode, the replay length or the
// two lists; ResetDirector clears those.
void InitialiseDirector() {
    ResetRecordedWaypoints();
    ResetSwitchCamera();
    Director.frame = 0;
    Director.playing_camera = 0;
    Director.replay_over = 0;
    Director.current_camera = DIRECTOR_CAMERA{};
    // -1 marks a camera that is not in the list, where 0 would name the first one.
    Director.current_camera.index = -1;
    Director.active_camera = nullptr;
    Director.menu_item = 1;
    Director.caption_place = 4;
    const int exit_flag = director::ExitFlag();
    if (exit_flag != 4 && exit_flag != 5) {
        DeleteWaypoints();
        director::RemoveProfileFile("REPLAYDATA\\USER\\$TEMP$.CAMS");
    }
}

void ShutdownDirector() {
    DestroyCameras();
    DestroyWaypoints();
}

void StartDirectorModify() {
    // A repeated start is ignored, so saved_camera keeps the view from before the first change and
    // a cancel returns to that.
    if (Director.modifying) return;
    Director.modifying = 1;
    GetCurrentCamera(&Director.saved_camera);
    GetCurrentCamera(&Director.current_camera);
}

void CancelDirectorModify() {
    // Without a change under way saved_camera may be stale, so it is not applied.
    if (!Director.modifying) return;
    SetCurrentCamera(&Director.saved_camera);
    Director.modifying = 0;
}

// Keeps the live camera as edited; HandleDirector then stops copying it in and out on each step.
void FinishDirectorModify() { Director.modifying = 0; }

void Director_Update(int, int, int) {}
void DrawCameraBar(int) {}
void DirectorCamBar_Update() {}
void ReplayEditor(int) {}

void ResetDirector() {
    // Must precede the clearing of the record, which holds the only pointers to the lists being
    // freed.
    ShutdownDirector();
    Director = DIRECTOR_DATA{};
    bOverlaysDisabled = 0;
    ResetSwitchCamera();
    for (REPLAY_MENU_ITEM* table : {DirectorMainMenu, DirectorPauseMenu})
        for (int i = 0; i < kDirectorMenuItems; ++i) {
            // Just the disabled bit is dropped; the other flags belong to the compiled table.
            table[i].flags &= ~kMenuDisabled;
            table[i].icon = nullptr;
        }
}
