/*
 * Keeps the name and character tables for 256 key codes and 35 joystick buttons, and tells from
 * them which named key, button or character has been entered. ResetKeyNames fills the tables from
 * the built-in lists during static initialization; PointNamesAtSlots and PatchKey let the key-name
 * file reader change them later. The name pointers lead to static storage and stay valid across
 * those changes. The key readers scan upward from code 0, so the lowest code wins when several
 * keys are down.
 */
#include "frontend/key_names.h"

#include <cstdio>
#include <cstring>

#include "Game/shell/keys.h"
#include "frontend/key_names_local.h"

char KeyStrings[kKeyStringSlots][kKeyStringBytes] = {};
const char* DIK_NameLookup[kKeyCodes] = {};
const char* DIJ_ButtonLookup[kJoyButtonNames] = {};
uint8_t DIK_CharLookup[kKeyCodes] = {};
uint8_t DIK_ShiftLookup[kKeyCodes] = {};
const char* const KeyFiles[kKeyLanguages] = {"ENG", "FRE", "GER", "SPA", "ITA", "USA"};

namespace {
constexpr int kEscape = 1, kBackspace = 14, kReturn = 28, kSpace = 57;
constexpr int kCapsLock = 58, kLeftShift = 42, kRightShift = 54;

// The slots' built-in names, which also name their codes until the key-name file is read.
constexpr const char* kBuiltInNames[kKeyStringSlots] = {
    "Return", "L Ctrl", "L Shift", "R Shift", "Num *", "L Alt", "Space", "Num Lock", "Num 7", "Num 8", "Num 9",
    "Num -",  "Num 4",  "Num 5",   "Num 6",   "Num +", "Num 1", "Num 2", "Num 3",    "Num 0", "Num .", "Num =",
    "Num Enter", "R Ctrl", "Num ,", "Num /", "R Alt", "Up", "Left", "Right", "Down", "Error", "None"};

// The character keys and their names: one string per run of consecutive codes.
struct CharRun {
    // The code of the strings' first character; the character at index i belongs to code first +
    // i. In the run that starts at 16, the e at index 2 is code 18.
    int first;
    const char* plain;     // typed without shift
    // Must be as long as plain, whose NUL alone ends the loop in ResetKeyNames.
    const char* shifted;   // typed with shift
    // False where the name comes from a slot instead: code 55 types an asterisk but is called Num
    // *.
    bool named;            // named by the upper-case form of the plain character
};
constexpr CharRun kCharRuns[] = {
    {2, "1234567890-=", "!2345678()_+", true},   {16, "qwertyuiop[]", "QWERTYUIOP[]", true},
    {30, "asdfghjkl;'", "ASDFGHJKL:\"", true},   {43, "\\zxcvbnm,./", "\\ZXCVBNM,.?", true},
    {55, "*", "*", false},                       {57, " ", " ", false},
    {71, "789-456+1230.", "789-456+1230.", false}, {141, "=", "=", false},
    {146, ":", ":", true},                        {179, ",", ",", false},
    {181, "/", "/", false},
};

// Names of single characters, for the character keys and the layout patches.
char CharNames[kKeyCodes][2] = {};
// Four bytes just hold the longest name, B32, and its NUL.
char ButtonNames[32][4] = {};

void NameCharKey(int code, char c) {
    CharNames[code][0] = c;
    CharNames[code][1] = '\0';
    DIK_NameLookup[code] = CharNames[code];
}
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
}  // namespace

// Runs parallel to kBuiltInNames and to the lines of the key-name file: slot 27 is Up and code
// 200, slot 30 is Down and code 208. Reordering one means reordering the others and the kSlot
// constants.
const int kKeyStringCodes[kKeyStringSlots] = {28, 29, 42, 54, 55, 56, 57, 69, 71, 72, 73, 74, 75, 76, 77, 78, 79,
                                              80, 81, 82, 83, 141, 156, 157, 179, 181, 184, 200, 203, 205, 208, -1, -1};

// Changes what a key types and its name together: PatchKey(16, 'a', 'A') turns the key that typed
// q into one that types a and is named A.
void PatchKey(int code, char plain, char shifted) {
    DIK_CharLookup[code] = uint8_t(plain);
    DIK_ShiftLookup[code] = uint8_t(shifted);
    NameCharKey(code, Upper(plain));
}

void ResetKeyNames() {
    std::memset(DIK_NameLookup, 0, sizeof DIK_NameLookup);
    std::memset(DIK_CharLookup, 0, sizeof DIK_CharLookup);
    std::memset(DIK_ShiftLookup, 0, sizeof DIK_ShiftLookup);
    for (const CharRun& run : kCharRuns) {
        for (int i = 0; run.plain[i]; ++i) {
            const int code = run.first + i;
            DIK_CharLookup[code] = uint8_t(run.plain[i]);
            DIK_ShiftLookup[code] = uint8_t(run.shifted[i]);
            if (run.named) NameCharKey(code, Upper(run.plain[i]));
        }
    }
    for (int slot = 0; slot < kKeyStringSlots; ++slot) {
        std::strncpy(KeyStrings[slot], kBuiltInNames[slot], kKeyStringBytes - 1);
        KeyStrings[slot][kKeyStringBytes - 1] = '\0';
        // Points at the literal, not at the slot, so new text in a slot shows up here only after
        // PointNamesAtSlots.
        if (kKeyStringCodes[slot] >= 0) DIK_NameLookup[kKeyStringCodes[slot]] = kBuiltInNames[slot];
    }
    for (int b = 0; b < 32; ++b) {
        std::snprintf(ButtonNames[b], sizeof ButtonNames[b], "B%d", b + 1);
        DIJ_ButtonLookup[b] = ButtonNames[b];
    }
    DIJ_ButtonLookup[32] = kBuiltInNames[kSlotUp];
    DIJ_ButtonLookup[33] = kBuiltInNames[kSlotDown];
    DIJ_ButtonLookup[34] = kBuiltInNames[kSlotNone];
}

void PointNamesAtSlots() {
    for (int slot = 0; slot < kKeyStringSlots; ++slot)
        if (kKeyStringCodes[slot] >= 0) DIK_NameLookup[kKeyStringCodes[slot]] = KeyStrings[slot];
    DIJ_ButtonLookup[32] = KeyStrings[kSlotUp];
    DIJ_ButtonLookup[33] = KeyStrings[kSlotDown];
    DIJ_ButtonLookup[34] = KeyStrings[kSlotNone];
}

const char* GetKeyName(int code) { return code >= 0 && code < kKeyCodes ? DIK_NameLookup[code] : nullptr; }

const char* GetButtonName(int button) {
    if (button >= 0 && button < kJoyButtonNames) return DIJ_ButtonLookup[button];
    return KeyStrings[kSlotError];
}

int GetNamedInput() {
    for (int code = 0; code < kKeyCodes; ++code)
        if (DIK_NameLookup[code] && CheckKey(code)) return code;
    return -1;
}

int GetJoyInput() {
    for (int button = 0; button < kJoyButtonNone; ++button)
        if (IsJoyButtonPressed(button)) return button;
    return CheckKey(kSpace) ? kJoyButtonNone : -1;
}

int GetASCIIInput() {
    if (CheckKey(kEscape)) return -3;
    if (CheckKey(kReturn)) return -2;
    if (CheckKey(kBackspace)) return -1;
    // Read as held keys from KeyMap, since shift usually goes down before the letter does. The
    // three are joined with or, so Caps Lock together with shift still picks the shifted table.
    const bool shifted = KeyMap[kCapsLock] || KeyMap[kLeftShift] || KeyMap[kRightShift];
    const uint8_t* table = shifted ? DIK_ShiftLookup : DIK_CharLookup;
    for (int code = 0; code < kKeyCodes; ++code)
        if (table[code] && CheckKey(code)) return table[code];
    return 0;
}

namespace {
// The tables hold their built-in contents from program start.
struct BuiltInAtStart {
    // The lists that ResetKeyNames copies from are constant-initialized, so they are ready when
    // this constructor runs.
    BuiltInAtStart() { ResetKeyNames(); }
} built_in_at_start;
}  // namespace
