// The Pradix operations that reach the kit's ActionScript: method calls, members, locals, target
// paths, the kit's global tables, the mouse position and the drag state.
#include "flash_ui/pradix.h"

#include "flash_ui/swf/swf_stream.h"

// The functions called here take no object, so a call through one Pradix clears the tables for the
// whole process.
void Pradix::ClearKitTables() {
    gameswf::clears_tag_loaders();
    gameswf::clear_shared_libs();
    gameswf::clear_standard_fnames();
    gameswf::clear_standard_method_map();
    gameswf::clear_standard_property_map();
    gameswf::clear_disasm();
}

gameswf::character* Pradix::FindTarget(const char* path) {
    gameswf::character* movie = GetFlashRoot();
    if (!movie || !path) return nullptr;
    return movie->find_target(gameswf::as_value(path));
}

// Tries Find() first and the kit's own target path resolver second, so a name that both know
// resolves to what Find() returns.
gameswf::character* Pradix::FindForScript(const char* path) {
    if (!path || !m_root) return nullptr;
    if (gameswf::character* c = Find(path)) return c;
    return FindTarget(path);
}

void Pradix::NotifyMouse(int x, int y) {
    // The button state is always 0: the kit's own button logic never sees a press.
    if (m_root) m_root->notify_mouse_state(x, y, 0);
}

gameswf::character* Pradix::DraggedCharacter() { return m_root ? m_root->get_drag_character() : nullptr; }

// A method call needs a sprite's environment. A character that is not a sprite, such as a text
// field, borrows its direct parent's; the search goes no further up. True means the call was made,
// and says nothing of what the script did with it.
bool Pradix::InvokeASCallback(gameswf::character* c, const char* method, const gameswf::as_value* arguments,
                              int count) {
    if (!c || !method) return false;
    gameswf::sprite_instance* owner = c->to_sprite();
    if (!owner && c->get_parent()) owner = c->get_parent()->to_sprite();
    if (!owner) return false;
    // The script may remove the character from the movie while it runs, so this reference keeps it
    // alive until the return.
    CharacterRef keep = Hold(c);
    gameswf::call_method(owner->get_environment(), c, method, arguments, arguments ? count : 0);
    return true;
}

void Pradix::SetMember(const char* path, const char* name, gameswf::as_value& value) {
    gameswf::character* c = FindForScript(path);
    if (!c || !name) return;
    c->set_member(name, value);
}

void Pradix::SetMember(const char* path, const char* name, int value) {
    // The overload called below takes a non-const reference, so the value needs a named variable.
    gameswf::as_value v(value);
    SetMember(path, name, v);
}

void Pradix::SetMember(const char* path, const char* name, const char* value) {
    gameswf::as_value v(value);
    SetMember(path, name, v);
}

// Only a sprite has locals here. Other characters are ignored, with no step up to the parent as in
// InvokeASCallback().
void Pradix::SetLocalVariable(const char* path, const char* name, gameswf::as_value& value) {
    gameswf::character* c = FindForScript(path);
    gameswf::sprite_instance* s = c ? c->to_sprite() : nullptr;
    if (!s || !name) return;
    s->get_environment()->set_local(name, value);
}
