// The in-game audio and help screens on the sample data's in-game movie, reached as a player reaches
// them (the pause screen's options and help buttons, the options screen's audio button, touched
// through the window and the event pump): the volumes read from the sound globals and shown, the
// plus and minus steps and their clamping, a finger on a bar (its middle gives 50: the press is
// read 100 pixels to the right) and dragged one step per event, the clicks (drag clicks at most
// every 500 ms), the sound switch, the options record written once the screen is left; the help
// book's thirteen pages and its wrap-around (build/menus_in_game_audio.png, *_help_*.png).
#include "menus/in_game_audio_help.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "Core/runtime/game_clock.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/vomix_sdl.h"
#include "menus/in_game_pause.h"
#include "support/in_game_menus.h"
#include "support/pictures_read.h"

TEST_FILE_READS_PICTURES();

// The menu click, counted here on its way (routed through this file by the linker).
namespace {
int g_clicks = 0;
}
extern "C" void __real__Z17FE_PlayClickSoundv();
extern "C" void __wrap__Z17FE_PlayClickSoundv() {
    ++g_clicks;
    __real__Z17FE_PlayClickSoundv();
}

namespace {
using in_game_test::InGameMenus;

constexpr int TEXT_ON = 1, TEXT_OFF = 2, FE_OPT_SOUND = 38, FE_SND_EFFECTS_VOLUME = 81, FE_SND_MUSIC_VOLUME = 82,
              IGM_AUDIO = 309, MM_TEXT_HELP = 347;

// The audio screen's bars: 200 pixels wide, their middles at x 270 of the screen (the rows stand
// at its left edge, the bars' middles 270 into their rows), the music row's at y 70 + 6 + 9, the
// effects row's at y 120 + 6 + 9.
constexpr int kBarMiddleX = 270, kMusicBarY = 85, kEffectsBarY = 135;

uint32_t g_now = 0;
uint32_t Clock() { return g_now; }

class InGameAudio : public InGameMenus {
protected:
    void SetUp() override {
        InGameMenus::SetUp();
        gDoFrontend = 1;   // the options record is written
        g_now = 100000;
        SetGameClock(Clock);
    }
    void TearDown() override {
        SetGameClock(nullptr);
        gDoFrontend = 0;
        gSoundEnable = 1;
        InGameMenus::TearDown();
    }
    // Pauses, opens the options and then the audio screen with the volumes given.
    void OpenAudio(float music, float effects) {
        Open(new_pause2_menu);
        ASSERT_TRUE(Touch("Button2"));
        ASSERT_EQ(Top(), "InGameMenuOptions");
        gMusicVolume = music;
        CSoundManager_SetMasterVolume(effects);
        ASSERT_TRUE(Touch("AudioButton"));
        ASSERT_EQ(Top(), "IgmAudioMenu");
    }
    static CSwfInGameAudioSettings& Audio() { return CSwfInGameAudioSettings::Instance(); }
    static std::string Shown(const char* row) { return TextAt("IgmAudioMenu", (std::string(row) + ".MusicVal").c_str()); }
    static int BarFrame(const char* path) { return At("IgmAudioMenu", path)->to_sprite()->get_current_frame(); }
    // A finger pressed on the screen at (x, y), then moved to each of `moves` (x only), then
    // lifted: window events through the event pump, with the frames of a paused game between.
    static void Finger(int x, int y, std::initializer_list<int> moves = {}) {
        Mouse(x, y, true);
        Frames(1);
        for (int to : moves) {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.type = SDL_MOUSEMOTION;
            e.motion.state = SDL_BUTTON(1);
            e.motion.x = Uint16(to);
            e.motion.y = Uint16(y);
            ASSERT_EQ(SDL_PushEvent(&e), 0);
            HandleWinMessages();
            Frames(1);
        }
        Mouse(moves.size() ? *(moves.end() - 1) : x, y, false);
        Frames(4);
    }
    static Pradix::Event BarEvent(const char* bar, int kind, float pixels) {
        Pradix::Event e;
        e.target = At("IgmAudioMenu", bar);
        e.name = e.target ? e.target->name.c_str() : "";
        e.kind = kind;
        e.x = pixels * 20.0f;
        return e;
    }
};

TEST_F(InGameAudio, TheScreenShowsTheVolumesOfTheSoundGlobalsAndItsLabels) {
    OpenAudio(0.75f, 0.5f);
    EXPECT_EQ(Audio().GetMusicValue(), 75);
    EXPECT_EQ(Audio().GetEffectsValue(), 50);
    EXPECT_EQ(Shown("MusicVolume"), "75");
    EXPECT_EQ(TextAt("IgmAudioMenu", "MusicVolume.MusicValSh"), "75");
    EXPECT_EQ(Shown("SfxVolume"), "50");
    EXPECT_EQ(TextAt("IgmAudioMenu", "SfxVolume.MusicValSh"), "50");
    // A bar's frame is its value less one.
    EXPECT_EQ(BarFrame("MusicVolume.ValueBar"), 74);
    EXPECT_EQ(BarFrame("SfxVolume.MValueBar"), 49);
    const std::pair<const char*, int> labels[] = {
        {"AudioCaption", IGM_AUDIO},          {"AudioCaptionShadow", IGM_AUDIO},    {"MusicVolume.Lit", FE_SND_MUSIC_VOLUME},
        {"MusicVolume.Dark", FE_SND_MUSIC_VOLUME}, {"SfxVolume.Lit", FE_SND_EFFECTS_VOLUME},
        {"SfxVolume.Dark", FE_SND_EFFECTS_VOLUME}, {"SoundEnable.Lit", FE_OPT_SOUND},  {"SoundEnable.Dark", FE_OPT_SOUND},
        {"SoundEnable.SoundText", TEXT_ON},   {"SoundEnable.SoundTextShadow", TEXT_ON}};
    for (const auto& [path, id] : labels) EXPECT_EQ(TextAt("IgmAudioMenu", path), GetStringByID(id)) << path;
    const SurfaceSnapshot s = Picture("menus_in_game_audio.png",
                                      "the in-game audio screen: music at 75 and effects at 50, their bars filled to "
                                      "three quarters and half, sound on");
    // The bars' fill: orange up to the value, the trough beyond.
    const Rgba fill{236, 150, 40, 255};
    EXPECT_GT(CountNear(s, 172, kMusicBarY - 6, 318, kMusicBarY + 6, fill, 10), 1500);
    EXPECT_EQ(CountNear(s, 325, kMusicBarY - 6, 368, kMusicBarY + 6, fill, 10), 0);
    EXPECT_GT(CountNear(s, 172, kEffectsBarY - 6, 268, kEffectsBarY + 6, fill, 10), 1000);
    EXPECT_EQ(CountNear(s, 275, kEffectsBarY - 6, 368, kEffectsBarY + 6, fill, 10), 0);
    // The values, light blue, stand right of the bars and inside the panel's frame (x 20 to 460).
    const Rgba value{120, 220, 255, 255};
    EXPECT_GT(CountNear(s, 400, kMusicBarY - 10, 459, kEffectsBarY + 10, value, 40), 20);
    EXPECT_EQ(CountNear(s, 460, 0, 479, 319, value, 40), 0);
}

TEST_F(InGameAudio, PlusAndMinusStepByFiveAndTheShownValueStaysWithinTheEnds) {
    OpenAudio(1.0f, 0.0f);
    struct Step {
        const char* command;
        int stored;
        const char* shown;
        float applied;
    };
    // Music from 100, effects from 0; the value a press left at 97 goes to 102 (shown 100) and back.
    const Step steps[] = {
        {"MusicVolume.PlusSound", 100, "100", 1.0f},  {"MusicVolume.MinusSound", 95, "95", 0.95f},
        {"SfxVolume.MinusSound", 0, "0", 0.0f},       {"SfxVolume.PlusSound", 5, "5", 0.05f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        g_clicks = 0;
        Audio().OnFSCommand(step.command, "");
        EXPECT_EQ(g_clicks, 1) << "every press clicks";
        const bool music = std::string(step.command).rfind("Music", 0) == 0;
        EXPECT_EQ(music ? Audio().GetMusicValue() : Audio().GetEffectsValue(), step.stored);
        EXPECT_EQ(Shown(music ? "MusicVolume" : "SfxVolume"), step.shown);
        EXPECT_FLOAT_EQ(music ? gMusicVolume : CSoundManager_GetMasterVolume(), step.applied);
    }
    // A press 94 pixels right of the music bar's middle: (94 + 100) / 200 x 100 = 97.
    Finger(kBarMiddleX + 94, kMusicBarY);
    ASSERT_EQ(Audio().GetMusicValue(), 97);
    Audio().OnFSCommand("MusicVolume.PlusSound", "");
    EXPECT_EQ(Audio().GetMusicValue(), 102);
    EXPECT_EQ(Shown("MusicVolume"), "100");
    EXPECT_FLOAT_EQ(gMusicVolume, 1.0f);
    Audio().OnFSCommand("MusicVolume.PlusSound", "");
    EXPECT_EQ(Audio().GetMusicValue(), 102);
    Audio().OnFSCommand("MusicVolume.MinusSound", "");
    EXPECT_EQ(Audio().GetMusicValue(), 97);
    EXPECT_EQ(Shown("MusicVolume"), "97");
    // The bars' own commands play nothing and change nothing.
    g_clicks = 0;
    Audio().OnFSCommand("SfxVol", "");
    Audio().OnFSCommand("musvol", "");
    EXPECT_EQ(g_clicks, 0);
    EXPECT_EQ(Audio().GetMusicValue(), 97);
}

TEST_F(InGameAudio, AFingerOnABarSetsTheValueFromItsPlaceAndEachDragMovesItOneStep) {
    OpenAudio(1.0f, 1.0f);
    struct Press {
        int x;
        int value;
    };
    // The bar's middle is its origin: the middle gives 50, its left end 0, its right end 99.
    const Press presses[] = {{kBarMiddleX, 50}, {kBarMiddleX - 99, 0}, {kBarMiddleX + 99, 99}, {kBarMiddleX - 40, 30}};
    for (const Press& p : presses) {
        SCOPED_TRACE(p.x);
        Finger(p.x, kEffectsBarY);
        EXPECT_EQ(Audio().GetEffectsValue(), p.value);
        EXPECT_EQ(Shown("SfxVolume"), std::to_string(p.value));
        EXPECT_FLOAT_EQ(CSoundManager_GetMasterVolume(), float(p.value) / 100.0f);
        EXPECT_EQ(Audio().GetMusicValue(), 100) << "the other bar keeps its value";
    }
    // Pressed at the middle (50), dragged right twice, far and near, then back left: one step each.
    Finger(kBarMiddleX, kMusicBarY, {kBarMiddleX + 60, kBarMiddleX + 61, kBarMiddleX + 20, kBarMiddleX + 20});
    EXPECT_EQ(Audio().GetMusicValue(), 51);
    EXPECT_EQ(Shown("MusicVolume"), "51");
    EXPECT_FLOAT_EQ(gMusicVolume, 0.51f);
    // Beyond the ends (events the bar's hit test would not pass): clamped.
    Pradix::Event far_right = BarEvent("MusicVolume.ValueBar", Pradix::EVENT_PRESS, 150);
    Audio().OnEvent(far_right);
    EXPECT_EQ(Audio().GetMusicValue(), 100);
    Pradix::Event far_left = BarEvent("SfxVolume.MValueBar", Pradix::EVENT_PRESS, -150);
    Audio().OnEvent(far_left);
    EXPECT_EQ(Audio().GetEffectsValue(), 0);
    // At the ends a drag goes no further.
    Pradix::Event down = BarEvent("SfxVolume.MValueBar", Pradix::EVENT_DRAG, -160);
    Audio().OnEvent(down);
    EXPECT_EQ(Audio().GetEffectsValue(), 0);
    // Other targets and kinds change nothing.
    Pradix::Event other = BarEvent("SfxVolume.MinusSound", Pradix::EVENT_PRESS, 0);
    Audio().OnEvent(other);
    Pradix::Event release = BarEvent("SfxVolume.MValueBar", Pradix::EVENT_RELEASE, 90);
    Audio().OnEvent(release);
    EXPECT_EQ(Audio().GetEffectsValue(), 0);
    EXPECT_EQ(Audio().GetMusicValue(), 100);
}

TEST_F(InGameAudio, DragClicksComeAtMostEveryHalfSecond) {
    OpenAudio(0.5f, 0.5f);
    struct Step {
        int kind;
        float x;
        uint32_t at;     // the clock, ms
        int clicks;      // clicks so far
    };
    const Step steps[] = {{Pradix::EVENT_PRESS, 0, 200000, 1}, {Pradix::EVENT_DRAG, 5, 200100, 1},
                          {Pradix::EVENT_DRAG, 9, 200500, 1},  {Pradix::EVENT_DRAG, 12, 200501, 2},
                          {Pradix::EVENT_DRAG, 2, 200900, 2},  {Pradix::EVENT_DRAG, 1, 201100, 3}};
    g_clicks = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        g_now = step.at;
        Pradix::Event e = BarEvent("MusicVolume.ValueBar", step.kind, step.x);
        Audio().OnEvent(e);
        EXPECT_EQ(g_clicks, step.clicks);
    }
    EXPECT_EQ(Audio().GetMusicValue(), 50 + 3 - 2);
}

TEST_F(InGameAudio, TheSoundSwitchTurnsTheSoundOnWithASecondClickAndStoresIt) {
    gSoundEnable = 0;
    Open(new_pause2_menu);   // the movie's load reads the switch
    ASSERT_TRUE(Touch("Button2"));
    ASSERT_TRUE(Touch("AudioButton"));
    ASSERT_EQ(Top(), "IgmAudioMenu");
    EXPECT_FALSE(Audio().GetSoundOn());
    EXPECT_EQ(TextAt("IgmAudioMenu", "SoundEnable.SoundText"), GetStringByID(TEXT_OFF));
    g_clicks = 0;
    config_data = CONFIG_DATA{};
    ASSERT_TRUE(Touch("SoundEnable.soundRight"));
    EXPECT_TRUE(Audio().GetSoundOn());
    EXPECT_EQ(gSoundEnable, 1);
    EXPECT_EQ(alSoundMuted(), 0);
    EXPECT_EQ(config_data.sound_enable, 1) << "the options record was written";
    EXPECT_EQ(g_clicks, 2) << "the command's click and the confirmation";
    EXPECT_EQ(TextAt("IgmAudioMenu", "SoundEnable.SoundText"), GetStringByID(TEXT_ON));
    EXPECT_EQ(TextAt("IgmAudioMenu", "SoundEnable.SoundTextShadow"), GetStringByID(TEXT_ON));
    g_clicks = 0;
    ASSERT_TRUE(Touch("SoundEnable.soundLeft"));
    EXPECT_EQ(gSoundEnable, 0);
    EXPECT_EQ(alSoundMuted(), 1);
    EXPECT_EQ(config_data.sound_enable, 0);
    EXPECT_EQ(g_clicks, 1);
    EXPECT_EQ(TextAt("IgmAudioMenu", "SoundEnable.SoundText"), GetStringByID(TEXT_OFF));
}

TEST_F(InGameAudio, TheVolumesReachTheOptionsRecordOnceTheScreenIsLeft) {
    OpenAudio(1.0f, 1.0f);
    config_data = CONFIG_DATA{};
    Finger(kBarMiddleX, kEffectsBarY);
    Finger(kBarMiddleX, kMusicBarY, {kBarMiddleX - 10});
    ASSERT_EQ(Audio().GetEffectsValue(), 50);
    ASSERT_EQ(Audio().GetMusicValue(), 49);
    // Waiting while the finger works the bars ...
    EXPECT_EQ(SavedOptionsPending(), 1);
    EXPECT_EQ(config_data.music_volume, 0.0f);
    // ... and written when the player goes back.
    ASSERT_TRUE(Touch("backBtn"));
    ASSERT_EQ(Top(), "InGameMenuOptions");
    EXPECT_EQ(SavedOptionsPending(), 0);
    EXPECT_FLOAT_EQ(config_data.music_volume, 0.49f);
    EXPECT_FLOAT_EQ(config_data.sound_master_volume, 0.5f);
    // The pause screen's next showing reads the record again: the values stay.
    ASSERT_TRUE(Touch("backBtn"));
    ASSERT_EQ(Top(), "InGameMenuMain");
    EXPECT_FLOAT_EQ(gMusicVolume, 0.49f);
    EXPECT_FLOAT_EQ(CSoundManager_GetMasterVolume(), 0.5f);
}

// ---- help ----

class InGameHelp : public InGameMenus {
protected:
    void OpenHelp() {
        Open(new_pause2_menu);
        ASSERT_EQ(TextAt("InGameMenuMain", "Button3.Lit"), GetStringByID(MM_TEXT_HELP));
        ASSERT_TRUE(Touch("Button3"));
        ASSERT_EQ(Top(), "IGMHelp");
    }
    static std::string Chapter() { return TextAt("IGMHelp", "chapter"); }
    static std::vector<std::string> PicturesShown() {
        std::vector<std::string> shown;
        for (const char* p : {"controls_page", "controls_page_2", "interface_page", "interface_page_2"})
            if (VisibleAt("IGMHelp", p)) shown.push_back(p);
        return shown;
    }
};

TEST_F(InGameHelp, TheBookOpensOnItsFirstPageWithItsLabels) {
    OpenHelp();
    EXPECT_EQ(CSwfInGameHelp::Instance().GetPage(), 1);
    EXPECT_EQ(Chapter(), std::string("1/13  ") + GetStringByID(1505));
    EXPECT_EQ(TextAt("IGMHelp", "chapter_shadow"), Chapter());
    EXPECT_EQ(TextAt("IGMHelp", "text_field"), GetStringByID(1481));
    EXPECT_TRUE(PicturesShown().empty());
    const std::pair<const char*, int> labels[] = {
        {"HelpCaption", MM_TEXT_HELP},           {"HelpCaptionShadow", MM_TEXT_HELP},
        {"interface_page_2.header", 1538},       {"interface_page.chasing", 1542},
        {"interface_page.route", 1543},          {"interface_page_2.position", 1539},
        {"interface_page_2.destination", 1540},  {"interface_page_2.patroling", 1541},
        {"controls_page.header", 1533},          {"controls_page.burn", 1536},
        {"controls_page.hbrake", 1537},          {"controls_page_2.accel", 1534},
        {"controls_page_2.brake", 1535},         {"controls_page_2.header", 1533}};
    for (const auto& [path, id] : labels) EXPECT_EQ(TextAt("IGMHelp", path), GetStringByID(id)) << path;
    const SurfaceSnapshot s = Picture("menus_in_game_help_page_1.png",
                                      "the in-game help book on its first page: \"1/13\" and the car controls' "
                                      "chapter, its text below");
    EXPECT_GT(CountNear(s, 60, 52, 420, 74, {255, 200, 70, 255}, 40), 60) << "the chapter line";
    EXPECT_GT(CountNear(s, 60, 82, 420, 110, {255, 255, 255, 255}, 40), 40) << "the page's text";
}

TEST_F(InGameHelp, NextPageWalksTheThirteenPagesAndWrapsBothWays) {
    OpenHelp();
    struct Page {
        int title;
        int text;             // 0: a picture page
        const char* picture;
    };
    // Pages 2 to 13, then page 1 again.
    const Page pages[] = {{1506, 0, "controls_page"}, {1506, 0, "controls_page_2"}, {1507, 1483, nullptr},
                          {1508, 1484, nullptr},      {1509, 1485, nullptr},        {1510, 1486, nullptr},
                          {1511, 1487, nullptr},      {1512, 1488, nullptr},        {1513, 0, "interface_page_2"},
                          {1513, 0, "interface_page"}, {1514, 1490, nullptr},       {1515, 1491, nullptr},
                          {1505, 1481, nullptr}};
    for (int i = 0; i < 13; ++i) {
        const int number = i + 2 > 13 ? 1 : i + 2;
        SCOPED_TRACE(number);
        g_clicks = 0;
        ASSERT_TRUE(Touch("nextPage"));
        EXPECT_EQ(g_clicks, 1);
        EXPECT_EQ(CSwfInGameHelp::Instance().GetPage(), number);
        EXPECT_EQ(Chapter(), std::to_string(number) + "/13  " + GetStringByID(pages[i].title));
        EXPECT_EQ(TextAt("IGMHelp", "text_field"), pages[i].text ? GetStringByID(pages[i].text) : "");
        EXPECT_EQ(PicturesShown(), pages[i].picture ? std::vector<std::string>{pages[i].picture}
                                                    : std::vector<std::string>{});
        if (number == 2) {
            const SurfaceSnapshot s = Picture("menus_in_game_help_page_2.png",
                                              "the in-game help book's second page: the burnout and hand-brake "
                                              "pedals of the HUD beside their words");
            // The sample HUD's burnout pedal (magenta) and hand brake (green), each left of its words.
            EXPECT_GT(CountNear(s, 40, 110, 70, 132, {195, 55, 185, 255}, 12), 150) << "the burnout pedal";
            EXPECT_GT(CountNear(s, 240, 110, 270, 132, {88, 152, 56, 255}, 12), 150) << "the hand-brake pedal";
            EXPECT_EQ(CountNear(s, 240, 110, 270, 132, {195, 55, 185, 255}, 12), 0);
        }
    }
    // Back from page 1: the last page, the radio's chapter.
    ASSERT_TRUE(Touch("prevPage"));
    EXPECT_EQ(CSwfInGameHelp::Instance().GetPage(), 13);
    EXPECT_EQ(Chapter(), std::string("13/13  ") + GetStringByID(1515));
    ASSERT_TRUE(Touch("prevPage"));
    EXPECT_EQ(Chapter(), std::string("12/13  ") + GetStringByID(1514));
}

TEST_F(InGameHelp, APageOutsideTheBookShowsItsLabelAloneAndEachOpeningStartsAtPageOne) {
    OpenHelp();
    CSwfInGameHelp& help = CSwfInGameHelp::Instance();
    help.SetPage(2);
    for (int page : {0, 14, -3}) {
        SCOPED_TRACE(page);
        help.SetPage(page);
        EXPECT_EQ(Chapter(), std::to_string(page) + "/13  ");
        EXPECT_EQ(TextAt("IGMHelp", "text_field"), "");
        EXPECT_TRUE(PicturesShown().empty());
    }
    // Turned to page 5, back to the pause screen and in again: page 1.
    ASSERT_TRUE(Touch("nextPage"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Touch("nextPage"));
    ASSERT_TRUE(Touch("backBtn"));
    ASSERT_EQ(Top(), "InGameMenuMain");
    ASSERT_TRUE(Touch("Button3"));
    ASSERT_EQ(Top(), "IGMHelp");
    EXPECT_EQ(help.GetPage(), 1);
    EXPECT_EQ(Chapter(), std::string("1/13  ") + GetStringByID(1505));
}

}  // namespace
