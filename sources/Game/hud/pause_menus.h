// The old-style menu tables of the pause and end-of-game menus, their item handlers and the pause
// flow's state. The tables are handed to the in-game Flash menu, which calls an item's handler when
// its button is chosen, then PauseKeyControl, then shows whatever table curmenu holds.
// Everything the flow asks of other subsystems goes through gPauseBridge, so that the flow can run
// against a recording stand-in. Game thread only.
#pragma once
#include <cstdint>

#include "Game/hud/pause.h"
#include "Game/hud/touch_routing.h"

inline constexpr uint8_t PMENU_CAPTION = 1;
inline constexpr uint8_t PMENU_BUTTON = 5;
inline constexpr uint8_t PMENU_END = 16;

// One item of a menu table; a table ends with an item of kind PMENU_END (x = y = -1, active 0).
struct PMENU {
    int16_t x;            // design position on the 640 x 480 screen (data only)
    int16_t y;
    uint8_t active;       // 1 in captions and buttons, 0 in the end mark (data only)
    uint8_t kind;         // PMENU_CAPTION, PMENU_BUTTON or PMENU_END
    int32_t text_id;      // string id
    void (*handler)();    // called when the button is chosen; null for none
};

extern const PMENU new_pause1_menu[], new_pause2_menu[], new_pause3_menu[], new_pause3_menu_easy[],
    new_pause4_menu[];
extern const PMENU new_gameover1_menu[], new_gameover2_menu[], new_gameover3_menu[],
    new_gameover3_menu_easy[], new_gameover4_menu[], new_gameover4_menu_easy[], new_gameover5_menu[],
    new_gameover6_menu[];
extern const PMENU new_endm1_menu[], new_endm2_menu[], new_endm3_menu[];
extern const PMENU areyousure_menu[], restart_or_not_restart_menu[], checkpoint_or_not_menu[];

// Item handlers.
void continue_func();
void continue2_func();
void restart_or_not_func();
void restart_func();
void checkpoint_or_not_func();
void checkpoint_func();
void exit_func();
void yes_func();
void no_func();
void next_func();
void viewagain_func();
void tryit_func();
void graphic_func();

// State of the pause flow.
extern int32_t bWantPauseGame;      // requested state: 1 pause, 0 play
extern int32_t bForcePause;         // a request repeated the requested state; cleared by CheckPause
extern const PMENU* curmenu;        // table on show, null while no menu is up
extern const PMENU* lastmenu;       // table to return to when a confirmation is declined
extern int32_t lastsel;
extern int32_t cursel;              // 1 menu opened, 2 confirmation opened, -1 go back to lastmenu
extern int32_t disable_escape;      // 1 while a game-over or mission-end table is on show
extern int32_t bGrayShowMap;        // 1 when the mini map may not open the full-screen map
extern int32_t PauseOldZ;           // depth-write setting saved while the menu is drawn
extern int32_t gPauseExitClearsResult;   // an exit from a pause table waits for its confirmation
extern int32_t gPauseBackupTaken;   // backup_mission and backup_score hold a taken copy

// CheckWantChangePause (nonzero while a pause or resume request is pending), PauseKeyControlTouch
// (a new touch while paused closes the full-screen map and resumes play; 1 when it did) and
// MinimapKeyControlTouch (a new touch on the mini map during play opens the full-screen map; 1 when
// it acted) are declared with the touch routing.
void PauseEnableZ();
void PauseDisableZ();
// Copies mission and global_score into the pause flow's backups (taken each time a menu opens in
// play, so that the end of a viewed replay can bring the game's end state back).
void PauseTakeBackup();

// What the pause flow uses of other subsystems.
struct PauseBridge {
    void (*click_wait)();                                  // wait for the menu click sound
    void (*init_in_game_menu)(const char* movie, const PMENU* table);
    void (*release_menus)(int still_running);
    void (*async_release)();                               // queue the release of the in-game menu
    void (*render_menu)();
    void (*reset_all_touches)();                           // touch command 17 as live input
    void (*reset_pause_button)();
    int (*set_director_mode)(int mode, int arg, int value);
    void (*destroy_director)();                            // free the director's cameras and waypoints
    int (*director_demo)();                                // a training demonstration plays back
    int (*director_mode_param)();
    int (*mission_difficult)();                            // 1 on easy difficulty
    void* (*check_for_record)(int* rank, int best_lap);
    void (*add_score)(int type);
    void (*save_scores)();
    int (*checkpoint_exists)(int game_mode);
    void (*enable_checkpoint_next_restart)();
    void (*save_options)();
    void (*show_loading_bar)();                            // StartLoadingBarNormal(1), UpdateLoadingBar
    void (*sound_pause)();
    void (*sound_resume)();
    int (*check_key)(int key);
    void (*overlay_map_rect)(int rect[4]);
    int (*overhead_map_loaded)();
    void (*draw_fullscreen_map)();
    void (*swap_palette)(int palette);
    int (*depth_mask)(int on);                             // returns the previous setting
    void (*depth_mode)(int mode);
    void (*depth_function)(int function);
};
extern PauseBridge gPauseBridge;
// The bridge over the real subsystems (the value gPauseBridge starts with).
PauseBridge DefaultPauseBridge();
