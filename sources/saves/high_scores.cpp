/*
 * Keeps the high-score tables in memory, ranks a finished game against them and turns them into a
 * fixed-size file record and back. The entries live in six plain arrays, and HighScores points at
 * the start of each table within them, so InitialiseHighScores must keep those pointers and
 * TablesOf in step. AddScore works on global_score: it asks CheckForRecord for a place, which goes
 * through FindPlayerScorePosition and GetHighScoreTable, then writes the entry. Saving and loading
 * walk the arrays in the order of kArrays.
 */
#include "saves/high_scores.h"

#include <cstdio>
#include <cstring>

#include "Core/FileSystem/ByteIO.h"
#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Game/hud/lap_times.h"
#include "Game/shell/frontend_loop.h"
#include "saves/profiles.h"

// Eight tables of five entries, one after another; the arrays of 20 hold four such tables, and
// BestLapScores holds four tables of a single entry.
HIGHSCORE_ENTRY CheckpointScores[40] = {};
HIGHSCORE_ENTRY TrailblazerScores[40] = {};
HIGHSCORE_ENTRY SurvivalScores[20] = {};
HIGHSCORE_ENTRY DirtTrackScores[20] = {};
HIGHSCORE_ENTRY CarnageScores[20] = {};
HIGHSCORE_ENTRY BestLapScores[4] = {};
// Set at program start as InitialiseHighScores sets them.
HIGHSCORE_ENTRY* HighScores[32] = {
    &CheckpointScores[0],   &CheckpointScores[5],   &CheckpointScores[10],  &CheckpointScores[15],
    &CheckpointScores[20],  &CheckpointScores[25],  &CheckpointScores[30],  &CheckpointScores[35],
    &TrailblazerScores[0],  &TrailblazerScores[5],  &TrailblazerScores[10], &TrailblazerScores[15],
    &TrailblazerScores[20], &TrailblazerScores[25], &TrailblazerScores[30], &TrailblazerScores[35],
    &SurvivalScores[0],     &SurvivalScores[5],     &SurvivalScores[10],    &SurvivalScores[15],
    &DirtTrackScores[0],    &DirtTrackScores[5],    &DirtTrackScores[10],   &DirtTrackScores[15],
    &CarnageScores[0],      &CarnageScores[5],      &CarnageScores[10],     &CarnageScores[15],
    &BestLapScores[0],      &BestLapScores[1],      &BestLapScores[2],      &BestLapScores[3]};
// Kind and index of the table that last took a new entry, set by AddScore; the start values select
// the first TrailblazerScores table.
int32_t highscore_type = 1;
int32_t highscore_index = 0;

namespace {
constexpr int kNameCharacters = 11;
// Magic 4 bytes, zeros 8, version 4.
constexpr size_t kHeaderBytes = 16;

// The arrays in file order.
struct ScoreArray {
    HIGHSCORE_ENTRY* entries;
    int count;
};
// This order is the file format: a file holds these 144 entries without any mark between the
// arrays, so reordering them would load old scores into the wrong tables.
const ScoreArray kArrays[] = {{CheckpointScores, 40}, {TrailblazerScores, 40}, {SurvivalScores, 20},
                              {DirtTrackScores, 20},  {CarnageScores, 20},     {BestLapScores, 4}};

// The tables of a kind: first slot in HighScores, how many tables.
struct KindTables {
    int first;
    int count;
};
// Kinds 6 and 11 share the dirt-track tables, and kind 12 stands for the best laps. An unknown
// kind leaves `out` untouched.
bool TablesOf(int kind, KindTables& out) {
    switch (kind) {
    case 2: out = {0, 8}; return true;
    case 1: out = {8, 8}; return true;
    case 3: out = {16, 4}; return true;
    case 6:
    case 11: out = {20, 4}; return true;
    case 7: out = {24, 4}; return true;
    case 12: out = {28, 4}; return true;
    default: return false;
    }
}

// The whole flags word is compared, so an entry with any other value in it counts as free.
bool InUse(const HIGHSCORE_ENTRY& e) { return e.time.flags == kEntryInUse; }
int32_t Time(const MISSION_TIMER& t) { return TimeToInt(&t); }

// Written field by field, so the file doesn't depend on the struct's padding or the machine's byte
// order. ReadEntry must read the same fields in the same order.
void WriteEntry(ByteWriter& w, const HIGHSCORE_ENTRY& e) {
    w.u32le(e.unused);
    w.bytes(e.name, sizeof e.name);
    w.s32le(e.score);
    w.s32le(e.time.ticks);
    w.u32le(e.time.flags);
    w.s32le(e.time.ticks_run);
    w.s32le(e.time.hundredths);
    w.s32le(e.time.seconds);
    w.s32le(e.time.minutes);
}

void ReadEntry(ByteReader& r, HIGHSCORE_ENTRY& e) {
    e.unused = r.u32le();
    r.bytes(e.name, sizeof e.name);
    e.score = r.s32le();
    e.time.ticks = r.s32le();
    e.time.flags = r.u32le();
    e.time.ticks_run = r.s32le();
    e.time.hundredths = r.s32le();
    e.time.seconds = r.s32le();
    e.time.minutes = r.s32le();
}

// The player's name as an entry holds it: the current profile's, cut to 11 characters.
void WriteName(HIGHSCORE_ENTRY& e) {
    _USER_PROFILE profile{};
    CProfileManager_getCurrentProfile(&profile);
    // Cleared first, so that no letters of a longer name remain behind a shorter one.
    std::memset(e.name, 0, sizeof e.name);
    std::memcpy(e.name, profile.name, strnlen(profile.name, kNameCharacters));
}

void WriteBestLap(HIGHSCORE_ENTRY& e) {
    WriteName(e);
    e.score = 0;
    e.time = global_score.best_lap;
    // Set after the copy, which brings its own flags along; without this mark the entry would
    // count as free.
    e.time.flags = kEntryInUse;
}
}  // namespace

// Empties every table and points HighScores at them again: slot 9, for example, becomes
// TrailblazerScores[5], the second table of that array.
void InitialiseHighScores() {
    for (const ScoreArray& a : kArrays) std::memset(a.entries, 0, sizeof(HIGHSCORE_ENTRY) * size_t(a.count));
    std::memset(HighScores, 0, sizeof HighScores);
    for (int i = 0; i < 8; ++i) {
        HighScores[i] = &CheckpointScores[i * kScoresPerTable];
        HighScores[8 + i] = &TrailblazerScores[i * kScoresPerTable];
    }
    for (int i = 0; i < 4; ++i) {
        HighScores[16 + i] = &SurvivalScores[i * kScoresPerTable];
        HighScores[20 + i] = &DirtTrackScores[i * kScoresPerTable];
        HighScores[24 + i] = &CarnageScores[i * kScoresPerTable];
        HighScores[28 + i] = &BestLapScores[i];
    }
}

void ResetHighScores() {
    InitialiseHighScores();
    highscore_type = 1;
    highscore_index = 0;
}

std::vector<uint8_t> SerialiseHighScores() {
    ByteWriter w;
    w.u32le(kHighScoresMagic);
    w.zeros(8);
    w.u32le(kHighScoresVersion);
    for (const ScoreArray& a : kArrays)
        for (int i = 0; i < a.count; ++i) WriteEntry(w, a.entries[i]);
    return w.take();
}

// Everything is checked on a local copy before the first table changes, so a refused record leaves
// the scores in memory as they were.
bool ParseHighScores(std::span<const uint8_t> bytes, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    if (bytes.size() != kHighScoresFileBytes)
        return fail(std::to_string(bytes.size()) + " bytes where the tables take " + std::to_string(kHighScoresFileBytes));
    ByteReader r(bytes);
    const uint32_t magic = r.u32le();
    // The 8 bytes between magic and version are passed over unchecked, whatever they hold.
    r.skip(8);
    const uint32_t version = r.u32le();
    if (magic != kHighScoresMagic) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", magic);
        return fail(std::string("not a high-score file (magic ") + hex + ")");
    }
    if (version != kHighScoresVersion) return fail("version " + std::to_string(version) + ", not 3");
    std::vector<HIGHSCORE_ENTRY> entries((kHighScoresFileBytes - kHeaderBytes) / kHighScoreEntryBytes);
    for (size_t i = 0; i < entries.size(); ++i) {
        ReadEntry(r, entries[i]);
        // A length equal to the field's size means that no NUL was found; code that treats the
        // name as a string would read on past it.
        if (strnlen(entries[i].name, sizeof entries[i].name) == sizeof entries[i].name)
            return fail("entry " + std::to_string(i) + ": the name has no end");
    }
    if (!r.ok()) return fail("short tables");
    // Runs on across the arrays: entries[39] is the last of CheckpointScores and entries[40] the
    // first of TrailblazerScores.
    size_t next = 0;
    for (const ScoreArray& a : kArrays)
        for (int i = 0; i < a.count; ++i) a.entries[i] = entries[next++];
    return true;
}

int SaveHighScores(FILE* file) {
    if (!file) return 0;
    const std::vector<uint8_t> bytes = SerialiseHighScores();
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? 1 : 0;
}

// The record must run from the current position to the end of the file. On failure the tables stay
// unchanged and the position goes back to where it was, so the caller can read the same bytes in
// another way.
int LoadHighScores(FILE* file) {
    if (!file) return 0;
    const long start = std::ftell(file);
    // One byte more than the tables: a longer file is not a tables record either.
    std::vector<uint8_t> bytes(kHighScoresFileBytes + 1);
    // Cut to what was really read, so that ParseHighScores sees a short file by its size.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::string why;
    if (!ParseHighScores(bytes, &why)) {
        if (gDebugLogKeyFatalError) LogTextF("High scores not read: %s", why.c_str());
        if (start >= 0) std::fseek(file, start, SEEK_SET);
        return 0;
    }
    return 1;
}

// Returns the first entry of the table, or null for an unknown kind or an index outside it; kind 3
// takes 0 to 3, kind 2 takes 0 to 7.
HIGHSCORE_ENTRY* GetHighScoreTable(int kind, int index) {
    KindTables tables{};
    if (!TablesOf(kind, tables)) {
        if (gDebugLogKeyFatalError) LogTextF("GetHighScoreTable: Invalid table requested");
        return nullptr;
    }
    if (index < 0 || index >= tables.count) {
        if (gDebugLogKeyFatalError) LogTextF("GetHighScoreTable: no table %d of kind %d", index, kind);
        return nullptr;
    }
    return HighScores[tables.first + index];
}

// Returns the place the result would take, 0 being the top, or -1 when it isn't ranked. It also
// stores the table in result->table, even when the result then finds no place in it.
int FindPlayerScorePosition(GAME_SCORE* result, int kind, int index) {
    if (!result) return -1;
    HIGHSCORE_ENTRY* table = GetHighScoreTable(kind, index);
    result->table = table;
    if (!table) return -1;
    // A best-lap table is one entry long; looking at five would run into the next tables and past
    // the array.
    const int slots = kind == 12 ? 1 : kScoresPerTable;
    // Takes the first place that is free or holds a worse entry. The comparisons are strict, so a
    // tie ranks below the older entry, and a tie with the last one of a full table gets no place.
    auto first = [&](auto better) {
        for (int pos = 0; pos < slots; ++pos)
            if (!InUse(table[pos]) || better(table[pos])) return pos;
        return -1;
    };
    switch (kind) {
    case 1:
    case 7:
        if (!result->valid) return -1;
        // The higher score wins, and the shorter time decides between equal scores: 500 points in
        // 90 seconds goes above 500 in 95.
        return first([&](const HIGHSCORE_ENTRY& e) {
            return e.score < result->score || (e.score == result->score && Time(e.time) < Time(result->race_time));
        });
    case 2:
    case 11:
        if (!result->valid) return -1;
        return first([&](const HIGHSCORE_ENTRY& e) { return Time(result->race_time) < Time(e.time); });
    case 3:
        if (!result->valid) return -1;
        // Here the longer time is the better one, the reverse of the race kinds above.
        return first([&](const HIGHSCORE_ENTRY& e) { return Time(e.time) < Time(result->race_time); });
    case 12:
        // A lap is judged by its own flag, not by result->valid, so a lap can count even when the
        // race result doesn't.
        if (result->best_lap.flags != kEntryInUse) return -1;
        return first([&](const HIGHSCORE_ENTRY& e) { return Time(result->best_lap) < Time(e.time); });
    default:   // dirt-track practice is never ranked
        result->table = nullptr;
        return -1;
    }
}

int CheckIfCheating() {
    const bool barred = gCheatFlags[1] || gCheatFlags[2] || gCheatFlags[3] || gCheatFlags[6];
    // The carnage game switches cheat 4 on for itself: alone it does not bar a carnage record.
    return barred || (gCheatFlags[4] && global_score.type != 7) ? 1 : 0;
}

// Returns the table with the place in `position`, or null without a record. The early returns
// leave `position` untouched, so callers should set it beforehand. Best laps are looked up only
// for type 11.
HIGHSCORE_ENTRY* CheckForRecord(int* position, int best_lap) {
    if (CheckIfCheating()) return nullptr;
    int found = -1;
    HIGHSCORE_ENTRY* table = nullptr;
    if (best_lap) {
        if (global_score.type != 11) return nullptr;
        found = FindPlayerScorePosition(&global_score, 12, global_score.index);
        if (found != -1) table = GetHighScoreTable(12, global_score.index);
    } else {
        found = FindPlayerScorePosition(&global_score, global_score.type, global_score.index);
        if (found != -1) table = GetHighScoreTable(global_score.type, global_score.index);
    }
    if (position) *position = found;
    return table;
}

void AddScore() {
    if (CheckIfCheating()) return;
    int position = -1;
    HIGHSCORE_ENTRY* table = CheckForRecord(&position, 0);
    if (table) {
        // Moves entries down from the bottom up, so none is overwritten before it is copied. For
        // place 1, entry 3 goes to 4, 2 to 3 and 1 to 2; the old last entry drops out.
        for (int i = kScoresPerTable - 1; i > position; --i) table[i] = table[i - 1];
        HIGHSCORE_ENTRY& e = table[position];
        WriteName(e);
        e.score = global_score.score;
        e.time = global_score.race_time;
        e.time.flags = kEntryInUse;
    }
    // Checked apart from the race result, so one game can set both records, or a best lap alone.
    int lap_position = -1;
    HIGHSCORE_ENTRY* lap = CheckForRecord(&lap_position, 1);
    // The single entry is replaced outright, with nothing to move down.
    if (lap) WriteBestLap(lap[0]);
    // Without a new entry the selected table stays the one chosen before.
    if (!table && !lap) return;
    highscore_type = global_score.type;
    highscore_index = global_score.index;
}
