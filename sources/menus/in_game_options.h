// The options screen of the in-game movie ("InGameMenuOptions"), opened by the pause screen's
// options button: the touch control scheme (D-pad, joystick, tilt) and the camera view (behind the
// car, bumper, inside the car), each applied at once and written to the profile's options record.
// Its audio button leads to the in-game audio screen through the common "SwitchMenu"; "Back"
// returns to the pause screen. While a training demonstration runs both sections are greyed and
// their arrows disabled. It keeps no state of its own: what it shows lives in the option globals.
// Built by the in-game menu manager's first load. Game thread only.
#pragma once

#include "Core/Singleton.h"
#include "menus/CSwfInGameMenu.h"

class CSwfInGameMenuOptions : public CSwfInGameMenu, public Singleton<CSwfInGameMenuOptions> {
public:
    // Registers, applies and shows the stored camera choice and the current scheme (writing the
    // options record), then the section labels.
    CSwfInGameMenuOptions();

    // The caption; both sections enabled exactly when no training demonstration runs; base Show.
    void Show() override;
    void Update(int) override {}
    void OnEvent(Pradix::Event&) override {}
    // Compared with case: "Back" (hide, then back to the pause screen), "LeftControl" and
    // "RightControl" (the next scheme either way round: D-pad, joystick, tilt), "LeftCamera" and
    // "RightCamera" (the camera choice up or down, 1 to 3 round), anything else the common
    // commands. Every command but "Back" and "SwitchMenu" plays the click first. Null: nothing.
    void OnFSCommand(const char* command, const char* arguments) override;
    // As construction, after a new load of the movie.
    void ReloadMenu() override;
    // "AudioButton.*", "Controls.*" and "Cameras.*" section labels (IGM_AUDIO, IGM_CONTROLS,
    // IGM_CAMERA).
    void ProcessLocalization() override;

    // Shows the current scheme's name in "ControlNameLit" and "ControlNameDark" and writes the
    // options record. The flag is not used.
    void SetControlsAndName(bool unused);
    // Sets both camera views from the choice icameraNmb (a value outside 2 to 4 shows and applies
    // the follow view), shows its name and writes the options record; a training demonstration
    // keeps the views it had.
    void SetCameraAndName();
    // Despite the names the flag means "enabled": the section's two arrows take it, and its choice
    // is recoloured (orange when enabled, grey when not).
    void DisableCameraSection(bool enable);
    void DisableControlsSection(bool enable);
    // Does nothing; nothing calls it.
    void EnableMenuHTML(const char*, bool, int) {}
};
