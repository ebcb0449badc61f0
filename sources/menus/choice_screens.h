// The front-end screens that end in a game start or lead to the mission trees: the city screen
// ("SelectCityMenu"), which from the main menu starts a free ride in the chosen city by day or by
// night and from the cheats screen opens that city's mission tree; the day-or-night screen
// ("DayOrNightMenu"), which starts the free ride in the city already chosen; the training screen
// ("TrainingMenu") with its two courses; and a render picker ("RendersMenu") that nothing builds.
// None starts a game itself: each pushes a request onto the menu request queue (menus/CAsyncRq.h),
// which the menu manager carries out on its next update, outside the Flash callbacks. The first
// three are single instances built by the menu manager's first load. Game thread only.
#pragma once

#include <cstdint>

#include "Core/Singleton.h"
#include "menus/CSwfMenu.h"

class CSwfSelectCity : public CSwfMenu, public Singleton<CSwfSelectCity> {
public:
    // Who opened the screen.
    enum CalledFrom : int {
        kFromMainMenu = 0,   // a free ride
        kFromCheats = 1,     // the mission select: the city's mission tree
    };

    CSwfSelectCity();
    void ReloadMenu() override;
    // The four city names (strings 111 to 114).
    void ProcessLocalization() override;
    // The padlocks "laLocker" and "nyLock": hidden when opened from the cheats screen or with the
    // all-cities cheat on, else shown while Los Angeles (fewer than 3 cities open) or New York
    // (fewer than 4) is locked; then the base Show.
    void Show() override;
    // "SelectIndex" and "TouchCity" with a city number, by caller (see the .cpp); anything else the
    // common commands. With any other caller value every command is ignored.
    void OnFSCommand(const char* command, const char* arguments) override;

    void SetCalledFrom(CalledFrom caller) { m_calledFrom = caller; }
    CalledFrom GetCalledFrom() const { return m_calledFrom; }
    // 0 Miami, 1 San Francisco, 2 Los Angeles, 3 New York; 0xFFFFFFFF before a city was chosen.
    unsigned GetSelectedCity() const { return unsigned(m_selectedCity); }

    // The day-or-night pop-up's answer: 0 (the first button, day) queues a ride by day, 1 (night)
    // a ride by night; anything else nothing.
    static void DayOrNightConfirmator(unsigned choice);

    // Back to the start of a run: no city chosen, opened from the main menu. For tests.
    void Reset() {
        m_selectedCity = -1;
        m_calledFrom = kFromMainMenu;
    }

private:
    // Sends the lock clip of a locked city to its first frame, stopped; false when the city is
    // open (or has no lock).
    bool ShowLockIfLocked(int city);

    int32_t m_selectedCity = -1;
    CalledFrom m_calledFrom = kFromMainMenu;
};

class CSwfDayOrNightMenu : public CSwfMenu, public Singleton<CSwfDayOrNightMenu> {
public:
    CSwfDayOrNightMenu();
    // Registers only: the screen sets no texts.
    void ReloadMenu() override;
    void ProcessLocalization() override {}
    // "Day" queues a ride by day and "Night" one by night in the city screen's city, each followed
    // by the click; anything else the common commands.
    void OnFSCommand(const char* command, const char* arguments) override;
};

class CSwfTrainingMenu : public CSwfMenu, public Singleton<CSwfTrainingMenu> {
public:
    CSwfTrainingMenu();
    void ReloadMenu() override;
    // "TainingCarPark.txt" = FE_TRN_CAR_PARK (101), "TrainingDesert.txt" = FE_TRN_DESERT (102).
    void ProcessLocalization() override;
    // "PlayCarPar" queues the car-park course (game mode 200), "PlayDesert" the desert (250), each
    // followed by the click; anything else the common commands.
    void OnFSCommand(const char* command, const char* arguments) override;
};

// The render picker: steps through the table of videos and plays the chosen one. Nothing builds
// it, so nothing reaches it in the game.
class CSwfSelectRender : public CSwfMenu {
public:
    struct MovieFile {
        int32_t render;    // the video's number
        int32_t variant;   // its second video, -1 for none
    };

    CSwfSelectRender();
    // Registers only: the screen sets no texts.
    void ReloadMenu() override;
    void ProcessLocalization() override {}
    // Writes the render index into "RenderCounter", then the base Show.
    void Show() override;
    // "RenderNext" / "RenderPrev" step the index within the table, rewriting "RenderCounter";
    // "PlayRender" plays the indexed entry; anything else the common commands.
    void OnFSCommand(const char* command, const char* arguments) override;

    int GetRenderIndex() const { return m_renderIndex; }
    // The table's entries.
    static const MovieFile* MovieFiles(int* count);

private:
    void WriteCounter() const;
    int32_t m_renderIndex = 1;
};
