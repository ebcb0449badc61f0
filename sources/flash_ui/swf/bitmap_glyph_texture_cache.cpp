/*
 * Renders bitmap font glyphs into a shared texture and reports where each one lies. A lookup that
 * misses decodes the cell through the font, reserves a region and copies the pixels in; when that
 * fails, the texture is emptied and the glyph tried once more.
 */
#include "flash_ui/swf/bitmap_glyph_texture_cache.h"

#include <cstring>

#include "flash_ui/swf/bitmap_glyph_provider.h"

namespace gameswf {

bitmap_glyph_texture_cache::bitmap_glyph_texture_cache(int width, int height) : texture_cache(width, height, 4, false) {}

texture_cache::key bitmap_glyph_texture_cache::make_key(uint16_t code, const bitmap_font_entity* font, int size) {
    key k;
    k.owner = font;
    k.code = uint32_t(code) | (uint32_t(size) & 0xFF) << 16;
    return k;
}

void bitmap_glyph_texture_cache::get_glyph_region(uint16_t code, bitmap_font_entity* font, int size, rect& bounds) {
    const key k = make_key(code, font, size);
    if (region* r = find(k)) {
        get_region_bounds(r, bounds);
        return;
    }
    if (!add_glyph_region(code, font, size)) {
        // Flushing must come before the reset, so that drawing already queued against the old
        // regions goes out before their pixels are reused.
        if (render_handler* h = get_render_handler()) h->flush();
        reset();
        add_glyph_region(code, font, size);
    }
    if (region* r = find(k)) get_region_bounds(r, bounds);
}

bool bitmap_glyph_texture_cache::add_glyph_region(uint16_t code, bitmap_font_entity* font, int size) {
    uint8_t* pixels = lock_pixels();
    if (!pixels || !font) return false;
    bitmap_glyph_data image;
    bitmap_glyph_metrics metrics;
    // Decoding comes before the region is chosen, so a glyph that cannot be decoded takes up no
    // space.
    if (!font->get_char_image(&image, code, size, &metrics) || !image.pixels) return false;
    int w = image.width + 1, h = image.height + 1;
    get_region_size_requirement(w, h);
    region* r = find_available_region(w, h);
    if (!r) return false;
    stamp(r);
    insert(make_key(code, font, size), r);
    ++renders_;
    rect b;
    get_region_bounds(r, b);
    const size_t stride = size_t(width_) * 4;
    uint8_t* corner = pixels + size_t(b.y_min) * stride + size_t(b.x_min) * 4;
    // The whole region is cleared, since the cell fills only part of it; the spare column and row
    // stay 0 and separate neighbouring glyphs.
    for (int y = 0; y < h; ++y) std::memset(corner + size_t(y) * stride, 0, size_t(w) * 4);
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(image.pixels) +
                                                                ptrdiff_t(y) * image.pitch);
        uint8_t* dst = corner + size_t(y) * stride;
        for (int x = 0; x < image.width; ++x) {
            // The low byte goes first whatever the host's byte order: 0x11223344 is stored as 44
            // 33 22 11.
            dst[x * 4 + 0] = uint8_t(src[x]);
            dst[x * 4 + 1] = uint8_t(src[x] >> 8);
            dst[x * 4 + 2] = uint8_t(src[x] >> 16);
            dst[x * 4 + 3] = uint8_t(src[x] >> 24);
        }
    }
    return true;
}

}  // namespace gameswf
