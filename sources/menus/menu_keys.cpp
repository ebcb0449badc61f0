#include "menus/menu_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Core/runtime/log.h"
#include "Game/hud/pause_menus.h"
#include "flash_ui/pradix_menu.h"
#include "flash_ui/swf/render_handler.h"
#include "menus/CSwfInGameMenuManager.h"
#include "menus/CSwfMenuManager.h"

namespace {

struct KeysState {
    Pradix::CharacterRef focus;   // the button the keys chose last (the touch path drops the focus)
    std::string shown;            // the play-test line of the menus shown last
    // The menus and their screen stack at the last frame: a change of screen forgets `focus`.
    PradixMenu* menu = nullptr;
    std::vector<PradixMenu::State*> stack;
} s;

PradixMenu* ShownMenu() {
    if (CSwfMenuManager::GetInstance().IsLoaded()) return CSwfMenuManager::GetInstance().GetMenu();
    if (CSwfInGameMenuManager::GetInstance().IsLoaded()) return CSwfInGameMenuManager::GetInstance().GetMenu();
    return nullptr;
}

// A character's bounds in movie twips, turned into the root's frame; false when it has none.
bool Box(gameswf::character* c, gameswf::point& low, gameswf::point& high) {
    gameswf::rect r;
    if (!c || !c->get_bounds(r)) return false;
    const gameswf::matrix world = c->get_world_matrix();
    const gameswf::point corners[4] = {world.transform({r.x_min, r.y_min}), world.transform({r.x_max, r.y_min}),
                                       world.transform({r.x_min, r.y_max}), world.transform({r.x_max, r.y_max})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const gameswf::point& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    low = {x0, y0};
    high = {x1, y1};
    return true;
}

// The centre of a character's bounds in movie twips; false when it has no bounds.
bool Centre(gameswf::character* c, gameswf::point& out) {
    gameswf::point low, high;
    if (!Box(c, low, high)) return false;
    out = {(low.x + high.x) / 2, (low.y + high.y) / 2};
    return true;
}

bool Inside(gameswf::character* c, gameswf::character* ancestor) {
    for (gameswf::character* p = c ? c->get_parent() : nullptr; p; p = p->get_parent())
        if (p == ancestor) return true;
    return false;
}

// The buttons a finger could press on the shown screen: visible, enabled characters under the
// screen's clip that take touches, the outermost of nested ones (as the hit test picks them).
std::vector<gameswf::character*> Buttons(PradixMenu& menu) {
    std::vector<gameswf::character*> found;
    gameswf::character* screen = menu.GetContextCharacter();
    if (!screen) return found;
    const std::vector<gameswf::character*> all =
        menu.FindCharacters(screen, nullptr, Pradix::SEARCH_VISIBLE | Pradix::SEARCH_ENABLED);
    gameswf::point unused;
    for (gameswf::character* c : all)
        if (c != screen && c->to_sprite() && CanHandleMouseEvent(c) && Centre(c, unused)) found.push_back(c);
    std::vector<gameswf::character*> outermost;
    for (gameswf::character* c : found) {
        bool nested = false;
        for (gameswf::character* other : found) nested = nested || (other != c && Inside(c, other));
        if (!nested) outermost.push_back(c);
    }
    return outermost;
}

// A text on one line without quotes and commas (they separate the play-test line's fields).
std::string Plain(const std::string& text) {
    std::string plain;
    for (char ch : text) {
        if (ch == '"' || ch == ',') continue;
        plain += ch == '\n' || ch == '\r' ? ' ' : ch;
    }
    return plain;
}

// The text a button shows: its first visible text that is not empty, quotes and commas left out
// (they separate the play-test line's fields).
std::string Label(PradixMenu& menu, gameswf::character* button) {
    const std::vector<gameswf::character*> all = menu.FindCharacters(button, nullptr, Pradix::SEARCH_VISIBLE);
    for (gameswf::character* c : all) {
        const auto* text = dynamic_cast<const gameswf::text_instance*>(c);
        if (text && !text->get_text_value().empty()) return Plain(text->get_text_value());
    }
    return "";
}

// The screen's caption: its first visible text that is not empty and not on a button.
std::string Title(PradixMenu& menu, const std::vector<gameswf::character*>& buttons) {
    gameswf::character* screen = menu.GetContextCharacter();
    if (!screen) return "";
    const std::vector<gameswf::character*> all = menu.FindCharacters(screen, nullptr, Pradix::SEARCH_VISIBLE);
    for (gameswf::character* c : all) {
        const auto* text = dynamic_cast<const gameswf::text_instance*>(c);
        if (!text || text->get_text_value().empty()) continue;
        bool on_button = false;
        for (gameswf::character* b : buttons) on_button = on_button || Inside(c, b);
        if (!on_button) return Plain(text->get_text_value());
    }
    return "";
}

// The nearest button from `from` in the key's direction; sideways distance counts ten times.
gameswf::character* Nearest(const std::vector<gameswf::character*>& buttons, gameswf::character* from, int key) {
    gameswf::point f;
    if (!Centre(from, f)) return nullptr;
    const bool vertical = key == kMenuKeyUp || key == kMenuKeyDown;
    gameswf::character* best = nullptr;
    double best_distance = 0;
    for (gameswf::character* c : buttons) {
        gameswf::point p;
        if (c == from || !Centre(c, p)) continue;
        const double dx = p.x - f.x, dy = p.y - f.y;
        const bool ahead = key == kMenuKeyUp ? dy < -1 : key == kMenuKeyDown ? dy > 1 : key == kMenuKeyLeft ? dx < -1 : dx > 1;
        if (!ahead) continue;
        const double wx = vertical ? 10 : 1, wy = vertical ? 1 : 10;
        const double d = (wx * dx) * (wx * dx) + (wy * dy) * (wy * dy);
        if (!best || d < best_distance) {
            best = c;
            best_distance = d;
        }
    }
    return best;
}

// Movie twips to the landscape pixels the managers take: the inverse of the runtime's mapping of
// a cursor (viewport offset and scale, width and height swapped under a quarter turn).
std::pair<int, int> ToCursor(PradixMenu& menu, gameswf::point movie) {
    const gameswf::root* root = menu.GetRoot();
    const float px = movie.x / 20.0f, py = movie.y / 20.0f;
    if (!root) return {int(px), int(py)};
    const gameswf::rect& frame = root->get_movie_definition()->header.frame_size;
    float W = (frame.x_max - frame.x_min) / 20.0f, H = (frame.y_max - frame.y_min) / 20.0f;
    const gameswf::render_handler* h = gameswf::get_render_handler();
    if (h && (h->get_orientation() == 1 || h->get_orientation() == 3)) std::swap(W, H);
    const int* v = root->get_display_viewport();
    if (W <= 0 || H <= 0 || v[2] == 0 || v[3] == 0) return {int(px), int(py)};
    return {int(std::lround(v[0] + px * (float(v[2]) / W))), int(std::lround(v[1] + py * (float(v[3]) / H)))};
}

void MoveFocus(PradixMenu& menu, int key) {
    const std::vector<gameswf::character*> buttons = Buttons(menu);
    if (buttons.empty()) return;
    gameswf::character* from = menu.GetController(0).focus.get();
    if (!from || std::find(buttons.begin(), buttons.end(), from) == buttons.end()) from = s.focus.get();
    gameswf::character* next = nullptr;
    if (!from || std::find(buttons.begin(), buttons.end(), from) == buttons.end())
        // Nothing chosen on this screen yet: Down and Right enter at its first button in the
        // movie's order, Up and Left at its last.
        next = key == kMenuKeyDown || key == kMenuKeyRight ? buttons.front() : buttons.back();
    else
        next = Nearest(buttons, from, key);
    if (!next) next = from;
    s.focus = menu.Hold(next);
    menu.SetFocus(next, 0);   // nothing when it has the focus already
}

// A finger down and up at the centre of `target`, as the event pump hands a finger to both managers.
void PressButton(PradixMenu& menu, gameswf::character* target) {
    gameswf::point centre;
    if (!Centre(target, centre)) return;
    const auto [x, y] = ToCursor(menu, centre);
    // A finger down and up there, as the event pump hands a finger to both managers.
    CSwfMenuManager_UpdateWithCoordinate(x, y, 1);
    CSwfInGameMenuManager_UpdateWithCoordinate(x, y, 1);
    CSwfMenuManager_UpdateWithCoordinate(x, y, 0);
    CSwfInGameMenuManager_UpdateWithCoordinate(x, y, 0);
}

void Press(PradixMenu& menu) {
    const std::vector<gameswf::character*> buttons = Buttons(menu);
    const auto shown = [&buttons](gameswf::character* c) {
        return c && std::find(buttons.begin(), buttons.end(), c) != buttons.end();
    };
    gameswf::character* target = menu.GetController(0).focus.get();
    if (!shown(target)) target = s.focus.get();
    // Nothing chosen on a screen of one button (the splash's "tap the screen", a message's OK):
    // that button is the only thing Return can mean.
    if (!shown(target) && buttons.size() == 1) target = buttons.front();
    if (!shown(target)) return;
    PressButton(menu, target);
}

// The letter (upper case) or digit of a set-1 scan code on a US keyboard; 0 for any other key.
char TypedCharacter(int scan_code) {
    struct Row {
        int first;
        const char* keys;
    };
    static constexpr Row kRows[] = {{0x02, "1234567890"}, {0x10, "QWERTYUIOP"}, {0x1E, "ASDFGHJKL"}, {0x2C, "ZXCVBNM"}};
    for (const Row& row : kRows) {
        const int at = scan_code - row.first;
        if (at >= 0 && at < int(std::char_traits<char>::length(row.keys))) return row.keys[at];
    }
    return 0;
}

// The shown button named `name` that takes touches; null when there is none.
gameswf::character* ShownButton(PradixMenu& menu, const std::string& name) {
    for (gameswf::character* c : Buttons(menu))
        if (c->name == name) return c;
    return nullptr;
}

// Presses the shown on-screen key `name` (a character's, or the delete key) for a key typed on the
// desktop keyboard, when the screen shows it. The press leaves the focus on that key; it goes to
// the keyboard's OK key instead, so that Return after a typed name ends it rather than pressing
// the last key again.
void TypeOnScreenKey(PradixMenu& menu, const std::string& name) {
    gameswf::character* key = ShownButton(menu, name);
    if (!key) return;
    PressButton(menu, key);
    if (gameswf::character* ok = ShownButton(menu, kOnScreenOkKey)) {
        s.focus = menu.Hold(ok);
        menu.SetFocus(ok, 0);
    }
}

}  // namespace

void MenuKeys_OnKey(int scan_code, bool down) {
    if (!down) return;
    PradixMenu* menu = ShownMenu();
    if (!menu || !menu->GetRoot()) return;
    switch (scan_code) {
    case kMenuKeyUp:
    case kMenuKeyDown:
    case kMenuKeyLeft:
    case kMenuKeyRight: MoveFocus(*menu, scan_code); break;
    case kMenuKeyReturn:
    case kMenuKeyPadEnter: Press(*menu); break;
    case kMenuKeyBackspace: TypeOnScreenKey(*menu, kOnScreenDeleteKey); break;
    default:
        if (const char character = TypedCharacter(scan_code))
            TypeOnScreenKey(*menu, std::string(kOnScreenKeyPrefix) + character);
        break;
    }
}

void MenuKeys_Back() {
    // The names of the ways back, the keyboard's and the pop-up's before the screens' own.
    static constexpr const char* kWaysBack[] = {"btnCancel_keyboard", "backButton", "BackButtonInstance", "backBtn"};
    PradixMenu* menu = ShownMenu();
    if (!menu || !menu->GetRoot()) return;
    for (const char* name : kWaysBack)
        if (gameswf::character* back = ShownButton(*menu, name)) {
            PressButton(*menu, back);
            return;
        }
}

void MenuKeys_LogShownScreen() {
    if (!gDebugLogKeyPlayTest) return;
    std::string line = "screen ";
    PradixMenu* menu = ShownMenu();
    if (!menu || !menu->GetRoot()) {
        line += "none";
    } else {
        line += CSwfMenuManager::GetInstance().IsLoaded() ? "front" : "game";
        const char* separator = " ";
        for (const PradixMenu::State* state : menu->GetStack()) {
            line += separator;
            line += state->GetName();
            separator = "/";
        }
        // The pause flow keeps Escape from a game-over or mission-end table: the game's end table.
        if (!CSwfMenuManager::GetInstance().IsLoaded() && disable_escape) line += "; end table";
        const std::vector<gameswf::character*> buttons = Buttons(*menu);
        line += "; title \"" + Title(*menu, buttons) + "\"; buttons";
        separator = " ";
        for (gameswf::character* c : buttons) {
            gameswf::point low, high;
            if (!Box(c, low, high)) continue;
            const auto [x0, y0] = ToCursor(*menu, low);
            const auto [x1, y1] = ToCursor(*menu, high);
            char box[96];
            std::snprintf(box, sizeof box, " %d %d %d %d", std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0),
                          std::abs(y1 - y0));
            line += separator;
            line += c->name.empty() ? "-" : c->name;
            line += " \"" + Label(*menu, c) + "\"";
            line += box;
            separator = ", ";
        }
    }
    if (line == s.shown) return;
    s.shown = line;
    LogTextF("Play test: %s", line.c_str());
}

void MenuKeys_EndOfFrame() {
    // The button the keys chose belongs to the screen it was chosen on: shown again later (after a
    // screen above it was closed) or as a new pop-up, no highlight shows it, and Return must not
    // press it unseen.
    PradixMenu* menu = ShownMenu();
    if (menu && !menu->GetRoot()) menu = nullptr;
    static const std::vector<PradixMenu::State*> kNone;
    const std::vector<PradixMenu::State*>& stack = menu ? menu->GetStack() : kNone;
    if (menu != s.menu || stack != s.stack) {
        s.focus.reset();
        s.menu = menu;
        s.stack = stack;
    }
    MenuKeys_LogShownScreen();
}

void MenuKeys_LogStage(const char* stage) {
    if (!gDebugLogKeyPlayTest) return;
    s.shown = std::string("screen ") + stage;
    LogTextF("Play test: %s", s.shown.c_str());
}

void MenuKeys_Reset() {
    s.focus.reset();
    s.shown.clear();
    s.menu = nullptr;
    s.stack.clear();
}
