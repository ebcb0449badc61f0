// Text drawing of the Flash kit: glyph records (the laid-out runs of glyphs of a static text or an
// edit text) drawn as textured quads from the glyph caches, with the movie's outlines only as a
// fallback, and the filter passes of an edit text (glow, drop shadow, blur) drawn as extra passes
// of the same records from the glyph cache's pre-blurred variants. The edit-text layout (fonts per
// run, word wrap, alignment, margins and leading) is here too; the text instances themselves are
// declared with the other characters (gameswf.h). Game thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "flash_ui/swf/swf_font.h"
#include "flash_ui/swf/swf_html.h"
#include "flash_ui/swf/swf_types.h"

namespace gameswf {

class character;
class movie_definition;

struct text_style {
    int font_id = -1;
    std::shared_ptr<font> fnt;          // resolved from font_id on first use when font_by_id
    rgba color{0, 0, 0, 255};
    bool underline = false;
    float x_offset = 0, y_offset = 0;   // twips: the pen's new place when the flags are set
    float text_height = 0;              // twips
    bool has_x_offset = false, has_y_offset = false;
    bool font_by_id = true;
};

struct text_glyph_record {
    text_style style;
    std::vector<glyph> glyphs;          // advances in twips
    std::shared_ptr<const void> keep;   // keeps an inline picture's bitmap alive
};

// Draws the records under the character's world matrix concatenated with `m`, in the character's
// world colour transform, from the glyph caches of its player's context. With `color` the glyphs
// (not the outlines) take its red, green and blue and the product of the alphas. A non-zero glow
// or blur draws the glyph cache's variant of every glyph image (the passes of a filter). A record
// whose font id names no font is logged and skipped.
void display_glyph_records(const matrix& m, character* c, std::vector<text_glyph_record>& records,
                           const movie_definition* movie, const rgba* color, uint8_t glow_radius, uint8_t blur_x,
                           uint8_t blur_y);

// Left gutter and top gutter of an edit text's bounds (2 pixels), in twips.
inline constexpr float kEditTextGutter = 40.0f;

}  // namespace gameswf
