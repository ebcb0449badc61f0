// The in-game options screen on the sample data's in-game movie, opened as a player opens it (the
// pause screen's options button, touched through the window and the event pump): the control
// scheme cycled both ways by the arrows (the touch layer switches, the name shows, the options
// record holds it), the camera choice stepped round with both views set, a stored choice out of
// range, the greyed sections of a training demonstration (build/menus_in_game_options*.png), the
// case-sensitive "Back", and the audio button.
#include "menus/in_game_options.h"

#include <gtest/gtest.h>

#include <string>

#include "Game/hud/touch_state.h"
#include "Game/replay/camera_control.h"
#include "menus/in_game_pause.h"
#include "support/in_game_menus.h"
#include "support/pictures_read.h"

TEST_FILE_READS_PICTURES();

namespace {
using in_game_test::InGameMenus;

constexpr int FE_MAIN_OPTIONS = 16, IGM_AUDIO = 309, IGM_CONTROLS = 310, IGM_CAMERA = 311, IGM_DPAD = 312,
              IGM_JOYSTIC = 313, IGM_FOLLOWCAR = 314, IGM_BUMPER = 315, IGM_INCAR = 316, IGM_ACCELEROMETER = 317;
constexpr int kJoystick = 1, kTilt = 3, kDPad = 5;

const Rgba kOrange{0xE0, 0x63, 0x1D, 255}, kGrey{0x55, 0x55, 0x55, 255};

class InGameOptions : public InGameMenus {
protected:
    void SetUp() override {
        InGameMenus::SetUp();
        gDoFrontend = 1;   // the options record is written
        TouchState_ResetModule();
        TouchState_Init();
    }
    void TearDown() override {
        gbGameDemo = 0;
        gDoFrontend = 0;
        TouchState_ResetModule();
        InGameMenus::TearDown();
    }
    // Pauses on the driving-game table and touches its options button.
    void OpenOptions() {
        Open(new_pause2_menu);
        ASSERT_EQ(TextAt("InGameMenuMain", "Button2.Lit"), GetStringByID(144));
        ASSERT_TRUE(Touch("Button2"));
        ASSERT_EQ(Top(), "InGameMenuOptions");
    }
    static int Scheme() { return TouchState_GetCurrentConst()->scheme; }
    static void SetScheme(int scheme) {
        TouchCommand c{TouchCommandSwitchControlScheme, int16_t(scheme), 0, 0};
        AcceptTouchCommand(&c, 0);
    }
    static std::string ControlName() { return TextAt("InGameMenuOptions", "ControlNameLit"); }
    static std::string CameraName() { return TextAt("InGameMenuOptions", "CameraNameLit"); }
};

TEST_F(InGameOptions, TheOptionsButtonOpensTheScreenWithItsLabels) {
    OpenOptions();
    EXPECT_FALSE(CSwfInGameMenuPause::Instance().GetIsVisible());
    EXPECT_EQ(TextAt("InGameMenuOptions", "OptionsCaptionLit"), GetStringByID(FE_MAIN_OPTIONS));
    EXPECT_EQ(TextAt("InGameMenuOptions", "OptionsCaptionDark"), GetStringByID(FE_MAIN_OPTIONS));
    const std::pair<const char*, int> labels[] = {
        {"AudioButton.AudioLit", IGM_AUDIO},  {"AudioButton.AudioDark", IGM_AUDIO}, {"Controls.ControlsLit", IGM_CONTROLS},
        {"Controls.ControlsDark", IGM_CONTROLS}, {"Cameras.CameraLit", IGM_CAMERA}, {"Cameras.CameraDark", IGM_CAMERA}};
    for (const auto& [path, id] : labels) EXPECT_EQ(TextAt("InGameMenuOptions", path), GetStringByID(id)) << path;
    // Outside a demonstration both choices show in orange and the arrows take touches.
    for (const char* arrow : {"Controls.LeftControl", "Controls.RightControl", "Cameras.LeftCamera", "Cameras.RightCamera"})
        EXPECT_TRUE(At("InGameMenuOptions", arrow)->to_sprite()->enabled) << arrow;
    auto* name = static_cast<gameswf::text_instance*>(At("InGameMenuOptions", "Controls.ControlNameLit"));
    EXPECT_EQ(name->get_html_text(), "<font color=\"#E0631D\">" + ControlName() + "</font>");
    const SurfaceSnapshot s = Picture("menus_in_game_options.png",
                                      "the in-game options screen: the audio button, the control scheme and the "
                                      "camera choice in orange between their arrows");
    EXPECT_GT(CountNear(s, 246, 112, 396, 138, kOrange, 30), 40) << "the scheme's name";
    EXPECT_GT(CountNear(s, 246, 162, 396, 188, kOrange, 30), 40) << "the camera's name";
    EXPECT_GT(CountNear(s, 160, 16, 320, 46, {255, 200, 70, 255}, 40), 100) << "the caption";
}

TEST_F(InGameOptions, TheArrowsCycleTheControlSchemeBothWaysAndStoreIt) {
    OpenOptions();
    SetScheme(kDPad);
    struct Step {
        const char* arrow;
        int scheme;
        int name;
    };
    const Step steps[] = {{"Controls.LeftControl", kJoystick, IGM_JOYSTIC},  {"Controls.LeftControl", kTilt, IGM_ACCELEROMETER},
                          {"Controls.LeftControl", kDPad, IGM_DPAD},         {"Controls.RightControl", kTilt, IGM_ACCELEROMETER},
                          {"Controls.RightControl", kJoystick, IGM_JOYSTIC}, {"Controls.RightControl", kDPad, IGM_DPAD}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.arrow) + " to " + std::to_string(step.scheme));
        config_data = CONFIG_DATA{};
        ASSERT_TRUE(Touch(step.arrow));
        EXPECT_EQ(Scheme(), step.scheme);
        EXPECT_EQ(ControlName(), GetStringByID(step.name));
        EXPECT_EQ(TextAt("InGameMenuOptions", "ControlNameDark"), GetStringByID(step.name));
        EXPECT_EQ(config_data.control_scheme, step.scheme) << "the options record was written";
        EXPECT_EQ(Top(), "InGameMenuOptions");
    }
}

TEST_F(InGameOptions, TheCameraArrowsStepRoundAndSetBothViews) {
    OpenOptions();
    icameraNmb = 3;
    struct Step {
        const char* arrow;
        int choice;
        int name;
        int view;
    };
    const Step steps[] = {{"Cameras.LeftCamera", 1, IGM_FOLLOWCAR, 0},  {"Cameras.LeftCamera", 2, IGM_BUMPER, 8},
                          {"Cameras.LeftCamera", 3, IGM_INCAR, 2},      {"Cameras.RightCamera", 2, IGM_BUMPER, 8},
                          {"Cameras.RightCamera", 1, IGM_FOLLOWCAR, 0}, {"Cameras.RightCamera", 3, IGM_INCAR, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.arrow) + " to " + std::to_string(step.choice));
        config_data = CONFIG_DATA{};
        cameraview = CARcameraview = 99;
        ASSERT_TRUE(Touch(step.arrow));
        EXPECT_EQ(icameraNmb, step.choice);
        EXPECT_EQ(cameraview, step.view);
        EXPECT_EQ(CARcameraview, step.view);
        EXPECT_EQ(CameraName(), GetStringByID(step.name));
        EXPECT_EQ(TextAt("InGameMenuOptions", "CameraNameDark"), GetStringByID(step.name));
        EXPECT_EQ(config_data.camera_number, step.choice);
        EXPECT_EQ(config_data.car_camera_view, step.view);
    }
}

// A choice changed by its arrows is written as plain text: it keeps the orange of an enabled
// choice rather than turning to the menus' blue.
TEST_F(InGameOptions, AChoiceChangedByItsArrowsStaysOrange) {
    OpenOptions();
    SetScheme(kDPad);
    icameraNmb = 1;
    ASSERT_TRUE(Touch("Controls.LeftControl"));
    ASSERT_TRUE(Touch("Cameras.LeftCamera"));
    ASSERT_EQ(ControlName(), GetStringByID(IGM_JOYSTIC));
    ASSERT_EQ(CameraName(), GetStringByID(IGM_BUMPER));
    const SurfaceSnapshot s = Picture("menus_in_game_options_changed.png",
                                      "the in-game options screen after both arrows were pressed: the joystick and "
                                      "the bumper view, still orange");
    const Rgba blue{120, 220, 255, 255};
    for (const int top : {112, 162}) {
        SCOPED_TRACE(top);
        EXPECT_GT(CountNear(s, 246, top, 396, top + 26, kOrange, 30), 40);
        EXPECT_EQ(CountNear(s, 246, top, 396, top + 26, blue, 40), 0);
    }
}

TEST_F(InGameOptions, AStoredChoiceOutsideTheArrowsRangeShowsTheBonnetOrTheFollowView) {
    OpenOptions();
    CSwfInGameMenuOptions& options = CSwfInGameMenuOptions::Instance();
    // 4, reached only from a stored record: the bonnet view, the car view as it was.
    icameraNmb = 4;
    cameraview = CARcameraview = 2;
    options.SetCameraAndName();
    EXPECT_EQ(CameraName(), "Bonnet");
    EXPECT_EQ(cameraview, 10);
    EXPECT_EQ(CARcameraview, 2);
    // A damaged record's 7: shown and applied as the follow view, the number kept.
    icameraNmb = 7;
    options.SetCameraAndName();
    EXPECT_EQ(CameraName(), GetStringByID(IGM_FOLLOWCAR));
    EXPECT_EQ(cameraview, 0);
    EXPECT_EQ(CARcameraview, 0);
    EXPECT_EQ(icameraNmb, 7);
    // From there the arrows give 1 one way and step down the other.
    options.OnFSCommand("LeftCamera", "");
    EXPECT_EQ(icameraNmb, 1);
    icameraNmb = 7;
    options.OnFSCommand("RightCamera", "");
    EXPECT_EQ(icameraNmb, 6);
    EXPECT_EQ(CameraName(), GetStringByID(IGM_FOLLOWCAR));
    icameraNmb = 0;
    options.OnFSCommand("RightCamera", "");
    EXPECT_EQ(icameraNmb, 3);
}

TEST_F(InGameOptions, ADemonstrationGreysBothSectionsAndKeepsItsViewsAndScheme) {
    Open(new_pause2_menu);
    ASSERT_TRUE(Touch("Button2"));
    ASSERT_TRUE(Touch("backBtn"));   // back to the pause screen
    SetScheme(kDPad);
    gbGameDemo = 1;
    ASSERT_TRUE(Touch("Button2"));
    ASSERT_EQ(Top(), "InGameMenuOptions");
    for (const char* arrow : {"Controls.LeftControl", "Controls.RightControl", "Cameras.LeftCamera", "Cameras.RightCamera"})
        EXPECT_FALSE(At("InGameMenuOptions", arrow)->to_sprite()->enabled) << arrow;
    for (const char* path : {"Controls.ControlNameLit", "Cameras.CameraNameLit"}) {
        auto* name = static_cast<gameswf::text_instance*>(At("InGameMenuOptions", path));
        EXPECT_EQ(name->get_html_text(), "<font color=\"#555555\">" + name->get_text_value() + "</font>") << path;
    }
    const SurfaceSnapshot s = Picture("menus_in_game_options_demo.png",
                                      "the in-game options screen during a training demonstration: both choices "
                                      "grey, the four arrows disabled");
    EXPECT_GT(CountNear(s, 246, 112, 396, 138, kGrey, 16), 15);
    EXPECT_EQ(CountNear(s, 246, 112, 396, 138, kOrange, 30), 0);
    EXPECT_GT(CountNear(s, 246, 162, 396, 188, kGrey, 16), 15);
    // A disabled arrow takes no touch.
    icameraNmb = 1;
    ASSERT_TRUE(Touch("Cameras.LeftCamera"));
    EXPECT_EQ(icameraNmb, 1);
    // A command that still arrives stores the choice but keeps the demonstration's views; the
    // touch layer refuses the scheme.
    cameraview = CARcameraview = 0;
    CSwfInGameMenuOptions::Instance().OnFSCommand("LeftCamera", "");
    EXPECT_EQ(icameraNmb, 2);
    EXPECT_EQ(CameraName(), GetStringByID(IGM_BUMPER));
    EXPECT_EQ(cameraview, 0);
    EXPECT_EQ(CARcameraview, 0);
    CSwfInGameMenuOptions::Instance().OnFSCommand("LeftControl", "");
    EXPECT_EQ(Scheme(), kDPad);
    EXPECT_EQ(ControlName(), GetStringByID(IGM_DPAD));
}

TEST_F(InGameOptions, OnlyBackWithItsCapitalReturnsToThePauseScreen) {
    OpenOptions();
    CSwfInGameMenuOptions& options = CSwfInGameMenuOptions::Instance();
    options.OnFSCommand("back", "");
    EXPECT_EQ(Top(), "InGameMenuOptions");
    options.OnFSCommand("BACK", "");
    EXPECT_EQ(Top(), "InGameMenuOptions");
    options.OnFSCommand(nullptr, "");
    EXPECT_EQ(Top(), "InGameMenuOptions");
    // The movie's back button sends "Back": the pause screen again, with its last build.
    ASSERT_TRUE(Touch("backBtn"));
    EXPECT_EQ(Top(), "InGameMenuMain");
    EXPECT_FALSE(options.GetIsVisible());
    EXPECT_TRUE(CSwfInGameMenuPause::Instance().GetIsVisible());
    EXPECT_EQ(TextAt("InGameMenuMain", "Button4.Lit"), GetStringByID(402));
    EXPECT_EQ(GamePaused, 1);
}

TEST_F(InGameOptions, TheAudioButtonOpensTheInGameAudioScreen) {
    OpenOptions();
    ASSERT_TRUE(Touch("AudioButton"));
    EXPECT_EQ(Top(), "IgmAudioMenu");
    // Its back button comes back here.
    ASSERT_TRUE(Touch("backBtn"));
    EXPECT_EQ(Top(), "InGameMenuOptions");
}

TEST_F(InGameOptions, EachOpeningOfTheMoviePutsTheStoredCameraChoiceInForce) {
    icameraNmb = 2;
    cameraview = CARcameraview = 0;
    Open(new_pause2_menu);
    EXPECT_EQ(cameraview, 8);
    EXPECT_EQ(CARcameraview, 8);
    EXPECT_EQ(CameraName(), GetStringByID(IGM_BUMPER));
}

}  // namespace
