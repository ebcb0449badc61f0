// The profiles screen ("ProfileMenu"): the four profile slots, the choice of the profile to play
// with, and the on-screen keyboard that types the name of a new profile or a new name for the
// selected one; deleting asks first on the pop-up. Every change of the list goes through the
// profile manager (saves/profiles.h) and every message through the pop-up; choosing a profile
// makes it current, writes every screen's texts again in its language and goes to the main menu.
// A single instance built by the menu manager's first load. Game thread only.
#pragma once

#include <cstdint>

#include "Core/Singleton.h"
#include "menus/CSwfMenu.h"

class CSwfProfilesMenu : public CSwfMenu, public Singleton<CSwfProfilesMenu> {
public:
    // What the keyboard types.
    enum KeyboardMode : int32_t {
        kKeyboardClosed = 0,
        kKeyboardNewProfile = 1,   // the name of a new profile
        kKeyboardRename = 2,       // a new name for the selected profile
    };
    // The selected number that stands for no usable selection (above any profile count).
    static constexpr int32_t kNoSelection = 400;
    // The longest name the keyboard types (a key is taken while the name is shorter).
    static constexpr int kMaxTypedName = 26;

    CSwfProfilesMenu();
    // Registers the screen again and writes its caption.
    void ReloadMenu() override;
    // "ProfileCaption" = TEXT_PROFILES (297).
    void ProcessLocalization() override;
    // Hides the keyboard, sets the first-key flag, blocks the three action buttons, fills the
    // slots, closes the keyboard mode, then the base Show.
    void Show() override;
    // Focus-in events: a slot ("Profile...") sets the pending flag and unblocks the three action
    // buttons; the action buttons themselves change nothing; any other character blocks them.
    void OnEvent(Pradix::Event& event) override;
    // The keyboard's keys, "SelectProfile" with a slot number, "EditProfile", "DeleteButton",
    // "SubmitButton" and "NewProfile" (see the .cpp); anything else, and a blocked button's
    // command, the common commands. Every command but "SwitchMenu" plays the click first.
    void OnFSCommand(const char* command, const char* arguments) override;

    // Writes the four slots: the profile's name in the current profile's colour ("#fddf3d") or
    // another's ("#E0631D") and the slot enabled, or TEXT_EMPTY (13) in grey ("#555555") and the
    // slot disabled.
    void FillProfileList();
    // Blocks (true) or unblocks (false) "DeleteButton", "EditProfile" and "SubmitButton": each goes
    // to its "disabled" or "focus_out" look, is disabled or enabled, and its flag follows.
    void BlockAllButtons(bool block);
    void BlockSubmitButton(bool block);
    void BlockEditButton(bool block);
    void BlockDeleteButton(bool block);
    // Opens the keyboard for the name of a new profile: every key labelled, the slots and the back
    // button disabled, the prompt (MM_INPUT_YOU_NAME, 361) in the name field until the first key.
    void AddNewProfile();

    // The pop-up's answers. Deleting: 0 (the first button) deletes the profile manager's selected
    // profile and fills the slots again; any other answer drops the selection. Empty: nothing.
    // Rewrite: 0 opens the new-profile keyboard again (nothing raises that question).
    static void DeleteProfileConfirmator(unsigned answer);
    static void EmptyConfirmator(unsigned answer);
    static void RewriteProfileConfirmator(unsigned answer);
    void NonStaticDeleteProfileConfirmator(unsigned answer);

    int32_t GetKeyboardMode() const { return m_keyboardMode; }
    int32_t GetSelectedNumber() const { return m_selected; }
    bool IsPending() const { return m_pending; }
    bool IsFirstKey() const { return m_firstKey; }
    bool IsEditBlocked() const { return m_editBlocked; }
    bool IsDeleteBlocked() const { return m_deleteBlocked; }
    bool IsSubmitBlocked() const { return m_submitBlocked; }

    // Back to the state of construction (for tests).
    void Reset();

private:
    // The three action buttons, by name, with their flags.
    void BlockButton(const char* name, bool block, bool& flag);
    // Shows the keyboard and labels it: `all_digits` labels the ten digit keys, else only "0".
    void OpenKeyboard(bool all_digits);
    // The one-button message of string `text_id` with an OK (356) button.
    void ShowMessage(int text_id, bool with_cancel_label);
    void KeyPressed(char key);
    void KeyOk();
    void KeyDelete();
    void CloseKeyboard();

    bool m_editBlocked = true;
    bool m_deleteBlocked = true;
    bool m_submitBlocked = true;
    int32_t m_keyboardMode = kKeyboardClosed;
    bool m_pending = false;                  // a slot has the focus but its "SelectProfile" has not come
    int32_t m_selected = kNoSelection;       // 1-based slot number
    Pradix::CharacterRef m_keyboard;         // "ProfileMenu.keyboard", found at every Show
    bool m_firstKey = true;                  // the next key replaces the whole name field
};
