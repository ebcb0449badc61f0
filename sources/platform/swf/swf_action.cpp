// The ActionScript 1/2 runner of the Flash kit: a stack machine over the SWF action records with
// constant pools and registers, jumps, arithmetic and comparison with the ActionScript
// conversions, string operations, timeline control, variables and members by dotted and slash
// paths, script functions and method calls, FSCommand URLs, drag and the mouse handlers of sprites.
// What the menus never use (sound, loading, classes, exceptions) is skipped with a log line.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/swf/gameswf.h"
#include "platform/swf/swf_stream.h"

namespace gameswf {

namespace {

// Stays null until a callback is registered; route_url then drops FSCommand URLs without a log
// line.
fscommand_callback s_fscommand = nullptr;

// The running entry into the scripts: the actions left before a runaway script is cut off, and
// how deeply executions and calls nest.
struct run_state {
    // Counted down once per action by run and shared by nested scripts, so a loop that keeps
    // calling short functions still runs out.
    int budget = 0;
    int depth = 0;
    bool exhausted = false;
} s_run;

// Marks one entry into the scripts for as long as it lives. The outermost entry refills the budget
// and clears the exhausted flag; nested ones only deepen the count. execute_actions, call_method
// and call_function each hold one, so a script function reached through call_method takes two
// levels of depth.
class run_scope {
public:
    run_scope() {
        if (s_run.depth == 0) {
            s_run.budget = kActionBudget;
            s_run.exhausted = false;
        }
        ++s_run.depth;
    }
    ~run_scope() { --s_run.depth; }
    // A copy would lower the depth a second time for a single increase, and the budget would then
    // be refilled in the middle of a script.
    run_scope(const run_scope&) = delete;
    run_scope& operator=(const run_scope&) = delete;
};

// The MovieClip methods the kit runs itself, and the properties by name and number.
enum builtin_method { M_STOP, M_PLAY, M_GOTO_AND_PLAY, M_GOTO_AND_STOP, M_NEXT_FRAME, M_PREV_FRAME, M_START_DRAG,
                      M_STOP_DRAG };
// Keys are lower case, because lookups go through as_key and its results are compared with
// lower-case names throughout. Both maps are filled on first use and may be cleared at any time
// between lookups.
std::map<std::string, builtin_method> s_methods;
std::map<std::string, int> s_properties;

// The values below P_COUNT are the property numbers that actions 0x22 and 0x23 take from the
// script, so their order is fixed. Those from 100 up lie outside that range on purpose: the index
// test against P_COUNT keeps numbered access from reaching them.
enum property_id { P_X, P_Y, P_XSCALE, P_YSCALE, P_CURRENTFRAME, P_TOTALFRAMES, P_ALPHA, P_VISIBLE, P_WIDTH,
                   P_HEIGHT, P_ROTATION, P_TARGET, P_FRAMESLOADED, P_NAME, P_DROPTARGET, P_URL, P_HIGHQUALITY,
                   P_FOCUSRECT, P_SOUNDBUFTIME, P_QUALITY, P_XMOUSE, P_YMOUSE, P_COUNT,
                   // reached by name only
                   P_PARENT = 100, P_ROOT, P_LEVEL0 };

void build_property_map() {
    static const char* const names[P_COUNT] = {
        "_x",        "_y",        "_xscale",      "_yscale", "_currentframe", "_totalframes", "_alpha",    "_visible",
        "_width",    "_height",   "_rotation",    "_target", "_framesloaded", "_name",        "_droptarget", "_url",
        "_highquality", "_focusrect", "_soundbuftime", "_quality", "_xmouse", "_ymouse"};
    // The position in the names array is the property number, so the array and the enum must be
    // changed together. For example, the ninth name, "_width", gets number 8, which is P_WIDTH.
    for (int i = 0; i < P_COUNT; ++i) s_properties[names[i]] = i;
    s_properties["_parent"] = P_PARENT;
    s_properties["_root"] = P_ROOT;
    s_properties["_level0"] = P_LEVEL0;
}

// Expects a key already passed through as_key. Returns -1 for a name that is no property, which
// callers take as the sign to treat it as an ordinary member. An empty map is built here, so
// clearing it costs one rebuild.
int property_of(const std::string& key) {
    if (s_properties.empty()) build_property_map();
    auto it = s_properties.find(key);
    return it == s_properties.end() ? -1 : it->second;
}

// The lengths are compared first, so the loop can index both strings with one counter. The casts
// matter: std::tolower is undefined for negative values, which a plain char may hold for bytes
// above 127.
bool iequals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool istarts_with(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    return s.size() >= n && iequals(s.substr(0, n), prefix);
}

// Climbs from c itself to the nearest sprite, since it is the sprite that knows its root. A text
// field thus finds the root through the clip around it. Returns null for a null c or a chain
// without a sprite.
root* root_of(character* c) {
    for (character* p = c; p; p = p->get_parent())
        if (sprite_instance* s = p->to_sprite()) return s->get_root();
    return nullptr;
}

// Wraps a raw object pointer as a script value. A plain object must be shared with its existing
// owners, so one that no shared_ptr holds becomes null instead of a pointer that could outlive it.
as_value value_of(as_object* o) {
    if (!o) return as_value::null();
    if (character* c = o->to_character()) return as_value(c);
    std::shared_ptr<as_object> held = o->weak_from_this().lock();
    return held ? as_value(held) : as_value::null();
}

as_value call_builtin(sprite_instance* s, builtin_method m, const as_value* args, int nargs);

}  // namespace

void register_fscommand_callback(fscommand_callback callback) { s_fscommand = callback; }

// ---- global tables ----

void standard_method_map_init() {
    // A filled map is left alone, so repeated calls cost nothing. After clear_standard_method_map
    // the next built-in call in call_method fills it again.
    if (!s_methods.empty()) return;
    s_methods = {{"stop", M_STOP},           {"play", M_PLAY},           {"gotoandplay", M_GOTO_AND_PLAY},
                 {"gotoandstop", M_GOTO_AND_STOP}, {"nextframe", M_NEXT_FRAME}, {"prevframe", M_PREV_FRAME},
                 {"startdrag", M_START_DRAG}, {"stopdrag", M_STOP_DRAG}};
}
void clear_standard_method_map() { s_methods.clear(); }
void clear_standard_property_map() { s_properties.clear(); }
// The kit keeps no tables of standard function names, tag loaders, shared libraries or
// disassembly: these have nothing to clear.
void clear_standard_fnames() {}
void clears_tag_loaders() {}
void clear_shared_libs() {}
void clear_disasm() {}

// ---- characters as script objects ----

namespace {

// Stretches the first matrix column to the wanted scale while keeping its direction, so a rotation
// survives. From a scale of 2 to 3 both entries are multiplied by 1.5. A column without length has
// no direction to keep, so it restarts along the x axis.
void set_x_scale(matrix& m, float scale) {
    float current = m.get_x_scale();
    if (current > 0) {
        m.m[0][0] *= scale / current;
        m.m[1][0] *= scale / current;
    } else {
        m.m[0][0] = scale;
        m.m[1][0] = 0;
    }
}

// The same for the second column, whose unrotated direction is the y axis; hence the fallback
// writes the scale into m[1][1].
void set_y_scale(matrix& m, float scale) {
    float current = m.get_y_scale();
    if (current > 0) {
        m.m[0][1] *= scale / current;
        m.m[1][1] *= scale / current;
    } else {
        m.m[0][1] = 0;
        m.m[1][1] = scale;
    }
}

// Measures the angle of the first column, the one the _rotation setter fills with cosine and sine.
// The result lies between -180 and 180, so with a positive scale a written 270 reads back as -90.
float rotation_degrees(const matrix& m) { return std::atan2(m.m[1][0], m.m[0][0]) * 180.0f / float(M_PI); }

// Gives the upright box around a transformed rectangle. All four corners are needed because under
// rotation either end of a diagonal may become the extreme: a box from 0 to 10 on both axes,
// turned by 90 degrees, covers x from -10 to 0.
rect transformed_bounds(const matrix& m, const rect& r) {
    point corners[4] = {m.transform({r.x_min, r.y_min}), m.transform({r.x_max, r.y_min}),
                        m.transform({r.x_min, r.y_max}), m.transform({r.x_max, r.y_max})};
    rect out{corners[0].x, corners[0].x, corners[0].y, corners[0].y};
    for (const point& p : corners) {
        out.x_min = std::min(out.x_min, p.x);
        out.x_max = std::max(out.x_max, p.x);
        out.y_min = std::min(out.y_min, p.y);
        out.y_max = std::max(out.y_max, p.y);
    }
    return out;
}

// Collects names from the clip upwards and joins them in reverse. The root has no parent and adds
// no name, so a button inside a menu clip yields "/menu/btn" and the root itself yields "/".
std::string slash_path(character* c) {
    std::vector<std::string> names;
    for (character* p = c; p && p->get_parent(); p = p->get_parent()) names.push_back(p->name);
    if (names.empty()) return "/";
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) out += "/" + *it;
    return out;
}

// Reads a property in script units. Matrices and bounds are in twips, 20 to a pixel, so a
// translation of 200 is an _x of 10. c must not be null; out is left alone when the id is unknown.
bool get_property(character* c, int id, as_value* out) {
    sprite_instance* s = c->to_sprite();
    switch (id) {
        case P_X: *out = as_value(double(c->m.m[0][2]) / 20.0); return true;
        case P_Y: *out = as_value(double(c->m.m[1][2]) / 20.0); return true;
        case P_XSCALE: *out = as_value(double(c->m.get_x_scale()) * 100.0); return true;
        case P_YSCALE: *out = as_value(double(c->m.get_y_scale()) * 100.0); return true;
        // Frames count from 0 inside the kit and from 1 in scripts, so internal frame 4 reads as
        // 5. A character that is not a sprite has no timeline and reports 0.
        case P_CURRENTFRAME: *out = as_value(s ? s->get_current_frame() + 1 : 0); return true;
        case P_TOTALFRAMES:
        case P_FRAMESLOADED: *out = as_value(s ? s->get_frame_count() : 0); return true;
        // The colour transform holds alpha as a factor, while scripts use percent: 0.5 reads as
        // 50.
        case P_ALPHA: *out = as_value(double(c->cx.m[3][0]) * 100.0); return true;
        case P_VISIBLE: *out = as_value(c->get_visible()); return true;
        case P_WIDTH:
        case P_HEIGHT: {
            rect r;
            if (!c->get_bounds(r)) {
                *out = as_value(0);
                return true;
            }
            // Sizes are measured in the parent's space, after the character's own matrix, so
            // scaling and rotation change them while its ancestors' scaling does not.
            rect t = transformed_bounds(c->m, r);
            *out = as_value(double(id == P_WIDTH ? t.x_max - t.x_min : t.y_max - t.y_min) / 20.0);
            return true;
        }
        case P_ROTATION: *out = as_value(double(rotation_degrees(c->m))); return true;
        case P_TARGET: *out = as_value(slash_path(c)); return true;
        case P_NAME: *out = as_value(c->name); return true;
        case P_DROPTARGET:
        case P_URL: *out = as_value(""); return true;
        case P_HIGHQUALITY:
        case P_FOCUSRECT: *out = as_value(1); return true;
        case P_SOUNDBUFTIME: *out = as_value(5); return true;
        case P_QUALITY: *out = as_value("HIGH"); return true;
        case P_XMOUSE:
        case P_YMOUSE: {
            root* r = root_of(c);
            // The root keeps the mouse in pixels, so it is turned into twips before the inverse
            // world matrix brings it into the character's own space. Without a root the point (0,
            // 0) is used.
            point p = r ? point{float(r->get_mouse_x()) * 20, float(r->get_mouse_y()) * 20} : point{};
            point local = c->get_world_matrix().transform_by_inverse(p);
            *out = as_value(double(id == P_XMOUSE ? local.x : local.y) / 20.0);
            return true;
        }
        // The root has no parent and answers undefined, still with true, so the search for the
        // name ends here.
        case P_PARENT: *out = c->get_parent() ? as_value(c->get_parent()) : as_value(); return true;
        case P_ROOT:
        case P_LEVEL0: *out = as_value(c->get_root_character()); return true;
        default: return false;
    }
}

// False when the property is read-only or unknown (the value is then ignored).
bool set_property(character* c, int id, const as_value& v) {
    // The number is worked out once for all the numeric cases. A value that is not finite, such as
    // the NaN from a word, leaves the property as it was, yet the call returns true because the
    // property does exist and is writable.
    double d = v.to_number();
    bool finite = std::isfinite(d);
    switch (id) {
        case P_X: if (finite) c->m.m[0][2] = float(d * 20.0); return true;
        case P_Y: if (finite) c->m.m[1][2] = float(d * 20.0); return true;
        case P_XSCALE: if (finite) set_x_scale(c->m, float(d / 100.0)); return true;
        case P_YSCALE: if (finite) set_y_scale(c->m, float(d / 100.0)); return true;
        case P_ALPHA: if (finite) c->cx.m[3][0] = float(d / 100.0); return true;
        case P_VISIBLE: c->set_visible(v.to_bool()); return true;
        case P_WIDTH:
        case P_HEIGHT: {
            rect r;
            // A negative size, or a character without bounds, leaves the matrix alone. The same
            // holds below for a present size of 0, which would otherwise be divided by.
            if (!finite || d < 0 || !c->get_bounds(r)) return true;
            rect t = transformed_bounds(c->m, r);
            float now = id == P_WIDTH ? t.x_max - t.x_min : t.y_max - t.y_min;
            if (now <= 0) return true;
            // Compares the wanted size in twips with the present one. An unrotated clip 400 twips
            // wide (20 pixels) that is given a _width of 40 gets 800 / 400 = 2, so its x scale
            // doubles.
            float factor = float(d * 20.0) / now;
            if (id == P_WIDTH)
                set_x_scale(c->m, c->m.get_x_scale() * factor);
            else
                set_y_scale(c->m, c->m.get_y_scale() * factor);
            return true;
        }
        case P_ROTATION: {
            if (!finite) return true;
            // Both scales must be read before the matrix is written, as they are derived from the
            // very entries replaced below. The second column is then set at a right angle to the
            // first, so a skew does not survive.
            float sx = c->m.get_x_scale(), sy = c->m.get_y_scale();
            // Whole turns are removed first, so 450 is treated as 90.
            float a = float(std::fmod(d, 360.0) * M_PI / 180.0);
            c->m.m[0][0] = sx * std::cos(a);
            c->m.m[1][0] = sx * std::sin(a);
            c->m.m[0][1] = -sy * std::sin(a);
            c->m.m[1][1] = sy * std::cos(a);
            return true;
        }
        case P_NAME: c->name = v.to_string(); return true;
        default: return false;
    }
}

}  // namespace

// Answers for plain shapes alone; text and sprites have their own versions. On false, out is
// untouched, so callers must test the result before they use the rectangle.
bool character::get_bounds(rect& out) {
    if (def_ && def_->get_kind() == character_def::SHAPE) {
        out = static_cast<const shape_character_def&>(*def_).bounds;
        return true;
    }
    return false;
}

// Property names take precedence over ordinary members. Writing a read-only one, such as
// _totalframes, returns false and stores nothing, so no member can come to hide behind the
// property.
bool character::set_member(const std::string& name, const as_value& value) {
    int id = property_of(as_key(name));
    if (id >= 0 && set_property(this, id, value)) return true;
    if (id >= 0) return false;
    return as_object::set_member(name, value);
}

// value may be null when a caller just wants to know whether the name exists, as action 0x41 does;
// the answer then goes into a local that is thrown away.
bool character::get_member(const std::string& name, as_value* value) {
    as_value ignored;
    as_value* out = value ? value : &ignored;
    int id = property_of(as_key(name));
    if (id >= 0 && get_property(this, id, out)) return true;
    return as_object::get_member(name, out);
}

// Builds the dotted form, with the root written as "_level0": a button in a menu clip gives
// "_level0.menu.btn". Action 0x45 pushes this, while the _target property uses the slash form.
std::string character::get_target_path() const {
    std::vector<const character*> chain;
    for (const character* p = this; p && p->get_parent(); p = p->get_parent()) chain.push_back(p);
    std::string out = "_level0";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) out += "." + (*it)->name;
    return out;
}

character* character::get_root_character() {
    character* c = this;
    while (c->get_parent()) c = c->get_parent();
    return c;
}

bool text_instance::get_bounds(rect& out) {
    if (!def_) return false;
    // The kind decides which definition type the cast may assume, so each cast must stay inside
    // its own test.
    if (def_->get_kind() == character_def::EDIT_TEXT) {
        out = static_cast<const edit_text_definition&>(*def_).bounds;
        return true;
    }
    if (def_->get_kind() == character_def::TEXT) {
        out = static_cast<const text_definition&>(*def_).bounds;
        return true;
    }
    return false;
}

// The name "text" is routed to the field's shown text instead of a stored member. The value is
// turned into a string first, so a number can be assigned directly.
bool text_instance::set_member(const std::string& name, const as_value& value) {
    if (as_key(name) == "text") {
        set_text_value(value.to_string().c_str());
        return true;
    }
    return character::set_member(name, value);
}

bool text_instance::get_member(const std::string& name, as_value* value) {
    if (as_key(name) == "text") {
        if (value) *value = as_value(get_text_value());
        return true;
    }
    return character::get_member(name, value);
}

bool sprite_instance::get_bounds(rect& out) {
    // Tells whether out holds a box yet. The first child's box must replace what the caller passed
    // in; merging with that unset rectangle would give a false union.
    bool any = false;
    for (const auto& c : list_) {
        rect r;
        if (!c->get_bounds(r)) continue;
        // A child's bounds are in the child's own space; its matrix brings them into this sprite's
        // space before they are merged. Nested sprites are covered because they answer get_bounds
        // the same way.
        rect t = transformed_bounds(c->m, r);
        if (!any) {
            out = t;
            any = true;
        } else {
            out.x_min = std::min(out.x_min, t.x_min);
            out.x_max = std::max(out.x_max, t.x_max);
            out.y_min = std::min(out.y_min, t.y_min);
            out.y_max = std::max(out.y_max, t.y_max);
        }
    }
    return any;
}

bool sprite_instance::set_member(const std::string& name, const as_value& value) {
    std::string key = as_key(name);
    if (key == "enabled") {
        enabled = value.to_bool();
        return true;
    }
    // Marks the sprite as one with mouse handlers. The write then carries on to
    // character::set_member, because the function itself must be stored as a member for
    // call_method to find it when fire asks for it.
    if (key == "onpress" || key == "onrelease" || key == "onreleaseoutside" || key == "onrollover" ||
        key == "onrollout")
        has_mouse_handlers = true;
    return character::set_member(name, value);
}

bool sprite_instance::get_member(const std::string& name, as_value* value) {
    as_value ignored;
    as_value* out = value ? value : &ignored;
    if (iequals(name, "enabled")) {
        *out = as_value(enabled);
        return true;
    }
    // Properties and stored members are tried before children, so a variable hides a child clip of
    // the same name.
    if (character::get_member(name, out)) return true;
    // Children are compared without regard to case, and the first match in list order wins when
    // two share a name. Unnamed ones are passed over.
    for (const auto& c : list_)
        if (!c->name.empty() && iequals(c->name, name)) {
            *out = as_value(c.get());
            return true;
        }
    return false;
}

// ---- target paths ----

character* as_object::find_target(const as_value& path) {
    character* self = to_character();
    // A value that already is an object needs no walk. This comes before the test of self so that
    // it also works when called on an object that is not a character.
    if (path.is_object()) return path.to_character();
    if (!self) return nullptr;
    std::string p = path.to_string();
    // Both kinds would otherwise be looked up by the text they convert to.
    if (path.is_undefined() || path.is_null()) return nullptr;
    character* at = self;
    size_t pos = 0;
    // A leading slash starts at the root and is itself skipped. For "/menu/btn" the walk begins at
    // position 1 and takes "menu", then "btn".
    if (!p.empty() && p[0] == '/') {
        at = self->get_root_character();
        pos = 1;
    }
    // One separator serves the whole path: a single slash anywhere makes it a slash path, and only
    // then are dots split within a segment.
    bool slashes = p.find('/') != std::string::npos;
    while (at && pos <= p.size()) {
        size_t end = slashes ? p.find('/', pos) : p.find('.', pos);
        if (end == std::string::npos) end = p.size();
        std::string segment = p.substr(pos, end - pos);
        pos = end + 1;
        // A slash path may still use dots inside a segment ("_root.menu/btn" is not one of them,
        // but "../menu.btn" is): walk those as their own steps.
        std::vector<std::string> steps;
        if (slashes && segment != ".." && segment.find('.') != std::string::npos) {
            size_t s = 0;
            while (s <= segment.size()) {
                size_t e = segment.find('.', s);
                if (e == std::string::npos) e = segment.size();
                steps.push_back(segment.substr(s, e - s));
                s = e + 1;
            }
        } else {
            steps.push_back(segment);
        }
        for (const std::string& step : steps) {
            if (!at) break;
            std::string key = as_key(step);
            // Empty steps keep the current clip, so a doubled or trailing slash does no harm and
            // an empty path gives the starting character itself.
            if (key.empty() || key == "." || key == "this") continue;
            if (key == ".." || key == "_parent") {
                at = at->get_parent();
            } else if (key == "_root" || key == "_level0") {
                at = at->get_root_character();
            } else {
                as_value v;
                // Steps go through get_member, so a variable that holds a clip can be walked just
                // like a child. A value of another kind gives null, which ends the walk and
                // becomes the result.
                at = at->get_member(step, &v) ? v.to_character() : nullptr;
            }
        }
        if (end == p.size()) break;
    }
    return at;
}

// ---- environments ----

namespace {

// A variable by plain name, as a script running with these locals, this and target sees it.
as_value lookup(as_environment::frame* locals, as_object* this_obj, character* target, const std::string& name) {
    // The order decides what hides what: "this", then the function's locals, "_global", the
    // target's members with its properties and child clips, and last the members of the global
    // object. An unknown name gives undefined.
    std::string key = as_key(name);
    if (key == "this") return this_obj ? value_of(this_obj) : (target ? as_value(target) : as_value());
    if (locals) {
        auto it = locals->locals.find(key);
        if (it != locals->locals.end()) return it->second;
    }
    root* r = root_of(target);
    if (key == "_global") return r ? value_of(r->get_global()) : as_value();
    if (target) {
        as_value v;
        // A member that exists ends the search even if it holds undefined, so the global object is
        // not asked then.
        if (target->get_member(name, &v)) return v;
    }
    if (r) {
        as_value v;
        if (r->get_global()->get_member(name, &v)) return v;
    }
    return {};
}

// Splits "a.b:c", "/a/b:c" or "a.b.c" into the target part and the variable; false for a plain name.
bool split_path(const std::string& path, std::string& target, std::string& var) {
    // A colon outranks dots, and the last separator found is the one used: "a.b.c" becomes "a.b"
    // and "c". A slash path without a colon counts as unsplit, because it names a clip and not a
    // variable.
    size_t colon = path.rfind(':');
    if (colon != std::string::npos) {
        target = path.substr(0, colon);
        var = path.substr(colon + 1);
        return true;
    }
    size_t dot = path.rfind('.');
    // The test dot > 0 keeps a name that starts with its only dot whole instead of yielding an
    // empty target.
    if (dot != std::string::npos && dot > 0 && path.find('/') == std::string::npos) {
        target = path.substr(0, dot);
        var = path.substr(dot + 1);
        return true;
    }
    return false;
}

// The object a dotted or slash target part names: the first dotted step may be a variable.
as_object* resolve_object(as_environment::frame* locals, as_object* this_obj, character* target,
                          const std::string& path) {
    // An empty target part, as in ":x", means the current target.
    if (path.empty()) return target;
    // Slash paths can name nothing but characters, so they go to find_target, which needs a target
    // to start from.
    if (path.find('/') != std::string::npos || !target) return target ? target->find_target(as_value(path)) : nullptr;
    size_t dot = path.find('.');
    std::string first = path.substr(0, dot);
    as_value v = lookup(locals, this_obj, target, first);
    as_object* at = v.to_object();
    // If the first name is no object among the visible variables, it is tried once more as a clip
    // path.
    if (!at) at = target->find_target(as_value(first));
    // Walks the remaining steps through members of objects of either kind. For "a.b.c" the dots at
    // 1 and 3 bound "b", then "c", and dot becomes npos, which ends the loop. A missing member
    // turns at into null and ends it too.
    while (at && dot != std::string::npos) {
        size_t next = path.find('.', dot + 1);
        std::string step = path.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
        dot = next;
        std::string key = as_key(step);
        // These three names make sense for characters alone; on a plain object the path fails.
        if (key == "_parent" || key == "_root" || key == "_level0") {
            character* c = at->to_character();
            if (!c) return nullptr;
            at = key == "_parent" ? c->get_parent() : c->get_root_character();
            continue;
        }
        as_value m;
        at->get_member(step, &m);
        at = m.to_object();
    }
    return at;
}

// Chooses between three readings: a split path reads a member of the object it names, a slash path
// without a variable gives the clip itself, and a plain name goes through lookup. A path that
// leads nowhere reads as undefined.
as_value get_var(as_environment::frame* locals, as_object* this_obj, character* target, const std::string& path) {
    std::string t, var;
    if (split_path(path, t, var)) {
        as_object* o = resolve_object(locals, this_obj, target, t);
        as_value v;
        if (o) o->get_member(var, &v);
        return v;
    }
    if (path.find('/') != std::string::npos) {
        character* c = target ? target->find_target(as_value(path)) : nullptr;
        return c ? as_value(c) : as_value();
    }
    return lookup(locals, this_obj, target, path);
}

void set_var(as_environment::frame* locals, as_object* this_obj, character* target, const std::string& path,
             const as_value& value) {
    std::string t, var;
    if (split_path(path, t, var)) {
        // When the path names no object, the write is dropped without a log line.
        if (as_object* o = resolve_object(locals, this_obj, target, t)) o->set_member(var, value);
        return;
    }
    std::string key = as_key(path);
    // A plain name changes a local that already exists but does not create one; otherwise it lands
    // on the target. New locals come from actions 0x3C and 0x41, named function definitions, or
    // the call's own parameters.
    if (locals) {
        auto it = locals->locals.find(key);
        if (it != locals->locals.end()) {
            it->second = value;
            return;
        }
    }
    if (target) target->set_member(path, value);
}

}  // namespace

// A null target_ stands for the owner. Callers that restore or change the target therefore pass
// null when the target equals the owner.
character* as_environment::get_target() const { return target_ ? target_ : owner_; }

as_value as_environment::get_variable(const std::string& path) const {
    // The newest frame may itself be null: execute_actions pushes one so that a timeline script
    // does not see the locals of a function further out. With no this object passed, "this" reads
    // as the target.
    return get_var(frames.empty() ? nullptr : frames.back(), nullptr, get_target(), path);
}

void as_environment::set_variable(const std::string& path, const as_value& value) {
    set_var(frames.empty() ? nullptr : frames.back(), nullptr, get_target(), path, value);
}

void as_environment::set_local(const std::string& name, const as_value& value) {
    // Outside a function there is no frame to hold a local, so the value becomes a member of the
    // target.
    frame* f = frames.empty() ? nullptr : frames.back();
    if (f)
        f->locals[as_key(name)] = value;
    else if (character* t = get_target())
        t->set_member(name, value);
}

// ---- the interpreter ----

namespace {

// The state of one script run. execute_actions and call_function each build a fresh one, so a
// called function cannot disturb its caller's stack, registers or constants; its answer travels
// back in result.
struct context {
    as_environment* env = nullptr;
    as_environment::frame* locals = nullptr;   // null in timeline scripts
    as_object* this_obj = nullptr;
    character* target = nullptr;               // where timeline actions act (setTarget moves it)
    std::shared_ptr<as_object> target_hold;    // keeps a setTarget's clip while the script runs
    bool target_lost = false;                  // setTarget named nothing: timeline actions do nothing
    std::vector<as_value> stack;
    std::vector<std::string> constants;
    std::vector<as_value> registers;
    as_value result;
    bool returned = false;
    std::set<int> reported;                    // unknown actions already logged in this script

    as_value pop() {
        // An empty stack yields undefined, so a script that pops too much carries on with
        // undefined operands.
        if (stack.empty()) return {};
        as_value v = std::move(stack.back());
        stack.pop_back();
        return v;
    }
    void push(as_value v) {
        // Values beyond 65536 entries are dropped without a word, which bounds the memory that a
        // script with unbalanced pushes can take.
        if (stack.size() < 65536) stack.push_back(std::move(v));
    }
    // After a failed setTarget this answers null, which turns the timeline actions into no-ops.
    // ctx.target itself is kept, so variables still resolve against the earlier target.
    sprite_instance* target_sprite() const { return target_lost || !target ? nullptr : target->to_sprite(); }
};

void run(context& ctx, std::span<const uint8_t> code);

// Reads the fields of one action record.
struct record_reader {
    // The first read past the end clears ok, which then stays false, and such reads return 0 or an
    // empty string. Callers can read a group of fields and test ok once, before they act on them.
    std::span<const uint8_t> d;
    size_t pos = 0;
    bool ok = true;
    uint8_t u8() {
        if (pos >= d.size()) return ok = false, 0;
        return d[pos++];
    }
    uint16_t u16() {
        // Little-endian, so the bytes 34 12 give 0x1234. The low byte is read in a statement of
        // its own because the order in which the operands of | are evaluated is not fixed.
        uint16_t lo = u8();
        return uint16_t(lo | u8() << 8);
    }
    uint32_t u32() {
        uint32_t lo = u16();
        return lo | uint32_t(u16()) << 16;
    }
    std::string str() {
        size_t end = pos;
        while (end < d.size() && d[end] != 0) ++end;
        // A string must end in a zero byte within the record. Without one, the reader jumps to the
        // end, so a loop that tests at_end stops as well.
        if (end >= d.size()) {
            ok = false;
            pos = d.size();
            return {};
        }
        std::string s(d.begin() + long(pos), d.begin() + long(end));
        pos = end + 1;
        return s;
    }
    bool at_end() const { return pos >= d.size(); }
};

// Builds an array-like object: members "0", "1" and so on, plus "length" for the number passed,
// which may differ from the number of declared parameters.
as_value make_arguments(const as_value* args, int nargs) {
    auto o = std::make_shared<as_object>();
    for (int i = 0; i < nargs; ++i) o->set_member(std::to_string(i), args[i]);
    o->set_member("length", as_value(nargs));
    return as_value(o);
}

// Goes to a frame named by a value: a 1-based number, or a label (a numeric string counts as
// a number). play_state is set first so that a stop() in the frame's script wins.
void goto_frame_value(sprite_instance* s, const as_value& frame, int bias, bool play) {
    if (!s) return;
    s->set_play_state(play ? sprite_instance::PLAY : sprite_instance::STOP);
    // A string that reads as a number is used as one: "5" goes to internal frame 4, or to 14 with
    // a bias of 10. Other strings are labels. A number that is not finite changes the play state
    // but not the frame.
    double n = frame.to_number();
    if (frame.is_string() && std::isnan(n)) {
        s->goto_labeled_frame(frame.to_string().c_str());
        return;
    }
    if (!std::isfinite(n)) return;
    // Frames past either end are clamped by goto_frame; far-off numbers are brought near first.
    s->goto_frame(int(std::clamp(n, -1e6, 1e6)) - 1 + bias);
}

void route_url(context& ctx, const std::string& url, const std::string& target) {
    // The prefix is matched without regard to case and is 10 characters long. "FSCommand:Quit"
    // with target "now" reaches the callback as command "Quit" with argument "now".
    if (istarts_with(url, "FSCommand:")) {
        std::string command = url.substr(10);
        if (s_fscommand) s_fscommand(ctx.target ? ctx.target : ctx.env->get_owner(), command.c_str(), target.c_str());
        return;
    }
    // Static, so other URLs are logged once per process and a script that repeats the action
    // cannot flood the log.
    static bool reported = false;
    if (!reported) {
        reported = true;
        log_error("swf: getURL('%s') ignored: only FSCommand URLs are handled\n", url.c_str());
    }
}

// Reads the header in record order: name, parameter count, for the second form register count and
// flags, then the parameters. The length of the body is left for the caller to read, so nothing
// may be read beyond this point here.
std::shared_ptr<as_function> define_function(context& ctx, record_reader& r, bool function2) {
    auto f = std::make_shared<as_function>();
    f->function2 = function2;
    f->name = r.str();
    int count = r.u16();
    if (function2) {
        f->register_count = r.u8();
        f->flags = r.u16();
    }
    // The count comes from the record and may reach 65535, so the loop also stops as soon as the
    // record runs out.
    for (int i = 0; i < count && r.ok; ++i) {
        as_function::param p;
        if (function2) p.reg = r.u8();
        p.name = r.str();
        f->params.push_back(p);
    }
    // Copied because the pool in force now may be replaced by a later action 0x88 before the
    // function is called.
    f->constants = ctx.constants;
    // A function belongs to the timeline whose script defines it (inside a function: that
    // function's timeline).
    character* home = ctx.locals ? ctx.target : ctx.env ? ctx.env->get_owner() : nullptr;
    // A weak link, so a function stored on its own clip does not keep that clip alive.
    // call_function copes with a home that is gone.
    if (home) f->defined_in = home->weak_from_this();
    return f;
}

// A value that is not a function gives undefined in silence; callers that want a message test it
// beforehand.
as_value call_value(context& ctx, const as_value& callee, as_object* this_obj, const std::vector<as_value>& args) {
    as_function* f = callee.to_function();
    if (!f) return {};
    return call_function(f, this_obj, args.data(), int(args.size()), ctx.env);
}

// The count lies on top, followed by the first argument. It is capped at the values left on the
// stack, and a NaN or negative count means no arguments. With b, a, 2 pushed in that order the
// result is {a, b}.
std::vector<as_value> pop_args(context& ctx) {
    double n = ctx.pop().to_number();
    int count = std::isfinite(n) && n > 0 ? int(std::min<double>(n, double(ctx.stack.size()))) : 0;
    std::vector<as_value> args;
    for (int i = 0; i < count; ++i) args.push_back(ctx.pop());
    return args;
}

// The few global functions a menu script may call by name.
bool call_global(const std::string& key, const std::vector<as_value>& args, as_value& out) {
    // Keys here are compared in lower case. An argument that was not passed is undefined and goes
    // through the ordinary conversions.
    as_value a = args.empty() ? as_value() : args[0];
    if (key == "number") out = as_value(a.to_number());
    else if (key == "string") out = as_value(a.to_string());
    else if (key == "boolean") out = as_value(a.to_bool());
    else if (key == "isnan") out = as_value(bool(std::isnan(a.to_number())));
    else if (key == "parseint") {
        std::string s = a.to_string();
        double radix = args.size() > 1 ? args[1].to_number() : 10;
        char* end = nullptr;
        long long v = 0;
        // Without a usable radix the conversion is skipped and end stays null, which gives NaN
        // below, as does text without leading digits. "12px" gives 12, since what follows the
        // digits is ignored.
        if (radix >= 2 && radix <= 36) v = std::strtoll(s.c_str(), &end, int(radix));
        out = !end || end == s.c_str() ? as_value(double(NAN)) : as_value(double(v));
    } else if (key == "parsefloat") {
        std::string s = a.to_string();
        char* end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        out = end == s.c_str() ? as_value(double(NAN)) : as_value(v);
    } else {
        return false;
    }
    return true;
}

// The string methods a menu script may call.
bool call_string_method(const std::string& s, const std::string& key, const std::vector<as_value>& args,
                        as_value& out) {
    // Returns the fallback for an argument that was not passed, which lets the methods below
    // express their defaults in one place.
    auto arg = [&](size_t i, double fallback) { return i < args.size() ? args[i].to_number() : fallback; };
    // Brings an index into the range from 0 to the length, with NaN as 0. That keeps the substr
    // calls below from throwing, as std::string does for a start beyond the end.
    auto clamp_index = [&](double v) { return size_t(std::clamp(std::isnan(v) ? 0.0 : v, 0.0, double(s.size()))); };
    if (key == "touppercase" || key == "tolowercase") {
        std::string t = s;
        for (char& c : t)
            c = char(key == "touppercase" ? std::toupper(static_cast<unsigned char>(c))
                                           : std::tolower(static_cast<unsigned char>(c)));
        out = as_value(t);
    } else if (key == "charat") {
        size_t i = clamp_index(arg(0, 0));
        out = as_value(i < s.size() ? s.substr(i, 1) : std::string());
    } else if (key == "indexof") {
        // A missing needle is searched for as the word "undefined", the text that stands for the
        // absent value.
        std::string needle = args.empty() ? "undefined" : args[0].to_string();
        size_t at = s.find(needle, clamp_index(arg(1, 0)));
        out = as_value(at == std::string::npos ? -1 : int(at));
    } else if (key == "substr") {
        double start = arg(0, 0);
        // A negative start counts from the end: -2 on "abcdef" becomes 4 and gives "ef". One that
        // reaches before the beginning is clamped to 0.
        if (start < 0) start += double(s.size());
        size_t from = clamp_index(start);
        double len = arg(1, double(s.size()));
        out = as_value(s.substr(from, size_t(std::clamp(std::isnan(len) ? 0.0 : len, 0.0, double(s.size())))));
    } else if (key == "substring") {
        size_t a = clamp_index(arg(0, 0)), b = clamp_index(arg(1, double(s.size())));
        // The two bounds may come in either order: (4, 1) on "abcdef" is treated as (1, 4) and
        // gives "bcd".
        if (a > b) std::swap(a, b);
        out = as_value(s.substr(a, b - a));
    } else {
        return false;
    }
    return true;
}

// A xorshift generator with a fixed start, so the sequence is the same in each run of the program.
// Its state starts non-zero and these steps keep it so; at zero it would be stuck.
double random_below(double max) {
    static uint32_t state = 0x2545F491u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Written as a negated test so that NaN is caught too. For a max of 6 the results are 0 to 5;
    // the cap below keeps the conversion to 32 bits in range.
    if (!(max >= 1)) return 0;
    return double(state % uint32_t(std::min(max, 4294967295.0)));
}

// Two strings are compared as text, so "10" is less than "9"; other pairs are compared as numbers.
// If either number is NaN the answer is undefined, not false. Greater-than uses the same function
// with its operands swapped.
as_value compare_less(const as_value& a, const as_value& b) {
    if (a.is_string() && b.is_string()) return as_value(a.to_string() < b.to_string());
    double x = a.to_number(), y = b.to_number();
    if (std::isnan(x) || std::isnan(y)) return {};
    return as_value(x < y);
}

as_value add_values(const as_value& a, const as_value& b) {
    // A string or an object on either side makes this a concatenation: 1 and "2" give "12". Other
    // pairs are added as numbers.
    if (a.is_string() || b.is_string() || a.is_object() || b.is_object()) return as_value(a.to_string() + b.to_string());
    return as_value(a.to_number() + b.to_number());
}

void do_push(context& ctx, record_reader& r) {
    // One record may carry several values, with a type byte before each, so reading goes on to the
    // end of the record.
    while (r.ok && !r.at_end()) {
        uint8_t type = r.u8();
        switch (type) {
            case 0: ctx.push(as_value(r.str())); break;
            case 1: {
                uint32_t bits = r.u32();
                float f;
                std::memcpy(&f, &bits, 4);
                ctx.push(as_value(double(f)));
                break;
            }
            case 2: ctx.push(as_value::null()); break;
            case 3: ctx.push(as_value()); break;
            case 4: {
                size_t reg = r.u8();
                ctx.push(reg < ctx.registers.size() ? ctx.registers[reg] : as_value());
                break;
            }
            case 5: ctx.push(as_value(r.u8() != 0)); break;
            case 6: {
                // The high half comes first, though each half is little-endian. The bytes 00 00 F0
                // 3F 00 00 00 00 give a high word of 0x3FF00000 and so the number 1.
                uint64_t high = r.u32(), low = r.u32();
                uint64_t bits = high << 32 | low;
                double d;
                std::memcpy(&d, &bits, 8);
                ctx.push(as_value(d));
                break;
            }
            case 7: ctx.push(as_value(double(int32_t(r.u32())))); break;
            case 8:
            case 9: {
                size_t index = type == 8 ? r.u8() : r.u16();
                if (index < ctx.constants.size()) {
                    ctx.push(as_value(ctx.constants[index]));
                } else {
                    // A bad index still pushes undefined, so the number of values on the stack
                    // remains what the script counts on.
                    log_error("swf: push of constant %zu, the pool holds %zu\n", index, ctx.constants.size());
                    ctx.push(as_value());
                }
                break;
            }
            default:
                // The size of an unknown value is unknown as well, so the rest of the record
                // cannot be read and is given up.
                log_error("swf: push of unknown type %d\n", type);
                return;
        }
    }
    if (!r.ok) log_error("swf: truncated push record\n");
}

// Paths are resolved from the owner of the script, not from the current target, so successive
// setTarget actions do not build on one another. An empty or undefined path returns to the owner.
void set_target_path(context& ctx, const as_value& path) {
    character* owner = ctx.env ? ctx.env->get_owner() : nullptr;
    if ((path.is_string() && path.to_string().empty()) || path.is_undefined()) {
        ctx.target = owner;
        ctx.target_lost = false;
    } else {
        character* c = owner ? owner->find_target(path) : nullptr;
        if (!c) {
            log_error("swf: setTarget('%s'): no such target\n", path.to_string().c_str());
            // ctx.target and the environment keep their earlier target; just the flag changes, and
            // it is cleared by the next setTarget that succeeds.
            ctx.target_lost = true;
            return;
        }
        ctx.target = c;
        ctx.target_hold = c->weak_from_this().lock();
        ctx.target_lost = false;
    }
    // The environment is told as well, so code that asks it for the target sees the same clip as
    // this context.
    if (ctx.env) ctx.env->set_target(ctx.target == owner ? nullptr : ctx.target);
}

// A value that is an object stands for itself, or for null when it is no character. Text is
// resolved from the current target, unlike in set_target_path.
character* target_of(context& ctx, const as_value& v) {
    if (v.is_object()) return v.to_character();
    if (!ctx.target) return nullptr;
    return ctx.target->find_target(v);
}

// Fetches one action at a time and carries it out on ctx. The loop ends at a zero byte, at the end
// of the code, on a return or throw, on damaged code or when the budget is spent. Values still on
// the stack then vanish with the context.
void run(context& ctx, std::span<const uint8_t> code) {
    size_t pc = 0;
    while (pc < code.size() && !ctx.returned) {
        // Tested before each action so that the outer scripts also stop once a nested call has
        // used up the shared budget.
        if (s_run.exhausted) return;
        if (--s_run.budget < 0) {
            s_run.exhausted = true;
            log_error("swf: script stopped after %d actions (a runaway loop)\n", kActionBudget);
            return;
        }
        uint8_t op = code[pc++];
        if (op == 0) return;
        std::span<const uint8_t> data;
        // Actions from 0x80 up carry a two-byte length and a payload; the others are a single
        // byte. Both limits are checked by subtraction from what is left, so the position cannot
        // run past the end.
        if (op >= 0x80) {
            if (code.size() - pc < 2) {
                log_error("swf: action 0x%02x truncated: no length\n", op);
                return;
            }
            size_t length = size_t(code[pc]) | size_t(code[pc + 1]) << 8;
            pc += 2;
            if (length > code.size() - pc) {
                log_error("swf: action 0x%02x truncated: %zu bytes, %zu left\n", op, length, code.size() - pc);
                return;
            }
            data = code.subspan(pc, length);
            // From here on pc points behind the record. Jump offsets and function bodies are both
            // counted from that place, and an action that leaves part of its payload unread does
            // no harm.
            pc += length;
        }
        record_reader r{data};
        auto binary_number = [&](auto fn) {
            // The right operand lies on top of the stack, so it is popped first. The order matters
            // for subtraction, division, the comparisons and, in the integer form, the shifts.
            double b = ctx.pop().to_number(), a = ctx.pop().to_number();
            ctx.push(as_value(double(fn(a, b))));
        };
        auto binary_int = [&](auto fn) {
            int32_t b = ctx.pop().to_int32(), a = ctx.pop().to_int32();
            ctx.push(as_value(double(fn(a, b))));
        };
        switch (op) {
            // timeline
            case 0x04:
                // The stop comes before the move, so a play() in the script of the frame reached
                // is not undone.
                if (auto* s = ctx.target_sprite()) { s->stop(); s->goto_frame(s->get_current_frame() + 1); }
                break;
            case 0x05:
                if (auto* s = ctx.target_sprite()) { s->stop(); s->goto_frame(s->get_current_frame() - 1); }
                break;
            case 0x06: if (auto* s = ctx.target_sprite()) s->play(); break;
            case 0x07: if (auto* s = ctx.target_sprite()) s->stop(); break;
            case 0x08:   // toggle quality
            case 0x09:   // stop sounds
                break;
            case 0x81: {
                // This number comes from the record and counts from 0, so it is passed on as it
                // is, unlike the 1-based values on the stack. The play state is left alone.
                int frame = r.u16();
                if (auto* s = ctx.target_sprite(); s && r.ok) s->goto_frame(frame);
                break;
            }
            case 0x8C: {
                std::string label = r.str();
                if (auto* s = ctx.target_sprite(); s && r.ok) s->goto_labeled_frame(label.c_str());
                break;
            }
            case 0x9F: {
                // Bit 0 asks for play instead of stop, and bit 1 says that a bias follows in the
                // record.
                uint8_t flags = r.u8();
                int bias = (flags & 2) ? r.u16() : 0;
                as_value frame = ctx.pop();
                sprite_instance* s = ctx.target_sprite();
                if (frame.is_string()) {
                    std::string f = frame.to_string();
                    // The frame may name its clip too: "/menu:open" goes to the label "open" of
                    // the clip "/menu". If that clip does not exist, s becomes null and
                    // goto_frame_value does nothing.
                    size_t colon = f.rfind(':');
                    if (colon != std::string::npos) {
                        character* c = target_of(ctx, as_value(f.substr(0, colon)));
                        s = c ? c->to_sprite() : nullptr;
                        frame = as_value(f.substr(colon + 1));
                    }
                }
                goto_frame_value(s, frame, bias, flags & 1);
                break;
            }
            case 0x8B: set_target_path(ctx, as_value(r.str())); break;
            case 0x20: set_target_path(ctx, ctx.pop()); break;
            case 0x8A:   // wait for frame: every frame is loaded
                break;
            // This form takes its frame from the stack, so the value must be removed even though
            // there is nothing to wait for.
            case 0x8D: ctx.pop(); break;

            // stack and registers
            case 0x96: do_push(ctx, r); break;
            case 0x17: ctx.pop(); break;
            case 0x4C: {
                as_value v = ctx.stack.empty() ? as_value() : ctx.stack.back();
                ctx.push(v);
                break;
            }
            case 0x4D: {
                as_value a = ctx.pop(), b = ctx.pop();
                ctx.push(a);
                ctx.push(b);
                break;
            }
            case 0x87: {
                size_t reg = r.u8();
                // The value stays on the stack as well. A register beyond those the script has is
                // ignored.
                if (r.ok && reg < ctx.registers.size()) ctx.registers[reg] = ctx.stack.empty() ? as_value() : ctx.stack.back();
                break;
            }
            case 0x88: {
                int count = r.u16();
                std::vector<std::string> pool;
                for (int i = 0; i < count && r.ok; ++i) pool.push_back(r.str());
                if (!r.ok) log_error("swf: truncated constant pool\n");
                // The new pool replaces the old one as a whole. Functions defined earlier hold
                // copies and are not affected.
                ctx.constants = std::move(pool);
                break;
            }

            // jumps
            case 0x99:
            case 0x9D: {
                // Signed and counted from the action after this one. The jump record takes 5
                // bytes, so an offset of -5 jumps to itself, the tightest loop that the budget has
                // to end.
                int16_t offset = int16_t(r.u16());
                // The short circuit matters: an unconditional jump must not take a condition off
                // the stack.
                bool take = op == 0x99 || ctx.pop().to_bool();
                if (!r.ok || !take) break;
                long next = long(pc) + offset;
                // A target equal to the code size is allowed and simply ends the script.
                if (next < 0 || next > long(code.size())) {
                    log_error("swf: jump outside the script\n");
                    return;
                }
                pc = size_t(next);
                break;
            }

            // arithmetic
            case 0x0A: binary_number([](double a, double b) { return a + b; }); break;
            case 0x0B: binary_number([](double a, double b) { return a - b; }); break;
            case 0x0C: binary_number([](double a, double b) { return a * b; }); break;
            case 0x0D: binary_number([](double a, double b) { return a / b; }); break;
            case 0x3F: binary_number([](double a, double b) { return std::fmod(a, b); }); break;
            case 0x47: {
                as_value b = ctx.pop(), a = ctx.pop();
                ctx.push(add_values(a, b));
                break;
            }
            case 0x50: ctx.push(as_value(ctx.pop().to_number() + 1)); break;
            case 0x51: ctx.push(as_value(ctx.pop().to_number() - 1)); break;
            case 0x18: {
                double d = ctx.pop().to_number();
                // Cuts towards zero, so -2.7 becomes -2. NaN becomes 0, while infinities pass
                // through.
                ctx.push(as_value(std::isfinite(d) ? std::trunc(d) : (std::isnan(d) ? 0.0 : d)));
                break;
            }
            case 0x4A: ctx.push(as_value(ctx.pop().to_number())); break;
            case 0x4B: ctx.push(as_value(ctx.pop().to_string())); break;
            case 0x60: binary_int([](int32_t a, int32_t b) { return a & b; }); break;
            case 0x61: binary_int([](int32_t a, int32_t b) { return a | b; }); break;
            case 0x62: binary_int([](int32_t a, int32_t b) { return a ^ b; }); break;
            // The count is limited to 0 to 31, so 33 shifts by 1, because C++ leaves larger shifts
            // undefined. The shift is done unsigned to keep the sign bit out of it.
            case 0x63: binary_int([](int32_t a, int32_t b) { return int32_t(uint32_t(a) << (b & 31)); }); break;
            case 0x64: binary_int([](int32_t a, int32_t b) { return a >> (b & 31); }); break;
            case 0x65: {
                int32_t b = ctx.pop().to_int32(), a = ctx.pop().to_int32();
                // Shifts zeros in from the left instead of the sign: -1 shifted by 28 gives 15,
                // where action 0x64 gives -1.
                ctx.push(as_value(double(uint32_t(a) >> (b & 31))));
                break;
            }
            case 0x30: ctx.push(as_value(random_below(ctx.pop().to_number()))); break;
            case 0x34: {
                // Set the first time a script asks, so times are counted from that moment. The
                // steady clock keeps them from going backwards when the system time is changed.
                static const auto start = std::chrono::steady_clock::now();
                auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
                ctx.push(as_value(double(ms.count())));
                break;
            }

            // comparison and logic
            case 0x0E: binary_number([](double a, double b) { return a == b ? 1.0 : 0.0; }); break;
            case 0x0F: binary_number([](double a, double b) { return a < b ? 1.0 : 0.0; }); break;
            case 0x10: {
                // Both operands are popped before they are combined; popping inside the && could
                // leave one of them on the stack.
                bool b = ctx.pop().to_bool(), a = ctx.pop().to_bool();
                ctx.push(as_value(a && b));
                break;
            }
            case 0x11: {
                bool b = ctx.pop().to_bool(), a = ctx.pop().to_bool();
                ctx.push(as_value(a || b));
                break;
            }
            case 0x12: ctx.push(as_value(!ctx.pop().to_bool())); break;
            case 0x48: {
                as_value b = ctx.pop(), a = ctx.pop();
                ctx.push(compare_less(a, b));
                break;
            }
            case 0x67: {
                as_value b = ctx.pop(), a = ctx.pop();
                ctx.push(compare_less(b, a));
                break;
            }
            case 0x49: {
                as_value b = ctx.pop(), a = ctx.pop();
                ctx.push(as_value(a.equals(b)));
                break;
            }
            case 0x66: {
                as_value b = ctx.pop(), a = ctx.pop();
                ctx.push(as_value(a.strictly_equals(b)));
                break;
            }

            // strings
            case 0x13: {
                std::string b = ctx.pop().to_string(), a = ctx.pop().to_string();
                ctx.push(as_value(a == b));
                break;
            }
            case 0x29: {
                std::string b = ctx.pop().to_string(), a = ctx.pop().to_string();
                ctx.push(as_value(a < b));
                break;
            }
            case 0x68: {
                std::string b = ctx.pop().to_string(), a = ctx.pop().to_string();
                ctx.push(as_value(a > b));
                break;
            }
            // Counts bytes, so a letter that takes two bytes in UTF-8 counts twice. Action 0x31
            // counts characters instead.
            case 0x14: ctx.push(as_value(int(ctx.pop().to_string().size()))); break;
            case 0x31: {
                std::string s = ctx.pop().to_string();
                int n = 0;
                // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted; each
                // other byte begins one.
                for (unsigned char c : s) n += (c & 0xC0) != 0x80;
                ctx.push(as_value(n));
                break;
            }
            case 0x21: {
                std::string b = ctx.pop().to_string(), a = ctx.pop().to_string();
                ctx.push(as_value(a + b));
                break;
            }
            case 0x15: {
                // Popped from the top: count, index, then the string. For "hello" with index 2 and
                // count 3, from is 1 and the result is "ell".
                double count = ctx.pop().to_number(), index = ctx.pop().to_number();
                std::string s = ctx.pop().to_string();
                // 1-based index; an index below 1 counts as 1, a negative count takes the rest.
                size_t from = std::isnan(index) || index < 1 ? 0 : size_t(std::min(index - 1, double(s.size())));
                size_t n = std::isnan(count) ? 0 : count < 0 ? std::string::npos : size_t(std::min(count, double(s.size())));
                ctx.push(as_value(s.substr(from, n)));
                break;
            }
            case 0x32: {
                std::string s = ctx.pop().to_string();
                ctx.push(as_value(s.empty() ? 0 : int(static_cast<unsigned char>(s[0]))));
                break;
            }
            case 0x33: {
                // Keeps the low byte, so 321 becomes 65 and gives "A".
                int code_point = ctx.pop().to_int32() & 0xFF;
                ctx.push(as_value(std::string(1, char(code_point))));
                break;
            }

            // variables and members
            case 0x1C: {
                std::string name = ctx.pop().to_string();
                ctx.push(get_var(ctx.locals, ctx.this_obj, ctx.target, name));
                break;
            }
            case 0x1D: {
                as_value v = ctx.pop();
                std::string name = ctx.pop().to_string();
                set_var(ctx.locals, ctx.this_obj, ctx.target, name, v);
                break;
            }
            case 0x3C: {
                as_value v = ctx.pop();
                std::string name = ctx.pop().to_string();
                // Inside a function this makes or overwrites a local even if the target has a
                // member of that name. A timeline script has no locals, so the value is set like
                // an ordinary variable.
                if (ctx.locals)
                    ctx.locals->locals[as_key(name)] = v;
                else
                    set_var(nullptr, ctx.this_obj, ctx.target, name, v);
                break;
            }
            case 0x41: {
                std::string name = ctx.pop().to_string();
                if (ctx.locals) {
                    // Declares without a value: try_emplace leaves an existing local as it is, and
                    // the timeline branch likewise asks first whether the member exists.
                    ctx.locals->locals.try_emplace(as_key(name), as_value());
                } else if (ctx.target && !ctx.target->get_member(name, nullptr)) {
                    ctx.target->set_member(name, as_value());
                }
                break;
            }
            case 0x4E: {
                std::string name = ctx.pop().to_string();
                as_value object = ctx.pop();
                as_value v;
                // Strings are not objects, so their length is answered here, in bytes. Other
                // members of values that are not objects read as undefined.
                if (object.is_string() && as_key(name) == "length") {
                    v = as_value(int(object.to_string().size()));
                } else if (as_object* o = object.to_object()) {
                    o->get_member(name, &v);
                }
                ctx.push(v);
                break;
            }
            case 0x4F: {
                as_value v = ctx.pop();
                std::string name = ctx.pop().to_string();
                as_value object = ctx.pop();   // holds the object while its member is set
                if (as_object* o = object.to_object()) o->set_member(name, v);
                break;
            }
            case 0x3A: {
                std::string name = ctx.pop().to_string();
                as_value object = ctx.pop();
                as_object* o = object.to_object();
                ctx.push(as_value(o ? o->delete_member(name) : false));
                break;
            }
            case 0x3B: {
                std::string name = ctx.pop().to_string();
                bool done = false;
                // A local goes first, and the target's member is deleted only when no such local
                // existed.
                if (ctx.locals) done = ctx.locals->locals.erase(as_key(name)) > 0;
                if (!done && ctx.target) done = ctx.target->delete_member(name);
                ctx.push(as_value(done));
                break;
            }
            case 0x22: {
                int index = ctx.pop().to_int32();
                character* c = target_of(ctx, ctx.pop());
                as_value v;
                // The range test shuts out the ids from 100 up, which are meant to be reached by
                // name. A missing clip or a bad number pushes undefined, so the stack stays
                // balanced.
                if (c && index >= 0 && index < P_COUNT) get_property(c, index, &v);
                ctx.push(v);
                break;
            }
            case 0x23: {
                as_value v = ctx.pop();
                int index = ctx.pop().to_int32();
                character* c = target_of(ctx, ctx.pop());
                if (c && index >= 0 && index < P_COUNT) set_property(c, index, v);
                break;
            }
            case 0x44: ctx.push(as_value(ctx.pop().type_of())); break;
            case 0x45: {
                character* c = ctx.pop().to_character();
                ctx.push(c ? as_value(c->get_target_path()) : as_value());
                break;
            }

            // objects and functions
            case 0x9B:
            case 0x8E: {
                std::shared_ptr<as_function> f = define_function(ctx, r, op == 0x8E);
                size_t length = r.u16();
                // The body is not part of the record: it follows it in the code, so its length is
                // checked against what is left there.
                if (!r.ok || length > code.size() - pc) {
                    log_error("swf: truncated function definition\n");
                    return;
                }
                // Copied because the function may be called long after the script that defined it,
                // when this code need not exist any more.
                f->code.assign(code.begin() + long(pc), code.begin() + long(pc + length));
                // Skips the body, which would otherwise run at once as part of the defining
                // script.
                pc += length;
                // A function without a name is left on the stack for the script to store. A named
                // one becomes a local or a variable and pushes nothing.
                if (f->name.empty())
                    ctx.push(as_value(std::shared_ptr<as_object>(f)));
                else if (ctx.locals)
                    ctx.locals->locals[as_key(f->name)] = as_value(std::shared_ptr<as_object>(f));
                else
                    set_var(nullptr, ctx.this_obj, ctx.target, f->name, as_value(std::shared_ptr<as_object>(f)));
                break;
            }
            case 0x3D: {
                std::string name = ctx.pop().to_string();
                std::vector<as_value> args = pop_args(ctx);
                as_value callee = get_var(ctx.locals, ctx.this_obj, ctx.target, name);
                as_value result;
                // A script function of that name takes precedence over the built-in globals and
                // gets the current target as its this. Whatever happens, one result is pushed,
                // since the script goes on to use or pop it.
                if (callee.to_function()) {
                    result = call_value(ctx, callee, ctx.target, args);
                } else if (!call_global(as_key(name), args, result)) {
                    log_error("swf: no function '%s'\n", name.c_str());
                }
                ctx.push(result);
                break;
            }
            case 0x52: {
                as_value method = ctx.pop();
                as_value object = ctx.pop();
                std::vector<as_value> args = pop_args(ctx);
                std::string name = method.is_undefined() ? std::string() : method.to_string();
                as_value result;
                // An empty or undefined method name means that the object itself is the function
                // to call.
                if (name.empty()) {
                    result = call_value(ctx, object, ctx.this_obj, args);
                } else if (object.is_string()) {
                    if (!call_string_method(object.to_string(), as_key(name), args, result))
                        log_error("swf: no string method '%s'\n", name.c_str());
                } else if (as_object* o = object.to_object()) {
                    character* c = o->to_character();
                    sprite_instance* s = c ? c->to_sprite() : nullptr;
                    // A sprite's method runs with the sprite's own environment; other objects
                    // borrow that of the caller.
                    as_environment* env = s ? s->get_environment() : ctx.env;
                    result = call_method(env, o, name.c_str(), args.data(), int(args.size()));
                }
                ctx.push(result);
                break;
            }
            case 0x40: {
                std::string name = ctx.pop().to_string();
                std::vector<as_value> args = pop_args(ctx);
                // The object is made first and handed to the constructor as this, so the
                // constructor fills it in. What the constructor returns is ignored. "Object" needs
                // no constructor and yields an empty object.
                auto object = std::make_shared<as_object>();
                if (as_key(name) != "object") {
                    as_value ctor = get_var(ctx.locals, ctx.this_obj, ctx.target, name);
                    if (ctor.to_function()) {
                        call_value(ctx, ctor, object.get(), args);
                    } else {
                        log_error("swf: new %s: no such constructor\n", name.c_str());
                        ctx.push(as_value());
                        break;
                    }
                }
                ctx.push(as_value(std::shared_ptr<as_object>(object)));
                break;
            }
            case 0x43: {
                double n = ctx.pop().to_number();
                auto object = std::make_shared<as_object>();
                for (int i = 0; i < n && !ctx.stack.empty(); ++i) {
                    // The value lies above its name. It needs a statement of its own, because the
                    // order of two pops within one call's arguments is not fixed.
                    as_value v = ctx.pop();
                    object->set_member(ctx.pop().to_string(), v);
                }
                ctx.push(as_value(std::shared_ptr<as_object>(object)));
                break;
            }
            case 0x42: {
                double n = ctx.pop().to_number();
                auto object = std::make_shared<as_object>();
                int count = 0;
                // The first value popped becomes element 0. If the stack runs dry early, "length"
                // reports the elements actually stored.
                for (; count < n && !ctx.stack.empty(); ++count)
                    object->set_member(std::to_string(count), ctx.pop());
                object->set_member("length", as_value(count));
                ctx.push(as_value(std::shared_ptr<as_object>(object)));
                break;
            }
            case 0x3E:
                ctx.result = ctx.pop();
                ctx.returned = true;
                return;

            // the outside world
            case 0x83: {
                // The URL comes before the target in the record; in the stack form below the
                // target lies on top and is popped first.
                std::string url = r.str(), target = r.str();
                if (r.ok)
                    route_url(ctx, url, target);
                else
                    log_error("swf: damaged getURL record\n");
                break;
            }
            case 0x9A: {
                std::string target = ctx.pop().to_string();
                std::string url = ctx.pop().to_string();
                route_url(ctx, url, target);
                break;
            }
            case 0x26: {
                // Popped even when nothing is logged, so that the log setting does not change the
                // stack.
                as_value v = ctx.pop();
                if (get_verbose_parse()) log_error("swf: trace: %s\n", v.to_string().c_str());
                break;
            }
            case 0x27: {
                character* c = target_of(ctx, ctx.pop());
                bool lock = ctx.pop().to_bool();
                bool constrained = ctx.pop().to_bool();
                rect box;
                // The four limits are on the stack only when the constraint flag is set, with the
                // bottom edge on top. They are popped before the clip is tested, so a missing clip
                // leaves the stack balanced. Pixels become twips.
                if (constrained) {
                    box.y_max = float(ctx.pop().to_number() * 20);
                    box.x_max = float(ctx.pop().to_number() * 20);
                    box.y_min = float(ctx.pop().to_number() * 20);
                    box.x_min = float(ctx.pop().to_number() * 20);
                }
                if (root* rt = root_of(ctx.target); rt && c) rt->start_drag(c, lock, constrained ? &box : nullptr);
                break;
            }
            case 0x28:
                if (root* rt = root_of(ctx.target)) rt->stop_drag();
                break;
            case 0x2A:
                // Ends this script alone: a script that called it carries on with an undefined
                // result.
                log_error("swf: script threw %s; the script stops\n", ctx.pop().to_string().c_str());
                return;

            default:
                // The set remembers what was logged, so a loop reports an action once per run. Its
                // payload has been skipped by now, but nothing is popped or pushed for it.
                if (ctx.reported.insert(op).second)
                    log_error("swf: action 0x%02x not supported, skipped\n", op);
                break;
        }
    }
}

}  // namespace

// ---- calls ----

as_value call_function(as_function* function, as_object* this_ptr, const as_value* args, int nargs,
                       as_environment* env) {
    if (!function) return {};
    // Checked before the scope is opened, so the refused call leaves the depth as it was. This
    // bounds the recursion of the native stack, as each script call nests another run.
    if (s_run.depth >= kMaxCallDepth) {
        log_error("swf: calls nested deeper than %d: '%s' not called\n", kMaxCallDepth, function->name.c_str());
        return {};
    }
    run_scope scope;
    // The script may overwrite the variable that holds this very function while it runs, and run
    // reads straight from function->code. The clip of definition and the this object are held for
    // the same reason.
    std::shared_ptr<as_object> keep_function = function->weak_from_this().lock();
    std::shared_ptr<as_object> home = function->defined_in.lock();
    std::shared_ptr<as_object> keep_this = this_ptr ? this_ptr->weak_from_this().lock() : nullptr;
    character* home_character = home ? home->to_character() : nullptr;
    sprite_instance* home_sprite = home_character ? home_character->to_sprite() : nullptr;
    as_environment fallback(nullptr);
    // The timeline that defined the function comes first, so its variables resolve there wherever
    // the call comes from. The caller's environment serves when that clip is gone or is not a
    // sprite, and the empty fallback when there is none.
    as_environment* e = home_sprite ? home_sprite->get_environment() : env ? env : &fallback;

    as_environment::frame locals;
    context ctx;
    ctx.env = e;
    ctx.locals = &locals;
    ctx.this_obj = this_ptr;
    ctx.target = home_character ? home_character : e->get_target();
    ctx.constants = function->constants;
    // The first form of function gets four registers. The second gets its declared number, raised
    // if a parameter names a higher one, so that the write to its register below stays within the
    // vector.
    size_t registers = 4;
    if (function->function2) {
        registers = size_t(std::max(function->register_count, 1));
        for (const auto& p : function->params) registers = std::max(registers, size_t(p.reg) + 1);
    }
    ctx.registers.resize(registers);

    as_value arguments = make_arguments(args, nargs);
    if (function->function2) {
        uint16_t fl = function->flags;
        // Preloaded values take registers from 1 upwards in a fixed order, with no gap for flags
        // that are not set: with flags 0x0041 this goes to register 1 and the root to register 2.
        // The order of the tests below must therefore not change.
        size_t r = 1;
        auto preload = [&](const as_value& v) {
            if (r < ctx.registers.size()) ctx.registers[r] = v;
            // Counts on even when the register does not exist, so a value that does not fit is
            // dropped and cannot shift the others.
            ++r;
        };
        character* this_character = this_ptr ? this_ptr->to_character() : nullptr;
        // Root and parent are taken from the clip the method is called on, or from the target when
        // this is not a clip.
        character* scope_character = this_character ? this_character : ctx.target;
        if (fl & 0x0001) preload(value_of(this_ptr));
        if (fl & 0x0004) preload(arguments);
        // Takes up a register and leaves it undefined, so the values after it keep their numbers.
        if (fl & 0x0010) preload(as_value());
        if (fl & 0x0040) preload(scope_character ? as_value(scope_character->get_root_character()) : as_value());
        if (fl & 0x0080)
            preload(scope_character && scope_character->get_parent() ? as_value(scope_character->get_parent())
                                                                      : as_value());
        if (fl & 0x0100) {
            root* rt = root_of(ctx.target);
            preload(rt ? value_of(rt->get_global()) : as_value());
        }
        if (!(fl & 0x0008)) locals.locals["arguments"] = arguments;
    } else {
        locals.locals["arguments"] = arguments;
    }
    for (size_t i = 0; i < function->params.size(); ++i) {
        // Missing arguments read as undefined; surplus ones can be reached through "arguments"
        // alone. Parameters are stored after the preloads, so one that shares a register with a
        // preload wins.
        as_value v = int(i) < nargs ? args[i] : as_value();
        const auto& p = function->params[i];
        // Register 0 means that the parameter is a named local and not held in a register.
        if (function->function2 && p.reg > 0)
            ctx.registers[size_t(p.reg)] = v;
        else
            locals.locals[as_key(p.name)] = v;
    }

    // A setTarget inside the function changes the environment, which the caller may share. The
    // target is put back after the run.
    character* saved_target = e->get_target();
    // Puts the address of a variable of this call into the environment, so the matching pop must
    // happen before the function returns.
    e->frames.push_back(&locals);
    run(ctx, function->code);
    e->frames.pop_back();
    e->set_target(saved_target == e->get_owner() ? nullptr : saved_target);
    return ctx.result;
}

namespace {

as_value call_builtin(sprite_instance* s, builtin_method m, const as_value* args, int nargs) {
    // The built-ins return undefined whatever they do, and s must not be null. Frames are given as
    // in scripts, counted from 1 or by label.
    as_value first = nargs > 0 ? args[0] : as_value();
    switch (m) {
        case M_STOP: s->stop(); break;
        case M_PLAY: s->play(); break;
        case M_GOTO_AND_PLAY: goto_frame_value(s, first, 0, true); break;
        case M_GOTO_AND_STOP: goto_frame_value(s, first, 0, false); break;
        case M_NEXT_FRAME: s->stop(); s->goto_frame(s->get_current_frame() + 1); break;
        case M_PREV_FRAME: s->stop(); s->goto_frame(s->get_current_frame() - 1); break;
        case M_START_DRAG: {
            root* r = s->get_root();
            if (!r) break;
            bool lock = nargs > 0 && args[0].to_bool();
            // Scripts pass left, top, right, bottom after the lock flag, while rect wants both x
            // values first. For (true, 10, 20, 110, 70) the box is x 200 to 2200 and y 400 to 1400
            // twips. With fewer than five arguments the drag is free.
            if (nargs >= 5) {
                rect box{float(args[1].to_number() * 20), float(args[3].to_number() * 20),
                         float(args[2].to_number() * 20), float(args[4].to_number() * 20)};
                r->start_drag(s, lock, &box);
            } else {
                r->start_drag(s, lock, nullptr);
            }
            break;
        }
        case M_STOP_DRAG:
            if (root* r = s->get_root()) r->stop_drag();
            break;
    }
    return {};
}

}  // namespace

// Calls a script function stored under the name if there is one, and otherwise a built-in of the
// sprite, so a script can replace stop or play. An unknown method gives undefined without a log
// line, which lets fire try handlers that a sprite does not have.
as_value call_method(as_environment* env, as_object* this_ptr, const char* method_name, const as_value* args,
                     int nargs) {
    if (!this_ptr || !method_name) return {};
    if (nargs < 0 || !args) nargs = 0;
    // Holds the object through the call, as a handler may remove the very clip it runs on.
    std::shared_ptr<as_object> keep = this_ptr->weak_from_this().lock();
    run_scope scope;
    as_value member;
    if (this_ptr->get_member(method_name, &member) && member.to_function())
        return call_function(member.to_function(), this_ptr, args, nargs, env);
    character* c = this_ptr->to_character();
    sprite_instance* s = c ? c->to_sprite() : nullptr;
    if (!s) return {};
    if (s_methods.empty()) standard_method_map_init();
    auto it = s_methods.find(as_key(method_name));
    if (it == s_methods.end()) return {};
    return call_builtin(s, it->second, args, nargs);
}

// Runs a timeline script with the sprite as both this and target, without locals and with four
// registers. The sprite is held until the end, since the script may take it off the stage.
void execute_actions(sprite_instance* target, std::span<const uint8_t> code) {
    if (!target) return;
    std::shared_ptr<as_object> keep = target->weak_from_this().lock();
    run_scope scope;
    as_environment* env = target->get_environment();
    context ctx;
    ctx.env = env;
    ctx.this_obj = target;
    ctx.target = target;
    ctx.registers.resize(4);
    character* saved = env->get_target();
    // A null frame hides the locals of a function that is still running further out on the same
    // environment, for instance when it moves the timeline and frame scripts run.
    env->frames.push_back(nullptr);
    run(ctx, code);
    env->frames.pop_back();
    env->set_target(saved == target ? nullptr : saved);
}

// ---- mouse and drag ----

character* root::get_drag_character() const {
    // The drag holds its clip weakly, so when the clip is gone this gives null and update_drag
    // does nothing.
    std::shared_ptr<as_object> t = drag_.target.lock();
    return t ? t->to_character() : nullptr;
}

void root::start_drag(character* c, bool lock_center, const rect* constraint) {
    // The previous drag ends first, so there is at most one, and a null character simply stops
    // dragging.
    drag_ = drag_state();
    if (!c) return;
    drag_.target = c->weak_from_this();
    drag_.lock_center = lock_center;
    if (constraint) {
        drag_.has_constraint = true;
        drag_.constraint = *constraint;
    }
    // A clip's position is a translation in its parent's space, so the mouse is brought there too;
    // a root clip uses the identity matrix.
    matrix parent = c->get_parent() ? c->get_parent()->get_world_matrix() : matrix();
    point mouse = parent.transform_by_inverse({float(mouse_x_) * 20, float(mouse_y_) * 20});
    // Keeps the distance between clip and mouse: a clip at 300 grabbed with the mouse at 260 stays
    // 40 ahead. With lock_center its origin goes to the mouse itself.
    drag_.offset_x = lock_center ? 0 : c->m.m[0][2] - mouse.x;
    drag_.offset_y = lock_center ? 0 : c->m.m[1][2] - mouse.y;
    // Applied at once, so that locking and the constraint show before the mouse next moves.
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
        // std::clamp needs its low limit first, while a script may give the edges in either order;
        // hence the min and max.
        x = std::clamp(x, std::min(b.x_min, b.x_max), std::max(b.x_min, b.x_max));
        y = std::clamp(y, std::min(b.y_min, b.y_max), std::max(b.y_min, b.y_max));
    }
    c->m.m[0][2] = x;
    c->m.m[1][2] = y;
}

namespace {

// Does nothing for null or for an object that is not a sprite, so the caller need not check what
// it was tracking.
void fire(const std::shared_ptr<as_object>& o, const char* handler) {
    character* c = o ? o->to_character() : nullptr;
    sprite_instance* s = c ? c->to_sprite() : nullptr;
    if (s) call_method(s->get_environment(), s, handler, nullptr, 0);
}

}  // namespace

// Turns one mouse sample, in pixels, into handler calls by comparing the sprite under the mouse
// and button bit 0 with what was kept from the previous call. A movie must be set. The movie is
// held locally, since handlers run here may replace it.
void root::notify_mouse_state(int x, int y, int buttons) {
    std::shared_ptr<sprite_instance> movie = movie_;
    mouse_x_ = x;
    mouse_y_ = y;
    // The dragged clip moves before the hit test, so the test sees it in its new place.
    update_drag();
    character* hit = movie->get_topmost_mouse_entity(float(x) * 20, float(y) * 20);
    std::shared_ptr<as_object> over;
    // Held as a shared object, because the handlers fired below may remove sprites that are still
    // to be told something.
    if (hit && hit->to_sprite() && hit->can_handle_mouse_event()) over = hit->weak_from_this().lock();
    std::shared_ptr<as_object> active = mouse_active_.lock();
    bool down = buttons & 1, was_down = mouse_buttons_ & 1;
    // Stored before any handler runs, so the early returns below need no update of their own and
    // the next call compares against this sample.
    mouse_buttons_ = buttons;

    if (was_down && mouse_pressed_on_active_) {
        // While the button stays down, leaving the pressed sprite fires nothing and other sprites
        // are not told of the mouse.
        if (down) return;   // held: the pressed sprite keeps the mouse
        mouse_pressed_on_active_ = false;
        // Released over the same sprite it counts as a click. Elsewhere the old sprite hears
        // onReleaseOutside first, and then the one now under the mouse, if there is one, gets its
        // onRollOver, which was held back during the press.
        if (active && active == over) {
            fire(active, "onRelease");
        } else {
            if (active) fire(active, "onReleaseOutside");
            mouse_active_ = over;
            if (over) fire(over, "onRollOver");
        }
        run_queued_actions();
        return;
    }
    // The old sprite is left before the new one is entered. Either may be null when the mouse
    // comes from or goes to empty ground.
    if (active != over) {
        mouse_active_ = over;
        if (active) fire(active, "onRollOut");
        if (over) fire(over, "onRollOver");
    }
    // Needs the change from up to down, so moving onto a sprite with the button already held does
    // not press it. A sprite first reached by the press itself gets onRollOver and then onPress in
    // the same call.
    if (down && !was_down && over) {
        mouse_pressed_on_active_ = true;
        fire(over, "onPress");
    }
    run_queued_actions();
}

}  // namespace gameswf
