// The route navigator: the path to the mission target shown on the map.
#pragma once

// Every 16th call recomputes the route (wall-clock milliseconds).
void CGPSNavigator_calculateWay(int milliseconds);
// Builds the navigator's junction grid for the loaded level.
void CGPSNavigator_Init();
// Clears the navigator's path.
void CGPSNavigator_resetNavigator();
// Nonzero while the navigator has the map streaming unpack road data only (its own searches).
int CGPSNavigator_IsUnpackRoadsOnly();
// Draws the way on the map being drawn (the full-screen map while it is up, else the mini map):
// the fine way when the last computation found one, else the junction way, as 3-pixel green lines
// pulsing with the map's dot size.
void CGPSNavigator_drawWay();
