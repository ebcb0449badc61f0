// The loading screen's last frame: the full screen with a blinking "tap to continue" prompt, shown
// by the loading bar at 100 % until the player taps (or presses return or keypad enter, the menus'
// key for a press) or the application is asked to quit.
#pragma once

// Runs the tap screen when the sprite font is loaded, no quit is asked for, no attract demo is
// loading (gbPlayingDemo) and the current load has not been tapped through yet
// (gLoadingBarTapTaken, which it sets); 1 when it ran, 0 (nothing drawn) otherwise. The overlay primitives' tap-screen hook (LOADING_SCREEN_HOOKS,
// installed by the game's wiring). Under the PlayTest log switch it logs "Play test: screen tap to
// continue" as it starts and "Play test: tapped to continue" as it ends.
int DrawTapScreenToContinue();
