// The high-score file.
#pragma once

void LoadSavedScores();
void UpdateSavedScores();
