// Characters of the Flash kit as script objects: the standard properties (_x, _y, _xscale,
// _rotation, _alpha, _visible, _width, _currentframe, ...) read and written as members, named
// children as members, bounds, target paths, and the variables of a sprite's environment.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "flash_ui/swf/as_local.h"
#include "flash_ui/swf/gameswf.h"

namespace gameswf {

using namespace detail;

namespace {

// Keys must be lower case, because property_of is handed names already folded by as_key and looks
// them up as they are.
struct PropertyState {
    std::map<std::string, int> by_name;   // lower-case name -> property number; built on first use
} s_props;

// The order of the names must follow property_id, since the loop stores each index as the property
// number: "_xscale" stands at index 2, which is P_XSCALE. A property added to the enum before
// P_COUNT needs its name at the same place here, or the array ends in a null pointer that the loop
// would turn into a string.
void build_property_map() {
    static const char* const names[P_COUNT] = {
        "_x",        "_y",        "_xscale",      "_yscale", "_currentframe", "_totalframes", "_alpha",    "_visible",
        "_width",    "_height",   "_rotation",    "_target", "_framesloaded", "_name",        "_droptarget", "_url",
        "_highquality", "_focusrect", "_soundbuftime", "_quality", "_xmouse", "_ymouse"};
    for (int i = 0; i < P_COUNT; ++i) s_props.by_name[names[i]] = i;
    // These three are numbered from 100, outside the run the loop covers, so they are entered by
    // hand.
    s_props.by_name["_parent"] = P_PARENT;
    s_props.by_name["_root"] = P_ROOT;
    s_props.by_name["_level0"] = P_LEVEL0;
}

// Expects a key already in lower case. The -1 for other names lets the callers go on to ordinary
// members.
int property_of(const std::string& key) {
    if (s_props.by_name.empty()) build_property_map();
    auto it = s_props.by_name.find(key);
    return it == s_props.by_name.end() ? -1 : it->second;
}

}  // namespace

// Emptying the map is enough: the next property_of finds it empty and builds it again.
void clear_standard_property_map() { s_props.by_name.clear(); }

bool detail::iequals(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The casts matter because std::tolower is undefined for negative values, which a plain char
    // above 127 may have.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool detail::istarts_with(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    return s.size() >= n && iequals(s.substr(0, n), prefix);
}

// The walk starts at the character itself, so a sprite answers with its own root and any other
// character with that of its nearest sprite ancestor.
root* detail::root_of(character* c) {
    for (character* p = c; p; p = p->get_parent())
        if (sprite_instance* s = p->to_sprite()) return s->get_root();
    return nullptr;
}

as_value detail::value_of(as_object* o) {
    if (!o) return as_value::null();
    if (character* c = o->to_character()) return as_value(c);
    // Joins the ownership the object already has. A new shared_ptr made from the raw pointer would
    // be a second owner and delete the object twice.
    std::shared_ptr<as_object> held = o->weak_from_this().lock();
    return held ? as_value(held) : as_value::null();
}

// ---- characters as script objects ----

namespace {

// Scales the whole first column by one ratio, so its direction, and with it the rotation, is kept:
// going from scale 2 to scale 1 halves both entries.
void set_x_scale(matrix& m, float scale) {
    float current = m.get_x_scale();
    if (current > 0) {
        m.m[0][0] *= scale / current;
        m.m[1][0] *= scale / current;
    } else {
        // Without a positive scale there is nothing to divide by and no direction to keep, so the
        // column starts again along the x axis.
        m.m[0][0] = scale;
        m.m[1][0] = 0;
    }
}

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

// Read from the first column only and given between -180 and 180, so a rotation set to 270 reads
// back as about -90.
float rotation_degrees(const matrix& m) { return std::atan2(m.m[1][0], m.m[0][0]) * 180.0f / float(M_PI); }

// A rotation can make any corner the outermost one, so all four are transformed: a 100 by 50 box
// turned by 90 degrees becomes 50 by 100.
rect transformed_bounds(const matrix& m, const rect& r) {
    point corners[4] = {m.transform({r.x_min, r.y_min}), m.transform({r.x_max, r.y_min}),
                        m.transform({r.x_min, r.y_max}), m.transform({r.x_max, r.y_max})};
    // Starting from a real corner and not from zero keeps the origin out of the box when the shape
    // lies away from it.
    rect out{corners[0].x, corners[0].x, corners[0].y, corners[0].y};
    for (const point& p : corners) {
        out.x_min = std::min(out.x_min, p.x);
        out.x_max = std::max(out.x_max, p.x);
        out.y_min = std::min(out.y_min, p.y);
        out.y_max = std::max(out.y_max, p.y);
    }
    return out;
}

// The topmost character ends the walk without adding its name, so it gives "/" itself, and "btn"
// inside "menu" gives "/menu/btn".
std::string slash_path(character* c) {
    std::vector<std::string> names;
    for (character* p = c; p && p->get_parent(); p = p->get_parent()) names.push_back(p->name);
    if (names.empty()) return "/";
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) out += "/" + *it;
    return out;
}

}  // namespace

// Positions and bounds are kept in twips, 20 to a pixel, and scales and alpha as fractions that
// scripts see as percentages: an x of 300 reads as 15, an alpha of 0.5 as 50. For an id outside
// the switch, out is left untouched.
bool detail::get_property(character* c, int id, as_value* out) {
    sprite_instance* s = c->to_sprite();
    switch (id) {
        case P_X: *out = as_value(double(c->m.m[0][2]) / 20.0); return true;
        case P_Y: *out = as_value(double(c->m.m[1][2]) / 20.0); return true;
        case P_XSCALE: *out = as_value(double(c->m.get_x_scale()) * 100.0); return true;
        case P_YSCALE: *out = as_value(double(c->m.get_y_scale()) * 100.0); return true;
        // Frames count from 0 inside and from 1 for scripts. A character that is not a sprite
        // gives 0.
        case P_CURRENTFRAME: *out = as_value(s ? s->get_current_frame() + 1 : 0); return true;
        case P_TOTALFRAMES:
        case P_FRAMESLOADED: *out = as_value(s ? s->get_frame_count() : 0); return true;
        case P_ALPHA: *out = as_value(double(c->cx.m[3][0]) * 100.0); return true;
        case P_VISIBLE: *out = as_value(c->get_visible()); return true;
        case P_WIDTH:
        case P_HEIGHT: {
            rect r;
            if (!c->get_bounds(r)) {
                *out = as_value(0);
                return true;
            }
            // The bounds are in the character's own space, so its own matrix is applied and those
            // of its parents are not: a scaled parent does not change _width.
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
            // The mouse is in pixels, so it is brought to twips before the inverse world matrix
            // takes it into the character's space, and the result is divided by 20 again.
            root* r = root_of(c);
            point p = r ? point{float(r->get_mouse_x()) * 20, float(r->get_mouse_y()) * 20} : point{};
            point local = c->get_world_matrix().transform_by_inverse(p);
            *out = as_value(double(id == P_XMOUSE ? local.x : local.y) / 20.0);
            return true;
        }
        case P_PARENT: *out = c->get_parent() ? as_value(c->get_parent()) : as_value(); return true;
        case P_ROOT:
        case P_LEVEL0: *out = as_value(c->get_root_character()); return true;
        default: return false;
    }
}

// True means the property can be written, not that it changed: a numeric property given NaN or
// infinity keeps its old value and still returns true. False is left for read-only and unknown
// ids, which character::set_member passes on as a failure.
bool detail::set_property(character* c, int id, const as_value& v) {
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
            if (!finite || d < 0 || !c->get_bounds(r)) return true;
            rect t = transformed_bounds(c->m, r);
            float now = id == P_WIDTH ? t.x_max - t.x_min : t.y_max - t.y_min;
            // No factor can stretch an empty extent, and dividing by it would put an infinity into
            // the matrix.
            if (now <= 0) return true;
            // For an unrotated character 100 pixels wide, setting _width to 50 gives 1000 / 2000 =
            // 0.5, and the x scale is halved.
            float factor = float(d * 20.0) / now;
            if (id == P_WIDTH)
                set_x_scale(c->m, c->m.get_x_scale() * factor);
            else
                set_y_scale(c->m, c->m.get_y_scale() * factor);
            return true;
        }
        case P_ROTATION: {
            if (!finite) return true;
            // Both scales must be read before the entries below are overwritten, as they are
            // computed from them.
            float sx = c->m.get_x_scale(), sy = c->m.get_y_scale();
            float a = float(std::fmod(d, 360.0) * M_PI / 180.0);
            // The y column is rebuilt at right angles to the x column, so a skew does not survive.
            // With scales 2 and 3, 90 degrees gives the columns (0, 2) and (-3, 0).
            c->m.m[0][0] = sx * std::cos(a);
            c->m.m[1][0] = sx * std::sin(a);
            c->m.m[0][1] = -sy * std::sin(a);
            c->m.m[1][1] = sy * std::cos(a);
            return true;
        }
        // Children are looked up by their current name, so paths follow the new name from the next
        // lookup on.
        case P_NAME: c->name = v.to_string(); return true;
        default: return false;
    }
}

// Only a shape definition carries bounds here. For others the result is false and out is not
// written, so callers must test it first.
bool character::get_bounds(rect& out) {
    if (def_ && def_->get_kind() == character_def::SHAPE) {
        out = static_cast<const shape_character_def&>(*def_).bounds;
        return true;
    }
    return false;
}

bool character::set_member(const std::string& name, const as_value& value) {
    int id = property_of(as_key(name));
    if (id >= 0 && set_property(this, id, value)) return true;
    // A read-only property is refused, not stored as an ordinary member: get_member asks the
    // properties first, so the stored value would never be seen.
    if (id >= 0) return false;
    return as_object::set_member(name, value);
}

// value may be null when the caller only asks whether the member exists; the local then takes the
// write.
bool character::get_member(const std::string& name, as_value* value) {
    as_value ignored;
    as_value* out = value ? value : &ignored;
    int id = property_of(as_key(name));
    if (id >= 0 && get_property(this, id, out)) return true;
    return as_object::get_member(name, out);
}

// "_level0" stands for the topmost character, whose own name is not used: "btn" inside "menu"
// gives "_level0.menu.btn". as_value::to_string hands this text to scripts, and find_target can
// walk it back because it knows "_level0" as a step.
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

// Joins the children's boxes, each moved by the child's matrix into this sprite's space; nested
// sprites do the same through their own get_bounds. Children without bounds are skipped, and if
// none has bounds, out stays unwritten.
bool sprite_instance::get_bounds(rect& out) {
    bool any = false;
    for (const auto& c : list_) {
        rect r;
        if (!c->get_bounds(r)) continue;
        rect t = transformed_bounds(c->m, r);
        // The first box replaces out outright, since callers pass a rectangle whose contents mean
        // nothing yet.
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
    // The flag only records that a handler was assigned; the handler itself is stored by the call
    // below.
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
    if (character::get_member(name, out)) return true;
    // Children come last, so a standard property or a stored variable hides a child of the same
    // name. Among children with equal names the first in the list wins.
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
    if (path.is_object()) return path.to_character();
    if (!self) return nullptr;
    std::string p = path.to_string();
    // Needed because to_string has turned these values into the words "undefined" and "null",
    // which would be searched for as names.
    if (path.is_undefined() || path.is_null()) return nullptr;
    character* at = self;
    size_t pos = 0;
    if (!p.empty() && p[0] == '/') {
        at = self->get_root_character();
        pos = 1;
    }
    // One slash anywhere makes slashes the separators of the whole path; otherwise dots are.
    bool slashes = p.find('/') != std::string::npos;
    while (at && pos <= p.size()) {
        size_t end = slashes ? p.find('/', pos) : p.find('.', pos);
        if (end == std::string::npos) end = p.size();
        std::string segment = p.substr(pos, end - pos);
        pos = end + 1;
        // A slash path may still use dots inside a segment ("_root.menu/btn" is not one of them,
        // but "../menu.btn" is): walk those as their own steps.
        std::vector<std::string> steps;
        // ".." must stay whole: cut at its dots it would become three empty steps, which are
        // skipped, and the move to the parent would be lost.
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
            // Empty steps stay where they are, so doubled or trailing separators do no harm and an
            // empty path gives the starting character.
            if (key.empty() || key == "." || key == "this") continue;
            if (key == ".." || key == "_parent") {
                at = at->get_parent();
            } else if (key == "_root" || key == "_level0") {
                at = at->get_root_character();
            } else {
                as_value v;
                // A member that exists but is not a character ends the walk with null.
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
    // The order decides which value hides which: the word "this", the locals, "_global", the
    // target's members and last the global object's members. A name found nowhere gives undefined.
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
    // The last colon wins over dots, so "/a/b:c" gives "/a/b" and "c". Without one the last dot
    // splits, and "a.b.c" gives "a.b" and "c".
    size_t colon = path.rfind(':');
    if (colon != std::string::npos) {
        target = path.substr(0, colon);
        var = path.substr(colon + 1);
        return true;
    }
    size_t dot = path.rfind('.');
    // A slash path without a colon is not split, since it names a character and not a variable in
    // one. A dot at the very start does not split either.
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
    // An empty target part, as in ":c", means the target itself.
    if (path.empty()) return target;
    if (path.find('/') != std::string::npos || !target) return target ? target->find_target(as_value(path)) : nullptr;
    size_t dot = path.find('.');
    std::string first = path.substr(0, dot);
    // Trying variables first lets a path start at a plain object held in a local or global;
    // find_target can reach only characters.
    as_value v = lookup(locals, this_obj, target, first);
    as_object* at = v.to_object();
    if (!at) at = target->find_target(as_value(first));
    while (at && dot != std::string::npos) {
        size_t next = path.find('.', dot + 1);
        std::string step = path.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
        dot = next;
        std::string key = as_key(step);
        // Only characters have a place on a timeline, so on any other object these steps end the
        // search with null.
        if (key == "_parent" || key == "_root" || key == "_level0") {
            character* c = at->to_character();
            if (!c) return nullptr;
            at = key == "_parent" ? c->get_parent() : c->get_root_character();
            continue;
        }
        as_value m;
        // A missing member leaves m undefined, to_object then gives null, and the loop stops.
        at->get_member(step, &m);
        at = m.to_object();
    }
    return at;
}

}  // namespace

as_value detail::get_var(as_environment::frame* locals, as_object* this_obj, character* target, const std::string& path) {
    std::string t, var;
    if (split_path(path, t, var)) {
        as_object* o = resolve_object(locals, this_obj, target, t);
        as_value v;
        // When the target part leads nowhere the value stays undefined; set_var drops the write in
        // the same case.
        if (o) o->get_member(var, &v);
        return v;
    }
    if (path.find('/') != std::string::npos) {
        character* c = target ? target->find_target(as_value(path)) : nullptr;
        return c ? as_value(c) : as_value();
    }
    return lookup(locals, this_obj, target, path);
}

void detail::set_var(as_environment::frame* locals, as_object* this_obj, character* target,
                     const std::string& path, const as_value& value) {
    std::string t, var;
    if (split_path(path, t, var)) {
        if (as_object* o = resolve_object(locals, this_obj, target, t)) o->set_member(var, value);
        return;
    }
    std::string key = as_key(path);
    // Only a local that already exists is overwritten. A new name becomes a member of the target
    // instead; set_local is what creates locals.
    if (locals) {
        auto it = locals->locals.find(key);
        if (it != locals->locals.end()) {
            it->second = value;
            return;
        }
    }
    if (target) target->set_member(path, value);
}

character* as_environment::get_target() const { return target_ ? target_ : owner_; }

as_value as_environment::get_variable(const std::string& path) const {
    // Only the innermost frame's locals are seen, not those of its callers. With no object passed
    // for this, the word "this" gives the target.
    return get_var(frames.empty() ? nullptr : frames.back(), nullptr, get_target(), path);
}

void as_environment::set_variable(const std::string& path, const as_value& value) {
    set_var(frames.empty() ? nullptr : frames.back(), nullptr, get_target(), path, value);
}

// Inside a function this creates or replaces a local in the innermost frame; outside one the value
// becomes a member of the target.
void as_environment::set_local(const std::string& name, const as_value& value) {
    frame* f = frames.empty() ? nullptr : frames.back();
    if (f)
        f->locals[as_key(name)] = value;
    else if (character* t = get_target())
        t->set_member(name, value);
}

}  // namespace gameswf
