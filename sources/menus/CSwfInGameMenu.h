// The base of the screens of the in-game movie "IngameMenu.swf" (the pause, options, audio and help
// screens): the in-game twin of CSwfMenu, bound through CSwfInGameMenuManager. Each screen is a
// single instance whose constructor and ReloadMenu register it with that manager. Game thread only.
#pragma once

#include "menus/swf_screen.h"

class CSwfInGameMenu : public SwfScreen {
public:
    explicit CSwfInGameMenu(const char* name) : SwfScreen(name) {}

    // Does nothing (kept for the screens that hand it a character).
    void ProcessLocalization(gameswf::character*) {}
    using SwfScreen::ProcessLocalization;

protected:
    PradixMenu* ManagerMenu() const override;
    unsigned ManagerLoad() const override;
};
