// The texture atlas under the glyph caches: one writable texture of the render handler cut into
// 16 x 16-pixel blocks, handed out as rectangles of whole blocks (regions). Free rectangles are
// taken best-fit and split guillotine-fashion; a used one is taken back oldest-filled first. Users
// write pixels into the locked CPU copy of the texture; the render handler uploads the whole image
// once before it next draws (unlock_all). Game thread only.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "flash_ui/swf/render_handler.h"
#include "flash_ui/swf/swf_types.h"

namespace gameswf {

class player_context;

class texture_cache {
public:
    // One record per block, row-major; a region is named by the record of its top-left block.
    struct region {
        uint64_t timestamp = 0;     // the cache's counter when the region was filled
        int width = 0, height = 0;  // blocks
    };
    // The user's identity of a stored image, compared word for word.
    struct key {
        const void* owner = nullptr;
        uint32_t code = 0, word2 = 0, word3 = 0;
        bool operator==(const key&) const = default;
    };
    struct key_hash {
        size_t operator()(const key& k) const;
    };

    // width and height are raised to multiples of 16 (at least 16). With 1 byte a pixel the
    // texture is the handler's alpha bitmap; with 4 (and no render target) an RGBA bitmap made
    // from a cleared image. Without a render handler (or with a render target, which the handler
    // cannot make) there is no texture: users then cannot lock it and place nothing (logged once).
    texture_cache(int width, int height, int bytes_per_pixel, bool render_target);
    virtual ~texture_cache();
    texture_cache(const texture_cache&) = delete;
    texture_cache& operator=(const texture_cache&) = delete;

    // Forgets every key, sets the counter to 0 and makes the whole grid one free region. The
    // pixels stay.
    void reset();
    // Raises each to the next multiple of 16, at least 16.
    static void get_region_size_requirement(int& width, int& height);
    // The best-fitting free region of width x height pixels (multiples of 16), cut to that size;
    // null when none is large enough. Never evicts.
    region* find_available_region(int width, int height);
    // Takes back the region filled earliest among the used ones large enough (its key is dropped),
    // cut to that size; null when none is.
    region* find_used_region(int width, int height);
    // Cuts r to bw x bh blocks; the piece to the right (as high as the request) and the piece
    // below (the whole width) become free.
    void subdivide_region(region* r, int bw, int bh);
    // The region's pixel rectangle.
    void get_region_bounds(const region* r, rect& out) const;
    // Uploads the pending pixels of both glyph caches of the context (either may be absent).
    static void unlock_all(player_context* context);
    // Consistency walks (free and used regions inside the grid and apart); true when sound.
    bool verify_integrity() const;
    bool verify_integrity(const region* r) const;

    // ---- for the users ----
    // The locked pixels, locking the texture first when needed (and clearing it when no key is
    // stored); null when there is no texture.
    uint8_t* lock_pixels();
    // Uploads and unlocks when locked.
    void unlock();
    bool is_locked() const { return locked_ != nullptr; }
    region* find(const key& k) const;
    void insert(const key& k, region* r) { used_[k] = r; }
    // Stamps a region with the counter and advances it.
    void stamp(region* r) { r->timestamp = timestamp_++; }

    bitmap_info* get_bitmap() const { return bitmap_.get(); }
    const std::shared_ptr<bitmap_info>& get_bitmap_ref() const { return bitmap_; }
    int get_width() const { return width_; }
    int get_height() const { return height_; }
    int get_bytes_per_pixel() const { return bytes_per_pixel_; }
    uint64_t get_timestamp() const { return timestamp_; }
    size_t used_count() const { return used_.size(); }
    const std::vector<region*>& available() const { return available_; }
    int index_of(const region* r) const { return int(r - regions_.data()); }
    const region* region_at(int index) const { return &regions_[size_t(index)]; }
    // Whole-image uploads so far (for the benchmark and tests).
    int uploads() const { return uploads_; }

protected:
    uint64_t timestamp_ = 0;
    std::vector<region> regions_;
    std::vector<region*> available_;
    std::unordered_map<key, region*, key_hash> used_;
    std::shared_ptr<bitmap_info> bitmap_;
    int bytes_per_pixel_ = 4;
    uint8_t* locked_ = nullptr;
    int width_ = 16, height_ = 16;   // pixels
    int uploads_ = 0;
};

}  // namespace gameswf
