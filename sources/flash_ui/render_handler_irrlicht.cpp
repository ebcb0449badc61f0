/*
 * Draws a Flash movie through fixed-function OpenGL, inside a frame that saves the program's GL
 * state at its start and puts it back at its end. Shapes and bitmaps are transformed on the CPU
 * and gathered in one vertex batch, which flush() draws whenever the texture, primitive, blend
 * mode or mask is about to change; lines are drawn at once. Masks live in the depth buffer: their
 * shapes are written there without colour, and content then passes only where its depth equals the
 * mask's. Drawing belongs between begin_display() and end_display(), as the matrices and the saved
 * state are set up there.
 */
#include "flash_ui/render_handler_irrlicht.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "D3DGlide/gl_calls.h"
#include "flash_ui/bitmap_info_ogl.h"
#include "flash_ui/swf/texture_cache.h"

namespace {

// Depths (normalised device z) of the outer and inner mask of a nested pair. The buffer is cleared
// to the far plane; the outer mask writes the nearer depth, and the inner one is written only where
// its depth lies behind the stored one, that is inside the outer mask and nowhere else.
constexpr float kOuterMaskDepth = 0.5f;
// The two matrices of begin_display() each negate z, so these values reach the depth test
// unflipped. With the default depth range 0.5 is stored as 0.75 and 0.6 as 0.8, against 1.0 for
// the cleared buffer. The inner mask, tested with GL_GREATER, passes over 0.75 and fails over 1.0.
constexpr float kInnerMaskDepth = 0.6f;

// GL state the handler changes, taken at begin_display and put back at end_display.
struct SavedState {
    static constexpr GLenum kCaps[] = {GL_DEPTH_TEST, GL_CULL_FACE,   GL_TEXTURE_2D,   GL_LIGHTING,    GL_BLEND,
                                       GL_ALPHA_TEST, GL_FOG,         GL_LINE_SMOOTH,  GL_POINT_SMOOTH, GL_SCISSOR_TEST};
    static constexpr GLenum kArrays[] = {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY};
    bool caps[std::size(kCaps)] = {};
    bool arrays[std::size(kArrays)] = {};
    GLint blend_src = GL_ONE, blend_dst = GL_ZERO, depth_func = GL_LESS, alpha_func = GL_ALWAYS;
    GLfloat alpha_ref = 0;
    GLboolean depth_mask = GL_TRUE, color_mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLint env_mode0 = GL_MODULATE, env_mode1 = GL_MODULATE, texture0 = 0, texture1 = 0, active = GL_TEXTURE0;
    bool texture_2d_unit1 = false;
    GLfloat line_width = 1, point_size = 1, color[4] = {1, 1, 1, 1};
    GLint viewport[4] = {0, 0, 0, 0};
    // True between a SaveState() and its RestoreState(). There is a single slot shared by all
    // handlers, so frames cannot nest: a second save would overwrite the program's state with the
    // handler's own.
    bool taken = false;
} s_saved;

// Must run before the handler changes any state. It leaves texture unit 0 active for both server
// and client calls, and the set-up in begin_display() relies on that.
void SaveState() {
    SavedState& s = s_saved;
    for (size_t i = 0; i < std::size(s.kCaps); ++i) s.caps[i] = glIsEnabled(s.kCaps[i]);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.active);
    glActiveTexture(GL_TEXTURE1);
    s.texture_2d_unit1 = glIsEnabled(GL_TEXTURE_2D);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.env_mode1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture1);
    glActiveTexture(GL_TEXTURE0);
    // Entry 2 of kCaps is GL_TEXTURE_2D, which GL keeps per texture unit. The loop above read it
    // for whichever unit the program had active, so it is read again for unit 0. Keep this index
    // in step if kCaps is reordered.
    s.caps[2] = glIsEnabled(GL_TEXTURE_2D);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.env_mode0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture0);
    glClientActiveTexture(GL_TEXTURE0);
    for (size_t i = 0; i < std::size(s.kArrays); ++i) s.arrays[i] = glIsEnabled(s.kArrays[i]);
    glGetIntegerv(GL_BLEND_SRC, &s.blend_src);
    glGetIntegerv(GL_BLEND_DST, &s.blend_dst);
    glGetIntegerv(GL_DEPTH_FUNC, &s.depth_func);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &s.alpha_func);
    glGetFloatv(GL_ALPHA_TEST_REF, &s.alpha_ref);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depth_mask);
    glGetBooleanv(GL_COLOR_WRITEMASK, s.color_mask);
    glGetFloatv(GL_LINE_WIDTH, &s.line_width);
    glGetFloatv(GL_POINT_SIZE, &s.point_size);
    glGetFloatv(GL_CURRENT_COLOR, s.color);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    s.taken = true;
}

// Does nothing without a preceding SaveState(), so a second call cannot put stale values back.
void RestoreState() {
    SavedState& s = s_saved;
    if (!s.taken) return;
    s.taken = false;
    glActiveTexture(GL_TEXTURE1);
    if (s.texture_2d_unit1) glEnable(GL_TEXTURE_2D); else glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s.env_mode1);
    glBindTexture(GL_TEXTURE_2D, GLuint(s.texture1));
    glActiveTexture(GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, s.env_mode0);
    glBindTexture(GL_TEXTURE_2D, GLuint(s.texture0));
    // Unit 0 must still be active here, since the GL_TEXTURE_2D entry was saved for that unit. The
    // program's own active unit is selected only after this loop.
    for (size_t i = 0; i < std::size(s.kCaps); ++i) {
        if (s.caps[i]) glEnable(s.kCaps[i]); else glDisable(s.kCaps[i]);
    }
    glActiveTexture(GLenum(s.active));
    for (size_t i = 0; i < std::size(s.kArrays); ++i) {
        if (s.arrays[i]) glEnableClientState(s.kArrays[i]); else glDisableClientState(s.kArrays[i]);
    }
    glBlendFunc(GLenum(s.blend_src), GLenum(s.blend_dst));
    glDepthFunc(GLenum(s.depth_func));
    glAlphaFunc(GLenum(s.alpha_func), s.alpha_ref);
    glDepthMask(s.depth_mask);
    glColorMask(s.color_mask[0], s.color_mask[1], s.color_mask[2], s.color_mask[3]);
    glLineWidth(s.line_width);
    glPointSize(s.point_size);
    glColor4f(s.color[0], s.color[1], s.color[2], s.color[3]);
    glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
}

}  // namespace

gameswf::render_handler* gameswf::create_render_handler_irrlicht(void*) { return new render_handler_irrlicht(); }

// A vertex takes three floats of position, two of texture coordinates and four colour bytes. The
// arrays are sized from capacity_, which therefore has to be declared before them in the class.
render_handler_irrlicht::render_handler_irrlicht()
    : positions_(size_t(capacity_) * 3), texcoords_(size_t(capacity_) * 2), colors_(size_t(capacity_) * 4) {}

// ---- bitmaps ----

gameswf::bitmap_info* render_handler_irrlicht::create_bitmap_info_empty() { return new bitmap_info_ogl(); }

// The caller's bytes must fill the whole image, as the copy length comes from the image and not
// from the caller. A size of zero or less gives an empty bitmap, and null bytes leave the image as
// it was constructed.
gameswf::bitmap_info* render_handler_irrlicht::create_bitmap_info_alpha(int w, int h, const uint8_t* bytes) {
    if (w <= 0 || h <= 0) return new bitmap_info_ogl();
    auto image = std::make_unique<gameswf::image_alpha>(w, h);
    if (bytes) std::memcpy(image->data(), bytes, image->pixels.size());
    return new bitmap_info_ogl(std::move(image), w, h);
}

// Copies the pixels, so the caller keeps its image and may free it afterwards.
gameswf::bitmap_info* render_handler_irrlicht::create_bitmap_info_rgb(const gameswf::image_rgb* in) {
    if (!in) return new bitmap_info_ogl();
    auto image = std::make_unique<gameswf::image_rgb>(in->width, in->height);
    image->pixels = in->pixels;
    return new bitmap_info_ogl(std::move(image), in->width, in->height);
}

gameswf::bitmap_info* render_handler_irrlicht::create_bitmap_info_rgba(const gameswf::image_rgba* in) {
    if (!in) return new bitmap_info_ogl();
    auto image = std::make_unique<gameswf::image_rgba>(in->width, in->height);
    image->pixels = in->pixels;
    return new bitmap_info_ogl(std::move(image), in->width, in->height);
}

gameswf::bitmap_info* render_handler_irrlicht::create_bitmap_info_texture(const gameswf::video_texture* texture) {
    // Wraps the program's loaded texture: the bitmap draws it and uploads nothing of its own.
    auto* b = new bitmap_info_ogl();
    if (texture) b->set_texture(texture);
    return b;
}

gameswf::bitmap_info* render_handler_irrlicht::create_bitmap_info_native(int w, int h, const std::vector<uint8_t>* pixels) {
    // The buffer must hold exactly four bytes per pixel: 2 by 2 needs 16. Multiplying as size_t
    // matters for large sizes, since 30000 by 30000 takes 3,600,000,000 bytes, more than an int
    // holds. On a mismatch the bitmap keeps its size but gets no image.
    if (w > 0 && h > 0 && pixels && pixels->size() == size_t(w) * size_t(h) * 4) {
        auto image = std::make_unique<gameswf::image_rgba>(w, h);
        image->pixels = *pixels;
        return new bitmap_info_ogl(std::move(image), w, h);
    }
    return new bitmap_info_ogl(nullptr, w, h);
}

// ---- frame ----

void render_handler_irrlicht::begin_display(gameswf::rgba, int vx, int vy, int vw, int vh, float x0, float x1, float y0,
                                            float y1) {
    // First of all, so that the viewport, matrices and switches set below are not mistaken for the
    // program's own.
    SaveState();
    display_width_ = std::fabs(x1 - x0);
    display_height_ = std::fabs(y1 - y0);
    glViewport(vx, vy, vw, vh);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // This matrix flips y, and the one loaded into the modelview maps y0 to -1, so y0 ends at +1,
    // the top of the viewport. The quarter turns of the orientation act between the two, on
    // coordinates already normalised.
    glOrthof(-1, 1, 1, -1, -1, 1);
    if (get_orientation() != 0) glRotatef(float(get_orientation()) * 90.0f, 0, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glOrthof(x0, x1, y0, y1, -1, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);   // the movie's viewport is the whole of what it may draw on
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // A clear ignores the viewport but obeys the scissor test and the depth write mask, so both
    // are set beforehand. It wipes the depth of the whole buffer, also outside the movie's
    // rectangle; colour is left alone and the movie is drawn over what is there.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Unmasked content sits on the far plane, with the depth test off.
    depth_ = 1.0f;
    mask_level_ = 0;
    masks_.clear();
    submitting_ = false;
    // The applied mode is what this handler last set; the saved state may differ, so set it anew.
    applied_blend_ = gameswf::BLEND_NORMAL;
    requested_blend_ = gameswf::BLEND_NORMAL;
}

// The last batch has to go out while the movie's matrices, blend mode and masks are still in
// force, so the flush comes before anything is taken down.
void render_handler_irrlicht::end_display() {
    flush();
    while (mask_level_ > 0) disable_mask();   // a frame never leaves a mask behind
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    RestoreState();
    applied_blend_ = requested_blend_ = gameswf::BLEND_NORMAL;
}

// Only records the mode; apply_blend_mode() sets it in GL at the next draw. Vertices already
// waiting belong to the old mode and are drawn first.
void render_handler_irrlicht::set_blend_mode(int mode) {
    if (mode != requested_blend_) flush();
    requested_blend_ = mode;
}

void render_handler_irrlicht::clear_frame_buffer() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The buffer must have room for w * h * 4 bytes. GL counts rows from the bottom, so the first row
// delivered is the lowest one.
void render_handler_irrlicht::read_frame_buffer(int x, int y, int w, int h, uint8_t* out) {
    if (out && w > 0 && h > 0) glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

bool render_handler_irrlicht::is_visible(const gameswf::rect& r) {
    gameswf::rect frame{0, display_width_, 0, display_height_};
    return frame.bound_test(r);
}

// ---- styles ----

void render_handler_irrlicht::fill_style_disable(int side) { fills_[side & 1].mode = 0; }

void render_handler_irrlicht::fill_style_color(int side, const gameswf::rgba& c) {
    style& f = fills_[side & 1];
    f.mode = 1;
    // The colour transform is applied when the style is set, so a later change of cxform_ does not
    // reach this fill.
    f.color = cxform_.transform(c);
}

void render_handler_irrlicht::fill_style_bitmap(int side, gameswf::bitmap_info* b, const gameswf::matrix& m,
                                                bitmap_wrap_mode wrap) {
    style& f = fills_[side & 1];
    // Mode 0 is no fill, 1 a plain colour, 2 a repeating bitmap and 3 a bitmap with any other wrap
    // mode.
    f.mode = wrap == WRAP_REPEAT ? 2 : 3;
    f.bitmap = b;
    f.bitmap_matrix = m;
    f.cx = cxform_;
    // Factors above 1 would not fit a byte once multiplied by 255, so they are clamped before the
    // conversion: a factor of 1.5 becomes 1 and gives 255. The tint uses only the multipliers in
    // column 0.
    f.cx.clamp();
    f.color = {uint8_t(f.cx.m[0][0] * 255), uint8_t(f.cx.m[1][0] * 255), uint8_t(f.cx.m[2][0] * 255),
               uint8_t(f.cx.m[3][0] * 255)};
}

void render_handler_irrlicht::line_style_color(gameswf::rgba c) {
    line_.mode = 1;
    line_.color = cxform_.transform(c);
}

// ---- batching ----

void render_handler_irrlicht::ensure_capacity(int n) {
    if (capacity_ >= n) return;
    capacity_ = n;
    positions_.assign(size_t(n) * 3, 0);
    texcoords_.assign(size_t(n) * 2, 0);
    colors_.assign(size_t(n) * 4, 0);
}

// Adds n vertices of one colour to the batch; the caller has made room for n + 2. Strips are
// joined by repeating the last vertex of one and the first of the next, which yields only
// triangles without area. Two quads thus take 5 + 6 = 11 vertices and one draw call. In wire frame
// the joins would show as lines, so they are left out and each piece is drawn on its own.
void render_handler_irrlicht::append(int primitive, int n, const float* xyz, const float* uv, gameswf::rgba color) {
    auto put = [&](int i) {
        std::memcpy(&positions_[size_t(count_) * 3], xyz + size_t(i) * 3, 3 * sizeof(float));
        std::memcpy(&texcoords_[size_t(count_) * 2], uv + size_t(i) * 2, 2 * sizeof(float));
        uint8_t* c = &colors_[size_t(count_) * 4];
        c[0] = color.r;
        c[1] = color.g;
        c[2] = color.b;
        c[3] = color.a;
        ++count_;
    };
    bool strip = primitive == GL_TRIANGLE_STRIP_;
    if (strip && count_ > 0 && !wire_frame_) put(0);
    for (int i = 0; i < n; ++i) put(i);
    primitive_ = primitive;
    if (strip && !wire_frame_) put(n - 1);
    if (wire_frame_) flush();
}

// Takes n pairs of x and y in shape coordinates. Position, depth and colour are worked out per
// vertex here, so shapes with different matrices and colours can share a batch; only a new texture
// or primitive, or a lack of room, forces a draw.
void render_handler_irrlicht::add_shape(const float* coords, int n, int primitive) {
    if (!coords || n <= 0) return;
    if (int(scratch_xyz_.size()) < (n + 2) * 3) {
        scratch_xyz_.assign(size_t(n + 2) * 3, 0);
        scratch_uv_.assign(size_t(n + 2) * 2, 0);
    }
    const gameswf::matrix& m = matrix_;
    for (int i = 0; i < n; ++i) {
        float x = coords[i * 2], y = coords[i * 2 + 1];
        scratch_xyz_[size_t(i) * 3] = m.m[0][0] * x + m.m[0][1] * y + m.m[0][2];
        scratch_xyz_[size_t(i) * 3 + 1] = m.m[1][0] * x + m.m[1][1] * y + m.m[1][2];
        scratch_xyz_[size_t(i) * 3 + 2] = depth_;
        scratch_uv_[size_t(i) * 2] = scratch_uv_[size_t(i) * 2 + 1] = 0;
    }
    const style& f = fills_[0];
    gameswf::rgba color{255, 255, 255, 255};
    gameswf::bitmap_info* texture = nullptr;
    if (f.mode == 1) {
        color = f.color;
    } else if ((f.mode == 2 || f.mode == 3) && f.bitmap) {
        const gameswf::matrix& b = f.bitmap_matrix;
        float w = float(f.bitmap->get_width()), h = float(f.bitmap->get_height());
        // An empty bitmap has no size; 1 stands in to avoid a division by zero.
        if (w <= 0) w = 1;
        if (h <= 0) h = 1;
        for (int i = 0; i < n; ++i) {
            float x = coords[i * 2], y = coords[i * 2 + 1];
            // The bitmap matrix turns shape coordinates into bitmap pixels, and the division
            // scales them to texture units: pixel 32 of a 64 wide bitmap gives 0.5. It starts from
            // the untransformed coordinates, so the picture moves with the shape when matrix_
            // changes.
            scratch_uv_[size_t(i) * 2] = (b.m[0][0] * x + b.m[0][1] * y + b.m[0][2]) / w;
            scratch_uv_[size_t(i) * 2 + 1] = (b.m[1][0] * x + b.m[1][1] * y + b.m[1][2]) / h;
        }
        color = {uint8_t(255 * f.cx.m[0][0]), uint8_t(255 * f.cx.m[1][0]), uint8_t(255 * f.cx.m[2][0]),
                 uint8_t(255 * f.cx.m[3][0])};
        texture = f.bitmap;
    } else if (f.mode == 2 || f.mode == 3) {
        color = f.color;
    } else {
        texture = f.bitmap;
    }
    // flush() draws with bitmap_, so the waiting vertices go out before the new texture replaces
    // it.
    if (texture != bitmap_) {
        flush();
        bitmap_ = texture;
    }
    if (count_ + n + 2 >= capacity_ || primitive != primitive_) flush();
    ensure_capacity(n + 2);
    append(primitive, n, scratch_xyz_.data(), scratch_uv_.data(), color);
}

// Draws the waiting vertices with the texture, blend mode and mask state in force at this moment.
// Code that changes any of these must therefore call it before the change, not after. With an
// empty batch it only uploads glyphs. The texture and primitive stay set for the next batch.
void render_handler_irrlicht::flush() {
    // Glyphs written into the glyph caches since the last upload reach their textures first.
    gameswf::texture_cache::unlock_all(context_);
    if (count_ > 0) {
        glColor4ub(255, 255, 255, 255);
        glClientActiveTexture(GL_TEXTURE0);
        if (bitmap_) {
            bitmap_->layout();
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, 8, texcoords_.data());
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        apply_blend_mode();
        glDisableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, 4, colors_.data());
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 12, positions_.data());
        glDrawArrays(GLenum(primitive_), 0, count_);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        if (submitting_ && !masks_.empty()) {
            // Kept as triangles to lay the mask down again when a nested mask begins or ends.
            std::vector<float>& out = masks_.back();
            // The points are already transformed, so they hold after matrix_ changes. Their z is
            // dropped because rebuild_masks() may lay the same mask down at either depth, as the
            // outer or as the inner one.
            auto vertex = [&](int i) {
                out.push_back(positions_[size_t(i) * 3]);
                out.push_back(positions_[size_t(i) * 3 + 1]);
            };
            if (primitive_ == GL_TRIANGLES_) {
                for (int i = 0; i < count_; ++i) vertex(i);
            } else {
                // Unrolls the strip, each vertex from the third on closing one triangle. A single
                // quad, stored as 5 vertices, gives 3 triangles or 9 points, the last triangle
                // having no area.
                for (int i = 2; i < count_; ++i) {
                    vertex(i - 2);
                    vertex(i - 1);
                    vertex(i);
                }
            }
        }
    }
    count_ = 0;
}

// Draws a rectangle of the bitmap as a four-vertex strip, tinted by the colour as passed in;
// cxform_ is not applied here.
void render_handler_irrlicht::draw_bitmap(const gameswf::matrix& m, gameswf::bitmap_info* b, const gameswf::rect& coords,
                                          const gameswf::rect& uv, gameswf::rgba color) {
    if (b != bitmap_) {
        flush();
        bitmap_ = b;
    }
    gameswf::point p0 = m.transform({coords.x_min, coords.y_min});
    gameswf::point p1 = m.transform({coords.x_max, coords.y_min});
    gameswf::point p2 = m.transform({coords.x_min, coords.y_max});
    // An affine matrix keeps a rectangle a parallelogram, so the fourth corner follows from the
    // other three.
    gameswf::point p3{p1.x + p2.x - p0.x, p1.y + p2.y - p0.y};
    // Whole pixels: truncate, add 10, divide by 20 toward zero, times 20. A corner a hair short of
    // a whole twip (the float products of the matrices) counts as that twip, so that both edges of
    // a glyph drawn at a half pixel round alike and it keeps one texel to a pixel.
    auto snap = [](float v) {
        // Written as a negated test so that NaN is caught too. Converting NaN or a value beyond
        // the int range to int is undefined.
        if (!(std::fabs(v) < 1e9f)) return 0.0f;
        const float whole = std::round(v);
        // With 29.99 this gives 30, and (30 + 10) / 20 * 20 = 40, two pixels. Without it 29.99
        // would be cut to 29 and end at 20, a whole pixel off.
        if (std::fabs(v - whole) < 1.0f / 64.0f) v = whole;
        return float((int(v) + 10) / 20 * 20);
    };
    const float xyz[12] = {snap(p0.x), snap(p0.y), depth_, snap(p1.x), snap(p1.y), depth_,
                           snap(p2.x), snap(p2.y), depth_, snap(p3.x), snap(p3.y), depth_};
    const float tex[8] = {uv.x_min, uv.y_min, uv.x_max, uv.y_min, uv.x_min, uv.y_max, uv.x_max, uv.y_max};
    // Room for the four corners plus two joining vertices.
    if (count_ + 6 >= capacity_ || primitive_ != GL_TRIANGLE_STRIP_) flush();
    ensure_capacity(6);
    append(GL_TRIANGLE_STRIP_, 4, xyz, tex, color);
}

// Draws at once, outside the batch, so waiting shapes are flushed first to keep the painting
// order.
void render_handler_irrlicht::draw_line_strip(const float* coords, int n) {
    if (!coords || n <= 0) return;
    flush();
    bitmap_ = nullptr;
    apply_blend_mode();
    gameswf::rgba c = line_.mode == 1 ? line_.color : gameswf::rgba{255, 255, 255, 255};
    glColor4f(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    glDisable(GL_TEXTURE_2D);
    // The mean of the two scales times the width in twips, over 20 twips to a pixel: a width of 40
    // at scale 1 gives 2 pixels, at scale 2 it gives 4. Anything thinner than a pixel, or NaN,
    // becomes 1.
    float w = (std::fabs(matrix_.get_x_scale()) + std::fabs(matrix_.get_y_scale())) * line_.width * 0.5f / 20.0f;
    if (!(w > 1)) w = 1;
    glLineWidth(w);
    glPushMatrix();
    // Lines stay in shape coordinates; they sit at the current depth so that masks keep them.
    const gameswf::matrix& m = matrix_;
    // Column by column, as GL expects. The vertices have no z of their own, so the translation
    // alone puts them at depth_.
    const GLfloat mat[16] = {m.m[0][0], m.m[1][0], 0, 0, m.m[0][1], m.m[1][1], 0, 0,
                             0,         0,         1, 0, m.m[0][2], m.m[1][2], depth_, 1};
    glMultMatrixf(mat);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 8, coords);
    glDrawArrays(GL_LINE_STRIP, 0, n);
    glPointSize(w);
    glEnable(GL_POINT_SMOOTH);
    // A smooth point of the line's width on each vertex rounds the ends and fills the gaps at the
    // corners.
    glDrawArrays(GL_POINTS, 0, n);
    glDisable(GL_POINT_SMOOTH);
    glPointSize(1);
    glDisableClientState(GL_VERTEX_ARRAY);
    glLineWidth(1);
    glPopMatrix();
}

// ---- blend modes ----

void render_handler_irrlicht::apply_blend_mode() {
    // Skips the GL calls when the mode is already set, which holds only as long as other code
    // leaves the blend function and unit 1 alone during the frame. Texture unit 0 is active on
    // entry and on return.
    if (requested_blend_ == applied_blend_) return;
    applied_blend_ = requested_blend_;
    // Mask shapes are laid down whole: with the alpha test off, transparent texels write depth as
    // well. The next ordinary mode turns blending and the alpha test on again.
    if (applied_blend_ == kBlendMaskSubmit) {
        glActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_BLEND);
        glActiveTexture(GL_TEXTURE0);
        return;
    }
    GLenum src = GL_SRC_ALPHA, dst = GL_ONE_MINUS_SRC_ALPHA;
    bool premultiply = true;
    switch (applied_blend_) {
        // For an opaque source of 0.5 over 0.8, multiply gives 0.5 * 0.8 = 0.4, screen 0.5 + 0.8 *
        // 0.5 = 0.9, and overlay 0.8 * 0.5 + 0.8 = 1.2, which is cut to 1.
        case gameswf::BLEND_MULTIPLY: src = GL_DST_COLOR; dst = GL_ONE_MINUS_SRC_ALPHA; break;
        case gameswf::BLEND_SCREEN: src = GL_ONE; dst = GL_ONE_MINUS_SRC_COLOR; break;
        case gameswf::BLEND_OVERLAY: src = GL_DST_COLOR; dst = GL_ONE; break;
        default:
            // A mode without a case is drawn as normal. The request is rewritten too, so that the
            // two fields agree and the next flush does not set everything up again.
            requested_blend_ = applied_blend_ = gameswf::BLEND_NORMAL;
            premultiply = false;
            break;
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glActiveTexture(GL_TEXTURE1);
    if (premultiply && bitmap_) {
        // Unit 1 multiplies colour by alpha, so the blend equations above see premultiplied colour.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        // The colour is the previous unit's colour times its alpha, so red 200 at alpha 128 leaves
        // as about 100. Alpha itself passes through unchanged.
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        bitmap_->layout();
    } else {
        glDisable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
    glBlendFunc(src, dst);
    glEnable(GL_ALPHA_TEST);
    // Drops fragments of zero alpha altogether.
    glAlphaFunc(GL_GREATER, 0);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
}

// ---- masks ----

void render_handler_irrlicht::draw_mask_geometry(const std::vector<float>& xy, float z) {
    size_t n = xy.size() / 2;
    if (n == 0) return;
    std::vector<float> xyz(n * 3);
    for (size_t i = 0; i < n; ++i) {
        xyz[i * 3] = xy[i * 2];
        xyz[i * 3 + 1] = xy[i * 2 + 1];
        xyz[i * 3 + 2] = z;
    }
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 12, xyz.data());
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(n));
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Lays the depth buffer down for the masks in force: level 1 is its own mask; deeper levels are
// the innermost mask cut to the one around it. Leaves depth writes on and colour writes off.
void render_handler_irrlicht::rebuild_masks() {
    glEnable(GL_DEPTH_TEST);
    // A depth clear has no effect while depth writes are off, and end_submit_mask() leaves them
    // off, so they are turned on before the clear.
    glDepthMask(GL_TRUE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glClear(GL_DEPTH_BUFFER_BIT);
    size_t level = masks_.size();
    if (level == 0) return;
    glDepthFunc(GL_ALWAYS);
    if (level == 1) {
        // While a mask is being submitted its list is still filling; its shapes reach the depth
        // buffer through flush() instead, at the depth_ set here.
        if (!submitting_) draw_mask_geometry(masks_[0], kOuterMaskDepth);
        depth_ = kOuterMaskDepth;
        return;
    }
    draw_mask_geometry(masks_[level - 2], kOuterMaskDepth);
    // The inner mask lands only where the outer one wrote its (nearer) depth.
    glDepthFunc(GL_GREATER);
    if (!submitting_) draw_mask_geometry(masks_[level - 1], kInnerMaskDepth);
    depth_ = kInnerMaskDepth;
}

// The flush comes first so that waiting content is drawn under the old mask and is not recorded as
// part of the new one. The level is raised and the list added together: mask_level_ equals
// masks_.size() outside this method.
void render_handler_irrlicht::begin_submit_mask() {
    flush();
    ++mask_level_;
    requested_blend_ = kBlendMaskSubmit;
    apply_blend_mode();
    masks_.emplace_back();
    submitting_ = true;
    rebuild_masks();
}

void render_handler_irrlicht::end_submit_mask() {
    // Must run while submitting_ is still set, or the last shapes of the mask would be drawn but
    // not recorded, and would be missing when the mask is rebuilt.
    flush();
    submitting_ = false;
    requested_blend_ = gameswf::BLEND_NORMAL;
    // Content now carries the same depth_ as the mask, so it passes just where the mask was
    // written. Depth writes stay off to keep the mask intact while drawing.
    glDepthFunc(GL_EQUAL);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void render_handler_irrlicht::disable_mask() {
    // Content still waiting belongs to the mask about to go, so it is drawn before the mask is
    // dropped.
    flush();
    if (mask_level_ == 0) return;   // unbalanced: nothing to take away
    --mask_level_;
    masks_.pop_back();
    submitting_ = false;
    if (mask_level_ == 0) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        depth_ = 1.0f;
        return;
    }
    // The removed mask has overwritten depths of the one around it, so that one is laid down
    // afresh from its recorded triangles. This also sets depth_ back: from two masks to one it
    // goes from 0.6 to 0.5. The lines below then return from writing the mask to testing against
    // it.
    rebuild_masks();
    glDepthFunc(GL_EQUAL);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}
