// The high-score file.
#pragma once
#include <cstdint>

void LoadSavedScores();
void UpdateSavedScores();

// Kind and index of the high-score table last entered or shown (1 and 0 at start).
extern int32_t highscore_type;
extern int32_t highscore_index;
// Writes the current result (global_score) and its best lap into their tables.
void AddScore();
