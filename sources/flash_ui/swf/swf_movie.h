// A loaded movie definition: the header, the dictionary of characters (shapes, bitmaps, sprites,
// fonts, texts, edit texts), exports, and the timelines of the movie and its sprites as lists of
// control tags per frame. Parsed once from bytes; shared by the player's instances. A damaged movie
// is refused whole (null from load_movie_definition, with a log line): nothing half-loaded remains.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "flash_ui/swf/render_handler.h"
#include "flash_ui/swf/swf_filters.h"
#include "flash_ui/swf/swf_font.h"
#include "flash_ui/swf/swf_shape.h"
#include "flash_ui/swf/swf_stream.h"
#include "flash_ui/swf/swf_types.h"

namespace gameswf {

// One PlaceObject record (tags 4, 26, 70).
struct place_record {
    int depth = 0;
    bool move = false;             // modifies the character at the depth
    bool has_character = false;
    int character_id = 0;
    bool has_matrix = false;
    matrix m;
    bool has_cxform = false;
    cxform cx;
    bool has_ratio = false;
    int ratio = 0;
    bool has_name = false;
    std::string name;
    bool has_clip_depth = false;
    int clip_depth = 0;
    bool has_blend_mode = false;
    int blend_mode = 0;
    bool has_visible = false;
    bool visible = true;
    bool has_filters = false;        // PlaceObject3 with a filter list
    std::vector<filter> filters;
};

// What happens at a frame, in tag order.
struct frame_tag {
    enum kind_t { PLACE, REMOVE, ACTION } kind = PLACE;
    place_record place;              // PLACE
    int depth = 0;                   // REMOVE
    std::vector<uint8_t> actions;    // ACTION: the action record bytes
};

struct timeline {
    int frame_count = 0;                          // frames actually read (at least 1)
    std::vector<std::vector<frame_tag>> frames;   // frame_count entries
    std::map<std::string, int> labels;            // label -> 0-based frame
    // 0-based frame of a label: exact match first, then ignoring case; -1 when none.
    int find_label(const char* label) const;
};

class sprite_definition : public character_def {
public:
    kind get_kind() const override { return SPRITE; }
    timeline tl;
};

// DefineEditText record.
class edit_text_definition : public character_def {
public:
    kind get_kind() const override { return EDIT_TEXT; }
    rect bounds;
    bool word_wrap = false, multiline = false, password = false, read_only = false, auto_size = false;
    bool no_select = false, border = false, html = false, use_outlines = false;
    int font_id = -1;           // -1 when none
    std::string font_class;
    float text_height = 0;      // twips
    rgba color{0, 0, 0, 255};
    int max_length = 0;
    int align = 0;              // 0 left, 1 right, 2 centre, 3 justify
    float left_margin = 0, right_margin = 0, indent = 0, leading = 0;
    std::string variable_name;
    std::string initial_text;
};

// DefineText / DefineText2 record.
class text_definition : public character_def {
public:
    kind get_kind() const override { return TEXT; }
    struct glyph_entry { int index; float advance; };
    struct record {
        int font_id = -1;
        rgba color;
        bool has_x = false, has_y = false;
        float x = 0, y = 0, height = 0;
        std::vector<glyph_entry> glyphs;
    };
    rect bounds;
    matrix m;
    std::vector<record> records;
};

class movie_definition {
public:
    swf_header header;
    rgba background{255, 255, 255, 255};
    timeline tl;
    std::map<int, std::shared_ptr<character_def>> dictionary;
    std::map<std::string, int> exports;   // export name -> character id

    std::shared_ptr<character_def> get_character(int id) const;
    std::shared_ptr<bitmap_character_def> get_bitmap_character(int id) const;
    // The font of that id, null when the id names none or another kind.
    std::shared_ptr<font> get_font(int id) const;
    // Every bitmap of the dictionary (texture unloading and forcing).
    std::vector<std::shared_ptr<bitmap_info>> bitmaps() const;
    int get_width_pixels() const { return int((header.frame_size.x_max - header.frame_size.x_min) / 20.0f); }
    int get_height_pixels() const { return int((header.frame_size.y_max - header.frame_size.y_min) / 20.0f); }
};

// Parses a whole SWF file (compressed or not). Null with a log line when the header, a tag
// length, a record or a style index is damaged, or a tag refers to what the dictionary lacks.
std::shared_ptr<movie_definition> load_movie_definition(std::span<const uint8_t> file);

// Exported bitmaps are offered to this loader while a movie loads: it may return a texture of its
// own that the bitmap then draws (the record is copied at once; null keeps the movie's pixels).
using texture_loader_fn = video_texture* (*)(const char* name, int width, int height);
void register_texture_loader_callback(texture_loader_fn callback);

// Most frames a timeline may have (the header's frame count is 16 bits).
inline constexpr size_t kMaxFrames = 65535;

// Largest bitmap side the loaders accept, in pixels.
inline constexpr int kMaxBitmapSide = 4096;
// Most bytes of decoded pixels (4 a pixel) the bitmaps of one movie may hold together: a few bytes
// of tag can claim a picture of 64 MB, so a damaged movie could otherwise ask for gigabytes.
inline constexpr size_t kMaxMovieBitmapBytes = size_t(128) << 20;
// Most triangles the shapes and glyphs of one movie may make together: a few bytes of edges can
// ask for many triangles, so a damaged movie of many shapes could otherwise fill the memory.
inline constexpr size_t kMaxMovieTriangles = 4000000;

}  // namespace gameswf
