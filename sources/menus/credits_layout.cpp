// The credits data, the roll's state and its layout. A file of its own: the cheats menu's credits
// row lays the roll out, while the game loop runs and draws it (credits.cpp).
#include <cstdio>

#include "Game/world/texture_details.h"
#include "menus/credits.h"

// The roll: a studio logo, then eight sections, each a heading (pen 1), job titles (pen 1) with the
// names under them, and portraits; the publisher's logo near the end. The headings and most titles
// are literal texts, since the string table holds only two credit titles (272 and 273).
CREDIT credits[kCreditEntries] = {
    {kCreditLogo, 0, 0, 0, nullptr, -1},
    {kCreditTextMedium, 1, 0, 0, "Development", -1},
    {kCreditText, 1, 0, 0, "Studio Director", -1},
    {kCreditTextLarge, 0, 0, 0, "Aren Ashgrove", -1},
    {kCreditTextMedium, 0, 0, 0, "Bela Harrowmere", -1},
    {kCreditText, 2, 0, 0, "Cato Oakhurst", -1},
    {kCreditText, 1, 0, 0, "Technical Director", -1},
    {kCreditTextLarge, 0, 0, 0, "Dara Vantaggio", -1},
    {kCreditTextMedium, 0, 0, 0, "Edda Dunhaven", -1},
    {kCreditText, 2, 0, 0, "Fenn Kestrelby", -1},
    {kCreditText, 1, 0, 0, "Creative Director", -1},
    {kCreditTextLarge, 0, 0, 0, "Gale Rookwell", -1},
    {kCreditTextMedium, 0, 0, 0, "Hale Zellinger", -1},
    {kCreditPicture, 0, 0, 0, nullptr, -1},
    {kCreditPicture, 1, 0, 0, nullptr, -1},
    {kCreditPicture, 2, 0, 0, nullptr, -1},
    {kCreditPicture, 3, 0, 0, nullptr, -1},
    {kCreditTextMedium, 1, 0, 0, "Programming", -1},
    {kCreditText, 1, 0, 0, "Lead Programmer", -1},
    {kCreditTextLarge, 0, 0, 0, "Ilse Glenvarre", -1},
    {kCreditTextMedium, 0, 0, 0, "Joss Nettlecombe", -1},
    {kCreditText, 2, 0, 0, "Kael Umberlake", -1},
    {kCreditText, 1, 0, 0, "Engine Programming", -1},
    {kCreditTextLarge, 0, 0, 0, "Lira Coldharbour", -1},
    {kCreditTextMedium, 0, 0, 0, "Moss Jessamine", -1},
    {kCreditText, 2, 0, 0, "Nell Quarrington", -1},
    {kCreditText, 1, 0, 0, "Vehicle Programming", -1},
    {kCreditTextLarge, 0, 0, 0, "Orin Yarrowby", -1},
    {kCreditTextMedium, 0, 0, 0, "Pia Farrowdale", -1},
    {kCreditText, 2, 0, 0, "Quin Marrowfield", -1},
    {kCreditText, 1, 0, 0, "Tools Programming", -1},
    {kCreditTextLarge, 0, 0, 0, "Rafe Thistlewood", -1},
    {kCreditTextMedium, 0, 0, 0, "Sela Brindlemoor", -1},
    {kCreditText, 2, 0, 0, "Tove Inglestone", -1},
    {kCreditPicture, 4, 0, 0, nullptr, -1},
    {kCreditPicture, 5, 0, 0, nullptr, -1},
    {kCreditPicture, 6, 0, 0, nullptr, -1},
    {kCreditPicture, 7, 0, 0, nullptr, -1},
    {kCreditTextMedium, 1, 0, 0, "Art", -1},
    {kCreditText, 1, 0, 0, "Lead Artist", -1},
    {kCreditTextLarge, 0, 0, 0, "Ula Pellinore", -1},
    {kCreditTextMedium, 0, 0, 0, "Vero Wexmoor", -1},
    {kCreditText, 2, 0, 0, "Wren Elmsworth", -1},
    {kCreditText, 1, 0, 0, "City Art", -1},
    {kCreditTextLarge, 0, 0, 0, "Xan Larchmont", -1},
    {kCreditTextMedium, 0, 0, 0, "Yara Selbourne", -1},
    {kCreditText, 2, 0, 0, "Zeno Ashgrove", -1},
    {kCreditText, 1, 0, 0, "Vehicle Art", -1},
    {kCreditTextLarge, 0, 0, 0, "Alba Harrowmere", -1},
    {kCreditTextMedium, 0, 0, 0, "Brom Oakhurst", -1},
    {kCreditPicture, 8, 0, 0, nullptr, -1},
    {kCreditPicture, 9, 0, 0, nullptr, -1},
    {kCreditPicture, 10, 0, 0, nullptr, -1},
    {kCreditTextMedium, 1, 0, 0, "Design", -1},
    {kCreditText, 1, 0, 0, "Lead Designer", -1},
    {kCreditTextLarge, 0, 0, 0, "Cira Vantaggio", -1},
    {kCreditTextMedium, 0, 0, 0, "Dov Dunhaven", -1},
    {kCreditText, 2, 0, 0, "Elin Kestrelby", -1},
    {kCreditText, 1, 0, 0, "Mission Design", -1},
    {kCreditTextLarge, 0, 0, 0, "Faro Rookwell", -1},
    {kCreditTextMedium, 0, 0, 0, "Gita Zellinger", -1},
    {kCreditText, 2, 0, 0, "Hux Glenvarre", -1},
    {kCreditText, 1, 0, 0, "Level Design", -1},
    {kCreditTextLarge, 0, 0, 0, "Iva Nettlecombe", -1},
    {kCreditTextMedium, 0, 0, 0, "Aren Umberlake", -1},
    {kCreditText, 2, 0, 0, "Bela Coldharbour", -1},
    {kCreditPicture, 11, 0, 0, nullptr, -1},
    {kCreditPicture, 12, 0, 0, nullptr, -1},
    {kCreditPicture, 13, 0, 0, nullptr, -1},
    {kCreditTextMedium, 1, 0, 0, "Audio", -1},
    {kCreditText, 1, 0, 0, "Audio Director", -1},
    {kCreditTextLarge, 0, 0, 0, "Cato Jessamine", -1},
    {kCreditTextMedium, 0, 0, 0, "Dara Quarrington", -1},
    {kCreditText, 2, 0, 0, "Edda Yarrowby", -1},
    {kCreditText, 1, 0, 0, "Sound Effects", -1},
    {kCreditTextLarge, 0, 0, 0, "Fenn Farrowdale", -1},
    {kCreditTextMedium, 0, 0, 0, "Gale Marrowfield", -1},
    {kCreditText, 2, 0, 0, "Hale Thistlewood", -1},
    {kCreditText, 1, 0, 0, "Music", -1},
    {kCreditTextLarge, 0, 0, 0, "Ilse Brindlemoor", -1},
    {kCreditTextMedium, 0, 0, 0, "Joss Inglestone", -1},
    {kCreditText, 2, 0, 0, "Kael Pellinore", -1},
    {kCreditPicture, 14, 0, 0, nullptr, -1},
    {kCreditPicture, 15, 0, 0, nullptr, -1},
    {kCreditPicture, 16, 0, 0, nullptr, -1},
    {kCreditTextMedium, 1, 0, 0, "Production", -1},
    {kCreditString, 1, 0, 0, nullptr, 272},
    {kCreditTextLarge, 0, 0, 0, "Lira Wexmoor", -1},
    {kCreditTextMedium, 0, 0, 0, "Moss Elmsworth", -1},
    {kCreditString, 1, 0, 0, nullptr, 273},
    {kCreditTextLarge, 0, 0, 0, "Nell Larchmont", -1},
    {kCreditTextMedium, 0, 0, 0, "Orin Selbourne", -1},
    {kCreditText, 2, 0, 0, "Pia Ashgrove", -1},
    {kCreditText, 1, 0, 0, "Associate Producer", -1},
    {kCreditTextLarge, 0, 0, 0, "Quin Harrowmere", -1},
    {kCreditTextMedium, 0, 0, 0, "Rafe Oakhurst", -1},
    {kCreditText, 2, 0, 0, "Sela Vantaggio", -1},
    {kCreditPicture, 17, 0, 0, nullptr, -1},
    {kCreditPicture, 18, 0, 0, nullptr, -1},
    {kCreditPicture, 19, 0, 0, nullptr, -1},
    {kCreditTextMedium, 1, 0, 0, "Testing", -1},
    {kCreditText, 1, 0, 0, "Test Lead", -1},
    {kCreditTextLarge, 0, 0, 0, "Tove Dunhaven", -1},
    {kCreditTextMedium, 0, 0, 0, "Ula Kestrelby", -1},
    {kCreditText, 2, 0, 0, "Vero Rookwell", -1},
    {kCreditText, 1, 0, 0, "Testers", -1},
    {kCreditTextLarge, 0, 0, 0, "Wren Zellinger", -1},
    {kCreditTextMedium, 0, 0, 0, "Xan Glenvarre", -1},
    {kCreditText, 2, 0, 0, "Yara Nettlecombe", -1},
    {kCreditText, 1, 0, 0, "Compatibility", -1},
    {kCreditTextLarge, 0, 0, 0, "Zeno Umberlake", -1},
    {kCreditTextMedium, 0, 0, 0, "Alba Coldharbour", -1},
    {kCreditText, 2, 0, 0, "Brom Jessamine", -1},
    {kCreditPicture, 20, 0, 0, nullptr, -1},
    {kCreditPicture, 21, 0, 0, nullptr, -1},
    {kCreditPicture, 22, 0, 0, nullptr, -1},
    {kCreditPicture, 23, 0, 0, nullptr, -1},
    {kCreditTextMedium, 1, 0, 0, "Thanks", -1},
    {kCreditText, 1, 0, 0, "Localisation", -1},
    {kCreditTextLarge, 0, 0, 0, "Cira Quarrington", -1},
    {kCreditTextMedium, 0, 0, 0, "Dov Yarrowby", -1},
    {kCreditText, 2, 0, 0, "Elin Farrowdale", -1},
    {kCreditText, 1, 0, 0, "Support", -1},
    {kCreditTextLarge, 0, 0, 0, "Faro Marrowfield", -1},
    {kCreditTextMedium, 0, 0, 0, "Gita Thistlewood", -1},
    {kCreditText, 1, 0, 0, "With Thanks To", -1},
    {kCreditTextLarge, 0, 0, 0, "Hux Brindlemoor", -1},
    {kCreditTextMedium, 0, 0, 0, "Iva Inglestone", -1},
    {kCreditText, 2, 0, 0, "Aren Pellinore", -1},
    {kCreditPicture, 24, 0, 0, nullptr, -1},
    {kCreditPicture, 25, 0, 0, nullptr, -1},
    {kCreditPicture, 26, 0, 0, nullptr, -1},
    {kCreditLogo, 1, 0, 0, nullptr, -1},
    {kCreditEnd, 0, 0, 0, nullptr, -1},
};

// A picture entry's sub indexes this array, so the order ties names to portraits: sub 0 gives
// PORT01 and sub 26 gives PORT27. Change kCreditPictures together with the list, since a list
// shorter than the constant would leave null pointers at its end. The extern declaration in
// credits.h is what gives this const array external linkage, so that header must stay included
// here.
const char* const piccies[kCreditPictures] = {
    "PORT01", "PORT02", "PORT03", "PORT04", "PORT05", "PORT06", "PORT07", "PORT08", "PORT09", "PORT10",
    "PORT11", "PORT12", "PORT13", "PORT14", "PORT15", "PORT16", "PORT17", "PORT18", "PORT19", "PORT20",
    "PORT21", "PORT22", "PORT23", "PORT24", "PORT25", "PORT26", "PORT27", "PORT28",
};

// The slots start with no picture, no page and no details. Picture uses -1 for none because 0 is a
// valid picture index. The tset pages stay -1 until InitCredits has looked up the placeholders.
CREDIT_TSET tsets[3] = {{-1, -1, nullptr}, {-1, -1, nullptr}, {-1, -1, nullptr}};
// This is an index into tsets, so it must stay within 0 to 2.
int32_t current_tset = 0;
// An entry's screen position is its y less this value. At 0 the first entry stands at 480, and 25
// ticks later it stands at 455.
int32_t scrollpos = 0;

namespace {
// Every y on the roll is counted from this value, so changing it moves the whole roll and alters
// how many ticks pass before the first logo appears.
constexpr int32_t kRollStart = 480;   // the roll starts below the bottom edge of the design screen
}

// Turns the table's order into positions in one pass, then resets the picture slots and the
// scroll. It rebuilds y, slot, tsets, scrollpos and current_tset from scratch, so a second call
// restarts the roll from the beginning. Texts, types and pens are left as the table gives them.
void InitCredits() {
    // Running position of the next entry. It only grows, because all the heights are positive, so
    // y rises in table order and a walk over the entries can stop at the first one that is still
    // below the screen.
    int32_t y = kRollStart;
    for (CREDIT& c : credits) {
        // This test has to come before the height lookup: type_heights has elements for types 0 to
        // 7 only, and the end entry's type is 8. The end entry therefore keeps the y of 0 from the
        // table.
        if (c.type == kCreditEnd) break;
        // The opening logo gets 480, the first heading 480 + 74 = 554, the job title under it 554
        // + 54 = 608, and the first name 608 + 27 = 635.
        c.y = y;
        // The table holds 0 here, which is a real slot index. With -1 no entry claims a slot
        // before a picture has been put in one, also when the roll is laid out a second time.
        c.slot = -1;
        // The height is added after y is stored, so it is the space below this entry's own y. A
        // new entry type needs its height in type_heights, at the index equal to its value.
        y += type_heights[c.type];
    }
    // One placeholder texture belongs to each cache slot: slot 0 uses PERSON1, slot 1 PERSON2 and
    // slot 2 PERSON3.
    for (int k = 0; k < 3; ++k) {
        char name[16];
        // The longest name built here is seven characters and a terminator, well inside the 16
        // bytes.
        std::snprintf(name, sizeof name, "PERSON%d", k + 1);
        const TEXTURE_DETAILS* placeholder = GetTextureDetails(name);
        // A missing placeholder gives page -1 instead of reading through a null pointer. The slot
        // also forgets the picture and details of an earlier run, so nothing left from that run
        // counts as loaded. The cast is needed because the conditional yields at least an int,
        // which braces would refuse to narrow to int16_t.
        tsets[k] = CREDIT_TSET{-1, int16_t(placeholder ? placeholder->tpage : -1), nullptr};
    }
    // The positions above assume a scroll of 0. Left at its old value, the roll would start part
    // of the way through.
    scrollpos = 0;
    current_tset = 0;
}
