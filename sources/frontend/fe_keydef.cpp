/*
 * Lets the player rebind keys or joystick buttons through two table-driven screens that share one
 * loop, RunDefinitionScreen. Choosing an action raises the screen's waiting flag and points
 * wanted_key at the byte to change; the loop's later passes then poll for an input instead of
 * moving through the menu, store it and rewrite the texts. Duplicate bindings can exist during
 * editing and are tested on the way out, where they refuse the exit. Over the motel room the same
 * tables are drawn by the motel scene, with a coloured pair of texts in place of highlighted
 * styles.
 */
#include "frontend/fe_keydef.h"

#include <cstring>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/string_engine.h"
#include "Game/shell/event_pump.h"
#include "Game/shell/frontend_loop.h"
#include "Game/shell/keys.h"
#include "frontend/fe_menu.h"
#include "frontend/key_names.h"
#include "frontend/motel_room.h"

int32_t waiting_for_key = 0;
int32_t gCheckingJoystick = 0;

namespace {
constexpr int kEscapeKey = 1;
constexpr int kBlinkPasses = 10;
constexpr int kTitle = 65, kDefaultsLabel = 60, kSpaceToClear = 177;

// One definition screen: its tables, its actions and where their keys or buttons live.
struct DefinitionScreen {
    const char* name;
    FTEXT* texts;
    FPOLY* pictures;
    FMENU* rows;
    int column;                 // rows per column; the actions are 2 * column rows, then "defaults"
    const int* entries;         // per action row: its byte in `values`
    const int* labels;          // per action row: its label's string id
    uint8_t* values;            // UserKeys or JoySet
    int32_t* waiting;           // waiting_for_key or gCheckingJoystick
    // A negative result means no input yet; any other is stored as one byte.
    int (*read)();              // GetNamedInput or GetJoyInput
    const char* (*name_of)(int);
    bool read_input_on_choose;  // the joystick screen polls its input once before waiting
    int32_t selection = 0;
};

// Shared by both screens (only one runs at a time).
uint8_t* wanted_key = nullptr;   // the byte that the awaited input sets
int32_t wanted_text = -1;        // the value text that blinks meanwhile
int32_t flash_delay = 0;         // passes until the next blink
int32_t old_selection = 0;       // the row to return to after a refused exit (motel)

// Text 0 is the title, a row's label is at 2 * row + 1 and its value at 2 * row + 2. With column 7
// the defaults row is 14 and its label is text 29.
int DefaultsRow(const DefinitionScreen& s) { return 2 * s.column; }
// -1 for the defaults row, which has no value text.
int ValueText(const DefinitionScreen& s, int row) { return row < DefaultsRow(s) ? 2 * row + 2 : -1; }

// Mode 2, the motel's, records which texts flash and leaves the colouring to the loop; other modes
// set the styles here. Row 3 means texts 7 and 8.
template <DefinitionScreen* S, int Row>
int32_t DefinitionSelect(int32_t mode) {
    if (mode == 2) {
        flashsel1 = 2 * Row + 1;
        flashsel2 = ValueText(*S, Row);
        return 0;
    }
    SetTextStyle(S->texts, 2 * Row + 1, kStyleSettingHighlighted);
    SetTextStyle(S->texts, ValueText(*S, Row), kStyleSettingHighlighted);
    return 0;
}
// In mode 2 the pair goes back to white before another select replaces flashsel1 and flashsel2, or
// the old row would keep its colour.
template <DefinitionScreen* S, int Row>
int32_t DefinitionUnselect(int32_t mode) {
    if (mode == 2) {
        PaintFlashPair(S->texts, 255, 255, 255);
    } else if (mode == 0) {
        SetTextStyle(S->texts, 2 * Row + 1, kStyleResting);
        SetTextStyle(S->texts, ValueText(*S, Row), kStyleResting);
    }
    return 0;
}
// Starts the wait and returns at once. The value alone stays in the flash pair, so the label is
// painted white first.
template <DefinitionScreen* S, int Row>
int32_t ChooseAction() {
    PaintFlashPair(S->texts, 255, 255, 255);
    if (S->read_input_on_choose) ReadInput();
    *S->waiting = 1;
    // The address is kept, so the input overwrites the binding in place: row 2 of the key screen
    // points at byte 8.
    wanted_key = &S->values[S->entries[Row]];
    wanted_text = flashsel1 = ValueText(*S, Row);
    flashsel2 = -1;
    flash_delay = kBlinkPasses;
    return kChooseStay;
}

// Rows of two columns of `Column` actions, then "defaults" below them: left and right cross
// between the columns on the same line, up and down run down a column into "defaults" and round.
template <DefinitionScreen* S, int Row, int Column, int32_t (*Defaults)()>
constexpr FMENU DefinitionRow() {
    constexpr int defaults = 2 * Column;
    // Left and right stay on "defaults"; up goes to the bottom of the left column and down to its
    // top, rows 6 and 0 when Column is 7.
    if (Row == defaults)
        return FMENU{DefinitionSelect<S, Row>, DefinitionUnselect<S, Row>, Defaults, uint8_t(Row), uint8_t(Row),
                     uint8_t(Column - 1), 0};
    // With Column 7, row 9 has top 7: left and right go to row 2, up to 8, down to 10. Row 7 goes
    // up to "defaults", row 14, and row 13 goes down to it.
    const int top = Row < Column ? 0 : Column;
    const int other = Row < Column ? Row + Column : Row - Column;
    const int up = Row == top ? defaults : Row - 1;
    const int down = Row == top + Column - 1 ? defaults : Row + 1;
    return FMENU{DefinitionSelect<S, Row>, DefinitionUnselect<S, Row>, ChooseAction<S, Row>, uint8_t(other),
                 uint8_t(other), uint8_t(up), uint8_t(down)};
}

// Bytes 4 to 17 are exactly those listed in kKeyActions, so the two must change together. Bytes 0
// to 3 are not compared.
bool KeysAllDifferent() {
    for (int i = 4; i <= 17; ++i)
        for (int j = i + 1; j <= 17; ++j)
            if (UserKeys[i] == UserKeys[j]) return false;
    return true;
}
// kJoyButtonNone may repeat, so several actions can be left without a button.
bool ButtonsAllDifferent() {
    for (int i = 0; i < kJoySetBytes; ++i)
        for (int j = i + 1; j < kJoySetBytes; ++j)
            if (JoySet[i] != kJoyButtonNone && JoySet[i] == JoySet[j]) return false;
    return true;
}

// ---- Key definitions ----------------------------------------------------------------------------

constexpr int kKeyActions[14] = {4, 5, 8, 6, 7, 14, 15, 10, 9, 16, 17, 11, 12, 13};
// Runs parallel to kKeyActions: row 2 shows string 68 and edits byte 8.
constexpr int kKeyLabels[14] = {66, 67, 68, 69, 71, 76, 77, 70, 72, 198, 262, 73, 74, 75};

#define KEY_PAIR(x, y) TextItem(x, y, kStyleResting, kPlaceLeft), TextItem(x + 260, y, kStyleResting, kPlaceRight)
FTEXT keydef_textitems[] = {
    TextItem(320, 40, kStylePlain, kPlaceCentred),
    KEY_PAIR(20, 100),  KEY_PAIR(20, 132),  KEY_PAIR(20, 164),  KEY_PAIR(20, 196),  KEY_PAIR(20, 228),
    KEY_PAIR(20, 260),  KEY_PAIR(20, 292),  KEY_PAIR(340, 100), KEY_PAIR(340, 132), KEY_PAIR(340, 164),
    KEY_PAIR(340, 196), KEY_PAIR(340, 228), KEY_PAIR(340, 260), KEY_PAIR(340, 292),
    TextItem(320, 360, kStyleResting, kPlaceCentred), TextEnd()};
FTEXT joydef_textitems[] = {
    TextItem(320, 40, kStylePlain, kPlaceCentred),
    KEY_PAIR(20, 100),  KEY_PAIR(20, 132),  KEY_PAIR(20, 164),  KEY_PAIR(20, 196),  KEY_PAIR(20, 228),
    KEY_PAIR(20, 260),  KEY_PAIR(340, 100), KEY_PAIR(340, 132), KEY_PAIR(340, 164), KEY_PAIR(340, 196),
    KEY_PAIR(340, 228), KEY_PAIR(340, 260),
    TextItem(320, 330, kStyleResting, kPlaceCentred), TextItem(320, 380, kStylePlain, kPlaceCentred), TextEnd()};
#undef KEY_PAIR
FPOLY keydef_polyitems[] = {PictureEnd()};
FPOLY joydef_polyitems[] = {PictureEnd()};

// Writes KeySet too, so the defaults apply at once instead of on leaving the screen.
int32_t KeyDefaults() {
    std::memcpy(KeySet, DefaultKeySet, kKeySetBytes);
    std::memcpy(UserKeys, DefaultKeySet, kKeySetBytes);
    SetOptionsKeyDef();
    return kChooseStay;
}
int32_t JoyDefaults() {
    std::memcpy(JoySet, DefaultJoySet, kJoySetBytes);
    SetOptionsJoyDef();
    return kChooseStay;
}

constexpr int kJoyActions[12] = {0, 1, 4, 3, 2, 8, 9, 10, 11, 6, 7, 5};
constexpr int kJoyLabels[12] = {69, 71, 70, 72, 68, 76, 77, 198, 262, 73, 74, 75};

// Declared ahead because each screen points at its rows while the rows take the screen's address
// as a template argument.
extern FMENU keydef_menufunc[];
extern FMENU joydef_menufunc[];
DefinitionScreen key_screen{"SelectKeyDef", keydef_textitems, keydef_polyitems, keydef_menufunc, 7, kKeyActions,
                            kKeyLabels, UserKeys, &waiting_for_key, GetNamedInput, GetKeyName, false};
DefinitionScreen joy_screen{"SelectJoyDef", joydef_textitems, joydef_polyitems, joydef_menufunc, 6, kJoyActions,
                            kJoyLabels, JoySet, &gCheckingJoystick, GetJoyInput, GetButtonName, true};

#define KEY_ROW(r) DefinitionRow<&key_screen, r, 7, KeyDefaults>()
FMENU keydef_menufunc[] = {KEY_ROW(0), KEY_ROW(1), KEY_ROW(2),  KEY_ROW(3),  KEY_ROW(4),  KEY_ROW(5),  KEY_ROW(6),
                           KEY_ROW(7), KEY_ROW(8), KEY_ROW(9),  KEY_ROW(10), KEY_ROW(11), KEY_ROW(12), KEY_ROW(13),
                           KEY_ROW(14), RowEnd()};
#undef KEY_ROW
#define JOY_ROW(r) DefinitionRow<&joy_screen, r, 6, JoyDefaults>()
FMENU joydef_menufunc[] = {JOY_ROW(0), JOY_ROW(1), JOY_ROW(2), JOY_ROW(3),  JOY_ROW(4),  JOY_ROW(5), JOY_ROW(6),
                           JOY_ROW(7), JOY_ROW(8), JOY_ROW(9), JOY_ROW(10), JOY_ROW(11), JOY_ROW(12), RowEnd()};
#undef JOY_ROW

void FillDefinitionTexts(DefinitionScreen& s) {
    s.texts[0].text = GetStringByID(kTitle);
    for (int row = 0; row < DefaultsRow(s); ++row) {
        s.texts[2 * row + 1].text = GetStringByID(s.labels[row]);
        s.texts[2 * row + 2].text = s.name_of(s.values[s.entries[row]]);
    }
    s.texts[2 * DefaultsRow(s) + 1].text = GetStringByID(kDefaultsLabel);
}

// `refresh` rewrites the texts from the bindings and `accepted` judges the bindings on the way
// out. Backing out is reported as kChooseStay.
int32_t RunDefinitionScreen(DefinitionScreen& s, void (*refresh)(), bool (*accepted)(), bool copy_to_keyset) {
    const bool motel = gDoMotelRoom != 0;
    const int32_t mode = motel ? 2 : 0;
    refresh();
    *s.waiting = 0;
    flashsel2 = 2;
    flashsel1 = 1;
    s.selection = 0;
    ResetMenu(s.rows, 0);
    if (!motel) OpenFrontendScreen(s.pictures, s.texts);
    constexpr int kLines = 40;
    // Holds the longer table: the key screen has 30 texts and an end mark.
    MOTEL_TEXT lines[kLines];
    for (int pass = 0;; ++pass) {
        if (FrontendLoopEnds(s.name, pass, s.rows, &s.selection)) return kChooseStay;
        HandleWinMessages();
        ReadInput();
        if (*s.waiting) {
            // Tested before the input is read; the old binding is kept.
            if (CheckKey(kEscapeKey)) {
                FE_PlayClickSound();
                *s.waiting = 0;
                // Undoes what the wait did to the row: in the motel the flash pair is label and
                // value again, elsewhere the value is highlighted again whichever half of the
                // blink was showing.
                s.rows[s.selection].select(mode);
            } else {
                // The delay starts at 10, so the style flips on the tenth waiting pass and on
                // every tenth after it.
                if (--flash_delay <= 0) {
                    flash_delay = kBlinkPasses;
                    s.texts[wanted_text].style ^= 1;
                }
                const int input = s.read();
                if (input >= 0) {
                    FE_PlayClickSound();
                    *wanted_key = uint8_t(input);
                    *s.waiting = 0;
                    s.rows[s.selection].select(mode);
                    refresh();
                }
            }
        } else {
            int32_t r;
            if (motel) {
                old_selection = s.selection;
                // A negative row means backing out. Row numbers count as staying, since the choose
                // functions of both tables return kChooseStay.
                const int row = MotelMenuKeyControl(s.rows, s.selection);
                r = row < 0 ? kChooseBack : kChooseStay;
                if (row >= 0) s.selection = row;
            } else {
                r = HandleMenu(s.rows, &s.selection);
            }
            if (r != kChooseStay) {
                if (!accepted()) {
                    FE_PlayErrorSound();
                    if (motel) s.selection = old_selection;
                } else {
                    // Copied after the check, so a set with duplicates does not reach KeySet from
                    // here.
                    if (copy_to_keyset) std::memcpy(KeySet, UserKeys, kKeySetBytes);
                    if (r != kChooseBack) return r;
                    if (!motel) CloseFrontendScreen();
                    return kChooseStay;
                }
            }
        }
        if (motel) {
            // Painted on each pass, since select only records the indices in this mode.
            PaintFlashPair(s.texts, 255, 0, 0);
            MotelTextsFromScreen(s.texts, lines, kLines);
            MotelScene().draw(lines, nullptr);
        } else {
            DrawFrontend();
        }
    }
}
}  // namespace

void SetOptionsKeyDef() { FillDefinitionTexts(key_screen); }

void SetOptionsJoyDef() {
    FillDefinitionTexts(joy_screen);
    joydef_textitems[2 * DefaultsRow(joy_screen) + 2].text = GetStringByID(kSpaceToClear);
}

int32_t SelectKeyDef() { return RunDefinitionScreen(key_screen, SetOptionsKeyDef, KeysAllDifferent, true); }

// No copy is asked for: the choices write JoySet itself.
int32_t SelectJoyDef() { return RunDefinitionScreen(joy_screen, SetOptionsJoyDef, ButtonsAllDifferent, false); }

void ResetFrontendKeyDef() {
    waiting_for_key = gCheckingJoystick = 0;
    wanted_key = nullptr;
    wanted_text = -1;
    flash_delay = 0;
    old_selection = 0;
    for (DefinitionScreen* s : {&key_screen, &joy_screen}) {
        s->selection = 0;
        for (FTEXT* t = s->texts + 1; t->x != kTextEndMark; ++t) {
            t->style = kStyleResting;
            t->r = t->g = t->b = 255;
        }
    }
    // The loop above also rested this line, text 26, which belongs to no row and is plain in its
    // table.
    joydef_textitems[26].style = kStylePlain;
}
