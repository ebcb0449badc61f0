/*
 * Chooses the level file and the short level name from the game's mode flags, GameLevel and the
 * mission. Both functions make the same tests in the same order, so a change to one needs the same
 * change in the other. Each returns its own static buffer, which its next call overwrites.
 */
#include "Game/world/level_names.h"

#include <cstdio>

#include "Core/runtime/game_flags.h"
#include "Core/runtime/log.h"
#include "Core/shared/mission_record.h"

namespace {

struct LevelNamesState {
    char lump_file_name[kLevelNameBytes] = {};
    char level_name[kLevelNameBytes] = {};
} s;

// Indexed by GameLevel, so the order counts: level 1 gives frisco. Levels 4 and 5 do not reach
// their rows, as GetLevelName names them itself.
const char* const kCityNames[] = {"miami", "frisco", "la", "ny", "miami", "miami", "nc"};

// The city name of a level number; a number with no row of its own uses the first city's.
const char* CityName(int level) {
    if (level < 0 || level >= int(sizeof kCityNames / sizeof kCityNames[0])) return kCityNames[0];
    return kCityNames[level];
}

}  // namespace

char* GetLumpFileName() {
    char* out = s.lump_file_name;
    if (gDoMotelRoom) {
        std::snprintf(out, kLevelNameBytes, "Levels\\flat.lev");
    } else if (GameLevel == 4 || gDoInterview) {
        std::snprintf(out, kLevelNameBytes, "Levels\\iview.lev");
    } else if (GameLevel == 5 || gRecordTraining) {
        std::snprintf(out, kLevelNameBytes, "Levels\\train.lev");
    } else if (GameLevel == 7) {
        std::snprintf(out, kLevelNameBytes, "Levels\\fake_miami_01.lev");
    } else if (mission.map_name) {
        const int n = std::snprintf(out, kLevelNameBytes, "Levels\\%s", mission.map_name);
        // snprintf returns the length it wanted to write, so a result of kLevelNameBytes or more
        // means a cut path, which is dropped rather than handed on.
        if (n < 0 || size_t(n) >= kLevelNameBytes) {
            LogFailure("Level file: the mission's level name is too long (%d characters)", n);
            out[0] = '\0';
        }
    } else {
        std::snprintf(out, kLevelNameBytes, "Levels\\Miami_01.lev");
    }
    return out;
}

char* GetLevelName() {
    const char* name;
    if (gDoMotelRoom)
        name = "flat";
    else if (GameLevel == 4 || gDoInterview)
        name = "iview";
    else if (GameLevel == 5 || gRecordTraining)
        name = "train";
    else if (GameLevel == 7)
        name = "fake_miami";
    else if (mission.map_name)
        name = CityName(GameLevel);
    else
        name = "miami";
    std::snprintf(s.level_name, kLevelNameBytes, "%s", name);
    return s.level_name;
}
