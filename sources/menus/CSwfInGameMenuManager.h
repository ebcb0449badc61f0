// The in-game menu manager: owns the Flash player of the in-game movie "IngameMenu.swf" while a
// pause, game-over or mission-end menu is open. The pause flow opens the movie with the old-style
// menu table to show (CSwfInGameMenuManager_InitInGameMenu), draws it every frame while the game
// is paused (movie time advances 30 ms per drawn frame) and closes it directly or through a
// release request that the game's tick executes, never inside the movie's own Flash callback.
// Opening pauses the game's sound; releasing ends that pause (restarting the sounds only when the
// game goes on). The four screens (pause, options, audio, help) are built on the first load and
// rebound at each later one. The front-end and in-game players are never loaded together.
// Released -> LoadFlash -> Loaded -> ReleaseMenus -> Released. Game thread only.
#pragma once

#include <memory>
#include <string>

#include "flash_ui/pradix_menu.h"

struct PMENU;
class CSwfInGameMenu;

// Opens the in-game movie `name` of the data root showing `table` on the pause screen.
void CSwfInGameMenuManager_InitInGameMenu(const char* name, const PMENU* table);
// Each tick: executes the waiting release requests (others are dropped).
void CSwfInGameMenuManager_Update();
// Draws the movie, restores the 3-D renderer's state and advances the movie by 30 ms; nothing
// while released.
void CSwfInGameMenuManager_Render();
// Moves the in-game menu's cursor to the landscape position with the given button state.
void CSwfInGameMenuManager_UpdateWithCoordinate(int x, int y, int down);
// Releases the in-game Flash menus; `still_running` tells whether the game goes on (its sounds
// then start again).
void CSwfInGameMenuManager_ReleaseMenus(int still_running);
// Queues the release of the in-game menus for the next tick (the continue button's way out).
void CSwfInGameMenuManager_GenerateAsyncRelease();
// Loads the movie `name` of the data root without a menu table.
void CSwfInGameMenuManager_InitWithFile(const char* name);
// 1 while the in-game menus are loaded (the game's menu is open), else 0.
int CSwfInGameMenuManager_IsLoaded();

class CSwfInGameMenuManager {
public:
    static CSwfInGameMenuManager& GetInstance();

    // Pauses the sound, loads the movie and shows the pause screen with `table`. While a movie is
    // loaded it is kept: the table goes to the pause screen, which is shown again, and the sound
    // is not paused a second time (so one release resumes it).
    void LoadFlash(const char* path, const PMENU* table);
    // Frees the player and its textures and glyph caches, then ends the sound pause: with
    // `resume` the paused sounds and music start again when this was the last pause. Nothing
    // while released.
    void ReleaseMenus(bool resume);
    // Executes the waiting requests: a release request releases a loaded movie (resume true).
    void Update();
    void Update(int x, int y, int pressed);
    void Render();
    void SwitchMenu(CSwfInGameMenu* screen);
    void RegisterMenu(CSwfInGameMenu* screen);
    void GenerateAsyncRelease();
    void InitInGameMenu(const char* name, const PMENU* table);
    // Does nothing.
    void ReloadFromReserv() {}

    PradixMenu* GetMenu() const { return m_menu.get(); }
    bool IsLoaded() const { return m_loaded; }
    unsigned GetLoadNumber() const { return m_loadNumber; }
    const std::string& GetMoviePath() const { return m_moviePath; }
    // Releases without resuming and returns to the start state (the next load is a first load).
    void Reset();

private:
    Pradix::Cursor m_cursor;
    std::unique_ptr<PradixMenu> m_menu;
    std::string m_moviePath;
    bool m_loaded = false;
    bool m_firstLoad = true;
    unsigned m_loadNumber = 0;
};
