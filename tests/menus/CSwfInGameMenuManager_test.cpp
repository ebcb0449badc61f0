// The in-game menu manager on the sample data's in-game movie: opening pauses the game's sound and
// shows the pause screen with the pause flow's table, the movie advances 30 ms per drawn frame,
// releasing ends the sound pause (restarting the sounds only when the game goes on), a second
// opening keeps the movie, the release request of the continue button waits for the next tick,
// and the exported bitmap always draws from "menus/ingame.pvr".
#include "menus/CSwfInGameMenuManager.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/runtime/string_engine.h"
#include "Game/hud/pause_menus.h"
#include "Game/shell/startup.h"
#include "fixtures/bar_writer.h"
#include "fixtures/fixture_files.h"
#include "fixtures/menu_fonts.h"
#include "fixtures/pvr_writer.h"
#include "fixtures/swf_writer.h"
#include "flash_ui/swf/glyph_provider.h"
#include "menu_movies/menu_movies.h"
#include "menus/CAsyncRq.h"
#include "menus/CSwfInGameMenu.h"
#include "menus/CSwfMenuManager.h"
#include "menus/in_game_screens.h"
#include "support/gl_fixture.h"
#include "support/landscape_png.h"
#include "support/pictures_read.h"
#include "support/temp_root.h"
#include "support/test_pictures.h"

TEST_FILE_READS_PICTURES();

struct PMENU;
// The sound engine's pause and resume and the pause screen's table, routed through this file by
// the linker.
extern "C" void __real__Z35CSwfInGameMenuPause_SetOldStyleMenuPK5PMENU(const PMENU* table);
extern "C" void __wrap__Z35CSwfInGameMenuPause_SetOldStyleMenuPK5PMENU(const PMENU* table);
extern "C" void __real__Z19CSoundManager_Pausev();
extern "C" void __wrap__Z19CSoundManager_Pausev();
extern "C" void __real__Z20CSoundManager_Resumeb(bool no_restart);
extern "C" void __wrap__Z20CSoundManager_Resumeb(bool no_restart);

namespace {
std::vector<std::string> g_sound;          // "pause", "resume restart" / "resume no restart"
std::vector<const PMENU*> g_tables;        // the tables handed to the pause screen
}  // namespace

void __wrap__Z19CSoundManager_Pausev() {
    g_sound.push_back("pause");
    __real__Z19CSoundManager_Pausev();
}
void __wrap__Z20CSoundManager_Resumeb(bool no_restart) {
    g_sound.push_back(no_restart ? "resume no restart" : "resume restart");
    __real__Z20CSoundManager_Resumeb(no_restart);
}

void __wrap__Z35CSwfInGameMenuPause_SetOldStyleMenuPK5PMENU(const PMENU* table) {
    g_tables.push_back(table);
    __real__Z35CSwfInGameMenuPause_SetOldStyleMenuPK5PMENU(table);
}

namespace {

// A caption ("Paused") and five buttons without handlers.
const PMENU kTable[] = {{0, 0, 1, PMENU_CAPTION, 149, nullptr}, {0, 0, 1, PMENU_BUTTON, 161, nullptr},
                        {0, 0, 1, PMENU_BUTTON, 144, nullptr},  {0, 0, 1, PMENU_BUTTON, 347, nullptr},
                        {0, 0, 1, PMENU_BUTTON, 26, nullptr},   {0, 0, 1, PMENU_BUTTON, 402, nullptr},
                        {-1, -1, 0, PMENU_END, 0, nullptr}};
const PMENU kOtherTable[] = {{0, 0, 1, PMENU_CAPTION, 161, nullptr}, {-1, -1, 0, PMENU_END, 0, nullptr}};

const char* const kInGameScreens[] = {"InGameMenuMain", "InGameMenuOptions", "IgmAudioMenu", "IGMHelp"};

class InGameMenus : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(screen.open());
        std::snprintf(gAppPath, sizeof gAppPath, "%s", root.path().c_str());
        ASSERT_TRUE(WriteSampleTexts(root.path()));
        ASSERT_TRUE(WriteSampleMenuFonts(root.path()));
        InitStringMng();
        SetCurrentStringMngPack(0);
        ASSERT_TRUE(WriteMenuMovies(root.path()));
        gameswf::register_fontfile_callback(get_fontfile);
        Manager().Reset();
        g_sound.clear();
        g_tables.clear();
        CAsyncRq::GetInstance().Clear();
    }
    void TearDown() override {
        Manager().Reset();
        gameswf::register_fontfile_callback(nullptr);
        DeinitStringMng();
    }
    static CSwfInGameMenuManager& Manager() { return CSwfInGameMenuManager::GetInstance(); }
    static PradixMenu* Menu() { return Manager().GetMenu(); }
    static std::string Top() {
        PradixMenu::State* s = Menu() ? Menu()->GetCurrentState() : nullptr;
        return s ? s->GetName() : "";
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            CSwfInGameMenuManager_Render();
        }
    }
    std::string Log() const { return ReadTextFile(root.documents("debug.log")); }

    TempDataRoot root;
    HeadlessGlesScreen screen;
};

TEST_F(InGameMenus, OpeningPausesTheSoundAndShowsThePauseScreenWithTheTable) {
    CSwfInGameMenuManager_InitInGameMenu("IngameMenu.swf", kTable);
    ASSERT_TRUE(Manager().IsLoaded());
    EXPECT_EQ(Manager().GetMoviePath(), root.path() + "IngameMenu.swf");
    EXPECT_EQ(g_sound, std::vector<std::string>{"pause"});
    ASSERT_EQ(g_tables.size(), 1u);
    EXPECT_EQ(g_tables[0], kTable);
    for (const char* name : kInGameScreens) {
        SCOPED_TRACE(name);
        PradixMenu::State* s = Menu()->GetState(name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetClip()->name, name);
        EXPECT_TRUE(static_cast<SwfScreen*>(s)->IsBound());
    }
    EXPECT_EQ(Top(), "InGameMenuMain");
    EXPECT_EQ(Menu()->GetStack().size(), 1u);
    Frames(4);
    SurfaceSnapshot s;
    std::vector<uint8_t> rgb =
        SaveLandscapeFrame(s, 0, TestPictureDir(), "menus_in_game_pause.png",
                           "the in-game movie's pause screen as it opens with a table of a caption and five "
                           "buttons: \"Paused\" over Restart, Options, Help, Next and Quit");
    // The caption in yellow at the top of the shaded panel, and the first button's white label.
    int caption = 0, label = 0;
    for (int y = 16; y < 46; ++y)
        for (int x = 160; x < 320; ++x) caption += NearColour(s.Landscape(x, y, 0), {255, 200, 70, 255}, 40);
    for (int y = 60; y < 88; ++y)
        for (int x = 180; x < 300; ++x) label += NearColour(s.Landscape(x, y, 0), {255, 255, 255, 255}, 40);
    EXPECT_GT(caption, 100);
    EXPECT_GT(label, 60);
}

TEST_F(InGameMenus, TheMovieAdvancesThirtyMillisecondsPerDrawnFrame) {
    CSwfInGameMenuManager_InitInGameMenu("IngameMenu.swf", kTable);
    PradixMenu* m = Menu();
    m->SwitchMenu("IgmAudioMenu");
    gameswf::character* bar = m->Find("MusicVolume.ValueBar", m->GetState("IgmAudioMenu")->GetClip());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(m->GetFrameCount(bar), 100);
    // The bar stops on every frame: sent to frame 0 playing, it moves on at the next movie frame.
    // 30 drawn frames are 900 ms: 27 movie frames of 33 1/3 ms, one in 27 of the 30 draws (one
    // less when the movie's clock, kept in seconds as a float, falls short of a boundary).
    int advanced = 0;
    for (int i = 0; i < 30; ++i) {
        m->GotoFrame(bar, 0, true);
        Frames(1);
        advanced += bar->to_sprite()->get_current_frame() == 1;
    }
    EXPECT_NEAR(advanced, 27, 1);
}

TEST_F(InGameMenus, ReleasingEndsTheSoundPauseRestartingTheSoundsOnlyWhenTheGameGoesOn) {
    struct Case {
        int still_running;
        const char* resume;
    };
    for (const Case& c : {Case{1, "resume restart"}, Case{0, "resume no restart"}}) {
        SCOPED_TRACE(c.still_running);
        g_sound.clear();
        CSwfInGameMenuManager_InitInGameMenu("IngameMenu.swf", kTable);
        ASSERT_TRUE(Manager().IsLoaded());
        CSwfInGameMenuManager_ReleaseMenus(c.still_running);
        EXPECT_FALSE(Manager().IsLoaded());
        EXPECT_EQ(Menu(), nullptr);
        // A second release does nothing.
        CSwfInGameMenuManager_ReleaseMenus(c.still_running);
        EXPECT_EQ(g_sound, (std::vector<std::string>{"pause", c.resume}));
        // The screens outlive the movie, unbound; the next load binds them again.
        EXPECT_FALSE(CSwfInGameMenuPause_Screen().IsBound());
    }
    CSwfInGameMenuManager_InitInGameMenu("IngameMenu.swf", kOtherTable);
    EXPECT_TRUE(CSwfInGameMenuPause_Screen().IsBound());
    EXPECT_EQ(g_tables.back(), kOtherTable);
    EXPECT_EQ(Top(), "InGameMenuMain");
}

TEST_F(InGameMenus, ASecondOpeningKeepsTheMovieShowsTheNewTableAndPausesOnce) {
    CSwfInGameMenuManager_InitInGameMenu("IngameMenu.swf", kTable);
    PradixMenu* first = Menu();
    Menu()->SwitchMenu("IGMHelp");
    CSwfInGameMenuManager_InitInGameMenu("IngameMenu.swf", kOtherTable);
    EXPECT_EQ(Menu(), first);
    EXPECT_EQ(g_tables, (std::vector<const PMENU*>{kTable, kOtherTable}));
    EXPECT_EQ(Top(), "InGameMenuMain");
    CSwfInGameMenuManager_ReleaseMenus(1);
    EXPECT_EQ(g_sound, (std::vector<std::string>{"pause", "resume restart"}));
}

TEST_F(InGameMenus, TheContinueButtonsReleaseWaitsForTheNextTick) {
    CSwfInGameMenuManager_InitInGameMenu("IngameMenu.swf", kTable);
    Frames(2);
    // The continue handler asks for the release from inside the movie's command: nothing is
    // released then, nor while the menu is drawn.
    CSwfInGameMenuManager_GenerateAsyncRelease();
    // It waits on the menus' request queue as the one request {14, 0}.
    SRqs waiting;
    ASSERT_TRUE(CAsyncRq::GetInstance().PopRequest(waiting));
    EXPECT_EQ(waiting.kind, 14);
    EXPECT_EQ(waiting.payload, 0);
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
    CAsyncRq::GetInstance().PushRequest(waiting);
    EXPECT_TRUE(Manager().IsLoaded());
    EXPECT_EQ(g_sound, std::vector<std::string>{"pause"});
    Frames(1);
    EXPECT_TRUE(Manager().IsLoaded());
    CSwfInGameMenuManager_Update();   // the game's next tick
    EXPECT_FALSE(Manager().IsLoaded());
    EXPECT_EQ(CAsyncRq::GetInstance().Count(), 0);
    EXPECT_EQ(g_sound, (std::vector<std::string>{"pause", "resume restart"}));
    // Without a request the tick changes nothing; a request while released releases nothing.
    CSwfInGameMenuManager_Update();
    CSwfInGameMenuManager_GenerateAsyncRelease();
    CSwfInGameMenuManager_Update();
    EXPECT_EQ(g_sound.size(), 2u);
}

TEST_F(InGameMenus, ALiftedFingerAlwaysLeavesTheMovie) {
    CSwfInGameMenuManager_InitInGameMenu("IngameMenu.swf", kTable);
    Frames(2);
    gameswf::character* button = Menu()->Find("Button1", Menu()->GetState("InGameMenuMain")->GetClip());
    ASSERT_NE(button, nullptr);
    gameswf::rect r;
    ASSERT_TRUE(button->get_bounds(r));
    const gameswf::matrix w = button->get_world_matrix();
    const gameswf::point c = w.transform({(r.x_min + r.x_max) / 2, (r.y_min + r.y_max) / 2});
    const int x = int(c.x / 20), y = int(c.y / 20);
    CSwfInGameMenuManager_UpdateWithCoordinate(x, y, 1);
    EXPECT_EQ(Menu()->GetController(0).focus.get(), button);
    CSwfInGameMenuManager_UpdateWithCoordinate(x, y, 0);
    EXPECT_EQ(Menu()->GetController(0).focus.get(), nullptr);
    EXPECT_EQ(Menu()->GetController(0).lastX, -100.0f);
    EXPECT_EQ(Menu()->GetController(0).lastY, -100.0f);
}

TEST_F(InGameMenus, TheExportedBitmapDrawsFromTheInGamePvrWhateverItsName) {
    PvrWriter pvr(kPvrType8888, 32, 16);
    pvr.AddLevel(std::vector<uint8_t>(32 * 16 * 4, 180));
    ASSERT_TRUE(WriteFixtureFile(root.path(), "menus/ingame.pvr", pvr.Build()));
    // A movie with the pause screen's clip and two exported bitmaps.
    swf_fixture::SwfWriter w(480, 320);
    const int first = w.DefineBitmapRgba(4, 4, std::vector<uint8_t>(64, 255));
    const int second = w.DefineBitmapRgba(8, 8, std::vector<uint8_t>(256, 255));
    w.Export(first, "background.png");
    w.Export(second, "icons");
    swf_fixture::Timeline empty;
    empty.DoAction(swf_fixture::Actions().Stop()).ShowFrame();
    w.Root().PlaceAt(w.DefineSprite(empty), 1, {}, "InGameMenuMain").ShowFrame();
    ASSERT_TRUE(WriteFixtureFile(root.path(), "bitmaps.swf", w.Bytes()));

    CSwfInGameMenuManager_InitInGameMenu("bitmaps.swf", kTable);
    ASSERT_NE(Menu()->GetRoot(), nullptr);
    const auto bitmaps = Menu()->GetRoot()->get_movie_definition()->bitmaps();
    ASSERT_EQ(bitmaps.size(), 2u);
    // The first takes the one texture slot, loaded from "menus/ingame.pvr"; the second keeps its
    // own picture (one log line).
    const uint32_t slot = bitmaps[0]->get_texture_id();
    EXPECT_NE(slot, 0u);
    EXPECT_TRUE(glIsTexture(slot));
    EXPECT_EQ(bitmaps[0]->get_width(), 32);
    EXPECT_EQ(bitmaps[0]->get_height(), 16);
    EXPECT_NE(bitmaps[1]->get_texture_id(), slot);
    EXPECT_NE(Log().find("no texture slot left for the bitmap \"icons\""), std::string::npos) << Log();
    // The movie lacks three of the four screens: each is named once in the log.
    EXPECT_NE(Log().find("no clip \"InGameMenuOptions\""), std::string::npos);
    CSwfInGameMenuManager_ReleaseMenus(0);
    EXPECT_FALSE(glIsTexture(slot));
}

TEST_F(InGameMenus, AMissingMovieIsLoggedAndTheReleaseStillEndsTheSoundPause) {
    CSwfInGameMenuManager_InitInGameMenu("NoSuchMenu.swf", kTable);
    EXPECT_TRUE(Manager().IsLoaded());
    const std::string log = Log();
    EXPECT_NE(log.find("In-game menus: the movie " + root.path() + "NoSuchMenu.swf could not be loaded"),
              std::string::npos) << log;
    // The kit's own error, through the in-game menu's log hook.
    EXPECT_NE(log.find("[INGAMEMENU] ERROR: "), std::string::npos) << log;
    Frames(2);
    CSwfInGameMenuManager_UpdateWithCoordinate(100, 100, 1);
    CSwfInGameMenuManager_UpdateWithCoordinate(100, 100, 0);
    EXPECT_EQ(Top(), "");
    CSwfInGameMenuManager_ReleaseMenus(1);
    EXPECT_EQ(g_sound, (std::vector<std::string>{"pause", "resume restart"}));
}

}  // namespace
