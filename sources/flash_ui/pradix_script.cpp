// The Pradix operations that reach the kit's ActionScript: method calls, members, locals, target
// paths, the Flash command callback, the mouse position and the drag state.
#include "flash_ui/pradix.h"

void fscommand_callback_handler(gameswf::character* caller, const char* command, const char* arguments);

void RegisterScriptCallbacks() {}

void Pradix::ClearKitTables() {}

gameswf::character* Pradix::FindTarget(const char*) { return nullptr; }

gameswf::character* Pradix::FindForScript(const char* path) { return Find(path); }

void Pradix::NotifyMouse(int, int) {}

gameswf::character* Pradix::DraggedCharacter() { return nullptr; }

bool Pradix::InvokeASCallback(gameswf::character* c, const char*, const gameswf::as_value*, int) {
    if (!c) return false;
    gameswf::character* owner = c->to_sprite() ? c : c->get_parent();
    return owner && owner->to_sprite();
}

void Pradix::SetMember(const char*, const char*, gameswf::as_value&) {}
void Pradix::SetMember(const char*, const char*, int) {}
void Pradix::SetMember(const char*, const char*, const char*) {}
void Pradix::SetLocalVariable(const char*, const char*, gameswf::as_value&) {}
