// The TrueType glyph provider: owns FreeType, opens one face per font file (found by font name
// and style through the program's font-file lookup), measures single characters at a pixel size
// and hands the text code either the glyph cache's texture with the character's placement in it
// (the cache renders the image on demand) or, without a cache, a small alpha texture of the
// character's own. One provider per player context. When FreeType cannot start, or a font file is
// missing or refused, that is logged once and the provider answers with no face, so the text falls
// back to the next glyph source; nothing ends the program. Game thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "flash_ui/swf/render_handler.h"
#include "flash_ui/swf/swf_types.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct FT_Vector_;

namespace gameswf {

class glyph_texture_cache;
class shape_character_def;

// The kit's per-glyph entry, shared with the bitmap-font provider: written once when made.
struct glyph_entity {
    std::shared_ptr<bitmap_info> bitmap;   // the character's own texture (no glyph cache only)
    float advance = 0;                     // units of 1024 to the em
    rect bounds;                           // placement in the texture region (fractions, see below)
};

// The program's font-file lookup: writes the path of the file of a font name into `buffer`
// (`size` bytes, zero-filled by the caller) and returns true. Style flags as asked.
using fontfile_callback_fn = bool (*)(const char* font, bool bold, bool italic, char* buffer, int size);
void register_fontfile_callback(fontfile_callback_fn callback);
// Asks the lookup with a zero-filled buffer of `size` bytes. False with no lookup registered, when
// it answers false, or (logged) when its path fills the whole buffer with no end: a cut path could
// name another file.
bool call_fontfile_callback(const char* font, bool bold, bool italic, char* buffer, int size);
// The path of a font's file in `path` (asked with a 256-byte buffer); false for a null name or
// when the lookup gives none.
bool get_fontfile(const char* font, std::string& path, bool bold, bool italic);

// A font key: the name, then "B" when bold, then "I" when italic.
std::string font_key(const std::string& name, bool bold, bool italic);

class ft_library;   // FreeType's library, kept alive by the provider and by every face it opened

// One open face of a font file.
class face_entity {
public:
    face_entity() = default;
    ~face_entity();
    face_entity(const face_entity&) = delete;
    face_entity& operator=(const face_entity&) = delete;

    std::string file_name;                              // the path the face was opened from
    std::vector<uint8_t> file_data;                     // the whole file (read into memory) or empty
    FT_FaceRec_* face = nullptr;
    std::unordered_map<uint32_t, glyph_entity> glyphs;  // code | pixel size << 16
    std::shared_ptr<ft_library> library;
};

// Where the outline callbacks draw (nothing registers them in this system).
class outline_canvas {
public:
    virtual ~outline_canvas() = default;
    virtual void move_to(float x, float y) = 0;
    virtual void line_to(float x, float y) = 0;
    virtual void curve_to(float cx, float cy, float ax, float ay) = 0;
};

class glyph_provider {
public:
    // Starts FreeType and, when both sizes are above 0, makes a glyph texture cache of that many
    // pixels. With `open_from_memory` a font file is read whole and the face opened from memory.
    glyph_provider(int cache_width, int cache_height, bool open_from_memory);
    ~glyph_provider();
    glyph_provider(const glyph_provider&) = delete;
    glyph_provider& operator=(const glyph_provider&) = delete;

    // The face of a font and style, opened on first use and shared by every key whose lookup gives
    // the same file; null when the font has no file or its file cannot be opened (each logged once
    // per key: the answer is kept until clear_fonts).
    std::shared_ptr<face_entity> get_face_entity(const std::string& name, bool bold, bool italic);
    // The texture holding the character (the cache's, or its own without a cache) with its
    // placement and advance; null when the face or the character is missing. Each character and
    // pixel size is measured by FreeType once per face.
    //   bounds, with a cache: x max, y max the share of the character's region it fills; x min =
    //   -x max * bearing x / width and y min = y max * bearing y / height (0 for an empty extent).
    bitmap_info* get_char_image(uint16_t code, const std::string& name, bool bold, bool italic, int pixel_size,
                                rect* bounds, float* advance);
    // A coverage bitmap copied into the top-left corner of a cleared alpha image whose sides are
    // powers of two (at least 4 wide).
    static std::unique_ptr<image_alpha> draw_bitmap(const uint8_t* buffer, int width, int rows, int pitch);
    // Glyph outlines are never turned into shapes: always null.
    shape_character_def* get_char_def(uint16_t code, const char* name, bool bold, bool italic, int pixel_size,
                                      rect* bounds, float* advance);
    // FreeType outline-decomposition callbacks onto the outline canvas: (x, y) -> (x s, -y s).
    static int move_to_callback(const FT_Vector_* to, void* user);
    static int line_to_callback(const FT_Vector_* to, void* user);
    static int conic_to_callback(const FT_Vector_* control, const FT_Vector_* to, void* user);
    static int cubic_to_callback(const FT_Vector_* control1, const FT_Vector_* control2, const FT_Vector_* to,
                                 void* user);
    void set_outline_canvas(std::shared_ptr<outline_canvas> canvas, float scale) {
        canvas_ = std::move(canvas);
        outline_scale_ = scale;
    }

    // The face's units per em, ascender and descender (font units); false for no face.
    static bool get_face_metrics(const face_entity* face, int& units_per_em, int& ascender, int& descender);

    // Drops every face (and the answers kept for missing fonts) and empties the glyph cache.
    void clear_fonts();
    glyph_texture_cache* get_texture_cache() const { return cache_.get(); }
    bool has_freetype() const;
    // FreeType glyph loads made by the measuring so far (for tests).
    int measure_loads() const { return measure_loads_; }

private:
    std::shared_ptr<ft_library> library_;
    float outline_scale_ = 0;
    bool open_from_memory_;
    std::shared_ptr<outline_canvas> canvas_;
    std::unordered_map<std::string, std::shared_ptr<face_entity>> faces_;   // a key may hold none
    std::unique_ptr<glyph_texture_cache> cache_;
    int measure_loads_ = 0;
};

}  // namespace gameswf
