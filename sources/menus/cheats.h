// The cheat records kept in the options record, and the first edition's cheats menu and name entry:
// the player unlocks cheats by entering secret words as a player name and switches the unlocked
// cheats on and off in the cheats menu. Nothing in the running game enters either screen (only the
// touch hook Cheats_Update runs, and it acts only while the cheats menu runs). Game thread only.
#pragma once
#include <cstdint>

#include "Core/runtime/game_flags.h"   // gCheatFlags, kCheatFlagWords, do_plug, g_FPS_Counter_Enabled

inline constexpr int kCheatsAllowedWords = 13;

extern int32_t gCheatsAllowed[kCheatsAllowedWords];  // cheat permissions (cheats_touch.cpp)

// One name code: the word and the permission slot it unlocks.
struct CHEAT_CODE {
    const char* code;
    int32_t* slot;
};
// The eleven name codes in table order (slots 0, 1, 2, 3, 4, 6, 7, 8, 9, 5, 10), then a pair of nulls.
inline constexpr int kCheatCodes = 11;
extern const CHEAT_CODE cheats[kCheatCodes + 1];
// The word that unlocks every slot of the table.
extern const char* const kAllCheatsWord;

// 1 while the cheats menu runs.
extern int32_t gCheatsFrontend;

// Runs the cheats menu: one row per unlocked cheat (string 179 alone when none is), until a touch
// on the bottom band of the screen ends it; then saves the options. Always 0.
int32_t SelectCheats();
// Writes each row's value text: on or off for the switches, empty for the actions.
void SetOptionsCheats();
// The touch hook Cheats_Update (Game/hud/touch_routing.h; x, y in the 480 x 320 landscape screen,
// the touch number not used): while the cheats menu runs, a touch below y 280 ends it and returns
// 1; otherwise 0.
int32_t IsCheatsFrontend();
void SetIsCheatsFrontend(int32_t value);
// Unlocks every slot of the name-code table and saves the options.
void OpenAllCheats();
// Unlocks slots 0 to 10 and runs the cheats menu (nothing calls it).
void StartCheatsFromFrontend();

// Reads a player name into `buffer` (room for `max` characters and the NUL) and unlocks the slot of
// every name code it equals (case counts); the all-cheats word unlocks them all. Escape ends the
// entry; Return ends it once a character was typed; an empty name becomes string 275. Always 0.
int32_t SelectEnterName(char* buffer, int32_t max);

// Start state of the cheats menu and the name entry (no rows, menu not running).
void ResetCheatsMenu();
