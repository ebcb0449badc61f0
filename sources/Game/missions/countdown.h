// The countdown of a mission start: the 3-D words "3", "2", "1" and GO with their sounds, GO
// completing the running objective, and the word drawing it shares with the checkpoint race. The
// mission script starts it; MissionHandler ticks it, the game loop draws it. Its sounds go through
// the simulation's sound record (car_sound.h), its words through the missions' drawing record
// (mission_draw.h); without them the countdown runs silent and undrawn, with the same state.
#pragma once
#include <cstdint>

// The word (0, 1, 2 count down "3", "2", "1", 3 is GO, 5 a further word shown until the mission
// ends) and its frame counter (0 when nothing is shown). The mission script starts a word by
// setting the word and frame 1.
struct TEXT3D {
    int32_t word;
    int32_t frame;
};
extern TEXT3D text3d;
// One tick of the countdown, while its frame counter is nonzero: the words' sounds, the next
// word every 29 ticks, and GO completing the mission's objective (objective 0x7FFF of the shared
// mission record).
void Handle3dText();
// Draws the countdown word while it runs.
void Draw3dText();
// Draws countdown word `word` (the renderers' word drawing).
void DrawWord(int word);
