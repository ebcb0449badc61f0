// The TrueType glyph cache: one RGBA atlas (white pixels, alpha = coverage) holding one image per
// character, face, pixel size and text filter. A missing image is rendered with FreeType, with a
// glow or blur baked in when asked, into a free region; a full atlas flushes the render handler
// (so no batched quad samples a region about to change), takes back the region filled earliest,
// and at last starts over empty. Owned by the TrueType glyph provider. Game thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "flash_ui/swf/texture_cache.h"

namespace gameswf {

class face_entity;

class glyph_texture_cache : public texture_cache {
public:
    // The variant of a glyph image: {0, 0, 0} plain; {g, 0, 0} glowing with a margin of g pixels
    // on every side; {0, x, y} blurred by x and y pixels with margins of x and y. Glow wins.
    struct filter_info {
        uint8_t glow_size = 0;
        uint8_t blur_x = 0;
        uint8_t blur_y = 0;
    };

    glyph_texture_cache(int width, int height);

    // The key of an image: the face, the code with the low 8 bits of the pixel size in bits 16 to
    // 23, and the filter (glow in bits 0 to 7, blur y 8 to 15, blur x 16 to 23).
    static key make_key(uint16_t code, const void* face, int pixel_size, const filter_info& filter);
    // Writes the image's pixel rectangle in the texture to `region`, rendering it first when it is
    // missing; `region` is left as it was when no place can be had.
    void get_glyph_region(uint16_t code, face_entity* face, int pixel_size, const filter_info& filter, rect& region);
    // Renders the character into a free region (reuse false) or one taken back (reuse true);
    // false when FreeType cannot load it or no region of its size is there.
    bool add_glyph_region(uint16_t code, face_entity* face, int pixel_size, const filter_info& filter, bool reuse);
    // Images rendered so far (for tests and the benchmark).
    int renders() const { return renders_; }

private:
    std::vector<uint8_t> scratch_;
    int renders_ = 0;
};

}  // namespace gameswf
