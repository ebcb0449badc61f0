/*
 * Steps the control scheme and the camera choice round their rings and keeps labels, live settings
 * and saved options in agreement. An arrow command first changes the shared state, then
 * SetControlsAndName or SetCameraAndName reads it back, shows its name and updates the options.
 * The scheme travels through the touch layer as a command, while the camera is the number
 * icameraNmb, from which the two view globals are set. Reloading runs the same two methods, so it
 * applies the camera choice as well as drawing it.
 */
#include "menus/in_game_options.h"

#include <cstdint>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Game/hud/touch_state.h"
#include "Game/replay/camera_control.h"
#include "Game/shell/frontend_loop.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/in_game_screens.h"
#include "saves/options.h"

namespace {
constexpr int FE_MAIN_OPTIONS = 16, IGM_AUDIO = 309, IGM_CONTROLS = 310, IGM_CAMERA = 311, IGM_DPAD = 312,
              IGM_JOYSTIC = 313, IGM_FOLLOWCAR = 314, IGM_BUMPER = 315, IGM_INCAR = 316, IGM_ACCELEROMETER = 317;
constexpr int kJoystick = 1, kTilt = 3, kDPad = 5;

bool Is(const char* a, const char* b) { return strcmp_internal(a, b) == 0; }

// Any number other than 1 or 3 is named as the D-pad, so an unexpected scheme still gets a label.
const char* SchemeName(int scheme) {
    if (scheme == kJoystick) return GetStringByID(IGM_JOYSTIC);
    if (scheme == kTilt) return GetStringByID(IGM_ACCELEROMETER);
    return GetStringByID(IGM_DPAD);
}

int CurrentScheme() {
    // The current touch state wins when there is one; mainTouchState stands in when the pointer is
    // null.
    const TouchState* state = TouchState_GetCurrentConst();
    return state ? state->scheme : mainTouchState.scheme;
}

// Hands the touch layer a new scheme as live input (it switches the HUD layout and stores it).
void SwitchScheme(int scheme) {
    // The braces zero the fields not set here. The scheme is carried in x, a 16-bit field, which
    // the values 1, 3 and 5 fit.
    TouchCommand command{};
    command.command = TouchCommandSwitchControlScheme;
    command.x = int16_t(scheme);
    AcceptTouchCommand(&command, 0);
}
}  // namespace

CSwfInGameMenuOptions::CSwfInGameMenuOptions() : CSwfInGameMenu("InGameMenuOptions") { ReloadMenu(); }

void CSwfInGameMenuOptions::ReloadMenu() {
    CSwfInGameMenuManager::GetInstance().RegisterMenu(this);
    SetCameraAndName();
    SetControlsAndName(false);
    ProcessLocalization();
}

void CSwfInGameMenuOptions::ProcessLocalization() {
    SetChildString("AudioButton.AudioLit", IGM_AUDIO);
    SetChildString("AudioButton.AudioDark", IGM_AUDIO);
    SetChildString("Controls.ControlsLit", IGM_CONTROLS);
    SetChildString("Controls.ControlsDark", IGM_CONTROLS);
    SetChildString("Cameras.CameraLit", IGM_CAMERA);
    SetChildString("Cameras.CameraDark", IGM_CAMERA);
}

void CSwfInGameMenuOptions::SetControlsAndName(bool) {
    // The label is shown as it is (never used as a format: a translation may hold a '%').
    const char* name = SchemeName(CurrentScheme());
    SetChildText("ControlNameLit", name);
    SetChildText("ControlNameDark", name);
    UpdateSavedOptions();
}

void CSwfInGameMenuOptions::SetCameraAndName() {
    // Saved up front because the switch overwrites both views, even during a demonstration.
    const uint8_t kept_view = cameraview, kept_car_view = CARcameraview;
    const char* name = nullptr;
    switch (icameraNmb) {
    case 2:
        name = GetStringByID(IGM_BUMPER);
        cameraview = CARcameraview = kViewBumper;
        break;
    case 3:
        name = GetStringByID(IGM_INCAR);
        cameraview = CARcameraview = kViewInCar;
        break;
    // Only cameraview changes here; CARcameraview keeps its value. The arrows stay within 1 to 3,
    // so choice 4 has to be set elsewhere.
    case 4:
        name = "Bonnet";
        cameraview = kViewBonnet;
        break;
    default:
        name = GetStringByID(IGM_FOLLOWCAR);
        cameraview = CARcameraview = kViewFollow;
        break;
    }
    SetChildText("CameraNameLit", name);
    SetChildText("CameraNameDark", name);
    UpdateSavedOptions();
    // Restored only after UpdateSavedOptions, so that the update runs with the chosen views in
    // place and the demonstration then goes on with its own.
    if (gbGameDemo) {
        cameraview = kept_view;
        CARcameraview = kept_car_view;
    }
}

namespace {
// The section's choice, as the runtime holds it, wrapped in the section's colour.
std::string Coloured(const char* text, bool enable) {
    // A null text becomes an empty string, which covers both a missing menu and a label without
    // text.
    return std::string(enable ? "<font color=\"#E0631D\">" : "<font color=\"#555555\">") + (text ? text : "") +
           "</font>";
}
}  // namespace

void CSwfInGameMenuOptions::DisableCameraSection(bool enable) {
    SetChildEnabled("Cameras.LeftCamera", enable);
    SetChildEnabled("Cameras.RightCamera", enable);
    PradixMenu* menu = Menu();
    const char* text = menu ? menu->GetText(FindChild("Cameras.CameraNameLit")) : nullptr;
    SetChildText("Cameras.CameraNameLit", Coloured(text, enable).c_str(), true);
}

void CSwfInGameMenuOptions::DisableControlsSection(bool enable) {
    SetChildEnabled("Controls.LeftControl", enable);
    SetChildEnabled("Controls.RightControl", enable);
    PradixMenu* menu = Menu();
    const char* text = menu ? menu->GetText(FindChild("Controls.ControlNameLit")) : nullptr;
    SetChildText("Controls.ControlNameLit", Coloured(text, enable).c_str(), true);
}

void CSwfInGameMenuOptions::Show() {
    SetChildString("OptionsCaptionLit", FE_MAIN_OPTIONS);
    SetChildString("OptionsCaptionDark", FE_MAIN_OPTIONS);
    DisableCameraSection(gbGameDemo == 0);
    DisableControlsSection(gbGameDemo == 0);
    CSwfInGameMenu::Show();
}

void CSwfInGameMenuOptions::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    // Deliberate: this screen alone compares its commands with case ("back" is not "Back").
    if (!Is(command, "Back") && !Is(command, "SwitchMenu")) FE_PlayClickSound();
    if (Is(command, "Back")) {
        SetVisible(false);
        CSwfInGameMenu::OnFSCommand("SwitchMenu", "InGameMenuMain");
    } else if (Is(command, "LeftControl") || Is(command, "RightControl")) {
        const bool left = Is(command, "LeftControl");
        const int scheme = CurrentScheme();
        // Left goes 5, 1, 3 and back to 5; right goes 5, 3, 1 and back to 5. From any other scheme
        // left gives the D-pad and right the joystick.
        int next = 0;
        if (left)
            next = scheme == kDPad ? kJoystick : scheme == kJoystick ? kTilt : kDPad;
        else
            next = scheme == kDPad ? kTilt : scheme == kJoystick ? kDPad : kJoystick;
        // Must come before the label is set, since SetControlsAndName takes no scheme but asks
        // CurrentScheme again.
        SwitchScheme(next);
        SetControlsAndName(false);
    } else if (Is(command, "LeftCamera")) {
        // Left counts up and right counts down: from 3 left reaches 4 and wraps to 1, from 1 right
        // reaches 0 and wraps to 3.
        if (++icameraNmb > 3) icameraNmb = 1;
        SetCameraAndName();
    } else if (Is(command, "RightCamera")) {
        if (--icameraNmb <= 0) icameraNmb = 3;
        SetCameraAndName();
    } else {
        CSwfInGameMenu::OnFSCommand(command, arguments);
    }
}

CSwfInGameMenu& CSwfInGameMenuOptions_Screen() { return CSwfInGameMenuOptions::Instance(); }
