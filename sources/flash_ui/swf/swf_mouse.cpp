// The mouse as the Flash kit's root sees it: the sprite under the pointer gets onRollOver,
// onRollOut, onPress, onRelease and onReleaseOutside, and an ActionScript drag moves its clip.
#include <algorithm>

#include "flash_ui/swf/gameswf.h"

namespace gameswf {

// ---- mouse and drag ----

character* root::get_drag_character() const {
    std::shared_ptr<as_object> t = drag_.target.lock();
    // The target is held weakly, so a clip that is destroyed while dragged simply ends the drag's
    // effect.
    return t ? t->to_character() : nullptr;
}

void root::start_drag(character* c, bool lock_center, const rect* constraint) {
    // Clearing first means that a null character stops the drag in progress.
    drag_ = drag_state();
    if (!c) return;
    drag_.target = c->weak_from_this();
    drag_.lock_center = lock_center;
    if (constraint) {
        drag_.has_constraint = true;
        drag_.constraint = *constraint;
    }
    matrix parent = c->get_parent() ? c->get_parent()->get_world_matrix() : matrix();
    // The mouse is kept in pixels and clip positions in twips, hence the 20. The offset is
    // measured in the parent's space, where the clip's translation applies: with an untransformed
    // parent, a clip at 1000 grabbed at pixel 40 (800 twips) keeps the offset 200.
    point mouse = parent.transform_by_inverse({float(mouse_x_) * 20, float(mouse_y_) * 20});
    drag_.offset_x = lock_center ? 0 : c->m.m[0][2] - mouse.x;
    drag_.offset_y = lock_center ? 0 : c->m.m[1][2] - mouse.y;
    update_drag();
}

void root::stop_drag() { drag_ = drag_state(); }

void root::update_drag() {
    character* c = get_drag_character();
    if (!c) return;
    matrix parent = c->get_parent() ? c->get_parent()->get_world_matrix() : matrix();
    point mouse = parent.transform_by_inverse({float(mouse_x_) * 20, float(mouse_y_) * 20});
    float x = mouse.x + drag_.offset_x, y = mouse.y + drag_.offset_y;
    if (drag_.has_constraint) {
        const rect& b = drag_.constraint;
        // std::clamp needs its lower bound first, so a constraint with swapped edges is put in
        // order here.
        x = std::clamp(x, std::min(b.x_min, b.x_max), std::max(b.x_min, b.x_max));
        y = std::clamp(y, std::min(b.y_min, b.y_max), std::max(b.y_min, b.y_max));
    }
    c->m.m[0][2] = x;
    c->m.m[1][2] = y;
}

namespace {

// Objects that are not sprites are passed over silently. The callers hold shared pointers, so the
// object outlives its own handler.
void fire(const std::shared_ptr<as_object>& o, const char* handler) {
    character* c = o ? o->to_character() : nullptr;
    sprite_instance* s = c ? c->to_sprite() : nullptr;
    if (s) call_method(s->get_environment(), s, handler, nullptr, 0);
}

}  // namespace

void root::notify_mouse_state(int x, int y, int buttons) {
    std::shared_ptr<sprite_instance> movie = movie_;
    mouse_x_ = x;
    mouse_y_ = y;
    // The dragged clip moves before the hit test, which therefore sees it at its new place.
    update_drag();
    character* hit = movie->get_topmost_mouse_entity(float(x) * 20, float(y) * 20);
    std::shared_ptr<as_object> over;
    if (hit && hit->to_sprite() && hit->can_handle_mouse_event()) over = hit->weak_from_this().lock();
    std::shared_ptr<as_object> active = mouse_active_.lock();
    bool down = buttons & 1, was_down = mouse_buttons_ & 1;
    // Stored before any handler runs; only bit 0 counts as the button.
    mouse_buttons_ = buttons;

    if (was_down && mouse_pressed_on_active_) {
        if (down) return;   // held: the pressed sprite keeps the mouse
        mouse_pressed_on_active_ = false;
        if (active && active == over) {
            fire(active, "onRelease");
        } else {
            if (active) fire(active, "onReleaseOutside");
            // The sprite now under the pointer takes over, and gets its onRollOver after the
            // other's onReleaseOutside.
            mouse_active_ = over;
            if (over) fire(over, "onRollOver");
        }
        run_queued_actions();
        return;
    }
    // Leaving is reported before entering. With the button held but no sprite pressed, roll-overs
    // still come through here.
    if (active != over) {
        mouse_active_ = over;
        if (active) fire(active, "onRollOut");
        if (over) fire(over, "onRollOver");
    }
    // Only the change from up to down presses, so moving onto a sprite with the button already
    // held does not.
    if (down && !was_down && over) {
        mouse_pressed_on_active_ = true;
        fire(over, "onPress");
    }
    run_queued_actions();
}

}  // namespace gameswf
