/*
 * Turns a span of SWF bytes into numbers, strings, geometry records and nested tags, and unpacks
 * the header of a whole movie. Whole-byte numbers go through read_span, which first drops a partly
 * read byte, while bit fields go through read_uint and its one-byte buffer; both obey the same
 * limit and share one failure flag. open_tag pushes the end position that becomes this limit, and
 * close_tag pops it, jumps there and clears the failure. read_swf_header runs a temporary stream
 * over the unpacked bytes to find where the tags begin. Messages go to a registered callback or to
 * the game's log.
 */
#include "flash_ui/swf/swf_stream.h"

#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Core/runtime/log.h"
#include "flash_ui/swf/swf_log.h"

namespace gameswf {

namespace {
struct LogState {
    bool verbose = false;
    log_callback_fn callback = nullptr;
} s_log;
}  // namespace

void set_verbose_parse(bool on) { s_log.verbose = on; }
bool get_verbose_parse() { return s_log.verbose; }
void register_log_callback(log_callback_fn callback) { s_log.callback = callback; }

// Text past 1023 characters is cut by the fixed buffer. A registered callback replaces the game's
// log, and its first argument tells errors (true) from messages (false).
void log_error(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (s_log.callback)
        s_log.callback(true, text);
    else
        LogText(text);
}

// The verbose switch matters only without a callback; a registered callback receives the messages
// either way.
void log_msg(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (s_log.callback)
        s_log.callback(false, text);
    else if (s_log.verbose)
        LogText(text);
}

swf_stream::swf_stream(std::span<const uint8_t> bytes) : data_(bytes) {}

// The span points into the stream's own bytes and copies nothing, so it must not outlive them. On
// failure the position stays where it was.
std::span<const uint8_t> swf_stream::read_span(size_t n) {
    align();
    // pos_ stays at or below limit(), so this subtraction cannot wrap, whereas pos_ + n could for
    // a huge n.
    if (!ok_ || n > limit() - pos_) {
        ok_ = false;
        return {};
    }
    std::span<const uint8_t> out = data_.subspan(pos_, n);
    pos_ += n;
    return out;
}

bool swf_stream::read_bytes(void* out, size_t n) {
    std::span<const uint8_t> in = read_span(n);
    // Tests the flag and not the span, because a read of 0 bytes gives an empty span and still
    // succeeds.
    if (!ok_) return false;
    if (n) std::memcpy(out, in.data(), n);
    return true;
}

uint8_t swf_stream::read_u8() {
    std::span<const uint8_t> b = read_span(1);
    return b.empty() ? 0 : b[0];
}

uint16_t swf_stream::read_u16() {
    std::span<const uint8_t> b = read_span(2);
    return b.empty() ? 0 : uint16_t(b[0] | b[1] << 8);
}

uint32_t swf_stream::read_u32() {
    std::span<const uint8_t> b = read_span(4);
    if (b.empty()) return 0;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// Copies the bit pattern, since a cast would convert the integer's value. A failed read gives zero
// bits and so 0.0.
float swf_stream::read_float() {
    uint32_t u = read_u32();
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

uint32_t swf_stream::read_uint(int bits) {
    uint32_t value = 0;
    while (bits > 0) {
        if (bit_count_ == 0) {
            if (!ok_ || pos_ >= limit()) {
                ok_ = false;
                return 0;
            }
            bit_buffer_ = data_[pos_++];
            bit_count_ = 8;
        }
        int take = bits < bit_count_ ? bits : bit_count_;
        // Takes the highest unread bits. With 0xB4 (10110100) freshly loaded, a 5-bit read shifts
        // by 3 and gets 10110, or 22; a following 5-bit read takes the last 3 bits and then 2 from
        // the next byte.
        uint32_t part = (bit_buffer_ >> (bit_count_ - take)) & ((1u << take) - 1);
        value = (value << take) | part;
        bit_count_ -= take;
        bits -= take;
    }
    return ok_ ? value : 0;
}

int32_t swf_stream::read_sint(int bits) {
    if (bits <= 0) return 0;
    uint32_t value = read_uint(bits);
    // Extends the sign: 5 bits 10110 read as 22 have their top bit set, and or-ing in 0xFFFFFFE0
    // gives -10. A width of 32 needs no extension, and shifting by it would be undefined.
    if (bits < 32 && (value & (1u << (bits - 1)))) value |= ~0u << bits;
    return int32_t(value);
}

std::string swf_stream::read_string() {
    align();
    std::string out;
    size_t end = limit();
    while (ok_ && pos_ < end && data_[pos_] != 0) out.push_back(char(data_[pos_++]));
    if (!ok_ || pos_ >= end) {
        ok_ = false;
        return {};
    }
    // Steps over the terminating zero, so the next read starts after it.
    ++pos_;
    return out;
}

std::string swf_stream::read_string_with_length() {
    int n = read_u8();
    std::span<const uint8_t> b = read_span(size_t(n));
    return ok_ ? std::string(b.begin(), b.end()) : std::string();
}

rect swf_stream::read_rect() {
    align();
    // One 5-bit width serves all four fields, which come as both x values and then both y values.
    int bits = int(read_uint(5));
    rect r;
    r.x_min = float(read_sint(bits));
    r.x_max = float(read_sint(bits));
    r.y_min = float(read_sint(bits));
    r.y_max = float(read_sint(bits));
    align();
    return r;
}

matrix swf_stream::read_matrix() {
    align();
    matrix m;
    if (read_uint(1)) {
        int bits = int(read_uint(5));
        m.m[0][0] = float(read_sint(bits)) / 65536.0f;
        m.m[1][1] = float(read_sint(bits)) / 65536.0f;
    }
    if (read_uint(1)) {
        int bits = int(read_uint(5));
        // RotateSkew0 multiplies y into x', RotateSkew1 x into y'.
        m.m[1][0] = float(read_sint(bits)) / 65536.0f;
        m.m[0][1] = float(read_sint(bits)) / 65536.0f;
    }
    // The translation has no presence flag, unlike scale and rotation; a width of 0 reads as no
    // offset. It is in whole units, not 16.16.
    int bits = int(read_uint(5));
    m.m[0][2] = float(read_sint(bits));
    m.m[1][2] = float(read_sint(bits));
    align();
    return m;
}

static cxform read_cxform(swf_stream& in, bool alpha) {
    in.align();
    cxform cx;
    bool has_add = in.read_uint(1) != 0;
    bool has_mult = in.read_uint(1) != 0;
    int bits = int(in.read_uint(4));
    int channels = alpha ? 4 : 3;
    // The flags come add first, but the multipliers are stored before the addends, so this order
    // must stay. Multipliers are 8.8 fixed point: 256 means 1.0.
    if (has_mult)
        for (int i = 0; i < channels; ++i) cx.m[i][0] = float(in.read_sint(bits)) / 256.0f;
    if (has_add)
        for (int i = 0; i < channels; ++i) cx.m[i][1] = float(in.read_sint(bits));
    in.align();
    return cx;
}

cxform swf_stream::read_cxform_rgb() { return read_cxform(*this, false); }
cxform swf_stream::read_cxform_rgba() { return read_cxform(*this, true); }

rgba swf_stream::read_rgb() {
    rgba c;
    c.r = read_u8();
    c.g = read_u8();
    c.b = read_u8();
    c.a = 255;
    return c;
}

rgba swf_stream::read_rgba() {
    rgba c = read_rgb();
    c.a = read_u8();
    return c;
}

int swf_stream::open_tag() {
    align();
    uint16_t code_and_length = read_u16();
    // The low 6 bits are the length and the upper 10 the code: 0x0045 is code 1 with 5 bytes. A
    // length of 0x3F means that a 32-bit length follows.
    uint32_t length = code_and_length & 0x3F;
    if (length == 0x3F) length = read_u32();
    if (!ok_) return -1;
    if (length > limit() - pos_) {
        ok_ = false;
        return -1;
    }
    limits_.push_back(pos_ + length);
    tag_lengths_.push_back(length);
    return code_and_length >> 6;
}

// Call it only after an open_tag that returned a code: a failed one pushed nothing, so this would
// close the tag around it.
void swf_stream::close_tag() {
    if (limits_.empty()) return;
    pos_ = limits_.back();
    limits_.pop_back();
    tag_lengths_.pop_back();
    bit_count_ = 0;
    ok_ = true;
}

bool inflate_exact(std::span<const uint8_t> in, std::span<uint8_t> out, size_t* used) {
    z_stream z{};
    int rc = inflateInit(&z);
    if (rc != Z_OK) {
        log_error("error: inflate_wrapper() inflateInit() returned %d\n", rc);
        return false;
    }
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    rc = inflate(&z, Z_FINISH);
    size_t produced = out.size() - z.avail_out;
    if (used) *used = in.size() - z.avail_in;
    // Released before the results are judged, so that no return below leaks zlib's state.
    if (int end = inflateEnd(&z); end != Z_OK) log_error("error: inflate_wrapper() inflateEnd() return %d\n", end);
    if (rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && produced == out.size() && z.avail_in > 0)) {
        // A stream that needs more output than expected fills `out` and stops with Z_BUF_ERROR
        // while input remains: the caller asked for exactly this many bytes, so that is fine.
        log_error("error: inflate_wrapper() inflate() returned %d\n", rc);
        return false;
    }
    if (produced != out.size()) {
        log_error("swf: compressed data inflates to %zu bytes, %zu expected\n", produced, out.size());
        return false;
    }
    return true;
}

bool read_swf_header(std::span<const uint8_t> file, swf_header& header, std::vector<uint8_t>& body) {
    if (file.size() < 8) {
        log_error("swf: file of %zu bytes is too short for a header\n", file.size());
        return false;
    }
    bool compressed = file[0] == 'C';
    if ((file[0] != 'F' && file[0] != 'C') || file[1] != 'W' || file[2] != 'S') {
        log_error("swf: not a SWF file (signature %02x %02x %02x)\n", file[0], file[1], file[2]);
        return false;
    }
    uint32_t length = uint32_t(file[4]) | uint32_t(file[5]) << 8 | uint32_t(file[6]) << 16 | uint32_t(file[7]) << 24;
    // The lower bound keeps length - 8 from wrapping, and the upper one caps the allocation before
    // anything is inflated.
    if (length < 8 || length > kMaxMovieBytes) {
        log_error("swf: header length %u out of range\n", length);
        return false;
    }
    std::vector<uint8_t> rest;
    if (compressed) {
        rest.resize(length - 8);
        if (!inflate_exact(file.subspan(8), rest)) {
            log_error("swf: damaged compressed movie\n");
            return false;
        }
    } else {
        if (file.size() - 8 < length - 8) {
            log_error("swf: file of %zu bytes, header claims %u\n", file.size(), length);
            return false;
        }
        // Bytes past the length in the header are left out.
        rest.assign(file.begin() + 8, file.begin() + length);
    }
    swf_stream in(rest);
    header.version = file[3];
    header.frame_size = in.read_rect();
    // 8.8 fixed point: 0x1E00 is 30 frames per second.
    header.frame_rate = float(in.read_u16()) / 256.0f;
    header.frame_count = in.read_u16();
    if (!in.ok()) {
        log_error("swf: truncated header\n");
        return false;
    }
    body.assign(rest.begin() + long(in.position()), rest.end());
    return true;
}

}  // namespace gameswf
