// Helpers shared by the front-end screens of this folder; not included from outside it.
#pragma once
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "Core/FileSystem/FileSystem.h"

namespace menus_local {

// True when `a` is not null and equals `b` without regard to case (the screens' command test).
inline bool Is(const char* a, const char* b) { return a && stricmp_internal(a, b) == 0; }

// The decimal number a Flash command's argument holds: one that is not a number (or none) reads
// as 0, one beyond the 32-bit range as its nearest end.
inline int32_t DecimalArgument(const char* arguments) {
    if (!arguments) return 0;
    errno = 0;
    const long value = std::strtol(arguments, nullptr, 10);
    if (value > INT32_MAX || (errno == ERANGE && value > 0)) return INT32_MAX;
    if (value < INT32_MIN || (errno == ERANGE && value < 0)) return INT32_MIN;
    return int32_t(value);
}

// A volume arrow's command ("MusicVolume.PlusSound", "SfxVolume.MinusSound", ...) moves its row's value
// by `step` (up only from 99 or below, down only from above 0). `row` is the row the arrow belongs to
// (null for any other command) and `value` its value after the move.
struct VolumeArrow {
    const char* row = nullptr;
    int32_t value = 0;
};
inline VolumeArrow StepVolumeArrow(const char* command, int32_t& music, int32_t& effects, int32_t step) {
    struct Arrow {
        const char* command;
        const char* row;
        bool effects, up;
    };
    static constexpr Arrow kArrows[] = {
        {"MusicVolume.PlusSound", "MusicVolume", false, true},
        {"MusicVolume.MinusSound", "MusicVolume", false, false},
        {"SfxVolume.PlusSound", "SfxVolume", true, true},
        {"SfxVolume.MinusSound", "SfxVolume", true, false},
    };
    for (const Arrow& arrow : kArrows) {
        if (!Is(command, arrow.command)) continue;
        int32_t& value = arrow.effects ? effects : music;
        if (arrow.up && value <= 99) value += step;
        if (!arrow.up && value > 0) value -= step;
        return {arrow.row, value};
    }
    return {};
}

}  // namespace menus_local
