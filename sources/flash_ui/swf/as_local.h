// Helpers the ActionScript sources of the Flash kit share among themselves (values of objects,
// the root of a character, case-free names, the standard properties, variable lookup by name and
// path). Only the kit's own sources include this.
#pragma once
#include <string>

#include "flash_ui/swf/gameswf.h"

namespace gameswf::detail {

bool iequals(const std::string& a, const std::string& b);
bool istarts_with(const std::string& s, const char* prefix);
// The root the character's timeline belongs to; null for a character no longer on one.
root* root_of(character* c);
// A value naming the object: a character weakly, another object strongly (null when unowned).
as_value value_of(as_object* o);

// The standard properties by number, as getProperty and setProperty give them.
enum property_id { P_X, P_Y, P_XSCALE, P_YSCALE, P_CURRENTFRAME, P_TOTALFRAMES, P_ALPHA, P_VISIBLE, P_WIDTH,
                   P_HEIGHT, P_ROTATION, P_TARGET, P_FRAMESLOADED, P_NAME, P_DROPTARGET, P_URL, P_HIGHQUALITY,
                   P_FOCUSRECT, P_SOUNDBUFTIME, P_QUALITY, P_XMOUSE, P_YMOUSE, P_COUNT,
                   // reached by name only
                   P_PARENT = 100, P_ROOT, P_LEVEL0 };
// False when the character has no such property (get) or it is read-only (set).
bool get_property(character* c, int id, as_value* out);
bool set_property(character* c, int id, const as_value& v);

// Variables as a script running with these locals (null outside a function), this and target
// sees them: by plain name or by path ("a.b.c", "/a/b:c").
as_value get_var(as_environment::frame* locals, as_object* this_obj, character* target, const std::string& path);
void set_var(as_environment::frame* locals, as_object* this_obj, character* target, const std::string& path,
             const as_value& value);

}  // namespace gameswf::detail
