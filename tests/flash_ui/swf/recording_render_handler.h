// A render handler for the kit's tests: draws nothing, records each call as a line of text and
// keeps the bitmaps it made, with the pixels they were given.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "flash_ui/swf/render_handler.h"

// Stands in for the real renderer in tests. The create functions return bitmaps that are plain
// byte vectors, while drawing and state calls turn into log lines, counters or a copy of the last
// value set, or do nothing. A test installs the handler, lets the kit run, then reads the public
// fields. Nothing resets those fields, so counts and lines add up over the handler's lifetime.
// Bitmaps come from a bare new and the handler holds no pointer to them, so a test reaches one
// through the code that received it.
class RecordingBitmap : public gameswf::bitmap_info {
public:
    // Inside the initialiser std::move(pixels) names the parameter, which hides the member. The
    // vector's size is not checked against w and h.
    RecordingBitmap(int w, int h, std::vector<uint8_t> pixels) : w_(w), h_(h), pixels(std::move(pixels)) {}
    int get_width() const override { return w_; }
    int get_height() const override { return h_; }
    // Lockable like the handler's writable bitmaps: the pixels in place; unlocking counts an upload.
    uint8_t* lock() override { return pixels.empty() ? nullptr : pixels.data(); }
    // Counts even without a lock before it, so a test can tell whether its caller skipped a
    // needless upload.
    void unlock() override { ++uploads; }
    // A null texture sets name and size back to 0; the pixel bytes stay as they were in either
    // case.
    void set_texture(const gameswf::video_texture* t) override {
        texture = t ? t->name : 0;
        w_ = t ? t->width : 0;
        h_ = t ? t->height : 0;
    }
    int w_, h_;
    std::vector<uint8_t> pixels;
    uint32_t texture = 0;
    int uploads = 0;
};

class RecordingRenderHandler : public gameswf::render_handler {
public:
    std::vector<std::string> calls;
    gameswf::matrix last_matrix;
    gameswf::cxform last_cxform;
    std::vector<gameswf::rgba> fill_colours;   // given to fill_style_color, in order
    int triangles = 0;                         // vertices given to draw_triangle_list / 3

    // A format without a conversion ignores the argument, so plain names pass through unchanged;
    // "blend %d" with 3 gives "blend 3". Text beyond 127 characters is cut.
    void log(const char* format, int a = 0) {
        char text[128];
        std::snprintf(text, sizeof text, format, a);
        calls.push_back(text);
    }
    gameswf::bitmap_info* create_bitmap_info_empty() override { return new RecordingBitmap(0, 0, {}); }
    // One byte per pixel. Without source bytes the vector is still filled with w x h zeros, so
    // lock() has memory to give.
    gameswf::bitmap_info* create_bitmap_info_alpha(int w, int h, const uint8_t* b) override {
        return new RecordingBitmap(w, h, b ? std::vector<uint8_t>(b, b + w * h) : std::vector<uint8_t>(size_t(w) * size_t(h)));
    }
    gameswf::bitmap_info* create_bitmap_info_rgb(const gameswf::image_rgb* i) override {
        return new RecordingBitmap(i->width, i->height, i->pixels);
    }
    gameswf::bitmap_info* create_bitmap_info_rgba(const gameswf::image_rgba* i) override {
        return new RecordingBitmap(i->width, i->height, i->pixels);
    }
    gameswf::bitmap_info* create_bitmap_info_texture(const gameswf::video_texture*) override {
        return new RecordingBitmap(0, 0, {});
    }
    // Unlike the alpha variant, no pixels here means an empty vector, for which lock() returns
    // null.
    gameswf::bitmap_info* create_bitmap_info_native(int w, int h, const std::vector<uint8_t>* p) override {
        log("native");
        return new RecordingBitmap(w, h, p ? *p : std::vector<uint8_t>());
    }
    // Null tells the caller that there is no render target; the same goes for video below.
    gameswf::bitmap_info* create_bitmap_info_target(int, int) override { return nullptr; }
    gameswf::video_handler* create_video_handler() override { return nullptr; }
    void set_target(gameswf::bitmap_info*) override {}
    void set_wire_frame(bool) override {}
    void set_buffer_capacity(int, int) override {}
    void set_antialiased(bool) override {}
    void open() override {}
    void begin_display(gameswf::rgba, int, int, int, int, float, float, float, float) override { log("begin_display"); }
    void end_display() override { log("end_display"); }
    // Mode 0 leaves no line, so tests that compare the whole log need not list it.
    void set_blend_mode(int mode) override { if (mode) log("blend %d", mode); }
    void clear_frame_buffer() override {}
    void read_frame_buffer(int, int, int, int, uint8_t*) override {}
    void set_context(gameswf::player_context*) override { log("set_context"); }
    void set_matrix(const gameswf::matrix& m) override { last_matrix = m; }
    void set_cxform(const gameswf::cxform& cx) override { last_cxform = cx; }
    void fill_style_disable(int) override {}
    void fill_style_color(int, const gameswf::rgba& c) override {
        fill_colours.push_back(c);
        // The shape's own colour, named by its red byte (tests give each shape its own red).
        log("fill %d", c.r);
    }
    void fill_style_bitmap(int, gameswf::bitmap_info*, const gameswf::matrix&, bitmap_wrap_mode w) override {
        log("bitmap fill wrap %d", int(w));
    }
    void line_style_disable() override {}
    void line_style_color(gameswf::rgba) override { log("line"); }
    void line_style_width(float) override {}
    void draw_mesh_strip(const float*, int) override {}
    // Rounds down per call: 7 vertices count as 2 triangles.
    void draw_triangle_list(const float*, int n) override { triangles += n / 3; }
    void draw_line_strip(const float*, int) override {}
    void draw_bitmap(const gameswf::matrix&, gameswf::bitmap_info*, const gameswf::rect&, const gameswf::rect&,
                     gameswf::rgba) override {}
    // Counted as well as logged, so a test can check the number without searching the lines.
    void flush() override {
        ++flushes;
        log("flush");
    }
    int flushes = 0;
    void begin_submit_mask() override { log("begin_submit_mask"); }
    void end_submit_mask() override { log("end_submit_mask"); }
    void disable_mask() override { log("disable_mask"); }
};
