/*
 * Runs the front end's list screens: the rows of the main menu and quit confirmation, new game,
 * loading a game or replay, demo chases and score tables. Each screen is a table of rows with
 * select, unselect and choose functions and four neighbouring rows, beside picture and text tables
 * that those functions restyle. A choose function answers kChooseStay to remain, kChooseBack to go
 * back, or another value to leave; the loops here close the screen on back and report kChooseStay
 * upward. The old row's unselect has to run before the new row's select, because rows share icons
 * and slot state.
 */
#include "frontend/fe_main.h"

#include <cstdio>
#include <cstring>

#include "Core/runtime/string_engine.h"
#include "Game/replay/demos.h"
#include "Game/replay/director.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "frontend/fe_menu.h"
#include "frontend/fe_race.h"
#include "menus/cheats.h"
#include "menus/high_scores.h"
#include "saves/game_data.h"
#include "saves/high_scores.h"
#include "saves/replays.h"
#include "saves/saved_games.h"

namespace {
constexpr int kTextError = 0, kTextEmpty = 13, kTextCancel = 3, kTextQuit = 4;
constexpr int kEscapeKey = 1, kReturnKey = 28;
constexpr int kGameTypeMission = 9;

// ---- Main menu ------------------------------------------------------------------------------

int32_t main_selection = 0;

// Picture 0, then seven icons 80 apart. kMainRows refers to them by index, so inserting a picture
// shifts its `icon` values.
FPOLY main_polyitems[] = {
    Picture(320, 0, ""),           Picture(80, 300, "FLAGICO1", 1),  Picture(160, 300, "RUSHICO1", 1),
    Picture(240, 300, "CONEICO1", 1), Picture(320, 300, "TYREICO1", 1), Picture(400, 300, "PCARICO1", 1),
    Picture(480, 300, "MCARICO1", 1), Picture(560, 300, "BRERICO1", 1), PictureEnd(),
};
FTEXT main_textitems[] = {
    TextItem(320, 395, kStylePlain, kPlaceCentred),   // the highlighted row's description
    TextItem(320, 420, kStylePlain, kPlaceCentred),   // quit confirmation: cancel
    TextItem(320, 445, kStylePlain, kPlaceCentred),   // quit confirmation: quit
    TextEnd(),
};

struct MainRow {
    int icon;              // index in main_polyitems
    const char* off;       // the icon when the row rests
    const char* on;        // the icon when it is highlighted
    int description;       // string id of the description line
};
// Rows 2 and 3 share icon 6, each with a lit picture of its own, so eight rows need seven icons.
// The row order is not the order on the screen: row 0 lights the last icon and row 1 the first.
constexpr MainRow kMainRows[8] = {
    {7, "BRERICO1", "BRERICO2", 14}, {1, "FLAGICO1", "FLAGICO2", 15}, {6, "MCARICO1", "MCARICO3", 16},
    {6, "MCARICO1", "MCARICO2", 17}, {4, "TYREICO1", "TYREICO2", 18}, {5, "PCARICO1", "PCARICO2", 19},
    {3, "CONEICO1", "CONEICO2", 20}, {2, "RUSHICO1", "RUSHICO2", 21},
};

// Mode 0 also sets demo_timer_count back to zero, so moving between rows keeps restarting the
// count; other modes change just the picture and the description.
template <int Row>
int32_t MainSelect(int32_t mode) {
    main_polyitems[kMainRows[Row].icon].texture = kMainRows[Row].on;
    main_textitems[0].text = GetStringByID(kMainRows[Row].description);
    if (mode == 0) demo_timer_count = 0;
    return 0;
}
// Rests the icon in mode 0 alone. Going from row 2 to row 3, this writes MCARICO1 and the select
// then writes MCARICO2; in the opposite order the shared icon would end up resting.
template <int Row>
int32_t MainUnselect(int32_t mode) {
    if (mode == 0) main_polyitems[kMainRows[Row].icon].texture = kMainRows[Row].off;
    return 0;
}
// The rows open their screens through here, so that OpenSubScreen gets the main menu's own
// pictures and texts along with the screen to run.
int32_t SubScreenOfMain(int32_t (*next)()) { return OpenSubScreen(next, main_polyitems, main_textitems); }
int32_t ChooseNewGameRow() { return SubScreenOfMain(SelectNewGame); }
int32_t ChooseScoresRow() { return SubScreenOfMain(SelectScores); }
int32_t ChooseOptionsRow() { return kChooseStay; }
int32_t ChooseTakeARideRow() { return SubScreenOfMain(SelectTakeARide); }
int32_t ChooseDrivingGamesRow() { return SubScreenOfMain(SelectDrivingGames); }
int32_t ChooseCheatsRow() { return SubScreenOfMain(SelectCheats); }
int32_t ChooseTrainingRow() { return SubScreenOfMain(SelectTraining); }
int32_t ChooseReplayRow() { return SubScreenOfMain(SelectReplay); }

// Left and right form a ring. Adding 7 instead of subtracting 1 keeps the sum from going below
// zero: row 0 goes left to (0 + 7) % 8 = 7, and row 7 goes right to 0. Up and down stay on the
// row.
constexpr FMENU MainRowOf(int32_t (*select)(int32_t), int32_t (*unselect)(int32_t), int32_t (*choose)(), int row) {
    return FMENU{select, unselect, choose, uint8_t((row + 7) % 8), uint8_t((row + 1) % 8), uint8_t(row), uint8_t(row)};
}
FMENU main_menufunc[] = {
    MainRowOf(MainSelect<0>, MainUnselect<0>, ChooseNewGameRow, 0),
    MainRowOf(MainSelect<1>, MainUnselect<1>, ChooseScoresRow, 1),
    MainRowOf(MainSelect<2>, MainUnselect<2>, ChooseOptionsRow, 2),
    MainRowOf(MainSelect<3>, MainUnselect<3>, ChooseTakeARideRow, 3),
    MainRowOf(MainSelect<4>, MainUnselect<4>, ChooseDrivingGamesRow, 4),
    MainRowOf(MainSelect<5>, MainUnselect<5>, ChooseCheatsRow, 5),
    MainRowOf(MainSelect<6>, MainUnselect<6>, ChooseTrainingRow, 6),
    MainRowOf(MainSelect<7>, MainUnselect<7>, ChooseReplayRow, 7),
    RowEnd(),
};

// The quit confirmation: rows for the answers in main_textitems 1 (cancel) and 2 (quit).
template <int Text>
int32_t QuitSelect(int32_t mode) {
    main_textitems[Text].style = kStyleHighlighted;
    if (mode == 0) demo_timer_count = 0;
    return 0;
}
template <int Text>
int32_t QuitUnselect(int32_t) {
    main_textitems[Text].style = kStylePlain;
    return 0;
}
// The answers differ in their result: cancel gives kChooseBack and quit gives 1. Both restart the
// demo count.
int32_t ChooseCancel() {
    demo_timer_count = 0;
    return kChooseBack;
}
int32_t ChooseQuit() {
    demo_timer_count = 0;
    return 1;
}
// Up and down switch between the two answers; left and right stay. Row 0 uses text 1 and row 1
// uses text 2, since text 0 is the main menu's description.
FMENU quitmenufunc[] = {
    FMENU{QuitSelect<1>, QuitUnselect<1>, ChooseCancel, 0, 0, 1, 1},
    FMENU{QuitSelect<2>, QuitUnselect<2>, ChooseQuit, 1, 1, 0, 0},
    RowEnd(),
};

// ---- New game -------------------------------------------------------------------------------

int32_t newgame_selection = 0;
FPOLY newgame_polyitems[] = {PictureEnd()};
FTEXT newgame_textitems[] = {
    TextItem(320, 60, kStylePlain, kPlaceCentred), TextItem(320, 200, kStylePlain, kPlaceCentred),
    TextItem(320, 240, kStylePlain, kPlaceCentred), TextEnd()};

// The screen is closed and the score type set before the mission starts. The result 1 ends the
// loop of SelectNewGame, which passes it on.
int32_t ChooseStartStory() {
    CloseFrontendScreen();
    global_score.type = kGameTypeMission;
    StartMissionFromFrontend(0);
    return 1;
}
int32_t ChooseLoadGameRow() { return OpenSubScreen(SelectLoadGame, newgame_polyitems, newgame_textitems); }
// The array is one longer than the number of rows, which leaves room for the end mark.
std::array<FMENU, 3> newgame_menufunc = VerticalMenu<2>({{
    {SimpleRowSelect<newgame_textitems, 1>, SimpleRowUnselect<newgame_textitems, 1>, ChooseStartStory},
    {SimpleRowSelect<newgame_textitems, 2>, SimpleRowUnselect<newgame_textitems, 2>, ChooseLoadGameRow},
}});

// ---- Load game and load replay: eight slots, their captions, and the error state ------------------

constexpr int kSlots = 8;
constexpr int kCaptionBytes = 106;
// Two texts per slot follow the title: the number at 1 + 2 * slot and the caption at 2 + 2 * slot.
// Slot 7 takes texts 15 and 16, so the messages start at 17.
constexpr int kMessageText = 1 + 2 * kSlots;   // texts 17 and 18

// A macro, since each screen needs an array of its own: the functions below write captions, styles
// and messages into the elements.
#define LOAD_SCREEN_TEXTS                                                                                  \
    {TextItem(320, 60, kStylePlain, kPlaceCentred),                                                       \
     TextItem(200, 110, kStyleResting, kPlaceRight, "1."), TextItem(220, 110, kStyleResting, kPlaceLeft), \
     TextItem(200, 140, kStyleResting, kPlaceRight, "2."), TextItem(220, 140, kStyleResting, kPlaceLeft), \
     TextItem(200, 170, kStyleResting, kPlaceRight, "3."), TextItem(220, 170, kStyleResting, kPlaceLeft), \
     TextItem(200, 200, kStyleResting, kPlaceRight, "4."), TextItem(220, 200, kStyleResting, kPlaceLeft), \
     TextItem(200, 230, kStyleResting, kPlaceRight, "5."), TextItem(220, 230, kStyleResting, kPlaceLeft), \
     TextItem(200, 260, kStyleResting, kPlaceRight, "6."), TextItem(220, 260, kStyleResting, kPlaceLeft), \
     TextItem(200, 290, kStyleResting, kPlaceRight, "7."), TextItem(220, 290, kStyleResting, kPlaceLeft), \
     TextItem(200, 320, kStyleResting, kPlaceRight, "8."), TextItem(220, 320, kStyleResting, kPlaceLeft), \
     TextItem(320, 380, kStylePlain, kPlaceCentred), TextItem(320, 410, kStylePlain, kPlaceCentred),       \
     TextEnd()}

// One load screen: its tables, the slot highlighted, the captions and which slots are valid.
struct LoadScreen {
    FTEXT* texts;
    FMENU* rows;
    int32_t slot = 0;                        // `game` or `replay`: the highlighted slot
    int32_t display_error = 0;               // 1 while the error message shows
    int32_t valid[kSlots] = {};              // `gotgame` or `gotreplay`
    // The texts point into these buffers rather than holding copies, so a LoadScreen must live as
    // long as its texts are shown; both are static objects.
    char captions[kSlots][kCaptionBytes] = {};
};

FTEXT loadgame_textitems[] = LOAD_SCREEN_TEXTS;
FTEXT loadrep_textitems[] = LOAD_SCREEN_TEXTS;
FPOLY loadgame_polyitems[] = {PictureEnd()};
FPOLY loadrep_polyitems[] = {PictureEnd()};
int32_t loadgame_selection = 0, loadrep_selection = 0;
// Declared early because the row templates take a screen's address, while each screen points at
// its rows.
extern LoadScreen load_game, load_replay;

// A null `from` gives an empty caption. A long one is cut to 105 characters plus the terminating
// zero.
void CopyCaption(char* to, const char* from) {
    std::snprintf(to, kCaptionBytes, "%s", from ? from : "");
}

// Recording the slot lets all eight rows share one choose function, so a row must have been
// selected before it is chosen. The styles are set in every mode.
template <LoadScreen* Screen, int Slot>
int32_t LoadSlotSelect(int32_t) {
    Screen->slot = Slot;
    SetTextStyle(Screen->texts, 1 + 2 * Slot, kStyleSettingHighlighted);
    SetTextStyle(Screen->texts, 2 + 2 * Slot, kStyleSettingHighlighted);
    return 0;
}
// Has no slot parameter: it rests the slot recorded last, so it must run before the next select
// overwrites that number. Going from slot 2 to slot 3, it rests texts 5 and 6, and the select then
// lights 7 and 8.
template <LoadScreen* Screen>
int32_t LoadSlotUnselect(int32_t mode) {
    if (mode != 0) return 0;
    SetTextStyle(Screen->texts, 1 + 2 * Screen->slot, kStyleResting);
    SetTextStyle(Screen->texts, 2 + 2 * Screen->slot, kStyleResting);
    return 0;
}
// Raising display_error sends the following passes of RunLoadScreen to its message branch, so the
// menu takes no input until the player dismisses the message.
void ShowLoadError(LoadScreen& screen) {
    screen.display_error = 1;
    screen.texts[kMessageText].text = GetStringByID(kTextError);
    screen.texts[kMessageText + 1].text = "";
}

// Choosing an empty slot does nothing. A slot that was valid when the captions were filled can
// still fail to load; then the message shows and the screen stays.
int32_t ChooseGameSlot() {
    LoadScreen& screen = load_game;
    if (!screen.valid[screen.slot]) return kChooseStay;
    if (LoadSavedGame(screen.slot)) {
        StartMissionFromFrontend(1);
        return 1;
    }
    ShowLoadError(screen);
    return kChooseStay;
}
int32_t ChooseReplaySlot() {
    LoadScreen& screen = load_replay;
    if (!screen.valid[screen.slot]) return kChooseStay;
    if (LoadSavedReplay(screen.slot)) {
        CloseFrontendScreen();
        // Raised just around the StartGameFromFrontend call and lowered afterwards, so that a
        // later start does not inherit it.
        Director.saved_replay = 1;
        StartGameFromFrontend(1, 1);
        Director.saved_replay = 0;
        return 1;
    }
    ShowLoadError(screen);
    return kChooseStay;
}

template <LoadScreen* Screen, int32_t (*Choose)()>
constexpr std::array<FMENU, kSlots + 1> SlotRows() {
    return VerticalMenu<kSlots>({{
        {LoadSlotSelect<Screen, 0>, LoadSlotUnselect<Screen>, Choose},
        {LoadSlotSelect<Screen, 1>, LoadSlotUnselect<Screen>, Choose},
        {LoadSlotSelect<Screen, 2>, LoadSlotUnselect<Screen>, Choose},
        {LoadSlotSelect<Screen, 3>, LoadSlotUnselect<Screen>, Choose},
        {LoadSlotSelect<Screen, 4>, LoadSlotUnselect<Screen>, Choose},
        {LoadSlotSelect<Screen, 5>, LoadSlotUnselect<Screen>, Choose},
        {LoadSlotSelect<Screen, 6>, LoadSlotUnselect<Screen>, Choose},
        {LoadSlotSelect<Screen, 7>, LoadSlotUnselect<Screen>, Choose},
    }});
}
std::array<FMENU, kSlots + 1> loadgame_menufunc = SlotRows<&load_game, ChooseGameSlot>();
std::array<FMENU, kSlots + 1> loadrep_menufunc = SlotRows<&load_replay, ChooseReplaySlot>();
LoadScreen load_game{loadgame_textitems, loadgame_menufunc.data()};
LoadScreen load_replay{loadrep_textitems, loadrep_menufunc.data()};

// Both refill functions end with this, so entering a screen and dismissing an error clear the
// message lines alike.
void EmptyMessages(LoadScreen& screen) {
    screen.texts[kMessageText].text = "";
    screen.texts[kMessageText + 1].text = "";
}

// The load screens' loop: while the error message shows, Escape or Return clears it and refills
// the captions instead of the menu-input step.
int32_t RunLoadScreen(const char* name, LoadScreen& screen, int32_t* selection, void (*refill)()) {
    for (int pass = 0;; ++pass) {
        if (FrontendLoopEnds(name, pass, screen.rows, selection)) return kChooseStay;
        HandleWinMessages();
        ReadInput();
        if (screen.display_error) {
            // The refill checks all the slots again. The pass ends without HandleMenu, so the key
            // that dismisses the message does not also act on the menu in that pass.
            if (CheckKey(kEscapeKey) || CheckKey(kReturnKey)) {
                screen.display_error = 0;
                refill();
            }
            DrawFrontend();
            continue;
        }
        const int32_t r = HandleMenu(screen.rows, selection);
        if (r == kChooseStay) {
            DrawFrontend();
            continue;
        }
        if (r == kChooseBack) {
            CloseFrontendScreen();
            return kChooseStay;
        }
        // Another result, such as the 1 of a loaded game, goes up unchanged, with no closing here.
        return r;
    }
}

int32_t EnterLoadScreen(const char* name, LoadScreen& screen, FPOLY* pictures, int32_t* selection, int title,
                        void (*refill)()) {
    screen.texts[0].text = GetStringByID(title);
    refill();
    // An earlier visit may have left a slot highlighted, since leaving the loop restyles nothing.
    // This comes before ResetMenu so that it cannot wipe a highlight set there.
    for (int i = 1; i <= 2 * kSlots; ++i) screen.texts[i].style = kStyleResting;
    screen.display_error = 0;
    *selection = 0;
    ResetMenu(screen.rows, 0);
    OpenFrontendScreen(pictures, screen.texts);
    return RunLoadScreen(name, screen, selection, refill);
}

// ---- Replay -----------------------------------------------------------------------------------

int32_t replay_selection = 0;
FPOLY replay_polyitems[] = {PictureEnd()};
FTEXT replay_textitems[] = {
    TextItem(320, 60, kStylePlain, kPlaceCentred),  TextItem(320, 160, kStylePlain, kPlaceCentred),
    TextItem(320, 200, kStylePlain, kPlaceCentred), TextItem(320, 240, kStylePlain, kPlaceCentred),
    TextItem(320, 280, kStylePlain, kPlaceCentred), TextItem(320, 320, kStylePlain, kPlaceCentred),
    TextEnd()};

int32_t ChooseLoadReplayRow() { return OpenSubScreen(SelectLoadReplay, replay_polyitems, replay_textitems); }
// The rows count the chases from 1 and StartRollingDemo is given them from 0: ChooseChase<1>
// starts demo 0 and ChooseChase<4> demo 3.
template <int Chase>
int32_t ChooseChase() {
    CloseFrontendScreen();
    StartRollingDemo(Chase - 1);
    return 1;
}
std::array<FMENU, 6> replay_menufunc = VerticalMenu<5>({{
    {SimpleRowSelect<replay_textitems, 1>, SimpleRowUnselect<replay_textitems, 1>, ChooseLoadReplayRow},
    {SimpleRowSelect<replay_textitems, 2>, SimpleRowUnselect<replay_textitems, 2>, ChooseChase<1>},
    {SimpleRowSelect<replay_textitems, 3>, SimpleRowUnselect<replay_textitems, 3>, ChooseChase<2>},
    {SimpleRowSelect<replay_textitems, 4>, SimpleRowUnselect<replay_textitems, 4>, ChooseChase<3>},
    {SimpleRowSelect<replay_textitems, 5>, SimpleRowUnselect<replay_textitems, 5>, ChooseChase<4>},
}});

// ---- Scores -----------------------------------------------------------------------------------

int32_t scores_selection = 0;
FPOLY scores_polyitems[] = {PictureEnd()};
FTEXT scores_textitems[] = {
    TextItem(320, 60, kStylePlain, kPlaceCentred),  TextItem(320, 160, kStylePlain, kPlaceCentred),
    TextItem(320, 200, kStylePlain, kPlaceCentred), TextItem(320, 240, kStylePlain, kPlaceCentred),
    TextItem(320, 280, kStylePlain, kPlaceCentred), TextItem(320, 320, kStylePlain, kPlaceCentred),
    TextEnd()};
constexpr int32_t kScoreKinds[5] = {2, 1, 3, 11, 7};   // checkpoint, trail blazer, survival, dirt track, carnage

// Highlighting a row already picks its table, so ChooseScoresTable serves all five rows without
// knowing which was chosen. Row 3 lights text 4 and sets type 11; the index returns to 0 on each
// select.
template <int Row>
int32_t ScoresSelect(int32_t mode) {
    SimpleRowSelect<scores_textitems, Row + 1>(mode);
    highscore_type = kScoreKinds[Row];
    highscore_index = 0;
    return 0;
}
int32_t ChooseScoresTable() { return OpenSubScreen(SelectShowHighscore, scores_polyitems, scores_textitems); }
std::array<FMENU, 6> scores_menufunc = VerticalMenu<5>({{
    {ScoresSelect<0>, SimpleRowUnselect<scores_textitems, 1>, ChooseScoresTable},
    {ScoresSelect<1>, SimpleRowUnselect<scores_textitems, 2>, ChooseScoresTable},
    {ScoresSelect<2>, SimpleRowUnselect<scores_textitems, 3>, ChooseScoresTable},
    {ScoresSelect<3>, SimpleRowUnselect<scores_textitems, 4>, ChooseScoresTable},
    {ScoresSelect<4>, SimpleRowUnselect<scores_textitems, 5>, ChooseScoresTable},
}});

// Fills the title and the rows of a simple list from consecutive string ids.
void FillList(FTEXT* texts, int title, int first_row, int rows) {
    texts[0].text = GetStringByID(title);
    // Text 0 is the title, so the rows start at text 1: with first_row 91 and five rows, texts 1
    // to 5 get strings 91 to 95.
    for (int i = 0; i < rows; ++i) texts[1 + i].text = GetStringByID(first_row + i);
}

// The screen loop with the steps before it: rows reset at row 0, screen opened.
int32_t RunList(const char* name, FMENU* rows, int32_t* selection, FPOLY* pictures, FTEXT* texts) {
    *selection = 0;
    ResetMenu(rows, 0);
    OpenFrontendScreen(pictures, texts);
    return RunFrontendScreen(name, rows, selection);
}
}  // namespace

// These hand out the tables themselves, not copies, so a change made through the pointer is seen
// by the row functions here, and the reverse.
FMENU* FrontendMainMenu() { return main_menufunc; }
FPOLY* FrontendMainMenuPictures() { return main_polyitems; }
FTEXT* FrontendMainMenuTexts() { return main_textitems; }
FMENU* FrontendQuitMenu() { return quitmenufunc; }

// The quit answers get their texts here; text 0 is left to MainSelect, which rewrites it for each
// highlighted row.
void ResetFrontendMainMenu() {
    main_textitems[1].text = GetStringByID(kTextCancel);
    main_textitems[2].text = GetStringByID(kTextQuit);
    main_selection = 0;
    ResetMenu(main_menufunc, 0);
}

// Rows 0 and 6 open their screens and give that call's result. Another row opens nothing and
// returns its own number.
int32_t ChooseMenu(int32_t row) {
    if (row == 0) return SubScreenOfMain(SelectNewGame);
    if (row == 6) return SubScreenOfMain(SelectTraining);
    return row;
}

void DoRollingDemo(int32_t index) {
    CloseFrontendScreen();
    StartRollingDemo(index);
    // Index -1 alone brings the main menu back after the call; with another index the front-end
    // screen is still closed on return.
    if (index == -1) OpenFrontendScreen(main_polyitems, main_textitems);
}

int32_t SelectNewGame() {
    FillList(newgame_textitems, 22, 23, 2);
    newgame_selection = 0;
    ResetMenu(newgame_menufunc.data(), 0);
    OpenFrontendScreen(newgame_polyitems, newgame_textitems);
    // No menu-input step here: the first row's choice is taken on the first pass.
    for (int pass = 0;; ++pass) {
        if (FrontendLoopEnds("SelectNewGame", pass, newgame_menufunc.data(), &newgame_selection)) return kChooseStay;
        HandleWinMessages();
        ReadInput();
        // Row 0's choose is ChooseStartStory, which closes the screen opened above, starts the
        // mission and returns 1. The loop therefore returns 1 on its first pass, unless
        // FrontendLoopEnds stops it before that.
        const int32_t r = newgame_menufunc[0].choose();
        if (r == kChooseStay) {
            DrawFrontend();
            continue;
        }
        if (r == kChooseBack) {
            CloseFrontendScreen();
            return kChooseStay;
        }
        return r;
    }
}

void SetOptionsLoadGame() {
    for (int i = 0; i < kSlots; ++i) {
        // The caption is built in a buffer of the size the save slots promise, then cut to the
        // screen's caption.
        char caption[kSlotCaptionBytes] = {};
        // Kept for ChooseGameSlot, which consults `valid` instead of checking the slot again.
        load_game.valid[i] = CheckSaveGame(i, caption) ? 1 : 0;
        // Ends the string even if the check filled the whole buffer, because CopyCaption reads up
        // to a zero byte.
        caption[kSlotCaptionBytes - 1] = '\0';
        CopyCaption(load_game.captions[i], load_game.valid[i] ? caption : GetStringByID(kTextEmpty));
        load_game.texts[2 + 2 * i].text = load_game.captions[i];
    }
    EmptyMessages(load_game);
}

// A replay's caption is made from its slot number, counted from 1, so slot 0 reads "Replay 1". An
// empty slot shows the same string as on the load-game screen.
void SetOptionsLoadRep() {
    for (int i = 0; i < kSlots; ++i) {
        load_replay.valid[i] = CheckReplay(i) ? 1 : 0;
        if (load_replay.valid[i])
            std::snprintf(load_replay.captions[i], kCaptionBytes, "Replay %d", i + 1);
        else
            CopyCaption(load_replay.captions[i], GetStringByID(kTextEmpty));
        load_replay.texts[2 + 2 * i].text = load_replay.captions[i];
    }
    EmptyMessages(load_replay);
}

int32_t SelectLoadGame() {
    return EnterLoadScreen("SelectLoadGame", load_game, loadgame_polyitems, &loadgame_selection, 117,
                           SetOptionsLoadGame);
}

int32_t SelectLoadReplay() {
    return EnterLoadScreen("SelectLoadReplay", load_replay, loadrep_polyitems, &loadrep_selection, 118,
                           SetOptionsLoadRep);
}

int32_t SelectReplay() {
    // Strings 104 to 108 go to the load row and the four chases.
    FillList(replay_textitems, 103, 104, 5);
    return RunList("SelectReplay", replay_menufunc.data(), &replay_selection, replay_polyitems, replay_textitems);
}

int32_t SelectScores() {
    FillList(scores_textitems, 25, 91, 5);
    return RunList("SelectScores", scores_menufunc.data(), &scores_selection, scores_polyitems, scores_textitems);
}

// Puts the tables and selections back to their start state without opening or drawing a screen.
void ResetFrontendMainModule() {
    // Rows 2 and 3 both write icon 6, with the same resting picture, so the repeat changes
    // nothing.
    for (int i = 0; i < 8; ++i) main_polyitems[kMainRows[i].icon].texture = kMainRows[i].off;
    for (FTEXT* t : {main_textitems, newgame_textitems, replay_textitems, scores_textitems})
        for (; t->x != kTextEndMark; ++t) t->style = kStylePlain;
    // The load screens' styles are not touched here, since EnterLoadScreen rests them on each
    // visit. Its refill also sets `valid` and the captions anew.
    for (LoadScreen* screen : {&load_game, &load_replay}) {
        screen->slot = 0;
        screen->display_error = 0;
        for (int i = 0; i < kSlots; ++i) {
            screen->valid[i] = 0;
            screen->captions[i][0] = '\0';
        }
    }
    main_selection = newgame_selection = loadgame_selection = loadrep_selection = replay_selection =
        scores_selection = 0;
}
