/*
 * Runs the profiles screen: it lists four slots and lets the player choose, create, rename, delete
 * or play a profile. Commands from the movie arrive in OnFSCommand and focus changes in OnEvent;
 * together they keep the selected number, the pending mark and the three block flags that decide
 * whether an action button may act. Creating and renaming share one on-screen keyboard, whose mode
 * tells KeyOk what to do with the typed text. Changes go to the profile manager, after which the
 * list is filled again from it.
 */
#include "menus/profiles_screen.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/string_engine.h"
#include "Game/shell/frontend_loop.h"
#include "menus/CSwfMenuManager.h"
#include "menus/CSwfPopUpMenu.h"
#include "menus/front_end_screens.h"
#include "menus/main_menus.h"
#include "menus/menus_local.h"
#include "saves/profiles.h"

namespace {
constexpr int TEXT_EMPTY = 13, TEXT_PROFILES = 297;
constexpr int MM_CONF_YOU_CANT_DELETE = 355, MM_TEXT_OK = 356, MM_TEXT_CANCEL = 357;
constexpr int MM_CONF_DATA_LOST = 358, MM_CONF_ARE_Y_S = 359, MM_INPUT_YOU_NAME = 361;
constexpr int MM_CONF_CANT_CREATE = 398, MM_ALL_SLOTS_USED = 401;
constexpr int kSlots = 4;
constexpr const char* kCurrentColour = "#fddf3d";
constexpr const char* kOtherColour = "#E0631D";
constexpr const char* kEmptyColour = "#555555";
constexpr const char* kKeyPrefix = "keyPressed_";

using menus_local::DecimalArgument;
using menus_local::Is;

// The key of a letter or digit key command ("keyPressed_" and one of 0 to 9 or A to Z, compared
// without regard to case), in upper case; 0 for any other command.
char TypedKey(const char* command) {
    const size_t prefix = std::strlen(kKeyPrefix);
    // The exact length keeps the longer key commands out: "keyPressed_a" is the 11-character
    // prefix and one more, and gives 'A', while "keyPressed_OK" has 13 characters, gives 0 and
    // reaches its own branch in OnFSCommand.
    if (std::strlen(command) != prefix + 1) return 0;
    for (size_t i = 0; i < prefix; ++i)
        if (std::tolower(static_cast<unsigned char>(command[i])) != std::tolower(static_cast<unsigned char>(kKeyPrefix[i])))
            return 0;
    const char key = char(std::toupper(static_cast<unsigned char>(command[prefix])));
    return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ? key : 0;
}

std::string Slot(int n) { return "Profile" + std::to_string(n); }

// Counts compare unsigned: no profile list (-1) is above every slot number.
bool CountBelow(int count, int32_t number) { return unsigned(count) < unsigned(number); }

// The length in characters of a UTF-8 text.
size_t Characters(const std::string& text) {
    size_t n = 0;
    // Continuation bytes have 10 as their top two bits, so only the first byte of each character
    // counts: the two bytes C3 A9 make one character.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

// `text` cut to at most `bytes` bytes without splitting a character.
std::string CutUtf8(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    // text[end] is the first byte to be dropped. While it is a continuation byte the cut would
    // fall inside a character, so it moves back to that character's first byte: with a limit of 59
    // and a two-byte character at 58 and 59, 58 bytes remain.
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

CProfileManager& Profiles() { return CProfileManager::GetInstance(); }
// A stored name as HTML text that shows its own letters: a name read from the profile list may hold
// "<", ">", "&" and quotes, which must not become markup.
std::string HtmlText(const char* text) {
    std::string out;
    for (const char* c = text; *c; ++c) {
        // Each source character is replaced once on its way to `out`, so the ampersands of the
        // added entities are not escaped again.
        switch (*c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += *c;
        }
    }
    return out;
}

// Every screen read again in the current profile's language, its glyphs made again from that
// language's font when the texts are set.
void ReadScreensInProfileLanguage() {
    Pradix::ClearFonts(nullptr);
    CSwfMenuManager::GetInstance().ProcessLocalisation();
}
}  // namespace

CSwfProfilesMenu::CSwfProfilesMenu() : CSwfMenu("ProfileMenu") { CSwfProfilesMenu::ReloadMenu(); }

void CSwfProfilesMenu::ReloadMenu() {
    CSwfMenuManager::GetInstance().RegisterMenu(this);
    ProcessLocalization();
}

void CSwfProfilesMenu::ProcessLocalization() { SetChildString("ProfileCaption", TEXT_PROFILES); }

void CSwfProfilesMenu::Reset() {
    // Sets only the flags, not the buttons in the movie; Show brings both into line through
    // BlockAllButtons. The keyboard reference is dropped here too and is looked up again by Show
    // or OpenKeyboard.
    m_editBlocked = m_deleteBlocked = m_submitBlocked = true;
    m_keyboardMode = kKeyboardClosed;
    m_pending = false;
    m_selected = kNoSelection;
    m_keyboard.reset();
    m_firstKey = true;
}

void CSwfProfilesMenu::Show() {
    PradixMenu* menu = Menu();
    m_keyboard = menu ? menu->Hold(FindChild("ProfileMenu.keyboard")) : nullptr;
    if (m_keyboard) m_keyboard->set_visible(false);
    m_firstKey = true;
    // The selected number is left as it was, but the action buttons stay blocked until a slot gets
    // the focus or is selected.
    BlockAllButtons(true);
    FillProfileList();
    m_keyboardMode = kKeyboardClosed;
    CSwfMenu::Show();
}

void CSwfProfilesMenu::FillProfileList() {
    PradixMenu* menu = Menu();
    if (!menu) return;
    const int current = Profiles().getCurrentProfile();
    for (int n = 1; n <= kSlots; ++n) {
        _USER_PROFILE p{};
        std::string html;
        const bool exists = Profiles().getUserProfile(n, &p) != 0;
        if (exists) {
            // HtmlText reads up to the terminating zero, so one is forced in case the stored name
            // fills the whole array.
            p.name[sizeof p.name - 1] = '\0';
            html = std::string("<font color=\"") + (n == current ? kCurrentColour : kOtherColour) + "\">" +
                   HtmlText(p.name) + "</font>";
        } else {
            html = std::string("<font color=\"") + kEmptyColour + "\">" + GetStringByID(TEXT_EMPTY) + "</font>";
        }
        const std::string slot = Slot(n);
        SetChildText((slot + ".textfield.txt").c_str(), html.c_str(), true);
        SetChildText((slot + ".text_shadow.txt").c_str(), html.c_str(), true);
        // An empty slot cannot be pressed. This also gives the used slots back after OpenKeyboard
        // disabled all four, which is why closing the keyboard fills the list.
        SetChildEnabled(slot.c_str(), exists);
    }
}

void CSwfProfilesMenu::BlockButton(const char* name, bool block, bool& flag) {
    if (PradixMenu* menu = Menu()) {
        gameswf::character* button = FindChild(name);
        menu->GotoFrame(button, block ? "disabled" : "focus_out", false);
        menu->SetEnabled(button, !block);
    }
    // The flag is set even without a movie. OnFSCommand tests it, so a blocked button's action is
    // refused whatever state the movie shows.
    flag = block;
}

void CSwfProfilesMenu::BlockAllButtons(bool block) {
    BlockDeleteButton(block);
    BlockEditButton(block);
    BlockSubmitButton(block);
}

void CSwfProfilesMenu::BlockSubmitButton(bool block) { BlockButton("SubmitButton", block, m_submitBlocked); }
void CSwfProfilesMenu::BlockEditButton(bool block) { BlockButton("EditProfile", block, m_editBlocked); }
void CSwfProfilesMenu::BlockDeleteButton(bool block) { BlockButton("DeleteButton", block, m_deleteBlocked); }

void CSwfProfilesMenu::OpenKeyboard(bool all_digits) {
    if (!m_keyboard)
        if (PradixMenu* menu = Menu()) m_keyboard = menu->Hold(FindChild("ProfileMenu.keyboard"));
    if (m_keyboard) m_keyboard->set_visible(true);
    SetChildString("Inputname", MM_INPUT_YOU_NAME);
    SetChildString("btnCancel_keyboard.Inputname", MM_TEXT_CANCEL);
    SetChildString("btnOK_keyboard.Inputname", MM_TEXT_OK);
    std::string keys;
    for (char c = 'A'; c <= 'Z'; ++c) keys += c;
    // With `all_digits` false only the 0 key gets its label here; the labels of 1 to 9 are left as
    // they are.
    keys += all_digits ? "0123456789" : "0";
    for (char c : keys) {
        const std::string label(1, c);
        SetChildText(("btnkeyboard_" + label + ".txt").c_str(), label.c_str());
    }
    // The slots and the back button are out of reach while a name is typed, so the selection
    // cannot change under a rename. FillProfileList restores the slots; the back button is
    // restored by KeyOk and by the Cancel command.
    for (int n = 1; n <= kSlots; ++n) SetChildEnabled(Slot(n).c_str(), false);
    SetChildEnabled("backBtn", false);
}

void CSwfProfilesMenu::AddNewProfile() {
    OpenKeyboard(true);
    SetChildString("txtName", MM_INPUT_YOU_NAME);
    // The field now holds the prompt, and this mark makes the first key replace it instead of
    // adding to it.
    m_firstKey = true;
    m_keyboardMode = kKeyboardNewProfile;
}

void CSwfProfilesMenu::ShowMessage(int text_id, bool with_cancel_label) {
    CSwfPopUpMenu& popup = CSwfPopUpMenu::Instance();
    // The message only informs: it has no second button, and its confirmator ignores the answer.
    popup.SetEnableSecondButton(false);
    popup.GeneratePopUp(GetStringByID(text_id), EmptyConfirmator, GetStringByID(MM_TEXT_OK),
                        with_cancel_label ? GetStringByID(MM_TEXT_CANCEL) : nullptr);
}

void CSwfProfilesMenu::CloseKeyboard() {
    // The back button is not enabled here; both callers do that themselves.
    m_keyboardMode = kKeyboardClosed;
    if (m_keyboard) m_keyboard->set_visible(false);
    FillProfileList();
}

void CSwfProfilesMenu::KeyPressed(char key) {
    PradixMenu* menu = Menu();
    if (!menu) return;
    const char typed[2] = {key, '\0'};
    // The field still shows the prompt or the old name, which the first key replaces whole: typing
    // B over "ANNA" gives "B", and a following O gives "BO".
    if (m_firstKey) {
        SetChildText("txtName", typed);
        m_firstKey = false;
        return;
    }
    const char* now = menu->GetText(FindChild("txtName"));
    std::string name = now ? now : "";
    // Tested before the key is added, so typing stops at exactly kMaxTypedName characters, counted
    // as characters and not as bytes.
    if (Characters(name) >= size_t(kMaxTypedName)) return;
    name += key;
    SetChildText("txtName", name.c_str());
}

void CSwfProfilesMenu::KeyDelete() {
    PradixMenu* menu = Menu();
    if (!menu) return;
    // A delete before any typing clears the whole prompt or old name, not just its last character.
    if (m_firstKey) {
        SetChildText("txtName", "");
        m_firstKey = false;
        return;
    }
    const char* now = menu->GetText(FindChild("txtName"));
    std::string name = now ? now : "";
    if (name.empty()) return;
    // The last character, whole.
    size_t end = name.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    // `end` is now the first byte of the last character, so a two-byte letter goes as a whole: in
    // "Zoë", four bytes long, it moves from 3 to 2 and "Zo" remains.
    name.erase(end);
    SetChildText("txtName", name.c_str());
}

void CSwfProfilesMenu::KeyOk() {
    if (m_keyboardMode == kKeyboardClosed) {
        FillProfileList();
        return;
    }
    SetChildEnabled("backBtn", true);
    PradixMenu* menu = Menu();
    const char* typed = menu ? menu->GetText(FindChild("txtName")) : nullptr;
    const std::string name = typed ? typed : "";
    // An empty name stores nothing; the keyboard just closes, as after a cancel.
    if (!name.empty()) {
        // The zeroed record supplies the terminator, since the copy below takes no zero along and
        // leaves at least the last byte of the name untouched.
        _USER_PROFILE record{};
        // The record holds 59 bytes of name; a longer text (a long prompt) is cut between characters.
        const std::string stored = CutUtf8(name, sizeof record.name - 1);
        std::memcpy(record.name, stored.data(), stored.size());
        int done = 0;
        if (m_keyboardMode == kKeyboardNewProfile)
            done = CProfileManager_addUser(&record);
        else if (m_keyboardMode == kKeyboardRename)
            done = CProfileManager_changeUserProfile(m_selected, &record);
        // Shown for a failed rename as well as a failed creation. The keyboard closes in either
        // case, so the player has to start over.
        if (!done) ShowMessage(MM_CONF_CANT_CREATE, true);
        FillProfileList();
    }
    CloseKeyboard();
}

void CSwfProfilesMenu::OnEvent(Pradix::Event& event) {
    if (event.kind != Pradix::EVENT_FOCUS_IN) return;
    const char* name = event.name ? event.name : "";
    // Moving the focus from a slot to an action button must leave the buttons as they are, or the
    // button would be blocked before it could be pressed.
    if (std::strcmp(name, "EditProfile") == 0 || std::strcmp(name, "DeleteButton") == 0 ||
        std::strcmp(name, "SubmitButton") == 0)
        return;
    if (std::strncmp(name, "Profile", 7) == 0) {
        // Focus alone does not tell which number was chosen. Until SelectProfile brings it, the
        // action buttons look enabled but their commands do nothing, so they cannot act on the
        // slot selected before.
        m_pending = true;
        BlockAllButtons(false);
        return;
    }
    BlockAllButtons(true);
}

void CSwfProfilesMenu::OnFSCommand(const char* command, const char* arguments) {
    if (!command) return;
    if (!Is(command, "SwitchMenu")) FE_PlayClickSound();

    if (const char key = TypedKey(command)) {
        KeyPressed(key);
        return;
    }
    if (Is(command, "keyPressed_Cancel")) {
        if (m_keyboardMode != kKeyboardClosed) {
            CloseKeyboard();
            SetChildEnabled("backBtn", true);
        }
        return;
    }
    if (Is(command, "keyPressed_OK")) {
        KeyOk();
        return;
    }
    if (Is(command, "keyPressed_DELETE")) {
        KeyDelete();
        return;
    }
    if (Is(command, "SelectProfile")) {
        m_selected = DecimalArgument(arguments);
        // The manager keeps the number as well, because the delete confirmator reads it from there
        // once the pop-up is answered.
        Profiles().setSelectedIndex(m_selected);
        m_pending = false;
        BlockAllButtons(false);
        return;
    }
    const int count = Profiles().getUsersCount();
    // The command of a blocked button fails this test and falls through to CSwfMenu::OnFSCommand
    // at the end.
    if (Is(command, "EditProfile") && !m_editBlocked) {
        if (m_pending) return;
        // With two profiles, number 3 is refused. A negative selection is refused too, as it
        // compares as a very large unsigned number.
        if (CountBelow(count, m_selected)) {
            BlockAllButtons(true);
            return;
        }
        _USER_PROFILE p{};
        if (CProfileManager_getUserProfile(m_selected, &p)) {
            OpenKeyboard(false);
            p.name[sizeof p.name - 1] = '\0';
            SetChildText("txtName", p.name);
            // The first key replaces the old name whole, while OK without typing stores it again.
            m_firstKey = true;
            m_keyboardMode = kKeyboardRename;
        }
        BlockAllButtons(true);
        return;
    }
    if (Is(command, "DeleteButton") && !m_deleteBlocked) {
        if (m_pending) return;
        if (CountBelow(count, m_selected)) {
            BlockAllButtons(true);
            return;
        }
        // The last remaining profile is not deleted: the player gets a message and the selection
        // is forgotten.
        if (count == 1) {
            ShowMessage(MM_CONF_YOU_CANT_DELETE, true);
            m_selected = kNoSelection;
            BlockAllButtons(true);
            return;
        }
        const std::string question =
            std::string(GetStringByID(MM_CONF_DATA_LOST)) + "\n" + GetStringByID(MM_CONF_ARE_Y_S);
        // Nothing is deleted yet; that waits for the pop-up's answer in DeleteProfileConfirmator.
        CSwfPopUpMenu::Instance().GeneratePopUp(question.c_str(), DeleteProfileConfirmator, nullptr, nullptr);
        BlockAllButtons(true);
        return;
    }
    if (Is(command, "SubmitButton") && !m_submitBlocked) {
        if (m_pending || CountBelow(count, m_selected)) return;
        // The profile must be current before the screens are read again, since they take its
        // language, and the main menu is shown only after that.
        Profiles().setCurrentProfile(m_selected);
        ReadScreensInProfileLanguage();
        CSwfMenuManager::GetInstance().SwitchMenu(&CSwfMainMenu::Instance());
        return;
    }
    if (Is(command, "NewProfile")) {
        if (m_pending) return;
        // Compared unsigned, so a count of -1 becomes a huge number and leads to the message
        // rather than to slot 0. With two profiles the new one gets number 3; with four, all slots
        // are used.
        if (unsigned(count) <= 3u) {
            m_selected = count + 1;
            AddNewProfile();
        } else {
            ShowMessage(MM_ALL_SLOTS_USED, false);
        }
        return;
    }
    CSwfMenu::OnFSCommand(command, arguments);
}

// Static so that it can be handed to the pop-up as a plain function; the work is done on the
// single instance.
void CSwfProfilesMenu::DeleteProfileConfirmator(unsigned answer) { Instance().NonStaticDeleteProfileConfirmator(answer); }

void CSwfProfilesMenu::NonStaticDeleteProfileConfirmator(unsigned answer) {
    if (answer == 0) {
        CProfileManager& profiles = Profiles();
        // Read before the deletion, which may change the language, so that the two can be compared
        // afterwards.
        const int language = GetCurrentStringMngPack();
        profiles.deleteUser(profiles.getSelectedIndex());
        // Deleting the current profile makes another current, in its own language: the screens are
        // read again in it, as when a profile is chosen to play.
        if (GetCurrentStringMngPack() != language) ReadScreensInProfileLanguage();
        FillProfileList();
    } else {
        // Any answer but 0 keeps the profile and only forgets this screen's selection.
        m_selected = kNoSelection;
    }
}

void CSwfProfilesMenu::EmptyConfirmator(unsigned) {}

void CSwfProfilesMenu::RewriteProfileConfirmator(unsigned answer) {
    if (answer == 0) Instance().AddNewProfile();
}

CSwfMenu& CSwfProfilesMenu_Screen() { return CSwfProfilesMenu::Instance(); }
