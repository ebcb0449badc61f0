#include "menus/cheats_screen.h"

#include <cstdlib>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Game/shell/frontend_loop.h"
#include "menus/CSwfMenuManager.h"
#include "menus/cheats.h"
#include "menus/choice_screens.h"
#include "menus/front_end_screens.h"
#include "saves/options.h"

namespace {
constexpr int TEXT_ON = 1, TEXT_OFF = 2, FE_CHT_CAPTION = 98, FE_CHT_NODAMAGE = 211;
constexpr int MM_SELECT_MISSION = 337, MM_POLICE_IMMUNITY = 338, MM_CITIES_UNLOCK = 339;
constexpr int kCornerSize = 90, kMovieWidth = 480;
constexpr int32_t kCodeKeep = 100000;   // the code keeps its last five digits before the new one
constexpr const char* kGrey = "#555555";
constexpr const char* kWhite = "#FFFFFF";

bool Is(const char* a, const char* b) { return a && stricmp_internal(a, b) == 0; }

// The switches of each sector: up to two values, each inverted in its lowest bit.
struct Sector {
    int32_t* first;
    int32_t* second;   // null for one value
};
Sector SectorValues(int sector) {
    switch (sector) {
    case 1: return {&gCheatsAllowed[11], nullptr};             // stop timer
    case 2: return {&gCheatsAllowed[6], nullptr};              // every city open
    case 3: return {&gCheatsAllowed[1], &gCheatFlags[2]};      // police immunity
    case 4: return {&gCheatsAllowed[2], &gCheatFlags[3]};      // no damage
    case 5: return {&gCheatsAllowed[12], nullptr};             // fast mission
    default: return {nullptr, nullptr};
    }
}

std::string SectorName(int sector) { return "Sector" + std::to_string(sector); }

// The label of each sector: a fixed text or a string id.
const char* const kFixedLabels[] = {"Stop timer", nullptr, nullptr, nullptr, "Fast mission"};
constexpr int kLabelIds[] = {0, MM_CITIES_UNLOCK, MM_POLICE_IMMUNITY, FE_CHT_NODAMAGE, 0};
}  // namespace

CSwfCheatsMenu::CSwfCheatsMenu() : CSwfMenu("CheatsMenu") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
    SetCheatsMode(m_mode);
    SetCheatsMode(kCheatsNormal);
}

void CSwfCheatsMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
    m_tapCode = 0;
    SetCheatsMode(m_mode);
}

void CSwfCheatsMenu::Reset() {
    m_tapCode = 0;
    m_lastX = m_lastY = kNoTouch;
    m_lastPressed = 0;
    SetCheatsMode(kCheatsNormal);
}

void CSwfCheatsMenu::ProcessLocalization() {
    SetChildString("CheatsCaptionText", FE_CHT_CAPTION);
    for (int sector = 1; sector <= 5; ++sector) {
        const std::string name = SectorName(sector);
        const char* label = kFixedLabels[sector - 1] ? kFixedLabels[sector - 1] : GetStringByID(kLabelIds[sector - 1]);
        SetChildText((name + ".textfield.txt").c_str(), label);
        SetChildText((name + ".text_shadow.txt").c_str(), label);
    }
    SetChildString("SelectMissionButton.textfield.txt", MM_SELECT_MISSION);
    SetChildString("SelectMissionButton.text_shadow.txt", MM_SELECT_MISSION);
    SetOnOffText();
}

bool CSwfCheatsMenu::IsSectorOn(int sector) {
    const Sector s = SectorValues(sector);
    if (!s.first) return false;
    return *s.first == 1 && (!s.second || *s.second == 1);
}

void CSwfCheatsMenu::SetCheatsMode(CHEATS_MODE mode) {
    m_mode = mode;
    const bool hidden = mode == kCheatsHidden;
    m_normalMode = !hidden;
    for (const char* shown : {"Sector1", "Sector2", "Sector5", "SelectMissionButton"}) SetChildVisible(shown, hidden);
    const bool offered = hidden || gUserCheatsEnabled != 0;
    SetChildEnabled("Sector3", offered);
    SetChildEnabled("Sector4", offered);
    SetOnOffText();
}

void CSwfCheatsMenu::SetOnOffText() {
    PradixMenu* menu = Menu();
    if (!menu) return;
    for (int sector = 1; sector <= 5; ++sector)
        SetChildString((SectorName(sector) + ".isOn").c_str(), IsSectorOn(sector) ? TEXT_ON : TEXT_OFF);
    const char* colour = m_normalMode && gUserCheatsEnabled == 0 ? kGrey : kWhite;
    for (const char* field : {"Sector3.isOn", "Sector4.isOn"}) {
        const char* now = menu->GetText(FindChild(field));
        const std::string html = std::string("<font color=\"") + colour + "\">" + (now ? now : "") + "</font>";
        SetChildText(field, html.c_str(), true);
    }
}

void CSwfCheatsMenu::UpdateCursor(int x, int y, int pressed) {
    m_lastX = x;
    m_lastY = y;
    m_lastPressed = pressed;
}

int CSwfCheatsMenu::GetCorner(int x, int y) {
    if (std::abs(x) < kCornerSize && std::abs(y) < kCornerSize) return 1;
    if (std::abs(y) < kCornerSize && std::abs(x - kMovieWidth) < kCornerSize) return 2;
    return 3;
}

void CSwfCheatsMenu::UpdateCheats(int corner) { m_tapCode = corner + (m_tapCode % kCodeKeep) * 10; }

void CSwfCheatsMenu::CheckCheatEntered() {
    if (m_tapCode == kSwitchOnCode) {
        SetCheatsMode(kCheatsHidden);
        m_tapCode = 0;
    } else if (m_tapCode == kSwitchOffCode) {
        SetCheatsMode(kCheatsNormal);
        m_tapCode = 0;
    }
}

void CSwfCheatsMenu::Update() {
    if (m_lastX != kNoTouch && m_lastPressed == 0) {
        UpdateCheats(GetCorner(m_lastX, m_lastY));
        CheckCheatEntered();
    }
    m_lastX = m_lastY = kNoTouch;
}

void CSwfCheatsMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu") && !Is(command, "GoToCityMenu")) FE_PlayClickSound();
    if (Is(command, "GoToCityMenu")) {
        CSwfSelectCity::Instance().SetCalledFrom(CSwfSelectCity::kFromCheats);
        return;
    }
    for (int sector = 1; sector <= 5; ++sector) {
        if (!Is(command, ("btnSector" + std::to_string(sector)).c_str())) continue;
        const Sector s = SectorValues(sector);
        *s.first ^= 1;
        if (s.second) *s.second ^= 1;
        UpdateSavedOptions();
        SetOnOffText();
        return;
    }
    CSwfMenu::OnFSCommand(command, arguments);
}

CSwfMenu& CSwfCheatsMenu_Screen() { return CSwfCheatsMenu::Instance(); }
void CSwfCheatsMenu_UpdateCursor(int x, int y, int pressed) { CSwfCheatsMenu::Instance().UpdateCursor(x, y, pressed); }
