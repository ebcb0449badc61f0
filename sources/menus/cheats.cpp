/*
 * Runs two front-end screens: a name entry whose text is also checked against a table of codes,
 * and a menu of the cheats those codes have unlocked. A matching name sets a slot of
 * gCheatsAllowed; BuildRows later turns each set slot that has a row into a menu line, and
 * choosing the line flips a switch, opens cities or starts a game. The menu's functions, kinds and
 * texts sit in parallel file-level arrays joined by the row number, so they must be filled
 * together. Both screens call UpdateSavedOptions when they end.
 */
#include "menus/cheats.h"

#include <cstdio>
#include <cstring>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/string_engine.h"
#include "D3DGlide/car_draw/text_print.h"
#include "Engine/3dfx/gfxinit.h"
#include "Game/hud/touch_input.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_ladder.h"
#include "Game/replay/replay.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/game_init.h"
#include "Game/shell/keys.h"
#include "frontend/fe_menu.h"
#include "frontend/key_names.h"
#include "menus/credits.h"
#include "saves/game_data.h"
#include "saves/options.h"

// The name codes. Case counts; each is compared whole.
const CHEAT_CODE cheats[kCheatCodes + 1] = {
    {"KVB104738", &gCheatsAllowed[0]}, {"TRM592061", &gCheatsAllowed[1]}, {"ZX7QP", &gCheatsAllowed[2]},
    {"HJ3KQ8P", &gCheatsAllowed[3]},   {"PL9VX2M", &gCheatsAllowed[4]},   {"RT6WN3B", &gCheatsAllowed[6]},
    {"GQ2ZY7K", &gCheatsAllowed[7]},   {"MN4XC8", &gCheatsAllowed[8]},    {"DFS830275", &gCheatsAllowed[9]},
    {"bHnPq7Ls", &gCheatsAllowed[5]},  {"LZKW61459", &gCheatsAllowed[10]}, {nullptr, nullptr},
};
// Compared whole and with case, like the codes, but it sets the slot of every table entry at once.
const char* const kAllCheatsWord = "GxTrPvMnKs";

namespace {
constexpr int kTextOn = 1, kTextOff = 2, kTextNone = 179, kTextAnonymous = 275, kTitleCheats = 98,
              kTitleEnterName = 119;
constexpr int kRows = 10;          // one per cheat of the menu, at most
constexpr int kLines = 12;         // text lines of the screen
constexpr int kMenuRows = 13;
constexpr int kNewcastleRide = 261, kGameTypeTakeARide = 8;

// ---- Cheats menu --------------------------------------------------------------------------------

int32_t selection = 0;
int32_t menuitems[kRows + 1] = {-1};   // the kind of each row, -1 after the last
// Parallel to menuitems: entry r of both describes the same row, and both get their end mark in
// BuildRows.
FMENU menufunc[kMenuRows] = {};
FPOLY polyitems[] = {PictureEnd()};
#define CHEAT_LINE(y) TextItem(45, y, kStyleResting, kPlaceLeft), TextItem(595, y, kStyleResting, kPlaceRight)
// Item 0 is the title; row r then owns two items, its label at 2r + 1 on the left and its on/off
// text at 2r + 2 on the right. Row 3, for example, uses items 7 and 8 at y 170.
FTEXT textitems[] = {
    TextItem(40, 50, kStylePlain, kPlaceLeft),
    CHEAT_LINE(80),  CHEAT_LINE(110), CHEAT_LINE(140), CHEAT_LINE(170), CHEAT_LINE(210), CHEAT_LINE(240),
    CHEAT_LINE(270), CHEAT_LINE(300), CHEAT_LINE(330), CHEAT_LINE(360), CHEAT_LINE(390), CHEAT_LINE(420),
    TextEnd()};
#undef CHEAT_LINE

// The switch each on/off kind flips (kinds 0 to 6).
int32_t* Switch(int32_t kind) {
    switch (kind) {
    case 0: return &gCheatFlags[1];
    case 1: return &gCheatFlags[2];
    case 2: return &gCheatFlags[3];
    case 3: return &gCheatFlags[4];
    case 4: return &gCheatFlags[5];
    case 5: return &gSkipInterview;
    case 6: return &gCheatFlags[6];
    // Kinds without a switch, and the -1 of the placeholder row, give null; SetOptionsCheats then
    // leaves the right-hand text empty.
    default: return nullptr;
    }
}

int32_t CheatSelect(int32_t) {
    SetTextStyle(textitems, 2 * selection + 1, kStyleSettingHighlighted);
    SetTextStyle(textitems, 2 * selection + 2, kStyleSettingHighlighted);
    return 0;
}
int32_t CheatUnselect(int32_t mode) {
    // Only mode 0 takes the highlight away; with any other mode the row keeps its style.
    if (mode != 0) return 0;
    SetTextStyle(textitems, 2 * selection + 1, kStyleResting);
    SetTextStyle(textitems, 2 * selection + 2, kStyleResting);
    return 0;
}
// A row's choose function takes no argument, so the kind is compiled in, one function per switch.
// Kind must be 0 to 6, because the pointer from Switch is used without a null test.
template <int Kind>
int32_t ChooseToggle() {
    int32_t* flag = Switch(Kind);
    *flag = !*flag;
    SetOptionsCheats();
    return kChooseStay;
}
int32_t ChooseOpenCities() {
    gNumCitiesOpen = 4;
    return kChooseStay;
}
// Declared early because of a circle: ReadLineTexts reads kCheatRows, and that table needs the
// address of ChooseNewcastle.
void ReadLineTexts();
// The whole game runs inside this call. The screen is closed before it and opened again after it,
// so the menu loop carries on with the same rows.
int32_t ChooseNewcastle() {
    CloseFrontendScreen();
    GameMode = kNewcastleRide;
    global_score.type = kGameTypeTakeARide;
    // The game loads the options record as it starts and again as it ends: the switches set on
    // this screen go into it first, or the game would run without them and undo them.
    UpdateSavedOptions();
    StartGameFromFrontend(1, 0);
    // Loading the options record reloads the string table, freeing the texts the lines held.
    ReadLineTexts();
    OpenFrontendScreen(polyitems, textitems);
    return kChooseStay;
}
// The credits run: the replay "CREDITS" plays with the credits roll over it.
int32_t ChooseCredits() {
    CloseFrontendScreen();
    // Both flags are set before the replay is opened, so each way out has to clear them: the
    // failure branch below and the end of the run.
    gDoCredits = 1;
    gbPlayingDemo = 1;
    if (!InitReplay("CREDITS", 1)) {
        LogTextF("Credits: the replay CREDITS cannot be played");
        gDoCredits = 0;
        gbPlayingDemo = 0;
        OpenFrontendScreen(polyitems, textitems);
        return kChooseStay;
    }
    InitCredits();
    UpdateSavedOptions();   // as for Newcastle: the switches set here survive the game's reloads
    StartGameFromFrontend(1, 1);
    gDoCredits = 0;
    gbPlayingDemo = 0;
    // Unlike the failure branch, this leaves the screen closed and returns 1 instead of
    // kChooseStay.
    return 1;
}
int32_t ChooseNoCheats() {
    CloseFrontendScreen();
    return 1;
}

// The index of an entry is also the kind used by Switch and by ChooseToggle, so the first seven
// entries must keep their places. Moving one would show the state of one switch beside the label
// of another.
struct CheatRow {
    int slot;                 // the gCheatsAllowed slot that offers the row
    int label;                // string id
    int32_t (*choose)();
};
// In the order the rows are added; the kind of a row is its index here.
constexpr CheatRow kCheatRows[kRows] = {
    {0, 209, ChooseToggle<0>}, {1, 210, ChooseToggle<1>}, {2, 211, ChooseToggle<2>}, {3, 212, ChooseToggle<3>},
    {4, 213, ChooseToggle<4>}, {7, 174, ChooseToggle<5>}, {10, 239, ChooseToggle<6>}, {6, 99, ChooseOpenCities},
    {8, 175, ChooseNewcastle}, {9, 176, ChooseCredits},
};

// The title's and the rows' texts from the string table loaded now (a reload frees the old ones).
void ReadLineTexts() {
    textitems[0].text = GetStringByID(kTitleCheats);
    for (int r = 0; r < kRows && menufunc[r].choose; ++r) {
        const int32_t kind = menuitems[r];
        // Kind -1 within the rows is the placeholder shown when no cheat is unlocked; it has no
        // entry in kCheatRows, so its text is picked apart.
        textitems[2 * r + 1].text = GetStringByID(kind == -1 ? kTextNone : kCheatRows[kind].label);
    }
    SetOptionsCheats();
}

void BuildRows() {
    // All 24 line items are cleared, since an earlier opening may have filled more rows than this
    // one will.
    for (int i = 1; i <= 2 * kLines; ++i) {
        textitems[i].text = "";
        textitems[i].style = kStyleResting;
    }
    textitems[0].text = GetStringByID(kTitleCheats);
    int rows = 0;
    for (int kind = 0; kind < kRows; ++kind) {
        const CheatRow& c = kCheatRows[kind];
        if (!gCheatsAllowed[c.slot]) continue;
        // The row links to itself for now; its neighbours are known only once the rows are
        // counted.
        menufunc[rows] = FMENU{CheatSelect, CheatUnselect, c.choose, uint8_t(rows), uint8_t(rows), 0, 0};
        textitems[2 * rows + 1].text = GetStringByID(c.label);
        menuitems[rows] = kind;
        ++rows;
    }
    // With no slot set the menu still gets one row, whose choice closes the screen.
    if (rows == 0) {
        menufunc[0] = FMENU{CheatSelect, CheatUnselect, ChooseNoCheats, 0, 0, 0, 0};
        textitems[1].text = GetStringByID(kTextNone);
        menuitems[0] = -1;
        rows = 1;
    }
    for (int r = 0; r < rows; ++r) {
        // The rows form a ring. With 3 rows, row 0 goes up to (0 + 3 - 1) % 3 = 2 and row 2 goes
        // down to 0; a single row leads to itself.
        menufunc[r].up = uint8_t((r + rows - 1) % rows);
        menufunc[r].down = uint8_t((r + 1) % rows);
    }
    menufunc[rows] = RowEnd();
    menuitems[rows] = -1;
}

// ---- Name entry ---------------------------------------------------------------------------------

int32_t name_index = 0;
char dot[2] = "";
int32_t underscore_delay = 0;
int32_t underscore_on = 0;
FPOLY name_polyitems[] = {PictureEnd()};
FTEXT name_textitems[] = {TextItem(320, 120, kStylePlain, kPlaceCentred), TextItem(320, 200, kStylePlain, kPlaceCentred),
                          TextItem(321, 200, kStyleResting, kPlaceLeft, dot), TextEnd()};
constexpr int kCursorPasses = 10;

void BlinkCursor() {
    // The pass that toggles sets the delay to 10, the next 10 passes count it down to 0, and the
    // one after toggles again: one change every 11 passes.
    if (underscore_delay > 0) {
        --underscore_delay;
        return;
    }
    underscore_delay = kCursorPasses;
    underscore_on = !underscore_on;
    // The cursor is a text of its own, so hiding it means making that string empty; the typed name
    // is never touched.
    dot[0] = underscore_on ? '_' : '\0';
    dot[1] = '\0';
}

void ApplyNameCodes(const char* name) {
    // Slots are only ever set here: a name that matches nothing leaves earlier unlocks as they
    // are.
    for (const CHEAT_CODE* c = cheats; c->code; ++c)
        if (strcmp_internal(name, c->code) == 0) *c->slot = 1;
    if (strcmp_internal(name, kAllCheatsWord) == 0) {
        for (const CHEAT_CODE* c = cheats; c->code; ++c) *c->slot = 1;
        UpdateSavedOptions();
    }
}
}  // namespace

void SetOptionsCheats() {
    // Stops at the -1 after the last row, so menuitems must be filled before this is called. The
    // placeholder's -1 ends it at once.
    for (int r = 0; r < kRows && menuitems[r] != -1; ++r) {
        const int32_t* flag = Switch(menuitems[r]);
        textitems[2 * r + 2].text = flag ? GetStringByID(*flag ? kTextOn : kTextOff) : "";
    }
}

int32_t SelectCheats() {
    BuildRows();
    SetOptionsCheats();
    selection = 0;
    ResetMenu(menufunc, 0);
    gCheatsFrontend = 1;
    OpenFrontendScreen(polyitems, textitems);
    for (int pass = 0;; ++pass) {
        if (FrontendLoopEnds("SelectCheats", pass, menufunc, &selection)) break;
        HandleWinMessages();
        // While this is nonzero the pass skips input and drawing, but the end test and the message
        // handling still run on the next one.
        if (UpdateInterruptState(0)) continue;
        ReadInput();
        UpdateKeys();
        // The flag is tested again after input, so clearing it elsewhere closes the menu before
        // another frame is drawn.
        if (!gCheatsFrontend) break;
        StartOfFrame();
        DrawFrontendText();
        EndOfFrame();
    }
    gCheatsFrontend = 0;
    UpdateSavedOptions();
    CloseFrontendScreen();
    return 0;
}

void OpenAllCheats() {
    for (const CHEAT_CODE* c = cheats; c->code; ++c) *c->slot = 1;
    UpdateSavedOptions();
}

void StartCheatsFromFrontend() {
    // Sets the slots in memory only; the options are updated when SelectCheats ends.
    for (int slot = 0; slot <= 10; ++slot) gCheatsAllowed[slot] = 1;
    SelectCheats();
}

// The buffer must have room for max + 1 bytes, as the terminating zero may land at index max.
int32_t SelectEnterName(char* buffer, int32_t max) {
    if (!buffer || max < 0) return 0;
    name_textitems[0].text = GetStringByID(kTitleEnterName);
    // The text item points at the caller's buffer, so each typed or deleted character shows
    // without setting the item again.
    name_textitems[1].text = buffer;
    name_textitems[2].text = dot;
    buffer[0] = '\0';
    name_index = 0;
    OpenFrontendScreen(name_polyitems, name_textitems);
    for (int pass = 0;; ++pass) {
        if (FrontendLoopEnds("SelectEnterName", pass)) break;
        HandleWinMessages();
        ReadInput();
        const int typed = GetASCIIInput();
        if (typed == -3) {
            FE_PlayClickSound();
            break;
        }
        // -2 ends the entry only once something is typed, while -3 above ends it even with an
        // empty name; -1 removes the last character.
        if (typed == -2 && name_index > 0) {
            FE_PlayClickSound();
            break;
        }
        if (typed == -1 && name_index > 0) {
            FE_PlayClickSound();
            buffer[--name_index] = '\0';
        } else if (typed > 0 && name_index < max) {
            FE_PlayClickSound();
            buffer[name_index++] = char(typed);
            buffer[name_index] = '\0';
        }
        BlinkCursor();
        PrintFont(name_textitems[2].style);
        // The name is centred on x 320, so its right end lies half its width further on: a width
        // of 80 puts the cursor at 321 + 40 = 361.
        name_textitems[2].x = int16_t(321 + int(GetStringWidth(buffer) / 2.0f));
        DrawFrontend();
    }
    CloseFrontendScreen();
    if (name_index == 0) {
        // An empty entry gets the default name, cut to max characters, and the index is set to its
        // length as if it had been typed.
        std::snprintf(buffer, size_t(max) + 1, "%s", GetStringByID(kTextAnonymous));
        name_index = int32_t(std::strlen(buffer));
    }
    // The codes are applied before the options are updated, so the update sees the slots just set.
    ApplyNameCodes(buffer);
    UpdateSavedOptions();
    return 0;
}

void ResetCheatsMenu() {
    gCheatsFrontend = 0;
    selection = 0;
    // The end marks go into the first entries, so the loops over the rows find none until
    // BuildRows runs again.
    menuitems[0] = -1;
    menufunc[0] = RowEnd();
    name_index = 0;
    dot[0] = '\0';
    underscore_delay = 0;
    underscore_on = 0;
}
