/*
 * Turns a decoded picture into an OpenGL texture the first time it is laid out, and binds that
 * texture on later calls. The texture name is either made here and owned, or adopted through
 * set_texture and left to its loader, and the ownership flag decides who deletes it. Pixels are
 * dropped after the upload unless the bitmap is writable, in which case unlock sends them again. A
 * few camera math helpers for the fixed-function matrix stack follow.
 */
#include "flash_ui/bitmap_info_ogl.h"

#include <cmath>

#include "D3DGlide/gl_calls.h"

void RegisterTexture(uint32_t, int, int, int, int) {}
void UnregisterTexture(uint32_t) {}

bitmap_info_ogl::bitmap_info_ogl(std::unique_ptr<gameswf::image_base> image, int width, int height)
    : image_(std::move(image)), width_(width), height_(height) {}

bitmap_info_ogl::~bitmap_info_ogl() { unlayout(); }

// Picks the power of two to upload at: the next one up, or the one below when the picture would
// fill under 60% of it. 100 gives 128 (0.78), but 70 gives 64 (70/128 is 0.55). Results start at
// 1, and the 1 << 30 bound keeps the shift from overflowing.
int bitmap_info_ogl::p2(int n) {
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    if (n > 1 && float(n) / float(p) < 0.6f) p >>= 1;
    return p;
}

// Nearest-sample scaling without blending: 3 columns widened to 4 step by 0.75 and read columns 0,
// 0, 1, 2. Only the source rows use pitch; the result is tightly packed.
std::vector<uint8_t> software_resample(int bpp, int width, int height, int pitch, const uint8_t* pixels, int new_width,
                                       int new_height) {
    std::vector<uint8_t> out(size_t(bpp) * size_t(new_width) * size_t(new_height));
    float row_step = float(height) / float(new_height), col_step = float(width) / float(new_width);
    uint8_t* dst = out.data();
    float row_sum = 0;
    for (int y = 0; y < new_height; ++y) {
        int row = int(row_sum);
        // The running float sum can round up past the last row, so the index is held inside the
        // picture.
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
    // Once the pixels are gone, later calls can only bind the texture.
    if (!writable_) image_.reset();
}

// Deletes only a texture made here; an adopted one is just forgotten. The destructor runs this
// too, so an owned texture needs its GL context current at that point. A second call finds nothing
// left to release.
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
    // Makes the texture if there is none yet and binds it, because glTexSubImage2D writes to the
    // bound texture.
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
    // Cleared even when the name passed in is the one made here, so unlayout will not delete it
    // afterwards.
    owns_texture_ = false;
    texture_ = texture ? texture->name : 0;
    width_ = texture ? texture->width : 0;
    height_ = texture ? texture->height : 0;
}

// Writes to whichever texture is bound, with one format value for both storage and pixels.
void bitmap_info_ogl::create_texture(int format, int width, int height, const void* pixels, int level) {
    glTexImage2D(GL_TEXTURE_2D, level, format, width, height, 0, GLenum(format), GL_UNSIGNED_BYTE, pixels);
}

namespace flash_gl {

// Results go through locals, so out may be the same array as a or b.
void cross(const float a[3], const float b[3], float out[3]) {
    const float x = a[1] * b[2] - a[2] * b[1];
    const float y = a[2] * b[0] - a[0] * b[2];
    const float z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void normalize(float v[3]) {
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of being divided into NaNs.
    if (length == 0.0f) return;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

void gluLookAt(float eye_x, float eye_y, float eye_z, float center_x, float center_y, float center_z, float up_x,
               float up_y, float up_z) {
    float forward[3] = {center_x - eye_x, center_y - eye_y, center_z - eye_z};
    float up[3] = {up_x, up_y, up_z};
    normalize(forward);
    normalize(up);
    float side[3];
    cross(forward, up, side);
    // Unit length also when `up` leans toward the view, so the matrix stays a pure rotation.
    normalize(side);
    cross(side, forward, up);
    // Column-major: the rows of the rotation are side, up and -forward.
    const GLfloat m[16] = {side[0], up[0], -forward[0], 0.0f, side[1], up[1], -forward[1], 0.0f,
                           side[2], up[2], -forward[2], 0.0f, 0.0f,    0.0f,  0.0f,        1.0f};
    glMultMatrixf(m);
    // Issued after the rotation so that points are moved by -eye first. With the eye at (0, 0, 5)
    // looking at the origin, the origin lands at z = -5.
    glTranslatef(-eye_x, -eye_y, -eye_z);
}

void gluPerspective(float, float, float, float) {}

}  // namespace flash_gl
