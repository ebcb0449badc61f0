#include "platform/display/desktop_keys.h"

#include <deque>

#include "platform/hook_records.h"

namespace {
struct KeyFinger {
    bool down = false;
    bool drag_due = false;   // a drag to the hold point is owed from the next pump on
    unsigned pressed_in_pump = 0;
    int hold_x = 0, hold_y = 0;
    int held_x = 0, held_y = 0;   // where the finger is now (landscape)
};

struct DesktopKeysState {
    DESKTOP_KEY_HOOKS hooks{};
    KeyFinger fingers[kDesktopRoles];
    bool key_down[kDesktopRoles] = {};
    unsigned presses = 0;                 // key presses so far
    unsigned pressed_as[kDesktopRoles] = {};   // the press count when each held key went down
    // The pedal keys held, in the order they went down: the pedals are one control zone that a
    // single finger works, so only the last of them holds its finger.
    std::deque<int> pedals_held;
    std::deque<SDL_Event> queue;   // synthetic finger events waiting for delivery
    unsigned pump = 0;             // count of finished pumps
} s;

// Landscape (x, y) is portrait (320 - y, x), as the event pump turns it back.
void Portrait(int lx, int ly, Uint16* px, Uint16* py) {
    *px = Uint16(320 - ly);
    *py = Uint16(lx);
}

SDL_Event Button(int role, bool down, int lx, int ly) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.type = e.type;
    e.button.which = Uint8(DesktopKeys_Finger(role));
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    Portrait(lx, ly, &e.button.x, &e.button.y);
    return e;
}

SDL_Event Motion(int role, int lx, int ly) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = e.type;
    e.motion.which = Uint8(DesktopKeys_Finger(role));
    e.motion.state = SDL_BUTTON(SDL_BUTTON_LEFT);
    Portrait(lx, ly, &e.motion.x, &e.motion.y);
    return e;
}
}  // namespace

namespace {
constexpr const char* kDesktopKeyHookSlots[] = {"key_target"};
}

void SetDesktopKeyHooks(const DESKTOP_KEY_HOOKS& hooks) {
    s.hooks = hooks;
    InstallHookRecord("DESKTOP_KEY_HOOKS", s.hooks, kDesktopKeyHookSlots);
}

int DesktopKeys_Role(SDLKey key) {
    switch (key) {
    case SDLK_LEFT: case SDLK_a: return kDesktopSteerLeft;
    case SDLK_RIGHT: case SDLK_d: return kDesktopSteerRight;
    case SDLK_UP: case SDLK_w: return kDesktopAccelerate;
    case SDLK_DOWN: case SDLK_s: return kDesktopBrake;
    case SDLK_SPACE: return kDesktopHandBrake;
    case SDLK_ESCAPE: return kDesktopPause;
    case SDLK_b: return kDesktopBurnout;
    default: return -1;
    }
}

int DesktopKeys_Finger(int role) { return 1 + role; }

int DesktopKeys_ScanCode(SDLKey key) {
    static const char kRow1[] = "1234567890";
    static const char kRow2[] = "qwertyuiop";
    static const char kRow3[] = "asdfghjkl";
    static const char kRow4[] = "zxcvbnm";
    for (int i = 0; kRow1[i]; ++i) if (key == SDLKey(kRow1[i])) return 0x02 + i;
    for (int i = 0; kRow2[i]; ++i) if (key == SDLKey(kRow2[i])) return 0x10 + i;
    for (int i = 0; kRow3[i]; ++i) if (key == SDLKey(kRow3[i])) return 0x1E + i;
    for (int i = 0; kRow4[i]; ++i) if (key == SDLKey(kRow4[i])) return 0x2C + i;
    if (key >= SDLK_F1 && key <= SDLK_F10) return 0x3B + (key - SDLK_F1);
    switch (key) {
    case SDLK_ESCAPE: return 0x01;
    case SDLK_MINUS: return 0x0C;
    case SDLK_EQUALS: return 0x0D;
    case SDLK_BACKSPACE: return 0x0E;
    case SDLK_TAB: return 0x0F;
    case SDLK_LEFTBRACKET: return 0x1A;
    case SDLK_RIGHTBRACKET: return 0x1B;
    case SDLK_SEMICOLON: return 0x27;
    case SDLK_QUOTE: return 0x28;
    case SDLK_BACKQUOTE: return 0x29;
    case SDLK_BACKSLASH: return 0x2B;
    case SDLK_COMMA: return 0x33;
    case SDLK_PERIOD: return 0x34;
    case SDLK_SLASH: return 0x35;
    case SDLK_KP_MULTIPLY: return 0x37;
    case SDLK_CAPSLOCK: return 0x3A;
    case SDLK_NUMLOCK: return 0x45;
    case SDLK_KP7: return 0x47;
    case SDLK_KP8: return 0x48;
    case SDLK_KP9: return 0x49;
    case SDLK_KP_MINUS: return 0x4A;
    case SDLK_KP4: return 0x4B;
    case SDLK_KP5: return 0x4C;
    case SDLK_KP6: return 0x4D;
    case SDLK_KP_PLUS: return 0x4E;
    case SDLK_KP1: return 0x4F;
    case SDLK_KP2: return 0x50;
    case SDLK_KP3: return 0x51;
    case SDLK_KP0: return 0x52;
    case SDLK_KP_PERIOD: return 0x53;
    case SDLK_KP_EQUALS: return 0x8D;
    case SDLK_COLON: return 0x92;
    case SDLK_KP_DIVIDE: return 0xB5;
    case SDLK_RALT: return 0xB8;
    case SDLK_RETURN: return 0x1C;
    case SDLK_LCTRL: return 0x1D;
    case SDLK_LSHIFT: return 0x2A;
    case SDLK_RSHIFT: return 0x36;
    case SDLK_LALT: return 0x38;
    case SDLK_SPACE: return 0x39;
    case SDLK_F11: return 0x57;
    case SDLK_F12: return 0x58;
    case SDLK_KP_ENTER: return 0x9C;
    case SDLK_RCTRL: return 0x9D;
    case SDLK_HOME: return 0xC7;
    case SDLK_UP: return 0xC8;
    case SDLK_PAGEUP: return 0xC9;
    case SDLK_LEFT: return 0xCB;
    case SDLK_RIGHT: return 0xCD;
    case SDLK_END: return 0xCF;
    case SDLK_DOWN: return 0xD0;
    case SDLK_PAGEDOWN: return 0xD1;
    case SDLK_INSERT: return 0xD2;
    case SDLK_DELETE: return 0xD3;
    default: return 0;
    }
}

namespace {
bool IsPedal(int role) {
    return role == kDesktopAccelerate || role == kDesktopBrake || role == kDesktopHandBrake || role == kDesktopBurnout;
}

// Puts the role's finger down on its control (no finger when the layout has none for it).
void PressFinger(int role) {
    KeyFinger& f = s.fingers[role];
    int px = 0, py = 0, hx = 0, hy = 0;
    if (f.down || !s.hooks.key_target || !s.hooks.key_target(role, &px, &py, &hx, &hy)) return;
    f = {};
    f.down = true;
    f.held_x = px;
    f.held_y = py;
    f.hold_x = hx;
    f.hold_y = hy;
    f.drag_due = hx != px || hy != py;
    f.pressed_in_pump = s.pump;
    s.queue.push_back(Button(role, true, px, py));
}

void LiftFinger(int role) {
    KeyFinger& f = s.fingers[role];
    if (!f.down) return;
    s.queue.push_back(Button(role, false, f.held_x, f.held_y));
    f = {};
}
}  // namespace

// A pedal key pressed while another is held moves the finger to its own pedal, as a thumb slides
// from one pedal to the next; let go, the finger goes back to the pedal of the key still held.
void DesktopKeys_OnKey(const SDL_KeyboardEvent& key) {
    const int role = DesktopKeys_Role(key.keysym.sym);
    if (role < 0) return;
    if (key.type == SDL_KEYDOWN) {
        if (s.key_down[role]) return;   // a held key's repeat
        s.key_down[role] = true;
        s.pressed_as[role] = ++s.presses;
        if (IsPedal(role)) {
            if (!s.pedals_held.empty()) LiftFinger(s.pedals_held.back());
            s.pedals_held.push_back(role);
        }
        PressFinger(role);
    } else if (key.type == SDL_KEYUP && s.key_down[role]) {
        s.key_down[role] = false;
        LiftFinger(role);
        if (IsPedal(role)) {
            const bool was_last = s.pedals_held.back() == role;
            std::erase(s.pedals_held, role);
            if (was_last && !s.pedals_held.empty()) PressFinger(s.pedals_held.back());
        }
    }
}

bool DesktopKeys_Pending(SDL_Event* event) {
    if (s.queue.empty()) {
        for (int role = 0; role < kDesktopRoles; ++role) {
            KeyFinger& f = s.fingers[role];
            if (!f.down || !f.drag_due || f.pressed_in_pump == s.pump) continue;
            f.drag_due = false;
            f.held_x = f.hold_x;
            f.held_y = f.hold_y;
            s.queue.push_back(Motion(role, f.hold_x, f.hold_y));
        }
    }
    if (s.queue.empty()) return false;
    *event = s.queue.front();
    s.queue.pop_front();
    return true;
}

int DesktopKeys_Steering() {
    const bool left = s.key_down[kDesktopSteerLeft], right = s.key_down[kDesktopSteerRight];
    if (!left && !right) return 0;
    return right && (!left || s.pressed_as[kDesktopSteerRight] > s.pressed_as[kDesktopSteerLeft]) ? 1 : -1;
}

void DesktopKeys_EndOfPump() { ++s.pump; }

void DesktopKeys_Reset() {
    const DESKTOP_KEY_HOOKS hooks = s.hooks;
    s = {};
    s.hooks = hooks;
}
