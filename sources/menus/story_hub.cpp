// The story hub's bridges for the GUI state machine (a file of their own, so that a program may
// stand in for them while still building the screen).
#include "menus/story_hub.h"

#include "menus/story_hub_screen.h"

void CSwfVavavovidoTemplate_SetVavavovidoState(int state) { CSwfVavavovidoTemplate::Instance().SetVavavovidoState(state); }
void CSwfVavavovidoTemplate_SendGameData(const GAME_DATA& data, ROOM_CHUNK* room) {
    CSwfVavavovidoTemplate::Instance().SendGameData(data, room);
}
int CSwfVavavovidoTemplate_GetDataFromRoom() { return CSwfVavavovidoTemplate::Instance().GetDataFromRoom(); }
void CSwfVavavovidoTemplate_SaveGame(int slot) { CSwfVavavovidoTemplate::Instance().SaveGame(slot); }
int CSwfVavavovidoTemplate_GetCurrentChapter() { return CSwfVavavovidoTemplate::Instance().GetChapter(); }
void CSwfVavavovidoTemplate_SetCurrentChapter(int chapter) { CSwfVavavovidoTemplate::Instance().SetChapter(chapter); }
