// The kit's font: a font a movie defines (DefineFont2 or DefineFont3, with its alignment zones),
// or one the program names for its own use, and the glyph-source selection behind it. A glyph is
// taken from the device fonts before the movie's outlines: first the player context's bitmap-font
// provider, then its TrueType provider (which draws from the glyph cache), and only then the
// outline the movie embeds for the character. A font whose player is gone, or has no context,
// answers from its outlines alone. Game thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flash_ui/swf/render_handler.h"
#include "flash_ui/swf/swf_shape.h"
#include "flash_ui/swf/swf_types.h"

namespace gameswf {

class player;
class player_context;

// One glyph as the text code draws it.
struct glyph {
    int glyph_index = -1;                       // outline index in the font; -1 for none
    float advance = 512;                        // get_glyph: units of 1024 to the em (x 20 for
                                                // DefineFont3); laid out: twips
    const shape_character_def* shape = nullptr; // the outline, or none
    bitmap_info* bitmap = nullptr;              // the texture holding the image, or none
    rect bounds;                                // placement of the image (see the providers)
    int fontsize = 0;                           // pixel size the image was made at
    void* provider_entity = nullptr;            // the face or bitmap font that gave the image
    uint16_t code = 0;
    int bitmap_kind = 0;                        // 2: an inline picture; 0: a font glyph
};

class font : public character_def {
public:
    kind get_kind() const override { return FONT; }
    font() = default;
    // A font of the program's own (no outlines) for that player's glyph providers.
    explicit font(player* owner);

    // The player whose context supplies the glyph providers (held weakly).
    void set_owner(std::weak_ptr<player*> owner) { owner_ = std::move(owner); }
    player_context* get_context() const;

    // Fills the glyph of a character at a pixel size from the first source that has it (bitmap
    // font, TrueType face, then the movie's outline); false when none has it (the glyph then keeps
    // advance 512 and index -1).
    bool get_glyph(glyph* out, uint16_t code, int font_size);
    // 1024 with a bitmap font; the TrueType face's units per em; else 1.
    float get_units_per_em();
    // 20 x the bitmap font's height; the TrueType face's ascender - descender; else 0.
    float get_height();
    // Ascent and descent as shares of the em, for laying lines out: the TrueType face's, the
    // movie's layout record's, else 0.8 and 0.2.
    void get_line_metrics(float& ascent, float& descent);
    // Glyph index of a character code, -1 when the font has none.
    int glyph_of(uint16_t code) const;

    std::string name;
    bool bold = false, italic = false, wide_codes = false, has_layout = false;
    bool em_20 = false;   // DefineFont3: outlines and advances at 20 times the 1024-unit em square
    std::vector<shape_character_def> glyphs;
    std::vector<uint16_t> codes;             // one per glyph
    float ascent = 0, descent = 0, leading = 0;
    std::vector<float> advances;             // one per glyph when has_layout
    struct kerning { uint16_t a, b; int16_t adjustment; };
    std::vector<kerning> kernings;
    // DefineFontAlignZones: the hint, then per glyph its zones {position, size} (16-bit floats as
    // read, half precision) for x and y.
    int csm_table_hint = 0;
    struct zone_data { float position, size; };
    struct zone_record { std::vector<zone_data> data; bool has_x = false, has_y = false; };
    std::vector<zone_record> zones;

private:
    std::weak_ptr<player*> owner_;
};

}  // namespace gameswf
