// The pop-up screen ("PopupMenu"): the one message and confirmation box of the front end, a text
// with one or two buttons and a callback that learns which button was pressed. Any front-end
// screen raises it with GeneratePopUp; it is pushed on the menu stack over the calling screen, and
// a button pops it and then calls the callback (0 the first button, 1 the second), so the callback
// may raise another pop-up or switch screens. Every hiding restores the two-button layout and
// disables the back button, so the one-button layout and an unlocked back button last for one
// pop-up only. A single instance built by the menu manager. Game thread only.
#pragma once

#include "Core/Singleton.h"
#include "menus/CSwfMenu.h"

class CSwfPopUpMenu : public CSwfMenu, public Singleton<CSwfPopUpMenu> {
public:
    using Confirmator = void (*)(unsigned button);

    CSwfPopUpMenu();

    // Plays the click, pushes the pop-up, sets "ConfMessage" and "ConfMessageShadow" to `text`,
    // the labels to PS_YES (170) and PS_NO (171) or the given ones (null keeps the default), and
    // keeps the callback. The texts are copied at once. The layout is not changed here: a caller
    // wanting one button calls SetEnableSecondButton(false) first. Always true.
    bool GeneratePopUp(const char* text, Confirmator callback, const char* first_label, const char* second_label);
    // Shows or hides "pop_up_button2", then centres the first button (CenteredOKButton).
    void SetEnableSecondButton(bool enable);
    // Hides "slash" and "slashShadow" and puts "pop_up_button1" at _x 100.
    void CenteredOKButton();
    // The two-button layout: separator shown, "pop_up_button1" at _x 14, "pop_up_button2" shown,
    // "backButton" disabled.
    void Default();
    // Enables "backButton" for the pop-up now shown.
    void UnlockBackButton();

    // Default, then the base Hide.
    void Hide() override;
    void ReloadMenu() override;
    // The default labels; finds "backButton" and disables it.
    void ProcessLocalization() override;
    // "pop_up_button1" / "pop_up_button2": pop the pop-up, then call the callback with 0 / 1 (a
    // null callback is skipped). Anything else (the back button's included) goes to the common
    // commands and calls no callback. Every command but "SwitchMenu" plays the click first.
    void OnFSCommand(const char* command, const char* arguments) override;

    Confirmator GetCallback() const { return m_callback; }

private:
    Confirmator m_callback = nullptr;
    // "backButton", found by ProcessLocalization; used only while the screen is bound.
    Pradix::CharacterRef m_backButton;
};
