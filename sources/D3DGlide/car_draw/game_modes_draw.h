// The drawing of the game modes' objects: the event objects of the level's event script
// (events.h) and the live cones of trail blazer (trail_blazer.h), each model batched with the
// level's other models. Installed into the modules at start-up (InstallGameModeDrawing); the frame
// calls them through DisplayEvents and DrawTrailblazer. Game thread.
#pragma once

struct TRAIL_DATA;

// Draws every active event's objects that are not destroyed and have a model of the level; the
// objects drawn (for tests).
int DisplayEvents_NEW();
// Draws `count` cones from `first` with level model `model`, each culled by the view frustum; the
// cones drawn (for tests).
int DrawTrailblazer_NEW(const TRAIL_DATA* cones, int first, int count, int model);
// Installs the drawers into the event and trail-blazer modules.
void InstallGameModeDrawing();
