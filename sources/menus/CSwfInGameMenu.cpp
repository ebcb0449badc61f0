/*
 * Connects an in-game screen to its manager's player and load number, 0 standing for no loaded
 * movie.
 */
#include "menus/CSwfInGameMenu.h"

#include "menus/CSwfInGameMenuManager.h"

PradixMenu* CSwfInGameMenu::ManagerMenu() const { return CSwfInGameMenuManager::GetInstance().GetMenu(); }

unsigned CSwfInGameMenu::ManagerLoad() const {
    const CSwfInGameMenuManager& manager = CSwfInGameMenuManager::GetInstance();
    return manager.IsLoaded() ? manager.GetLoadNumber() : 0;
}
