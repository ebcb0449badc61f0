// Game initialisation and teardown: the state other subsystems read while a game is brought up.
#pragma once

extern int gGameLoading;   // nonzero while a game is loading (the view then fills the screen)
