// The drawing of the game modes' objects: the event objects of the level's event script
// (events.h) and the live cones of trail blazer (trail_blazer.h), each model batched with the
// level's other models. The renderers' wiring installs them into the modules; the frame calls them
// through DisplayEvents and DrawTrailblazer. Game thread.
#pragma once

struct TRAIL_DATA;

// Draws every active event's objects that are not destroyed and have a model of the level; the
// objects drawn (for tests).
int DisplayEvents_NEW();
// Draws `count` cones from `first` with level model `model`, each culled by the view frustum; the
// cones drawn (for tests).
int DrawTrailblazer_NEW(const TRAIL_DATA* cones, int first, int count, int model);
// The ghost trail's ribbon (interview.h): each pair (b, r) of gGhostTrail entries whose view points
// this frame's DrawGhostTrail set, as a quad from b's edge points to r's in their colours,
// additively, depth writes off, textured with "GHOST" when the level has it. The quads drawn.
int DrawGhostTrail_NEW(const int (*pairs)[2], int count);
