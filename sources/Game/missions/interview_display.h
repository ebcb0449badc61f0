// The interview's task sheet and help line as the simulation keeps them: the sheet's textures of
// the level, each task's strike-through length (grown each tick), the help line's countdown and
// the stopwatch's text. The drawing of the stopwatch, sheet, crosses, help line, messages and the
// ghost trail is the game layer's (Game/hud/interview_draw.h). Game thread only.
#pragma once
#include <cstdint>
#include <string>

struct TEXTURE_DETAILS;

// The sheet's textures of the level ("ELPAPEL", "LINE", "CROSS") and the stopwatch's, or null.
extern TEXTURE_DETAILS* gTasksTexture;
extern TEXTURE_DETAILS* gLineTexture;
extern TEXTURE_DETAILS* gCrossTexture;
extern TEXTURE_DETAILS* gStopwatchTexture;
extern int32_t CrossoutTimers[11];        // each task's strike-through length in LINE texels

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

// Strike-throughs back to 0 (each interview start).
void ResetCrossouts();
// Looks up the sheet's and the stopwatch's textures in the level.
void FindInterviewTextures();
// Each tick on level 4: each done task's strike-through grows by 3 up to the LINE width.
void HandleCrossouts();
// One call of the help line (the tick's and the frame's alike; easy difficulty only): the text id
// of the line to show now, or 0 when none shows. The entry shown last and the appear countdown are
// kept from game to game.
int HandleHelpMessages();
// The stopwatch's text: " %02d:%02d" of the time left (00:00 once the hand is round or the test
// has failed).
std::string StopwatchText();
// The sheet image's file name for a language pack and difficulty (0 normal, 1 easy).
std::string IviewTaskTextureName(int language, int difficulty);
