/*
 * Turns reported events into points when the game is of the carnage kind. InitCarnage resets the
 * score and fills one flat table of model numbers, which ptable splits into categories;
 * ReportCarnage then looks a model up through FindObjectCarnageType and adds its category's
 * points. A report ends in Mirror, which holds the score to its cap before copying it to the
 * global record.
 */
#include "Game/missions/carnage.h"

#include <algorithm>
#include <cstdio>

#include "Core/shared/score_record.h"
#include "Game/missions/mission.h"
#include "Game/missions/mission_local.h"
#include "Game/world/level_models.h"

int32_t carnage_flags = 0;
int32_t new_damage = 0;

namespace {


struct CarnageState {
    int32_t table[kCarnageModels] = {};    // model numbers by category, each category ascending (unsigned)
    int ptable[kCarnageCategories + 1] = {};   // first entry of each category; entry 18 the end
} s;

// Shorter rows are padded with null, which the fill skips. These 45 names and the 34 glass names
// make up the 79 entries of kCarnageModels, so a name added here needs that constant raised.
const char* const kNames[kCarnageCategories][9] = {
    {"CONE", "CONE1", "CONE2", "CONE3", "TRAININGCONES1", "TRAININGCONES2", "TRAININGCONES3", "TRAININGCONES4", "BIGCONE"},
    {"BALLARD", "BALLARD2"},
    {"BIN1", "BIN2"},
    {"BOX", "BOX1", "BOX2", "BOX3", "PAPERBOX", "PAPERBOX2"},
    {"BARR1", "CP-BARRIER", "FENCE"},
    {"PHONE", "PHONE1", "PHONE2"},
    {"SIGN1", "SIGN2", "SIGN3", "SIGN4", "SIGN5", "SIGN6"},
    {"TABLE", "TABLE2"},
    {"CHAIR", "CHAIR2"},
    {"PARK_M"},
    {"BOARD1", "BOARD2", "BOARD3"},
    {},
    {"TAR_DRUM", "DRUM"},
    {"BENCH"},
    {"HOTDOGS"},
    {},
    {},   // glass: "GLASS01" .. "GLASS34"
    {"UMBRELLA", "PARASOL"},
};
constexpr int kGlassCategory = 16;

void Mirror() {
    if (carnage_score > kCarnageScoreCap) carnage_score = kCarnageScoreCap;
    global_score.score = carnage_score;
}

}  // namespace

int BuildCarnageTable() {
    int n = 0;
    for (int c = 0; c < kCarnageCategories; ++c) {
        s.ptable[c] = n;
        if (c == kGlassCategory) {
            for (int i = 1; i <= 34; ++i) {
                char name[16];
                std::snprintf(name, sizeof name, "GLASS%02d", i);
                s.table[n++] = FindModelWithName(name);
            }
        } else {
            for (const char* name : kNames[c])
                if (name) s.table[n++] = FindModelWithName(name);
        }
        // Sorted as unsigned numbers, as the search compares them: a missing name (-1) goes last.
        std::sort(s.table + s.ptable[c], s.table + n, [](int32_t a, int32_t b) { return uint32_t(a) < uint32_t(b); });
    }
    s.ptable[kCarnageCategories] = n;
    return 0;
}

// Because a category ascends, its scan ends at the first larger number; an empty category has
// equal bounds and is passed over.
int FindObjectCarnageType(int model) {
    const uint32_t m = uint32_t(model);
    for (int c = 0; c < kCarnageCategories; ++c)
        for (int i = s.ptable[c]; i < s.ptable[c + 1] && uint32_t(s.table[i]) <= m; ++i)
            if (uint32_t(s.table[i]) == m) return c;
    return kCarnageCategories;
}

void ReportCarnage(int model) {
    if (model == kCarnageDamage) {
        // Whole steps of 120 count: 250 gives 2 x 100 = 200 points, and the remaining 10 goes when
        // new_damage is cleared.
        carnage_score += (new_damage / 120) * 100;
        new_damage = 0;
    } else {
        const int c = FindObjectCarnageType(model);
        if (c < kCarnageCategories) carnage_score += kCarnagePoints[c];
    }
    Mirror();
}

int InitCarnage() {
    // Cleared before the test, so another kind of game leaves scoring off.
    carnage_flags = 0;
    if (global_score.type != kGameTypeCarnage) return -1;
    carnage_flags |= 0x1;
    carnage_score = 0;
    new_damage = 0;
    BuildCarnageTable();
    return 0;
}
