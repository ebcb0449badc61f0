// Key and joystick-button names and the first edition's input readers. Key codes are the PC set-1
// scan codes that the event pump writes into KeyMap for desktop keys (1 Escape, 14 Backspace, 28
// Return, 57 Space, 200/203/205/208 the arrows); CheckKey is true on the pass where a key is down.
// The names are built in and replaced once per run, when the front-end loop starts, from the
// key-name file "KEYS.USA" of the install directory (ReadKeyTextFile). Only the first edition's
// key and joystick definition screens and its name entry read them, and nothing reaches those.
// Game thread only.
#pragma once
#include <cstdint>

inline constexpr int kKeyStringSlots = 33;
inline constexpr int kKeyStringBytes = 16;    // a name of at most 15 characters and its NUL
inline constexpr int kKeyCodes = 256;
inline constexpr int kJoyButtonNames = 35;    // buttons 0 to 31, 32 up, 33 down, 34 none
inline constexpr int kJoyButtonNone = 34;
inline constexpr int kKeyLanguages = 6;

// The names the key-name file replaces, one per slot (slot 31 "Error", 32 "None").
extern char KeyStrings[kKeyStringSlots][kKeyStringBytes];
// The name of each key code (null for a key without one): the slots' codes point at KeyStrings
// once the file has been read, at built-in literals of the same texts before; the character keys
// are named by their character.
extern const char* DIK_NameLookup[kKeyCodes];
// The name of each joystick button: "B1" to "B32", then "Up", "Down", "None" (the last three the
// slots' once the file has been read).
extern const char* DIJ_ButtonLookup[kJoyButtonNames];
// The character each key code types without and with shift (0: none).
extern uint8_t DIK_CharLookup[kKeyCodes];
extern uint8_t DIK_ShiftLookup[kKeyCodes];
// Key-name file suffixes by user language 0 to 5: "ENG", "FRE", "GER", "SPA", "ITA", "USA".
extern const char* const KeyFiles[kKeyLanguages];

// The key-name file is read by ReadKeyTextFile (menus/front_end.h), the front-end loop's first step:
// it loads the names of the user language (gUserLanguage, held to 5): the lines of "KEYS.<suffix>"
// fill the slots in order (each cut to 15 characters, trailing control characters dropped; CR and
// LF each end a line), then the slots' codes name them and, for French and German, the keys that
// those layouts swap are renamed and retyped. A missing or empty file leaves every name as it was.

// The name of key `code`, null for a key without one (or a code outside 0 to 255).
const char* GetKeyName(int code);
// The name of joystick button 0 to 34; "Error" (slot 31) for any other number.
const char* GetButtonName(int button);

// The first named key code (0 to 255) that went down this pass, or -1.
int GetNamedInput();
// The first joystick button 0 to 33 that is pressed, else 34 when Space went down, else -1. No
// joystick buttons exist on this platform, so 34 or -1.
int GetJoyInput();
// What was typed this pass: -3 Escape, -2 Return, -1 Backspace (tested in that order), else the
// character of the first key that went down and types one (shifted while Caps Lock or a shift key,
// codes 58, 42, 54, is down), else 0.
int GetASCIIInput();

// Start state: built-in names and character tables, the codes naming the built-in literals.
void ResetKeyNames();
