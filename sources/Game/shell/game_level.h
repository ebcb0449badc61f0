// The city of the current game, set by the front end before a game starts and read by the loaders
// and renderers.
#pragma once

// 0 to 5: the cities, 4 the driving test (interview), 5 training.
extern int GameLevel;
