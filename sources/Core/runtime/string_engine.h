// Localised strings: every text the game shows comes from "texts.bar" in the install directory, a
// resource pack holding, for each of the six languages L, a text block (entry 2L: NUL-terminated
// UTF-8 texts back to back) and an index (entry 2L + 1: a signed 32-bit count K, then K - 1
// offsets into the block, offset k starting the text of id k + 1). One engine, `g_StringEngine`,
// keeps the current language's block in memory; start-up creates it (InitStringMng), every options
// load and language change reloads it, exit frees it. Game thread only; a returned text stays
// valid until the next language load.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Languages by pack index (also the options value `gLanguage`).
enum : int {
    kLanguageEnglish = 0,
    kLanguageFrench = 1,
    kLanguageGerman = 2,
    kLanguageItalian = 3,
    kLanguageSpanish = 4,
    kLanguageJapanese = 5,
    kLanguageCount = 6,
};

inline constexpr int kFirstStringId = 1;      // id 0 is the error id and has no text
inline constexpr int kLastStringId = 1928;
inline constexpr int kFirstMissionNameId = 415;
inline constexpr const char* kStringPackName = "texts.bar";
inline constexpr int kMoneyTextBytes = 256;

class CStringEngine {
public:
    // Loads `language` (0 to 5) from "texts.bar": the old texts are freed first, then the pack is
    // read and checked (the block's last text ended, K at least 1, the index holding its K - 1
    // offsets, every offset inside the block and none smaller than the one before). True on
    // success; false (logged) with no texts held when the pack is missing or damaged. A language
    // outside 0 to 5 is refused (logged) and changes nothing.
    bool Init(int language);

    // The text of `id`: for 1 <= id <= 1928 held by the index, block + its offset; for any other
    // id the start of the block. "" when no texts are held. Never null.
    const char* GetString(int id) const;
    int GetCurrentLanguage() const { return m_language; }
    // Stores `language` (0 to 5; others refused, logged) without loading its texts. Nothing in the
    // game calls it.
    void SetCurrentLanguage(int language);
    // Frees the texts (GetString then gives ""). Nothing in the game calls it.
    void Deinit();

private:
    void Free();

    std::vector<int32_t> m_offsets;      // K values: K - 1 from the index, last the block's size
    std::unique_ptr<uint8_t[]> m_text;   // the text block; null when no language is loaded
    int m_language = kLanguageEnglish;   // 0 to 5
};

extern CStringEngine* g_StringEngine;    // the engine; null before InitStringMng and after DeinitStringMng

// Start-up: detects the language (InitStringEngine) and stores the new engine in g_StringEngine,
// freeing one already there.
void InitStringMng();
// Frees the engine and clears g_StringEngine.
void DeinitStringMng();
// Reloads the engine for `language` (0 to 5; others are refused, logged); nothing before the
// engine exists.
void SetCurrentStringMngPack(int language);
// The engine's current language; 0 before the engine exists.
int GetCurrentStringMngPack();
// The text of `id` in the current language (see CStringEngine::GetString); "" with no engine.
const char* GetStringByID(int id);
// The name of mission `n`: the text of id 415 + n.
const char* GetMissionByID(int n);
// `amount` as a money text of the current language ("$ 1,005", "1.005 $", "12 345 $"); a
// negative amount is written as 0 (logged). The text lives in a 256-byte buffer owned by the
// function, valid until the next call.
const char* GetLangStringByValue(int amount);
// File suffix of the current language ("en", "fr", "de", "it", "sp", "jp"), naming per-language
// resources such as the sprite fonts.
const char* GetLanguageName();

// Start-up language: asks the device (PDL_GetLanguage), maps its first two letters ("en" 0,
// "fr" 1, "de" 2, "it" 3, "es" 4, "ja" 5); any other answer or a failed query gives 0 and calls
// the unknown-language hook (STRING_HOOKS: the menu manager's, installed by the game's wiring). On
// the first start of the game (`gFirstStartLaguage` set) the flag is cleared and the detected
// language stored in `gLanguage`.
// Returns a new engine loaded with the detected language (its texts may be missing, logged).
CStringEngine* InitStringEngine();
// What the strings ask of the menus above them (the game's wiring installs it).
struct STRING_HOOKS {
    void (*unknown_language)();   // the device language is not recognised (the menu manager's); null: nothing
};
void SetStringHooks(const STRING_HOOKS& hooks);
// The device's language by the table above; 0, after calling the unknown-language hook, for any
// other answer or a failed query. InitStringEngine asks it.
int GetDeviceLanguage();
// A new engine loaded with `language` (its texts may be missing, logged). Nothing in the game calls it.
CStringEngine* InitStringEngine(int language);
// base + the current language's file suffix + ".bsprite" (".array") into `out` of `capacity`
// bytes; false (logged, `out` empty) when it does not fit. Nothing in the game calls them.
bool GetBSpriteName(const char* base, char* out, size_t capacity);
bool GetArrayName(const char* base, char* out, size_t capacity);
// The same on a given engine; 0, nothing or "" for a null engine.
const char* GetString(const CStringEngine* engine, int id);
int GetCurrentPack(const CStringEngine* engine);
bool InitStringLanguage(CStringEngine* engine, int language);
void DeinitStringEngine(CStringEngine* engine);   // frees the engine
