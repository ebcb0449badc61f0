/*
 * Runs the Flash player of the front-end movie: it loads it, binds the screens, feeds it touches,
 * draws it and frees it around games. LoadFlash starts the kit, creates the player, raises the
 * load number and has the screens register themselves through RegisterMenu, then shows the first
 * screen. Releasing keeps the movie path, which lets ReloadFromReserv load the same movie again.
 * The kit calls back for textures and font files, and the texture slots filled there are freed by
 * ReleaseMenus. Waiting requests are executed by the plain Update, apart from touches and drawing.
 */
#include "menus/CSwfMenuManager.h"

#include <GLES/gl.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "D3DGlide/glide2x.h"
#include "Engine/images_support/image_loaders.h"
#include "Game/shell/loadingbar.h"
#include "Game/shell/startup.h"
#include "SoundEngine/CSoundManager.h"
#include "flash_ui/swf/render_handler.h"
#include "flash_ui/swf/swf_log.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfMenu.h"
#include "menus/front_end_screens.h"
#include "menus/main_menus.h"

namespace {

constexpr int kTextureSlots = 4;
constexpr int kGlyphCacheSide = 512;
// At 30 drawn frames a second the movie advances 300 ms in each second.
constexpr int kMovieStepMs = 10;        // movie time per drawn frame, whatever time has passed
constexpr int kPathBytes = 1028;
constexpr float kOffMovie = -100.0f;    // where a lifted finger's pointer goes
constexpr int kJapanesePack = 5, kFrenchPack = 1;

using ScreenFn = CSwfMenu& (*)();

// The screens in the order the first load builds them.
constexpr ScreenFn kScreens[kFrontEndScreenCount] = {
    CSwfMainMenu_Screen,        CSwfVavavovidoTemplate_Screen, CSwfSelectCity_Screen,    CSwfDayOrNightMenu_Screen,
    CSwfDrivingGamesMenu_Screen, CSwfDrivingCityMenu_Screen,   CSwfCutCityMenu_Screen,   CSwfDirtTrackMenu_Screen,
    CSwfHighScoresMenu_Screen,  CSwfHighScoresTable_Screen,    CSwfCheatsMenu_Screen,    CSwfMiamiTree_Screen,
    CSwfSanFranTree_Screen,     CSwfLATree_Screen,             CSwfNYTree_Screen,        CSwfOptionsMenu_Screen,
    CSwfTrainingMenu_Screen,    CSwfExtrasMenu_Screen,         CSwfProfilesMenu_Screen,  CSwfGameInfoMenu_Screen,
    CSwfPopUpMenu_Screen,       CSwfAudioSettings_Screen,      CSwfLanguageMenu_Screen,  CSwfHelpMainMenu_Screen,
    CSwfHelpMenu_Screen,        CSwfSplashMenu_Screen,         CSwfAboutMenu_Screen,
};
// A later load rebinds them in the same order, except that the about screen comes before the
// audio screen.
constexpr ScreenFn kReloadOrder[kFrontEndScreenCount] = {
    CSwfMainMenu_Screen,        CSwfVavavovidoTemplate_Screen, CSwfSelectCity_Screen,    CSwfDayOrNightMenu_Screen,
    CSwfDrivingGamesMenu_Screen, CSwfDrivingCityMenu_Screen,   CSwfCutCityMenu_Screen,   CSwfDirtTrackMenu_Screen,
    CSwfHighScoresMenu_Screen,  CSwfHighScoresTable_Screen,    CSwfCheatsMenu_Screen,    CSwfMiamiTree_Screen,
    CSwfSanFranTree_Screen,     CSwfLATree_Screen,             CSwfNYTree_Screen,        CSwfOptionsMenu_Screen,
    CSwfTrainingMenu_Screen,    CSwfExtrasMenu_Screen,         CSwfProfilesMenu_Screen,  CSwfGameInfoMenu_Screen,
    CSwfPopUpMenu_Screen,       CSwfAboutMenu_Screen,          CSwfAudioSettings_Screen, CSwfLanguageMenu_Screen,
    CSwfHelpMainMenu_Screen,    CSwfHelpMenu_Screen,           CSwfSplashMenu_Screen,
};

// The texture slots of the front-end movie's exported bitmaps and the record handed to the kit.
struct TextureState {
    _tag_ImageTexture_GL textures[kTextureSlots] = {};
    int counter = 0;                     // slots in use; 0 at each load
    gameswf::video_texture handed;       // overwritten by every call of the loader
};

struct ManagerState {
    TextureState textures;
    // Kept across releases, so that a missing clip is not logged again at each reload; Reset
    // empties it.
    std::vector<std::string> missingLogged;   // screens whose missing clip was logged
} s;

// The front end's kit log: the kit's own messages are not wanted in the game's log.
void gameswf_logger(bool, const char*) {}

// The draw state the 3-D renderer expects after the movie (which sets its own).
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
    // Called only when the pointer is set; the second value, 3, is the one that stays in force.
    if (grDepthBufferFunction) {
        grDepthBufferFunction(6);
        grDepthBufferFunction(3);
    }
}

}  // namespace

// ---- the kit's hooks ----

gameswf::video_texture* gameswf_texture_loader(const char* name, int, int) {
    // Turns the movie's bitmap name into a texture file: "back.png" is loaded from
    // "menus/back.pvr". Null is returned when no replacement picture is available.
    TextureState& t = s.textures;
    if (!name) return nullptr;
    if (t.counter >= kTextureSlots) {
        static LogOnce full;
        full("Front-end menus: no texture slot left for the bitmap \"%s\" (%d slots); the movie's own picture is drawn",
             name, kTextureSlots);
        return nullptr;
    }
    std::string base = name;
    // Only the last extension is cut: "a.b.png" gives "a.b", and a name without a dot stays whole.
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.erase(dot);
    char path[kPathBytes];
    const int n = std::snprintf(path, sizeof path, "menus/%s.pvr", base.c_str());
    // snprintf returns the length it wanted, so 1028 or more means the path was cut and could name
    // a different file.
    if (n < 0 || size_t(n) >= sizeof path) {
        LogFailure("Front-end menus: the bitmap name \"%.64s...\" is too long", name);
        return nullptr;
    }
    // The next free slot. The counter moves on only after a successful load, so a failed file
    // leaves the slot to the next bitmap.
    _tag_ImageTexture_GL& slot = t.textures[t.counter];
    // A file that does not load leaves the movie's own picture (the loader has logged why).
    if (!Image_LoadPVR_To_GL_Texture(path, &slot)) return nullptr;
    t.handed.name = slot.texture;
    t.handed.width = slot.width;
    t.handed.height = slot.height;
    ++t.counter;
    return &t.handed;
}

bool get_fontfile(const char* name, bool, bool, char* buffer, int size) {
    if (!buffer || size <= 0) return false;
    const char* face = name ? name : "";
    // The language pack can replace the font the movie asks for. Pack 5 uses Komatuna for every
    // face; pack 1 replaces every face except Komatuna, whose name is compared without regard to
    // case; with another pack the asked name is kept, so "Arial" becomes "Arial.ttf" under the
    // data root.
    const int pack = GetCurrentStringMngPack();
    if (pack == kJapanesePack) face = "Komatuna";
    else if (pack == kFrenchPack && stricmp_internal(face, "Komatuna") != 0) face = "3rd Manforfrench";
    const int n = std::snprintf(buffer, size_t(size), "%s%s.ttf", gAppPath, face);
    // The returned length leaves out the closing zero, so n equal to size is already a cut path.
    if (n < 0 || n >= size) {
        // A cut path could name another file: none is given.
        buffer[0] = '\0';
        return LogFailure("Font file of \"%s\": the path is longer than %d bytes", face, size - 1);
    }
    return true;
}

// ---- the manager ----

CSwfMenuManager& CSwfMenuManager::GetInstance() {
    static CSwfMenuManager m_instance;
    return m_instance;
}

void CSwfMenuManager::LoadFlash(const char* path) {
    // Leaves before the loading bar is started, so a call while loaded changes nothing on the
    // screen.
    if (m_loaded || !path) return;
    // Ended by ShowLoadingBarEnd below; no path between the two returns early, so the bar cannot
    // be left open.
    StartLoadingBarNormal(1);
    UpdateLoadingBarPercent(0.25f);
    gameswf::register_log_callback(gameswf_logger);
    Pradix::InitializationParameters parameters;
    parameters.videoDevice = nullptr;
    parameters.textureLoader = gameswf_texture_loader;
    parameters.glyphCacheWidth = parameters.glyphCacheHeight = kGlyphCacheSide;
    parameters.bitmapGlyphCacheWidth = parameters.bitmapGlyphCacheHeight = kGlyphCacheSide;
    parameters.fontsInMemory = false;
    Pradix::Initialize(parameters);

    // Must be set before the screens are fetched, because RegisterMenu looks for their clips
    // through this member.
    m_menu = std::make_unique<PradixMenu>();
    // Not cleared by a release, because ReloadFromReserv needs it to load the movie again.
    m_moviePath = path;
    // Cleared before Load, so that the movie's bitmaps start at slot 0.
    s.textures.counter = 0;
    m_menu->Load(path, nullptr);
    // The load goes on without a movie: the bar still ends and the manager counts as loaded, but
    // RegisterMenu binds nothing and SwitchMenu ignores the unbound screens.
    if (!m_menu->GetRoot()) LogFailure("Front-end menus: the movie %s could not be loaded; the menus stay empty", path);

    m_loaded = true;
    // Makes earlier bindings out of date: a screen bound at load 1 differs from load 2 until it
    // registers again. It has to rise before the screens are fetched, because RegisterMenu stamps
    // them with it.
    ++m_loadNumber;
    // Leaves the stack empty, so the SwitchMenu at the end pushes its screen as the only one.
    m_menu->PopAll();
    UpdateLoadingBarPercent(0.75f);
    m_menu->SetOrientation(gameswf::ORIENTATION_90);
    m_menu->SetViewport(0, 0, 320, 480);

    if (m_firstLoad) {
        // Each constructor registers its screen and writes its texts; a screen built before this
        // load (an earlier start of the process in tests) is rebound instead.
        for (ScreenFn screen : kScreens) {
            CSwfMenu& built = screen();
            if (built.GetBoundLoad() != m_loadNumber) built.ReloadMenu();
        }
    } else {
        // No test of the bound load is needed here: the screens still carry an earlier number, so
        // each one is reloaded.
        for (ScreenFn screen : kReloadOrder) screen().ReloadMenu();
    }
    ShowLoadingBarEnd();

    // The same flag is tested a second time because the loading bar has to end before a screen is
    // shown.
    if (m_firstLoad) {
        // Both flags are needed for the language menu: an unsupported language on a later start of
        // the application goes to the splash screen.
        if (m_unsupportedLanguage && m_firstAppStart) {
            CSwfLanguageMenu::Instance().FirstStart(true);
            SwitchMenu(&CSwfLanguageMenu::Instance());
        } else {
            SwitchMenu(&CSwfSplashMenu::Instance());
        }
        // Cleared only now, because both tests above depend on it; Reset sets it again.
        m_firstLoad = false;
    } else {
        // A reload, such as the one after a game, skips the splash screen.
        SwitchMenu(&CSwfMainMenu::Instance());
    }
    PlayBackgroundMusic(0);
}

void CSwfMenuManager::ReloadFromReserv() {
    // A copy is passed because LoadFlash assigns to m_moviePath while its argument is still in
    // use.
    if (!m_loaded && !m_moviePath.empty()) LoadFlash(std::string(m_moviePath).c_str());
}

void CSwfMenuManager::ReleaseMenus() {
    // Makes a repeated release harmless: the kit is shut down once for each load.
    if (!m_loaded) return;
    // The hub finishes first, while the player and its clips still exist.
    CSwfVavavovidoTemplate_Finalize();
    Pradix::ClearGlyphTextureCaches(nullptr);
    // The counter says how many slots were filled in this load; the rest hold no texture of it.
    for (int i = 0; i < s.textures.counter && i < kTextureSlots; ++i) Image_Unload_GL_Texture(&s.textures.textures[i]);
    s.textures.counter = 0;
    Pradix::UnloadTextures(nullptr);
    if (m_menu) m_menu->Unload();
    // From here GetMenu returns null, which the name-based switch and the title test take as
    // nothing shown.
    m_menu.reset();
    Pradix::Finalize();
    m_loaded = false;
}

void CSwfMenuManager::SwitchMenu(CSwfMenu* screen) {
    // A screen whose clip the movie lacks is never bound by RegisterMenu, so asking for it leaves
    // the current screen in place.
    if (!m_menu || !screen || !screen->IsBound()) return;
    if (m_menu->GetStack().empty())
        m_menu->PushMenu(screen->GetName());
    else
        m_menu->SwitchMenu(screen->GetName());
}

void CSwfMenuManager::RegisterMenu(CSwfMenu* screen) {
    if (!screen || !m_menu) return;
    // The clip is searched only below a loaded root; without one the result is null and the branch
    // below tells the two cases apart.
    gameswf::character* clip = m_menu->GetRoot() ? m_menu->Find(screen->GetName(), m_menu->GetFlashRoot()) : nullptr;
    if (!clip) {
        if (!m_menu->GetRoot()) return;   // the movie itself is missing: logged once by LoadFlash
        const std::string name = screen->GetName();
        bool logged = false;
        // A screen name is logged once, even when several loads miss its clip.
        for (const std::string& n : s.missingLogged) logged = logged || n == name;
        if (!logged) {
            s.missingLogged.push_back(name);
            LogFailure("Front-end menus: the movie has no clip \"%s\"; that screen does nothing", name.c_str());
        }
        return;
    }
    // A screen registered again (a reload of the same movie) is not listed twice.
    if (m_menu->GetState(screen->GetName()) == screen && screen->GetBoundLoad() == m_loadNumber) return;
    m_menu->RegisterState(screen, nullptr);
    // The stamp lets LoadFlash and this method tell a current binding from one of an earlier load.
    screen->BindToLoad(m_loadNumber);
}

// Writes the texts of the screens anew, for instance after a change of language. The pop-up is
// picked out by its address and reloaded whole instead; a screen not built yet is built by its
// function here.
void CSwfMenuManager::ProcessLocalisation() {
    for (ScreenFn screen : kScreens) {
        CSwfMenu& each = screen();
        if (&each == &CSwfPopUpMenu_Screen())
            each.ReloadMenu();
        else
            each.ProcessLocalization();
    }
}

// A start request runs its whole game inside this call, so the menus may have been released and
// loaded again when it returns.
void CSwfMenuManager::Update() { ExecuteFrontendRequests(); }

void CSwfMenuManager::Update(int x, int y, int pressed) {
    if (!m_loaded || !m_menu) return;
    // The touch is passed on where it happened, also on release, so that a button under the finger
    // receives the lift before the pointer is moved away.
    m_cursor.x = float(x);
    m_cursor.y = float(y);
    m_cursor.pressed = pressed;
    m_menu->UpdateCursor(m_cursor, 0);
    // The touch may have released the menus (never from a Flash callback, but be safe).
    if (!m_menu) return;
    // The profiles screen is the exception: while it is visible, the pointer stays where the
    // finger left it.
    if (pressed == 0 && !CSwfProfilesMenu_Screen().GetIsVisible()) {
        // Off the movie: no button stays under a lifted finger.
        m_cursor.x = kOffMovie;
        m_cursor.y = kOffMovie;
        m_cursor.pressed = 0;
        m_menu->UpdateCursor(m_cursor, 0);
    }
    // Both screens get the original position, not the off-movie one, so a lift at (200, 100)
    // reaches them as (200, 100).
    CSwfVavavovidoTemplate_UpdateCursor(x, y, pressed);
    CSwfCheatsMenu_UpdateCursor(x, y, pressed);
}

void CSwfMenuManager::Render() {
    if (!m_loaded || !m_menu) return;
    // The movie changes the matrices, so projection and model-view are both saved and put back,
    // and model-view is left current for the renderer.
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
    // Runs after the drawing, so a change made by this step is first seen in the next frame.
    m_menu->Update(kMovieStepMs, true);
}

void CSwfMenuManager::Reset() {
    // Comes first, because it needs the player and the texture counter. The load number is not set
    // back: a screen bound at load 1 must not look current at the next load, which becomes 2.
    ReleaseMenus();
    m_cursor = Pradix::Cursor{};
    m_moviePath.clear();
    m_firstLoad = true;
    m_firstAppStart = false;
    m_unsupportedLanguage = false;
    s.missingLogged.clear();
}

// ---- bridges ----

void CSwfMenuManager_SetUnknownLanguage() { CSwfMenuManager::GetInstance().SetUnsupportedLanguage(); }

void CSwfMenuManager_InitWithFile(const char* movie) {
    char path[kPathBytes];
    const int n = std::snprintf(path, sizeof path, "%s%s", gAppPath, movie ? movie : "");
    // A path of 1028 characters or more does not fit the buffer; it is logged and nothing is
    // loaded.
    if (n < 0 || size_t(n) >= sizeof path) {
        LogFailure("Front-end menus: the movie path of \"%s\" is too long", movie ? movie : "");
        return;
    }
    CSwfMenuManager::GetInstance().LoadFlash(path);
}

void CSwfMenuManager_Update() { CSwfMenuManager::GetInstance().Update(); }

void CSwfMenuManager_Render() { CSwfMenuManager::GetInstance().Render(); }

void CSwfMenuManager_UpdateWithCoordinate(int x, int y, int down) { CSwfMenuManager::GetInstance().Update(x, y, down); }

void CSwfMenuManager_FirtsAppStart() { CSwfMenuManager::GetInstance().SetFirstApplicationStart(); }

void CSwfMenuManager_SwitchMenu(const char* screen) {
    CSwfMenuManager& manager = CSwfMenuManager::GetInstance();
    PradixMenu* menu = manager.GetMenu();
    if (!menu || !screen) return;
    // The cast gives null both for a name without a registered state and for a state that is not a
    // front-end screen; either way the current screen stays.
    if (auto* state = dynamic_cast<CSwfMenu*>(menu->GetState(screen))) manager.SwitchMenu(state);
}

void CSwfMenuManager_ReleaseMenus() { CSwfMenuManager::GetInstance().ReleaseMenus(); }

void CSwfMenuManager_ReloadFromReserv() { CSwfMenuManager::GetInstance().ReloadFromReserv(); }

int CSwfMenuManager_IsLoaded() { return CSwfMenuManager::GetInstance().IsLoaded() ? 1 : 0; }

int CSwfMenuManager_TitleOrMainMenuShown() {
    const PradixMenu* menu = CSwfMenuManager::GetInstance().GetMenu();
    if (!menu) return 0;
    const std::vector<PradixMenu::State*>& stack = menu->GetStack();
    // Exactly one screen may be on the stack: a pop-up pushed over the main menu makes two and
    // gives 0.
    if (stack.size() != 1 || !stack[0]) return 0;
    const char* name = stack[0]->GetName();
    // The two comparisons are joined before the choice, so either name gives 1.
    return std::strcmp(name, "MenuMain") == 0 || std::strcmp(name, "splash") == 0 ? 1 : 0;
}
