// Loading and saving the high-score tables as a whole file in the user-data root.
#include "saves/scores.h"

#include "saves/high_scores.h"
#include "saves/store_files.h"

void LoadSavedScores() {
    InitialiseHighScores();
    std::vector<uint8_t> bytes;
    // Reads a little past the tables' size, so that a longer file is refused rather than cut.
    if (ReadStoreFile(kHighScoresFile, 2 * kHighScoresFileBytes, bytes) != StoreRead::kRead) return;
    std::string why;
    if (!ParseHighScores(bytes, &why)) RefuseStoreFile(kHighScoresFile, why, "the tables start empty");
}

void UpdateSavedScores() { WriteStoreFile(kHighScoresFile, SerialiseHighScores()); }
