// The interview's and the training's display: the stopwatch counting down the 90 seconds, the
// paper task sheet (an image per language and difficulty) whose lines are struck through as tasks
// are done, red crosses for the damage marks, on the easy difficulty a help line for the next task,
// the test's messages, and the ghost trail's ribbon. The frame calls DisplayTrainingData (after the
// mission displays), the tick HandleCrossouts; every game start UnloadIviewTaskTexture (mission.h).
// The text printing and the renderers' quads and ribbon come through INTERVIEW_DRAW_HOOKS, which
// the game layer installs. Game thread only.
#pragma once
#include <cstdint>
#include <string>

#include "Engine/images_support/image_loaders.h"

struct TEXTURE_DETAILS;

// The sheet's textures of the level ("ELPAPEL", "LINE", "CROSS") and the stopwatch's, or null.
extern TEXTURE_DETAILS* gTasksTexture;
extern TEXTURE_DETAILS* gLineTexture;
extern TEXTURE_DETAILS* gCrossTexture;
extern TEXTURE_DETAILS* gStopwatchTexture;
extern int32_t CrossoutTimers[11];        // each task's strike-through length in LINE texels
extern int32_t bIsIviewTextureLoaded;
extern _tag_ImageTexture_GL glTexture_IviewTexture;

// The strike-through of each task on each difficulty's sheet: x0, x1, y0, y1 in design units
// (-100 four times: not on that sheet).
struct CROSSOUT_LINE {
    int x0, x1, y0, y1;
};
inline constexpr CROSSOUT_LINE kCrossoutsNormal[11] = {
    {21, 79, 26, 36},  {17, 91, 39, 49},     {18, 67, 52, 62},     {21, 59, 65, 75},
    {23, 58, 78, 88},  {20, 109, 91, 101},   {25, 71, 104, 114},   {25, 101, 117, 127},
    {31, 62, 130, 140}, {-100, -100, -100, -100}, {-100, -100, -100, -100}};
inline constexpr CROSSOUT_LINE kCrossoutsEasy[11] = {
    {21, 79, 69, 79},  {17, 91, 82, 92},   {-100, -100, -100, -100}, {-100, -100, -100, -100},
    {-100, -100, -100, -100}, {-100, -100, -100, -100}, {-100, -100, -100, -100}, {25, 101, 56, 66},
    {-100, -100, -100, -100}, {31, 130, 43, 53}, {31, 62, 97, 107}};
// The help line's order: {help text id, task}.
struct HELP_ENTRY {
    int text;
    int task;
};
inline constexpr HELP_ENTRY kHelpOrder[11] = {{371, 9}, {369, 7}, {362, 0}, {363, 1}, {364, 2}, {365, 3},
                                             {366, 4}, {367, 5}, {368, 6}, {370, 8}, {372, 10}};

// What the display needs of the layers above (a null slot draws nothing of that kind).
struct INTERVIEW_DRAW_HOOKS {
    // A text at a 640 x 480 design point, font and justification mode as the HUD's printer takes them.
    void (*text)(const char* text, int x, int y, int font, int mode, int red, int green, int blue);
    // The texture rectangle `t` of its page at screen (x, y) (landscape pixels), each texel scaled by
    // (x_scale, y_scale), tinted by the colour, alpha tested.
    void (*page_quad)(float x, float y, float x_scale, float y_scale, const TEXTURE_DETAILS* t, int red, int green,
                      int blue);
    // The ghost trail's ribbon: the pairs (b, r) of gGhostTrail entries whose view points were set by
    // this frame's DrawGhostTrail, `count` of them, additively in the 3-D view.
    void (*ghost_strips)(const int (*pairs)[2], int count);
};
void SetInterviewDrawHooks(const INTERVIEW_DRAW_HOOKS& hooks);

// Strike-throughs back to 0 (each interview start).
void ResetCrossouts();
// Looks up the sheet's and the stopwatch's textures in the level.
void FindInterviewTextures();
void DisplayTrainingData();
void DrawStopwatch();
void DrawTasks();
void HandleHelpMessages();
void HandleCrossouts();
void DrawGhostTrail();
// The stopwatch's text: " %02d:%02d" of the time left.
std::string StopwatchText();
// The sheet image's file name for a language pack and difficulty (0 normal, 1 easy).
std::string IviewTaskTextureName(int language, int difficulty);
int LoadIviewTaskTexture();
void UnloadIviewTaskTexture();
// The help line shown now (its text id), or 0 when none is; for tests.
int HelpLineShown();
// Part of a texture (`shown` of its `full` texels across) at a sheet position.
void DrawTexturedQuadEx(const TEXTURE_DETAILS* t, int shown, int full, float x, float y);
// A texture rectangle at a 640 x 480 design position, scaled.
void DrawScaledTexturedQuadSize(float x, float y, float x_scale, float y_scale, const TEXTURE_DETAILS* t, uint32_t colour);
void DrawScaledTexturedQuad(float x, float y, const TEXTURE_DETAILS* t, int red, int green, int blue);
