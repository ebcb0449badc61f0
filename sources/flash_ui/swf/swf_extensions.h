// The program's own additions to the Flash player kit, kept apart from the kit's movie playing:
// the per-character override record (a colour transform, matrix and effect that the program set and
// that the movie's placing tags no longer change, plus a display callback), a character's effect
// (blend mode and filter list), bitmap characters made from the program's own textures, which
// take another character's place in its parent's display list. Game thread only.
#pragma once
#include <memory>
#include <vector>

#include "flash_ui/swf/render_handler.h"
#include "flash_ui/swf/swf_filters.h"
#include "flash_ui/swf/swf_shape.h"
#include "flash_ui/swf/swf_types.h"

namespace gameswf {

class character;

struct effect {
    int blend_mode = 0;
    std::vector<filter> filters;
    bool operator==(const effect&) const = default;
};

// What a display callback is given: the character and its world matrix and colour transform.
struct render_state {
    character* target = nullptr;
    matrix world;
    cxform world_cx;
};
using display_callback_fn = void (*)(render_state& state, void* user);

// The per-character override record: made on first use with identity transforms and nothing
// overridden. An overridden matrix or colour transform wins over every later placing tag.
struct character_custom {
    cxform cx;
    matrix m;
    effect fx;
    bool has_cxform = false;
    bool has_matrix = false;
    bool has_effect = false;
    display_callback_fn display_callback = nullptr;
    void* display_user = nullptr;
};

// A bitmap character made at run time from a bitmap (a loaded texture): drawn as one quad of the
// bitmap's size in pixels, from the character's origin.
std::shared_ptr<bitmap_character_def> make_bitmap_character(std::shared_ptr<bitmap_info> bitmap);

}  // namespace gameswf
