// The story hub screen's bridges (CSwfVavavovidoTemplate, the screen "VavavovidoTemplate") for the
// GUI state machine. Each builds the hub screen on first use.
#pragma once

struct GAME_DATA;
struct ROOM_CHUNK;

// Puts the hub into layer `state` (3 the room view, 5 the start layer ...).
void CSwfVavavovidoTemplate_SetVavavovidoState(int state);
// Hands over a copy of the saved-game record and the ladder's room (kept by the ladder).
void CSwfVavavovidoTemplate_SendGameData(const GAME_DATA& data, ROOM_CHUNK* room);
// The player's choice in the room: -2 left with "MenuBack", another negative value while none was
// made, else the option 0..3.
int CSwfVavavovidoTemplate_GetDataFromRoom();
// Saves the story into save slot `slot` under the hub's caption.
void CSwfVavavovidoTemplate_SaveGame(int slot);
int CSwfVavavovidoTemplate_GetCurrentChapter();
void CSwfVavavovidoTemplate_SetCurrentChapter(int chapter);
