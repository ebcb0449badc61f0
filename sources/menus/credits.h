// The credits roll.
#pragma once

void ControlCredits();   // one step per tick
void DrawCredits();      // each frame
