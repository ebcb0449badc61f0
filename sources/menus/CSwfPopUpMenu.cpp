/*
 * Shows one shared message box over the calling screen and reports the pressed button through a
 * plain function pointer. GeneratePopUp pushes the screen, writes its texts and stores the
 * pointer; OnFSCommand later receives the button commands, pops the screen and passes 0 or 1 on.
 * Layout changes are separate calls that stay in force until Hide restores the defaults, and
 * ReloadMenu registers the screen again after a new movie load.
 */
#include "menus/CSwfPopUpMenu.h"

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/string_engine.h"
#include "Game/shell/frontend_loop.h"
#include "menus/CSwfMenuManager.h"
#include "menus/front_end_screens.h"

namespace {
constexpr int PS_YES = 170, PS_NO = 171;
constexpr double kFirstButtonLeft = 14, kFirstButtonCentred = 100;   // "_x" of the two layouts, pixels

bool Is(const char* a, const char* b) { return stricmp_internal(a, b) == 0; }
}  // namespace

CSwfPopUpMenu::CSwfPopUpMenu() : CSwfMenu("PopupMenu") {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

bool CSwfPopUpMenu::GeneratePopUp(const char* text, Confirmator callback, const char* first_label,
                                  const char* second_label) {
    FE_PlayClickSound();
    if (PradixMenu* menu = CSwfMenuManager::GetInstance().GetMenu()) menu->PushMenu(GetName());
    SetChildText("ConfMessage", text);
    SetChildText("ConfMessageShadow", text);
    // The default labels are written first on each call, so a custom label from an earlier pop-up
    // cannot remain when this caller passes null.
    SetChildString("pop_up_button1.txt", PS_YES);
    SetChildString("pop_up_button2.txt", PS_NO);
    if (first_label) SetChildText("pop_up_button1.txt", first_label);
    if (second_label) SetChildText("pop_up_button2.txt", second_label);
    m_callback = callback;
    return true;
}

void CSwfPopUpMenu::SetEnableSecondButton(bool enable) {
    SetChildVisible("pop_up_button2", enable);
    CenteredOKButton();
}

void CSwfPopUpMenu::CenteredOKButton() {
    SetChildVisible("slash", false);
    SetChildVisible("slashShadow", false);
    SetChildNumber("pop_up_button1", "_x", kFirstButtonCentred);
}

void CSwfPopUpMenu::Default() {
    SetChildVisible("slash", true);
    SetChildVisible("slashShadow", true);
    SetChildNumber("pop_up_button1", "_x", kFirstButtonLeft);
    SetChildVisible("pop_up_button2", true);
    if (PradixMenu* menu = Menu()) menu->SetEnabled(m_backButton.get(), false);
}

void CSwfPopUpMenu::UnlockBackButton() {
    if (PradixMenu* menu = Menu()) menu->SetEnabled(m_backButton.get(), true);
}

void CSwfPopUpMenu::Hide() {
    // The layout is reset on hiding and not on showing, because a caller sets the one-button form
    // before GeneratePopUp pushes the screen.
    Default();
    CSwfMenu::Hide();
}

void CSwfPopUpMenu::ReloadMenu() {
    // Registration comes first: the labels and the back-button reference must be taken from the
    // clip of the movie now loaded.
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfPopUpMenu::ProcessLocalization() {
    SetChildString("pop_up_button1.txt", PS_YES);
    SetChildString("pop_up_button2.txt", PS_NO);
    PradixMenu* menu = Menu();
    // With no menu the reference is dropped rather than left on an earlier clip.
    m_backButton = menu ? menu->Hold(FindChild("backButton")) : nullptr;
    if (menu && m_backButton) menu->SetEnabled(m_backButton.get(), false);
}

void CSwfPopUpMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu")) FE_PlayClickSound();
    PradixMenu* menu = CSwfMenuManager::GetInstance().GetMenu();
    const bool first = Is(command, "pop_up_button1"), second = Is(command, "pop_up_button2");
    if (!first && !second) {
        CSwfMenu::OnFSCommand(command, arguments);
        return;
    }
    if (menu) menu->PopMenu();
    // The callback runs after the pop-up left the stack. Deliberate: a missing one is skipped
    // rather than called.
    if (m_callback) m_callback(first ? 0u : 1u);
}

CSwfMenu& CSwfPopUpMenu_Screen() { return CSwfPopUpMenu::Instance(); }
