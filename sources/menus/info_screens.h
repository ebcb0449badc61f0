// Three small front-end screens: the about screen ("about"), whose credits text with the version
// number scrolls up by itself and pauses while touched; the extras screen ("ExtrasMenu"), whose two
// buttons the movie leads to the profiles and cheats screens; and the game-information screen
// ("GameInfo"), whose buttons the movie leads to the help index and the about screen, and whose
// news button opens the game's news page in the desktop's browser. Single instances built by the
// menu manager's first load. Game thread only.
#pragma once

#include <string>

#include "Core/Singleton.h"
#include "menus/CSwfMenu.h"

// The version the about text names.
inline constexpr const char* kGameVersion = "1.1.7";
// The page the game-information screen's news button opens: a file of the data root, handed to
// the browser by its absolute path.
inline constexpr const char* kNewsPage = "news.html";

class CSwfAboutMenu : public CSwfMenu, public Singleton<CSwfAboutMenu> {
public:
    // The clip's start height, pixels, and the scroll per frame at speed 1, twips.
    static constexpr float kStartY = 226.0f;
    static constexpr float kScrollTwips = 40.0f;

    CSwfAboutMenu();
    void ReloadMenu() override;
    // Builds the about text anew (AboutText) into "about_text.txt" as HTML, "about_caption" =
    // MM_TEXT_ABOUT (348), then ResetStates.
    void ProcessLocalization() override;
    // Scroll speed -1 (up), then the base Show.
    void Show() override;
    // ResetStates, then the base Hide.
    void Hide() override;
    // Once per frame while on top: scrolls the text up 2 pixels, back to the start once it has
    // passed its own height; nothing while held.
    void Update() override;
    // A press holds the text; a release or a roll-out lets it go.
    void OnEvent(Pradix::Event& event) override;
    // A null command does nothing; everything else the common commands, without a click.
    void OnFSCommand(const char* command, const char* arguments) override;

    // Finds "about_text", puts it at y 226 pixels and reads the height of its text "txt".
    void ResetStates();
    // An older scroll: "_y" 5 pixels up per call, from below -5874 back to 226 (nothing calls it).
    void ShowCredits();

    // The credits strings 1544 to 1928 back to back, with " 1.1.7" and an empty line after 1545.
    static std::string AboutText();

    bool IsHeld() const { return m_held; }
    float GetTextHeight() const { return m_textHeight; }
    float GetScrollSpeed() const { return m_speed; }
    const std::string& GetCreditsText() const { return m_credits; }

private:
    Pradix::CharacterRef m_textClip;   // "about_text", found by ResetStates
    int m_scroll = 0;                  // ShowCredits only
    bool m_held = false;
    std::string m_credits;
    float m_textHeight = 0;            // pixels
    float m_speed = -1.0f;
};

class CSwfExtrasMenu : public CSwfMenu, public Singleton<CSwfExtrasMenu> {
public:
    CSwfExtrasMenu();
    void ReloadMenu() override;
    // The caption and its shadow (TEXT_EXTRAS 296), the profiles (297) and cheats (19) buttons.
    void ProcessLocalization() override;
    // Every command but "SwitchMenu" plays the click; all go to the common commands.
    void OnFSCommand(const char* command, const char* arguments) override;
};

class CSwfGameInfoMenu : public CSwfMenu, public Singleton<CSwfGameInfoMenu> {
public:
    CSwfGameInfoMenu();
    void ReloadMenu() override;
    // The caption and its shadow (MM_GAME_INFO 346), the help (347) and about (348) buttons.
    void ProcessLocalization() override;
    // "TwitterButton" opens kNewsPage in the browser (a logged failure when the data root has none);
    // anything else the common commands. Every command but "SwitchMenu" plays the click first.
    void OnFSCommand(const char* command, const char* arguments) override;
};
