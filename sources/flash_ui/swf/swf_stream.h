// Reading SWF bytes: the bit-packed records (rectangle, matrix, colour transforms, strings), the
// tag stream and the file header, uncompressed ("FWS") or zlib-compressed ("CWS"). A read that would
// pass the end of the current tag (or of the data) fails the stream: it stays failed, every later
// read returns 0 and ok() is false, so loaders check ok() once after a record.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flash_ui/swf/swf_types.h"

namespace gameswf {

class swf_stream {
public:
    explicit swf_stream(std::span<const uint8_t> bytes);

    bool ok() const { return ok_; }
    size_t position() const { return pos_; }
    // The end of the tag being read, or of the data outside any tag.
    size_t limit() const { return limits_.empty() ? data_.size() : limits_.back(); }
    size_t remaining() const { return ok_ ? limit() - pos_ : 0; }

    // Byte-aligned little-endian reads; each first drops the bits left of a partly read byte.
    uint8_t read_u8();
    uint16_t read_u16();
    int16_t read_s16() { return int16_t(read_u16()); }
    uint32_t read_u32();
    // 16.16 and 8.8 fixed point.
    float read_fixed() { return float(int32_t(read_u32())) / 65536.0f; }
    float read_fixed8() { return float(read_s16()) / 256.0f; }
    float read_float();
    // Bit fields, most significant bit first; 0 bits read as 0.
    uint32_t read_uint(int bits);
    int32_t read_sint(int bits);
    void align() { bit_count_ = 0; }
    // Copies n bytes; fails (copying nothing) when fewer remain.
    bool read_bytes(void* out, size_t n);
    std::span<const uint8_t> read_span(size_t n);
    bool skip(size_t n) { return !read_span(n).empty() || n == 0; }
    // Zero-terminated string; fails when no zero comes before the limit.
    std::string read_string();
    // A length byte, then that many characters.
    std::string read_string_with_length();

    rect read_rect();
    matrix read_matrix();
    cxform read_cxform_rgb();
    cxform read_cxform_rgba();
    rgba read_rgb();
    rgba read_rgba();

    // Opens the next tag inside the current limit: returns its code and narrows the limit to its
    // end; -1 (stream failed) when the header or the body runs past the current limit.
    int open_tag();
    // Moves to the end of the innermost open tag and widens the limit again, whatever the loader
    // read; a failure inside the tag is cleared, since the tag's extent was known good.
    void close_tag();
    size_t tag_length() const { return tag_lengths_.empty() ? 0 : tag_lengths_.back(); }

    void fail() { ok_ = false; }

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool ok_ = true;
    uint8_t bit_buffer_ = 0;
    int bit_count_ = 0;   // unread bits left in bit_buffer_
    std::vector<size_t> limits_;
    std::vector<size_t> tag_lengths_;
};

// The header of a movie, after the signature, length and compression.
struct swf_header {
    int version = 0;
    rect frame_size;          // twips
    float frame_rate = 0;     // frames per second
    int frame_count = 0;      // as the header declares it
};

// Largest movie the kit accepts, uncompressed (a guard against lengths that claim gigabytes).
inline constexpr uint32_t kMaxMovieBytes = 64u << 20;

// Checks the signature, inflates a compressed body and reads the header. On success `body` holds
// the bytes from the first tag to the end of the movie and true is returned; false with a log
// line for a short or unknown header, a length past kMaxMovieBytes, or a compressed stream that is
// damaged or inflates to fewer bytes than the header claims.
bool read_swf_header(std::span<const uint8_t> file, swf_header& header, std::vector<uint8_t>& body);

// Inflates a zlib stream into exactly `out.size()` bytes; false (logged) on a damaged or short
// stream. `used` receives the compressed bytes consumed.
bool inflate_exact(std::span<const uint8_t> in, std::span<uint8_t> out, size_t* used = nullptr);

// The kit's log: errors always, parse details only while verbose parsing is on.
void log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A message that is no error: to the log callback, or without one to the game's log while verbose.
void log_msg(const char* format, ...) __attribute__((format(printf, 1, 2)));
void set_verbose_parse(bool on);
bool get_verbose_parse();

}  // namespace gameswf
