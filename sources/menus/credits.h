// The first edition's credits roll: while the credits replay plays on the left half of the screen,
// names, headings, logos and portrait pictures scroll up a black panel on the right half, in the
// 640 x 480 design grid. InitCredits lays the table out before the run's first tick; the game loop
// calls ControlCredits once per tick and DrawCredits once per frame while gDoCredits is set. Only the
// cheats menu's credits row sets it, and nothing reaches that menu. Game thread only.
#pragma once
#include <cstdint>

struct TEXTURE_DETAILS;

// Entry types: a logo, texts (literal or localised) with small, medium or large spacing, a
// portrait picture, the end of the table.
enum : uint8_t {
    kCreditLogo = 0,
    kCreditText = 1,
    kCreditString = 2,
    kCreditTextMedium = 3,
    kCreditStringMedium = 4,
    kCreditTextLarge = 5,
    kCreditStringLarge = 6,
    kCreditPicture = 7,
    kCreditEnd = 8,
};

// One entry of the roll.
struct CREDIT {
    uint8_t type;
    uint8_t sub;           // texts: the pen (0 to 2); logos: 1 the publisher's, else the studio's;
                           // pictures: the picture index (0 to 27)
    int16_t slot;          // pictures: the cache slot that holds it (written while drawing)
    int32_t y;             // position on the roll in design units (written by InitCredits)
    const char* literal;   // literal texts (types 1, 3, 5); null skips the entry
    int32_t id;            // localised texts (types 2, 4, 6): a string id; -1 skips the entry
};
inline constexpr int kCreditEntries = 134;
extern CREDIT credits[kCreditEntries];

// The space each type takes on the roll (types 0 to 7).
inline constexpr int32_t type_heights[8] = {74, 27, 27, 54, 54, 78, 78, 140};
// The pens' colours: white, amber, dark grey.
inline constexpr uint8_t pens[3][3] = {{255, 255, 255}, {255, 204, 0}, {80, 80, 80}};
// The portrait pictures' texture names by picture index.
inline constexpr int kCreditPictures = 28;
extern const char* const piccies[kCreditPictures];

// The three picture cache slots: the picture each holds (-1 none), its texture set (the page of
// the placeholder "PERSON<k + 1>", -1 when missing) and the picture's texture details.
struct CREDIT_TSET {
    int16_t picture;
    int16_t tset;
    const TEXTURE_DETAILS* details;
};
extern CREDIT_TSET tsets[3];
extern int32_t current_tset;   // the slot filled last
extern int32_t scrollpos;      // the roll's position in design units; +1 per tick

// Lays the table out from y 480 (below the screen) and resets the roll and the picture slots.
void InitCredits();
// One tick: the roll moves up one unit.
void ControlCredits();
// One frame: the panel, the visible entries, the shading bands and the title logo.
void DrawCredits();

// What a frame of the roll reaches: the entries in order, each with its screen position (its y
// less scrollpos), stopping at the end entry or at the first entry below 455. Logos show from
// 32, pictures from -32, texts from 96 less the height of font 0 (`font_height`); skipped entries
// (above those lines, or without text) are not listed. Returns the number written (at most `max`).
struct CreditsLine {
    int entry;
    int screen_y;
};
int VisibleCredits(int font_height, CreditsLine* out, int max);
