/*
 * Brings the program up, runs the front end and takes everything down again. ProgramMain finds the
 * data root, wires the layers together, loads the options, starts drawing, strings, profiles and
 * input, and then stays in DoFrontend until it is left. Failures before the wiring only destroy
 * the mixer, while later ones go through ShutDown, which is told whether the drawing system has to
 * be shut down too. The status travels in exit_code, which Fail and ShutDown return.
 */
#include "Game/shell/startup.h"

#include <SDL/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/app.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/daylight.h"
#include "D3DGlide/car_draw/overlay_primitives.h"
#include "D3DGlide/glide2x.h"
#include "Engine/3dfx/drawing_mode.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/glesDev/glesDev.h"
#include "Game/hud/overlays.h"
#include "Game/hud/tap_screen.h"
#include "Game/hud/touch_input.h"
#include "Game/missions/mission.h"
#include "Game/replay/director.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/game_loop.h"
#include "Game/shell/game_wiring.h"
#include "Game/shell/keys.h"
#include "Game/shell/loadingbar.h"
#include "Game/sound/game_sound.h"
#include "Game/sound/sound_tasks.h"
#include "Game/world/chairs.h"
#include "Game/world/weather.h"
#include "SoundEngine/vomix.h"
#include "menus/CSwfMenuManager.h"
#include "menus/cheats.h"
#include "menus/logos.h"
#include "platform/display/display.h"
#include "saves/options.h"
#include "saves/profiles.h"

char gAppPath[PATH_MAX] = {};
int32_t gScreen[4] = {};
uint32_t gUserLanguage = 0;
int32_t gDebugLevel = 0;
int32_t gDisableText = 0;

namespace {
constexpr int kFailureStatus = 1;
constexpr float kLogoMs = 3000.0f;

HW_SETTINGS HwSettings = {};

// Start-up and shut-down milestones go to the log whatever the area switches say, so that a run's
// log always shows how far the program got.
void Milestone(const char* text) { LogTextF("%s", text); }

int Fail(const char* what) {
    LogFailure("%s", what);
    // A status that is already set is kept; only 0 is replaced by the general failure status.
    if (exit_code == 0) exit_code = kFailureStatus;
    return exit_code;
}

void OpenAccelerometer() {
    // Cleared first, so that it stays null when there is no joystick and CloseAccelerometer then
    // has nothing to close.
    g_joystick = nullptr;
    if (Display_Init(SDL_INIT_JOYSTICK) == 0 && SDL_NumJoysticks() > 0) g_joystick = SDL_JoystickOpen(0);
    if (got_3d_device) grClipWindow(0, 0, display_width, display_height);
}

void CloseAccelerometer() {
    if (g_joystick) SDL_JoystickClose(g_joystick);
    // Clearing the pointer makes a second call harmless.
    g_joystick = nullptr;
}

// Steps 16 and 17 of the sequence: the drawing system (when it was started), then the rest in reverse.
int ShutDown(bool drawing_system_started) {
    if (drawing_system_started) ShutdownDrawingSystem();
    grGlideReallyShutdown();
    CloseMemDebug();
    LastChanceShutdown();
    Milestone("Shut-down complete");
    // The mixer goes last because it was started first, before even the data root was known.
    vomixDestroy();
    return exit_code;
}
}  // namespace

int IPhoneMainEnd() {
    EndGame();
    HandleWinMessages();
    MainExit();
    CloseAccelerometer();
    return ShutDown(true);
}

int32_t test_and_set(int32_t* target, int32_t value) {
    if (!target) return 0;
    const int32_t old = *target;
    *target = value;
    return old;
}

bool FindDataRoot(const char* argv0, char* out, size_t size) {
    if (!out || size == 0) return false;
    const char* given = argv0 ? argv0 : "";
    // A length equal to `size` is refused as well, since the terminator needs a byte.
    if (std::strlen(given) >= size) return LogFailure("The program path does not fit in %zu bytes", size);
    std::strcpy(out, given);
    if (given[0] == '.' || !std::strchr(given, '/') || !std::strchr(given, '\\')) {
        const ssize_t n = readlink("/proc/self/exe", out, size);
        // readlink neither terminates its result nor reports a cut one. A length that fills the
        // whole buffer is therefore treated as too long, and the terminator is added by hand.
        if (n < 0) {
            // Puts the program's own argument back when the link cannot be read.
            std::strcpy(out, given);
        } else if (size_t(n) >= size) {
            out[0] = '\0';
            return LogFailure("The executable's path does not fit in %zu bytes", size);
        } else {
            out[n] = '\0';
        }
    }
    char* slash = std::strrchr(out, '/');
    char* backslash = std::strrchr(out, '\\');
    // The later of the two separators wins.
    char* last = slash > backslash ? slash : backslash;
    // The separator itself stays, so "/opt/game/run" becomes "/opt/game/" and names can be
    // appended directly.
    if (last) last[1] = '\0';
    return true;
}

int MainInit() {
    InitDirectInput();
    EnumerateSoundCards();
    InitStringMng();
    CProfileManager_Init();
    CProfileManager_LoadCompletedMissions();
    CProfileManager_ExLoadCompletedMissions();
    return 1;
}

void MainExit() {
    ShutdownChairs();
    KillDirectInput();
    DeInitSoundSystem();
    DeinitStringMng();
}

void RemoveWaypointFile() {
    const char* directory = nullptr;
    CProfileManager_GetPath(0, &directory);
    // Without a profile directory there is no file to remove.
    if (!directory) return;
    char path[kMappedPathBytes];
    const int n = std::snprintf(path, sizeof path, "%s\\%s", directory, "Scripts\\Waypoint.tmp");
    // snprintf returns the length it needed, so a value of `sizeof path` or more means the path
    // was cut. Removing a cut path could hit a different file.
    if (n < 0 || size_t(n) >= sizeof path) {
        LogFailure("The waypoint file's path is too long");
        return;
    }
    InternalRemove(path, 0);
}

void EndGame() {
    GameExit();
    ResetGameModeFlags();
    ResetWeatherChoice();
    RemoveWaypointFile();
    gDisableConfig = 0;
    // Loading comes before writing, so that the saved options are written back and not the values
    // the last game left in memory.
    LoadSavedOptions();
    UpdateSavedOptions();
}

void DisplayErrorAndExit(const char* text) {
    if (gDebugLogKeyFatalError) LogTextF("Display error and exit: %s", text ? text : "");
    MainExit();
    ShutdownDrawingSystem();
    grGlideReallyShutdown();
    // The process ends here without returning through ProgramMain, so the status is 1 whatever
    // exit_code holds.
    std::exit(kFailureStatus);
}

void FirstChanceInitialisation() {
    Director = DIRECTOR_DATA{};
    SetDirectorMode(0, 0, 0);
}

void LastChanceShutdown() {
    DestroyCameras();
    DestroyWaypoints();
    SetDirectorMode(0, 0, 0);
}

int ProgramMain(int argc, char** argv) {
    vomixInitialize();

    // Guards against an empty argument list; FindDataRoot treats null as an empty path and falls
    // back on the executable's link.
    if (!FindDataRoot(argc > 0 ? argv[0] : nullptr, gAppPath, sizeof gAppPath) || !SetFSRootPath(gAppPath)) {
        Fail("No usable data root");
        vomixDestroy();
        return exit_code;
    }
    // Without the user-data folder every log line, option and save would be lost unseen; the log
    // cannot carry the news, so it goes to the standard error stream.
    std::string why;
    if (!PrepareUserDataDirectory(&why)) {
        std::fprintf(stderr, "The user-data folder %sDocuments cannot be used (%s): logs and saves would be lost\n",
                     gAppPath, why.c_str());
        Fail("No usable user-data folder");
        vomixDestroy();
        return exit_code;
    }
    if (gDebugLogKeyGame) LogTextF("IPhoneOS version %u", 4294967295u);
    LogTextF("Start-up: data root %s", gAppPath);
    const char* play_test = std::getenv("GAME_PLAYTEST_LOG");
    // Only the exact text "1" switches the lines on; an unset variable or another value leaves the
    // switch alone.
    if (play_test && std::strcmp(play_test, "1") == 0) {
        gDebugLogKeyPlayTest = 1;
        LogTextF("Play test: lines on");
    }
    // Every join between the layers, before anything of them runs (an empty slot is logged).
    WireGame();

    // These resets and the start values below come before LoadSavedOptions, so they cannot
    // overwrite anything it loads.
    std::memset(gCheatFlags, 0, sizeof gCheatFlags);
    std::memset(gCheatsAllowed, 0, sizeof gCheatsAllowed);
    gUserLanguage = 5;
    gDoFrontend = 1;
    quit = 0;
    InitMemDebug();

    // The text grid and the screenshots take their dimensions from these globals.
    display_width = 480;
    display_height = 320;
    display_depth = 16;
    gScreen[0] = 0;
    gScreen[1] = 0;

    InitialiseChairs();
    FirstChanceInitialisation();

    gDebugLevel = 1;
    gDisableText = 1;
    ChaseCarPalette = 4;
    gUseCDAudio = 0;
    do_plug = 0;

    if (!LoadSavedOptions()) {
        SetDefaultOptions();
        CSwfMenuManager_FirtsAppStart();
        // Written at once, so that the next start finds saved options and skips this branch.
        UpdateSavedOptions();
    }

    gScreen[2] = 1;
    // The device ignores the two option words it is given.
    grSetDevice(current_display_device, 0, 0);
    if (!Detect3dfx()) {
        Fail("No drawing device");
        // The drawing system has not been started at this point, so its shutdown is left out.
        return ShutDown(false);
    }
    using_glide = 0;
    if (!InitDrawingSystem(uint32_t(gScreen[0]), gScreen[2], 0)) {
        Fail("The drawing system could not start");
        // Passes true although the start failed, so ShutdownDrawingSystem has to cope with a
        // partly started system.
        return ShutDown(true);
    }
    Milestone("Start-up: drawing system started");
    GetHWSettings(&HwSettings);
    MainInit();
    OpenAccelerometer();

    CLogo_StartDisplayWait(CLogo_GetInstance(), "logoq", kLogoMs);
    CLogo_StartDisplayWait(CLogo_GetInstance(), "logoz", kLogoMs);

    InitInputSys();
    gAllowCheatKeys = 0;
    Milestone("Start-up: front end");
    DoFrontend();
    Milestone("Shut-down: front end left");
    // EndGame needs the profile path and the options, so it runs before MainExit starts closing
    // the subsystems.
    EndGame();
    MainExit();
    CloseAccelerometer();
    return ShutDown(true);
}
