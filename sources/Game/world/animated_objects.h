// Animated objects and neon.
#pragma once

void InitAnimatingObjects();
void DoNeonColourCycle();
