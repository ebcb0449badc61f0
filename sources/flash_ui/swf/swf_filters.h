// Bitmap filters of the Flash kit: the filter records a movie puts on its characters (read from the
// filter list of a PlaceObject3 tag), the Gaussian blur and the other raster operations that the
// TrueType glyph cache runs to bake blurred glyph variants, and the frame-buffer filter engine
// that would draw filtered characters from cached images of them. The engine is made only by
// create_filter_engine, which the program never calls: filters show on texts only (their passes
// are drawn by the glyph-record text drawing). Game thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "flash_ui/swf/swf_types.h"

namespace gameswf {

class character;
class root;
class swf_stream;
class texture_cache;
struct effect;

// One kept filter. A field its kind does not set keeps what the previous filter of the same list
// left there (zero for the first); nothing reads those.
struct filter {
    enum filter_type { DROP_SHADOW = 0, BLUR = 1, GLOW = 2, BEVEL = 3 };
    int type = DROP_SHADOW;
    rgba color{0, 0, 0, 255};     // drop shadow and glow
    float angle = 0;              // drop shadow: radians; glow: the strength's low byte
    float distance = 0;           // drop shadow: pixels; glow: the flag bits of the strength's high byte
    float strength = 0;           // drop shadow: the strength's low byte (signed)
    int glow_count = 0;           // glow: the integer part of the strength, modulo 32
    uint8_t flags[3] = {0, 0, 0}; // drop shadow: the three top bits of the strength's high byte
    int standard_flags = 0;       // drop shadow: the filter's flag byte (inner 0x80, knockout 0x40,
                                  // composite source 0x20, passes 0x1F)
    int count = 0;                // drop shadow: the low five bits of the strength's high byte
    float blur_x = 0, blur_y = 0; // pixels, every kind
    int passes = 0;               // blur: its passes; glow: 1
    bool operator==(const filter&) const = default;
};

// Appends the kept filters of one SWF filter list (count byte, then each filter by its kind) to
// `out`: drop shadows, blurs and glows. Bevels and the kinds after them are read past by their
// published layouts and not kept; a kind past the published ones has no known length, so the
// stream is failed (the caller refuses the tag).
void read_filter_list(swf_stream& in, std::vector<filter>& out);
void read_filter_list(swf_stream& in, effect& fx);

// Entry i: the integer part of the square root of 255 * i (0, 15, 22, ..., 255).
extern const uint8_t sqrt_table[256];

// The 2 * radius + 1 weights of the blur for that radius, summing to 1; a negative radius writes
// nothing. Radius 0 is the single weight 1.
void gaussian_kernel(float* kernel, int radius);

// Largest blur radius the passes take (a kernel of 2 * 255 + 1 taps); larger radii are cut to it.
inline constexpr int kMaxBlurRadius = 255;

class filter_engine {
public:
    // An area of pixels: the top-left byte of the area is pixels + x + y * pitch (x counts bytes).
    struct raster {
        uint8_t* pixels = nullptr;
        int x = 0, y = 0;          // x in bytes from the row start, y in rows
        int width = 0, height = 0; // pixels, rows
        int pitch = 0;             // bytes per row
        int bytes_per_pixel = 1;   // 1 (alpha) or 4 (RGBA)
        uint8_t* at() const { return pixels + x + ptrdiff_t(y) * pitch; }
    };
    struct params {
        const filter* f = nullptr;
        raster source, destination;
    };

    // An engine with no atlas: what the program's tests stand in; create_filter_engine makes the
    // working one.
    filter_engine();
    virtual ~filter_engine();
    filter_engine(const filter_engine&) = delete;
    filter_engine& operator=(const filter_engine&) = delete;

    // Refreshes the cached images of the filtered characters under the root's movie (each drawn
    // into its atlas region and read back from the frame buffer). Nothing without an atlas.
    virtual void run(root* r);
    // Draws the character from its cached image; false when it has none (or is being rendered).
    virtual bool display_cached(character* c);
    // Appends, depth first, the visible characters under `c` whose effect has a filter, skipping
    // hidden subtrees and those of world alpha multiplier 0.
    void collect_filtered_characters(character* c);
    // Reads the frame buffer into the scratch buffer (grown as needed, new bytes 0), swaps red
    // and blue and un-premultiplies partly transparent pixels through sqrt_table.
    void read_frame_buffer(int x, int y, int width, int height);
    const std::vector<uint8_t>& scratch() const { return scratch_; }
    const std::vector<character*>& filtered() const { return filtered_; }
    texture_cache* atlas() const { return atlas_.get(); }

    // The raster operations. apply runs the params' filter from source to destination: a blur as
    // a horizontal then a vertical pass with the rasters exchanged after each and once at the end
    // (the destination raster of the params holds the result), a drop shadow as a copy, a glow as
    // an exchange and a cleared destination; other kinds do nothing.
    static void apply(params& p);
    static void apply_blur_h(params& p);
    static void apply_blur_v(params& p);
    static void copy(const raster& source, raster& destination);
    static void clear(raster& r);
    static void blend(const raster& source, raster& destination);
    static void prepare(params& p);
    static void apply_shadow(params& p);
    static void apply_glow(params& p);

    // The one engine, null while none exists (always, in the game).
    static filter_engine* s_instance;

private:
    friend void create_filter_engine();
    struct cache_info {
        character* owner = nullptr;
        rect bounds;               // twips, the owner's own coordinates
        void* region = nullptr;    // the atlas region, null when none could be had
        bool dirty = true;
    };
    bool reserve(cache_info& info);

    std::unique_ptr<texture_cache> atlas_;
    std::vector<character*> filtered_;
    std::vector<uint8_t> scratch_;
    std::unordered_map<character*, cache_info> infos_;
    character* rendering_ = nullptr;
};

// Makes the engine (over a 256 x 256 RGBA atlas) when none exists; closing frees it.
void create_filter_engine();
void close_filter_engine();

}  // namespace gameswf
