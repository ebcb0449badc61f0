// The high-score tables of the driving games: five entries per table for the cross-town
// checkpoint race and trail blazer (8 routes each), survival and carnage (4 cities each) and the
// dirt-track time trial (4 tracks), and one best lap per dirt track. The end of a game offers the
// result (CheckForRecord, AddScore), UpdateSavedScores writes them to "SCORES.HI" in the user-data
// root (shared by every profile; entries carry the player's name), and every start of the front
// end clears and reloads them (LoadSavedScores). The lap displays and the high-score screens read
// them through GetHighScoreTable. Game thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "Core/shared/mission_timer.h"

struct GAME_SCORE;

// One entry, stored as it is in memory (44 bytes, little-endian, field by field).
struct HIGHSCORE_ENTRY {
    uint32_t unused;      // never written by the tables; zero when fresh, else as the file held it
    char name[12];        // the player's name: at most 11 characters and a NUL
    int32_t score;        // 0 in best-lap entries
    MISSION_TIMER time;   // the result's time; flags 8 marks the entry in use, anything else empty
};
inline constexpr size_t kHighScoreEntryBytes = 44;
static_assert(sizeof(HIGHSCORE_ENTRY) == kHighScoreEntryBytes);
static_assert(offsetof(HIGHSCORE_ENTRY, name) == 4);
static_assert(offsetof(HIGHSCORE_ENTRY, score) == 16);
static_assert(offsetof(HIGHSCORE_ENTRY, time) == 20);

inline constexpr int kScoresPerTable = 5;
inline constexpr uint32_t kEntryInUse = 8;   // the time's flags word of an entry in use
inline constexpr uint32_t kHighScoresMagic = 0x53435245;
inline constexpr uint32_t kHighScoresVersion = 3;
inline constexpr size_t kHighScoresFileBytes = 6352;
inline constexpr const char* kHighScoresFile = "SCORES.HI";

extern HIGHSCORE_ENTRY CheckpointScores[40];    // kind 2: 8 routes x 5
extern HIGHSCORE_ENTRY TrailblazerScores[40];   // kind 1: 8 routes x 5
extern HIGHSCORE_ENTRY SurvivalScores[20];      // kind 3: 4 cities x 5
extern HIGHSCORE_ENTRY DirtTrackScores[20];     // kinds 11 (and 6): 4 tracks x 5
extern HIGHSCORE_ENTRY CarnageScores[20];       // kind 7: 4 cities x 5
extern HIGHSCORE_ENTRY BestLapScores[4];        // kind 12: 4 tracks x 1
// The first entry of each table: 0-7 checkpoint, 8-15 trail blazer, 16-19 survival, 20-23 dirt
// track, 24-27 carnage, 28-31 best lap.
extern HIGHSCORE_ENTRY* HighScores[32];
// Kind and index of the table last entered by AddScore or shown by the screens; 1 and 0 at start.
extern int32_t highscore_type;
extern int32_t highscore_index;

// Clears every table and sets the table pointers: all tables empty.
void InitialiseHighScores();
// The 6352 bytes of "SCORES.HI": magic, 8 zero bytes, version 3, then the six arrays in the order
// above, every entry whole.
std::vector<uint8_t> SerialiseHighScores();
// Takes a whole "SCORES.HI" into the tables. False, with the reason in `why`, for another size, a
// foreign magic or version, or a name without its NUL; the tables are then untouched.
bool ParseHighScores(std::span<const uint8_t> bytes, std::string* why);
// Writes the tables to an open file; 1, or 0 when the file could not take them.
int SaveHighScores(FILE* file);
// Reads the tables from the file's position to its end: 1 when they were taken; 0 (the file back
// at that position, the tables untouched) for anything but a whole, valid tables record.
int LoadHighScores(FILE* file);

// The first entry of the table of `kind` (1, 2, 3, 6, 7, 11, 12) and `index` (route, city or
// track); null, logged, for a kind without tables or an index outside the kind's tables.
HIGHSCORE_ENTRY* GetHighScoreTable(int kind, int index);
// The position (0 best to 4) that `result` would take in the table of `kind` and `index`, or -1;
// sets the result's table pointer to the table it looked at (null when there is none).
int FindPlayerScorePosition(GAME_SCORE* result, int kind, int index);
// 1 when a cheat that bars records is switched on.
int CheckIfCheating();
// The table the current result (global_score) enters, its position in `*position`; with `best_lap`
// the best-lap table of a time trial. Null when it enters none.
HIGHSCORE_ENTRY* CheckForRecord(int* position, int best_lap);
// Writes the current result (and its best lap) into its tables under the current profile's name.
void AddScore();
// Back to program start (tests): tables empty, kind 1, index 0.
void ResetHighScores();
