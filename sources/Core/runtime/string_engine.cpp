/*
 * Loads one language's texts from the pack and answers lookups by id with pointers straight into
 * the loaded block. CStringEngine checks and holds the data, while free functions wrap one shared
 * engine and accept its absence. Start-up runs from InitStringMng through the device language
 * query to Init, which reads the pack through a local Lib and keeps only the text block and the
 * decoded offsets. File suffixes and money formats follow the engine's language number, whether or
 * not its texts loaded.
 */
#include "Core/runtime/string_engine.h"

#include <cstdio>
#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/runtime/resource_pack.h"
#include "platform/device/PDL.h"
#include "platform/hook_records.h"

CStringEngine* g_StringEngine = nullptr;

namespace {
struct LanguageRow {
    const char* device_code;   // as the device reports it
    const char* suffix;        // names per-language files
};
// Rows stand in the order of the kLanguage values, which index them directly. The two columns
// differ for Spanish ("es", "sp") and Japanese ("ja", "jp").
constexpr LanguageRow kLanguages[kLanguageCount] = {
    {"en", "en"}, {"fr", "fr"}, {"de", "de"}, {"it", "it"}, {"es", "sp"}, {"ja", "jp"},
};
constexpr int kDeviceLanguageBytes = 16;

bool ValidLanguage(int language) { return language >= 0 && language < kLanguageCount; }

// Money formats per language: prefix, suffix, separator, and whether amounts up to 10000 are
// written without a separator.
struct MoneyFormat {
    const char* prefix;
    const char* suffix;
    const char* separator;
    bool plain_to_10000;
};
// Indexed by language number as well, so a new language needs a row here and in kLanguages at the
// same position.
constexpr MoneyFormat kMoneyFormats[kLanguageCount] = {
    {"$ ", "", ",", false},   // English
    {"", " $", " ", true},    // French
    {"", " $", ".", false},   // German
    {"", " $", " ", false},   // Italian
    {"$ ", "", " ", true},    // Spanish
    {"$ ", "", ",", false},   // Japanese
};
}  // namespace

void CStringEngine::Free() {
    m_offsets.clear();
    m_offsets.shrink_to_fit();
    m_text.reset();
}

bool CStringEngine::Init(int language) {
    if (!ValidLanguage(language)) return LogFailure("%s: no language %d", kStringPackName, language);
    // Freeing first means the old and new texts are never held together, and any failure below
    // leaves the engine without texts. The language number is stored before loading, so it changes
    // even when the load then fails.
    Free();
    m_language = language;

    Lib pack;
    if (!pack.Open(kStringPackName)) return LogFailure("%s: no texts for language %d", kStringPackName, language);
    // Spanish, language 4, uses entries 8 and 9.
    const int text_entry = 2 * language, index_entry = 2 * language + 1;

    const int32_t text_size = pack.GetSize(text_entry);
    // GetData gives null for an empty entry, so past the check below text_size is at least 1 and
    // indexing its last byte is valid.
    std::unique_ptr<uint8_t[]> text = pack.GetData(text_entry, 0);
    if (!text) return LogFailure("%s: language %d has no text block", kStringPackName, language);
    // Every text is read up to its NUL: the block must end with one.
    if (text[size_t(text_size) - 1] != 0)
        return LogFailure("%s: language %d: last text not ended", kStringPackName, language);

    const int32_t index_size = pack.GetSize(index_entry);
    std::unique_ptr<uint8_t[]> index = pack.GetData(index_entry, 0);
    if (!index) return LogFailure("%s: language %d has no index", kStringPackName, language);
    ByteReader r(index.get(), size_t(index_size));
    const int32_t count = r.s32le();
    if (!r.ok() || count < 1)
        return LogFailure("%s: language %d: index count %d", kStringPackName, language, int(count));
    // An index of 20 bytes has 16 left after the count, room for 4 offsets, so the count may be at
    // most 5. This check comes before the vector is sized, so a damaged count cannot ask for a
    // huge allocation.
    if (int64_t(count) - 1 > int64_t(r.remaining() / 4))
        return LogFailure("%s: language %d: index of %d bytes cannot hold %d offsets", kStringPackName, language,
                          int(index_size), int(count) - 1);

    std::vector<int32_t> offsets(static_cast<size_t>(count));
    for (int32_t k = 0; k + 1 < count; ++k) {
        const int32_t offset = r.s32le();
        // An offset equal to text_size is refused too: a text needs at least its NUL inside the
        // block. Together with the block's final NUL this keeps every lookup from running past the
        // end.
        if (offset < 0 || offset >= text_size)
            return LogFailure("%s: language %d: text %d starts outside the block", kStringPackName, language, k + 1);
        // Equal offsets pass, so two ids may share one text.
        if (k > 0 && offset < offsets[size_t(k) - 1])
            return LogFailure("%s: language %d: text %d starts before text %d", kStringPackName, language, k + 1, k);
        offsets[size_t(k)] = offset;
    }
    // The extra last element makes the vector's size equal the count, which GetString uses as its
    // upper bound for ids.
    offsets[size_t(count) - 1] = text_size;
    // A short index is logged but still loads; ids beyond it get the start of the block.
    if (count - 1 < kLastStringId && gDebugLogKeyFatalError)
        LogTextF("%s: language %d holds %d of %d texts; the others read as the error text", kStringPackName,
                 language, int(count) - 1, kLastStringId);

    // Both members are replaced together after the last check, so offsets never refer to another
    // language's block.
    m_offsets = std::move(offsets);
    m_text = std::move(text);
    return true;
}

const char* CStringEngine::GetString(int id) const {
    if (!m_text) return "";
    const char* block = reinterpret_cast<const char*>(m_text.get());
    // Ids start at 1 and offsets at 0, hence the minus one. With a count of 5, ids 1 to 4 are
    // found, and id 5 fails the size test although element 4 exists, because that element is the
    // block's end and not a text.
    if (id >= kFirstStringId && id <= kLastStringId && id < int(m_offsets.size())) return block + m_offsets[size_t(id) - 1];
    return block;
}

namespace {
STRING_HOOKS string_hooks{};
constexpr const char* kStringHookSlots[] = {"unknown_language"};
}

void SetStringHooks(const STRING_HOOKS& hooks) {
    // The hooks are copied, so the caller's struct need not outlive the call.
    string_hooks = hooks;
    InstallHookRecord("STRING_HOOKS", string_hooks, kStringHookSlots);
}

int GetDeviceLanguage() {
    char code[kDeviceLanguageBytes] = {};
    if (PDL_GetLanguage(code, kDeviceLanguageBytes) == PDL_NOERROR) {
        // A reply such as "en_US" becomes "en", which strcmp can match whole.
        code[2] = 0;   // the language without a country
        for (int l = 0; l < kLanguageCount; ++l)
            if (std::strcmp(code, kLanguages[l].device_code) == 0) return l;
    }
    // Reached both when the query fails and when no row matches.
    if (string_hooks.unknown_language) string_hooks.unknown_language();
    return kLanguageEnglish;
}

CStringEngine* InitStringEngine() {
    const int language = GetDeviceLanguage();
    // The detected language is loaded on every call, but it overwrites the stored option only
    // while the first-start flag is set.
    if (gFirstStartLaguage) {
        gFirstStartLaguage = 0;
        gLanguage = language;
    }
    return InitStringEngine(language);
}

CStringEngine* InitStringEngine(int language) {
    auto* engine = new CStringEngine;
    engine->Init(language);
    return engine;
}

const char* GetString(const CStringEngine* engine, int id) { return engine ? engine->GetString(id) : ""; }
int GetCurrentPack(const CStringEngine* engine) { return engine ? engine->GetCurrentLanguage() : 0; }
bool InitStringLanguage(CStringEngine* engine, int language) { return engine && engine->Init(language); }
void DeinitStringEngine(CStringEngine* engine) { delete engine; }

void InitStringMng() {
    // This leaves g_StringEngine null while the new engine is built, so an unknown-language hook
    // called during detection gets "" from GetStringByID.
    DeinitStringMng();
    g_StringEngine = InitStringEngine();
}

void DeinitStringMng() {
    DeinitStringEngine(g_StringEngine);
    g_StringEngine = nullptr;
}

void SetCurrentStringMngPack(int language) { InitStringLanguage(g_StringEngine, language); }
int GetCurrentStringMngPack() { return GetCurrentPack(g_StringEngine); }
const char* GetStringByID(int id) { return GetString(g_StringEngine, id); }

const char* GetMissionByID(int n) {
    // Beyond the id range either way, without overflowing: the error text.
    if (n < -kFirstMissionNameId || n > kLastStringId) return GetStringByID(0);
    // Mission 10 reads id 425. A sum above the last id is caught by GetString, which returns the
    // start of the block.
    return GetStringByID(kFirstMissionNameId + n);
}

const char* GetLanguageName() {
    // Without an engine this is 0, so the suffix is "en".
    const int language = GetCurrentStringMngPack();
    return ValidLanguage(language) ? kLanguages[language].suffix : nullptr;
}

namespace {
// base + the current language's suffix + ending into out; false (logged, out empty) when it does not fit.
bool LanguageFileName(const char* base, const char* ending, char* out, size_t capacity) {
    if (!out || capacity == 0) return false;
    const char* suffix = GetLanguageName();
    // snprintf returns the length the whole name needs without its NUL, so a result equal to the
    // capacity is already too long. "font" in Spanish with ".array" gives "fontsp.array", 12
    // characters needing 13 bytes.
    const int n = std::snprintf(out, capacity, "%s%s%s", base ? base : "", suffix ? suffix : "", ending);
    if (n < 0 || size_t(n) >= capacity) {
        out[0] = 0;
        return LogFailure("%s%s: the file name does not fit in %zu bytes", base ? base : "", ending, capacity);
    }
    return true;
}
}  // namespace

bool GetBSpriteName(const char* base, char* out, size_t capacity) {
    return LanguageFileName(base, ".bsprite", out, capacity);
}

bool GetArrayName(const char* base, char* out, size_t capacity) { return LanguageFileName(base, ".array", out, capacity); }

void CStringEngine::SetCurrentLanguage(int language) {
    if (!ValidLanguage(language)) {
        LogFailure("%s: no language %d", kStringPackName, language);
        return;
    }
    // Suffixes and money formats switch at once, while GetString keeps serving the texts already
    // loaded.
    m_language = language;
}

void CStringEngine::Deinit() { Free(); }

const char* GetLangStringByValue(int amount) {
    static char text[kMoneyTextBytes];
    text[0] = 0;
    const int language = GetCurrentStringMngPack();
    if (!ValidLanguage(language)) return text;
    if (amount < 0) {
        if (gDebugLogKeyTempDebug) LogTextF("GetLangStringByValue: negative amount %d written as 0", amount);
        amount = 0;
    }
    const MoneyFormat& format = kMoneyFormats[language];
    // In French 10000 becomes "10000 $" and 10001 becomes "10 001 $".
    const char* separator = (format.plain_to_10000 && amount <= 10000) ? "" : format.separator;

    // Groups of three digits, highest first; a group under a non-zero higher part is zero-filled.
    // Empty higher groups are left out; the lowest group is always written.
    const int groups[4] = {amount / 1000000000, amount / 1000000 % 1000, amount / 1000 % 1000, amount % 1000};
    int used = std::snprintf(text, sizeof text, "%s", format.prefix);
    bool written = false;
    for (int g = 0; g < 4; ++g) {
        const bool higher = written;   // a group was written above, so the higher part is not zero
        if (!higher && groups[g] == 0 && g < 3) continue;
        // 12345 in German has groups 0, 0, 12, 345: the first two are skipped, "12" is written
        // plain, then ".345", and the suffix makes "12.345 $". Padding to three digits turns 1005
        // into "1.005" and not "1.5".
        used += std::snprintf(text + used, sizeof text - size_t(used), higher ? "%s%03d" : "%s%d",
                              written ? separator : "", groups[g]);
        written = true;
    }
    std::snprintf(text + used, sizeof text - size_t(used), "%s", format.suffix);
    return text;
}
