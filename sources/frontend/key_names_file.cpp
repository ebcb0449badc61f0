// The key-name file reader. It has a file of its own because the program's start-up reaches it
// alone, while the name tables are read only by the first edition's screens.
#include <cstdio>
#include <cstring>

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/log.h"
#include "Core/runtime/memory.h"
#include "Game/shell/startup.h"
#include "frontend/key_names_local.h"
#include "menus/front_end.h"

namespace {
constexpr int kLastUserLanguage = 5;
constexpr uint32_t kFrench = 1, kGerman = 2;
// 33 names of a few characters each, one a line: a larger file is no key-name file and is not read.
constexpr long kMaxKeyFileBytes = 64 * 1024;

bool EndsLine(char c) { return c == '\r' || c == '\n'; }

// Fills the slots from the lines of `text` (`size` bytes).
void ReadSlots(const char* text, long size) {
    long at = 0;
    for (int slot = 0; slot < kKeyStringSlots && at < size; ++slot) {
        long end = at;
        while (end < size && !EndsLine(text[end])) ++end;
        long last = end;   // one past the last character above 31
        while (last > at && static_cast<unsigned char>(text[last - 1]) <= 31) --last;
        long length = last - at;
        if (length > kKeyStringBytes - 1) length = kKeyStringBytes - 1;
        std::memcpy(KeyStrings[slot], text + at, size_t(length));
        KeyStrings[slot][length] = '\0';
        at = end + 1;   // past the one CR or LF that ended the line (or past the end)
    }
}
}  // namespace

void ReadKeyTextFile() {
    if (gUserLanguage > kLastUserLanguage) gUserLanguage = kLastUserLanguage;
    char name[16];
    std::snprintf(name, sizeof name, "KEYS.%s", KeyFiles[gUserLanguage]);
    FILE* file = InternalFOpen(name, 1, "r");
    if (!file) return;
    const long size = FileSize(file);
    if (size <= 0) {
        std::fclose(file);
        return;
    }
    if (size > kMaxKeyFileBytes) {
        LogTextF("%s: %ld bytes, more than a key-name file holds (at most %ld); the key names stay as they were", name,
                 size, kMaxKeyFileBytes);
        std::fclose(file);
        return;
    }
    char* text = static_cast<char*>(DebugMalloc(size_t(size) + 1));
    if (!text) {
        std::fclose(file);
        return;
    }
    const long got = long(std::fread(text, 1, size_t(size), file));
    std::fclose(file);
    text[got] = '\0';
    if (got <= 0) {
        DebugFree(text);
        return;
    }
    ReadSlots(text, got);
    DebugFree(text);
    PointNamesAtSlots();
    if (gUserLanguage == kFrench) {
        PatchKey(16, 'a', 'A');
        PatchKey(17, 'z', 'Z');
        PatchKey(30, 'q', 'Q');
        PatchKey(39, 'm', 'M');
        PatchKey(44, 'w', 'W');
    } else if (gUserLanguage == kGerman) {
        PatchKey(21, 'z', 'Z');
        PatchKey(44, 'y', 'Y');
    }
}
