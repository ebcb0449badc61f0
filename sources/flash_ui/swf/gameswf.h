// The Flash player kit: plays SWF menu movies. A `player` loads a movie file into a `root`, which
// owns the instance tree (the root sprite, its display list of shapes, sprites and texts, nested
// sprites with their own timelines), advances it by the frame time the program gives and draws it
// through the installed render handler. Frames are 0-based here (ActionScript counts from 1).
// A movie that is missing or damaged gives no root (logged); every call on a null root is the
// caller's to avoid, and every call on an unloaded sprite is safe. Game thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "flash_ui/swf/as_value.h"
#include "flash_ui/swf/player_context.h"
#include "flash_ui/swf/render_handler.h"
#include "flash_ui/swf/swf_extensions.h"
#include "flash_ui/swf/swf_log.h"
#include "flash_ui/swf/swf_movie.h"
#include "flash_ui/swf/swf_text.h"
#include "flash_ui/swf/swf_types.h"

namespace gameswf {

class root;
class sprite_instance;
class player;


// An instance on a display list. As a script object it answers the standard properties
// (_x, _y, _xscale, _yscale, _rotation, _alpha, _visible, _name, _width, _height, _parent, _root,
// _target) besides its own members.
class character : public as_object {
public:
    character(std::shared_ptr<character_def> def, character* parent);
    virtual ~character();
    character(const character&) = delete;
    character& operator=(const character&) = delete;

    virtual sprite_instance* to_sprite() { return nullptr; }
    // Advances one movie frame (sprites run their timeline; others do nothing).
    virtual void advance_frame() {}
    // Draws under the parent's world transform.
    virtual void display(render_handler* handler, const matrix& parent_world, const cxform& parent_cx);
    // This character or a child under the point (parent coordinates, twips), null when none.
    virtual character* get_topmost_mouse_entity(float x, float y);
    // Whether the character takes touches itself (only sprites can).
    virtual bool can_handle_mouse_event() { return false; }
    // Bounds in the character's own coordinates (twips); false when it has none.
    virtual bool get_bounds(rect& out);

    character* to_character() override { return this; }
    bool set_member(const std::string& name, const as_value& value) override;
    bool get_member(const std::string& name, as_value* value) override;
    // "_level0.a.b": the names from the root movie down.
    std::string get_target_path() const;
    // The root movie this character belongs to (itself for the root movie).
    character* get_root_character();
    // The player that loaded this character's movie; null once that player or the movie is gone.
    player* get_player() const;

    matrix get_world_matrix() const;
    cxform get_world_cxform() const;
    character* get_parent() const { return parent_; }
    const std::shared_ptr<character_def>& get_definition() const { return def_; }
    bool get_visible() const { return visible_; }
    void set_visible(bool visible) { visible_ = visible; }

    std::string name;       // instance name, empty when none
    int depth = 0;
    int clip_depth = 0;     // non-zero: a mask over the characters up to this depth
    int ratio = 0;
    int blend_mode = 0;
    matrix m;
    cxform cx;

    // ---- the program's additions (swf_extensions.h) ----
    // The override record, null until something overrides or a display callback is set.
    character_custom* get_custom() const { return custom_.get(); }
    // Each override is kept in the record and applied at once and after every placing tag.
    void override_matrix(const matrix& mat);
    void override_cxform(const cxform& c);
    void override_effect(const effect& fx);
    // The effect in force: the overridden one, else the movie's blend mode and filters.
    effect get_effect() const;
    std::vector<filter> filters;   // the movie's own filter list
    void set_display_callback(display_callback_fn callback, void* user);
    // Runs the display callback, when there is one, between the handler's callback brackets.
    void do_display_callback(render_handler* handler);
    // Puts an instance of `def` in this character's place (depth, name, matrix, colour transform)
    // in its parent's display list. False when the character has no parent sprite.
    bool replace_me(std::shared_ptr<character_def> def);
    void apply_overrides();

protected:
    friend class sprite_instance;
    friend class filter_engine;
    std::shared_ptr<character_def> def_;
    character* parent_;     // cleared when the parent goes
    bool visible_ = true;
    std::unique_ptr<character_custom> custom_;
    character_custom& make_custom();
};

// A static text (DefineText) or an edit text (DefineEditText). It is laid out against the fonts of
// its player's context on first use, and again whenever its text changes or that context's fonts
// and glyph caches are emptied; drawing and the size queries use the layout.
class text_instance : public character {
public:
    text_instance(std::shared_ptr<character_def> def, character* parent, std::shared_ptr<movie_definition> movie = nullptr);
    ~text_instance() override;
    void display(render_handler* handler, const matrix& parent_world, const cxform& parent_cx) override;
    character* get_topmost_mouse_entity(float, float) override { return nullptr; }
    // Sets the text: plain, or HTML read into formatted runs.
    void set_text_value(const char* text, bool html = false);
    // The text the field shows: the text as set, or for HTML its characters without the tags
    // (line breaks as "\n").
    const std::string& get_text_value() const { return plain_; }
    // The text exactly as set (the HTML source of an HTML text).
    const std::string& get_html_text() const { return text_; }
    bool is_html() const { return html_; }
    bool is_edit_text() const { return def_ && def_->get_kind() == character_def::EDIT_TEXT; }
    // Height and width of the laid-out text in pixels (an edit text's lines, a static text's
    // bounds).
    float get_text_height();
    float get_text_width();
    // The laid-out glyph records (laid out first when needed).
    std::vector<text_glyph_record>& get_records();
    const std::vector<text_run>& get_runs() const { return runs_; }
    bool get_bounds(rect& out) override;
    // "text" and "htmlText" read and write the text (plain, HTML); "textHeight" and "textWidth"
    // read the laid-out size in pixels.
    bool set_member(const std::string& name, const as_value& value) override;
    bool get_member(const std::string& name, as_value* value) override;

private:
    void update_layout();
    void layout_static(player* owner);
    void layout_edit(player* owner);
    void display_edit(render_handler* handler);
    std::shared_ptr<font> device_font(player* owner, const std::string& name, bool bold, bool italic);

    std::shared_ptr<movie_definition> movie_;
    std::string text_, plain_;
    bool html_ = false;
    std::vector<text_run> runs_;
    std::vector<text_glyph_record> records_;
    bool dirty_ = true;
    player_context* layout_context_ = nullptr;
    uint64_t layout_generation_ = 0;
    float text_width_ = 0, text_height_ = 0;   // twips
    std::vector<std::shared_ptr<font>> device_fonts_;
};

class sprite_instance : public character {
    friend class root;

public:
    enum play_state { PLAY = 0, STOP = 1 };

    sprite_instance(std::shared_ptr<character_def> def, const timeline* tl, std::shared_ptr<movie_definition> movie,
                    character* parent, root* owner);
    ~sprite_instance() override;

    sprite_instance* to_sprite() override { return this; }
    void advance_frame() override;
    void display(render_handler* handler, const matrix& parent_world, const cxform& parent_cx) override;
    // Walks the children top down; a child named "hitzone" ends the walk, so below it only the
    // touch area counts. A sprite that takes touches answers for the children it holds.
    character* get_topmost_mouse_entity(float x, float y) override;
    // False when disabled; true with mouse handlers; else the program's callback decides.
    bool can_handle_mouse_event() override;
    bool get_bounds(rect& out) override;
    bool enabled = true;
    bool has_mouse_handlers = false;   // set when a mouse event handler is assigned to the sprite

    // Members add _currentframe, _totalframes, enabled and the named children; assigning
    // onPress, onRelease, onReleaseOutside, onRollOver or onRollOut marks the mouse handlers.
    bool set_member(const std::string& name, const as_value& value) override;
    bool get_member(const std::string& name, as_value* value) override;
    as_environment* get_environment() { return &env_; }

    // 0-based; out-of-range frames are clamped to the last. Runs the frame's actions.
    void goto_frame(int frame);
    // False (logged) when the label is not on this timeline.
    bool goto_labeled_frame(const char* label);
    void play() { state_ = PLAY; }
    void stop() { state_ = STOP; }
    play_state get_play_state() const { return state_; }
    void set_play_state(play_state s) { state_ = s; }
    int get_current_frame() const { return current_frame_; }
    int get_frame_count() const { return tl_ ? tl_->frame_count : 0; }
    const timeline* get_timeline() const { return tl_; }

    // Display list, bottom to top (ascending depth).
    const std::vector<std::shared_ptr<character>>& get_display_list() const { return list_; }
    character* get_character_at_depth(int depth) const;
    // The first child with this instance name, null when none.
    character* get_child_by_name(const char* name) const;
    root* get_root() const { return root_; }
    // Swaps a child for another instance at the same place; false when `old` is not a child.
    bool replace_child(character* old, std::shared_ptr<character> now);

private:
    void execute_frame_tags(int frame, bool with_actions);
    void place(const place_record& p);
    void move(const place_record& p);
    void remove_depth(int depth);
    void rebuild_to(int frame);
    std::shared_ptr<character> create_instance(int id);

    const timeline* tl_;
    std::shared_ptr<movie_definition> movie_;
    root* root_;
    std::vector<std::shared_ptr<character>> list_;
    int current_frame_ = 0;
    play_state state_ = PLAY;
    as_environment env_{this};
};

class root {
public:
    // `owner` is the player loading the movie; it is set before the first frame's actions run, so
    // that a Flash command sent by frame 0 reaches the program as one from a later frame does.
    root(std::shared_ptr<movie_definition> movie, player_context* context, std::weak_ptr<player*> owner = {});
    ~root();

    // Adds the time to the frame clock and runs a frame each time it passes the frame period:
    // as many as the time covers with catch_up, at most one without.
    void advance(float seconds, bool catch_up = true);
    // Draws the movie through the installed render handler (nothing without one).
    void display();
    // The frame set-up and end around the drawing: the player context for the handler, the
    // viewport and the movie rectangle drawn into it.
    void begin_display();
    void end_display();
    void set_display_viewport(int x, int y, int w, int h);
    const int* get_display_viewport() const { return viewport_; }   // x, y, width, height
    // The part of the movie (twips: x min, y min, x max, y max) drawn into the viewport instead of
    // the movie's whole frame rectangle.
    void set_display_bounds(int x0, int y0, int x1, int y1);
    sprite_instance* get_root_movie() const { return movie_.get(); }
    const std::shared_ptr<movie_definition>& get_movie_definition() const { return def_; }
    int get_movie_width() const { return def_->get_width_pixels(); }
    int get_movie_height() const { return def_->get_height_pixels(); }
    float get_frame_rate() const { return def_->header.frame_rate; }

    // Actions of frames reached since the last run; executed in order at the end of each frame
    // and of each goto from the program.
    void queue_actions(sprite_instance* target, const std::vector<uint8_t>* actions);
    void run_queued_actions();
    // Every sprite of this root registers itself while it lives; sprites the program still holds
    // when the root goes lose their root (get_root() null) instead of keeping a dangling one.
    void adopt(sprite_instance* born);
    void forget(sprite_instance* gone);

    // The mouse in movie pixels and its buttons (bit 0: the main button). Runs onRollOver,
    // onRollOut, onPress, onRelease and onReleaseOutside of the topmost sprite that takes the
    // mouse, and moves the dragged character.
    void notify_mouse_state(int x, int y, int buttons);
    int get_mouse_x() const { return mouse_x_; }
    int get_mouse_y() const { return mouse_y_; }
    // The character an ActionScript startDrag is dragging; null when none (stopDrag clears it).
    character* get_drag_character() const;
    // startDrag: with lock_center the character's origin sits on the mouse; else it keeps its
    // offset. With a constraint the origin stays inside the rectangle (parent twips).
    void start_drag(character* c, bool lock_center, const rect* constraint);
    void stop_drag();
    // The movie's _global object.
    as_object* get_global() const { return global_.get(); }
    // The player that loaded the movie, null once it is gone.
    player* get_player() const {
        std::shared_ptr<player*> p = player_.lock();
        return p ? *p : nullptr;
    }
    // Also makes the movie's fonts take their glyphs from that player's context.
    void set_player(std::weak_ptr<player*> p);

    // ---- the program's additions: text buffering (swf_extensions.cpp) ----
    // While on, edit texts are not drawn in place but after the whole movie, in the order the
    // drawing reached them, outside every mask. Off when the root is made.
    void set_text_buffering(bool on) { text_buffering_ = on; }
    bool get_text_buffering() const { return text_buffering_; }
    void buffer_text(std::shared_ptr<character> text) { buffered_text_.push_back(std::move(text)); }
    // Draws the buffered texts under their parents' world transforms and empties the list.
    void flush_buffered_text();

private:
    std::unordered_set<sprite_instance*> sprites_;
    bool text_buffering_ = false;
    std::vector<std::shared_ptr<character>> buffered_text_;
    void update_drag();

    std::shared_ptr<movie_definition> def_;
    std::shared_ptr<sprite_instance> movie_;
    player_context* context_;
    float time_ = 0;
    int viewport_[4] = {0, 0, 0, 0};
    rect bounds_;
    bool has_bounds_ = false;   // set_display_bounds was called
    struct queued { sprite_instance* target; const std::vector<uint8_t>* actions; };
    std::vector<queued> queue_;
    bool running_ = false;
    std::shared_ptr<as_object> global_ = std::make_shared<as_object>();
    int mouse_x_ = 0, mouse_y_ = 0, mouse_buttons_ = 0;
    std::weak_ptr<as_object> mouse_active_;    // the sprite under the mouse (or pressed)
    std::weak_ptr<player*> player_;
    bool mouse_pressed_on_active_ = false;
    struct drag_state {
        std::weak_ptr<as_object> target;
        bool lock_center = false;
        bool has_constraint = false;
        rect constraint;
        float offset_x = 0, offset_y = 0;   // origin minus mouse, parent twips
    } drag_;
};

// Reads a whole file for the kit; false when it cannot be opened or read.
using file_opener_fn = bool (*)(const char* path, std::vector<uint8_t>& out);
void register_file_opener_callback(file_opener_fn opener);
// The kit's own reader (used when no opener is registered): the file opened "rb" and read whole;
// a file longer than a movie may be stops at that size, so the kit refuses it as damaged.
bool read_whole_file(const char* path, std::vector<uint8_t>& out);

class player {
public:
    explicit player(player_context* context = nullptr) : context_(context), self_(std::make_shared<player*>(this)) {}
    ~player() { *self_ = nullptr; }
    player(const player&) = delete;
    player& operator=(const player&) = delete;
    // Loads and starts a movie; null (logged) when the file cannot be read or the movie is damaged.
    std::shared_ptr<root> load_file(const char* path);
    std::shared_ptr<root> load_memory(std::span<const uint8_t> bytes);
    void set_workdir(const char* dir) { workdir_ = dir ? dir : ""; }
    const std::string& get_workdir() const { return workdir_; }
    void* user_pointer = nullptr;   // the program's own; the kit never reads it
    player_context* get_context() const { return context_; }
    // Held weakly by what the player's movies make (roots, fonts): null once the player is gone.
    std::weak_ptr<player*> weak_self() const { return self_; }

private:
    player_context* context_;
    std::string workdir_;
    std::shared_ptr<player*> self_;   // the roots it loads hold it weakly
};

// The program's decision whether a sprite without mouse handlers is a button; none: no sprite is.
using mouse_event_callback_fn = bool (*)(character* sprite);
void register_sprite_can_handle_mouse_event_callback(mouse_event_callback_fn callback);

// The actions of a frame run through this; the default is the ActionScript runner
// (execute_actions). run_basic_actions knows only play, stop, next and previous frame, goto frame
// and goto label.
using action_runner_fn = void (*)(sprite_instance* target, std::span<const uint8_t> code);
void register_action_runner(action_runner_fn runner);
void run_basic_actions(sprite_instance* target, std::span<const uint8_t> code);

}  // namespace gameswf
