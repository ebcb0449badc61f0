// Key and joystick-button names, the key-name file and the input readers, with desktop keys going
// through the platform's event queue and the event pump into the key map, as a player's do.
#include "frontend/key_names.h"

#include <filesystem>
#include <string>
#include <vector>

#include "Game/shell/event_pump.h"
#include "Game/shell/startup.h"
#include "fixtures/fixture_files.h"
#include "menus/front_end.h"
#include "platform/display/desktop_keys.h"
#include "support/first_edition.h"

namespace {
// Checks how key codes and joystick buttons get their names, how a key-name file replaces them,
// and what the input readers return for keys held down. The fixture starts each test with language
// 5, which selects "keys.usa". File tests write a key-name file, call ReadKeyTextFile and then
// look at GetKeyName, GetButtonName and the character tables. Reader tests send desktop keys
// through WithKeys, which pumps the events before it calls the reader. Names, tables and language
// are globals, so a loop that reads several files calls ResetKeyNames before each one.
class KeyNames : public FirstEditionTest {
protected:
    void SetUp() override {
        FirstEditionTest::SetUp();
        gUserLanguage = 5;   // as start-up sets it
    }
    void TearDown() override {
        // Tests here set the language to 1, 2 or 9, and it is a global that outlives the fixture,
        // so it goes back to 5 for whatever runs next in the process.
        gUserLanguage = 5;
        FirstEditionTest::TearDown();
    }
    // The keys go down together, one event pump, then the reader; the keys are let go afterwards.
    template <typename Reader>
    auto WithKeys(const std::vector<SDLKey>& keys, Reader read) {
        // SDL_PushEvent copies the event into the queue, so the local may go out of scope before
        // the pump runs. With an empty list nothing is queued and the reader sees no key down.
        for (SDLKey k : keys) {
            SDL_Event e = KeyEvent(k, true);
            SDL_PushEvent(&e);
        }
        HandleWinMessages();
        // The result is taken while the keys are still down and held in a local, because the
        // releases below change the key map the reader looks at.
        auto result = read();
        for (SDLKey k : keys) {
            SDL_Event e = KeyEvent(k, false);
            SDL_PushEvent(&e);
        }
        // This second pump carries the releases into the key map. Without it a Shift held in one
        // case would still be down in the next, and a plain 'a' would come back as 'A'.
        HandleWinMessages();
        return result;
    }
    void WriteKeyFile(const char* name, const std::string& text) {
        // ASSERT_TRUE returns from this helper only, so after a failed write the calling test
        // carries on with the failure already recorded.
        ASSERT_TRUE(WriteFixtureText(root_.path(), name, text));
    }
};

// Every key code with a name: the slots' built-in names and the character keys.
TEST_F(KeyNames, EveryNamedKeyCodeHasItsName) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {28, "Return"},     {29, "L Ctrl"},     {42, "L Shift"},  {54, "R Shift"},  {55, "Num *"},   {56, "L Alt"},
        {57, "Space"},      {69, "Num Lock"},   {71, "Num 7"},    {72, "Num 8"},    {73, "Num 9"},   {74, "Num -"},
        {75, "Num 4"},      {76, "Num 5"},      {77, "Num 6"},    {78, "Num +"},    {79, "Num 1"},   {80, "Num 2"},
        {81, "Num 3"},      {82, "Num 0"},      {83, "Num ."},    {141, "Num ="},   {156, "Num Enter"},
        {157, "R Ctrl"},    {179, "Num ,"},     {181, "Num /"},   {184, "R Alt"},   {200, "Up"},     {203, "Left"},
        {205, "Right"},     {208, "Down"},
        {2, "1"},   {3, "2"},   {4, "3"},   {5, "4"},   {6, "5"},   {7, "6"},   {8, "7"},   {9, "8"},   {10, "9"},
        {11, "0"},  {12, "-"},  {13, "="},  {16, "Q"},  {17, "W"},  {18, "E"},  {19, "R"},  {20, "T"},  {21, "Y"},
        {22, "U"},  {23, "I"},  {24, "O"},  {25, "P"},  {26, "["},  {27, "]"},  {30, "A"},  {31, "S"},  {32, "D"},
        {33, "F"},  {34, "G"},  {35, "H"},  {36, "J"},  {37, "K"},  {38, "L"},  {39, ";"},  {40, "'"},  {43, "\\"},
        {44, "Z"},  {45, "X"},  {46, "C"},  {47, "V"},  {48, "B"},  {49, "N"},  {50, "M"},  {51, ","},  {52, "."},
        {53, "/"},  {146, ":"},
    };
    int named = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Str(GetKeyName(c.code)), c.name);
    }
    // The table names 78 different codes, each checked above, so a count of 78 over 0 to 255
    // leaves no room for an unlisted one. A code entered twice in the table would make the two
    // numbers differ.
    for (int code = 0; code < 256; ++code) named += GetKeyName(code) != nullptr;
    EXPECT_EQ(named, int(std::size(cases)));   // no other code has a name
    // Codes 256 and -1 lie outside the sweep above, so they check that a code beyond either end of
    // the range gives null.
    for (int code : {0, 1, 14, 15, 41, 58, 59, 255, 256, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(GetKeyName(code), nullptr);
    }
}

TEST_F(KeyNames, JoystickButtonsAreNamedAndOthersAreAnError) {
    struct Case {
        int button;
        const char* name;
    };
    // Buttons 0 to 31 are numbered from one, so 9 gives "B10" and 31 gives "B32". From 32 on the
    // names are words, and 35, 200 and -1 share "Error".
    for (const Case& c : {Case{0, "B1"}, Case{9, "B10"}, Case{31, "B32"}, Case{32, "Up"}, Case{33, "Down"},
                          Case{34, "None"}, Case{35, "Error"}, Case{200, "Error"}, Case{-1, "Error"}}) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(Str(GetButtonName(c.button)), c.name);
    }
}

TEST_F(KeyNames, TheKeyNameFileFillsTheSlotsLineByLine) {
    struct Case {
        const char* name;
        std::string text;
        // Codes past the text's last line are listed too where they must keep their built-in name,
        // such as 54 after a three-line file.
        std::vector<std::pair<int, std::string>> want;   // (key code, name) after reading
    };
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    std::string many;
    // Makes 35 lines, "L0" to "L34", two more than there are slots, so "L33" and "L34" have
    // nowhere to go.
    for (int i = 0; i < 35; ++i) many += "L" + std::to_string(i) + "\n";
    // Slots fill in the order 28, 29, 42, 54, 55 and so on. Control characters before a line end
    // are dropped but spaces stay, so "Shift   " keeps its three. CR and LF each end a line, so
    // "A\r\nB\r\n" makes four: "A", empty, "B", empty. The 20-letter line is cut to
    // "ABCDEFGHIJKLMNO" and its rest does not spill into slot 29.
    const Case cases[] = {
        {"a word, an empty line, a word and three spaces", "Enter\n\nShift   \n",
         {{28, "Enter"}, {29, ""}, {42, "Shift   "}, {54, "R Shift"}, {208, "Down"}}},
        {"a long line keeps 15 characters", twenty + "\n", {{28, twenty.substr(0, 15)}, {29, "L Ctrl"}}},
        {"a tab before the line end is dropped", "Tab\t\nCtl\x01\x02\n", {{28, "Tab"}, {29, "Ctl"}}},
        {"CR LF ends a line and gives an empty one", "A\r\nB\r\n", {{28, "A"}, {29, ""}, {42, "B"}, {54, ""}, {55, "Num *"}}},
        {"a last line without an end keeps every character", "Go\nUp", {{28, "Go"}, {29, "Up"}}},
        {"lines after the 33rd are ignored", many, {{28, "L0"}, {200, "L27"}, {208, "L30"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file changes only the slots it has lines for. Without the reset, the empty name the
        // first case gives code 29 would still be there when the second expects "L Ctrl".
        ResetKeyNames();
        WriteKeyFile("keys.usa", c.text);
        ReadKeyTextFile();
        for (const auto& [code, name] : c.want) {
            SCOPED_TRACE(code);
            EXPECT_EQ(Str(GetKeyName(code)), name);
        }
    }
    // The 33 lines: the last three slots name "Error", "None" and joystick buttons 32 to 34.
    EXPECT_EQ(Str(KeyStrings[31]), "L31");
    // These checks need the 35-line case to be the last in the table, since they read the names it
    // left behind. Buttons 32 and 33 share slots 27 and 30 with key codes 200 and 208, while
    // button 0 has no slot and keeps "B1".
    EXPECT_EQ(Str(GetButtonName(35)), "L31");
    EXPECT_EQ(Str(GetButtonName(34)), "L32");
    EXPECT_EQ(Str(GetButtonName(32)), "L27");
    EXPECT_EQ(Str(GetButtonName(33)), "L30");
    EXPECT_EQ(Str(GetButtonName(0)), "B1");
}

TEST_F(KeyNames, AMissingOrEmptyFileLeavesTheBuiltInNames) {
    gUserLanguage = 1;
    ReadKeyTextFile();   // no "KEYS.FRE"
    EXPECT_EQ(Str(GetKeyName(28)), "Return");
    EXPECT_EQ(Str(GetKeyName(16)), "Q");   // no French layout without a file
    WriteKeyFile("keys.fre", "");
    ReadKeyTextFile();
    EXPECT_EQ(Str(GetKeyName(28)), "Return");
    // An existing but empty file counts like a missing one: code 16 still types 'q', where the
    // French layout would give 'a'.
    EXPECT_EQ(DIK_CharLookup[16], 'q');
}

// A key-name file far larger than 33 names (1 GiB, or one byte past 64 KiB) is refused before it is
// read, with a log line, the names staying as they were; one of 64 KiB is read.
TEST_F(KeyNames, AFileLargerThanAKeyNameFileIsRefusedUnread) {
    const std::string path = root_.path() + "keys.usa";
    struct Case {
        uintmax_t bytes;
        bool read;
    };
    // The limit is inclusive: 65536 bytes are read and 65537 are refused.
    for (const Case& c : {Case{uintmax_t(1) << 30, false}, Case{64 * 1024 + 1, false}, Case{64 * 1024, true}}) {
        SCOPED_TRACE(c.bytes);
        ResetKeyNames();
        WriteKeyFile("keys.usa", "Big\n");
        // Growing the file keeps "Big\n" at its start, so a read shows up as the name of code 28
        // and a refusal leaves "Return".
        std::filesystem::resize_file(path, c.bytes);   // the first line, then zeros
        // The log's length is noted first so that only text added by this read is searched.
        // Otherwise the refusals logged by the first two cases would be found again in the 64 KiB
        // case, which expects none.
        const size_t log_before = ReadTextFile(root_.documents("debug.log")).size();
        ReadKeyTextFile();
        const std::string log = ReadTextFile(root_.documents("debug.log")).substr(log_before);
        EXPECT_EQ(Str(GetKeyName(28)), c.read ? "Big" : "Return");
        EXPECT_EQ(log.find("more than a key-name file holds") != std::string::npos, !c.read) << log;
    }
}

TEST_F(KeyNames, TheUserLanguageChoosesTheFileAndTheLayout) {
    WriteKeyFile("keys.fre", "Entree\n");
    WriteKeyFile("keys.ger", "Eingabe\n");
    WriteKeyFile("keys.usa", "Return key\n");
    struct Case {
        // The value in gUserLanguage after the read, which differs from the one set only where the
        // read corrects it, as 9 becomes 5.
        uint32_t language, held;
        const char* return_name;
        std::vector<std::pair<int, char>> typed;   // (code, character without shift); names are upper case
    };
    const Case cases[] = {
        {1, 1, "Entree", {{16, 'a'}, {17, 'z'}, {30, 'q'}, {39, 'm'}, {44, 'w'}, {21, 'y'}}},
        {2, 2, "Eingabe", {{21, 'z'}, {44, 'y'}, {16, 'q'}, {17, 'w'}}},
        {5, 5, "Return key", {{16, 'q'}, {44, 'z'}}},
        {9, 5, "Return key", {{21, 'y'}}},   // a language past 5 is held to 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The cases run in one process on shared tables. German swaps codes 21 and 44, and the
        // next case expects 44 to type 'z' again.
        ResetKeyNames();
        gUserLanguage = c.language;
        ReadKeyTextFile();
        EXPECT_EQ(gUserLanguage, c.held);
        EXPECT_EQ(Str(GetKeyName(28)), c.return_name);
        for (const auto& [code, ch] : c.typed) {
            SCOPED_TRACE(code);
            EXPECT_EQ(DIK_CharLookup[code], ch);
            // Moves a lower-case letter to its capital: 'z' is 122, and 122 - 97 + 65 gives 90,
            // 'Z'. The key's name is that same capital, so it follows the layout and not the
            // file's lines.
            EXPECT_EQ(DIK_ShiftLookup[code], ch - 'a' + 'A');
            EXPECT_EQ(Str(GetKeyName(code)), std::string(1, char(ch - 'a' + 'A')));
        }
    }
}

// What desktop keys type: the readers see the set-1 codes the event pump writes for them.
TEST_F(KeyNames, DesktopKeysTypeTheirCharacters) {
    struct Case {
        std::vector<SDLKey> keys;
        // Negative results are control keys and win over characters: Escape (-3) before Return
        // (-2) before Backspace (-1). Zero means no key down that types anything, as with F1 or an
        // empty list. Shift with 2 still gives '2' in these tables, and Caps Lock held down acts
        // like Shift.
        int want;
    };
    const Case cases[] = {
        {{SDLK_a}, 'a'},                       {{SDLK_LSHIFT, SDLK_a}, 'A'},      {{SDLK_CAPSLOCK, SDLK_q}, 'Q'},
        {{SDLK_RSHIFT, SDLK_m}, 'M'},          {{SDLK_1}, '1'},                   {{SDLK_LSHIFT, SDLK_1}, '!'},
        {{SDLK_LSHIFT, SDLK_2}, '2'},          {{SDLK_LSHIFT, SDLK_9}, '('},      {{SDLK_LSHIFT, SDLK_MINUS}, '_'},
        {{SDLK_EQUALS}, '='},                  {{SDLK_LSHIFT, SDLK_EQUALS}, '+'}, {{SDLK_LEFTBRACKET}, '['},
        {{SDLK_SEMICOLON}, ';'},               {{SDLK_LSHIFT, SDLK_SEMICOLON}, ':'}, {{SDLK_QUOTE}, '\''},
        {{SDLK_LSHIFT, SDLK_QUOTE}, '"'},      {{SDLK_BACKSLASH}, '\\'},          {{SDLK_COMMA}, ','},
        {{SDLK_PERIOD}, '.'},                  {{SDLK_LSHIFT, SDLK_SLASH}, '?'},  {{SDLK_SPACE}, ' '},
        {{SDLK_KP7}, '7'},                     {{SDLK_KP_PERIOD}, '.'},           {{SDLK_KP_MULTIPLY}, '*'},
        {{SDLK_KP_DIVIDE}, '/'},               {{SDLK_KP_EQUALS}, '='},           {{SDLK_COLON}, ':'},
        {{SDLK_ESCAPE}, -3},                   {{SDLK_RETURN}, -2},               {{SDLK_BACKSPACE}, -1},
        {{SDLK_RETURN, SDLK_ESCAPE}, -3},      {{SDLK_BACKSPACE, SDLK_RETURN}, -2}, {{SDLK_a, SDLK_BACKSPACE}, -1},
        {{SDLK_F1}, 0},                        {{SDLK_UP}, 0},                    {{}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "want " << c.want);
        EXPECT_EQ(WithKeys(c.keys, GetASCIIInput), c.want);
    }
}

TEST_F(KeyNames, TheNamedInputIsTheFirstNamedKeyDown) {
    struct Case {
        std::vector<SDLKey> keys;
        int want;
    };
    // With Left Shift and z down together the result is 42, not z's 44. F1, Escape and Caps Lock
    // have codes but no names, so they give -1, the same as no key.
    const Case cases[] = {{{SDLK_a}, 30},        {{SDLK_UP}, 200},        {{SDLK_KP_ENTER}, 156}, {{SDLK_RCTRL}, 157},
                          {{SDLK_RALT}, 184},    {{SDLK_LSHIFT, SDLK_z}, 42}, {{SDLK_F1}, -1},    {{SDLK_ESCAPE}, -1},
                          {{SDLK_CAPSLOCK}, -1}, {{}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(WithKeys(c.keys, GetNamedInput), c.want);
    }
    // Clearing a button is a choice of its own and must differ from -1, which means nothing was
    // chosen.
    EXPECT_EQ(WithKeys({SDLK_SPACE}, GetJoyInput), kJoyButtonNone);   // Space clears a button
    EXPECT_EQ(WithKeys({SDLK_a}, GetJoyInput), -1);
    EXPECT_EQ(WithKeys({}, GetJoyInput), -1);
}

// Every key the names know has a desktop key that reaches its code (the keypad comma excepted,
// which desktop keyboards lack).
TEST_F(KeyNames, DesktopKeysReachEveryNamedCode) {
    struct Case {
        SDLKey key;
        int code;
    };
    const Case cases[] = {
        {SDLK_RETURN, 28},     {SDLK_LCTRL, 29},    {SDLK_LSHIFT, 42},    {SDLK_RSHIFT, 54},    {SDLK_KP_MULTIPLY, 55},
        {SDLK_LALT, 56},       {SDLK_SPACE, 57},    {SDLK_NUMLOCK, 69},   {SDLK_KP7, 71},       {SDLK_KP8, 72},
        {SDLK_KP9, 73},        {SDLK_KP_MINUS, 74}, {SDLK_KP4, 75},       {SDLK_KP5, 76},       {SDLK_KP6, 77},
        {SDLK_KP_PLUS, 78},    {SDLK_KP1, 79},      {SDLK_KP2, 80},       {SDLK_KP3, 81},       {SDLK_KP0, 82},
        {SDLK_KP_PERIOD, 83},  {SDLK_KP_EQUALS, 141}, {SDLK_KP_ENTER, 156}, {SDLK_RCTRL, 157},  {SDLK_KP_DIVIDE, 181},
        {SDLK_RALT, 184},      {SDLK_UP, 200},      {SDLK_LEFT, 203},     {SDLK_RIGHT, 205},    {SDLK_DOWN, 208},
        {SDLK_LEFTBRACKET, 26}, {SDLK_RIGHTBRACKET, 27}, {SDLK_SEMICOLON, 39}, {SDLK_QUOTE, 40}, {SDLK_BACKSLASH, 43},
        {SDLK_COMMA, 51},      {SDLK_PERIOD, 52},   {SDLK_SLASH, 53},     {SDLK_COLON, 146},    {SDLK_MINUS, 12},
        {SDLK_EQUALS, 13},     {SDLK_0, 11},        {SDLK_p, 25},         {SDLK_l, 38},         {SDLK_m, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(DesktopKeys_ScanCode(c.key), c.code);
        EXPECT_NE(GetKeyName(c.code), nullptr);
        // With a single key down the reader must return that key's own code, which checks the path
        // through queue, pump and key map as well as the direct lookup above.
        EXPECT_EQ(WithKeys({c.key}, GetNamedInput), c.code);
    }
    // Caps Lock stands outside the table because code 58 has no name, so the loop's name and
    // reader checks would fail for it.
    EXPECT_EQ(DesktopKeys_ScanCode(SDLK_CAPSLOCK), 58);
}
}  // namespace
