/*
 * Gives a front-end screen its manager's player and load number, 0 while no movie is loaded.
 */
#include "menus/CSwfMenu.h"

#include "menus/CSwfMenuManager.h"

PradixMenu* CSwfMenu::ManagerMenu() const { return CSwfMenuManager::GetInstance().GetMenu(); }

unsigned CSwfMenu::ManagerLoad() const {
    const CSwfMenuManager& manager = CSwfMenuManager::GetInstance();
    return manager.IsLoaded() ? manager.GetLoadNumber() : 0;
}
