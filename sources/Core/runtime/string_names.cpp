/*
 * Maps text ids to symbolic names through a table worked out entirely at compile time. BuildRows
 * writes the names in three passes, from general to specific, so a later pass replaces an earlier
 * name. BuildTable then turns the finished rows into id and pointer pairs, and the lookup is a
 * bounds check and an index. The scheme rests on position: the row for an id must sit at that
 * index.
 */
#include "Core/runtime/string_names.h"

#include <cstddef>

namespace {
// Room for a prefix of up to 36 characters, the 10 digits of the largest int and a closing NUL.
constexpr int kNameBytes = 48;

// Holds the characters themselves, since names like "STRING_5" are put together here and exist
// nowhere as literals. The zero fill supplies the terminating NUL.
struct NameRow {
    int32_t id = 0;
    char name[kNameBytes] = {};
};

// Ids whose names the game's code and data use, each on its own.
struct KnownName {
    int32_t id;
    const char* name;
};
// Ids must lie below kStringNameCount; one outside it would index past the array during constant
// evaluation, which stops the build. With 1928 listed, the count has to be at least 1929. No id
// here falls inside a kNumbered range, so these two lists do not compete for a name.
constexpr KnownName kKnown[] = {
    {0, "TEXT_ERROR"},
    {1, "TEXT_ON"},
    {2, "TEXT_OFF"},
    {3, "TEXT_CANCEL"},
    {4, "TEXT_QUIT"},
    {9, "TEXT_EASY"},
    {13, "TEXT_EMPTY"},
    {15, "FE_MAIN_HIGH_SCORES"},
    {16, "FE_MAIN_OPTIONS"},
    {23, "FE_UNDR_NEW_GAME"},
    {24, "FE_UNDR_LOAD_SAVED_GAME"},
    {28, "FE_HIGH_TRAIL_BLAZER"},
    {29, "FE_HIGH_SURVIVAL"},
    {30, "FE_HIGH_DIRT_TRACK"},
    {31, "FE_HIGH_CARNAGE"},
    {32, "FE_HIGH_NAME"},
    {33, "FE_HIGH_SCORE"},
    {34, "FE_HIGH_FLAGS"},
    {35, "FE_HIGH_TIME"},
    {38, "FE_OPT_SOUND"},
    {81, "FE_SND_EFFECTS_VOLUME"},
    {82, "FE_SND_MUSIC_VOLUME"},
    {83, "FE_GAM_CAPTION"},
    {84, "FE_GAM_COP_DIFFICULTY"},
    {85, "FE_GAM_AUTO_HANDBRAKE"},
    {86, "FE_GAM_MAX_FRAME_SKIP"},
    {87, "FE_GAM_FMV"},
    {89, "FE_DRV_PURSUIT"},
    {90, "FE_DRV_GETAWAY"},
    {91, "FE_DRV_CROSS_TOWN_CHECKPOINT"},
    {92, "FE_DRV_TRAIL_BLAZER"},
    {93, "FE_DRV_SURVIVAL"},
    {94, "FE_DRV_DIRT_TRACK"},
    {95, "FE_DRV_CARNAGE"},
    {101, "FE_TRN_CAR_PARK"},
    {102, "FE_TRN_DESERT"},
    {111, "FE_CITY_MIAMI"},
    {112, "FE_CITY_SAN_FRANCISCO"},
    {113, "FE_CITY_LOS_ANGELES"},
    {114, "FE_CITY_NEW_YORK"},
    {115, "FE_PRACTISE"},
    {116, "FE_TIME_TRIAL"},
    {121, "FE_MIS_MIAMI_1"},
    {129, "FE_MIS_MIAMI"},
    {133, "FE_MIS_TRACK_1"},
    {137, "FL_HEAR_PREVIOUS_MESSAGE"},
    {138, "FL_REPLAY_CURRENT_MESSAGE"},
    {139, "FL_HEAR_NEXT_MESSAGE"},
    {140, "FL_ACCEPT_MISSION"},
    {142, "FL_QUIT_BACK_TO_TITLESCREEN"},
    {143, "FL_TAKE_A_DRIVE"},
    {144, "FL_OPTIONS"},
    {145, "FL_GET_A_NEW_JOB"},
    {146, "FL_SAVE_GAME"},
    {147, "FL_CAP_SAVE_GAME"},
    {148, "FL_CHOOSECAR"},
    {160, "PS_CONTINUE"},
    {161, "PS_RESTART"},
    {174, "FE_CHT_SKIPINTERVIEW"},
    {180, "FE_HIGH_BEST_LAP"},
    {181, "TEXT_AUTO"},
    {295, "TEXT_ORIGINAL_KOLVEX"},
    {298, "PS_LAST_CHECKPOINT"},
    {304, "UN_CHAPTER"},
    {305, "FE_CHOOSE_GAME"},
    {308, "UN_TRACK"},
    {309, "IGM_AUDIO"},
    {310, "IGM_CONTROLS"},
    {311, "IGM_CAMERA"},
    {312, "IGM_DPAD"},
    {313, "IGM_JOYSTIC"},
    {314, "IGM_FOLLOWCAR"},
    {315, "IGM_BUMPER"},
    {316, "IGM_INCAR"},
    {317, "IGM_ACCELEROMETER"},
    {325, "UN_CARSELECT"},
    {326, "UN_JOKE"},
    {328, "OPT_DIFFICULTY"},
    {347, "MM_TEXT_HELP"},
    {354, "MM_Q_OVER"},
    {375, "MM_CONF_START_NEW_GAME"},
    {376, "MM_COMPLITED_MISSIONS"},
    {377, "FE_HIGH_CHECKPOINT"},
    {397, "MODEL_NAME_18"},
    {409, "CUT_CITY_SF"},
    {410, "CUT_CITY_LA"},
    {411, "CUT_CITY_NY"},
    {837, "SUBTITLES_MSG1"},
    {838, "SUBTITLES_MSG2"},
    {839, "SUBTITLES_MSG3"},
    {840, "SUBTITLES_MSG4"},
    {885, "SUBTITLES_CAR001"},
    {886, "SUBTITLES_CAR002"},
    {887, "SUBTITLES_CAR003"},
    {889, "SUBTITLES_JOKE000"},
    {890, "SUBTITLES_JOKE001"},
    {891, "SUBTITLES_JOKE002"},
    {892, "SUBTITLES_JOKE003"},
    {1481, "HELP_TEXT_CONTROLS_CAR_CONTROLS"},
    {1483, "HELP_TEXT_CONTROLS_D_PAD"},
    {1484, "HELP_TEXT_CONTROLS_ANALOG_STICK"},
    {1485, "HELP_TEXT_CONTROLS_ACCELEROMETER"},
    {1486, "HELP_TEXT_CONTROLS_CRUISE_CONTROL"},
    {1487, "HELP_TEXT_CONTROLS_LOOK_AT"},
    {1488, "HELP_TEXT_CONTROLS_VIEW_MODES"},
    {1490, "HELP_TEXT_INTERFACE_INDICATORS"},
    {1491, "HELP_TEXT_INTERFACE_RADIO"},
    {1505, "HELP_TITLE_CONTROLS_CAR_CONTROLS"},
    {1506, "HELP_TITLE_CONTROLS_BUTTONS"},
    {1507, "HELP_TITLE_CONTROLS_D_PAD"},
    {1508, "HELP_TITLE_CONTROLS_ANALOG_STICK"},
    {1509, "HELP_TITLE_CONTROLS_ACCELEROMETER"},
    {1510, "HELP_TITLE_CONTROLS_CRUISE_CONTROL"},
    {1511, "HELP_TITLE_CONTROLS_LOOK_AT"},
    {1512, "HELP_TITLE_CONTROLS_VIEW_MODES"},
    {1513, "HELP_TITLE_INTERFACE_MAP"},
    {1514, "HELP_TITLE_INTERFACE_INDICATORS"},
    {1515, "HELP_TITLE_INTERFACE_RADIO"},
    {1533, "HELP_TEXT_CONTROLS_BUTTONS1"},
    {1534, "HELP_TEXT_CONTROLS_BUTTONS2"},
    {1535, "HELP_TEXT_CONTROLS_BUTTONS3"},
    {1536, "HELP_TEXT_CONTROLS_BUTTONS4"},
    {1537, "HELP_TEXT_CONTROLS_BUTTONS5"},
    {1538, "HELP_TEXT_INTERFACE_MAP1"},
    {1539, "HELP_TEXT_INTERFACE_MAP2"},
    {1540, "HELP_TEXT_INTERFACE_MAP3"},
    {1541, "HELP_TEXT_INTERFACE_MAP4"},
    {1542, "HELP_TEXT_INTERFACE_MAP5"},
    {1543, "HELP_TEXT_INTERFACE_MAP6"},
    {1928, "CREDITS_END"},
};

// Names made of a prefix and a number, for the groups numbered in order.
struct NumberedGroup {
    int32_t first_id;
    int32_t last_id;
    const char* prefix;   // the name is prefix + (id - first_id + 1)
};
// Both ends are included: ids 415 to 617 become MISSION_ID_1 to MISSION_ID_203. Numbering starts
// at 1, while GetMissionByID adds its argument to 415, so mission 0 there has the name
// MISSION_ID_1 here.
constexpr NumberedGroup kNumbered[] = {
    {415, 617, "MISSION_ID_"},
    {618, 781, "CINEMATIC_SUBTITLES_"},
    {1544, 1927, "CREDITS_SEPARATE_"},
};

// Writes prefix and number into a row that must be zeroed beforehand, because no NUL is written
// here. A negative number means the prefix is the whole name. A prefix over 36 characters is cut
// without notice.
constexpr void Put(NameRow& row, const char* prefix, int number) {
    int at = 0;
    for (; prefix[at] && at < kNameBytes - 12; ++at) row.name[at] = prefix[at];
    if (number < 0) return;
    char digits[12] = {};
    int n = 0;
    // Digits come out lowest first, so 203 is collected as 3, 0, 2 and copied back in reverse.
    // Testing at the end of the loop lets 0 produce one digit, as "STRING_0" needs.
    do {
        digits[n++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (n > 0) row.name[at++] = digits[--n];
}

constexpr std::array<NameRow, kStringNameCount> BuildRows() {
    std::array<NameRow, kStringNameCount> rows{};
    // Gives every id a fallback name, so ids in neither list, such as 5, still read as "STRING_5".
    for (int id = 0; id < kStringNameCount; ++id) {
        rows[std::size_t(id)].id = id;
        Put(rows[std::size_t(id)], "STRING_", id);
    }
    for (const NumberedGroup& g : kNumbered)
        for (int id = g.first_id; id <= g.last_id; ++id) {
            rows[std::size_t(id)] = NameRow{};
            rows[std::size_t(id)].id = id;
            // Id 618 is the first of its group, so it becomes "CINEMATIC_SUBTITLES_1".
            Put(rows[std::size_t(id)], g.prefix, id - g.first_id + 1);
        }
    for (const KnownName& k : kKnown) {
        // The row is cleared because the new name can be shorter than the old one: "TEXT_ON"
        // written over "STRING_1" would leave the 1 behind and read "TEXT_ON1".
        rows[std::size_t(k.id)] = NameRow{};
        rows[std::size_t(k.id)].id = k.id;
        // The -1 tells Put to add no number.
        Put(rows[std::size_t(k.id)], k.name, -1);
    }
    return rows;
}

// The rows need static storage because the final table points into their character arrays; a local
// array in BuildTable could not serve.
constexpr std::array<NameRow, kStringNameCount> kRows = BuildRows();

constexpr std::array<STRING_TYPE_STRING, kStringNameCount> BuildTable() {
    std::array<STRING_TYPE_STRING, kStringNameCount> table{};
    // Takes the address of the name inside kRows and copies no characters, so kRows must be
    // defined before this function.
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = {kRows[i].id, kRows[i].name};
    return table;
}
}  // namespace

constexpr std::array<STRING_TYPE_STRING, kStringNameCount> asStringTypeStrings = BuildTable();

// Returns null for an id outside the table. Otherwise the pointer refers to constant static data,
// stays valid for the whole run and must not be freed. The name is the same in every language,
// since no loaded text is involved.
const char* CQ9DefineNames::GetStringIDName(int id) {
    if (id < 0 || id >= kStringNameCount) return nullptr;
    return asStringTypeStrings[std::size_t(id)].name;
}
