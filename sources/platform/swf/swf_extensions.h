// The program's own additions to the Flash player kit, kept apart from the kit's movie playing:
// the per-character override record (a colour transform, matrix and effect that the program set and
// that the movie's placing tags no longer change, plus a display callback), a character's effect
// (blend mode and filter list), bitmap characters made from the program's own textures, which
// take another character's place in its parent's display list. Game thread only.
#pragma once
#include <memory>
#include <vector>

#include "platform/swf/render_handler.h"
#include "platform/swf/swf_shape.h"
#include "platform/swf/swf_types.h"

namespace gameswf {

class character;

// One filter of a character's effect. The filter reader and the filter engine fill the rest;
// what the program changes at run time is the colour of drop shadows and glows.
struct filter {
    enum filter_type { DROP_SHADOW = 0, BLUR = 1, GLOW = 2, BEVEL = 3 };
    int type = DROP_SHADOW;
    rgba color{0, 0, 0, 255};
    float blur_x = 0, blur_y = 0, strength = 1;
    bool operator==(const filter&) const = default;
};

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

class root;

// The frame-buffer filter engine: draws a filtered character from a cached image of it instead of
// its display list, and refreshes those images before a frame (`run`). Its one instance lives in
// `s_instance`, null until an engine is made; while it is null, filtered characters draw
// unfiltered and nothing runs.
class filter_engine {
public:
    virtual ~filter_engine() = default;
    virtual void run(root* r) = 0;
    // True when the character was drawn from its cached image.
    virtual bool display_cached(character* c) = 0;
    static filter_engine* s_instance;
};

// A bitmap character made at run time from a bitmap (a loaded texture): drawn as one quad of the
// bitmap's size in pixels, from the character's origin.
std::shared_ptr<bitmap_character_def> make_bitmap_character(std::shared_ptr<bitmap_info> bitmap);

}  // namespace gameswf
