// The base of every front-end menu screen. A screen is a single instance (Singleton<T>) bound to the
// movie clip of its name in the front-end movie "MenuMainT1.swf": its constructor passes the clip
// name here, registers the screen with CSwfMenuManager and writes its localised texts; its
// ReloadMenu does both again each time the movie is loaded anew. What a screen does with its clip
// and the common Flash commands are SwfScreen's. Game thread only.
#pragma once

#include "menus/CSwfMenuManager.h"
#include "menus/swf_screen.h"

class CSwfMenu : public SwfScreen {
public:
    // Copies the clip name; no clip is bound until the manager registers the screen.
    explicit CSwfMenu(const char* name) : SwfScreen(name) {}

protected:
    // Inline (so that every user has the class's table of virtual functions, the screens built in
    // other libraries too).
    PradixMenu* ManagerMenu() const override { return CSwfMenuManager::GetInstance().GetMenu(); }
    unsigned ManagerLoad() const override {
        const CSwfMenuManager& manager = CSwfMenuManager::GetInstance();
        return manager.IsLoaded() ? manager.GetLoadNumber() : 0;
    }
};
