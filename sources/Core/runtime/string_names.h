// The names of the localised strings: a constant table of 1929 rows {id, name}, row i naming string
// id i ("TEXT_ERROR" for 0, "PS_CONTINUE" for 160, "MISSION_ID_1" for 415 ...). Data files that name
// texts by their symbol (the videos' subtitle files) are read through it. Constant; any thread.
#pragma once
#include <array>
#include <cstdint>

inline constexpr int kStringNameCount = 1929;

struct STRING_TYPE_STRING {
    int32_t id;
    const char* name;
};

// Row i holds id i. Names known to the game's texts are given; ids whose symbol is not known here
// are named "STRING_<id>".
extern const std::array<STRING_TYPE_STRING, kStringNameCount> asStringTypeStrings;

namespace CQ9DefineNames {
// The name of `id` (0 to 1928); null for any other id.
const char* GetStringIDName(int id);
}
