#include "Game/shell/game_loop.h"

int game_frame = 0;
