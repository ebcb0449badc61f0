/*
 * Reads filter records from a movie's stream, runs blurs and other pixel operations on rasters,
 * and keeps images of filtered characters in one shared atlas. The pixel operations are static and
 * work on the rasters they are given, without an engine. The engine's run collects the filtered
 * characters, reserves atlas regions for them, draws each alone into the frame buffer and copies
 * the pixels read back into the atlas. display_cached draws from those regions, so it returns
 * false for a character that run has not yet given one.
 */
#include "flash_ui/swf/swf_filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "flash_ui/swf/gameswf.h"
#include "flash_ui/swf/swf_stream.h"
#include "flash_ui/swf/texture_cache.h"

namespace gameswf {

filter_engine* filter_engine::s_instance = nullptr;

const uint8_t sqrt_table[256] = {
      0,  15,  22,  27,  31,  35,  39,  42,  45,  47,  50,  52,  55,  57,  59,  61,  63,  65,  67,  69,  71,  73,
     74,  76,  78,  79,  81,  82,  84,  85,  87,  88,  90,  91,  93,  94,  95,  97,  98,  99, 100, 102, 103, 104,
    105, 107, 108, 109, 110, 111, 112, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128,
    129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 141, 142, 143, 144, 145, 146, 147, 148, 148,
    149, 150, 151, 152, 153, 153, 154, 155, 156, 157, 158, 158, 159, 160, 161, 162, 162, 163, 164, 165, 165, 166,
    167, 168, 168, 169, 170, 171, 171, 172, 173, 174, 174, 175, 176, 177, 177, 178, 179, 179, 180, 181, 182, 182,
    183, 184, 184, 185, 186, 186, 187, 188, 188, 189, 190, 190, 191, 192, 192, 193, 194, 194, 195, 196, 196, 197,
    198, 198, 199, 200, 200, 201, 201, 202, 203, 203, 204, 205, 205, 206, 206, 207, 208, 208, 209, 210, 210, 211,
    211, 212, 213, 213, 214, 214, 215, 216, 216, 217, 217, 218, 218, 219, 220, 220, 221, 221, 222, 222, 223, 224,
    224, 225, 225, 226, 226, 227, 228, 228, 229, 229, 230, 230, 231, 231, 232, 233, 233, 234, 234, 235, 235, 236,
    236, 237, 237, 238, 238, 239, 240, 240, 241, 241, 242, 242, 243, 243, 244, 244, 245, 245, 246, 246, 247, 247,
    248, 248, 249, 249, 250, 250, 251, 251, 252, 252, 253, 253, 254, 255,
};

// ---- reading ----

void read_filter_list(swf_stream& in, std::vector<filter>& out) {
    // The count is only an upper limit: the loop also ends when the stream fails. A record cut
    // short is not kept, but those appended before it stay in the output.
    const int count = in.read_u8();
    // Each record starts as the one before it; what its kind does not read stays from there.
    filter record;
    // A new filter starts with alpha 255; zeroing it here means a blur that comes before any
    // coloured filter carries colour 0.
    record.color = {0, 0, 0, 0};
    for (int i = 0; i < count && in.ok(); ++i) {
        const int kind = in.read_u8();
        switch (kind) {
            case filter::DROP_SHADOW: {
                record.type = kind;
                record.color = in.read_rgba();
                record.blur_x = in.read_fixed();
                record.blur_y = in.read_fixed();
                record.angle = in.read_fixed();
                record.distance = in.read_fixed();
                // The strength is an 8.8 fixed number, low byte first. A strength of 1.0 is stored
                // as 00 01, which gives strength 0 here and count 1 from the high byte below.
                record.strength = float(int8_t(in.read_u8()));
                const uint8_t high = in.read_u8();
                // The high byte is split into three single bits and a five-bit number: 0x61 gives
                // flags 0, 1, 1 and count 1.
                record.flags[0] = uint8_t(high >> 7 & 1);
                record.flags[1] = uint8_t(high >> 6 & 1);
                record.flags[2] = uint8_t(high >> 5 & 1);
                record.count = high & 0x1F;
                record.standard_flags = in.read_u8();
                if (in.ok()) out.push_back(record);
                break;
            }
            case filter::BLUR: {
                record.type = kind;
                record.blur_x = in.read_fixed();
                record.blur_y = in.read_fixed();
                // The pass count sits in the top five bits of the byte, so 0x18 means 3 passes.
                record.passes = int(in.read_u8() >> 3);
                if (in.ok()) out.push_back(record);
                break;
            }
            case filter::GLOW: {
                record.type = kind;
                record.color = in.read_rgba();
                record.blur_x = in.read_fixed();
                record.blur_y = in.read_fixed();
                // Glow strength is split differently from a shadow's: the low byte goes to angle,
                // the top three bits of the high byte to distance and the rest to glow_count. A
                // high byte of 0x61 gives distance 3 and glow_count 1.
                record.angle = float(int8_t(in.read_u8()));
                const uint8_t high = in.read_u8();
                record.distance = float(high >> 5);
                record.glow_count = high & 0x1F;
                // The byte must still be consumed, or the next filter's kind would be read from
                // it.
                in.read_u8();   // the flag byte, dropped
                record.passes = 1;
                if (in.ok()) out.push_back(record);
                break;
            }
            // The kinds not kept are read past by their published layouts.
            case filter::BEVEL: in.skip(27); break;
            case 4:   // gradient glow
            case 7: { // gradient bevel
                const int colours = in.read_u8();
                // Five bytes a colour (RGBA and its ratio), then 19 for four fixed numbers, the
                // strength and the flags. Three colours skip 34 bytes.
                in.skip(size_t(colours) * 5 + 19);
                break;
            }
            case 5: {   // convolution
                const int x = in.read_u8(), y = in.read_u8();
                // Divisor and bias take 8 bytes, each matrix cell 4, and the default colour with
                // the flags 5. A 3 x 3 matrix skips 49 bytes.
                in.skip(8 + size_t(x) * size_t(y) * 4 + 5);
                break;
            }
            // Twenty floats of 4 bytes.
            case 6: in.skip(80); break;   // colour matrix
            default:
                log_error("swf: filter kind %d has no known layout\n", kind);
                // Failing the stream also ends the loop, since the start of the next record cannot
                // be known.
                in.fail();
                break;
        }
    }
}

void read_filter_list(swf_stream& in, effect& fx) { read_filter_list(in, fx.filters); }

// ---- blur ----

void gaussian_kernel(float* kernel, int radius) {
    if (radius < 0 || !kernel) return;
    if (radius == 0) {
        // A single tap: the image unchanged (the formula has no finite weight there).
        kernel[0] = 1.0f;
        return;
    }
    // The kernel reaches two standard deviations each way. Radius 2 gives sigma 1 and, after the
    // division below, weights of about 0.054, 0.244, 0.403, 0.244 and 0.054.
    const float sigma = float(radius) * 0.5f;
    const float a = 1.0f / (sigma * 2.5066283f);
    const float d = (sigma + sigma) * sigma;
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const float q = float(-(i * i)) / d;
        kernel[i + radius] = float(double(a) * std::exp(double(q)));
        sum += kernel[i + radius];
    }
    // The cut-off tails leave the sum a little off 1; dividing by it keeps an evenly coloured area
    // at its brightness, apart from rounding.
    for (int i = 0; i < 2 * radius + 1; ++i) kernel[i] /= sum;
}

namespace {

// Written as a negated test so that NaN also gives 0. The cap is tested before the cast, which
// keeps huge or infinite values from overflowing the int; fractions are dropped, so 3.9 gives 3.
int blur_radius(float blur) {
    if (!(blur > 0)) return 0;
    return blur >= float(kMaxBlurRadius) ? kMaxBlurRadius : int(blur);
}

// One pass along rows (step = bytes per pixel between taps, limit = row length) or columns
// (step = pitch, limit = rows).
void blur_pass(filter_engine::params& p, float blur, bool horizontal) {
    const filter_engine::raster& src = p.source;
    filter_engine::raster& dst = p.destination;
    const int r = blur_radius(blur);
    // Sized for the largest radius; blur_radius never returns more than that, so the weights fit.
    float kernel[2 * kMaxBlurRadius + 1];
    gaussian_kernel(kernel, r);
    // A blur under 0.5, NaN or infinity writes nothing to the destination. From 0.5 up to 1 the
    // radius is 0 and the single tap still writes every pixel. The cut at 1e6 keeps the cast in
    // range.
    if (!(std::isfinite(blur) && int(2.0f * std::min(blur, 1e6f)) > 0)) return;
    if (src.height <= 0 || src.width <= 0 || !src.pixels || !dst.pixels) return;
    const int bpp = src.bytes_per_pixel;
    for (int row = 0; row < src.height; ++row) {
        for (int c = 0; c < src.width; ++c) {
            const int position = horizontal ? c : row;
            const int limit = horizontal ? src.width : src.height;
            // Taps beyond the raster are left out and the weights are not rescaled, so borders
            // fade as if surrounded by zeros. With radius 2 the first pixel of a row of 255s uses
            // taps 0 to 2, whose weights sum to about 0.70, and comes out as 178.
            const int j0 = std::max(-r, -position), j1 = std::min(r, limit - 1 - position);
            const uint8_t* centre = src.at() + ptrdiff_t(row) * src.pitch + ptrdiff_t(c) * bpp;
            uint8_t* out = dst.at() + ptrdiff_t(row) * dst.pitch + ptrdiff_t(c) * dst.bytes_per_pixel;
            const ptrdiff_t step = horizontal ? bpp : src.pitch;
            if (bpp == 1) {
                float v = 0;
                for (int j = j0; j <= j1; ++j) v += kernel[j + r] * float(centre[j * step]);
                out[0] = uint8_t(unsigned(v));
            } else {
                float colour[3] = {0, 0, 0}, alpha = 0;
                for (int j = j0; j <= j1; ++j) {
                    const uint8_t* tap = centre + j * step;
                    const float k = kernel[j + r], a = float(tap[3]);
                    // Each tap's colour is scaled by its own alpha, so transparent pixels add no
                    // colour to their neighbours. A value of 200 at alpha 128 under weight 1 adds
                    // about 100.
                    for (int n = 0; n < 3; ++n) colour[n] += float(tap[n]) * k * a / 255.0f;
                    alpha += k * a;
                }
                for (int n = 0; n < 3; ++n) out[n] = uint8_t(unsigned(colour[n]));
                out[3] = uint8_t(unsigned(alpha));
            }
        }
    }
}

}  // namespace

void filter_engine::apply_blur_h(params& p) { blur_pass(p, p.f ? p.f->blur_x : 0, true); }
void filter_engine::apply_blur_v(params& p) { blur_pass(p, p.f ? p.f->blur_y : 0, false); }

void filter_engine::apply(params& p) {
    if (!p.f) return;
    switch (p.f->type) {
        case filter::BLUR:
            if (p.f->blur_x > 0) {
                apply_blur_h(p);
                std::swap(p.source, p.destination);
            }
            if (p.f->blur_y > 0) {
                apply_blur_v(p);
                std::swap(p.source, p.destination);
            }
            // Undoes the last exchange. With buffers A (source) and B: the first pass writes B,
            // the second reads B and writes A, and this swap leaves A as the destination. With one
            // pass the result is in B, again the destination. Two passes therefore overwrite the
            // original pixels.
            std::swap(p.source, p.destination);
            break;
        case filter::DROP_SHADOW: copy(p.source, p.destination); break;
        case filter::GLOW:
            std::swap(p.source, p.destination);
            if (p.destination.pixels)
                for (int y = 0; y < p.destination.height; ++y)
                    std::memset(p.destination.pixels + ptrdiff_t(y) * p.destination.pitch, 0,
                                size_t(std::max(0, p.destination.pitch)));
            break;
        default: break;
    }
}

// ---- raster operations ----

void filter_engine::copy(const raster& source, raster& destination) {
    // Only the source's size is looked at; the destination must have room for it and the same
    // bytes per pixel. Rows are copied one by one because the two pitches may differ.
    if (!source.pixels || !destination.pixels || source.width <= 0) return;
    const size_t row = size_t(source.width) * size_t(source.bytes_per_pixel);
    for (int y = 0; y < source.height; ++y)
        std::memcpy(destination.at() + ptrdiff_t(y) * destination.pitch, source.at() + ptrdiff_t(y) * source.pitch, row);
}

// Works from the buffer's first byte and over the full pitch, so it ignores the raster's x and y
// and also zeroes bytes past its width.
void filter_engine::clear(raster& r) {
    if (!r.pixels || r.pitch <= 0) return;
    for (int y = 0; y < r.height; ++y) std::memset(r.pixels + ptrdiff_t(y) * r.pitch, 0, size_t(r.pitch));
}

void filter_engine::blend(const raster& source, raster& destination) {
    if (!source.pixels || !destination.pixels) return;
    for (int y = 0; y < source.height; ++y) {
        const uint8_t* s = source.at() + ptrdiff_t(y) * source.width * 4;
        uint8_t* d = destination.at() + ptrdiff_t(y) * destination.pitch;
        for (int x = 0; x < source.width; ++x, s += 4, d += 4) {
            const int a = s[3];
            if (a == 0) continue;
            // Source-over for colours already multiplied by alpha: 100 at alpha 128 over 200 gives
            // 100 + 200 * 127 / 255 = 199. The cap catches sums above 255.
            for (int n = 0; n < 4; ++n) d[n] = uint8_t(std::min(255, s[n] + d[n] * (255 - a) / 255));
        }
    }
}

// Works out the destination's offset and size only; it allocates nothing and leaves pixels and
// pitch alone. A 10 x 10 source with a shadow at distance 5, angle 0 and a blur of 4 both ways
// gives offset 3, -2 and size 19 x 14.
void filter_engine::prepare(params& p) {
    raster& d = p.destination;
    d.x = d.y = 0;
    d.width = p.source.width;
    d.height = p.source.height;
    if (!p.f) return;
    if (p.f->type == filter::DROP_SHADOW) {
        const int dx = int(0.5 + double(p.f->distance) * std::cos(double(p.f->angle)));
        const int dy = int(0.5 + double(p.f->distance) * std::sin(double(p.f->angle)));
        d.x = dx;
        d.y = dy;
        d.width += std::abs(dx);
        d.height += std::abs(dy);
    } else if (p.f->type == filter::GLOW) {
        d.width += 2;
        d.height += 2;
    }
    d.width += int(p.f->blur_x + 0.5f);
    d.height += int(p.f->blur_y + 0.5f);
    d.x -= int(p.f->blur_x * 0.5f);
    d.y -= int(p.f->blur_y * 0.5f);
}

// Stamps the source's shape, moved by distance and angle, in the filter's flat colour. Only the
// source's alpha counts: 128 under a colour alpha of 128 writes 64. Pixels moved outside the
// destination are dropped, and empty ones leave it as it was.
void filter_engine::apply_shadow(params& p) {
    if (!p.f || !p.source.pixels || !p.destination.pixels) return;
    const int dx = int(double(p.f->distance) * std::cos(double(p.f->angle)));
    const int dy = int(double(p.f->distance) * std::sin(double(p.f->angle)));
    const raster& s = p.source;
    raster& d = p.destination;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const int a = s.at()[ptrdiff_t(y) * s.pitch + ptrdiff_t(x) * 4 + 3];
            if (a == 0) continue;
            const int tx = x + dx, ty = y + dy;
            if (tx < 0 || ty < 0 || tx >= d.width || ty >= d.height) continue;
            uint8_t* out = d.at() + ptrdiff_t(ty) * d.pitch + ptrdiff_t(tx) * 4;
            out[0] = p.f->color.r;
            out[1] = p.f->color.g;
            out[2] = p.f->color.b;
            out[3] = uint8_t(p.f->color.a * a / 255);
        }
    // Must follow the loop: the shadow overwrites pixels instead of mixing with them, so an image
    // blended earlier would be lost under it.
    if (p.f->standard_flags & 0x20) blend(p.source, p.destination);
}

void filter_engine::apply_glow(params&) {}

// ---- the frame-buffer engine ----

filter_engine::filter_engine() = default;
// Defined here and not in the header because destroying atlas_ needs the full texture_cache type,
// which the header only declares.
filter_engine::~filter_engine() = default;

void create_filter_engine() {
    if (filter_engine::s_instance) return;
    auto* engine = new filter_engine();
    engine->atlas_ = std::make_unique<texture_cache>(256, 256, 4, false);
    if (bitmap_info* b = engine->atlas_->get_bitmap()) b->layout();
    filter_engine::s_instance = engine;
}

void close_filter_engine() {
    delete filter_engine::s_instance;
    // Cleared so that a later create_filter_engine makes a new engine instead of returning early.
    filter_engine::s_instance = nullptr;
}

void filter_engine::collect_filtered_characters(character* c) {
    if (!c || !c->get_visible() || c->get_world_cxform().m[3][0] == 0) return;
    // Stores a plain pointer that does not keep the character alive, and only appends: run empties
    // the list first, while other callers see entries add up over calls.
    if (!c->get_effect().filters.empty()) filtered_.push_back(c);
    if (sprite_instance* s = c->to_sprite())
        for (const auto& child : s->get_display_list()) collect_filtered_characters(child.get());
}

// Bounds are in twips, so a width of 1280 asks for 64 pixels. The entry is marked dirty even when
// no region is found; run therefore tests the region as well before drawing.
bool filter_engine::reserve(cache_info& info) {
    int w = int((info.bounds.x_max - info.bounds.x_min) / 20.0f), h = int((info.bounds.y_max - info.bounds.y_min) / 20.0f);
    texture_cache::get_region_size_requirement(w, h);
    info.region = atlas_->find_available_region(w, h);
    info.dirty = true;
    return info.region != nullptr;
}

void filter_engine::run(root* r) {
    filtered_.clear();
    if (!r || !atlas_) return;
    collect_filtered_characters(r->get_root_movie());
    if (filtered_.empty()) return;
    bool failed = false;
    for (character* c : filtered_) {
        cache_info& info = infos_[c];
        // An entry with a region keeps its bounds and image. Only reserve marks an entry dirty
        // again, so this skip is what saves redrawing the image on each run.
        if (info.owner == c && info.region) continue;
        info.owner = c;
        if (!c->get_bounds(info.bounds)) info.bounds = rect{};
        if (!reserve(info)) failed = true;
    }
    if (failed) {
        atlas_->reset();
        // Regions handed out before the reset no longer count, so every known entry asks again,
        // including those of characters not collected this time.
        for (auto& [c, info] : infos_)
            if (!reserve(info)) log_error("filter texture cache allocation failed\n");
    }
    render_handler* h = get_render_handler();
    if (!h) return;
    for (character* c : filtered_) {
        cache_info& info = infos_[c];
        if (!info.dirty || !info.region) continue;
        rect area;
        atlas_->get_region_bounds(static_cast<texture_cache::region*>(info.region), area);
        const int w = int((info.bounds.x_max - info.bounds.x_min) / 20.0f);
        const int ht = int((info.bounds.y_max - info.bounds.y_min) / 20.0f);
        h->clear_frame_buffer();
        // Cut off from its parent and given a neutral colour transform, the character is drawn as
        // if it stood alone; both are put back after the drawing. Leaving out the restore would
        // detach it from the movie.
        character* parent = c->parent_;
        const cxform saved = c->cx;
        c->parent_ = nullptr;
        c->cx = cxform();
        // While this is set, display_cached refuses the character, so its image cannot be made
        // from its own old image.
        rendering_ = c;
        h->begin_display(rgba(255, 255, 255, 255), int(area.x_min), int(area.y_min), w, ht, info.bounds.x_min,
                         info.bounds.x_max, info.bounds.y_max, info.bounds.y_min);
        // The character's own coordinates fill the viewport: its own placement is undone.
        c->display(h, c->m.inverse(), cxform());
        h->end_display();
        rendering_ = nullptr;
        c->parent_ = parent;
        c->cx = saved;
        read_frame_buffer(int(area.x_min), int(area.y_min), w, ht);
        if (uint8_t* pixels = atlas_->lock_pixels()) {
            // Four bytes a pixel: in an atlas 256 wide a row is 1024 bytes, and a region at 64, 32
            // starts at byte 32 * 1024 + 64 * 4 = 33024. The scratch rows are packed at the
            // image's own width.
            const size_t stride = size_t(atlas_->get_width()) * 4;
            for (int y = 0; y < ht; ++y)
                std::memcpy(pixels + (size_t(area.y_min) + size_t(y)) * stride + size_t(area.x_min) * 4,
                            scratch_.data() + size_t(y) * size_t(w) * 4, size_t(w) * 4);
            atlas_->unlock();
        }
        info.dirty = false;
    }
}

bool filter_engine::display_cached(character* c) {
    if (!c || c == rendering_ || !atlas_) return false;
    auto it = infos_.find(c);
    if (it == infos_.end() || !it->second.region) return false;
    const cache_info& info = it->second;
    render_handler* h = get_render_handler();
    if (!h || !atlas_->get_bitmap()) return false;
    rect area;
    atlas_->get_region_bounds(static_cast<texture_cache::region*>(info.region), area);
    const float tw = float(atlas_->get_width()), th = float(atlas_->get_height());
    const float w = (info.bounds.x_max - info.bounds.x_min) / 20.0f, ht = (info.bounds.y_max - info.bounds.y_min) / 20.0f;
    // Covers the image's own size, not the whole region: 32 pixels starting at 64 in an atlas 256
    // wide run from 0.25 to 0.375.
    const rect uv{area.x_min / tw, (area.x_min + w) / tw, area.y_min / th, (area.y_min + ht) / th};
    // The image was drawn with a neutral colour transform, so the world transform is applied just
    // once, here. Moving or fading the character needs no new image.
    h->draw_bitmap(c->get_world_matrix(), atlas_->get_bitmap(), info.bounds, uv,
                   c->get_world_cxform().transform(rgba(255, 255, 255, 255)));
    return true;
}

void filter_engine::read_frame_buffer(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const size_t need = size_t(width) * size_t(height) * 4;
    // The buffer never shrinks, so after a large image its size says nothing about the current
    // one; go by width and height.
    if (scratch_.size() < need) scratch_.resize(need, 0);
    if (render_handler* h = get_render_handler()) h->read_frame_buffer(x, y, width, height, scratch_.data());
    for (size_t i = 0; i < need; i += 4) {
        uint8_t* p = &scratch_[i];
        std::swap(p[0], p[2]);
        const int a = p[3];
        // Fully clear and fully opaque pixels need no change. Otherwise all four bytes, alpha
        // included, are divided by the table's root: at alpha 64 the root is 127, so alpha becomes
        // 64 * 255 / 127 = 128 and a colour of 32 becomes 64.
        if (a > 0 && a < 255) {
            const int s = sqrt_table[a];
            for (int n = 0; n < 4; ++n) p[n] = uint8_t(std::min(255, p[n] * 255 / std::max(1, s)));
        }
    }
}

}  // namespace gameswf
