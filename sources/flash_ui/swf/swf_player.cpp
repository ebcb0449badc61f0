/*
 * Runs loaded movies: builds the tree of live characters from a definition's timelines, steps it
 * through time, draws it, finds what lies under the mouse and runs frame actions. A root owns the
 * top sprite. Making a sprite runs its first frame, which places its children and so makes nested
 * sprites in turn. Frame actions are not run while a frame's tags are applied: they are queued on
 * the root and run once the tree is consistent again. Drawing passes world matrix and colour
 * transform down from parent to child. The render handler, the callbacks and the current blend
 * mode are shared by all players and are not locked.
 */
#include "flash_ui/swf/gameswf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace gameswf {

namespace {

// One instance serves the whole process, so a handler or callback registered here applies to every
// root. The pointers are not owned.
struct KitState {
    render_handler* handler = nullptr;
    file_opener_fn opener = nullptr;
    action_runner_fn runner = nullptr;
    mouse_event_callback_fn mouse_callback = nullptr;
    int blend_mode = 0;   // the blend mode in force while a display list is drawn
    int live_characters = 0;
} s_kit;

// Guards against movies that nest or multiply sprites without end (every instance of a sprite
// instantiates its first frame at once).
constexpr int kMaxNesting = 64;
// Compared with the count kept by the character constructor and destructor; create_instance
// refuses to place more once it is reached.
constexpr int kMaxLiveCharacters = 100000;

}  // namespace

void set_render_handler(render_handler* handler) { s_kit.handler = handler; }
render_handler* get_render_handler() { return s_kit.handler; }
void register_file_opener_callback(file_opener_fn opener) { s_kit.opener = opener; }

// False when the file cannot be opened or a read fails. Reading stops after the first chunk that
// takes out past kMaxMovieBytes; true is still returned then, with out holding more than the limit
// but perhaps not the whole file.
bool read_whole_file(const char* path, std::vector<uint8_t>& out) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    out.clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        out.insert(out.end(), buffer, buffer + n);
        if (out.size() > kMaxMovieBytes) break;
    }
    // fread gives 0 both at the end and on an error, so the stream is asked which it was, and
    // before fclose, after which f is no longer valid.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Null brings back execute_actions, the runner that run_queued_actions falls back to.
void register_action_runner(action_runner_fn runner) { s_kit.runner = runner; }
void register_sprite_can_handle_mouse_event_callback(mouse_event_callback_fn callback) {
    s_kit.mouse_callback = callback;
}

// ---- character ----

character::character(std::shared_ptr<character_def> def, character* parent) : def_(std::move(def)), parent_(parent) {
    ++s_kit.live_characters;
}

character::~character() { --s_kit.live_characters; }

// Walks up the parents, putting each parent's matrix in front of the result so far, so the
// character's own matrix applies to a point first. A child moved by 10 in a parent scaled by 2 and
// moved by 100 ends up at 100 + 2 * 10 = 120.
matrix character::get_world_matrix() const {
    matrix w = m;
    for (const character* p = parent_; p; p = p->parent_) {
        matrix t = p->m;
        t.concatenate(w);
        w = t;
    }
    return w;
}

// Same walk and same order as get_world_matrix, for colours.
cxform character::get_world_cxform() const {
    cxform w = cx;
    for (const character* p = parent_; p; p = p->parent_) {
        cxform t = p->cx;
        t.concatenate(w);
        w = t;
    }
    return w;
}

// The base class draws shapes only; for other kinds just the display callback runs. An invisible
// character gets neither.
void character::display(render_handler* handler, const matrix& parent_world, const cxform& parent_cx) {
    if (!visible_) return;
    if (def_ && def_->get_kind() == character_def::SHAPE) {
        matrix world = parent_world;
        world.concatenate(m);
        cxform wcx = parent_cx;
        wcx.concatenate(cx);
        static_cast<const shape_character_def&>(*def_).display(handler, world, wcx);
    }
    do_display_callback(handler);
}

// x and y are in the parent's space; the inverse of the character's own matrix takes them to the
// space of the shape's outline.
character* character::get_topmost_mouse_entity(float x, float y) {
    if (!visible_ || !def_ || def_->get_kind() != character_def::SHAPE) return nullptr;
    point local = m.transform_by_inverse({x, y});
    return static_cast<const shape_character_def&>(*def_).point_test(local.x, local.y) ? this : nullptr;
}

// ---- sprite ----

sprite_instance::sprite_instance(std::shared_ptr<character_def> def, const timeline* tl,
                                 std::shared_ptr<movie_definition> movie, character* parent, root* owner)
    : character(std::move(def), parent), tl_(tl), movie_(std::move(movie)), root_(owner) {
    // The root must know the sprite before its first frame runs, since that frame may queue
    // actions aimed at it. They are only queued here, so no script sees a half-built sprite.
    if (root_) root_->adopt(this);
    execute_frame_tags(0, true);
}

sprite_instance::~sprite_instance() {
    // A child can outlive the sprite while someone else holds its shared pointer; its raw parent
    // pointer must not dangle.
    for (auto& child : list_) child->parent_ = nullptr;
    if (root_) root_->forget(this);
}

character* sprite_instance::get_character_at_depth(int d) const {
    for (const auto& c : list_)
        if (c->depth == d) return c.get();
    return nullptr;
}

// Case matters. The list is in depth order, so of several children with the same name the one at
// the lowest depth is returned.
character* sprite_instance::get_child_by_name(const char* wanted) const {
    if (!wanted) return nullptr;
    for (const auto& c : list_)
        if (c->name == wanted) return c.get();
    return nullptr;
}

// Null when the movie has no such character or a limit is reached; callers then place nothing. For
// a sprite this call already builds everything on its first frame, recursively.
std::shared_ptr<character> sprite_instance::create_instance(int id) {
    std::shared_ptr<character_def> def = movie_->get_character(id);
    if (!def) return nullptr;
    int nesting = 0;
    // Counts this sprite and its ancestors, so the top sprite's children see 1. At 64 a child is
    // still made; at 65 it is refused.
    for (const character* p = this; p; p = p->get_parent()) ++nesting;
    if (nesting > kMaxNesting || s_kit.live_characters >= kMaxLiveCharacters) {
        log_error("swf: character %d not placed: sprites nested %d deep, %d characters live\n", id, nesting,
                  s_kit.live_characters);
        return nullptr;
    }
    switch (def->get_kind()) {
        case character_def::SPRITE: {
            // Points into the definition, which the new instance keeps alive through its shared
            // pointer.
            const timeline* tl = &static_cast<sprite_definition&>(*def).tl;
            return std::make_shared<sprite_instance>(def, tl, movie_, this, root_);
        }
        case character_def::EDIT_TEXT: {
            auto t = std::make_shared<text_instance>(def, this, movie_);
            const auto& e = static_cast<edit_text_definition&>(*def);
            t->set_text_value(e.initial_text.c_str(), e.html);
            return t;
        }
        case character_def::TEXT: return std::make_shared<text_instance>(def, this, movie_);
        default: return std::make_shared<character>(def, this);
    }
}

// Copies just the fields the record carries, so the same code serves a fresh placement and a
// partial move. apply_overrides comes last, so that what it sets is not overwritten by the record.
static void apply_place(character& c, const place_record& p) {
    if (p.has_matrix) c.m = p.m;
    if (p.has_cxform) c.cx = p.cx;
    if (p.has_ratio) c.ratio = p.ratio;
    if (p.has_name) c.name = p.name;
    if (p.has_clip_depth) c.clip_depth = p.clip_depth;
    if (p.has_blend_mode) c.blend_mode = p.blend_mode;
    if (p.has_visible) c.set_visible(p.visible);
    if (p.has_filters) c.filters = p.filters;
    c.apply_overrides();
}

void sprite_instance::place(const place_record& p) {
    // Clearing the depth first keeps the rule of one character per depth. If the new instance
    // cannot be made, the depth stays empty.
    remove_depth(p.depth);
    std::shared_ptr<character> c = create_instance(p.character_id);
    if (!c) return;
    c->depth = p.depth;
    apply_place(*c, p);
    // Keeps list_ sorted by depth, which drawing, masking and hit testing rely on. With children
    // at 1, 5 and 9, a new one at 6 goes in before 9.
    auto at = std::lower_bound(list_.begin(), list_.end(), p.depth,
                               [](const std::shared_ptr<character>& e, int d) { return e->depth < d; });
    list_.insert(at, std::move(c));
}

// Changes the character already at the depth; with none there, the record is ignored.
void sprite_instance::move(const place_record& p) {
    auto it = std::find_if(list_.begin(), list_.end(), [&](const auto& c) { return c->depth == p.depth; });
    if (it == list_.end()) return;
    // A record naming the character that is already there keeps the instance, so a nested sprite
    // does not start over.
    if (p.has_character && (*it)->get_definition()->id != p.character_id) {
        // Replace the character at the depth, keeping what the record does not give.
        std::shared_ptr<character> c = create_instance(p.character_id);
        // When the replacement cannot be made, the old character stays as it was and the rest of
        // the record is dropped.
        if (!c) return;
        c->depth = p.depth;
        c->m = (*it)->m;
        c->cx = (*it)->cx;
        c->name = (*it)->name;
        c->clip_depth = (*it)->clip_depth;
        c->ratio = (*it)->ratio;
        (*it)->parent_ = nullptr;
        *it = c;
    }
    // Applied to the kept or the new instance alike, so the record's values win over those carried
    // over above.
    apply_place(**it, p);
}

void sprite_instance::remove_depth(int d) {
    for (auto it = list_.begin(); it != list_.end(); ++it)
        if ((*it)->depth == d) {
            (*it)->parent_ = nullptr;
            // Erasing ends the loop because the iterator is no longer valid and a depth holds one
            // character at most. The parent is cleared first, so that advance_frame, which may
            // still hold the child, can tell that it has left.
            list_.erase(it);
            return;
        }
}

// Applies one frame on top of the current display list, so the frames before it must already have
// been applied. A frame out of range does nothing.
void sprite_instance::execute_frame_tags(int frame, bool with_actions) {
    if (!tl_ || frame < 0 || frame >= tl_->frame_count) return;
    for (const frame_tag& t : tl_->frames[size_t(frame)]) {
        switch (t.kind) {
            case frame_tag::PLACE:
                if (t.place.move)
                    move(t.place);
                else if (t.place.has_character)
                    place(t.place);
                break;
            case frame_tag::REMOVE: remove_depth(t.depth); break;
            case frame_tag::ACTION:
                // The queue keeps a pointer to these bytes, not a copy; they live in the movie
                // definition, which the root holds.
                if (with_actions && root_) root_->queue_actions(this, &t.actions);
                break;
        }
    }
}

// Going back: the display list the timeline has at `frame`, built from frame 0, keeping every
// instance that stays the same character at the same depth (nested sprites keep their state).
void sprite_instance::rebuild_to(int frame) {
    // Depth to the merged record of what should stand there. The tags are first played on this map
    // alone, so no instance is made for a character that is gone again before the target frame.
    std::map<int, place_record> want;
    for (int f = 0; f <= frame; ++f)
        for (const frame_tag& t : tl_->frames[size_t(f)]) {
            if (t.kind == frame_tag::REMOVE) {
                want.erase(t.depth);
            } else if (t.kind == frame_tag::PLACE) {
                const place_record& p = t.place;
                auto it = want.find(p.depth);
                // A plain placement discards what earlier frames left at the depth, so an old
                // matrix or name does not leak into it. A move to an empty depth counts only if it
                // names a character.
                if (!p.move || it == want.end()) {
                    if (!p.has_character) continue;
                    place_record base;
                    base.depth = p.depth;
                    it = want.insert_or_assign(p.depth, base).first;
                }
                // Later values overlay earlier ones. If frame 0 places character 7 with a matrix
                // and frame 2 moves it with just a cxform, the record ends with character 7, that
                // matrix and that cxform.
                place_record& w = it->second;
                if (p.has_character) { w.has_character = true; w.character_id = p.character_id; }
                if (p.has_matrix) { w.has_matrix = true; w.m = p.m; }
                if (p.has_cxform) { w.has_cxform = true; w.cx = p.cx; }
                if (p.has_ratio) { w.has_ratio = true; w.ratio = p.ratio; }
                if (p.has_name) { w.has_name = true; w.name = p.name; }
                if (p.has_clip_depth) { w.has_clip_depth = true; w.clip_depth = p.clip_depth; }
                if (p.has_blend_mode) { w.has_blend_mode = true; w.blend_mode = p.blend_mode; }
                if (p.has_visible) { w.has_visible = true; w.visible = p.visible; }
                if (p.has_filters) { w.has_filters = true; w.filters = p.filters; }
            }
        }
    std::vector<std::shared_ptr<character>> kept;
    for (auto& c : list_) {
        auto it = want.find(c->depth);
        if (it != want.end() && c->get_definition() && c->get_definition()->id == it->second.character_id) {
            // The merged record may carry no matrix or cxform, and apply_place would then leave
            // those of the later frame in force; both start again from identity.
            c->m = matrix();
            c->cx = cxform();
            apply_place(*c, it->second);
            kept.push_back(c);
            // What remains in the map after this loop is what has to be created.
            want.erase(it);
        } else {
            c->parent_ = nullptr;
        }
    }
    list_ = std::move(kept);
    // The kept children are still in depth order, and place puts each new one in its sorted
    // position.
    for (auto& [d, p] : want) place(p);
}

void sprite_instance::goto_frame(int frame) {
    if (!tl_) return;
    // Needs a frame count of at least 1. Stepping back from frame 0 asks for -1 and becomes 0,
    // which the next line treats as no change: a goto to the current frame does not run its
    // actions again.
    frame = std::clamp(frame, 0, tl_->frame_count - 1);
    if (frame == current_frame_) return;
    if (frame > current_frame_) {
        // Frames passed on the way change the display list, but only the target's actions are
        // queued. Going from 2 to 5 applies the tags of 3, 4 and 5 and queues the actions of 5.
        for (int f = current_frame_ + 1; f <= frame; ++f) execute_frame_tags(f, f == frame);
    } else {
        rebuild_to(frame);
        // rebuild_to leaves actions alone, so those of the target frame are queued here.
        for (const frame_tag& t : tl_->frames[size_t(frame)])
            if (t.kind == frame_tag::ACTION && root_) root_->queue_actions(this, &t.actions);
    }
    // Set before the actions run, because a script may go to a frame relative to the current one.
    // When called from within a running action, the call below returns at once and the outer loop
    // picks up the new entries.
    current_frame_ = frame;
    if (root_) root_->run_queued_actions();
}

// With an unknown label or no timeline the sprite stays where it is, a line is logged and false is
// returned.
bool sprite_instance::goto_labeled_frame(const char* label) {
    int frame = tl_ ? tl_->find_label(label) : -1;
    if (frame < 0) {
        log_error("swf: no frame labelled '%s'\n", label ? label : "(null)");
        return false;
    }
    goto_frame(frame);
    return true;
}

void sprite_instance::advance_frame() {
    // A copy, because the frame's tags change list_. It also keeps removed children alive until
    // the loop below has skipped them by their cleared parent.
    std::vector<std::shared_ptr<character>> before = list_;
    // A sprite with a single frame does not wrap, so its actions are not queued again on every
    // step. A stopped sprite still advances its children.
    if (state_ == PLAY && tl_ && tl_->frame_count > 1) {
        int next = current_frame_ + 1;
        if (next >= tl_->frame_count) {
            // Looping goes through rebuild_to, so children that are also on the first frame keep
            // their instance and state.
            rebuild_to(0);
            for (const frame_tag& t : tl_->frames[0])
                if (t.kind == frame_tag::ACTION && root_) root_->queue_actions(this, &t.actions);
            current_frame_ = 0;
        } else {
            execute_frame_tags(next, true);
            current_frame_ = next;
        }
    }
    // Children placed by this frame show their first frame; those from before move on.
    for (auto& c : before)
        if (c->get_parent() == this) c->advance_frame();
}

// The callers pass the parent's world transforms. Children are drawn in ascending depth, each
// later one over the earlier.
void sprite_instance::display(render_handler* handler, const matrix& parent_world, const cxform& parent_cx) {
    if (!visible_) return;
    // A sprite's load step (its first frame with its actions) runs when the sprite is made, so no
    // sprite reaches its first draw without it: there is nothing to advance here first.
    matrix world = parent_world;
    world.concatenate(m);
    cxform wcx = parent_cx;
    wcx.concatenate(cx);
    // The whole subtree is skipped, display callback included. This must come before the blend
    // mode is changed, as nothing past this return would put it back.
    if (wcx.m[3][0] == 0) return;
    // An effect set on the instance replaces both blend mode and filters of the timeline: if its
    // filter list is empty, the timeline's filters are not used either.
    const bool own_effect = custom_ && custom_->has_effect;
    const int mode = own_effect ? custom_->fx.blend_mode : blend_mode;
    const bool filtered = !(own_effect ? custom_->fx.filters : filters).empty();
    // The sprite's blend mode holds for its children; the mode in force outside is put back
    // afterwards, so that the sprite's siblings are not drawn with it.
    const int outer_blend = s_kit.blend_mode;
    s_kit.blend_mode = mode;
    handler->set_blend_mode(mode);
    // If the filter engine reports that it has drawn the sprite, the children are not drawn here;
    // without an engine, or when it declines, they are drawn unfiltered.
    if (!(filtered && filter_engine::s_instance && filter_engine::s_instance->display_cached(this))) {
        bool masking = false;
        int highest_masked = 0;
        for (size_t i = 0; i < list_.size(); ++i) {
            character* c = list_[i].get();
            if (!c->get_visible() || c->name == "hitzone") continue;   // touch areas are never drawn
            // A mask covers the depths up to its clip_depth. One at depth 2 with clip_depth 5
            // clips children at 3 to 5 and is switched off before the child at 6 is drawn. This
            // works only because the list is sorted.
            if (masking && c->depth > highest_masked) {
                handler->disable_mask();
                masking = false;
            }
            if (c->clip_depth != 0) handler->begin_submit_mask();
            // With buffering on, edit texts are collected and drawn by flush_buffered_text after
            // the whole tree.
            if (root_ && root_->get_text_buffering() && c->get_definition() &&
                c->get_definition()->get_kind() == character_def::EDIT_TEXT)
                root_->buffer_text(list_[i]);
            else
                c->display(handler, world, wcx);
            if (c->clip_depth != 0) {
                handler->end_submit_mask();
                masking = true;
                highest_masked = c->clip_depth;
            }
        }
        // A mask that reaches past the last child has to end here, or it would clip whatever is
        // drawn after this sprite.
        if (masking) handler->disable_mask();
    }
    if (outer_blend != mode) {
        s_kit.blend_mode = outer_blend;
        handler->set_blend_mode(outer_blend);
    }
    do_display_callback(handler);
}

// Tests children from the top down, in this sprite's own space. A child that can take mouse events
// ends the search, and if this sprite can take them too it answers in the child's place, so the
// outermost such sprite wins.
character* sprite_instance::get_topmost_mouse_entity(float x, float y) {
    if (!visible_) return nullptr;
    point local = m.transform_by_inverse({x, y});
    bool found = false;
    character* last = nullptr;
    for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
        character* c = it->get();
        if (!c || !c->get_visible()) continue;
        last = c->get_topmost_mouse_entity(local.x, local.y);
        if (last) {
            if (last->can_handle_mouse_event()) return can_handle_mouse_event() ? this : last;
            // Something was hit that takes no mouse events itself; the search goes on below, and
            // the hit still counts for this sprite.
            found = true;
        }
        if (c->name == "hitzone") break;   // the touch area decides; what lies below is not tested
    }
    if (!found) return last;
    return can_handle_mouse_event() ? this : last;
}

// A disabled sprite is out whatever its handlers. The registered callback is asked only when no
// handlers are flagged; without one the answer is no.
bool sprite_instance::can_handle_mouse_event() {
    if (!enabled) return false;
    if (has_mouse_handlers) return true;
    return s_kit.mouse_callback ? s_kit.mouse_callback(this) : false;
}

// The nearest sprite, starting with the character itself, leads to the root. Null when there is no
// such sprite or its root is gone.
player* character::get_player() const {
    for (const character* c = this; c; c = c->parent_)
        if (sprite_instance* s = const_cast<character*>(c)->to_sprite())
            return s->get_root() ? s->get_root()->get_player() : nullptr;
    return nullptr;
}

// ---- root ----

root::root(std::shared_ptr<movie_definition> movie, player_context* context, std::weak_ptr<player*> owner)
    : def_(std::move(movie)), context_(context) {
    set_player(std::move(owner));
    // The viewport starts at the movie's own size in pixels, 20 twips each: a frame 11000 twips
    // wide gives 550.
    viewport_[2] = def_->get_width_pixels();
    viewport_[3] = def_->get_height_pixels();
    // The sprite's constructor calls back into this root to register itself and queue actions,
    // while movie_ is still null. The actions therefore run only after the assignment.
    movie_ = std::make_shared<sprite_instance>(nullptr, &def_->tl, def_, nullptr, this);
    run_queued_actions();
}

root::~root() {
    queue_.clear();
    running_ = true;   // nothing runs while the tree goes
    // Sprites that others still hold must not call forget on a root that no longer exists.
    for (sprite_instance* s : sprites_) s->root_ = nullptr;
    sprites_.clear();
    movie_.reset();
}

// The owner is also written into the fonts of the definition, so it changes for everything using
// that definition.
void root::set_player(std::weak_ptr<player*> p) {
    player_ = std::move(p);
    for (auto& [id, def] : def_->dictionary)
        if (def->get_kind() == character_def::FONT) static_cast<font&>(*def).set_owner(player_);
}

// Registered as raw pointers without ownership; a sprite's destructor takes it out again through
// forget.
void root::adopt(sprite_instance* born) { sprites_.insert(born); }

void root::queue_actions(sprite_instance* target, const std::vector<uint8_t>* actions) {
    if (actions && !actions->empty()) queue_.push_back({target, actions});
}

void root::forget(sprite_instance* gone) {
    sprites_.erase(gone);
    // Entries are blanked, not erased: run_queued_actions may be walking the queue by index, and
    // erasing would shift the entries still to come.
    for (queued& q : queue_)
        if (q.target == gone) q.target = nullptr;
}

void root::run_queued_actions() {
    // An action that does a goto comes back here; the outer loop does the work, so actions run one
    // after another and do not nest.
    if (running_) return;
    running_ = true;
    // Actions may queue more (a goto inside a frame script); bounded so a loop of gotos ends.
    for (size_t i = 0; i < queue_.size() && i < 1024; ++i) {
        // A copy, since the action may queue more and make the vector move its storage.
        queued q = queue_[i];
        if (!q.target) continue;
        action_runner_fn run = s_kit.runner ? s_kit.runner : execute_actions;
        run(q.target, *q.actions);
    }
    // Entries beyond the bound are dropped, not kept for the next frame.
    queue_.clear();
    running_ = false;
}

// Turns elapsed time into frames and keeps the remainder. At 25 frames a second the period is
// 0.04: from zero, 0.1 seconds with catch_up runs two frames and leaves 0.02. Without catch_up one
// frame runs, and the 0.06 left is cut to 0.04, so the next call steps again at once.
void root::advance(float seconds, bool catch_up) {
    float rate = def_->header.frame_rate > 0 ? def_->header.frame_rate : 12.0f;
    float period = 1.0f / rate;
    // Negative, infinite or NaN times are ignored, as they would spoil the accumulated time for
    // good.
    if (std::isfinite(seconds) && seconds > 0) time_ += seconds;
    int frames = 0;
    while (time_ >= period && frames < 64) {
        time_ -= period;
        movie_->advance_frame();
        // Run after each frame, so a stop in a frame's script takes effect before the next step of
        // the same call.
        run_queued_actions();
        ++frames;
        if (!catch_up) break;
    }
    if (time_ > period) time_ = catch_up ? 0 : period;   // time that cannot be caught up is dropped
}

void root::set_display_viewport(int x, int y, int w, int h) {
    viewport_[0] = x;
    viewport_[1] = y;
    viewport_[2] = w;
    viewport_[3] = h;
}

void root::set_display_bounds(int x0, int y0, int x1, int y1) {
    // The rect takes both x values first, then both y values, unlike the parameters. It stands in
    // for the header's frame size, so it is in twips.
    bounds_ = rect{float(x0), float(x1), float(y0), float(y1)};
    has_bounds_ = true;
}

void root::begin_display() {
    render_handler* h = s_kit.handler;
    if (!h) return;
    // The context is set before the frame opens and taken away in end_display after it closes.
    h->set_context(context_);
    const rect& frame = has_bounds_ ? bounds_ : def_->header.frame_size;
    h->begin_display(def_->background, viewport_[0], viewport_[1], viewport_[2], viewport_[3], frame.x_min, frame.x_max,
                     frame.y_min, frame.y_max);
}

void root::end_display() {
    render_handler* h = s_kit.handler;
    if (!h) return;
    h->end_display();
    h->set_context(nullptr);
}

void root::display() {
    render_handler* h = s_kit.handler;
    if (!h || !movie_->get_visible()) return;
    begin_display();
    // Every sprite puts back the mode it found, so the outermost one needs a known starting value.
    s_kit.blend_mode = 0;
    movie_->display(h, matrix(), cxform());
    // Must come after the tree, so the buffered texts lie on top, and before end_display closes
    // the frame.
    flush_buffered_text();
    end_display();
}

// ---- player ----

std::shared_ptr<root> player::load_memory(std::span<const uint8_t> bytes) {
    std::shared_ptr<movie_definition> movie = load_movie_definition(bytes);
    if (!movie) return nullptr;
    return std::make_shared<root>(std::move(movie), context_, self_);
}

std::shared_ptr<root> player::load_file(const char* path) {
    if (!path) return nullptr;
    std::vector<uint8_t> bytes;
    // A registered opener replaces reading from disk entirely; it is not tried first with the disk
    // as a fallback.
    file_opener_fn open = s_kit.opener ? s_kit.opener : read_whole_file;
    if (!open(path, bytes)) {
        log_error("swf: cannot open movie '%s'\n", path);
        return nullptr;
    }
    std::shared_ptr<root> r = load_memory(bytes);
    if (!r) log_error("swf: movie '%s' not loaded\n", path);
    return r;
}

// ---- the basic actions ----

void run_basic_actions(sprite_instance* target, std::span<const uint8_t> code) {
    size_t pos = 0;
    while (pos < code.size() && target) {
        uint8_t op = code[pos++];
        if (op == 0) break;
        size_t length = 0;
        if (op >= 0x80) {
            // pos does not exceed the size, so this subtraction cannot wrap, whereas adding a
            // length to pos could not be relied on for every input.
            if (code.size() - pos < 2) break;
            length = size_t(code[pos]) | size_t(code[pos + 1]) << 8;
            pos += 2;
            if (length > code.size() - pos) break;
        }
        std::span<const uint8_t> data = code.subspan(pos, length);
        // Moved past the data before the code is looked at, so unknown actions are skipped whole.
        pos += length;
        switch (op) {
            // goto_frame clamps, so on the last frame this only stops the sprite.
            case 0x04: target->goto_frame(target->get_current_frame() + 1); target->stop(); break;   // next frame
            case 0x05: target->goto_frame(target->get_current_frame() - 1); target->stop(); break;   // previous frame
            case 0x06: target->play(); break;
            case 0x07: target->stop(); break;
            case 0x81:   // go to frame (0-based in the file)
                if (data.size() >= 2) target->goto_frame(int(data[0] | data[1] << 8));
                break;
            case 0x8C: {   // go to label
                // The label ends at the first zero byte, or at the end of the data when there is
                // none.
                std::string label(data.begin(), std::find(data.begin(), data.end(), uint8_t(0)));
                target->goto_labeled_frame(label.c_str());
                break;
            }
            default: break;
        }
    }
}

}  // namespace gameswf
