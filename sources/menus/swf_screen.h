// What the screens of both Flash menu movies share (the front end's CSwfMenu and the game's
// CSwfInGameMenu): the clip name, the binding to the movie loaded now, the show and hide
// behaviour, the Flash commands every screen understands, and helpers that act on the screen's
// own characters. A screen object outlives its movie: while its menus are released, or the movie
// lacks the screen's clip, the screen is unbound and every operation on its clip finds nothing
// and does nothing. Game thread only.
#pragma once

#include "flash_ui/pradix_menu.h"

class SwfScreen : public PradixMenu::State {
public:
    ~SwfScreen() override;

    // Makes the clip visible, sets the visible flag, then calls the clip's ActionScript "onPush".
    void Show() override;
    // Makes the clip invisible, clears the visible flag, then calls the clip's "onPop".
    void Hide() override;
    // The common commands (RunCommonMenuCommand) on the screen's player.
    void OnFSCommand(const char* command, const char* arguments) override;

    // Registers the screen with the newly loaded movie and localises its texts again.
    virtual void ReloadMenu() = 0;
    // Writes the screen's localised texts into its clip.
    virtual void ProcessLocalization() = 0;

    // Sets the clip's visibility and the visible flag.
    void SetVisible(bool visible);
    bool GetIsVisible() const { return m_visible; }

    // True while the screen is registered with the movie its manager has loaded now.
    bool IsBound() const;
    // Marks the screen registered with its manager's load number `load` (managers only).
    void BindToLoad(unsigned load) { m_boundLoad = load; }
    unsigned GetBoundLoad() const { return m_boundLoad; }

protected:
    explicit SwfScreen(const char* name);
    // The manager's player and its current load number (0 while released).
    virtual PradixMenu* ManagerMenu() const = 0;
    virtual unsigned ManagerLoad() const = 0;

    // The player while this screen is bound to it; null otherwise.
    PradixMenu* Menu() const;
    // A character at a dotted path searched from this screen's own clip (a path may start with
    // the screen's own name). Null while unbound or when the path finds nothing.
    gameswf::character* FindChild(const char* path) const;
    // Plain (or HTML) text into the field at the path; nothing when it is missing.
    void SetChildText(const char* path, const char* text, bool html = false) const;
    // The localised text `string_id` into the field at the path, as plain text.
    void SetChildString(const char* path, int string_id) const;
    void SetChildVisible(const char* path, bool visible) const;
    void SetChildEnabled(const char* path, bool enabled) const;
    // Reads a numeric ActionScript member ("_x", "_y", "_width" ...) of a character; 0 when absent.
    float GetChildNumber(const char* path, const char* member) const;
    void SetChildNumber(const char* path, const char* member, double value) const;

private:
    bool m_visible = false;
    unsigned m_boundLoad = 0;   // the manager's load number when this screen was registered; 0: never
};

// The Flash commands every screen of both menu movies understands, on `menu` (nothing when null or
// for a null command); compared without regard to case:
//   "localize", "PushState", "PlaySound", "SetText" (path|number, not used): nothing;
//   "PushMenu" name: push the screen; "PopMenu": pop the top screen; "PopAll": pop every screen;
//   "PopAllAbove" name: when that screen is registered and is not the top one, pop screens until
//     it is on top (the whole stack when it is not on it);
//   "SwitchMenu" name: wait for the running click, play the click, show the screen in place of
//     the top one;
//   "SetFocus" path: give controller 0's focus to the button at the path.
// Anything else does nothing.
void RunCommonMenuCommand(PradixMenu* menu, const char* command, const char* arguments);
