#include "flash_ui/bitmap_info_ogl.h"

#include "D3DGlide/gl_calls.h"

void RegisterTexture(uint32_t, int, int, int, int) {}
void UnregisterTexture(uint32_t) {}

bitmap_info_ogl::bitmap_info_ogl(std::unique_ptr<gameswf::image_base> image, int width, int height)
    : image_(std::move(image)), width_(width), height_(height) {}

bitmap_info_ogl::~bitmap_info_ogl() { unlayout(); }

int bitmap_info_ogl::p2(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    if (n > 1 && float(n) / float(p) < 0.6f) p >>= 1;
    return p;
}

std::vector<uint8_t> software_resample(int bpp, int width, int height, int pitch, const uint8_t* pixels, int new_width,
                                       int new_height) {
    std::vector<uint8_t> out(size_t(bpp) * size_t(new_width) * size_t(new_height));
    float row_step = float(height) / float(new_height), col_step = float(width) / float(new_width);
    uint8_t* dst = out.data();
    float row_sum = 0;
    for (int y = 0; y < new_height; ++y) {
        int row = int(row_sum);
        if (row >= height) row = height - 1;
        const uint8_t* src_row = pixels + size_t(pitch) * size_t(row);
        float col_sum = 0;
        for (int x = 0; x < new_width; ++x) {
            int col = int(col_sum);
            if (col >= width) col = width - 1;
            for (int k = 0; k < bpp; ++k) *dst++ = src_row[size_t(col) * size_t(bpp) + size_t(k)];
            col_sum += col_step;
        }
        row_sum += row_step;
    }
    return out;
}

void bitmap_info_ogl::layout() {
    if (texture_) {
        glBindTexture(GL_TEXTURE_2D, texture_);
        glEnable(GL_TEXTURE_2D);
        return;
    }
    if (!image_) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    GLuint name = 0;
    glGenTextures(1, &name);
    texture_ = name;
    owns_texture_ = true;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Rows of RGB and alpha pictures are not 4-byte multiples in general.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int w = image_->width, h = image_->height;
    if (image_->type == gameswf::image_base::ALPHA) {
        RegisterTexture(name, GL_ALPHA, GL_UNSIGNED_BYTE, w, h);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, w, h, 0, GL_ALPHA, GL_UNSIGNED_BYTE, image_->data());
    } else if (image_->type == gameswf::image_base::RGBA || image_->type == gameswf::image_base::RGB) {
        bool rgba = image_->type == gameswf::image_base::RGBA;
        GLenum format = rgba ? GL_RGBA : GL_RGB;
        int bpp = rgba ? 4 : 3;
        int tw = p2(w), th = p2(h);
        if (tw == w && th == h) {
            RegisterTexture(name, int(format), GL_UNSIGNED_BYTE, w, h);
            glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), w, h, 0, format, GL_UNSIGNED_BYTE, image_->data());
        } else {
            std::vector<uint8_t> resampled = software_resample(bpp, w, h, image_->pitch, image_->data(), tw, th);
            glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), tw, th, 0, format, GL_UNSIGNED_BYTE, resampled.data());
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (!writable_) image_.reset();
}

void bitmap_info_ogl::unlayout() {
    if (texture_ && owns_texture_) {
        UnregisterTexture(texture_);
        GLuint name = texture_;
        glDeleteTextures(1, &name);
    }
    texture_ = 0;
    owns_texture_ = false;
    image_.reset();
}

void bitmap_info_ogl::activate() {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_);
}

void bitmap_info_ogl::unlock() {
    layout();
    if (!image_) return;
    bool rgba = image_->type == gameswf::image_base::RGBA;
    if (!rgba && image_->type != gameswf::image_base::ALPHA) return;
    GLenum format = rgba ? GL_RGBA : GL_ALPHA;
    RegisterTexture(texture_, int(format), GL_UNSIGNED_BYTE, image_->width, image_->height);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image_->width, image_->height, format, GL_UNSIGNED_BYTE, image_->data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void bitmap_info_ogl::set_texture(const gameswf::video_texture* texture) {
    // An adopted texture replaces any texture the bitmap made itself; the adopted one stays its
    // loader's to delete (the menus release their loaded textures themselves).
    if (texture_ && owns_texture_ && (!texture || texture->name != texture_)) {
        GLuint name = texture_;
        glDeleteTextures(1, &name);
    }
    owns_texture_ = false;
    texture_ = texture ? texture->name : 0;
    width_ = texture ? texture->width : 0;
    height_ = texture ? texture->height : 0;
}
