// Markers the renderers draw for other parts of the game: the countdown word of checkpoint races
// and mission ends, and the spinning flag. Game thread only, inside the frame drawing.
#pragma once

struct MODEL;
struct VECTOR;

// Countdown word `index`: 0, 1, 2 show "3", "2", "1"; 3, 4, 5 the localised texts 379, 377 and
// 378; any larger index shows nothing. White, in the middle of the screen's lower half.
void DrawWord_NEW(unsigned int index);
// Draws `model` at the camera-relative camera-space `position`, blended additively and turned by
// the flag's spin angle, which moves on 30 (of 4096) each call.
void DrawFlag_NEW(const MODEL* model, const VECTOR* position);
// The flag's drawer for the rest of the game: forwards to DrawFlag_NEW. Nothing calls it now.
void DrawFlag(const MODEL* model, const VECTOR* position);
