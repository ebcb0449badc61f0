// Helpers shared by the sprite-font loader and measuring (sprite_font.cpp) and the drawing
// (sprite_font_draw.cpp). Not for use outside these two files.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace sprite_font_local {

// Decodes the UTF-8 character at `p` (not at the NUL) and moves past it. A malformed or cut-off
// sequence gives its lead byte as the code and moves one byte on, so decoding never passes the
// NUL. Codes above 16 bits keep their low 16 bits.
inline uint16_t DecodeChar(const unsigned char*& p) {
    const unsigned lead = *p;
    int extra = 0;
    unsigned code = lead;
    if (lead >= 0xC0 && lead < 0xE0) { extra = 1; code = lead & 0x1F; }
    else if (lead >= 0xE0 && lead < 0xF0) { extra = 2; code = lead & 0x0F; }
    else if (lead >= 0xF0 && lead < 0xF8) { extra = 3; code = lead & 0x07; }
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) {   // also stops at the NUL
            ++p;
            return uint16_t(lead);
        }
        code = code << 6 | (p[i] & 0x3Fu);
    }
    p += 1 + extra;
    return uint16_t(code);
}

// "\" and the control characters are drawn as frame-module c itself, without the char map.
inline bool IsSelfGlyph(uint16_t c) { return c == '\\' || c < 32; }

// Clamps a character range of `text` (not null) to 0 and to the text's byte length - 1, and swaps
// it when first > last. An empty text gives -1 to -1, which reaches no character.
inline void ClampCharRange(const char* text, int& first, int& last) {
    const int bytes = int(std::min<size_t>(std::strlen(text), size_t(INT32_MAX)));
    first = std::min(std::max(first, 0), bytes - 1);
    last = std::min(std::max(last, 0), bytes - 1);
    if (first > last) std::swap(first, last);
}

}  // namespace sprite_font_local
