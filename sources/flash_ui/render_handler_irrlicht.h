// The Flash render handler over OpenGL ES 1.x. It keeps the kit's drawing state (matrix, colour
// transform, fill and line styles), transforms shape vertices on the CPU and batches triangles per
// texture and blend mode, drawn with client arrays when state changes or the batch fills. Masks use
// the depth buffer: mask shapes write a depth that the masked content must equal; a mask inside a
// mask is cut to the outer one (the two innermost masks intersect; deeper ones intersect with
// their parent only), and lines inside masks are drawn at the masked depth. end_display puts back
// every piece of GL state it changed, so the game's renderers find theirs. Game thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "flash_ui/swf/render_handler.h"

namespace gameswf {
// The factory the Flash UI wrapper calls; the argument is not used.
render_handler* create_render_handler_irrlicht(void* video_driver);
}  // namespace gameswf

class render_handler_irrlicht : public gameswf::render_handler {
public:
    render_handler_irrlicht();
    ~render_handler_irrlicht() override = default;

    gameswf::bitmap_info* create_bitmap_info_empty() override;
    gameswf::bitmap_info* create_bitmap_info_alpha(int w, int h, const uint8_t* bytes) override;
    gameswf::bitmap_info* create_bitmap_info_rgb(const gameswf::image_rgb* image) override;
    gameswf::bitmap_info* create_bitmap_info_rgba(const gameswf::image_rgba* image) override;
    gameswf::bitmap_info* create_bitmap_info_texture(const gameswf::video_texture* texture) override;
    // Notes: the pixel block of the program's native image tag is RGBA, 4 bytes a pixel; a block of
    // exactly w * h * 4 bytes becomes the picture, anything else an empty bitmap of that size.
    gameswf::bitmap_info* create_bitmap_info_native(int w, int h, const std::vector<uint8_t>* pixels) override;
    // Render targets and video inside movies are not offered: both give null.
    gameswf::bitmap_info* create_bitmap_info_target(int, int) override { return nullptr; }
    gameswf::video_handler* create_video_handler() override { return nullptr; }

    void begin_display(gameswf::rgba background, int vx, int vy, int vw, int vh, float x0, float x1, float y0,
                       float y1) override;
    void end_display() override;
    void set_blend_mode(int mode) override;
    void set_target(gameswf::bitmap_info*) override {}
    void clear_frame_buffer() override;
    void read_frame_buffer(int x, int y, int w, int h, uint8_t* out) override;
    void set_context(gameswf::player_context* context) override { context_ = context; }
    // Each draw call is drawn at once, unbatched, while it is on (nothing sets it in the game).
    void set_wire_frame(bool on) override { wire_frame_ = on; }
    // The batch grows on demand: the hint is not needed.
    void set_buffer_capacity(int, int) override {}

    void set_matrix(const gameswf::matrix& m) override { matrix_ = m; }
    void set_cxform(const gameswf::cxform& cx) override { cxform_ = cx; }
    void fill_style_disable(int side) override;
    void fill_style_color(int side, const gameswf::rgba& c) override;
    void fill_style_bitmap(int side, gameswf::bitmap_info* b, const gameswf::matrix& m,
                           bitmap_wrap_mode wrap) override;
    void line_style_disable() override { line_.mode = 0; }
    void line_style_color(gameswf::rgba c) override;
    void line_style_width(float width) override { line_.width = width; }
    void draw_mesh_strip(const float* coords, int n) override { add_shape(coords, n, GL_TRIANGLE_STRIP_); }
    void draw_triangle_list(const float* coords, int n) override { add_shape(coords, n, GL_TRIANGLES_); }
    void draw_line_strip(const float* coords, int n) override;
    void draw_bitmap(const gameswf::matrix& m, gameswf::bitmap_info* b, const gameswf::rect& coords,
                     const gameswf::rect& uv, gameswf::rgba color) override;

    void begin_submit_mask() override;
    void end_submit_mask() override;
    void disable_mask() override;

    void flush() override;
    bool is_visible(const gameswf::rect& r) override;
    void set_orientation(gameswf::orientation_mode o) override { orientation_ = o; }
    gameswf::orientation_mode get_orientation() const override { return orientation_; }
    // set_cursor is the interface's: the pointer's look does not change.
    void open() override {}
    void reset() override {}
    void set_antialiased(bool) override {}

    // For tests: vertices waiting in the batch, masks begun and not disabled.
    int batched_vertices() const { return count_; }
    const float* batched_positions() const { return positions_.data(); }   // x, y, z per vertex
    int mask_level() const { return mask_level_; }
    float current_depth() const { return depth_; }

private:
    static constexpr int GL_TRIANGLES_ = 4, GL_TRIANGLE_STRIP_ = 5;
    struct style {
        int mode = 0;   // 0 disabled, 1 colour, 2 bitmap repeat, 3 bitmap clamp
        gameswf::rgba color;
        gameswf::bitmap_info* bitmap = nullptr;
        gameswf::matrix bitmap_matrix;
        gameswf::cxform cx;
        float width = 0;
    };

    void add_shape(const float* coords, int n, int primitive);
    void append(int primitive, int n, const float* xyz, const float* uv, gameswf::rgba color);
    void ensure_capacity(int n);
    void apply_blend_mode();
    void draw_mask_geometry(const std::vector<float>& xy, float z);
    void set_mask_depth_state(bool submitting);
    void rebuild_masks();

    gameswf::orientation_mode orientation_ = gameswf::ORIENTATION_0;
    bool wire_frame_ = false;
    int count_ = 0, capacity_ = 256, primitive_ = 0;
    std::vector<float> positions_, texcoords_;
    std::vector<uint8_t> colors_;
    gameswf::bitmap_info* bitmap_ = nullptr;
    gameswf::player_context* context_ = nullptr;
    // The blend mode asked for and the one GL is set to (gameswf::blend_mode_type, or
    // kBlendMaskSubmit while a mask's shapes are drawn: blending and unit 1 off).
    static constexpr int kBlendMaskSubmit = -1;
    int requested_blend_ = gameswf::BLEND_NORMAL, applied_blend_ = gameswf::BLEND_NORMAL;
    float display_width_ = 0, display_height_ = 0;
    std::vector<float> scratch_xyz_, scratch_uv_;
    gameswf::matrix matrix_;
    gameswf::cxform cxform_;
    int mask_level_ = 0;
    float depth_ = 1.0f;
    style fills_[2];
    style line_;
    // Mask geometry per level (x, y triangles in movie twips), kept to rebuild the depth buffer
    // when a nested mask begins or ends.
    std::vector<std::vector<float>> masks_;
    bool submitting_ = false;
    int saved_viewport_[4] = {0, 0, 0, 0};
};
