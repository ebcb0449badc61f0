// The high-score file "SCORES.HI" of the user-data root, shared by every profile (the tables and
// their format are high_scores.h). The front end loads it at each start and saves it when it ends
// and after each ranked game.
#pragma once

// Clears the tables, then takes "SCORES.HI" when it exists; a damaged file is refused (logged, kept
// aside) and the tables stay empty.
void LoadSavedScores();
// Writes the tables to "SCORES.HI" through the durable save.
void UpdateSavedScores();
