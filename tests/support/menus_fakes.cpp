// Neutral stand-ins for the Flash menu managers' bridges in the tests of the game layer that run
// over fakes: linked before the game's archive, they keep the archive's menu managers (and the
// Flash player kit they bring) out of those programs. Each is weak: a test that observes one of
// these calls defines its own, which wins. They do nothing, as the managers do while no movie is
// loaded.
#include "menus/CSwfInGameMenuManager.h"
#include "menus/CSwfMenuManager.h"
#include "menus/high_scores.h"
#include "menus/menu_keys.h"
#include "menus/story_hub.h"
#include "frontend/motel_scene.h"
#include "menus/front_end.h"
#include "Game/hud/touch_routing.h"
#include "flash_ui/swf/glyph_provider.h"

#define WEAK __attribute__((weak))

WEAK void CSwfMenuManager_SetUnknownLanguage() {}
WEAK void CSwfMenuManager_InitWithFile(const char*) {}
WEAK void CSwfMenuManager_Update() {}
WEAK void CSwfMenuManager_Render() {}
WEAK void CSwfMenuManager_UpdateWithCoordinate(int, int, int) {}
WEAK void CSwfMenuManager_FirtsAppStart() {}
WEAK void CSwfMenuManager_SwitchMenu(const char*) {}
WEAK void CSwfMenuManager_ReleaseMenus() {}
WEAK void CSwfMenuManager_ReloadFromReserv() {}
WEAK int CSwfMenuManager_IsLoaded() { return 0; }
WEAK int CSwfMenuManager_TitleOrMainMenuShown() { return 0; }
WEAK bool get_fontfile(const char*, bool, bool, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    return false;
}

WEAK void CSwfInGameMenuManager_InitInGameMenu(const char*, const PMENU*) {}
WEAK void CSwfInGameMenuManager_Update() {}
WEAK void CSwfInGameMenuManager_Render() {}
WEAK void CSwfInGameMenuManager_UpdateWithCoordinate(int, int, int) {}
WEAK void CSwfInGameMenuManager_ReleaseMenus(int) {}
WEAK void CSwfInGameMenuManager_GenerateAsyncRelease() {}
WEAK void CSwfInGameMenuManager_InitWithFile(const char*) {}
WEAK int CSwfInGameMenuManager_IsLoaded() { return 0; }

WEAK void MenuKeys_OnKey(int, bool) {}
WEAK void MenuKeys_Back() {}
WEAK void MenuKeys_LogShownScreen() {}
WEAK void MenuKeys_EndOfFrame() {}
WEAK void MenuKeys_LogStage(const char*) {}

// The first edition's high-score display, which hands its texts to the table screen.
WEAK int32_t SelectShowHighscore() { return -1; }

// The motel scene and its car select (which draw the city): no scene, no car chosen.
WEAK void InitFlat() {}
WEAK void QuitFlat() {}
WEAK void DoMotelCarSelect(int) {}
WEAK int CarSelect_Update(int, int, int) { return 0; }
WEAK void DrawMotel(MOTEL_TEXT*, MotelIconHook) {}
WEAK void FadeInMotel(MOTEL_TEXT*, MotelIconHook) {}
WEAK void FadeOutMotel(MOTEL_TEXT*, MotelIconHook) {}
WEAK void PlaceCameraAt(int) {}
WEAK void MoveCameraTo(int) {}
WEAK int32_t gCameraMoving = 0;
WEAK int32_t motel_font_override = 0;
WEAK float gMotelFadeToIntensity = 1.0f;
WEAK int32_t gMotelFading = 0;

// The story hub's bridges: no room shown, so the player has left it.
WEAK void CSwfVavavovidoTemplate_SetVavavovidoState(int) {}
WEAK void CSwfVavavovidoTemplate_SendGameData(const GAME_DATA&, ROOM_CHUNK*) {}
WEAK int CSwfVavavovidoTemplate_GetDataFromRoom() { return -2; }
WEAK void CSwfVavavovidoTemplate_SaveGame(int) {}
WEAK int CSwfVavavovidoTemplate_GetCurrentChapter() { return 0; }
WEAK void CSwfVavavovidoTemplate_SetCurrentChapter(int) {}

// The kit's font-file hook, which the start-up installs (the Flash kit is not linked here).
namespace gameswf {
WEAK void register_fontfile_callback(fontfile_callback_fn) {}
}  // namespace gameswf
