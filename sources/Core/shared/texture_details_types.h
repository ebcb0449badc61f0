// The record of one texture-information entry of the level (see texture_details.h), shared with
// the drawing code that reads entries it was handed.
#pragma once
#include <cstddef>
#include <cstdint>

struct TEXTURE_DETAILS {
    char name[8];           // NUL-padded; not terminated when 8 characters long
    uint8_t tpage;          // texture page (texture set)
    uint8_t x, y;           // top-left texel
    uint8_t width;          // width - 1, in texels
    uint8_t height;         // height - 1, in texels
    uint8_t spare[3];
};
static_assert(sizeof(TEXTURE_DETAILS) == 16);
static_assert(offsetof(TEXTURE_DETAILS, tpage) == 8);
static_assert(offsetof(TEXTURE_DETAILS, width) == 11);
