// The pause flow's bridge over the real subsystems. Services not built yet log once and answer
// "nothing": no record table, no checkpoint.
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/overhead_map.h"
#include "Game/hud/pause_menus.h"
#include "Game/hud/touch_pad.h"
#include "Game/hud/touch_state.h"
#include "Game/replay/director.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "Game/shell/loadingbar.h"
#include "Game/shell/log.h"
#include "SoundEngine/CSoundManager.h"
#include "menus/CSwfInGameMenuManager.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "saves/scores.h"

namespace {
// Supplies the table of function pointers that the pause flow calls. DefaultPauseBridge joins real
// subsystem functions with local ones that merely log or do nothing, and gPauseBridge is
// initialised from the result. The logging functions that owe an answer return null or 0, which
// the flow takes as no record and no checkpoint.
#define PAUSE_NOT_CONNECTED(name)                                      \
    do {                                                               \
        static LogOnce once_;                                          \
        once_("%s: not connected to the pause flow yet", name);       \
    } while (0)

void RealInitMenu(const char*, const PMENU*) { PAUSE_NOT_CONNECTED("CSwfInGameMenuManager_InitInGameMenu"); }
void RealAsyncRelease() { PAUSE_NOT_CONNECTED("CSwfInGameMenuManager_GenerateAsyncRelease"); }
void RealRenderMenu() { PAUSE_NOT_CONNECTED("CSwfInGameMenuManager_Render"); }
void RealResetAllTouches() {
    TouchCommand command{};
    command.command = TouchCommandResetAll;
    AcceptTouchCommand(&command, 0);
}
void RealDestroyDirector() {
    DestroyCameras();
    DestroyWaypoints();
}
// Serves two members. As director_demo it keeps OpenMenu out of its demonstration branch; as
// director_mode_param it makes continue_func want 0, so play resumes.
int RealNoFlag() { return 0; }
void* RealCheckForRecord(int*, int) {
    PAUSE_NOT_CONNECTED("CheckForRecord");
    // Null makes ChooseTable try its second lookup as well; both calls share the one log object.
    return nullptr;
}
void RealAddScore(int) { PAUSE_NOT_CONNECTED("AddScore"); }
int RealCheckpointExists(int) {
    PAUSE_NOT_CONNECTED("CCheckpointManager_isCheckpointExist");
    // With 0, checkpoint_func returns before restarting, except in modes 13 and 402, which do not
    // ask.
    return 0;
}
void RealEnableCheckpoint() { PAUSE_NOT_CONNECTED("CCheckpointManager_enableCheckpointNextRestart"); }
void RealShowLoadingBar() {
    StartLoadingBarNormal(1);
    UpdateLoadingBar();
}
void RealSoundResume() { CSoundManager_Resume(false); }
int RealMapLoaded() { return map_bmp_height != 0 ? 1 : 0; }
void RealDrawFullscreenMap() { PAUSE_NOT_CONNECTED("DrawFullscreenMap"); }
void RealSwapPalette(int) {}
// Also used for depth_function, as both members take one int and return nothing.
void RealDepthMode(int) {}
}  // namespace

// Every member the flow calls must be set, since the pointers are not tested before use.
PauseBridge DefaultPauseBridge() {
    PauseBridge b{};
    b.click_wait = FE_ClickSoundWait;
    b.init_in_game_menu = RealInitMenu;
    b.release_menus = CSwfInGameMenuManager_ReleaseMenus;
    b.async_release = RealAsyncRelease;
    b.render_menu = RealRenderMenu;
    b.reset_all_touches = RealResetAllTouches;
    b.reset_pause_button = TouchScreen_ResetPause;
    b.set_director_mode = SetDirectorMode;
    b.destroy_director = RealDestroyDirector;
    b.director_demo = RealNoFlag;
    b.director_mode_param = RealNoFlag;
    b.mission_difficult = CProfileManager_getMissionDifficult;
    b.check_for_record = RealCheckForRecord;
    b.add_score = RealAddScore;
    b.save_scores = UpdateSavedScores;
    b.checkpoint_exists = RealCheckpointExists;
    b.enable_checkpoint_next_restart = RealEnableCheckpoint;
    b.save_options = UpdateSavedOptions;
    b.show_loading_bar = RealShowLoadingBar;
    b.sound_pause = CSoundManager_Pause;
    b.sound_resume = RealSoundResume;
    b.check_key = CheckKey;
    b.overlay_map_rect = GetOverlayMapCoord;
    b.overhead_map_loaded = RealMapLoaded;
    b.draw_fullscreen_map = RealDrawFullscreenMap;
    b.swap_palette = RealSwapPalette;
    b.depth_mask = EnableDepthMask;
    b.depth_mode = RealDepthMode;
    b.depth_function = RealDepthMode;
    return b;
}
PauseBridge gPauseBridge = DefaultPauseBridge();
