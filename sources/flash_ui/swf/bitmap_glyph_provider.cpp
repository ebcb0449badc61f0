/*
 * Finds bitmap fonts by name and style and decodes their run-length coded glyph cells. The
 * provider fills its table of fonts on first request and hands out borrowed pointers into it. A
 * font checks its file once, while being built, and then decodes single cells on demand, from
 * memory or from the open file. Bounds and advances are kept per font, while pixels are decoded
 * again when the glyph cache needs them.
 */
#include "flash_ui/swf/bitmap_glyph_provider.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "flash_ui/swf/bitmap_glyph_texture_cache.h"
#include "flash_ui/swf/swf_stream.h"

namespace gameswf {

namespace {

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// ---- entity ----

bitmap_font_entity::bitmap_font_entity(bitmap_glyph_provider* provider, std::string file_name)
    : provider_(provider), file_name_(std::move(file_name)) {}

bitmap_font_entity::~bitmap_font_entity() = default;

bitmap_info* bitmap_font_entity::get_char_image(uint16_t code, int size, rect* bounds, float* advance) {
    const uint32_t key = uint32_t(code) | uint32_t(size) << 16;
    auto it = glyphs_.find(key);
    if (it == glyphs_.end()) {
        bitmap_glyph_metrics m;
        // Passing no image asks for the metrics alone. A failure is not remembered, so it is tried
        // again at the next call.
        if (!get_char_image(nullptr, code, size, &m)) return nullptr;
        if (!provider_ || !provider_->get_texture_cache()) {
            log_error("bitmap texture cache not initialized\n");
            return nullptr;
        }
        if (m.width <= 0 || m.height <= 0) return nullptr;
        glyph_entity g;
        // The extra column and row match what add_glyph_region reserves, so the fractions fit the
        // region the cache hands out. With a 32-pixel cell whose region width comes out as 64,
        // x_max is 0.5, and an origin of 8 gives x_min 0.125.
        int w = m.width + 1, h = m.height + 1;
        texture_cache::get_region_size_requirement(w, h);
        g.bounds.x_max = float(m.width) / float(w);
        g.bounds.y_max = float(m.height) / float(h);
        g.bounds.x_min = g.bounds.x_max * (float(m.origin) / float(m.width));
        g.bounds.y_min = g.bounds.y_max * (float(m.baseline) / float(m.height));
        g.advance = float(m.advance) * 20.0f;
        it = glyphs_.emplace(key, std::move(g)).first;
    }
    if (bounds) *bounds = it->second.bounds;
    if (advance) *advance = it->second.advance;
    return provider_->get_texture_cache()->get_bitmap();
}

// The caller must keep the rectangle inside the source. With x 3, y 2 and a source pitch of 128,
// copying starts at source byte 268.
void bitmap_font_entity::copy_argb(const uint8_t* source, int x, int y, int source_pitch, uint8_t* destination,
                                   int row_bytes, int rows) {
    if (!source || !destination || row_bytes <= 0) return;
    for (int r = 0; r < rows; ++r)
        std::memcpy(destination + ptrdiff_t(r) * row_bytes, source + ptrdiff_t(y + r) * source_pitch + ptrdiff_t(x) * 4,
                    size_t(row_bytes));
}

// Each failure returns with usable_ still false, so the object exists but yields no glyphs; the
// destructor closes a file left open.
default_bitmap_font_entity::default_bitmap_font_entity(bitmap_glyph_provider* provider, std::string file_name)
    : bitmap_font_entity(provider, std::move(file_name)) {
    file_ = std::fopen(file_name_.c_str(), "rb");
    if (!file_) {
        log_error("bitmap font '%s' cannot be opened\n", file_name_.c_str());
        return;
    }
    long size = -1;
    if (std::fseek(file_, 0, SEEK_END) == 0) size = std::ftell(file_);
    file_size_ = size > 0 ? uint64_t(size) : 0;
    header_bytes_.resize(kBitmapFontHeaderBytes);
    if (file_size_ < kBitmapFontHeaderBytes || std::fseek(file_, 0, SEEK_SET) != 0 ||
        std::fread(header_bytes_.data(), 1, kBitmapFontHeaderBytes, file_) != kBitmapFontHeaderBytes) {
        log_error("bitmap font '%s' is shorter than its header\n", file_name_.c_str());
        header_bytes_.clear();
        return;
    }
    const uint8_t* h = header_bytes_.data();
    header_.glyph_count = be32(h + 12);
    header_.cell_width = be32(h + 16);
    header_.cell_height = be32(h + 20);
    header_.baseline = be32(h + 24);
    header_.nominal_size = be32(h + 28);
    header_.letter_spacing = be32(h + 32);
    header_.first_code = be32(h + 36);
    // Every nonzero nominal size gives 51.2, so that the font's height query reports its em size;
    // a size of 0 (which would give no number) gives the same.
    height_ = header_.nominal_size ? float(header_.nominal_size) * (1024.0f / (float(header_.nominal_size) * 20.0f))
                                   : 1024.0f / 20.0f;
    // The table has one entry more than there are glyphs, so that the last glyph also has an end:
    // 95 glyphs need 40 + 4 * 96 = 424 bytes. The 64-bit sum cannot wrap, whatever count the
    // header gives.
    const uint64_t table = kBitmapFontHeaderBytes + 4 * (uint64_t(header_.glyph_count) + 1);
    if (header_.glyph_count > kMaxBitmapFontGlyphs || table > file_size_ || header_.cell_width == 0 ||
        header_.cell_height == 0 || header_.cell_width > kMaxBitmapFontCell ||
        header_.cell_height > kMaxBitmapFontCell) {
        log_error("bitmap font '%s': damaged header (%u glyphs of %u x %u pixels in %llu bytes)\n", file_name_.c_str(),
                  header_.glyph_count, header_.cell_width, header_.cell_height,
                  static_cast<unsigned long long>(file_size_));
        return;
    }
    // Reading again from the start keeps header and table in one block, and leaves the file
    // position at the first byte after the table, where the preload goes on.
    header_bytes_.resize(size_t(table));
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fread(header_bytes_.data(), 1, size_t(table), file_) != size_t(table)) {
        log_error("bitmap font '%s': offset table cannot be read\n", file_name_.c_str());
        return;
    }
    if (provider_ && provider_->preload()) {
        preloaded_ = std::make_unique<std::vector<uint8_t>>(size_t(file_size_ - table));
        if (!preloaded_->empty() && std::fread(preloaded_->data(), 1, preloaded_->size(), file_) != preloaded_->size()) {
            log_error("bitmap font '%s' cannot be read whole\n", file_name_.c_str());
            preloaded_.reset();
            return;
        }
        std::fclose(file_);
        file_ = nullptr;
    }
    usable_ = true;
}

default_bitmap_font_entity::~default_bitmap_font_entity() {
    preloaded_.reset();
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

uint32_t default_bitmap_font_entity::offset(uint32_t i) const {
    return be32(header_bytes_.data() + kBitmapFontHeaderBytes + size_t(i) * 4);
}

// The size changes only the advance, as the file holds one cell per glyph. The returned pixels lie
// in pixels_ and are overwritten by the next decode from this font.
bool default_bitmap_font_entity::get_char_image(bitmap_glyph_data* image, uint16_t code, int size,
                                                bitmap_glyph_metrics* metrics) {
    if (!usable_ || size < 1) return false;
    // Signed 64-bit arithmetic lets a code below first_code come out negative instead of wrapping:
    // with first_code 32, code 65 is glyph 33 and code 10 is refused.
    const int64_t i = int64_t(code) - int64_t(header_.first_code);
    if (i < 0 || i >= int64_t(header_.glyph_count)) return false;
    const uint32_t start = offset(uint32_t(i)), end = offset(uint32_t(i) + 1);
    const uint64_t table = header_bytes_.size();
    // A record must lie after the offset table, inside the file, and hold its two columns.
    if (start == end || end < start || start < table || end > file_size_ || end - start < 4) return false;
    const size_t length = end - start;
    const uint8_t* record = nullptr;
    if (preloaded_) {
        // The preloaded bytes start after the table, so with a 424-byte table file offset 500 is
        // byte 76 here.
        record = preloaded_->data() + (start - table);
    } else {
        if (!file_) return false;
        if (record_.size() < length) record_.resize(length);
        if (std::fseek(file_, long(start), SEEK_SET) != 0 || std::fread(record_.data(), 1, length, file_) != length)
            return false;
        record = record_.data();
    }
    const int origin = be16(record), right = be16(record + 2);
    const int W = int(header_.cell_width), H = int(header_.cell_height);
    if (image) {
        const size_t cell = size_t(W) * size_t(H);
        if (pixels_.size() < cell) pixels_.resize(cell);
        // Cleared first because the buffer may still hold the previous glyph, and a record that
        // ends early leaves its remaining pixels at 0.
        std::fill(pixels_.begin(), pixels_.begin() + ptrdiff_t(cell), 0u);
        // Packets until the cell is full or the record ends; a packet reaching past either is cut.
        size_t at = 4, written = 0;
        while (written < cell && at < length) {
            const uint8_t c = record[at++];
            // The low seven bits hold the count less one, and the top bit selects a run. So 0x83
            // repeats the next pixel four times, while 0x02 is followed by three separate pixels.
            const size_t count = size_t(c & 0x7F) + 1;
            if (c & 0x80) {
                if (length - at < 4) break;
                const uint32_t pixel = be32(record + at);
                at += 4;
                const size_t n = std::min(count, cell - written);
                std::fill_n(pixels_.begin() + ptrdiff_t(written), n, pixel);
                written += n;
            } else {
                for (size_t k = 0; k < count && written < cell; ++k) {
                    if (length - at < 4) {
                        // The break leaves only the inner loop, so the position is moved to the
                        // end to stop the outer one as well.
                        at = length;
                        break;
                    }
                    pixels_[written++] = be32(record + at);
                    at += 4;
                }
            }
        }
        image->pitch = W * 4;
        image->width = W;
        image->height = H;
        image->pixels = pixels_.data();
    }
    if (metrics) {
        // With spacing 1, right 20, origin 4 and size 16 this is 18 * 3.2 = 57.6, stored as 57;
        // the caching overload then reports 1140.
        const float advance = float(int64_t(header_.letter_spacing) + 1 + right - origin) *
                              (1024.0f / (float(size) * 20.0f));
        metrics->origin = origin;
        metrics->baseline = int32_t(std::min<uint32_t>(header_.baseline, INT32_MAX));
        metrics->width = W;
        metrics->height = H;
        // Clamped before the conversion, because converting a float outside the int32_t range is
        // undefined, and the header's spacing may be any 32-bit value.
        metrics->advance = std::isfinite(advance) ? int32_t(std::clamp(advance, -1e9f, 1e9f)) : 0;
    }
    return true;
}

// ---- provider ----

bitmap_glyph_provider::bitmap_glyph_provider(bool preload) : preload_(preload) {}

bitmap_glyph_provider::~bitmap_glyph_provider() {
    fonts_.clear();
    if (cache_) cache_->reset();
    cache_.reset();
}

void bitmap_glyph_provider::set_texture_cache(std::unique_ptr<bitmap_glyph_texture_cache> cache) {
    cache_ = std::move(cache);
}

// The glyph cache's keys hold font addresses. Without the reset, a new font allocated where a
// dropped one was could match the old font's glyphs.
void bitmap_glyph_provider::clear_fonts() {
    fonts_.clear();
    if (cache_) cache_->reset();
}

bitmap_font_entity* bitmap_glyph_provider::get_font_entity(const std::string& name, bool bold, bool italic) {
    const std::string key = lower(font_key(name, bold, italic));
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    char buffer[256];
    std::shared_ptr<bitmap_font_entity> entity;
    if (call_fontfile_callback(name.c_str(), bold, italic, buffer, int(sizeof buffer)) &&
        (std::strstr(buffer, ".fnt") || std::strstr(buffer, ".FNT"))) {
        // Several names may lead to one file. Sharing the entity avoids loading it twice and lets
        // the names share cached glyphs. File names are compared exactly, unlike the keys.
        for (const auto& [other, e] : fonts_)
            if (e && e->get_file_name() == buffer) {
                entity = e;
                break;
            }
        if (!entity) entity = get_font_entity_impl(buffer);
    }
    fonts_[key] = entity;
    return entity.get();
}

std::shared_ptr<bitmap_font_entity> default_bitmap_glyph_provider::get_font_entity_impl(const std::string& file_name) {
    return std::make_shared<default_bitmap_font_entity>(this, file_name);
}

}  // namespace gameswf
