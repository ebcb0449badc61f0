// libFuzzer target for the Flash kit's SWF reader: any bytes are loaded as a movie; a movie that
// loads is played for a few frames (running its scripts), touched by the mouse, asked to run
// methods, sent to its labels and drawn through a handler that draws nothing. Damaged input must
// be refused with a log line, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "flash_ui/swf/gameswf.h"

namespace {

// Stands in for a renderer so that display code can run without a graphics device. Each create
// method returns a new, empty bitmap_info rather than null and ignores the pixels and sizes it is
// given; the handler keeps no pointer to it. The drawing and state calls discard their arguments.
class NullHandler : public gameswf::render_handler {
public:
    gameswf::bitmap_info* create_bitmap_info_empty() override { return new gameswf::bitmap_info(); }
    gameswf::bitmap_info* create_bitmap_info_alpha(int, int, const uint8_t*) override { return new gameswf::bitmap_info(); }
    gameswf::bitmap_info* create_bitmap_info_rgb(const gameswf::image_rgb*) override { return new gameswf::bitmap_info(); }
    gameswf::bitmap_info* create_bitmap_info_rgba(const gameswf::image_rgba*) override { return new gameswf::bitmap_info(); }
    gameswf::bitmap_info* create_bitmap_info_texture(const gameswf::video_texture*) override {
        return new gameswf::bitmap_info();
    }
    gameswf::bitmap_info* create_bitmap_info_native(int, int, const std::vector<uint8_t>*) override {
        return new gameswf::bitmap_info();
    }
    void begin_display(gameswf::rgba, int, int, int, int, float, float, float, float) override {}
    void end_display() override {}
    void set_blend_mode(int) override {}
    void clear_frame_buffer() override {}
    // The caller's buffer is left as it was, so nothing may be read from it as pixels.
    void read_frame_buffer(int, int, int, int, uint8_t*) override {}
    void set_context(gameswf::player_context*) override {}
    void set_matrix(const gameswf::matrix&) override {}
    void set_cxform(const gameswf::cxform&) override {}
    void fill_style_disable(int) override {}
    void fill_style_color(int, const gameswf::rgba&) override {}
    void fill_style_bitmap(int, gameswf::bitmap_info*, const gameswf::matrix&, bitmap_wrap_mode) override {}
    void line_style_disable() override {}
    void line_style_color(gameswf::rgba) override {}
    void line_style_width(float) override {}
    void draw_mesh_strip(const float*, int) override {}
    void draw_triangle_list(const float*, int) override {}
    void draw_line_strip(const float*, int) override {}
    void draw_bitmap(const gameswf::matrix&, gameswf::bitmap_info*, const gameswf::rect&, const gameswf::rect&,
                     gameswf::rgba) override {}
    void begin_submit_mask() override {}
    void end_submit_mask() override {}
    void disable_mask() override {}
};

void Quiet(bool, const char*) {}
// Commands a movie sends to its host end here, so its scripts get no reaction from outside the
// player.
void IgnoreCommand(gameswf::character*, const char*, const char*) {}

}  // namespace

// libFuzzer calls this many times in one process. The handler is static because its address is
// registered beyond this call, while the player is local, so each input gets a new one. `root` is
// declared after `player` and is therefore released before it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NullHandler handler;
    gameswf::set_render_handler(&handler);
    gameswf::register_log_callback(Quiet);
    gameswf::register_fscommand_callback(IgnoreCommand);
    gameswf::player player;
    std::shared_ptr<gameswf::root> root = player.load_memory(std::span<const uint8_t>(data, size));
    // Refused input also returns 0, which leaves libFuzzer free to keep it in the corpus if it
    // reached new code.
    if (!root) return 0;
    gameswf::sprite_instance* movie = root->get_root_movie();
    for (int i = 0; i < 4; ++i) {
        root->advance(0.1f);
        // The four steps visit (0,0), (40,30), (80,60) and (120,90) with the button up, down, up,
        // down, so presses and a release both occur.
        root->notify_mouse_state(i * 40, i * 30, i & 1);
        root->display();
    }
    for (const auto& child : movie->get_display_list()) {
        gameswf::sprite_instance* s = child->to_sprite();
        // Only sprites have the environment that call_method needs; other characters are passed
        // over.
        if (!s) continue;
        // The names are tried on each sprite without checking that it defines them, so lookups
        // that find nothing are exercised too.
        for (const char* method : {"onPress", "onRelease", "on_focus_in", "onPush"})
            gameswf::call_method(s->get_environment(), s, method, nullptr, 0);
    }
    for (const auto& [label, frame] : movie->get_timeline()->labels) movie->goto_labeled_frame(label.c_str());
    // Jumping back comes after the label jumps, so the last display follows a return to the first
    // frame from wherever they ended.
    movie->goto_frame(0);
    root->display();
    return 0;
}
