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

}  // namespace menus_local
