// The bitmap-font glyph cache: the RGBA atlas of decoded bitmap-font glyphs, one region per font,
// code and size, each glyph in its region's top-left corner. A full atlas flushes the render
// handler and starts over empty; nothing is evicted one by one. Owned by the bitmap-font provider.
// Game thread only.
#pragma once
#include <cstdint>

#include "flash_ui/swf/texture_cache.h"

namespace gameswf {

class bitmap_font_entity;

class bitmap_glyph_texture_cache : public texture_cache {
public:
    bitmap_glyph_texture_cache(int width, int height);

    // The owner, the code and the low 8 bits of the size in bits 16 to 23.
    static key make_key(uint16_t code, const bitmap_font_entity* font, int size);
    // Writes the glyph's pixel rectangle in the texture to `bounds`, adding the glyph when it is
    // missing; `bounds` is left as it was when it cannot be placed.
    void get_glyph_region(uint16_t code, bitmap_font_entity* font, int size, rect& bounds);
    // Decodes the glyph into a free region; false when the font lacks it or nothing is free.
    bool add_glyph_region(uint16_t code, bitmap_font_entity* font, int size);
    // Glyphs decoded into the atlas so far (for tests).
    int renders() const { return renders_; }

private:
    int renders_ = 0;
};

}  // namespace gameswf
