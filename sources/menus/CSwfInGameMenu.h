// The base of the screens of the in-game movie "IngameMenu.swf" (the pause, options, audio and help
// screens): the in-game twin of CSwfMenu, bound through CSwfInGameMenuManager. Each screen is a
// single instance whose constructor and ReloadMenu register it with that manager. Game thread only.
#pragma once

#include "menus/CSwfInGameMenuManager.h"
#include "menus/swf_screen.h"

class CSwfInGameMenu : public SwfScreen {
public:
    explicit CSwfInGameMenu(const char* name) : SwfScreen(name) {}

    // Does nothing (kept for the screens that hand it a character).
    void ProcessLocalization(gameswf::character*) {}
    using SwfScreen::ProcessLocalization;

protected:
    // Inline (so that every user has the class's table of virtual functions, the screens built in
    // other libraries too).
    PradixMenu* ManagerMenu() const override { return CSwfInGameMenuManager::GetInstance().GetMenu(); }
    unsigned ManagerLoad() const override {
        const CSwfInGameMenuManager& manager = CSwfInGameMenuManager::GetInstance();
        return manager.IsLoaded() ? manager.GetLoadNumber() : 0;
    }
};
