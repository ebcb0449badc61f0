// The cheats screen ("CheatsMenu"): switches five cheats on and off and leads to the mission
// choice. Normally it offers two cheats (police immunity and no damage), and those only once the
// story is finished (gUserCheatsEnabled); a hidden mode, switched on and off by six taps in the
// screen's top corners, shows all five and the mission-choice button. The switches are the option
// globals gCheatsAllowed and gCheatFlags, written to the options record at each switch. A single
// instance built by the menu manager's first load; the manager hands it every finger position.
// Game thread only.
#pragma once

#include <cstdint>

#include "Core/Singleton.h"
#include "menus/CSwfMenu.h"

enum CHEATS_MODE : int32_t {
    kCheatsNormal = 0,
    kCheatsHidden = 1,   // all five cheats and the mission choice
};

class CSwfCheatsMenu : public CSwfMenu, public Singleton<CSwfCheatsMenu> {
public:
    // The corner-tap sequences (corners 1 top left, 2 top right, 3 anywhere else, oldest digit
    // first) that switch the hidden mode on and off.
    static constexpr int32_t kSwitchOnCode = 121212;
    static constexpr int32_t kSwitchOffCode = 212121;
    static constexpr int kNoTouch = -100;

    CSwfCheatsMenu();
    // Registers the screen again, writes its texts, empties the tap code and applies the stored
    // mode again.
    void ReloadMenu() override;
    // The caption (FE_CHT_CAPTION 98), the five sector labels (sectors 1 and 5 fixed English texts,
    // the others 339, 338, 211), the mission button's labels (337), then SetOnOffText.
    void ProcessLocalization() override;
    // Once per frame while the screen is on top: decodes the last lifted touch as a corner tap.
    void Update() override;
    // "GoToCityMenu" tells the city screen it is opened from here (no click, no switch);
    // "btnSector1" to "btnSector5" switch their cheat and write the options record; anything else
    // the common commands. Every command but "SwitchMenu" and "GoToCityMenu" plays the click first.
    void OnFSCommand(const char* command, const char* arguments) override;

    // Stores the mode and shows its sectors: the hidden mode shows sectors 1, 2, 5 and the mission
    // button and enables sectors 3 and 4; the normal mode hides them and enables 3 and 4 only once
    // the story is finished. Then SetOnOffText.
    void SetCheatsMode(CHEATS_MODE mode);
    // Each sector's on or off text (TEXT_ON 1 / TEXT_OFF 2); those of sectors 3 and 4 grey
    // ("#555555") while they are offered to nobody (normal mode, story not finished), else white.
    void SetOnOffText();
    // The last finger position (front-end landscape pixels) and whether it is down (1) or lifted (0).
    void UpdateCursor(int x, int y, int pressed);

    // The corner of a lifted position: 1 within 90 pixels of the top left, 2 of the top right, else 3.
    static int GetCorner(int x, int y);
    // Appends a corner to the tap code, keeping its last six digits.
    void UpdateCheats(int corner);
    // Applies the hidden mode (switch-on code) or the normal mode (switch-off code) and empties the
    // code; nothing for another code.
    void CheckCheatEntered();
    // Whether the sector's cheat reads as on; false outside 1 to 5.
    static bool IsSectorOn(int sector);

    CHEATS_MODE GetCheatsMode() const { return m_mode; }
    int32_t GetTapCode() const { return m_tapCode; }
    // Back to the state of construction: normal mode, no code, no touch (for tests).
    void Reset();

private:
    CHEATS_MODE m_mode = kCheatsNormal;
    int32_t m_tapCode = 0;        // the last six corner digits, 0 when empty
    int32_t m_lastX = kNoTouch, m_lastY = kNoTouch;
    int32_t m_lastPressed = 0;    // 0 lifted, 1 down or moving
    bool m_normalMode = true;     // chooses the colour of sectors 3 and 4's texts
};
