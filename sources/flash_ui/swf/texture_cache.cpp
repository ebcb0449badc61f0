/*
 * Packs images into one texture by handing out rectangles of 16 x 16 blocks and remembering which
 * key holds which rectangle. A user looks a key up with find; on a miss it asks for a free region,
 * then for the oldest used one, writes through lock_pixels, and records the result with insert and
 * stamp. Free and used lists both point into regions_, which only reset refills, so the pointers
 * stay valid between resets. Pixels collect in the locked copy until unlock, which unlock_all
 * calls for both glyph caches of a context.
 */
#include "flash_ui/swf/texture_cache.h"

#include <algorithm>

#include "flash_ui/swf/bitmap_glyph_provider.h"
#include "flash_ui/swf/bitmap_glyph_texture_cache.h"
#include "flash_ui/swf/glyph_provider.h"
#include "flash_ui/swf/glyph_texture_cache.h"
#include "flash_ui/swf/player_context.h"
#include "flash_ui/swf/swf_stream.h"

namespace gameswf {

size_t texture_cache::key_hash::operator()(const key& k) const {
    size_t h = std::hash<const void*>()(k.owner);
    for (uint32_t w : {k.code, k.word2, k.word3}) h = h * 1000003u ^ std::hash<uint32_t>()(w);
    return h;
}

texture_cache::texture_cache(int width, int height, int bytes_per_pixel, bool render_target)
    : bytes_per_pixel_(bytes_per_pixel) {
    width = std::max(width, 16);
    height = std::max(height, 16);
    // Rounded before the bitmap is made, so that texture and block grid agree: 100 x 20 becomes
    // 112 x 32, a grid of 7 x 2 blocks.
    get_region_size_requirement(width, height);
    width_ = width;
    height_ = height;
    render_handler* h = get_render_handler();
    if (!h) {
        log_error("texture cache: no render handler, so no %d x %d texture\n", width, height);
    } else if (bytes_per_pixel == 1) {
        bitmap_.reset(h->create_bitmap_info_alpha(width, height, nullptr));
    } else if (render_target) {
        log_error("texture cache: the render handler makes no render targets\n");
    } else {
        image_rgba cleared(width, height);
        bitmap_.reset(h->create_bitmap_info_rgba(&cleared));
    }
    if (bitmap_) bitmap_->set_writable();
    // Runs even without a bitmap, so the grid is valid; lock_pixels returning null is what tells
    // users there is no texture.
    reset();
}

texture_cache::~texture_cache() = default;

void texture_cache::reset() {
    used_.clear();
    available_.clear();
    timestamp_ = 0;
    // Region pointers held from before a reset no longer name a live region, since every record is
    // zeroed here.
    regions_.assign(size_t(width_ / 16) * size_t(height_ / 16), region{});
    regions_[0] = region{0, width_ / 16, height_ / 16};
    available_.push_back(&regions_[0]);
}

void texture_cache::get_region_size_requirement(int& width, int& height) {
    auto raise = [](int v) { return v <= 16 ? 16 : (v + 15) / 16 * 16; };
    width = raise(width);
    height = raise(height);
}

texture_cache::region* texture_cache::find_available_region(int width, int height) {
    // Sizes become whole blocks by a division that rounds down, so callers must pass sizes already
    // raised by get_region_size_requirement; 20 would count as one block.
    const int bw = std::max(1, width / 16), bh = std::max(1, height / 16);
    size_t best = available_.size();
    for (size_t i = 0; i < available_.size(); ++i) {
        const region* r = available_[i];
        if (r->width < bw || r->height < bh) continue;
        if (best == available_.size()) {
            best = i;
            continue;
        }
        const region* b = available_[best];
        if (r->width < b->width || r->height < b->height) best = i;
    }
    if (best == available_.size()) return nullptr;
    region* r = available_[best];
    // From here the region is in neither list. The caller has to insert it under a key, or its
    // blocks stay out of use until the next reset.
    available_.erase(available_.begin() + ptrdiff_t(best));
    if (bw < r->width || bh < r->height) subdivide_region(r, bw, bh);
    return r;
}

texture_cache::region* texture_cache::find_used_region(int width, int height) {
    const int bw = std::max(1, width / 16), bh = std::max(1, height / 16);
    if (used_.empty()) return nullptr;
    auto best = used_.end();
    for (auto it = used_.begin(); it != used_.end(); ++it) {
        const region* r = it->second;
        if (r->width < bw || r->height < bh) continue;
        // Stamps come from a rising counter, so the smallest is the earliest fill. Looking a key
        // up does not renew it, so this is order of filling, not of last use.
        if (best == used_.end() || r->timestamp < best->second->timestamp) best = it;
    }
    if (best == used_.end()) return nullptr;
    region* r = best->second;
    used_.erase(best);
    if (bw < r->width || bh < r->height) subdivide_region(r, bw, bh);
    return r;
}

void texture_cache::subdivide_region(region* r, int bw, int bh) {
    const int i = index_of(r), across = width_ / 16;
    // The old size is copied because both cuts need it and r shrinks only at the end. With 8
    // blocks across, cutting a 4 x 3 region at index 0 to 2 x 1 frees 2 x 1 at index 2 and 4 x 2
    // at index 8.
    const int w = r->width, h = r->height;
    if (w - bw > 0) {
        region& right = regions_[size_t(i + bw)];
        right = region{0, w - bw, bh};
        available_.push_back(&right);
    }
    if (h - bh > 0) {
        region& below = regions_[size_t(i + bh * across)];
        below = region{0, w, h - bh};
        available_.push_back(&below);
    }
    r->width = bw;
    r->height = bh;
}

void texture_cache::get_region_bounds(const region* r, rect& out) const {
    // Position is not stored but follows from the record's place in the grid: with 8 blocks
    // across, index 10 is column 2, row 1, so the rectangle starts at (32, 16).
    const int i = index_of(r), across = width_ / 16;
    out.x_min = float((i % across) * 16);
    out.x_max = out.x_min + float(r->width * 16);
    out.y_min = float((i / across) * 16);
    out.y_max = out.y_min + float(r->height * 16);
}

void texture_cache::unlock_all(player_context* context) {
    if (!context) return;
    if (context->m_glyph_provider)
        if (texture_cache* c = context->m_glyph_provider->get_texture_cache()) c->unlock();
    if (context->m_bitmap_glyph_provider)
        if (texture_cache* c = context->m_bitmap_glyph_provider->get_texture_cache()) c->unlock();
}

bool texture_cache::verify_integrity(const region* r) const {
    if (!r || r < regions_.data() || r >= regions_.data() + regions_.size()) return false;
    const int i = index_of(r), across = width_ / 16, down = height_ / 16;
    // The column test stops a region from wrapping into the next row, which an index check alone
    // would miss.
    return r->width > 0 && r->height > 0 && i % across + r->width <= across && i / across + r->height <= down;
}

bool texture_cache::verify_integrity() const {
    // Each block gets the number of the region covering it; meeting another number means an
    // overlap. Blocks that no region covers are not reported.
    std::vector<int> owner(regions_.size(), -1);
    int n = 0;
    auto mark = [&](const region* r) {
        if (!verify_integrity(r)) return false;
        const int i = index_of(r), across = width_ / 16;
        for (int y = 0; y < r->height; ++y)
            for (int x = 0; x < r->width; ++x) {
                int& o = owner[size_t(i + y * across + x)];
                if (o >= 0 && o != n) return false;
                o = n;
            }
        ++n;
        return true;
    };
    for (const region* r : available_)
        if (!mark(r)) return false;
    // Several keys may name one region, which would otherwise be marked twice and look like an
    // overlap with itself.
    std::vector<const region*> distinct;
    for (const auto& [k, r] : used_)
        if (std::find(distinct.begin(), distinct.end(), r) == distinct.end()) distinct.push_back(r);
    for (const region* r : distinct)
        if (!mark(r)) return false;
    return true;
}

uint8_t* texture_cache::lock_pixels() {
    // Returning early keeps pixels already written under this lock, even if no key has been stored
    // for them yet.
    if (locked_) return locked_;
    if (!bitmap_) return nullptr;
    locked_ = bitmap_->lock();
    // reset leaves old pixels behind, so the first lock of an empty cache wipes them.
    if (locked_ && used_.empty()) std::memset(locked_, 0, size_t(width_) * size_t(height_) * size_t(bytes_per_pixel_));
    return locked_;
}

void texture_cache::unlock() {
    // Makes repeated calls harmless and keeps uploads_ counting only real unlocks.
    if (!locked_) return;
    if (bitmap_) bitmap_->unlock();
    locked_ = nullptr;
    ++uploads_;
}

texture_cache::region* texture_cache::find(const key& k) const {
    auto it = used_.find(k);
    return it == used_.end() ? nullptr : it->second;
}

}  // namespace gameswf
