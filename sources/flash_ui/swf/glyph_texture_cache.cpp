/*
 * Turns a character, face, pixel size and text filter into a rectangle of a shared glyph texture.
 * A lookup builds a key and asks the base cache; on a miss the glyph is rendered by FreeType,
 * placed in a region, given a glow or blur in a scratch buffer when asked, and written as white
 * pixels with coverage in alpha. Room is sought in three rising steps: a free region, a region
 * taken back, then an emptied atlas. The render handler is flushed before either of the last two,
 * because queued quads may still refer to the old pixels.
 */
#include "flash_ui/swf/glyph_texture_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "flash_ui/swf/glyph_provider.h"
#include "flash_ui/swf/swf_filters.h"

namespace gameswf {

namespace {
// With this load flag FT_Load_Char leaves a rendered bitmap in the glyph slot, which
// add_glyph_region reads straight after without a separate render call.
constexpr FT_Int32 kLoadRender = 4;

// Grows `buffer` to `need` bytes, its capacity to one and a half times that when it is too small.
void grow(std::vector<uint8_t>& buffer, size_t need) {
    if (buffer.capacity() < need) buffer.reserve(need + need / 2);
    // Bytes kept from an earlier glyph are not cleared by resize, so the glow and blur paths fill
    // the buffer with zeros themselves.
    buffer.resize(need);
}
}  // namespace

glyph_texture_cache::glyph_texture_cache(int width, int height) : texture_cache(width, height, 4, false) {}

texture_cache::key glyph_texture_cache::make_key(uint16_t code, const void* face, int pixel_size,
                                                 const filter_info& filter) {
    key k;
    k.owner = face;
    // Code 65 at 24 pixels gives 65 + 24 * 65536 = 1572929.
    k.code = uint32_t(code) | (uint32_t(pixel_size) & 0xFF) << 16;
    k.word2 = uint32_t(filter.glow_size) | uint32_t(filter.blur_y) << 8 | uint32_t(filter.blur_x) << 16;
    k.word3 = 0;
    return k;
}

void glyph_texture_cache::get_glyph_region(uint16_t code, face_entity* face, int pixel_size,
                                           const filter_info& filter, rect& out) {
    const key k = make_key(code, face, pixel_size, filter);
    if (region* r = find(k)) {
        get_region_bounds(r, out);
        return;
    }
    if (!add_glyph_region(code, face, pixel_size, filter, false)) {
        // Batched quads may still sample the region about to be taken back: draw them first.
        if (render_handler* h = get_render_handler()) h->flush();
        if (!add_glyph_region(code, face, pixel_size, filter, true)) {
            // The flush above has already drawn the waiting quads, so the whole atlas can be
            // emptied here before the last try.
            reset();
            add_glyph_region(code, face, pixel_size, filter, false);
        }
    }
    // Looked up again because add_glyph_region reports only success; when the tries failed nothing
    // is found and `out` keeps its old value.
    if (region* r = find(k)) get_region_bounds(r, out);
}

bool glyph_texture_cache::add_glyph_region(uint16_t code, face_entity* entity, int pixel_size,
                                           const filter_info& filter, bool reuse) {
    uint8_t* pixels = lock_pixels();
    if (!pixels || !entity || !entity->face || pixel_size < 1) return false;
    FT_Face face = entity->face;
    // The size is a setting of the face, which other sizes share, so it is set again before each
    // load. Both calls return nonzero on failure, and no region has been taken by then.
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixel_size)) || FT_Load_Char(face, code, kLoadRender)) return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    const int bitmap_width = int(bitmap.width), rows = int(bitmap.rows), pitch = std::abs(bitmap.pitch);
    // Rows of a bitmap stored bottom up start at the buffer's end.
    const uint8_t* top = bitmap.pitch < 0 && rows > 0 ? bitmap.buffer + ptrdiff_t(rows - 1) * pitch : bitmap.buffer;
    const int step = bitmap.pitch;

    const int g = filter.glow_size, bx = filter.blur_x, by = filter.blur_y;
    // The region is sized from the pitch, which may exceed the width, plus one spare column and
    // row that separate neighbours. Pitch 12 and 15 rows ask for 13 by 16; a glow of 2 makes that
    // 17 by 20.
    int w = pitch + 1, h = rows + 1;
    if (g) {
        w += 2 * g;
        h += 2 * g;
    } else if (bx || by) {
        w += 2 * bx;
        h += 2 * by;
    }
    get_region_size_requirement(w, h);
    region* r = reuse ? find_used_region(w, h) : find_available_region(w, h);
    if (!r) return false;
    stamp(r);
    insert(make_key(code, entity, pixel_size, filter), r);
    ++renders_;

    rect bounds;
    get_region_bounds(r, bounds);
    const size_t stride = size_t(width_) * size_t(bytes_per_pixel_);
    uint8_t* corner = pixels + size_t(bounds.y_min) * stride + size_t(bounds.x_min) * size_t(bytes_per_pixel_);
    // The whole region is cleared first: one taken back still holds its former glyph, and the copy
    // below leaves the spare column and row unwritten.
    for (int y = 0; y < h; ++y) std::memset(corner + size_t(y) * stride, 0, size_t(w) * size_t(bytes_per_pixel_));

    // The coverage image to write and its geometry.
    const uint8_t* image = top;
    int image_rows = rows, image_columns = bitmap_width;
    ptrdiff_t image_stride = step;
    if (g) {
        grow(scratch_, size_t(w) * size_t(h));
        std::fill(scratch_.begin(), scratch_.end(), uint8_t(0));
        // The glyph is stamped at offsets around the margin g, weaker with distance. For g = 2 the
        // centre has t = 255, an offset of (2, 0) has 255 * 2 / 4 = 127, and (2, 2) has 0 and is
        // skipped.
        for (int oy = 0; oy <= 2 * g + 1; ++oy)
            for (int ox = 0; ox <= 2 * g + 1; ++ox) {
                const int dx = ox - g, dy = oy - g;
                int t = 255 * ((2 * g - std::abs(dx)) - std::abs(dy)) / (2 * g);
                t = std::clamp(t, 0, 255);
                const int weight = sqrt_table[sqrt_table[t]];
                if (weight == 0) continue;
                for (int row = 0; row < rows; ++row) {
                    const uint8_t* src = top + ptrdiff_t(row) * step;
                    uint8_t* dst = scratch_.data() + size_t(oy + row) * size_t(w) + size_t(ox);
                    for (int c = 0; c < bitmap_width; ++c) {
                        const int v = std::min(255, src[c] * weight / 255);
                        // Overlapping stamps keep the strongest value instead of adding up, so the
                        // inside of a glyph does not saturate.
                        if (v > dst[c]) dst[c] = uint8_t(v);
                    }
                }
            }
        image = scratch_.data();
        image_rows = h - 1;
        image_columns = w - 1;
        image_stride = w;
    } else if (bx || by) {
        // The scratch buffer holds two images of n bytes: the padded glyph first, the blurred
        // result from offset n.
        const size_t n = size_t(w + 2 * bx) * size_t(h + 2 * by);
        grow(scratch_, 2 * n);
        std::fill(scratch_.begin(), scratch_.end(), uint8_t(0));
        filter_engine::raster glyph{const_cast<uint8_t*>(top), 0, 0, bitmap_width, rows, step, 1};
        // Placed bx, by inside the padded image so that the blur has empty margin to spread into.
        filter_engine::raster placed{scratch_.data(), bx, by, bitmap_width, rows, w, 1};
        if (step >= 0) filter_engine::copy(glyph, placed);
        else
            for (int row = 0; row < rows; ++row)
                std::memcpy(placed.at() + ptrdiff_t(row) * w, top + ptrdiff_t(row) * step, size_t(bitmap_width));
        gameswf::filter blur;
        blur.type = gameswf::filter::BLUR;
        blur.blur_x = float(bx);
        blur.blur_y = float(by);
        blur.passes = 1;
        filter_engine::params p;
        p.f = &blur;
        p.source = {scratch_.data(), 0, 0, w - 1, h - 1, w, 1};
        p.destination = {scratch_.data() + n, 0, 0, w - 1, h - 1, w, 1};
        filter_engine::apply(p);
        image = p.destination.at();
        image_rows = h - 1;
        image_columns = w - 1;
        image_stride = w;
    }

    for (int y = 0; y < image_rows; ++y) {
        const uint8_t* src = image + ptrdiff_t(y) * image_stride;
        uint8_t* dst = corner + size_t(y) * stride;
        if (bytes_per_pixel_ == 1) {
            std::memcpy(dst, src, size_t(image_columns));
        } else {
            for (int x = 0; x < image_columns; ++x) {
                // Colour stays white and only alpha varies: coverage 128 becomes 255, 255, 255,
                // 128.
                dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
                dst[x * 4 + 3] = src[x];
            }
        }
    }
    return true;
}

}  // namespace gameswf
