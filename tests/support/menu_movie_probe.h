// Probes the menu fixtures share: where a character of a menu movie stands, how many pixels of a
// drawn frame are near a colour, and a mouse button pushed through the display layer.
#pragma once
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "Game/shell/event_pump.h"
#include "flash_ui/pradix_menu.h"
#include "support/gl_fixture.h"

// A character's centre in the movie's pixels (the landscape screen), from its bounds.
inline bool CentreOf(gameswf::character* c, int& x, int& y) {
    gameswf::rect r;
    if (!c || !c->get_bounds(r)) return false;
    const gameswf::matrix m = c->get_world_matrix();
    const gameswf::point a = m.transform({r.x_min, r.y_min}), b = m.transform({r.x_max, r.y_max});
    x = int((a.x + b.x) / 40);
    y = int((a.y + b.y) / 40);
    return true;
}

// The name of `menu`'s screen on top, "" for none (or no menu).
inline std::string TopScreenOf(PradixMenu* menu) {
    PradixMenu::State* s = menu ? menu->GetCurrentState() : nullptr;
    return s ? s->GetName() : "";
}

// A character by path from the clip of `menu`'s screen `screen`; null where there is none.
inline gameswf::character* CharacterAt(PradixMenu* menu, const char* screen, const char* path) {
    PradixMenu::State* s = menu ? menu->GetState(screen) : nullptr;
    return s && s->GetClip() ? menu->Find(path, s->GetClip()) : nullptr;
}

// Pixels of a landscape area within `tolerance` of `colour`.
inline int CountNearColour(const SurfaceSnapshot& s, int x0, int y0, int x1, int y1, Rgba colour, int tolerance) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += NearColour(s.Landscape(x, y, 0), colour, tolerance);
    return n;
}

// One mouse button event at a window position put on SDL's queue, for the game's own event pump to
// take; false when the queue refuses it.
inline bool QueueMouseButton(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = Uint16(x);
    e.button.y = Uint16(y);
    return SDL_PushEvent(&e) == 0;
}

// One mouse button event at a window position, through the display layer and the event pump.
inline void PushMouseButton(int x, int y, bool down) {
    ASSERT_TRUE(QueueMouseButton(x, y, down));
    HandleWinMessages();
}
