// Bitmaps of the Flash render handler: a CPU copy of the picture until its GL texture exists,
// the texture made on first use (sides fitted to powers of two by nearest-neighbour resampling,
// alpha pictures at their own size), clamped at the edges and sampled nearest. Writable bitmaps
// (the glyph atlases) keep their pixels for lock/unlock. A bitmap deletes the texture it made when
// it goes; a texture adopted with set_texture stays its loader's to delete (never deleted twice).
// Game thread only, with a current GL context when drawn.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "flash_ui/swf/render_handler.h"

// The menu system's texture bookkeeping hooks; they do nothing in this system.
void RegisterTexture(uint32_t name, int format, int type, int width, int height);
void UnregisterTexture(uint32_t name);

class bitmap_info_ogl : public gameswf::bitmap_info {
public:
    bitmap_info_ogl() = default;                                     // empty and texture kinds
    explicit bitmap_info_ogl(std::unique_ptr<gameswf::image_base> image, int width, int height);
    ~bitmap_info_ogl() override;

    // Binds the texture, creating it from the image first when it has none. Without texture or
    // image (the empty and texture kinds before set_texture, or after unlayout) it turns 2-D
    // texturing off, so the quad draws in its vertex colour.
    void layout() override;
    // Deletes the texture it made (not an adopted one) and the image.
    void unlayout() override;
    void activate() override;
    void set_writable() override { writable_ = true; }
    uint8_t* lock() override { return image_ ? image_->data() : nullptr; }
    // Uploads the whole RGBA or alpha image again.
    void unlock() override;
    void set_texture(const gameswf::video_texture* texture) override;
    uint32_t get_texture_id() const override { return texture_; }
    int get_width() const override { return width_; }
    int get_height() const override { return height_; }

    const gameswf::image_base* image() const { return image_.get(); }
    // The power-of-two side for a picture side: the next power of two, or the one below when the
    // picture would fill less than 60 % of it.
    static int p2(int n);
    // One glTexImage2D into the bound 2-D texture: `format` as both the internal and the pixel
    // format, unsigned bytes, border 0. Nothing in the system calls it.
    static void create_texture(int format, int width, int height, const void* pixels, int level);

private:
    uint32_t texture_ = 0;
    bool owns_texture_ = false;   // made by layout (deleted here), not adopted
    std::unique_ptr<gameswf::image_base> image_;
    int width_ = 0, height_ = 0;
    bool writable_ = false;
};

// Nearest-neighbour resampling of `pixels` (rows of `pitch` bytes) to new_width x new_height,
// rows packed. Exposed for tests.
std::vector<uint8_t> software_resample(int bytes_per_pixel, int width, int height, int pitch, const uint8_t* pixels,
                                       int new_width, int new_height);

// Small GL helpers kept beside the bitmaps; nothing in the system calls them. They live in their
// own namespace: the drawing device has a gluPerspective of its own that does the real work.
namespace flash_gl {
// Multiplies the current GL matrix by the look-at rotation of a viewer at `eye` looking at
// `center` with `up` pointing upward (rows: side, up, -forward; the side axis is made unit length
// even when `up` is not square to the view), then translates by -eye.
void gluLookAt(float eye_x, float eye_y, float eye_z, float center_x, float center_y, float center_z, float up_x,
               float up_y, float up_z);
// Does nothing.
void gluPerspective(float fovy, float aspect, float z_near, float z_far);
// out = a x b; out may be a or b.
void cross(const float a[3], const float b[3], float out[3]);
// Scales v to length 1 in place; a zero vector stays as it is.
void normalize(float v[3]);
}  // namespace flash_gl
