/*
 * Lets the program override what a movie's tags set on a character, and swap a character for one
 * of its own. Overrides go into a record made on first need; the matrix and colour transform
 * setters also write the live fields, and apply_overrides puts the recorded values back over them.
 * Replacement builds a new character under the same parent and exchanges it in that sprite's
 * display list. Buffered texts are drawn in one go by flush_buffered_text.
 */
#include "flash_ui/swf/swf_extensions.h"

#include <algorithm>

#include "flash_ui/swf/gameswf.h"

namespace gameswf {

namespace {

// An instance of a run-time bitmap character: one quad of the bitmap's size.
class bitmap_instance : public character {
public:
    using character::character;

    void display(render_handler* handler, const matrix& parent_world, const cxform& parent_cx) override {
        if (!visible_) return;
        bitmap_info* b = bitmap();
        if (b && handler) {
            matrix world = parent_world;
            world.concatenate(m);
            cxform wcx = parent_cx;
            wcx.concatenate(cx);
            handler->draw_bitmap(world, b, bounds(), rect{0, 1, 0, 1}, wcx.transform(rgba(255, 255, 255, 255)));
        }
        // Runs even when there is no bitmap or handler to draw with; only a hidden character skips
        // it.
        do_display_callback(handler);
    }

    bool get_bounds(rect& out) override {
        if (!bitmap()) return false;
        out = bounds();
        return true;
    }

    character* get_topmost_mouse_entity(float x, float y) override {
        if (!visible_ || !bitmap()) return nullptr;
        // The point comes in the parent's coordinates, so undoing m alone brings it into the
        // bitmap's own space.
        point local = m.transform_by_inverse({x, y});
        return bounds().contains(local.x, local.y) ? this : nullptr;
    }

private:
    bitmap_info* bitmap() const {
        // The cast holds because replace_me makes this class only for definitions whose kind is
        // BITMAP.
        return def_ ? static_cast<const bitmap_character_def&>(*def_).bitmap.get() : nullptr;
    }
    rect bounds() const {
        bitmap_info* b = bitmap();
        // Twenty units to the pixel: a 64 x 32 bitmap spans 0 to 1280 by 0 to 640.
        return b ? rect{0, float(b->get_width()) * 20.0f, 0, float(b->get_height()) * 20.0f} : rect{};
    }
};

}  // namespace

std::shared_ptr<bitmap_character_def> make_bitmap_character(std::shared_ptr<bitmap_info> bitmap) {
    auto def = std::make_shared<bitmap_character_def>();
    def->bitmap = std::move(bitmap);
    return def;
}

character_custom& character::make_custom() {
    if (!custom_) custom_ = std::make_unique<character_custom>();
    return *custom_;
}

void character::override_matrix(const matrix& mat) {
    character_custom& c = make_custom();
    c.m = mat;
    c.has_matrix = true;
    m = mat;
}

void character::override_cxform(const cxform& c) {
    character_custom& record = make_custom();
    record.cx = c;
    record.has_cxform = true;
    cx = c;
}

// Touches no live field, unlike the two setters above: get_effect looks in the record first, which
// is also why apply_overrides leaves the effect out.
void character::override_effect(const effect& fx) {
    character_custom& record = make_custom();
    record.fx = fx;
    record.has_effect = true;
}

void character::apply_overrides() {
    if (!custom_) return;
    if (custom_->has_matrix) m = custom_->m;
    if (custom_->has_cxform) cx = custom_->cx;
}

effect character::get_effect() const {
    if (custom_ && custom_->has_effect) return custom_->fx;
    effect fx;
    fx.blend_mode = blend_mode;
    fx.filters = filters;
    return fx;
}

void character::set_display_callback(display_callback_fn callback, void* user) {
    character_custom& c = make_custom();
    c.display_callback = callback;
    c.display_user = user;
}

void character::do_display_callback(render_handler* handler) {
    if (!custom_ || !custom_->display_callback) return;
    if (handler) handler->begin_display_callback();
    // World transforms are computed from the parents each time, so a parent moved in the same
    // frame is already counted.
    render_state state;
    state.target = this;
    state.world = get_world_matrix();
    state.world_cx = get_world_cxform();
    custom_->display_callback(state, custom_->display_user);
    if (handler) handler->end_display_callback();
}

bool character::replace_me(std::shared_ptr<character_def> def) {
    sprite_instance* parent = parent_ ? parent_->to_sprite() : nullptr;
    if (!parent || !def) return false;
    std::shared_ptr<character> now;
    if (def->get_kind() == character_def::BITMAP)
        now = std::make_shared<bitmap_instance>(def, parent);
    else
        now = std::make_shared<character>(def, parent);
    now->depth = depth;
    now->name = name;
    now->m = m;
    now->cx = cx;
    now->clip_depth = clip_depth;
    now->set_visible(visible_);
    // The display list may hold the last reference to this character, so the object can be gone
    // when the call returns; touch no member after it.
    return parent->replace_child(this, std::move(now));
}

// Reuses the old character's slot, so the order of the list does not change. The old one loses its
// parent link first, which makes flush_buffered_text pass over it if it is still buffered.
bool sprite_instance::replace_child(character* old, std::shared_ptr<character> now) {
    auto it = std::find_if(list_.begin(), list_.end(), [&](const auto& c) { return c.get() == old; });
    if (it == list_.end() || !now) return false;
    (*it)->parent_ = nullptr;
    *it = std::move(now);
    return true;
}

void root::flush_buffered_text() {
    render_handler* h = get_render_handler();
    std::vector<std::shared_ptr<character>> texts;
    // Emptied before drawing, so a text buffered during the loop goes into a fresh list and cannot
    // disturb the iteration. Without a handler the texts are dropped.
    texts.swap(buffered_text_);
    if (!h) return;
    for (const auto& t : texts) {
        character* parent = t->get_parent();
        if (!parent) continue;   // left its display list since it was reached
        t->display(h, parent->get_world_matrix(), parent->get_world_cxform());
    }
}

}  // namespace gameswf
