// The front-end menu manager's bridges for other subsystems.
#pragma once

// Raises the manager's flag for an unrecognised device language, so the front end opens the
// language menu in its first-start form.
void CSwfMenuManager_SetUnknownLanguage();

// Loads the front-end Flash movie from the data root unless one is loaded.
void CSwfMenuManager_InitWithFile(const char* movie);
// Runs the queued menu requests (each may run whole games through the game starts):
// ExecuteFrontendRequests of menus/CAsyncRq.h.
void CSwfMenuManager_Update();
// Draws the front-end menus when a movie is loaded.
void CSwfMenuManager_Render();
// Moves the menu cursor to the landscape position with the given button state; nothing while no
// movie is loaded.
void CSwfMenuManager_UpdateWithCoordinate(int x, int y, int down);
// Marks the first start of the application for the front-end menus.
void CSwfMenuManager_FirtsAppStart();
// Shows the named registered screen in place of the one on top of the runtime's screen stack, or
// pushes it when the stack is empty; nothing while no movie is loaded.
void CSwfMenuManager_SwitchMenu(const char* screen);
// Frees the Flash player and the movie; nothing while none is loaded.
void CSwfMenuManager_ReleaseMenus();
// Loads the stored front-end movie again when none is loaded.
void CSwfMenuManager_ReloadFromReserv();
// 1 while the front-end movie is loaded (the front end's menus are on screen), else 0.
int CSwfMenuManager_IsLoaded();
// 1 while the title screen or the main menu is the only screen shown (no other screen or pop-up
// over it), else 0.
int CSwfMenuManager_TitleOrMainMenuShown();

// ---- the manager ----
// CSwfMenuManager owns the Flash player of the front-end movie "MenuMainT1.swf" while the front end
// is on screen: it loads the movie through the Flash UI runtime, builds the 27 screens and binds
// each to its clip, chooses the first screen, feeds finger positions to the movie's pointer, draws
// and advances the movie once per frame (10 ms of movie time per drawn frame), and frees the
// player, its textures and its glyph caches before a game starts. It supplies the kit's texture
// loader (exported bitmaps replaced by "menus/<name>.pvr") and log callback while the movie is
// loaded, and the font-file lookup (get_fontfile, installed by the start-up).
// Released (no player) -> LoadFlash -> Loaded -> ReleaseMenus -> Released; ReloadFromReserv loads
// the stored movie path again. Game thread only.

#include <memory>
#include <string>

#include "flash_ui/pradix_menu.h"

class CSwfMenu;

class CSwfMenuManager {
public:
    static CSwfMenuManager& GetInstance();

    // Loads the movie at `path` and shows the first screen; nothing while a movie is loaded. A
    // movie that cannot be loaded is logged; the screens then stay unbound and every operation
    // finds nothing.
    void LoadFlash(const char* path);
    // LoadFlash with the stored movie path when no movie is loaded.
    void ReloadFromReserv();
    // Frees the player and everything it holds; the screens stay alive, unbound. Nothing when no
    // movie is loaded.
    void ReleaseMenus();
    // Shows `screen` in place of the top screen of the runtime's stack, or pushes it when the stack
    // is empty; nothing while released or for a screen the movie has no clip for.
    void SwitchMenu(CSwfMenu* screen);
    // Registers the screen with the loaded movie when the movie holds a clip of the screen's name
    // (owner set, clip bound and hidden, Create called); otherwise logs once per screen and leaves
    // it unbound.
    void RegisterMenu(CSwfMenu* screen);
    // Makes every screen write its texts again (after a language or profile change).
    void ProcessLocalisation();
    // Runs the waiting menu requests.
    void Update();
    // The pointer: landscape pixels of the 480 x 320 screen, pressed 1 while a finger is down.
    void Update(int x, int y, int pressed);
    // Draws the movie, restores the 3-D renderer's state and advances the movie by 10 ms.
    void Render();

    PradixMenu* GetMenu() const { return m_menu.get(); }
    bool IsLoaded() const { return m_loaded; }
    // Counts the loads of the process (1 after the first); a screen is bound while its
    // registration's number is the current one.
    unsigned GetLoadNumber() const { return m_loadNumber; }
    const std::string& GetMoviePath() const { return m_moviePath; }
    void SetFirstApplicationStart() { m_firstAppStart = true; }
    void SetUnsupportedLanguage() { m_unsupportedLanguage = true; }

    // Releases the menus and returns to the start state of the process (the next load is a first
    // load again; the screens already built are rebound through their ReloadMenu). For tests.
    void Reset();

private:
    Pradix::Cursor m_cursor;
    std::unique_ptr<PradixMenu> m_menu;   // null while released
    std::string m_moviePath;              // the path last loaded
    bool m_loaded = false;                // LoadFlash asked the runtime to load; cleared by ReleaseMenus
    bool m_firstLoad = true;
    bool m_firstAppStart = false;         // no options record existed at start-up
    bool m_unsupportedLanguage = false;   // the device language is none of the six packs
    unsigned m_loadNumber = 0;
};

// The kit's hooks of the front end (installed by LoadFlash; get_fontfile by the start-up).
namespace gameswf {
struct video_texture;
}
// The texture of an exported bitmap: "menus/<name without its last extension>.pvr" loaded into the
// next of the movie's 4 texture slots. Null (the movie's own bitmap stays) when the file does not
// load or every slot is taken (logged).
gameswf::video_texture* gameswf_texture_loader(const char* name, int width, int height);
// The path "<data root><face>.ttf" of a font name: the Japanese pack always uses "Komatuna", the
// French pack "3rd Manforfrench" unless the name is "Komatuna" (any case), other packs the name
// itself. False (nothing written but the terminating zero) when the path does not fit `size`.
bool get_fontfile(const char* name, bool bold, bool italic, char* buffer, int size);
