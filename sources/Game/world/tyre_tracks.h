// Tyre tracks and the car shadow.
#pragma once

void InitTyreTracks();
void InitShadow();
void DrawTyreTracks();
