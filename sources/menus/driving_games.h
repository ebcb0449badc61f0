// The front-end path to the driving games: the game list ("DrivingGamesMenu"), then the city and
// route list ("DrivingCityMenu"), the city alone ("CutCityMenu", survival and carnage) or the dirt
// tracks with their mode ("DirtTrackMenu"). The screens record the choices in their own fields
// and push {5, 0} or {6, 0} on the menu request queue (menus/CAsyncRq.h); the queue reads the game
// type and the variant back (menus/menu_choices.h) and starts the game. The two lists scroll by
// dragging, which the movie does itself: the screens tell a drag from a tap (5 pixels of movement
// in the touched button's own coordinates) and keep the scroll arrows "UpArrowNew" and
// "DownArrowNew" up to date from the list's "_y". Each is a single instance built by the menu
// manager's first load. Game thread only.
#pragma once

#include <cstdint>

#include "Core/Singleton.h"
#include "menus/CSwfMenu.h"

class CSwfDrivingGamesMenu : public CSwfMenu, public Singleton<CSwfDrivingGamesMenu> {
public:
    CSwfDrivingGamesMenu();
    void ReloadMenu() override;
    // "ChooseGametxt" = FE_CHOOSE_GAME (305); each game button's "<name>.textfield.txt" and
    // "<name>.text_shadow.txt" = its game's name (strings 89 to 95).
    void ProcessLocalization() override;
    // The list "DragInstance" back to its top ("_y" -19), the up arrow at frame 1 and the down
    // arrow at frame 4, then the base Show.
    void Show() override;
    // Press: the drag start. Drag: the arrows from the list's "_y" (-19 top to -100 bottom), and
    // dragging once the finger is 5 pixels from the drag start. Release or release outside on a
    // game button when not dragging: that game (its type; its caption to the next screen, then
    // the switch to it). Events on "lalala" and "zagluwkadg" are ignored.
    void OnEvent(Pradix::Event& event) override;
    // Every command but "SwitchMenu" plays the click; all go to the common ones.
    void OnFSCommand(const char* command, const char* arguments) override;

    // 1 trail blazer, 2 checkpoint, 3 survival, 4 pursuit, 5 getaway, 7 carnage; 0 before a choice.
    int32_t GetGameType() const { return m_gameType; }
    bool IsDragging() const { return m_dragging != 0; }
    // Back to the start of a run (tests): no game, not dragging.
    void Reset() {
        m_dragging = 0;
        m_dragStart = 0;
        m_gameType = 0;
    }

private:
    void SelectGame(const char* target);

    uint8_t m_dragging = 0;
    float m_dragStart = 0;    // the press's y in pixels of the pressed button
    int32_t m_gameType = 0;
};

class CSwfDrivingCityMenu : public CSwfMenu, public Singleton<CSwfDrivingCityMenu> {
public:
    CSwfDrivingCityMenu();
    void ReloadMenu() override;
    // Each route button's "<name>.textfield.txt" and "<name>.text_shadow.txt" = "<city> <1 or 2>".
    void ProcessLocalization() override;
    // The arrows (down 4, up 1), the list "DragZone" back to its top ("_y" 10), then the base Show.
    void Show() override;
    // Press and drag as the game list (the list's "_y" from 10 top to -140 bottom; events on
    // "dgc_zagluwka" and "tralala" ignored). Release (not release outside): after a drag the
    // released clip goes back to its first frame, stopped; otherwise a route button stores its
    // variant at once, and an open route pushes {5, 0} and plays the click while a locked one
    // goes back to its first frame, stopped.
    void OnEvent(Pradix::Event& event) override;
    // Every command but "SwitchMenu" plays the click; all go to the common ones.
    void OnFSCommand(const char* command, const char* arguments) override;
    // The caption ("CaptionText", "CaptionShadow"), the labels again, then, unless the all-cities
    // cheat is on, the labels of locked cities blanked (their shadows keep their text).
    void SetCaption(const char* text);

    // 0..7 the routes (Miami 1 .. New York 2), or the city 0..3 the cut-city screen stored.
    int32_t GetVariant() const { return m_variant; }
    void SetVariant(int32_t variant) { m_variant = variant; }
    bool IsDragging() const { return m_dragging != 0; }
    void Reset() {
        m_dragging = 0;
        m_dragStart = 0;
        m_variant = 0;
    }

private:
    uint8_t m_dragging = 0;
    float m_dragStart = 0;
    int32_t m_variant = 0;
};

class CSwfCutCityMenu : public CSwfMenu, public Singleton<CSwfCutCityMenu> {
public:
    CSwfCutCityMenu();
    void ReloadMenu() override;
    // "CutCityMenu.<city>.textfield.txt" and ".text_shadow.txt" = the city names (111 to 114).
    void ProcessLocalization() override;
    // Every command but "SwitchMenu" plays the click first. "City" with a number stores it; a
    // locked city sends its clip ("CutCityMenu.losang", "CutCityMenu.newy") to its first frame,
    // stopped; an open one becomes the driving-city screen's variant, {5, 0} is pushed and the
    // click played. "City" without an argument does nothing more; anything else the common ones.
    void OnFSCommand(const char* command, const char* arguments) override;
    // "CutCityMenu.CaptionText" and "CutCityMenu.CaptionShadow", the labels again, then the locked
    // cities' labels blanked as on the driving-city screen.
    void SetCaption(const char* text);

    int32_t GetCity() const { return m_city; }
    void Reset() { m_city = 0; }

private:
    int32_t m_city = 0;
};

class CSwfDirtTrackMenu : public CSwfMenu, public Singleton<CSwfDirtTrackMenu> {
public:
    CSwfDirtTrackMenu();
    // Practice again (mode 1, game type 6), registered, the labels written.
    void ReloadMenu() override;
    // "DirtTrackMenu.TextCaption" = FE_HIGH_DIRT_TRACK (30); "DirtTrackMenu.GameText" = the mode's
    // name (FE_PRACTISE 115 or FE_TIME_TRIAL 116); "track1".."track4" (".textfield.txt" and
    // ".text_shadow.txt") = "<UN_TRACK> <n>".
    void ProcessLocalization() override;
    // Every command but "SwitchMenu" plays the click first. "ToPractice" and "ToTraining" each
    // toggle between practice and time trial; "SelectTrack" with a number stores the track, pushes
    // {6, 0} and plays the click; anything else the common ones.
    void OnFSCommand(const char* command, const char* arguments) override;

    int32_t GetMode() const { return m_mode; }           // 1 practice, 0 time trial
    int32_t GetTrack() const { return m_track; }
    int32_t GetGameType() const { return m_gameType; }   // 6 practice, 11 time trial
    void Reset() {
        m_mode = kPractice;
        m_track = 0;
        m_gameType = kPracticeGame;
    }

private:
    static constexpr int32_t kPractice = 1, kTimeTrial = 0, kPracticeGame = 6, kTimeTrialGame = 11;
    void ToPractice();
    void ToTimeTrial();

    int32_t m_mode = kPractice;
    int32_t m_track = 0;
    int32_t m_gameType = kPracticeGame;
};
