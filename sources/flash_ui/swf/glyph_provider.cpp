/*
 * Turns a font name, style, character code and pixel size into a texture and its placement, using
 * FreeType. A request goes from the font-file lookup to a face kept by key, then to a measurement
 * kept in that face, so repeated requests end in two map lookups. With a glyph cache only metrics
 * are taken here and the cache's texture is returned; without one the rendered coverage is copied
 * into a texture per character. Faces share ownership of the library, because FreeType must
 * outlive each face it opened.
 */
#include "flash_ui/swf/glyph_provider.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>

#include "flash_ui/swf/glyph_texture_cache.h"
#include "flash_ui/swf/swf_stream.h"

namespace gameswf {

namespace {
// Shared by all providers. Replacing it does not touch faces already found, which stay until
// clear_fonts.
fontfile_callback_fn s_fontfile_callback = nullptr;

// FreeType's measuring loads: outline and metrics only when the cache renders the image itself,
// else the rendered coverage bitmap.
constexpr FT_Int32 kLoadNoBitmap = 8;
constexpr FT_Int32 kLoadRender = 4;

// Largest font file read into memory (the memory route): 64 MB.
constexpr long kMaxFontFileBytes = 64L << 20;
}  // namespace

// Held through shared_ptr by the provider and by each face, so FT_Done_FreeType runs only after
// the last holder lets go.
class ft_library {
public:
    ft_library() { error = FT_Init_FreeType(&library); }
    ~ft_library() {
        if (!library) return;
        if (FT_Error e = FT_Done_FreeType(library)) std::fprintf(stderr, "can't close FreeType!  error = %d\n", e);
    }
    ft_library(const ft_library&) = delete;
    ft_library& operator=(const ft_library&) = delete;
    FT_Library library = nullptr;
    FT_Error error = 0;
};

void register_fontfile_callback(fontfile_callback_fn callback) { s_fontfile_callback = callback; }

bool call_fontfile_callback(const char* font, bool bold, bool italic, char* buffer, int size) {
    if (!font || !buffer || size <= 0) return false;
    std::memset(buffer, 0, size_t(size));
    if (!s_fontfile_callback || !s_fontfile_callback(font, bold, italic, buffer, size)) return false;
    // The buffer was zeroed, so a last byte that is still zero proves the path ended in time: with
    // 256 bytes, up to 255 characters fit.
    if (buffer[size - 1] != 0) {
        log_error("font file path of '%s' does not fit %d bytes\n", font, size);
        std::memset(buffer, 0, size_t(size));
        return false;
    }
    return true;
}

// `path` is written only on success; a caller's earlier value survives a failed lookup.
bool get_fontfile(const char* font, std::string& path, bool bold, bool italic) {
    char buffer[256];
    if (!call_fontfile_callback(font, bold, italic, buffer, int(sizeof buffer))) return false;
    path = buffer;
    return true;
}

std::string font_key(const std::string& name, bool bold, bool italic) {
    std::string key = name;
    if (bold) key += "B";
    if (italic) key += "I";
    return key;
}

// The face is closed in the body, before the members go: a face opened from memory still reads
// `file_data`, and FT_Done_Face needs the library that `library` keeps alive.
face_entity::~face_entity() {
    glyphs.clear();
    if (face) FT_Done_Face(face);
    face = nullptr;
}

glyph_provider::glyph_provider(int cache_width, int cache_height, bool open_from_memory)
    : library_(std::make_shared<ft_library>()), open_from_memory_(open_from_memory) {
    if (library_->error || !library_->library) {
        // The text falls back to the movie's own glyphs; the program goes on.
        std::fprintf(stderr, "can't init FreeType!  error = %d\n", library_->error);
        // A null handle is what has_freetype tests, and it also makes the library's destructor
        // skip the shutdown.
        library_->library = nullptr;
    }
    if (cache_width > 0 && cache_height > 0) cache_ = std::make_unique<glyph_texture_cache>(cache_width, cache_height);
}

glyph_provider::~glyph_provider() {
    faces_.clear();
    if (cache_) cache_->reset();
    cache_.reset();
    library_.reset();
    canvas_.reset();
}

bool glyph_provider::has_freetype() const { return library_ && library_->library; }

// Dropping the keys also drops the stored failures, so the next request asks the lookup again. A
// face someone still holds stays open until released.
void glyph_provider::clear_fonts() {
    faces_.clear();
    if (cache_) cache_->reset();
}

std::shared_ptr<face_entity> glyph_provider::get_face_entity(const std::string& name, bool bold, bool italic) {
    const std::string key = font_key(name, bold, italic);
    // A stored null counts as a hit, which is what keeps a missing font from being looked up and
    // logged again.
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    if (!has_freetype()) {
        faces_[key] = nullptr;   // said once, at start
        return nullptr;
    }
    std::string path;
    if (!get_fontfile(name.c_str(), path, bold, italic)) {
        log_error("can't find font file '%s'\n", name.c_str());
        faces_[key] = nullptr;
        return nullptr;
    }
    // Different keys can lead to one file, for example when the lookup ignores the bold flag; they
    // then share one face and its measured glyphs. Returning right after the insertion matters,
    // since inserting may rehash the map and invalidate the loop's iterator.
    for (const auto& [other, entity] : faces_)
        if (entity && entity->file_name == path) {
            faces_[key] = entity;
            return entity;
        }
    auto entity = std::make_shared<face_entity>();
    entity->file_name = path;
    entity->library = library_;
    // Starts as a failure, so a file that cannot be opened, is empty, is too long or reads short
    // ends in the error branch below without a separate check.
    FT_Error error = 1;
    if (open_from_memory_) {
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            long length = -1;
            if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
            if (length > 0 && length <= kMaxFontFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
                // FreeType does not copy this memory, so the buffer belongs to the entity and must
                // not be resized or freed while the face is open.
                entity->file_data.resize(size_t(length));
                if (std::fread(entity->file_data.data(), 1, size_t(length), f) == size_t(length))
                    error = FT_New_Memory_Face(library_->library, entity->file_data.data(), FT_Long(length), 0,
                                               &entity->face);
            }
            std::fclose(f);
        }
    } else {
        error = FT_New_Face(library_->library, path.c_str(), 0, &entity->face);
    }
    if (error || !entity->face) {
        // Kept as no face until the fonts are cleared: a missing file is reported once, not at
        // every character of every frame.
        log_error("some error opening font '%s'\n", path.c_str());
        entity->face = nullptr;
        faces_[key] = nullptr;
        return nullptr;
    }
    faces_[key] = entity;
    return entity;
}

bitmap_info* glyph_provider::get_char_image(uint16_t code, const std::string& name, bool bold, bool italic,
                                            int pixel_size, rect* bounds, float* advance) {
    std::shared_ptr<face_entity> entity = get_face_entity(name, bold, italic);
    // A pixel size below 1 has no image, and its advance (per pixel) would divide by zero.
    if (!entity || pixel_size < 1) return nullptr;
    // Code 65 at 16 pixels gives 0x00100041: the code in the low 16 bits, the size above it.
    const uint32_t glyph_key = uint32_t(code) | uint32_t(pixel_size) << 16;
    auto it = entity->glyphs.find(glyph_key);
    if (it == entity->glyphs.end()) {
        FT_Face face = entity->face;
        ++measure_loads_;
        // The size is state of the face, which serves every pixel size, so it is set before each
        // load. A failed load stores nothing, and the next request tries again.
        if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixel_size)) ||
            FT_Load_Char(face, code, cache_ ? kLoadNoBitmap : kLoadRender))
            return nullptr;
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        glyph_entity g;
        // FreeType's metrics are in 64ths of a pixel; the division drops the fraction, so 650
        // becomes 10 pixels.
        const long width = m.width / 64, height = m.height / 64;
        if (cache_) {
            int w = int(width) + 1, h = int(height) + 1;
            texture_cache::get_region_size_requirement(w, h);
            g.bounds.x_max = float(width) / float(w);
            g.bounds.y_max = float(height) / float(h);
        } else {
            // This bitmap belongs to the face's glyph slot and the next load overwrites it, so it
            // is copied at once.
            const FT_Bitmap& b = face->glyph->bitmap;
            std::unique_ptr<image_alpha> image = draw_bitmap(b.buffer, int(b.width), int(b.rows), b.pitch);
            if (render_handler* h = get_render_handler())
                g.bitmap.reset(h->create_bitmap_info_alpha(image->width, image->height, image->data()));
            g.bounds.x_max = float(b.width) / float(image->width);
            g.bounds.y_max = float(b.rows) / float(image->height);
        }
        // Bearings become fractions of the region: with x max 0.625, width 640 and bearing 64, x
        // min is -0.0625. An empty glyph such as a space has width 0 and would divide by zero.
        g.bounds.x_min = m.width > 0 ? -g.bounds.x_max * float(m.horiBearingX) / float(m.width) : 0.0f;
        g.bounds.y_min = m.height > 0 ? g.bounds.y_max * float(m.horiBearingY) / float(m.height) : 0.0f;
        // Converts 64ths of a pixel to 1024ths of an em, independent of size: 640 at 16 pixels and
        // 1280 at 32 pixels both give 640.
        g.advance = float(m.horiAdvance) * (16.0f / float(pixel_size));
        it = entity->glyphs.emplace(glyph_key, std::move(g)).first;
    }
    if (bounds) *bounds = it->second.bounds;
    if (advance) *advance = it->second.advance;
    return cache_ ? cache_->get_bitmap() : it->second.bitmap.get();
}

bool glyph_provider::get_face_metrics(const face_entity* entity, int& units_per_em, int& ascender, int& descender) {
    if (!entity || !entity->face) return false;
    units_per_em = entity->face->units_per_EM;
    ascender = entity->face->ascender;
    descender = entity->face->descender;
    return true;
}

std::unique_ptr<image_alpha> glyph_provider::draw_bitmap(const uint8_t* buffer, int width, int rows, int pitch) {
    auto power_of_two = [](int n, int least) {
        int p = 1;
        while (p < n || p < least) p <<= 1;
        return p;
    };
    // A 5 by 9 bitmap with pitch 5 gets an 8 by 16 image, and an empty one still gets 4 by 1, so
    // the divisions by the image's sides stay valid. Only `width` bytes of each row are copied,
    // leaving out the pitch's padding.
    const int w = power_of_two(std::max(pitch, width), 4), h = power_of_two(rows, 1);
    auto image = std::make_unique<image_alpha>(w, h);
    if (buffer)
        for (int y = 0; y < rows; ++y)
            std::memcpy(image->data() + size_t(y) * size_t(w), buffer + ptrdiff_t(y) * pitch, size_t(width));
    return image;
}

shape_character_def* glyph_provider::get_char_def(uint16_t, const char*, bool, bool, int, rect*, float*) {
    return nullptr;
}

// `user` must be the glyph_provider. The y sign flips because FreeType's y axis points up and
// Flash's points down; returning 0 tells FreeType to carry on with the outline.
int glyph_provider::move_to_callback(const FT_Vector_* to, void* user) {
    auto* p = static_cast<glyph_provider*>(user);
    if (p && p->canvas_ && to)
        p->canvas_->move_to(float(to->x) * p->outline_scale_, -float(to->y) * p->outline_scale_);
    return 0;
}

int glyph_provider::line_to_callback(const FT_Vector_* to, void* user) {
    auto* p = static_cast<glyph_provider*>(user);
    if (p && p->canvas_ && to)
        p->canvas_->line_to(float(to->x) * p->outline_scale_, -float(to->y) * p->outline_scale_);
    return 0;
}

int glyph_provider::conic_to_callback(const FT_Vector_* control, const FT_Vector_* to, void* user) {
    auto* p = static_cast<glyph_provider*>(user);
    if (p && p->canvas_ && control && to) {
        const float s = p->outline_scale_;
        p->canvas_->curve_to(float(control->x) * s, -float(control->y) * s, float(to->x) * s, -float(to->y) * s);
    }
    return 0;
}

int glyph_provider::cubic_to_callback(const FT_Vector_* control1, const FT_Vector_* control2, const FT_Vector_* to,
                                      void* user) {
    auto* p = static_cast<glyph_provider*>(user);
    if (p && p->canvas_ && control1 && control2 && to) {
        // One quadratic through the midpoint of the two cubic control points.
        const float s = p->outline_scale_;
        const float cx = (float(control1->x) + float(control2->x)) * 0.5f;
        const float cy = (float(control1->y) + float(control2->y)) * 0.5f;
        // The curve is an approximation, but its end point is exact, so the next segment still
        // joins. Controls (0, 30) and (30, 30) give the single control (15, 30) before scaling.
        p->canvas_->curve_to(cx * s, -cy * s, float(to->x) * s, -float(to->y) * s);
    }
    return 0;
}

}  // namespace gameswf
