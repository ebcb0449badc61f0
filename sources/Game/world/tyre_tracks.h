// Tyre tracks and the car shadow: the game start's set-up and the frame's drawing.
#pragma once

// Empties the four rings and prepares the "SKID" picture (without it tracks draw untextured).
void InitTyreTracks();
// Prepares the "CARSHAD" picture's corners for the car renderer.
void InitShadow();
// Draws every segment of the four rings (the tyre-track renderer).
void DrawTyreTracks();
