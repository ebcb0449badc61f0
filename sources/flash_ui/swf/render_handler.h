// The kit's drawing seam: images, counted bitmaps and the abstract render handler that the kit hands
// every shape, line, bitmap and mask to. The kit never draws by itself; the program installs one
// handler (set_render_handler) and owns it. Without a handler the kit draws nothing and makes
// empty placeholder bitmaps. Game thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "flash_ui/swf/swf_types.h"

namespace gameswf {

// CPU images. `data` holds pitch * height bytes, rows from the top.
struct image_base {
    enum id_image { NONE = 0, RGB = 1, RGBA = 2, ALPHA = 3 };
    id_image type = NONE;
    int width = 0, height = 0, pitch = 0;
    std::vector<uint8_t> pixels;
    uint8_t* data() { return pixels.data(); }
    const uint8_t* data() const { return pixels.data(); }
    image_base(id_image t, int w, int h, int bytes_per_pixel)
        : type(t), width(w), height(h), pitch(w * bytes_per_pixel), pixels(size_t(w) * size_t(h) * size_t(bytes_per_pixel)) {}
    virtual ~image_base() = default;
};
struct image_rgb : image_base {
    image_rgb(int w, int h) : image_base(RGB, w, h, 3) {}
};
struct image_rgba : image_base {
    image_rgba(int w, int h) : image_base(RGBA, w, h, 4) {}
};
struct image_alpha : image_base {
    image_alpha(int w, int h) : image_base(ALPHA, w, h, 1) {}
};

// A texture the program loaded itself: GL name, width, height in pixels.
struct video_texture {
    uint32_t name = 0;
    int32_t width = 0, height = 0;
};

// A bitmap the render handler can draw; shared by the kit's definitions through shared_ptr.
class bitmap_info {
public:
    virtual ~bitmap_info() = default;
    virtual void layout() {}
    virtual void unlayout() {}
    virtual void activate() {}
    virtual void set_writable() {}
    virtual uint8_t* lock() { return nullptr; }
    virtual void unlock() {}
    virtual void set_texture(const video_texture*) {}
    virtual uint32_t get_texture_id() const { return 0; }
    virtual int get_width() const { return 0; }
    virtual int get_height() const { return 0; }
};

class player_context;
class video_handler;   // video inside a movie; no handler of this program offers one

enum orientation_mode { ORIENTATION_0 = 0, ORIENTATION_90 = 1, ORIENTATION_180 = 2, ORIENTATION_270 = 3 };

// Blend modes of placed objects, as the movie file numbers them, that a handler draws as such
// (set_blend_mode); any other mode draws as normal.
enum blend_mode_type { BLEND_NORMAL = 0, BLEND_MULTIPLY = 3, BLEND_SCREEN = 4, BLEND_OVERLAY = 13 };

class render_handler {
public:
    // How a bitmap fill treats texture coordinates outside the bitmap.
    enum bitmap_wrap_mode { WRAP_REPEAT = 0, WRAP_CLAMP = 1 };
    // The look of the pointer over a movie.
    enum cursor_type { SYSTEM_CURSOR = 0, ACTIVE_CURSOR = 1 };

    virtual ~render_handler() = default;

    // Bitmaps. Each returns a new bitmap owned by the caller (null only where said).
    virtual bitmap_info* create_bitmap_info_empty() = 0;
    virtual bitmap_info* create_bitmap_info_alpha(int w, int h, const uint8_t* bytes) = 0;
    virtual bitmap_info* create_bitmap_info_rgb(const image_rgb* image) = 0;
    virtual bitmap_info* create_bitmap_info_rgba(const image_rgba* image) = 0;
    virtual bitmap_info* create_bitmap_info_texture(const video_texture* texture) = 0;
    virtual bitmap_info* create_bitmap_info_native(int w, int h, const std::vector<uint8_t>* pixels) = 0;
    // A bitmap to draw into; null when the handler offers no render targets.
    virtual bitmap_info* create_bitmap_info_target(int w, int h) = 0;
    // The player of video inside movies; null when the handler offers none.
    virtual video_handler* create_video_handler() = 0;

    // One frame: viewport in screen pixels, frame rectangle x0..x1, y0..y1 in twips.
    virtual void begin_display(rgba background, int vx, int vy, int vw, int vh, float x0, float x1, float y0,
                               float y1) = 0;
    virtual void end_display() = 0;
    virtual void set_blend_mode(int mode) = 0;
    // Draw into `target` (a render target) from now on; null: the screen.
    virtual void set_target(bitmap_info* target) = 0;
    virtual void clear_frame_buffer() = 0;
    virtual void read_frame_buffer(int x, int y, int w, int h, uint8_t* out) = 0;
    virtual void set_context(player_context* context) = 0;
    // Wire-frame drawing; how a handler shows it is its own.
    virtual void set_wire_frame(bool on) = 0;
    // A size hint for one of the handler's vertex buffers (`buffer` numbered by the handler).
    virtual void set_buffer_capacity(int buffer, int capacity) = 0;
    // Smoothed edges asked for or not.
    virtual void set_antialiased(bool on) = 0;

    // Shapes: vertices are (x, y) pairs in shape coordinates (twips) under the current matrix.
    virtual void set_matrix(const matrix& m) = 0;
    virtual void set_cxform(const cxform& cx) = 0;
    virtual void fill_style_disable(int side) = 0;
    virtual void fill_style_color(int side, const rgba& c) = 0;
    // m maps shape coordinates to bitmap pixels.
    virtual void fill_style_bitmap(int side, bitmap_info* b, const matrix& m, bitmap_wrap_mode wrap) = 0;
    virtual void line_style_disable() = 0;
    virtual void line_style_color(rgba c) = 0;
    virtual void line_style_width(float width_twips) = 0;
    virtual void draw_mesh_strip(const float* coords, int vertex_count) = 0;
    virtual void draw_triangle_list(const float* coords, int vertex_count) = 0;
    virtual void draw_line_strip(const float* coords, int vertex_count) = 0;
    // The texture window uv {x min, x max, y min, y max} of b onto the quad coords under m, tinted.
    virtual void draw_bitmap(const matrix& m, bitmap_info* b, const rect& coords, const rect& uv, rgba color) = 0;

    // What is drawn between the first two becomes the mask of all later drawing until disable_mask.
    virtual void begin_submit_mask() = 0;
    virtual void end_submit_mask() = 0;
    virtual void disable_mask() = 0;

    virtual void flush() {}
    virtual void set_cursor(cursor_type) {}
    virtual bool is_visible(const rect&) { return true; }
    // Called once after the handler is made, and when the movies it drew are unloaded.
    virtual void open() = 0;
    virtual void reset() {}
    virtual void set_orientation(orientation_mode) {}
    virtual orientation_mode get_orientation() const { return ORIENTATION_0; }
    virtual void begin_display_callback() {}
    virtual void end_display_callback() {}
};

// The installed handler (not owned by the kit); null when none.
void set_render_handler(render_handler* handler);
render_handler* get_render_handler();

}  // namespace gameswf
