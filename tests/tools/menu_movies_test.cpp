// The sample data's menu movies, loaded by the Flash runtime: every clip, text field and button the
// screens read is found from its screen's own clip by the path the screen uses; value bars have
// 100 frames, scroll arrows 5; every button plays the runtime's labels and rests on each; and the
// buttons send the Flash commands their screens take.
#include "menu_movies/menu_movies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/ladder_writer.h"
#include "flash_ui/pradix_menu.h"
#include "support/gl_fixture.h"
#include "support/temp_root.h"

namespace {

// One screen of a movie and the names to find in it. `screen` is looked up from the Flash root and
// each entry of `paths` from that screen's clip, so a path is written as seen from inside the
// screen. An empty `paths` still checks that the screen exists.
struct ScreenNames {
    const char* screen;
    std::vector<std::string> paths;
};

// The lit text of a label and its shadow are two separate fields, and a screen writes both.
// Both("Miami1") gives "Miami1.textfield.txt" and "Miami1.text_shadow.txt".
std::vector<std::string> Both(const std::string& name) { return {name + ".textfield.txt", name + ".text_shadow.txt"}; }

// Flattens the lists into one, in the order given. Duplicates are kept; a path listed twice is
// merely looked up twice.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Fills a printf format with each number from `from` to `to`, both ends included; `from` above
// `to` gives an empty list. The format may hold at most two conversions, and both must take an
// int.
std::vector<std::string> Numbered(const std::string& format, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) {
        // snprintf cuts a longer name off at 127 characters instead of writing past the end, and a
        // name cut so would then fail its lookup.
        char buffer[128];
        // The number is passed twice for formats that repeat it: "s%d.s%ds.s3t" with 3 gives
        // "s3.s3s.s3t". A format with one %d, such as "Profile%d", uses the first and the spare
        // argument is ignored, as C allows.
        std::snprintf(buffer, sizeof buffer, format.c_str(), i, i);
        out.push_back(buffer);
    }
    return out;
}

// The text fields of the on-screen keyboard's letter and digit keys, 36 paths from
// "btnkeyboard_A.txt" to "btnkeyboard_9.txt". The cancel and OK keys are not among them;
// ProfileMenu lists those by hand.
std::vector<std::string> KeyboardKeys() {
    std::vector<std::string> out;
    // The loop runs over a std::string because a loop over the bare literal would also visit its
    // terminating null character and add a path for it.
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) out.push_back(std::string("btnkeyboard_") + c + ".txt");
    return out;
}

// The rows that the front end's AudioMenu and the in-game IgmAudioMenu have in common, so a name
// changed here changes what both movies must hold. The two bars are named differently, ValueBar
// for the music and MValueBar for the effects, while both volumes call their number MusicVal.
std::vector<std::string> AudioRows() {
    return {"MusicVolume.Lit",        "MusicVolume.Dark",       "SfxVolume.Lit",         "SfxVolume.Dark",
            "SoundEnable.Lit",        "SoundEnable.Dark",       "SoundEnable.SoundText", "SoundEnable.SoundTextShadow",
            "MusicVolume.ValueBar",   "SfxVolume.MValueBar",    "MusicVolume.MusicVal",  "MusicVolume.MusicValSh",
            "SfxVolume.MusicVal",     "SfxVolume.MusicValSh",   "MusicVolume.PlusSound", "MusicVolume.MinusSound",
            "SfxVolume.PlusSound",    "SfxVolume.MinusSound",   "soundLeft",             "soundRight"};
}

// The names each front-end screen reads, by the paths it uses.
std::vector<ScreenNames> FrontEndNames() {
    // Some paths begin with the screen's own name, such as "SelectCityMenu.losang"; they too must
    // be found when the search starts at that screen's clip. The four tree menus list nothing here
    // because their buttons are checked one by one in the mission tree test.
    return {
        {"MenuMain", Join({Both("buttonVavavovido"), Both("buttonTakeARide"), Both("buttonTraining"),
                           Both("buttonDrivingGames"), Both("buttonHighScores"), Both("buttonOptions"),
                           Both("buttonExtras")})},
        {"splash", {"splash_text.txt", "demo_splash"}},
        {"LangMenu", Join({{"LanguageCaption", "BackButton"}, Numbered("Lang%d.textfield", 1, 6),
                           Numbered("Lang%d.text_shadow", 1, 6)})},
        {"PopupMenu", {"ConfMessage", "ConfMessageShadow", "pop_up_button1", "pop_up_button2", "pop_up_button1.txt",
                       "pop_up_button2.txt", "slash", "slashShadow", "backButton"}},
        {"VavavovidoTemplate",
         Join({{"VavavovidoTemplate.MessageBubleInstance", "VavavovidoTemplate.BrifingBubleInstance",
                "VavavovidoTemplate.PrevButtonInstance", "VavavovidoTemplate.PauseButtonInstance",
                "VavavovidoTemplate.NextButtonInstance", "VavavovidoTemplate.submitButtonInstance",
                "VavavovidoTemplate.LightBlinkInstance", "VavavovidoTemplate.CassetButtonInstance",
                "FirstBubleInstance", "LoadGameBubleInstance", "Corner", "VavavovidoTemplate.ComplMissBubleInstance",
                "VavavovidoTemplate.BriefStory", "VavavovidoTemplate.Corner.txtsharedInfo", "SaveBubleInstance",
                "cmbutton", "rightArrowInst", "leftArrowInst", "txtYouHave", "txtMission", "txtBrief", "txtsharedInfo",
                "NewGame", "LoadGame", "ContinueGame", "ContinueGameText", "LoadGameText", "UpArrowNew",
                "DownArrowNew", "BriefStory", "BriefStory.txtBrief", "cm0t", "cm1.cm1i.cm1t", "cm2.cm2i.cm2t",
                "ComplMissBubleInstance.UpArrowNew", "ComplMissBubleInstance.DownArrowNew"},
               Numbered("l%dt.s3t", 0, 4), Numbered("s%d.s%ds.s3t", 1, 5)})},
        {"SelectCityMenu", Join({{"miami.textfield.txt", "sanfran.textfield.txt", "losang.textfield.txt", "newy.textfield.txt"},
                                 {"laLocker", "nyLock", "SelectCityMenu.losang", "SelectCityMenu.newy"}})},
        {"DayOrNightMenu", {"Day", "Night"}},
        {"TrainingMenu", {"TainingCarPark.txt", "TrainingDesert.txt"}},
        {"DrivingGamesMenu", Join({{"ChooseGametxt", "DragInstance", "UpArrowNew", "DownArrowNew", "lalala", "zagluwkadg"},
                                   Both("PursuitInst"), Both("GAinst"), Both("CSCinst"), Both("TBInst"), Both("SVVInst"),
                                   Both("DTInst"), Both("CGinst")})},
        {"DrivingCityMenu", Join({{"CaptionText", "CaptionShadow", "DragZone", "dgc_zagluwka", "tralala", "UpArrowNew",
                                   "DownArrowNew", "backBtn"},
                                  Both("Miami1"), Both("Miami2"), Both("sanfran1"), Both("sanfran2"), Both("losang1"),
                                  Both("losang2"), Both("newy1"), Both("newy2")})},
        {"CutCityMenu", Join({{"CutCityMenu.CaptionText", "CutCityMenu.CaptionShadow", "CutCityMenu.losang",
                               "CutCityMenu.newy"},
                              Both("CutCityMenu.miami"), Both("CutCityMenu.sanfran"), Both("CutCityMenu.losang"),
                              Both("CutCityMenu.newy")})},
        {"DirtTrackMenu", Join({{"DirtTrackMenu.TextCaption", "DirtTrackMenu.GameText"}, Both("track1"), Both("track2"),
                                Both("track3"), Both("track4")})},
        {"HighScoresMenu", Join({{"HeaderText"}, Numbered("HighScoresMenu.Button%d.textfield.txt", 1, 5),
                                 Numbered("HighScoresMenu.Button%d.text_shadow.txt", 1, 5)})},
        {"HighScoresTable", Join({{"HighScoresTable.Caption", "difficultText", "GameAndCityText",
                                   "bestLapText", "bestLapTime"},
                                  Numbered("txtname%d", 1, 6), Numbered("cone%d", 0, 5), Numbered("time%d", 0, 5)})},
        {"CheatsMenu", Join({{"CheatsCaptionText", "SelectMissionButton"}, Numbered("Sector%d", 1, 5),
                             Numbered("Sector%d.textfield.txt", 1, 5), Numbered("Sector%d.text_shadow.txt", 1, 5),
                             Numbered("Sector%d.isOn", 1, 5), Both("SelectMissionButton")})},
        {"MiamiTreeMenu", {}},
        {"SanFranTreeMenu", {}},
        {"LosAngelesTreeMenu", {}},
        {"NewYorkTreeMenu", {}},
        {"OptionsMenu", Join({{"OptionCaption", "Controls.ControlsText", "OptionsMenu.Subtitles.Text",
                               "OptionsMenu.BannerMSG.Text", "DiffText", "langText", "langShadow"},
                              Both("OptionsMenu.Audio"), Both("OptionsMenu.Controls"), Both("OptionsMenu.Subtitles"),
                              Both("OptionsMenu.BannerMSG"), Both("OptionsMenu.Orient"), Both("OptionsMenu.SwitchDiff"),
                              Both("OptionsMenu.SwitchLang")})},
        {"ExtrasMenu", {"ExtrasCaption", "ExtrasCaptionShadow", "ProfilesButton.textfield.txt", "CheatsButton.textfield.txt"}},
        {"ProfileMenu", Join({{"ProfileCaption", "EditProfile", "DeleteButton", "SubmitButton", "NewProfile", "backBtn",
                               "ProfileMenu.keyboard", "Inputname", "btnCancel_keyboard.Inputname",
                               "btnOK_keyboard.Inputname", "txtName"},
                              Numbered("Profile%d", 1, 4), Numbered("Profile%d.textfield.txt", 1, 4),
                              Numbered("Profile%d.text_shadow.txt", 1, 4), KeyboardKeys()})},
        {"GameInfo", Join({{"GameInfoCaption", "GameInfoCaptionShadow", "TwitterButton"}, Both("HelpButton"),
                           Both("AboutButton")})},
        {"AudioMenu", Join({{"AudioCaption"}, AudioRows()})},
        {"HelpMain", Join({{"HelpMainCaption"}, Numbered("Button%d.textfield.txt", 1, 4),
                           Numbered("Button%d.text_shadow.txt", 1, 4)})},
        {"HelpMenu2", {"HelpInfoCaption", "caption_text", "caption_shadow", "help_text", "help_text.txt", "controls_page",
                       "navigation_page", "numeric_text", "numeric_shadow", "controls_page.header", "controls_page.accel",
                       "controls_page.brake", "controls_page.burn", "controls_page.hand_brake", "navigation_page.header",
                       "navigation_page.position", "navigation_page.destination", "navigation_page.patrol",
                       "navigation_page.chasing", "navigation_page.route", "nextPage", "prevPage"}},
        {"about", {"about_caption", "about_text", "about_text.txt"}},
    };
}

// The same kind of table for the in-game movie. Some fields stand under two paths, as
// "CameraNameLit" and "Cameras.CameraNameLit" do, and each of the two must be found from the
// screen.
std::vector<ScreenNames> InGameNames() {
    return {
        {"InGameMenuMain", Join({{"CaptionLit", "CaptionDark", "backBtn", "InGameMenuMain.backBtn", "stop_timer",
                                  "skip_mission"},
                                 Numbered("Button%d", 1, 5), Numbered("Button%d.Lit", 1, 5), Numbered("Button%d.Dark", 1, 5)})},
        {"InGameMenuOptions",
         {"AudioButton.AudioLit", "AudioButton.AudioDark", "Controls.ControlsLit", "Controls.ControlsDark",
          "Cameras.CameraLit", "Cameras.CameraDark", "ControlNameLit", "ControlNameDark", "CameraNameLit",
          "CameraNameDark", "Cameras.CameraNameLit", "Controls.ControlNameLit", "Cameras.LeftCamera",
          "Cameras.RightCamera", "Controls.LeftControl", "Controls.RightControl", "OptionsCaptionLit",
          "OptionsCaptionDark"}},
        {"IgmAudioMenu", Join({{"AudioCaption", "AudioCaptionShadow"}, AudioRows()})},
        {"IGMHelp", {"HelpCaption", "HelpCaptionShadow", "chapter", "chapter_shadow", "text_field", "controls_page",
                     "controls_page_2", "interface_page", "interface_page_2", "interface_page_2.header",
                     "interface_page.chasing", "interface_page.route", "interface_page_2.position",
                     "interface_page_2.destination", "interface_page_2.patroling", "controls_page.header",
                     "controls_page.burn", "controls_page.hbrake", "controls_page_2.accel", "controls_page_2.brake",
                     "controls_page_2.header", "nextPage", "prevPage"}},
    };
}

// Keeps the Flash commands a movie sends as plain text, so that a test can compare a whole list at
// once. A command and its argument are joined by a bar: SwitchMenu with MenuMain becomes
// "SwitchMenu|MenuMain".
class Recorder : public Pradix::EventListener {
public:
    // Other events play no part in these tests and are dropped.
    void OnEvent(Pradix::Event&) override {}
    void OnFSCommand(const char* command, const char* arguments) override {
        // The bar is written even when the argument is empty, which is why the expected texts
        // include ones like "en|". Neither pointer may be null, since both go straight into a
        // std::string.
        commands.push_back(std::string(command) + "|" + arguments);
    }
    // In the order sent. The list grows until a test clears it, so whoever wants the commands of
    // one action must clear it just before.
    std::vector<std::string> commands;
};

// Writes the menu movies into a temporary data folder and runs them in the Flash runtime with a
// headless GL screen. A test calls Load with a movie first; Screen, Clicked and ExpectNames then
// work on that movie.
class MenuMovies : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here or in the next step makes GoogleTest skip the test's body, so no
        // test looks for clips in movies that were not written.
        ASSERT_TRUE(screen.open());
        ASSERT_TRUE(WriteMenuMovies(root.path()));
        Pradix::InitializationParameters p;
        Pradix::Initialize(p);
    }
    void TearDown() override {
        // The movie has to go before the runtime is finalized. `ui` is a member and is destroyed
        // after TearDown, too late to release the movie while the runtime is still up.
        ui.Unload();
        Pradix::Finalize();
    }
    // Loads one movie of the temporary folder and brings it to the state the tests start from. It
    // returns nothing because ASSERT macros need a void function; a failed one leaves Load, not
    // the test that called it.
    void Load(const char* movie) {
        ui.Load(root.install(movie).c_str(), nullptr);
        ASSERT_NE(ui.GetRoot(), nullptr);
        // Set before the first update, so commands sent while the first frames run are recorded
        // too. Clicked clears them before its own click.
        ui.SetEventListener(&recorder);
        ui.Update(40, true);   // the clips' first frames have run
    }
    // The clip is looked up anew on each call, and the result is null when the movie has no such
    // screen.
    gameswf::character* Screen(const char* name) { return ui.Find(name, ui.GetFlashRoot()); }
    // The commands a button sends when it is clicked.
    std::vector<std::string> Clicked(const char* screen, const char* path) {
        // Leaves out whatever was sent earlier, by the loading or by a previous button, so the
        // result holds this click's commands alone.
        recorder.commands.clear();
        // Calls the button's own handler directly, with no touch involved. It must exist even for
        // a button that is expected to send nothing, since a call that fails is reported here.
        EXPECT_TRUE(ui.InvokeASCallback(ui.Find(path, Screen(screen)), "on_clicked")) << screen << " " << path;
        return recorder.commands;
    }

    // Checks every screen of a table against the loaded movie. A missing screen ends the check at
    // once, as there is no clip to search from; missing names are reported together, each with its
    // path.
    void ExpectNames(const std::vector<ScreenNames>& screens) {
        for (const ScreenNames& s : screens) {
            SCOPED_TRACE(s.screen);
            gameswf::character* clip = Screen(s.screen);
            ASSERT_NE(clip, nullptr);
            // The screen must hang directly on the root. A clip of the same name nested inside
            // another screen would be no substitute and fails here.
            EXPECT_EQ(clip->get_parent(), ui.GetFlashRoot());
            for (const std::string& path : s.paths) EXPECT_NE(ui.Find(path.c_str(), clip), nullptr) << path;
        }
    }

    TempDataRoot root;
    HeadlessGlesScreen screen;
    Pradix ui;
    // `ui` is given this object's address in Load, so it must stay in place while a movie is
    // loaded; TearDown unloads the movie before the members are destroyed.
    Recorder recorder;
};

// Checks that the names exist, then that the movie is 480 by 320 pixels, and last that a few of
// the named clips really are text fields, which a lookup by name alone does not show.
TEST_F(MenuMovies, TheFrontEndMovieHoldsEveryScreenWithTheNamesItReads) {
    Load("MenuMainT1.swf");
    ExpectNames(FrontEndNames());
    EXPECT_EQ(ui.GetRoot()->get_movie_definition()->get_width_pixels(), 480);
    EXPECT_EQ(ui.GetRoot()->get_movie_definition()->get_height_pixels(), 320);
    // The fields the screens write are edit texts; "Lang1.textfield" is one itself.
    for (const char* path : {"Lang1.textfield", "Lang6.text_shadow"})
        EXPECT_NE(ui.GetText(ui.Find(path, Screen("LangMenu"))), nullptr) << path;
    // In a menu button the edit text sits one level deeper than in the language menu: it is the
    // "txt" inside "textfield".
    EXPECT_NE(ui.GetText(ui.Find("buttonOptions.textfield.txt", Screen("MenuMain"))), nullptr);
    // The high-score table's difficulty line has no arrows: no screen takes their commands.
    for (const char* path : {"diffPrev", "diffNext"}) EXPECT_EQ(ui.Find(path, Screen("HighScoresTable")), nullptr) << path;
}

TEST_F(MenuMovies, TheInGameMovieHoldsItsFourScreensWithTheNamesTheyRead) {
    Load("IngameMenu.swf");
    ExpectNames(InGameNames());
}

// Frame counts come first, then the arrows that share a name, then the blinking light followed
// tick by tick.
TEST_F(MenuMovies, BarsHaveAHundredFramesArrowsFiveAndTheLightBlinks) {
    Load("MenuMainT1.swf");
    struct Clip {
        const char* screen;
        const char* path;
        int frames;
    };
    const Clip clips[] = {
        {"AudioMenu", "MusicVolume.ValueBar", 100},         {"AudioMenu", "SfxVolume.MValueBar", 100},
        {"VavavovidoTemplate", "UpArrowNew", 5},            {"VavavovidoTemplate", "DownArrowNew", 5},
        {"VavavovidoTemplate", "ComplMissBubleInstance.UpArrowNew", 5},
        {"VavavovidoTemplate", "ComplMissBubleInstance.DownArrowNew", 5},
        {"DrivingGamesMenu", "UpArrowNew", 5},              {"DrivingCityMenu", "DownArrowNew", 5},
        {"VavavovidoTemplate", "LightBlinkInstance", 6},
    };
    for (const Clip& c : clips) EXPECT_EQ(ui.GetFrameCount(ui.Find(c.path, Screen(c.screen))), c.frames) << c.path;
    // Each screen layer finds its own arrows: the briefing's from the hub, the list's from its bubble.
    gameswf::character* hub = Screen("VavavovidoTemplate");
    // Two clips are called UpArrowNew, one in the hub itself and one inside the bubble. If both
    // paths led to the same clip, moving one arrow would move the other.
    EXPECT_NE(ui.Find("UpArrowNew", hub), ui.Find("ComplMissBubleInstance.UpArrowNew", hub));
    // The light, sent to frame 1 playing, goes on blinking; at frame 0 it rests.
    gameswf::character* light = ui.Find("LightBlinkInstance", hub);
    // Frames count from 0, so the six frames of the light are 0 to 5, and this starts it on the
    // second.
    ui.GotoFrame(light, 1, true);
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        // Each update of 34 ms is expected to move the clip on by one frame, and the frame is
        // noted after the step. That is why the list begins with 2 although the light started at
        // 1.
        ui.Update(34, true);
        seen.push_back(light->to_sprite()->get_current_frame());
    }
    // Eight updates go twice round the loop: from 4 the light returns to 1 and not to 0, so the
    // resting frame never shows while it blinks.
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 1, 2, 3, 4, 1}));
    // Two updates follow so that a light still running would have moved off frame 0 and been
    // caught.
    light->to_sprite()->goto_frame(0);
    ui.Update(34, true);
    ui.Update(34, true);
    EXPECT_EQ(light->to_sprite()->get_current_frame(), 0);
}

// Plays each label on one sample button from each of six screens. The labels run one after another
// on the same clip, so each starts from where the one before it came to rest.
TEST_F(MenuMovies, EveryButtonPlaysTheRuntimesLabelsAndRestsOnEach) {
    Load("MenuMainT1.swf");
    const char* labels[] = {"focus_out", "focus_in", "pressed", "released", "clicked", "disabled", "activated"};
    const struct {
        const char* screen;
        const char* path;
    } buttons[] = {{"MenuMain", "buttonOptions"}, {"PopupMenu", "pop_up_button1"}, {"LangMenu", "Lang3"},
                   {"ProfileMenu", "Profile2"}, {"CheatsMenu", "Sector4"}, {"AudioMenu", "soundLeft"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.path);
        gameswf::character* c = ui.Find(b.path, Screen(b.screen));
        ASSERT_NE(c, nullptr);
        for (const char* label : labels) {
            SCOPED_TRACE(label);
            // Without the label the clip stays where it was, and the frames compared below would
            // mean nothing, so the test stops here.
            ASSERT_TRUE(ui.PlayAnim(c, label));
            // Read before any update, this is the label's own frame, from which the resting frame
            // is counted.
            const int at = c->to_sprite()->get_current_frame();
            // Four updates are more than the single step expected. A button that failed to stop
            // would have run past its resting frame and into the following ones.
            for (int i = 0; i < 4; ++i) ui.Update(34, true);
            // Either sign of rest will do: the runtime reports the animation as over, or the
            // sprite itself has stopped.
            EXPECT_TRUE(ui.IsAnimOver(c) || c->to_sprite()->get_play_state() == gameswf::sprite_instance::STOP);
            // It rests on the label's look, one frame on.
            EXPECT_EQ(c->to_sprite()->get_current_frame(), at + 1);
        }
    }
}

// Clicks buttons across the front end and compares the full list of commands, so a missing, extra
// or reordered one fails.
TEST_F(MenuMovies, ButtonsSendTheCommandsTheirScreensTake) {
    Load("MenuMainT1.swf");
    struct Row {
        const char* screen;
        const char* button;
        std::vector<std::string> commands;
    };
    // Numbering differs from button to button. The "l" clips count from 0 and the "s" clips from
    // 1, so "l2t" and "s3" both mean slot 2; "cm2" sends index 1 and "Button4" index 3, while
    // "Profile3" sends 3 unchanged. Names are compared letter by letter, so odd spellings such as
    // "PlayCarPar" must match the movie's.
    const Row rows[] = {
        {"MenuMain", "buttonVavavovido", {"SwitchMenu|VavavovidoTemplate"}},
        {"MenuMain", "buttonTakeARide", {"SwitchMenu|SelectCityMenu"}},
        {"splash", "btnSplash", {"SwitchMenu|MenuMain"}},
        {"LangMenu", "Lang1", {"en|"}},
        {"LangMenu", "Lang3", {"gr|"}},
        {"LangMenu", "Lang6", {"jp|"}},
        {"LangMenu", "BackButton", {"SwitchMenu|OptionsMenu"}},
        {"PopupMenu", "pop_up_button1", {"pop_up_button1|"}},
        {"PopupMenu", "pop_up_button2", {"pop_up_button2|"}},
        {"PopupMenu", "backButton", {"PopMenu|"}},
        {"VavavovidoTemplate", "BackButtonInstance", {"DoEvent|MenuBack"}},
        {"VavavovidoTemplate", "ContinueGameText", {"DoEvent|ContinueGame"}},
        {"VavavovidoTemplate", "PauseButtonInstance", {"PauseButtonInstance|"}},
        {"VavavovidoTemplate", "l2t", {"LoadFromSlot|2"}},
        {"VavavovidoTemplate", "s3", {"SaveToSlot|2"}},
        {"VavavovidoTemplate", "cm2", {"SelectMissionAtIndex|1"}},
        {"VavavovidoTemplate", "cmbutton", {"DoEvent|ShowComlMissionsLayer"}},
        {"SelectCityMenu", "newy", {"SelectIndex|3"}},
        {"DayOrNightMenu", "Night", {"Night|"}},
        {"TrainingMenu", "TainingCarPark", {"PlayCarPar|"}},
        {"TrainingMenu", "TrainingDesert", {"PlayDesert|"}},
        {"SanFranTreeMenu", "CarSelButton", {"CarSel|1"}},
        {"MiamiTreeMenu", "Mission0", {"PlayMission|0"}},
        {"CutCityMenu", "losang", {"City|2"}},
        {"DirtTrackMenu", "track2", {"SelectTrack|1"}},
        {"DirtTrackMenu", "ToTraining", {"ToTraining|"}},
        {"HighScoresMenu", "Button4", {"SelectButton|3", "SwitchMenu|HighScoresTable"}},
        {"HighScoresTable", "cityNext", {"cityNext|"}},
        {"CheatsMenu", "Sector5", {"btnSector5|"}},
        {"CheatsMenu", "SelectMissionButton", {"GoToCityMenu|", "SwitchMenu|SelectCityMenu"}},
        {"OptionsMenu", "ControlLeft", {"ControlLeft|"}},
        {"OptionsMenu", "SwitchLang", {"SwitchLang|"}},
        {"OptionsMenu", "PrevDiff", {"PrevDiff|"}},
        {"AudioMenu", "SfxVolume.PlusSound", {"SfxVolume.PlusSound|"}},
        {"AudioMenu", "MusicVolume.ValueBar", {"MusVol|"}},
        {"ProfileMenu", "Profile3", {"SelectProfile|3"}},
        {"ProfileMenu", "btnkeyboard_Q", {"keyPressed_Q|"}},
        {"ProfileMenu", "btnOK_keyboard", {"keyPressed_OK|"}},
        {"GameInfo", "TwitterButton", {"TwitterButton|"}},
        {"HelpMain", "Button2", {"SelectIndex|2"}},
        {"HelpMenu2", "nextPage", {"nextPage|"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.screen) + " " + r.button);
        EXPECT_EQ(Clicked(r.screen, r.button), r.commands);
    }
}

// The in-game counterpart of the test above; here every listed button sends exactly one command.
TEST_F(MenuMovies, TheInGameButtonsSendTheirCommands) {
    Load("IngameMenu.swf");
    struct Row {
        const char* screen;
        const char* button;
        const char* command;
    };
    // "backBtn" means "Continue" on the main screen and "Back" on the options screen, so a button
    // has to be looked up from its own screen.
    const Row rows[] = {
        {"InGameMenuMain", "Button1", "Button1|"},       {"InGameMenuMain", "Button5", "Button5|"},
        {"InGameMenuMain", "backBtn", "Continue|"},      {"InGameMenuMain", "stop_timer", "stop_timer|"},
        {"InGameMenuMain", "skip_mission", "skip_mission|"},
        {"InGameMenuOptions", "backBtn", "Back|"},       {"InGameMenuOptions", "Controls.RightControl", "RightControl|"},
        {"InGameMenuOptions", "Cameras.LeftCamera", "LeftCamera|"},
        {"InGameMenuOptions", "AudioButton", "SwitchMenu|IgmAudioMenu"},
        {"IgmAudioMenu", "MusicVolume.MinusSound", "MusicVolume.MinusSound|"},
        {"IGMHelp", "prevPage", "prevPage|"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.screen) + " " + r.button);
        // The single command is wrapped in a list so that a second, unexpected one also fails the
        // comparison.
        EXPECT_EQ(Clicked(r.screen, r.button), std::vector<std::string>{r.command});
    }
}

// These buttons act in two stages, at the press and at the click, and the two are checked apart.
TEST_F(MenuMovies, ChoiceButtonsTellTheirScreensAsTheFingerGoesDown) {
    Load("MenuMainT1.swf");
    struct Row {
        const char* screen;
        const char* button;
        std::vector<std::string> pressed;   // sent by its onPress
        std::vector<std::string> clicked;   // sent once clicked
    };
    // A city button names its city both times, "TouchCity|2" and then "SelectIndex|2" for losang.
    // A button in a draggable list reports the start of a drag when pressed, and its click sends
    // nothing.
    const Row rows[] = {
        {"SelectCityMenu", "miami", {"TouchCity|0"}, {"SelectIndex|0"}},
        {"SelectCityMenu", "losang", {"TouchCity|2"}, {"SelectIndex|2"}},
        {"DrivingGamesMenu", "TBInst", {"StartDrag|"}, {}},
        {"DrivingGamesMenu", "CGinst", {"StartDrag|"}, {}},
        {"DrivingCityMenu", "Miami2", {"StartDrag|"}, {}},
        {"DrivingCityMenu", "newy1", {"StartDrag|"}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.screen) + " " + r.button);
        // The press does not go through Clicked, so the list is cleared by hand.
        recorder.commands.clear();
        EXPECT_TRUE(ui.InvokeASCallback(ui.Find(r.button, Screen(r.screen)), "onPress"));
        EXPECT_EQ(recorder.commands, r.pressed);
        // Clicked clears the list again, which keeps the press's commands out of the click's. An
        // empty expected list still requires the handler to be there.
        EXPECT_EQ(Clicked(r.screen, r.button), r.clicked);
    }
    // The lists rest where their screens put them when shown, their first buttons under the caption.
    const struct {
        const char* screen;
        const char* list;
        double y;
    } lists[] = {{"DrivingGamesMenu", "DragInstance", -19}, {"DrivingCityMenu", "DragZone", 10}};
    // "_y" is Flash's vertical position of a clip within its parent, in pixels and growing
    // downward, so -19 puts the list's origin above that of its parent.
    for (const auto& l : lists) {
        gameswf::as_value y;
        // If the property cannot be read, `y` holds no position to compare, so the test stops.
        ASSERT_TRUE(ui.Find(l.list, Screen(l.screen))->get_member("_y", &y)) << l.list;
        EXPECT_EQ(y.to_number(), l.y) << l.list;
    }
}

// Compares the missions each tree offers with the expected ones and with the ladder's text, then
// checks its car-park and back buttons.
TEST_F(MenuMovies, TheMissionTreesHoldTheSampleStorysMissionsAndTheCarParks) {
    Load("MenuMainT1.swf");
    // The sample story plays the interview and missions 4 and 6, all in Miami; a tree button for a
    // mission the ladder lacks would start the story from its beginning instead.
    const std::string ladder = SampleLadderText();
    struct Row {
        const char* tree;
        // In ascending order, because the buttons are found by counting upward and the two lists
        // are compared as they stand.
        std::vector<int> missions;
        std::vector<std::string> extra;   // the commands of its car-park button; none when empty
    };
    // The car park's argument follows the city numbers of the city menu: Los Angeles sends 2 here,
    // as "losang" does there.
    const Row rows[] = {
        {"MiamiTreeMenu", {0, 4, 6}, {}},
        {"SanFranTreeMenu", {}, {"CarSel|1"}},
        {"LosAngelesTreeMenu", {}, {"CarSel|2"}},
        {"NewYorkTreeMenu", {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tree);
        std::vector<int> listed;
        // Tries every number from 0 to 60, so unexpected missions show up as well as missing ones.
        // A button numbered above 60 would not be seen; raise the limit if the story gets such
        // missions.
        for (int m = 0; m <= 60; ++m)
            if (ui.Find(("Mission" + std::to_string(m)).c_str(), Screen(r.tree))) listed.push_back(m);
        EXPECT_EQ(listed, r.missions);
        // Goes through the buttons found, not those expected, so each button in the movie is
        // clicked even when the lists differ.
        for (int m : listed) {
            const std::string button = "Mission" + std::to_string(m);
            EXPECT_EQ(Clicked(r.tree, button.c_str()), std::vector<std::string>{"PlayMission|" + std::to_string(m)});
            // Mission 0 is the interview, which is not looked for in the ladder under a number.
            if (m != 0) {
                // The space after the number keeps a short number from matching a longer one:
                // "MISSION 4 " is not found in "MISSION 40 ".
                EXPECT_NE(ladder.find("MISSION " + std::to_string(m) + " "), std::string::npos) << m;
            }
        }
        // A tree without missions says so.
        EXPECT_EQ(ui.Find("NoMissions", Screen(r.tree)) != nullptr, listed.empty());
        // A tree with no car park must not have the button at all; one that is present but sends
        // nothing would fail too.
        if (r.extra.empty()) {
            EXPECT_EQ(ui.Find("CarSelButton", Screen(r.tree)), nullptr);
        } else {
            EXPECT_EQ(Clicked(r.tree, "CarSelButton"), r.extra);
        }
        // Checked for all four trees, those without missions included, since each must lead back
        // to the city menu.
        EXPECT_EQ(Clicked(r.tree, "backBtn"), std::vector<std::string>{"SwitchMenu|SelectCityMenu"});
    }
}

}  // namespace
