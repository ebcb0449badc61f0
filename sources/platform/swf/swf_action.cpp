#include <cstdio>

#include "platform/swf/gameswf.h"
#include "platform/swf/swf_stream.h"

namespace gameswf {

namespace {
fscommand_callback s_fscommand = nullptr;
}

void register_fscommand_callback(fscommand_callback callback) { s_fscommand = callback; }

character* as_environment::get_target() const { return target_ ? target_ : owner_; }
as_value as_environment::get_variable(const std::string&) const { log_error("swf: get_variable not yet\n"); return {}; }
void as_environment::set_variable(const std::string&, const as_value&) { log_error("swf: set_variable not yet\n"); }
void as_environment::set_local(const std::string&, const as_value&) { log_error("swf: set_local not yet\n"); }

character* as_object::find_target(const as_value&) { log_error("swf: find_target not yet\n"); return nullptr; }

as_value call_function(as_function*, as_object*, const as_value*, int, as_environment*) {
    log_error("swf: call_function not yet\n");
    return {};
}

as_value call_method(as_environment*, as_object*, const char*, const as_value*, int) {
    log_error("swf: call_method not yet\n");
    return {};
}

void execute_actions(sprite_instance* target, std::span<const uint8_t> code) { run_basic_actions(target, code); }

bool character::get_bounds(rect&) { return false; }
bool character::set_member(const std::string& name, const as_value& value) { return as_object::set_member(name, value); }
bool character::get_member(const std::string& name, as_value* value) { return as_object::get_member(name, value); }
std::string character::get_target_path() const { return "_level0"; }
character* character::get_root_character() { return nullptr; }
bool text_instance::get_bounds(rect&) { return false; }
bool text_instance::set_member(const std::string& name, const as_value& value) { return character::set_member(name, value); }
bool text_instance::get_member(const std::string& name, as_value* value) { return character::get_member(name, value); }
bool sprite_instance::get_bounds(rect&) { return false; }
bool sprite_instance::set_member(const std::string& name, const as_value& value) { return character::set_member(name, value); }
bool sprite_instance::get_member(const std::string& name, as_value* value) { return character::get_member(name, value); }

void root::notify_mouse_state(int x, int y, int buttons) {
    mouse_x_ = x;
    mouse_y_ = y;
    mouse_buttons_ = buttons;
    log_error("swf: notify_mouse_state not yet\n");
}
character* root::get_drag_character() const { return nullptr; }
void root::start_drag(character*, bool, const rect*) { log_error("swf: start_drag not yet\n"); }
void root::stop_drag() { drag_ = drag_state(); }
void root::update_drag() {}

void standard_method_map_init() {}
void clear_standard_method_map() {}
void clear_standard_property_map() {}
void clear_standard_fnames() {}
void clears_tag_loaders() {}
void clear_shared_libs() {}
void clear_disasm() {}

}  // namespace gameswf
