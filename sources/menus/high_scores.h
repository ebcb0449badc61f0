// The texts of one high-score table, built from the tables of saves/high_scores.h for the table
// of highscore_type and highscore_index: the caption (game and course), the column headers, the
// five rows and, for the dirt-track time trial, the best-lap line. They are filled into a list of
// first-edition text items (frontend/fe_menu.h) that points into the tables and into this
// module's buffers, and the list is handed to the high-score table screen, which copies the texts
// into its movie (menus/high_score_screens.h). The first edition's own display of that list is
// kept but never reached. Game thread only.
#pragma once
#include <cstdint>

struct FTEXT;

inline constexpr int kHighScoreTextItems = 30;   // the last one is the end mark
inline constexpr int kHighScoreCaptionBytes = 64;
inline constexpr int kHighScoreLineBytes = 43;   // best-lap label and time
inline constexpr int kHighScoreCellBytes = 32;   // one row's text of a column

// The text items of the shown table, by index:
//   0 caption (game and course); 2, 6, 10, 14, 18 the names of rows 1 to 5; 3, 7, 11, 15, 19 their
//   flags column; 4, 8, 12, 16, 20 their time column (carnage: the score); 21 and 23 the first
//   edition's previous and next arrows (their text cleared); 24 name header, 25 flags header,
//   26 time (or score) header, 27 best-lap label, 28 best-lap time. The others (the row labels
//   "1:" to "5:" and the "/" between the arrows) belong to the first edition's layout.
extern FTEXT textitems[kHighScoreTextItems];
extern int32_t max_tables;                                 // tables of the shown kind: 8 or 4
extern char caption[kHighScoreCaptionBytes];               // "<game>: <course>"
extern char misctext1[5][kHighScoreCellBytes];             // the flags column (trail blazer)
extern char misctext2[5][kHighScoreCellBytes];             // the time column, or carnage's money
extern char misctext3[kHighScoreLineBytes];                // "<best lap>: <name>"
extern char misctext4[kHighScoreLineBytes];                // the best lap's time
extern int32_t gHighScoreScreen;                           // the first edition's screen flag

// Fills the text items for highscore_type and highscore_index and hands them to the table screen
// (SwfHighScoresTable_GrabTextitems); nothing for a kind without tables (only 1, 2, 3, 7 and 11
// have them). An index outside the kind's tables fills the headers and shows five empty rows
// (logged).
void SetOptionsHighScore();
// Step highscore_index to the next (after the last, back to the first) or the previous (before the
// first, to the last) of max_tables tables, then SetOptionsHighScore.
void MenuHandlerSelectHighScoreNext();
void MenuHandlerSelectHighScorePrev();

// The first edition's high-score display of the table highscore_type / highscore_index: the
// screen flag set, the texts filled, the next and previous rows reset and the item lists made
// current (with the screen clear on for that call). Returns -1. Nothing in the live game calls it.
int32_t SelectShowHighscore();
// The first edition's item lists made current, the flag set and read; nothing calls them.
void FrontendInitMenuHighScore();
void SetHighScoreScreen(int32_t on);
int32_t IsHighScoreScreen();

// Back to the start of a run (tests): texts, buffers and flag empty, max_tables 0.
void ResetHighScoreTexts();
