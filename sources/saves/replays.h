// Saved replay slots.
#pragma once

// Saves the current replay in slot `slot`; 0 on failure.
int UpdateSavedReplay(int slot);
// Loads the saved replay of a slot / of a file name; 0 on failure.
int LoadSavedReplay(int slot);
int LoadSavedReplayNew(const char* name);
// 1 when slot `slot` exists and its magic and check sum are right, else 0.
int CheckReplay(int slot);
