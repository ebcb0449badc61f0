// The level of the current game, set by the front end and the mission script before a game starts
// and read by the loaders and renderers. Owned by the game starts (frontend_loop.cpp).
#pragma once

// 0 to 3 the cities, 4 the driving test (interview), 5 training, 6 and 7 further city levels.
extern int GameLevel;
