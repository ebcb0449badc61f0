// The first edition's main menu and the screens of its branch: new game, load game, replay, load
// replay and scores, with the main menu's quit confirmation. Members of the screen family of
// fe_menu.h. The front-end loop resets the main menu's rows once before its first pass; nothing
// else of this module runs in the game (the menu-input step never chooses a row), so each screen is
// reached through its Select function alone. Game thread only.
#pragma once
#include <cstdint>

struct FMENU;
struct FPOLY;
struct FTEXT;

// The main menu's tables: eight rows in a ring (new game, scores, options, take a ride, driving
// games, cheats, training, replay); a background picture, seven icons and the end; the description
// line centred at (320, 395) and the two answers of the quit confirmation.
FMENU* FrontendMainMenu();
FPOLY* FrontendMainMenuPictures();
FTEXT* FrontendMainMenuTexts();
// The quit confirmation's two rows, cancel (-1) and quit (1).
FMENU* FrontendQuitMenu();
// The front-end loop's one reset: fills the quit answers and resets the main menu's rows at row 0
// (every icon at its first variant, then new game highlighted with its description).
void ResetFrontendMainMenu();

// A dispatcher nothing calls: row 0 runs SelectNewGame and row 6 SelectTraining as sub-screens of
// the main menu; any other row number is returned unchanged.
int32_t ChooseMenu(int32_t row);
// Nothing calls it: closes the screen, plays attract demo `index` (-1 the next in turn) and reopens
// the main menu when `index` is -1.
void DoRollingDemo(int32_t index);

// The screens (0 when backed out of, else the value that ended them, 1 after a game ran).
int32_t SelectNewGame();      // starts a new story on its first pass
int32_t SelectLoadGame();     // eight save slots
int32_t SelectLoadReplay();   // eight replay slots
int32_t SelectReplay();       // load a replay, or one of the four attract chases
int32_t SelectScores();       // the five kinds of high-score table
// The load screens' captions: each slot's caption or string 13 for an empty or damaged slot.
void SetOptionsLoadGame();
void SetOptionsLoadRep();

// Start state of the module's screens (tables as built, no slot chosen, no error shown).
void ResetFrontendMainModule();
