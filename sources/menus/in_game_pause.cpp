#include "menus/in_game_pause.h"

#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "Core/shared/mission_record.h"
#include "Core/shared/mission_timer.h"
#include "Game/hud/pause_menus.h"
#include "Game/missions/interview.h"
#include "Game/missions/mission.h"
#include "Game/shell/frontend_loop.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/cheats.h"
#include "menus/in_game_audio_help.h"
#include "menus/in_game_options.h"
#include "menus/in_game_screens.h"
#include "saves/checkpoints.h"
#include "saves/options.h"

namespace {
// String ids that change an item's treatment.
constexpr int32_t FL_OPTIONS = 144, MM_TEXT_HELP = 347, PS_LAST_CHECKPOINT = 298, PS_CONTINUE = 160,
                  FE_CHT_SKIPINTERVIEW = 174;
// End states of the mission's objective: the game is over, continue is an ordinary button.
constexpr int32_t kObjectiveDone = 0x7fff;
constexpr uint32_t kTimerRunning = 0x8;
constexpr int kStopTimerCheat = 11, kSkipMissionCheat = 12;
constexpr int kButtonSpacing = 41;   // the movie's buttons are 41 units apart

bool Is(const char* a, const char* b) { return stricmp_internal(a, b) == 0; }

std::string ButtonPath(int slot, const char* child = nullptr) {
    std::string path = "Button" + std::to_string(slot);
    if (child) path += std::string(".") + child;
    return path;
}

// The training script an item of a demonstration's end table leads to (view again, try it, next
// stage); kNoScript for any other item.
constexpr int32_t kNoScript = -2;
int32_t ItemScript(const PMENU& item) {
    if (item.handler == next_func) return giNextScript;
    if (item.handler == tryit_func) return giTryItScript;
    if (item.handler == viewagain_func) return gbGameDemo && GameMode == 0 ? 200 : giDemoScript;
    return kNoScript;
}

bool GameIsOver() {
    return mission.objective == kObjectiveDone || mission.objective == kObjectiveFailed ||
           mission.objective == kObjectiveCompleted;
}
}  // namespace

CSwfInGameMenuPause::CSwfInGameMenuPause() : CSwfInGameMenu("InGameMenuMain") { ReloadMenu(); }

void CSwfInGameMenuPause::ReloadMenu() {
    CSwfInGameMenuManager::GetInstance().RegisterMenu(this);
    for (int i = 1; i <= kButtons; ++i)
        m_basePositions[size_t(i - 1)] = int32_t(GetChildNumber(ButtonPath(i).c_str(), "_y"));
}

bool CSwfInGameMenuPause::IsInMission(int game_mode) { return IsCheckpointMission(game_mode); }

void CSwfInGameMenuPause::SetOldStyleMenu(const PMENU* table) {
    if (!table) return;
    m_item = table;
    SetChildVisible("backBtn", true);
    for (int i = 1; i <= kButtons; ++i) SetChildEnabled(ButtonPath(i).c_str(), true);
    bool back_button = false;

    if (m_item->kind == PMENU_END) {
        for (int i = 1; i <= kButtons; ++i) SetChildVisible(ButtonPath(i).c_str(), false);
        SetChildVisible("InGameMenuMain.backBtn", false);
        return;
    }
    SetChildString("CaptionLit", m_item->text_id);
    SetChildString("CaptionDark", m_item->text_id);
    int slot = 1;

    for (++m_item; m_item->kind != PMENU_END; ++m_item) {
        const int j = slot;
        if (j >= kActions) {
            // The movie has five buttons and the table ten entries: a longer table is cut.
            static LogOnce too_long;
            too_long("In-game pause screen: a menu table with more than %d buttons; the rest are left out",
                     kActions - 1);
            break;
        }
        const char* text = GetStringByID(m_item->text_id);
        SetChildVisible(ButtonPath(j).c_str(), true);
        SetChildText(ButtonPath(j, "Lit").c_str(), text);
        SetChildText(ButtonPath(j, "Dark").c_str(), text);
        SetChildVisible(ButtonPath(j, "Lit").c_str(), true);
        SetChildVisible(ButtonPath(j, "Dark").c_str(), true);
        Action& action = m_actions[size_t(j)];
        action = {m_item->handler, m_item->handler ? kActionHandler : kActionNothing};

        bool used = true;
        switch (m_item->text_id) {
        case FL_OPTIONS: action.kind = kActionOptions; break;
        case MM_TEXT_HELP: action.kind = kActionHelp; break;
        case PS_LAST_CHECKPOINT:
            if (IsInMission(GameMode)) {
                const bool stored = CCheckpointManager_isCheckpointExist(GameMode) != 0;
                const std::string html =
                    std::string(stored ? "<font color=\"#FFFFFF\">" : "<font color=\"#555555\">") + text + "</font>";
                SetChildText(ButtonPath(j, "Lit").c_str(), html.c_str(), true);
                SetChildEnabled(ButtonPath(j).c_str(), stored);
            } else {
                used = false;   // outside a story mission the next item takes this button
            }
            break;
        case PS_CONTINUE:
            m_actions[0].handler = m_item->handler;
            if (!GameIsOver()) {
                // The game is still running: the back button stands for "continue", but once the
                // interview is passed continue is a button as well.
                used = giInterviewState == kInterviewPassed && gDoInterview;
                back_button = true;
            }
            break;
        default:
            // Deliberate: an item that would start a training script the game does not name (-1)
            // is not offered; chosen, it only left the game with an error.
            if (ItemScript(*m_item) == -1) used = false;
            break;
        }
        if (used) ++slot;
    }

    if (gDoInterview && slot <= kButtons && curmenu == new_pause4_menu) {
        const char* text = GetStringByID(FE_CHT_SKIPINTERVIEW);
        SetChildVisible(ButtonPath(slot).c_str(), true);
        SetChildText(ButtonPath(slot, "Lit").c_str(), text);
        SetChildText(ButtonPath(slot, "Dark").c_str(), text);
        m_actions[size_t(slot)].kind = kActionInterview;
        back_button = true;
        ++slot;
    }

    // Centred by the number of buttons shown: -5 for five, 15 for four ... 97 for none.
    const int offset = (6 - slot) * kButtonSpacing / 2 - 5;
    for (int i = 1; i <= kButtons; ++i)
        SetChildNumber(ButtonPath(i).c_str(), "_y", double(m_basePositions[size_t(i - 1)] + offset));
    for (int i = slot; i <= kButtons; ++i) SetChildVisible(ButtonPath(i).c_str(), false);
    if (!back_button) SetChildVisible("InGameMenuMain.backBtn", false);
}

int CSwfInGameMenuPause::ExecuteOldFunction(int index) {
    if (index < 0 || index >= kActions) return 0;
    const Action& action = m_actions[size_t(index)];
    switch (action.kind) {
    case kActionHandler:
        if (action.handler) action.handler();
        break;
    case kActionOptions:
        SetVisible(false);
        CSwfInGameMenuManager::GetInstance().SwitchMenu(&CSwfInGameMenuOptions::Instance());
        break;
    case kActionInterview:
        giInterviewState = kInterviewPassed;
        FE_ClickSoundWait();
        PauseGame(0);
        break;
    case kActionHelp: CSwfInGameMenuManager::GetInstance().SwitchMenu(&CSwfInGameHelp::Instance()); break;
    default: break;
    }
    return 0;
}

void CSwfInGameMenuPause::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (Is(command, "Continue")) {
        FE_ClickSoundWait();
        FE_PlayClickSound();
        FE_ClickSoundWait();
        SetVisible(false);
        // Before a table with a continue item was built there is nothing to continue.
        if (m_actions[0].handler) m_actions[0].handler();
    } else if (Is(command, "stop_timer")) {
        if (mission.timer) mission.timer->flags &= ~kTimerRunning;
        PauseGame(0);
    } else if (Is(command, "skip_mission")) {
        mission.objective = kObjectiveCompleted;
        PauseGame(0);
    } else {
        int button = 0;
        for (int i = 1; i <= kButtons; ++i)
            if (Is(command, ButtonPath(i).c_str())) button = i;
        if (button) {
            FE_PlayClickSound();
            ExecuteOldFunction(button);
        } else {
            CSwfInGameMenu::OnFSCommand(command, arguments);
        }
    }
    PauseKeyControl();
    if (GetIsVisible()) SetOldStyleMenu(curmenu);
}

void CSwfInGameMenuPause::Show() {
    SetChildVisible("skip_mission", gCheatsAllowed[kSkipMissionCheat] != 0 && curmenu == new_pause1_menu);
    SetChildVisible("stop_timer", gCheatsAllowed[kStopTimerCheat] != 0);
    LoadSavedOptions();
    CSwfInGameMenu::Show();
}

CSwfInGameMenu& CSwfInGameMenuPause_Screen() { return CSwfInGameMenuPause::Instance(); }

void CSwfInGameMenuPause_SetOldStyleMenu(const PMENU* table) { CSwfInGameMenuPause::Instance().SetOldStyleMenu(table); }
