// The cheats screen's records, cleared at start-up and kept in the options record.
#pragma once
#include <cstdint>

#include "Game/shell/runtime/game_flags.h"   // gCheatFlags, kCheatFlagWords

inline constexpr int kCheatsAllowedWords = 13;

extern int32_t gCheatsAllowed[kCheatsAllowedWords];  // cheat permissions
extern int32_t do_plug;                              // the plug flag
extern int32_t g_FPS_Counter_Enabled;                // switches the frame-rate display on
