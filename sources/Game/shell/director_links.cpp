/*
 * Wraps game globals and calls as plain functions, so that the director reaches them through one
 * record of pointers.
 */
#include "Game/shell/director_links.h"

#include "Game/hud/pause.h"
#include "Game/replay/director.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "Game/shell/loadingbar.h"
#include "saves/profiles.h"

namespace {
// A code outside the map reads as 0; a held key gives the raw map byte, 0x80, not 1.
int KeyHeld(int code) { return code >= 0 && code < kKeyMapBytes ? KeyMap[code] : 0; }
int ExitFlag() { return exit_flag; }
// StartGame copies this into exit_flag only after the game has ended, so ExitFlag does not show
// the request at once.
void SetWantedExitFlag(int flag) { wanted_exit_flag = flag; }
void ShowLoadingBar() {
    StartLoadingBarNormal(1);
    UpdateLoadingBar();
}
const char* ProfileFolder() {
    const char* folder = nullptr;
    CProfileManager_GetPath(0, &folder);
    return folder;
}
}  // namespace

DIRECTOR_HOOKS GameDirectorHooks() {
    DIRECTOR_HOOKS hooks{};
    hooks.check_key = CheckKey;
    hooks.key_held = KeyHeld;
    hooks.pause_game = PauseGame;
    hooks.exit_flag = ExitFlag;
    hooks.set_wanted_exit_flag = SetWantedExitFlag;
    hooks.close_frontend_screen = CloseFrontendScreen;
    hooks.show_loading_bar = ShowLoadingBar;
    hooks.profile_folder = ProfileFolder;
    return hooks;
}
