// The interview's and the training's display, drawn each frame after the mission displays: the
// stopwatch counting down the 90 seconds, the paper task sheet (an image per language and
// difficulty) with its strike-throughs, red crosses for the damage marks, on the easy difficulty a
// help line for the next task, the test's messages, and the ghost trail's ribbon. The state it
// draws is the simulation's (Game/missions/interview.h, interview_display.h). Game thread, between
// the frame's start and end.
#pragma once
#include <cstdint>

#include "Engine/images_support/image_loaders.h"

struct TEXTURE_DETAILS;

extern int32_t bIsIviewTextureLoaded;
extern _tag_ImageTexture_GL glTexture_IviewTexture;

// Per frame: on level 5 the ghost trail in training; on level 4 the trail in the practice run, then
// the stopwatch, the sheet and the message; nothing on other levels.
void DisplayTrainingData();
void DrawStopwatch();
void DrawTasks();
// The ribbon: each entry's points into camera space, the pairs of consecutive valid entries from
// the newest back whose four depths exceed 50 projected and handed to the device's clipped-triangle
// entry point, and drawn by the renderer (DrawGhostTrail_NEW).
void DrawGhostTrail();
// The sheet image of the player's language and difficulty; 1 once loaded. Only while the interview
// or training runs; a failed load is tried again on the next call.
int LoadIviewTaskTexture();
// Frees the sheet image (every game start).
void UnloadIviewTaskTexture();
// Part of a texture (`shown` of its `full` texels across) at a sheet position.
void DrawTexturedQuadEx(const TEXTURE_DETAILS* t, int shown, int full, float x, float y);
// A texture rectangle at a 640 x 480 design position in colour (red, green, blue): the director's
// DrawScaledTexturedQuadSize (director_draw.h) at scale 1.
void DrawScaledTexturedQuad(float x, float y, const TEXTURE_DETAILS* t, int red, int green, int blue);
