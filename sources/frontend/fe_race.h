// The first edition's game-choice screens, which lead from a main-menu row to a running game: the
// driving-games list, the dirt-track mode, the city and variant of a driving game, the take-a-ride
// city, the cheat car, day or night, and training. Members of the screen family of fe_menu.h; what
// they decide is the game type in global_score, GameMode, day or night, the cheat car and whether
// the result is offered to the high-score tables. Only the main menu's rows enter them, and the
// running game never chooses those, so each is reached through its Select function alone.
// Game thread only.
#pragma once
#include <cstdint>

// 1 at start: a driving game started from the race choice offers its result to the high-score
// tables (AddScore) when it ends.
extern int32_t want_score;

// The screens (0 when backed out of, else the value that ended them, 1 after a game ran).
int32_t SelectDrivingGames();    // leaving it always sets the game type back to 0
int32_t SelectDirtTrackMode();   // practice (type 6) or time trial (type 11)
int32_t SelectRace();            // by the game type already in global_score
int32_t SelectTakeARide();       // leaving it sets the game type and the cheat car back to 0
int32_t SelectCheatCars();
int32_t SelectDayNight();
int32_t SelectTraining();        // starts the desert training on its first pass

// The race choice's state: 0 one row per city with its picture, 1 two rows per city with its
// picture, 2 one row per dirt track without picture; the car the cheat-car choice shows (0 to 17,
// never 15).
int32_t RaceMenuMode();
int32_t CheatCarChoice();

// Start state of the module (tables as built, first cheat car).
void ResetFrontendRaceModule();
