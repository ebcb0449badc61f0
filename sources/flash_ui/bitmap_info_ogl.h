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

#include "platform/swf/render_handler.h"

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
