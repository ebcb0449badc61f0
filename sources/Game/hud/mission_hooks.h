// Installs what the mission script asks of the game's upper layers: mission sounds, the 2-D
// text of its messages and timer, the player's pad stop, the score's valid flag, the videos, the
// navigator's switch and the countdown's sounds and words. Called with the other world hooks at every game's start.
#pragma once

void InstallMissionHooks();
