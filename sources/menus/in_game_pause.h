// The pause screen of the in-game movie ("InGameMenuMain"): what the player sees when a game is
// paused, ends or asks for a confirmation. It maps the pause flow's current menu table (a caption,
// then items with a text and a handler) onto the movie's caption, five buttons and back button,
// sends each press to the item's handler (or to one of its own actions: options, help, passing the
// interview), runs the pause flow's go-back step and rebuilds itself from whatever table is current
// afterwards, so that a handler that opens a confirmation makes the screen show it. Built by the
// in-game menu manager's first load, which hands it the table at every load. Game thread only.
#pragma once

#include <array>
#include <cstdint>

#include "Core/Singleton.h"
#include "menus/CSwfInGameMenu.h"

struct PMENU;

class CSwfInGameMenuPause : public CSwfInGameMenu, public Singleton<CSwfInGameMenuPause> {
public:
    // What a button does when it is pressed.
    enum ActionKind : int32_t {
        kActionNothing = -1,    // an item without handler
        kActionHandler = 0,     // call the item's handler
        kActionOptions = 1,     // hide this screen and open the in-game options
        kActionInterview = 2,   // pass the interview and resume the game
        kActionHelp = 4,        // open the in-game help
    };
    struct Action {
        void (*handler)() = nullptr;
        int32_t kind = kActionNothing;
    };
    static constexpr int kActions = 10;   // entry 0: the continue action; 1 to 5: "Button1" to "Button5"
    static constexpr int kButtons = 5;

    // Registers with the manager and reads the buttons' authored positions.
    CSwfInGameMenuPause();

    // The cheat buttons by the cheats allowed ("skip_mission" only on the story-mission pause
    // table), the options record read and applied again, then the base Show.
    void Show() override;
    void Update(int) override {}
    void OnEvent(Pradix::Event&) override {}
    // Compared without regard to case: "Continue" (click, hide, the continue item's handler),
    // "Button1" .. "Button5" (click, that button's action), "stop_timer" (the mission countdown
    // stops, play resumes), "skip_mission" (the mission is complete, play resumes), anything else
    // the common commands. Then the pause flow's go-back step, and while this screen is still
    // visible it is rebuilt from the current table. A null command does nothing.
    void OnFSCommand(const char* command, const char* arguments) override;
    // Registers with the manager, then stores the authored "_y" of "Button1" .. "Button5"
    // (truncated) as their base positions.
    void ReloadMenu() override;
    // Nothing: every text comes from the table.
    void ProcessLocalization() override {}

    // Builds the screen from a table: the caption, one button per item (an item without handler
    // does nothing; options and help open their screens; the checkpoint item shows only in a story
    // mission, greyed and disabled without a stored checkpoint; a continue item of a running game
    // becomes the back button), the interview's skip button on its pause table, the buttons
    // centred by their number. A null table changes nothing; an empty one hides every button.
    void SetOldStyleMenu(const PMENU* table);
    // Runs the action of entry `index` (1 to 5) by its kind; returns 0 (the handlers return
    // nothing). An index outside the table does nothing.
    int ExecuteOldFunction(int index);
    // True for the story missions' game modes: 1 to 44, 401, 402, 53, 54, 301, 341, 342, 151, 161,
    // 221, 222 and 223.
    static bool IsInMission(int game_mode);

    // For tests: an action entry (0 .. 9) and a button's base position (1 .. 5).
    const Action& GetAction(int index) const { return m_actions[size_t(index)]; }
    int GetBasePosition(int button) const { return m_basePositions[size_t(button - 1)]; }

private:
    const PMENU* m_item = nullptr;                  // the item being mapped while a build walks the table
    std::array<Action, kActions> m_actions{};       // kept from build to build, never cleared
    std::array<int32_t, kButtons> m_basePositions{};   // authored "_y" of Button1 .. Button5, in pixels
};
