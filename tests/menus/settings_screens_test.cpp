// The options and audio screens on the sample data's front-end movie, reached from the main menu
// with window clicks through the display layer, the event pump and the menu manager: the values
// each shows from where it lives (touch scheme, subtitles manager, banners, profile difficulty,
// volumes), what each button changes there, and the options record written once, when the screen
// is left. The audio screen runs over the real sound engine and mixer, the mix driven by the test:
// its buttons and bars change what the mixer puts out (the menu music and the click). Both screens
// are drawn headless (build/menus_options.png, build/menus_audio.png) and their captions probed.
#include "menus/settings_screens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <tuple>
#include <string>
#include <vector>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_clock.h"
#include "Game/hud/touch_state.h"
#include "Game/shell/frontend_loop.h"
#include "Game/sound/game_sound.h"
#include "SoundEngine/CResourceManager.h"
#include "SoundEngine/CSoundManager.h"
#include "SoundEngine/sound_calls.h"
#include "SoundEngine/vomix.h"
#include "SoundEngine/vomix_sdl.h"
#include "fixtures/sample_list_writer.h"
#include "fixtures/wav_writer.h"
#include "menus/main_menus.h"
#include "menus/subtitles.h"
#include "saves/options.h"
#include "saves/profiles.h"
#include "support/front_end_menus.h"
#include "support/pictures_read.h"

namespace {
using front_end_test::FrontEndMenus;

constexpr Rgba kTitleColour{255, 200, 70, 255};
constexpr Rgba kValueColour{120, 220, 255, 255};
constexpr Rgba kBarFill{236, 150, 40, 255};

class SettingsScreens : public FrontEndMenus {
protected:
    void SetUp() override {
        FrontEndMenus::SetUp();
        StartProfilesAsAtStartUp();   // start-up: "KOLVEX", its options made with the defaults
        CSwfAudioSettings::Instance().Reset();
    }
    void TearDown() override {
        CSwfAudioSettings::Instance().Reset();
        CProfileManager::GetInstance().Reset();
        TouchState_ResetModule();
        CSubtitlesManager::getInstance()->set_enabled(true);
        FrontEndMenus::TearDown();
    }

    // From the splash to the main menu and its options button.
    void ToOptions() {
        LoadToMainMenu();
        ASSERT_TRUE(ClickOn("MenuMain", "buttonOptions"));
        ASSERT_EQ(Top(), "OptionsMenu");
    }
    void ToAudio() {
        ToOptions();
        ASSERT_TRUE(ClickOn("OptionsMenu", "Audio"));
        ASSERT_EQ(Top(), "AudioMenu");
    }

    // The current profile's options file as it is on disk.
    static std::string OptionsPath() { return CorrectFileName(ProfileFilePath(kOptionsFile).c_str(), 0); }
    static std::vector<unsigned char> OptionsBytes() { return ReadWholeFile(OptionsPath()); }
    static CONFIG_DATA StoredOptions() {
        const std::vector<unsigned char> bytes = OptionsBytes();
        CONFIG_DATA c{};
        EXPECT_TRUE(ParseOptionsFile(bytes, c, nullptr));
        return c;
    }
    static int Scheme() {
        const TouchState* s = TouchState_GetCurrentConst();
        return s ? s->scheme : mainTouchState.scheme;
    }
};

TEST_READS_PICTURES(SettingsScreens, TheOptionsShowEachValueFromWhereItLives);
TEST_F(SettingsScreens, TheOptionsShowEachValueFromWhereItLives) {
    gBannerMessageEnabled = 0;
    gRememberSubtitls = 1;
    CProfileManager::GetInstance().setMissionDifficult(1);
    ToOptions();
    EXPECT_EQ(TextAt("OptionsMenu", "OptionCaption"), GetStringByID(16));
    const struct {
        const char* row;
        int id;
    } rows[] = {{"Audio", 309},  {"Controls", 310},   {"Subtitles", 330}, {"BannerMSG", 331},
                {"Orient", 332}, {"SwitchDiff", 328}, {"SwitchLang", 329}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        const std::string row = std::string("OptionsMenu.") + r.row;
        EXPECT_EQ(TextAt("OptionsMenu", (row + ".textfield.txt").c_str()), GetStringByID(r.id));
        EXPECT_EQ(TextAt("OptionsMenu", (row + ".text_shadow.txt").c_str()), GetStringByID(r.id));
    }
    EXPECT_EQ(Scheme(), 5);
    EXPECT_EQ(TextAt("OptionsMenu", "Controls.ControlsText"), GetStringByID(312));
    EXPECT_EQ(TextAt("OptionsMenu", "OptionsMenu.Subtitles.Text"), GetStringByID(1));
    EXPECT_TRUE(CSubtitlesManager::getInstance()->enabled());
    EXPECT_EQ(TextAt("OptionsMenu", "OptionsMenu.BannerMSG.Text"), GetStringByID(2));
    EXPECT_EQ(TextAt("OptionsMenu", "DiffText"), GetStringByID(9));

    const SurfaceSnapshot s = Picture("menus_options.png",
                                      "the options screen: Audio, Controls (D-pad), Subtitles on, Banners off, "
                                      "Orientation, Difficulty (Easy) and Language");
    EXPECT_GT(CountNear(s, 60, 8, 420, 34, kTitleColour, 40), 60) << "the caption";
    EXPECT_GT(CountNear(s, 256, 82, 376, 112, kValueColour, 40), 20) << "the scheme's name";
    EXPECT_GT(CountNear(s, 286, 226, 406, 256, kValueColour, 40), 20) << "the difficulty";

    // Another profile's options shown again after a profile change: one switch shows the other value.
    gBannerMessageEnabled = 1;
    CSwfMenuManager::GetInstance().ProcessLocalisation();
    EXPECT_EQ(TextAt("OptionsMenu", "OptionsMenu.BannerMSG.Text"), GetStringByID(1));
    ASSERT_TRUE(ClickOn("OptionsMenu", "BannerMSG"));
    EXPECT_EQ(TextAt("OptionsMenu", "OptionsMenu.BannerMSG.Text"), GetStringByID(2));
    EXPECT_EQ(gBannerMessageEnabled, 0);
}

TEST_F(SettingsScreens, TheSchemeArrowsStepThroughDpadJoystickAndTilt) {
    ToOptions();
    const int dpad = 312, joystick = 313, tilt = 317;
    struct Step {
        const char* arrow;
        int scheme;
        int text;
    };
    const Step steps[] = {{"ControlLeft", 1, joystick}, {"ControlLeft", 3, tilt},      {"ControlLeft", 5, dpad},
                          {"ControlRight", 3, tilt},    {"ControlRight", 1, joystick}, {"ControlRight", 5, dpad}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.arrow) + " to " + std::to_string(s.scheme));
        ASSERT_TRUE(ClickOn("OptionsMenu", s.arrow));
        EXPECT_EQ(Scheme(), s.scheme);
        EXPECT_EQ(TextAt("OptionsMenu", "Controls.ControlsText"), GetStringByID(s.text));
    }
    // A scheme that is none of the three reads as the d-pad and steps as tilt does.
    for (const auto& [arrow, after] : {std::pair{"ControlLeft", 5}, std::pair{"ControlRight", 1}}) {
        SCOPED_TRACE(arrow);
        mainTouchState.scheme = 7;
        CSwfOptionsMenu::Instance().ProcessLocalization();
        EXPECT_EQ(TextAt("OptionsMenu", "Controls.ControlsText"), GetStringByID(dpad));
        ASSERT_TRUE(ClickOn("OptionsMenu", arrow));
        EXPECT_EQ(Scheme(), after);
    }
}

TEST_F(SettingsScreens, SubtitlesBannersAndDifficultySwitchWhereTheyLiveAndOrientationDoesNothing) {
    CProfileManager::GetInstance().setMissionDifficult(0);
    ToOptions();
    CSubtitlesManager* subtitles = CSubtitlesManager::getInstance();
    ASSERT_TRUE(ClickOn("OptionsMenu", "Subtitles"));
    EXPECT_FALSE(subtitles->enabled());
    EXPECT_EQ(gRememberSubtitls, 0);
    EXPECT_EQ(config_data.subtitles, 0);
    EXPECT_EQ(TextAt("OptionsMenu", "OptionsMenu.Subtitles.Text"), GetStringByID(2));
    ASSERT_TRUE(ClickOn("OptionsMenu", "Subtitles"));
    EXPECT_TRUE(subtitles->enabled());
    EXPECT_EQ(gRememberSubtitls, 1);
    EXPECT_EQ(TextAt("OptionsMenu", "OptionsMenu.Subtitles.Text"), GetStringByID(1));

    ASSERT_TRUE(ClickOn("OptionsMenu", "BannerMSG"));
    EXPECT_EQ(gBannerMessageEnabled, 0);
    EXPECT_EQ(TextAt("OptionsMenu", "OptionsMenu.BannerMSG.Text"), GetStringByID(2));

    // Either arrow toggles between easy and normal; the profile keeps it.
    CProfileManager& profiles = CProfileManager::GetInstance();
    ASSERT_EQ(profiles.getMissionDifficult(), 0);
    EXPECT_EQ(TextAt("OptionsMenu", "DiffText"), GetStringByID(327));
    for (const auto& [arrow, after, text] : {std::tuple{"NextDiff", 1, 9}, std::tuple{"NextDiff", 0, 327},
                                             std::tuple{"PrevDiff", 1, 9}, std::tuple{"PrevDiff", 0, 327}}) {
        SCOPED_TRACE(arrow);
        ASSERT_TRUE(ClickOn("OptionsMenu", arrow));
        EXPECT_EQ(profiles.getMissionDifficult(), after);
        EXPECT_EQ(TextAt("OptionsMenu", "DiffText"), GetStringByID(text));
    }
    ASSERT_TRUE(ClickOn("OptionsMenu", "NextDiff"));
    profiles.Reset();
    profiles.Init();
    EXPECT_EQ(profiles.getMissionDifficult(), 1);
    // A difficulty other than easy or normal is left alone.
    profiles.setMissionDifficult(2);
    CSwfOptionsMenu::Instance().OnFSCommand("NextDiff", "");
    EXPECT_EQ(profiles.getMissionDifficult(), 2);

    // The orientation row changes nothing at all (a change is waiting to be written when it is pressed).
    ASSERT_TRUE(ClickOn("OptionsMenu", "Subtitles"));
    ASSERT_TRUE(ClickOn("OptionsMenu", "Subtitles"));
    ASSERT_EQ(SavedOptionsPending(), 1);
    const std::vector<unsigned char> stored = OptionsBytes();
    const CONFIG_DATA before = config_data;
    const int scheme = Scheme(), banners = gBannerMessageEnabled, subtitles_on = gRememberSubtitls;
    ASSERT_TRUE(ClickOn("OptionsMenu", "Orient"));
    EXPECT_EQ(Top(), "OptionsMenu");
    EXPECT_EQ(Scheme(), scheme);
    EXPECT_EQ(gBannerMessageEnabled, banners);
    EXPECT_EQ(gRememberSubtitls, subtitles_on);
    EXPECT_EQ(config_data.orientation, before.orientation);
    EXPECT_EQ(SavedOptionsPending(), 1);   // still waiting for the screen to close
    EXPECT_EQ(OptionsBytes(), stored);
}

TEST_F(SettingsScreens, TheOptionsRecordIsWrittenOnceWhenTheOptionsAreLeft) {
    ToOptions();
    const std::vector<unsigned char> before = OptionsBytes();
    ASSERT_EQ(before.size(), kOptionsFileBytes);
    for (const char* button : {"ControlRight", "Subtitles", "BannerMSG", "ControlRight"}) {
        ASSERT_TRUE(ClickOn("OptionsMenu", button)) << button;
        EXPECT_EQ(OptionsBytes(), before) << "written at " << button;
    }
    EXPECT_EQ(SavedOptionsPending(), 1);
    ASSERT_TRUE(ClickOn("OptionsMenu", "backBtn"));
    ASSERT_EQ(Top(), "MenuMain");
    EXPECT_EQ(SavedOptionsPending(), 0);
    const CONFIG_DATA stored = StoredOptions();
    EXPECT_EQ(stored.control_scheme, 1);   // d-pad, right to tilt, right to joystick
    EXPECT_EQ(stored.subtitles, 0);
    EXPECT_EQ(stored.banner_messages, 0);

    // Back again and away with no change: nothing is written.
    std::remove(OptionsPath().c_str());
    ASSERT_TRUE(ClickOn("MenuMain", "buttonOptions"));
    ASSERT_TRUE(ClickOn("OptionsMenu", "Orient"));
    ASSERT_TRUE(ClickOn("OptionsMenu", "backBtn"));
    EXPECT_FALSE(FileExists(OptionsPath()));

    // The language row leads to the language screen with its back button, writing a change first.
    ASSERT_TRUE(ClickOn("MenuMain", "buttonOptions"));
    ASSERT_TRUE(ClickOn("OptionsMenu", "Subtitles"));
    EXPECT_FALSE(FileExists(OptionsPath()));
    ASSERT_TRUE(ClickOn("OptionsMenu", "SwitchLang"));
    ASSERT_EQ(Top(), "LangMenu");
    gameswf::character* back = At("LangMenu", "BackButton");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->get_visible());
    EXPECT_FALSE(CSwfLanguageMenu::Instance().IsFirstStart());
    ASSERT_TRUE(FileExists(OptionsPath()));
    EXPECT_EQ(StoredOptions().subtitles, 1);
}

// The audio screen over the real sound engine: the mixer's tables without an output, mixed here.
class AudioScreen : public SettingsScreens {
protected:
    void SetUp() override {
        SettingsScreens::SetUp();
        ASSERT_TRUE(WriteSampleSounds(root.path()));
        ASSERT_TRUE(WriteSampleLists(root.path()));
        g_now = 100000;
        SetGameClock([] { return g_now; });
        ResetFrontendState();
        gAllowSounds = 1;
        vomixInitializeTables();
        CResourceManager::Instance().Reset();
        OpenAl_ResetChannels();
        ASSERT_EQ(InitSoundSystem(0, 0, 0), 1);
        LoadSounds("motel.zss", 0);   // the front end's click
        ASSERT_GT(NumSamples, 0);
        gSoundEnable = 1;
    }
    void TearDown() override {
        DeInitSoundSystem();
        vomixDestroy();
        SetGameClock(nullptr);
        ResetFrontendState();
        SettingsScreens::TearDown();
    }
    // The RMS of `samples` mixed now.
    static double Mix(int samples) {
        std::vector<int16_t> out(size_t(samples), 0);
        for (int done = 0; done < samples;) {
            const int n = std::min(samples - done, kVomixMaxMixSamples);
            vomixMixMono16(out.data() + done, n);
            done += n;
        }
        double sum = 0;
        for (int16_t v : out) sum += double(v) * v;
        return std::sqrt(sum / double(samples));
    }
    // The menu music over one whole loop of its track (4 s): the level, wherever the track is.
    static double MusicLevel() { return Mix(4 * kVomixOutputRate); }
    // Lets a click end and the click's gap pass, so that the next click plays.
    static void Quiet() {
        g_now += 1000;
        Mix(kVomixOutputRate);
        UpdateOpenAl(0);
    }
    static int32_t Music() { return CSwfAudioSettings::Instance().GetMusicValue(); }
    static int32_t Effects() { return CSwfAudioSettings::Instance().GetEffectsValue(); }
    static int BarFrame(const char* bar) {
        gameswf::character* c = At("AudioMenu", bar);
        gameswf::sprite_instance* s = c ? c->to_sprite() : nullptr;
        return s ? s->get_current_frame() : -1;
    }
    // A finger down at a fraction of a bar's width (at its middle height), then lifted there.
    static void PressBar(const char* bar, float fraction) {
        gameswf::character* c = At("AudioMenu", bar);
        ASSERT_NE(c, nullptr);
        gameswf::rect r;
        ASSERT_TRUE(c->get_bounds(r));
        const gameswf::matrix m = c->get_world_matrix();
        const gameswf::point a = m.transform({r.x_min, r.y_min}), b = m.transform({r.x_max, r.y_max});
        const int x = int(std::lround(a.x / 20 + (b.x - a.x) / 20 * fraction));
        const int y = int((a.y + b.y) / 40);
        Click(x, y);
    }

    static inline uint32_t g_now = 0;
};

TEST_F(AudioScreen, TheButtonsAndBarsSetTheVolumesTheMixerPlays) {
    // Silent clicks while the player walks to the screen.
    CSoundManager_SetMasterVolume(0.0f);
    ToAudio();
    EXPECT_EQ(TextAt("AudioMenu", "AudioCaption"), GetStringByID(309));
    for (const auto& [field, id] : {std::pair{"MusicVolume.Lit", 82}, std::pair{"MusicVolume.Dark", 82},
                                    std::pair{"SfxVolume.Lit", 81}, std::pair{"SfxVolume.Dark", 81},
                                    std::pair{"SoundEnable.Lit", 38}, std::pair{"SoundEnable.Dark", 38}})
        EXPECT_EQ(TextAt("AudioMenu", field), GetStringByID(id)) << field;
    EXPECT_EQ(Music(), 100);
    EXPECT_EQ(Effects(), 0);
    EXPECT_EQ(TextAt("AudioMenu", "MusicVolume.MusicVal"), "100");
    EXPECT_EQ(TextAt("AudioMenu", "SfxVolume.MusicValSh"), "0");
    EXPECT_EQ(BarFrame("MusicVolume.ValueBar"), 99);
    ASSERT_EQ(IsBackgroundMusicPlaying(), 1);
    const double full = MusicLevel();
    ASSERT_GT(full, 300.0);

    // Ten presses of minus: 50, half the music heard.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(ClickOn("AudioMenu", "MusicVolume.MinusSound"));
    EXPECT_EQ(Music(), 50);
    EXPECT_FLOAT_EQ(gMusicVolume, 0.5f);
    EXPECT_EQ(TextAt("AudioMenu", "MusicVolume.MusicVal"), "50");
    EXPECT_EQ(BarFrame("MusicVolume.ValueBar"), 49);
    EXPECT_NEAR(MusicLevel() / full, 0.5, 0.02);

    // A press a quarter along the music bar: 25.
    PressBar("MusicVolume.ValueBar", 0.25f);
    EXPECT_EQ(Music(), 25);
    EXPECT_EQ(CSwfAudioSettings::Instance().GetActiveBar(), 0);   // its click sent "MusVol"
    EXPECT_EQ(TextAt("AudioMenu", "MusicVolume.MusicVal"), "25");
    EXPECT_EQ(BarFrame("MusicVolume.ValueBar"), 24);
    EXPECT_NEAR(MusicLevel() / full, 0.25, 0.02);

    // At the bar's left end: 0, the music silent, the bar left as it was.
    PressBar("MusicVolume.ValueBar", 0.0f);
    EXPECT_EQ(Music(), 0);
    EXPECT_EQ(TextAt("AudioMenu", "MusicVolume.MusicVal"), "0");
    EXPECT_EQ(BarFrame("MusicVolume.ValueBar"), 24);
    EXPECT_LT(MusicLevel(), 1.0);

    // The effects: raised to 100 by plus, then a press on the effects bar at its middle sets 50 as the
    // engine's master volume, the factor of every effect's gain from its next volume change. The
    // click itself starts at its raw volume whatever the master volume (the engine's first-play
    // rule), so it is heard alike at both settings.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(ClickOn("AudioMenu", "SfxVolume.PlusSound"));
    EXPECT_EQ(Effects(), 100);
    EXPECT_FLOAT_EQ(CSoundManager_GetMasterVolume(), 1.0f);
    Quiet();
    ASSERT_TRUE(ClickOn("AudioMenu", "soundLeft"));   // its click at 100
    const double loud = Mix(441);
    EXPECT_GT(loud, 200.0);
    Quiet();
    PressBar("SfxVolume.MValueBar", 0.5f);
    EXPECT_EQ(Effects(), 50);
    EXPECT_EQ(CSwfAudioSettings::Instance().GetActiveBar(), 1);
    EXPECT_FLOAT_EQ(CSoundManager_GetMasterVolume(), 0.5f);
    EXPECT_FLOAT_EQ(g_SfxVolume, 0.5f);
    EXPECT_NEAR(Mix(441) / loud, 1.0, 0.05) << "the bar's own click";

    // Leaving writes the record once, with what was heard.
    Quiet();
    ASSERT_TRUE(ClickOn("AudioMenu", "backBtn"));
    ASSERT_EQ(Top(), "OptionsMenu");
    EXPECT_EQ(SavedOptionsPending(), 0);
    const CONFIG_DATA stored = StoredOptions();
    EXPECT_FLOAT_EQ(stored.music_volume, 0.0f);
    EXPECT_FLOAT_EQ(stored.sound_master_volume, 0.5f);
    EXPECT_EQ(stored.sound_enable, 0);
}

TEST_F(AudioScreen, PlusAndMinusStepByFiveWithinZeroToAHundredFromWhereADragLeftTheValue) {
    ToAudio();
    ASSERT_EQ(Music(), 100);
    ASSERT_TRUE(ClickOn("AudioMenu", "MusicVolume.PlusSound"));
    EXPECT_EQ(Music(), 100);
    // A drag moves the value by one per drag event, whatever the distance: 100 - 3 = 97.
    gameswf::character* bar = At("AudioMenu", "MusicVolume.ValueBar");
    int x = 0, y = 0;
    ASSERT_TRUE(front_end_test::CentreOf(bar, x, y));
    CSwfMenuManager_UpdateWithCoordinate(x, y, 1);   // the press: 50
    EXPECT_EQ(Music(), 50);
    // (The finger stays on the bar, whose half is about 100 pixels wide.)
    for (int step = 1; step <= 3; ++step) CSwfMenuManager_UpdateWithCoordinate(x + 25 * step, y, 1);
    EXPECT_EQ(Music(), 53);
    for (int step = 1; step <= 5; ++step) CSwfMenuManager_UpdateWithCoordinate(x + 75 - 2 * step, y, 1);
    EXPECT_EQ(Music(), 48);
    CSwfMenuManager_UpdateWithCoordinate(x + 65, y, 1);   // the same place: no change
    EXPECT_EQ(Music(), 48);
    CSwfMenuManager_UpdateWithCoordinate(x + 65, y, 0);
    Frames(5);
    // 48 + 10 x 5 passes 100: shown and applied as 100, and back from 98.
    CSwfAudioSettings& audio = CSwfAudioSettings::Instance();
    for (int i = 0; i < 10; ++i) audio.OnFSCommand("MusicVolume.PlusSound", "");
    EXPECT_EQ(Music(), 98);
    ASSERT_TRUE(ClickOn("AudioMenu", "MusicVolume.PlusSound"));
    EXPECT_EQ(Music(), 103);
    EXPECT_EQ(TextAt("AudioMenu", "MusicVolume.MusicVal"), "100");
    EXPECT_FLOAT_EQ(gMusicVolume, 1.0f);
    ASSERT_TRUE(ClickOn("AudioMenu", "MusicVolume.MinusSound"));
    EXPECT_EQ(Music(), 98);
    EXPECT_EQ(TextAt("AudioMenu", "MusicVolume.MusicVal"), "98");
    // At 0, minus stays at 0.
    audio.SetValue("SfxVolume", 0);
    for (int i = 0; i < 40; ++i) audio.OnFSCommand("SfxVolume.MinusSound", "");
    EXPECT_EQ(Effects(), 0);
    EXPECT_EQ(TextAt("AudioMenu", "SfxVolume.MusicVal"), "0");
    EXPECT_FLOAT_EQ(CSoundManager_GetMasterVolume(), 0.0f);
}

TEST_F(AudioScreen, APressPastEitherEndOfABarTakesTheNearerLimit) {
    ToAudio();
    CSwfAudioSettings& audio = CSwfAudioSettings::Instance();
    gameswf::character* bar = At("AudioMenu", "SfxVolume.MValueBar");
    ASSERT_NE(bar, nullptr);
    gameswf::as_value width;
    ASSERT_TRUE(bar->get_member("_width", &width));
    const float w = float(width.to_number());
    ASSERT_GT(w, 100.0f);
    const struct {
        float pixels;
        int value;
    } presses[] = {{-30.0f, 0}, {0.0f, 0}, {w * 0.5f, 50}, {w, 100}, {w + 30.0f, 100}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.pixels);
        Pradix::Event e;
        e.target = bar;
        e.name = "MValueBar";
        e.kind = Pradix::EVENT_PRESS;
        e.x = p.pixels * 20.0f;
        audio.OnEvent(e);
        EXPECT_EQ(Effects(), p.value);
        EXPECT_EQ(audio.GetActiveBar(), -1);
        EXPECT_FLOAT_EQ(CSoundManager_GetMasterVolume(), float(p.value) / 100.0f);
    }
}

TEST_F(AudioScreen, TheSoundSwitchAndTheBarCommandsPlayTheirClicks) {
    ToAudio();
    CSwfAudioSettings& audio = CSwfAudioSettings::Instance();
    EXPECT_EQ(TextAt("AudioMenu", "SoundEnable.SoundText"), GetStringByID(1));
    const struct {
        const char* button;
        int32_t enabled;
        int text;
    } steps[] = {{"soundLeft", 0, 2}, {"soundRight", 1, 1}, {"soundRight", 0, 2}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        ASSERT_TRUE(ClickOn("AudioMenu", s.button));
        EXPECT_EQ(gSoundEnable, s.enabled);
        EXPECT_EQ(alSoundMuted(), s.enabled ? 0 : 1);
        EXPECT_EQ(audio.IsSoundOn(), s.enabled != 0);
        EXPECT_EQ(TextAt("AudioMenu", "SoundEnable.SoundText"), GetStringByID(s.text));
        EXPECT_EQ(TextAt("AudioMenu", "SoundEnable.SoundTextShadow"), GetStringByID(s.text));
    }
    // The switch as shown is read from the option when the texts are written.
    gSoundEnable = 1;
    CSwfMenuManager::GetInstance().ProcessLocalisation();
    EXPECT_TRUE(audio.IsSoundOn());

    // "SfxVol" and "MusVol" only note the bar: no click starts (the music silenced to hear it).
    audio.SetValue("MusicVolume", 0);
    Quiet();
    audio.OnFSCommand("SfxVol", "");
    EXPECT_EQ(audio.GetActiveBar(), 1);
    audio.OnFSCommand("MusVol", "");
    EXPECT_EQ(audio.GetActiveBar(), 0);
    EXPECT_LT(Mix(441), 1.0);
    // A step of a volume does click.
    Quiet();
    audio.OnFSCommand("SfxVolume.MinusSound", "");
    EXPECT_GT(Mix(441), 100.0);
}

TEST_READS_PICTURES(AudioScreen, ShowingTheScreenStoresNothingAndLeavingWritesAChangeOnce);
TEST_F(AudioScreen, ShowingTheScreenStoresNothingAndLeavingWritesAChangeOnce) {
    ToAudio();
    std::remove(OptionsPath().c_str());
    ASSERT_TRUE(ClickOn("AudioMenu", "backBtn"));
    EXPECT_FALSE(FileExists(OptionsPath()));
    ASSERT_TRUE(ClickOn("OptionsMenu", "Audio"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ClickOn("AudioMenu", "MusicVolume.MinusSound"));
    EXPECT_FALSE(FileExists(OptionsPath()));
    ASSERT_TRUE(ClickOn("AudioMenu", "backBtn"));
    ASSERT_TRUE(FileExists(OptionsPath()));
    EXPECT_FLOAT_EQ(StoredOptions().music_volume, 0.85f);

    const SurfaceSnapshot s = [this] {
        EXPECT_TRUE(ClickOn("OptionsMenu", "Audio"));
        return Picture("menus_audio.png", "the audio screen: music at 85, effects at 100 and sound on");
    }();
    EXPECT_GT(CountNear(s, 60, 8, 420, 34, kTitleColour, 40), 60) << "the caption";
    // The music bar filled 85 of its 200 pixels: orange up to about x 340, dark after.
    EXPECT_GT(CountNear(s, 172, 78, 330, 92, kBarFill, 30), 1000);
    EXPECT_EQ(CountNear(s, 346, 78, 368, 92, kBarFill, 30), 0);
    EXPECT_GT(CountNear(s, 172, 128, 368, 142, kBarFill, 30), 2000) << "the effects bar, full";
}

TEST_READS_PICTURES(AudioScreen, TheMinusAndPlusButtonsShowTheirSignsAfterTheLanguageChanged);
TEST_F(AudioScreen, TheMinusAndPlusButtonsShowTheirSignsAfterTheLanguageChanged) {
    // French chosen on the options' language screen, which empties the movie's edit texts.
    ToOptions();
    ASSERT_TRUE(ClickOn("OptionsMenu", "SwitchLang"));
    ASSERT_TRUE(ClickOn("LangMenu", "Lang2"));
    ASSERT_EQ(GetCurrentStringMngPack(), 1);
    ASSERT_EQ(Top(), "OptionsMenu");
    ASSERT_TRUE(ClickOn("OptionsMenu", "Audio"));
    ASSERT_EQ(Top(), "AudioMenu");
    const SurfaceSnapshot s = Picture("menus_audio_french.png",
                                      "the audio screen after French was chosen: each volume row's minus and plus "
                                      "buttons show their signs");
    for (const char* button : {"MusicVolume.MinusSound", "MusicVolume.PlusSound", "SfxVolume.MinusSound",
                               "SfxVolume.PlusSound"}) {
        int x = 0, y = 0;
        ASSERT_TRUE(front_end_test::CentreOf(At("AudioMenu", button), x, y)) << button;
        // The sign in white inside the button's edge (the panel and its edge are blue-grey).
        EXPECT_GT(CountNear(s, x - 10, y - 8, x + 10, y + 8, {255, 255, 255, 255}, 60), 2) << button;
    }
}

}  // namespace
