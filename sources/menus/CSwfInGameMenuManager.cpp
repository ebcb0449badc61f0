/*
 * Runs the Flash player of the in-game movie from opening to release. A bridge function builds the
 * full path, and LoadFlash pauses the sound, starts the kit, creates the player, binds the screens
 * to a new load number and shows the pause screen. While the movie is loaded, Render draws and
 * advances it and the cursor update feeds it touches. ReleaseMenus, called directly or by Update
 * after a queued request, frees all this and ends the sound pause. The kit's texture callback and
 * the release share the texture slots and their counter.
 */
#include "menus/CSwfInGameMenuManager.h"

#include <GLES/gl.h>

#include <cstdio>
#include <string>

#include "Core/runtime/log.h"
#include "D3DGlide/glide2x.h"
#include "Engine/images_support/image_loaders.h"
#include "Game/shell/startup.h"
#include "SoundEngine/CSoundManager.h"
#include "flash_ui/swf/render_handler.h"
#include "flash_ui/swf/swf_log.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfInGameMenu.h"
#include "menus/in_game_screens.h"

namespace {

constexpr int kTextureSlots = 1;
constexpr int kGlyphCacheSide = 512;
constexpr int kMovieStepMs = 30;   // movie time per drawn frame of a paused game
constexpr int kPathBytes = 1024;
constexpr float kOffMovie = -100.0f;

struct InGameState {
    _tag_ImageTexture_GL textures[kTextureSlots] = {};
    // Both the index of the next free slot and the number of textures ReleaseMenus has to free.
    int counter = 0;
    // The loader returns the address of this record, so it has to outlive the call.
    gameswf::video_texture handed;
} s;

// The in-game movie's exported bitmap always draws from "menus/ingame.pvr", whatever its name.
gameswf::video_texture* InGameTextureLoader(const char* name, int, int) {
    // With one slot, the first bitmap raises the counter to 1 and a later one gets null until the
    // next load sets it back to 0.
    if (s.counter >= kTextureSlots) {
        static LogOnce full;
        full("In-game menus: no texture slot left for the bitmap \"%s\"; the movie's own picture is drawn",
             name ? name : "");
        return nullptr;
    }
    _tag_ImageTexture_GL& slot = s.textures[s.counter];
    // A failed load leaves the counter alone, so the slot stays free for the next bitmap.
    if (!Image_LoadPVR_To_GL_Texture("menus/ingame.pvr", &slot)) return nullptr;
    s.handed.name = slot.texture;
    s.handed.width = slot.width;
    s.handed.height = slot.height;
    ++s.counter;
    return &s.handed;
}

// The kit's messages while the in-game movie is loaded, one log line each.
void InGameLogger(bool error, const char* text) {
    if (!text) return;
    // A copy, because trailing line breaks are cut off before the text is logged.
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (error)
        LogTextF("[INGAMEMENU] ERROR: %s", line.c_str());
    else
        LogTextF("INGAMEMENU trace: %s", line.c_str());
}

// Sets fixed values for the 3-D renderer instead of saving and restoring what was set before the
// movie was drawn.
void RestoreRenderState() {
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_SMOOTH);
    // Called only when the pointer is set; of the two values, the second, 3, is the one left in
    // force.
    if (grDepthBufferFunction) {
        grDepthBufferFunction(6);
        grDepthBufferFunction(3);
    }
}

using ScreenFn = CSwfInGameMenu& (*)();
// Functions rather than objects, so that a screen is built when LoadFlash first calls its
// function, with a player already there to register with.
constexpr ScreenFn kOtherScreens[] = {CSwfInGameMenuOptions_Screen, CSwfInGameAudioSettings_Screen,
                                      CSwfInGameHelp_Screen};

}  // namespace

CSwfInGameMenuManager& CSwfInGameMenuManager::GetInstance() {
    static CSwfInGameMenuManager m_instance;
    return m_instance;
}

void CSwfInGameMenuManager::LoadFlash(const char* path, const PMENU* table) {
    if (!path) return;
    if (m_loaded) {
        // Deliberate: a second opening keeps the loaded movie and shows the new table; loading it
        // again would pause the sound twice, and the one release would never resume it.
        CSwfInGameMenuPause_SetOldStyleMenu(table);
        SwitchMenu(&CSwfInGameMenuPause_Screen());
        return;
    }
    // Paired with the one resume in ReleaseMenus; the early return above keeps the two in step.
    CSoundManager_Pause();
    // Cleared before the movie loads, so that its bitmap finds the slot free.
    s.counter = 0;
    gameswf::register_log_callback(InGameLogger);
    Pradix::InitializationParameters parameters;
    parameters.videoDevice = nullptr;
    parameters.textureLoader = InGameTextureLoader;
    parameters.glyphCacheWidth = parameters.glyphCacheHeight = kGlyphCacheSide;
    parameters.bitmapGlyphCacheWidth = parameters.bitmapGlyphCacheHeight = kGlyphCacheSide;
    parameters.fontsInMemory = false;
    Pradix::Initialize(parameters);

    // The player must be in m_menu before a screen is fetched below, because RegisterMenu works on
    // this member.
    m_menu = std::make_unique<PradixMenu>();
    m_moviePath = path;
    m_menu->Load(path, nullptr);
    // A missing movie does not end the load: the manager still counts as loaded, so a later
    // release ends the sound pause. RegisterMenu binds no screen without a root, and SwitchMenu
    // ignores unbound ones.
    if (!m_menu->GetRoot()) LogFailure("In-game menus: the movie %s could not be loaded; the menu stays empty", path);
    m_loaded = true;
    // Raised before the screens are fetched, because RegisterMenu stamps them with it. A screen
    // bound at load 1 no longer matches at load 2 and is therefore reloaded.
    ++m_loadNumber;
    m_menu->PopAll();
    m_menu->SetOrientation(gameswf::ORIENTATION_90);
    // The size is given upright, 320 by 480; the 90 degree orientation above turns the movie to
    // landscape.
    m_menu->SetViewport(0, 0, 320, 480);

    // A screen built now registered itself; one built at an earlier load is rebound.
    CSwfInGameMenu& pause = CSwfInGameMenuPause_Screen();
    if (pause.GetBoundLoad() != m_loadNumber) pause.ReloadMenu();
    CSwfInGameMenuPause_SetOldStyleMenu(table);
    for (ScreenFn screen : kOtherScreens) {
        CSwfInGameMenu& other = screen();
        if (other.GetBoundLoad() != m_loadNumber) other.ReloadMenu();
    }
    pause.ProcessLocalization();
    for (ScreenFn screen : kOtherScreens) screen().ProcessLocalization();
    // Comes after the texts are written, so that the glyphs prepared are those of the localised
    // texts.
    m_menu->PreloadGlyphs(static_cast<gameswf::character*>(nullptr));
    SwitchMenu(&pause);
    m_firstLoad = false;
}

void CSwfInGameMenuManager::ReleaseMenus(bool resume) {
    // A second release returns here, so the sound is not resumed twice for one pause.
    if (!m_loaded) return;
    // The kit's caches and textures and the movie's own texture go first, then the player, and the
    // kit itself is shut down last.
    Pradix::ClearGlyphTextureCaches(nullptr);
    Pradix::UnloadTextures(nullptr);
    for (int i = 0; i < s.counter && i < kTextureSlots; ++i) Image_Unload_GL_Texture(&s.textures[i]);
    s.counter = 0;
    if (m_menu) m_menu->Unload();
    m_menu.reset();
    Pradix::Finalize();
    m_loaded = false;
    // The flag is turned round: resume true is passed as false.
    CSoundManager_Resume(!resume);
}

void CSwfInGameMenuManager::Update() {
    // Several waiting releases come back as a single 1. Without a loaded movie ReleaseMenus
    // returns at once, so the flag is true whenever it has an effect.
    if (ExecuteInGameRequests()) ReleaseMenus(m_loaded);
}

void CSwfInGameMenuManager::Update(int x, int y, int pressed) {
    if (!m_loaded || !m_menu) return;
    m_cursor.x = float(x);
    m_cursor.y = float(y);
    m_cursor.pressed = pressed;
    m_menu->UpdateCursor(m_cursor, 0);
    // The update can run screen code that releases the menus, so the player is tested again before
    // it is used.
    if (!m_menu || pressed != 0) return;
    // A lifted finger gives two updates: a release at (200, 100), say, goes to the movie there
    // first, then the pointer moves to (-100, -100) so that no button stays under it.
    m_cursor.x = kOffMovie;
    m_cursor.y = kOffMovie;
    m_cursor.pressed = 0;
    m_menu->UpdateCursor(m_cursor, 0);
}

void CSwfInGameMenuManager::Render() {
    if (!m_loaded || !m_menu) return;
    // Both matrix stacks are saved around the movie's drawing, and model-view is left as the
    // current mode.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    m_menu->Render();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    RestoreRenderState();
    // The step follows the drawing, so its result is first seen in the next frame. Ten drawn
    // frames make 300 ms of movie time.
    m_menu->Update(kMovieStepMs, true);
}

void CSwfInGameMenuManager::SwitchMenu(CSwfInGameMenu* screen) {
    if (!m_menu || !screen || !screen->IsBound()) return;
    // The stack is empty after the PopAll of a load, so the first screen is pushed and later ones
    // go through the player's switch.
    if (m_menu->GetStack().empty())
        m_menu->PushMenu(screen->GetName());
    else
        m_menu->SwitchMenu(screen->GetName());
}

void CSwfInGameMenuManager::RegisterMenu(CSwfInGameMenu* screen) {
    if (!screen || !m_menu || !m_menu->GetRoot()) return;
    if (!m_menu->Find(screen->GetName(), m_menu->GetFlashRoot())) {
        static LogOnce missing;
        missing("In-game menus: the movie has no clip \"%s\"; that screen does nothing", screen->GetName());
        return;
    }
    // Already registered with this player for this load: nothing to do.
    if (m_menu->GetState(screen->GetName()) == screen && screen->GetBoundLoad() == m_loadNumber) return;
    m_menu->RegisterState(screen, nullptr);
    screen->BindToLoad(m_loadNumber);
}

void CSwfInGameMenuManager::GenerateAsyncRelease() { CAsyncRq::GetInstance().PushRequest({kRqInGameRelease, 0, nullptr}); }

void CSwfInGameMenuManager::InitInGameMenu(const char* name, const PMENU* table) {
    char path[1028];
    const int n = std::snprintf(path, sizeof path, "%s%s", gAppPath, name ? name : "");
    // snprintf returns the length it wanted to write, so 1028 or more means the path was cut; 1027
    // characters still fit.
    if (n < 0 || size_t(n) >= sizeof path) {
        LogFailure("In-game menus: the movie path of \"%s\" is too long", name ? name : "");
        return;
    }
    LoadFlash(path, table);
}

void CSwfInGameMenuManager::Reset() {
    // The load number is kept, so a screen bound earlier is still recognised as out of date at the
    // next load.
    if (m_loaded) ReleaseMenus(false);
    m_cursor = Pradix::Cursor{};
    m_moviePath.clear();
    m_firstLoad = true;
}

// ---- bridges ----

void CSwfInGameMenuManager_InitInGameMenu(const char* name, const PMENU* table) {
    char path[kPathBytes];
    const int n = std::snprintf(path, sizeof path, "%s%s", gAppPath, name ? name : "");
    // With this 1024-byte buffer the longest path that fits has 1023 characters; a longer one is
    // refused instead of loaded cut short.
    if (n < 0 || size_t(n) >= sizeof path) {
        LogFailure("In-game menus: the movie path of \"%s\" is too long", name ? name : "");
        return;
    }
    CSwfInGameMenuManager::GetInstance().LoadFlash(path, table);
}

void CSwfInGameMenuManager_Update() { CSwfInGameMenuManager::GetInstance().Update(); }

void CSwfInGameMenuManager_Render() { CSwfInGameMenuManager::GetInstance().Render(); }

void CSwfInGameMenuManager_UpdateWithCoordinate(int x, int y, int down) {
    CSwfInGameMenuManager::GetInstance().Update(x, y, down);
}

void CSwfInGameMenuManager_ReleaseMenus(int still_running) {
    CSwfInGameMenuManager::GetInstance().ReleaseMenus(still_running != 0);
}

void CSwfInGameMenuManager_GenerateAsyncRelease() { CSwfInGameMenuManager::GetInstance().GenerateAsyncRelease(); }

void CSwfInGameMenuManager_InitWithFile(const char* name) {
    char path[kPathBytes];
    const int n = std::snprintf(path, sizeof path, "%s%s", gAppPath, name ? name : "");
    if (n < 0 || size_t(n) >= sizeof path) {
        LogFailure("In-game menus: the movie path of \"%s\" is too long", name ? name : "");
        return;
    }
    CSwfInGameMenuManager::GetInstance().LoadFlash(path, nullptr);
}

int CSwfInGameMenuManager_IsLoaded() { return CSwfInGameMenuManager::GetInstance().IsLoaded() ? 1 : 0; }
