// The first edition's 2-D menu screens: the three tables every screen of the family keeps (its
// texts, its pictures, its rows), the engine that resets rows and records which screen is current,
// and the loop each screen runs until it is left. The menu-input step answers "nothing chosen" and
// nothing draws the tables, so no screen of the family is entered by the running game; the
// front-end loop only resets the main menu's rows once (ResetFrontendMainMenu, fe_main.h).
// Game thread only.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

// One text of a screen. A table ends with an entry whose x and y are both -1.
struct FTEXT {
    int16_t x, y;          // position in the 640 x 480 design grid
    uint8_t style;         // kStyle*; a blinking entry has bit 0 toggled
    uint8_t placement;     // low bits kPlace*; kPlaceUnavailable marks a row that cannot be chosen
    uint8_t zero[2];
    const char* text;      // a localised string, a literal of the table or a buffer of the screen; null: none
    uint8_t r, g, b;       // 255 each; the motel variant of a settings screen paints its flashing pair red
    uint8_t extra;         // 255, read by nothing
};

// One picture of a screen. A table ends with an entry whose flags hold kPolyEnd.
struct FPOLY {
    int16_t x, y;            // horizontal centre and top edge, design grid
    const char* texture;     // name of a level texture (up to 8 characters) or ""
    uint16_t flags;          // kPolyEnd; the other bits are drawing attributes nothing here reads
    uint8_t attributes[10];  // drawing attributes nothing here reads
};

// One row of a screen's menu. A table ends with a row whose three functions are null. A pseudo-row
// has only a select function and is reached only through the left or right index of a real row:
// choosing that direction runs its select function as an action. Pseudo-rows sit after the real
// rows, since ResetMenu stops at the first row without a choose function.
struct FMENU {
    int32_t (*select)(int32_t mode);     // highlight (mode 0, 1) or make the flashing pair (mode 2)
    int32_t (*unselect)(int32_t mode);   // back to rest (mode 0) or back to white (mode 2)
    int32_t (*choose)();                 // kChoose* or the value that leaves the screen
    uint8_t left, right, up, down;       // rows reached by each direction
};

inline constexpr uint8_t kStylePlain = 0, kStyleHighlighted = 1, kStyleResting = 2, kStyleSettingHighlighted = 3;
inline constexpr uint8_t kPlaceLeft = 0, kPlaceCentred = 1, kPlaceRight = 2, kPlaceUnavailable = 8;
inline constexpr uint16_t kPolyEnd = 4;
inline constexpr int16_t kTextEndMark = -1;

// Results of a choose function and of Select<Screen>: stay, back out; any other value leaves the
// screen and is passed up unchanged (1 after a game ran).
inline constexpr int32_t kChooseStay = 0, kChooseBack = -1;

inline constexpr FTEXT TextItem(int16_t x, int16_t y, uint8_t style, uint8_t placement, const char* text = "") {
    return FTEXT{x, y, style, placement, {0, 0}, text, 255, 255, 255, 255};
}
inline constexpr FTEXT TextEnd() { return FTEXT{kTextEndMark, kTextEndMark, 0, 0, {0, 0}, nullptr, 255, 255, 255, 255}; }
inline constexpr FPOLY Picture(int16_t x, int16_t y, const char* texture, uint16_t flags = 0) {
    return FPOLY{x, y, texture, flags, {}};
}
inline constexpr FPOLY PictureEnd() { return FPOLY{0, 0, "", kPolyEnd, {}}; }
inline constexpr FMENU RowEnd() { return FMENU{nullptr, nullptr, nullptr, 0, 0, 0, 0}; }

// The three functions of one row, for building tables.
struct RowFunctions {
    int32_t (*select)(int32_t mode);
    int32_t (*unselect)(int32_t mode);
    int32_t (*choose)();
};
// A vertical list of the given rows, ended by RowEnd: up from the first row reaches the last, down
// from the last the first; left and right stay on the row.
template <size_t N>
constexpr std::array<FMENU, N + 1> VerticalMenu(const std::array<RowFunctions, N>& rows) {
    std::array<FMENU, N + 1> table{};
    for (size_t i = 0; i < N; ++i) {
        const uint8_t self = uint8_t(i);
        table[i] = FMENU{rows[i].select, rows[i].unselect, rows[i].choose, self, self, uint8_t((i + N - 1) % N),
                         uint8_t((i + 1) % N)};
    }
    table[N] = RowEnd();
    return table;
}

// Select and unselect functions of a simple list row whose text is Texts[Text]: highlighted style
// 1 whatever the mode, plain style 0 again.
template <FTEXT* Texts, int Text>
int32_t SimpleRowSelect(int32_t) {
    Texts[Text].style = kStyleHighlighted;
    return 0;
}
template <FTEXT* Texts, int Text>
int32_t SimpleRowUnselect(int32_t) {
    Texts[Text].style = kStylePlain;
    return 0;
}

// Shared by the screens of the family.
extern int32_t on_slider;          // 1 while a slider row or the cheat-car row is highlighted
extern int32_t flashsel1;          // the flashing pair of the settings screens: text indices, -1 none
extern int32_t flashsel2;

// Calls every real row's unselect function with mode 0 (stopping at the first row without a choose
// function), then row `index`'s select function with mode 0; returns that call's result.
int32_t ResetMenu(FMENU* rows, int index);
// The menu-input step: nothing moves `*selection` or chooses a row on this platform, so it always
// answers 0 (nothing chosen).
int32_t HandleMenu(FMENU* rows, int32_t* selection);
// Records the two tables as the current screen and raises the overlay flag; returns whether the
// profile manager's first screen was passed (it never is). Draws nothing.
int32_t OpenFrontendScreen(FPOLY* pictures, FTEXT* texts);
// Makes the two tables the current lists and raises the overlay flag; draws nothing.
void FrontendInitMenu(FPOLY* pictures, FTEXT* texts);
// Resets the text printer (position 0, white, scale 1, font 0) and walks the current text table to
// its end; nothing is drawn.
void DrawFrontendText();

// The tables last recorded by OpenFrontendScreen or FrontendInitMenu (null before), and the
// overlay flag (0 until a screen is opened).
FTEXT* CurrentFrontendTexts();
FPOLY* CurrentFrontendPictures();
int32_t FrontendOverlayFlag();

// The loop every screen of the family runs once its texts are filled, its rows reset and its
// screen opened: each pass pumps events and reads input, then asks the menu-input step; 0 draws a
// frame and goes on, -1 closes the screen and returns 0, any other answer is returned. The loop has
// no end of its own in this system (see HandleMenu); it ends when the application is quitting, or
// when a test's pass hook ends it (returning 0).
int32_t RunFrontendScreen(const char* screen, FMENU* rows, int32_t* selection);
// The sub-screen step of a choose function: close the current screen, run `next`; when that was
// backed out of (0) reopen the current screen with its tables and return 0, else return its value.
int32_t OpenSubScreen(int32_t (*next)(), FPOLY* pictures, FTEXT* texts);

// Sets the style byte of text `index`; nothing for a negative index.
void SetTextStyle(FTEXT* texts, int index, uint8_t style);
// Paints the flashing pair (texts flashsel1 and flashsel2, those not -1) in (r, g, b).
void PaintFlashPair(FTEXT* texts, uint8_t r, uint8_t g, uint8_t b);

// Test seam of every loop of the first edition's screens (the family's screens, the cheats menu and
// the name entry, the definition screens, the motel room and its screens). The hook, when one is
// installed, is called at the start of each pass; true ends that loop at once as if it had been
// backed out of. The game installs none, so the loops behave exactly as specified.
struct FrontendPass {
    const char* loop;      // the function that runs the loop, e.g. "SelectRace", "DoFlat"
    int pass;              // 0 on the first pass of this run of the loop
    FMENU* rows;           // the loop's rows and highlighted row where it has them, else null
    int32_t* selection;
};
using FrontendPassHook = std::function<bool(const FrontendPass&)>;
void SetFrontendPassHook(FrontendPassHook hook);
// For the loops: true when this pass ends the loop (the application is quitting, or the hook
// said so).
bool FrontendLoopEnds(const char* loop, int pass, FMENU* rows = nullptr, int32_t* selection = nullptr);

// Start state of the engine: no current screen, overlay flag 0, shared globals 0 (flashing pair -1),
// no hook.
void ResetFrontendMenus();
