/*
 * Connects lower layers to the game by handing each of them a record of function or data pointers,
 * so that they can reach game code without including it. WireGame runs the sound wiring first,
 * then fills one record after another and passes it to its installer. Two small adapters give
 * hooks the shape they need: one groups the HUD's set-up calls, the other chooses between the
 * profile's folder and the user-data folder. No game work is done here: the pointers take effect
 * when a layer later calls or reads through them.
 */
#include "Game/shell/game_wiring.h"

#include <cstdio>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/car_draw/text_print.h"
#include "Game/hud/lap_times.h"
#include "Game/hud/level_overlays.h"
#include "Game/hud/navigator.h"
#include "Game/hud/overhead_map.h"
#include "Game/hud/overlays.h"
#include "Game/hud/tap_screen.h"
#include "Game/hud/touch_input.h"
#include "Game/hud/touch_state.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_script.h"
#include "Game/replay/camera_control.h"
#include "Game/replay/cut_scene.h"
#include "Game/replay/demos.h"
#include "Game/replay/director.h"
#include "Game/replay/flyby.h"
#include "Game/replay/pad_streams.h"
#include "Game/shell/camera_links.h"
#include "Game/shell/director_links.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/loadingbar.h"
#include "Game/shell/mission_hooks.h"
#include "Game/shell/pad_stream_links.h"
#include "Game/shell/screen_utils.h"
#include "Game/sound/game_sound.h"
#include "Game/sound/sound_tasks.h"
#include "Game/sound/sound_wiring.h"
#include "Game/vehicles/bcollide.h"
#include "Game/vehicles/car_pad.h"
#include "Game/vehicles/dent_queue.h"
#include "Game/vehicles/pathfind.h"
#include "Game/world/effects.h"
#include "Game/world/level_file.h"
#include "Game/world/map_stream.h"
#include "SoundEngine/sound_engine_links.h"
#include "flash_ui/swf/glyph_provider.h"
#include "menus/CSwfMenuManager.h"
#include "platform/display/desktop_keys.h"
#include "saves/options.h"
#include "saves/profiles.h"

namespace {
// What the HUD sets up once a level is read: its fonts, overlays and the city's map.
void SetUpHudForLevel() {
    InitFontDrawing();
    InitOverlays();
    LoadLevelMap();
}

// A file of the current profile: in the profile's folder once the profile manager names one, else
// (no profile chosen) in the user-data folder, where a game without profiles keeps its files.
void* OpenInProfile(const char* name, const char* mode) {
    // A null folder is the sign that no profile is chosen, so the variable must start as null for
    // the test below to hold when the call stores nothing.
    const char* folder = nullptr;
    CProfileManager_GetPath(0, &folder);
    if (folder == nullptr) return InternalFOpen(name, 0, mode);
    // Starts as null so that the caller gets null, not a stray pointer, when no file is stored.
    FILE* file = nullptr;
    CProfileManager_InternalFOpenProfile(name, mode, &file);
    return file;
}
}  // namespace

void WireGame() {
    // Has to come first: the lower layers fill their own records before the game's are added on
    // top.
    WireSound();

    // The runtime and the platform.
    LOAD_PROGRESS_HOOKS progress{};
    // Two ways of reporting progress: one counts raw bytes, the other takes a fraction to add to
    // the bar.
    progress.bytes_read = CountLoadedBytes;
    progress.fraction_done = UpdateLoadingBarPercent;
    SetLoadProgressHooks(progress);
    SetStringHooks({CSwfMenuManager_SetUnknownLanguage});
    SetDesktopKeyHooks({DesktopKeyTarget});

    // The Flash player kit: the TrueType file of a menu font, chosen by the language pack.
    gameswf::register_fontfile_callback(get_fontfile);

    // The renderers.
    LOADING_SCREEN_HOOKS loading{};
    // The address is passed, not the value, so the loading screen sees the fraction as it stands
    // at the time of drawing.
    loading.percentage = &gLoadingBarPercentage;
    loading.tap_screen = DrawTapScreenToContinue;
    SetLoadingScreenHooks(loading);

    // The world.
    LEVEL_HOOKS level{};
    level.level_loaded = SetUpHudForLevel;
    SetLevelHooks(level);
    SetMapStreamHooks({CGPSNavigator_IsUnpackRoadsOnly});

    // The simulation.
    CUT_SCENE_HOOKS cut_scene{};
    cut_scene.load_options = LoadSavedOptions;
    SetCutSceneHooks(cut_scene);
    SetCameraHooks({ReadGameCameraKeys, FlyByMissionFileName});
    SetMissionHooks(GameMissionHooks());
    PAD_STREAM_HOOKS pads{};
    pads.store_input_state = StoreInputState;
    pads.restore_input_state = RestoreInputState;
    pads.take_touch_commands = TakeTouchCommands;
    pads.begin_touch_replay = BeginTouchReplay;
    pads.replay_touch_command = ReplayTouchCommand;
    pads.derive_touch_steering = DeriveTouchSteering;
    pads.end_touch_replay = EndTouchReplay;
    pads.open_profile = OpenInProfile;
    SetPadStreamHooks(pads);
    SetDemoHooks({StartGameFromFrontend});
    SetDirectorHooks(GameDirectorHooks());
    SetOccupancyGridHooks({DrawQuad});
    // With no touch state the answer is the default scheme, so the pad step gets a usable scheme
    // either way.
    SetCarPadHooks({[] {
        const TouchState* touch = TouchState_GetCurrentConst();
        return touch ? int(touch->scheme) : kDefaultControlScheme;
    }});

    // The sound.
    GAME_SOUND_HOOKS game_sound{};
    // Also an address: the sound code follows the flag as the game sets and clears it. The
    // opponent bar below is reached through a function instead, which adds to the current value
    // and does not replace it.
    game_sound.stop_pad_reads = &gStopPadReads;
    game_sound.add_to_opponent_bar = [](float amount) { OpponentBar.value += amount; };
    SetGameSoundHooks(game_sound);
}
