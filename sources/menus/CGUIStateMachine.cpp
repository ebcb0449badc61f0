/*
 * Turns a state number from outside the menus into calls on the front-end menu manager and the
 * story hub screen. The int entry function checks the range, casts to the enumerator and lets one
 * switch choose the calls. The remaining functions pass room data straight through to the hub's
 * own functions, so nothing is stored here.
 */
#include "menus/CGUIStateMachine.h"

#include "Core/runtime/app.h"
#include "menus/CSwfMenuManager.h"
#include "menus/story_hub.h"

namespace {
constexpr int kHubRoomView = 3, kHubStartLayer = 5;
constexpr const char* kHubScreen = "VavavovidoTemplate";
constexpr const char* kMainMenuScreen = "MenuMain";
}  // namespace

CGUIStateMachine& CGUIStateMachine::GetInstance() {
    static CGUIStateMachine m_instance;
    return m_instance;
}

void CGUIStateMachine::SetGuiState(KolvexStatesEnumerator state) {
    // Freeing the menus must still work while the application quits; showing or reloading a screen
    // then has no use.
    if (g_bAppExit && state != kGuiReleaseMenus) return;
    switch (state) {
        case kGuiRefreshHub:
            CSwfVavavovidoTemplate_SetVavavovidoState(kHubStartLayer);
            break;
        case kGuiShowHub:
            CSwfMenuManager_SwitchMenu(kHubScreen);
            // The hub is made the current screen first, then its view is chosen.
            CSwfVavavovidoTemplate_SetVavavovidoState(kHubRoomView);
            break;
        case kGuiShowMainMenu:
            CSwfMenuManager_SwitchMenu(kMainMenuScreen);
            break;
        case kGuiReleaseMenus:
            CSwfMenuManager_ReleaseMenus();
            break;
        case kGuiReloadMenus:
            CSwfMenuManager_ReloadFromReserv();
            break;
    }
}

void CGUIStateMachine_SetGuiState(int state) {
    // The check precedes the cast: -1 or 5 returns here and never becomes an enumerator.
    if (state < kGuiRefreshHub || state > kGuiReloadMenus) return;
    CGUIStateMachine::GetInstance().SetGuiState(KolvexStatesEnumerator(state));
}

void CGUIStateMachine_SendGameDataToRoom(GAME_DATA data, ROOM_CHUNK* room) {
    CSwfVavavovidoTemplate_SendGameData(data, room);
}

int CGUIStateMachine_GetDataFromRoom() { return CSwfVavavovidoTemplate_GetDataFromRoom(); }

void CGUIStateMachine_DoRoomAutosave() { CSwfVavavovidoTemplate_SaveGame(0); }

int CGUIStateMachine_GetCurrentChapterFromRoom() { return CSwfVavavovidoTemplate_GetCurrentChapter(); }

void CGUIStateMachine_SendCurrentChapterToRoom(int chapter) { CSwfVavavovidoTemplate_SetCurrentChapter(chapter); }
