// The bitmap-font glyph provider: fonts whose file (named by the program's font-file lookup)
// contains ".fnt" or ".FNT" are read as bitmap fonts, big-endian files of fixed-size glyph cells
// whose pixels are run-length coded 32-bit colours. The text asks this provider before the
// TrueType one; every name it has no bitmap font for is remembered as such (the lookup runs once
// per name and style until the fonts are cleared). Glyph images go to the bitmap glyph cache.
// A damaged file never reads or writes outside its buffers: a glyph that cannot be decoded is
// absent and the text falls back to the next glyph source. Game thread only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "flash_ui/swf/glyph_provider.h"
#include "flash_ui/swf/render_handler.h"
#include "flash_ui/swf/swf_types.h"

namespace gameswf {

class bitmap_glyph_provider;
class bitmap_glyph_texture_cache;

// One decoded glyph image: rows of `width` 32-bit pixels (p0 << 24 | p1 << 16 | p2 << 8 | p3 of the
// file's bytes), `pitch` bytes apart, top row first.
struct bitmap_glyph_data {
    int32_t pitch = 0, width = 0, height = 0;
    const uint32_t* pixels = nullptr;
};

struct bitmap_glyph_metrics {
    int32_t origin = 0;     // column of the glyph's origin in the cell
    int32_t baseline = 0;   // rows from the cell's top to the baseline
    int32_t width = 0, height = 0;   // the cell
    int32_t advance = 0;    // units of 1024 to the em
};

// Header fields of a bitmap font file, all big-endian 32-bit.
struct bitmap_font_header {
    uint32_t glyph_count = 0, cell_width = 0, cell_height = 0, baseline = 0, nominal_size = 0, letter_spacing = 0,
             first_code = 0;
};
inline constexpr size_t kBitmapFontHeaderBytes = 40;
// Largest cell side a bitmap font may have (pixels) and most glyphs it may hold.
inline constexpr uint32_t kMaxBitmapFontCell = 256;
inline constexpr uint32_t kMaxBitmapFontGlyphs = 65536;

class bitmap_font_entity {
public:
    bitmap_font_entity(bitmap_glyph_provider* provider, std::string file_name);
    virtual ~bitmap_font_entity();
    bitmap_font_entity(const bitmap_font_entity&) = delete;
    bitmap_font_entity& operator=(const bitmap_font_entity&) = delete;

    // Decodes one glyph (either output may be null); false when the font lacks it or it cannot
    // be decoded.
    virtual bool get_char_image(bitmap_glyph_data* image, uint16_t code, int size, bitmap_glyph_metrics* metrics) = 0;
    // The glyph cache's texture with the glyph's bounds (fractions of its cache region) and advance
    // (units of 1024 to the em, times 20); null when the font lacks the glyph or there is no glyph
    // cache (logged). Computed once per code and size.
    bitmap_info* get_char_image(uint16_t code, int size, rect* bounds, float* advance);
    // Copies `rows` rows of `row_bytes` bytes from a 4-byte-per-pixel image at pixel (x, y) into a
    // packed destination.
    static void copy_argb(const uint8_t* source, int x, int y, int source_pitch, uint8_t* destination, int row_bytes,
                          int rows);

    const std::string& get_file_name() const { return file_name_; }
    float get_height() const { return height_; }
    bitmap_glyph_provider* get_provider() const { return provider_; }

protected:
    bitmap_glyph_provider* provider_;
    std::string file_name_;
    std::unordered_map<uint32_t, glyph_entity> glyphs_;   // code | size << 16
    float height_ = 1.0f;
};

// Reads the files of the format above.
class default_bitmap_font_entity : public bitmap_font_entity {
public:
    default_bitmap_font_entity(bitmap_glyph_provider* provider, std::string file_name);
    ~default_bitmap_font_entity() override;

    bool get_char_image(bitmap_glyph_data* image, uint16_t code, int size, bitmap_glyph_metrics* metrics) override;
    using bitmap_font_entity::get_char_image;
    // False when the file could not be opened or its header or offset table is damaged (logged):
    // such a font has no glyphs.
    bool is_usable() const { return usable_; }
    const bitmap_font_header& header() const { return header_; }

private:
    // Offset table entry i (absolute file offset).
    uint32_t offset(uint32_t i) const;

    std::vector<uint32_t> pixels_;          // the decoded cell; grows, never shrinks
    std::vector<uint8_t> record_;           // one glyph record read from the file
    std::vector<uint8_t> header_bytes_;     // the header and the offset table
    std::unique_ptr<std::vector<uint8_t>> preloaded_;   // the rest of the file, when preloaded
    FILE* file_ = nullptr;
    uint64_t file_size_ = 0;
    bitmap_font_header header_;
    bool usable_ = false;
};

class bitmap_glyph_provider {
public:
    explicit bitmap_glyph_provider(bool preload);
    virtual ~bitmap_glyph_provider();
    bitmap_glyph_provider(const bitmap_glyph_provider&) = delete;
    bitmap_glyph_provider& operator=(const bitmap_glyph_provider&) = delete;

    // The bitmap font of a name and style, borrowed (the table holds it); null when the lookup
    // names no ".fnt" file. Keys compare without regard to case.
    bitmap_font_entity* get_font_entity(const std::string& name, bool bold, bool italic);
    // Drops every entry (the empty ones too) and empties the glyph cache.
    void clear_fonts();
    void set_texture_cache(std::unique_ptr<bitmap_glyph_texture_cache> cache);
    bitmap_glyph_texture_cache* get_texture_cache() const { return cache_.get(); }
    bool preload() const { return preload_; }

protected:
    virtual std::shared_ptr<bitmap_font_entity> get_font_entity_impl(const std::string& file_name) = 0;

private:
    std::unordered_map<std::string, std::shared_ptr<bitmap_font_entity>> fonts_;   // lower-case key
    bool preload_;
    std::unique_ptr<bitmap_glyph_texture_cache> cache_;
};

class default_bitmap_glyph_provider : public bitmap_glyph_provider {
public:
    using bitmap_glyph_provider::bitmap_glyph_provider;

protected:
    std::shared_ptr<bitmap_font_entity> get_font_entity_impl(const std::string& file_name) override;
};

}  // namespace gameswf
