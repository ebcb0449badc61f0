/*
 * Turns saved high scores into display texts for two users: the text-item menu set up here and the
 * movie's table screen. SetOptionsHighScore is the centre: from the current type and index it
 * looks up what that kind shows, formats the records into static buffers, points the text items at
 * them and hands the list to the movie screen. Stepping moves the index and runs it again. The
 * items and buffers are shared and overwritten by each refill, so a screen that copies them has to
 * copy again afterwards.
 */
#include "menus/high_scores.h"

#include <cstdio>
#include <cstring>

#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/touch_routing.h"
#include "frontend/fe_menu.h"
#include "menus/high_score_screens.h"
#include "saves/high_scores.h"

namespace {
constexpr int FE_HIGH_TRAIL_BLAZER = 28, FE_HIGH_SURVIVAL = 29, FE_HIGH_DIRT_TRACK = 30, FE_HIGH_CARNAGE = 31;
constexpr int FE_HIGH_NAME = 32, FE_HIGH_SCORE = 33, FE_HIGH_FLAGS = 34, FE_HIGH_TIME = 35;
constexpr int FE_HIGH_CHECKPOINT = 377, FE_HIGH_BEST_LAP = 180;
constexpr int FE_MIS_MIAMI_1 = 121, FE_MIS_MIAMI = 129, FE_MIS_TRACK_1 = 133;
// Best laps are a kind of their own, read alongside the dirt track's. It has no row in kKinds, so
// it cannot be shown as a table itself.
constexpr int kBestLapKind = 12;
constexpr int kFrench = 1;

// Item 0 is the caption, items 1 to 20 are five rows of four, 21 to 23 are the arrows with the "/"
// between them, and the headers start at 24. These positions, and their copies in
// high_score_screens.cpp, must follow the order of HIGHSCORE_TEXT_ITEMS.
constexpr int kCaptionItem = 0, kPrevArrowItem = 21, kNextArrowItem = 23;
constexpr int kNameHeader = 24, kFlagsHeader = 25, kTimeHeader = 26, kBestLapLabel = 27, kBestLapTime = 28;

// What a kind's table shows.
struct KindTexts {
    int kind;
    int tables;          // max_tables
    int game;            // string of the game
    int first_course;    // string of course 0; course n is first_course + n
    bool flags_column;   // trail blazer's flags (its score)
    bool money;          // the time column shows the score as money (carnage)
    bool best_lap;       // the dirt track's best-lap line
};
// The table counts fix the range of course names: kinds 1 and 2 use strings 121 to 128, kinds 3
// and 7 use 129 to 132, and kind 11 uses 133 to 136. Raising a count without adding strings would
// run into the next range.
constexpr KindTexts kKinds[] = {
    {1, 8, FE_HIGH_TRAIL_BLAZER, FE_MIS_MIAMI_1, true, false, false},
    {2, 8, FE_HIGH_CHECKPOINT, FE_MIS_MIAMI_1, false, false, false},
    {3, 4, FE_HIGH_SURVIVAL, FE_MIS_MIAMI, false, false, false},
    {7, 4, FE_HIGH_CARNAGE, FE_MIS_MIAMI, false, true, false},
    {11, 4, FE_HIGH_DIRT_TRACK, FE_MIS_TRACK_1, false, false, true},
};

const KindTexts* TextsOfKind(int kind) {
    for (const KindTexts& k : kKinds)
        if (k.kind == kind) return &k;
    // Kinds without a row, such as 0 or the best-lap kind 12, end here, and SetOptionsHighScore
    // then changes nothing.
    return nullptr;
}

// Decides between real figures and dashes: the time and score of an entry not in use are not
// shown.
bool InUse(const HIGHSCORE_ENTRY& e) { return e.time.flags == kEntryInUse; }

// "%s: %s", or "%s : %s" with the French pack, cut to the buffer.
void JoinTexts(char* out, size_t size, const char* a, const char* b) {
    std::snprintf(out, size, GetCurrentStringMngPack() == kFrench ? "%s : %s" : "%s: %s", a, b);
}

// The first edition's layout: a caption, five numbered rows of name, flags and time, the column
// headers above them, the best-lap line and the two arrows with a "/" between them below.
#define HIGHSCORE_ROW(label, y)                                                                     \
    TextItem(80, y, kStylePlain, kPlaceLeft, label), TextItem(120, y, kStylePlain, kPlaceLeft),     \
        TextItem(440, y, kStylePlain, kPlaceRight), TextItem(580, y, kStylePlain, kPlaceRight)
// One list initialises both the working items and the constant copy that ResetHighScoreTexts
// restores from, so the two cannot drift apart.
#define HIGHSCORE_TEXT_ITEMS                                                                               \
    {TextItem(320, 40, kStylePlain, kPlaceCentred),    HIGHSCORE_ROW("1:", 130),                            \
     HIGHSCORE_ROW("2:", 170),                         HIGHSCORE_ROW("3:", 210),                            \
     HIGHSCORE_ROW("4:", 250),                         HIGHSCORE_ROW("5:", 290),                            \
     TextItem(280, 440, kStyleResting, kPlaceCentred), TextItem(320, 440, kStylePlain, kPlaceCentred, "/"), \
     TextItem(360, 440, kStyleResting, kPlaceCentred), TextItem(120, 90, kStylePlain, kPlaceLeft),          \
     TextItem(440, 90, kStylePlain, kPlaceRight),      TextItem(580, 90, kStylePlain, kPlaceRight),         \
     TextItem(120, 380, kStylePlain, kPlaceLeft),      TextItem(580, 380, kStylePlain, kPlaceRight),        \
     TextEnd()}
constexpr FTEXT kStartItems[kHighScoreTextItems] = HIGHSCORE_TEXT_ITEMS;

// Wraps at both ends and rebuilds the texts. With 8 tables, 7 + 1 = 8 becomes 0, and 0 - 1 = -1
// becomes 7. max_tables comes from the last SetOptionsHighScore, so that must have run for the
// current kind first.
void Step(int by) {
    highscore_index += by;
    if (highscore_index >= max_tables) highscore_index = 0;
    if (highscore_index < 0) highscore_index = max_tables - 1;
    SetOptionsHighScore();
}

// The first edition's next and previous rows: their arrows highlighted (3) or resting (2).
int32_t next_selfunc(int32_t) {
    SetTextStyle(textitems, kNextArrowItem, kStyleSettingHighlighted);
    return 0;
}
int32_t next_unselfunc(int32_t) {
    SetTextStyle(textitems, kNextArrowItem, kStyleResting);
    return 0;
}
int32_t prev_selfunc(int32_t) {
    SetTextStyle(textitems, kPrevArrowItem, kStyleSettingHighlighted);
    return 0;
}
int32_t prev_unselfunc(int32_t) {
    SetTextStyle(textitems, kPrevArrowItem, kStyleResting);
    return 0;
}
int32_t next_choosefunc() {
    Step(1);
    return kChooseStay;
}
int32_t prev_choosefunc() {
    Step(-1);
    return kChooseStay;
}

// The next row comes before the previous one here, although its arrow stands to the right of the
// other (x 360 against 280).
FMENU highscore_menufunc[] = {
    {next_selfunc, next_unselfunc, next_choosefunc, 1, 1, 0, 0},
    {prev_selfunc, prev_unselfunc, prev_choosefunc, 0, 0, 1, 1},
    RowEnd(),
};
int32_t highscore_selection = 0;
FPOLY highscore_polyitems[] = {PictureEnd()};
}  // namespace

FTEXT textitems[kHighScoreTextItems] = HIGHSCORE_TEXT_ITEMS;
int32_t max_tables = 0;
// The text items keep pointers into these buffers after SetOptionsHighScore returns, so they must
// have static storage. Each row has its own cells because all five rows are on show together.
char caption[kHighScoreCaptionBytes] = {};
char misctext1[5][kHighScoreCellBytes] = {};
char misctext2[5][kHighScoreCellBytes] = {};
char misctext3[kHighScoreLineBytes] = {};
char misctext4[kHighScoreLineBytes] = {};
int32_t gHighScoreScreen = 0;

// Expects highscore_type and highscore_index to be set. The index is used as it comes, for both
// the course name and the table, so it must lie from 0 to the kind's table count - 1; Step wraps
// it and the movie screen starts it at 0.
void SetOptionsHighScore() {
    const KindTexts* k = TextsOfKind(highscore_type);
    if (!k) return;
    const int index = highscore_index;
    max_tables = k->tables;

    textitems[kNameHeader].text = GetStringByID(FE_HIGH_NAME);
    textitems[kFlagsHeader].text = k->flags_column ? GetStringByID(FE_HIGH_FLAGS) : "";
    textitems[kTimeHeader].text = GetStringByID(k->money ? FE_HIGH_SCORE : FE_HIGH_TIME);
    // Emptied for every kind, since the items still point at the best-lap texts if the dirt track
    // was shown before.
    textitems[kBestLapLabel].text = "";
    textitems[kBestLapTime].text = "";
    if (k->best_lap) {
        // The best-lap tables share the dirt track's course index, and only the first entry is
        // shown.
        const HIGHSCORE_ENTRY* lap = GetHighScoreTable(kBestLapKind, index);
        JoinTexts(misctext3, sizeof misctext3, GetStringByID(FE_HIGH_BEST_LAP), lap ? lap->name : "");
        // A missing table or an unused entry gives dashes. Minutes are not padded here: 1 minute,
        // 5 seconds and 7 hundredths reads "1:05:07", while the rows below would show "01:05:07".
        if (lap && InUse(*lap))
            std::snprintf(misctext4, sizeof misctext4, "%d:%02d:%02d", int(lap->time.minutes), int(lap->time.seconds),
                          int(lap->time.hundredths));
        else
            std::snprintf(misctext4, sizeof misctext4, "--:--:--");
        textitems[kBestLapLabel].text = misctext3;
        textitems[kBestLapTime].text = misctext4;
    }

    // For the dirt track at index 2 this joins string 30 with string 133 + 2 = 135.
    JoinTexts(caption, sizeof caption, GetStringByID(k->game), GetStringByID(k->first_course + index));
    textitems[kCaptionItem].text = caption;
    textitems[kPrevArrowItem].text = "";
    textitems[kNextArrowItem].text = "";

    const HIGHSCORE_ENTRY* table = GetHighScoreTable(k->kind, index);
    // A missing table is logged but does not stop the refill: the rows get empty names and dashes,
    // so nothing from the previous table stays on screen.
    if (!table) LogFailure("High scores: no table %d of kind %d to show; its rows are shown empty", index, k->kind);
    for (int row = 0; row < kScoresPerTable; ++row) {
        const HIGHSCORE_ENTRY* e = table ? &table[row] : nullptr;
        const bool used = e && InUse(*e);
        // Skips the caption and the row's number label: row 0 starts at item 2, row 4 at item 18.
        // The labels "1:" to "5:" are never rewritten.
        FTEXT* items = &textitems[2 + 4 * row];   // name, flags, time
        items[0].text = e ? e->name : "";
        char* time = misctext2[row];
        if (k->money) {
            if (used)
                std::snprintf(time, kHighScoreCellBytes, "%s", GetLangStringByValue(e->score));
            else
                std::snprintf(time, kHighScoreCellBytes, "-");
        } else if (used) {
            std::snprintf(time, kHighScoreCellBytes, "%02d:%02d:%02d", int(e->time.minutes), int(e->time.seconds),
                          int(e->time.hundredths));
        } else {
            std::snprintf(time, kHighScoreCellBytes, "--:--:--");
        }
        items[2].text = time;
        // Cleared first because the item may still point at a trail blazer score from an earlier
        // refill.
        items[1].text = "";
        if (k->flags_column) {
            if (used)
                std::snprintf(misctext1[row], kHighScoreCellBytes, "%d", int(e->score));
            else
                std::snprintf(misctext1[row], kHighScoreCellBytes, "-");
            items[1].text = misctext1[row];
        }
    }
    // The list is the same on each call, but the two flags change with the kind, so they are
    // handed over again. Carnage passes 0 for the time column because it holds money.
    SwfHighScoresTable_GrabTextitems(textitems, k->flags_column ? 1 : 0, k->money ? 0 : 1);
}

void MenuHandlerSelectHighScoreNext() { Step(1); }
void MenuHandlerSelectHighScorePrev() { Step(-1); }

// Opens the text-item version of the screen. The texts are filled before FrontendInitMenu receives
// the items, for whatever type and index are current.
int32_t SelectShowHighscore() {
    gHighScoreScreen = 1;
    SetOptionsHighScore();
    highscore_selection = 0;
    ResetMenu(highscore_menufunc, 0);
    // do_clear is forced on for this one FrontendInitMenu call and then put back, so the caller's
    // setting survives.
    const unsigned char saved_clear = do_clear;
    do_clear = 1;
    FrontendInitMenu(highscore_polyitems, textitems);
    do_clear = saved_clear;
    return -1;
}

// Sets up the same items again without refilling them, and leaves do_clear as the caller has it.
void FrontendInitMenuHighScore() { FrontendInitMenu(highscore_polyitems, textitems); }
void SetHighScoreScreen(int32_t on) { gHighScoreScreen = on; }
int32_t IsHighScoreScreen() { return gHighScoreScreen; }

// Restores the items to their starting texts and styles, which also drops their pointers into the
// buffers emptied below. highscore_type and highscore_index are left alone, so a new table needs
// SetOptionsHighScore again.
void ResetHighScoreTexts() {
    for (int i = 0; i < kHighScoreTextItems; ++i) textitems[i] = kStartItems[i];
    max_tables = 0;
    caption[0] = misctext3[0] = misctext4[0] = '\0';
    for (int r = 0; r < 5; ++r) misctext1[r][0] = misctext2[r][0] = '\0';
    gHighScoreScreen = 0;
    highscore_selection = 0;
}
