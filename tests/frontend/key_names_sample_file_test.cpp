// The sample data's key-name file "KEYS.USA" read as the front-end loop reads it: its 33 lines name
// the 33 slots, so the keys and joystick buttons of the slots take the sample's longer names.
#include <gtest/gtest.h>

#include <string>

#include "Game/shell/startup.h"
#include "fixtures/key_names_writer.h"
#include "frontend/key_names.h"
#include "menus/front_end.h"
#include "support/temp_root.h"

namespace {

std::string Str(const char* s) { return s ? s : "<null>"; }

TEST(SampleKeyNameFile, ItsLinesNameTheSlotsKeys) {
    TempDataRoot root;
    ResetKeyNames();
    gUserLanguage = 5;
    ASSERT_TRUE(WriteSampleKeyNames(root.path()));
    ASSERT_EQ(SampleKeyNames().size(), size_t(kKeyNameSlots));
    for (const std::string& name : SampleKeyNames()) EXPECT_LE(name.size(), 15u) << name;
    ReadKeyTextFile();
    // Key code (or joystick button) and the name the sample gives its slot.
    struct Case {
        int code;
        const char* name;
    };
    const Case keys[] = {{28, "Return"},      {29, "Left Ctrl"},    {42, "Left Shift"},   {54, "Right Shift"},
                         {55, "Keypad *"},    {56, "Left Alt"},     {57, "Space"},        {69, "Num Lock"},
                         {71, "Keypad 7"},    {74, "Keypad -"},     {78, "Keypad +"},     {82, "Keypad 0"},
                         {83, "Keypad ."},    {141, "Keypad ="},    {156, "Keypad Enter"}, {157, "Right Ctrl"},
                         {179, "Keypad ,"},   {181, "Keypad /"},    {184, "Right Alt"},   {200, "Cursor Up"},
                         {203, "Cursor Left"}, {205, "Cursor Right"}, {208, "Cursor Down"}, {16, "Q"}};
    for (const Case& c : keys) EXPECT_EQ(Str(GetKeyName(c.code)), c.name) << c.code;
    const Case buttons[] = {{32, "Cursor Up"}, {33, "Cursor Down"}, {34, "None"}, {35, "Error"}, {0, "B1"}};
    for (const Case& c : buttons) EXPECT_EQ(Str(GetButtonName(c.code)), c.name) << c.code;
    ResetKeyNames();
}

}  // namespace
