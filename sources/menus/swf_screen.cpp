/*
 * Carries out the menu commands that the Flash movies send and gives each screen guarded access to
 * its own clip. Operations on a clip depend on IsBound, mostly through Menu(), which hands out the
 * player only while the binding holds; otherwise they do nothing or return null or zero. Commands
 * take another path: OnFSCommand goes straight to the manager's player, so they reach the menu
 * stack even when this screen is unbound.
 */
#include "menus/swf_screen.h"

#include "Core/FileSystem/FileSystem.h"
#include "Core/runtime/string_engine.h"
#include "Game/shell/frontend_loop.h"

namespace {
bool Is(const char* command, const char* name) { return stricmp_internal(command, name) == 0; }
}  // namespace

void RunCommonMenuCommand(PradixMenu* menu, const char* command, const char* arguments) {
    if (!menu || !command) return;
    if (!arguments) arguments = "";
    if (Is(command, "PushMenu")) {
        menu->PushMenu(arguments);
    } else if (Is(command, "PopMenu")) {
        menu->PopMenu();
    } else if (Is(command, "PopAllAbove")) {
        PradixMenu::State* wanted = menu->GetState(arguments);
        if (!wanted || menu->GetCurrentState() == wanted) return;
        // At most one pop per screen on the stack, whatever the screens' hooks do.
        for (size_t left = menu->GetStack().size(); left > 0 && !menu->GetStack().empty(); --left) {
            // With A, B and C on the stack, C on top and A wanted, the count starts at 3: C and B
            // are popped and the third pass stops on A.
            if (menu->GetCurrentState() == wanted) break;
            menu->PopMenu();
        }
    } else if (Is(command, "PopAll")) {
        menu->PopAll();
    } else if (Is(command, "SwitchMenu")) {
        FE_ClickSoundWait();
        FE_PlayClickSound();
        menu->SwitchMenu(arguments);
    } else if (Is(command, "SetFocus")) {
        menu->SetFocus(arguments, 0);
    }
    // "localize", "PushState", "PlaySound", "SetText" and anything else: nothing.
}

SwfScreen::SwfScreen(const char* name) : PradixMenu::State(name) {}

SwfScreen::~SwfScreen() = default;

bool SwfScreen::IsBound() const {
    // The zero test is needed because a released manager also reports load 0, which would
    // otherwise match a screen that was never registered.
    return m_boundLoad != 0 && m_boundLoad == ManagerLoad() && ManagerMenu() && GetClip();
}

PradixMenu* SwfScreen::Menu() const { return IsBound() ? ManagerMenu() : nullptr; }

gameswf::character* SwfScreen::FindChild(const char* path) const {
    PradixMenu* menu = Menu();
    return menu && path ? menu->Find(path, GetClip()) : nullptr;
}

void SwfScreen::SetChildText(const char* path, const char* text, bool html) const {
    if (PradixMenu* menu = Menu()) menu->SetText(FindChild(path), text ? text : "", html);
}

void SwfScreen::SetChildString(const char* path, int string_id) const { SetChildText(path, GetStringByID(string_id)); }

void SwfScreen::SetChildVisible(const char* path, bool visible) const {
    if (gameswf::character* c = FindChild(path)) c->set_visible(visible);
}

void SwfScreen::SetChildEnabled(const char* path, bool enabled) const {
    if (PradixMenu* menu = Menu()) menu->SetEnabled(FindChild(path), enabled);
}

float SwfScreen::GetChildNumber(const char* path, const char* member) const {
    gameswf::character* c = FindChild(path);
    gameswf::as_value value;
    // The caller cannot tell a missing character or member from a member whose value really is 0.
    if (!c || !member || !c->get_member(member, &value)) return 0.0f;
    return float(value.to_number());
}

void SwfScreen::SetChildNumber(const char* path, const char* member, double value) const {
    gameswf::character* c = FindChild(path);
    if (c && member) c->set_member(member, gameswf::as_value(value));
}

void SwfScreen::SetVisible(bool visible) {
    if (IsBound()) GetClip()->set_visible(visible);
    // The flag is set even while the screen is unbound, so GetIsVisible gives the last request and
    // not what a clip shows.
    m_visible = visible;
}

void SwfScreen::Show() {
    SetVisible(true);
    if (PradixMenu* menu = Menu()) menu->InvokeASCallback(GetClip(), "onPush");
}

void SwfScreen::Hide() {
    SetVisible(false);
    if (PradixMenu* menu = Menu()) menu->InvokeASCallback(GetClip(), "onPop");
}

void SwfScreen::OnFSCommand(const char* command, const char* arguments) {
    RunCommonMenuCommand(ManagerMenu(), command, arguments);
}
